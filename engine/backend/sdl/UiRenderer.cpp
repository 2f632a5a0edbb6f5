/*
 * Turns the UI's draw list into triangles in canvas units and draws them over the frame with as
 * few GL calls as the batches allow. Each frame, render walks the list and drawImage and drawText
 * append vertices to the batcher's staging list, under the texture last given to begin. The
 * batcher then builds one vertex array and a list of draws, which render uploads once and issues
 * in order. Texture 0 means plain colour and picks the cheaper flat program. Sprite textures are
 * created on first use and kept in a cache between frames. init must succeed before render, and a
 * GL context must be current for both and for the destructor.
 */
#include "engine/backend/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"

namespace eng {

namespace {

const char* kUiVertex = R"(
in vec2 aPos;
in vec2 aUv;
in vec4 aColour;
uniform vec4 uProjection;  // canvas -> clip: scale xy, offset zw
out vec2 vUv;
out vec4 vColour;
void main() {
  vUv = aUv;
  vColour = aColour;
  gl_Position = vec4(aPos * uProjection.xy + uProjection.zw, 0.0, 1.0);
}
)";

// Sprites and glyphs share this shader: the texel is multiplied by the vertex colour, so a white
// tint leaves a sprite as it is and the alpha fades it.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 oColour;
void main() {
  oColour = texture(uTexture, vUv) * vColour;
}
)";

// Panels, shades and bars: the colour alone, no texel fetched (most of the UI's pixels).
const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColour;
out vec4 oColour;
void main() {
  oColour = vColour;
}
)";

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Next code point of UTF-8 text; bad bytes read as '?'.
unsigned nextCodepoint(const std::string& s, std::size_t& i) {
  // The caller must make sure that i is inside the string. At least one byte is consumed whatever
  // it holds, so loops over damaged text still end.
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  // The lead byte's high bits tell how many continuation bytes follow; a stray continuation byte
  // or 0xf8 and above gives -1.
  int extra = (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
  if (extra < 0) return '?';
  // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07 for 1, 2 or 3 extra bytes. For C3
  // A9, 0xc3 leaves 3, and (3 << 6) | 0x29 is 0xe9, an e with an acute accent.
  unsigned cp = c & (0x3f >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so it is read next as a character of its
    // own. This also keeps decoding inside a line, as the newline or space that ends one is never
    // a continuation byte.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3f);
  }
  return cp;
}

}  // namespace

