#pragma once
// Builds its renderer's mesh when its object first comes on: a figure that waits off stage
// (the story's people who board the boat later, the man the shark takes, the hero on the
// beach) costs nothing at the scene's start, only when it is first shown.
#include <functional>
#include <memory>

#include "engine/render.h"
#include "engine/scene.h"

class LazyMesh : public eng::Component {
  ENG_COMPONENT(LazyMesh)
 public:
  std::function<std::shared_ptr<eng::Mesh>()> make;

  void awake() override;
};
