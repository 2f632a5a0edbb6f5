#pragma once
// The visible world of a scene: water, sky, sun, fog and the scenery around the play area.
#include <memory>

namespace eng {
class GameObject;
class Light;
class Material;
}  // namespace eng

// What the weather of a level retunes: the water's and the sky's materials and the sun.
struct EnvironmentScenery {
  eng::GameObject* root = nullptr;               // "EnvironmentRoot"
  eng::GameObject* water = nullptr;              // "Water"
  std::shared_ptr<eng::Material> waterMaterial;  // "Water": "_BaseColor", "_ReflectionColor"
  std::shared_ptr<eng::Material> skyMaterial;    // "Skybox": "_SkyTint", "_GroundColor", "_Tint", "_Exposure"
  eng::Light* sun = nullptr;                     // "Sun", also RenderSettings::sun
};

// Environment 1 mountain, 2 island, 3 snow (others are logged and read as 1). The scenery
// objects are tagged "Environment" and have solid colliders so boats stop at them.
EnvironmentScenery buildEnvironmentScenery(int environment);

// The calm island bay behind the main menu.
EnvironmentScenery buildMenuBackdrop();
