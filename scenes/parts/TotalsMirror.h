#pragma once
// Shows the menu's coin and diamond totals (those the menu's data facade last read) in texts
// of its own, for a panel that covers the main total displays: the level grid, which offers
// to unlock every level for diamonds. The texts change only when a total does.
#include "engine/scene.h"

namespace eng {
class Text;
}

class TotalsMirror : public eng::Component {
  ENG_COMPONENT(TotalsMirror)

 public:
  eng::Ref<eng::Text> coinsText, diamondsText;

  void onEnable() override;
  void update() override;

 private:
  void refresh();
  long long shownCoins_ = -1, shownDiamonds_ = -1;
};
