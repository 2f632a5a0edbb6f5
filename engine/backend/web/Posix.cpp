// What the page lacks of POSIX.
//
// No processes: the platform's desktop way of opening an address (xdg-open) is never taken
// in the page, which sets its own opener (engine/backend/web/core/WebPlatform.cpp); starting a
// program fails.
//
// No threads: a page served over plain http (a phone on the same network) gets
// no shared memory, so the build leaves them out. What the engine starts on a thread (the
// font baking, the sounds made at start-up) is short work that returns; it runs here at once,
// on the main thread, when the thread is started, and joining it then finds it done. The
// long-lived workers (web requests, background jobs) have their own browser forms in
// engine/backend/web/core and never start a thread.
#include <errno.h>
#include <pthread.h>
#include <spawn.h>

#include <cstdint>

namespace {
std::uintptr_t lastThread = 0;
void* lastResult = nullptr;
}  // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t*, void* (*start)(void*), void* arg) {
  if (!thread || !start) return EINVAL;
  *thread = reinterpret_cast<pthread_t>(++lastThread);
  lastResult = start(arg);
  return 0;
}

int pthread_join(pthread_t, void** result) {
  if (result) *result = lastResult;
  return 0;
}

int pthread_detach(pthread_t) { return 0; }

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
  return ENOSYS;
}

}  // extern "C"
