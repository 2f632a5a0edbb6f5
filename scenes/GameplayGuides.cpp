#include "scenes/GameplayGuides.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "play/SharkFinder.h"
#include "play/ShotReport.h"
#include "play/SoundManager.h"
#include "scenes/kit/UiKit.h"

using eng::GameObject;
using eng::Synth;

namespace {

// A bright rising pair: the shot went home.
std::shared_ptr<eng::AudioClip> hitDing() {
  static auto clip = [] {
    std::vector<float> out;
    const float notes[] = {880.f, 1318.5f};
    for (int i = 0; i < 2; ++i) {
      auto n = Synth::tone(notes[i], 0.18f, Synth::Wave::Sine, 0.8f);
      Synth::envelope(n, 0.004f, 0.05f, 0.5f, 0.1f);
      Synth::mix(out, n, 1.f, 0.08f * static_cast<float>(i));
    }
    Synth::normalize(out, 0.7f);
    return Synth::clip("ShotHit", std::move(out));
  }();
  return clip;
}

// A low falling buzz: a life is gone.
std::shared_ptr<eng::AudioClip> missBuzz() {
  static auto clip = [] {
    auto n = Synth::sweep(220.f, 110.f, 0.38f, Synth::Wave::Square, 0.6f);
    Synth::lowPass(n, 1400.f);
    Synth::envelope(n, 0.01f, 0.08f, 0.6f, 0.15f);
    Synth::normalize(n, 0.6f);
    return Synth::clip("ShotMiss", std::move(n));
  }();
  return clip;
}

// Air rushing past: the followed shot went by.
std::shared_ptr<eng::AudioClip> nearMissWhoosh() {
  static auto clip = [] {
    auto air = Synth::noise(0.45f, 0.9f, 33);
    Synth::lowPass(air, 2600.f);
    Synth::envelope(air, 0.12f, 0.1f, 0.5f, 0.25f);
    auto tone = Synth::sweep(660.f, 330.f, 0.45f, Synth::Wave::Triangle, 0.3f);
    Synth::envelope(tone, 0.05f, 0.1f, 0.5f, 0.2f);
    Synth::mix(air, tone, 0.6f);
    Synth::normalize(air, 0.6f);
    return Synth::clip("ShotNearMiss", std::move(air));
  }();
  return clip;
}

}  // namespace

void buildShotReport(GameObject* canvas, GameObject* livesDisplay, eng::Text* livesText) {
  using namespace uikit;
  // Under the tutorial cards, above the crosshair: clear of the scope's centre and of every control.
  // Left of the middle as the tutorial cards are, so the sniper view's zoom knob stays clear.
  auto* banner = plate(canvas, "ShotReport", kTop, {-140.f, -270.f}, {680.f, 80.f}, kShade);
  auto* text = shadowedLabel(banner, "Text", kCentre, {0.f, 0.f}, {660.f, 76.f}, "", 28);
  // The report lives on the canvas, so hiding the banner does not stop it.
  auto* report = canvas->addComponent<ShotReport>();
  report->banner = banner;
  report->bannerText = text;
  report->livesDisplay = livesDisplay;
  report->livesText = livesText;
  auto* sound = GameObject::create("ShotReportAudio", canvas);
  auto* source = sound->addComponent<eng::AudioSource>();
  report->source = source;
  report->hitSound = hitDing();
  report->missSound = missBuzz();
  report->followedMissSound = nearMissWhoosh();
  // The switchboard mutes it with the sound setting and pauses it with the game.
  if (SoundManager* sm = eng::World::get().findObjectOfType<SoundManager>())
    sm->gameAudioSources.push_back(source);
  banner->setActive(false);
}

