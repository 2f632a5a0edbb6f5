#pragma once
// Every live instance of one engine kind, in creation order: the cameras, lights, mesh
// renderers, particle effects, audio sources and UI pieces that a subsystem walks each
// frame. A kind keeps one as a static and lists itself as it is made and destroyed:
//   Camera::Camera() { all_.add(this); }   Camera::~Camera() { all_.remove(this); }
// Removal keeps the order of the rest. Objects go at the end of the frame, never while a
// subsystem walks its list.
#include <algorithm>
#include <vector>

namespace eng {

template <class T>
class LiveList {
 public:
  void add(T* p) { items_.push_back(p); }
  void remove(const T* p) {
    auto it = std::find(items_.begin(), items_.end(), p);
    if (it != items_.end()) items_.erase(it);
  }
  const std::vector<T*>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<T*> items_;
};

}  // namespace eng
