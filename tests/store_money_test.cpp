// Money through the real binary, headless, from a fresh data directory: what the stores charge
// after the panel was closed and reopened, what a purchase charges after a video paid coins,
// and a video request the player backed out of.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/binary_run.h"
#include "tests/data_support.h"

namespace {

namespace fs = std::filesystem;

class MoneyRun : public bintest::BinaryRun {
 protected:
  // The player's database as a first start leaves it, changed by `sql`.
  void prepareData(const std::string& sql) {
    fs::create_directories(dir_ / "data");
    fs::copy_file(datatest::shippedFile(), dir_ / "data" / "Velmorra");
    datatest::SqlFile(dir_ / "data" / "Velmorra").exec(sql);
  }
  int runMenu(const std::string& scriptText) {
    return runScript("--seed 1 --set Story=1", scriptText, dir_ / "data");
  }
  int runLevel(const std::string& scriptText) {
    return runScript("--seed 1 --scene 1 --set PLS=1 --set Help=1", scriptText, dir_ / "data");
  }
};

// The in-play store opened from the pause panel, an item selected, closed, and opened again:
// it opens on the Gun, and the Gun is what is priced and bought.
const char* const kReopenInPlay = R"(frames 1
call Target.gameStart
call GameManager.pauseButtonClicked
frames 1
tap PausePanel/Box/StoreButton
tap %ITEM%Item
tap CloseStore
tap PausePanel/Box/StoreButton
tap StoreGamePlay/Box/DetailPanel/BuyPanel/BuyButton
tap StoreGamePlay/Box/DetailPanel/BuyPanel/BuyButton
tap StoreGamePlay/Box/DetailPanel/BuyPanel/BuyButton
)";

std::string withItem(std::string script, const std::string& item) {
  script.replace(script.find("%ITEM%"), 6, item);
  return script;
}

TEST_F(MoneyRun, TheReopenedInPlayStoreChargesTheGunItsOwnPriceWhateverWasSelectedBefore) {
  // Time fully upgraded (its price reads 0 and 0) and the Boat (200) were the traps: with
  // 1000 coins and no diamonds the Gun's 300 is paid once, and its next upgrade (700 and 2
  // diamonds) is refused.
  for (const std::string item : {"Time", "Boat", "Gun"}) {
    SCOPED_TRACE(item);
    fs::remove_all(dir_ / "data");
    prepareData(
        "UPDATE Store SET TotalCoins = 1000, TotalDiamonds = 0;"
        "UPDATE ShopItems SET UpdateLevel = 3, ItemId = 'T3' WHERE Item = 'Time'");
    const std::string script = withItem(kReopenInPlay, item) +
                               "expect query \"SELECT TotalCoins FROM Store\" == 700\n"
                               "expect query \"SELECT UpdateLevel FROM ShopItems WHERE Item='Gun'\" == 1\n"
                               "expect query \"SELECT ItemId FROM ShopItems WHERE Item='Gun'\" == G1\n"
                               "expect query \"SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'\" == 0\n"
                               "expect GameUI.totalCoins == 700\n"
                               "expect GameStore.purchaseFlashLeft > 0\n";
    EXPECT_EQ(runLevel(script), 0) << output_;
  }
}

// 210 coins: Time (250) is short, the notice's video pays 50 (260 stored), and the Boat (200)
// is then charged from the stored 260.
const char* const kVideoThenBuy = R"(frames 2
wait 1.2
tap StoreButton
wait 0.5
tap TimeItem
tap BuyButton
expect query "SELECT TotalCoins FROM Store" == 210
expect Store.purchaseFlashLeft == 0
tap CoinsError/Box/VideoButton
tap CoinsVideoPanel/Box/WatchButton
wait 5.1
expect query "SELECT TotalCoins FROM Store" == 260
expect Store.totalCoins == 260
tap RewardedVideoAd/Screen/CloseButton
frames 2
tap RewardPanelCoins/Box/OkButton
frames 1
tap BoatItem
tap BuyButton
expect Store.purchaseFlashLeft > 0
wait 0.6
expect Store.purchaseFlashLeft == 0
expect query "SELECT TotalCoins FROM Store" == 60
expect query "SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'" == 1
expect Store.totalCoins == 60
expect UIDatabase.totalCoins == 60
)";

TEST_F(MoneyRun, AMenuPurchaseAfterAPaidVideoChargesTheStoredTotals) {
  prepareData("UPDATE Store SET TotalCoins = 210, TotalDiamonds = 0");
  EXPECT_EQ(runMenu(kVideoThenBuy), 0) << output_;
}

// Over the world selection, a coin video asked for before any has loaded shows the loading
// panel; the back key closes it, and no video comes up or pays later.
const char* const kBackOutOfLoading = R"(frames 2
tap PlayButton
wait 0.5
call RewardCoinsGems.showRewardCoins
tap CoinsVideoPanel/Box/WatchButton
expect RewardVideoAds.RewardPressed == true
key back
frames 2
expect RewardVideoAds.RewardPressed == false
wait 8
expect query "SELECT TotalCoins FROM Store" == 100
expect setting CoinsVideo == 1
)";

TEST_F(MoneyRun, AVideoBackedOutOfWhileLoadingNeitherShowsNorPays) {
  prepareData("SELECT 1");
  EXPECT_EQ(runMenu(kBackOutOfLoading), 0) << output_;
}

}  // namespace
