#pragma once
#include <functional>
// The level grid that the menu's level selection and the in-play level window share: 20
// level buttons in two rows of ten on a strip that slides under its viewport with a
// scrollbar, five columns in view at a time. Each button shows its number whether open or
// locked, carries its level's marker (child 0, shown while open: in the menu the level's
// environment) and is bound to `op` with its level.
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace eng {
class GameObject;
class Scrollbar;
struct Sprite;
}  // namespace eng

struct LevelStripLook {
  std::string namePrefix;  // "Level" -> "Level1" ... "Level20"
  glm::vec2 centre{0.f};   // of the viewport in its parent
  glm::vec2 buttonSize{176.f, 152.f};
  float step = 200.f;        // between columns; the view is five steps wide
  float rowOffset = 84.f;    // rows above and below the centre
  bool environments = true;  // the marker names the level's environment
};

struct LevelStrip {
  std::vector<eng::Ref<eng::GameObject>> buttons;
  eng::Scrollbar* scrollbar = nullptr;
};

LevelStrip buildLevelStrip(eng::GameObject* parent, const LevelStripLook& look, eng::GameObject* target,
                           const std::string& op, const std::shared_ptr<eng::Sprite>& lockedSprite);

// Builds the plate at `pos` from `anchor` of `grid` and the component that shows it.
class LoadingHint;
LoadingHint* addLoadingHint(eng::GameObject* grid, glm::vec2 anchor, glm::vec2 pos,
                            std::function<bool()> pending);
