/*
 * Shader and material lookups, mesh bounds, cameras, lights, particle effects, fog and ambient
 * defaults, and the height of the swell. Shader and property names become small integer ids by
 * their position in tables that only grow, so an id stays valid once given out. Mesh renderers,
 * cameras, lights and particle systems enter themselves in a shared list when constructed and
 * leave it when destroyed. A particle system also sits on a busy list while it plays or has
 * particles left, and the per-frame update walks that list alone. Each particle stores how it was
 * born, and its present state is worked out from its age when read.
 */
#include "engine/render.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>

#include "engine/fastmath.h"
#include "engine/log.h"
#include "engine/screen.h"

namespace eng {

namespace {

// A component awaiting removal counts as gone even while it is still enabled, so no camera is
// picked and no effect is simulated on its way out. The pointer must not be null.
bool live(const Component* c) { return c->isActiveAndEnabled() && !c->removalPending(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Shaders and materials

namespace {
struct ShaderInfo {
  std::string name;
  RenderRole role;
};
// A shader's id is its index here, so entries may be appended but not removed or reordered.
// "Standard" must stay in the table, because the Material constructor falls back to it by name.
std::vector<ShaderInfo>& shaders() {
  static std::vector<ShaderInfo> table = {{"Standard", RenderRole::Lit},
                                          {"Specular", RenderRole::Specular},
                                          {"Unlit", RenderRole::Unlit},
                                          {"Water", RenderRole::Water},
                                          {"Skybox", RenderRole::Sky},
                                          {"Particles", RenderRole::Unlit},
                                          {"Mobile/Bumped Diffuse", RenderRole::Diffuse},
                                          {"Mobile/Bumped Specular", RenderRole::Specular},
                                          {"Unlit/Transparent", RenderRole::Unlit}};
  return table;
}

// The two members mirror each other: names[id] is the name and ids[name] its index. Both grow
// together in Material::propertyId().
struct PropertyTable {
  std::vector<std::string> names;
  std::unordered_map<std::string, PropertyId> ids;
};
// A local static, so the table exists by the time the initialiser of kColor below asks for it,
// whatever the order of start-up.
PropertyTable& properties() {
  static PropertyTable t;
  return t;
}
const PropertyId kColor = Material::propertyId("_Color");
}  // namespace

ShaderId Shader::id(std::string_view name) {
  const auto& t = shaders();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].name == name) return static_cast<ShaderId>(i);
  return -1;
}

bool Shader::exists(std::string_view name) { return id(name) >= 0; }

// The first registration wins: adding a known name again leaves its role as it was, and an empty
// name is ignored.
void Shader::add(std::string_view name, RenderRole role) {
  if (!name.empty() && !exists(name)) shaders().push_back({std::string(name), role});
}

// An id outside the table gives the empty string. The reference into the table lasts only until
// the next add(), which may move the entries.
const std::string& Shader::name(ShaderId id) {
  static const std::string none;
  const auto& t = shaders();
  return id >= 0 && static_cast<std::size_t>(id) < t.size() ? t[static_cast<std::size_t>(id)].name : none;
}

// Id -1, the answer for an unknown name, falls outside the table and so gives Lit.
RenderRole Shader::role(ShaderId id) {
  const auto& t = shaders();
  return id >= 0 && static_cast<std::size_t>(id) < t.size() ? t[static_cast<std::size_t>(id)].role
                                                            : RenderRole::Lit;
}

// Looking up a new name registers it, so even a query by name, such as getFloat() or
// hasProperty(), adds to the table.
PropertyId Material::propertyId(std::string_view property) {
  PropertyTable& t = properties();
  std::string key(property);
  if (auto it = t.ids.find(key); it != t.ids.end()) return it->second;
  const PropertyId id = static_cast<PropertyId>(t.names.size());
  // Copied first and moved second: the other way round, names would receive a moved-from string.
  t.names.push_back(key);
  t.ids.emplace(std::move(key), id);
  return id;
}

const std::string& Material::propertyName(PropertyId id) {
  static const std::string none;
  const PropertyTable& t = properties();
  return id >= 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)]
                                                                  : none;
}

