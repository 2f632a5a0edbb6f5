/*
 * Works out the whole seconds left from GameManager's timer fields each frame and, only when that
 * number changes, plays the warning tick and repaints the label and bar.
 */
#include "play/LevelClock.h"

#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(LevelClock) {
  b.field("secondsLeft", &LevelClock::secondsLeft);
  b.field("ticks", &LevelClock::ticks);
  b.field("warnSeconds", &LevelClock::warnSeconds);
}

int LevelClock::secondsFor(float used, float budget, float speed, float steps) {
  // The time runs out when the bar is 98 % full.
  const float left = 0.98f * budget - used;
  if (left <= 0.f || speed <= 0.f || steps <= 0.f) return 0;
  // With 38 of 100 units used, 0.01 a frame and 60 steps, 60 units or 6000 frames remain: 100
  // seconds. The small subtraction keeps float noise from rounding up to an extra second.
  return static_cast<int>(std::ceil(left / speed / steps - 1e-4f));
}

void LevelClock::update() {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const int s = secondsFor(gm->initialTime, gm->levelTime, gm->timerSpeed, stepsPerSecond);
  if (s == secondsLeft) return;
  const GameUI* ui = GameUI::instance.get();
  const bool running = !gm->gamePaused && !gm->stopTime && !(ui && ui->gameOver);
  const bool warn = s <= warnSeconds;
  // Only a falling count ticks, so the first reading (from -1) and time given back stay silent,
  // and so does zero.
  if (running && warn && secondsLeft > s && s > 0) {
    if (eng::AudioSource* src = tickSource.get(); src && tickSound) {
      src->clip = tickSound;
      src->play();
    }
    ++ticks;
  }
  secondsLeft = s;
  if (eng::Text* t = label.get()) {
    const std::string ss = std::to_string(s % 60);
    t->text = "TIME " + std::to_string(s / 60) + (ss.size() < 2 ? ":0" : ":") + ss;
    t->color = warn ? warnColour : labelColour;
  }
  if (eng::Image* b = bar.get()) b->color = warn ? warnColour : barColour;
}
