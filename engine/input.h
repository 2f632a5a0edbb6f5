#pragma once
// Input of this frame: touches, the pointer, the mouse axes, the back key, and the few desktop
// keys the game knows (a key or button of a physical keyboard or mouse, named by what it is,
// so that game code never sees a window system). Backends and scripts feed it through the
// inject calls; they take effect at the start of the next frame.
#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Desktop keys: the space bar, the tab key and the secondary (right) mouse button; and the
// buttons of a game controller: the south face button (A), Start, the shoulders, the right
// trigger (pulled past half) and the D-pad. The east face button (B) is the back key.
enum class Key : unsigned char {
  Space,
  Tab,
  SecondaryButton,
  PadA,
  PadStart,
  PadLeftShoulder,
  PadRightShoulder,
  PadRightTrigger,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Count
};

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};  // canvas pixels, origin bottom left
  glm::vec2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int touchCount() { return static_cast<int>(touches_.size()); }
  static const Touch& touch(int i) { return touches_.at(static_cast<std::size_t>(i)); }
  static const std::vector<Touch>& touches() { return touches_; }
  static glm::vec2 pointerPosition() { return pointer_; }
  static bool pointerButton(int b = 0) { return b == 0 && pointerDown_; }
  static bool pointerButtonDown(int b = 0) { return b == 0 && pointerPressed_; }
  static bool pointerButtonUp(int b = 0) { return b == 0 && pointerReleased_; }
  // "Mouse X" and "Mouse Y": pointer movement this frame, scaled like a desktop mouse axis.
  static float getAxis(std::string_view name);
  static bool backKeyDown() { return back_; }
  // The key went down in this frame.
  static bool keyDown(Key k) { return (keys_ & (1u << static_cast<unsigned>(k))) != 0; }
  // Mouse wheel steps in this frame: positive turned away from the user.
  static float scrollDelta() { return scroll_; }
  // A game controller's left stick, held: -1..1 on each axis (right and up positive), zero
  // inside its dead zone.
  static glm::vec2 stick() { return stick_; }
  static bool touchSupported() { return touchSupported_; }
  static void setTouchSupported(bool on) { touchSupported_ = on; }

  // Feeding (backends, scripts, tests). Positions are canvas pixels.
  static void injectTouch(TouchPhase phase, int id, glm::vec2 position);
  static void injectPointerMove(glm::vec2 position);
  static void injectMouseAxes(float dx, float dy);
  static void injectBackKey();
  static void injectKey(Key k);
  static void injectScroll(float steps);
  static void injectStick(glm::vec2 deflection);  // held until the next injection
  // Engine loop: apply what was injected since the last frame.
  static void beginFrame();
  static void reset();

  // What the next frame will apply, whole: a recording writes it down before each step and
  // a replay puts it back in its place, so that the step sees the same input.
  struct Event {
    TouchPhase phase;
    int id;
    glm::vec2 pos;
  };
  struct Pending {
    std::vector<Event> events;
    glm::vec2 pointer{0.f}, axes{0.f};
    bool back = false, touchSupported = false;
    unsigned keys = 0;
    float scroll = 0.f;
  };
  static void readPending(Pending& out);
  static void replacePending(const Pending& in);

 private:
  static inline std::vector<Touch> touches_;
  static inline std::vector<Event> events_;
  static inline glm::vec2 pointer_{0.f}, axes_{0.f}, pendingAxes_{0.f};
  static inline bool pointerDown_ = false, pointerPressed_ = false, pointerReleased_ = false;
  static inline bool back_ = false, pendingBack_ = false, touchSupported_ = false;
  static inline unsigned keys_ = 0, pendingKeys_ = 0;
  static inline float scroll_ = 0.f, pendingScroll_ = 0.f;
  static inline glm::vec2 stick_{0.f}, pendingStick_{0.f};
};

}  // namespace eng
