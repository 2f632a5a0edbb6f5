#include "engine/object.h"

namespace eng {

namespace {
std::vector<uint32_t>& freeSlots() {
  static std::vector<uint32_t> f;
  return f;
}
std::size_t live = 0;
}  // namespace

std::vector<ObjectTable::Entry>& ObjectTable::entries() {
  static std::vector<Entry> e(1);  // slot 0 is the empty handle
  return e;
}

uint32_t ObjectTable::add(Object* o, uint32_t& generation) {
  auto& e = entries();
  auto& f = freeSlots();
  uint32_t slot;
  if (!f.empty()) {
    slot = f.back();
    f.pop_back();
  } else {
    slot = static_cast<uint32_t>(e.size());
    e.push_back({});
  }
  e[slot].object = o;
  generation = e[slot].generation;
  ++live;
  return slot;
}

void ObjectTable::remove(uint32_t slot) {
  auto& e = entries();
  if (slot == 0 || slot >= e.size() || !e[slot].object) return;
  e[slot].object = nullptr;
  ++e[slot].generation;  // every old handle now reads as empty
  freeSlots().push_back(slot);
  --live;
}

std::size_t ObjectTable::liveCount() { return live; }

Object::Object() { slot_ = ObjectTable::add(this, generation_); }
Object::~Object() { ObjectTable::remove(slot_); }

}  // namespace eng
