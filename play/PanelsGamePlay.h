#pragma once
// The back key over the in-play store and level window, and the ways on from the panels of
// play. The level window goes back to the store, a notice closes, and the store closes as its
// CLOSE does, back to the panel it was opened from (leaving the level is HOME's, and HOME asks
// first). NEXT on the completed panel loads the next level of the world as the level window
// does: the window opens on it with its "Loading..." and the level follows.
#include "engine/scene.h"

class PanelsGamePlay : public eng::Component {
  ENG_COMPONENT(PanelsGamePlay)

 public:
  static inline eng::Ref<PanelsGamePlay> instance;
  eng::Ref<eng::GameObject> StoreGamePlay;        // in-play store panel
  eng::Ref<eng::GameObject> LevelWindowGamePlay;  // in-play level window
  eng::Ref<eng::GameObject> CoinsErrorGamePlay;   // the store's "coins are short" notice
  eng::Ref<eng::GameObject> leaveQuestion;        // "Leave the level?" before HOME leaves it

  void awake() override;
  void onDestroy() override;
  void update() override;

  // controls
  void nextLevelClicked();
  void askLeaveLevel();
  void leaveLevel();

  // True when the back key of this frame belongs to the in-play panels (one of them is up,
  // or was up and took it): the pause and end panels under them leave it alone.
  static bool tookBackKey();

 private:
  bool handleBackKey();
  static inline unsigned long long tookFrame_ = ~0ull;
};
