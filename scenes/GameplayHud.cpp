#include "scenes/GameplayHud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "boats/BoatController.h"
#include "boats/BoatManager.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Gun.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/fpskit/ScopeOverlay.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "hero/FPSInputControllerMobile.h"
#include "hero/KnobMoving.h"
#include "hero/PlayerController.h"
#include "play/ContinuePanel.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/LevelClock.h"
#include "play/PanelsGamePlay.h"
#include "play/ScoreCoins.h"
#include "play/SoundManager.h"
#include "play/Target.h"
#include "play/TotalsDisplay.h"
#include "scenes/GameplayGuides.h"
#include "scenes/GameplayPlayer.h"
#include "scenes/GameplayRadar.h"
#include "scenes/GameplayShop.h"
#include "scenes/kit/UiKit.h"
#include "scenes/parts/CountUp.h"
#include "scenes/parts/HudCutAway.h"
#include "scenes/parts/PanelSlide.h"
#include "scenes/parts/Pulse.h"
#include "scenes/parts/ShownWhileAny.h"
#include "scenes/parts/ShownWith.h"
#include "scenes/parts/TutorialAction.h"
#include "scenes/parts/TutorialStepWhen.h"
#include "sharks/SharkKill.h"

using eng::Color;
using eng::GameObject;
using glm::vec2;

namespace {

using namespace uikit;

// --- sprites ---------------------------------------------------------------------------

// A side view of a shark for the target slots: body, dorsal fin and tail in the kind's
// colour, a pale belly.
std::shared_ptr<eng::Sprite> sharkSprite(const char* name, Color body, Color belly) {
  auto s = std::make_shared<eng::Sprite>();
  s->name = name;
  s->width = 64;
  s->height = 32;
  s->pixels.assign(static_cast<std::size_t>(s->width * s->height * 4), 0);
  auto put = [&](int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= s->width || y >= s->height) return;
    const std::size_t i = static_cast<std::size_t>((y * s->width + x) * 4);
    s->pixels[i] = static_cast<uint8_t>(c.r * 255.f);
    s->pixels[i + 1] = static_cast<uint8_t>(c.g * 255.f);
    s->pixels[i + 2] = static_cast<uint8_t>(c.b * 255.f);
    s->pixels[i + 3] = 255;
  };
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      const float u = (static_cast<float>(x) - 30.f) / 24.f, v = (static_cast<float>(y) - 18.f) / 8.f;
      if (u * u + v * v <= 1.f) put(x, y, v > 0.25f ? belly : body);  // body (row 0 on top)
      if (y >= 4 && y < 11 && x >= 26 + (y - 4) / 2 && x <= 34 - (10 - y)) put(x, y, body);  // dorsal fin
      if (x < 10 && std::abs(static_cast<float>(y) - 18.f) < 1.5f + (10.f - static_cast<float>(x)) * 0.9f)
        put(x, y, body);  // tail
    }
  return s;
}

// The zoom knob's face: a disc with a lighter rim (tinted by the image's colour).
std::shared_ptr<eng::Sprite> knobFace() {
  static auto s = drawnIcon("Knob", kWhite, [](float u, float v) {
    const float r = u * u + v * v;
    return r > 0.98f ? 0.f : (r > 0.78f ? 1.f : 0.7f);
  });
  return s;
}

// --- building blocks -----------------------------------------------------------------------

// An animator with one bool parameter and two states it switches between.
void twoStateAnimator(GameObject* o, const std::string& name, const std::string& param,
                      const std::string& off, const std::string& on) {
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->name = name;
  ctl->addBool(param).addState(off, 0.4f).addState(on, 0.4f);
  ctl->addTransition(off, on).whenBool(param, true);
  ctl->addTransition(on, off).whenBool(param, false);
  o->addComponent<eng::Animator>()->setController(ctl);
}

// --- parts of the display --------------------------------------------------------------

// A short wooden tick: a second of the last ten has gone.
std::shared_ptr<eng::AudioClip> clockTick() {
  static auto clip = [] {
    auto n = eng::Synth::noise(0.05f, 0.9f, 7);
    eng::Synth::lowPass(n, 3000.f);
    auto t = eng::Synth::tone(1600.f, 0.05f, eng::Synth::Wave::Sine, 0.7f);
    eng::Synth::mix(n, t, 0.8f);
    eng::Synth::envelope(n, 0.002f, 0.02f, 0.3f, 0.02f);
    eng::Synth::normalize(n, 0.6f);
    return eng::Synth::clip("ClockTick", std::move(n));
  }();
  return clip;
}

struct Hud {
  GameObject* canvas = nullptr;
  GameObject* gm = nullptr;  // object of GameManager
  GameObject* ui = nullptr;  // object of GameUI
  GameManager* manager = nullptr;
  GameUI* display = nullptr;
  PlayerController* hero = nullptr;
};

// The seconds left under the time bar, red with a tick in the last ten.
void addLevelClock(GameObject* timer, eng::Text* label, eng::Image* fill) {
  auto* clock = timer->addComponent<LevelClock>();
  clock->label = label;
  clock->bar = fill;
  clock->barColour = fill->color;
  clock->labelColour = label->color;
  auto* source = GameObject::create("ClockAudio", timer)->addComponent<eng::AudioSource>();
  clock->tickSource = source;
  clock->tickSound = clockTick();
  // The switchboard mutes it with the sound setting and pauses it with the game.
  if (SoundManager* sm = eng::World::get().findObjectOfType<SoundManager>())
    sm->gameAudioSources.push_back(source);
}

// A figure of an end panel that counts up from 0 when the panel opens.
void addCountUp(eng::Text* figure) { countsUp(figure); }

