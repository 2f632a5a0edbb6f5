/*
 * Picks random distinct members of three shark pools and switches them on, or puts one chosen
 * shark ahead of the hero. unlockAllSharks takes the pools one after another through unLockSharks,
 * which gets its indices from getRandomIds. The pools share randomIdList as scratch space, so it
 * has to be empty before each draw.
 */
#include "sharks/SharkSpawner.h"

#include "engine/log.h"
#include "engine/random.h"
#include "hero/PlayerController.h"

ENG_DEFINE_COMPONENT(SharkSpawner) {
  b.field("dbB", &SharkSpawner::dbB);
  b.field("dbBL", &SharkSpawner::dbBL);
  b.field("dbW", &SharkSpawner::dbW);
  b.op("unlockAllSharks", &SharkSpawner::unlockAllSharks);
  b.op("placeSharkNearHero", &SharkSpawner::placeSharkNearHero);
  b.instance(&SharkSpawner::instance);
}

void SharkSpawner::awake() { instance = this; }

void SharkSpawner::unlockAllSharks() {
  unLockSharks(sceneBlueSharks, dbB);
  unLockSharks(sceneBlackSharks, dbBL);
  unLockSharks(sceneWhiteSharks, dbW);
}

void SharkSpawner::unLockSharks(const std::vector<eng::Ref<eng::GameObject>>& sharks, int totalSharks) {
  const std::vector<int> ids = getRandomIds(totalSharks, static_cast<int>(sharks.size()));
  // ids is a copy, so the list can be emptied here. Blue indices left in it would count towards
  // the black sharks' total.
  randomIdList.clear();
  for (int id : ids) {
    eng::GameObject* s = sharks[static_cast<std::size_t>(id)].get();
    if (!s) continue;
    s->setActive(true);
    s->setParent(nullptr, true);
  }
}

std::vector<int> SharkSpawner::getRandomIds(int no, int range) {
  // A level asking for more sharks than the pool holds gets the whole pool.
  if (no > range) no = range;
  // A repeated draw is dropped and drawn again. The cap above lets the loop end: with range 6 at
  // most 6 distinct indices are asked for. A count of zero or less draws nothing.
  while (static_cast<int>(randomIdList.size()) < no) {
    const int id = eng::Random::range(0, range);
    bool known = false;
    for (int v : randomIdList) known = known || v == id;
    if (!known) randomIdList.push_back(id);
  }
  return randomIdList;
}

void SharkSpawner::placeSharkNearHero(int kind, float distance) {
  const std::vector<eng::Ref<eng::GameObject>>* pool = kind == 1   ? &sceneBlueSharks
                                                       : kind == 2 ? &sceneBlackSharks
                                                       : kind == 3 ? &sceneWhiteSharks
                                                                   : nullptr;
  PlayerController* pc = PlayerController::instance.get();
  // Written as a negation so that a NaN distance is refused along with negative ones.
  if (!pool || !pc || !pc->playerTarget || !(distance >= 0.f)) {
    eng::Log::warn("SharkSpawner: cannot place a shark of kind " + std::to_string(kind) + " at " +
                   std::to_string(distance));
    return;
  }
  eng::GameObject* pick = nullptr;
  // The first usable shark is kept unless it is active and a later one is not: active, inactive,
  // inactive gives the second.
  for (const auto& s : *pool)
    if (s && !s->removalPending() && (!pick || (pick->activeSelf() && !s->activeSelf()))) pick = s.get();
  if (!pick) {
    eng::Log::warn("SharkSpawner: no shark of kind " + std::to_string(kind) + " left to place");
    return;
  }
  const eng::Transform& aim = pc->playerTarget->transform();
  glm::vec3 ahead = pc->boat ? pc->boat->transform().forward() : glm::vec3(0.f, 0.f, 1.f);
  // The heading is flattened so that a pitching boat does not shorten the horizontal distance. A
  // nearly vertical heading falls back to +Z, as normalizing a zero vector would give NaN.
  ahead.y = 0.f;
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : glm::vec3(0.f, 0.f, 1.f);
  glm::vec3 at = aim.position() + ahead * distance;
  // The shark keeps its own height, and looking at a point of that same height keeps it level.
  at.y = pick->transform().position().y;
  pick->setParent(nullptr, true);
  pick->transform().setPosition(at);
  pick->transform().lookAt(glm::vec3(aim.position().x, at.y, aim.position().z));
  pick->setActive(true);
}