UiRenderer::~UiRenderer() {
  // An entry whose sprite could not be used holds texture 0, which glDeleteTextures ignores.
  for (auto& [key, t] : sprites_) glDeleteTextures(1, &t.texture);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiRenderer::init(const std::string& fontPath, std::string& error) {
  if (!program_.build("ui", kUiVertex, kUiFragment, {"aPos", "aUv", "aColour"}, error)) return false;
  projection_ = program_.uniform("uProjection");
  sampler_ = program_.uniform("uTexture");
  if (!flat_.build("ui flat", kUiVertex, kFlatFragment, {"aPos", "aUv", "aColour"}, error)) return false;
  flatProjection_ = flat_.uniform("uProjection");
  if (!font_.load(fontPath, error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // The buffer must be bound before the glVertexAttribPointer calls, since each records the buffer
  // bound at that moment in the vertex array.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(Vertex);
  // Indices 0, 1 and 2 follow the order of the attribute names given to both programs, so one
  // vertex array serves them both.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised bytes: 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  lines_.reserve(64);
  return true;
}

void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      const Color& c) {
  const uint8_t r = toByte(c.r), g = toByte(c.g), b = toByte(c.b), a = toByte(c.a);
  // Two triangles share the diagonal from p00 to p11. Their winding does not matter because render
  // turns face culling off, and a caller may pass v0 above v1 to flip the picture.
  const Vertex p00{x0, y0, u0, v0, r, g, b, a}, p10{x1, y0, u1, v0, r, g, b, a},
      p11{x1, y1, u1, v1, r, g, b, a}, p01{x0, y1, u0, v1, r, g, b, a};
  batcher_.staging().insert(batcher_.staging().end(), {p00, p10, p11, p00, p11, p01});
}

GLuint UiRenderer::spriteTexture(const std::shared_ptr<Sprite>& sprite) {
  // The key is a bare address, which a new sprite may get after an old one is freed. The weak
  // owner reference tells the two apart, and the version catches pixels changed in place.
  SpriteTexture& t = sprites_[sprite.get()];
  if (t.owner.lock() == sprite && t.version == sprite->version) return t.texture;
  const std::size_t need = static_cast<std::size_t>(sprite->width) * sprite->height * 4;
  // glTexImage2D reads width x height x 4 bytes from the pointer, so a shorter buffer would be
  // read past its end; a 64 x 32 sprite needs exactly 8192.
  if (sprite->width <= 0 || sprite->height <= 0 || sprite->pixels.size() != need) {
    Log::warn("ui: sprite '" + sprite->name + "' has " + std::to_string(sprite->pixels.size()) +
              " bytes for its size; drawn plain");
    // Remembering the failure makes the check at the top return 0 from now on, so the warning
    // appears once per version and not on every frame.
    t.owner = sprite;
    t.version = sprite->version;
    if (t.texture) glDeleteTextures(1, &t.texture);
    t.texture = 0;
    return 0;
  }
  if (!t.texture) glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               sprite->pixels.data());
  // The smaller levels are averaged here rather than by glGenerateMipmap: a software driver
  // builds a drawing pass for that at its first use (some 45 ms of the first frame with a
  // sprite under llvmpipe), for the same 2 x 2 average.
  int w = sprite->width, h = sprite->height;
  const uint8_t* level = sprite->pixels.data();
  // The chain must go down to 1 x 1, or the texture is incomplete for a mipmap filter. A 5 x 3
  // sprite gives 2 x 1, then 1 x 1.
  for (GLint l = 1; w > 1 || h > 1; ++l) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    // Two buffers take turns: level l is written into one while level l - 1, still pointed to by
    // `level`, is read from the other.
    std::vector<uint8_t>& out = mipScratch_[l % 2];
    out.resize(static_cast<std::size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x) {
        // The clamps matter once a side is down to 1: both samples then fall on the same texel,
        // which is simply counted twice.
        const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        const uint8_t* a = level + (static_cast<std::size_t>(y0) * w + x0) * 4;
        const uint8_t* b = level + (static_cast<std::size_t>(y0) * w + x1) * 4;
        const uint8_t* c = level + (static_cast<std::size_t>(y1) * w + x0) * 4;
        const uint8_t* d = level + (static_cast<std::size_t>(y1) * w + x1) * 4;
        uint8_t* o = &out[(static_cast<std::size_t>(y) * nw + x) * 4];
        // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2. The sum is an int, so four
        // bytes of 255 do not overflow.
        for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
      }
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    level = out.data();
    w = nw;
    h = nh;
  }
  // One mip level a pixel: UI sprites are drawn near their own size, where blending two
  // levels does not show and costs a second filtered fetch.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.owner = sprite;
  t.version = sprite->version;
  return t.texture;
}

