#pragma once
// The menu's reward panels: a video offer for coins and one for diamonds, the loading panel
// while a video is fetched, the reward notices, and the coin and diamond panels. The watch
// controls ask the rewarded-video service for a video; the service pays through
// coinsRewarded (50 coins) and gemsRewarded (1 diamond).
#include "engine/scene.h"

class RewardCoinsGems : public eng::Component {
  ENG_COMPONENT(RewardCoinsGems)

 public:
  static inline eng::Ref<RewardCoinsGems> instance;

  eng::Ref<eng::GameObject> CoinsVideoPanel, GemsVideoPanel;
  eng::Ref<eng::GameObject> LoadingPanel;
  eng::Ref<eng::GameObject> RewardPanelCoins, RewardPanelGems;
  eng::Ref<eng::GameObject> CoinspanelEnable, GemsPanelEnable;
  eng::Ref<eng::GameObject> ButtonAnimations, playButton;  // the home screen's controls

  // lifecycle
  void start() override;
  void onDestroy() override;

  // controls and the video's rewards
  void showRewardCoins();
  void showRewardGems();
  void RewardCoins();
  void RewardGems();
  void RewardClosed();
  void coinsRewarded(int no_Of_Coins);
  void gemsRewarded(int no_Of_Coins);

  // overlays
  // The seven overlays the back key closes: both panels, both notices, both offers and the
  // loading panel.
  bool anyOverlayShown() const;
  // The same without the loading panel.
  bool noticeOrOfferShown() const;
  // Hides all seven and gives up a video asked for and not yet shown.
  void hideOverlays();
  // Clears the rewarded-video service's pending request, so a video that loads later waits.
  void cancelVideoRequest();
};
