// Plays the browser version in Debian's chromium, headless, through the DevTools protocol
// (puppeteer-core), as a player on a touch screen would: the page loads, the menu's first
// frame appears, taps on PLAY, world 1, level 1 and START reach the level, a reload keeps the
// settings and the saved game, and the page's figures (first frame, frame times, transfer
// size) are printed. Screenshots go to BUILD_DIR/web-test/. Exit status 0 when every check
// holds.
//
//   node web/test.mjs BUILD_DIR
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import crypto from "node:crypto";
import puppeteer from "puppeteer-core";
import { startServer, transferSizes } from "./serve.mjs";

const dir = path.resolve(process.argv[2] || "build-web");
const shots = path.join(dir, "web-test");
fs.mkdirSync(shots, { recursive: true });
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const failures = [];
const log = (...a) => console.log("web-test:", ...a);
function check(ok, what) {
  log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const { server, port } = await startServer(dir, "127.0.0.1", 0);
const origin = `http://127.0.0.1:${port}`;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "sharkhunt-chromium-"));
const args = [
  "--headless=new",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--disable-gpu-sandbox",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--autoplay-policy=no-user-gesture-required",
  `--user-data-dir=${profile}`,
];
if (process.geteuid && process.geteuid() === 0) args.push("--no-sandbox");  // chromium refuses root otherwise

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
let code = 1;
const pageLines = [];
try {
  code = await play(browser);
} catch (e) {
  console.error("web-test: " + (e && e.stack ? e.stack : e));
  for (const l of pageLines.slice(-30)) log("  | " + l);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(code);

async function play(browser) {
  const page = await browser.newPage();
  const lines = [], errors = [];
  page.on("console", (m) => {
    lines.push(m.text());
    pageLines.push(m.text());
  });
  page.on("pageerror", (e) => {
    lines.push("page error: " + e.message);
    errors.push(e.message);
  });
  await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });

  const game = (what) => page.evaluate((w) => window.sharkhunt[w](), what);
  const stats = (reset) => page.evaluate((r) => window.sharkhunt.stats(r), reset);
  const controls = () => page.evaluate(() => window.sharkhunt.controls());
  const waitFor = async (what, test, seconds) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const got = await test();
      if (got) return got;
      if (Date.now() > end) return null;
      await sleep(100);
    }
  };
  // A finger's tap on the first control that matches, once it is up: down, a frame or two, up.
  const tap = async (name, match, seconds = 15) => {
    const c = await waitFor(name, async () => (await controls()).find((x) => x.interactable && match(x)), seconds);
    if (!check(!!c, `${name} is on screen`)) return false;
    await page.touchscreen.touchStart(c.x, c.y);
    await sleep(60);
    await page.touchscreen.touchEnd();
    await sleep(250);
    return true;
  };
  const loaded = async () =>
    waitFor("first frame", () => page.evaluate(() => !!(window.Module && Module.shStarted && window.sharkhunt.stats().firstFrameMs > 0)), 30);

  // --- first visit ------------------------------------------------------------------------------
  await page.goto(origin + "/index.html", { waitUntil: "load" });
  check(await loaded(), "the page loads and draws its first frame");
  const first = await stats(false);
  check(first.scene === 0, "the first scene is the menu");
  log(`first frame ${first.firstFrameMs.toFixed(0)} ms after navigation`);
  check(lines.some((l) => l.includes("game database: first start")), "the first start copies the packaged database");

  // The first start plays the whole introduction (SKIP is offered only once the tutorial was
  // met), then the home screen.
  const home = await waitFor("home", async () => (await controls()).find((c) => c.path.endsWith("/PlayButton")), 300);
  check(!!home, "after the introduction the home screen shows PLAY");
  await sleep(1500);
  await page.screenshot({ path: path.join(shots, "menu.png") });
  await stats(true);
  await sleep(5000);
  const menuFigures = await stats(false);

  await tap("PLAY", (c) => c.path.endsWith("/PlayButton"));
  await tap("world 1", (c) => c.path.endsWith("/Scene1Button"));
  await tap("level 1", (c) => /\/Level1$/.test(c.path));
  const inLevel = await waitFor("level", async () => (await game("state")).scene.index === 1, 30);
  check(!!inLevel, "level 1 of world 1 loads (scene 1)");
  await tap("START", (c) => c.path.endsWith("/StartButton"), 30);
  const started = await waitFor("started", async () => {
    const s = await game("state");
    return s.scene.index === 1 && !(await controls()).some((c) => c.path.endsWith("/StartButton"));
  }, 10);
  check(!!started, "START starts the level (the target popup is gone)");
  await sleep(2000);
  await page.screenshot({ path: path.join(shots, "level.png") });
  await stats(true);
  await sleep(5000);
  const playFigures = await stats(false);
  const state = await game("state");
  fs.writeFileSync(path.join(shots, "level-state.json"), JSON.stringify(state, null, 2));

  // --- the saves: written through to IndexedDB, back after a reload ------------------------------
  check(!!(await waitFor("saved", () => game("saved"), 10)), "the saves are written through to the browser's storage");
  // A file written the way SQLite writes (into an open file) goes through to the storage too.
  await page.evaluate(() => FS.writeFile("/save/web-test-mark", "kept"));
  check(!!(await waitFor("saved", () => game("saved"), 10)), "a write into a saved file is written through");
  const settingsBefore = state.settings;
  const dbBefore = await page.evaluate(() => Array.from(FS.readFile("/save/Velmorra")));
  const hash = (bytes) => crypto.createHash("sha256").update(Buffer.from(bytes)).digest("hex").slice(0, 16);
  lines.length = 0;
  await page.reload({ waitUntil: "load" });
  check(await loaded(), "the reloaded page draws its first frame");
  const after = await game("state");
  check(JSON.stringify(after.settings) === JSON.stringify(settingsBefore) && Object.keys(settingsBefore).length > 0,
        `a reload keeps the settings (${Object.keys(settingsBefore).length} values)`);
  check(!lines.some((l) => l.includes("game database: first start")), "a reload finds the saved database (no first-start copy)");
  const dbAfter = await page.evaluate(() => Array.from(FS.readFile("/save/Velmorra")));
  check(hash(dbAfter) === hash(dbBefore), `a reload keeps the database (${dbAfter.length} bytes, ${hash(dbAfter)})`);
  await sleep(1000);
  check(!lines.some((l) => l.includes("the introduction starts")), "the introduction is not played again");
  check(await page.evaluate(() => { try { return FS.readFile("/save/web-test-mark", {encoding: "utf8"}) === "kept"; } catch (e) { return false; } }),
        "a reload finds the file written into the saves");

  // --- the back button: the browser's (a phone's) back is the game's back key, and so is Escape
  const quitUp = async () => (await controls()).some((c) => c.label === "QUIT");
  check(!!(await waitFor("home again", async () => (await controls()).some((c) => c.path.endsWith("/PlayButton")), 60)),
        "the reloaded page shows the home screen");
  await page.evaluate(() => history.back());
  check(!!(await waitFor("quit question", quitUp, 10)), "the browser's back button asks whether to quit");
  check(page.url().startsWith(origin), "the page stays after the back button");
  await page.keyboard.press("Escape");
  check(!!(await waitFor("question closed", async () => !(await quitUp()), 10)), "Escape closes the question again");

  // --- storage the browser refuses: the game plays, and says progress cannot be saved --------
  const refusing = await browser.createBrowserContext();
  const refused = await refusing.newPage();
  const refusedLines = [];
  refused.on("console", (m) => refusedLines.push(m.text()));
  refused.on("pageerror", (e) => errors.push(e.message));
  await refused.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
  await refused.evaluateOnNewDocument(() => {
    indexedDB.open = () => { throw new DOMException("refused by the test", "SecurityError"); };
  });
  await refused.goto(origin + "/index.html", { waitUntil: "load" });
  const refusedStarts = await waitFor("refused start", () => refused.evaluate(() =>
      !!(window.Module && Module.shStarted && window.sharkhunt.stats().firstFrameMs > 0)), 30);
  check(!!refusedStarts, "with the storage refused the game still starts");
  const said = await waitFor("notice", async () => refusedLines.some((l) => l.includes("Progress cannot be saved")), 10);
  check(!!said, "with the storage refused the game says \"Progress cannot be saved\"");
  await sleep(1000);
  await refused.screenshot({ path: path.join(shots, "storage-refused.png") });
  await refusing.close();

  // --- figures ------------------------------------------------------------------------------------
  const sizes = transferSizes(dir);
  let total = 0;
  for (const [f, s] of Object.entries(sizes)) {
    total += s.gzip;
    log(`  ${f}: ${(s.bytes / 1e6).toFixed(2)} MB, ${(s.gzip / 1e6).toFixed(2)} MB compressed`);
  }
  log(`transfer size ${(total / 1e6).toFixed(2)} MB compressed (target 6 MB)`);
  const show = (name, f) =>
    log(`${name}: ${f.fps.toFixed(1)} fps over ${f.frames} frames; frame interval p50 ${f.intervalMs.p50.toFixed(1)} ms, ` +
        `p95 ${f.intervalMs.p95.toFixed(1)}, p99 ${f.intervalMs.p99.toFixed(1)}, max ${f.intervalMs.max.toFixed(1)}; ` +
        `game work p50 ${f.workMs.p50.toFixed(1)} ms, p95 ${f.workMs.p95.toFixed(1)}, max ${f.workMs.max.toFixed(1)}; ` +
        `the 3D at ${Math.round(f.scale * 100)}%, the canvas (UI) at ${Math.round(f.canvasScale * 100)}% (${f.drawn[0]}x${f.drawn[1]})`);
  show("menu at 1280x720", menuFigures);
  show("level 1 at 1280x720", playFigures);
  log(`first menu frame ${first.firstFrameMs.toFixed(0)} ms after navigation (target 2000)`);
  for (const l of lines.filter((l) => /page: /.test(l))) log("  | " + l);
  log(`screenshots: ${path.join(shots, "menu.png")}, ${path.join(shots, "level.png")}, ${path.join(shots, "storage-refused.png")}`);
  check(errors.length === 0, "no script errors on the page" + (errors.length ? ": " + errors[0] : ""));
  if (failures.length) {
    log(`${failures.length} check(s) failed; the page said:`);
    for (const l of lines.slice(-30)) log("  | " + l);
    return 1;
  }
  log("all checks hold");
  return 0;
}
