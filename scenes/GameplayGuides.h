#pragma once
// What the gameplay display adds to guide a player: the shot report (a banner and a sound
// for each shot's outcome, the lives display pulsing when one is lost) and the shark finder
// (markers over the wanted sharks, the edge pointer to the nearest, the sniper view's
// bearing strip).
namespace eng {
class GameObject;
class Text;
}  // namespace eng

void buildShotReport(eng::GameObject* canvas, eng::GameObject* livesDisplay, eng::Text* livesText);

// Built last of the play display, so its markers and pointer are drawn over the controls.
void buildSharkFinder(eng::GameObject* canvas, float reach);
