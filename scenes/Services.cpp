#include "scenes/Services.h"

#include "engine/scene.h"
#include "services/CrossPromotionAds.h"
#include "services/RewardVideoAds.h"

void addServices() {
  eng::GameObject::create("CrossPromotionAds")->addComponent<CrossPromotionAds>();
  eng::GameObject::create("RewardVideoAds")->addComponent<RewardVideoAds>();
}
