#pragma once
// The UI's draws for one frame, put in as few GL draws as the picture allows. A renderer
// adds each graphic as an item (its triangles and the texture they sample, 0 for a flat
// colour); `build` then
//   - drops an item wholly under a later opaque rectangle (nothing of it would show),
//   - moves an item back into the last earlier draw of its texture when nothing drawn
//     between the two overlaps it (so the order of everything that overlaps is kept), and
//   - lays the vertices out draw by draw in one array, uploaded once.
// No GL here: the same order is testable without a display. The arrays grow to the largest
// frame seen and stay: no allocation in a steady frame.
#include <cstdint>
#include <vector>

namespace eng {

struct UiVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

class UiBatcher {
 public:
  struct Draw {
    uint32_t texture;       // 0: a flat colour, drawn without sampling
    uint32_t first, count;  // vertices in `vertices()`
  };

  UiBatcher();

  void clear();
  // Starts an item drawn with `texture`; the vertices pushed until the next begin are its.
  void begin(uint32_t texture);
  std::vector<UiVertex>& staging() { return staging_; }
  // An axis-aligned rectangle of one flat, fully opaque colour (the item just begun, one quad):
  // what it covers hides everything drawn before it.
  void markOpaqueRect();
  void build();

  const std::vector<Draw>& draws() const { return draws_; }
  const std::vector<UiVertex>& vertices() const { return ordered_; }
  // Of the last build: items added, and those dropped as hidden.
  int items() const { return static_cast<int>(items_.size()); }
  int hidden() const { return hidden_; }

  // How many draws back an item looks for one of its texture.
  static constexpr int reach = 24;

 private:
  struct Box {
    float x0, y0, x1, y1;
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    void add(const Box& o);
  };
  struct Item {
    uint32_t texture, first, count;
    Box box;
    int next;  // the next item of the same batch, -1 at its end
  };
  struct Batch {
    uint32_t texture;
    Box box;
    int head, tail;
  };
  void closeItem();

  std::vector<UiVertex> staging_, ordered_;
  std::vector<Item> items_;
  std::vector<int> occluders_;  // items that are opaque rectangles, in order
  std::vector<Batch> batches_;
  std::vector<Draw> draws_;
  bool open_ = false;
  int hidden_ = 0;
};

}  // namespace eng
