#include "scenes/GameplayGuides.h"

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/ui.h"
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
  auto* banner = plate(canvas, "ShotReport", kTop, {0.f, -262.f}, {860.f, 66.f}, kShade);
  auto* text = shadowedLabel(banner, "Text", kCentre, {0.f, 0.f}, {840.f, 60.f}, "", 32);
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
