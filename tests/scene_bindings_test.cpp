// Every scene of the build list binds its controls and animation events by "Class.operation"
// names: building each one must resolve every name (a misspelt name would leave a control
// that silently does nothing), and every control on show must have a live target.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "data/Names.h"
#include "engine/bindings.h"
#include "engine/engine.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "tests/data_support.h"

namespace {

struct SceneCase {
  int index;
  int story;  // the menu: 0 plays the introduction, 1 goes straight to the home screen
  const char* what;
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.what; }

const SceneCase kScenes[] = {
    {0, 0, "menu with the introduction"},
    {0, 1, "menu"},
    {1, 1, "rifle, mountain"},
    {2, 1, "rifle, island"},
    {3, 1, "rifle, snow"},
    {4, 1, "spear, mountain"},
    {5, 1, "spear, island"},
    {6, 1, "spear, snow"},
    {7, 1, "bow, mountain"},
    {8, 1, "bow, island"},
    {9, 1, "bow, snow"},
};

class SceneBindings : public datatest::DataFixture, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneBindings, EveryBindingNameResolvesAndEveryShownControlHasATarget) {
  const SceneCase& c = GetParam();
  prepareWorking();
  eng::Settings::setInt(keys::scene, c.index == 0 ? 1 : (c.index - 1) / 3 + 1);
  eng::Settings::setInt(keys::help, 1);
  eng::Settings::setInt(keys::story, c.story);
  eng::Registry::clearUnresolved();
  loadScene(c.index, 30);

  std::string unresolved;
  for (const std::string& u : eng::Registry::unresolved()) unresolved += "\n  " + u;
  EXPECT_TRUE(eng::Registry::unresolved().empty()) << c.what << ":" << unresolved;

  int controls = 0;
  for (const eng::Button* b : eng::Button::all()) {
    for (const eng::Binding& binding : b->onClick) {
      ++controls;
      EXPECT_NE(binding.op, nullptr) << c.what << ": " << b->gameObject()->name << " " << binding.label;
      EXPECT_TRUE(binding.target) << c.what << ": " << b->gameObject()->name << " " << binding.label
                                  << " has no target";
    }
  }
  EXPECT_GT(controls, 0) << c.what << ": no bound control on show";
}

INSTANTIATE_TEST_SUITE_P(BuildList, SceneBindings, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneCase>& i) {
                           return "Index" + std::to_string(i.param.index) +
                                  (i.param.index == 0 ? (i.param.story ? "Menu" : "Introduction") : "");
                         });

// The resolver notes each kind of name that cannot resolve, and a good name notes nothing.
TEST(BindingResolver, NotesEveryNameThatDoesNotResolve) {
  eng::Engine::reset();
  eng::Registry::clearUnresolved();
  auto* o = eng::GameObject::create("Control");
  o->addComponent<eng::Button>();
  eng::bind(o, "Button");
  eng::bind(o, "NoSuchClass.gameStart");
  eng::bind(o, "GameUI.noSuchOperation");
  const auto& u = eng::Registry::unresolved();
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0], "Button: expected Class.operation");
  EXPECT_EQ(u[1], "NoSuchClass.gameStart: no class NoSuchClass");
  EXPECT_EQ(u[2], "GameUI.noSuchOperation: GameUI has no operation noSuchOperation");
  eng::Registry::clearUnresolved();
  EXPECT_NE(eng::bind(nullptr, "GameUI.checkGameOver").op, nullptr);
  EXPECT_TRUE(eng::Registry::unresolved().empty());
  eng::Engine::reset();
}

// The stored names keep their spelling: saved settings from earlier runs stay readable.
TEST(StoredNames, KeysAndTagsKeepTheirSpelling) {
  const std::pair<const char*, const char*> names[] = {
      {keys::soundOn, "SC"},
      {keys::musicOn, "MC"},
      {keys::scene, "PLS"},
      {keys::environment, "PLE"},
      {keys::help, "Help"},
      {keys::story, "Story"},
      {keys::coinsVideo, "CoinsVideo"},
      {keys::gemsVideo, "GemsVideo"},
      {keys::reviveGame, "ReviveGame"},
      {keys::lifeRevive, "LifeRevive"},
      {keys::timeRevive, "TimeRevive"},
      {keys::sharkRevive, "SharkRevive"},
      {keys::rewarded, "Rewarded"},
      {keys::jsonVersionOnDevice, "JsonVersionOnDevice"},
      {tags::blueShark, "Shark"},
      {tags::blackShark, "AttackShark"},
      {tags::whiteShark, "WhiteShark"},
      {tags::environment, "Environment"},
      {tags::stick, "Stick"},
      {tags::untagged, "Untagged"},
      {tags::boat, "Boat"},
      {tags::treasure, "Treasure"},
      {tags::prototype, "prototype"},
  };
  for (const auto& [name, spelt] : names) EXPECT_STREQ(name, spelt);
}

}  // namespace
