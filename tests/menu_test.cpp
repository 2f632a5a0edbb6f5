// The main menu, the level selection, the store and the reward panels, on the real menu scene
// built headless over a fresh copy of the shipped database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "data/Names.h"
#include "data/UIDatabase.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "menu/MainUI.h"
#include "menu/RewardCoinsGems.h"
#include "menu/SendMail.h"
#include "menu/Store.h"
#include "menu/UILevel.h"
#include "scenes/parts/CountUp.h"
#include "services/FacebookAndTwitter.h"
#include "services/RewardVideoAds.h"
#include "sharks/StartSharkMoving.h"
#include "tests/data_support.h"
#include "tests/ui_touch.h"

namespace {

// Tests start the real menu through start() and reach it through accessors that read the
// singletons at the moment of the call. start() may run several times in one test, and a reference
// kept from before would belong to the scene that was torn down.
class MenuScene : public datatest::DataFixture {
 protected:
  // Builds the menu over the shipped database changed by `sql` and runs its first frames,
  // with the introduction already seen in this run so the home screen is up at once.
  // A case table may start it again: the old scene and connection go first.
  void start(const std::string& sql = {}) {
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    // A tapped link must not open a browser on the test machine. The address that was asked for
    // can still be read from lastOpenedUrl().
    eng::Platform::setOpenUrlEnabled(false);
    prepareWorking(sql);
    eng::Settings::setInt("Story", 1);
    loadScene(0, 2);
  }
  static MainUI& ui() { return *MainUI::instance; }
  static UIDatabase& db() { return *UIDatabase::instance; }
  static Store& store() { return *Store::instance; }
  static UILevel& levels() { return *ui().uiLevelScript; }
  static RewardCoinsGems& rewards() { return *RewardCoinsGems::instance; }
  static void frames(int n) { eng::Engine::frames(n); }
  static eng::GameObject* find(const std::string& path) { return eng::World::get().find(path); }
  // An object by name, shown or not.
  static eng::GameObject* anyObject(const std::string& name) {
    // find() returns null for a level button scrolled out of view; this goes through all objects
    // of the world whatever their state. If a name occurs twice, the first match wins.
    for (auto& o : eng::World::get().objects())
      if (o->name == name) return o.get();
    return nullptr;
  }
  // An empty reference counts as hidden, so a check for not shown also passes once the object is
  // destroyed.
  static bool shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }
  static void tap(const std::string& path) {
    eng::GameObject* o = find(path);
    // A fatal assertion ends just this helper. The test goes on after it, already marked as
    // failed, with no tap made.
    ASSERT_NE(o, nullptr) << path;
    uitouch::tap(o);
  }
  static void backKey() { uitouch::backKey(); }
  static bool interactable(const std::string& name) {
    eng::GameObject* o = anyObject(name);
    // False for a button that does not exist as well as for a locked one.
    return o && o->getComponent<eng::Button>()->interactable;
  }
  // Shows one panel over the home screen's place, as the fades do.
  static void showOnly(const eng::Ref<eng::GameObject>& panel) {
    // Goes round the fade and its two lists: the panel is up at once, and the one frame lets its
    // own start-up code run.
    ui().background->setActive(false);
    panel->setActive(true);
    frames(1);
  }
  // Opens the working file separately for the query, so it sees what was really written and not
  // the totals the menu keeps in memory.
  long long stored(const std::string& sql) { return datatest::SqlFile(working()).integer(sql); }
  std::string storedText(const std::string& sql) {
    return datatest::SqlFile(working()).rows(sql).at(0).at(0);
  }
};

// --- switches and settings -------------------------------------------------------------------

TEST_F(MenuScene, FirstStartWritesTheSwitchesOnAndNoWorldChosen) {
  start();
  // The default of -1 tells a key that was never written from a stored 0, which is the value the
  // chosen world must have.
  EXPECT_EQ(eng::Settings::getInt("SC", -1), 1);
  EXPECT_EQ(eng::Settings::getInt("MC", -1), 1);
  EXPECT_EQ(eng::Settings::getInt(keys::scene, -1), 0);
  EXPECT_EQ(ui().soundButtonImage->color.a, 1.f);
  EXPECT_EQ(ui().musicButtonImage->color.a, 1.f);
  EXPECT_EQ(ui().bgSource->volume(), 1.f);
}

TEST_F(MenuScene, ASwitchKeyOtherThanOneCountsAsOffAndAPressWritesOne) {
  struct Case {
    int stored;
    float alpha, volume;
  };
  // 0, 7 and -1 all read as off, with alpha 0.35 and volume 0, and a press turns each of them into
  // 1. From 1 a press writes 0, so an odd value is gone after one press.
  for (const Case c : {Case{0, 0.35f, 0.f}, Case{7, 0.35f, 0.f}, Case{-1, 0.35f, 0.f}, Case{1, 1.f, 1.f}}) {
    SCOPED_TRACE(c.stored);
    // start() leaves the settings alone, so the switches written here are what the menu finds. The
    // reset clears what the presses of the previous case stored.
    eng::Settings::reset();
    eng::Settings::setInt("SC", c.stored);
    eng::Settings::setInt("MC", c.stored);
    start();
    EXPECT_FLOAT_EQ(ui().soundButtonImage->color.a, c.alpha);
    EXPECT_FLOAT_EQ(ui().musicButtonImage->color.a, c.alpha);
    EXPECT_FLOAT_EQ(ui().canvasAudioSource->volume(), c.volume);
    EXPECT_FLOAT_EQ(ui().bgSource->volume(), c.volume);
    // Each switch also says its state in a word.
    const char* word = c.stored == 1 ? "ON" : "OFF";
    EXPECT_EQ(ui().soundStateText->text, word);
    EXPECT_EQ(ui().musicStateText->text, word);
    ui().SoundButtonClicked();
    ui().MusicButtonClicked();
    EXPECT_EQ(eng::Settings::getInt("SC"), c.stored == 1 ? 0 : 1);
    EXPECT_EQ(eng::Settings::getInt("MC"), c.stored == 1 ? 0 : 1);
    EXPECT_FLOAT_EQ(ui().bgSource->volume(), c.stored == 1 ? 0.f : 1.f);
    const char* pressed = c.stored == 1 ? "OFF" : "ON";
    EXPECT_EQ(ui().soundStateText->text, pressed);
    EXPECT_EQ(ui().musicStateText->text, pressed);
  }
}

TEST_F(MenuScene, TheMusicSwitchMutesTheMusicWithNoEffectSources) {
  start();
  ui().gameAudioSources.clear();
  ui().MusicButtonClicked();
  EXPECT_EQ(ui().bgSource->volume(), 0.f);
  EXPECT_EQ(eng::Settings::getInt("MC"), 0);
}

TEST_F(MenuScene, TheSettingsControlTogglesThePanelsOpenFlag) {
  start();
  tap("SettingsButton");
  // Reads the animator's flag and not the panel's position, so the result does not depend on how
  // far the slide has got.
  EXPECT_TRUE(ui().settingAnimator->getBool("Open"));
  tap("CloseSettings");
  EXPECT_FALSE(ui().settingAnimator->getBool("Open"));
}

