#pragma once
// Small helpers the menu's components share for their panel references.
#include "engine/scene.h"

namespace menupanels {

// A panel counts as shown while it is active in the hierarchy.
inline bool shown(const eng::Ref<eng::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

inline void hide(const eng::Ref<eng::GameObject>& panel) {
  if (panel) panel->setActive(false);
}

inline void show(const eng::Ref<eng::GameObject>& panel) {
  if (panel) panel->setActive(true);
}

}  // namespace menupanels