// An unknown shader is not an error: the material is built with Standard and a warning names the
// one asked for.
Material::Material(std::string shaderName, std::string materialName) : name(std::move(materialName)) {
  shader_ = Shader::id(shaderName);
  if (shader_ < 0) {
    Log::warn("Material '" + name + "': unknown shader '" + shaderName + "', using Standard");
    shader_ = Shader::id("Standard");
  }
  role_ = Shader::role(shader_);
}

// Unlike the constructor, an unknown name changes nothing here and returns false. The version goes
// up only when the shader really differs, and the cached role must change together with the id.
bool Material::setShader(std::string_view shaderName) {
  const ShaderId id = Shader::id(shaderName);
  if (id < 0) {
    Log::warn("Material '" + name + "': unknown shader '" + std::string(shaderName) + "', keeping '" +
              shader() + "'");
    return false;
  }
  if (shader_ != id) {
    shader_ = id;
    role_ = Shader::role(id);
    ++version_;
  }
  return true;
}

// The version rises even if the value is the same as before. Replacing in place keeps at most one
// entry per id, which the getters rely on when they return the first match.
void Material::setFloat(PropertyId id, float v) {
  ++version_;
  for (FloatProp& p : floats_)
    if (p.id == id) {
      p.value = v;
      return;
    }
  floats_.push_back({id, v});
}

float Material::getFloat(std::string_view property, float fallback) const {
  return getFloat(propertyId(property), fallback);
}

float Material::getFloat(PropertyId id, float fallback) const {
  for (const FloatProp& p : floats_)
    if (p.id == id) return p.value;
  return fallback;
}

void Material::setColor(PropertyId id, Color c) {
  ++version_;
  for (ColorProp& p : colors_)
    if (p.id == id) {
      p.value = c;
      return;
    }
  colors_.push_back({id, c});
}

Color Material::getColor(std::string_view property, Color fallback) const {
  return getColor(propertyId(property), fallback);
}

Color Material::getColor(PropertyId id, Color fallback) const {
  for (const ColorProp& p : colors_)
    if (p.id == id) return p.value;
  return fallback;
}

bool Material::hasProperty(std::string_view property) const { return hasProperty(propertyId(property)); }

// True only for properties that were set; a fallback handed to a getter leaves no entry. Floats
// and colours are separate lists, so one id may be present in both.
bool Material::hasProperty(PropertyId id) const {
  for (const FloatProp& p : floats_)
    if (p.id == id) return true;
  for (const ColorProp& p : colors_)
    if (p.id == id) return true;
  return false;
}

Color Material::color() const { return getColor(kColor); }
void Material::setColor(Color c) { setColor(kColor, c); }

// ---------------------------------------------------------------------------------------
// Mesh renderer

ENG_DEFINE_COMPONENT(MeshRenderer) { b.field("castShadows", &MeshRenderer::castShadows); }

MeshRenderer::MeshRenderer() { all_.add(this); }
MeshRenderer::~MeshRenderer() { all_.remove(this); }

// The reference points at slot 0 itself, or at a static null pointer when there are no materials,
// so it must not be kept across a call that changes the materials.
const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_[0];
}

// Only the first slot is replaced, the others stay. Clearing ownsFirst_ makes the next material()
// call copy again instead of editing the shared one.
void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty())
    materials_.push_back(std::move(m));
  else
    materials_[0] = std::move(m);
  ownsFirst_ = false;
}

