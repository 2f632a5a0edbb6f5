#include "app/BotEyes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "environment/WeatherManager.h"
#include "hero/PlayerController.h"
#include "play/SharkFinder.h"
#include "scenes/kit/Models.h"

namespace bot {

namespace {

const char* const kTags[] = {"Shark", "AttackShark", "WhiteShark"};

// Scenery drawn between the eye and a point.
bool behindScenery(const glm::vec3& eye, const glm::vec3& point) {
  const glm::vec3 d = point - eye;
  const float len = glm::length(d);
  if (len < 1.f) return false;
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(eye, d / len, len - 0.5f, hit)) return false;
  const eng::GameObject* o = hit.gameObject();
  return o && o->compareTag("Environment");
}

float luminance(const eng::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

}  // namespace

float Eyes::lengthOf(Kind k) {
  return Models::sharkLength(k == Blue    ? Models::SharkKind::Blue
                             : k == Black ? Models::SharkKind::Black
                                          : Models::SharkKind::White);
}

// The body is about a third of its length thick.
float Eyes::girthOf(Kind k) { return 0.32f * lengthOf(k); }

// A body fades into the fog as exp(-density * distance); the eye makes it out while a tenth
// of its contrast is left. In the dark and in the rain there is less contrast to start with.
float Eyes::sunLight() {
  const eng::Light* sun = eng::RenderSettings::sun.get();
  return sun ? luminance(sun->color) * sun->intensity : 1.f;
}

float Eyes::visibleRange(Kind k) {
  const float density = eng::RenderSettings::fog ? std::max(eng::RenderSettings::fogDensity, 1e-5f) : 1e-5f;
  float range = std::min(std::log(10.f) / density, 900.f);
  // The light on the water: by day a body stands out far; in the evening, the early morning
  // and at night the sea and a shark's back grow alike, the dark kinds first.
  const float light = std::clamp(sunLight() / kDaylight, 0.f, 1.f);
  range = std::min(range, 650.f * light * light * light);
  range *= k == Black ? 0.7f : k == Blue ? 0.85f : 1.f;
  if (const WeatherManager* w = WeatherManager::instance.get(); w && w->startRain) range *= 0.8f;
  return std::max(range, 25.f);
}

void Eyes::look(const eng::Camera& view, std::vector<Sighting>& out) {
  out.clear();
  static std::vector<eng::GameObject*> found;
  const glm::vec2 canvas = eng::UI::canvasSize();
  const glm::vec3 eye = view.transform().position();
  const float focal = 0.5f * canvas.y / std::tan(glm::radians(view.fieldOfView) * 0.5f);
  for (int k = 0; k < 3; ++k) {
    found.clear();
    eng::World::get().findAllWithTag(kTags[k], found);
    for (eng::GameObject* s : found) {
      if (!s->activeInHierarchy()) continue;
      const eng::Transform& t = s->transform();
      const glm::vec3 centre = t.position();
      if (centre.y < -2.f) continue;  // deep under the surface
      const glm::vec3 p = view.worldToScreenPoint(centre);
      if (p.z < 1.f || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y) continue;
      const float depth = glm::distance(eye, centre);
      const Kind kind = static_cast<Kind>(k);
      if (depth > visibleRange(kind)) continue;
      const float length = lengthOf(kind), girth = girthOf(kind);
      // Its size on the screen: the girth does not foreshorten, the length does.
      const float girthPx = focal * girth / p.z;
      const glm::vec3 nose = view.worldToScreenPoint(centre + t.forward() * (0.5f * length));
      const glm::vec3 tail = view.worldToScreenPoint(centre - t.forward() * (0.5f * length));
      const float lengthPx = glm::length(glm::vec2(nose.x - tail.x, nose.y - tail.y));
      if (std::max(girthPx, lengthPx) < 1.5f) continue;  // under a pixel or so
      // Behind an island or a rock: hidden when nose, middle and tail all are.
      if (behindScenery(eye, centre) && behindScenery(eye, centre + t.forward() * (0.5f * length)) &&
          behindScenery(eye, centre - t.forward() * (0.5f * length)))
        continue;
      Sighting v;
      v.shark = s;
      v.kind = kind;
      v.screen = glm::vec2(p.x, p.y);
      // The eye rounds to a whole pixel, somewhere within the last one.
      v.girthPixels = std::max(1.f, std::round(girthPx + jitter_.range(-0.5f, 0.5f)));
      v.lengthPixels = lengthPx;
      const float along = focal * girth / v.girthPixels;  // judged depth along the view
      v.ray = view.screenPointToRay(v.screen).direction;
      const float cosOff = std::max(0.2f, glm::dot(v.ray, view.transform().forward()));
      v.distance = along / cosOff;
      v.at = eye + v.ray * v.distance;
      const float fullLength = focal * length / p.z;
      v.broadside = std::clamp(lengthPx / std::max(fullLength, 1e-3f), 0.f, 1.f);
      out.push_back(v);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Sighting& a, const Sighting& b) { return a.distance < b.distance; });
}

bool Eyes::readFinder(Finder& out) {
  out.markers.clear();
  out.pointer = out.onTarget = false;
  const SharkFinder* f = SharkFinder::instance.get();
  const eng::GameObject* layer = f ? f->layer.get() : nullptr;
  if (!layer || !layer->activeInHierarchy()) return false;
  const glm::vec2 canvas = eng::UI::canvasSize();
  const auto near = [](const eng::Color& a, const eng::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.1f;
  };
  for (const auto& ref : f->markers) {
    const eng::Image* m = ref.get();
    if (!m || !m->gameObject()->activeInHierarchy()) continue;
    const auto* rt = m->getComponent<eng::RectTransform>();
    if (!rt) continue;
    Marker k;
    // The chevron stands over the shark by a little more than its own size.
    k.screen = rt->anchoredPosition + canvas * 0.5f - glm::vec2(0.f, 1.2f * rt->sizeDelta.y);
    if (near(m->color, f->blackColour))
      k.kind = Black;
    else if (near(m->color, f->whiteColour))
      k.kind = White;
    else if (!near(m->color, f->blueColour))
      continue;
    out.markers.push_back(k);
  }
  // The ring sits on the shark under the crosshair, in place of its chevron.
  if (const eng::Image* r = f->ring.get(); r && r->gameObject()->activeInHierarchy())
    if (const auto* rt = r->getComponent<eng::RectTransform>()) {
      Marker k;
      k.screen = rt->anchoredPosition + canvas * 0.5f;
      k.ring = true;
      out.onTarget = true;
      out.markers.push_back(k);
    }
  if (const eng::GameObject* p = f->pointer.get(); p && p->activeInHierarchy()) {
    out.pointer = true;
    if (const eng::Image* a = f->pointerArrow.get()) {
      float z = a->transform().localEulerAngles().z;
      out.pointerAngle = z > 180.f ? z - 360.f : z;
      out.pointerKind = near(a->color, f->blackColour)   ? Black
                        : near(a->color, f->whiteColour) ? White
                                                         : Blue;
    }
    if (const eng::Text* t = f->pointerLabel.get()) out.pointerMetres = std::atoi(t->text.c_str());
  }
  return true;
}

bool Eyes::readRadar(std::vector<Dot>& out) {
  out.clear();
  PlayerController* pc = PlayerController::instance.get();
  eng::GameObject* display = pc ? pc->radar.get() : nullptr;
  if (!display || !display->activeInHierarchy()) return false;
  const auto* rt = display->getComponent<eng::RectTransform>();
  if (!rt) return false;
  const float radius = 0.5f * std::min(rt->sizeDelta.x, rt->sizeDelta.y);
  for (eng::GameObject* dot : display->children()) {
    const auto* img = dot->getComponent<eng::Image>();
    const auto* drt = dot->getComponent<eng::RectTransform>();
    if (!img || !img->sprite || !drt || !dot->activeInHierarchy()) continue;
    const std::string& icon = img->sprite->name;
    Dot d;
    if (icon == "BlueSharkDot")
      d.kind = Blue;
    else if (icon == "BlackSharkDot")
      d.kind = Black;
    else if (icon == "WhiteSharkDot")
      d.kind = White;
    else
      continue;
    const glm::vec2 at = drt->anchoredPosition;
    d.id = dot;
    d.pixels = glm::length(at);
    d.bearing = d.pixels > 1e-3f ? std::atan2(at.x, at.y) * 57.29578f : 0.f;
    d.onRim = d.pixels >= radius - 0.5f * std::max(drt->sizeDelta.x, drt->sizeDelta.y) - 0.5f;
    d.distance = d.pixels * metresPerPixel_;
    out.push_back(d);
  }
  return true;
}

void Eyes::learnScale(const Sighting& s, const Dot& d) {
  if (d.onRim || d.pixels < 8.f || s.distance < 20.f) return;
  const float sample = s.distance / d.pixels;
  // A running mean that settles after a few dozen matches.
  ++scaleSamples_;
  const float w = 1.f / static_cast<float>(std::min(scaleSamples_, 30));
  metresPerPixel_ += (sample - metresPerPixel_) * w;
}

void Track::add(double time, const glm::vec3& at) {
  places_[head_] = at;
  times_[head_] = time;
  head_ = (head_ + 1) % kKeep;
  n_ = std::min(n_ + 1, kKeep);
}

// A straight line fitted through the judged places: the slope is the speed.
glm::vec3 Track::velocity(float most) const {
  if (n_ < 2) return glm::vec3(0.f);
  double st = 0.0;
  glm::dvec3 sp(0.0);
  for (int i = 0; i < n_; ++i) {
    const int j = (head_ + kKeep - n_ + i) % kKeep;
    st += times_[j];
    sp += glm::dvec3(places_[j]);
  }
  const double mt = st / n_;
  const glm::dvec3 mp = sp / static_cast<double>(n_);
  double stt = 0.0;
  glm::dvec3 stp(0.0);
  for (int i = 0; i < n_; ++i) {
    const int j = (head_ + kKeep - n_ + i) % kKeep;
    const double dt = times_[j] - mt;
    stt += dt * dt;
    stp += dt * (glm::dvec3(places_[j]) - mp);
  }
  if (stt < 1e-6) return glm::vec3(0.f);
  glm::vec3 v(stp / stt);
  v.y = 0.f;  // sharks swim at the surface
  const float speed = glm::length(v);
  if (speed > most) v *= most / speed;
  return v;
}

}  // namespace bot
