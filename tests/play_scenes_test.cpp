// All nine gameplay scenes build with the level's controllers and display wired, start with
// no error, and play starts from their popup.
#include "boats/BoatManager.h"
#include "data/Names.h"
#include "engine/animator.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/render.h"
#include "hero/PlayerController.h"
#include "play/SoundManager.h"
#include "play/Target.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// Each pass rebuilds the database copy, settings and scene, so the nine scenes are checked
// independently. The EXPECT checks let the loop carry on to the next index, while a failed ASSERT
// ends the whole test.
TEST_F(PlayScene, EveryGameplaySceneBuildsItsLevelPlayAndStartsWithoutErrors) {
  for (int index = 1; index <= 9; ++index) {
    SCOPED_TRACE("build index " + std::to_string(index));
    // Three consecutive build indices share one scene number: 1 to 3 give 1, 4 to 6 give 2, 7 to 9
    // give 3. Index 5, for example, gives 4 / 3 + 1 = 2 in integer division.
    const int scene = (index - 1) / 3 + 1;
    // Made before the load so that it sees what loading logs, and made anew in each pass so that
    // lines from an earlier index are not counted again.
    eng::LogCapture log;
    prepareWorking("UPDATE MainTable SET Level=1 WHERE Scene=" + std::to_string(scene) + ";");
    eng::Settings::setInt(keys::scene, scene);
    eng::Settings::setInt("Help", 1);
    loadScene(index);
    // The search is case-sensitive and matches "error" anywhere in a line.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
    // This has to be an ASSERT, because gm() and ui() below dereference these instances unchecked.
    ASSERT_TRUE(GameUI::instance && GameManager::instance && Target::instance && SoundManager::instance &&
                PlayerController::instance);
    GameManager& g = gm();
    for (auto* r : {&g.pausePanel, &g.pauseButton, &g.zoomButton, &g.sniperButton, &g.boatButton,
                    &g.fireButton, &g.boat, &g.boatUpdate1, &g.boatUpdate2, &g.boatUpdate3, &g.helpScreen1,
                    &g.helpScreen6, &g.RateUsPanelPlay})
      EXPECT_TRUE(*r);
    EXPECT_TRUE(g.timer && g.boatScript && g.actionCamera);
    GameUI& u = ui();
    for (auto* r :
         {&u.scoreCoinsObject,  &u.gameOverPanel,       &u.levelCompletedPopUp, &u.sharkContinuePanel,
          &u.timeContinuePanel, &u.lifeContinuePanel,   &u.shootText,           &u.gun,
          &u.fireButton,        &u.zoomButton,          &u.zoomBackground,      &u.targetSlideButton,
          &u.totalCoinsObject,  &u.totalDiamondsObject, &u.diamondsError,       &u.congratsWindow,
          &u.PauseHide,         &u.lifesHide,           &u.TimerHide,           &u.BoatHide,
          &u.TargetHide,        &u.EnlargeButton1,      &u.EnlargeButton2})
      EXPECT_TRUE(*r);
    EXPECT_TRUE(u.levelCompletedText && u.lifeDisplayText && u.earndCoinsText && u.earnedLevelSuccessCoins &&
                u.earnedLevlFailedCoins && u.bonusCoinsText && u.bonusDiamondsText && u.blueShrakText &&
                u.blackSharkText && u.whiteSharkText && u.targetDisplayAnimator && u.SemiCircleAnimator);
    EXPECT_FALSE(u.shootFailText.empty());
    EXPECT_FALSE(u.shootSuccessText.empty());
    tap("TargetPopUp/StartButton");
    frames(1);
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_GT(gm().initialTime, 0.f);
    frames(1);
    // Checked one frame after play starts, since the boat begins driving only then.
    EXPECT_EQ(BoatManager::instance.get(), gm().boatScript.get());
    // The references g and u must not be used past this point; the next pass takes new ones.
    eng::Engine::reset();
  }
}

// The boat upgrade parts a fully upgraded boat shows sit on the boat without covering the
// hero as the boat camera sees him (a roll bar across his chest, an engine outside the hull).
TEST_F(PlayScene, TheBoatUpgradePartsLeaveTheHeroClearInTheBoatView) {
  startPlaying("UPDATE ShopItems SET UpdateLevel=3, ItemId='B3' WHERE Item='Boat';");
  frames(2);
  eng::GameObject* cameraObject = eng::World::get().find("PlayerBoat/BoatCamera");
  ASSERT_NE(cameraObject, nullptr);
  const eng::Camera* camera = cameraObject->getComponent<eng::Camera>();
  ASSERT_TRUE(camera && camera->enabled());
  // The canvas rect that an object's meshes (and those under it) cover on screen.
  const auto screenRect = [&](eng::GameObject* root) {
    // The limits start inverted, so the first corner sets both. A tree without meshes returns them
    // still inverted, which the ASSERT_LT checks on the results catch.
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<eng::GameObject*> open{root};
    while (!open.empty()) {
      eng::GameObject* o = open.back();
      open.pop_back();
      for (eng::GameObject* c : o->children()) open.push_back(c);
      const auto* r = o->getComponent<eng::MeshRenderer>();
      if (!r || !r->mesh) continue;
      const eng::Bounds& b = r->mesh->bounds();
      // The low three bits of k pick min or max per axis: k = 5 (binary 101) takes max x, min y,
      // max z. All eight corners are needed, because after rotation and projection any of them can
      // be the outermost.
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y,
                               (k & 4) ? b.max.z : b.min.z);
        const glm::vec3 p =
            camera->worldToScreenPoint(glm::vec3(o->transform().localToWorld() * glm::vec4(corner, 1.f)));
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
      }
    }
    return std::pair{lo, hi};
  };
  eng::GameObject* hero = eng::World::get().find("PlayerBoat/ActionHero");
  ASSERT_NE(hero, nullptr);
  const auto [heroLo, heroHi] = screenRect(hero);
  ASSERT_LT(heroLo.x, heroHi.x);
  for (const auto* part : {&gm().boatUpdate1, &gm().boatUpdate2, &gm().boatUpdate3}) {
    ASSERT_TRUE(*part && (*part)->activeInHierarchy());
    SCOPED_TRACE((*part)->name);
    const auto [lo, hi] = screenRect(part->get());
    ASSERT_LT(lo.x, hi.x) << "the part draws something";
    // The comparisons are strict, so rectangles that only share an edge do not overlap: a part
    // ending at x = 200 beside a hero starting at 200 passes. These are rectangles around bounding
    // boxes, so an overlap can be reported even where the drawn shapes do not touch.
    const bool overlaps = lo.x < heroHi.x && hi.x > heroLo.x && lo.y < heroHi.y && hi.y > heroLo.y;
    EXPECT_FALSE(overlaps) << "part " << lo.x << "," << lo.y << " - " << hi.x << "," << hi.y << "; hero "
                           << heroLo.x << "," << heroLo.y << " - " << heroHi.x << "," << heroHi.y;
  }
}

}  // namespace
