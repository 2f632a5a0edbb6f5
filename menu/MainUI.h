#pragma once
// The main menu of the menu scene: the sound and music switches, the settings panel, the
// exit confirmation, the choice of a world (scene 1 to 3), the world and level unlocks paid
// with coins and diamonds, the fade that swaps panels, the menu's sounds and music, and the
// "Story" flag that tells the introduction whether it has played in this run. The back key
// is handled here while the home screen is shown (HandilingPanels does the other panels).
#include <memory>
#include <vector>

#include "engine/scene.h"

namespace eng {
class Animator;
class AudioSource;
struct AudioClip;
class Image;
class Text;
}  // namespace eng
class UILevel;

class MainUI : public eng::Component {
  ENG_COMPONENT(MainUI)

 public:
  static inline eng::Ref<MainUI> instance;
  // Starts after the data facade, whose start step reads the totals and items.
  static constexpr int startOrder = -60;

  eng::Ref<eng::Image> soundButtonImage, musicButtonImage;
  // The word beside each switch, "ON" or "OFF": the dimmed icon alone is easy to misread.
  eng::Ref<eng::Text> soundStateText, musicStateText;
  std::vector<eng::Ref<eng::AudioSource>> gameAudioSources;
  eng::Ref<eng::AudioSource> bgSource;
  std::shared_ptr<eng::AudioClip> bgclip;
  eng::Ref<eng::AudioSource> canvasAudioSource;
  std::shared_ptr<eng::AudioClip> buttonClickSound, waterSplash;
  eng::Ref<eng::AudioSource> sharkSource;
  std::shared_ptr<eng::AudioClip> sharkRoar;
  eng::Ref<UILevel> uiLevelScript;
  eng::Ref<eng::GameObject> background;  // the home screen
  eng::Ref<eng::GameObject> exitPanel;
  eng::Ref<eng::GameObject> InformationPanel, backGroundPanel;
  eng::Ref<eng::Animator> settingAnimator;  // bool "Open"
  // Panels over the home screen (rating, notices) that the back key closes before anything
  // else, the last listed first; then an open settings panel closes.
  std::vector<eng::Ref<eng::GameObject>> homeOverlays;
  eng::Ref<eng::GameObject> fadeOutImage;
  std::vector<eng::Ref<eng::GameObject>> buttonClickDisablePanels, buttonClickEnablePanels;
  eng::Ref<eng::GameObject> sceneSelectPanel;
  eng::Ref<eng::GameObject> sceneSelectCamera;
  eng::Ref<eng::GameObject> SelectionPanel;
  eng::Ref<eng::GameObject> LevelSelection;
  eng::Ref<eng::GameObject> StoreHandle;
  eng::Ref<eng::GameObject> TotalConsShow, TotalDiamondsShow;
  eng::Ref<eng::GameObject> coinsError, diamondsError;
  eng::Ref<eng::GameObject> PurchaseError, PurchaseSceneError;
  eng::Ref<eng::GameObject> BonusReturnPanel;
  eng::Ref<eng::Text> BonusCoinsText;
  eng::Ref<eng::GameObject> scene2BlankScreen, scene3BlankScreen;
  int unlockScene2Coins = 1000, unlockScene2Diamonds = 5;
  int unlockScene3Coins = 2000, unlockScene3Diamonds = 10;
  int unlockAllWeaponsDiamonds = 20;
  int unlockAllLevelsDiamonds = 15;
  eng::Ref<eng::Text> coinShopCoinText, coinShopDiamondText, diamondShopCoinText, diamondShopDiamondText;
  bool gameStarted = false;  // set by the introduction once it has started or was skipped
  bool loading = false;      // while set, the back key does nothing in the menu

  void awake() override;
  void start() override;
  void update() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

  // --- world choice and unlocks
  void sceneButtonClick(int scene);
  void unlockScene(int sceneValue);
  void unlockAllWeapons();
  void unlockallLevels();

  // --- switches and settings
  void SoundButtonClicked();
  void MusicButtonClicked();
  void manageSoundImage(int status);
  void manageMusicImage(int status);
  void settingButtonClicked();

  // --- coin and diamond panels
  void enterToShop();
  void closeCoinsAndDiamondsShop();

  // --- panel swap behind the fade
  void disablePanels(eng::GameObject* panel);
  void enablePanels(eng::GameObject* panel);
  void enableFadeImage();
  void fadeOutAnimationCompleted();

  // --- sounds
  void makeButtonClickSound();
  void makeWaterSplashSound();
  void makeSharkRoar();
  void playBGSound();

  void quiteGame();

 private:
  // Lifts a world's lock cover and lets its button take taps.
  static void openSceneButton(eng::GameObject* cover);
  void showNotice(const eng::Ref<eng::GameObject>& notice);
};