void buildTopBar(Hud& h) {
  GameUI* ui = h.display;
  // Lives.
  auto* lives = node(h.canvas, "LifesHide", kTopLeft, {150.f, -50.f}, {260.f, 80.f});
  image(lives, kNavy);
  icon(lives, "LifeIcon", kLeft, {44.f, 0.f}, 52.f, heartIcon());
  ui->lifeDisplayText =
      label(lives, "LifeDisplayText", kCentre, {30.f, 0.f}, {160.f, 70.f}, "3", 44, kWhite, true);
  ui->lifesHide = lives;

  // The time bar.
  // Between the lives and the coin figure, clear of both on a 16:9 screen.
  auto* timer = node(h.canvas, "TimerHide", kTop, {0.f, -44.f}, {480.f, 56.f});
  image(timer, kNavy);
  image(node(timer, "TimeBarBack", kCentre, {0.f, 0.f}, {460.f, 36.f}), Color(0.2f, 0.27f, 0.33f));
  auto* bar = node(timer, "TimeBar", kCentre, {0.f, 0.f}, {460.f, 36.f});
  auto* fill = image(bar, Color(0.98f, 0.45f, 0.2f));
  fill->type = eng::ImageType::Filled;
  fill->fillMethod = eng::FillMethod::Horizontal;
  fill->setFillAmount(0.f);
  auto* timeLabel =
      outlinedLabel(timer, "TimeLabel", kCentre, {0.f, -42.f}, {300.f, 30.f}, "TIME", 22, kWhite);
  addLevelClock(timer, timeLabel, fill);
  h.manager->timer = fill;
  ui->TimerHide = timer;

  // Earned coins.
  auto* coins = node(h.canvas, "EarnedCoins", kTopRight, {-290.f, -50.f}, {200.f, 80.f});
  image(coins, kNavy);
  icon(coins, "CoinIcon", kLeft, {40.f, 0.f}, 48.f, coinIcon());
  ui->earndCoinsText =
      label(coins, "EarndCoinsText", kCentre, {24.f, 0.f}, {130.f, 70.f}, "0", 40, kWhite, true);

  // Pause.
  auto* pause = button(h.canvas, "PauseButton", kTopRight, {-80.f, -50.f}, {96.f, 92.f}, kOrange, "II", h.gm,
                       "GameManager.pauseButtonClicked");
  buttonIcon(pause, pauseIcon(), false);
  // Dimmed until START: nothing to pause before play begins.
  pause->getComponent<eng::Button>()->interactable = false;
  h.manager->pauseButton = pause;
  ui->PauseHide = pause;

  // The coin effect of each score: it pops over the coin figure and, when it has played,
  // brings the figure up to date.
  auto* effect = outlinedLabel(h.canvas, "ScoreCoins", kTopRight, {-290.f, -120.f}, {200.f, 60.f}, "+ coins",
                               34, kOrange)
                     ->gameObject();
  effect->addComponent<ScoreCoins>();
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->name = "CoinPop";
  ctl->addState("Pop", 0.8f, true).addEvent("Pop", 0.99f, "ScoreCoins.hideCoins");
  effect->addComponent<eng::Animator>()->setController(ctl);
  effect->setActive(false);
  ui->scoreCoinsObject = effect;

  // The shot message.
  auto* shot = outlinedLabel(h.canvas, "ShootText", kCentre, {0.f, 160.f}, {700.f, 90.f}, "", 56, kOrange);
  shot->gameObject()->setActive(false);
  ui->shootText = shot->gameObject();
  // The shot report below the top bar says why a shot failed; this flash only marks it.
  ui->shootFailText = {"Missed!", "Try again!"};
  ui->shootSuccessText = {"Great shot!", "Bullseye!", "Nice hit!"};
}

struct DisplaySlots {
  GameObject* slots[3];
  eng::Text* texts[3];
};

// The slide-out display of the remaining targets, with its slide control.
DisplaySlots buildTargetDisplay(Hud& h) {
  auto* display = node(h.canvas, "TargetHide", kLeft, {170.f, 60.f}, {320.f, 260.f});
  auto* body = panel(display, "TargetDisplay", kCentre, {0.f, 0.f}, {320.f, 200.f}, kNavy);
  twoStateAnimator(body, "TargetDisplay", "Show", "Hidden", "Shown");
  h.display->targetDisplayAnimator = body->getComponent<eng::Animator>();
  label(body, "Title", kTop, {0.f, -22.f}, {300.f, 36.f}, "TARGETS", 24, kWhite, true);
  // Slots 2 and 3 sit beside slot 1 (its children), so moving slot 1 centres the used ones;
  // a single kind stays in the middle.
  auto* row = node(body, "Slots", kCentre, {95.f, 70.f}, {10.f, 10.f});
  DisplaySlots d;
  GameObject** slots = d.slots;
  eng::Text** texts = d.texts;
  for (int i = 0; i < 3; ++i) {
    GameObject* parent = i == 0 ? row : slots[0];
    const vec2 at = i == 0 ? vec2(-95.f, -80.f) : vec2(88.f * i, 0.f);
    slots[i] = panel(parent, "td" + std::to_string(i + 1), kCentre, at, {84.f, 42.f}, Color::white);
    texts[i] = label(slots[i], "Count", kCentre, {0.f, -48.f}, {84.f, 44.f}, "0", 34, kWhite, true);
    slots[i]->setActive(false);
  }
  // Until the targets are laid out the counters point at the slots in kind order.
  h.display->blueShrakText = texts[0];
  h.display->blackSharkText = texts[1];
  h.display->whiteSharkText = texts[2];
  // 92 wide (48 dp on a 5-inch phone), its left edge where the display's right edge is.
  auto* slide = button(display, "TargetSlideButton", kCentre, {204.f, 0.f}, {92.f, 96.f}, kBlue, ">", h.ui,
                       "GameUI.targetSlideButtonClick");
  h.display->targetSlideButton = slide;
  h.display->TargetHide = display;
  // Tucked away to the left edge, the slide control still showing; slides out when shown.
  auto* slider = display->addComponent<PanelSlide>();
  slider->animator = h.display->targetDisplayAnimator;
  slider->shownPosition = {170.f, 60.f};
  slider->hiddenPosition = {-160.f, 60.f};
  slider->arrow = slide->child("Label")->getComponent<eng::Text>();
  return d;
}

