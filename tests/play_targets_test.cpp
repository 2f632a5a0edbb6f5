// The level targets on the real gameplay scene: targets copied into the display, the slot
// layout per combination of kinds, the counters bound to their slots, the time budget.
#include "engine/ui.h"
#include "play/Target.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

std::string targets(int blue, int black, int white) {
  return "UPDATE LevelTable SET BlueShark=" + std::to_string(blue) + ", BlackShark=" + std::to_string(black) +
         ", WhiteShark=" + std::to_string(white) + ", Target=" + std::to_string(blue + black + white) +
         " WHERE Level=1;";
}

TEST_F(PlayScene, SlotsFollowTheKindsWithATargetAndTheCountersFollowTheSlots) {
  // Targets per kind (blue, black, white) and the slot each kind's counter lands in; kinds
  // with a target fill the first slots.
  struct Case {
    int blue, black, white;
    int slotOf[3];  // 1-based slot of blue, black, white
  } cases[] = {
      {3, 2, 1, {1, 2, 3}}, {3, 2, 0, {1, 2, 3}}, {3, 0, 1, {1, 3, 2}}, {3, 0, 0, {1, 2, 3}},
      {0, 2, 1, {3, 1, 2}}, {0, 2, 0, {2, 1, 3}}, {0, 0, 1, {3, 2, 1}},
  };
  const char* tags[3] = {"Shark", "AttackShark", "WhiteShark"};
  for (const Case& c : cases) {
    SCOPED_TRACE("blue " + std::to_string(c.blue) + " black " + std::to_string(c.black) + " white " +
                 std::to_string(c.white));
    start(targets(c.blue, c.black, c.white));
    Target& t = *Target::instance;
    const int counts[3] = {c.blue, c.black, c.white};
    const std::shared_ptr<eng::Sprite>* pictures[3] = {&t.blueSharkImage, &t.blackSharkImage,
                                                       &t.whiteSharkImage};
    eng::GameObject* popup[3] = {t.tp1.get(), t.tp2.get(), t.tp3.get()};
    eng::GameObject* display[3] = {t.td1.get(), t.td2.get(), t.td3.get()};
    eng::Text* popupText[3] = {t.tpTxt1.get(), t.tpTxt2.get(), t.tpTxt3.get()};
    eng::Text* displayText[3] = {t.tdTxt1.get(), t.tdTxt2.get(), t.tdTxt3.get()};
    eng::Ref<eng::Text>* counters[3] = {&ui().blueShrakText, &ui().blackSharkText, &ui().whiteSharkText};
    int used = 0;
    for (int k = 0; k < 3; ++k) {
      const int s = c.slotOf[k] - 1;
      EXPECT_EQ(counters[k]->get(), displayText[s]) << tags[k];
      if (counts[k] == 0) {
        EXPECT_FALSE(display[s]->activeSelf()) << tags[k];
        continue;
      }
      ++used;
      EXPECT_TRUE(popup[s]->activeSelf() && display[s]->activeSelf()) << tags[k];
      EXPECT_EQ(popup[s]->getComponent<eng::Image>()->sprite, *pictures[k]) << tags[k];
      EXPECT_EQ(display[s]->getComponent<eng::Image>()->sprite, *pictures[k]) << tags[k];
      EXPECT_EQ(popupText[s]->text, std::to_string(counts[k])) << tags[k];
      EXPECT_EQ(displayText[s]->text, std::to_string(counts[k])) << tags[k];
    }
    const glm::vec2 popupFirst = popup[0]->getComponent<eng::RectTransform>()->anchoredPosition;
    const glm::vec2 displayFirst = display[0]->getComponent<eng::RectTransform>()->anchoredPosition;
    if (used == 3) {
      EXPECT_EQ(popupFirst, glm::vec2(-100.f, -50.f));
      EXPECT_EQ(displayFirst, glm::vec2(-183.f, -80.f));
    } else if (used == 2) {
      EXPECT_EQ(popupFirst, glm::vec2(-50.f, -50.f));
      EXPECT_EQ(displayFirst, glm::vec2(-95.f, -80.f));
    }
    // A kill of each kind with a target changes that kind's slot.
    for (int k = 0; k < 3; ++k) {
      if (counts[k] == 0) continue;
      ui().increaseScore(5, tags[k]);
      EXPECT_EQ(displayText[c.slotOf[k] - 1]->text, std::to_string(counts[k] - 1)) << tags[k];
    }
    eng::Engine::reset();
  }
}

TEST_F(PlayScene, OneKindKeepsTheSceneSlotPlaces) {
  start(targets(0, 0, 2));
  Target& t = *Target::instance;
  EXPECT_EQ(t.tp1->getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(0.f, -50.f));
  EXPECT_EQ(t.td1->getComponent<eng::RectTransform>()->anchoredPosition, glm::vec2(-95.f, -80.f));
  EXPECT_FALSE(t.tp2->activeSelf());
}

TEST_F(PlayScene, NoTargetAtAllActivatesNoSlotAndBindsNothing) {
  start(targets(0, 0, 0));
  Target& t = *Target::instance;
  for (auto* o : {&t.tp1, &t.tp2, &t.tp3, &t.td1, &t.td2, &t.td3})
    EXPECT_FALSE((*o)->activeSelf()) << (*o)->name;
  // The counters keep the texts the scene gave them.
  EXPECT_EQ(ui().blueShrakText.get(), t.tdTxt1.get());
  EXPECT_EQ(ui().blackSharkText.get(), t.tdTxt2.get());
  EXPECT_EQ(ui().whiteSharkText.get(), t.tdTxt3.get());
}

TEST_F(PlayScene, TargetsBudgetAndLevelNumberComeFromTheLevel) {
  start(
      "UPDATE CurrentTable SET Level=3; UPDATE ShopItems SET UpdateLevel=2, ItemId='T2' WHERE Item='Time';");
  Target& t = *Target::instance;
  // Level 3: blue 4, black 1, white 0; target 5; time 21240, plus 5400 of the Time item.
  EXPECT_EQ(t.targetBlueShark, 4);
  EXPECT_EQ(t.targetBlackShark, 1);
  EXPECT_EQ(t.targetWhiteShark, 0);
  EXPECT_EQ(ui().targetBlueSharks, 4);
  EXPECT_EQ(ui().targetBlackSharks, 1);
  EXPECT_EQ(ui().targetWhiteSharks, 0);
  EXPECT_EQ(ui().totalTarget, 5);
  EXPECT_EQ(t.targetPopUpLevelText->text, "3");
  EXPECT_FLOAT_EQ(gm().levelTime, 21240.f + 5400.f);
}

}  // namespace