// Copy on first access: slot 0 is replaced by a private copy, so changes through the returned
// pointer do not reach other renderers that share the original. A material "Rock" becomes "Rock
// (Instance)", and further calls return the same copy. The renderer holds the copy, so setting a
// shared material afterwards can leave the pointer dangling.
Material* MeshRenderer::material() {
  if (!ownsFirst_) {
    const std::shared_ptr<Material>& shared = sharedMaterial();
    auto own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Standard");
    own->name = (shared ? shared->name : std::string("Default")) + " (Instance)";
    if (materials_.empty())
      materials_.push_back(std::move(own));
    else
      materials_[0] = std::move(own);
    ownsFirst_ = true;
  }
  return materials_[0].get();
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
  materials_ = std::move(ms);
  ownsFirst_ = false;
}

// Transforms the eight corners of the mesh's box and encloses them, so a rotated mesh may get a
// box larger than its tightest fit. Without a mesh or vertices the result is a single point at the
// object's position.
Bounds MeshRenderer::worldBounds() const {
  const glm::mat4 m = transform().localToWorld();
  if (!mesh || mesh->positions.empty()) {
    const glm::vec3 p(m[3]);
    return Bounds{p, p};
  }
  const Bounds& b = mesh->bounds();
  Bounds out;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose max or min for x, y and z: i = 5 gives (max.x, min.y, max.z).
    const glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                           (i & 4) ? b.max.z : b.min.z);
    const glm::vec3 w(m * glm::vec4(corner, 1.f));
    if (i == 0) {
      out.min = out.max = w;
    } else {
      out.min = glm::min(out.min, w);
      out.max = glm::max(out.max, w);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Cameras

ENG_DEFINE_COMPONENT(Camera) {
  b.field("fieldOfView", &Camera::fieldOfView);
  b.field("depth", &Camera::depth);
  b.field("nearClipPlane", &Camera::nearClipPlane);
  b.field("farClipPlane", &Camera::farClipPlane);
}

Camera::Camera() { all_.add(this); }
Camera::~Camera() { all_.remove(this); }

// The first live camera tagged MainCamera wins outright. Otherwise it is the one with the lowest
// depth, the earlier in the list on a tie, and null when no camera is live.
Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : all_) {
    if (!live(c)) continue;
    if (c->gameObject()->compareTag("MainCamera")) return c;
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

// Lowest depth first, with equal depths kept in list order. The caller's vector is cleared but
// keeps its storage, so reusing it from frame to frame saves allocations.
void Camera::enabledByDepth(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : all_)
    if (live(c)) out.push_back(c);
  // Insertion sort: stable without the buffer std::stable_sort allocates (a few cameras).
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1]->depth > out[j]->depth; --j) std::swap(out[j - 1], out[j]);
}

// Scales the normalised viewport to the canvas: (0.5, 0, 0.5, 1) on 1920 x 1080 gives (960, 0,
// 960, 1080).
Rect Camera::pixelRect() const {
  const glm::vec2 s = Screen::canvasSize();
  return Rect(viewport.x * s.x, viewport.y * s.y, viewport.width * s.x, viewport.height * s.y);
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

glm::mat4 Camera::viewMatrix() const {
  // World to camera space, with the camera looking down -z as GL projections expect (the
  // engine's forward is +z, so z flips).
  const Transform& t = transform();
  // Built from position and rotation alone, so a scale on the camera's object does not stretch the
  // view.
  glm::mat4 world = glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
  // The flip is applied after the inverse, in camera space: a point 5 units ahead of the camera
  // ends up at z = -5.
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const {
  // The limits keep the matrix finite: the tangent of half the angle stays bounded, near stays
  // above zero and far stays beyond near. The same field of view limits are used in
  // screenPointToRay() and worldToScreenPoint(), and the three must agree for picking to match the
  // picture.
  const float fov = std::clamp(fieldOfView, 0.01f, 179.f);
  const float nearP = std::max(nearClipPlane, 1e-4f);
  const float farP = std::max(farClipPlane, nearP + 1e-3f);
  return glm::perspective(glm::radians(fov), aspect(), nearP, farP);
}

Ray Camera::screenPointToRay(glm::vec2 canvasPoint) const {
  const Rect r = pixelRect();
  // Maps the viewport to -1..1, with 0 at its centre. A viewport without width or height uses 0
  // instead of dividing by zero.
  const float nx = r.width > 0.f ? (canvasPoint.x - r.x) / r.width * 2.f - 1.f : 0.f;
  const float ny = r.height > 0.f ? (canvasPoint.y - r.y) / r.height * 2.f - 1.f : 0.f;
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)) * 0.5f);
  // A point on the plane one unit ahead, in the engine's +z forward space. With a 60 degree field
  // of view tanHalf is about 0.577, so the top edge (ny = 1) lies at y = 0.577. Because z is
  // exactly 1, multiplying by the near distance below lands on the near plane; the normalised
  // direction would fall short of it away from the centre.
  const glm::vec3 local(nx * tanHalf * aspect(), ny * tanHalf, 1.f);
  const Transform& t = transform();
  const glm::quat q = t.rotation();
  Ray ray;
  ray.direction = glm::normalize(q * local);
  ray.origin = t.position() + q * (local * std::max(nearClipPlane, 0.f));  // on the near plane
  return ray;
}

