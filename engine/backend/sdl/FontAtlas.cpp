/*
 * Turns a packaged TrueType font into one texture plus tables that tell where a glyph sits in it
 * and how far the pen moves. bake() does the CPU work: it reads the faces, packs the coverage and
 * fills the tables and metrics, so it may run on a worker. load() takes that result, or bakes on
 * the spot, then builds the smaller levels and uploads them with the GL context current. The
 * worker writes straight into the object's members without a lock, so glyphs and metrics may be
 * read only after load() has collected the bake.
 */
#include "engine/backend/sdl/FontAtlas.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/log.h"
#include "engine/platform.h"

namespace eng {

namespace {

constexpr int kWidth = 2048, kHeight = 1024, kReserved = 4;  // rows kept for the white block

// A packaged font file, through the platform (SDL's file streams in the window).
bool readFile(const std::string& name, std::vector<unsigned char>& out, std::string& error) {
  if (!Platform::readPackagedFile(name, out, error)) return false;
  if (out.empty()) error = "the file is empty";
  return !out.empty();
}

}  // namespace

FontAtlas::~FontAtlas() {
  // The worker writes through `this`, so the members must outlive it.
  if (baking_.valid()) baking_.wait();
  if (texture_) glDeleteTextures(1, &texture_);
}

void FontAtlas::startBaking(const std::string& path) {
  // A bake that load() has not collected yet blocks a new one, even for another path.
  if (baking_.valid()) return;
  bakingPath_ = path;
  // The path is captured by value because the caller's string may be gone before the worker reads
  // it.
  baking_ = std::async(std::launch::async, [this, path] { return bake(path, bakeError_); });
}

bool FontAtlas::load(const std::string& path, std::string& error) {
  bool baked = false;
  // get() waits, makes the worker's writes visible to this thread and leaves the future invalid,
  // so a later startBaking can run again.
  if (baking_.valid() && bakingPath_ == path) {
    baked = baking_.get();
    error = bakeError_;
  } else {
    // Two bakes at once would write the same tables and coverage, so the old one has to end before
    // this one begins.
    if (baking_.valid()) baking_.get();  // a bake for another path: let it finish unused
    baked = bake(path, error);
  }
  if (!baked) return false;

  // One channel of coverage, read as white with the coverage in alpha.
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The levels are tightly packed bytes, while the default alignment of 4 expects padding after
  // rows whose length is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The smaller levels are averaged here: small text samples them, and making them on the
  // CPU spares the driver a render pass (and, on a software renderer, compiling one).
  std::vector<unsigned char> level = std::move(coverage_), next;
  int w = kWidth, h = kHeight, mip = 0;
  // Uploads 12 levels, from 2048x1024 to 1x1. The mipmapped minifying filter needs the chain
  // complete down to 1x1, or the texture cannot be sampled.
  for (;;) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: white luminance with the coverage in alpha instead.
    std::vector<unsigned char> la(level.size() * 2, 255);
    for (std::size_t i = 0; i < level.size(); ++i) la[i * 2 + 1] = level[i];
    glTexImage2D(GL_TEXTURE_2D, mip, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 la.data());
#else
    glTexImage2D(GL_TEXTURE_2D, mip, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
#endif
    if (w == 1 && h == 1) break;
    const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
    next.assign(static_cast<std::size_t>(nw) * nh, 0);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The clamps matter once a side is down to 1: going from 2x1 to 1x1, y0 and y1 are both 0
        // and the single row counts twice.
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        const auto at = [&](int xx, int yy) {
          return static_cast<unsigned>(level[static_cast<std::size_t>(yy) * w + xx]);
        };
        // Adding 2 rounds to nearest: texels 255, 0, 0, 0 give 257 / 4 = 64, where plain division
        // would give 63.
        next[static_cast<std::size_t>(y) * nw + x] =
            static_cast<unsigned char>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
      }
    level.swap(next);
    w = nw, h = nh, ++mip;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#ifndef __EMSCRIPTEN__
  // Red, green and blue read as 1 and alpha takes the stored channel, matching what the browser's
  // two-channel upload yields.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
#endif
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

bool FontAtlas::bake(const std::string& path, std::string& error) {
  std::vector<unsigned char> regular, bold;
  std::string why;
  if (!readFile(path, regular, why)) {
    error = "cannot read the font " + Platform::packagedFilePath(path) + ": " + why;
    return false;
  }
  std::string boldPath = path;
  // "DejaVuSans.ttf" becomes "DejaVuSans-Bold.ttf". A path without ".ttf" stays as it is, so the
  // same file then serves as both faces.
  if (auto dot = boldPath.rfind(".ttf"); dot != std::string::npos) boldPath.insert(dot, "-Bold");
  const bool haveBold = readFile(boldPath, bold, why);
  if (!haveBold)
    Log::warn("font: no bold face at " + Platform::packagedFilePath(boldPath) + " (" + why +
              "); bold text uses the regular face");

  coverage_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
  std::vector<unsigned char>& coverage = coverage_;
  stbtt_pack_context pc;
  // The packer starts below the reserved rows and sees 1020 of the 1024, so its row 0 is texture
  // row 4. One texel of padding keeps neighbouring glyphs from bleeding into each other under
  // linear filtering.
  if (!stbtt_PackBegin(&pc, coverage.data() + kWidth * kReserved, kWidth, kHeight - kReserved, kWidth, 1,
                       nullptr)) {
    error = "font atlas: cannot start packing";
    return false;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  std::vector<stbtt_packedchar> packedRegular(count), packedBold(count);
  auto pack = [&](std::vector<unsigned char>& data, std::vector<stbtt_packedchar>& packed) {
    return stbtt_PackFontRange(&pc, data.data(), 0, bakeSize, firstCode, count, packed.data()) != 0;
  };
  // The two main faces go first and must fit whole, or the bake fails; the symbols take the room
  // that is left.
  bool ok = pack(regular, packedRegular);
  if (ok && haveBold) ok = pack(bold, packedBold);
  // The symbol ranges, regular face only; one that does not fit is logged and left out.
  std::vector<std::vector<stbtt_packedchar>> packedSymbols;
  for (auto [from, to] : symbolRanges) {
    // Entries start zeroed, so a symbol that found no place has neither box nor advance and is
    // dropped below as not present.
    packedSymbols.emplace_back(static_cast<std::size_t>(to - from + 1));
    if (ok && !stbtt_PackFontRange(&pc, regular.data(), 0, bakeSize, from, to - from + 1,
                                   packedSymbols.back().data())) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", from);
      Log::warn(std::string("font atlas: the symbols from ") + hex + " do not fit");
    }
  }
  stbtt_PackEnd(&pc);
  if (!ok) {
    error = "font atlas: the glyphs do not fit";
    return false;
  }

  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
    error = "font: cannot read " + path;
    return false;
  }
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  ascent_ = asc * scale;
  // Descent is normally negative, hence the subtraction. With ascent 1500, descent -500 and gap 0
  // the scale is 48 / 2000 = 0.024, giving an ascent of 36 and a line height of 48.
  lineHeight_ = (asc - desc + gap) * scale;

  auto toGlyph = [&](const stbtt_packedchar& p, const stbtt_fontinfo& fi, int codepoint) {
    Glyph g;
    // Code points the font lacks map to glyph index 0. A space has an empty box but an advance, so
    // it still counts as present.
    g.present = stbtt_FindGlyphIndex(&fi, codepoint) != 0 && (p.x1 > p.x0 || p.xadvance > 0.f);
    g.u0 = static_cast<float>(p.x0) / kWidth;
    g.u1 = static_cast<float>(p.x1) / kWidth;
    // Moves from the packer's rows to the texture's: y0 = 10 lies at (10 + 4) / 1024.
    g.v0 = static_cast<float>(p.y0 + kReserved) / kHeight;
    g.v1 = static_cast<float>(p.y1 + kReserved) / kHeight;
    g.x0 = p.xoff, g.y0 = p.yoff, g.x1 = p.xoff2, g.y1 = p.yoff2;
    g.advance = p.xadvance;
    return g;
  };
  auto fill = [&](const std::vector<stbtt_packedchar>& packed, std::array<Glyph, count>& out,
                  const std::vector<unsigned char>& data) {
    // Presence is checked against the face being filled, since bold may lack glyphs that regular
    // has.
    stbtt_fontinfo fi;
    stbtt_InitFont(&fi, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    for (int i = 0; i < count; ++i)
      out[static_cast<std::size_t>(i)] = toGlyph(packed[static_cast<std::size_t>(i)], fi, firstCode + i);
  };
  symbols_.clear();
  // symbolRanges is ascending without overlaps, so appending in this order leaves symbols_ sorted,
  // as the binary search in glyph() requires. A new range must keep that order.
  for (std::size_t r = 0; r < packedSymbols.size(); ++r) {
    const int from = symbolRanges[r].first;
    for (std::size_t i = 0; i < packedSymbols[r].size(); ++i) {
      Glyph g = toGlyph(packedSymbols[r][i], info, from + static_cast<int>(i));
      if (g.present) symbols_.emplace_back(static_cast<unsigned>(from) + static_cast<unsigned>(i), g);
    }
  }
  fill(packedRegular, regular_, regular);
  if (haveBold)
    fill(packedBold, bold_, bold);
  else
    bold_ = regular_;

  // The top-left block is solid for plain quads.
  for (int y = 0; y < kReserved; ++y)
    for (int x = 0; x < kReserved; ++x) coverage[static_cast<std::size_t>(y) * kWidth + x] = 255;
  // The middle of the 4x4 block, where linear filtering meets solid texels alone. It stays fully
  // white through level 2, where the block has shrunk to one texel.
  whiteU_ = 2.f / kWidth;
  whiteV_ = 2.f / kHeight;
  return true;
}

// The reference points into the tables and is good until the next bake. Codes 32 to 383 index
// directly ('A', 65, is entry 33); others are searched among the symbols, which ignore `bold`.
// Whatever is absent falls through to the '?' of the requested face, returned without a presence
// check.
const FontAtlas::Glyph& FontAtlas::glyph(unsigned codepoint, bool bold) const {
  const auto& set = bold ? bold_ : regular_;
  if (codepoint >= static_cast<unsigned>(firstCode) && codepoint <= static_cast<unsigned>(lastCode)) {
    const Glyph& g = set[codepoint - firstCode];
    if (g.present) return g;
  } else {
    auto it = std::lower_bound(symbols_.begin(), symbols_.end(), codepoint,
                               [](const std::pair<unsigned, Glyph>& e, unsigned cp) { return e.first < cp; });
    if (it != symbols_.end() && it->first == codepoint) return it->second;
  }
  return set[static_cast<unsigned>('?') - firstCode];
}

}  // namespace eng
