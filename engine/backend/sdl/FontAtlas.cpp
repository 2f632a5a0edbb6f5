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

namespace eng {

namespace {

constexpr int kWidth = 2048, kHeight = 1024, kReserved = 4;  // rows kept for the white block

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool FontAtlas::load(const std::string& path, std::string& error) {
  std::vector<unsigned char> regular, bold;
  if (!readFile(path, regular)) {
    error = "cannot read the font " + path;
    return false;
  }
  std::string boldPath = path;
  if (auto dot = boldPath.rfind(".ttf"); dot != std::string::npos) boldPath.insert(dot, "-Bold");
  const bool haveBold = readFile(boldPath, bold);
  if (!haveBold) Log::warn("font: no bold face at " + boldPath + "; bold text uses the regular face");

  std::vector<unsigned char> coverage(static_cast<std::size_t>(kWidth) * kHeight, 0);
  stbtt_pack_context pc;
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
  bool ok = pack(regular, packedRegular);
  if (ok && haveBold) ok = pack(bold, packedBold);
  // The symbol ranges, regular face only; one that does not fit is logged and left out.
  std::vector<std::vector<stbtt_packedchar>> packedSymbols;
  for (auto [from, to] : symbolRanges) {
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
  lineHeight_ = (asc - desc + gap) * scale;

  auto toGlyph = [&](const stbtt_packedchar& p, const stbtt_fontinfo& fi, int codepoint) {
    Glyph g;
    g.present = stbtt_FindGlyphIndex(&fi, codepoint) != 0 && (p.x1 > p.x0 || p.xadvance > 0.f);
    g.u0 = static_cast<float>(p.x0) / kWidth;
    g.u1 = static_cast<float>(p.x1) / kWidth;
    g.v0 = static_cast<float>(p.y0 + kReserved) / kHeight;
    g.v1 = static_cast<float>(p.y1 + kReserved) / kHeight;
    g.x0 = p.xoff, g.y0 = p.yoff, g.x1 = p.xoff2, g.y1 = p.yoff2;
    g.advance = p.xadvance;
    return g;
  };
  auto fill = [&](const std::vector<stbtt_packedchar>& packed, std::array<Glyph, count>& out,
                  const std::vector<unsigned char>& data) {
    stbtt_fontinfo fi;
    stbtt_InitFont(&fi, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0));
    for (int i = 0; i < count; ++i)
      out[static_cast<std::size_t>(i)] = toGlyph(packed[static_cast<std::size_t>(i)], fi, firstCode + i);
  };
  symbols_.clear();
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

  // White glyphs, coverage in alpha; the top-left block is solid for plain quads.
  std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4, 255);
  for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
  for (int y = 0; y < kReserved; ++y)
    for (int x = 0; x < kReserved; ++x) rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 3] = 255;
  whiteU_ = 2.f / kWidth;
  whiteV_ = 2.f / kHeight;

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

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