// The reverse of screenPointToRay(). The returned z is the signed distance along the camera's
// forward axis: callers must check that it is positive, since a point behind the camera still gets
// x and y, mirrored. Points outside the viewport are not clamped to it.
glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const Rect r = pixelRect();
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)) * 0.5f);
  // Keeps the divisions below finite for a point level with the camera; the unmodified depth is
  // still what is returned.
  const float z = std::abs(local.z) > 1e-6f ? local.z : 1e-6f;
  const float nx = local.x / (z * tanHalf * aspect());
  const float ny = local.y / (z * tanHalf);
  return glm::vec3(r.x + (nx + 1.f) * 0.5f * r.width, r.y + (ny + 1.f) * 0.5f * r.height, local.z);
}

ENG_DEFINE_COMPONENT(Skybox) {}

// ---------------------------------------------------------------------------------------
// Lights

ENG_DEFINE_COMPONENT(Light) {
  b.field("intensity", &Light::intensity);
  b.field("range", &Light::range);
}

Light::Light() { all_.add(this); }
Light::~Light() { all_.remove(this); }

// ---------------------------------------------------------------------------------------
// Particle effects

ENG_DEFINE_COMPONENT(ParticleSystem) {
  b.field("loop", &ParticleSystem::loop);
  b.field("duration", &ParticleSystem::duration);
  b.field("emissionRate", &ParticleSystem::emissionRate);
}

namespace {
// Seeds come from a creation counter, not from Random, so effects neither use up the game's draws
// nor depend on its seed.
uint32_t nextParticleSeed() {
  static uint32_t counter = 0;
  return 0x9e3779b9u * ++counter + 0x7f4a7c15u;
}
}  // namespace

ParticleSystem::ParticleSystem(ParticleKind kind) : rng_(nextParticleSeed()) {
  setKind(kind);
  all_.add(this);
}

ParticleSystem::~ParticleSystem() {
  all_.remove(this);
  // A destroyed system left on the busy list would be a dangling pointer for the next
  // simulateBusy().
  if (busy_) std::erase(busyList_, this);
}

// busy_ is true exactly while the system is on the list. A second entry would simulate it twice
// per frame.
void ParticleSystem::markBusy() {
  if (busy_) return;
  busy_ = true;
  busyList_.push_back(this);
}

// A system that is not live keeps its place without ageing, unless it has stopped and is empty, in
// which case it is dropped.
void ParticleSystem::simulateBusy(float dt) {
  for (std::size_t i = 0; i < busyList_.size();) {
    ParticleSystem* p = busyList_[i];
    if (live(p)) p->simulate(dt);
    if (!p->playing_ && p->count_ == 0) {
      p->busy_ = false;
      // The last entry fills the gap and i stays put, so the moved system still gets its turn in
      // this pass.
      busyList_[i] = busyList_.back();
      busyList_.pop_back();
    } else {
      ++i;
    }
  }
}

