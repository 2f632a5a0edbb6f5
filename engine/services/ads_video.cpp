/*
 * Lays out and animates the full-screen house video. build makes the screen once, open shows it
 * with the current content, play places everything for a given time, and close hides it. play
 * keeps no clock: the caller supplies the seconds. The content maker and the video it produced are
 * shared by all HousePromotion objects, while each opened one holds its own reference to the
 * video.
 */
#include "engine/services/ads_video.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/scene.h"
#include "engine/services/ads.h"
#include "engine/ui.h"

namespace eng {

namespace {

struct Content {
  std::function<HouseVideo()> make;
  std::shared_ptr<const HouseVideo> made;
};

Content& content() {
  static Content c;
  return c;
}

std::shared_ptr<const HouseVideo> currentContent() {
  Content& c = content();
  // Runs make on the first request and caches the result; with no maker set, an empty video
  // without slides is cached instead.
  if (!c.made) c.made = std::make_shared<const HouseVideo>(c.make ? c.make() : HouseVideo{});
  return c.made;
}

float smooth(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

constexpr glm::vec2 kBottom{0.5f, 0.f}, kTop{0.5f, 1.f}, kTopLeft{0.f, 1.f}, kTopRight{1.f, 1.f};
constexpr glm::vec2 kBottomLeft{0.f, 0.f}, kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCrosserSize{96.f, 72.f};
const Color kGold(1.f, 0.78f, 0.2f);

}  // namespace

void HousePromotion::setContent(std::function<HouseVideo()> make) {
  content().make = std::move(make);
  // Only the cache is dropped. A video already open keeps its content through video_, and the new
  // content appears at the next open().
  content().made.reset();
}

// --- the video -----------------------------------------------------------------------------

void HousePromotion::build(GameObject* root, std::function<void()> onClose) {
  GameObject* screen = uiFill(root, "Screen", false);
  screen->addComponent<Canvas>()->sortOrder = 30000;  // over every game canvas
  addImage(uiFill(screen, "Backdrop"), Color::black, true);

  slideBack_ = addImage(uiFill(screen, "SlideBack"), Color::white, false);
  slideFront_ = addImage(uiFill(screen, "SlideFront"), Color::white, false);
  crosser_ = addImage(
      uiRect(screen, "Crosser", kBottomLeft, kCrosserSize * 0.5f + glm::vec2(0.f, 200.f), kCrosserSize),
      Color::white, false);

  // Title and caption on a dark band at the bottom.
  GameObject* band = uiRect(screen, "Band", kBottom, {0.f, 87.f}, {1280.f, 150.f});
  addImage(band, Color(0.02f, 0.05f, 0.09f, 0.72f), false);
  title_ = addText(uiRect(band, "Title", kTop, {0.f, -46.f}, {1200.f, 64.f}), "", 54, kGold, true);
  caption_ = addText(uiRect(band, "Caption", kBottom, {0.f, 44.f}, {1200.f, 44.f}), "", 30);
  endCard_ = addText(uiRect(screen, "EndCard", kCentre, {0.f, 60.f}, {1000.f, 120.f}, false),
                     "Reward earned!", 46, Color::white, true);

  // The progress of the video along the bottom edge.
  progress_ = addImage(uiRect(screen, "Progress", kBottom, {0.f, 12.f}, {1280.f, 12.f}), kGold, false);
  progress_->type = ImageType::Filled;
  progress_->fillMethod = FillMethod::Horizontal;

  // The badge and the countdown (top left), the close control (top right).
  addImage(uiRect(screen, "Badge", kTopLeft, {184.f, -56.f}, {320.f, 64.f}), Color(0.f, 0.f, 0.f, 0.55f),
           false);
  countdown_ = addText(uiRect(screen, "Countdown", kTopLeft, {189.f, -56.f}, {290.f, 56.f}), "", 30,
                       Color::white, true);
  countdown_->alignment = TextAnchor::MiddleLeft;

  GameObject* close = uiRect(screen, "CloseButton", kTopRight, {-108.f, -108.f}, {88.f, 88.f});
  addImage(close, Color(0.f, 0.f, 0.f, 0.6f), true);
  close->addComponent<Button>()->addListener(std::move(onClose));
  addText(uiFill(close, "Label"), "\u2715", 48, Color::white, true);
  // Set last, since open, play and close all take an empty screen_ to mean that nothing is built.
  screen_ = screen;
}

void HousePromotion::open() {
  if (!screen_) return;
  video_ = currentContent();
  title_->text = video_->title;
  crosser_->sprite = video_->crosser;
  crosser_->gameObject()->setActive(video_->crosser != nullptr);
  slideBack_->gameObject()->setActive(!video_->slides.empty());
  slideFront_->gameObject()->setActive(!video_->slides.empty());
  endCard_->gameObject()->setActive(false);
  // No countdown value is negative, so -1 forces the first play call to write the text.
  shownSeconds_ = -1;
  screen_->setActive(true);
  play(0.f);
}

void HousePromotion::play(float seconds) {
  if (!screen_ || !video_) return;
  const float total = MobileAds::videoSeconds;
  const int slides = static_cast<int>(video_->slides.size());
  if (slides > 0) {
    // The new slide fades in over the one before it, both slowly zooming.
    const float slideLength = total / static_cast<float>(slides), fade = 0.45f;
    // Four slides in 5 seconds get 1.25 each, so at 3 seconds the index is 2 and inSlide is 0.5.
    // From 5 seconds on the quotient reaches 4 and the clamp holds the last slide behind the end
    // card.
    const int index = std::clamp(static_cast<int>(seconds / slideLength), 0, slides - 1);
    const float inSlide = seconds - static_cast<float>(index) * slideLength;
    const HouseVideoSlide& now = video_->slides[static_cast<std::size_t>(index)];
    const HouseVideoSlide& before = video_->slides[static_cast<std::size_t>(std::max(index - 1, 0))];
    slideBack_->sprite = before.picture;
    slideFront_->sprite = now.picture;
    // The first slide has nothing to fade from, so it is opaque from the start; a later one is
    // half visible after 0.225 seconds.
    slideFront_->color = Color::white.withAlpha(index == 0 ? 1.f : smooth(inSlide / fade));
    const float zoom = 1.f + 0.06f * std::min(inSlide / slideLength, 1.f);
    slideFront_->gameObject()->transform().localScale = glm::vec3(zoom, zoom, 1.f);
    // The zoom a slide ends with as the front image, so it does not jump in size when it becomes
    // the back one.
    slideBack_->gameObject()->transform().localScale = glm::vec3(1.06f, 1.06f, 1.f);
    if (caption_->text != now.caption) caption_->text = now.caption;

    // The crossing picture goes over the water of each slide, bobbing on the swell.
    const float u = std::min(inSlide / slideLength, 1.f);
    // x runs from 48 - 80 = -32 to 1408 over the slide, and y swings 8 either side of 266.
    crosser_->rectTransform()->anchoredPosition =
        kCrosserSize * 0.5f + glm::vec2(-80.f + 1440.f * u, 230.f + 8.f * std::sin(seconds * 5.f));
  }

  const bool done = seconds >= total;
  progress_->setFillAmount(seconds / total);
  // The countdown's text changes once a second, not every frame.
  const int left = static_cast<int>(std::ceil(std::max(total - seconds, 0.f)));
  // Rounded up, so 4.2 seconds in still reads 1. It reaches 0 only when done is true, so the final
  // text is written on that change.
  if (left != shownSeconds_) {
    shownSeconds_ = left;
    countdown_->text = done ? "Reward earned" : "Ad \u00b7 reward in " + std::to_string(left);
  }
  endCard_->gameObject()->setActive(done);
}

void HousePromotion::close() {
  if (screen_) screen_->setActive(false);
}

}  // namespace eng
