/*
 * Assembles the menu from objects and components, with a build function for each screen and one
 * Menu record of pointers passed between them. The controllers are made first; later builders read
 * prices from them and hand panels, texts and buttons back into their fields. A control reaches a
 * controller through an operation name such as "MainUI.unlockScene", bound to the object that
 * carries the component, or through small helpers that hide, show or call something more on a tap.
 * Panel swaps and click sounds are attached once the panels exist, because they look up controls
 * that several builders made.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/ConnectDBTest.h"
#include "data/Names.h"
#include "data/UIDatabase.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/HandilingPanels.h"
#include "menu/MainUI.h"
#include "menu/RewardCoinsGems.h"
#include "menu/SendMail.h"
#include "menu/Store.h"
#include "menu/UILevel.h"
#include "scenes/Environment.h"
#include "scenes/MenuPromotion.h"
#include "scenes/MenuStory.h"
#include "scenes/Scenes.h"
#include "scenes/Services.h"
#include "scenes/kit/LevelStrip.h"
#include "scenes/kit/MenuSprites.h"
#include "scenes/kit/SharkAnimation.h"
#include "scenes/kit/Sounds.h"
#include "scenes/kit/StorePanel.h"
#include "scenes/kit/UiKit.h"
#include "scenes/parts/LoadingHint.h"
#include "scenes/parts/MenuFade.h"
#include "scenes/parts/PanelSlide.h"
#include "scenes/parts/ScrollContent.h"
#include "scenes/parts/TotalsMirror.h"
#include "scenes/parts/UiClick.h"
#include "services/FacebookAndTwitter.h"
#include "sharks/StartSharkMoving.h"
#include "story/SceneThreeHeroAnimation.h"

// The menu scene (build index 0): the bay behind the panels, the home screen, the world
// selection, the level grid, the item store, the reward panels and notices, the exit
// confirmation and the information panel, with the controllers that run them. Panels swap
// behind the fade image; the back key and every BACK control follow the menu's back rules.
// The story-mode introduction is added by buildStorySet() (scenes/StoryScene.cpp).
using eng::Color;
using eng::GameObject;
using glm::vec2;
using namespace uikit;

namespace {

// One entry per world, in world order, so index 0 is world 1. Card colours, weapon captions and
// the level grid's heading come from this table, while weaponSprite is asked for index + 1; the
// order here and the sprite numbers must agree.
struct World {
  const char* weapon;
  Color colour;
};
const World kWorlds[3] = {
    {"SNIPER RIFLE", Color(0.12f, 0.46f, 0.62f)},
    {"SPEAR", Color(0.13f, 0.55f, 0.47f)},
    {"BOW", Color(0.45f, 0.33f, 0.66f)},
};

// Working pointers for the time of the build. The record is a local of buildMenuScene and is gone
// once the scene stands, so a handler that runs on a later tap copies the eng::Ref handles it
// needs and must not capture the Menu. A field stays null until its builder has run, which is what
// fixes the order of the build calls.
struct Menu {
  GameObject* root = nullptr;
  GameObject* canvas = nullptr;
  // Target object for the "MainUI." operations, while `ui` is the component on it, used where
  // fields are set directly. The rewards pair is split the same way.
  GameObject* mainObject = nullptr;
  MainUI* ui = nullptr;
  UIDatabase* db = nullptr;
  GameObject* dbObject = nullptr;
  GameObject* panelsObject = nullptr;  // HandilingPanels
  RewardCoinsGems* rewards = nullptr;
  GameObject* rewardsObject = nullptr;
  GameObject* home = nullptr;
  GameObject* homeButtons = nullptr;
  GameObject* playButton = nullptr;
  GameObject* selection = nullptr;
  GameObject* levelPanel = nullptr;
  GameObject* storePanel = nullptr;
  GameObject* selectCamera = nullptr;
  // Null when the backdrop has no root or no BackdropCamera child; it goes to the story set as it
  // is.
  GameObject* mainCamera = nullptr;
  eng::Text* levelHeading = nullptr;
  // The second text that shadowedLabel makes behind the heading. Both must be given the same
  // words, or the shadow still spells the previous world.
  eng::Text* levelHeadingShadow = nullptr;
};

// A control that swaps panels behind the fade: hides `out`, shows `in`.
void swapOnTap(Menu& m, GameObject* control, const std::vector<GameObject*>& out,
               const std::vector<GameObject*>& in) {
  // The handler runs long after this call returns, so it holds its own Ref copies of the
  // controller and of both lists and does nothing when the controller is gone. Panels to hide are
  // handed over before those to show, and the fade is started last.
  eng::Ref<MainUI> ui = m.ui;
  std::vector<eng::Ref<GameObject>> hideList(out.begin(), out.end()), showList(in.begin(), in.end());
  onTap(control, [ui, hideList, showList] {
    if (!ui) return;
    for (const auto& p : hideList) ui->disablePanels(p.get());
    for (const auto& p : showList) ui->enablePanels(p.get());
    ui->enableFadeImage();
  });
}

// The BACK control of a panel: the same rules as the back key.
GameObject* backButton(Menu& m, GameObject* parent) {
  // The name does more than identify the control: addClickSounds picks the click sound from a
  // button's name, so a renamed button may sound different.
  return button(parent, "BackButton", kTopLeft, {110.f, -60.f}, {170.f, 84.f}, kNavyLight, "BACK",
                m.panelsObject, "HandilingPanels.backKeyPressed");
}

// A coin or diamond figure: icon, number and, with `plusOp`, a "+" control.
eng::Text* figure(GameObject* parent, const std::string& name, vec2 anchor, vec2 pos, bool coins,
                  GameObject** plus = nullptr) {
  auto* box = plate(parent, name, anchor, pos, {240.f, 76.f}, kNavy);
  icon(box, "Icon", kLeft, {38.f, 0.f}, 48.f, coins ? coinIcon() : diamondIcon());
  auto* t = label(box, "Value", kCentre, {-6.f, 0.f}, {110.f, 60.f}, "0", 36, kWhite, true);
  // `plus` is an output: a caller that passes no pointer gets a figure without the "+" control.
  // The button has no operation yet, and the caller wires it.
  if (plus) *plus = button(box, "PlusButton", kRight, {-38.f, 0.f}, {64.f, 64.f}, kGreen, "+");
  return t;
}

// --- controllers and audio ---------------------------------------------------------------------

void addControllers(Menu& m) {
  // These controllers come before any panel because the panel builders write into m.ui, m.db and
  // m.rewards without checking them, and print the unlock prices they read from m.ui.
  m.mainObject = GameObject::create("MainUI", m.root);
  m.ui = m.mainObject->addComponent<MainUI>();
  m.panelsObject = GameObject::create("HandilingPanels", m.root);
  m.panelsObject->addComponent<HandilingPanels>();
  m.dbObject = GameObject::create("Database", m.root);
  m.dbObject->addComponent<ConnectDBTest>();
  m.db = m.dbObject->addComponent<UIDatabase>();
  m.rewardsObject = GameObject::create("RewardCoinsGems", m.root);
  m.rewards = m.rewardsObject->addComponent<RewardCoinsGems>();
  addServices(true);

  auto* audio = GameObject::create("MenuAudio", m.root);
  // Gives each sound its own child object with its own AudioSource, so the looping music, the
  // clicks and the shark do not share one source.
  auto source = [audio](const char* name) {
    return GameObject::create(name, audio)->addComponent<eng::AudioSource>();
  };
  auto* music = source("MusicSource");
  music->loop = true;
  auto* ui = source("UiSource");
  auto* shark = source("SharkSource");
  m.ui->bgSource = music;
  m.ui->bgclip = Sounds::music();
  m.ui->canvasAudioSource = ui;
  m.ui->buttonClickSound = Sounds::click();
  m.ui->waterSplash = Sounds::splash();
  m.ui->sharkSource = shark;
  m.ui->sharkRoar = Sounds::roar();
  // Only the two effect sources go in this list; the music source is held apart in bgSource.
  m.ui->gameAudioSources = {ui, shark};
}

// The shark in the bay swims, turns and jumps on its own behind the panels.
void addSceneryShark(const EnvironmentScenery& bay) {
  GameObject* shark = bay.root ? bay.root->child("BackdropShark") : nullptr;
  // The shark is scenery, so a bay without one costs a warning and nothing else; the menu is still
  // built.
  if (!shark) {
    eng::Log::warn("menu: the bay has no shark to set swimming");
    return;
  }
  shark->tag = tags::blueShark;  // its turns need the tag; no shot looks for a scenery shark
  shark->addComponent<eng::Animator>()->setController(roamingSharkAnimation("StartSharkMoving"));
  auto* swim = shark->addComponent<StartSharkMoving>();
  // Slow and turning wide, so it stays a while in the bay the menu looks at.
  swim->minMoveSpeed = 1.2f;
  swim->maxMoveSpeed = 2.f;
  swim->rotateSpeed = 24.f;
  // A factory and not a ready object: each call makes a new holder under the given parent, with
  // the particle system on a child of it, and returns the holder.
  swim->waterSplashPrefab = [](GameObject* parent) {
    auto* o = GameObject::create("JumpSplash", parent);
    auto* splash =
        GameObject::create("Splash", o)->addComponent<eng::ParticleSystem>(eng::ParticleKind::Splash);
    splash->burstCount = 40;
    return o;
  };
}

void addCameras(Menu& m, const EnvironmentScenery& bay) {
  m.mainCamera = bay.root ? bay.root->child("BackdropCamera") : nullptr;
  // A closer look at the boat behind the world selection.
  m.selectCamera = GameObject::create("SceneSelectCamera", m.root, false);
  m.selectCamera->transform().localPosition = glm::vec3(-4.f, 4.f, 6.f);
  m.selectCamera->transform().setLocalEulerAngles(glm::vec3(8.f, 40.f, 0.f));
  auto* cam = m.selectCamera->addComponent<eng::Camera>();
  cam->depth = -5.f;
  cam->fieldOfView = 50.f;
  // The camera goes with the world selection. buildWiring lists it beside that panel, shown by
  // PLAY and hidden again by a world card, so the closer view does not stay on behind the level
  // grid.
  m.ui->sceneSelectCamera = m.selectCamera;
}

// --- home screen ---------------------------------------------------------------------------

// White, opaque over its upper two thirds and fading to nothing at its foot.
std::shared_ptr<eng::Sprite> fadeDownSprite() {
  // Drawn on the first call and kept in a static, so later calls share the same sprite.
  static auto s = [] {
    auto sprite = std::make_shared<eng::Sprite>();
    sprite->name = "FadeDown";
    sprite->width = 4;
    sprite->height = 64;
    // Four bytes for each of the 4 by 64 pixels, all 255. The loop below rewrites just the fourth
    // byte, the alpha, so the colour stays white and the image's own tint decides what is seen.
    sprite->pixels.assign(4 * 64 * 4, 255);
    for (int y = 0; y < 64; ++y) {
      const float t = static_cast<float>(y) / 63.f;  // 0 at the top
      // Rows 0 to 37 stay opaque, as 37 / 63 is about 0.587. From there the alpha falls in a
      // straight line to 0 at row 63: row 50 has t near 0.794, a near 0.516, and is stored as 132.
      const float a = t < 0.6f ? 1.f : 1.f - (t - 0.6f) / 0.4f;
      for (int x = 0; x < 4; ++x)
        sprite->pixels[static_cast<std::size_t>((y * 4 + x) * 4 + 3)] =
            static_cast<uint8_t>(a * 255.f + 0.5f);
    }
    return sprite;
  }();
  return s;
}

void buildHome(Menu& m) {
  m.home = fullScreen(m.canvas, "HomeScreen");
  // A soft shade under the title and the controls keeps the text readable on bright water.
  // It fades out at its foot: the horizon meets its edge only at the wide shapes, and on a
  // squarer screen a hard edge would cut across the sky.
  auto* shade =
      image(node(m.home, "TopShade", kTop, {0.f, -150.f}, {4000.f, 300.f}), Color(0.f, 0.05f, 0.12f, 0.28f));
  // The shade is decoration 4000 units wide across the top of the screen; as a raycast target it
  // could take touches meant for something else.
  shade->raycastTarget = false;
  shade->sprite = fadeDownSprite();
  shadowedLabel(m.home, "Title", kTop, {0.f, -165.f}, {1100.f, 140.f}, "SHARK HUNT", 112);
  shadowedLabel(m.home, "Subtitle", kTop, {0.f, -252.f}, {900.f, 44.f}, "Hunt the sharks of the bay", 32,
                kGold);

  m.playButton = button(m.home, "PlayButton", kCentre, {0.f, -40.f}, {400.f, 140.f}, kOrange, "PLAY");
  // PLAY stays outside this group, and m.rewards gets the group and the button as two separate
  // fields. Later builders find the controls of the group by name with child(), so the names in
  // the table below must match theirs.
  m.homeButtons = fullScreen(m.home, "HomeButtons");
  struct Entry {
    const char* name;
    const char* caption;
  };
  const Entry row[4] = {{"StoreButton", "STORE"},
                        {"SettingsButton", "SETTINGS"},
                        {"RateButton", "RATE US"},
                        {"ExitButton", "EXIT"}};
  GameObject* controls[4];
  // The centres fall at x = -405, -135, 135 and 405. At 250 wide, neighbours are 20 apart and the
  // row is even about the middle. The last entry, EXIT, is the red one.
  for (int i = 0; i < 4; ++i)
    controls[i] = button(m.homeButtons, row[i].name, kBottom, {-405.f + 270.f * static_cast<float>(i), 80.f},
                         {250.f, 96.f}, i == 3 ? kRed : kBlue, row[i].caption);
  auto* info =
      button(m.homeButtons, "InfoButton", kTopLeft, {90.f, -60.f}, {130.f, 84.f}, kNavyLight, "HELP");

  m.ui->background = m.home;
  m.ui->backGroundPanel = m.home;
  m.rewards->ButtonAnimations = m.homeButtons;
  m.rewards->playButton = m.playButton;
  // Index 1 is SETTINGS in the table above; reordering the row would put this call on another
  // control.
  alsoCalls(controls[1], m.mainObject, "MainUI.settingButtonClicked");
  // The store, the rating panel, the exit confirmation and the information panel are
  // wired once they exist (buildWiring).
  (void)info;
}

// The settings panel slides in from the right edge.
void buildSettings(Menu& m) {
  // The panel starts outside the canvas: centred 260 past the right edge and 360 wide, it begins
  // 80 beyond that edge. At the shown position, -200, it ends 20 inside it. The start position
  // must equal hiddenPosition below, or the panel would jump when the slide takes over.
  auto* panel = plate(m.canvas, "SettingsPanel", kRight, {260.f, -40.f}, {360.f, 340.f}, kNavy);
  label(panel, "Heading", kTop, {0.f, -38.f}, {320.f, 48.f}, "SETTINGS", 38, kGold, true);
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->name = "Settings";
  // One bool runs both ways: true leads from Closed to Opened, false leads back. The states
  // themselves carry no movement here; PanelSlide is given the state that counts as shown, so the
  // name "Opened" has to be spelt alike in both places.
  ctl->addBool("Open").addState("Closed", 0.3f).addState("Opened", 0.3f);
  ctl->addTransition("Closed", "Opened").whenBool("Open", true);
  ctl->addTransition("Opened", "Closed").whenBool("Open", false);
  auto* animator = panel->addComponent<eng::Animator>();
  animator->setController(ctl);
  auto* slide = panel->addComponent<PanelSlide>();
  slide->animator = animator;
  slide->shownState = "Opened";
  slide->hiddenPosition = {260.f, -40.f};
  slide->shownPosition = {-200.f, -40.f};
  m.ui->settingAnimator = animator;

  struct Switch {
    const char* name;
    const char* caption;
    const char* op;
    std::shared_ptr<eng::Sprite> sprite;
    // Pointers to members let one loop fill different MainUI fields. In m.ui->*switches[i].field
    // the dot binds tighter than ->*, so the table entry is picked first and then applied to the
    // controller.
    eng::Ref<eng::Image> MainUI::*field;
    eng::Ref<eng::Text> MainUI::*state;
  };
  const Switch switches[2] = {
      {"SoundButton", "SOUND", "MainUI.SoundButtonClicked", speakerIcon(), &MainUI::soundButtonImage,
       &MainUI::soundStateText},
      {"MusicButton", "MUSIC", "MainUI.MusicButtonClicked", noteIcon(), &MainUI::musicButtonImage,
       &MainUI::musicStateText},
  };
  // The rows are centred 106 and 198 below the panel's top. Each button is 88 high and the step is
  // 92, which leaves 4 between them; a third switch would need a taller panel, as CLOSE stands
  // right below.
  for (int i = 0; i < 2; ++i) {
    auto* b = button(panel, switches[i].name, kTop, {0.f, -106.f - 92.f * static_cast<float>(i)},
                     {280.f, 88.f}, kBlue, "", m.mainObject, switches[i].op);
    // The icon dims while its switch is off.
    m.ui->*switches[i].field = icon(b, "Icon", kLeft, {40.f, 0.f}, 50.f, switches[i].sprite);
    label(b, "Label", kCentre, {-12.f, 0.f}, {130.f, 60.f}, switches[i].caption, 30, kWhite, true);
    m.ui->*switches[i].state = label(b, "State", kRight, {-42.f, 0.f}, {76.f, 60.f}, "ON", 30, kGold, true);
  }
  // Calls the same operation as the SETTINGS button on the home screen, so MainUI handles opening
  // and closing in one place.
  button(panel, "CloseSettings", kBottom, {0.f, 46.f}, {200.f, 76.f}, kNavyLight, "CLOSE", m.mainObject,
         "MainUI.settingButtonClicked");
}

// --- world selection ------------------------------------------------------------------------

void buildWorldSelection(Menu& m) {
  m.selection = fullScreen(m.canvas, "SceneSelection");
  shadowedLabel(m.selection, "Heading", kTop, {0.f, -132.f}, {760.f, 70.f}, "CHOOSE YOUR WORLD", 52);
  backButton(m, m.selection);

  // The row of zeros keeps the index equal to the world's, and the loop leaves world 1 before any
  // price is read. The prices become fixed text at build time: a later change of the MainUI fields
  // would not reach the covers.
  const int prices[3][2] = {{0, 0},
                            {m.ui->unlockScene2Coins, m.ui->unlockScene2Diamonds},
                            {m.ui->unlockScene3Coins, m.ui->unlockScene3Diamonds}};
  // Cards are centred at -380, 0 and 380; at 340 wide they stand 40 apart. The number n runs from
  // 1 to 3 and serves as the operation's argument and as part of the object names that buildWiring
  // looks up.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    auto* card =
        button(m.selection, "Scene" + n + "Button", kCentre, {-380.f + 380.f * static_cast<float>(i), -40.f},
               {340.f, 400.f}, kWorlds[i].colour, "", m.mainObject, "MainUI.sceneButtonClick", {n});
    label(card, "World", kTop, {0.f, -50.f}, {300.f, 56.f}, "WORLD " + n, 44, kWhite, true);
    icon(card, "Weapon", kCentre, {0.f, 40.f}, 150.f, weaponSprite(i + 1));
    label(card, "WeaponName", kCentre, {0.f, -70.f}, {320.f, 50.f}, kWorlds[i].weapon, 36, kGold, true);
    label(card, "Levels", kBottom, {0.f, 50.f}, {300.f, 40.f}, "20 LEVELS", 28, kWhite);
    // World 1 is open from the start, so it gets neither a cover nor a price.
    if (i == 0) continue;
    // buildWiring attaches the swap to the level grid to all three cards, locked or not, so this
    // flag is what keeps a locked card from opening its grid. The cover is a child of the card
    // with the same size and full opacity, and hides the card's own labels.
    card->getComponent<eng::Button>()->interactable = false;
    auto* cover = plate(card, "Scene" + n + "Cover", kCentre, {0.f, 0.f}, {340.f, 400.f},
                        Color(0.04f, 0.07f, 0.11f, 1.f));
    icon(cover, "Lock", kTop, {0.f, -80.f}, 96.f, lockIcon());
    label(cover, "Locked", kTop, {0.f, -160.f}, {300.f, 50.f}, "LOCKED", 40, kWhite, true);
    label(cover, "Weapon", kTop, {0.f, -206.f}, {300.f, 40.f},
          std::string("WORLD ") + n + ": " + kWorlds[i].weapon, 26, kGold, true);
    icon(cover, "CoinIcon", kCentre, {-130.f, -70.f}, 40.f, coinIcon());
    label(cover, "Coins", kCentre, {-66.f, -70.f}, {90.f, 44.f}, std::to_string(prices[i][0]), 30, kWhite,
          true);
    icon(cover, "DiamondIcon", kCentre, {30.f, -70.f}, 40.f, diamondIcon());
    label(cover, "Diamonds", kCentre, {84.f, -70.f}, {70.f, 44.f}, std::to_string(prices[i][1]), 30, kWhite,
          true);
    // The button sits on the cover, so it disappears together with it once the world is open. The
    // cover itself goes to both MainUI and UIDatabase below, and a change to how it is hidden must
    // suit both.
    button(cover, "UnlockButton", kBottom, {0.f, 62.f}, {260.f, 88.f}, kGreen, "UNLOCK", m.mainObject,
           "MainUI.unlockScene", {n});
    (i == 1 ? m.ui->scene2BlankScreen : m.ui->scene3BlankScreen) = cover;
    (i == 1 ? m.db->blankScreen2 : m.db->blankScreen3) = cover;
  }
  // Has no operation of its own here. buildNotices finds it by name and lets it open a
  // confirmation, and the purchase is bound to the YES button there.
  auto* all = button(m.selection, "UnlockAllWeapons", kBottom, {0.f, 62.f}, {560.f, 90.f}, kOrange, "");
  label(all, "Label", kCentre, {-30.f, 0.f}, {440.f, 60.f},
        "UNLOCK ALL WEAPONS  " + std::to_string(m.ui->unlockAllWeaponsDiamonds), 32, kInk, true);
  icon(all, "DiamondIcon", kRight, {-50.f, 0.f}, 44.f, diamondIcon());
  m.db->unlockAllWeaponsButton = all;
  m.ui->sceneSelectPanel = m.selection;
  m.ui->SelectionPanel = m.selection;
  // Hidden until PLAY swaps it in. Later builders still look up its children through m.selection
  // while it is inactive.
  m.selection->setActive(false);
}

// --- level grid -----------------------------------------------------------------------------------

void buildLevelSelection(Menu& m) {
  // UILevel sits on the panel itself, which is why the panel is also the target of the "UILevel."
  // operations on the level buttons and the two arrows.
  m.levelPanel = fullScreen(m.canvas, "LevelSelection");
  auto* levels = m.levelPanel->addComponent<UILevel>();
  m.levelHeading = shadowedLabel(m.levelPanel, "Heading", kTop, {0.f, -64.f}, {800.f, 80.f}, "WORLD 1", 56);
  // Relies on shadowedLabel naming the second text after the first, with "Shadow" at the end. The
  // result is used unchecked, so a changed name would break the build of the menu right here.
  m.levelHeadingShadow = m.levelPanel->child("HeadingShadow")->getComponent<eng::Text>();
  backButton(m, m.levelPanel);

  levels->buttonOn = levelButtonSprite(true);
  levels->buttonOff = levelButtonSprite(false);
  LevelStripLook look;
  look.namePrefix = "Level";
  look.centre = {0.f, 20.f};
  // The strip makes the level buttons and the scrollbar, and UILevel receives both afterwards. The
  // buttons begin with the "off" sprite; both sprites are set on UILevel first, as the call reads
  // one of them back.
  const LevelStrip strip =
      buildLevelStrip(m.levelPanel, look, m.levelPanel, "UILevel.levelButtonClick", levels->buttonOff);
  levels->levels = strip.buttons;
  levels->levelScrollbar = strip.scrollbar;
  eng::Scrollbar* scrollbar = strip.scrollbar;

  auto* prev = button(m.levelPanel, "PrevButton", kCentre, {-565.f, 20.f}, {96.f, 160.f}, kNavyLight, "<",
                      m.levelPanel, "UILevel.decrement");
  auto* next = button(m.levelPanel, "NextButton", kCentre, {565.f, 20.f}, {96.f, 160.f}, kNavyLight, ">",
                      m.levelPanel, "UILevel.increment");
  levels->prevButton = prev->getComponent<eng::Button>();
  levels->nextButton = next->getComponent<eng::Button>();
  levels->prevButton->interactable = false;
  // Two callbacks below outlive this function. Both take this handle and test it, so after the
  // panel is gone the listener does nothing and the loading hint reads false.
  eng::Ref<UILevel> levelsRef = levels;
  // The grid opens at 0.98 for a player far into the world; rounded, that reads as the end,
  // so the control back to the first levels is live there.
  scrollbar->addListener([levelsRef](float v) {
    // Rounding turns 0.98 into 1 and 0.49 into 0. A plain cast would cut 0.98 down to 0, and the
    // grid's end would be taken for its start.
    if (levelsRef) levelsRef->OnVlaueChange(static_cast<int>(std::lround(v)));
  });

  addLoadingHint(m.levelPanel, kTopRight, {-140.f, -60.f},
                 [levelsRef] { return levelsRef && levelsRef->pendingScene != 0; });

  auto* all = button(m.levelPanel, "UnlockAllLevels", kBottom, {0.f, 62.f}, {560.f, 90.f}, kOrange, "");
  label(all, "Label", kCentre, {-30.f, 0.f}, {440.f, 60.f},
        "UNLOCK ALL LEVELS  " + std::to_string(m.ui->unlockAllLevelsDiamonds), 32, kInk, true);
  icon(all, "DiamondIcon", kRight, {-50.f, 0.f}, 44.f, diamondIcon());
  // UILevel and UIDatabase hold the same button, so either may change its state and neither can
  // assume it is alone in doing so.
  levels->unlockAllLevelsButton = all;
  m.db->unlockAllLevelsButton = all;
  // The grid covers the main total displays (and their + controls, which lead to panels of
  // the home screen): the totals show here too, beside the price of opening every level.
  auto* totals = m.levelPanel->addComponent<TotalsMirror>();
  // These figures pass no `plus` pointer and so show plain totals without the "+" control.
  // TotalsMirror gets the texts.
  totals->coinsText = figure(m.levelPanel, "LevelCoins", kBottomLeft, {150.f, 62.f}, true);
  totals->diamondsText = figure(m.levelPanel, "LevelDiamonds", kBottomRight, {-150.f, 62.f}, false);
  m.ui->uiLevelScript = levels;
  m.ui->LevelSelection = m.levelPanel;
  m.levelPanel->setActive(false);
}

// --- item store ---------------------------------------------------------------------------------------

void buildStore(Menu& m) {
  // Has to run before buildNotices, which reaches the Store through m.db->shop to give it the two
  // shortage notices.
  m.storePanel = fullScreen(m.canvas, "StoreHandle");
  image(m.storePanel, Color(0.02f, 0.07f, 0.13f, 0.9f));
  auto* store = m.storePanel->addComponent<Store>();
  m.db->shop = store;
  shadowedLabel(m.storePanel, "Heading", kTop, {0.f, -64.f}, {600.f, 80.f}, "STORE", 60);
  backButton(m, m.storePanel);
  // The store needs totals of its own: the STORE control hides the shared displays together with
  // the home screen.
  store->totalCoinsDisplay = figure(m.storePanel, "StoreCoins", kTopRight, {-400.f, -60.f}, true);
  store->totalDiamondsDisplay = figure(m.storePanel, "StoreDiamonds", kTopRight, {-145.f, -60.f}, false);
  fillStorePanel(m.storePanel, *store, "Store");
  m.ui->StoreHandle = m.storePanel;
  m.storePanel->setActive(false);
}

// --- overlays ---------------------------------------------------------------------------------------

GameObject* okNotice(GameObject* canvas, const std::string& name, const std::string& heading,
                     const std::string& text, vec2 size = {680.f, 330.f}) {
  auto* panel = modal(canvas, name, heading, size);
  auto* box = panel->child("Box");
  // The text width follows the box with 30 to spare on each side, so the default 680 gives 620.
  label(box, "Message", kCentre, {0.f, 10.f}, {size.x - 60.f, 120.f}, text, 30);
  // OK only hides the notice. A caller that needs more on the same tap finds the button at
  // "Box/OkButton" and adds to it, so the names are part of what this function promises.
  alsoHides(button(box, "OkButton", kBottom, {0.f, 64.f}, {220.f, 88.f}, kGreen, "OK"), panel);
  return panel;
}

void buildNotices(Menu& m) {
  auto* coins = okNotice(m.canvas, "CoinsError", "NOT ENOUGH COINS",
                         "Play levels or watch a video\nto earn more coins.");
  auto* diamonds = okNotice(m.canvas, "DiamondsError", "NOT ENOUGH DIAMONDS",
                            "Complete levels or watch a video\nto earn diamonds.");
  // Closing a notice over the world selection brings its camera back; beside OK, the way to
  // a video that pays what is short.
  const char* offers[2] = {"RewardCoinsGems.showRewardCoins", "RewardCoinsGems.showRewardGems"};
  for (int i = 0; i < 2; ++i) {
    // Index 0 is the coin notice and 1 the diamond notice; `offers` is in the same order, so each
    // notice leads to the video that pays its own currency.
    GameObject* n = i == 0 ? coins : diamonds;
    GameObject* ok = n->find("Box/OkButton");
    alsoCalls(ok, m.mainObject, "MainUI.closeCoinsAndDiamondsShop");
    // OK moves from the middle to make room. It then covers 60 to 280, and the video button -300
    // to 0, which leaves 60 between them inside a box that reaches 340 each way.
    ok->getComponent<eng::RectTransform>()->anchoredPosition.x = 170.f;
    // Wide enough for "FREE DIAMOND" on one line.
    auto* video = button(n->child("Box"), "VideoButton", kBottom, {-150.f, 64.f}, {300.f, 88.f}, kBlue,
                         i == 0 ? "FREE COINS" : "FREE DIAMOND", m.rewardsObject, offers[i]);
    // The notice closes as the offer is requested; otherwise it would still be open once the offer
    // is dealt with.
    alsoHides(video, n);
  }
  m.ui->coinsError = coins;
  m.ui->diamondsError = diamonds;
  // The store reports a shortage with the same two notices as MainUI. m.db->shop was set by
  // buildStore and is not checked here.
  m.db->shop->coinsError = coins;
  m.db->shop->diamondsError = diamonds;

  // Confirmations of the diamond purchases.
  auto* levels = modal(m.canvas, "PurchaseError", "UNLOCK ALL LEVELS?", {760.f, 380.f});
  label(levels->child("Box"), "Message", kCentre, {0.f, 30.f}, {680.f, 130.f},
        "Open all 20 levels of this world for " + std::to_string(m.ui->unlockAllLevelsDiamonds) +
            " diamonds.\nYou get a diamond back for every level still locked, and one more.",
        28);
  // The purchase is bound to this button alone, and the same tap closes the question. Each of the
  // two confirmations follows this pattern, with its own operation on YES and a CANCEL that merely
  // hides.
  auto* yes = button(levels->child("Box"), "YesButton", kBottom, {-140.f, 64.f}, {240.f, 88.f}, kGreen,
                     "UNLOCK", m.mainObject, "MainUI.unlockallLevels");
  alsoHides(yes, levels);
  alsoHides(button(levels->child("Box"), "NoButton", kBottom, {140.f, 64.f}, {240.f, 88.f}, kRed, "CANCEL"),
            levels);
  m.ui->PurchaseError = levels;
  // The control on the level grid only opens the question, so one stray tap there spends no
  // diamonds. The lookup by name needs buildLevelSelection to have run.
  alsoShows(m.levelPanel->child("UnlockAllLevels"), levels);

  auto* weapons = modal(m.canvas, "PurchaseSceneError", "UNLOCK ALL WEAPONS?", {760.f, 380.f});
  label(weapons->child("Box"), "Message", kCentre, {0.f, 30.f}, {680.f, 130.f},
        "Open the spear and the bow worlds together for " + std::to_string(m.ui->unlockAllWeaponsDiamonds) +
            " diamonds.",
        28);
  auto* yesW = button(weapons->child("Box"), "YesButton", kBottom, {-140.f, 64.f}, {240.f, 88.f}, kGreen,
                      "UNLOCK", m.mainObject, "MainUI.unlockAllWeapons");
  alsoHides(yesW, weapons);
  auto* noW =
      button(weapons->child("Box"), "NoButton", kBottom, {140.f, 64.f}, {240.f, 88.f}, kRed, "CANCEL");
  alsoHides(noW, weapons);
  m.ui->PurchaseSceneError = weapons;
  alsoShows(m.selection->child("UnlockAllWeapons"), weapons);

  auto* bonus = modal(m.canvas, "BonusReturnPanel", "ALL LEVELS UNLOCKED!", {680.f, 360.f});
  label(bonus->child("Box"), "Message", kCentre, {-40.f, 20.f}, {440.f, 60.f}, "Diamonds returned:", 32);
  // The "0" is a placeholder: MainUI holds this text and is to write the returned amount into it.
  m.ui->BonusCoinsText = label(bonus->child("Box"), "BonusCoinsText", kCentre, {190.f, 20.f}, {100.f, 64.f},
                               "0", 48, kGold, true);
  alsoHides(button(bonus->child("Box"), "OkButton", kBottom, {0.f, 64.f}, {220.f, 88.f}, kGreen, "OK"),
            bonus);
  m.ui->BonusReturnPanel = bonus;
}

void buildRewardPanels(Menu& m) {
  RewardCoinsGems* r = m.rewards;
  GameObject* coinPlus = nullptr;
  GameObject* diamondPlus = nullptr;
  // Each total has a full-screen layer of its own, so it can be hidden without touching any other
  // panel. The swaps to the store and to the level grid hide both layers, while PLAY leaves them
  // up over the world selection.
  auto* coinsShow = fullScreen(m.canvas, "TotalConsShow");
  m.db->totalCoinsText = figure(coinsShow, "TotalCoins", kTopRight, {-400.f, -60.f}, true, &coinPlus);
  auto* diamondsShow = fullScreen(m.canvas, "TotalDiamondsShow");
  m.db->totalDiamondsText =
      figure(diamondsShow, "TotalDiamonds", kTopRight, {-145.f, -60.f}, false, &diamondPlus);
  m.ui->TotalConsShow = coinsShow;
  m.ui->TotalDiamondsShow = diamondsShow;

  // The coin and diamond panels: both totals and the way to earn more.
  struct Wallet {
    const char* name;
    const char* heading;
    bool coins;
    GameObject* plus;
    eng::Ref<GameObject> RewardCoinsGems::*field;
    eng::Ref<eng::Text> MainUI::*coinText;
    eng::Ref<eng::Text> MainUI::*diamondText;
    const char* offerOp;
  };
  // The table copies coinPlus and diamondPlus by value, so it must come after the two figure calls
  // that fill them; built earlier, it would hold null pointers and the wiring of the "+" controls
  // would fail.
  const Wallet wallets[2] = {
      {"CoinsPanel", "COINS", true, coinPlus, &RewardCoinsGems::CoinspanelEnable, &MainUI::coinShopCoinText,
       &MainUI::coinShopDiamondText, "RewardCoinsGems.showRewardCoins"},
      {"DiamondsPanel", "DIAMONDS", false, diamondPlus, &RewardCoinsGems::GemsPanelEnable,
       &MainUI::diamondShopCoinText, &MainUI::diamondShopDiamondText, "RewardCoinsGems.showRewardGems"},
  };
  // Both panels show both totals, yet every text is a separate object. The member pointers send
  // the four texts to four different MainUI fields, and a new total must be written to each of
  // them.
  for (const Wallet& w : wallets) {
    auto* panel = modal(m.canvas, w.name, w.heading, {720.f, 360.f});
    auto* box = panel->child("Box");
    label(box, "Have", kTop, {0.f, -112.f}, {600.f, 40.f}, "You have", 30);
    icon(box, "CoinIcon", kCentre, {-190.f, 20.f}, 52.f, coinIcon());
    m.ui->*w.coinText = label(box, "Coins", kCentre, {-100.f, 20.f}, {130.f, 60.f}, "0", 44, kWhite, true);
    icon(box, "DiamondIcon", kCentre, {40.f, 20.f}, 52.f, diamondIcon());
    m.ui->*w.diamondText =
        label(box, "Diamonds", kCentre, {130.f, 20.f}, {130.f, 60.f}, "0", 44, kWhite, true);
    auto* earn = button(box, "EarnButton", kBottom, {-140.f, 70.f}, {300.f, 92.f}, kGreen,
                        w.coins ? "FREE COINS" : "FREE DIAMONDS", m.rewardsObject, w.offerOp);
    alsoHides(earn, panel);
    // Closing takes three steps on one tap: the rewards controller is told, MainUI leaves its shop
    // state, and the panel is hidden. EARN skips the first two, as it goes on to a video offer.
    auto* close = button(box, "CloseButton", kBottom, {170.f, 70.f}, {220.f, 92.f}, kNavyLight, "CLOSE",
                         m.rewardsObject, "RewardCoinsGems.RewardClosed");
    alsoCalls(close, m.mainObject, "MainUI.closeCoinsAndDiamondsShop");
    alsoHides(close, panel);
    // The "+" control was made without an operation; here it tells MainUI that the shop is entered
    // and opens the panel of its own currency.
    alsoCalls(w.plus, m.mainObject, "MainUI.enterToShop");
    alsoShows(w.plus, panel);
    r->*w.field = panel;
  }

  // Video offers, the loading panel and the reward notices.
  struct Offer {
    const char* name;
    const char* heading;
    const char* text;
    const char* op;
    eng::Ref<GameObject> RewardCoinsGems::*field;
  };
  // The order carries meaning: the first two entries are offers and the last two are reward
  // notices, and even indexes are coins while odd ones are diamonds. The notices leave `op` empty
  // because only an offer gets a WATCH button.
  const Offer offers[4] = {
      {"CoinsVideoPanel", "FREE COINS", "Watch a short video\nand earn 50 coins.",
       "RewardCoinsGems.RewardCoins", &RewardCoinsGems::CoinsVideoPanel},
      {"GemsVideoPanel", "FREE DIAMOND", "Watch a short video\nand earn a diamond.",
       "RewardCoinsGems.RewardGems", &RewardCoinsGems::GemsVideoPanel},
      {"RewardPanelCoins", "+50 COINS", "Thanks for watching!\nThe coins are in your purse.", "",
       &RewardCoinsGems::RewardPanelCoins},
      {"RewardPanelGems", "+1 DIAMOND", "Thanks for watching!\nThe diamond is yours.", "",
       &RewardCoinsGems::RewardPanelGems},
  };
  for (int i = 0; i < 4; ++i) {
    const Offer& o = offers[i];
    auto* panel = modal(m.canvas, o.name, o.heading, {700.f, 380.f});
    auto* box = panel->child("Box");
    const bool offer = i < 2;
    if (offer) {
      icon(box, "Icon", kCentre, {-230.f, 20.f}, 80.f, i % 2 == 0 ? coinIcon() : diamondIcon());
      label(box, "Message", kCentre, {40.f, 20.f}, {480.f, 110.f}, o.text, 30);
    } else {
      // The reward counts up into view beside its icon, the thanks under it.
      icon(box, "Icon", kCentre, {-130.f, 48.f}, 80.f, i % 2 == 0 ? coinIcon() : diamondIcon());
      label(box, "Plus", kCentre, {-46.f, 48.f}, {50.f, 80.f}, "+", 64, kGold, true);
      // This local hides the figure() function until the end of the block, so no coin or diamond
      // figure can be built in here.
      auto* figure =
          label(box, "Amount", kCentre, {70.f, 48.f}, {180.f, 80.f}, i == 2 ? "50" : "1", 64, kGold, true);
      // Left alignment keeps the first digit next to the plus sign while the number grows;
      // centred, the text would shift as 9 becomes 10.
      figure->alignment = eng::TextAnchor::MiddleLeft;
      countsUp(figure);
      label(box, "Message", kCentre, {0.f, -40.f}, {600.f, 70.f}, o.text, 26);
    }
    // One button serves both kinds: off to the right as CLOSE beside WATCH on an offer, or alone
    // in the middle as OK on a notice.
    auto* close = button(box, offer ? "CloseButton" : "OkButton", kBottom, {offer ? 150.f : 0.f, 64.f},
                         {220.f, 88.f}, offer ? kNavyLight : kGreen, offer ? "CLOSE" : "OK", m.rewardsObject,
                         "RewardCoinsGems.RewardClosed");
    alsoHides(close, panel);
    // WATCH does not hide the offer, which therefore stays under the loading panel while a video
    // is fetched. That is why the loading panel's own CLOSE has to hide the offers as well.
    if (offer)
      button(box, "WatchButton", kBottom, {-130.f, 64.f}, {280.f, 88.f}, kGreen, "WATCH", m.rewardsObject,
             o.op);
    r->*o.field = panel;
  }
  auto* loading = modal(m.canvas, "LoadingPanel", "LOADING VIDEO", {600.f, 320.f});
  label(loading->child("Box"), "Message", kCentre, {0.f, 10.f}, {540.f, 60.f}, "One moment, please...", 30);
  // A video may never come (no fill): the wait can be given up, as with the back key, and
  // the offer under it goes too.
  auto* giveUp = button(loading->child("Box"), "CloseButton", kBottom, {0.f, 60.f}, {220.f, 84.f}, kNavyLight,
                        "CLOSE", m.rewardsObject, "RewardCoinsGems.RewardClosed");
  // The two offer panels are read back from the rewards controller, so this must follow the loop
  // that stores them there.
  for (GameObject* p : {loading, r->CoinsVideoPanel.get(), r->GemsVideoPanel.get()}) alsoHides(giveUp, p);
  r->LoadingPanel = loading;
}

void buildExitAndInfo(Menu& m) {
  // Below the totals at the top, which stay in view beside the question; down to the foot
  // of the canvas and solid, so the home screen's row of controls is covered, not peeking
  // out at the box's sides and foot, and nothing of the home screen shows through.
  auto* exit = modal(m.canvas, "ExitPanel", "LEAVING ALREADY?", {1080.f, 596.f});
  // With a height of 596, the shift places the box from 256 above the canvas centre to 340 below
  // it.
  exit->child("Box")->getComponent<eng::RectTransform>()->anchoredPosition.y = -42.f;
  exit->child("Box")->getComponent<eng::Image>()->color.a = 1.f;
  label(exit->child("Box"), "Message", kTop, {0.f, -120.f}, {620.f, 60.f}, "Do you want to quit Shark Hunt?",
        32);
  // Attaches ShowCrossPromoGames to the panel, the component that QUIT below calls by name. It
  // also records the box's height as it is now: 596 with games to show, and 596 - 240 = 356
  // without. The box must have its final size before this call.
  addPromotion(exit);
  button(exit->child("Box"), "YesButton", kBottom, {-140.f, 64.f}, {240.f, 88.f}, kRed, "QUIT", exit,
         "ShowCrossPromoGames.QuitApplication");
  alsoHides(button(exit->child("Box"), "NoButton", kBottom, {140.f, 64.f}, {240.f, 88.f}, kGreen, "STAY"),
            exit);
  m.ui->exitPanel = exit;
  // The question opens over the home screen without a swap or a fade, so STAY has only this panel
  // to hide.
  alsoShows(m.homeButtons->child("ExitButton"), exit);

  auto* info = modal(m.canvas, "InformationPanel", "HOW TO PLAY", {940.f, 560.f});
  label(
      info->child("Box"), "Text", kCentre, {0.f, 10.f}, {860.f, 330.f},
      "Pick a world and a level, then hunt down the target sharks\nbefore the time runs out.\n\n"
      "Drag to steer the boat. Tap AIM for the weapon, drag to aim,\nZOOM to look closer and FIRE to shoot.\n"
      "Every shot that misses costs a life.\n\n"
      "Spend your coins and diamonds in the STORE on better guns,\nmore time and a faster boat.",
      28);
  auto* close =
      button(info->child("Box"), "CloseButton", kBottom, {0.f, 64.f}, {240.f, 88.f}, kGreen, "GOT IT");
  alsoHides(close, info);
  // HELP hides the home screen as it opens this panel, so closing has to bring it back; without
  // this call the bay would be left with no controls over it.
  alsoShows(close, m.home);
  m.ui->InformationPanel = info;
  // Also puts the FacebookAndTwitter component on this panel, which is fetched again further down
  // to receive the failure notice.
  addSocialPages(info);
  auto* help = m.homeButtons->child("InfoButton");
  alsoHides(help, m.home);
  alsoShows(help, info);

  auto* rate = modal(m.canvas, "RateUsPanel", "ENJOYING SHARK HUNT?", {760.f, 400.f});
  auto* mail = rate->addComponent<SendMail>();
  label(rate->child("Box"), "Message", kCentre, {0.f, 40.f}, {680.f, 90.f},
        "Rate the game on its store page,\nor send us your ideas.", 30);
  // The three buttons address SendMail on the panel itself. LATER goes through it too, so hiding
  // stays the component's task and is not done by alsoHides.
  button(rate->child("Box"), "RateButton", kBottom, {-225.f, 70.f}, {200.f, 88.f}, kOrange, "RATE", rate,
         "SendMail.GiveStar");
  button(rate->child("Box"), "MailButton", kBottom, {0.f, 70.f}, {220.f, 88.f}, kBlue, "FEEDBACK", rate,
         "SendMail.EmailUs");
  button(rate->child("Box"), "LaterButton", kBottom, {225.f, 70.f}, {200.f, 88.f}, kNavyLight, "LATER", rate,
         "SendMail.HidePanel");
  alsoShows(m.homeButtons->child("RateButton"), rate);
  // Created after the rating panel on the same canvas, so it is drawn in front of it when opening
  // the page or the mail fails.
  mail->openFailedNotice = okNotice(m.canvas, "OpenFailedNotice", "CANNOT OPEN",
                                    "No application on this device could open\nthe page or the mail.");
  // The social links share the one notice. The check covers an information panel that carries no
  // such component.
  if (auto* social = m.ui->InformationPanel->getComponent<FacebookAndTwitter>())
    social->openFailedNotice = mail->openFailedNotice;
  m.ui->homeOverlays = {rate, mail->openFailedNotice};
}

// The panel swaps of the home screen, the world cards and the BACK controls.
void buildWiring(Menu& m) {
  // Read from fields that buildRewardPanels fills, so the wiring has to come after it. The coin
  // layer is first, the diamond layer second.
  GameObject* totals[2] = {m.ui->TotalConsShow.get(), m.ui->TotalDiamondsShow.get()};
  swapOnTap(m, m.playButton, {m.home}, {m.selection, m.selectCamera});
  swapOnTap(m, m.homeButtons->child("StoreButton"), {m.home, totals[0], totals[1]}, {m.storePanel});
  eng::Ref<eng::Text> heading = m.levelHeading, shadow = m.levelHeadingShadow;
  for (int i = 0; i < 3; ++i) {
    // The name must match what buildWorldSelection gave the card, "Scene1Button" to
    // "Scene3Button"; the result is used without a check.
    auto* card = m.selection->child("Scene" + std::to_string(i + 1) + "Button");
    swapOnTap(m, card, {m.selection, m.selectCamera, totals[0], totals[1]}, {m.levelPanel});
    const std::string text = "WORLD " + std::to_string(i + 1) + "  " + kWorlds[i].weapon;
    // A second handler on the same card, beside the swap and the sceneButtonClick operation. It
    // writes, for example, "WORLD 2  SPEAR" into the heading and its shadow, skipping either one
    // if it no longer exists.
    onTap(card, [heading, shadow, text] {
      for (const auto* t : {&heading, &shadow})
        if (*t) (*t)->text = text;
    });
  }
}

// Every control of the menu clicks: the menu's own click for a tap, the set's falling pair
// for going back or away and its knock for a switch, all on the menu's UI source.
void addClickSounds(Menu& m) {
  GameObject* clicks[2] = {};
  // Index 0 is the sound for going back and 1 the sound for a switch. The object names above and
  // the choice of target further down rely on the same order.
  const Sounds::Clip* clips[2] = {&Sounds::clickBack(), &Sounds::clickToggle()};
  for (int i = 0; i < 2; ++i) {
    clicks[i] = GameObject::create(i == 0 ? "ClickBack" : "ClickToggle", m.root);
    auto* c = clicks[i]->addComponent<UiClick>();
    c->source = m.ui->canvasAudioSource;
    c->clip = *clips[i];
  }
  std::vector<eng::Button*> buttons;
  // The flag takes in inactive objects too. The world selection, the level grid and the store are
  // already switched off at this point, and without it their buttons would get no click.
  m.canvas->getComponentsInChildren(buttons, true);
  for (eng::Button* b : buttons) {
    const UiClick::Role role = UiClick::roleOf(b->gameObject()->name);
    // The sound goes to the front of the list, ahead of handlers that hide the button's panel or
    // leave the menu. A plain tap uses the click operation on MainUI; the other two roles play
    // through the UiClick objects made above.
    b->onClick.insert(b->onClick.begin(),
                      role == UiClick::Role::Tap
                          ? eng::bind(m.mainObject, "MainUI.makeButtonClickSound")
                          : eng::bind(clicks[role == UiClick::Role::Back ? 0 : 1], "UiClick.play"));
  }
}

}  // namespace

void buildMenuScene() {
  Menu m;
  m.root = GameObject::create("MenuRoot");
  // The bay comes first because the camera and the scenery shark are children looked up in it.
  const EnvironmentScenery bay = buildMenuBackdrop();
  addControllers(m);
  addCameras(m, bay);
  addSceneryShark(bay);
  m.canvas = GameObject::create("MenuCanvas", m.root);
  m.canvas->addComponent<eng::Canvas>();
  m.canvas->addComponent<eng::RectTransform>()->stretch();

  // Back to front.
  buildHome(m);
  // Besides the drawing order, some steps feed later ones: the store and the level grid must exist
  // before the notices, and the reward panels before the wiring. addClickSounds comes after all of
  // them, since it reaches only the buttons that are on the canvas by then.
  buildWorldSelection(m);
  buildLevelSelection(m);
  buildStore(m);
  buildRewardPanels(m);
  buildSettings(m);
  buildNotices(m);
  buildExitAndInfo(m);
  buildWiring(m);
  addClickSounds(m);

  // Added to the canvas after the panels so that it lies in front of them and can cover a swap.
  auto* fade = fullScreen(m.canvas, "FadeOutImage");
  image(fade, Color(0.f, 0.02f, 0.05f, 0.f));
  fade->addComponent<MenuFade>();
  fade->addComponent<SceneThreeHeroAnimation>();
  // Starts switched off and with zero alpha, so it neither darkens the menu nor stands in the way
  // of touches until MainUI enables it.
  fade->setActive(false);
  m.ui->fadeOutImage = fade;

  MenuStoryParts story;
  // The story set gets these few pointers and not the whole Menu. It is built last, when the
  // canvas, the home screen and MainUI's fields are in place.
  story.root = m.root;
  story.canvas = m.canvas;
  story.home = m.home;
  story.mainCamera = m.mainCamera;
  story.menu = m.ui;
  buildStorySet(story);
}
