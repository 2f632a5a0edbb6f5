#pragma once
// Pictures of the menus, drawn once at first use: the weapon of each world, the level
// buttons, and the store's item icons for each upgrade level.
#include <memory>
#include <vector>

namespace eng {
struct Sprite;
}

// World 1 the rifle, 2 the spear, 3 the bow.
std::shared_ptr<eng::Sprite> weaponSprite(int world);
// An unlocked level's plate, or a locked one with its padlock.
std::shared_ptr<eng::Sprite> levelButtonSprite(bool unlocked);
// Store item `position` (0 gun, 1 time, 2 boat, 3 bow, 4 spear) at upgrade level 0-3.
std::shared_ptr<eng::Sprite> itemSprite(int position, int level);
