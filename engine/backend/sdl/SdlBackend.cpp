#include "engine/backend/sdl/SdlBackend.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unordered_map>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/backend/sdl/AudioMixer.h"
#include "engine/backend/sdl/ScaledScene.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/UiRenderer.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/platform.h"
#include "engine/render_scale.h"
#include "engine/services/android.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace eng {

namespace {

// Packaged files of the window: the font of every text (its bold face beside it, "-Bold")
// and the window's icon.
const char* const kFontFile = "DejaVuSans.ttf";
std::string iconFile() { return Platform::productTag() + ".png"; }

// A packaged file through SDL's file streams: a plain file on this desktop, an asset of the
// package on a phone.
bool readWithSdl(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes,
                 std::string& error) {
#if !defined(__ANDROID__)
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = "no such file";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
#endif
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  bytes.clear();
  uint8_t chunk[64 * 1024];
  for (;;) {
    const std::size_t n = SDL_RWread(rw, chunk, 1, sizeof chunk);
    if (n == 0) break;
    if (bytes.size() + n > maxBytes) {
      SDL_RWclose(rw);
      error = "larger than " + std::to_string(maxBytes) + " bytes";
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  SDL_RWclose(rw);
  return true;
}

// The checked address to the system's handler: on this desktop SDL runs xdg-open with the
// address as one argument (no shell), on a phone the platform's own handler.
bool openWithSdl(const std::string& url, std::string& error) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

// Sets the window's icon from the packaged PNG; a missing icon costs only a log line.
void setWindowIcon(SDL_Window* window) {
  std::vector<uint8_t> png;
  std::string error;
  if (!Platform::readPackagedFile(iconFile(), png, error)) {
    Log::warn("window: no icon (" + iconFile() + ": " + error + ")");
    return;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
  if (!rgba) {
    Log::warn("window: the icon " + iconFile() + " is no PNG");
    return;
  }
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
  stbi_image_free(rgba);
}

// The GL driver loaded on a worker thread while SDL starts its video (the display's
// connection, its input method and keyboard): with Mesa the driver that EGL opens for a
// display of no window is the same library as the one the window's context needs (a software
// renderer brings a whole compiler with it, some 20 ms of loading), so the window finds it
// loaded. Only where the client offers Mesa's surfaceless platform; elsewhere nothing is done.
class DriverWarmUp {
 public:
  void start() {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!client || !std::strstr(client, "EGL_MESA_platform_surfaceless")) return;
    thread_ = std::thread([this] {
      display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display_ != EGL_NO_DISPLAY && eglInitialize(display_, nullptr, nullptr) != EGL_TRUE)
        display_ = EGL_NO_DISPLAY;
    });
  }
  // Before the window's own GL work, so that the two never run at once.
  void finish() {
    if (thread_.joinable()) thread_.join();
  }
  ~DriverWarmUp() {
    finish();
    if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
  }

 private:
  std::thread thread_;
  EGLDisplay display_ = EGL_NO_DISPLAY;
};

// Waits until the performance counter reaches `deadline`. Sleeping to a little before it and
// yielding the processor for the rest measured no steadier here, and cost the process up to
// 1.6 ms of processor time a frame.
void waitUntil(Uint64 deadline) {
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now >= deadline) return;
  std::this_thread::sleep_for(std::chrono::duration<double>(
      static_cast<double>(deadline - now) / static_cast<double>(SDL_GetPerformanceFrequency())));
}

// The window: SDL2 with a GL ES 3.0 context, the renderers, the mixer and the mapping of
// window, mouse, touch and key events to the engine's input and application events.
class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override;
  bool open(const WindowOptions& o, std::string& error);

  bool pollEvents() override;
  double frameSeconds() override { return fixedStep_ > 0.0 ? fixedStep_ : StepPacer::defaultStep; }
  bool pacedToDisplay() const override { return paced_; }
  double elapsedSeconds() override;
  void waitSeconds(double seconds) override;
  void render() override;
  void present() override;
  bool headless() const override { return false; }
  bool toggleFullScreen() override;
  bool writeScreenshot(const std::string& file) override;
  WindowFailure failure() const { return failure_; }

