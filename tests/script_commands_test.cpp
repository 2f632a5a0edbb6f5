// The script's command table: every command checks its own words and answers a bad line
// with its usage; reads of the game database go to the file the game has open.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ControlList.h"
#include "app/Script.h"
#include "app/Snapshot.h"
#include "data/Names.h"
#include "data_support.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

ScriptResult runText(const std::string& text) {
  std::vector<ScriptLine> lines;
  std::string error;
  // A line that does not fit is found before anything runs: a usage error, as the program says.
  if (!parseScript(text, lines, error)) return {2, "script " + error};
  return runScript(lines);
}

class ScriptCommands : public datatest::DataFixture {};

TEST_F(ScriptCommands, ALineThatDoesNotFitItsCommandExitsTwoWithThatCommandsUsage) {
  struct Case {
    const char* line;
    const char* usage;
  };
  const Case cases[] = {
      {"frames", "usage: frames N"},
      {"frames 1 2", "usage: frames N"},
      {"frames -1", "usage: frames N"},
      {"wait soon", "usage: wait SECONDS"},
      {"tap", "usage: tap PATH"},
      {"touch side 0 10 10", "usage: touch down|move|up ID X Y"},
      {"touch down 0 10", "usage: touch down|move|up ID X Y"},
      {"key front", "usage: key back|escape|tab|space|f11"},
      {"wheel", "usage: wheel STEPS"},
      {"wheel up", "usage: wheel STEPS"},
      {"wheel 1e9", "usage: wheel STEPS"},
      {"app sleep", "usage: app pause|resume|focus-lost|focus-gained|quit"},
      {"call", "usage: call Component.operation [ARG...]"},
      {"set GameUI.totalLifes", "usage: set Component.field VALUE"},
      {"setting Coins 1.5", "usage: setting KEY INTEGER"},
      {"setting Coins 4294967296", "usage: setting KEY INTEGER"},
      {"expect scene ==", "usage: expect WHAT OP VALUE"},
      {"expect setting Coins == ", "usage: expect setting KEY OP VALUE"},
      {"expect scene == 0 1", "usage: expect scene OP INDEX"},
      {"expect query \"SELECT 1\" ==", "usage: expect query \"SELECT ...\" OP VALUE"},
      {"expect GameUI.totalLifes == 1 2", "usage: expect Component.field OP VALUE"},
      {"state", "usage: state FILE"},
      // Numbers beyond what a command can take are refused before any cast.
      {"frames 1e300", "usage: frames N"},
      {"frames 100000001", "usage: frames N"},
      {"wait 1e300", "usage: wait SECONDS"},
      {"touch down 1e308 0 0", "usage: touch down|move|up ID X Y"},
      {"touch move 0 1e308 0", "usage: touch down|move|up ID X Y"},
      {"touch up -1 0 0", "usage: touch down|move|up ID X Y"},
      {"setting \xff\xfe 1", "usage: setting KEY INTEGER"},
      {"expect scene =~ 0", "usage: expect WHAT OP VALUE, OP one of == != < <= > >="},
      {"nosuch 1", "unknown command 'nosuch'"},
  };
  for (const Case& c : cases) {
    ScriptResult r = runText(std::string("# a comment\n") + c.line + "\n");
    EXPECT_EQ(r.exitCode, 2) << c.line << ": " << r.message;
    EXPECT_EQ(r.message, std::string("script line 2: ") + c.usage) << c.line;
  }
}

TEST_F(ScriptCommands, EveryCommandIsFoundByItsNameAndItsUsageBeginsWithIt) {
  for (const ScriptCommand& c : scriptCommands()) {
    EXPECT_EQ(findScriptCommand(c.name), &c) << c.name;
    EXPECT_EQ(std::string(c.usage).rfind(std::string(c.name) + " ", 0), 0u) << c.usage;
    EXPECT_LE(c.minArgs, c.maxArgs) << c.name;
  }
  EXPECT_EQ(findScriptCommand("nosuch"), nullptr);
}

