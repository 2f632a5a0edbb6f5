/*
 * Picks one mesh per frame: `lateUpdate` finds the first clip with frames whose state the animator
 * is in, turns the state's time into an index with `frameAt`, and falls back to `rest`.
 */
#include "scenes/parts/MeshFrames.h"

#include <algorithm>
#include <cmath>

ENG_DEFINE_COMPONENT(MeshFrames) {}

std::size_t MeshFrames::frameAt(float fraction, std::size_t count, bool loop) {
  if (count == 0) return 0;
  if (!(fraction >= 0.f)) fraction = 0.f;  // NaN too
  if (loop) {
    fraction -= std::floor(fraction);
    // With 8 frames, 2.75 passes leave 0.75 and show frame 6; the `min` guards against rounding up
    // to `count`.
    return std::min(static_cast<std::size_t>(fraction * static_cast<float>(count)), count - 1);
  }
  // A single pass ends on its last frame.
  fraction = std::min(fraction, 1.f);
  // Rounds to the nearest frame: with 5 frames, 0.6 gives 2.4, so frame 2.
  return std::min(static_cast<std::size_t>(std::lround(fraction * static_cast<float>(count - 1))), count - 1);
}

void MeshFrames::start() {
  if (!rest)
    if (const eng::MeshRenderer* r = renderer.get()) rest = r->mesh;
}

void MeshFrames::lateUpdate() {
  eng::MeshRenderer* r = renderer.get();
  if (!r) return;
  const std::shared_ptr<eng::Mesh>* show = &rest;
  if (const eng::Animator* a = animator.get())
    for (Clip& c : clips) {
      if (!a->isInState(c.state)) continue;
      if (c.frames.empty() && c.make) {
        c.frames = c.make();
        // Dropped so that a maker that returned nothing is not called again each frame.
        c.make = nullptr;
      }
      if (c.frames.empty() && c.makeFrame) c.frames.resize(c.frameCount);
      if (c.frames.empty()) continue;
      const float t = a->normalizedTime() * (c.loop ? c.passes : 1.f);
      const std::size_t i = frameAt(t, c.frames.size(), c.loop);
      if (!c.frames[i] && c.makeFrame) c.frames[i] = c.makeFrame(i);
      show = &c.frames[i];
      break;
    }
  if (*show && r->mesh != *show) r->mesh = *show;
}
