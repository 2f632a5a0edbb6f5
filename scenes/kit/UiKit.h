#pragma once
// Building blocks of every screen of the game (menus, story, loading screen, the gameplay
// display and its panels): the palette, the anchors, rects, panels, labels, controls bound by
// name, modals, and the procedural sprites they draw with (rounded plates, coin, diamond,
// heart, lock, ...). One coin and one diamond icon serve every screen.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"

namespace eng {
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace eng

namespace uikit {

using glm::vec2;

// --- the palette: panels (navy), controls by role (orange: the main action of a screen,
// green: go on / confirm, blue: navigate, red: fire or decline), text (white, ink on light)
inline constexpr eng::Color kNavy{0.04f, 0.1f, 0.17f, 0.94f};
inline constexpr eng::Color kNavyLight{0.1f, 0.2f, 0.3f, 0.96f};
inline constexpr eng::Color kOrange{0.98f, 0.62f, 0.1f};
inline constexpr eng::Color kBlue{0.16f, 0.52f, 0.86f};
inline constexpr eng::Color kGreen{0.2f, 0.7f, 0.34f};
inline constexpr eng::Color kRed{0.84f, 0.24f, 0.2f};
inline constexpr eng::Color kGold{1.f, 0.8f, 0.2f};
inline constexpr eng::Color kWhite{1.f, 1.f, 1.f};
inline constexpr eng::Color kInk{0.05f, 0.07f, 0.1f};
inline constexpr eng::Color kShade{0.f, 0.03f, 0.06f, 0.62f};

// Anchors.
inline constexpr vec2 kTopLeft{0.f, 1.f}, kTop{0.5f, 1.f}, kTopRight{1.f, 1.f};
inline constexpr vec2 kLeft{0.f, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1.f, 0.5f};
inline constexpr vec2 kBottomLeft{0.f, 0.f}, kBottom{0.5f, 0.f}, kBottomRight{1.f, 0.f};

// --- sprites (built once, shared)
std::shared_ptr<eng::Sprite> roundedPlate();  // white rounded rectangle, sliced
std::shared_ptr<eng::Sprite> coinIcon();
std::shared_ptr<eng::Sprite> diamondIcon();
std::shared_ptr<eng::Sprite> lockIcon();
std::shared_ptr<eng::Sprite> speakerIcon();
std::shared_ptr<eng::Sprite> noteIcon();
std::shared_ptr<eng::Sprite> starIcon();
std::shared_ptr<eng::Sprite> heartIcon();
// The play controls' icons, white (drawn over the control's colour).
std::shared_ptr<eng::Sprite> crosshairIcon();  // AIM
std::shared_ptr<eng::Sprite> boatIcon();       // back to the boat view
std::shared_ptr<eng::Sprite> magnifierIcon();  // ZOOM
std::shared_ptr<eng::Sprite> bulletIcon();     // the rifle's FIRE
std::shared_ptr<eng::Sprite> arrowIcon();      // the spear's THROW and the bow's SHOOT
std::shared_ptr<eng::Sprite> pauseIcon();
// A 64 x 64 icon: alpha where `shade(u, v)` > 0 (u, v in -1..1, v up), colour c x shade.
// Four samples a pixel keep the edges smooth. A template, so that the shade (16384 samples an
// icon, dozens of icons at the start) is inlined rather than called through a function object.
std::shared_ptr<eng::Sprite> blankIcon(const std::string& name);
// Distance from (u, v) to the segment a-b, for drawing strokes in an icon's shade.
float toSegment(float u, float v, float ax, float ay, float bx, float by);
uint8_t* iconPixels(eng::Sprite& s);
template <class Shade>
std::shared_ptr<eng::Sprite> drawnIcon(const std::string& name, eng::Color c, const Shade& shade) {
  std::shared_ptr<eng::Sprite> s = blankIcon(name);
  uint8_t* pixels = iconPixels(*s);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float sum = 0.f, lit = 0.f;
      for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx) {
          const float u = (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(sx)) / 32.f - 1.f;
          const float v = 1.f - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(sy)) / 32.f;
          const float sh = shade(u, v);
          if (sh > 0.f) {
            sum += 0.25f;
            lit += 0.25f * sh;
          }
        }
      if (sum <= 0.f) continue;
      const float k = lit / sum;
      uint8_t* p = pixels + (y * 64 + x) * 4;
      p[0] = static_cast<uint8_t>(std::min(1.f, c.r * k) * 255.f);
      p[1] = static_cast<uint8_t>(std::min(1.f, c.g * k) * 255.f);
      p[2] = static_cast<uint8_t>(std::min(1.f, c.b * k) * 255.f);
      p[3] = static_cast<uint8_t>(sum * 255.f);
    }
  return s;
}

// --- objects
// A rect whose centre sits at `pos` from the anchor point of its parent.
eng::GameObject* node(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size);
eng::GameObject* fullScreen(eng::GameObject* parent, const std::string& name);
eng::Image* image(eng::GameObject* o, eng::Color c);
// A flat panel in colour c (its image takes taps, so it shields what lies under it).
eng::GameObject* panel(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                       eng::Color c);
// A rounded plate in colour c.
eng::GameObject* plate(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                       eng::Color c);
eng::Image* icon(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, float size,
                 std::shared_ptr<eng::Sprite> sprite);
eng::Text* label(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                 const std::string& text, int fontSize, eng::Color c = kWhite, bool bold = false);
// White bold text over a dark offset copy, for titles over the 3D scene.
eng::Text* shadowedLabel(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& text, int fontSize, eng::Color c = kWhite);
// Bold text with a dark outline all round, for figures and labels over the 3D scene (bright
// water, sky, snow). The returned text is the one to write (it is not drawn itself: its
// outline and face follow it).
eng::Text* outlinedLabel(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& text, int fontSize, eng::Color c = kWhite);
// Makes a figure count up from 0 each time it comes on (a "Counter" text in front of it shows
// the running number; the figure's own text holds the value).
void countsUp(eng::Text* figure);
// A rounded control bound by name to `op` ("Class.operation") on `target` (or the class's live
// instance), its caption (child "Label") sized by the control's height and shrunk to fit
// its width; ink on light colours, white on the others.
eng::GameObject* button(eng::GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                        eng::Color c, const std::string& caption, eng::GameObject* target = nullptr,
                        const std::string& op = {}, std::vector<std::string> args = {});
// Puts a drawn icon on a control made by button(): over its caption, which moves to the
// control's foot in a smaller size; or, with keepCaption false, in the caption's place (the
// caption stays as the control's name, unseen).
eng::Image* buttonIcon(eng::GameObject* control, std::shared_ptr<eng::Sprite> sprite,
                       bool keepCaption = true);
// Adds one more bound operation to a control.
void alsoCalls(eng::GameObject* control, eng::GameObject* target, const std::string& op,
               std::vector<std::string> args = {});
// A listener that hides or shows a panel after the bound operations.
void alsoHides(eng::GameObject* control, eng::GameObject* panel);
void alsoShows(eng::GameObject* control, eng::GameObject* panel);
void onTap(eng::GameObject* control, std::function<void()> f);
// A full-screen shade with a centred box and its heading; starts hidden. Returns the shade;
// the box is its child "Box".
eng::GameObject* modal(eng::GameObject* parent, const std::string& name, const std::string& heading,
                       vec2 size = {720.f, 440.f});

}  // namespace uikit