TEST_F(ScriptCommands, AQueryReadsTheDatabaseTheGameHasOpen) {
  loadScene(0);
  const datatest::fs::path other = root_ / "other";
  datatest::fs::create_directories(other);
  datatest::fs::copy_file(datatest::shippedFile(), other / "Velmorra");
  datatest::SqlFile(other / "Velmorra").exec("UPDATE Store SET TotalCoins=321");
  datatest::SqlFile(working()).exec("UPDATE Store SET TotalCoins=654");
  eng::Platform::setPersistentDataPath(other.string());  // the open connection stays on working()
  EXPECT_EQ(runText("expect query \"SELECT TotalCoins FROM Store\" == 654\n").exitCode, 0);
  ConnectDBTest::disconnect();  // nothing open: the working copy of the data directory
  EXPECT_EQ(runText("expect query \"SELECT TotalCoins FROM Store\" == 321\n").exitCode, 0);
  ScriptResult r = runText("expect query \"UPDATE Store SET TotalCoins=1\" == 0\n");
  EXPECT_EQ(r.exitCode, 3) << r.message;
}

// A call that fails inside (a bad argument, a throw) fails the script like an expectation,
// and the lines after it do not run.
TEST_F(ScriptCommands, AFailedCallExitsThreeAndStopsTheScript) {
  eng::Settings::setInt(keys::scene, 1);
  loadScene(1);
  for (const char* call :
       {"call DataBaseManagement.updateCurrentPlayLevel abc",
        "call DataBaseManagement.updateCurrentPlayLevel 1e99",
        "call DataBaseManagement.updateCurrentPlayLevel 1 2", "call GameUI.noSuchOperation"}) {
    ScriptResult r = runText(std::string(call) + "\nsetting AfterTheCall 1\n");
    EXPECT_EQ(r.exitCode, 3) << call << ": " << r.message;
    EXPECT_NE(r.message.find("script line 1"), std::string::npos) << r.message;
    EXPECT_FALSE(eng::Settings::hasKey("AfterTheCall")) << call;
  }
  EXPECT_EQ(runText("call DataBaseManagement.updateCurrentPlayLevel 2\n").exitCode, 0);
}

// A query that never ends is stopped at the time limit and fails the script.
TEST_F(ScriptCommands, AQueryThatNeverEndsIsStoppedAndExitsThree) {
  loadScene(0);
  ScriptResult r = runText(
      "expect query \"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM "
      "c\" "
      "== 0\n");
  EXPECT_EQ(r.exitCode, 3) << r.message;
  EXPECT_NE(r.message.find("stopped after"), std::string::npos) << r.message;
}

TEST_F(ScriptCommands, NumbersAFieldCannotHoldAreRefusedAndLeaveItAsItWas) {
  eng::Settings::setInt(keys::scene, 1);
  loadScene(1);
  ASSERT_EQ(runText("set GameManager.levelTime 1234.5\n").exitCode, 0);
  for (const char* value : {"1e300", "-1e39", "nan", "inf"}) {
    ScriptResult r = runText(std::string("set GameManager.levelTime ") + value + "\n");
    EXPECT_EQ(r.exitCode, 3) << value << ": " << r.message;
    EXPECT_EQ(runText("expect GameManager.levelTime == 1234.5\n").exitCode, 0) << value;
  }
}

