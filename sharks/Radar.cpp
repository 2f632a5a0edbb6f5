#include "sharks/Radar.h"

#include <cmath>

#include "engine/log.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(Radar) {
  b.field("makeDotsVisible", &Radar::makeDotsVisible);
  b.field("mapScale", &Radar::mapScale);
  b.field("rimUnits", &Radar::rimUnits);
}

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 3.14159265f / 180.f;
constexpr glm::vec2 kDefaultDot{14.f, 14.f};
}  // namespace

// ---------------------------------------------------------------------------------------
// Registry

std::vector<RadarObject>& Radar::radObjects() {
  static std::vector<RadarObject> list;
  return list;
}

void Radar::RegisterRadarObject(eng::GameObject* o, eng::Image* i) {
  auto& list = radObjects();
  // Entries of a scene that has gone (owner and icon removed with it) leave first.
  std::erase_if(list, [](const RadarObject& e) { return !e.owner() && !e.icon(); });
  if (!o) return;
  auto* dot = eng::GameObject::create("RadarDot");
  auto* rt = dot->addComponent<eng::RectTransform>();
  const eng::RectTransform* from = i ? i->getComponent<eng::RectTransform>() : nullptr;
  rt->place({0.5f, 0.5f}, {0.f, 0.f}, from ? from->sizeDelta : kDefaultDot);
  auto* img = dot->addComponent<eng::Image>();
  if (i) {
    img->sprite = i->sprite;
    img->color = i->color;
    img->preserveAspect = i->preserveAspect;
  } else {
    eng::Log::warn("Radar: marker on '" + o->name + "' has no icon; a plain dot stands in");
  }
  img->raycastTarget = false;
  RadarObject entry;
  entry.setOwner(o);
  entry.setIcon(img);
  list.push_back(entry);
}

void Radar::RemoveRadarObject(eng::GameObject* o) {
  auto& list = radObjects();
  std::erase_if(list, [o](const RadarObject& e) {
    if (e.owner() != o) return false;
    if (eng::Image* icon = e.icon()) eng::World::get().destroy(icon->gameObject());
    return true;
  });
}

// ---------------------------------------------------------------------------------------
// Display

void Radar::onEnable() {
  makeDotsVisible = true;
  startSequence(dotsUpdate());
}

void Radar::onDisable() { makeDotsVisible = false; }

eng::Sequence Radar::dotsUpdate() {
  while (makeDotsVisible) {
    DrawRadarDots();
    co_await eng::nextFrame();
  }
}

glm::vec2 Radar::radarOffset(const glm::vec3& world) const {
  if (!playerPos) return glm::vec2(0.f);
  const eng::Transform& p = playerPos->transform();
  const glm::vec3 d = world - p.position();
  const float r = glm::length(d) * mapScale;
  // The bearing in the horizontal plane (0 along +z, 90 along +x) against the heading.
  const float bearing = std::atan2(d.x, d.z) * kRadToDeg;
  const float a = (bearing - 270.f - p.eulerAngles().y) * kDegToRad;
  return {-r * std::cos(a), r * std::sin(a)};
}

// The same placement for a whole pass without trigonometry per dot: the sine and cosine of
// the bearing against the heading are the horizontal direction's parts along the hero's
// right and ahead (the heading is the angle of the hero's forward in the horizontal plane).
void Radar::DrawRadarDots() {
  if (!playerPos) return;
  const eng::Transform& p = playerPos->transform();
  const glm::vec3 centre = p.position();
  const float heading = p.eulerAngles().y * kDegToRad;
  const glm::vec2 ahead(std::sin(heading), std::cos(heading));  // (x, z)
  const glm::vec2 right(ahead.y, -ahead.x);
  auto* own = getComponent<eng::RectTransform>();
  const glm::vec2 size = own ? own->sizeDelta : glm::vec2(200.f);
  const float radius = 0.5f * std::min(size.x, size.y);
  const float pixelsPerUnit = rimUnits > 0.f ? radius / rimUnits : 0.f;
  eng::GameObject* self = gameObject();
  for (RadarObject& e : radObjects()) {
    eng::GameObject* owner = e.owner();
    eng::RectTransform* rt = e.iconRect();
    if (!owner || !rt) continue;
    if (!e.placedUnder(self) || rt->gameObject()->parent() != self) {
      rt->gameObject()->setParent(self, true);
      rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
      e.notePlacedUnder(self);
    }
    const glm::vec3 d = owner->transform().position() - centre;
    const glm::vec2 flat(d.x, d.z);
    const float flatLength = glm::length(flat);
    glm::vec2 at(0.f);
    if (flatLength > 1e-6f) {
      // h is a unit vector and (right, ahead) an orthonormal pair, so the dot lies at the
      // full scaled distance from the centre.
      const float r = glm::length(d) * mapScale * pixelsPerUnit;
      const glm::vec2 h = flat / flatLength;
      at = glm::vec2(glm::dot(h, right), glm::dot(h, ahead)) * r;
      const float rim = radius - 0.5f * std::max(rt->sizeDelta.x, rt->sizeDelta.y);
      if (rim > 0.f && std::abs(r) > rim) at *= rim / std::abs(r);
    }
    rt->anchoredPosition = at;
  }
}
