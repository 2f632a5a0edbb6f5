/*
 * Compares shot counts each late update, so several shots between checks play once.
 */
#include "scenes/parts/ShotSound.h"

ENG_DEFINE_COMPONENT(ShotSound) {}

void ShotSound::lateUpdate() {
  const eng::Gun* g = gun.get();
  if (!g || g->shotCount() == heard_) return;
  heard_ = g->shotCount();
  eng::AudioSource* s = source.get();
  if (!s || !clip) return;
  s->clip = clip;
  s->play();
}
