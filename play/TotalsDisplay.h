#pragma once
// On an end panel's coin or diamond box: shows the play state's total (GameUI's
// `totalCoins` or `totalDiamonds`) while the box is up, following it when the level's end
// changes it. The text is rewritten only when the figure changes.
#include "engine/scene.h"

namespace eng {
class Text;
}

class TotalsDisplay : public eng::Component {
  ENG_COMPONENT(TotalsDisplay)

 public:
  eng::Ref<eng::Text> amount;
  bool diamonds = false;  // the diamond total instead of the coin total

  void onEnable() override;
  void update() override;

 private:
  long long shown_ = -1;  // the figure in the text; -1 before the first
};