void UiRenderer::render(int width, int height, float flash) {
  ++frame_;
  // Textures of destroyed sprites are freed in a sweep every 600 frames, about ten seconds at 60 a
  // second. A living sprite keeps its texture even while nothing draws it.
  if (frame_ % 600 == 0) {
    for (auto it = sprites_.begin(); it != sprites_.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.texture);
        it = sprites_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Everything is laid out in canvas units; width and height only set the viewport, and the
  // projection below joins the two.
  const glm::vec2 canvas = UI::canvasSize();
  batcher_.clear();
  // Queued before the graphics so that it lies beneath them. A flash of 0.5 gives an alpha of
  // 0.275.
  if (flash > 0.f) {
    begin(0);
    quad(0, 0, canvas.x, canvas.y, 0.f, 0.f, 0.f, 0.f,
         Color(0.92f, 0.95f, 1.f, std::min(flash, 1.f) * 0.55f));
  }
  for (Graphic* g : UI::drawList()) {
    if (g->removalPending() || !g->isActiveAndEnabled()) continue;
    if (auto* img = dynamic_cast<Image*>(g)) {
      drawImage(*img);
    } else if (auto* txt = dynamic_cast<Text*>(g)) {
      drawText(*txt);
    }
  }
  // A game controller's focus: a bright frame around the focused button.
  if (Button* focused = UI::focused()) {
    // The ring is queued last, to lie on top, and sits 4 canvas units outside the button. The side
    // bars fit between the top and bottom ones.
    const Rect r = UI::rectOf(focused->gameObject());
    const float t = 4.f, x0 = r.x - t, y0 = r.y - t, x1 = r.x + r.width + t, y1 = r.y + r.height + t;
    const Color ring(1.f, 0.86f, 0.2f, 1.f);
    begin(0);
    quad(x0, y0, x1, y0 + t, 0, 0, 0, 0, ring);
    quad(x0, y1 - t, x1, y1, 0, 0, 0, 0, ring);
    quad(x0, y0 + t, x0 + t, y1 - t, 0, 0, 0, 0, ring);
    quad(x1 - t, y0 + t, x1, y1 - t, 0, 0, 0, 0, ring);
  }
  batcher_.build();
  const std::vector<Vertex>& vertices = batcher_.vertices();
  if (vertices.empty()) return;

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: source 0.5 over 1 gives 0.5 +
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The whole frame's vertices in one upload, then a draw per batch out of it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t bytes = vertices.size() * sizeof(Vertex);
  if (bytes > vboCapacity_) {
    // At least doubling keeps reallocations rare: with room for 10000 bytes, a need of 12000
    // allocates 20000. Smaller frames reuse the store.
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  const GlProgram* current = nullptr;
  // Building sprite textures changes the binding, so nothing is assumed about it here and the
  // first textured draw binds its own.
  GLuint bound = 0;
  for (const UiBatcher::Draw& d : batcher_.draws()) {
    const GlProgram* p = d.texture ? &program_ : &flat_;
    // Uniforms go to the program in use, so they are set after use(), and only when the program
    // changes.
    if (p != current) {
      current = p;
      p->use();
      if (p == &program_) {
        // Maps 0..canvas to -1..1: on a canvas 1280 wide, x = 640 gives 640 * 2 / 1280 - 1 = 0.
        // Canvas y already runs up as clip space does, so nothing is flipped.
        glUniform4f(projection_, 2.f / canvas.x, 2.f / canvas.y, -1.f, -1.f);
        glUniform1i(sampler_, 0);
      } else {
        glUniform4f(flatProjection_, 2.f / canvas.x, 2.f / canvas.y, -1.f, -1.f);
      }
    }
    if (d.texture && d.texture != bound) {
      bound = d.texture;
      glBindTexture(GL_TEXTURE_2D, bound);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
  }
  glBindVertexArray(0);
  // Blending and depth writes are put back, but the depth test and face culling stay off: whatever
  // draws next must enable what it needs.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// --- images ---------------------------------------------------------------------------------

void UiRenderer::drawImage(const Image& image) {
  const RectTransform* rt = image.rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const Color c = image.displayedColor();
  // Past this point the width and height are above zero, which the divisions here and in
  // drawRadial rely on.
  if (c.a <= 0.f || r.width <= 0.f || r.height <= 0.f) return;

  // Stays 0 for a missing, plain or unusable sprite, and the image is then drawn in its colour
  // alone.
  GLuint tex = 0;
  float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
  const Sprite* sprite = image.sprite.get();
  if (sprite && !sprite->plain()) {
    if (GLuint t = spriteTexture(image.sprite)) {
      tex = t;
      // Sprite rows run from the top; canvas y runs up.
      u0 = 0.f, u1 = 1.f, v0 = 1.f, v1 = 0.f;
    }
  }
  begin(tex);
  const bool textured = tex != 0;

  if (textured && image.preserveAspect && sprite->height > 0) {
    const float aspect = static_cast<float>(sprite->width) / sprite->height;
    // Shrinks the rect about its middle to the sprite's shape: a square sprite in a 200 x 100 rect
    // becomes 100 wide and moves right by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f, r.width = w;
    } else {
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f, r.height = h;
    }
  }

  float fill = image.fillAmount();
  if (image.type == ImageType::Filled) {
    if (fill <= 0.f) return;
    if (image.fillMethod == FillMethod::Horizontal) {
      // The texture is cropped along with the rect instead of squeezed: a fill of 0.25 on a 200
      // wide rect draws 50 units with a quarter of the u range. Origin 1 fills from the right.
      const float w = r.width * fill, du = (u1 - u0) * fill;
      if (image.fillOrigin == 1)
        quad(r.x + r.width - w, r.y, r.x + r.width, r.y + r.height, u1 - du, v0, u1, v1, c);
      else
        quad(r.x, r.y, r.x + w, r.y + r.height, u0, v0, u0 + du, v1, c);
      return;
    }
    if (image.fillMethod == FillMethod::Vertical) {
      // For a sprite v runs from 1 down to 0, so dv is negative: a fill of 0.25 from the top
      // (origin 1) covers v from 0.25 to 0.
      const float h = r.height * fill, dv = (v1 - v0) * fill;
      if (image.fillOrigin == 1)
        quad(r.x, r.y + r.height - h, r.x + r.width, r.y + r.height, u0, v1 - dv, u1, v1, c);
      else
        quad(r.x, r.y, r.x + r.width, r.y + h, u0, v0, u1, v0 + dv, c);
      return;
    }
    drawRadial(r, u0, v0, u1, v1, image, c);
    return;
  }

  if (image.type == ImageType::Sliced && textured && glm::length(sprite->border) > 0.f) {
    // Nine parts: the corners keep their size, the edges and the middle stretch.
    float bl = sprite->border.x, bb = sprite->border.y, br = sprite->border.z, bt = sprite->border.w;
    // When the rect is narrower than both borders they shrink together: borders of 20 and 20 in a
    // width of 30 give 0.75, so 15 each and no middle. The floor avoids dividing by zero when
    // there are no borders.
    const float kx = std::min(1.f, r.width / std::max(bl + br, 1e-3f));
    const float ky = std::min(1.f, r.height / std::max(bb + bt, 1e-3f));
    const float xs[4] = {r.x, r.x + bl * kx, r.x + r.width - br * kx, r.x + r.width};
    const float ys[4] = {r.y, r.y + bb * ky, r.y + r.height - bt * ky, r.y + r.height};
    const float W = static_cast<float>(sprite->width), H = static_cast<float>(sprite->height);
    const float us[4] = {0.f, bl / W, 1.f - br / W, 1.f};
    // Sprite rows run from the top, so the bottom border lies at the high end of v: 16 of 64 rows
    // covers 1 to 0.75.
    const float vs[4] = {1.f, 1.f - bb / H, bt / H, 0.f};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c);
    return;
  }
  // An image turned about z (a spinner) turns about its rect's pivot.
  const glm::vec3 right = image.transform().rotation() * glm::vec3(1.f, 0.f, 0.f);
  // The angle is read from where the rotation takes the x axis; a quarter turn gives (0, 1) and so
  // pi / 2. Filled and sliced images have returned by now and are not turned.
  const float turn = std::atan2(right.y, right.x);
  if (std::abs(turn) > 1e-4f) {
    const glm::vec2 pivot(r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y);
    turnedQuad(r, pivot, turn, u0, v0, u1, v1, c);
    return;
  }
  quad(r.x, r.y, r.x + r.width, r.y + r.height, u0, v0, u1, v1, c);
  // Only this case surely covers its whole rect: a sprite may have clear texels, and a turned quad
  // is no upright rectangle. The byte is tested because it is what gets drawn.
  if (!textured && toByte(c.a) == 255) batcher_.markOpaqueRect();
}

void UiRenderer::turnedQuad(const Rect& r, glm::vec2 pivot, float radians, float u0, float v0, float u1,
                            float v1, const Color& c) {
  // Positive angles turn counter-clockwise, as y runs up: a corner 10 to the right of the pivot
  // lands 10 above it after a quarter turn. The texture coordinates stay with their corners, so
  // the picture turns too.
  const float cs = std::cos(radians), sn = std::sin(radians);
  auto at = [&](float x, float y, float u, float v) {
    const float dx = x - pivot.x, dy = y - pivot.y;
    return Vertex{pivot.x + dx * cs - dy * sn,
                  pivot.y + dx * sn + dy * cs,
                  u,
                  v,
                  toByte(c.r),
                  toByte(c.g),
                  toByte(c.b),
                  toByte(c.a)};
  };
  const Vertex p00 = at(r.x, r.y, u0, v0), p10 = at(r.x + r.width, r.y, u1, v0),
               p11 = at(r.x + r.width, r.y + r.height, u1, v1), p01 = at(r.x, r.y + r.height, u0, v1);
  batcher_.staging().insert(batcher_.staging().end(), {p00, p10, p11, p00, p11, p01});
}

void UiRenderer::drawRadial(const Rect& r, float u0, float v0, float u1, float v1, const Image& image,
                            const Color& c) {
  // A fan from the centre sweeping fill x 360 degrees from the origin side, each ray cut by
  // the rect's edge so the filled part is a square clock face.
  const float fill = image.fillAmount();
  const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  const float startAngles[4] = {-1.5707963f, 0.f, 1.5707963f, 3.1415927f};  // bottom, right, top, left
  const float start = startAngles[std::clamp(image.fillOrigin, 0, 3)];
  // With y running up, angles grow counter-clockwise, so clockwise is negative.
  const float dir = image.fillClockwise ? -1.f : 1.f;
  const float sweep = fill * 6.2831853f;
  // A full circle takes 72 steps of 5 degrees; a fill of 0.1 rounds 7.2 up to 8 steps of 4.5
  // degrees.
  const int steps = std::max(1, static_cast<int>(std::ceil(fill * 72.f)));
  auto edge = [&](float a, float& x, float& y) {
    float dx = std::cos(a), dy = std::sin(a);
    // The distance along the ray to the vertical sides; 1e9 stands for a ray parallel to them. The
    // nearer hit wins: in a 100 x 50 rect the ray at angle 0 has tx = 50 and ends on the right
    // edge.
    float tx = std::abs(dx) > 1e-6f ? (r.width * 0.5f) / std::abs(dx) : 1e9f;
    float ty = std::abs(dy) > 1e-6f ? (r.height * 0.5f) / std::abs(dy) : 1e9f;
    float t = std::min(tx, ty);
    x = cx + dx * t, y = cy + dy * t;
  };
  auto uvOf = [&](float x, float y, float& u, float& v) {
    u = u0 + (u1 - u0) * (x - r.x) / r.width;
    v = v0 + (v1 - v0) * (y - r.y) / r.height;
  };
  const uint8_t R = toByte(c.r), G = toByte(c.g), B = toByte(c.b), A = toByte(c.a);
  float px, py;
  edge(start, px, py);
  float cu, cv;
  uvOf(cx, cy, cu, cv);
  for (int i = 1; i <= steps; ++i) {
    float qx, qy;
    // Each angle is worked out from the start rather than added up, so rounding does not build up
    // over the steps.
    edge(start + dir * sweep * static_cast<float>(i) / steps, qx, qy);
    float pu, pv, qu, qv;
    uvOf(px, py, pu, pv);
    uvOf(qx, qy, qu, qv);
    batcher_.staging().insert(batcher_.staging().end(),
                              {Vertex{cx, cy, cu, cv, R, G, B, A}, Vertex{px, py, pu, pv, R, G, B, A},
                               Vertex{qx, qy, qu, qv, R, G, B, A}});
    px = qx, py = qy;
  }
}

// --- text -----------------------------------------------------------------------------------

float UiRenderer::measure(const std::string& s, std::size_t begin, std::size_t end, float scale,
                          bool bold) const {
  float w = 0.f;
  // Sums the same advances that drawText steps by when placing glyphs; the two must agree or
  // wrapping and alignment drift from what is drawn.
  for (std::size_t i = begin; i < end;) w += font_.glyph(nextCodepoint(s, i), bold).advance * scale;
  return w;
}

void UiRenderer::drawText(const Text& text) {
  const RectTransform* rt = text.rectTransform();
  if (!rt || text.text.empty() || text.fontSize <= 0) return;
  const Color c = text.displayedColor();
  if (c.a <= 0.f) return;
  const Rect r = rt->rect();
  const std::string& s = text.text;
  const float scale = static_cast<float>(text.fontSize) / FontAtlas::bakeSize;
  const bool bold = text.bold;

  // Lines: breaks at '\n', and greedy word wrap at the rect's width.
  lines_.clear();
  std::size_t lineStart = 0;
  // The test includes the end of the string so that a final newline yields an empty last line:
  // "a\n" makes two lines, which counts for vertical alignment.
  while (lineStart <= s.size()) {
    std::size_t nl = s.find('\n', lineStart);
    std::size_t lineEnd = nl == std::string::npos ? s.size() : nl;
    std::size_t begin = lineStart;
    while (true) {
      float w = measure(s, begin, lineEnd, scale, bold);
      // Half a unit of slack absorbs rounding in the summed widths. A rect with no width turns
      // wrapping off.
      if (w <= r.width + 0.5f || r.width <= 0.f) {
        lines_.push_back({begin, lineEnd, w});
        break;
      }
      // The last space that still fits, else the first space at all, else no break.
      std::size_t cut = std::string::npos;
      float x = 0.f;
      for (std::size_t i = begin; i < lineEnd;) {
        std::size_t at = i;
        unsigned cp = nextCodepoint(s, i);
        // A space at the very start is no break, since cutting there would give an empty line.
        if (cp == ' ' && at > begin) {
          // x is the width before the space. With glyphs 10 wide and a rect of 55, "aa bb cc" can
          // cut at x = 20 and at x = 50; the later wins, giving "aa bb" and "cc".
          if (x <= r.width || cut == std::string::npos) cut = at;
          if (x > r.width) break;
        }
        x += font_.glyph(cp, bold).advance * scale;
      }
      // A single word too wide for the rect is kept whole and sticks out.
      if (cut == std::string::npos) {
        lines_.push_back({begin, lineEnd, w});
        break;
      }
      lines_.push_back({begin, cut, measure(s, begin, cut, scale, bold)});
      // Steps over the space at the cut, so it neither starts the next line nor counts in either
      // width.
      begin = cut + 1;
    }
    if (nl == std::string::npos) break;
    lineStart = nl + 1;
  }

  const float lineHeight = font_.lineHeight() * scale;
  const float block = lineHeight * static_cast<float>(lines_.size());
  const int a = static_cast<int>(text.alignment);
  // The alignment value counts row by row: 5 is row 1, column 2, the middle right.
  const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  // The y of the block's upper edge. For a rect from 0 to 100 and a block of 40 it is 100, 70 or
  // 40 for upper, middle or lower.
  float top;
  if (row == 0)
    top = r.y + r.height;
  else if (row == 1)
    top = r.y + (r.height + block) * 0.5f;
  else
    top = r.y + block;

  begin(font_.texture());
  for (std::size_t li = 0; li < lines_.size(); ++li) {
    const Line& line = lines_[li];
    float x = column == 0   ? r.x
              : column == 1 ? r.x + (r.width - line.width) * 0.5f
                            : r.x + r.width - line.width;
    const float baseline = top - font_.ascent() * scale - lineHeight * static_cast<float>(li);
    for (std::size_t i = line.begin; i < line.end;) {
      const FontAtlas::Glyph& g = font_.glyph(nextCodepoint(s, i), bold);
      // A glyph without a box, such as a space, only moves x on.
      if (g.x1 > g.x0) {
        // Glyph boxes measure y downwards from the baseline, so y1 is the lower edge and takes v1:
        // with y0 = -20, y1 = 5, a scale of 1 and a baseline of 100, the quad spans 95 to 120.
        quad(x + g.x0 * scale, baseline - g.y1 * scale, x + g.x1 * scale, baseline - g.y0 * scale, g.u0, g.v1,
             g.u1, g.v0, c);
      }
      x += g.advance * scale;
    }
  }
}

}  // namespace eng
