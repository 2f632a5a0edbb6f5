#pragma once
// The game's font (DejaVu Sans, regular and bold) baked once into one texture with
// stb_truetype: white glyphs with coverage in alpha, plus a white block for plain quads, so
// text and flat UI panels share a texture and draw in the same batch.
//
// Baking is the slow part of opening the window, so it can start on a worker thread
// (startBaking) while the window and the GL context are made; load() then waits for it and
// uploads. The texture holds one channel of coverage; the sampler reads it as white with
// that coverage in alpha.
#include <GLES3/gl3.h>

#include <array>
#include <future>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class FontAtlas {
 public:
  struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates (v down)
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box from the pen at bakeSize (y down)
    float advance = 0;
    bool present = false;
  };
  static constexpr float bakeSize = 48.f;
  static constexpr int firstCode = 32;
  static constexpr int lastCode = 383;  // ASCII, Latin-1 and Latin Extended-A
  // Besides those, in the regular face: punctuation, the euro, arrows, geometric shapes,
  // symbols (suns, stars, hearts, card suits, notes) and ticks.
  static constexpr std::pair<int, int> symbolRanges[] = {{0x2010, 0x2044}, {0x20AC, 0x20AC},
                                                         {0x2190, 0x2199}, {0x25A0, 0x25FF},
                                                         {0x2600, 0x266F}, {0x2713, 0x2718}};

  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Starts baking the regular face from the packaged file `path` ("DejaVuSans.ttf", read
  // through Platform::readPackagedFile) and the bold face beside it ("-Bold" before the
  // extension; without it bold text uses the regular face) on a worker thread. Needs no GL
  // context.
  void startBaking(const std::string& path);
  // Bakes (or waits for the bake started for `path`) and uploads the texture; needs the GL
  // context. False with the reason.
  bool load(const std::string& path, std::string& error);
  GLuint texture() const { return texture_; }
  // The glyph of a code point in the regular or bold face ('?' for what the font lacks).
  const Glyph& glyph(unsigned codepoint, bool bold) const;
  float ascent() const { return ascent_; }  // at bakeSize, pixels above the baseline
  float lineHeight() const { return lineHeight_; }
  // Texture coordinates of a point inside the white block.
  float whiteU() const { return whiteU_; }
  float whiteV() const { return whiteV_; }

 private:
  static constexpr int count = lastCode - firstCode + 1;
  bool bake(const std::string& path, std::string& error);  // fills the tables and coverage_

  std::string bakingPath_;
  std::future<bool> baking_;
  std::string bakeError_;
  std::vector<unsigned char> coverage_;  // until uploaded
  GLuint texture_ = 0;
  std::array<Glyph, count> regular_{}, bold_{};
  std::vector<std::pair<unsigned, Glyph>> symbols_;  // sorted by code point
  float ascent_ = 0, lineHeight_ = 0, whiteU_ = 0, whiteV_ = 0;
};

}  // namespace eng
