/*
 * Puts up a one-time banner saying that progress cannot be saved, and takes it down again after a
 * few seconds. The static raise() builds the banner's objects and adds the component last; awake()
 * then starts the timed sequence that destroys the whole object. The static raised_ flag outlives
 * the banner, so a later raise() in the same run just logs its reason.
 */
#include "data/ProgressNotice.h"

#include "engine/log.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(ProgressNotice) { b.instance(&ProgressNotice::instance); }

void ProgressNotice::raise(const std::string& reason) {
  eng::Log::warn(std::string("game data: ") + message + ": " + reason);
  if (raised_) return;
  // Set before anything is built, so a second raise() stops at the check above even while the
  // banner is still up.
  raised_ = true;
  auto* root = eng::GameObject::create("ProgressNotice");
  auto* canvas = root->addComponent<eng::Canvas>();
  canvas->sortOrder = 1000;  // over every panel of every scene
  root->addComponent<eng::RectTransform>()->stretch();
  // Along the bottom edge, between the corner controls, clear of every panel's heading.
  auto* banner = eng::GameObject::create("Banner", root);
  banner->addComponent<eng::RectTransform>()->place({0.5f, 0.f}, {0.f, 56.f}, {680.f, 92.f});
  auto* back = banner->addComponent<eng::Image>();
  back->color = eng::Color(0.55f, 0.1f, 0.08f, 0.94f);
  back->raycastTarget = false;
  auto line = [&](const char* name, float y, float h, const std::string& text, int size, bool bold) {
    auto* o = eng::GameObject::create(name, banner);
    o->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0.f, y}, {660.f, h});
    auto* t = o->addComponent<eng::Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->color = eng::Color::white;
  };
  line("Message", 18.f, 46.f, message, 36, true);
  line("Detail", -24.f, 34.f, "The game data cannot be written. Play goes on.", 24, false);
  eng::World::get().dontDestroyOnLoad(root);
  root->addComponent<ProgressNotice>();
}

void ProgressNotice::awake() {
  instance = this;
  startSequence(hideAfter(showSeconds));
}

eng::Sequence ProgressNotice::hideAfter(float seconds) {
  // Counts real seconds, so the banner also leaves while game time is paused.
  co_await eng::waitRealSeconds(seconds);
  eng::World::get().destroy(gameObject());
}
