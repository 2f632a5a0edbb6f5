#pragma once
// The render model: materials, mesh renderers, cameras, sky, lights, particle effects and the
// scene's render settings. It is plain data that a backend walks each frame (the static live
// lists below); nothing here knows about GL. The headless backend keeps it all as data.
#include <array>
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.h"
#include "engine/live_list.h"
#include "engine/mesh.h"
#include "engine/rect.h"
#include "engine/scene.h"

namespace eng {

// ---------------------------------------------------------------------------------------
// Materials

// What a shader name means to a backend's draw loop, resolved when a material's shader is
// set, so drawing switches on it instead of comparing names.
enum class RenderRole : uint8_t { Unlit, Lit, Specular, Diffuse, Water, Sky };

// Shader names the renderers know, each interned once into a small id with its role:
// "Standard" (lit), "Specular" and "Mobile/Bumped Specular" (specular), "Mobile/Bumped
// Diffuse" (plain diffuse), "Unlit", "Unlit/Transparent" and "Particles" (unlit), "Water",
// "Skybox" (sky).
using ShaderId = int;
class Shader {
 public:
  static bool exists(std::string_view name);
  // Adds a name (a backend may support more); idempotent.
  static void add(std::string_view name, RenderRole role = RenderRole::Lit);
  // The id of a known name, or -1.
  static ShaderId id(std::string_view name);
  static const std::string& name(ShaderId id);
  static RenderRole role(ShaderId id);
};

// Property names are interned once into small integer ids, so hot code (a backend's draw
// loop) never compares strings. The by-name calls intern on use.
using PropertyId = int;

// A shader name plus named float and colour properties. The main colour is the colour
// property "_Color". Shared via std::shared_ptr<Material>; a renderer can make its own copy
// (MeshRenderer::material()) when one object's colour changes.
class Material {
 public:
  explicit Material(std::string shaderName = "Standard", std::string materialName = {});
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;

  static PropertyId propertyId(std::string_view property);
  static const std::string& propertyName(PropertyId id);

  const std::string& shader() const { return Shader::name(shader_); }
  ShaderId shaderId() const { return shader_; }
  RenderRole role() const { return role_; }
  // Swaps the shader by name; an unknown name is logged and the shader stays as it was.
  bool setShader(std::string_view shaderName);

  void setFloat(std::string_view property, float v) { setFloat(propertyId(property), v); }
  void setFloat(PropertyId id, float v);
  // Missing properties read as `fallback`.
  float getFloat(std::string_view property, float fallback = 0.f) const;
  float getFloat(PropertyId id, float fallback = 0.f) const;
  void setColor(std::string_view property, Color c) { setColor(propertyId(property), c); }
  void setColor(PropertyId id, Color c);
  Color getColor(std::string_view property, Color fallback = Color::white) const;
  Color getColor(PropertyId id, Color fallback = Color::white) const;
  bool hasProperty(std::string_view property) const;
  bool hasProperty(PropertyId id) const;

  Color color() const;  // "_Color"
  void setColor(Color c);

  // Opaque geometry draws at 2000, transparent things from 3000 (back to front).
  int renderQueue = 2000;
  bool transparent() const { return renderQueue >= 3000; }
  void setTransparent(bool on) { renderQueue = on ? 3000 : 2000; }

  // Bumped on every change, so a backend can cache uniforms.
  uint32_t version() const { return version_; }

  struct FloatProp {
    PropertyId id;
    float value;
  };
  struct ColorProp {
    PropertyId id;
    Color value;
  };
  const std::vector<FloatProp>& floats() const { return floats_; }
  const std::vector<ColorProp>& colors() const { return colors_; }

 private:
  ShaderId shader_ = 0;
  RenderRole role_ = RenderRole::Lit;
  std::vector<FloatProp> floats_;
  std::vector<ColorProp> colors_;
  uint32_t version_ = 1;
};

// ---------------------------------------------------------------------------------------
// Renderers

// Draws a mesh with one material per submesh (this engine's meshes have one submesh, so the
// first material is the one used; extra entries are kept for content that sets several).
class MeshRenderer : public Component {
  ENG_COMPONENT(MeshRenderer)
 public:
  MeshRenderer();
  ~MeshRenderer() override;

  std::shared_ptr<Mesh> mesh;
  bool castShadows = true;  // kept for content; the renderers draw no shadows

