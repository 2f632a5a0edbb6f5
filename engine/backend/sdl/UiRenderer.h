#pragma once
// Draws the UI in canvas pixels: images (sprites, colours, simple, sliced and filled:
// horizontal, vertical, radial) and texts in DejaVu Sans, in the UI's drawing order, batched
// into as few draws as the textures allow.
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
  int batches() const { return batches_; }

 private:
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  struct SpriteTexture {
    GLuint texture = 0;
    uint32_t version = 0;
    std::weak_ptr<Sprite> owner;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };

  void useTexture(GLuint texture);
  void flush();
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c);
  void turnedQuad(const Rect& r, glm::vec2 pivot, float radians, float u0, float v0, float u1, float v1,
                  const Color& c);
  void drawImage(const Image& image);
  void drawRadial(const Rect& r, float u0, float v0, float u1, float v1, const Image& image, const Color& c);
  void drawText(const Text& text);
  GLuint spriteTexture(const std::shared_ptr<Sprite>& sprite);
  float measure(const std::string& s, std::size_t begin, std::size_t end, float scale, bool bold) const;

  GlProgram program_;
  GLint projection_ = -1, sampler_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  std::size_t vboCapacity_ = 0;
  FontAtlas font_;
  GLuint currentTexture_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<Line> lines_;
  std::unordered_map<const Sprite*, SpriteTexture> sprites_;
  int batches_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace eng
