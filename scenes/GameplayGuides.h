#pragma once
// What the gameplay display adds to guide a player: the shot report (a banner and a sound
// for each shot's outcome, the lives display pulsing when one is lost).
namespace eng {
class GameObject;
class Text;
}  // namespace eng

void buildShotReport(eng::GameObject* canvas, eng::GameObject* livesDisplay, eng::Text* livesText);
