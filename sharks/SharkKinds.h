#pragma once
// The three hunted shark kinds, as the rest of the game knows them: by the tag on the root of
// a shark's scene object. One row a kind says which component it is, where the spawner keeps
// its pool and its count for the level, where the display keeps its remaining target and its
// figure, and what a kill pays. The shot handler (killShark), the display's counting and the
// bots read this table instead of naming the tags.
#include <array>
#include <string>
#include <vector>

#include "engine/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class GameUI;
class SharkSpawner;

struct SharkKind {
  const char* tag;        // on the shark's root while it counts (then "Untagged")
  const char* component;  // the class that swims, attacks and dies
  const char* column;     // its count's column of the level's SharkTable row
  std::vector<eng::Ref<eng::GameObject>> SharkSpawner::*pool;
  int SharkSpawner::*count;  // sharks of this kind in the level
  int GameUI::*target;       // kills still to make
  eng::Ref<eng::Text> GameUI::*counter;
  int coins;  // paid for a kill
  // Calls the kind's death on the root; false when the root has no such component.
  bool (*die)(eng::GameObject* root);
};

// Blue ("Shark", SharkMoving), black ("AttackShark", AttackSharkMoving), white ("WhiteShark",
// GoldenAttackShark), in that order.
const std::array<SharkKind, 3>& sharkKinds();
// The kind of a tag, or null.
const SharkKind* sharkKind(const std::string& tag);
