#include "sharks/SharkKill.h"

#include "engine/scene.h"
#include "sharks/SharkKinds.h"
#include "sharks/SharkMoving.h"

bool isSharkTag(const std::string& tag) { return sharkKind(tag) != nullptr; }

bool killShark(eng::GameObject* root, const std::string& tag) {
  const SharkKind* kind = sharkKind(tag);
  if (!root || !kind) return false;
  if (kind->die(root)) return true;
  // A roaming shark on any kind's root dies as one.
  if (auto* s = root->getComponent<SharkMoving>()) {
    s->sharkDie();
    return true;
  }
  return false;
}
