#pragma once
// Test support for level play: the real gameplay scene (build index 1, scene 1 mountain)
// built headless on a fresh engine, with the player's database copy changed by SQL first.
#include <gtest/gtest.h>

#include <string>

#include "boats/BoatManager.h"
#include "data/DataBaseManagement.h"
#include "data/Names.h"
#include "engine/input.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "tests/data_support.h"
#include "tests/ui_touch.h"

namespace playtest {

class PlayScene : public datatest::DataFixture {
 protected:
  // Loads the gameplay scene with the given settings and database changes and runs its
  // first frame (creation and start steps).
  void start(const std::string& sql = {}, int pls = 1, int help = 1, int index = 1) {
    prepareWorking(sql);
    eng::Settings::setInt(keys::scene, pls);
    eng::Settings::setInt("Help", help);
    loadScene(index);
  }
  // Start, then leave the target popup as its start control does; the boat starts driving
  // in the frame after.
  void startPlaying(const std::string& sql = {}, int pls = 1, int help = 1) {
    start(sql, pls, help);
    tap("TargetPopUp/StartButton");
    frames(1);
  }

  static GameUI& ui() { return *GameUI::instance; }
  static GameManager& gm() { return *GameManager::instance; }
  static DataBaseManagement& db() { return *DataBaseManagement::instance; }
  static BoatManager& boat() { return *BoatManager::instance; }
  static void frames(int n) { eng::Engine::frames(n); }

  // A scene object by path under the HUD canvas, or any object's name.
  static eng::GameObject* find(const std::string& path) {
    auto& w = eng::World::get();
    if (auto* canvas = w.find("GameplayRoot/HudCanvas"))
      if (auto* o = canvas->find(path)) return o;
    return w.find(path);
  }
  static bool active(const std::string& path) {
    eng::GameObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
  }
  // Presses and releases a control at its centre, as a finger does (two frames).
  static void tap(const std::string& path) {
    eng::GameObject* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    uitouch::tap(o);
  }
  static void backKey() { uitouch::backKey(); }
  static std::string text(const eng::Ref<eng::Text>& t) { return t ? t->text : std::string("<no text>"); }
  long long stored(const std::string& sql) { return datatest::SqlFile(working()).integer(sql); }
};

}  // namespace playtest
