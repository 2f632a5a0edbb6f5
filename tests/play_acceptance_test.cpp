// The level-play acceptance run: the real binary, headless, gameplay build index 1 (scene 1,
// mountain, level 1 of the shipped database), driven by a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/binary_run.h"

namespace {

namespace fs = std::filesystem;

class LevelPlayRun : public bintest::BinaryRun {
 protected:
  // Runs the script with the acceptance command line; the exit status and the output.
  int run(const std::string& scriptText, std::string& output) {
    const int status = runScript("--scene 1 --set PLS=1 --set Help=1", scriptText, dir_ / "data");
    output = output_;
    return status;
  }
};

// Level 1's Time is 16200 and the Time item adds 0 at upgrade level 0: at 3 units a frame the
// bar reaches 98 % (15876 units) at the 5292nd frame of play.
const char* const kAcceptance = R"(# Play starts from the target popup.
frames 1
expect GameManager.gamePaused == true
call Target.gameStart
expect GameManager.gamePaused == false
expect GameUI.gamePaused == false
expect GameManager.levelTime == 16200
# No shot: the time offer opens at the 5292nd frame and the boat stands.
frames 5291
expect GameUI.gameCantinuePanelShow == false
expect GameManager.stopTime == false
frames 1
expect GameUI.gameCantinuePanelShow == true
expect GameManager.stopTime == true
expect BoatManager.boatStop == true
expect GameManager.initialTime == 15876
# Ending the game banks the earned coins on the stored 100.
set GameUI.earnedCoins 40
call GameUI.EndtheGame
expect GameUI.gameOver == true
expect query "SELECT TotalCoins FROM Store" == 140
expect GameUI.totalCoins == 140
# Replay: a missed last life opens the life offer, and its continue resumes with one life.
call GameUI.replayButtonClick
frames 2
expect GameUI.gameOver == false
call Target.gameStart
frames 1
set GameUI.totalLifes 1
call GameUI.checkGameOver
expect GameUI.totalLifes == 0
expect GameUI.gameCantinuePanelShow == true
expect GameManager.stopTime == true
call GameUI.ResumeGamePlayForLifes
expect GameUI.totalLifes == 1
expect GameUI.gameCantinuePanelShow == false
expect GameUI.gamePaused == false
expect GameManager.stopTime == false
expect BoatManager.boatStop == false
frames 10
expect GameManager.initialTime > 0
)";

TEST_F(LevelPlayRun, TimeOfferGameOverAndLifeContinueFollowTheAcceptanceScript) {
  std::string out;
  EXPECT_EQ(run(kAcceptance, out), 0) << out;
}

TEST_F(LevelPlayRun, TheTimeOfferIsClosedOneFrameBeforeThePredictedFrame) {
  std::string out;
  const int status =
      run("frames 1\ncall Target.gameStart\nframes 5291\nexpect GameUI.gameCantinuePanelShow == true\n", out);
  EXPECT_EQ(status, 3) << out;
  EXPECT_NE(out.find("gameCantinuePanelShow is false"), std::string::npos) << out;
}

}  // namespace
