// The entry point. With the window, SDL's main: on a phone SDL starts the game through
// SDL_main from its own activity; on this desktop it is the plain main.
#include "app/App.h"
#ifdef SH_HAVE_SDL
#include <SDL_main.h>

#include "engine/backend/sdl/SdlBackend.h"
#endif

int main(int argc, char* argv[]) {
#ifdef SH_HAVE_SDL
  eng::initSdlPlatform();
#endif
  return runSharkHunt(argc, argv);
}
