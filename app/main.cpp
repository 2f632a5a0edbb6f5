// The entry point. On this desktop the window's front-end is a module of its own, loaded
// only when a run asks for the window (a headless run, a test's or a bot's, then maps none of
// SDL's, the display's and the GL driver's libraries). Elsewhere it is linked in, with SDL's
// main: on a phone SDL starts the game through SDL_main from its own activity.
#include "app/App.h"
#if defined(SH_WINDOW_MODULE)
#include <dlfcn.h>

#include <filesystem>

#include "engine/backend/sdl/SdlBackend.h"
#elif defined(SH_HAVE_SDL)
#include <SDL_main.h>

#include "engine/backend/sdl/SdlBackend.h"
#endif

#if defined(SH_WINDOW_MODULE)
namespace {

// The module sits in lib/sharkhunt beside the program's own folder (bin/ in the build tree,
// games/ once installed), as share/sharkhunt does. It stays loaded for the rest of the run:
// the backend's code lives in it.
std::unique_ptr<eng::Backend> openWindowModule(const eng::WindowOptions& options, std::string& error,
                                               eng::WindowFailure* failure) {
  if (failure) *failure = eng::WindowFailure::NoModule;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    error = "cannot find the program itself: " + ec.message();
    return nullptr;
  }
  const std::string path = (exe.parent_path().parent_path() / "lib/sharkhunt/sharkhunt-window.so").string();
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    error = why ? why : path;
    return nullptr;
  }
  auto* open = reinterpret_cast<decltype(&sharkhunt_open_window)>(::dlsym(module, kWindowModuleEntry));
  if (!open) {
    error = path + " has no " + kWindowModuleEntry;
    return nullptr;
  }
  if (failure) *failure = eng::WindowFailure::NoDisplay;
  return std::unique_ptr<eng::Backend>(open(&options, &error, failure));
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
#if defined(SH_WINDOW_MODULE)
  setWindowOpener(openWindowModule);
#elif defined(SH_HAVE_SDL)
  eng::initSdlPlatform();
  setWindowOpener(&eng::createSdlBackend);
#endif
  return runSharkHunt(argc, argv);
}