  // The material as shared with other renderers. Setting it drops this renderer's own copy.
  const std::shared_ptr<Material>& sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy: the first call clones the shared material (creating a
  // "Standard" one when there is none), later calls return the same copy.
  Material* material();
  void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);

  // World-space box around the mesh (empty box at the object's position without a mesh).
  Bounds worldBounds() const;

  static const std::vector<MeshRenderer*>& all() { return all_.items(); }

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  bool ownsFirst_ = false;
  static inline LiveList<MeshRenderer> all_;
};

// ---------------------------------------------------------------------------------------
// Cameras, sky and lights

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // unit length
  glm::vec3 at(float d) const { return origin + direction * d; }
};

enum class ClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

// A perspective camera looking along its object's forward (+z). Screen points are canvas
// pixels (origin bottom left, Screen::canvasSize()), like touches.
class Camera : public Component {
  ENG_COMPONENT(Camera)
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;  // cameras draw in increasing depth; higher is on top
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  Rect viewport{0.f, 0.f, 1.f, 1.f};   // normalised part of the screen
  uint32_t cullingMask = 0xffffffffu;  // bit n draws objects on layer n

  // The enabled camera tagged "MainCamera", else the first enabled one by depth; null if none.
  // Cheap (a walk over the few cameras), so the game may ask each frame.
  static Camera* main();
  // Every camera (enabled or not) in creation order; a backend sorts the live ones by depth.
  static const std::vector<Camera*>& all() { return all_.items(); }
  // Enabled cameras on active objects, by depth (stable); fills `out` without allocating
  // once it has grown.
  static void enabledByDepth(std::vector<Camera*>& out);

  // Width / height of the viewport on the canvas.
  float aspect() const;
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  // A ray from the camera through a canvas point.
  Ray screenPointToRay(glm::vec2 canvasPoint) const;
  // Canvas x, y of a world point, and z its distance along the camera's forward (negative
  // behind the camera).
  glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
  // Viewport rect in canvas pixels.
  Rect pixelRect() const;

 private:
  static inline LiveList<Camera> all_;
};

// On a camera: its material replaces the render settings' sky material for that camera.
class Skybox : public Component {
  ENG_COMPONENT(Skybox)
 public:
  std::shared_ptr<Material> material;
};

enum class LightType { Directional, Point };

class Light : public Component {
  ENG_COMPONENT(Light)
 public:
  Light();
  ~Light() override;

  LightType type = LightType::Directional;  // a directional light shines along its forward
  Color color = Color::white;
  float intensity = 1.f;
  float range = 10.f;  // point lights

  static const std::vector<Light*>& all() { return all_.items(); }

 private:
  static inline LiveList<Light> all_;
};

// ---------------------------------------------------------------------------------------
// Particle effects

enum class ParticleKind { Splash, Blood, Wake, Rain, Snow, LightningFlash, Smoke, Sparkle };

struct Particle {
  glm::vec3 position{0.f};  // world space
  glm::vec3 velocity{0.f};
  Color color = Color::white;
  float size = 1.f;
  float age = 0.f;
  float lifetime = 1.f;
  float startAlpha = 1.f;
};

// A small fixed-capacity particle simulation. Each kind sets sensible defaults (shape,
// gravity, colour, size, speed, lifetime, burst or stream) which a scene may then tune. The
// live particles are particle(0 .. particleCount()), drawn as camera-facing billboards.
// Simulated in scaled game time by systems::particlesUpdate, only while the object is
// active; nothing is allocated after construction.
//
// A particle flies free from its birth: a straight line under its own gravity, its alpha
// falling evenly to 0 over its life. That motion has an exact form, so a particle keeps only
// where, when and how it started, and where it is and how it looks at the effect's present
// time are worked out when it is read (as a vertex shader would). A step only advances the
// effect's clock, ends the particles whose time is up and emits the new ones.
class ParticleSystem : public Component {
  ENG_COMPONENT(ParticleSystem)
 public:
  static constexpr int capacity = 256;

  explicit ParticleSystem(ParticleKind kind = ParticleKind::Splash);
  ~ParticleSystem() override;

  // Sets the kind and resets the tuning values to that kind's defaults.
  void setKind(ParticleKind kind);
  ParticleKind kind() const { return kind_; }