 private:
  glm::vec2 toCanvas(float windowX, float windowY) const;
  glm::vec2 fingerToCanvas(float nx, float ny) const;
  void handleWindowEvent(const SDL_WindowEvent& e);
  void setPaused(bool minimised, bool unfocused);
  void drawFrame();
  void readRenderScaleSetting();
  int touchId(SDL_FingerID finger);
  void readRefreshRate();
  void swapPaced();
  void handleControllerButton(const SDL_ControllerButtonEvent& e);
  void handleControllerAxis(const SDL_ControllerAxisEvent& e);
  void startAfterFirstFrame();

  DriverWarmUp driver_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
  std::unique_ptr<SceneRenderer> scene_ = std::make_unique<SceneRenderer>();
  std::unique_ptr<UiRenderer> ui_ = std::make_unique<UiRenderer>();
  AudioMixer mixer_;
  bool audioWanted_ = false;
  bool startedAfterFirstFrame_ = false;
  bool framesBegun_ = false;      // the engine's frames have begun (a loading screen drawn before is none)
  bool firstFrameShown_ = false;  // the first of them is on the screen
  Uint64 lastCounter_ = 0;
  double fixedStep_ = 0.0;
  // Frame pacing: one frame per display refresh (60 Hz when the display does not say).
  double refreshPeriod_ = 1.0 / 60.0;
  Uint64 nextFrame_ = 0;  // performance counter at which the next frame's slot ends
  bool paced_ = true;     // frames end on the schedule above
  bool mouseDown_ = false;
  bool minimised_ = false;
  bool unfocused_ = false;
  bool fullscreen_ = false;
  bool fullscreenRestored_ = false;
  WindowFailure failure_ = WindowFailure::NoDisplay;
  std::vector<std::pair<SDL_FingerID, int>> fingers_;  // real touches -> touch ids (the first is 0)
  // Game controllers: those plugged in, the left stick as last read, the right trigger held.
  bool controllers_ = false;
  std::vector<SDL_GameController*> pads_;
  glm::vec2 stickRaw_{0.f};
  bool triggerHeld_ = false;
  // The internal render scale (engine/render_scale.h) and the scene's framebuffer below 1.
  RenderScaleController scale_;
  ScaledScene scaled_;
  int drawsUntilSettingRead_ = 0;
  int lastScalePercent_ = -1, lastFloorPercent_ = -1;
  std::string glRenderer_;  // GL_RENDERER, for the render scale's default floor
  Uint64 lastDrawStart_ = 0;
  Uint64 frameStart_ =
      0;  // the end of the last present or of the wait after it: this frame's input and steps began
  uint32_t drawsSeen_ = 0;
  // The run's draws, for its closing log line: the time from one draw's start to the next's
  // and a draw's own time (its start to the end of its swap), in tenths of a millisecond.
  struct DrawTimes {
    static constexpr int bins = 2000;  // up to 200 ms; longer ones count in the last bin
    uint32_t between[bins] = {}, busy[bins] = {};
    uint32_t count = 0;
    uint32_t late = 0;  // draws that came a refresh or more late (over one and a half periods)
    static void add(uint32_t* h, double seconds) {
      const int bin = std::clamp(static_cast<int>(seconds * 10000.0), 0, bins - 1);
      ++h[bin];
    }
    // The draw time that `share` of the draws stay within, in milliseconds.
    static double percentile(const uint32_t* h, double share) {
      uint64_t total = 0;
      for (int i = 0; i < bins; ++i) total += h[i];
      if (total == 0) return 0.0;
      const auto want = static_cast<uint64_t>(share * static_cast<double>(total - 1)) + 1;
      uint64_t seen = 0;
      for (int i = 0; i < bins; ++i)
        if ((seen += h[i]) >= want) return (i + 0.5) / 10.0;
      return bins / 10.0;
    }
  };
  DrawTimes drawTimes_;
  Uint64 swapStart_ = 0;  // the draw whose swap is next
  void logDrawTimes();
};