// Particles already alive keep their look and motion, apart from fadeOut, because the rest was
// copied at their birth.
void ParticleSystem::setKind(ParticleKind kind) {
  kind_ = kind;
  // What each effect looks like by default; scenes tune from here.
  loop = false;
  // These defaults cover what only some kinds set. Speed, spread, gravity, lifetime, size and
  // colour have no default here, so every case must assign all six or the previous kind's values
  // remain.
  burstCount = 0;
  emissionRate = 0.f;
  duration = 1.f;
  direction = glm::vec3(0.f, 1.f, 0.f);
  area = glm::vec3(0.f);
  fadeOut = true;
  switch (kind) {
    case ParticleKind::Splash:
      burstCount = 40, duration = 0.5f, startSpeed = 6.f, spread = 0.35f, gravity = 9.81f,
      startLifetime = 1.2f;
      startSize = 0.35f, startColor = Color(0.85f, 0.93f, 1.f, 0.9f);
      break;
    case ParticleKind::Blood:
      // The burst gives 30 at once, and 20 a second over the default duration of 1 s adds about 20
      // more.
      burstCount = 30, emissionRate = 20.f, startSpeed = 1.5f, spread = 1.f, gravity = 0.5f,
      startLifetime = 2.f;
      startSize = 0.5f, startColor = Color(0.55f, 0.02f, 0.02f, 0.85f);
      break;
    case ParticleKind::Wake:
      loop = true, emissionRate = 30.f, startSpeed = 1.5f, spread = 0.5f, gravity = 2.f, startLifetime = 1.f;
      startSize = 0.6f, startColor = Color(1.f, 1.f, 1.f, 0.7f), area = glm::vec3(1.5f, 0.f, 0.5f);
      break;
    case ParticleKind::Rain:
      // With a mean lifetime of 1.2 s, 200 a second settles at about 240 drops alive, if
      // maxParticles leaves room.
      loop = true, emissionRate = 200.f, startSpeed = 18.f, spread = 0.02f, gravity = 0.f,
      startLifetime = 1.2f;
      startSize = 0.05f, startColor = Color(0.7f, 0.75f, 0.85f, 0.55f), area = glm::vec3(40.f, 0.f, 40.f);
      direction = glm::vec3(0.f, -1.f, 0.f), fadeOut = false;
      break;
    case ParticleKind::Snow:
      loop = true, emissionRate = 80.f, startSpeed = 1.2f, spread = 0.15f, gravity = 0.f, startLifetime = 6.f;
      startSize = 0.12f, startColor = Color::white, area = glm::vec3(40.f, 0.f, 40.f);
      direction = glm::vec3(0.f, -1.f, 0.f);
      break;
    case ParticleKind::LightningFlash:
      burstCount = 1, duration = 0.2f, startSpeed = 0.f, spread = 0.f, gravity = 0.f, startLifetime = 0.25f;
      startSize = 60.f, startColor = Color(0.9f, 0.92f, 1.f, 0.9f);
      break;
    case ParticleKind::Smoke:
      // Gravity is subtracted from the vertical speed, so the negative value makes smoke speed up
      // as it rises.
      loop = true, emissionRate = 8.f, startSpeed = 0.8f, spread = 0.25f, gravity = -0.3f,
      startLifetime = 4.f;
      startSize = 1.5f, startColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
      break;
    case ParticleKind::Sparkle:
      loop = true, emissionRate = 12.f, startSpeed = 0.5f, spread = 1.f, gravity = 0.f, startLifetime = 1.f;
      startSize = 0.2f, startColor = Color(1.f, 0.9f, 0.5f, 1.f);
      break;
  }
}

