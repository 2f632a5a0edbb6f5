#include "engine/backend/web/WebBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio.h"
#include "engine/backend/sdl/AudioMix.h"
#include "engine/backend/sdl/ScaledScene.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/UiRenderer.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/platform.h"
#include "engine/render_scale.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {
// The font is a packaged file, read through the platform like the window build's.
const char* const kFontFile = "DejaVuSans.ttf";
}  // namespace

// The platform's address opening in the page: http and https in a new tab, a mailto: in the
// mail application (the page stays), a store address as the store's web page. The game opens
// addresses right after a tap, within the browser's leave to open a window; 0 when the
// browser would block it. (No backslashes in here: the macro's text loses them.)
// clang-format off
EM_JS(int, sh_open_address, (const char* url), {
  let address = UTF8ToString(url);
  const store = "market://details?id=";
  if (address.indexOf(store) === 0 && /^[A-Za-z0-9_.]+$/.test(address.substring(store.length)))
    address = "https://play.google.com/store/apps/details?id=" + address.substring(store.length);
  if (/^mailto:/i.test(address)) {
    window.location.href = address;
    return 1;
  }
  if (!/^https?:/i.test(address)) return 0;
  // Without a recent tap the browser blocks a new tab (and, with noopener, never says so).
  if (navigator.userActivation && !navigator.userActivation.isActive) return 0;
  window.open(address, "_blank", "noopener,noreferrer");
  return 1;
});
// The GPU's own name where the browser tells it (WebGL's RENDERER is a fixed "WebKit WebGL"):
// for the render scale's floor. Empty when it keeps it to itself.
EM_JS(void, sh_unmasked_renderer, (char* out, int size), {
  let name = "";
  try {
    const gl = GL.currentContext.GLctx;
    const info = gl.getExtension("WEBGL_debug_renderer_info");
    if (info) name = gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "";
  } catch (e) {}
  stringToUTF8(String(name), out, size);
});
// clang-format on

namespace eng {

namespace {

// --- sound: the engine's sources mixed into a queue of OpenAL buffers ------------------------

class WebAudio {
 public:
  ~WebAudio() { close(); }
  bool open(std::string& error) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) {
      error = "no audio device";
      return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      error = "no audio context";
      close();
      return false;
    }
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate_);
    if (rate_ <= 0) rate_ = 44100;
    alGenSources(1, &source_);
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    free_.assign(buffers_.begin(), buffers_.end());
    mix_.resize(static_cast<std::size_t>(kChunkFrames) * 2);
    pcm_.resize(mix_.size());
    AudioSource::setMixerDriven(true);
    return true;
  }
  void close() {
    if (!device_) return;
    AudioSource::setMixerDriven(false);
    if (source_) {
      alSourceStop(source_);
      alDeleteSources(1, &source_);
      alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
      source_ = 0;
    }
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    alcCloseDevice(device_);
    device_ = nullptr;
    context_ = nullptr;
  }
  // Keeps the queue a few chunks ahead of what is heard.
  void update() {
    if (!device_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
      ALuint b = 0;
      alSourceUnqueueBuffers(source_, 1, &b);
      free_.push_back(b);
    }
    while (!free_.empty()) {
      mixChunk();
      const ALuint b = free_.back();
      free_.pop_back();
      alBufferData(b, AL_FORMAT_STEREO16, pcm_.data(), static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)),
                   rate_);
      alSourceQueueBuffers(source_, 1, &b);
    }
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);
  }

 private:
  static constexpr int kChunkFrames = 1024;  // about 23 ms at 44.1 kHz; three queued

  // The window's mix (AudioMix): each playing source resampled to the device rate at its
  // volume times the listener's and moved on by what was mixed, then the listener's muffle
  // under water and the soft limiter, so a pile-up of loud sounds never clips.
  void mixChunk() {
    AudioMix::block(mix_.data(), kChunkFrames, 2, rate_, finish_);
    for (std::size_t i = 0; i < mix_.size(); ++i)
      pcm_[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i], -1.f, 1.f) * 32767.f));
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  ALuint source_ = 0;
  std::array<ALuint, 3> buffers_{};
  std::vector<ALuint> free_;
  int rate_ = 44100;
  std::vector<float> mix_;
  std::vector<int16_t> pcm_;
  AudioMix::Finish finish_;
};

// --- the canvas ----------------------------------------------------------------------------

class WebBackend;
WebBackend* live = nullptr;  // the one page backend, for the page's own events

