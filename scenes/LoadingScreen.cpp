/*
 * Puts a loading canvas together from the UI kit, with a ring drawn in code and a LoadingRotate on
 * its object, and can also show that canvas at once by rendering and presenting a single frame
 * directly.
 */
#include "scenes/LoadingScreen.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "environment/LoadingRotate.h"
#include "scenes/kit/UiKit.h"

using eng::Color;
using eng::GameObject;
using glm::vec2;

GameObject* buildLoadingScreen(GameObject* parent) {
  using namespace uikit;
  auto* loading = GameObject::create("LoadingCanvas", parent);
  loading->addComponent<eng::Canvas>()->sortOrder = 200;
  image(fullScreen(loading, "Backdrop"), Color(0.03f, 0.09f, 0.16f, 1.f));
  shadowedLabel(loading, "Title", kCentre, vec2(0.f, 60.f), vec2(900.f, 120.f), "SHARK HUNT", 96, kGold);
  label(loading, "Loading", kCentre, vec2(0.f, -150.f), vec2(400.f, 48.f), "Loading...", 32);
  // A ring with a gap that turns while the menu scene starts.
  auto ring = drawnIcon("LoadingRing", kWhite, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    // The gap is the wedge from the u axis up to the slope 1.2, about 50 degrees. The point (0.6,
    // 0.5) has r near 0.78, but 0.5 < 0.72 leaves it clear.
    const bool gap = u > 0.f && v > 0.f && v < u * 1.2f;
    return (r > 0.62f && r < 0.95f && !gap) ? 1.f : 0.f;
  });
  icon(loading, "Spinner", kCentre, vec2(0.f, -70.f), 72.f, ring)
      ->gameObject()
      ->addComponent<LoadingRotate>();
  return loading;
}

GameObject* showLoadingScreenNow() {
  GameObject* screen = buildLoadingScreen(GameObject::create("FirstLoadingScreen"));
  eng::UI::refreshDrawList();
  eng::Backend* backend = eng::Engine::backend();
  backend->render();
  backend->present();
  return screen;
}