// --- world unlocks ------------------------------------------------------------------------------

TEST_F(MenuScene, UnlockingAWorldChargesBothPricesOrShowsTheNoticeOfWhatIsShort) {
  // Exact totals are enough and leave 0 of both. The third case is short of both prices, 999 of
  // 1000 coins and 0 of 5 diamonds, and still shows the coin notice alone, because coins are
  // tested first.
  struct Case {
    const char* name;
    int scene, coins, diamonds;
    bool opened;
    const char* notice;  // "coins", "diamonds" or ""
    int coinsAfter, diamondsAfter;
  };
  // World 2 costs 1000 coins and 5 diamonds, world 3 2000 and 10.
  const Case cases[] = {
      {"exact totals", 2, 1000, 5, true, "", 0, 0},
      {"world 3", 3, 2500, 12, true, "", 500, 2},
      {"short of coins, and of diamonds", 2, 999, 0, false, "coins", 999, 0},
      {"short of diamonds", 3, 5000, 9, false, "diamonds", 5000, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("UPDATE Store SET TotalCoins=" + std::to_string(c.coins) +
          ", TotalDiamonds=" + std::to_string(c.diamonds));
    showOnly(ui().sceneSelectPanel);
    // Turned on by hand, so that the last check can tell a camera switched off by a notice from
    // one that was never on.
    ui().sceneSelectCamera->setActive(true);
    ui().unlockScene(c.scene);
    const std::string n = std::to_string(c.scene);
    // The Level column is also the lock: 0 is a closed world, and a purchase writes 1, the first
    // level.
    EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=" + n), c.opened ? 1 : 0);
    EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), c.coinsAfter);
    EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), c.diamondsAfter);
    EXPECT_EQ(anyObject("Scene" + n + "Cover")->activeSelf(), !c.opened);
    EXPECT_EQ(interactable("Scene" + n + "Button"), c.opened);
    EXPECT_EQ(shown(ui().coinsError), std::string(c.notice) == "coins");
    EXPECT_EQ(shown(ui().diamondsError), std::string(c.notice) == "diamonds");
    // A notice covers the world view: its camera is off until the notice closes.
    EXPECT_EQ(ui().sceneSelectCamera->activeSelf(), *c.notice == '\0');
  }
}

TEST_F(MenuScene, UnlockSceneIgnoresOtherWorldsAndNeverSellsAnOpenWorldAgain) {
  start("UPDATE Store SET TotalCoins=5000, TotalDiamonds=50; UPDATE MainTable SET Level=7 WHERE Scene=2");
  EXPECT_FALSE(anyObject("Scene2Cover")->activeSelf()) << "the cover follows the database at the start";
  EXPECT_TRUE(anyObject("Scene3Cover")->activeSelf());
  EXPECT_TRUE(interactable("Scene2Button"));
  // World 1 is not for sale, 4 and 0 do not exist and 2 is open already. The totals would pay for
  // either world, so a missing price cannot be what stops the sale, and selling world 2 again
  // would put its level 7 back to 1.
  for (int scene : {1, 4, 0, 2}) ui().unlockScene(scene);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 5000);
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 50);
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=2"), 7);
}

TEST_F(MenuScene, UnlockAllWeaponsChargesTheFullPriceAndKeepsAnOpenWorldsProgress) {
  // The price is 20 diamonds, so 25 leave 5, with no discount for the world already open. World 3
  // goes from 0 to 1, but writing 1 to world 2 as well would throw away its level 4.
  start("UPDATE Store SET TotalDiamonds=25; UPDATE MainTable SET Level=4 WHERE Scene=2");
  showOnly(ui().sceneSelectPanel);
  ui().unlockAllWeapons();
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 5);
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=2"), 4);
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=3"), 1);
  EXPECT_FALSE(shown(db().unlockAllWeaponsButton));
  EXPECT_TRUE(interactable("Scene3Button"));
  EXPECT_TRUE(ui().sceneSelectCamera->activeSelf());
}

TEST_F(MenuScene, UnlockAllWeaponsWithTooFewDiamondsShowsTheDiamondNotice) {
  // One diamond short of the price of 20.
  start("UPDATE Store SET TotalDiamonds=19");
  ui().unlockAllWeapons();
  EXPECT_TRUE(shown(ui().diamondsError));
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 19);
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=3"), 0);
}

TEST_F(MenuScene, UnlockAllLevelsReturnsTwentyOneLessTheOpenLevelsAndOpensEveryButton) {
  // Five levels open and a price of 10: 21 - 5 - 10 = 6 diamonds more than before.
  start("UPDATE Store SET TotalDiamonds=30; UPDATE MainTable SET Level=5 WHERE Scene=1");
  ui().unlockAllLevelsDiamonds = 10;
  ui().sceneButtonClick(1);
  showOnly(ui().LevelSelection);
  EXPECT_EQ(levels().unlockedShown, 5);
  // The grid shows what the player has beside the price.
  const auto figure = [](const char* name) {
    return find(std::string(name) + "/Value")->getComponent<eng::Text>()->text;
  };
  EXPECT_EQ(figure("LevelDiamonds"), "30");
  EXPECT_EQ(figure("LevelCoins"), std::to_string(db().totalCoins));
  ui().unlockallLevels();
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 36);
  frames(1);
  EXPECT_EQ(figure("LevelDiamonds"), "36");
  // The panel names the returned part, 21 - 5 = 16, and not the net gain of 6. In the totals that
  // is 30 - 10 + 16 = 36.
  EXPECT_EQ(ui().BonusCoinsText->text, "16");
  EXPECT_TRUE(shown(ui().BonusReturnPanel));
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=1"), 20);
  EXPECT_EQ(levels().unlockedShown, 20);
  EXPECT_TRUE(interactable("Level20"));
  EXPECT_FALSE(shown(db().unlockAllLevelsButton));

  // At a price of 100 against 36 diamonds the second call must be refused, even though all twenty
  // levels are open by now. The bonus panel is put away first because the first call left it up.
  ui().unlockAllLevelsDiamonds = 100;
  ui().BonusReturnPanel->setActive(false);
  ui().unlockallLevels();
  EXPECT_TRUE(shown(ui().diamondsError));
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 36);
}

// The grid's stars are the levels played to completion: levels a purchase opened get none,
// and those completed before it keep theirs.
TEST_F(MenuScene, LevelsOpenedByAPurchaseShowNoStarAndTheLevelsCompletedKeepTheirs) {
  start("UPDATE Store SET TotalDiamonds=30; UPDATE MainTable SET Level=5 WHERE Scene=1");
  ui().sceneButtonClick(1);
  showOnly(ui().LevelSelection);
  // One character for each button, so a failure prints the whole row. Level=5 means that four
  // levels are completed and the fifth is open, hence four stars.
  const auto starred = [] {
    std::string s;
    for (auto& b : levels().levels) s += b->child("Done")->activeSelf() ? '*' : '.';
    return s;
  };
  EXPECT_EQ(starred(), "****................");
  ui().unlockallLevels();
  ASSERT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=1"), 20);
  ASSERT_EQ(levels().unlockedShown, 20);
  EXPECT_EQ(starred(), "****................") << "opened, not completed";
  // Shown again (the next visit of the grid), it says the same.
  levels().gameObject()->setActive(false);
  levels().gameObject()->setActive(true);
  EXPECT_EQ(starred(), "****................");
}

