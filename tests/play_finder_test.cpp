// Finding sharks on the real gameplay scene: markers of one screen size over the wanted
// sharks whatever the zoom, a ring when one is under the crosshair, the edge pointer to the
// nearest one out of the picture (colour by kind, with its distance) in both views, and the
// sniper view's bearing strip with the radar's dots where they lie.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/LookController.h"
#include "engine/render.h"
#include "hero/PlayerController.h"
#include "play/SharkFinder.h"
#include "sharks/Radar.h"
#include "sharks/SharkMoving.h"
#include "sharks/SharkSpawner.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// Runs each test on a level already in play and lays the blue sharks at a chosen distance and
// bearing from the camera in use. The order matters: pick the view first, then place the sharks,
// then run at least one frame, because the tests read what SharkFinder worked out during that
// frame. Placement and expected values share one eye, so a bearing in degrees maps directly to a
// pointer angle or a strip offset.
class Finder : public PlayScene {
 protected:
  void SetUp() override {
    PlayScene::SetUp();
    startPlaying();
    frames(2);
  }
  static SharkFinder& finder() { return *SharkFinder::instance; }
  static void sniper() {
    PlayerController::instance->gunbuttonClicked();
    frames(3);
  }
  // The camera follows the view, so sniper() has to come before sharksAt(); sharks placed earlier
  // would lie relative to the boat camera.
  static const eng::Transform& eye() {
    PlayerController& pc = *PlayerController::instance;
    return pc.sniperView() ? pc.fpsCamera->transform() : pc.boatCamera->transform();
  }
  // Every wanted shark laid still at `distance`, `degrees` right of the view (negative left).
  static void sharksAt(float distance, float degrees) {
    // Pitch is dropped so that the bearing is measured on the horizontal plane, and the vector is
    // normalised again because flattening shortens it. With f = (0, 0, 1), right becomes (1, 0,
    // 0).
    glm::vec3 f = eye().forward();
    f.y = 0.f;
    f = glm::normalize(f);
    const glm::vec3 right(f.z, 0.f, -f.x);
    const float a = glm::radians(degrees);
    int i = 0;
    for (const auto& ref : SharkSpawner::instance->sceneBlueSharks) {
      eng::GameObject* s = ref.get();
      if (!s || !s->activeInHierarchy()) continue;
      // Sharks share one bearing and stand 15 apart, so the first active one is the nearest: a
      // distance of 120 gives 120, 135, 150. Inactive entries are skipped before i grows and leave
      // no gap.
      glm::vec3 at = eye().position() + (f * std::cos(a) + right * std::sin(a)) * (distance + 15.f * i++);
      at.y = -0.15f;
      s->transform().setPosition(at);
      // With its movement left on, a shark could swim off the spot during the frames that follow.
      s->getComponent<SharkMoving>()->setEnabled(false);
    }
  }
  // The first marker showing, or null when none is, so callers check before using it.
  static eng::Image* shownMarker() {
    for (const auto& m : finder().markers)
      if (m && m->gameObject()->activeInHierarchy()) return m.get();
    return nullptr;
  }
};

TEST_F(Finder, MarkersKeepOneScreenSizeWhateverTheZoomAndRingTheSharkUnderTheCrosshair) {
  sniper();
  // Six degrees is far enough off the crosshair for no ring, yet still inside the narrowest zoom
  // checked below.
  sharksAt(90.f, 6.f);
  frames(1);
  ASSERT_GE(finder().markersShown, 1);
  const float unzoomed = eng::UI::rectOf(shownMarker()->gameObject()).width;
  eng::Gun& gun = *eng::GunHandler::instance->first();
  tap("ZoomControls/ZoomButton");
  gun.zoomIndex = static_cast<int>(gun.zoomFovList.size()) - 1;  // the narrowest
  frames(60);
  ASSERT_LT(PlayerController::instance->fpsCamera->fieldOfView, 12.f);
  ASSERT_NE(shownMarker(), nullptr) << "still in the narrow view";
  EXPECT_FLOAT_EQ(eng::UI::rectOf(shownMarker()->gameObject()).width, unzoomed);
  EXPECT_FALSE(finder().onTarget);
  // On the nearest shark: its marker becomes the ring.
  tap("ZoomControls/ZoomButton");
  frames(30);
  eng::GameObject* nearest = nullptr;
  for (const auto& ref : SharkSpawner::instance->sceneBlueSharks)
    if (ref && ref->activeInHierarchy() &&
        (!nearest || glm::distance(ref->transform().position(), eye().position()) <
                         glm::distance(nearest->transform().position(), eye().position())))
      nearest = ref.get();
  ASSERT_NE(nearest, nullptr);
  auto& look = *PlayerController::instance->player->getComponent<eng::LookController>();
  const eng::Camera& cam = *PlayerController::instance->fpsCamera;
  // Aims in steps: each pass measures the remaining error, feeds it in as look input and runs a
  // frame, so the view closes in on the shark even if one input does not land exactly.
  for (int i = 0; i < 40; ++i) {
    const glm::vec3 f = cam.transform().forward();
    const glm::vec3 to = glm::normalize(nearest->transform().position() + glm::vec3(0.f, 0.2f, 0.f) -
                                        cam.transform().position());
    const glm::vec3 flat = glm::normalize(glm::vec3(f.x, 0.f, f.z));
    const glm::vec3 right(flat.z, 0.f, -flat.x);
    // Positive when the shark is to the right: at 6 degrees right the two products are in the
    // ratio sin 6 to cos 6, which gives 6.
    const float yawErr = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, flat)));
    // Own elevation minus the shark's, so positive when the shark is below the line of sight: a
    // level view and a shark at -2 degrees give 2.
    const float pitchErr = glm::degrees(std::asin(f.y) - std::asin(to.y));
    // Degrees turned by one unit of input, which shrinks with the field of view: at half of
    // referenceFov the same turn takes twice the input.
    const float perUnit = look.sensitivityX * cam.fieldOfView / look.referenceFov;
    look.setAimDirection({yawErr / perUnit, pitchErr / perUnit});
    frames(1);
  }
  ASSERT_TRUE(finder().onTarget);
  // The ring stands on the shark itself, in place of its marker.
  eng::Image* ring = find("SharkFinder/OnTarget")->getComponent<eng::Image>();
  ASSERT_TRUE(ring->gameObject()->activeInHierarchy());
  EXPECT_EQ(ring->sprite, finder().onTargetSprite);
  const glm::vec3 onScreen = cam.worldToScreenPoint(nearest->transform().position());
  EXPECT_NEAR(eng::UI::rectOf(ring->gameObject()).centre().x, onScreen.x, 2.f);
  EXPECT_NEAR(eng::UI::rectOf(ring->gameObject()).centre().y, onScreen.y, 2.f);
}

