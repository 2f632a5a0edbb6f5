// The render scale's controller: how it follows the draw time, holds still inside its band,
// ignores a few stalls, keeps to its floor, and what a pinned setting does.
#include "engine/render_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds one decision window of draws taking `ms` each; returns the scale after it.
float feed(eng::RenderScaleController& c, double ms) {
  for (int i = 0; i < eng::RenderScaleController::window; ++i) c.drew(ms / 1000.0, kBudget);
  return c.scale();
}

// A renderer whose draw costs `fixedMs` plus `fullMs` at full scale, shrinking with the area.
double drawMs(float scale, double fixedMs, double fullMs) { return fixedMs + fullMs * scale * scale; }

TEST(RenderScale, FillBoundDrawsSettleWhereTheyFitAndStayThere) {
  struct Case {
    double fixedMs, fullMs;
    float lowest;  // the scale must not go below this (it would fit above it)
  } cases[] = {
      {1.0, 10.0, 1.f},   // fits at full scale: never lowered
      {2.0, 20.0, 0.6f},  // a 1280x720 frame on two cores
      {3.0, 40.0, 0.5f},  // needs the floor
      {2.0, 90.0, 0.5f},  // does not fit even there: the floor, no lower
  };
  for (const Case& k : cases) {
    eng::RenderScaleController c;
    std::vector<float> seen;
    for (int w = 0; w < 40; ++w) seen.push_back(feed(c, drawMs(c.scale(), k.fixedMs, k.fullMs)));
    const float settled = seen.back();
    EXPECT_GE(settled, k.lowest) << k.fullMs;
    EXPECT_GE(settled, eng::RenderScaleController::floor);
    // Where it fits, the draw is inside the budget; and the last ten windows did not move.
    if (drawMs(eng::RenderScaleController::floor, k.fixedMs, k.fullMs) < kBudget * 1000.0 * 0.85) {
      EXPECT_LE(drawMs(settled, k.fixedMs, k.fullMs), kBudget * 1000.0 * 0.85) << k.fullMs;
    }
    for (std::size_t i = seen.size() - 10; i < seen.size(); ++i) EXPECT_EQ(seen[i], settled) << k.fullMs;
  }
}

TEST(RenderScale, HeadroomRaisesStepByStepToFull) {
  eng::RenderScaleController c;
  feed(c, 60.0);  // a heavy moment: straight down
  const float low = c.scale();
  EXPECT_LT(low, 0.75f);
  float last = low;
  for (int w = 0; w < 20; ++w) {
    const float now = feed(c, 4.0);  // then light again
    EXPECT_LE(now - last, eng::RenderScaleController::step + 1e-4f);
    last = now;
  }
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(RenderScale, AFewStallsInAWindowDoNotLowerIt) {
  eng::RenderScaleController c;
  for (int w = 0; w < 5; ++w) {
    for (int i = 0; i < eng::RenderScaleController::window; ++i)
      c.drew(i % 8 == 0 ? 0.1 : 0.008, kBudget);  // four stalls of 100 ms among 30 draws
  }
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
  // Restarting drops a half-measured window: 29 slow draws, a restart, 29 more decide nothing.
  for (int i = 0; i < eng::RenderScaleController::window - 1; ++i) c.drew(0.05, kBudget);
  c.restart();
  for (int i = 0; i < eng::RenderScaleController::window - 1; ++i) c.drew(0.05, kBudget);
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
}

TEST(RenderScale, PinnedHoldsWhateverTheDrawsTakeAndIsClamped) {
  const struct {
    int percent;
    float scale;
  } cases[] = {{75, 0.75f}, {100, 1.f}, {50, 0.5f}, {30, 0.5f}, {130, 1.f}, {62, 0.6f}};
  for (const auto& k : cases) {
    eng::RenderScaleController c;
    c.setPinnedPercent(k.percent);
    EXPECT_TRUE(c.pinned());
    EXPECT_FLOAT_EQ(c.scale(), k.scale) << k.percent;
    feed(c, 80.0);
    feed(c, 1.0);
    EXPECT_FLOAT_EQ(c.scale(), k.scale) << k.percent;
  }
  // Unpinned again it starts from full scale and follows the draws.
  eng::RenderScaleController c;
  c.setPinnedPercent(50);
  c.setPinnedPercent(0);
  EXPECT_FALSE(c.pinned());
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
  EXPECT_LT(feed(c, 40.0), 1.f);
  // Nonsense draw times decide nothing.
  eng::RenderScaleController d;
  for (int i = 0; i < 100; ++i) d.drew(-1.0, kBudget), d.drew(0.05, 0.0);
  EXPECT_FLOAT_EQ(d.scale(), 1.f);
}

TEST(RenderScale, QuantizedToItsStepsWithinTheRange) {
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.73f), 0.75f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.1f), 0.5f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(3.f), 1.f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.f / 0.f), 1.f);
}

}  // namespace