void SdlBackend::logDrawTimes() {
  if (drawTimes_.count == 0) return;
  char line[240];
  std::snprintf(
      line, sizeof line,
      "window: %u draws after the first 30: one every %.1f ms (p50), %.1f ms (p95), %u a refresh or "
      "more late; a draw took %.1f ms (p50), %.1f ms (p95); the 3D at %d%%",
      drawTimes_.count, DrawTimes::percentile(drawTimes_.between, 0.5),
      DrawTimes::percentile(drawTimes_.between, 0.95), drawTimes_.late,
      DrawTimes::percentile(drawTimes_.busy, 0.5), DrawTimes::percentile(drawTimes_.busy, 0.95),
      static_cast<int>(scale_.scale() * 100.f + 0.5f));
  Log::info(line);
}

SdlBackend::~SdlBackend() {
  logDrawTimes();
  mixer_.close();
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (context_) {
    SDL_GL_MakeCurrent(window_, context_);
  }
  // The renderers free their GL objects while the context is alive.
  if (context_) scaled_.release();
  scene_.reset();
  ui_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::open(const WindowOptions& o, std::string& error) {
  // On X11 the context comes through GLX (its ES profile); presenting through EGL there was
  // markedly slower with Mesa's software renderer.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // real touches come as touches, not as a mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
#if defined(__linux__) && !defined(__ANDROID__)
  // Without either display there is nothing to probe (and the probes only print noise).
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "DISPLAY and WAYLAND_DISPLAY are unset";
    return false;
  }
#endif
  // Packaged files through SDL's file streams, addresses through SDL; on a phone the toast too.
  Platform::setPackagedFileReader(readWithSdl);
  Platform::setUrlOpener(openWithSdl);
#if defined(__ANDROID__)
  AndroidBridge::setToastPresenter(
      [](const std::string& text) { SDL_AndroidShowToast(text.c_str(), 1, -1, 0, 0); });
#endif
  // The font bakes, and the GL driver loads, while SDL, the window and the context start up.
  ui_->prepareFont(kFontFile);
  driver_.start();
  // The phases of the start, for the log.
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 mark = SDL_GetPerformanceCounter();
  auto lap = [&] {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double ms = static_cast<double>(now - mark) * 1000.0 / static_cast<double>(frequency);
    mark = now;
    return ms;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  const double sdlMs = lap();
  // SDL falls back to drivers that draw nowhere when there is no display; that is no
  // window for a player, unless someone asked for one of them by name.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "SDL found only its '" + driver + "' video driver";
    return false;
  }
  driver_.finish();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  fullscreen_ = o.fullscreen;
  window_ = SDL_CreateWindow(Platform::productName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(o.width, 320), std::max(o.height, 180),
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  setWindowIcon(window_);
  const double windowMs = lap();
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  paced_ = o.paced;
  const double contextMs = lap();
  GlProgram::setCacheDirectory(o.programCache);
  if (!scene_->init(error)) return false;
  const double programsMs = lap();
  if (!ui_->init(kFontFile, error)) {
    failure_ = WindowFailure::NoFont;
    return false;
  }
  const double uiMs = lap();
  {
    char line[200];
    std::snprintf(line, sizeof line,
                  "window: opened in %.1f ms: SDL %.1f, window %.1f, context %.1f, 3D programs %.1f, UI and "
                  "font %.1f; %d programs from the cache, %d compiled",
                  sdlMs + windowMs + contextMs + programsMs + uiMs, sdlMs, windowMs, contextMs, programsMs,
                  uiMs, GlProgram::loadedFromCache(), GlProgram::compiled());
    Log::info(line);
  }
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  Platform::setScreenSize(drawableW_, drawableH_);
  readRefreshRate();
  UI::setHoverEnabled(true);
  Input::setTouchSupported(SDL_GetNumTouchDevices() > 0);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  glRenderer_ = renderer ? renderer : "";
  Log::info(std::string("window: ") + std::to_string(drawableW_) + "x" + std::to_string(drawableH_) + ", " +
            (version ? version : "?") + " on " + (renderer ? renderer : "?") + ", paced to " +
            std::to_string(static_cast<int>(1.0 / refreshPeriod_ + 0.5)) + " Hz");
  // The sound device and the game controllers come after the first frame is shown.
  audioWanted_ = o.audio;
  lastCounter_ = SDL_GetPerformanceCounter();
  fixedStep_ = o.fixedStep > 0.0 ? o.fixedStep : 0.0;
  return true;
}

// --- input ----------------------------------------------------------------------------------

glm::vec2 SdlBackend::toCanvas(float x, float y) const {
  const glm::vec2 canvas = UI::canvasSize();
  const float w = static_cast<float>(std::max(windowW_, 1)), h = static_cast<float>(std::max(windowH_, 1));
  return glm::vec2(x / w * canvas.x, (h - y) / h * canvas.y);
}

glm::vec2 SdlBackend::fingerToCanvas(float nx, float ny) const {
  const glm::vec2 canvas = UI::canvasSize();
  return glm::vec2(nx * canvas.x, (1.f - ny) * canvas.y);
}

int SdlBackend::touchId(SDL_FingerID finger) {
  for (auto& [f, id] : fingers_)
    if (f == finger) return id;
  // The first finger is touch 0, the one that presses the controls, as the mouse is; touch 0
  // is left to the mouse while its button is held.
  int id = mouseDown_ ? 1 : 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) { return p.second == id; })) ++id;
  fingers_.emplace_back(finger, id);
  return id;
}

