/*
 * A thin link between one panel and the cross-promotion service: it keeps no promotion state of
 * its own and only logs a warning when the service is absent.
 */
#include "services/ShowCrossPromoGames.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services/android.h"
#include "services/CrossPromotionAds.h"

ENG_DEFINE_COMPONENT(ShowCrossPromoGames) { b.op("QuitApplication", &ShowCrossPromoGames::QuitApplication); }

void ShowCrossPromoGames::onEnable() {
  CrossPromotionAds* promo = CrossPromotionAds::instance.get();
  if (!promo) {
    eng::Log::warn("ShowCrossPromoGames: no cross-promotion service in this run");
    return;
  }
  promo->Show(gameObject(), PrototypeButton, PrototypeContent.get(), PrototypeLoading.get());
}

void ShowCrossPromoGames::QuitApplication() {
  // On Android leaving depends on the helper class alone; Platform::quit is not called there.
  if (eng::Platform::isAndroid()) {
    eng::AndroidBridge::callQuitHelper(
        eng::Platform::configText("quit_helper_class", "com.velmorra.quithelper.AN_QuitHelper"));
    eng::Log::info("Working............");
  } else {
    eng::Platform::quit();
  }
}
