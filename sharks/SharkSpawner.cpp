#include "sharks/SharkSpawner.h"

#include "engine/random.h"

ENG_DEFINE_COMPONENT(SharkSpawner) {
  b.field("dbB", &SharkSpawner::dbB);
  b.field("dbBL", &SharkSpawner::dbBL);
  b.field("dbW", &SharkSpawner::dbW);
  b.op("unlockAllSharks", &SharkSpawner::unlockAllSharks);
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
  while (static_cast<int>(randomIdList.size()) < no) {
    const int id = eng::Random::range(0, range);
    bool known = false;
    for (int v : randomIdList) known = known || v == id;
    if (!known) randomIdList.push_back(id);
  }
  return randomIdList;
}