TEST_F(Finder, ThePointerTurnsToTheNearestWantedSharkOutOfThePictureInBothViews) {
  struct Case {
    bool sniperView;
    float degrees;
    float angle;  // the pointer's turn: 0 up, 90 left, -90 right, 180 down
    bool rightEdge;
  };
  // The boat cases come first because the loop never leaves the sniper view once it has entered
  // it.
  for (const Case c :
       {Case{false, 100.f, -90.f, true}, Case{false, 180.f, 180.f, false}, Case{true, -90.f, 90.f, false}}) {
    SCOPED_TRACE(std::string(c.sniperView ? "sniper" : "boat") + " view, " + std::to_string(c.degrees));
    if (c.sniperView && !PlayerController::instance->sniperView()) sniper();
    sharksAt(120.f, c.degrees);
    frames(1);
    ASSERT_TRUE(finder().pointerShown);
    EXPECT_EQ(finder().markersShown, 0);
    // The remainder wraps the difference into -180 to 180, so a pointer at -175 counts as 5 away
    // from 180, not 355.
    EXPECT_NEAR(std::remainder(finder().pointerAngle - c.angle, 360.f), 0.f, 25.f);
    EXPECT_NEAR(finder().pointerDistance, 120, 15);
    const glm::vec2 canvas = eng::UI::canvasSize();
    // A false rightEdge means the edge goes unchecked, not that the left one is expected.
    if (c.rightEdge) {
      EXPECT_GT(finder().pointerX, canvas.x - 100.f);
    }
    EXPECT_EQ(finder().pointerArrow->color, finder().blueColour) << "a blue shark's colour";
    EXPECT_EQ(find("SharkFinder/Pointer/Distance")->getComponent<eng::Text>()->text,
              std::to_string(finder().pointerDistance) + " m");
  }
  // Nothing wanted, nothing pointed at.
  ui().targetBlueSharks = 0;
  frames(1);
  EXPECT_FALSE(finder().pointerShown);
  EXPECT_EQ(finder().markersShown, 0);
}

TEST_F(Finder, TheBearingStripShowsTheRadarsDotsWhereTheyLieInTheSniperViewOnly) {
  EXPECT_FALSE(active("BearingStrip")) << "the boat view has the radar itself";
  sniper();
  sharksAt(100.f, 30.f);
  frames(1);
  ASSERT_TRUE(active("BearingStrip"));
  // The strip should show one dot for each radar object whose owner is active, whatever its kind.
  int live = 0;
  for (const RadarObject& r : Radar::radObjects())
    if (r.owner() && r.owner()->activeInHierarchy()) ++live;
  EXPECT_EQ(finder().stripDotsShown, live);
  // The blue sharks' dots stand right of the middle, half way to the end (30 of 60 degrees).
  int rightOfMiddle = 0;
  for (const auto& d : finder().stripDots)
    if (d && d->gameObject()->activeInHierarchy() && d->sprite && d->sprite->name == "BlueSharkDot") {
      const float x = d->getComponent<eng::RectTransform>()->anchoredPosition.x;
      EXPECT_GT(x, 0.f);
      if (std::fabs(x - 0.5f * finder().stripHalfWidth) < 25.f) ++rightOfMiddle;
    }
  EXPECT_GE(rightOfMiddle, 1);
}

TEST_F(Finder, MarkersAndThePointerAreDrawnOverTheControlsAndNotOverPanels) {
  eng::GameObject* canvas = find("GameplayRoot/HudCanvas");
  const auto& kids = canvas->children();
  // Position among the canvas's children, or -1 if the name is absent. Later children are drawn
  // over earlier ones, so a larger index means on top.
  const auto at = [&](const char* n) {
    for (std::size_t i = 0; i < kids.size(); ++i)
      if (kids[i]->name == n) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(at("SharkFinder"), 0);
  for (const char* c : {"BoatHide", "ZoomControls", "RadarFrame", "PauseButton", "TargetHide"})
    EXPECT_GT(at("SharkFinder"), at(c)) << c;
  // A shark straight behind brings the pointer up first, so the pause has something to hide.
  sharksAt(120.f, 180.f);
  frames(1);
  ASSERT_TRUE(finder().pointerShown);
  tap("PauseButton");
  frames(1);
  EXPECT_FALSE(active("SharkFinder")) << "the pause panel has the screen";
}

}  // namespace
