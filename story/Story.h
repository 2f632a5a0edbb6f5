#pragma once
// The introduction of the menu scene, played once per run: heroes board a parked boat, the
// boat races out with sharks behind it, two black sharks attack and take the man at the
// stern, the boat escapes, and the hero runs, turns and shows his weapons before the main
// menu comes up. Story cuts between seven cameras behind a fade: a cut sets `cameraId` and
// flips the fade's "Fade" flag; the fade animation calls enabelCamera while it covers the
// screen and disablebleCanvas at its end.
#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
}
class MainUI;
class StoryBoat;

class Story : public eng::Component {
  ENG_COMPONENT(Story)

 public:
  static inline eng::Ref<Story> instance;
  // Before the start-up component, which hands over to loadStory at its creation.
  static constexpr int startOrder = -60;

  eng::Ref<MainUI> mUI;
  eng::Ref<eng::GameObject> skipButton;
  eng::Ref<eng::GameObject> boatDriver, DriverFear1, DriverFear2;
  eng::Ref<eng::GameObject> parkingboat0, parkingBoat1;
  eng::Ref<eng::GameObject> enterHero1, EnterHero2, EnterHero3;
  eng::Ref<eng::GameObject> storyCamera0, storyCamera1, storyCamera2, storyCamera3, storyCamera4,
      storyCamera5, storyCamera6;
  eng::Ref<eng::GameObject> boat;
  eng::Ref<eng::Animator> fadeInOutAnimator;
  eng::Ref<eng::GameObject> blackShark, blackShark2;
  eng::Ref<eng::GameObject> runningHero;
  eng::Ref<eng::GameObject> mainCamera;
  eng::Ref<eng::GameObject> fadeCanvas;
  eng::Ref<StoryBoat> myStoryBoat;
  int cameraId = 0;  // the cut the next camera switch makes

  // lifecycle
  void awake() override;
  void start() override;
  void lateUpdate() override;

  // controls and events
  void loadStory();
  void skipStory();
  void deactivateStory();
  void enabelCamera();
  void disablebleCanvas();
  void startGamePart2Method();
  // Sets the next cut and flips the fade (the running hero makes the last one).
  void cut(int id);

 private:
  // sequences
  eng::Sequence startGamePart1();
  eng::Sequence startGamePart2();
};