// The popup before play: level number, the three target slots and the start control.
void buildTargetPopup(Hud& h, const DisplaySlots& d) {
  // A light shade under the popup takes every tap off the controls beneath it (the target
  // display's ">", the radar's RADAR, + and -) until START; it goes with the popup.
  auto* shade = fullScreen(h.canvas, "TargetPopUpShade");
  image(shade, Color(0.f, 0.03f, 0.06f, 0.3f));
  auto* popup = panel(h.canvas, "TargetPopUp", kCentre, {0.f, 70.f}, {760.f, 370.f}, kNavy);
  auto* with = popup->addComponent<ShownWith>();
  with->objects.push_back(shade);
  with->hideToo = true;
  auto* target = popup->addComponent<Target>();
  target->td1 = d.slots[0];
  target->td2 = d.slots[1];
  target->td3 = d.slots[2];
  target->tdTxt1 = d.texts[0];
  target->tdTxt2 = d.texts[1];
  target->tdTxt3 = d.texts[2];
  label(popup, "Heading", kTop, {-40.f, -56.f}, {300.f, 60.f}, "LEVEL", 46, kWhite, true);
  target->targetPopUpLevelText =
      label(popup, "TargetPopUpLevelText", kTop, {110.f, -56.f}, {120.f, 60.f}, "1", 52, kOrange, true);
  label(popup, "Hint", kTop, {0.f, -120.f}, {700.f, 40.f}, "Hunt these sharks before the time runs out", 26);
  // As in the target display: slots 2 and 3 are placed beside slot 1.
  GameObject* slots[3];
  eng::Text* texts[3];
  for (int i = 0; i < 3; ++i) {
    GameObject* parent = i == 0 ? popup : slots[0];
    const vec2 at = i == 0 ? vec2(0.f, -50.f) : vec2(100.f * i, 0.f);
    slots[i] = panel(parent, "tp" + std::to_string(i + 1), kCentre, at, {96.f, 48.f}, Color::white);
    texts[i] = label(slots[i], "Count", kCentre, {0.f, -52.f}, {96.f, 50.f}, "0", 40, kWhite, true);
    slots[i]->setActive(false);
  }
  target->tp1 = slots[0];
  target->tp2 = slots[1];
  target->tp3 = slots[2];
  target->tpTxt1 = texts[0];
  target->tpTxt2 = texts[1];
  target->tpTxt3 = texts[2];
  target->blueSharkImage = sharkSprite("BlueShark", Color(0.33f, 0.45f, 0.62f), Color(0.88f, 0.9f, 0.92f));
  target->blackSharkImage = sharkSprite("BlackShark", Color(0.16f, 0.17f, 0.19f), Color(0.72f, 0.73f, 0.75f));
  target->whiteSharkImage = sharkSprite("WhiteShark", Color(0.9f, 0.88f, 0.8f), Color(1.f, 0.95f, 0.78f));
  button(popup, "StartButton", kCentre, {255.f, -128.f}, {230.f, 84.f}, kGreen, "START", popup,
         "Target.gameStart");
}