TEST_F(MenuScene, APurchaseThatCannotBeStoredLeavesTheWorldLockedAndTheTotalsAsStored) {
  const std::string fail = " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
  // The trigger makes SQLite abort an update of the Level column while the Store table can still
  // be written. The totals staying as they were shows that the price and the unlock are stored
  // together or not at all.
  start(
      "UPDATE Store SET TotalCoins=5000, TotalDiamonds=50;"
      "CREATE TRIGGER fail BEFORE UPDATE OF Level ON MainTable" +
      fail);
  showOnly(ui().sceneSelectPanel);
  ui().unlockScene(2);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 5000);
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=2"), 0);
  EXPECT_TRUE(anyObject("Scene2Cover")->activeSelf());
  EXPECT_FALSE(interactable("Scene2Button"));
  // The copy in memory and the label must agree with the file after the failure too, or the player
  // would see coins gone that were never charged.
  EXPECT_EQ(db().totalCoins, 5000);
  EXPECT_EQ(db().totalCoinsText->text, "5000");
  // Runs against the same trigger, so the diamond purchase has to undo its charge in the same way.
  ui().unlockAllWeapons();
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 50);
  EXPECT_TRUE(anyObject("Scene3Cover")->activeSelf());
  EXPECT_EQ(db().totalDiamonds, 50);

  // The new start brings a fresh database without the first trigger. This one blocks the upgrade
  // level in ShopItems and so tests the store's purchase instead of the world's.
  start(
      "UPDATE Store SET TotalCoins=5000, TotalDiamonds=50;"
      "CREATE TRIGGER fail BEFORE UPDATE OF UpdateLevel ON ShopItems" +
      fail);
  showOnly(ui().StoreHandle);
  store().selectItem(2);
  store().buySelected();
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 5000);
  EXPECT_EQ(store().totalCoins, 5000);
  EXPECT_EQ(store().totalCoinsDisplay->text, "5000");
  EXPECT_EQ(store().buyCoins, 200) << "still the price of the first upgrade";
}

// --- panel swaps and the back key ------------------------------------------------------------------

TEST_F(MenuScene, APanelSwapHidesThenShowsWhenTheFadeEnds) {
  start();
  eng::GameObject* home = ui().background.get();
  eng::GameObject* store = ui().StoreHandle.get();
  // Fills the two lists by hand, with the store in both. The swap has to go through the hiding
  // list first and the showing list second; the other way round the store would end hidden.
  ui().disablePanels(home);
  ui().disablePanels(store);
  ui().enablePanels(store);
  ui().enableFadeImage();
  EXPECT_TRUE(home->activeSelf()) << "nothing swaps before the fade has ended";
  frames(60);
  EXPECT_FALSE(home->activeSelf());
  EXPECT_TRUE(store->activeSelf()) << "a panel in both lists ends shown";
  EXPECT_FALSE(ui().fadeOutImage->activeSelf());
  // Both lists must be empty afterwards, or the next fade would carry out this swap once more on
  // top of its own.
  EXPECT_TRUE(ui().buttonClickDisablePanels.empty());
  EXPECT_TRUE(ui().buttonClickEnablePanels.empty());
}

TEST_F(MenuScene, BackOnTheHomeScreenOpensAndClosesTheExitConfirmationOrClosesAnOverlay) {
  start();
  backKey();
  EXPECT_TRUE(shown(ui().exitPanel));
  backKey();
  EXPECT_FALSE(shown(ui().exitPanel));

  rewards().showRewardCoins();
  EXPECT_FALSE(shown(rewards().ButtonAnimations));
  // Set by hand, as if a video had been asked for. Closing the offer has to clear the request
  // along with the panel and bring the home controls back.
  RewardVideoAds::instance->RewardPressed = true;
  backKey();
  EXPECT_FALSE(shown(rewards().CoinsVideoPanel));
  EXPECT_FALSE(shown(ui().exitPanel));
  EXPECT_TRUE(shown(rewards().ButtonAnimations));
  EXPECT_TRUE(shown(rewards().playButton));
  EXPECT_FALSE(RewardVideoAds::instance->RewardPressed);

  ui().loading = true;
  backKey();
  EXPECT_FALSE(shown(ui().exitPanel)) << "the back key rests while loading";
}

TEST_F(MenuScene, BackClosesTheRatingPanelOrTheSettingsBeforeOfferingToQuit) {
  start();
  tap("RateButton");
  auto* rate = eng::World::get().find("RateUsPanel");
  ASSERT_TRUE(rate && rate->activeInHierarchy());
  backKey();
  EXPECT_FALSE(rate->activeInHierarchy());
  EXPECT_FALSE(shown(ui().exitPanel));

  tap("SettingsButton");
  ASSERT_TRUE(ui().settingAnimator->getBool("Open"));
  // One press closes one thing. The exit question must stay away here and come with the next
  // press, when nothing else is open.
  backKey();
  EXPECT_FALSE(ui().settingAnimator->getBool("Open"));
  EXPECT_FALSE(shown(ui().exitPanel));
  backKey();
  EXPECT_TRUE(shown(ui().exitPanel)) << "with nothing open, back offers to quit";
}