// The control list holds what a player can reach now: the settings panel's switches only
// while the panel is slid in, and the script's `controls` prints that same list.
TEST_F(ScriptCommands, TheControlsListedAreTheOnesUpAtThatPointOfTheScript) {
  eng::Settings::setInt("Story", 1);  // the menu at once, no introduction
  loadScene(0);
  const auto listed = [](const std::string& script) {
    testing::internal::CaptureStdout();
    const ScriptResult r = runText(script + "controls\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.exitCode, 0) << r.message;
    std::string list;
    for (const std::string& l : controlList()) list += l + "\n";
    EXPECT_EQ(printed, list) << "the verb prints the list";
    return printed;
  };
  const std::string closed = listed("frames 2\n");
  EXPECT_NE(closed.find("HomeButtons/SettingsButton"), std::string::npos) << closed;
  EXPECT_EQ(closed.find("SettingsPanel/SoundButton"), std::string::npos) << "the closed panel is off screen";
  EXPECT_EQ(closed.find("SettingsPanel/CloseSettings"), std::string::npos) << closed;
  const std::string open = listed("tap SettingsButton\nframes 40\n");
  for (const char* c :
       {"SettingsPanel/SoundButton", "SettingsPanel/MusicButton", "SettingsPanel/CloseSettings"})
    EXPECT_NE(open.find(c), std::string::npos) << c << " in\n" << open;
  const std::string closedAgain = listed("tap CloseSettings\nframes 40\n");
  EXPECT_EQ(closedAgain.find("SettingsPanel/SoundButton"), std::string::npos) << closedAgain;
}

// The keys of the desktop controls and the wheel reach the game as a player's would: Tab
// takes the weapon, the wheel raises the scope, Space fires, Escape pauses.
TEST_F(ScriptCommands, KeysAndTheWheelDoWhatTheDesktopControlsSay) {
  eng::Settings::setInt(keys::scene, 1);
  eng::Settings::setInt("Help", 1);
  loadScene(1);
  ASSERT_EQ(runText("frames 20\ntap StartButton\nframes 90\nkey Tab\nframes 30\n").exitCode, 0);
  std::string list;
  for (const std::string& l : controlList()) list += l + "\n";
  EXPECT_NE(list.find("BoatHide/FireButton"), std::string::npos) << "Tab: the sniper view\n" << list;
  for (const char* step : {"wheel 1\nframes 5\nexpect FPSInputControllerMobile.zooming == true\n",
                           "key space\nframes 5\nexpect GameManager.bulletMoving == true\n",
                           "frames 300\nkey Escape\nframes 5\nexpect GameManager.gamePaused == true\n"}) {
    ScriptResult r = runText(step);
    EXPECT_EQ(r.exitCode, 0) << step << r.message;
  }
  // F11 without a window says so and goes on.
  EXPECT_EQ(runText("key F11\nframes 1\n").exitCode, 0);
}

// A touch's y counts from the bottom edge of the canvas, as the control centres do: a press
// at the SETTINGS control's centre opens the settings, one at the mirrored height does not.
TEST_F(ScriptCommands, ATouchCountsItsHeightFromTheBottomEdge) {
  eng::Settings::setInt("Story", 1);
  loadScene(0);
  eng::Engine::frames(2);
  eng::GameObject* settings =
      eng::World::get().find("MenuRoot/MenuCanvas/HomeScreen/HomeButtons/SettingsButton");
  ASSERT_NE(settings, nullptr);
  const glm::vec2 c = eng::UI::controlCentre(settings);
  const float mirrored = eng::UI::canvasSize().y - c.y;
  ASSERT_GT(std::abs(mirrored - c.y), 100.f) << "the control is not at mid-height";
  const auto press = [](float x, float y) {
    std::ostringstream at;
    at << " " << x << " " << y << "\n";
    return "touch down 0" + at.str() + "frames 1\ntouch up 0" + at.str() + "frames 40\n";
  };
  const auto settingsOpen = [] {
    for (const std::string& l : controlList())
      if (l.find("SettingsPanel/SoundButton") != std::string::npos) return true;
    return false;
  };
  ASSERT_EQ(runText(press(c.x, mirrored)).exitCode, 0);
  EXPECT_FALSE(settingsOpen()) << "a press at the mirrored height opened the settings";
  ASSERT_EQ(runText(press(c.x, c.y)).exitCode, 0);
  EXPECT_TRUE(settingsOpen()) << "a press at the control's centre, y from the bottom";
}

TEST_F(ScriptCommands, TapRandomPlaysTheSameControlsForTheSameSeed) {
  // What the menu looks like after a script: the scene, the settings and the live fields.
  auto after = [&](const std::string& script) {
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    eng::Settings::reset();
    eng::Random::seed(5);
    eng::Settings::setInt("Story", 1);  // the menu at once, no introduction
    loadScene(0);
    EXPECT_EQ(runText(script).exitCode, 0) << script;
    eng::Json j = eng::parseJson(stateSnapshotJson());
    j.erase("realtime");
    j["controls up"] = controlList();
    return j;
  };
  std::string taps, frames;
  for (int i = 0; i < 40; ++i) {
    taps += "tap-random\n";
    frames += "frames 2\n";
  }
  const eng::Json first = after(taps);
  EXPECT_EQ(after(taps), first) << "a seed replays the same taps";
  EXPECT_NE(after(frames), first) << "the taps reached controls and changed the menu";
}

}  // namespace
