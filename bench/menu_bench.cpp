// Cost of a menu frame: the real menu scene headless on the level grid, with the scenery
// shark swimming in the bay and the strip sliding under its scrollbar.
#include <benchmark/benchmark.h>

#include "bench/game_bench_setup.h"
#include "data/Names.h"
#include "engine/engine.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "menu/MainUI.h"
#include "menu/UILevel.h"

namespace {

void BM_MenuFrameOnTheLevelGrid(benchmark::State& state) {
  GameBenchSetup setup("sharkhunt_menu_bench");
  eng::Settings::setInt(keys::story, 1);  // the introduction has played in this run
  eng::SceneManager::loadNow(0);
  eng::Engine::frames(2);
  MainUI& menu = *MainUI::instance;
  menu.background->setActive(false);
  menu.sceneButtonClick(1);
  menu.LevelSelection->setActive(true);
  eng::Engine::frames(2);
  UILevel& levels = *menu.uiLevelScript;
  long long frame = 0;
  for (auto _ : state) {
    // Half a second sliding each way, so the strip's moves are part of the cost.
    if (frame++ % 60 == 0) levels.levelScrollbar->value() < 0.5f ? levels.increment() : levels.decrement();
    eng::Engine::frame();
  }
  state.counters["objects"] = static_cast<double>(eng::World::get().liveObjectCount());
}
BENCHMARK(BM_MenuFrameOnTheLevelGrid)->Unit(benchmark::kMicrosecond);

}  // namespace
