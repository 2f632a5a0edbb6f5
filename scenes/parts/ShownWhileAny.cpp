/*
 * Tests each object's visibility through its parents; with none up, or an empty list, the target
 * hides.
 */
#include "scenes/parts/ShownWhileAny.h"

ENG_DEFINE_COMPONENT(ShownWhileAny) {}

void ShownWhileAny::lateUpdate() {
  eng::GameObject* t = target.get();
  if (!t) return;
  bool any = false;
  for (const auto& o : whileUp) any = any || (o && o->activeInHierarchy());
  if (t->activeSelf() != any) t->setActive(any);
}
