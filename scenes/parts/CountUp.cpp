/*
 * Enabling parses the figure's text and swaps the counter in for it; update() then rewrites the
 * counter from real time until finish() swaps them back. A target_ above 0 marks a running count.
 * Disabling also goes through finish(), so an interrupted count leaves the figure enabled.
 */
#include "scenes/parts/CountUp.h"

#include <cstdlib>
#include <string>

#include "engine/time.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(CountUp) {}

void CountUp::onEnable() {
  target_ = 0;
  eng::Text* f = figure.get();
  eng::Text* c = counter.get();
  if (!f || !c) return;
  const char* s = f->text.c_str();
  char* end = nullptr;
  const long long v = std::strtoll(s, &end, 10);
  // Text such as "1,200" stops the parse before its end, so it shows at once.
  if (end == s || *end != '\0' || v <= 0) {
    finish();
    return;
  }
  target_ = v;
  // No running number is -1, so the first update writes the counter.
  shown_ = -1;
  start_ = eng::Time::realtimeSinceStartup();
  c->color = f->color;
  c->fontSize = f->fontSize;
  c->text.assign(1, '0');  // (not = "0": GCC 12 warns falsely on that, -Wrestrict)
  c->setEnabled(true);
  f->setEnabled(false);
}

void CountUp::onDisable() { finish(); }

void CountUp::finish() {
  target_ = 0;
  if (eng::Text* f = figure.get()) f->setEnabled(true);
  if (eng::Text* c = counter.get()) c->setEnabled(false);
}

void CountUp::update() {
  if (target_ <= 0) return;
  const float k =
      static_cast<float>((eng::Time::realtimeSinceStartup() - start_) / (seconds > 0.f ? seconds : 1.f));
  if (k >= 1.f) {
    finish();
    return;
  }
  // Fast at first, easing into the figure.
  const float eased = 1.f - (1.f - k) * (1.f - k);
  // Halfway through, eased is 0.75, so a target of 200 shows 150.
  const long long now = static_cast<long long>(static_cast<double>(target_) * eased);
  if (now == shown_) return;
  shown_ = now;
  if (eng::Text* c = counter.get()) c->text = std::to_string(now);
}
