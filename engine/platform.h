#pragma once
// The platform layer: which platform this is, the application's installed and writable data
// directories, opening addresses, quitting, reachability and device facts. On the desktop
// the phone code paths stay testable through a stand-in: setKind() makes the game take the
// Android or iOS branch while files still come from this machine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class PlatformKind { Desktop, Android, IOS };

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class Platform {
 public:
  static PlatformKind kind();
  static void setKind(PlatformKind k);  // stand-in for tests and demos
  static bool isAndroid() { return kind() == PlatformKind::Android; }
  static bool isIOS() { return kind() == PlatformKind::IOS; }

  // The product's names, defined in platform.cpp with the other identifiers: the name on the
  // window and in mails, and the tag (lower case, no spaces) of paths, files and stand-in ids.
  // Below, TAG is productTag() and TAG_UPPER its capitals.
  static std::string productName();
  static std::string productTag();
  static std::string version();

  // Writable data directory: --data-dir, else $TAG_UPPER_DATA_DIR, else
  // $XDG_DATA_HOME/TAG, else ~/.local/share/TAG. Created on first use.
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(const std::string& dir);
  // Claims the writable data directory for this process through the lock file
  // <persistentDataPath>/TAG.lock, held until the process ends (a kill lets go of it
  // too). False, with who holds it in `holder`, when another running game has it: this run
  // must then leave the directory's files alone (savingAllowed() turns false).
  static bool claimDataDirectory(std::string& holder);
  // Whether this run may write the game database and the settings file (true unless the
  // claim above failed).
  static bool savingAllowed();
  // Installed (read-only) data directory: setDataPath(), else $TAG_UPPER_INSTALL_DIR, else
  // <dir of the executable>/../share/TAG (the build tree and an install alike).
  static const std::string& dataPath();
  static void setDataPath(const std::string& dir);
  // Address of a packaged file as the Android build reads it (through a web request):
  // "jar:file://" + dataPath() + "!/assets/" + name.
  static std::string streamingAssetAddress(const std::string& name);
  // The writable data directory where the XDG rules do not apply (a phone, another desktop
  // system): the backend hands over SDL's preference path. On this desktop it is used only
  // while the phone stand-in is on (setKind), and only when no --data-dir or
  // $TAG_UPPER_DATA_DIR is given; empty: not known.
  static void setPreferencePath(const std::string& dir);

  // --- packaged files ---
  // Files packaged with the game ("Velmorra", "DejaVuSans.ttf", "Raw/Velmorra"), named relative
  // to the installed data directory: no absolute name, no "..", no backslash. They are plain
  // files under dataPath() unless a backend sets a reader: the window reads them through
  // SDL's file streams, which on a phone read the package's assets. The reader is called with
  // packagedFilePath(name) and may be called from a worker thread.
  static constexpr std::size_t maxPackagedFileBytes = 64u << 20;
  using PackagedFileReader = std::function<bool(const std::string& path, std::size_t maxBytes,
                                                std::vector<uint8_t>& bytes, std::string& error)>;
  static void setPackagedFileReader(PackagedFileReader reader);  // empty: plain files
  static bool isPackagedFileName(const std::string& name);
  // Where the reader opens a packaged file: dataPath() + "/" + name on the desktop; the bare
  // name on Android (an asset of the package).
  static std::string packagedFilePath(const std::string& name);
  // The whole file, at most maxBytes. False with the reason in `error` (a bad name, missing,
  // unreadable, too large); `bytes` is then empty.
  static bool readPackagedFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error,
                               std::size_t maxBytes = maxPackagedFileBytes);
  // Copies a packaged file to a writable path, wholly or not at all (AtomicFile).
  static bool copyPackagedFile(const std::string& name, const std::string& destination, std::string& error);

  // Opens an address in the system's handler (desktop: xdg-open with an argument vector,
  // never through a shell). Only http, https, mailto and market addresses are opened; others
  // are refused with a log line. Every address is recorded for tests; see lastOpenedUrl().
  // False when the address was refused or no handler could be started, so the caller can
  // tell the player.
  static bool openUrl(const std::string& url);
  static const std::string& lastOpenedUrl();
  static void setOpenUrlEnabled(bool on);  // off in tests: record only
  // How a checked address is handed to the system: the window sets SDL_OpenURL (an argument
  // vector on this desktop too, the phone's own handler there); empty: xdg-open. False with
  // the reason in `error` when no handler could be started.
  using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;
  static void setUrlOpener(UrlOpener opener);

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
  // The application's package identifier. The settings store holds integers only, so the
  // identifier is configured by a line `package_id = com.example.game` in the optional text
  // file <persistentDataPath>/platform.cfg ('#' starts a comment line). Without that line, or
  // when its value is not letters, digits and '_' in at least two dot-separated parts (it goes
  // into store addresses), the built-in one of platform.cpp. Read once, on first use.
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
  // turned opening off never starts a browser; the packaged-file reader and the address
  // opener, which belong to the backend, stay too.
  static void reset();
};

}  // namespace eng
