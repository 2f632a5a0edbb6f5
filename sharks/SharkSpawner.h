#pragma once
// Activates the level's sharks from the scene's pools (blue, black, white). The gameplay
// data facade fills the per-kind counts at the start of a level and then asks for the
// activation: each kind gets that many distinct pool members at random, activated and lifted
// to the scene's top level (keeping their world placement). A count above the pool's size
// activates the whole pool. Pool sizes: sharks/SharkPools.h.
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
  // Activates dbB, dbBL and dbW sharks of the three pools, in the order blue, black, white.
  void unlockAllSharks();
  void unLockSharks(const std::vector<eng::Ref<eng::GameObject>>& sharks, int totalSharks);
  // For test scripts and drills: puts a pooled shark of `kind` (1 blue, 2 black, 3 white)
  // `distance` units ahead of the hero's target point, facing it, active at the top level.
  // A shark that is already out is taken only when the pool has no other left.
  void placeSharkNearHero(int kind, float distance);
  // Adds distinct random indices in [0, range) to randomIdList until it holds `no` of them.
  std::vector<int> getRandomIds(int no, int range);
};
