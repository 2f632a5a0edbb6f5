#pragma once
// The set-up the game-scene benchmarks share.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/ConnectDBTest.h"
#include "data/Names.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "scenes/Scenes.h"

// A fresh engine on a temporary data directory with the game's scenes registered; undone
// when it goes out of scope.
struct GameBenchSetup {
  std::filesystem::path dir;
  std::string savedData;
  explicit GameBenchSetup(const char* name) {
    dir = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::Log::setLevel(eng::LogLevel::Error);
    eng::Engine::reset();
    eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(60.0));
    ConnectDBTest::disconnect();
    savedData = eng::Platform::persistentDataPath();
    eng::Platform::setPersistentDataPath(dir.string());
    eng::Settings::reset();
    eng::Settings::setInt(keys::scene, 1);
    eng::Settings::setInt(keys::help, 1);
    registerGameScenes();
  }
  ~GameBenchSetup() {
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    eng::Settings::reset();
    eng::Platform::setPersistentDataPath(savedData);
    std::filesystem::remove_all(dir);
  }
};
