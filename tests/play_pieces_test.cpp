// The small gameplay pieces on the real gameplay scene: treasure boxes, the back key over the
// in-play panels, the diamond total on the continue offers, the blood effect's end.
#include "play/BloodManage.h"
#include "play/PanelsGamePlay.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// The boxes are moved onto the boat instead of the boat being driven to them, so both can be
// collected in the same step.
TEST_F(PlayScene, TwoTreasureBoxesCollectedInOneFramePayTwentyCoinsAndCostNoLife) {
  startPlaying();
  eng::GameObject* boxes = find("TreasureBoxes");
  ASSERT_NE(boxes, nullptr);
  ASSERT_GE(boxes->children().size(), 2u);
  const glm::vec3 at =
      eng::World::get().find("GameplayPlayer/PlayerBoat/BoatCollider")->transform().position();
  // Held as Ref and taken before collection, because the checks below expect each handle to read
  // false once its box is gone.
  eng::Ref<eng::GameObject> first = boxes->children()[0], second = boxes->children()[1];
  first->transform().setPosition(at);
  second->transform().setPosition(at + glm::vec3(0.5f, 0.f, 0.f));
  // Keeps the boat at the position just read, so it does not drive away from the boxes.
  boat().boatStop = true;
  frames(3);  // a physics step
  // Two boxes at 10 coins each make 20; the life total has to stay at 3 and the gain at 0.
  EXPECT_EQ(ui().earnedCoins, 20);
  EXPECT_EQ(ui().totalLifes, 3);
  EXPECT_EQ(ui().totalGain, 0);
  EXPECT_FALSE(ui().hitted);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(ui().gameCantinuePanelShow);
}

TEST_F(PlayScene, BackKeyOverTheInPlayPanelsStepsBackThenClosesTheStore) {
  start();
  ui().gamePaused = true;  // keep the pause panel out of it
  PanelsGamePlay& p = *eng::World::get().findObjectOfType<PanelsGamePlay>();
  p.StoreGamePlay->setActive(true);
  p.LevelWindowGamePlay->setActive(true);
  backKey();
  EXPECT_FALSE(p.LevelWindowGamePlay->activeSelf());
  EXPECT_TRUE(p.StoreGamePlay->activeSelf());
  p.CoinsErrorGamePlay->setActive(true);
  ui().diamondsError->setActive(true);
  backKey();
  EXPECT_FALSE(p.CoinsErrorGamePlay->activeSelf());
  EXPECT_FALSE(ui().diamondsError->activeSelf());
  EXPECT_TRUE(p.StoreGamePlay->activeSelf());
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  // The store closes as its CLOSE does: the level is not left with one key.
  backKey();
  EXPECT_FALSE(p.StoreGamePlay->activeSelf());
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
}

TEST_F(PlayScene, BackKeyInTheStoreOverThePausePanelGoesBackToThePausePanel) {
  startPlaying();
  tap("PauseButton");
  tap("PausePanel/Box/StoreButton");
  ASSERT_TRUE(active("StoreGamePlay"));
  backKey();
  EXPECT_FALSE(active("StoreGamePlay"));
  EXPECT_TRUE(active("PausePanel")) << "the same key does not also resume";
  EXPECT_TRUE(gm().gamePaused);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  backKey();  // from the pause panel, the back key resumes as before
  EXPECT_FALSE(active("PausePanel"));
  EXPECT_FALSE(gm().gamePaused);
}

TEST_F(PlayScene, BackKeyWithNoInPlayPanelOpenLeavesThemAlone) {
  start();
  ui().gamePaused = true;
  backKey();
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  EXPECT_FALSE(active("StoreGamePlay"));
}

// The SQL runs before the scene loads, so the 7 has to travel from the database to the panel's
// text.
TEST_F(PlayScene, ContinueOffersShowTheStoredDiamondTotal) {
  startPlaying("UPDATE Store SET TotalDiamonds=7;");
  ui().showSharkContinueGame();
  EXPECT_EQ(find("SharkContinuePanel/Box/TotalDiamondsText")->getComponent<eng::Text>()->text, "7");
}

// Calls hideBlood directly on an object made here, so no effect has to play out.
TEST_F(PlayScene, BloodEffectHidesItselfAtItsEnd) {
  start();
  auto* blood = eng::GameObject::create("Blood");
  blood->addComponent<BloodManage>()->hideBlood();
  EXPECT_FALSE(blood->activeSelf());
}

}  // namespace
