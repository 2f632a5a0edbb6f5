// The UI's batching: whatever it merges, moves or leaves out, every point of the screen shows
// the same stack of graphics as drawing them one by one in order would; and it does merge
// what does not overlap, and leave out what an opaque panel hides.
#include "engine/ui_batch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Quad {
  float x0, y0, x1, y1;
  uint32_t texture;
  bool opaque;  // a flat colour at full alpha
};

void add(eng::UiBatcher& b, const Quad& q, int id) {
  b.begin(q.texture);
  const uint8_t lo = static_cast<uint8_t>(id & 255), hi = static_cast<uint8_t>(id >> 8);
  const uint8_t a = q.opaque ? 255 : 128;
  const eng::UiVertex p00{q.x0, q.y0, 0, 0, lo, hi, 0, a}, p10{q.x1, q.y0, 1, 0, lo, hi, 0, a},
      p11{q.x1, q.y1, 1, 1, lo, hi, 0, a}, p01{q.x0, q.y1, 0, 1, lo, hi, 0, a};
  b.staging().insert(b.staging().end(), {p00, p10, p11, p00, p11, p01});
  if (q.opaque) b.markOpaqueRect();
}

// What shows at (x, y) when `ids` are drawn in that order: the graphics over it from the
// last opaque one up (what lies under an opaque one is not seen).
std::vector<int> stackAt(const std::vector<Quad>& quads, const std::vector<int>& ids, float x, float y) {
  std::vector<int> stack;
  for (int id : ids) {
    const Quad& q = quads[id];
    if (x < q.x0 || x > q.x1 || y < q.y0 || y > q.y1) continue;
    if (q.opaque) stack.clear();
    stack.push_back(id);
  }
  return stack;
}

// The ids in the order the batcher's draws put them, each draw of one texture.
std::vector<int> drawnOrder(const eng::UiBatcher& b, const std::vector<Quad>& quads) {
  std::vector<int> ids;
  const auto& v = b.vertices();
  for (const eng::UiBatcher::Draw& d : b.draws()) {
    EXPECT_EQ(d.count % 6, 0u);
    for (uint32_t i = d.first; i < d.first + d.count; i += 6) {
      const int id = v[i].r | (v[i].g << 8);
      EXPECT_EQ(quads[id].texture, d.texture) << "quad " << id << " in a draw of another texture";
      ids.push_back(id);
    }
  }
  return ids;
}

TEST(UiBatch, EveryPointShowsWhatDrawingInOrderShows) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(0.f, 1280.f), size(10.f, 500.f);
  for (int round = 0; round < 200; ++round) {
    std::vector<Quad> quads;
    const int n = 5 + static_cast<int>(rng() % 60);
    for (int i = 0; i < n; ++i) {
      const float x = at(rng), y = at(rng) * 0.5625f, w = size(rng), h = size(rng) * 0.6f;
      const uint32_t texture = rng() % 4;  // 0: flat
      quads.push_back({x, y, x + w, y + h, texture, texture == 0 && rng() % 3 == 0});
    }
    eng::UiBatcher b;
    b.clear();
    std::vector<int> inOrder;
    for (int i = 0; i < n; ++i) {
      add(b, quads[i], i);
      inOrder.push_back(i);
    }
    b.build();
    const std::vector<int> drawn = drawnOrder(b, quads);
    EXPECT_EQ(static_cast<int>(drawn.size()) + b.hidden(), n);
    for (float y = 4.f; y < 720.f; y += 16.f)
      for (float x = 4.f; x < 1280.f; x += 16.f)
        ASSERT_EQ(stackAt(quads, inOrder, x, y), stackAt(quads, drawn, x, y))
            << "round " << round << " at " << x << "," << y;
  }
}

TEST(UiBatch, SideBySideControlsShareADrawPerTextureAndHiddenOnesAreLeftOut) {
  // A row of buttons: a plate sprite (1) and its caption in the font (2) each, apart.
  eng::UiBatcher b;
  std::vector<Quad> quads;
  for (int i = 0; i < 10; ++i) {
    const float x = 20.f + 120.f * i;
    quads.push_back({x, 600.f, x + 100.f, 680.f, 1, false});
    quads.push_back({x + 10.f, 620.f, x + 90.f, 660.f, 2, false});
  }
  // A small figure, then an opaque panel over it: the figure is never seen.
  quads.push_back({100.f, 100.f, 160.f, 140.f, 2, false});
  quads.push_back({80.f, 80.f, 400.f, 300.f, 0, true});
  for (int i = 0; i < static_cast<int>(quads.size()); ++i) add(b, quads[i], i);
  b.build();
  ASSERT_EQ(b.draws().size(), 3u);
  EXPECT_EQ(b.draws()[0].texture, 1u);
  EXPECT_EQ(b.draws()[1].texture, 2u);
  EXPECT_EQ(b.draws()[0].count, 60u);
  EXPECT_EQ(b.draws()[1].count, 60u);
  EXPECT_EQ(b.hidden(), 1);
  EXPECT_EQ(b.draws()[2].texture, 0u);
  // The same frame again: the same draws (nothing kept over from the last one).
  b.clear();
  for (int i = 0; i < static_cast<int>(quads.size()); ++i) add(b, quads[i], i);
  b.build();
  EXPECT_EQ(b.draws().size(), 3u);
  EXPECT_EQ(b.vertices().size(), 126u);
}

TEST(UiBatch, AGraphicThatOverlapsWhatCameBetweenKeepsItsPlace) {
  // Sprite A, then a caption over it, then sprite B over the caption: B may not join A's draw
  // ahead of the caption.
  eng::UiBatcher b;
  const std::vector<Quad> quads = {{0.f, 0.f, 100.f, 100.f, 1, false},
                                   {20.f, 20.f, 80.f, 80.f, 2, false},
                                   {50.f, 50.f, 150.f, 150.f, 1, false}};
  for (int i = 0; i < 3; ++i) add(b, quads[i], i);
  b.build();
  EXPECT_EQ(drawnOrder(b, quads), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(b.draws().size(), 3u);
}

}  // namespace
