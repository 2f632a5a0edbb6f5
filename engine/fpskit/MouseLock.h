#pragma once
// The first-person kit's mouse lock: mouse play hides the pointer and keeps it in the window.
// The window backend reads the flag; headless it is only state.
namespace eng {

class MouseLock {
 public:
  static void lock(bool on) { locked_ = on; }
  static bool locked() { return locked_; }
  static void reset() { locked_ = false; }

 private:
  static inline bool locked_ = false;
};

}  // namespace eng