// Play controls: the view buttons of the hero controller and the weapon controls.
void buildPlayControls(Hud& h, const GameplayPlayerParts& player, int sceneNumber) {
  auto* boatHide = node(h.canvas, "BoatHide", kBottomRight, {-120.f, 240.f}, {200.f, 400.f});
  auto* sniper = button(boatHide, "SniperButton", kCentre, {0.f, -110.f}, {150.f, 110.f}, kOrange, "AIM",
                        h.hero->gameObject(), "PlayerController.makePlayerReady");
  auto* boatIcon = button(boatHide, "BoatIconButton", kCentre, {0.f, -110.f}, {150.f, 110.f}, kBlue, "BOAT",
                          h.hero->gameObject(), "PlayerController.boatButtonClicked");
  buttonIcon(sniper, crosshairIcon());
  buttonIcon(boatIcon, uikit::boatIcon());
  boatIcon->setActive(false);
  // Like the pause control, AIM is dimmed under the target popup until START.
  sniper->getComponent<eng::Button>()->interactable = false;
  // The weapon's fire action: the rifle fires at once, the spear and the bow through the
  // hero's throw and bow animations.
  GameObject* rig = player.aim ? player.aim->gameObject() : nullptr;
  GameObject* fire =
      sceneNumber == 2   ? button(boatHide, "FireButton", kCentre, {0.f, 40.f}, {150.f, 150.f}, kRed, "THROW",
                                  h.hero->gameObject(), "PlayerController.playThrowAnimation")
      : sceneNumber == 3 ? button(boatHide, "FireButton", kCentre, {0.f, 40.f}, {150.f, 150.f}, kRed, "SHOOT",
                                  h.hero->gameObject(), "PlayerController.playArrowAnimation")
                         : button(boatHide, "FireButton", kCentre, {0.f, 40.f}, {150.f, 150.f}, kRed, "FIRE",
                                  rig, "FPSInputControllerMobile.fireButtonClicked");
  buttonIcon(fire, sceneNumber == 2 || sceneNumber == 3 ? arrowIcon() : bulletIcon());
  // Above FIRE in the right thumb's column, clear of the radar frame: the zoom button with
  // the knob beside it (turned down it zooms in, up it zooms out).
  auto* zoomControls = node(h.canvas, "ZoomControls", kBottomRight, {-205.f, 440.f}, {340.f, 170.f});
  auto* zoom = button(zoomControls, "ZoomButton", kCentre, {85.f, 0.f}, {130.f, 110.f}, kBlue, "ZOOM", rig,
                      "FPSInputControllerMobile.zoomButtonClicked");
  buttonIcon(zoom, magnifierIcon());
  auto* knobObject = panel(zoomControls, "ZoomKnob", kCentre, {-85.f, 0.f}, {160.f, 160.f},
                           Color(0.14f, 0.17f, 0.2f, 0.92f));
  knobObject->getComponent<eng::Image>()->sprite = knobFace();
  knobObject->transform().setLocalEulerAngles({0.f, 0.f, 350.f});
  label(knobObject, "Caption", kCentre, {0.f, 0.f}, {150.f, 40.f}, "ZOOM +/-", 22, kWhite, true)
      ->raycastTarget = false;
  auto* mark = panel(knobObject, "Mark", kCentre, {0.f, 60.f}, {26.f, 26.f}, Color(1.f, 0.55f, 0.15f));
  mark->getComponent<eng::Image>()->raycastTarget = false;
  auto* knob = knobObject->addComponent<KnobMoving>();
  knob->keys = {1, 2, 3, 4, 5, 6, 7};
  knob->prevKey = 0;
  knob->indicator = mark;
  zoomControls->setActive(false);
  fire->setActive(false);
  // The scope's dark edge while zoomed; the kit draws the sight itself.
  auto* scope = fullScreen(h.canvas, "ZoomBackground");
  image(scope, Color(0.f, 0.f, 0.f, 0.12f))->raycastTarget = false;
  scope->setActive(false);
  if (player.aim) player.aim->zoomUIBackImage = scope;

  h.hero->sniperButton = sniper;
  h.hero->boatIconButton = boatIcon;
  // The radar frame and its controls belong to the boat view: up while its sniper button is.
  if (GameObject* frame = h.canvas->child("RadarFrame")) {
    auto* with = sniper->addComponent<ShownWith>();
    with->objects.push_back(frame);
    with->hideToo = true;
    if (!sniper->activeSelf()) frame->setActive(false);
  }
  h.hero->zoomButton = zoomControls;
  h.hero->fireButton = fire;
  h.manager->sniperButton = sniper;
  h.manager->boatButton = boatIcon;
  h.manager->zoomButton = zoom;
  h.manager->fireButton = fire;
  h.display->fireButton = fire;
  h.display->zoomButton = zoomControls;
  h.display->zoomBackground = scope;
  h.display->gun = player.gun;
  h.display->BoatHide = boatHide;
}

// The radar frame in the bottom-left corner, with its size controls. Its backing and the
// "-" control are up only while the radar display is: "-" folds the radar away to the
// RADAR tab and "+", which brings it back.
void buildRadar(Hud& h) {
  auto* frame = node(h.canvas, "RadarFrame", kBottomLeft, {130.f, 130.f}, {220.f, 220.f});
  auto* back = GameObject::create("RadarBack", frame);
  back->addComponent<eng::RectTransform>()->stretch();
  image(back, kNavyLight);
  twoStateAnimator(frame, "RadarFrame", "SemiClick", "Normal", "Enlarged");
  h.display->SemiCircleAnimator = frame->getComponent<eng::Animator>();
  auto* radar = panel(frame, "Radar", kCentre, {0.f, 0.f}, {190.f, 190.f}, Color(0.05f, 0.3f, 0.22f, 0.9f));
  h.hero->radar = radar;
  radar::fitRadar(frame, radar, h.hero->boat.get());
  button(frame, "RadarFrameButton", kTop, {0.f, 48.f}, {124.f, 92.f}, kBlue, "RADAR", h.ui,
         "GameUI.SemiCircleEnlarge");
  // Beside the frame's right edge, below the target popup's lower edge; 92 square, 48 dp on
  // a 5-inch 1280 x 720 phone.
  auto* enlarge2 = button(frame, "EnlargeButton2", kTopRight, {54.f, -46.f}, {92.f, 92.f}, kBlue, "+", h.ui,
                          "GameUI.RadarViewNormal");
  auto* enlarge1 = button(frame, "EnlargeButton1", kTopRight, {54.f, -146.f}, {92.f, 92.f}, kBlue, "-", h.ui,
                          "GameUI.RadarViewChange");
  h.display->EnlargeButton1 = enlarge1;
  h.display->EnlargeButton2 = enlarge2;
  auto* folds = radar->addComponent<ShownWith>();
  folds->objects = {back, enlarge1};
  folds->hideToo = true;
}

