/*
 * Answers the engine's questions about the machine it runs on: where data is written and read,
 * what platform.cfg says, how a web address is opened, what device this is. Nearly everything
 * lives in one process-wide PlatformState, whose paths and settings are worked out on first use
 * and kept until a setter clears them. The data directory comes first in that chain, because
 * platform.cfg and the lock file are inside it and the package identifier comes from the settings.
 * The packaged-file reader and address opener are kept apart from that state, behind a mutex.
 */
#include "engine/platform.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/services/web.h"
#include "engine/settings.h"

// The environment handed to xdg-open, so the child sees the same display and session variables as
// the game. POSIX leaves this declaration to the program.
extern char** environ;

namespace eng {

namespace {

namespace fs = std::filesystem;

// Used when platform.cfg names no package and again when it names an invalid one. That second use
// is not checked, so this text must itself pass validPackageId.
const char* const kDefaultPackageId = "com.velmorra.sharkhunt";

// An empty persistent, installed or packageId means "not worked out yet", so clearing the string
// is how setters force a new lookup. The defaults here are also what reset() goes back to, apart
// from openUrlEnabled.
struct PlatformState {
  PlatformKind kind = PlatformKind::Desktop;
  std::string persistentOverride;  // --data-dir
  std::string persistent;          // resolved; empty until first use
  bool persistentChecked = false;  // created (or the failure logged) once per resolved path
  std::string installedOverride;
  std::string installed;
  // Set by every openUrl call before its checks, so it also holds addresses that were refused.
  std::string lastUrl;
  bool openUrlEnabled = true;
  Reachability reachability = Reachability::ViaLocalArea;
  int screenW = 1280;
  int screenH = 720;
  std::string packageId;                      // read from platform.cfg on first use
  std::map<std::string, std::string> config;  // platform.cfg, read on first use
  bool configRead = false;
  std::map<std::string, std::string> overrides;  // setConfigText
  // Stays true until claimDataDirectory fails, so a run that makes no claim may save.
  bool savingAllowed = true;
  int lockFd = -1;         // the claimed data directory's lock file, open until exit
  std::string preference;  // SDL's preference path, where XDG does not apply
};

// Built at the first call, so it is ready even when another file's static initialiser asks for it.
PlatformState& state() {
  static PlatformState s;
  return s;
}

// What the backend plugs in; outlives reset(). The reader may be called from worker threads.
struct PlatformHooks {
  // Guards both functions. Callers copy one out under the lock and run it after unlocking, so a
  // slow read holds nobody up and a hook may itself set a hook without deadlock.
  std::mutex mutex;
  Platform::PackagedFileReader reader;
  Platform::UrlOpener opener;
};

PlatformHooks& hooks() {
  static PlatformHooks h;
  return h;
}

// Whether the writable data directory follows the XDG base directory rules: on this
// desktop, unless the phone stand-in is on.
bool xdgApplies(const PlatformState& s) {
#if defined(__linux__) && !defined(__ANDROID__)
  return s.kind == PlatformKind::Desktop;
#else
  (void)s;
  return false;
#endif
}

// A packaged file read as a plain file, at most maxBytes.
bool readPlainFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
  // The error_code overloads turn file system failures into a false return instead of an
  // exception. The kind of file is tested before opening, because opening a FIFO could block.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = fs::exists(path, ec) ? "not a regular file" : "no such file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  const auto size = fs::file_size(path, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // Tested before the resize, so an oversized file costs no memory. A file of exactly maxBytes
  // passes, and an empty file succeeds with no bytes.
  if (size > maxBytes) {
    error = "larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Catches a file that shrank after its size was taken. The partly filled buffer is emptied by
  // readPackagedFile.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    error = "cut short while reading";
    return false;
  }
  return true;
}

// An unset variable and one set to nothing both give an empty string, so callers treat them alike.
std::string envOr(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Falls back to the user database when HOME is unset or empty, as it can be for a process started
// outside a login session. An empty result means no home was found.
std::string homeDirectory() {
  std::string home = envOr("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// The first source that gives a value wins: the override, the game's own variable, the preference
// path where XDG does not apply, XDG_DATA_HOME, then the home directory. Every branch returns a
// non-empty path, which matters because persistentDataPath reads an empty one as unresolved. The
// last resort is relative to the working directory.
std::string resolvePersistent(const PlatformState& s) {
  if (!s.persistentOverride.empty()) return s.persistentOverride;
  if (std::string d = envOr("SHARKHUNT_DATA_DIR"); !d.empty()) return d;
  if (!xdgApplies(s) && !s.preference.empty()) return s.preference;
  // A relative XDG_DATA_HOME is invalid by the base directory rules and is ignored.
  if (std::string x = envOr("XDG_DATA_HOME"); !x.empty() && x.front() == '/') return x + "/sharkhunt";
  if (std::string h = homeDirectory(); !h.empty()) return h + "/.local/share/sharkhunt";
  Log::warn("platform: no home directory; keeping data in ./sharkhunt-data");
  return "sharkhunt-data";
}

std::string resolveInstalled(const PlatformState& s) {
  if (!s.installedOverride.empty()) return s.installedOverride;
  if (std::string d = envOr("SHARKHUNT_INSTALL_DIR"); !d.empty()) return d;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    Log::error("platform: cannot find the executable (" + ec.message() +
               "); data is read from ./share/sharkhunt");
    return "share/sharkhunt";
  }
  // Steps from the executable to its install prefix: /opt/game/bin/hunt gives /opt/game, then
  // /opt/game/share/sharkhunt. The program can therefore be moved together with its share
  // directory.
  return (exe.parent_path().parent_path() / "share" / "sharkhunt").lexically_normal().string();
}

// Letters, digits and '_' in at least two dot-separated parts: safe inside a store address.
bool validPackageId(const std::string& id) {
  int parts = 0;
  std::size_t start = 0;
  // The `<=` gives a trailing dot one more round, where the empty part is refused: "com." reaches
  // start 4 with size 4, so end equals start. Empty text fails the same way, and "com..a" fails at
  // its second part.
  while (start <= id.size()) {
    std::size_t dot = id.find('.', start);
    std::size_t end = dot == std::string::npos ? id.size() : dot;
    if (end == start) return false;
    for (std::size_t i = start; i < end; ++i) {
      unsigned char c = static_cast<unsigned char>(id[i]);
      if (!std::isalnum(c) && c != '_') return false;
    }
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts >= 2;
}

// The cast keeps UTF-8 bytes of 0x80 and above from turning negative where char is signed, which
// would count them as below 0x20. Tabs and line breaks do count as control characters.
bool hasControlCharacters(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

// Also strips a carriage return, so platform.cfg may have Windows line ends.
std::string trim(std::string s) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && space(static_cast<unsigned char>(s.back()))) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && space(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// platform.cfg holds a few lines of addresses and identifiers.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// Every `key = value` (or `key value`) line of platform.cfg; '#' starts a comment line. The
// first line of a key wins; a value with control characters is skipped with a log line.
std::map<std::string, std::string> readConfig() {
  std::map<std::string, std::string> out;
  // Asking for the path also creates the data directory if needed.
  const std::string cfg = Platform::persistentDataPath() + "/platform.cfg";
  // A regular file of a sensible size only: a FIFO would hang the start, a device or a huge
  // file take all the memory.
  std::string text, error;
  bool missing = false;
  if (!AtomicFile::readRegular(cfg, kMaxConfigBytes, text, error, &missing)) {
    // A missing platform.cfg is normal and passes silently; any other failure is logged, and the
    // defaults apply.
    if (!missing) Log::error("platform: " + error + "; the settings of platform.cfg are not used");
    return out;
  }
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, so the number in the warning matches what an editor
    // shows.
    ++lineNo;
    std::string t = trim(line);
    if (t.empty() || t.front() == '#') continue;
    // The first '=' splits the line, so `k = a=b` gives k the value `a=b`. Without one the key
    // ends at the first space or tab: `k v` gives v. A value that contains '=' needs the `key =
    // value` form, or the split falls inside the value. A key alone is kept with an empty value.
    std::size_t eq = t.find('=');
    std::string key = trim(t.substr(0, eq == std::string::npos ? t.find_first_of(" \t") : eq));
    std::string value = eq == std::string::npos ? trim(t.substr(key.size())) : trim(t.substr(eq + 1));
    if (key.empty() || hasControlCharacters(value)) {
      Log::warn("platform: " + cfg + " line " + std::to_string(lineNo) + " is not `key = value`; skipped");
      continue;
    }
    // emplace leaves an existing entry alone, which is what makes the first line of a key win.
    out.emplace(key, value);
  }
  return out;
}

// The scheme of an address in lower case, or empty when it has none.
std::string schemeOf(const std::string& url) {
  std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

// A file that cannot be opened gives an empty string, the same as an empty first line.
std::string firstLineOf(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return trim(line);
}

}  // namespace

// --- kind ---------------------------------------------------------------------------

PlatformKind Platform::kind() { return state().kind; }
// Leaves an already resolved data directory in place. The kind decides whether XDG applies, so set
// it before the first persistentDataPath().
void Platform::setKind(PlatformKind k) { state().kind = k; }

// --- directories --------------------------------------------------------------------

const std::string& Platform::persistentDataPath() {
  // The result refers to the cached string itself, so a later setter that clears the path empties
  // it for anyone still holding the reference. Copy it to keep it.
  PlatformState& s = state();
  if (s.persistent.empty()) {
    s.persistent = resolvePersistent(s);
    s.persistentChecked = false;
  }
  if (!s.persistentChecked) {
    // Set before the attempt, so a directory that cannot be created is logged once and not at each
    // call.
    s.persistentChecked = true;
    std::error_code ec;
    fs::create_directories(s.persistent, ec);
    if (ec || !fs::is_directory(s.persistent, ec))
      Log::error("platform: cannot create the data directory " + s.persistent +
                 (ec ? ": " + ec.message() : std::string()));
  }
  return s.persistent;
}

// Drops the settings and package identifier as well, since they came from the old directory's
// platform.cfg; values from setConfigText stay. A lock already held stays on the old directory
// until claimDataDirectory runs again. An empty dir removes the override.
void Platform::setPersistentDataPath(const std::string& dir) {
  PlatformState& s = state();
  s.persistentOverride = dir;
  s.persistent.clear();
  s.packageId.clear();
  s.config.clear();
  s.configRead = false;
}

bool Platform::claimDataDirectory(std::string& holder) {
  PlatformState& s = state();
  const std::string lockPath = persistentDataPath() + "/sharkhunt.lock";
  // flock treats two opens of one file as rivals even within one process, so a second claim would
  // otherwise find itself as the other holder.
  if (s.lockFd >= 0) ::close(s.lockFd);
  // Never through a link, and only a file of the directory's own: the process number is
  // written into it. A lock that cannot be taken (no permission, a directory or a link of
  // that name) means this run saves nothing, as when another game holds it: two games
  // saving into one directory lose progress.
  std::string error;
  s.lockFd = AtomicFile::openRegular(lockPath, O_RDWR | O_CREAT, error);
  struct stat st {};
  if (s.lockFd >= 0 && (::fstat(s.lockFd, &st) != 0 || st.st_nlink != 1)) {
    error = lockPath + " has other names (a hard link); refused";
    ::close(s.lockFd);
    s.lockFd = -1;
  }
  if (s.lockFd < 0) {
    Log::error("platform: cannot take the lock: " + error);
    holder = "the lock " + lockPath + " cannot be taken (" + error + ")";
    s.savingAllowed = false;
    return false;
  }
  // The lock belongs to the open descriptor and the kernel drops it when the process ends, even in
  // a crash. A leftover lock file therefore blocks nobody. LOCK_NB makes a held lock fail at once
  // instead of waiting.
  if (::flock(s.lockFd, LOCK_EX | LOCK_NB) == 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first removes a longer old number: writing "99" and a line break over "12345"
    // would leave "45" behind. The number is just for the other game's message, so failing to
    // write it does not undo the claim.
    if (::ftruncate(s.lockFd, 0) != 0 || ::pwrite(s.lockFd, pid.data(), pid.size(), 0) < 0)
      Log::debug("platform: cannot note the process in " + lockPath);
    s.savingAllowed = true;
    return true;
  }
  // The holder may have locked the file without having written its number yet. An empty or failed
  // read then leaves the process out of the message.
  char buf[32] = {};
  const ssize_t n = ::pread(s.lockFd, buf, sizeof buf - 1, 0);
  std::string pid = trim(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0));
  holder = "another Shark Hunt" + (pid.empty() ? std::string() : " (process " + pid + ")") + " is using " +
           persistentDataPath();
  ::close(s.lockFd);
  // Back to -1 so that a later claim or reset() does not close a number the system may have given
  // to another file.
  s.lockFd = -1;
  s.savingAllowed = false;
  return false;
}

bool Platform::savingAllowed() { return state().savingAllowed; }

const std::string& Platform::dataPath() {
  PlatformState& s = state();
  if (s.installed.empty()) s.installed = resolveInstalled(s);
  return s.installed;
}

// Settings stay cached here, because platform.cfg is read from the persistent directory and not
// from this one.
void Platform::setDataPath(const std::string& dir) {
  PlatformState& s = state();
  s.installedOverride = dir;
  s.installed.clear();
}

std::string Platform::streamingAssetAddress(const std::string& name) {
  return "jar:file://" + dataPath() + "!/assets/" + name;
}

void Platform::setPreferencePath(const std::string& dir) {
  PlatformState& s = state();
  s.preference = dir;
  // An explicit override outranks the preference path, so the resolved directory and its settings
  // stay valid. Otherwise they are looked up again.
  if (s.persistentOverride.empty()) {
    s.persistent.clear();
    s.packageId.clear();
    s.config.clear();
    s.configRead = false;
  }
}

// --- packaged files -----------------------------------------------------------------

void Platform::setPackagedFileReader(PackagedFileReader reader) {
  // An empty function brings back plain file reading, as readPackagedFile tests it before the
  // call.
  std::lock_guard<std::mutex> lock(hooks().mutex);
  hooks().reader = std::move(reader);
}

// Accepts relative names with forward slashes, such as "a/b.png", and refuses "/a", "a/", "a//b"
// and "../a", so the text of a name cannot lead out of the data directory. A NUL is refused
// because C file calls would stop reading the name there.
bool Platform::isPackagedFileName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    std::size_t end = slash == std::string::npos ? name.size() : slash;
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return !hasControlCharacters(name);
}

std::string Platform::packagedFilePath(const std::string& name) {
#if defined(__ANDROID__)
  return name;
#else
  return dataPath() + "/" + name;
#endif
}

bool Platform::readPackagedFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error,
                                std::size_t maxBytes) {
  // Emptied here and again after a failed read, so bytes hold data only on success, even if a
  // plugged-in reader filled part of them.
  bytes.clear();
  if (!isPackagedFileName(name)) {
    error = "not a packaged file name";
    return false;
  }
  PackagedFileReader reader;
  {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    reader = hooks().reader;
  }
  const std::string path = packagedFilePath(name);
  const bool ok = reader ? reader(path, maxBytes, bytes, error) : readPlainFile(path, maxBytes, bytes, error);
  if (!ok) bytes.clear();
  return ok;
}

// Holds the whole file in memory between reading and writing. A failed read returns before the
// destination is touched.
bool Platform::copyPackagedFile(const std::string& name, const std::string& destination, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readPackagedFile(name, bytes, error)) return false;
  return AtomicFile::write(
      destination, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

// --- addresses ----------------------------------------------------------------------

bool Platform::openUrl(const std::string& url) {
  PlatformState& s = state();
  s.lastUrl = url;
  const std::string shown = addressForLog(url);
  const std::string scheme = schemeOf(url);
  if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "market") {
    Log::warn("platform: not opening " + shown +
              ": only http, https, mailto and market addresses are opened");
    return false;
  }
  if (hasControlCharacters(url)) {
    Log::warn("platform: not opening an address with control characters");
    return false;
  }
  // Comes after the checks, so a bad address is still refused with opening turned off. The true
  // result lets callers carry on as if it had opened.
  if (!s.openUrlEnabled) {
    Log::info("platform: opening addresses is off; recorded " + shown);
    return true;
  }
  UrlOpener opener;
  {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    opener = hooks().opener;
  }
  if (opener) {
    std::string error;
    if (!opener(url, error)) {
      Log::error("platform: cannot open " + shown + ": " + error);
      return false;
    }
    Log::info("platform: opening " + shown);
    return true;
  }
  // An argument vector, never a shell line; the scheme check above means it cannot start
  // with '-' and be read as an option.
  std::string arg0 = "xdg-open";
  std::string arg1 = url;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself and does not promise to set errno, hence
  // strerror(rc). Success means the child was started; its exit status is not looked at, so
  // openUrl can return true for an address nothing displayed.
  int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::error("platform: cannot run xdg-open for " + shown + ": " + std::strerror(rc));
    return false;
  }
  Log::info("platform: opening " + shown);
  // Reap the child without holding up the frame.
  std::thread([pid] {
    // Without a wait the finished child would remain as a zombie until the game exits. The pid is
    // captured by value because openUrl has returned by then, and a wait interrupted by a signal
    // is tried again.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

const std::string& Platform::lastOpenedUrl() { return state().lastUrl; }
void Platform::setOpenUrlEnabled(bool on) { state().openUrlEnabled = on; }

void Platform::setUrlOpener(UrlOpener opener) {
  std::lock_guard<std::mutex> lock(hooks().mutex);
  hooks().opener = std::move(opener);
}

// --- application and device ---------------------------------------------------------

namespace {
// Outside PlatformState, so reset() does not drop a pending request; clearQuitRequest does. Asking
// to quit merely raises this flag, and the caller that polls it does the stopping.
bool quitAsked = false;
}  // namespace

void Platform::quit() { quitAsked = true; }
bool Platform::quitRequested() { return quitAsked; }
void Platform::clearQuitRequest() { quitAsked = false; }

Reachability Platform::reachability() {
  // The saved setting outranks whatever setReachability was given.
  if (Settings::getInt("NetworkOff", 0) == 1) return Reachability::NotReachable;
  return state().reachability;
}
void Platform::setReachability(Reachability r) { state().reachability = r; }

int Platform::screenWidth() { return state().screenW; }
int Platform::screenHeight() { return state().screenH; }

void Platform::setScreenSize(int w, int h) {
  // The pair is refused as a whole, so both sides stay positive and belong to one size: 800x0
  // leaves the earlier width and height alone.
  if (w <= 0 || h <= 0) {
    Log::warn("platform: ignoring screen size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  state().screenW = w;
  state().screenH = h;
}

std::string Platform::deviceModel() {
  std::string vendor = firstLineOf("/sys/class/dmi/id/sys_vendor");
  std::string product = firstLineOf("/sys/class/dmi/id/product_name");
  // Trimming drops the stray space when one of the two files is missing. With both missing nothing
  // is left, and the machine type is used, as in "x86_64 PC".
  std::string model = trim(vendor + " " + product);
  if (!model.empty() && !hasControlCharacters(model)) return model;
  utsname u{};
  if (::uname(&u) == 0) return std::string(u.machine) + " PC";
  return "PC";
}

std::string Platform::operatingSystem() {
  utsname u{};
  if (::uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string Platform::productName() { return "Shark Hunt"; }
std::string Platform::productTag() { return "sharkhunt"; }
// The project's version (CMake project(VERSION)).
std::string Platform::version() { return SH_VERSION; }

std::string Platform::packageIdentifier() {
  PlatformState& s = state();
  // The check and its warning run once, then the accepted identifier is cached. Code that changes
  // where package_id comes from must clear packageId, as the setters here do.
  if (s.packageId.empty()) {
    s.packageId = configText("package_id", kDefaultPackageId);
    if (!validPackageId(s.packageId)) {
      Log::warn("platform: package_id '" + s.packageId + "' is not a package identifier; using " +
                kDefaultPackageId);
      s.packageId = kDefaultPackageId;
    }
  }
  return s.packageId;
}

bool Platform::isPackageIdentifier(const std::string& id) { return validPackageId(id); }

std::string Platform::configText(const std::string& key, const std::string& fallback) {
  PlatformState& s = state();
  // An override counts even when its value is empty, since the key alone is looked up. The order
  // is override, platform.cfg, then fallback.
  if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
  if (!s.configRead) {
    s.config = readConfig();
    // Set even when the file was missing or unreadable, so it is tried once per data directory.
    // Later edits to platform.cfg go unseen until the directory is set again.
    s.configRead = true;
  }
  auto it = s.config.find(key);
  return it == s.config.end() ? fallback : it->second;
}

// The file's settings stay cached. The identifier is dropped because it may have come from an
// override.
void Platform::clearConfigOverrides() {
  state().overrides.clear();
  state().packageId.clear();
}

void Platform::setConfigText(const std::string& key, const std::string& value) {
  if (hasControlCharacters(value)) {
    Log::warn("platform: refusing a setting with control characters for " + key);
    return;
  }
  PlatformState& s = state();
  s.overrides[key] = value;
  // The one setting kept in a second, checked form; other keys are looked up at each configText
  // call.
  if (key == "package_id") s.packageId.clear();
}

void Platform::reset() {
  PlatformState& s = state();
  bool openUrl = s.openUrlEnabled;  // a test run that turned it off keeps it off
  // Closing gives up the claim on the data directory. It must come before the assignment, which
  // overwrites the descriptor and would leave the lock held until exit. Afterwards savingAllowed
  // is true again.
  if (s.lockFd >= 0) ::close(s.lockFd);
  s = PlatformState{};
  s.openUrlEnabled = openUrl;
}

}  // namespace eng
