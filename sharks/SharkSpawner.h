#pragma once
// Activates the level's sharks from the scene's pools (blue, black, white). The gameplay
// data facade fills the per-kind counts at the start of a level and then asks for the
// activation. Pool sizes: sharks/SharkPools.h.
#include <vector>

#include "engine/scene.h"

class SharkSpawner : public eng::Component {
  ENG_COMPONENT(SharkSpawner)

 public:
  static inline eng::Ref<SharkSpawner> instance;

  std::vector<eng::Ref<eng::GameObject>> sceneBlueSharks;
  std::vector<eng::Ref<eng::GameObject>> sceneBlackSharks;
  std::vector<eng::Ref<eng::GameObject>> sceneWhiteSharks;
  std::vector<int> randomIdList;
  int dbB = 0;   // blue sharks of this level
  int dbBL = 0;  // black sharks
  int dbW = 0;   // white sharks

  void awake() override;
  // Activates dbB, dbBL and dbW sharks of the three pools (comes with the shark work).
  void unlockAllSharks();
};