namespace {
// One draw in [0, 1): a hash of a counter value.
inline float hash01(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  // The top 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and rounding
  // cannot turn it into 1.
  return static_cast<float>(x >> 8) * (1.f / static_cast<float>(1u << 24));
}
// Odd, so a 32-bit counter moved by it passes through all 2^32 values before one repeats.
constexpr uint32_t kDrawStep = 0x9e3779b9u;
}  // namespace

void ParticleSystem::play() {
  // An effect on a hidden object does not play (showing it later with playOnAwake does).
  if (!isActiveAndEnabled()) {
    Log::debug("ParticleSystem on '" + (gameObject() ? gameObject()->name : std::string("?")) +
               "': not played while inactive");
    return;
  }
  // Playing again while already playing restarts the cycle and fires another burst; living
  // particles are kept.
  playing_ = emitting_ = true;
  markBusy();
  cycleTime_ = 0.f;
  emitDebt_ = 0.f;
  emit(burstCount);
}

// Living particles are left to finish: the system stays on the busy list until the last one has
// died. clear() is what removes them at once.
void ParticleSystem::stop() { playing_ = emitting_ = false; }

void ParticleSystem::clear() { count_ = 0; }

// Works without play(): the particles age and die, and no further ones follow.
void ParticleSystem::emit(int n) {
  // Never more than there is room for: a huge burst costs no more than a full one.
  n = std::min(n, std::clamp(maxParticles, 0, capacity) - count_);
  // The room is negative when maxParticles was lowered below the living count; nothing is born
  // then. With a limit of 100, 90 alive and 40 asked for, 10 are born.
  if (n <= 0 || !gameObject()) return;
  markBusy();
  const Emitter e = emitter();
  for (int i = 0; i < n; ++i) spawn(e);
}

Particle ParticleSystem::particle(int i) const {
  const auto k = static_cast<std::size_t>(i);
  const Birth& b = births_[k];
  const float age = clock_ - b.born;
  Particle p;
  p.velocity = b.velocity;
  p.velocity.y -= b.fall * age;
  p.position = b.at + b.velocity * age;
  p.position.y -= 0.5f * b.fall * age * age;
  p.color = b.color;
  p.startAlpha = b.color.a;
  if (fadeOut) p.color.a -= b.fade * age;
  p.size = b.size;
  p.age = age;
  p.lifetime = ends_[k] - b.born;
  return p;
}

// What all particles of one emit() call share, worked out once. base stays in the object's own
// space and is rotated by turn in spawn(); a direction of almost no length becomes straight up.
ParticleSystem::Emitter ParticleSystem::emitter() const {
  const Transform& t = transform();
  Emitter e;
  e.position = t.position();
  e.turn = glm::mat3_cast(t.rotation());
  e.base = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0.f, 1.f, 0.f);
  e.spread = std::clamp(spread, 0.f, 1.f);
  e.keep = 1.f - e.spread;
  return e;
}

