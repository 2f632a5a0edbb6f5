/*
 * Draws the 3D scene small and stretches it over the target. Each draw turns the scale into a
 * pixel size and passes it to fit, which keeps one framebuffer with colour and depth and rebuilds
 * it only when that size changes. The scene is then rendered into it and its colour blitted to the
 * default framebuffer.
 */
#include "engine/backend/sdl/ScaledScene.h"

#include <algorithm>
#include <string>

#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/log.h"
#include "engine/render_scale.h"

namespace eng {

bool ScaledScene::fit(int w, int h) {
  // At a steady scale each frame ends here, also at full size, where both sizes stay 0.
  if (w == w_ && h == h_) return true;
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteTextures(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = colour_ = depth_ = 0;
  w_ = h_ = 0;
  if (w <= 0 || h <= 0) return true;
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  // This storage cannot be resized, so a new size needs a new texture.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::warn("renderer: no framebuffer for a lower render scale (status " + std::to_string(status) +
              "); the 3D is drawn at full size");
    fit(0, 0);
    return false;
  }
  w_ = w, h_ = h;
  return true;
}

bool ScaledScene::draw(SceneRenderer& scene, int width, int height, float scale, float seconds) {
  const int w = std::max(1, static_cast<int>(static_cast<float>(width) * scale + 0.5f)),
            h = std::max(1, static_cast<int>(static_cast<float>(height) * scale + 0.5f));
  // Rounding can reach full size below scale 1: 100 pixels at 0.999 give 100, so no framebuffer is
  // used.
  const bool below = scale < 1.f && (w < width || h < height);
  const bool ok = fit(below ? w : 0, below ? h : 0);
  if (!fbo_) {
    scene.render(width, height, seconds);
    return ok;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  scene.render(w, h, seconds);
  // A blit is clipped by the scissor box.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Depth is not copied, so later drawing cannot be tested against the scene's.
  glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                    upscalesNearest(scale) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

}  // namespace eng