// The game is paused while the window is minimised or has lost the focus (the player is in
// another window), as a phone pauses an application in the background; it resumes when
// neither holds any more.
void SdlBackend::setPaused(bool minimised, bool unfocused) {
  const bool was = minimised_ || unfocused_;
  minimised_ = minimised;
  unfocused_ = unfocused;
  if ((minimised_ || unfocused_) != was) Engine::applicationPause(!was);
}

void SdlBackend::handleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      setPaused(minimised_, false);
      Engine::applicationFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Engine::applicationFocus(false);
      setPaused(minimised_, true);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      setPaused(true, unfocused_);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      setPaused(false, unfocused_);
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      readRefreshRate();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      scale_.restart();
      SDL_GetWindowSize(window_, &windowW_, &windowH_);
      SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
      Platform::setScreenSize(drawableW_, drawableH_);
      break;
    default:
      break;
  }
}

bool SdlBackend::pollEvents() {
  if (firstFrameShown_ && !startedAfterFirstFrame_) startAfterFirstFrame();
  framesBegun_ = true;
  // Full screen as the player left it (F11 writes it into the settings, which are open by the
  // first frame).
  if (!fullscreenRestored_) {
    fullscreenRestored_ = true;
    if (!fullscreen_ && Settings::getInt(kFullScreenKey, 0) == 1) {
      fullscreen_ = true;
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
  }
  SDL_Event e;
  bool running = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Engine::applicationQuit();
        running = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        setPaused(true, unfocused_);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        setPaused(false, unfocused_);
        break;
      case SDL_WINDOWEVENT:
        handleWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
          Input::injectBackKey();
        } else if (e.key.keysym.scancode == SDL_SCANCODE_SPACE) {
          Input::injectKey(Key::Space);
        } else if (e.key.keysym.scancode == SDL_SCANCODE_TAB) {
          Input::injectKey(Key::Tab);
        } else if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
          toggleFullScreen();
        }
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const float steps = static_cast<float>(e.wheel.y);
        Input::injectScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_RIGHT) {
          Input::injectKey(Key::SecondaryButton);
          break;
        }
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        // A finger already holds touch 0: the mouse waits for it.
        if (std::any_of(fingers_.begin(), fingers_.end(), [](const auto& f) { return f.second == 0; })) break;
        mouseDown_ = true;
        Input::injectTouch(TouchPhase::Began, 0,
                           toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        Input::injectTouch(TouchPhase::Ended, 0,
                           toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        const glm::vec2 p = toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // While held, the drag moves touch 0 (which also moves the pointer and the axes).
        if (mouseDown_)
          Input::injectTouch(TouchPhase::Moved, 0, p);
        else
          Input::injectPointerMove(p);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
          pads_.push_back(pad);
          Log::info(std::string("input: game controller ") +
                    (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") + " connected");
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        std::erase_if(pads_, [&](SDL_GameController* pad) {
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != e.cdevice.which) return false;
          SDL_GameControllerClose(pad);
          return true;
        });
        stickRaw_ = glm::vec2(0.f);
        triggerHeld_ = false;
        Input::injectStick(glm::vec2(0.f));
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        handleControllerButton(e.cbutton);
        break;
      case SDL_CONTROLLERAXISMOTION:
        handleControllerAxis(e.caxis);
        break;
      case SDL_FINGERDOWN:
        Input::setTouchSupported(true);
        Input::injectTouch(TouchPhase::Began, touchId(e.tfinger.fingerId),
                           fingerToCanvas(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        Input::injectTouch(TouchPhase::Moved, touchId(e.tfinger.fingerId),
                           fingerToCanvas(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP: {
        Input::injectTouch(TouchPhase::Ended, touchId(e.tfinger.fingerId),
                           fingerToCanvas(e.tfinger.x, e.tfinger.y));
        const SDL_FingerID f = e.tfinger.fingerId;
        std::erase_if(fingers_, [&](const auto& p) { return p.first == f; });
        break;
      }
      default:
        break;
    }
  }
  return running;
}

bool SdlBackend::toggleFullScreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Settings::setInt(kFullScreenKey, fullscreen_ ? 1 : 0);
  Settings::save();
  return true;
}

double SdlBackend::elapsedSeconds() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt =
      static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  return dt > 0.0 ? dt : 0.0;
}

// The wait until the game's next step. A sleep wakes late by up to a few milliseconds on a
// busy machine (more than the slack of a frame that has the time), so the thread sleeps to
// a little before the deadline and gives the processor away until the deadline itself.
void SdlBackend::waitSeconds(double seconds) {
  if (seconds <= 0) return;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  waitUntil(SDL_GetPerformanceCounter() + static_cast<Uint64>(seconds * frequency));
  // The frame's own time (what the render scale is chosen by) starts after the wait.
  frameStart_ = SDL_GetPerformanceCounter();
}

// --- game controllers -----------------------------------------------------------------------

// A stands for a tap on the focused control, B for the back key, Start, the shoulders and the
// D-pad for their keys (the game maps them to its controls).
void SdlBackend::handleControllerButton(const SDL_ControllerButtonEvent& e) {
  switch (e.button) {
    case SDL_CONTROLLER_BUTTON_A:
      Input::injectKey(Key::PadA);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      Input::injectBackKey();
      break;
    case SDL_CONTROLLER_BUTTON_START:
      Input::injectKey(Key::PadStart);
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      Input::injectKey(Key::PadLeftShoulder);
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      Input::injectKey(Key::PadRightShoulder);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      Input::injectKey(Key::PadUp);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      Input::injectKey(Key::PadDown);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      Input::injectKey(Key::PadLeft);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      Input::injectKey(Key::PadRight);
      break;
    default:
      break;
  }
}

// The left stick with a round dead zone, rescaled so that its edge reads 0; the right trigger
// fires once each time it is pulled past half (and let go below a quarter).
void SdlBackend::handleControllerAxis(const SDL_ControllerAxisEvent& e) {
  const float v = std::clamp(static_cast<float>(e.value) / 32767.f, -1.f, 1.f);
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX || e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
    (e.axis == SDL_CONTROLLER_AXIS_LEFTX ? stickRaw_.x : stickRaw_.y) = v;
    constexpr float deadZone = 0.2f;
    const float length = glm::length(stickRaw_);
    glm::vec2 stick(0.f);
    if (length > deadZone) stick = stickRaw_ / length * std::min((length - deadZone) / (1.f - deadZone), 1.f);
    Input::injectStick(glm::vec2(stick.x, -stick.y));  // SDL's y grows downwards
  } else if (e.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    if (!triggerHeld_ && v > 0.5f) {
      triggerHeld_ = true;
      Input::injectKey(Key::PadRightTrigger);
    } else if (triggerHeld_ && v < 0.25f) {
      triggerHeld_ = false;
    }
  }
}

// --- drawing --------------------------------------------------------------------------------

void SdlBackend::readRenderScaleSetting() {
  // The keys made once: "RenderScaleFloor" is too long for a string kept inline, and this is
  // read every 30 draws.
  static const std::string floorKey(kRenderScaleFloorKey), scaleKey(kRenderScaleKey);
  if (const int floor = Settings::getInt(floorKey, 0); floor != lastFloorPercent_) {
    lastFloorPercent_ = floor;
    if (floor < 0 || (floor > 0 && floor < 25) || floor > 100)
      Log::warn("window: " + std::string(kRenderScaleFloorKey) + " " + std::to_string(floor) +
                " is out of 25 to 100 (0 lets the renderer decide); clamped");
    scale_.setFloor(renderScaleFloorFor(floor, glRenderer_.c_str()));
  }
  const int percent = Settings::getInt(scaleKey, 0);
  if (percent == lastScalePercent_) return;
  lastScalePercent_ = percent;
  if ((percent < 0 || (percent > 0 && percent < 25) || percent > 100))
    Log::warn("window: " + std::string(kRenderScaleKey) + " " + std::to_string(percent) +
              " is out of 25 to 100 (0 lets the game choose); clamped");
  const bool was = scale_.pinned();
  const float before = scale_.scale();
  scale_.setPinnedPercent(std::max(percent, 0));
  if (scale_.pinned() != was || scale_.scale() != before)
    Log::info(std::string("window: 3D drawn at ") +
              std::to_string(static_cast<int>(scale_.scale() * 100.f + 0.5f)) + "% of the window's size" +
              (scale_.pinned() ? " (pinned)" : " (chosen by the game)"));
}

// The 3D scene at the render scale (into its own framebuffer, stretched over the window by a
// blit), then the UI over it at the window's size.
void SdlBackend::drawFrame() {
  beginRenderPasses();
  const float t = static_cast<float>(Time::unscaledTime());
  if (!scaled_.draw(*scene_, drawableW_, drawableH_, scale_.scale(), t)) scale_.setPinnedPercent(100);
  endRenderPass(RenderPass::Upscale);
  ui_->render(drawableW_, drawableH_, scene_->flash());
  endRenderPass(RenderPass::Ui);
}

void SdlBackend::render() {
  if (minimised_) return;
  if (--drawsUntilSettingRead_ <= 0) {
    drawsUntilSettingRead_ = RenderScaleController::window;
    readRenderScaleSetting();
  }
  const Uint64 start = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // A draw long after the last one (a pause, a load, the window hidden) starts the measuring
  // afresh: what came before says nothing of this scene.
  const double since = lastDrawStart_ != 0 ? static_cast<double>(start - lastDrawStart_) / frequency : 0.0;
  if (since > 0.5) scale_.restart();
  if (lastDrawStart_ != 0 && ++drawsSeen_ > 30) {
    ++drawTimes_.count;
    DrawTimes::add(drawTimes_.between, since);
    if (since > refreshPeriod_ * 1.5) ++drawTimes_.late;
  }
  lastDrawStart_ = start;
  swapStart_ = start;
  drawFrame();
  if (scale_.pinned()) return;
  // The frame's own time, from the end of the last present (this frame's input and steps) to
  // the end of the renderer's work on the draw, without the wait for the display that a swap
  // with vsync adds: the measure the scale is chosen by. All of it has to fit in a refresh.
  glFinish();
  const Uint64 from = frameStart_ != 0 && frameStart_ <= start ? frameStart_ : start;
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - from) / frequency;
  const double budget = std::max(refreshPeriod_, frameSeconds());  // at most one draw a step
  if (scale_.drew(seconds, budget))
    Log::debug("window: 3D drawn at " + std::to_string(static_cast<int>(scale_.scale() * 100.f + 0.5f)) +
               "% of the window's size (a draw took " + std::to_string(seconds * 1000.0) + " ms)");
}

