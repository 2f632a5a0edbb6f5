// The UI's draw list is walked again only when the world's objects change; every change that
// alters what is drawn (or in which order) shows in the next frame's list, and frames in which
// nothing changes keep it as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

using namespace eng;

namespace {

class DrawList : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
  }
  void TearDown() override { Engine::reset(); }

  static GameObject* canvas(const std::string& name, int sortOrder) {
    auto* o = GameObject::create(name);
    o->addComponent<Canvas>()->sortOrder = sortOrder;
    o->addComponent<RectTransform>()->stretch();
    return o;
  }
  static Image* image(GameObject* parent, const std::string& name) {
    auto* o = uiRect(parent, name, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    return addImage(o, Color::white);
  }
  // The names of the drawn graphics' objects, back to front.
  static std::string drawn() {
    std::string out;
    for (const Graphic* g : UI::drawList()) out += (out.empty() ? "" : " ") + g->gameObject()->name;
    return out;
  }
};

TEST_F(DrawList, EveryChangeToWhatIsDrawnShowsInTheNextFrame) {
  GameObject* back = canvas("Back", 0);
  GameObject* front = canvas("Front", 5);
  Image* a = image(back, "a");
  Image* b = image(back, "b");
  Image* c = image(front, "c");
  auto* camObject = GameObject::create("Cam");
  auto* cam = camObject->addComponent<Camera>();
  Engine::frames(2);
  ASSERT_EQ(drawn(), "a b c");

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* expected;
  };
  Image* added = nullptr;
  const Step steps[] = {
      {"nothing changes", [] {}, "a b c"},
      {"an object is switched off", [&] { a->gameObject()->setActive(false); }, "b c"},
      {"and on again", [&] { a->gameObject()->setActive(true); }, "a b c"},
      {"a graphic is disabled", [&] { b->setEnabled(false); }, "a c"},
      {"and enabled again", [&] { b->setEnabled(true); }, "a b c"},
      {"a parent is switched off", [&] { back->setActive(false); }, "c"},
      {"and on again", [&] { back->setActive(true); }, "a b c"},
      {"a graphic is added", [&] { added = image(front, "d"); }, "a b c d"},
      {"an object moves to the front canvas", [&] { a->gameObject()->setParent(front, false); }, "b c d a"},
      {"the canvases swap their order", [&] { back->getComponent<Canvas>()->sortOrder = 9; }, "c d a b"},
      {"a canvas follows a camera that is off",
       [&] {
         auto* cv = front->getComponent<Canvas>();
         cv->renderMode = RenderMode::ScreenSpaceCamera;
         cv->worldCamera = cam;
         cam->setEnabled(false);
       },
       "b"},
      {"the camera comes back on", [&] { cam->setEnabled(true); }, "c d a b"},
      {"a graphic is removed", [&] { World::get().destroy(added); }, "c a b"},
      {"an object is removed", [&] { World::get().destroy(c->gameObject()); }, "a b"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    Engine::frame();
    EXPECT_EQ(drawn(), s.expected);
    Engine::frame();  // and the next frame, with nothing changed, keeps it
    EXPECT_EQ(drawn(), s.expected);
  }
}

}  // namespace
