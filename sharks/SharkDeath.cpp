/*
 * Provides two independent sequences that a dying shark starts side by side, one timing the
 * splashes and one lowering the body until it is destroyed.
 */
#include "sharks/SharkDeath.h"

#include "engine/render.h"
#include "engine/time.h"

// The list is taken by value, so the sequence keeps its own copy across the waits.
eng::Sequence sharkdeath::deadWaterSplashes(std::vector<eng::Ref<eng::GameObject>> splashes) {
  static constexpr float waits[7] = {0.7f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f, 0.f};
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < 7; ++i) {
      if (i < splashes.size())
        if (eng::GameObject* o = splashes[i].get())
          if (auto* p = o->getComponent<eng::ParticleSystem>()) p->play();
      // The last wait is zero, so the seventh splash and the next pass's first play together, 1.8
      // seconds in.
      if (waits[i] > 0.f) co_await eng::waitSeconds(waits[i]);
    }
}

eng::Sequence sharkdeath::sinkAndRemove(eng::Ref<eng::GameObject> shark, float delay, float speed,
                                        float depth) {
  co_await eng::waitSeconds(delay);
  // The reference is read again after each wait, so the sequence ends quietly if the shark is
  // removed elsewhere.
  while (eng::GameObject* o = shark.get()) {
    o->transform().translate(glm::vec3(0.f, -speed * eng::Time::deltaTime(), 0.f), eng::Space::Self);
    if (o->transform().position().y < depth) {
      eng::World::get().destroy(o);
      co_return;
    }
    co_await eng::nextFrame();
  }
}
