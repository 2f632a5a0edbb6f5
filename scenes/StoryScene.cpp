#include "engine/audio.h"
#include "menu/MainUI.h"
#include "scenes/MenuStory.h"

// The menu's introduction. Until it is built, the menu shows at once: the hand-over of a
// skipped story (the menu counts as started and its music plays).
void buildStorySet(const MenuStoryParts& parts) {
  MainUI* menu = parts.menu;
  menu->gameStarted = true;
  if (menu->bgSource) {
    menu->bgSource->clip = menu->bgclip;
    menu->bgSource->playOnAwake = true;
  }
}
