/*
 * Builds a scene's surroundings under one root object: buildBase sets the sky, fog, sun and water
 * from the colours lookOf returns, a scenery function places the land in rings round the origin,
 * and addShoreFoam then outlines it. The foam step has to come last of the three, because it finds
 * the pieces among the root's children by the tag that place gives them. The menu backdrop takes
 * the same path with the island set, then adds a camera, a boat and a shark.
 */
#include "scenes/Environment.h"

#include <cmath>
#include <glm/mat4x4.hpp>
#include <string>
#include <utility>

#include "data/Names.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/kit/Models.h"
#include "scenes/parts/ShoreWash.h"

using eng::Color;
using glm::vec3;

namespace {

// lookOf fills this by position, and neighbouring members share a type. Reordering the colours
// here without reordering the lists there would still compile and quietly swap them.
struct Look {
  Color waterBase, waterReflection;
  Color skyTint, skyGround, skyTintMul;
  float exposure;
  Color fog;
  float fogDensity;
  Color ambient;
  Color sunColour;
  float sunIntensity;
  vec3 sunEuler;
};

Look lookOf(int environment) {
  switch (environment) {
    case 2:  // island: turquoise shallows under a bright sky
      return {Color(0.03f, 0.50f, 0.58f),
              Color(0.55f, 0.86f, 0.90f),
              Color(0.30f, 0.58f, 0.92f),
              Color(0.70f, 0.80f, 0.82f),
              Color::white,
              1.15f,
              Color(0.72f, 0.86f, 0.93f),
              0.0028f,
              Color(0.42f, 0.46f, 0.50f),
              Color(1.f, 0.96f, 0.88f),
              1.15f,
              vec3(48.f, -35.f, 0.f)};
    case 3:  // snow: steel-blue water, pale cold sky
      return {Color(0.14f, 0.26f, 0.38f),
              Color(0.62f, 0.72f, 0.80f),
              Color(0.55f, 0.66f, 0.78f),
              Color(0.80f, 0.84f, 0.88f),
              Color::white,
              1.05f,
              Color(0.80f, 0.85f, 0.90f),
              0.0045f,
              Color(0.48f, 0.52f, 0.58f),
              Color(0.92f, 0.95f, 1.f),
              0.95f,
              vec3(30.f, 20.f, 0.f)};
    case 1:  // mountain: deep blue-green water under grey-green peaks
    default:
      return {Color(0.04f, 0.24f, 0.27f),
              Color(0.42f, 0.58f, 0.62f),
              Color(0.38f, 0.56f, 0.78f),
              Color(0.45f, 0.50f, 0.47f),
              Color::white,
              1.f,
              Color(0.62f, 0.72f, 0.76f),
              0.0035f,
              Color(0.38f, 0.42f, 0.44f),
              Color(1.f, 0.95f, 0.86f),
              1.05f,
              vec3(42.f, -40.f, 0.f)};
  }
}

EnvironmentScenery buildBase(int environment, const char* rootName) {
  const Look look = lookOf(environment);
  EnvironmentScenery s;
  s.root = eng::GameObject::create(rootName);

  // Sky and the scene's light.
  s.skyMaterial = std::make_shared<eng::Material>("Skybox", "Sky");
  s.skyMaterial->setColor("_SkyTint", look.skyTint);
  s.skyMaterial->setColor("_GroundColor", look.skyGround);
  s.skyMaterial->setColor("_Tint", look.skyTintMul);
  s.skyMaterial->setFloat("_Exposure", look.exposure);
  s.skyMaterial->setFloat("_Clouds", 0.34f);
  s.skyMaterial->setColor("_CloudColor", Color::white);
  s.skyMaterial->setColor("_CloudShade", Color(0.7f, 0.77f, 0.87f));
  // RenderSettings is shared by the whole program and not tied to the root, so building another
  // scenery replaces the sky, ambient light, fog and sun of the one before.
  eng::RenderSettings::skybox = s.skyMaterial;
  eng::RenderSettings::ambientLight = look.ambient;
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogColor = look.fog;
  eng::RenderSettings::fogDensity = look.fogDensity;

  auto* sunObject = eng::GameObject::create("Sun", s.root);
  sunObject->transform().setLocalEulerAngles(look.sunEuler);
  s.sun = sunObject->addComponent<eng::Light>();
  s.sun->type = eng::LightType::Directional;
  s.sun->color = look.sunColour;
  s.sun->intensity = look.sunIntensity;
  eng::RenderSettings::sun = eng::Ref<eng::Light>(s.sun);

  // The sea: a wide grid whose waves move in the water shader.
  s.waterMaterial = std::make_shared<eng::Material>("Water", "Water");
  s.waterMaterial->setColor("_BaseColor", look.waterBase);
  s.waterMaterial->setColor("_ReflectionColor", look.waterReflection);
  s.waterMaterial->setFloat("_WaveHeight", 0.22f);
  s.waterMaterial->setFloat("_WaveSpeed", 1.f);
  s.water = Models::addModel(s.root, "Water", Models::waterGrid(1200.f, 150, 170.f), s.waterMaterial);
  return s;
}

// A piece of scenery: tagged so boats stop at it, with a solid collider made of the very
// triangles it is drawn with, so boats and shots stop at what the player sees, whatever
// shape the model has.
eng::GameObject* place(eng::GameObject* parent, const char* name, const std::shared_ptr<eng::Mesh>& mesh,
                       vec3 position, float yaw, float scale,
                       std::shared_ptr<eng::Material> material = Models::sceneryMaterial()) {
  auto* o = Models::addModel(parent, name, mesh, std::move(material));
  // addShoreFoam looks for this tag too: a piece without it gets no foam.
  o->tag = tags::environment;
  o->transform().localPosition = position;
  o->transform().setLocalEulerAngles(vec3(0.f, yaw, 0.f));
  o->transform().localScale = vec3(scale);
  if (mesh) o->addComponent<eng::MeshCollider>()->setMesh(std::shared_ptr<const eng::Mesh>(mesh));
  return o;
}

// Degrees run from +z towards +x: 0 at radius 230 gives (0, 0, 230), and 90 gives (230, 0, 0).
vec3 onRing(float degrees, float radius) {
  float a = degrees * 3.14159265f / 180.f;
  return vec3(std::sin(a) * radius, 0.f, std::cos(a) * radius);
}

// The foam where the sea meets each piece of scenery under `root`, all in one mesh drawn
// at once ("ShoreFoam"): drawn only, boats and shots pass over it.
void addShoreFoam(eng::GameObject* root) {
  eng::MeshBuilder foam;
  // Each piece's vertices go from its own space to the world and then into the root's space,
  // because the foam mesh hangs under the root and would otherwise have the root's placement
  // applied twice.
  const glm::mat4 toRoot = glm::inverse(root->transform().localToWorld());
  for (eng::GameObject* o : root->children()) {
    // Passes over the sun and the water, which are also children of the root but are not tagged by
    // buildBase.
    if (o->tag != tags::environment) continue;
    const auto* r = o->getComponent<eng::MeshRenderer>();
    if (!r || !r->mesh) continue;
    if (auto ring = Models::shoreFoam(*r->mesh)) foam.append(*ring, toRoot * o->transform().localToWorld());
  }
  // The foam object is added only after the loop, since it becomes a child of the very root whose
  // children are walked above. With no foam gathered, no object is made.
  if (foam.vertexCount() > 0)
    Models::addModel(root, "ShoreFoam", foam.build("ShoreFoam"), Models::foamMaterial())
        ->addComponent<ShoreWash>();
}

void mountainScenery(eng::GameObject* root) {
  const float angles[] = {-70.f, -35.f, 0.f, 30.f, 65.f, 110.f, 160.f, 205.f, 250.f};
  for (int i = 0; i < 9; ++i) {
    // The radius cycles through 230, 260 and 290, so neighbouring peaks stand at different depths.
    // The loop count must match the length of `angles`.
    float r = 230.f + 30.f * static_cast<float>(i % 3);
    place(root, "Mountain", Models::mountain(i % 4), onRing(angles[i], r), angles[i] * 1.7f,
          1.2f + 0.15f * (i % 2));
  }
  for (int i = 0; i < 6; ++i) {
    float a = 20.f + i * 60.f;
    place(root, "Rock", Models::rock(i), onRing(a, 70.f + 12.f * (i % 3)), a, 1.3f);
  }
}

void islandScenery(eng::GameObject* root) {
  const float angles[] = {-50.f, 15.f, 70.f, 140.f, 200.f, 265.f};
  for (int i = 0; i < 6; ++i) {
    // Radii cycle through 110, 145 and 180, while the scale alternates between 1.2 and 1.5.
    float r = 110.f + 35.f * static_cast<float>(i % 3);
    place(root, "Island", Models::island(), onRing(angles[i], r), angles[i] * 2.3f, 1.2f + 0.3f * (i % 2));
  }
  for (int i = 0; i < 5; ++i) {
    float a = 40.f + i * 72.f;
    place(root, "Rock", Models::rock(i), onRing(a, 60.f + 15.f * (i % 2)), a, 0.9f);
  }
}

void snowScenery(eng::GameObject* root) {
  for (int i = 0; i < 12; ++i) {
    float a = i * 30.f + 7.f * static_cast<float>(i % 3);
    // Even pieces start from 150 and odd ones from 95, and the i % 4 term spreads them further:
    // the first four stand at 150, 115, 190 and 155, then the pattern repeats.
    float r = (i % 2 ? 95.f : 150.f) + 20.f * static_cast<float>(i % 4);
    place(root, "Iceberg", Models::iceberg(i), onRing(a, r), a * 1.3f, 1.f + 0.35f * (i % 3),
          Models::iceMaterial());
  }
  for (int i = 0; i < 4; ++i) {
    // The last angle is 365, which onRing places the same as 5.
    float a = 200.f + i * 55.f;
    place(root, "Mountain", Models::mountain(i + 4), onRing(a, 300.f), a, 1.4f);  // snowbound
  }
}

}  // namespace

