// The script's commands that play from what the screen draws, on the real gameplay scene:
// drag-to drags from the crosshair to a drawn marker, ring or pointer (the first name with
// something drawn, the nearest of its kind), tap-if taps only a control that is up (and only
// while something named is drawn), and repeat writes a block out again.
#include <gtest/gtest.h>

#include <cmath>

#include "app/Script.h"
#include "engine/fpskit/LookController.h"
#include "engine/render.h"
#include "hero/PlayerController.h"
#include "play/SharkFinder.h"
#include "sharks/SharkMoving.h"
#include "sharks/SharkSpawner.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// Parses the whole text before running any of it, so a bad line anywhere gives exit code 2 and no
// command has run. Otherwise the result is the runner's own.
ScriptResult runText(const std::string& text) {
  std::vector<ScriptLine> lines;
  std::string error;
  if (!parseScript(text, lines, error)) return {2, "script " + error};
  return runScript(lines);
}

class ScriptAim : public PlayScene {
 protected:
  void SetUp() override {
    PlayScene::SetUp();
    startPlaying();
    frames(2);
  }
  static SharkFinder& finder() { return *SharkFinder::instance; }
  static eng::LookController& look() {
    return *PlayerController::instance->player->getComponent<eng::LookController>();
  }
  static const eng::Transform& eye() { return PlayerController::instance->fpsCamera->transform(); }
  // The first wanted shark laid still at `distance`, `degrees` right of the view and a little
  // below it; the others far behind, out of the picture.
  static eng::GameObject* sharkAt(float distance, float degrees) {
    // Height is dropped and the vector scaled back to length one, so `distance` is measured level,
    // whatever the pitch. A view straight up or down would leave nothing to normalize.
    glm::vec3 f = eye().forward();
    f.y = 0.f;
    f = glm::normalize(f);
    // A quarter turn about the vertical: a view along +z gives +x as right.
    const glm::vec3 right(f.z, 0.f, -f.x);
    const float a = glm::radians(degrees);
    eng::GameObject* first = nullptr;
    int behind = 0;
    for (const auto& ref : SharkSpawner::instance->sceneBlueSharks) {
      eng::GameObject* s = ref.get();
      if (!s || !s->activeInHierarchy()) continue;
      // The first active shark takes the asked place: 70 at 12 degrees is about 68.5 ahead and
      // 14.6 to the right. The rest go 400, 430, 460 and so on behind, since the counter moves
      // only in that branch.
      glm::vec3 at = first ? eye().position() - f * (400.f + 30.f * behind++)
                           : eye().position() + (f * std::cos(a) + right * std::sin(a)) * distance;
      at.y = -0.15f;
      s->transform().setPosition(at);
      // With its mover off, the shark stays where it was put while later frames run.
      s->getComponent<SharkMoving>()->setEnabled(false);
      if (!first) first = s;
    }
    // Null when no shark is active.
    return first;
  }
  // The order is the preference: ring, then marker, then edge pointer. The offset follows the
  // marker's name and belongs to that one alone. The closing newline lets the text be joined to
  // itself to make two drags.
  static constexpr const char* kHunt =
      "drag-to SharkFinder/OnTarget SharkFinder/Marker* by 0 -41 SharkFinder/Pointer\n";
};

TEST_F(ScriptAim, DragsFromTheCrosshairOntoTheSharkUnderItsMarker) {
  PlayerController::instance->gunbuttonClicked();
  frames(3);
  // Placed after the gun button's frames because the place is worked out from the camera as it
  // stands now; the frame that follows lets the finder see the shark there.
  sharkAt(70.f, 12.f);
  frames(1);
  ASSERT_EQ(finder().markersShown, 1);
  ASSERT_FALSE(finder().onTarget);
  const float yaw = look().yaw();
  ASSERT_EQ(runText(kHunt).exitCode, 0);
  EXPECT_GT(look().yaw(), yaw + 5.f) << "turned right, towards the marker";
  // Two more drags, so the crosshair has three in all to cover the 12 degrees.
  ASSERT_EQ(runText(std::string(kHunt) + kHunt).exitCode, 0);
  EXPECT_TRUE(finder().onTarget) << "the ring: the crosshair is on the shark";
  // On the ring a drag is a small one: the view stays on the shark.
  ASSERT_EQ(runText(kHunt).exitCode, 0);
  EXPECT_TRUE(finder().onTarget);
}

TEST_F(ScriptAim, WithNoMarkerDrawnTheDragGoesTowardsTheEdgePointer) {
  PlayerController::instance->gunbuttonClicked();
  frames(3);
  // At 110 degrees the shark is about 75 to the right and 27 behind the eye.
  sharkAt(80.f, 110.f);  // well right of the picture
  frames(1);
  ASSERT_EQ(finder().markersShown, 0);
  ASSERT_TRUE(finder().pointerShown);
  // Stops at the first marker, or after six drags; the check below then tells which it was.
  for (int i = 0; i < 6 && finder().markersShown == 0; ++i) ASSERT_EQ(runText(kHunt).exitCode, 0);
  EXPECT_EQ(finder().markersShown, 1) << "turned until the shark came into the picture";
}