void buildPausePanel(Hud& h) {
  // The box just holds its heading and the two rows of controls, with even margins.
  auto* pause = modal(h.canvas, "PausePanel", "PAUSED", {720.f, 420.f});
  auto* box = pause->child("Box");
  auto* resume = button(box, "ResumeButton", kCentre, {0.f, 25.f}, {320.f, 90.f}, kGreen, "RESUME", h.gm,
                        "GameManager.resumeButtonĆlicked");
  alsoHides(resume, pause);
  button(box, "RestartButton", kCentre, {-170.f, -110.f}, {300.f, 90.f}, kOrange, "RESTART", h.gm,
         "GameManager.restartButtonClicked");
  button(box, "HomeButton", kCentre, {170.f, -110.f}, {300.f, 90.f}, kBlue, "HOME", h.gm,
         "GameManager.homeButtonClicked");
  h.manager->pausePanel = pause;
}

// The three continue offers: the diamond total, the continue control (a rewarded video) and
// a control that declines.
void buildContinueOffers(Hud& h) {
  struct Offer {
    const char* name;
    const char* heading;
    const char* reason;
    const char* op;
    eng::Ref<GameObject> GameUI::*field;
  };
  const Offer offers[] = {
      {"LifeContinuePanel", "OUT OF SHOTS", "No lives left.", "GameUI.lifeContinueGame",
       &GameUI::lifeContinuePanel},
      {"TimeContinuePanel", "TIME'S UP", "The time has run out.", "GameUI.timeContinueGame",
       &GameUI::timeContinuePanel},
      {"SharkContinuePanel", "EATEN!", "A shark got you.", "GameUI.sharkContinueGame",
       &GameUI::sharkContinuePanel},
  };
  for (const Offer& o : offers) {
    auto* offer = modal(h.canvas, o.name, o.heading, {720.f, 470.f});
    auto* box = offer->child("Box");
    label(box, "Reason", kTop, {0.f, -130.f}, {640.f, 44.f}, o.reason, 30);
    label(box, "Question", kTop, {0.f, -180.f}, {640.f, 44.f}, "Watch a video to play on?", 30);
    icon(box, "DiamondIcon", kTopRight, {-150.f, -40.f}, 44.f, diamondIcon());
    auto* diamonds =
        label(box, "TotalDiamondsText", kTopRight, {-85.f, -40.f}, {80.f, 50.f}, "0", 34, kWhite, true);
    // The panel component comes after the text it fills, so its first opening finds it.
    offer->addComponent<ContinuePanel>()->totalDiamondsText = diamonds;
    button(box, "ContinueButton", kCentre, {-150.f, -120.f}, {280.f, 96.f}, kGreen, "CONTINUE", h.ui, o.op);
    auto* no = button(box, "NoThanksButton", kCentre, {150.f, -120.f}, {240.f, 96.f}, kRed, "NO THANKS", h.ui,
                      "GameUI.EndtheGame");
    alsoHides(no, offer);
    h.display->*o.field = offer;
  }
}

void buildEndPanels(Hud& h) {
  GameUI* ui = h.display;
  // The totals row below sits inside either end panel, between its figures and its
  // controls, and the controls stand at one height in both. The game over panel has one row
  // of figures to the completed panel's three, so it is shorter and sits lower, its heading
  // close above the row.
  const vec2 endBox{760.f, 530.f}, overSize{760.f, 430.f};
  const float overDrop = -50.f;
  auto* over = modal(h.canvas, "GameOverPanel", "GAME OVER", overSize);
  auto* overBox = over->child("Box");
  overBox->getComponent<eng::RectTransform>()->anchoredPosition.y = overDrop;
  label(overBox, "EarnedLabel", kCentre, {-110.f, 20.f - overDrop}, {300.f, 60.f}, "Coins earned", 32);
  ui->earnedLevlFailedCoins =
      label(overBox, "EarnedCoins", kCentre, {140.f, 20.f - overDrop}, {160.f, 70.f}, "0", 52, kOrange, true);
  addCountUp(ui->earnedLevlFailedCoins.get());
  button(overBox, "MenuButton", kCentre, {-150.f, -185.f - overDrop}, {260.f, 96.f}, kBlue, "MENU", h.ui,
         "GameUI.homeButtonClick");
  button(overBox, "ReplayButton", kCentre, {150.f, -185.f - overDrop}, {260.f, 96.f}, kGreen, "REPLAY", h.ui,
         "GameUI.replayButtonClick");
  ui->gameOverPanel = over;

  auto* done = modal(h.canvas, "LevelCompletedPopUp", "LEVEL COMPLETED", endBox);
  auto* doneBox = done->child("Box");
  ui->levelCompletedText = doneBox->child("Heading")->getComponent<eng::Text>();
  const char* rows[] = {"Coins earned", "Bonus coins", "Bonus diamonds"};
  eng::Text* figures[3];
  for (int i = 0; i < 3; ++i) {
    label(doneBox, std::string("Row") + std::to_string(i + 1), kCentre, {-120.f, 130.f - 62.f * i},
          {320.f, 56.f}, rows[i], 32);
    figures[i] = label(doneBox, std::string("Figure") + std::to_string(i + 1), kCentre,
                       {150.f, 130.f - 62.f * i}, {180.f, 60.f}, "0", 46, i == 2 ? kBlue : kOrange, true);
  }
  for (eng::Text* f : figures) addCountUp(f);
  ui->earnedLevelSuccessCoins = figures[0];
  ui->bonusCoinsText = figures[1];
  ui->bonusDiamondsText = figures[2];
  // MENU and REPLAY, then the level window's LEVELS and NEXT (the in-play panels) in one row.
  button(doneBox, "MenuButton", kCentre, {-270.f, -185.f}, {164.f, 96.f}, kBlue, "MENU", h.ui,
         "GameUI.homeButtonClick");
  button(doneBox, "ReplayButton", kCentre, {-90.f, -185.f}, {164.f, 96.f}, kOrange, "REPLAY", h.ui,
         "GameUI.replayButtonClick");
  ui->levelCompletedPopUp = done;

  // The player's totals, shown in either end panel: an icon and the figure.
  auto* totals = node(h.canvas, "Totals", kCentre, {0.f, -75.f}, {600.f, 80.f});
  auto totalBox = [&](const char* name, float x, std::shared_ptr<eng::Sprite> sprite, Color c,
                      bool diamonds) {
    auto* box = panel(totals, name, kLeft, {x, 0.f}, {270.f, 72.f}, kNavyLight);
    icon(box, "Icon", kLeft, {38.f, 0.f}, 44.f, std::move(sprite));
    auto* shows = box->addComponent<TotalsDisplay>();
    shows->amount = label(box, "Amount", kCentre, {26.f, 0.f}, {200.f, 62.f}, "0", 40, c, true);
    shows->diamonds = diamonds;
    return box;
  };
  auto* coinsTotal = totalBox("TotalCoinsObject", 150.f, coinIcon(), kOrange, false);
  auto* diamondsTotal = totalBox("TotalDiamondsObject", 450.f, diamondIcon(), kBlue, true);
  coinsTotal->setActive(false);
  diamondsTotal->setActive(false);
  ui->totalCoinsObject = coinsTotal;
  ui->totalDiamondsObject = diamondsTotal;

  // Over the completed panel, as large as its box and solid, so none of the panel's figures
  // and controls shows through or peeks out around it; OK uncovers the panel.
  auto* congrats = modal(h.canvas, "CongratsWindow", "CONGRATULATIONS!", endBox);
  auto* congratsBox = congrats->child("Box");
  congratsBox->getComponent<eng::Image>()->color.a = 1.f;
  label(congratsBox, "Message", kCentre, {0.f, 30.f}, {680.f, 90.f}, "You have cleared all twenty levels!",
        34);
  auto* ok =
      button(congratsBox, "OkButton", kCentre, {0.f, -150.f}, {240.f, 96.f}, kGreen, "OK", nullptr, "");
  alsoHides(ok, congrats);
  ui->congratsWindow = congrats;
}