  // Tuning.
  bool loop = false;
  bool playOnAwake = false;
  float duration = 1.f;         // seconds of emission per cycle
  float emissionRate = 0.f;     // particles per second while emitting
  int burstCount = 0;           // particles emitted at the start of each cycle
  int maxParticles = capacity;  // clamped to capacity
  Color startColor = Color::white;
  float startSize = 0.3f;
  float startSpeed = 3.f;
  float startLifetime = 1.f;
  float gravity = 9.81f;               // downward acceleration
  glm::vec3 direction{0.f, 1.f, 0.f};  // emission direction in the emitter's space
  float spread = 0.3f;                 // 0 = straight along `direction`, 1 = any direction
  glm::vec3 area{0.f};                 // emission box size (rain and snow fall from a box above)
  bool fadeOut = true;                 // alpha falls to 0 over a particle's life

  // Starts (or restarts) a cycle: the burst, then the stream. A non-looping effect stops
  // emitting after `duration` and stops playing once its last particle is gone. Does nothing
  // while the object is inactive or the component disabled.
  void play();
  // Stops emitting (isPlaying reads false at once); live particles finish their lives.
  void stop();
  // Removes every live particle.
  void clear();
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  // Emits n particles now (within the capacity).
  void emit(int n);

  int particleCount() const { return count_; }
  // Live particle i (0 <= i < particleCount()), put together from the simulation's columns.
  Particle particle(int i) const;

  // Advances the simulation; called by systems::particlesUpdate.
  void simulate(float dt);
  // Advances every effect that plays or still has particles (the others have nothing to do).
  static void simulateBusy(float dt);

  static const std::vector<ParticleSystem*>& all() { return all_.items(); }

  void onEnable() override;
  void onDisable() override;

 private:
  // The placement and direction every particle of one emission starts from.
  struct Emitter {
    glm::vec3 position, base;
    glm::mat3 turn;      // the emitter's world rotation
    float spread, keep;  // the random direction's share and the base direction's
  };
  Emitter emitter() const;
  void spawn(const Emitter& e);
  void retire(int i);  // the last particle takes slot i

  // A particle's birth state, written once; its end time is kept apart in one column, the
  // only thing a step reads of every particle.
  struct Birth {
    glm::vec3 at{0.f}, velocity{0.f};
    float born = 0.f, fall = 0.f, fade = 0.f, size = 0.f;
    Color color;  // the alpha is the start alpha; it falls by `fade` a second
  };
  // Moves the clock and every birth time back by the clock's value, so ages stay exact.
  void rebaseClock();
  ParticleKind kind_ = ParticleKind::Splash;
  std::array<Birth, capacity> births_{};
  alignas(32) std::array<float, capacity> ends_{};
  int count_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.f;
  float emitDebt_ = 0.f;
  float clock_ = 0.f;           // the effect's own time, in the steps' scaled seconds
  uint32_t rng_ = 0x9e3779b9u;  // the counter the draws hash: each effect its own stream
  static inline LiveList<ParticleSystem> all_;
  void markBusy();
  bool busy_ = false;                                    // in busyList_
  static inline std::vector<ParticleSystem*> busyList_;  // playing or holding particles
};

// ---------------------------------------------------------------------------------------
// Render settings of the scene

// The sky material's properties: colours "_SkyTint", "_GroundColor", "_Tint", float
// "_Exposure". The water material's colours: "_BaseColor", "_ReflectionColor".
class RenderSettings {
 public:
  static inline std::shared_ptr<Material> skybox;
  static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1.f};
  static inline bool fog = false;
  static inline float fogDensity = 0.01f;  // exponential fog
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
  static inline Ref<Light> sun;

  // Back to a fresh scene: no sky, default ambient, fog off, no sun.
  static void reset();
};

// ---------------------------------------------------------------------------------------
// The water's swell

// How the surface of a "Water" material moves: four directional swells over its mesh, their
// height set by "_WaveHeight" (0.35 when unset) and their pace by "_WaveSpeed" (1), on the
// renderers' water clock (the unscaled time). The backends' water shader moves its vertices
// by the same sum; what rides on the water (a shark's back and fin) reads its height here.
struct Swell {
  static constexpr float reach = 2.1f;  // the highest crest over the mesh, in wave heights
  // The surface's height over the mesh at the world point (x, z), `seconds` into the clock.
  static float height(const Material& water, float x, float z, float seconds);
};

// The engine loop's hook: simulates the particle effects in scaled time.
namespace systems {
void particlesUpdate(float dt);
}  // namespace systems

}  // namespace eng