// There must be a free slot: emit() has already limited the number, and nothing is checked here.
void ParticleSystem::spawn(const Emitter& e) {
  // The particle's eight draws, each from its own counter value.
  const uint32_t c = rng_;
  // Moves past the eight values used below, so the next particle's draws follow on without
  // overlap.
  rng_ = c + 8u * kDrawStep;
  float u[8];
  for (uint32_t i = 0; i < 8; ++i) u[i] = hash01(c + (i + 1u) * kDrawStep);
  const glm::vec3 offset((u[0] - 0.5f) * area.x, (u[1] - 0.5f) * area.y, (u[2] - 0.5f) * area.z);
  // A random direction on the unit sphere, blended in by `spread`.
  const float z = u[3] * 2.f - 1.f, r = std::sqrt(std::max(0.f, 1.f - z * z));
  const SinCos a = sinCosTurns(u[4]);
  const glm::vec3 any(r * a.cos, r * a.sin, z);
  glm::vec3 dir = e.base * e.keep + any * e.spread;
  const float square = glm::dot(dir, dir);
  // The blend can cancel out, for example at spread 0.5 with a random direction opposite to base;
  // base is then used rather than dividing by nearly zero.
  dir = square > 1e-12f ? dir * (1.f / std::sqrt(square)) : e.base;

  const auto k = static_cast<std::size_t>(count_++);
  Birth& b = births_[k];
  b.at = e.position + e.turn * offset;
  // Speed varies from 0.75 to 1.25 times startSpeed, so a splash at 6 gives 4.5 to 7.5. Size and
  // lifetime vary from 0.8 to 1.2 times.
  b.velocity = e.turn * dir * (startSpeed * (0.75f + 0.5f * u[5]));
  b.color = startColor;
  b.size = startSize * (0.8f + 0.4f * u[6]);
  // The floor keeps the division for fade finite when startLifetime is zero or negative.
  const float lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * u[7]));
  b.born = clock_;
  b.fall = gravity;
  // The alpha lost per second of life (the one division, here rather than at every read).
  b.fade = startColor.a / lifetime;
  // End times have an array of their own so that endedMask() can load neighbouring ones together.
  ends_[k] = clock_ + lifetime;
}

// Constant time, but the order of particles changes. Both arrays must move together; retiring the
// last particle just copies it onto itself.
void ParticleSystem::retire(int i) {
  const auto k = static_cast<std::size_t>(i), last = static_cast<std::size_t>(--count_);
  births_[k] = births_[last];
  ends_[k] = ends_[last];
}

namespace {
// Which of the eight end times at `ends` are over by `now`, a bit each (lane 0 the lowest).
unsigned endedMask(const float* ends, float now) {
#if defined(__SSE__)
  const __m128 t = _mm_set1_ps(now);
  return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(ends), t))) |
         static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(ends + 4), t))) << 4;
#elif defined(__ARM_NEON) && defined(__aarch64__)
  const float32x4_t t = vdupq_n_f32(now);
  const uint32x4_t bits = {1u, 2u, 4u, 8u};
  return vaddvq_u32(vandq_u32(vcleq_f32(vld1q_f32(ends), t), bits)) |
         vaddvq_u32(vandq_u32(vcleq_f32(vld1q_f32(ends + 4), t), bits)) << 4;
#else
  unsigned mask = 0;
  for (unsigned lane = 0; lane < 8; ++lane) mask |= (ends[lane] <= now ? 1u : 0u) << lane;
  return mask;
#endif
}
}  // namespace

// Births and ends shift by the same amount, so ages and remaining lives are kept: clock 257, born
// 256, end 258 becomes 0, -1 and 1.
void ParticleSystem::rebaseClock() {
  const float shift = clock_;
  for (int k = 0; k < count_; ++k) {
    births_[static_cast<std::size_t>(k)].born -= shift;
    ends_[static_cast<std::size_t>(k)] -= shift;
  }
  clock_ = 0.f;
}

