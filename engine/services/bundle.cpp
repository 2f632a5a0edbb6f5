#include "engine/services/bundle.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "engine/ui.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

#ifdef SH_HAVE_LIBZIP
#include <dlfcn.h>
#include <zip.h>
#endif

namespace eng {

namespace {

#ifdef SH_HAVE_LIBZIP
// libzip is opened when the first bundle is read, not at start-up: most runs read none, and
// the library with what it needs (compression, crypto) is a millisecond of every start. The
// page's build links its own reader of the same functions (engine/backend/web/zip).
// clang-format off
#define SH_ZIP_FUNCTIONS(X)                     \
  X(errorInit, zip_error_init)                  \
  X(errorFini, zip_error_fini)                  \
  X(errorText, zip_error_strerror)              \
  X(bufferSource, zip_source_buffer_create)     \
  X(freeSource, zip_source_free)                \
  X(openSource, zip_open_from_source)           \
  X(discard, zip_discard)                       \
  X(entries, zip_get_num_entries)               \
  X(statInit, zip_stat_init)                    \
  X(statIndex, zip_stat_index)                  \
  X(openIndex, zip_fopen_index)                 \
  X(read, zip_fread)                            \
  X(close, zip_fclose)
// clang-format on

struct ZipApi {
#define SH_ZIP_MEMBER(member, function) decltype(&function) member = nullptr;
  SH_ZIP_FUNCTIONS(SH_ZIP_MEMBER)
#undef SH_ZIP_MEMBER
  std::string error;  // why it could not be opened; empty when it was
};

ZipApi openZip() {
  ZipApi api;
#if defined(__EMSCRIPTEN__)
#define SH_ZIP_LINKED(member, function) api.member = &function;
  SH_ZIP_FUNCTIONS(SH_ZIP_LINKED)
#undef SH_ZIP_LINKED
#else
  void* lib = ::dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    api.error = std::string("libzip cannot be loaded: ") + ::dlerror();
    return api;
  }
  bool found = true;
#define SH_ZIP_FOUND(member, function) \
  found = found && (api.member = reinterpret_cast<decltype(api.member)>(::dlsym(lib, #function))) != nullptr;
  SH_ZIP_FUNCTIONS(SH_ZIP_FOUND)
#undef SH_ZIP_FOUND
  if (!found) api.error = "libzip lacks the functions it should have";
#endif
  return api;  // the library stays loaded for the rest of the run
}

const ZipApi& zipApi() {
  static const ZipApi api = openZip();  // once, whichever thread asks first
  return api;
}
#endif

// Whether the bytes are a PNG that the decoder can take safely: the PNG signature, no chunk
// longer than what is left of the file (stb_image allocates what a chunk claims, up to 2 GB,
// before it finds the bytes missing), and a first image-data chunk that is not empty (which
// it copies from a null buffer).
bool decodablePng(const std::vector<uint8_t>& png) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < sizeof signature || std::memcmp(png.data(), signature, sizeof signature) != 0)
    return false;
  bool seenData = false;
  for (std::size_t at = sizeof signature; png.size() - at >= 8;) {
    const std::size_t length = (std::size_t{png[at]} << 24) | (std::size_t{png[at + 1]} << 16) |
                               (std::size_t{png[at + 2]} << 8) | std::size_t{png[at + 3]};
    if (length > png.size() - at - 8) return false;
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0 && length == 0 && !seenData) return false;
    seenData = seenData || std::memcmp(&png[at + 4], "IDAT", 4) == 0;
    at += 8 + length + std::min<std::size_t>(4, png.size() - at - 8 - length);
  }
  return true;
}

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// What a PNG's image data inflates to according to its header: per row a filter byte and
// the packed pixels, over the seven passes when the image is interlaced. 0 when the header
// is not one a PNG can have.
std::size_t rawImageBytes(const std::vector<uint8_t>& png) {
  // IHDR is the first chunk: at byte 8 its length, its type, then 13 bytes of header.
  if (png.size() < 8 + 8 + 13 || std::memcmp(&png[12], "IHDR", 4) != 0) return 0;
  const uint64_t width = bigEndian32(&png[16]), height = bigEndian32(&png[20]);
  const int depth = png[24], colourType = png[25], interlace = png[28];
  const int channels = colourType == 0   ? 1
                       : colourType == 2 ? 3
                       : colourType == 3 ? 1
                       : colourType == 4 ? 2
                       : colourType == 6 ? 4
                                         : 0;
  if (channels == 0 || depth < 1 || depth > 16 || width == 0 || height == 0 || interlace > 1) return 0;
  const uint64_t bitsPerPixel = static_cast<uint64_t>(channels) * static_cast<uint64_t>(depth);
  auto passBytes = [&](uint64_t w, uint64_t h) { return w && h ? h * (1 + (w * bitsPerPixel + 7) / 8) : 0; };
  if (interlace == 0) return static_cast<std::size_t>(passBytes(width, height));
  static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
  static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  uint64_t total = 0;
  for (int p = 0; p < 7; ++p) {
    const uint64_t w = width > uint64_t(x0[p]) ? (width - x0[p] + dx[p] - 1) / dx[p] : 0;
    const uint64_t h = height > uint64_t(y0[p]) ? (height - y0[p] + dy[p] - 1) / dy[p] : 0;
    total += passBytes(w, h);
  }
  return static_cast<std::size_t>(total);
}

// Whether the image data inflates to no more than its header implies. A decompression bomb
// (a few megabytes that inflate to gigabytes behind a header of one pixel) would otherwise
// be inflated whole by the decoder; here it is inflated into a buffer of the implied size,
// which it overflows. Chunk lengths have been checked against the file (decodablePng).
bool imageDataWithinHeader(const std::vector<uint8_t>& png, std::size_t raw) {
  std::vector<uint8_t> packed;
  for (std::size_t at = 8; png.size() - at >= 8;) {
    const std::size_t length = bigEndian32(&png[at]);
    if (length > png.size() - at - 8) return false;
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0)
      packed.insert(packed.end(), png.begin() + static_cast<long>(at + 8),
                    png.begin() + static_cast<long>(at + 8 + length));
    at += 8 + length + std::min<std::size_t>(4, png.size() - at - 8 - length);
  }
  if (packed.empty()) return false;
  std::vector<char> out(raw);
  const int got =
      stbi_zlib_decode_buffer(out.data(), static_cast<int>(out.size()),
                              reinterpret_cast<const char*>(packed.data()), static_cast<int>(packed.size()));
  return got >= 0;
}