// What the first frame can do without, started as the second begins: the sound device (a
// sound server can take tens of milliseconds to answer; until it does, the audio model moves
// the sources on by itself, so a sound started in the first frame is heard from where it has
// got to) and the game controllers (each one plugged in, now or later, arrives as a
// device-added event, read in this same poll).
void SdlBackend::startAfterFirstFrame() {
  startedAfterFirstFrame_ = true;
  if (audioWanted_) {
    std::string why;
    if (!mixer_.open(why)) Log::info("audio: no sound output (" + why + "); playing silently");
  }
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllers_) Log::info(std::string("input: no game controllers (") + SDL_GetError() + ")");
}

void SdlBackend::present() {
  swapPaced();
  if (framesBegun_) firstFrameShown_ = true;
  mixer_.update();
  frameStart_ = SDL_GetPerformanceCounter();
}

void SdlBackend::readRefreshRate() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  int hz = known ? mode.refresh_rate : 60;
  // A display of another rate stood in (tests: the game's time must not follow the display).
  std::string hzVariable = Platform::productTag() + "_DISPLAY_HZ";
  for (char& ch : hzVariable) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (const char* forced = SDL_getenv(hzVariable.c_str())) {
    if (const int f = SDL_atoi(forced); f > 0) hz = f;
  }
  refreshPeriod_ = 1.0 / std::clamp(hz, 24, 500);
}