class WebBackend final : public Backend {
 public:
  ~WebBackend() override;
  bool open(const WebOptions& o, std::string& error);

  bool pollEvents() override;
  double frameSeconds() override { return StepPacer::defaultStep; }  // the page steps at 60 a second
  void render() override;
  void present() override { audio_.update(); }
  bool headless() const override { return false; }

  void setDrawNext(bool draw) { drawNext_ = draw; }
  // Of the page's size times the pixel ratio, each side: the 3D's scale and the canvas's.
  float renderScale() const { return pinned_ > 0.f ? pinned_ : scale_.scale(); }
  float canvasScale() const { return pinned_ > 0.f ? 1.f : canvasScale_.scale(); }
  void setPortrait(bool upright) {
    portrait_ = upright;
    updatePause();
  }

 private:
  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL onWheel(int type, const EmscriptenWheelEvent* e, void* self);
  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL onFocus(int type, const EmscriptenFocusEvent* e, void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);

  glm::vec2 toCanvas(double cssX, double cssY) const;
  int touchId(int identifier);
  void fitCanvas();
  void updatePause();

  void readScaleSettings();

  std::string canvas_;
  double maxRatio_ = 2.0;
  // The 3D is drawn at `scale_` of the page's size times the pixel ratio (each side) and
  // stretched over the canvas, the UI on top at the canvas's size: chosen from the animation
  // frames' rhythm to hold the display's rate (engine/render_scale.h), or pinned by the
  // RenderScale setting. Only when the 3D is at its floor and frames still come late is the
  // canvas itself drawn smaller (`canvasScale_`, no lower than the 3D's floor), the UI with it;
  // it comes back to full size before the 3D rises again.
  FrameRateScaleController scale_, canvasScale_;
  ScaledScene scaled_;
  float pinned_ = 0.f;  // the pinned scale, 0 when chosen
  std::string gpu_;
  double lastDrawAt_ = -1;
  int drawsUntilSettingRead_ = 0;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
  int drawW_ = 0, drawH_ = 0;
  double cssW_ = 1, cssH_ = 1;
  std::unique_ptr<SceneRenderer> scene_ = std::make_unique<SceneRenderer>();
  std::unique_ptr<UiRenderer> ui_ = std::make_unique<UiRenderer>();
  WebAudio audio_;
  bool mouseDown_ = false;
  bool drawNext_ = true;
  bool hidden_ = false, portrait_ = false, paused_ = false;
  std::vector<std::pair<int, int>> fingers_;  // the page's touch identifiers -> touch ids
};

WebBackend::~WebBackend() {
  if (live == this) live = nullptr;
  audio_.close();
  scaled_.release();
  scene_.reset();
  ui_.reset();
  if (context_) emscripten_webgl_destroy_context(context_);
}

