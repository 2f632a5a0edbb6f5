#include "services/CrossPromotionAds.h"

ENG_DEFINE_COMPONENT(CrossPromotionAds) {
  b.field("isPaused", &CrossPromotionAds::isPaused);
  b.instance(&CrossPromotionAds::instance);
}

void CrossPromotionAds::awake() {
  // The first one serves the run; a later copy stays in its scene unused.
  if (instance) return;
  instance = this;
  eng::World::get().dontDestroyOnLoad(gameObject());
}
