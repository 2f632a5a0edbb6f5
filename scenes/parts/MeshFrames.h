#pragma once
// Moves a figure by changing its mesh: while the animator is in one of the clips' states the
// renderer draws that clip's frame for the state's time (a looping clip runs `passes` times
// through its frames in each clip length of the state, a single pass holds its last frame),
// and the `rest` mesh otherwise. A clip's frames are made by its `make` the first time its
// state is entered (a scene's start builds only what stands at rest), and kept; from then
// on a frame only swaps a shared pointer: walking and running people, the hero raising the
// weapon to the aim, the flailing fall, the struggle in the jaws. A clip given a frame count
// and `makeFrame` instead builds each frame the first time it is shown (a walker's first
// step costs one frame, not the whole stride).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animator.h"
#include "engine/render.h"
#include "engine/scene.h"

class MeshFrames : public eng::Component {
  ENG_COMPONENT(MeshFrames)
 public:
  using Frames = std::vector<std::shared_ptr<eng::Mesh>>;
  struct Clip {
    Clip(std::string state_, std::function<Frames()> make_, bool loop_ = true, float passes_ = 1.f)
        : state(std::move(state_)), make(std::move(make_)), loop(loop_), passes(passes_) {}
    Clip(std::string state_, std::size_t count,
         std::function<std::shared_ptr<eng::Mesh>(std::size_t)> makeFrame_, bool loop_ = true,
         float passes_ = 1.f)
        : state(std::move(state_)),
          makeFrame(std::move(makeFrame_)),
          frameCount(count),
          loop(loop_),
          passes(passes_) {}
    std::string state;
    std::function<Frames()> make;
    std::function<std::shared_ptr<eng::Mesh>(std::size_t)> makeFrame;  // frame i of frameCount
    std::size_t frameCount = 0;
    bool loop = true;
    float passes = 1.f;
    Frames frames;  // made on the first entry (with makeFrame: empty slots filled as shown)
  };
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::MeshRenderer> renderer;
  std::shared_ptr<eng::Mesh> rest;  // none: the mesh the renderer had when the part started
  std::vector<Clip> clips;

  void start() override;
  void lateUpdate() override;
  // The frame of `count` shown at `fraction` (0..1) through a pass of a clip.
  static std::size_t frameAt(float fraction, std::size_t count, bool loop);
};