// On a display slower than the game's steps, draws end on a fixed schedule of refresh
// periods, so that the display is not drawn more often than it shows (the game steps on its
// own clock, engine/pacing.h, which alone paces a display as fast as the steps). When vsync works
// the swap has already waited for the display and the slot has come (nothing to sleep); when
// it does not, the loop sleeps until the slot. A draw late by a whole period starts the
// schedule afresh.
void SdlBackend::swapPaced() {
  if (!minimised_) SDL_GL_SwapWindow(window_);
  if (swapStart_ != 0 && drawsSeen_ > 30)
    DrawTimes::add(drawTimes_.busy, static_cast<double>(SDL_GetPerformanceCounter() - swapStart_) /
                                        static_cast<double>(SDL_GetPerformanceFrequency()));
  swapStart_ = 0;
  // The game's steps come no faster than the display shows them (engine/pacing.h): a second
  // schedule would only add a sleep of its own, at a phase of its own.
  if (!paced_ || refreshPeriod_ <= frameSeconds() * 1.02) return;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  const Uint64 period = static_cast<Uint64>(refreshPeriod_ * frequency);
  if (nextFrame_ == 0 || now > nextFrame_ + period) {
    nextFrame_ = now + period;
    return;
  }
  waitUntil(nextFrame_);
  nextFrame_ += period;
}

