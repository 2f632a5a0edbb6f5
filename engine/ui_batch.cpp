/*
 * Turns UI vertices, gathered item by item in drawing order, into few draws by merging items that
 * share a texture. begin() closes the previous item and opens the next; build() closes the last,
 * drops covered items, chains the rest into batches and copies their vertices out batch by batch.
 * clear() empties the input for a new set but keeps the vectors' capacity.
 */
#include "engine/ui_batch.h"

#include <algorithm>

namespace eng {

namespace {
// Opaque rectangles smaller than this (canvas pixels squared) hide too little to look for.
constexpr float kOccluderArea = 48.f * 48.f;
constexpr std::size_t kMostOccluders = 32;
}  // namespace

void UiBatcher::Box::add(const Box& o) {
  x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
}

UiBatcher::UiBatcher() {
  staging_.reserve(16384);
  ordered_.reserve(16384);
  items_.reserve(1024);
  occluders_.reserve(kMostOccluders);
  batches_.reserve(256);
  draws_.reserve(256);
}

void UiBatcher::clear() {
  staging_.clear();
  items_.clear();
  occluders_.clear();
  open_ = false;
}

// Fixes the open item's vertex count and bounding box from what staging_ gained since begin(). An
// item that gained nothing is removed.
void UiBatcher::closeItem() {
  if (!open_) return;
  open_ = false;
  Item& it = items_.back();
  it.count = static_cast<uint32_t>(staging_.size()) - it.first;
  if (it.count == 0) {
    items_.pop_back();
    return;
  }
  Box b{staging_[it.first].x, staging_[it.first].y, staging_[it.first].x, staging_[it.first].y};
  for (uint32_t i = it.first + 1; i < it.first + it.count; ++i) {
    const UiVertex& v = staging_[i];
    b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y);
    b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
  }
  it.box = b;
}

void UiBatcher::begin(uint32_t texture) {
  closeItem();
  items_.push_back({texture, static_cast<uint32_t>(staging_.size()), 0, {}, -1});
  open_ = true;
}

// Only a six-vertex item with texture 0 qualifies. A 40 x 60 box (2400) passes the 2304 limit; 40
// x 50 (2000) does not.
void UiBatcher::markOpaqueRect() {
  closeItem();
  if (items_.empty() || occluders_.size() >= kMostOccluders) return;
  const Item& it = items_.back();
  if (it.texture != 0 || it.count != 6) return;
  if ((it.box.x1 - it.box.x0) * (it.box.y1 - it.box.y0) < kOccluderArea) return;
  occluders_.push_back(static_cast<int>(items_.size()) - 1);
}

void UiBatcher::build() {
  closeItem();
  batches_.clear();
  draws_.clear();
  ordered_.clear();
  hidden_ = 0;
  // Occluder indices ascend, so those at or before i are skipped for good and an item never hides
  // itself.
  std::size_t nextOccluder = 0;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    Item& it = items_[i];
    // Hidden under an opaque rectangle drawn after it.
    while (nextOccluder < occluders_.size() && occluders_[nextOccluder] <= i) ++nextOccluder;
    bool hidden = false;
    for (std::size_t k = nextOccluder; k < occluders_.size() && !hidden; ++k)
      hidden = items_[occluders_[k]].box.contains(it.box);
    if (hidden) {
      ++hidden_;
      continue;
    }
    // The last draw of this texture that nothing drawn since overlaps this item.
    int into = -1;
    const int last = static_cast<int>(batches_.size()) - 1;
    // Joining batch b draws the item before the batches after b, so the walk stops at one it
    // overlaps. With textures 1, 2, 1, the third item joins the first batch unless it overlaps the
    // second's box; then it opens a third.
    for (int b = last; b >= 0 && b >= last - reach; --b) {
      if (batches_[b].texture == it.texture) {
        into = b;
        break;
      }
      if (batches_[b].box.overlaps(it.box)) break;
    }
    if (into < 0) {
      batches_.push_back({it.texture, it.box, i, i});
    } else {
      Batch& b = batches_[into];
      items_[b.tail].next = i;
      b.tail = i;
      b.box.add(it.box);
    }
  }
  for (const Batch& b : batches_) {
    const auto first = static_cast<uint32_t>(ordered_.size());
    // Links run in ascending item index, keeping drawing order within a batch.
    for (int i = b.head; i >= 0; i = items_[i].next) {
      const Item& it = items_[i];
      ordered_.insert(ordered_.end(), staging_.begin() + it.first, staging_.begin() + it.first + it.count);
    }
    draws_.push_back({b.texture, first, static_cast<uint32_t>(ordered_.size()) - first});
  }
}

}  // namespace eng
