#include "engine/object.h"

#include <algorithm>

namespace eng {

namespace {
// Never destroyed, like the table.
std::vector<uint32_t>& freeSlots() {
  static auto* f = new std::vector<uint32_t>;
  return *f;
}
std::size_t live = 0;
}  // namespace

uint32_t ObjectTable::add(Object* o, uint32_t& generation) {
  auto& f = freeSlots();
  uint32_t slot;
  if (!f.empty()) {
    slot = f.back();
    f.pop_back();
  } else {
    if (size_ >= capacity_) {
      const uint32_t grown = capacity_ < 64 ? 64 : capacity_ * 2;
      auto* bigger = new Entry[grown];
      if (entries_) std::copy(entries_, entries_ + size_, bigger);
      delete[] entries_;
      entries_ = bigger;
      capacity_ = grown;
    }
    if (size_ == 0) size_ = 1;  // slot 0 stays empty
    slot = size_++;
  }
  entries_[slot].object = o;
  generation = entries_[slot].generation;
  ++live;
  return slot;
}

void ObjectTable::remove(uint32_t slot) {
  if (slot == 0 || slot >= size_ || !entries_[slot].object) return;
  entries_[slot].object = nullptr;
  ++entries_[slot].generation;  // every old handle now reads as empty
  freeSlots().push_back(slot);
  --live;
}

std::size_t ObjectTable::liveCount() { return live; }

Object::Object() { slot_ = ObjectTable::add(this, generation_); }
Object::~Object() { ObjectTable::remove(slot_); }

}  // namespace eng