bool endsWithPng(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// "dir/name.png" -> "name"; empty for names that cannot be assets.
std::string assetName(const std::string& entry) {
  if (entry.empty() || entry.back() == '/' || !endsWithPng(entry)) return {};
  std::size_t slash = entry.find_last_of('/');
  std::string base = entry.substr(slash == std::string::npos ? 0 : slash + 1);
  return base.substr(0, base.size() - 4);
}

}  // namespace

std::shared_ptr<Sprite> AssetBundle::sprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetBundle::names() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : sprites_) out.push_back(name);
  return out;
}

std::shared_ptr<AssetBundle> AssetBundle::fromBytes(const std::vector<uint8_t>& bytes, std::string& error) {
#ifndef SH_HAVE_LIBZIP
  (void)bytes;
  error = "this build reads no bundles (no libzip)";
  return nullptr;
#else
  if (bytes.empty()) {
    error = "empty bundle";
    return nullptr;
  }
  const ZipApi& zip = zipApi();
  if (!zip.error.empty()) {
    error = zip.error;
    return nullptr;
  }
  zip_error_t zerr;
  zip.errorInit(&zerr);
  zip_source_t* src = zip.bufferSource(bytes.data(), bytes.size(), 0, &zerr);
  if (!src) {
    error = std::string("cannot read the bundle: ") + zip.errorText(&zerr);
    zip.errorFini(&zerr);
    return nullptr;
  }
  zip_t* za = zip.openSource(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!za) {
    error = std::string("not a bundle: ") + zip.errorText(&zerr);
    zip.freeSource(src);
    zip.errorFini(&zerr);
    return nullptr;
  }
  zip.errorFini(&zerr);

  auto bundle = std::make_shared<AssetBundle>();
  const zip_int64_t count = zip.entries(za, 0);
  std::size_t pixels = 0;
  int images = 0;
  auto fail = [&](std::string why) {
    error = std::move(why);
    zip.discard(za);  // read only: frees the archive and its source
    return nullptr;
  };
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip.statInit(&st);
    if (zip.statIndex(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !st.name)
      return fail("unreadable entry");
    const std::string name = assetName(st.name);
    if (name.empty()) continue;
    if (++images > maxEntries) return fail("more than " + std::to_string(maxEntries) + " images");
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > maxImageBytes)
      return fail("image " + name + " is larger than " + std::to_string(maxImageBytes) + " bytes");
    std::vector<uint8_t> png(static_cast<std::size_t>(st.size));
    zip_file_t* f = zip.openIndex(za, static_cast<zip_uint64_t>(i), 0);
    if (!f) return fail("cannot open image " + name);
    const zip_int64_t got = png.empty() ? 0 : zip.read(f, png.data(), png.size());
    zip.close(f);
    if (got < 0 || static_cast<std::size_t>(got) != png.size())
      return fail("image " + name + " is cut short");

    int w = 0, h = 0, channels = 0;
    if (!decodablePng(png) ||
        !stbi_info_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels))
      return fail("image " + name + " is not a PNG the game can read");
    if (w <= 0 || h <= 0 || w > maxImageSide || h > maxImageSide)
      return fail("image " + name + " is " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
    pixels += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (pixels > maxTotalPixels)
      return fail("the images hold more than " + std::to_string(maxTotalPixels) + " pixels");
    const std::size_t raw = rawImageBytes(png);
    if (raw == 0) return fail("image " + name + " has a header the game cannot read");
    if (!imageDataWithinHeader(png, raw))
      return fail("image " + name + "'s data inflates past the " + std::to_string(raw) +
                  " bytes its header implies (or is broken)");
    unsigned char* data =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!data) return fail("image " + name + " does not decode: " + stbi_failure_reason());
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->width = w;
    sprite->height = h;
    sprite->pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    bundle->sprites_[name] = std::move(sprite);
  }
  zip.discard(za);
  return bundle;
#endif
}

std::shared_ptr<AssetBundle> AssetBundle::fromFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot read " + path;
    return nullptr;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > maxFileBytes) {
    error = path + " is larger than " + std::to_string(maxFileBytes) + " bytes";
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read " + path;
    return nullptr;
  }
  return fromBytes(bytes, error);
}

}  // namespace eng