bool WebBackend::open(const WebOptions& o, std::string& error) {
  canvas_ = o.canvas;
  maxRatio_ = std::max(1.0, o.maxPixelRatio);
  ui_->prepareFont(kFontFile);
  EmscriptenWebGLContextAttributes a;
  emscripten_webgl_init_context_attributes(&a);
  a.majorVersion = 2;
  a.minorVersion = 0;
  a.alpha = EM_FALSE;
  a.depth = EM_TRUE;
  a.stencil = EM_FALSE;
  a.antialias = EM_FALSE;
  a.premultipliedAlpha = EM_FALSE;
  a.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  context_ = emscripten_webgl_create_context(canvas_.c_str(), &a);
  if (context_ <= 0) {
    error = "the browser gives no WebGL 2 context";
    context_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(context_);
  char gpu[256] = {};
  sh_unmasked_renderer(gpu, static_cast<int>(sizeof gpu));
  gpu_ = gpu;
  fitCanvas();
  if (!scene_->init(error) || !ui_->init(kFontFile, error)) return false;

  const char* c = canvas_.c_str();
  emscripten_set_touchstart_callback(c, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(c, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(c, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(c, this, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(c, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(c, this, EM_TRUE, onMouse);
  emscripten_set_wheel_callback(c, this, EM_TRUE, onWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onFocus);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = v.hidden;

  Platform::setUrlOpener([](const std::string& url, std::string& why) {
    if (sh_open_address(url.c_str())) return true;
    why = "the browser opens a new page only right after a tap";
    return false;
  });
  UI::setHoverEnabled(true);
  Input::setTouchSupported(
      EM_ASM_INT({ return ('ontouchstart' in window) || navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0);
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  Log::info("page: " + std::to_string(drawW_) + "x" + std::to_string(drawH_) + ", " +
            (version ? version : "?") + " on " + (renderer ? renderer : "?") +
            (gpu_.empty() ? std::string() : " (" + gpu_ + ")"));
  if (o.audio) {
    std::string why;
    if (!audio_.open(why)) Log::info("audio: no sound output (" + why + "); playing silently");
  }
  live = this;
  return true;
}

// The canvas's drawing buffer follows its size on the page times the pixel ratio.
void WebBackend::fitCanvas() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
  cssW_ = std::max(w, 1.0);
  cssH_ = std::max(h, 1.0);
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, maxRatio_) * canvasScale();
  const int pw = std::max(1, static_cast<int>(std::lround(cssW_ * ratio)));
  const int ph = std::max(1, static_cast<int>(std::lround(cssH_ * ratio)));
  if (pw != drawW_ || ph != drawH_) {
    emscripten_set_canvas_element_size(canvas_.c_str(), pw, ph);
    drawW_ = pw;
    drawH_ = ph;
    Platform::setScreenSize(pw, ph);
  }
}

void WebBackend::updatePause() {
  const bool pause = hidden_ || portrait_;
  if (pause == paused_) return;
  paused_ = pause;
  Engine::applicationPause(pause);
}

// --- input ----------------------------------------------------------------------------------

glm::vec2 WebBackend::toCanvas(double x, double y) const {
  const glm::vec2 canvas = UI::canvasSize();
  return glm::vec2(static_cast<float>(x / cssW_) * canvas.x,
                   static_cast<float>((cssH_ - y) / cssH_) * canvas.y);
}

int WebBackend::touchId(int identifier) {
  for (auto& [f, id] : fingers_)
    if (f == identifier) return id;
  // The lowest free id: the first finger down is touch 0, the one the UI's pointer follows
  // (as the mouse's button on the desktop), unless the mouse holds it.
  int id = mouseDown_ ? 1 : 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& p) { return p.second == id; })) ++id;
  fingers_.emplace_back(identifier, id);
  return id;
}

EM_BOOL WebBackend::onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  Input::setTouchSupported(true);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const glm::vec2 p = b->toCanvas(t.targetX, t.targetY);
    const int id = b->touchId(t.identifier);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        Input::injectTouch(TouchPhase::Began, id, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        Input::injectTouch(TouchPhase::Moved, id, p);
        break;
      default:
        Input::injectTouch(type == EMSCRIPTEN_EVENT_TOUCHEND ? TouchPhase::Ended : TouchPhase::Canceled, id,
                           p);
        std::erase_if(b->fingers_, [&](const auto& f) { return f.first == t.identifier; });
        break;
    }
  }
  return EM_TRUE;  // no mouse events made up from the touches, no scrolling or zooming
}

EM_BOOL WebBackend::onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  // Released outside the canvas: the window's event, in the canvas's coordinates.
  const glm::vec2 p = b->toCanvas(e->targetX, e->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 2) {
        Input::injectKey(Key::SecondaryButton);
      } else if (e->button == 0 && std::none_of(b->fingers_.begin(), b->fingers_.end(),
                                                [](const auto& f) { return f.second == 0; })) {
        b->mouseDown_ = true;
        Input::injectTouch(TouchPhase::Began, 0, p);
      }
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      if (e->button != 0 || !b->mouseDown_) return EM_FALSE;
      b->mouseDown_ = false;
      double left = 0, top = 0;
      left = EM_ASM_DOUBLE({ return document.querySelector(UTF8ToString($0)).getBoundingClientRect().left; },
                           b->canvas_.c_str());
      top = EM_ASM_DOUBLE({ return document.querySelector(UTF8ToString($0)).getBoundingClientRect().top; },
                          b->canvas_.c_str());
      Input::injectTouch(TouchPhase::Ended, 0, b->toCanvas(e->clientX - left, e->clientY - top));
      return EM_FALSE;
    }
    default:
      if (b->mouseDown_)
        Input::injectTouch(TouchPhase::Moved, 0, p);
      else
        Input::injectPointerMove(p);
      return EM_TRUE;
  }
}

