/*
 * Creates new objects on every call without looking for existing ones, so duplicates are left to
 * the services to settle.
 */
#include "scenes/Services.h"

#include "engine/scene.h"
#include "services/CrossPromotionAds.h"
#include "services/FacebookEvent.h"
#include "services/GameEvents.h"
#include "services/LocalNotification.h"
#include "services/RewardVideoAds.h"

void addServices(bool menuScene) {
  eng::GameObject::create("CrossPromotionAds")->addComponent<CrossPromotionAds>();
  eng::GameObject::create("RewardVideoAds")->addComponent<RewardVideoAds>();
  eng::GameObject::create("LocalNotification")->addComponent<LocalNotification>();
  eng::GameObject::create("GameEvents")->addComponent<GameEvents>();
  // A run that starts in a gameplay scene gets no FacebookEvent from this call.
  if (menuScene) eng::GameObject::create("FacebookEvent")->addComponent<FacebookEvent>();
}
