// A small static server for the browser version: the page's files (.html, .js, .wasm, .data)
// of one folder, gzip-compressed when the browser takes it (the .wasm and .data shrink by
// two thirds), nothing else and nothing outside the folder. `make web-serve` runs it on the network; the test driver starts it on loopback.
//
//   node web/serve.mjs BUILD_DIR [--host 0.0.0.0] [--port 8080]
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
};

// The served files, read and compressed once each (they change only with a rebuild, which
// changes their time).
const cache = new Map();
function load(file) {
  const stat = fs.statSync(file);
  const hit = cache.get(file);
  if (hit && hit.mtimeMs === stat.mtimeMs && hit.size === stat.size) return hit;
  const body = fs.readFileSync(file);
  const entry = { mtimeMs: stat.mtimeMs, size: stat.size, body, gzip: zlib.gzipSync(body, { level: 9 }) };
  cache.set(file, entry);
  return entry;
}

export function startServer(dir, host = "127.0.0.1", port = 0) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(root, path.normalize(name));
    // Only the page's own kinds of file: not the build's logs, caches and sources beside them.
    if ((req.method !== "GET" && req.method !== "HEAD") || !file.startsWith(root + path.sep) ||
        !(path.extname(file) in types)) {
      res.writeHead(404).end();
      return;
    }
    let entry;
    try {
      entry = load(file);
    } catch {
      res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
    const body = gzip ? entry.gzip : entry.body;
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
      Vary: "Accept-Encoding",
    };
    if (gzip) headers["Content-Encoding"] = "gzip";
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve({ server, port: server.address().port }));
  });
}

// What a browser would download for the page: each file's size as sent compressed.
export function transferSizes(dir) {
  const out = {};
  for (const f of ["index.html", "sharkhunt.js", "sharkhunt.wasm", "sharkhunt.data"]) {
    const e = load(path.join(dir, f));
    out[f] = { bytes: e.size, gzip: e.gzip.length };
  }
  return out;
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const args = process.argv.slice(2);
  const dir = args[0] || "build-web";
  const opt = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const host = opt("--host", "0.0.0.0");
  const port = Number(opt("--port", "8080"));
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`web-serve: no ${dir}/index.html; run make web first`);
    process.exit(1);
  }
  const { port: bound } = await startServer(dir, host, port);
  console.log(`web-serve: serving ${dir} on port ${bound} (Ctrl+C stops)`);
  const addresses = host === "0.0.0.0" ? Object.values(os.networkInterfaces()).flat() : [{ address: host, family: "IPv4" }];
  for (const a of addresses)
    if (a && a.family === "IPv4") console.log(`  open http://${a.address}:${bound}/ in a browser`);
}
