#pragma once
// The heads-up display of a gameplay scene and the level's controllers that live on it: the
// target popup (Target), the level controller (GameManager), the display and play state
// (GameUI, made by the data set-up and filled in here), the in-play panels' back key
// (PanelsGamePlay), the time bar, lives, coins, shot message, target display, pause panel,
// the three continue offers, the end panels, the radar frame, the tutorial screens, the
// in-play store and level window and their notices. Every control is bound by name.
struct GameplayPlayerParts;

void buildGameplayHud(int sceneNumber, const GameplayPlayerParts& player);