// The exit question stands below the totals, at a desktop window's shape and a wide phone's,
// with its lines and controls inside the box and apart.
TEST_F(MenuScene, TheExitPanelLeavesTheTotalsInViewAndHoldsItsLines) {
  // Strict comparisons: two boxes that share just an edge do not overlap.
  const auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  // Edges count as inside here, so a part may lie flush with the border of the box.
  const auto inside = [](const eng::Rect& in, const eng::Rect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
           in.y + in.height <= out.y + out.height;
  };
  // A 16:9 window and a 20:9 phone. The size is set before start(), so the menu is built for it.
  for (const glm::ivec2 shape : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
    SCOPED_TRACE(std::to_string(shape.x) + " x " + std::to_string(shape.y));
    eng::Platform::setScreenSize(shape.x, shape.y);
    start();
    tap("ExitButton");
    const eng::Rect box = eng::UI::rectOf(find("ExitPanel/Box"));
    for (const char* total : {"TotalConsShow/TotalCoins", "TotalDiamondsShow/TotalDiamonds"})
      EXPECT_FALSE(overlap(box, eng::UI::rectOf(find(total)))) << total;
    const auto part = [](const std::string& name) { return eng::UI::rectOf(find("ExitPanel/Box/" + name)); };
    EXPECT_TRUE(inside(part("Heading"), box));
    // Below the heading, one under the other. With nothing to promote (no promotion list
    // here) the "more games" heading is hidden with the empty promotion area.
    ASSERT_TRUE(find("ExitPanel/Box/PromoContent/PromoLoading"));
    EXPECT_FALSE(eng::World::get().find("ExitPanel/Box/MoreGames"))
        << "an empty promotion area shows its heading";
    // Nor an empty band where the games would be: the box closes up round the question and
    // its two controls.
    const eng::Rect message = part("Message"), quit = part("YesButton");
    // The later of the two near edges minus the earlier of the two far edges, which works
    // whichever part comes first. Spans of 100 to 160 and 200 to 250 give 200 - 160 = 40;
    // overlapping parts give a negative gap.
    const float gap =
        std::max(quit.y, message.y) - std::min(quit.y + quit.height, message.y + message.height);
    EXPECT_LT(gap, 130.f) << "an empty band of " << gap << " between the question and the controls";
    const std::string lines[] = {"Message", "PromoContent", "YesButton", "NoButton"};
    for (std::size_t i = 0; i < std::size(lines); ++i) {
      EXPECT_TRUE(inside(part(lines[i]), box)) << lines[i];
      // Starting after i compares each pair once. The two buttons stand side by side and have
      // their own check after the loop.
      for (std::size_t j = i + 1; j < std::size(lines); ++j)
        if (lines[j] != "NoButton" || lines[i] != "YesButton") {  // side by side
          EXPECT_FALSE(overlap(part(lines[i]), part(lines[j]))) << lines[i] << " and " << lines[j];
        }
    }
    EXPECT_FALSE(overlap(part("YesButton"), part("NoButton")));
    // Each home control is either covered by the box or clear of it, none half under it.
    for (eng::GameObject* c : find("HomeButtons")->children()) {
      // A control half under the box fails both conditions: it is not inside, yet it overlaps.
      const eng::Rect r = eng::UI::rectOf(c);
      EXPECT_TRUE(inside(r, box) || !overlap(r, box)) << c->name;
    }
    // Full opacity matters because some home controls lie under the box and would otherwise show
    // through it.
    EXPECT_FLOAT_EQ(find("ExitPanel/Box")->getComponent<eng::Image>()->color.a, 1.f);
    eng::Engine::reset();
  }
  // start() sets no screen size, so the phone's shape would carry over into the next test if it
  // were not put back.
  eng::Platform::setScreenSize(1280, 720);
}

// The coin and diamond panels hold their figures close above their controls: no band inside
// the box is emptier than a fifth of its height.
TEST_F(MenuScene, TheVideoRewardNoticesCountTheirRewardUpAndEndOnIt) {
  start();
  // Pointers to members name the two panels, so each one is read from the reward object of the
  // running scene. Coins pay 50 and gems 1.
  for (const auto& [panel, reward] :
       {std::pair{&RewardCoinsGems::RewardPanelCoins, 50}, std::pair{&RewardCoinsGems::RewardPanelGems, 1}}) {
    eng::GameObject* notice = (rewards().*panel).get();
    ASSERT_NE(notice, nullptr);
    SCOPED_TRACE(notice->name);
    eng::GameObject* amount = notice->child("Box")->child("Amount");
    ASSERT_NE(amount, nullptr);
    const CountUp& count = *amount->getComponent<CountUp>();
    // Two texts take part: the Counter child shows the running number, and the text on Amount
    // itself holds the final figure and is on when the count has ended.
    const eng::Text& counter = *amount->child("Counter")->getComponent<eng::Text>();
    notice->setActive(true);
    frames(1);
    // A reward of 1 has no whole number between 0 and itself, so the check halfway through the
    // count makes sense for the 50 coins alone.
    if (reward > 1) {
      ASSERT_TRUE(count.counting());
      frames(20);
      EXPECT_GT(std::stoi(counter.text), 0);
      EXPECT_LT(std::stoi(counter.text), reward);
    }
    // Brings the coin count to 1 + 20 + 70 = 91 frames, about a second and a half, by which it
    // must have finished.
    frames(70);
    EXPECT_FALSE(count.counting());
    EXPECT_EQ(amount->getComponent<eng::Text>()->text, std::to_string(reward));
    EXPECT_TRUE(amount->getComponent<eng::Text>()->enabled()) << "the figure shows its value at the end";
    notice->setActive(false);
  }
}

TEST_F(MenuScene, TheWalletPanelsLeaveNoEmptyBand) {
  start();
  struct Wallet {
    const char *plus, *name;
  } wallets[] = {{"TotalConsShow/TotalCoins/PlusButton", "CoinsPanel"},
                 {"TotalDiamondsShow/TotalDiamonds/PlusButton", "DiamondsPanel"}};
  for (const Wallet& w : wallets) {
    SCOPED_TRACE(w.name);
    const std::string name = w.name;
    tap(w.plus);
    eng::GameObject* boxObject = find(name + "/Box");
    ASSERT_NE(boxObject, nullptr);
    const eng::Rect box = eng::UI::rectOf(boxObject);
    std::vector<eng::Rect> parts;
    // Hidden children are left out: they take no visible room and would hide an empty band.
    for (eng::GameObject* c : boxObject->children())
      if (c->activeSelf()) parts.push_back(eng::UI::rectOf(c));
    std::sort(parts.begin(), parts.end(), [](const eng::Rect& a, const eng::Rect& b) { return a.y < b.y; });
    // The furthest edge reached so far, not the edge of the previous part. With parts at 0 to 100,
    // 20 to 40 and 110 to 130 the last gap is 110 - 100 = 10, where the previous part alone would
    // give 70.
    float reach = parts.front().y + parts.front().height;
    for (const eng::Rect& r : parts) {
      EXPECT_LT(r.y - reach, box.height / 5.f) << "a band above the part at y " << r.y;
      reach = std::max(reach, r.y + r.height);
    }
    tap(name + "/Box/CloseButton");
  }
}

TEST_F(MenuScene, BackClosesTheInformationPanelBackToTheHomeScreen) {
  start();
  tap("InfoButton");
  EXPECT_TRUE(shown(ui().InformationPanel));
  EXPECT_FALSE(shown(ui().background));
  // A notice over the panel (a social page that could not be opened) closes first.
  eng::GameObject* notice = anyObject("OpenFailedNotice");
  notice->setActive(true);
  backKey();
  EXPECT_FALSE(shown(notice));
  EXPECT_TRUE(shown(ui().InformationPanel));
  backKey();
  EXPECT_FALSE(shown(ui().InformationPanel));
  EXPECT_TRUE(shown(ui().background));
}

TEST_F(MenuScene, BackOnTheLevelGridClosesItsNoticeFirstThenReturnsToTheWorlds) {
  start();
  ui().sceneButtonClick(1);
  showOnly(ui().LevelSelection);
  // showOnly() does not touch the coin total, so it is hidden here by hand. The return to the
  // worlds then has something to bring back.
  ui().TotalConsShow->setActive(false);
  ui().PurchaseError->setActive(true);
  backKey();
  EXPECT_FALSE(shown(ui().PurchaseError));
  EXPECT_TRUE(shown(ui().LevelSelection));
  backKey();
  EXPECT_FALSE(shown(ui().LevelSelection));
  EXPECT_TRUE(shown(ui().SelectionPanel));
  EXPECT_TRUE(shown(ui().TotalConsShow));
  EXPECT_TRUE(ui().sceneSelectCamera->activeSelf());
}