// A ring that beats around a control while a tutorial card names it; drawn over the control
// and never taking its taps.
std::shared_ptr<eng::Sprite> pointerRing() {
  static auto s = drawnIcon("PointerRing", Color(1.f, 0.86f, 0.2f), [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    return r > 0.8f && r < 0.97f ? 1.f : 0.f;
  });
  return s;
}

GameObject* ringOn(GameObject* control, float margin) {
  if (!control) return nullptr;
  const vec2 size = control->getComponent<eng::RectTransform>()->sizeDelta;
  const float d = std::max(size.x, size.y) + margin;
  auto* ring = icon(control, "TutorialRing", kCentre, {0.f, 0.f}, d, pointerRing());
  ring->raycastTarget = false;
  ring->gameObject()->addComponent<Pulse>()->amount = 0.18f;
  ring->gameObject()->setActive(false);
  return ring->gameObject();
}

// True while a live shark lies under the middle of the view, within the weapon's reach.
bool sharkUnderCrosshair(const eng::Camera* view, float reach) {
  if (!view) return false;
  static std::vector<eng::RaycastHit> hits;
  const eng::Transform& t = view->transform();
  eng::Physics::raycastAll(t.position(), t.forward(), reach, hits, true);
  for (const eng::RaycastHit& hit : hits) {
    GameObject* o = hit.gameObject();
    auto* r = o ? o->getComponent<eng::HitReceiver>() : nullptr;
    if (!r) {
      if (hit.collider && !hit.collider->isTrigger) return false;
      continue;
    }
    const GameObject* root = r->rootObject();
    return root && isSharkTag(root->tag);
  }
  return false;
}

