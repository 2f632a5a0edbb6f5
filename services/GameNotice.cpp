#include "services/GameNotice.h"

#include "engine/time.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(GameNotice) {
  b.field("shownText", &GameNotice::shownText);
  b.instance(&GameNotice::instance);
}

void GameNotice::show(const std::string& text) {
  GameNotice* n = instance.get();
  if (!n) {
    auto* root = eng::uiFill(nullptr, "GameNotice");
    eng::World::get().dontDestroyOnLoad(root);
    root->addComponent<eng::Canvas>()->sortOrder = 29000;  // over the game, under a video
    // Along the bottom edge, 24 above it; a notice never takes a tap.
    auto* box = eng::uiRect(root, "Box", {0.5f, 0.f}, {0.f, 66.f}, {900.f, 84.f});
    eng::addImage(box, eng::Color(0.05f, 0.07f, 0.1f, 0.88f), false);
    auto* t = eng::addText(eng::uiFill(box, "Text"), "", 32);
    n = root->addComponent<GameNotice>();
    instance = n;
    n->box_ = box;
    n->text_ = t;
  }
  n->shownText = text;
  n->text_->text = text;
  n->box_->setActive(true);
  n->left_ = showSeconds;
}

void GameNotice::update() {
  if (left_ <= 0.f) return;
  left_ -= eng::Time::unscaledDeltaTime();  // shows through a paused game
  if (left_ <= 0.f) {
    // Only the box is switched off. The root stays active, so this component goes on updating for
    // the next notice.
    box_->setActive(false);
    shownText.clear();
  }
}
