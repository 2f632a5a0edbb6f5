#pragma once
// The radar of a gameplay scene: a round display in the HUD's radar frame that draws the
// tracked sharks heading-up around the boat, an icon per kind, and the frame's size
// control (the "SemiClick" state "Enlarged" grows frame and display, "Normal" shrinks them
// back).
namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace radar {

enum class Icon { Blue, Black, White };

// Makes `display` (a square under `frame`) the radar, centred on `hero`.
void fitRadar(eng::GameObject* frame, eng::GameObject* display, eng::GameObject* hero);
// The dot template of a kind (made on first use in a scene).
eng::Image* icon(Icon kind);
// Puts a radar marker with the kind's dot on `o`.
void addMarker(eng::GameObject* o, Icon kind);

}  // namespace radar
