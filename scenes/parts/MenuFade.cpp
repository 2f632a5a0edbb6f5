#include "scenes/parts/MenuFade.h"

#include "engine/time.h"
#include "engine/ui.h"
#include "menu/MainUI.h"
#include "story/SceneThreeHeroAnimation.h"

ENG_DEFINE_COMPONENT(MenuFade) { b.field("seconds", &MenuFade::seconds); }

void MenuFade::onEnable() {
  elapsed_ = 0.f;
  if (auto* img = getComponent<eng::Image>()) img->color.a = 0.f;
}

void MenuFade::update() {
  elapsed_ += eng::Time::unscaledDeltaTime();
  const float t = seconds > 0.f ? elapsed_ / seconds : 1.f;
  if (auto* img = getComponent<eng::Image>()) img->color.a = maxAlpha * (t < 1.f ? t : 1.f);
  if (t < 1.f) return;
  // The end of the fade is the image's animation event: the swap completes, the image goes.
  if (auto* events = getComponent<SceneThreeHeroAnimation>()) {
    events->hideFadeOutObject();
    return;
  }
  if (MainUI::instance) MainUI::instance->fadeOutAnimationCompleted();
  gameObject()->setActive(false);
}
