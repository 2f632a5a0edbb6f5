#pragma once
// The Android operating system as the game reaches it through the engine's Java bridge: a
// long toast posted to the current activity's interface thread, and the external quit helper.
// On this machine the bridge is a stand-in that records what the game asked for (tests and
// logs); nothing is shown, since there is no activity.
#include <string>
#include <vector>

namespace eng {

class AndroidBridge {
 public:
  // Posts Toast.makeText(applicationContext, text, LENGTH_LONG).show() to the activity's UI
  // thread. Each toast carries its own copy of the text.
  static void showLongToast(const std::string& text);
  static const std::vector<std::string>& toasts();

  // The quit-helper plugin: `Instance` of the class at `classPath`, then its AN_Exit().
  static void callQuitHelper(const std::string& classPath);
  static int quitHelperCalls();

  static void reset();
};

}  // namespace eng
