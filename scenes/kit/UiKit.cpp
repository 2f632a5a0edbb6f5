/*
 * Draws the interface icons in code and assembles UI objects from small layered helpers. An icon
 * getter draws on its first call, keeps the sprite in a static and returns that same shared object
 * afterwards, so editing one changes it wherever it is shown. The shape functions take a point (u,
 * v), v growing upwards, and return 0 outside the shape. Among the object helpers, node places a
 * rectangle, plate adds the rounded image, and button adds click handling and a child named Label,
 * which buttonIcon looks up. Helpers that add tap actions need an object that already carries a
 * Button.
 */
#include "scenes/kit/UiKit.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/ui.h"
#include "scenes/parts/CountUp.h"
#include "scenes/parts/TextOutline.h"

namespace uikit {

using eng::Color;
using eng::GameObject;

// --- sprites -----------------------------------------------------------------------------------

std::shared_ptr<eng::Sprite> blankIcon(const std::string& name) {
  auto s = std::make_shared<eng::Sprite>();
  s->name = name;
  s->width = s->height = 64;
  // Four bytes per pixel, all zero, so the icon starts fully transparent and only the pixels
  // written later show.
  s->pixels.assign(64 * 64 * 4, 0);
  return s;
}

// The pointer reaches into the sprite's own vector: it is valid only while the sprite lives and
// its pixels are not resized.
uint8_t* iconPixels(eng::Sprite& s) { return s.pixels.data(); }

std::shared_ptr<eng::Sprite> roundedPlate() {
  static auto s = [] {
    auto p = std::make_shared<eng::Sprite>();
    p->name = "RoundedPlate";
    const int n = 64, r = 18;
    p->width = p->height = n;
    p->pixels.assign(static_cast<std::size_t>(n * n * 4), 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Clamping finds the nearest point of the inner square whose corners are the arc centres.
        // Along the straight sides one of dx and dy is 0, so the same distance test serves edges
        // and corners.
        const float cx = static_cast<float>(std::clamp(x, r, n - 1 - r)) + 0.5f;
        const float cy = static_cast<float>(std::clamp(y, r, n - 1 - r)) + 0.5f;
        const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        // The alpha falls from 1 to 0 over the last pixel of the radius, which smooths the arc.
        // For x = 3, y = 9 the offsets are -15 and -9, d is about 17.49 and a about 0.51, stored
        // as 129.
        const float a = std::clamp(static_cast<float>(r) - d, 0.f, 1.f);
        // A lighter top edge and a darker foot give the plate some depth.
        const float light = y < 4 ? 1.f : (y > n - 6 ? 0.78f : 0.94f);
        uint8_t* q = &p->pixels[static_cast<std::size_t>((y * n + x) * 4)];
        // Equal grey channels let the image's colour tint the plate while the light and dark edges
        // stay visible.
        q[0] = q[1] = q[2] = static_cast<uint8_t>(light * 255.f);
        q[3] = static_cast<uint8_t>(a * 255.f);
      }
    // A border of 20 on each side contains the 18 pixel corner arcs, so slicing stretches just the
    // 24 pixels in the middle and the corners keep their shape.
    p->border = glm::vec4(static_cast<float>(r + 2));
    return p;
  }();
  return s;
}

std::shared_ptr<eng::Sprite> coinIcon() {
  static auto s = drawnIcon("Coin", Color(0.98f, 0.76f, 0.16f), [](float u, float v) {
    // This is the squared radius, so the limits are squared too: the coin ends at about 0.96 and
    // its darker rim begins at about 0.74.
    const float r = u * u + v * v;
    return r > 0.92f ? 0.f : (r > 0.55f ? 0.78f : (std::abs(u) < 0.16f && std::abs(v) < 0.45f ? 0.8f : 1.f));
  });
  return s;
}

std::shared_ptr<eng::Sprite> diamondIcon() {
  static auto s = drawnIcon("Diamond", Color(0.4f, 0.82f, 1.f), [](float u, float v) {
    // A cut gem: flat top, pointed foot.
    if (v > 0.45f || v < -0.95f) return 0.f;
    // Both slopes give a half width of 0.9 at v = 0.1, so the outline has no step there. It
    // narrows to 0.585 at the flat top and to 0 at the foot.
    const float half = v > 0.1f ? 0.9f - (v - 0.1f) * 0.9f : 0.9f * (v + 0.95f) / 1.05f;
    if (std::abs(u) > half) return 0.f;
    return v > 0.1f ? 1.f : (u < 0.f ? 0.75f : 0.9f);
  });
  return s;
}

std::shared_ptr<eng::Sprite> lockIcon() {
  static auto s = drawnIcon("Lock", Color(0.95f, 0.95f, 0.97f), [](float u, float v) {
    const bool body = std::abs(u) < 0.62f && v > -0.85f && v < 0.12f;
    const float ring = std::sqrt(u * u + (v - 0.18f) * (v - 0.18f));
    // Only the part of the ring above v = 0.1 counts, and the body reaches up to 0.12, so the two
    // overlap slightly and no gap shows between them.
    const bool shackle = v > 0.1f && ring > 0.3f && ring < 0.5f;
    const bool hole = std::abs(u) < 0.1f && v > -0.55f && v < -0.2f;
    // Tested before the body, which covers the same points and would otherwise fill the keyhole.
    if (hole) return 0.f;
    return body ? 1.f : (shackle ? 0.85f : 0.f);
  });
  return s;
}

std::shared_ptr<eng::Sprite> speakerIcon() {
  static auto s = drawnIcon("Speaker", Color(1.f, 1.f, 1.f), [](float u, float v) {
    const bool box = u > -0.8f && u < -0.35f && std::abs(v) < 0.28f;
    // The cone starts at the box's half height of 0.28 and widens to 0.88 at u = 0.15, so the two
    // join without a step.
    const bool cone = u >= -0.35f && u < 0.15f && std::abs(v) < 0.28f + (u + 0.35f) * 1.2f;
    const float r = std::sqrt((u - 0.1f) * (u - 0.1f) + v * v);
    const bool wave =
        u > 0.3f && ((r > 0.42f && r < 0.54f) || (r > 0.7f && r < 0.82f)) && std::abs(v) < r * 0.75f;
    return box || cone || wave ? 1.f : 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> noteIcon() {
  static auto s = drawnIcon("Note", Color(1.f, 1.f, 1.f), [](float u, float v) {
    const auto head = [](float x, float y) { return (x * x) / 0.07f + (y * y) / 0.04f < 1.f; };
    const bool heads = head(u + 0.45f, v + 0.55f) || head(u - 0.45f, v + 0.4f);
    const bool stems = (std::abs(u + 0.2f) < 0.07f && v > -0.55f && v < 0.7f) ||
                       (std::abs(u - 0.7f) < 0.07f && v > -0.4f && v < 0.85f);
    // The beam rises with a slope of 0.15, from v = 0.7 at the left stem to 0.835 at the right
    // one, matching the different heights of the stem tops.
    const bool beam = u > -0.2f && u < 0.77f && std::abs(v - (0.7f + (u + 0.2f) * 0.15f)) < 0.12f;
    return heads || stems || beam ? 1.f : 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> starIcon() {
  static auto s = drawnIcon("Star", Color(1.f, 0.84f, 0.2f), [](float u, float v) {
    const float a = std::atan2(v, u), r = std::sqrt(u * u + v * v);
    const float k = std::cos(2.5f * (a - 1.5708f));  // five points, one up
    const float edge = 0.48f + 0.42f * std::max(0.f, k) * std::max(0.f, k);
    return r < edge ? 1.f : 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> heartIcon() {
  static auto s = drawnIcon("Heart", Color(0.9f, 0.2f, 0.22f), [](float u, float v) {
    // The usual implicit heart curve, with the region inside it filled. The factor 1.25 shrinks it
    // and the 0.15 moves it down: on the centre line it runs from v = -0.92 to 0.68.
    const float x = u * 1.25f, y = v * 1.25f + 0.15f, a = x * x + y * y - 1.f;
    return a * a * a - x * x * y * y * y <= 0.f ? 1.f : 0.f;
  });
  return s;
}

// Distance from (u, v) to the segment a-b. Clamping t keeps the nearest point between the ends,
// which gives strokes round caps: for (0, 0)-(1, 0) and the point (2, 0), t goes from 2 to 1 and
// the distance is 1. The ends must differ, as the squared length is the divisor.
float toSegment(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
  const float px = ax + t * dx - u, py = ay + t * dy - v;
  return std::sqrt(px * px + py * py);
}

std::shared_ptr<eng::Sprite> crosshairIcon() {
  static auto s = drawnIcon("Crosshair", kWhite, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    if (r > 0.56f && r < 0.74f) return 1.f;
    if (r < 0.12f) return 1.f;
    // The hairs start at 0.3, which leaves a clear gap around the centre dot of radius 0.12, and
    // run out through the ring.
    const bool hair = (std::abs(u) < 0.08f && std::abs(v) > 0.3f && std::abs(v) < 0.96f) ||
                      (std::abs(v) < 0.08f && std::abs(u) > 0.3f && std::abs(u) < 0.96f);
    return hair ? 1.f : 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> boatIcon() {
  static auto s = drawnIcon("BoatView", kWhite, [](float u, float v) {
    // The hull, wider at the deck, its bow raised to the right; the cabin; a wave under it.
    if (v > -0.5f && v < -0.05f) {
      // The half width grows from 0.55 at the keel to about 0.93 at the deck. The right side gains
      // up to 0.135 more, which makes the bow lean outwards.
      const float half = 0.55f + (v + 0.5f) * 0.85f;
      if (u > -half && u < half + (v + 0.5f) * 0.3f) return 1.f;
    }
    if (u > -0.5f && u < 0.2f && v >= -0.05f && v < 0.42f)
      return (u > -0.4f && u < 0.1f && v > 0.15f && v < 0.34f) ? 0.f : 1.f;
    // The wave's highest point is -0.75 + 0.08 + 0.07 = -0.6, below the keel at -0.5, so water and
    // hull stay apart.
    if (std::abs(v - (-0.75f + 0.08f * std::sin(u * 9.f))) < 0.07f && std::abs(u) < 0.95f) return 1.f;
    return 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> magnifierIcon() {
  static auto s = drawnIcon("Magnifier", kWhite, [](float u, float v) {
    const float cx = u + 0.18f, cy = v - 0.18f, r = std::sqrt(cx * cx + cy * cy);
    if (r > 0.46f && r < 0.64f) return 1.f;
    // Points inside the lens return here with the plus sign or nothing, so the handle test below
    // is reached only from outside the ring.
    if (r <= 0.46f)
      return (std::abs(cx) < 0.07f && std::abs(cy) < 0.26f) || (std::abs(cy) < 0.07f && std::abs(cx) < 0.26f)
                 ? 1.f
                 : 0.f;
    return toSegment(u, v, 0.28f, -0.28f, 0.84f, -0.84f) < 0.13f ? 1.f : 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> bulletIcon() {
  static auto s = drawnIcon("Bullet", kWhite, [](float u, float v) {
    // A cartridge standing up: the rounded point, the case and its rim.
    const float au = std::abs(u);
    if (v > 0.1f && v < 0.92f) {
      // t runs from 0 at the base of the point to 1 at its tip, and the half width follows a
      // quarter ellipse: 0.26 at t = 0, about 0.225 at t = 0.5, 0 at the tip.
      const float t = (v - 0.1f) / 0.82f;
      return au < 0.26f * std::sqrt(std::max(0.f, 1.f - t * t)) ? 1.f : 0.f;
    }
    if (v <= 0.1f && v > 0.02f) return 0.f;  // the seam between point and case
    if (v <= 0.02f && v > -0.72f) return au < 0.3f ? 0.85f : 0.f;
    if (v <= -0.72f && v > -0.9f) return au < 0.36f ? 0.85f : 0.f;
    return 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> arrowIcon() {
  static auto s = drawnIcon("ArrowHead", kWhite, [](float u, float v) {
    // Flying up and to the right: the shaft, the head and two feathers.
    if (toSegment(u, v, -0.8f, -0.8f, 0.45f, 0.45f) < 0.07f) return 1.f;
    // The head: a triangle around the tip at (0.85, 0.85).
    const float a = (u + v) * 0.7071f, b = (u - v) * 0.7071f;  // along and across the shaft
    // The half width shrinks from 0.385 at a = 0.5 to 0 at a = 1.2. The shaft ends at a = 0.64,
    // inside the head, so they join.
    if (a > 0.5f && a < 1.2f && std::abs(b) < (1.2f - a) * 0.55f) return 1.f;
    // The feathers begin 0.06 from the axis, just within the shaft's half width of 0.07, so no gap
    // opens beside it.
    if (a > -1.15f && a < -0.7f && std::abs(b) < 0.28f && std::abs(b) > 0.06f) return 0.8f;
    return 0.f;
  });
  return s;
}

std::shared_ptr<eng::Sprite> pauseIcon() {
  static auto s = drawnIcon("Pause", kWhite, [](float u, float v) {
    // Taking the absolute value of u twice mirrors one bar into two, from 0.15 to 0.45 on either
    // side of the centre.
    return std::abs(v) < 0.62f && std::abs(std::abs(u) - 0.3f) < 0.15f ? 1.f : 0.f;
  });
  return s;
}

// --- objects -------------------------------------------------------------------------------------

GameObject* node(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
  return eng::uiRect(parent, name, anchor, pos, size);
}

GameObject* fullScreen(GameObject* parent, const std::string& name) { return eng::uiFill(parent, name); }

eng::Image* image(GameObject* o, Color c) { return eng::addImage(o, c); }

GameObject* panel(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, Color c) {
  auto* o = node(parent, name, anchor, pos, size);
  image(o, c);
  return o;
}

GameObject* plate(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, Color c) {
  auto* o = node(parent, name, anchor, pos, size);
  auto* img = image(o, c);
  // The sprite is shared by all plates; their colour and size belong to the image and its
  // rectangle, so only those may differ per plate.
  img->sprite = roundedPlate();
  img->type = eng::ImageType::Sliced;
  return o;
}

eng::Image* icon(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, float size,
                 std::shared_ptr<eng::Sprite> sprite) {
  auto* img = image(node(parent, name, anchor, pos, {size, size}), Color::white);
  img->sprite = std::move(sprite);
  // Icons usually sit on buttons, and a tap on the picture has to reach the control beneath it.
  img->raycastTarget = false;
  return img;
}

eng::Text* label(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                 const std::string& text, int fontSize, Color c, bool bold) {
  return eng::addText(node(parent, name, anchor, pos, size), text, fontSize, c, bold);
}

eng::Text* shadowedLabel(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& text, int fontSize, Color c) {
  // The offset grows with the font but stays at least 2: size 44 gives 2 and size 66 gives 3. The
  // parent gains two children here, shadow first, which matters to code that finds children by
  // position.
  const float off = std::max(2.f, static_cast<float>(fontSize) / 22.f);
  auto* shadow = label(parent, name + "Shadow", anchor, pos + vec2(off, -off), size, text, fontSize,
                       Color(0.02f, 0.1f, 0.2f, 0.85f), true);
  auto* face = label(parent, name, anchor, pos, size, text, fontSize, c, true);
  // The shadow follows what the game writes into the face (a report, a heading that changes).
  auto* follows = face->gameObject()->addComponent<TextOutline>();
  follows->source = face;
  follows->outline.emplace_back(shadow);
  return face;
}

eng::Text* outlinedLabel(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size,
                         const std::string& text, int fontSize, Color c) {
  auto* source = label(parent, name, anchor, pos, size, text, fontSize, c, true);
  GameObject* o = source->gameObject();
  // The source only holds the text the game writes; the copies made below are what is seen.
  // Disabling the component instead of the object keeps those copies, its children, active.
  source->setEnabled(false);
  auto* outline = o->addComponent<TextOutline>();
  outline->source = source;
  // Diagonal copies move by 0.75 of d on each axis, about 1.06 d in all, so the outline is nearly
  // even all round. Size 48 gives d = 3 and e = 2.25.
  const float d = std::max(1.5f, static_cast<float>(fontSize) / 16.f), e = d * 0.75f;
  const vec2 around[8] = {{-d, 0.f}, {d, 0.f}, {0.f, -d}, {0.f, d}, {-e, -e}, {e, -e}, {-e, e}, {e, e}};
  for (const vec2 off : around)
    outline->outline.emplace_back(label(o, "Outline", kCentre, off, size, text, fontSize, kInk, true));
  outline->face = label(o, "Face", kCentre, {0.f, 0.f}, size, text, fontSize, c, true);
  // Called last, once the source, the outline copies and the face are all set.
  outline->follow();
  return source;
}

void countsUp(eng::Text* figure) {
  // A null figure is ignored, so callers may pass an optional label straight in.
  if (!figure) return;
  GameObject* o = figure->gameObject();
  const vec2 size = o->getComponent<eng::RectTransform>()->sizeDelta;
  // Size, font size, colour and alignment are copied once, here, so the figure has to be styled
  // before this call.
  auto* counter = label(o, "Counter", kCentre, {0.f, 0.f}, size, "0", figure->fontSize, figure->color, true);
  counter->alignment = figure->alignment;
  counter->setEnabled(false);
  auto* count = o->addComponent<CountUp>();
  count->figure = figure;
  count->counter = counter;
}

GameObject* button(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, Color c,
                   const std::string& caption, GameObject* target, const std::string& op,
                   std::vector<std::string> args) {
  auto* o = plate(parent, name, anchor, pos, size, c);
  auto* b = o->addComponent<eng::Button>();
  // An empty op leaves the button without an action, to be given one later through onTap or
  // alsoCalls.
  if (!op.empty()) b->onClick.push_back(eng::bind(target, op, std::move(args)));
  if (!caption.empty()) {
    int fontSize = size.y >= 120.f ? 60 : (size.y >= 86.f ? 34 : 28);
    // A bold capital takes about 0.62 of the font size; long captions step down to fit.
    const float room = size.x - 16.f;
    // With 16 characters on a 280 wide button 96 high, the size falls from 34 to 26, where the
    // text needs about 258 of the 264 available. It stops at 20, so a very long caption can still
    // be wider than its room.
    while (fontSize > 20 && static_cast<float>(caption.size()) * 0.62f * static_cast<float>(fontSize) > room)
      fontSize -= 2;
    // Judged by the sum of the channels, at most 3 for ordinary colours: a light grey of 0.9 each
    // sums to 2.7 and gets ink, a mid grey of 0.5 gets white.
    const bool dark = c.r + c.g + c.b > 2.2f;
    label(o, "Label", kCentre, {0.f, 2.f}, size - vec2(16.f, 8.f), caption, fontSize, dark ? kInk : kWhite,
          true);
  }
  return o;
}

eng::Image* buttonIcon(GameObject* control, std::shared_ptr<eng::Sprite> sprite, bool keepCaption) {
  const vec2 size = control->getComponent<eng::RectTransform>()->sizeDelta;
  GameObject* caption = control->child("Label");
  if (!keepCaption || !caption) {
    // Made transparent, not removed, so the Label child can still be found and its text read.
    if (caption) caption->getComponent<eng::Text>()->color.a = 0.f;
    return icon(control, "Icon", kCentre, {0.f, 0.f}, std::min(size.x, size.y) * 0.62f, std::move(sprite));
  }
  // For a button 100 high the caption spans -45 to -15 and the icon -12 to 40, both measured from
  // the centre, so they do not touch.
  caption->getComponent<eng::RectTransform>()->place(kCentre, {0.f, -size.y * 0.3f},
                                                     {size.x - 12.f, size.y * 0.3f});
  auto* text = caption->getComponent<eng::Text>();
  text->fontSize = std::min(text->fontSize, static_cast<int>(size.y * 0.22f));
  return icon(control, "Icon", kCentre, {0.f, size.y * 0.14f}, size.y * 0.52f, std::move(sprite));
}

void alsoCalls(GameObject* control, GameObject* target, const std::string& op,
               std::vector<std::string> args) {
  // Appended after the handlers already there, which stay in place.
  control->getComponent<eng::Button>()->onClick.push_back(eng::bind(target, op, std::move(args)));
}

void onTap(GameObject* control, std::function<void()> f) {
  control->getComponent<eng::Button>()->addListener(std::move(f));
}

void alsoHides(GameObject* control, GameObject* panel) {
  // The listener may outlive the panel, so it holds a Ref and tests it at the tap instead of
  // keeping the raw pointer.
  eng::Ref<GameObject> p = panel;
  onTap(control, [p] {
    if (p) p->setActive(false);
  });
}

void alsoShows(GameObject* control, GameObject* panel) {
  eng::Ref<GameObject> p = panel;
  onTap(control, [p] {
    if (p) p->setActive(true);
  });
}

GameObject* modal(GameObject* parent, const std::string& name, const std::string& heading, vec2 size) {
  auto* shade = fullScreen(parent, name);
  image(shade, kShade);
  auto* box = plate(shade, "Box", kCentre, {0.f, 0.f}, size, kNavy);
  label(box, "Heading", kTop, {0.f, -52.f}, {size.x - 40.f, 64.f}, heading, 44, kGold, true);
  // Starts hidden and returns the shade, not the box: activating the returned object shows both,
  // and content for the box goes under its child named Box.
  shade->setActive(false);
  return shade;
}

}  // namespace uikit
