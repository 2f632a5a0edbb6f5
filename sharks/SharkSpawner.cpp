#include "sharks/SharkSpawner.h"

ENG_DEFINE_COMPONENT(SharkSpawner) {
  b.field("dbB", &SharkSpawner::dbB);
  b.field("dbBL", &SharkSpawner::dbBL);
  b.field("dbW", &SharkSpawner::dbW);
  b.op("unlockAllSharks", &SharkSpawner::unlockAllSharks);
  b.instance(&SharkSpawner::instance);
}

void SharkSpawner::awake() { instance = this; }

void SharkSpawner::unlockAllSharks() {
  // The pools are drawn from here once the sharks are in the scenes.
}
