/*
 * Turns a root's tag into a death call, trying the component that belongs to the tag first and
 * `SharkMoving` last; at most one `sharkDie` runs per call, and true means that one did.
 */
#include "sharks/SharkKill.h"

#include "engine/scene.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "sharks/SharkMoving.h"

bool isSharkTag(const std::string& tag) {
  return tag == "Shark" || tag == "AttackShark" || tag == "WhiteShark";
}

bool killShark(eng::GameObject* root, const std::string& tag) {
  if (!root || !isSharkTag(tag)) return false;
  if (tag == "AttackShark")
    if (auto* s = root->getComponent<AttackSharkMoving>()) {
      s->sharkDie();
      return true;
    }
  if (tag == "WhiteShark")
    if (auto* s = root->getComponent<GoldenAttackShark>()) {
      s->sharkDie();
      return true;
    }
  if (auto* s = root->getComponent<SharkMoving>()) {
    s->sharkDie();
    return true;
  }
  return false;
}