bool SdlBackend::writeScreenshot(const std::string& file) {
  // The back buffer after a swap is undefined: draw the current frame again and read it.
  drawFrame();
  glFinish();
  const int w = drawableW_, h = drawableH_;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    Log::error("screenshot: cannot read the frame");
    return false;
  }
  // GL rows start at the bottom; PNG rows at the top. Opaque, whatever the blending left.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = &pixels[static_cast<std::size_t>(h - 1 - y) * w * 4];
    unsigned char* dst = &rgb[static_cast<std::size_t>(y) * w * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3] = src[x * 4], dst[x * 3 + 1] = src[x * 4 + 1], dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  if (!stbi_write_png(file.c_str(), w, h, 3, rgb.data(), w * 3)) {
    Log::error("screenshot: cannot write " + file);
    return false;
  }
  Log::info("screenshot: wrote " + file);
  return true;
}

}  // namespace

namespace {
bool windowOpened = false;
}  // namespace

std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options, std::string& error,
                                          WindowFailure* failure) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(options, error)) {
    if (failure) *failure = b->failure();
    return nullptr;
  }
  windowOpened = true;
  return b;
}

}  // namespace eng

#if defined(__SANITIZE_ADDRESS__)
// The GL driver, X and D-Bus keep allocations for the life of the process and free them
// in no particular order; a process that opened a window skips the leak check at exit.
extern "C" int __lsan_is_turned_off() { return eng::windowOpened ? 1 : 0; }
#endif

namespace eng {

void initSdlPlatform() {
#if defined(__ANDROID__)
  // The system log: every line at its priority, none on a console nobody reads.
  Log::addSink([](LogLevel level, std::string_view line) {
    const SDL_LogPriority priority = level == LogLevel::Error  ? SDL_LOG_PRIORITY_ERROR
                                     : level == LogLevel::Warn ? SDL_LOG_PRIORITY_WARN
                                     : level == LogLevel::Info ? SDL_LOG_PRIORITY_INFO
                                                               : SDL_LOG_PRIORITY_DEBUG;
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%.*s", static_cast<int>(line.size()),
                   line.data());
  });
  Log::setConsole(false);
#endif
#if !defined(__linux__) || defined(__ANDROID__)
  if (char* pref = SDL_GetPrefPath("Velmorra", Platform::productTag().c_str())) {
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Platform::setPreferencePath(dir);
  }
#endif
}

}  // namespace eng
