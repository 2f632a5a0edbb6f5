// The services through the real binary, headless, driven by scripts: a continue paid by a
// watched video, one lost by closing the video early, and a coin video in the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/binary_run.h"

namespace {

namespace fs = std::filesystem;

class ServicesRun : public bintest::BinaryRun {
 protected:
  // Runs the script headless with the given extra options; the exit status and the output.
  int run(const std::string& options, const std::string& scriptText, std::string& output) {
    const int status = runScript(options, scriptText, dir_ / "data");
    output = output_;
    return status;
  }
};

// Scene 1 with the level timer run out: the time offer's continue plays the video.
const char* const kTimeContinue = R"(frames 1
call Target.gameStart
# The first video loads while the level runs.
wait 1.2
set GameManager.initialTime 15870
frames 3
expect GameUI.gameCantinuePanelShow == true
tap TimeContinuePanel/Box/ContinueButton
expect RewardVideoAds.SurePressed == true
expect GameUI.gamePaused == true
# Watched to the end: play resumes with half of the budget given back.
wait 5.1
expect GameUI.gamePaused == false
expect GameUI.gameCantinuePanelShow == false
expect GameManager.initialTime < 8200
tap RewardedVideoAd/Screen/CloseButton
frames 2
expect GameUI.gameOver == false
expect GameUI.gamePaused == false
expect setting Rewarded == 0
# The next loss: this time the video is closed early.
wait 1.2
set GameManager.initialTime 15870
frames 3
tap TimeContinuePanel/Box/ContinueButton
wait 2
tap RewardedVideoAd/Screen/CloseButton
frames 1
expect GameUI.gameOver == true
)";

TEST_F(ServicesRun, ATimeContinueResumesAfterAWatchedVideoAndAnEarlyCloseEndsTheGame) {
  std::string out;
  EXPECT_EQ(run("--scene 1 --set PLS=1 --set Help=1", kTimeContinue, out), 0) << out;
}

// In the menu: a coin video watched to the end adds 50 coins in the database.
const char* const kMenuCoins = R"(frames 2
wait 1.2
call RewardCoinsGems.showRewardCoins
tap CoinsVideoPanel/Box/WatchButton
expect RewardVideoAds.RewardPressed == true
wait 5.1
expect query "SELECT TotalCoins FROM Store" == 150
expect setting CoinsVideo == 0
tap RewardedVideoAd/Screen/CloseButton
frames 2
expect RewardVideoAds.RewardPressed == false
expect query "SELECT TotalCoins FROM Store" == 150
)";

TEST_F(ServicesRun, AMenuCoinVideoWatchedToTheEndAddsFiftyCoinsInTheDatabase) {
  std::string out;
  EXPECT_EQ(run("--scene 0 --set Story=1", kMenuCoins, out), 0) << out;
}

}  // namespace