TEST_F(ScriptAim, NothingDrawnMeansNoDragAndANameThatFitsNothingIsNoError) {
  PlayerController::instance->gunbuttonClicked();
  frames(3);
  // The same placing gives a marker in the first test, so here it is the pause that leaves nothing
  // to drag to.
  sharkAt(70.f, 12.f);
  frames(1);
  tap("PauseButton");
  frames(1);
  const float yaw = look().yaw(), pitch = look().pitch();
  ASSERT_EQ(runText(kHunt).exitCode, 0) << "the pause panel has the screen: nothing of the finder is drawn";
  ASSERT_EQ(runText("drag-to NoSuchThing\n").exitCode, 0);
  EXPECT_FLOAT_EQ(look().yaw(), yaw);
  EXPECT_FLOAT_EQ(look().pitch(), pitch);
}

TEST_F(ScriptAim, TapIfTapsOnlyAControlThatIsUpAndOnlyWhileWhatItWaitsForIsDrawn) {
  ASSERT_FALSE(PlayerController::instance->sniperView());
  // FIRE is not up in the boat view: nothing happens, and the script goes on.
  ASSERT_EQ(runText("tap-if BoatHide/FireButton\n").exitCode, 0);
  EXPECT_FALSE(gm().bulletMoving);
  // The 60 frames give the change of view time to finish before it is checked.
  ASSERT_EQ(runText("tap-if BoatHide/SniperButton\nframes 60\n").exitCode, 0);
  ASSERT_TRUE(PlayerController::instance->sniperView());
  sharkAt(70.f, 12.f);
  frames(1);
  ASSERT_FALSE(finder().onTarget);
  // Kept to show that the refused tap costs no life either.
  const int lives = ui().totalLifes;
  ASSERT_EQ(runText("tap-if BoatHide/FireButton when SharkFinder/OnTarget\n").exitCode, 0);
  EXPECT_FALSE(gm().bulletMoving) << "no ring, no shot";
  EXPECT_EQ(ui().totalLifes, lives);
  // The marker must be up while the ring is not, so the next tap differs from the refused one only
  // in the name it waits for.
  ASSERT_EQ(finder().markersShown, 1);
  ASSERT_EQ(runText("tap-if BoatHide/FireButton when SharkFinder/Marker*\n").exitCode, 0);
  EXPECT_TRUE(gm().bulletMoving) << "a marker is drawn: the shot goes";
}

TEST(ScriptRepeat, ABlockIsWrittenOutItsCountOfTimesAndBadBlocksAreRefused) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(
      parseScript("frames 1\nrepeat 3\nframes 2\nrepeat 2\nframes 3\nend\nend\nframes 4\n", lines, error))
      << error;
  // Joins the argument of each written-out line. The inner block turns 3 into 33, the outer one
  // repeats 233 three times, and 1 and 4 stand outside.
  std::string order;
  for (const ScriptLine& l : lines) order += l.words[1];
  EXPECT_EQ(order, "12332332334");
  // Index 2 is the first "frames 3", which is the fifth line of the text.
  EXPECT_EQ(lines[2].number, 5) << "a written-out line keeps its own line number";
  struct Case {
    const char* text;
    const char* error;
  };
  // An unclosed repeat is reported at its own line, a bad line inside a block at that line, and
  // too large a product at the outer end.
  for (const Case& c : {Case{"end\n", "line 1: end without a repeat"},
                        Case{"frames 1\nrepeat 2\nframes 1\n", "line 2: repeat without an end"},
                        Case{"repeat 0\nend\n", "line 1: usage: repeat N (then the lines, then end)"},
                        Case{"repeat many\nend\n", "line 1: usage: repeat N (then the lines, then end)"},
                        Case{"repeat 1000000\nrepeat 1000000\nframes 1\nend\nend\n",
                             "line 5: the repeats make more than 1000000 lines"},
                        Case{"repeat 2\nframes\nend\n", "line 2: usage: frames N"}}) {
    lines.clear();
    EXPECT_FALSE(parseScript(c.text, lines, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScriptAimWords, DragToAndTapIfRefuseLinesThatDoNotFit) {
  // A star may only end a name, no part of a path may be empty, `by` needs a name before it and
  // two numbers, and `lead` refuses -1 and 11. After `when` only names fit.
  for (const char* bad :
       {"drag-to", "drag-to by 0 1", "drag-to A by 0", "drag-to A by x 1", "drag-to A lead",
        "drag-to A lead -1", "drag-to A lead 11", "drag-to A*B", "drag-to /A", "drag-to A//B", "tap-if",
        "tap-if A B", "tap-if A when", "tap-if A when B by 0 1"}) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_FALSE(parseScript(std::string(bad) + "\n", lines, error)) << bad;
    // Only part of the message is looked for, as the line number comes before the usage.
    EXPECT_NE(error.find("usage: "), std::string::npos) << bad << ": " << error;
  }
  for (const char* good :
       {"drag-to A", "drag-to A/B* by -3 4.5 C lead 0.25", "tap-if A", "tap-if A when B C*"}) {
    std::vector<ScriptLine> lines;
    std::string error;
    EXPECT_TRUE(parseScript(std::string(good) + "\n", lines, error)) << good << ": " << error;
  }
}

}  // namespace
