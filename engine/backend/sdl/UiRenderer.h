#pragma once
// Draws the UI in canvas pixels: images (sprites, colours, simple, sliced and filled:
// horizontal, vertical, radial) and texts in DejaVu Sans, as in the UI's drawing order. The
// frame's quads go through a UiBatcher (engine/ui_batch.h): one vertex upload a frame, a draw
// per run of one texture, flat colours through a program that samples nothing, and what an
// opaque panel hides left out.
#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/FontAtlas.h"
#include "engine/backend/sdl/GlProgram.h"
#include "engine/color.h"
#include "engine/rect.h"
#include "engine/ui_batch.h"

namespace eng {

class Image;
class Text;
struct Sprite;

class UiRenderer {
 public:
  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Starts baking the font on a worker thread, before there is a GL context.
  void prepareFont(const std::string& fontPath) { font_.startBaking(fontPath); }
  bool init(const std::string& fontPath, std::string& error);
  // Draws the whole UI over the frame; `flash` (0..1) first whitens the picture (lightning).
  void render(int width, int height, float flash);
  // Of the last frame: GL draws, and graphics left out as hidden.
  int batches() const { return static_cast<int>(batcher_.draws().size()); }
  int hidden() const { return batcher_.hidden(); }

 private:
  using Vertex = UiVertex;
  struct SpriteTexture {
    GLuint texture = 0;
    uint32_t version = 0;
    std::weak_ptr<Sprite> owner;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };

  // Starts the next graphic, drawn with `texture` (0: a flat colour).
  void begin(GLuint texture) { batcher_.begin(texture); }
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
  void turnedQuad(const Rect& r, glm::vec2 pivot, float radians, float u0, float v0, float u1, float v1,
                  const Color& c);
  void drawImage(const Image& image);
  void drawRadial(const Rect& r, float u0, float v0, float u1, float v1, const Image& image, const Color& c);
  void drawText(const Text& text);
  GLuint spriteTexture(const std::shared_ptr<Sprite>& sprite);
  float measure(const std::string& s, std::size_t begin, std::size_t end, float scale, bool bold) const;

  GlProgram program_, flat_;
  GLint projection_ = -1, sampler_ = -1, flatProjection_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t vboCapacity_ = 0;
  FontAtlas font_;
  UiBatcher batcher_;
  std::vector<Line> lines_;
  std::unordered_map<const Sprite*, SpriteTexture> sprites_;
  std::vector<uint8_t> mipScratch_[2];  // the smaller levels of a sprite being uploaded
  uint64_t frame_ = 0;
};

}  // namespace eng
