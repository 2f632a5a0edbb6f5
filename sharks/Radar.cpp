#include "sharks/Radar.h"

#include <cmath>
#include <unordered_map>

#include "engine/log.h"
#include "engine/time.h"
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

namespace {
// The registry and its upkeep. A removed entry is first emptied in place (owner and icon
// gone, as an entry of a scene that has gone reads) and the list is closed up when it is next
// read, so that a scene's teardown, one marker after another, is linear.
struct Registry {
  std::vector<RadarObject> list;
  std::size_t emptied = 0;    // entries emptied since the list was last closed up
  std::size_t firstLive = 0;  // every entry before it is empty
  uint64_t purgedInFrame = UINT64_MAX;
  // How many entries each tracked object has, by its slot (and generation): a removal stops
  // once it has found them all, and an object with none costs no search.
  std::unordered_map<uint32_t, std::pair<uint32_t, int>> perOwner;
};

Registry& registry() {
  static Registry r;
  return r;
}

bool gone(const RadarObject& e) { return !e.owner() && !e.icon(); }

void closeUp(Registry& r) {
  std::erase_if(r.list, gone);
  r.emptied = 0;
  r.firstLive = 0;
}
}  // namespace

std::vector<RadarObject>& Radar::radObjects() {
  Registry& r = registry();
  if (r.emptied > 0) closeUp(r);
  return r.list;
}

void Radar::RegisterRadarObject(eng::GameObject* o, eng::Image* i) {
  Registry& r = registry();
  // Entries of a scene that has gone (owner and icon removed with it) leave first: once a
  // frame, however many markers register in it.
  if (r.emptied > 0 || r.purgedInFrame != eng::Time::frameCount()) {
    closeUp(r);
    r.purgedInFrame = eng::Time::frameCount();
  }
  auto& list = r.list;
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
  auto& [generation, count] = r.perOwner[o->slot()];
  if (generation != o->generation()) generation = o->generation(), count = 0;  // a slot used again
  ++count;
}

void Radar::RemoveRadarObject(eng::GameObject* o) {
  if (!o) return;
  Registry& r = registry();
  const auto known = r.perOwner.find(o->slot());
  if (known == r.perOwner.end() || known->second.first != o->generation()) return;  // no entries
  int left = known->second.second;
  r.perOwner.erase(known);
  for (std::size_t k = r.firstLive; k < r.list.size() && left > 0; ++k) {
    RadarObject& e = r.list[k];
    if (!e.ownedBy(o)) continue;
    if (eng::Image* icon = e.icon()) eng::World::get().destroy(icon->gameObject());
    e = RadarObject();
    ++r.emptied;
    --left;
  }
  while (r.firstLive < r.list.size() && gone(r.list[r.firstLive])) ++r.firstLive;
}

// ---------------------------------------------------------------------------------------
// Display

void Radar::onEnable() {
  // Must be set before the sequence starts, because the loop tests it first.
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
  // The length includes height, while the bearing below ignores it: an object high above still
  // lies farther out than its ground distance.
  const float r = glm::length(d) * mapScale;
  // The bearing in the horizontal plane (0 along +z, 90 along +x) against the heading.
  const float bearing = std::atan2(d.x, d.z) * kRadToDeg;
  // Turns a compass bearing into right and ahead parts. With heading 0 and scale 0.003, an object
  // 100 units along +z has bearing 0 and angle -270 degrees, giving (0, 0.3); along +x the angle
  // is -180, giving (0.3, 0).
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
