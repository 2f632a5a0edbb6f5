#pragma once
// The 3D part of a frame at a render scale: below full size it is drawn into a framebuffer of
// its own, `scale` of the target's size each side, and stretched over the target (linear up to
// twice its size, pixel for pixel beyond: engine/render_scale.h); at full size straight into
// the target. The window and the page both draw through it; the UI goes on top at full size.
#include <GLES3/gl3.h>

namespace eng {

class SceneRenderer;

class ScaledScene {
 public:
  ScaledScene() = default;
  ScaledScene(const ScaledScene&) = delete;
  ScaledScene& operator=(const ScaledScene&) = delete;

  // Draws `scene` over the bound default framebuffer of `width` x `height`. False (and drawn
  // at full size) when the GL gives no framebuffer for a lower scale: the caller stays at full.
  bool draw(SceneRenderer& scene, int width, int height, float scale, float seconds);
  // Frees the framebuffer; with the GL context current.
  void release() { fit(0, 0); }

 private:
  bool fit(int w, int h);

  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
};

}  // namespace eng
