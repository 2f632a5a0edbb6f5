/*
 * Adds the scene's sound sources and registers each with the sound manager through governedSource.
 * buildGameplaySounds starts the sea, fits the weapon's report, then gives the HUD buttons their
 * clicks and the action camera its muffle. The HUD must already exist, since its buttons are
 * looked up here once.
 */
#include "scenes/GameplaySounds.h"

#include <vector>

#include "engine/audio.h"
#include "engine/bindings.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "play/SoundManager.h"
#include "scenes/GameplayPlayer.h"
#include "scenes/kit/Sounds.h"
#include "scenes/parts/ShotSound.h"
#include "scenes/parts/UiClick.h"
#include "scenes/parts/UnderwaterMuffle.h"

using eng::GameObject;

namespace {

// The source comes back without a clip: the sea's is set by the caller, while the clicks and the
// report keep theirs in the component that uses the source.
eng::AudioSource* governedSource(SoundManager* sm, GameObject* parent, const char* name, bool loop) {
  auto* s = GameObject::create(name, parent)->addComponent<eng::AudioSource>();
  s->loop = loop;
  sm->gameAudioSources.push_back(s);
  return s;
}

// Every HUD control clicks by its role, on one source of its own.
void addHudClicks(SoundManager* sm) {
  GameObject* canvas = eng::World::get().find("HudCanvas");
  if (!canvas) return;
  auto* source = governedSource(sm, sm->gameObject(), "UiAudio", false);
  UiClick* clicks[3] = {};
  // Clips and names follow the numeric order of the UiClick roles, because the role is used below
  // as an index into clicks.
  const Sounds::Clip* clips[3] = {&Sounds::click(), &Sounds::clickBack(), &Sounds::clickToggle()};
  const char* names[3] = {"ClickTap", "ClickBack", "ClickToggle"};
  for (int i = 0; i < 3; ++i) {
    clicks[i] = GameObject::create(names[i], sm->gameObject())->addComponent<UiClick>();
    clicks[i]->source = source;
    clicks[i]->clip = *clips[i];
  }
  std::vector<eng::Button*> buttons;
  canvas->getComponentsInChildren(buttons, true);
  for (eng::Button* b : buttons) {
    UiClick* c = clicks[static_cast<int>(UiClick::roleOf(b->gameObject()->name))];
    // Goes in front of the handlers the button already has, so the click comes first in the list.
    b->onClick.insert(b->onClick.begin(), eng::bind(c->gameObject(), "UiClick.play"));
  }
}

}  // namespace

// Without a sound manager nothing is added, not even the muffle.
void buildGameplaySounds(int sceneNumber, int environment, const GameplayPlayerParts& player) {
  SoundManager* sm = player.sounds;
  if (!sm) return;
  // The sea, under everything for as long as the level lasts.
  auto* sea = governedSource(sm, sm->gameObject(), "SeaAudio", true);
  sea->clip = Sounds::sea(environment);
  sea->playOnAwake = true;
  sea->play();
  // The weapon's report as it fires (the spear's throw has the sound manager's whoosh).
  if (player.weapon && sceneNumber != 2) {
    // The source sits on the weapon's own object. Scene number 3 gets the bow's release, and the
    // others that reach here get the shot.
    auto* gunAudio = governedSource(sm, player.weapon->gameObject(), "GunAudio", false);
    auto* report = player.weapon->gameObject()->addComponent<ShotSound>();
    report->gun = player.weapon;
    report->source = gunAudio;
    report->clip = sceneNumber == 3 ? Sounds::bowRelease() : Sounds::shot();
  }
  addHudClicks(sm);
  if (player.actionCamera)
    player.actionCamera->gameObject()->addComponent<UnderwaterMuffle>()->actionCamera = player.actionCamera;
}