TEST_F(MenuScene, BackOverTheStoreOrTheWorldsClosesEveryOverlayElseReloadsTheMenu) {
  using Panel = eng::Ref<eng::GameObject>& (*)();
  // The panel is held as a function and called after start(), because each start builds new
  // panels. A reference stored in the table beforehand would still point at the old scene.
  struct Overlay {
    const char* name;
    Panel panel;
  };
  const Overlay overlays[] = {
      {"coins", []() -> eng::Ref<eng::GameObject>& { return ui().coinsError; }},
      {"purchase", []() -> eng::Ref<eng::GameObject>& { return ui().PurchaseError; }},
      {"world purchase", []() -> eng::Ref<eng::GameObject>& { return ui().PurchaseSceneError; }},
      {"coin panel", []() -> eng::Ref<eng::GameObject>& { return rewards().CoinspanelEnable; }},
      {"gem offer", []() -> eng::Ref<eng::GameObject>& { return rewards().GemsVideoPanel; }},
      {"gem notice", []() -> eng::Ref<eng::GameObject>& { return rewards().RewardPanelGems; }}};
  const Panel views[] = {[]() -> eng::Ref<eng::GameObject>& { return ui().StoreHandle; },
                         []() -> eng::Ref<eng::GameObject>& { return ui().SelectionPanel; }};
  for (Panel view : views) {
    for (const Overlay& o : overlays) {
      SCOPED_TRACE(o.name);
      start();
      showOnly(view());
      o.panel()->setActive(true);
      // Shown on top of the overlay under test, so a single press has to close two things at once.
      rewards().LoadingPanel->setActive(true);
      backKey();
      EXPECT_FALSE(shown(o.panel()));
      EXPECT_FALSE(shown(rewards().LoadingPanel));
      EXPECT_TRUE(shown(view()));
      // The press is used up by the overlays. A reload that was still pending would throw the view
      // away a moment later.
      EXPECT_FALSE(eng::SceneManager::loadPending());
    }
    start();
    showOnly(view());
    // Nothing lies over the view now, so the press reloads the menu within this one frame.
    // MainUI::instance is read again below because it then belongs to the new scene.
    eng::Input::injectBackKey();
    eng::Engine::frame();
    EXPECT_TRUE(shown(MainUI::instance->background)) << "a fresh menu shows its home screen";
    EXPECT_FALSE(shown(MainUI::instance->StoreHandle));
  }
}

TEST_F(MenuScene, PausingAndResumingAfterTheStartKeepsTheStoryPlayed) {
  start();
  // A pause writes 0, and a resume puts the 1 back while gameStarted is set. An app that is ended
  // from the pause therefore begins with the introduction next time.
  ui().gameStarted = true;
  eng::Engine::applicationPause(true);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
  eng::Engine::applicationPause(false);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 1);
  ui().gameStarted = false;
  eng::Engine::applicationPause(true);
  eng::Engine::applicationPause(false);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
  // The key is 0 at this point, so it is raised first; otherwise the 0 written on quitting could
  // not be seen.
  eng::Settings::setInt("Story", 1);
  eng::Engine::applicationQuit();
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
}

// --- level selection -------------------------------------------------------------------------------

TEST_F(MenuScene, TheGridShowsTheWorldsUnlockedLevelsAndScrollsForFarPlayers) {
  struct Case {
    int count, shown;
    float scroll;
    bool offer;
  };
  // Eleven open levels are the first that scroll, and the bar then starts at 0.98, not at 1.
  // Twenty open levels end the offer, and a stored 21 is shown as 20.
  for (const Case c : {Case{0, 0, 0.f, true}, Case{10, 10, 0.f, true}, Case{11, 11, 0.98f, true},
                       Case{20, 20, 0.98f, false}, Case{21, 20, 0.98f, false}}) {
    SCOPED_TRACE(c.count);
    start("UPDATE MainTable SET Level=" + std::to_string(c.count) + " WHERE Scene=3");
    ui().sceneButtonClick(3);
    showOnly(ui().LevelSelection);
    EXPECT_EQ(levels().unlockedShown, c.shown);
    int clickable = 0, markers = 0, level = 0;
    for (auto& b : levels().levels) {
      // Open or locked, a button shows its number.
      const eng::GameObject* number = b->child("Number");
      ASSERT_NE(number, nullptr);
      EXPECT_EQ(number->activeInHierarchy(), b->activeInHierarchy());  // not hidden with the marker
      // The counter goes up with each button, so this also checks that the list holds the buttons
      // in the order of their numbers.
      EXPECT_EQ(number->getComponent<eng::Text>()->text, std::to_string(++level));
      clickable += b->getComponent<eng::Button>()->interactable;
      // The marker is found by position, as the button's first child, so a child put before it
      // would break the count.
      markers += b->children()[0]->activeSelf();
      const bool open = b->getComponent<eng::Button>()->interactable;
      EXPECT_EQ(b->getComponent<eng::Image>()->sprite, open ? levels().buttonOn : levels().buttonOff);
    }
    EXPECT_EQ(clickable, c.shown);
    EXPECT_EQ(markers, c.shown);
    EXPECT_FLOAT_EQ(levels().levelScrollbar->value(), c.scroll);
    EXPECT_EQ(shown(levels().unlockAllLevelsButton), c.offer);
  }
  // Runs on the last scene of the loop and asks for more levels than the grid has, without going
  // through the database.
  levels().unlockLevels(25);
  EXPECT_EQ(levels().unlockedShown, 20);
  EXPECT_TRUE(interactable("Level20"));
}

TEST_F(MenuScene, ALevelLoadsItsWorldsEnvironmentSceneThreeSecondsLater) {
  struct Case {
    int scene, level, environment, index;
  };
  // The build index is 3 * (world - 1) + environment: world 2 at level 19 plays in environment 2,
  // so 3 + 2 = 5, and world 3 at level 20 in environment 3, so 6 + 3 = 9.
  for (const Case c : {Case{2, 19, 2, 5}, Case{3, 20, 3, 9}, Case{1, 6, 1, 1}, Case{1, 7, 2, 2},
                       Case{3, 13, 3, 9}, Case{2, 1, 1, 4}}) {
    SCOPED_TRACE(std::to_string(c.scene) + "/" + std::to_string(c.level));
    start();
    showOnly(ui().LevelSelection);
    // A fresh menu writes 0 to this key, so the world has to be set after start(). It takes effect
    // with the click on the level.
    eng::Settings::setInt(keys::scene, c.scene);
    EXPECT_FALSE(shown(anyObject("LoadingHint")));
    levels().levelButtonClick(c.level);
    EXPECT_EQ(stored("SELECT Scene FROM CurrentTable"), c.scene);
    EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), c.level);
    EXPECT_EQ(eng::Settings::getInt("PLE", -1), c.environment);
    frames(170);  // 2.8 s at 60 frames a second
    EXPECT_EQ(eng::SceneManager::activeIndex(), 0);
    EXPECT_TRUE(shown(anyObject("LoadingHint"))) << "the wait says the level is coming";
    // 170 + 20 = 190 frames are about 3.2 s, so the load falls between the two checks, on either
    // side of three seconds.
    frames(20);
    EXPECT_EQ(eng::SceneManager::activeIndex(), c.index);
  }
}