EM_BOOL WebBackend::onWheel(int, const EmscriptenWheelEvent* e, void*) {
  // One notch of a wheel is about 100 pixels (or 3 lines) of scrolling in the browser.
  const double dy = e->deltaMode == DOM_DELTA_PIXEL  ? e->deltaY / 100.0
                    : e->deltaMode == DOM_DELTA_LINE ? e->deltaY / 3.0
                                                     : e->deltaY;
  Input::injectScroll(static_cast<float>(-dy));
  return EM_TRUE;
}

EM_BOOL WebBackend::onKey(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->repeat) return EM_FALSE;
  if (!std::strcmp(e->key, "Escape") || !std::strcmp(e->key, "GoBack") ||
      !std::strcmp(e->key, "BrowserBack")) {
    Input::injectBackKey();
    return EM_TRUE;
  }
  if (!std::strcmp(e->code, "Space")) {
    Input::injectKey(Key::Space);
    return EM_TRUE;
  }
  if (!std::strcmp(e->code, "Tab")) {
    Input::injectKey(Key::Tab);
    return EM_TRUE;
  }
  return EM_FALSE;
}

EM_BOOL WebBackend::onFocus(int type, const EmscriptenFocusEvent*, void*) {
  Engine::applicationFocus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

EM_BOOL WebBackend::onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  auto* b = static_cast<WebBackend*>(self);
  b->hidden_ = e->hidden;
  b->updatePause();
  return EM_FALSE;
}

bool WebBackend::pollEvents() {
  // The page delivers its events between frames, straight into Input; the canvas may have
  // been resized or turned since the last frame.
  fitCanvas();
  return true;
}

void WebBackend::readScaleSettings() {
  static const std::string floorKey(kRenderScaleFloorKey), scaleKey(kRenderScaleKey);  // made once
  const int floor = Settings::getInt(floorKey, 0);
  scale_.setFloor(renderScaleFloorFor(floor, gpu_.c_str()));
  canvasScale_.setFloor(scale_.floor());
  const int pin = Settings::getInt(scaleKey, 0);
  const float pinned =
      pin > 0 ? quantizeRenderScale(static_cast<float>(pin) / 100.f, RenderScaleController::lowestFloor)
              : 0.f;
  if (pinned != pinned_) {
    pinned_ = pinned;
    fitCanvas();
  }
}

void WebBackend::render() {
  if (paused_ || !drawNext_) {
    lastDrawAt_ = -1;
    return;
  }
  if (--drawsUntilSettingRead_ <= 0) {
    drawsUntilSettingRead_ = FrameRateScaleController::window;
    readScaleSettings();
  }
  // One draw an animation frame: the time since the last one is the display's rhythm.
  const double now = emscripten_performance_now();
  if (lastDrawAt_ >= 0 && pinned_ <= 0.f) {
    const double seconds = (now - lastDrawAt_) / 1000.0;
    const bool atFloor = scale_.scale() <= scale_.floor();
    bool changed = false;
    if (atFloor && canvasScale_.frame(seconds, StepPacer::defaultStep)) {
      changed = true;
      fitCanvas();
    }
    if ((!atFloor || canvasScale_.scale() >= 1.f) && scale_.frame(seconds, StepPacer::defaultStep))
      changed = true;
    if (changed)
      Log::info("page: 3D drawn at " + std::to_string(static_cast<int>(scale_.scale() * 100.f + 0.5f)) +
                "%, the canvas at " + std::to_string(static_cast<int>(canvasScale_.scale() * 100.f + 0.5f)) +
                "% of the page's size");
  }
  lastDrawAt_ = now;
  const float t = static_cast<float>(Time::unscaledTime());
  // The 3D's scale of the page, as a scale of the canvas.
  const float scale = std::min(1.f, renderScale() / canvasScale());
  if (!scaled_.draw(*scene_, drawW_, drawH_, scale, t)) pinned_ = 1.f;
  ui_->render(drawW_, drawH_, scene_->flash());
}

}  // namespace

std::unique_ptr<Backend> createWebBackend(const WebOptions& options, std::string& error) {
  auto b = std::make_unique<WebBackend>();
  if (!b->open(options, error)) return nullptr;
  return b;
}

void webPortrait(bool upright) {
  if (live) live->setPortrait(upright);
}

void webBackButton() { Input::injectBackKey(); }

float webRenderScale() { return live ? live->renderScale() : 1.f; }
float webCanvasScale() { return live ? live->canvasScale() : 1.f; }

void webDrawNextStep(bool draw) {
  if (live) live->setDrawNext(draw);
}

}  // namespace eng
