// The window module's entry point (see SdlBackend.h): the program that loaded the module
// owns the backend from here on.
#include "engine/backend/sdl/SdlBackend.h"

extern "C" eng::Backend* sharkhunt_open_window(const eng::WindowOptions* options, std::string* error,
                                               eng::WindowFailure* failure) {
  return eng::createSdlBackend(*options, *error, failure).release();
}