// The six tutorial cards of the very first level: small, in the sky under the top bar (clear
// of the horizon and of every control), each with a ring beating on the control it names.
// Each card can be done as well as read: steering, aiming on a shark, zooming and the
// practice shot each close their card when done; NEXT reads on. The AIM card waits for the
// rifle to come up, so the aiming card after it is never shown in the boat view.
void buildTutorial(Hud& h, const GameplayPlayerParts& player) {
  const char* hints[6] = {
      "Drag anywhere to steer the boat. Try it!",
      "Tap AIM to take the rifle.",
      "Drag to put the crosshair on a shark.",
      "Tap ZOOM, then drag the knob down to zoom in.",
      "Tap FIRE! This practice shot costs no life.",
      "Kill the targets (the tab at left) before time runs out!",
  };
  eng::Ref<GameObject>* screens[6] = {&h.manager->helpScreen1, &h.manager->helpScreen2,
                                      &h.manager->helpScreen3, &h.manager->helpScreen4,
                                      &h.manager->helpScreen5, &h.manager->helpScreen6};
  // What each card points at.
  GameObject* canvas = h.canvas;
  auto* dragHint = node(canvas, "TutorialDragHint", kCentre, {0.f, -305.f}, {360.f, 70.f});
  shadowedLabel(dragHint, "Arrows", kCentre, {0.f, 0.f}, {360.f, 70.f}, "<<   DRAG   >>", 40, kGold);
  dragHint->addComponent<Pulse>()->amount = 0.08f;
  dragHint->setActive(false);
  auto* sight = node(canvas, "TutorialCrosshair", kCentre, {0.f, 0.f}, {120.f, 120.f});
  image(node(sight, "Across", kCentre, {0.f, 0.f}, {64.f, 3.f}), kWhite)->raycastTarget = false;
  image(node(sight, "Upright", kCentre, {0.f, 0.f}, {3.f, 64.f}), kWhite)->raycastTarget = false;
  auto* sightRing = icon(sight, "Ring", kCentre, {0.f, 0.f}, 110.f, pointerRing());
  sightRing->raycastTarget = false;
  sightRing->gameObject()->addComponent<Pulse>()->amount = 0.15f;
  sight->setActive(false);
  GameObject* pointers[6] = {dragHint,
                             ringOn(canvas->find("BoatHide/SniperButton"), 44.f),
                             nullptr,  // the crosshair, below
                             ringOn(canvas->find("ZoomControls/ZoomButton"), 44.f),
                             ringOn(canvas->find("BoatHide/FireButton"), 44.f),
                             ringOn(canvas->find("TargetHide/TargetSlideButton"), 50.f)};

  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i + 1);
    const bool waitsForAim = i == 1;
    auto* screen = panel(canvas, "HelpScreen" + n, kTop, {-140.f, -172.f}, {660.f, 104.f}, kNavy);
    label(screen, "Step", kLeft, {40.f, 0.f}, {60.f, 40.f}, n + "/6", 24, kOrange, true);
    label(screen, "Hint", kLeft, {waitsForAim ? 330.f : 275.f, 0.f}, {waitsForAim ? 520.f : 410.f, 88.f},
          hints[i], 26, kWhite, true);
    const std::string step = "GameManager.helpScreen" + n + "Clicked";
    if (waitsForAim) {
      auto* action = h.hero->boatIconButton->addComponent<TutorialAction>();
      action->screen = screen;
      action->step = eng::bind(h.gm, step);
    } else {
      auto* next = button(screen, "NextButton", kRight, {-80.f, 0.f}, {136.f, 70.f}, kGreen,
                          i == 5 ? "PLAY" : "NEXT", h.gm, step);
      alsoHides(next, screen);
    }
    if (GameObject* p = pointers[i]) {
      auto* with = screen->addComponent<ShownWith>();
      with->objects.push_back(p);
      with->hideToo = true;
    }
    screen->setActive(false);
    *screens[i] = screen;
  }

  // The crosshair stays from the aiming card through the practice shot.
  auto* sightShown = h.gm->addComponent<ShownWhileAny>();
  sightShown->target = sight;
  for (int i = 2; i <= 4; ++i) sightShown->whileUp.push_back(*screens[i]);

  // The cards that close when done.
  const auto when = [&](int card, std::function<bool()> done, std::function<void()> begin, float hold) {
    auto* w = h.gm->addComponent<TutorialStepWhen>();
    w->screen = screens[card]->get();
    w->step = eng::bind(h.gm, "GameManager.helpScreen" + std::to_string(card + 1) + "Clicked");
    w->done = std::move(done);
    w->begin = std::move(begin);
    w->holdSeconds = hold;
  };
  eng::Ref<BoatController> steering = player.boat ? player.boat->getComponent<BoatController>() : nullptr;
  auto startYaw = std::make_shared<float>(0.f);
  when(
      0, [steering, startYaw] { return steering && std::fabs(steering->yaw() - *startYaw) > 12.f; },
      [steering, startYaw] { *startYaw = steering ? steering->yaw() : 0.f; }, 0.3f);
  eng::Ref<eng::Camera> view = h.hero->fpsCamera;
  eng::Ref<eng::Gun> gun = player.weapon;
  when(
      2, [view, gun] { return sharkUnderCrosshair(view.get(), gun ? gun->reach : 200.f); }, nullptr, 0.4f);
  when(
      3, [gun] { return gun && gun->zooming && gun->zoomIndex >= 1; }, nullptr, 0.3f);
  auto shotsBefore = std::make_shared<int>(0);
  eng::Ref<GameManager> manager = h.manager;
  eng::Ref<eng::ActionCamera> follow = player.actionCamera;
  when(
      4,
      [gun, shotsBefore, manager, follow] {
        return gun && gun->shotCount() > *shotsBefore && manager && !manager->bulletMoving &&
               !(follow && follow->inAction());
      },
      [gun, shotsBefore] { *shotsBefore = gun ? gun->shotCount() : 0; }, 0.f);
}

// A notice over the in-play store: a solid box, so the store's lines do not show through
// it, with an OK that closes it (as the back key does) and leaves the store open.
GameObject* okNotice(Hud& h, const std::string& name, const std::string& heading, const std::string& text) {
  auto* notice = modal(h.canvas, name, heading, {620.f, 330.f});
  auto* box = notice->child("Box");
  box->getComponent<eng::Image>()->color.a = 1.f;
  label(box, "Message", kCentre, {0.f, 5.f}, {560.f, 60.f}, text, 30);
  alsoHides(button(box, "OkButton", kBottom, {0.f, 64.f}, {220.f, 88.f}, kGreen, "OK", nullptr, ""), notice);
  return notice;
}

