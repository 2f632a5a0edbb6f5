// The render scale's controller: how it follows the draw time, holds still inside its band,
// ignores a few stalls, keeps to its floor, and what a pinned setting does.
#include "engine/render_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    EXPECT_GE(settled, eng::RenderScaleController::defaultFloor);
    // Where it fits, the draw is inside the budget; and the last ten windows did not move.
    if (drawMs(eng::RenderScaleController::defaultFloor, k.fixedMs, k.fullMs) < kBudget * 1000.0 * 0.85) {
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
  } cases[] = {{75, 0.75f}, {100, 1.f}, {50, 0.5f}, {30, 0.3f}, {10, 0.25f}, {130, 1.f}, {62, 0.6f}};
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

TEST(RenderScale, ALowerFloorLetsAHeavyDrawGoLowerAndNoFurther) {
  // A draw of 3 ms fixed and 200 ms at full scale, over the budget down to a quarter of each
  // side: it goes to the floor, whichever that is, and no further.
  const struct { float floor, expected; } cases[] = {{0.5f, 0.5f}, {0.35f, 0.35f}, {0.1f, 0.25f}};
  for (const auto& k : cases) {
    eng::RenderScaleController c;
    c.setFloor(k.floor);
    float lowest = 1.f;
    for (int w = 0; w < 40; ++w) lowest = std::min(lowest, feed(c, drawMs(c.scale(), 3.0, 200.0)));
    EXPECT_FLOAT_EQ(lowest, k.expected) << k.floor;
    EXPECT_FLOAT_EQ(c.floor(), k.expected) << k.floor;
  }
  // A floor raised over the chosen scale brings the scale up to it; a pinned scale stays.
  eng::RenderScaleController c;
  c.setFloor(0.25f);
  feed(c, 200.0);
  EXPECT_FLOAT_EQ(c.scale(), 0.25f);
  c.setFloor(0.5f);
  EXPECT_FLOAT_EQ(c.scale(), 0.5f);
  eng::RenderScaleController pinned;
  pinned.setPinnedPercent(30);
  pinned.setFloor(0.5f);
  EXPECT_FLOAT_EQ(pinned.scale(), 0.3f);
}

TEST(RenderScale, TheFloorIsLowerOnASoftwareRasteriserAndTheSettingOverridesIt) {
  const struct {
    int setting;
    const char* renderer;
    float floor;
  } cases[] = {
      {0, "llvmpipe (LLVM 15.0.6, 256 bits)", 0.35f},
      {0, "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
       0.35f},
      {0, "Mali-G52", 0.5f},
      {0, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", 0.5f},
      {0, nullptr, 0.5f},
      {40, "Mali-G52", 0.4f},
      {40, "llvmpipe (LLVM 15.0.6, 256 bits)", 0.4f},
      {5, "llvmpipe", 0.25f},
      {150, "llvmpipe", 1.f},
  };
  for (const auto& k : cases)
    EXPECT_FLOAT_EQ(eng::renderScaleFloorFor(k.setting, k.renderer), k.floor)
        << k.setting << " " << (k.renderer ? k.renderer : "null");
}

TEST(RenderScale, QuantizedToItsStepsWithinTheRange) {
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.73f), 0.75f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.1f), 0.5f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.1f, 0.35f), 0.35f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.42f, 0.35f), 0.4f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(3.f), 1.f);
  EXPECT_FLOAT_EQ(eng::quantizeRenderScale(0.f / 0.f), 1.f);
}

}  // namespace

namespace {

// A browser's display: a frame whose drawing takes `fixedMs + fullMs * scale^2` shows at the
// next refresh (the animation frames come a whole number of periods apart).
struct Display {
  double fixedMs, fullMs;
  double intervalMs(float scale) const {
    const double cost = fixedMs + fullMs * scale * scale;
    return std::ceil(cost / (1000.0 / 60.0) - 1e-9) * (1000.0 / 60.0);
  }
};

TEST(FrameRateScale, FindsTheScaleThatHoldsTheRateAndTriesHigherOnlyRarely) {
  const struct {
    Display display;
    float fits;  // the largest scale (in steps) at which a frame fits one refresh
  } cases[] = {{{2.0, 10.0}, 1.f}, {{3.0, 40.0}, 0.55f}, {{2.0, 25.0}, 0.75f}};
  for (const auto& k : cases) {
    eng::FrameRateScaleController c;
    c.setFloor(0.35f);
    int late = 0, frames = 0, changes = 0;
    for (int w = 0; w < 600; ++w) {  // ten minutes of frames
      for (int i = 0; i < eng::FrameRateScaleController::window; ++i) {
        const double ms = k.display.intervalMs(c.scale());
        if (w >= 100) frames++, late += ms > 20.0;
        if (c.frame(ms / 1000.0, 1.0 / 60.0) && w >= 100) ++changes;
      }
    }
    // Settled at what fits (tries a step higher now and then, each failed try cut short).
    EXPECT_NEAR(c.scale(), k.fits, 0.051f) << k.display.fullMs;
    EXPECT_LT(static_cast<double>(late) / frames, 0.01) << k.display.fullMs;
    EXPECT_LT(changes, 40) << k.display.fullMs;
  }
}

TEST(FrameRateScale, AFewLateFramesOrAHiddenPageDoNotLowerItAndTheFloorHolds) {
  eng::FrameRateScaleController c;
  c.setFloor(0.35f);
  for (int w = 0; w < 20; ++w)
    for (int i = 0; i < eng::FrameRateScaleController::window; ++i)
      c.frame(i % 20 == 0 ? 0.05 : 1.0 / 60.0, 1.0 / 60.0);  // three late frames a window
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
  for (int i = 0; i < 100; ++i) c.frame(2.0, 1.0 / 60.0);  // loads or stalls: 2 s between frames
  EXPECT_FLOAT_EQ(c.scale(), 1.f);
  // Slow frames with a stall among them now and then still count: the scale comes down.
  eng::FrameRateScaleController slow;
  for (int i = 0; i < 400; ++i) slow.frame(i % 25 == 0 ? 0.8 : 0.06, 1.0 / 60.0);
  EXPECT_LT(slow.scale(), 1.f);
  // Hopeless: every frame takes four refreshes whatever the scale.
  for (int w = 0; w < 40; ++w)
    for (int i = 0; i < eng::FrameRateScaleController::window; ++i) c.frame(4.0 / 60.0, 1.0 / 60.0);
  EXPECT_FLOAT_EQ(c.scale(), 0.35f);
}

}  // namespace