// A second level tapped during the wait wins: its scene loads, with its level and its
// environment (a level of the island never plays in the mountain scene). The back key during
// the wait drops the choice: nothing loads, and the grid shown again has no Loading... plate.
TEST_F(MenuScene, TheLatestLevelChoiceLoadsInItsOwnSceneAndBackDropsIt) {
  start();
  showOnly(ui().LevelSelection);
  eng::Settings::setInt(keys::scene, 1);
  levels().levelButtonClick(6);  // mountain, build index 1
  frames(60);
  levels().levelButtonClick(7);  // island, build index 2
  // 60 + 130 = 190 frames since the first tap, but just 130, a little over two seconds, since the
  // second. The wait therefore runs from the first tap, and the choice is taken when it ends.
  frames(130);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 2);
  EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), 7);
  EXPECT_EQ(eng::Settings::getInt("PLE", -1), 2);

  eng::Engine::reset();
  start();
  showOnly(ui().LevelSelection);
  levels().levelButtonClick(3);
  frames(60);
  backKey();
  EXPECT_FALSE(shown(ui().LevelSelection));
  // Four seconds in all since the tap, so a load that was still on its way would have come by now.
  frames(180);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 0) << "the choice was dropped";
  showOnly(ui().LevelSelection);
  frames(1);
  EXPECT_FALSE(shown(anyObject("LoadingHint")));
}

TEST_F(MenuScene, NoWorldOrALevelOutsideOneToTwentyLoadsNothing) {
  struct Case {
    int scene, level;
  };
  // Each case has one wrong part: the worlds 0 and 4 come with the valid level 3, and the levels
  // 0, 21 and -1 with an open range of worlds.
  for (const Case c : {Case{0, 3}, Case{4, 3}, Case{1, 0}, Case{1, 21}, Case{2, -1}}) {
    SCOPED_TRACE(std::to_string(c.scene) + "/" + std::to_string(c.level));
    start();
    showOnly(ui().LevelSelection);
    eng::Settings::setInt(keys::scene, c.scene);
    levels().levelButtonClick(c.level);
    EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), c.level) << "the choice is still recorded";
    // The environment key must not even be created. A stored 0 would look the same through
    // getInt() with its default, so the test asks for the key itself.
    EXPECT_FALSE(eng::Settings::hasKey("PLE"));
    frames(240);
    EXPECT_EQ(eng::SceneManager::activeIndex(), 0);
    EXPECT_FALSE(shown(anyObject("LoadingHint"))) << "nothing is coming";
  }
}

TEST_F(MenuScene, EnvironmentTablesOfTheLevelNumbers) {
  start();
  // Indexed by level: 1 to 6 give environment 1, 7 to 12 give 2, 13 to 18 give 3, then 19 goes
  // back to 2 and 20 to 3. The entries for 0 and 21 stand for levels that do not exist.
  const int env[22] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 2, 3, 0};
  for (int level = 0; level <= 21; ++level) {
    EXPECT_EQ(levels().getEnvironmentEffect(level), env[level]) << level;
    EXPECT_EQ(levels().get19To20(level), level == 19 ? 2 : level == 20 ? 3 : 0) << level;
  }
}

TEST_F(MenuScene, ScrollingSweepsToAnEndAndSwapsWhichArrowIsLive) {
  // With three levels open the grid does not scroll by itself, so the sweep starts from 0.
  start("UPDATE MainTable SET Level=3 WHERE Scene=1");
  ui().sceneButtonClick(1);
  showOnly(ui().LevelSelection);
  levels().increment();
  // Half a second in, the bar must be about halfway; after 70 frames it must be exactly at the
  // end. That makes the sweep last about one second and rules out a jump.
  frames(30);
  EXPECT_GT(levels().levelScrollbar->value(), 0.3f);
  EXPECT_LT(levels().levelScrollbar->value(), 0.7f);
  frames(40);
  EXPECT_FLOAT_EQ(levels().levelScrollbar->value(), 1.f);
  EXPECT_FALSE(levels().nextButton->interactable);
  EXPECT_TRUE(levels().prevButton->interactable);
  // find() gives null for a button that was scrolled away, so it serves here as the test of what
  // is in view.
  EXPECT_EQ(find("Level1"), nullptr) << "the first levels have left the view";
  EXPECT_NE(find("Level20"), nullptr);
  levels().decrement();
  frames(70);
  EXPECT_FLOAT_EQ(levels().levelScrollbar->value(), 0.f);
  EXPECT_TRUE(levels().nextButton->interactable);
  EXPECT_FALSE(levels().prevButton->interactable);
}

// --- store ------------------------------------------------------------------------------------------------

TEST_F(MenuScene, BuyingEachItemChargesItsPriceAndWritesItsNextLevel) {
  struct Case {
    int position;
    const char* name;
    const char* code;
    int level;            // before
    int coins, diamonds;  // price of the next level
  };
  const Case cases[] = {{0, "Gun", "G", 2, 1500, 5},
                        {1, "Time", "T", 0, 250, 0},
                        {2, "Boat", "B", 1, 500, 1},
                        {3, "Arrow", "AR", 0, 300, 0},
                        {4, "Spear", "SP", 1, 700, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string lv = std::to_string(c.level);
    // Opens worlds 2 and 3 as well, because the bow and the spear would otherwise show the lock
    // panel and no price.
    start(std::string("UPDATE Store SET TotalCoins=3000, TotalDiamonds=9; UPDATE MainTable SET Level=1 WHERE "
                      "Scene>1;") +
          "UPDATE ShopItems SET UpdateLevel=" + lv + ", ItemId='" + c.code + lv + "' WHERE Item='" + c.name +
          "'");
    showOnly(ui().StoreHandle);
    store().selectItem(c.position);
    EXPECT_EQ(store().buyCoins, c.coins);
    EXPECT_EQ(store().buyDiamonds, c.diamonds);
    EXPECT_TRUE(shown(store().buyPanel));
    store().buySelected();
    const std::string next = std::to_string(c.level + 1);
    EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 3000 - c.coins);
    EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 9 - c.diamonds);
    EXPECT_EQ(stored(std::string("SELECT UpdateLevel FROM ShopItems WHERE Item='") + c.name + "'"),
              c.level + 1);
    EXPECT_EQ(storedText(std::string("SELECT ItemId FROM ShopItems WHERE Item='") + c.name + "'"),
              c.code + next);
    EXPECT_EQ(store().totalCoinsDisplay->text, std::to_string(3000 - c.coins));
    // The item's marks and icon show the new level; the other items are untouched.
    eng::GameObject* item = store().storeItems[static_cast<std::size_t>(c.position)].get();
    // The first three children are the marks, the fourth the code text. A mark is lit when its red
    // is 1: bought from level 1 the item stands at 2, so marks 0 and 1 are lit and 2 is not.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(item->children()[static_cast<std::size_t>(k)]->getComponent<eng::Image>()->color.r == 1.f,
                k <= c.level)
          << "mark " << k;
    EXPECT_EQ(item->children()[3]->getComponent<eng::Text>()->text, c.code + next);
    // Both arrays follow the item positions, Gun, Time, Boat, Arrow, Spear, and must keep that
    // order to match the cases above.
    const Store::SpriteList* sprites[5] = {&store().gunImage, &store().timeImage, &store().boatImage,
                                           &store().arrowImage, &store().spearImage};
    const eng::GameObject* icons[5] = {store().gunIcon.get(), store().timeIcon.get(), store().boatIcon.get(),
                                       store().arrowIcon.get(), store().spearIcon.get()};
    // The picture of level n is at index n - 1, so the level before the purchase is the index of
    // the new picture.
    EXPECT_EQ(icons[c.position]->getComponent<eng::Image>()->sprite,
              (*sprites[c.position])[static_cast<std::size_t>(c.level)]);
  }
}

