#include "engine/object.h"

namespace eng {

namespace {
// The table is never destroyed: objects still alive at exit (a world that was not reset)
// leave it in their destructors, whatever order the statics go in.
std::vector<uint32_t>& freeSlots() {
  static auto* f = new std::vector<uint32_t>;
  return *f;
}
std::size_t live = 0;
}  // namespace

std::vector<ObjectTable::Entry>& ObjectTable::entries() {
  static auto* e = new std::vector<Entry>(1);  // slot 0 is the empty handle
  return *e;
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
