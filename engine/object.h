#pragma once
// Engine objects and the generation-checked weak handle every reference between them uses.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace eng {

class Object;

// Slot table of live objects. A handle stores (slot, generation); a removed object's slot
// gets a new generation, so old handles read as empty.
class ObjectTable {
 public:
  static uint32_t add(Object* o, uint32_t& generation);
  static void remove(uint32_t slot);
  // Every handle read goes through here: a plain array read, no guard of a function-local
  // static (the table was a third of a radar pass's handle reads).
  static Object* lookup(uint32_t slot, uint32_t generation) {
    return slot < size_ && entries_[slot].generation == generation ? entries_[slot].object : nullptr;
  }
  static std::size_t liveCount();

 private:
  struct Entry {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // The table is never freed: objects still alive at exit (a world that was not reset) leave
  // it in their destructors, whatever order the statics go in. Slot 0 is the empty handle.
  static inline Entry* entries_ = nullptr;
  static inline uint32_t size_ = 0;
  static inline uint32_t capacity_ = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }
  // True from the removal request until the object is gone at the end of the frame.
  bool removalPending() const { return removalPending_; }

  std::string name;

 private:
  friend class World;
  friend struct SequenceOwnerAccess;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool removalPending_ = false;
  uint64_t firstSequence_ = 0;  // the id of the newest running sequence it owns (0: none)
};

// Logs an exception that ended a callback of an engine object: for a component its class
// and object name, then the callback and the message (defined with the components).
void logCallbackError(const Object* owner, const char* callback, const char* what);

// Thrown when code goes through an empty handle; the engine's error guard logs it and
// ends that one callback.
struct MissingReference : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      slot_ = p->slot();
      gen_ = p->generation();
    }
  }
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return static_cast<T*>(ObjectTable::lookup(slot_, gen_)); }
  T* operator->() const {
    T* p = get();
    if (!p) throw MissingReference("reference to a missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = gen_ = 0; }
  // Whether this handle names the live object p, without a table read.
  bool refersTo(const T* p) const { return p && slot_ == p->slot() && gen_ == p->generation(); }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace eng
