#pragma once
// The Android operating system as the game reaches it through the engine's Java bridge: a
// long toast posted to the current activity's interface thread, and the external quit helper.
// The bridge records what the game asked for (tests and logs); on a phone the window backend
// sets a presenter that shows the toast (SDL's Android toast), on this machine nothing is
// shown, since there is no activity.
#include <functional>
#include <string>
#include <vector>

namespace eng {

class AndroidBridge {
 public:
  // Posts Toast.makeText(applicationContext, text, LENGTH_LONG).show() to the activity's UI
  // thread. Each toast carries its own copy of the text.
  static void showLongToast(const std::string& text);
  static const std::vector<std::string>& toasts();
  // Shows a toast on the device; empty: only recorded. Outlives reset().
  using ToastPresenter = std::function<void(const std::string& text)>;
  static void setToastPresenter(ToastPresenter presenter);

  // The quit-helper plugin: `Instance` of the class at `classPath`, then its AN_Exit().
  static void callQuitHelper(const std::string& classPath);
  static int quitHelperCalls();

  static void reset();
};

}  // namespace eng
