#pragma once
// The seam between the menu scene and its story-mode introduction. buildMenuScene() builds
// the backdrop, the menu's panels and controllers, then calls buildStorySet() (defined in
// scenes/StoryScene.cpp) with the pieces the introduction hands over to. The introduction
// owns everything it adds; when it ends or is skipped it sets `menu->gameStarted` and calls
// `menu->playBGSound()`.
namespace eng {
class GameObject;
}
class MainUI;

struct MenuStoryParts {
  eng::GameObject* root = nullptr;        // "MenuRoot": parent for the story's own objects
  eng::GameObject* canvas = nullptr;      // the menu canvas (the story's skip control and fade)
  eng::GameObject* home = nullptr;        // the home screen, MainUI.background
  eng::GameObject* mainCamera = nullptr;  // the menu's camera over the bay
  MainUI* menu = nullptr;
};

void buildStorySet(const MenuStoryParts& parts);
