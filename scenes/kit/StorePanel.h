#pragma once
// The item list and detail panel that the menu's store and the in-play store share. Builds
// the five item buttons, the detail panel with its buy, fully-upgraded and lock panels and
// the list's scrollbar under `panel`, and fills the store's fields. Controls are bound to
// `className`'s operations on the store's own object.
#include <string>

namespace eng {
class GameObject;
}
class StoreBase;

void fillStorePanel(eng::GameObject* panel, StoreBase& store, const std::string& className);
