#pragma once
// Every live instance of one engine kind, in creation order: the cameras, lights, mesh
// renderers, particle effects, audio sources and UI pieces that a subsystem walks each
// frame. A kind keeps one as a static and lists itself as it is made and destroyed:
//   Camera::Camera() { all_.add(this); }   Camera::~Camera() { all_.remove(this); }
// Removal keeps the order of the rest. Objects go at the end of the frame, never while a
// subsystem walks its list.
//
// A removal empties its entry, found through the object's slot, and the list closes up when
// it is next read: a scene's teardown, one object after another, stays linear.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng {

template <class T>
class LiveList {
 public:
  void add(T* p) {
    const uint32_t slot = p->slot();
    if (slot >= at_.size()) at_.resize(slot + 1, kNone);
    at_[slot] = static_cast<uint32_t>(items_.size());
    items_.push_back(p);
  }
  void remove(const T* p) {
    const uint32_t slot = p->slot();
    const uint32_t i = slot < at_.size() ? at_[slot] : kNone;
    if (i < items_.size() && items_[i] == p) {
      items_[i] = nullptr;
      ++emptied_;
    } else if (auto it = std::find(items_.begin(), items_.end(), p); it != items_.end()) {
      *it = nullptr;  // not where it was noted (never expected): still found
      ++emptied_;
    }
    if (slot < at_.size()) at_[slot] = kNone;
  }
  const std::vector<T*>& items() const {
    closeUp();
    return items_;
  }
  auto begin() const { return items().begin(); }
  auto end() const { return items().end(); }
  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }

 private:
  static constexpr uint32_t kNone = UINT32_MAX;
  void closeUp() const {
    if (emptied_ == 0) return;
    std::erase(items_, nullptr);
    for (std::size_t k = 0; k < items_.size(); ++k) at_[items_[k]->slot()] = static_cast<uint32_t>(k);
    emptied_ = 0;
  }
  mutable std::vector<T*> items_;
  mutable std::vector<uint32_t> at_;  // by object slot: the entry's place in items_
  mutable std::size_t emptied_ = 0;
};

}  // namespace eng
