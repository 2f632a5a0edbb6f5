/*
 * Keeps a process-wide record of the toasts and quit requests made through the bridge and logs
 * each one, handing a toast on to the presenter when one is set.
 */
#include "engine/services/android.h"

#include "engine/log.h"

namespace eng {

namespace {
struct BridgeState {
  std::vector<std::string> toasts;
  int quitHelperCalls = 0;
};
BridgeState& state() {
  static BridgeState s;
  return s;
}
// Held apart from BridgeState, so reset() can assign a fresh state without dropping the presenter.
AndroidBridge::ToastPresenter& presenter() {
  static AndroidBridge::ToastPresenter p;
  return p;
}
}  // namespace

void AndroidBridge::showLongToast(const std::string& text) {
  state().toasts.push_back(text);
  Log::info("android: toast \"" + text + "\"");
  if (presenter()) presenter()(text);
}

void AndroidBridge::setToastPresenter(ToastPresenter p) { presenter() = std::move(p); }

const std::vector<std::string>& AndroidBridge::toasts() { return state().toasts; }

void AndroidBridge::callQuitHelper(const std::string& classPath) {
  ++state().quitHelperCalls;
  Log::info("android: " + classPath + ".Instance.AN_Exit()");
}

int AndroidBridge::quitHelperCalls() { return state().quitHelperCalls; }

void AndroidBridge::reset() { state() = BridgeState{}; }

}  // namespace eng