namespace {

// A chevron pointing down at the shark under it.
std::shared_ptr<eng::Sprite> markerChevron() {
  static auto s = uikit::drawnIcon("FinderMarker", eng::Color::white, [](float u, float v) {
    const float top = 0.7f, tip = -0.75f;  // a down-pointing triangle with a notch
    if (v > top || v < tip) return 0.f;
    const float halfWidth = (v - tip) / (top - tip) * 0.85f;
    if (std::fabs(u) > halfWidth) return 0.f;
    return std::fabs(u) > halfWidth - 0.2f || v < tip + 0.35f ? 1.f : 0.55f;
  });
  return s;
}

// A ring with four ticks: the shark under the crosshair.
std::shared_ptr<eng::Sprite> onTargetRing() {
  static auto s = uikit::drawnIcon("FinderOnTarget", eng::Color(0.3f, 1.f, 0.45f), [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    const bool ring = r > 0.72f && r < 0.9f;
    const bool tick = (std::fabs(u) < 0.06f || std::fabs(v) < 0.06f) && r > 0.55f && r < 1.f;
    return ring || tick ? 1.f : 0.f;
  });
  return s;
}

// An arrow pointing up (the pointer turns it).
std::shared_ptr<eng::Sprite> pointerArrowSprite() {
  static auto s = uikit::drawnIcon("FinderArrow", eng::Color::white, [](float u, float v) {
    if (v > 0.05f) {  // the head
      const float halfWidth = (0.95f - v) * 0.95f;
      return std::fabs(u) < halfWidth ? 1.f : 0.f;
    }
    return std::fabs(u) < 0.28f && v > -0.9f ? 1.f : 0.f;  // the shaft
  });
  return s;
}

}  // namespace

void buildSharkFinder(GameObject* canvas, float reach) {
  using namespace uikit;
  auto* layer = fullScreen(canvas, "SharkFinder");
  auto* finder = canvas->addComponent<SharkFinder>();
  finder->layer = layer;
  finder->reach = reach;
  finder->markerSprite = markerChevron();
  finder->onTargetSprite = onTargetRing();
  for (int i = 0; i < 12; ++i) {
    auto* m = icon(layer, "Marker" + std::to_string(i + 1), kCentre, {0.f, 0.f}, finder->markerSize,
                   finder->markerSprite);
    m->raycastTarget = false;
    m->gameObject()->setActive(false);
    finder->markers.push_back(m);
  }
  auto* ring = icon(layer, "OnTarget", kCentre, {0.f, 0.f}, finder->onTargetSize, finder->onTargetSprite);
  ring->raycastTarget = false;
  ring->gameObject()->setActive(false);
  finder->ring = ring;
  // The pointer: a round plate with the arrow turned towards the shark and its distance.
  auto* pointer = node(layer, "Pointer", kCentre, {0.f, 0.f}, {96.f, 96.f});
  auto* disc = plate(pointer, "Plate", kCentre, {0.f, 0.f}, {88.f, 88.f}, kShade);
  disc->getComponent<eng::Image>()->raycastTarget = false;
  auto* arrow = icon(pointer, "Arrow", kCentre, {0.f, 8.f}, 52.f, pointerArrowSprite());
  arrow->raycastTarget = false;
  finder->pointer = pointer;
  for (const char* c :
       {"LifesHide", "TimerHide", "EarnedCoins", "PauseButton", "TargetHide", "RadarFrame",
        "RadarFrame/RadarFrameButton", "RadarFrame/EnlargeButton1", "RadarFrame/EnlargeButton2",
        "BoatHide/SniperButton", "BoatHide/BoatIconButton", "BoatHide/FireButton", "ZoomControls"})
    if (GameObject* o = canvas->find(c)) finder->avoid.push_back(o);
  finder->pointerArrow = arrow;
  finder->pointerLabel = shadowedLabel(pointer, "Distance", kCentre, {0.f, -30.f}, {96.f, 28.f}, "", 20);
  pointer->setActive(false);

  // The sniper view's bearing strip, along the foot of the screen under the crosshair, clear of
  // the controls.
  auto* strip = plate(canvas, "BearingStrip", kBottom, {0.f, 40.f}, {600.f, 44.f}, kShade);
  strip->getComponent<eng::Image>()->raycastTarget = false;
  for (int deg = -60; deg <= 60; deg += 15) {
    const float x = static_cast<float>(deg) / 60.f * finder->stripHalfWidth;
    const bool middle = deg == 0;
    image(node(strip, "Tick" + std::to_string(deg), kCentre, {x, middle ? 0.f : -12.f},
               {middle ? 4.f : 2.f, middle ? 40.f : 12.f}),
          middle ? kGold : eng::Color(1.f, 1.f, 1.f, 0.6f))
        ->raycastTarget = false;
  }
  for (int i = 0; i < 16; ++i) {
    auto* dot = icon(strip, "Dot" + std::to_string(i + 1), kCentre, {0.f, 0.f}, 18.f, nullptr);
    dot->raycastTarget = false;
    dot->gameObject()->setActive(false);
    finder->stripDots.push_back(dot);
  }
  finder->strip = strip;
  strip->setActive(false);
}
