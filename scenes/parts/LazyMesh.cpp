#include "scenes/parts/LazyMesh.h"

ENG_DEFINE_COMPONENT(LazyMesh) {}

// Creation runs when the object is first active in the hierarchy, before any draw of it.
void LazyMesh::awake() {
  if (!make) return;
  if (auto* r = getComponent<eng::MeshRenderer>(); r && !r->mesh) r->mesh = make();
  make = nullptr;
}
