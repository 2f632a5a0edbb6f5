// A shark's drawn body rides the swell near the surface, its back over the water, while its
// root (its place, depth and hit colliders) stays where its steering put it; the water's
// swell as the CPU reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "scenes/kit/Models.h"
#include "scenes/parts/SharkSwim.h"

namespace {

using glm::vec3;

class SharkRide : public ::testing::Test {
 protected:
  // Objects live in the engine's scene between tests, and the test without water relies on
  // starting with no sea in it.
  void SetUp() override { eng::Engine::reset(); }
  void TearDown() override { eng::Engine::reset(); }

  // Both wave values are set explicitly, so the expected heights do not hang on the defaults of an
  // unset material.
  static std::shared_ptr<eng::Material> sea(float waveHeight) {
    auto m = std::make_shared<eng::Material>("Water", "Sea");
    m->setFloat("_WaveHeight", waveHeight);
    m->setFloat("_WaveSpeed", 1.f);
    return m;
  }
  // The level is the height of the still surface; the swell goes up and down from there.
  static eng::GameObject* addSea(std::shared_ptr<eng::Material> m, float level = 0.f) {
    auto* water = Models::addModel(nullptr, "Water", Models::waterGrid(200.f, 20, 0.f), std::move(m));
    water->transform().localPosition = vec3(0.f, level, 0.f);
    return water;
  }
};

TEST_F(SharkRide, TheSwellStaysWithinItsReachMovesAndScalesWithTheWaveHeight) {
  const auto calm = sea(0.f), low = sea(0.1f), high = sea(0.3f);
  const eng::Material unset("Water");
  float top = 0.f, bottom = 0.f, changed = 0.f, unsetTop = 0.f;
  for (int i = 0; i < 4000; ++i) {
    // Walks a grid of 63 columns, x from -110 to about 119, the integer division moving z on one
    // row after each 63 samples. Time advances with every sample, so place and phase vary
    // together.
    const float x = static_cast<float>(i % 63) * 3.7f - 110.f, z = static_cast<float>(i / 63) * 4.1f - 120.f;
    const float t = static_cast<float>(i) * 0.37f;
    EXPECT_EQ(eng::Swell::height(*calm, x, z, t), 0.f);
    const float h = eng::Swell::height(*high, x, z, t);
    EXPECT_NEAR(eng::Swell::height(*low, x, z, t), h / 3.f, 1e-5f) << "the heights scale with _WaveHeight";
    top = std::max(top, h);
    bottom = std::min(bottom, h);
    changed = std::max(changed, std::abs(eng::Swell::height(*high, x, z, t + 1.f) - h));
    unsetTop = std::max(unsetTop, eng::Swell::height(unset, x, z, t));
  }
  // Swell::reach is the bound for a wave height of 1, so it is multiplied by the height in use.
  const float reach = eng::Swell::reach * 0.3f;
  EXPECT_LE(top, reach);
  EXPECT_GE(bottom, -reach);
  // Together with the upper bound this keeps the reach honest: a far too generous value would pass
  // the first check but fail here.
  EXPECT_GT(top, 0.7f * reach) << "the crests come near the reach";
  EXPECT_LT(bottom, -0.7f * reach);
  EXPECT_GT(changed, 0.3f) << "the swell moves with the clock";
  EXPECT_GT(unsetTop, 0.3f) << "an unset wave height is the renderer's 0.35";
  EXPECT_LE(unsetTop, eng::Swell::reach * 0.35f);
}

TEST_F(SharkRide, TheRideLiftsALowBackFollowsTheCrestsAndLetsADeepOrRaisedSharkBe) {
  struct Case {
    const char* what;
    // Depth is positive below the still surface, swell is the local water height, back is how high
    // the back sits over the root, and above is how far it should show.
    float depth, swell, back, above, want;
  };
  // The still-water lift is depth + above - back: 0.15 + 0.15 - 0.22 = 0.08. For the heavy shark
  // the sum is -0.3, which counts as no lift instead of pulling it down. A crest is added in full,
  // a trough of -0.3 only as -0.12, four tenths of it.
  const Case cases[] = {
      {"a slender shark's back lifted to show over still water", 0.15f, 0.f, 0.22f, 0.15f, 0.08f},
      {"and over a crest, the crest's height more", 0.15f, 0.3f, 0.22f, 0.15f, 0.38f},
      {"into a trough only part of the way", 0.15f, -0.3f, 0.22f, 0.15f, 0.08f - 0.12f},
      {"a heavy shark's high back needs no lift", 0.15f, 0.f, 0.6f, 0.15f, 0.f},
      {"but rides a crest", 0.15f, 0.25f, 0.6f, 0.15f, 0.25f},
      {"a shark sinking far under stays where it is", 3.f, 0.3f, 0.22f, 0.15f, 0.f},
      {"so does one held well over the water", -2.f, 0.3f, 0.22f, 0.15f, 0.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SharkSwim::ride(c.depth, c.swell, c.back, c.above), c.want, 1e-4f) << c.what;
  // Sinking, the ride fades out rather than stopping at a depth.
  // (the body's height over the still water, for a root `d` down)
  auto over = [](float d) { return SharkSwim::ride(d, 0.f, 0.22f, 0.15f) - d; };
  // Without a fade the lift would grow as fast as the depth, holding the body at 0.15 - 0.22 =
  // -0.07 however far the root sank. Each step of 0.1 down must therefore leave the body lower.
  for (float d = 0.5f; d < 1.6f; d += 0.1f)
    EXPECT_LT(over(d), over(d - 0.1f)) << "a sinking body goes down at " << d;
}

TEST_F(SharkRide, ASwimmingSharksBodyShowsItsBackOverTheLocalWaterAndItsRootStays) {
  // The test keeps the material it hands to the sea, so it reads the same swell that the shark
  // swims in.
  const auto water = sea(0.22f);
  addSea(water, 0.f);
  auto* shark = eng::GameObject::create("BlueShark");
  shark->transform().localPosition = vec3(12.f, -0.15f, 30.f);
  shark->transform().setLocalEulerAngles(vec3(0.f, 70.f, 0.f));
  const Models::SharkParts parts = Models::addShark(shark, Models::SharkKind::Blue);
  auto* swim = shark->getComponent<SharkSwim>();
  ASSERT_TRUE(swim && parts.body);
  ASSERT_GT(swim->backHeight, 0.1f);
  eng::Engine::frames(60);  // the ride eases in
  float lowest = 10.f, highest = -10.f;
  for (int i = 0; i < 240; ++i) {
    eng::Engine::frames(1);
    const vec3 body = parts.body->transform().position();
    // Read at the body's own place and on the engine's unscaled clock; a ride that used another
    // clock would fall out of step with this surface.
    const float surface =
        eng::Swell::height(*water, body.x, body.z, static_cast<float>(eng::Time::unscaledTime()));
    const float backOverWater = body.y + swim->backHeight - surface;
    lowest = std::min(lowest, backOverWater);
    highest = std::max(highest, body.y);
    // Compared exactly: the ride may move only the body, never the root, not even by a rounding
    // error.
    EXPECT_EQ(shark->transform().position(), vec3(12.f, -0.15f, 30.f)) << "the root is the steering's";
    EXPECT_NEAR(body.x, 12.f, 1e-4f);
    EXPECT_NEAR(body.z, 30.f, 1e-4f);
  }
  EXPECT_GT(lowest, swim->rideAbove * 0.6f) << "the back shows over the swell";
  // The root's height, the still-water lift of 0.08, the tallest possible crest and 0.05 of slack.
  // A ride that added to its own last result would climb past this within the 240 frames.
  EXPECT_LT(highest, -0.15f + 0.08f + eng::Swell::reach * 0.22f + 0.05f) << "the ride does not build up";
}

TEST_F(SharkRide, WithoutWaterOrWellUnderItTheBodyStaysOnItsRoot) {
  auto* dry = eng::GameObject::create("DryShark");
  dry->transform().localPosition = vec3(0.f, -0.15f, 0.f);
  const Models::SharkParts a = Models::addShark(dry, Models::SharkKind::Blue);
  eng::Engine::frames(90);
  // The body's local position is its offset from the root, so zero means no ride at all.
  EXPECT_EQ(a.body->transform().localPosition, vec3(0.f)) << "no sea in the scene";

  // The sea is added only now, after the dry shark has been checked.
  addSea(sea(0.22f), 0.f);
  auto* sunk = eng::GameObject::create("SunkShark");
  // Four metres is beyond the depth at which the ride has faded out, so water overhead must not
  // lift the body.
  sunk->transform().localPosition = vec3(5.f, -4.f, 5.f);
  const Models::SharkParts b = Models::addShark(sunk, Models::SharkKind::Black);
  eng::Engine::frames(90);
  EXPECT_NEAR(b.body->transform().localPosition.y, 0.f, 1e-5f) << "a shark four metres down";
}

}  // namespace
