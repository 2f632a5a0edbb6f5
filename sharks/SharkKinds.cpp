/*
 * Keeps one constant table that links a shark's tag to its component, bookkeeping and death call,
 * and looks rows up by tag. Pools and counts are pointers to members, which a caller applies to
 * its own SharkSpawner or GameUI object.
 */
#include "sharks/SharkKinds.h"

#include "data/Names.h"
#include "engine/scene.h"
#include "play/GameUI.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "sharks/SharkMoving.h"
#include "sharks/SharkSpawner.h"

namespace {

// Each instantiation is a plain function of one signature, so unrelated component classes fit the
// same `die` pointer.
template <class C>
bool dies(eng::GameObject* root) {
  auto* s = root ? root->getComponent<C>() : nullptr;
  if (s) s->sharkDie();
  return s != nullptr;
}

}  // namespace

const std::array<SharkKind, 3>& sharkKinds() {
  static const std::array<SharkKind, 3> kinds{{
      {tags::blueShark, "SharkMoving", "BlueShark", &SharkSpawner::sceneBlueSharks, &SharkSpawner::dbB,
       &GameUI::targetBlueSharks, &GameUI::blueShrakText, 5, &dies<SharkMoving>},
      {tags::blackShark, "AttackSharkMoving", "BlackShark", &SharkSpawner::sceneBlackSharks,
       &SharkSpawner::dbBL, &GameUI::targetBlackSharks, &GameUI::blackSharkText, 5, &dies<AttackSharkMoving>},
      {tags::whiteShark, "GoldenAttackShark", "WhiteShark", &SharkSpawner::sceneWhiteSharks,
       &SharkSpawner::dbW, &GameUI::targetWhiteSharks, &GameUI::whiteSharkText, 5, &dies<GoldenAttackShark>},
  }};
  return kinds;
}

// Compares the text exactly; the returned row is static and stays valid, so callers may keep the
// pointer.
const SharkKind* sharkKind(const std::string& tag) {
  for (const SharkKind& k : sharkKinds())
    if (tag == k.tag) return &k;
  return nullptr;
}
