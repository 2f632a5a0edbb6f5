// Placeholder until the platform layer lands.
#include "engine/platform.h"

#include <cstdlib>

namespace eng {
namespace {
PlatformKind k = PlatformKind::Desktop;
std::string persistent, installed, last;
}  // namespace
PlatformKind Platform::kind() { return k; }
void Platform::setKind(PlatformKind nk) { k = nk; }
const std::string& Platform::persistentDataPath() {
  if (persistent.empty()) persistent = "/tmp/sharkhunt";
  return persistent;
}
void Platform::setPersistentDataPath(const std::string& d) { persistent = d; }
const std::string& Platform::dataPath() { return installed; }
void Platform::setDataPath(const std::string& d) { installed = d; }
std::string Platform::streamingAssetAddress(const std::string& n) { return "jar:file://" + installed + "!/assets/" + n; }
void Platform::openUrl(const std::string& u) { last = u; }
const std::string& Platform::lastOpenedUrl() { return last; }
void Platform::setOpenUrlEnabled(bool) {}
void Platform::quit() {}
Reachability Platform::reachability() { return Reachability::ViaLocalArea; }
void Platform::setReachability(Reachability) {}
int Platform::screenWidth() { return 1280; }
int Platform::screenHeight() { return 720; }
void Platform::setScreenSize(int, int) {}
std::string Platform::deviceModel() { return "desktop"; }
std::string Platform::operatingSystem() { return "Linux"; }
std::string Platform::productName() { return "Shark Hunt"; }
std::string Platform::version() { return "1.0"; }
std::string Platform::packageIdentifier() { return "com.velmorra.sharkhunt"; }
void Platform::reset() {}
}  // namespace eng