// The in-play store and level window (filled by the store work), their notices and the
// gameplay rating panel.
void buildInPlayPanels(Hud& h, GameObject* root) {
  auto* panels = GameObject::create("PanelsGamePlay", root)->addComponent<PanelsGamePlay>();
  auto* store = modal(h.canvas, "StoreGamePlay", "STORE", {900.f, 560.f});
  auto* levels = modal(h.canvas, "LevelWindowGamePlay", "LEVELS", {900.f, 560.f});
  // Both open over the pause panel or the completed panel: solid, so neither shows through.
  for (GameObject* window : {store, levels}) window->child("Box")->getComponent<eng::Image>()->color.a = 1.f;
  auto* coinsError = okNotice(h, "CoinsErrorGamePlay", "NOT ENOUGH COINS", "Play on to earn more coins.");
  auto* diamondsError = okNotice(h, "DiamondsError", "NOT ENOUGH DIAMONDS", "Watch videos to earn diamonds.");
  auto* rateUs = modal(h.canvas, "RateUsPanelPlay", "ENJOYING SHARK HUNT?", {700.f, 300.f});
  panels->StoreGamePlay = store;
  panels->LevelWindowGamePlay = levels;
  panels->CoinsErrorGamePlay = coinsError;
  h.display->diamondsError = diamondsError;
  h.manager->RateUsPanelPlay = rateUs;
  InPlayShopParts shop;
  shop.store = store;
  shop.levels = levels;
  shop.coinsError = coinsError;
  shop.diamondsError = diamondsError;
  shop.pauseBox = h.manager->pausePanel ? h.manager->pausePanel->child("Box") : nullptr;
  shop.completedBox = h.display->levelCompletedPopUp ? h.display->levelCompletedPopUp->child("Box") : nullptr;
  shop.dataObject = root->child("Database");
  buildInPlayShop(shop);

  // NEXT: the next level of the world, loaded as the level window loads one.
  if (shop.completedBox)
    h.display->nextLevelButton =
        button(shop.completedBox, "NextButton", kCentre, {270.f, -185.f}, {164.f, 96.f}, kGreen, "NEXT",
               panels->gameObject(), "PanelsGamePlay.nextLevelClicked");
  // Leaving the level asks first, from the pause panel and from the level window alike.
  auto* leave = modal(h.canvas, "LeaveQuestion", "LEAVE THE LEVEL?", {660.f, 340.f});
  auto* leaveBox = leave->child("Box");
  leaveBox->getComponent<eng::Image>()->color.a = 1.f;
  label(leaveBox, "Message", kCentre, {0.f, 20.f}, {600.f, 60.f}, "The coins earned in this level are lost.",
        28);
  button(leaveBox, "YesButton", kBottom, {-130.f, 64.f}, {220.f, 88.f}, kBlue, "LEAVE", panels->gameObject(),
         "PanelsGamePlay.leaveLevel");
  alsoHides(button(leaveBox, "NoButton", kBottom, {130.f, 64.f}, {220.f, 88.f}, kGreen, "STAY", nullptr, ""),
            leave);
  panels->leaveQuestion = leave;
  for (GameObject* home :
       {shop.pauseBox ? shop.pauseBox->child("HomeButton") : nullptr, levels->find("Box/LevelHomeButton")})
    if (auto* b = home ? home->getComponent<eng::Button>() : nullptr) {
      b->onClick.clear();
      b->onClick.push_back(eng::bind(panels->gameObject(), "PanelsGamePlay.askLeaveLevel"));
    }
}

// Cut-scenes and the end of the level have the screen to themselves: the play display
// goes down meanwhile (the radar frame goes with the AIM button in BoatHide).
void buildCutAway(Hud& h, const GameplayPlayerParts& player) {
  auto* away = h.canvas->addComponent<HudCutAway>();
  for (const char* part : {"LifesHide", "TimerHide", "EarnedCoins", "PauseButton", "TargetHide", "BoatHide"})
    away->parts.push_back({h.canvas->child(part), {}});
  away->parts.push_back({h.canvas->child("ZoomControls"), h.canvas->find("BoatHide/FireButton")});
  away->actionCamera = player.actionCamera;
  if (GameObject* cam = h.hero->attackCamera.get())
    away->attackCamera = cam->getComponent<eng::Camera>();
  else
    eng::Log::warn("gameplay scene: no attack camera; the display stays up through attacks");
}

}  // namespace

void buildGameplayHud(int sceneNumber, const GameplayPlayerParts& player) {
  auto* root = eng::World::get().find("GameplayRoot");
  GameObject* uiObject = root ? root->child("GameUI") : nullptr;
  GameUI* display = uiObject ? uiObject->getComponent<GameUI>() : nullptr;
  if (!display || !player.hero) {
    eng::Log::error("gameplay scene: no play state or hero to build the display on");
    return;
  }
  Hud h;
  h.ui = uiObject;
  h.display = display;
  h.hero = player.hero;
  h.gm = GameObject::create("GameManager", root);
  h.manager = h.gm->addComponent<GameManager>();
  h.manager->actionCamera = player.actionCamera;
  h.manager->boat = player.boat;
  h.manager->boatScript = player.boatManager;
  if (player.boatUpgrades.size() == 3) {
    h.manager->boatUpdate1 = player.boatUpgrades[0];
    h.manager->boatUpdate2 = player.boatUpgrades[1];
    h.manager->boatUpdate3 = player.boatUpgrades[2];
  }

  h.canvas = GameObject::create("HudCanvas", root);
  h.canvas->addComponent<eng::Canvas>();
  h.canvas->addComponent<eng::RectTransform>()->stretch();

  // Back to front: the kit's scope and crosshair, the play display, then panels over it.
  if (player.weapon) eng::ScopeOverlay::build(h.canvas, player.weapon);
  buildTopBar(h);
  buildRadar(h);
  buildPlayControls(h, player, sceneNumber);
  const DisplaySlots slots = buildTargetDisplay(h);
  buildTutorial(h, player);
  buildShotReport(h.canvas, h.display->lifesHide.get(), h.display->lifeDisplayText.get());
  buildPausePanel(h);
  buildContinueOffers(h);
  buildEndPanels(h);
  buildInPlayPanels(h, root);
  buildCutAway(h, player);
  buildSharkFinder(h.canvas, player.weapon ? player.weapon->reach : 200.f);
  // The popup stands over everything until play starts.
  buildTargetPopup(h, slots);
}