TEST_F(MenuScene, TheReopenedStoreShowsPricesAndSellsTheGunWhateverWasSelectedBefore) {
  // Time fully upgraded reads a price of 0 and 0; the Boat's is 200. Neither may be what the
  // Gun is sold for once the store opens again on the Gun.
  for (int position : {1, 2}) {
    SCOPED_TRACE(position);
    start(
        "UPDATE Store SET TotalCoins=1000, TotalDiamonds=0;"
        "UPDATE ShopItems SET UpdateLevel=3, ItemId='T3' WHERE Item='Time'");
    showOnly(ui().StoreHandle);
    store().selectItem(position);
    ui().StoreHandle->setActive(false);
    frames(1);
    ui().StoreHandle->setActive(true);
    frames(1);
    EXPECT_EQ(store().BuyButtonId->text, "Gun");
    EXPECT_EQ(store().buyCoins, 300);
    EXPECT_EQ(store().coinsShowText->text, "300");
    // One press buys G1 for 300 and leaves 700. The other two cannot pay for the second upgrade,
    // so repeated presses must change nothing more.
    for (int i = 0; i < 3; ++i) store().buySelected();
    EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 700);
    EXPECT_EQ(storedText("SELECT ItemId FROM ShopItems WHERE Item='Gun'"), "G1");
    EXPECT_EQ(storedText("SELECT ItemId FROM ShopItems WHERE Item='Boat'"), "B0");
  }
}

TEST_F(MenuScene, TheLastUpgradeShowsTheFullUpgradePanelAndSellsNoMore) {
  start(
      "UPDATE Store SET TotalCoins=3000, TotalDiamonds=9; UPDATE ShopItems SET UpdateLevel=2, ItemId='G2' "
      "WHERE Item='Gun'");
  showOnly(ui().StoreHandle);
  store().selectItem(0);
  store().buySelected();
  EXPECT_EQ(storedText("SELECT ItemId FROM ShopItems WHERE Item='Gun'"), "G3");
  EXPECT_TRUE(shown(store().successPanel));
  EXPECT_FALSE(shown(store().buyPanel));
  // There is no upgrade after level 3. A second sale at the old price would leave 0 coins and
  // write a level 4.
  store().buySelected();
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 1500);
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems WHERE Item='Gun'"), 3);
}

TEST_F(MenuScene, ARefusedPurchaseChangesNothingAndShowsWhatIsShort) {
  // 499 is one coin short. 400 coins and no diamond fall short of both prices and show the coin
  // notice alone, and 500 pays the coins exactly and fails on the single diamond.
  struct Case {
    int coins, diamonds;
    bool coinNotice, diamondNotice;
  };
  // The boat at level 1: 500 coins and 1 diamond; coins are tested first.
  for (const Case c : {Case{499, 1, true, false}, Case{400, 0, true, false}, Case{500, 0, false, true}}) {
    start("UPDATE Store SET TotalCoins=" + std::to_string(c.coins) + ", TotalDiamonds=" +
          std::to_string(c.diamonds) + "; UPDATE ShopItems SET UpdateLevel=1, ItemId='B1' WHERE Item='Boat'");
    showOnly(ui().StoreHandle);
    store().selectItem(2);
    store().buySelected();
    EXPECT_EQ(shown(store().coinsError), c.coinNotice);
    EXPECT_EQ(shown(store().diamondsError), c.diamondNotice);
    EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), c.coins);
    EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), c.diamonds);
    EXPECT_EQ(storedText("SELECT ItemId FROM ShopItems WHERE Item='Boat'"), "B1");
  }
}

TEST_F(MenuScene, TheSpearAndTheBowStayLockedUntilTheirWorldsAreOpen) {
  start("UPDATE Store SET TotalCoins=3000");
  showOnly(ui().StoreHandle);
  struct Case {
    int position;
    const char* message;
  };
  for (const Case c : {Case{4, "Unlock Spear Weapon..!!"}, Case{3, "Unlock Bow and Arrow Weapon..!!"}}) {
    store().selectItem(c.position);
    EXPECT_TRUE(shown(store().lockPanel));
    EXPECT_FALSE(shown(store().buyPanel));
    EXPECT_EQ(store().lockPanel->children()[0]->getComponent<eng::Text>()->text, c.message);
    // The bow's first upgrade costs 300 coins, so with 3000 in hand it is the lock, not the price,
    // that stops the sale.
    store().buySelected();
  }
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 3000);
  // Closing and reopening shows the gun with its buy panel, scrolled to the start.
  store().storeScrollBar->setValue(0.6f);
  ui().StoreHandle->setActive(false);
  ui().StoreHandle->setActive(true);
  frames(2);
  EXPECT_FALSE(shown(store().lockPanel));
  EXPECT_TRUE(shown(store().buyPanel));
  // The bar stood at 0.6 when the store was closed, so the 0 can come from the reopening alone.
  EXPECT_EQ(store().storeScrollBar->value(), 0.f);
  // Once world 2 is open the spear can be bought.
  db().scenUnlock(2);
  // The world was opened while the store stayed on screen, so the lock has to be looked up when an
  // item is selected and not remembered from the opening.
  store().selectItem(4);
  EXPECT_FALSE(shown(store().lockPanel));
  EXPECT_TRUE(shown(store().buyPanel));
}

TEST_F(MenuScene, TappingAnItemHighlightsItAndShowsItsTitleAndPrice) {
  start();
  showOnly(ui().StoreHandle);
  tap("TimeItem");
  EXPECT_EQ(store().showPanelTitleTex->text, "Time");
  EXPECT_EQ(store().BuyButtonId->text, "Time");
  EXPECT_EQ(store().coinsShowText->text, "250");
  // Goes through all five items, so a highlight left on the one selected before fails as well. The
  // Time item is at position 1.
  for (int i = 0; i < 5; ++i)
    EXPECT_FLOAT_EQ(
        store().storeItems[static_cast<std::size_t>(i)]->getComponent<eng::Button>()->normalColor.r,
        i == 1 ? 1.f : 0.5f);
}

TEST_F(MenuScene, EachItemIsCalledTheSameInTheListAndInItsDetailTitle) {
  start();
  showOnly(ui().StoreHandle);
  const auto upper = [](std::string t) {
    // The cast to unsigned char is needed because toupper() is undefined for negative values,
    // which a plain char can hold.
    for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return t;
  };
  for (const eng::Ref<eng::GameObject>& item : store().storeItems) {
    SCOPED_TRACE(item->name);
    tap(item->name);
    const eng::GameObject* caption = item->child("Name");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(upper(store().showPanelTitleTex->text), caption->getComponent<eng::Text>()->text);
  }
}

