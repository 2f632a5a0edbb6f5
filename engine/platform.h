#pragma once
// The platform layer: which platform this is, the application's installed and writable data
// directories, opening addresses, quitting, reachability and device facts. On the desktop
// the phone code paths stay testable through a stand-in: setKind() makes the game take the
// Android or iOS branch while files still come from this machine.
#include <string>

namespace eng {

enum class PlatformKind { Desktop, Android, IOS };

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class Platform {
 public:
  static PlatformKind kind();
  static void setKind(PlatformKind k);  // stand-in for tests and demos
  static bool isAndroid() { return kind() == PlatformKind::Android; }
  static bool isIOS() { return kind() == PlatformKind::IOS; }

  // Writable data directory: --data-dir, else $SHARKHUNT_DATA_DIR, else
  // $XDG_DATA_HOME/sharkhunt, else ~/.local/share/sharkhunt. Created on first use.
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(const std::string& dir);
  // Claims the writable data directory for this process through the lock file
  // <persistentDataPath>/sharkhunt.lock, held until the process ends (a kill lets go of it
  // too). False, with who holds it in `holder`, when another running game has it: this run
  // must then leave the directory's files alone (savingAllowed() turns false).
  static bool claimDataDirectory(std::string& holder);
  // Whether this run may write the game database and the settings file (true unless the
  // claim above failed).
  static bool savingAllowed();
  // Installed (read-only) data directory: setDataPath(), else $SHARKHUNT_INSTALL_DIR, else
  // <dir of the executable>/../share/sharkhunt (the build tree and an install alike).
  static const std::string& dataPath();
  static void setDataPath(const std::string& dir);
  // Address of a packaged file as the Android build reads it (through a web request):
  // "jar:file://" + dataPath() + "!/assets/" + name.
  static std::string streamingAssetAddress(const std::string& name);

  // Opens an address in the system's handler (desktop: xdg-open with an argument vector,
  // never through a shell). Only http, https, mailto and market addresses are opened; others
  // are refused with a log line. Every address is recorded for tests; see lastOpenedUrl().
  // False when the address was refused or no handler could be started, so the caller can
  // tell the player.
  static bool openUrl(const std::string& url);
  static const std::string& lastOpenedUrl();
  static void setOpenUrlEnabled(bool on);  // off in tests: record only

  // Asks the engine loop to stop after this frame; the loop reads quitRequested().
  static void quit();
  static bool quitRequested();
  static void clearQuitRequest();  // a fresh engine
  // The network as the platform sees it; the settings-store key "NetworkOff" = 1 forces
  // NotReachable (tests, and players who want the offline paths).
  static Reachability reachability();
  static void setReachability(Reachability r);

  static int screenWidth();
  static int screenHeight();
  static void setScreenSize(int w, int h);
  static std::string deviceModel();
  static std::string operatingSystem();
  static std::string productName();
  static std::string version();
  // The application's package identifier. The settings store holds integers only, so the
  // identifier is configured by a line `package_id = com.example.game` in the optional text
  // file <persistentDataPath>/platform.cfg ('#' starts a comment line). Without that line, or
  // when its value is not letters, digits and '_' in at least two dot-separated parts (it goes
  // into store addresses), the built-in "com.velmorra.sharkhunt". Read once, on first use.
  static std::string packageIdentifier();
  // Letters, digits and '_' in at least two dot-separated parts: safe inside a store address.
  static bool isPackageIdentifier(const std::string& id);
  // Text settings: addresses and identifiers of outside services. A line `key = value` of
  // platform.cfg (read with package_id), else the fallback. A value with control characters
  // is refused with a log line. setConfigText() overrides the file (tests and tools).
  static std::string configText(const std::string& key, const std::string& fallback);
  static void setConfigText(const std::string& key, const std::string& value);
  static void clearConfigOverrides();

  // Back to the defaults (tests). The open-address switch keeps its state, so a test run that
  // turned opening off never starts a browser.
  static void reset();
};

}  // namespace eng
