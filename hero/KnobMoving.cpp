/*
 * Turns a held drag into a knob angle and the angle into single zoom steps. onPointerDown() starts
 * the knobMoving() sequence, which each frame compares the pointer with ip_, rotates the knob,
 * looks up the notch and passes it to fire(). Because fire() accepts a notch just once until
 * another replaces it, many frames inside one notch give one step.
 */
#include "hero/KnobMoving.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/FPSInputControllerMobile.h"

ENG_DEFINE_COMPONENT(KnobMoving) {
  b.field("moveKnob", &KnobMoving::moveKnob);
  b.field("prevKey", &KnobMoving::prevKey);
  b.op("zooming", &KnobMoving::zooming);
  b.op("zoomingReduce", &KnobMoving::zoomingReduce);
}

int KnobMoving::notchAt(float a, bool turningDown) {
  for (int n = 1; n <= 7; ++n) {
    // Bands run downwards from 350. At 345 degrees n is 1 (340 to 350), giving notch 1 turning
    // down and 0 turning up. The shared edge 340 gives 2 turning down but 0 turning up.
    const float hi = 350.f - 10.f * static_cast<float>(n - 1), lo = hi - 10.f;
    if (turningDown && a > lo && a <= hi) return n;
    if (!turningDown && a >= lo && a < hi) return n - 1;
  }
  return -1;
}

float KnobMoving::angle() const { return transform().localEulerAngles().z; }

void KnobMoving::start() { showAngle(); }

void KnobMoving::onPointerDown() {
  moveKnob = true;
  if (FPSInputControllerMobile* in = FPSInputControllerMobile::instance.get()) in->panning = false;
  // The first frame's drag is measured from the point of the press.
  ip_ = eng::Input::pointerPosition();
  startSequence(knobMoving());
}

void KnobMoving::onPointerUp() { moveKnob = false; }

void KnobMoving::zooming(int i) { fire(i, 1); }

void KnobMoving::zoomingReduce(int i) { fire(i, -1); }

// The current notch is kept out of keys, and entering a free one swaps the two. With keys 1 to 7
// and prevKey 0, entering 1 leaves keys 2 to 7 and 0 with prevKey 1; further calls with 1 find
// nothing and do not zoom.
void KnobMoving::fire(int i, int step) {
  auto it = std::find(keys.begin(), keys.end(), i);
  if (it == keys.end()) return;
  keys.erase(it);
  keys.push_back(prevKey);
  prevKey = i;
  if (FPSInputControllerMobile* in = FPSInputControllerMobile::instance.get()) in->lenceZooming(step);
}

void KnobMoving::showAngle() {
  eng::GameObject* mark = indicator.get();
  auto* rt = mark ? mark->getComponent<eng::RectTransform>() : nullptr;
  auto* own = getComponent<eng::RectTransform>();
  if (!rt || !own) return;
  // The rim mark stands straight up at 350 degrees and goes round as the knob turns down.
  const float r = own->sizeDelta.x * 0.36f;
  // The mark turns three times as far as the knob: at 280 degrees it is 210 degrees past the top.
  const float rad = (angle() - 350.f) * 3.14159265f / 180.f * 3.f + 1.5707963f;
  rt->anchoredPosition = glm::vec2(std::cos(rad) * r, std::sin(rad) * r);
}

eng::Sequence KnobMoving::knobMoving() {
  while (moveKnob) {
    const glm::vec2 p = eng::Input::pointerPosition();
    const float a = angle();
    // The limit is tested before the turn, so stopping below 281 leaves a degree of room for the
    // frame's own step, 0.7 degrees at 100 frames per second.
    if (p.y < ip_.y && a >= 281.f) {
      transform().rotate(glm::vec3(0.f, 0.f, -70.f * eng::Time::deltaTime()));
      if (int n = notchAt(angle(), true); n >= 0) zooming(n);
      // The reference follows the pointer while the knob turns, so a finger at rest stops the knob
      // and the drag's length does not affect its speed.
      ip_ = p;
    } else if (p.y > ip_.y && a < 350.f) {
      transform().rotate(glm::vec3(0.f, 0.f, 70.f * eng::Time::deltaTime()));
      if (int n = notchAt(angle(), false); n >= 0) zoomingReduce(n);
      ip_ = p;
    }
    showAngle();
    co_await eng::nextFrame();
  }
}