EnvironmentScenery buildEnvironmentScenery(int environment) {
  if (environment < 1 || environment > 3) {
    eng::Log::warn("environment " + std::to_string(environment) +
                   " is not 1, 2 or 3: building the mountains");
    // Needed before both steps below. lookOf would fall back to the mountain colours by itself,
    // but the switch's default builds snow, so a value of 7 left as it is would put icebergs under
    // a mountain sky.
    environment = 1;
  }
  EnvironmentScenery s = buildBase(environment, "EnvironmentRoot");
  switch (environment) {
    case 1:
      mountainScenery(s.root);
      break;
    case 2:
      islandScenery(s.root);
      break;
    default:
      snowScenery(s.root);
      break;
  }
  addShoreFoam(s.root);
  return s;
}

EnvironmentScenery buildMenuBackdrop() {
  // The 2 picks the island colours and has to agree with the islandScenery call that follows;
  // nothing else ties the two together.
  EnvironmentScenery s = buildBase(2, "MenuBackdrop");
  islandScenery(s.root);
  addShoreFoam(s.root);
  // The menu's own view of the bay, drawn under any camera the menu adds.
  auto* camObject = eng::GameObject::create("BackdropCamera", s.root);
  camObject->transform().localPosition = vec3(0.f, 6.f, 0.f);
  camObject->transform().setLocalEulerAngles(vec3(7.f, 18.f, 0.f));
  auto* cam = camObject->addComponent<eng::Camera>();
  cam->depth = -10.f;
  cam->fieldOfView = 55.f;
  // A boat at anchor and a shark's fin in the bay.
  auto* boat = eng::GameObject::create("BackdropBoat", s.root);
  boat->transform().localPosition = vec3(7.f, 0.f, 22.f);
  boat->transform().setLocalEulerAngles(vec3(0.f, 125.f, 0.f));
  Models::addBoat(boat);
  auto* shark = eng::GameObject::create("BackdropShark", s.root);
  shark->transform().localPosition = vec3(-2.f, -0.2f, 16.f);
  shark->transform().setLocalEulerAngles(vec3(0.f, 70.f, 0.f));
  Models::addShark(shark, Models::SharkKind::Blue);
  return s;
}