// Ageing comes before emission, so slots freed in this step can be filled in it, and newborn
// particles start at age 0.
void ParticleSystem::simulate(float dt) {
  if (dt <= 0.f) return;
  // A float clock holds ages to 30 microseconds or better up to 256 s; it starts again from
  // 0 there, so that never wears thinner.
  if (clock_ > 256.f) rebaseClock();
  clock_ += dt;
  // The particles whose life is over go; each is replaced by the last one. The end times are
  // tested eight at a time, from the last block to the first and, in a block, from its last
  // particle down: the last particle, moved into a freed slot, has then already been found
  // alive. A block may read past the live ones (still within the column); those lanes are
  // masked off.
  static_assert(capacity % 8 == 0);
  // With 13 particles the blocks start at 8 and then 0. With none, -1 & ~7 is -8 and the loop does
  // not run.
  for (int base = (count_ - 1) & ~7; base >= 0; base -= 8) {
    const int live = count_ - base;
    unsigned ended = endedMask(&ends_[static_cast<std::size_t>(base)], clock_);
    // For 13 particles the block at 8 holds 5 living ones, so the mask is binary 11111.
    if (live < 8) ended &= (1u << live) - 1u;
    while (ended) {
      // The highest set bit; the loop condition guarantees there is one, as __builtin_clz is
      // undefined for 0.
      const int lane = 31 - __builtin_clz(ended);
      retire(base + lane);
      ended &= ~(1u << lane);
    }
  }
  if (emitting_) {
    cycleTime_ += dt;
    // Emission is clamped per frame to the room left: a rate of 1e10 (or a NaN) must not
    // loop for ever or pile up a debt that floats cannot count down.
    const float rate = std::isfinite(emissionRate) ? std::max(emissionRate, 0.f) : 0.f;
    emitDebt_ = std::min(emitDebt_ + rate * dt, static_cast<float>(capacity) + 1.f);
    const int due = static_cast<int>(emitDebt_);
    // The fraction carries over: 20 a second at 60 frames a second adds a third per frame, so
    // about every third frame emits one. The whole part is subtracted even if emit() had no room,
    // so missed particles are not made up later.
    emitDebt_ -= static_cast<float>(due);
    emit(due);
    if (cycleTime_ >= duration) {
      if (loop && duration > 0.f) {
        // Keeps the overshoot so cycles do not drift: 0.52 with a duration of 0.5 goes on from
        // 0.02. A step longer than several cycles still fires one burst. A zero duration takes the
        // other branch, since fmod by zero gives NaN.
        cycleTime_ = std::fmod(cycleTime_, duration);
        emit(burstCount);
      } else {
        emitting_ = false;
      }
    }
  }
  // A finished effect counts as playing until its last particle is gone; simulateBusy() then takes
  // it off the list.
  if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

// Particles must go as well as the emission: a disabled system is not simulated, so they would
// stay frozen and reappear when it is enabled again.
void ParticleSystem::onDisable() {
  stop();
  clear();
}

// ---------------------------------------------------------------------------------------
// Render settings

void RenderSettings::reset() {
  skybox.reset();
  ambientLight = Color(0.21f, 0.23f, 0.26f, 1.f);
  fog = false;
  fogDensity = 0.01f;
  fogColor = Color(0.5f, 0.5f, 0.5f, 1.f);
  sun.reset();
}

// ---------------------------------------------------------------------------------------
// The water's swell (the water shader's vertex step, term for term)

float Swell::height(const Material& water, float x, float z, float seconds) {
  // The names are looked up on the first call only; later calls search the material by id.
  static const PropertyId heightId = Material::propertyId("_WaveHeight");
  static const PropertyId speedId = Material::propertyId("_WaveSpeed");
  const float a = water.getFloat(heightId, 0.35f);
  const float t = seconds * water.getFloat(speedId, 1.f);
  constexpr float tau = 6.2832f;
  const float p0 = tau / 38.f * (0.96f * x + 0.28f * z) + 1.1f * t;
  const float p1 = tau / 27.f * (0.8f * x + 0.6f * z) + 1.5f * t;
  const float p2 = tau / 21.f * (0.95f * x - 0.31f * z) + 2.1f * t;
  const float p3 = tau / 17.f * (0.55f * x + 0.835f * z) + 2.4f * t;
  // The four weights add up to 2.1, so the height stays within 2.1 times a, about 0.735 either way
  // at the fallback of 0.35. At the origin at time 0 it is 0.
  return a * (std::sin(p0) + 0.6f * std::sin(p1) + 0.3f * std::sin(p2) + 0.2f * std::sin(p3));
}

namespace systems {
void particlesUpdate(float dt) { ParticleSystem::simulateBusy(dt); }
}  // namespace systems

}  // namespace eng