// --- rewards and feedback ------------------------------------------------------------------------------

TEST_F(MenuScene, RewardsAddToTheStoredTotalsAndRequestTheRightVideo) {
  start("UPDATE Store SET TotalCoins=120, TotalDiamonds=2");
  rewards().coinsRewarded(50);
  rewards().gemsRewarded(1);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 170);
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 3);
  EXPECT_EQ(db().totalCoinsText->text, "170");

  // A request sets its own key and clears the others, since the key tells which reward is being
  // asked for. The coin request that follows must take back the gem key, or two rewards would be
  // marked at once.
  rewards().RewardGems();
  EXPECT_EQ(eng::Settings::getInt("GemsVideo"), 1);
  EXPECT_EQ(eng::Settings::getInt("CoinsVideo"), 0);
  EXPECT_EQ(eng::Settings::getInt("ReviveGame"), 0);
  EXPECT_TRUE(RewardVideoAds::instance->RewardPressed);
  rewards().RewardCoins();
  EXPECT_EQ(eng::Settings::getInt("CoinsVideo"), 1);
  EXPECT_EQ(eng::Settings::getInt("GemsVideo"), 0);
}

TEST_F(MenuScene, AGemOfferOverTheWorldsLeavesTheHomeControlsAndTurnsTheCameraOff) {
  start();
  showOnly(ui().sceneSelectPanel);
  ui().sceneSelectCamera->setActive(true);
  // Over the home screen the coin offer hides these controls. Here they are switched on by hand to
  // show that an offer over the worlds leaves them as they are.
  rewards().ButtonAnimations->setActive(true);
  rewards().showRewardGems();
  EXPECT_TRUE(rewards().ButtonAnimations->activeSelf());
  EXPECT_FALSE(ui().sceneSelectCamera->activeSelf());
  EXPECT_TRUE(shown(rewards().GemsVideoPanel));
  // Closing the offer must give the world view its camera back, or the worlds would stay dark.
  rewards().RewardClosed();
  EXPECT_TRUE(ui().sceneSelectCamera->activeSelf());
}

TEST_F(MenuScene, TheFeedbackMailCarriesTheDeviceDetailsEscaped) {
  start();
  auto* mail = anyObject("RateUsPanel")->getComponent<SendMail>();
  const std::string address = mail->feedbackAddress();
  EXPECT_EQ(
      address.rfind("mailto:" + mail->email + "?subject=FEEDBACK%2FSUGGESTION&body=Please%20Enter%20your", 0),
      0u)
      << address;
  EXPECT_NE(address.find("%0A%0ADevice%20details%3A%0A%0AGame%20Name%3AShark%20Hunt"), std::string::npos);
  EXPECT_NE(address.find("%0A%0AGame%20Version%3A%20" + eng::Platform::version()), std::string::npos);
  EXPECT_EQ(address.find(' '), std::string::npos);
  // Spaces must become %20. A plus sign is the form encoding of a space, and mail programs show it
  // as a plus.
  EXPECT_EQ(address.find('+'), std::string::npos);
  // Plus becomes %2B, the space %20, the slash %2F and the ampersand %26. An ampersand left as it
  // is would end the body field early.
  EXPECT_EQ(SendMail::MyEscapeURL("a+b c/&"), "a%2Bb%20c%2F%26");
}

TEST_F(MenuScene, AnAddressThatCannotBeOpenedShowsANotice) {
  start();
  auto* mail = anyObject("RateUsPanel")->getComponent<SendMail>();
  eng::Platform::setKind(eng::PlatformKind::Android);
  // The recipient goes into the address as it stands, while subject and body are escaped, so this
  // line break reaches the address and it is refused.
  mail->email = "x\n@y";
  mail->EmailUs();
  EXPECT_TRUE(shown(mail->openFailedNotice));
  mail->openFailedNotice->setActive(false);
  mail->PackageName = "com.velmorra.sharkhunt";
  mail->GiveStar();
  EXPECT_FALSE(shown(mail->openFailedNotice));
  // Opening is switched off for the tests, but the address asked for is still recorded. The
  // platform was set to Android above, which is why the store address has the market form.
  EXPECT_EQ(eng::Platform::lastOpenedUrl(), "market://details?id=com.velmorra.sharkhunt");
  // The social pages of HOW TO PLAY answer the same way.
  auto* social = anyObject("InformationPanel")->getComponent<FacebookAndTwitter>();
  social->Twitter();
  EXPECT_FALSE(shown(mail->openFailedNotice));
  eng::Platform::setConfigText("twitter_page", "file:///etc/passwd");  // refused
  social->Twitter();
  EXPECT_TRUE(shown(mail->openFailedNotice));
  // Takes the override back, so the file address does not outlast this test.
  eng::Platform::clearConfigOverrides();
}

// --- the bay's scenery shark ----------------------------------------------------------------

TEST_F(MenuScene, TheScenerySharkSwimsWithoutAHeroAndKeepsItsLoopAfterDying) {
  start();
  eng::GameObject* shark = anyObject("BackdropShark");
  auto* swim = shark->getComponent<StartSharkMoving>();
  ASSERT_NE(swim, nullptr);
  // A child made for the test and handed to the shark, so it can be seen whether the swimming loop
  // or the death touches the marker.
  auto* marker = eng::GameObject::create("Marker", shark);
  swim->helpObject = marker;
  const glm::vec3 from = shark->transform().position();
  frames(60);
  EXPECT_GT(glm::distance(shark->transform().position(), from), 0.5f) << "it swims";
  EXPECT_GE(swim->moveSpeed(), swim->minMoveSpeed);
  EXPECT_LE(swim->moveSpeed(), swim->maxMoveSpeed);
  EXPECT_TRUE(marker->activeSelf()) << "no help-marker step while it lives";
  // The menu has no hero, so the boat reference stays empty and the loop has to swim without a
  // target.
  EXPECT_FALSE(swim->boat);

  swim->sharkDie();
  EXPECT_FALSE(marker->activeSelf());
  const glm::vec3 at = shark->transform().position();
  const long long steps = swim->loopSteps;
  frames(120);  // two seconds: no motion yet, the loop still wakes every frame
  // One step for each frame: the loop must keep running after the death although nothing moves
  // yet. Two seconds lie well inside the five before the shark sinks.
  EXPECT_EQ(swim->loopSteps, steps + 120);
  EXPECT_FLOAT_EQ(glm::distance(shark->transform().position(), at), 0.f);
  // The reference turns empty once the object is destroyed; the plain pointer would be left
  // dangling and could not be asked.
  eng::Ref<eng::GameObject> ref = shark;
  // Two of the five seconds are over, so 3 more pass before it sinks and 22 s at 4 units remain.
  // That is 88 units, enough to pass -70 from any height below 18.
  frames(60 * 25);  // sinks after 5 s at 4 units a second, gone below -70
  EXPECT_FALSE(ref);
}

}  // namespace
