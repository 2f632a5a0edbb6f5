// sharkhunt_shots: the game itself (the same command line, scripts and --screenshot) with
// one more scriptable class, ShotStage, that puts things in front of the camera for the
// picture gallery of `make shots` (tools/shots.sh):
//   call ShotStage.shark KIND METRES   a pooled shark (0 blue, 1 black, 2 white) that far
//                                      ahead of the main camera, crossing the view, held there
//   call ShotStage.sharkPose KIND METRES HEIGHT TURN SIDE   the same, HEIGHT over the water,
//                                      turned TURN degrees and SIDE metres to the right
//   call ShotStage.hunter KIND METRES  the same shark heading for the camera, steering itself
//   call ShotStage.sharkInSight KIND   a still shark where the crosshair meets the water
//   call ShotStage.splash METRES       a splash that far ahead, on the water
//   call ShotStage.blood METRES        a shark's blood that far ahead, on the water
// The staged shark keeps its animations (swimming, the jaw) but not its own steering: it is
// held where it was put until it is shot.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "app/App.h"
#ifdef SH_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif
#include "engine/bindings.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "sharks/SharkMoving.h"

namespace {

// The camera the player looks through: the topmost enabled one that draws the world over
// the whole screen (the sky cameras under it draw no layer).
eng::Camera* viewCamera() {
  static std::vector<eng::Camera*> cams;
  eng::Camera::enabledByDepth(cams);
  eng::Camera* best = nullptr;
  for (eng::Camera* c : cams)
    if (c->cullingMask != 0 && c->viewport.width >= 0.99f && c->viewport.height >= 0.99f) best = c;
  return best;
}

// A point `metres` ahead of the view camera along its level forward, at the water line.
bool ahead(float metres, glm::vec3& at, glm::vec3& forward) {
  eng::Camera* cam = viewCamera();
  if (!cam) {
    eng::Log::warn("shots: no main camera to stage in front of");
    return false;
  }
  const glm::vec3 f = cam->transform().forward();
  forward = glm::length(glm::vec2(f.x, f.z)) > 1e-4f ? glm::normalize(glm::vec3(f.x, 0.f, f.z))
                                                     : glm::vec3(0.f, 0.f, 1.f);
  at = cam->transform().position() + forward * metres;
  at.y = 0.f;
  return true;
}

class ShotStage : public eng::Component {
  ENG_COMPONENT(ShotStage)
 public:
  void shark(int kind, float metres) { place(kind, metres, -0.15f, -20.f, 0.f, false); }
  // A shark that far ahead, heading for the camera under its own steering (an attacker
  // hunts the boat from there).
  void hunter(int kind, float metres) { place(kind, metres, -0.15f, 90.f, 0.f, true); }
  // The same at `height` over the water, turned `turn` degrees from crossing the view.
  void sharkPose(int kind, float metres, float height, float turn, float side) {
    place(kind, metres, height, turn, side, false);
  }
  void place(int kind, float metres, float height, float turn, float side, bool steering) {
    static const char* const names[] = {"BlueShark", "BlackShark", "WhiteShark"};
    if (kind < 0 || kind > 2) return;
    glm::vec3 at, forward;
    if (!ahead(metres, at, forward)) return;
    // The last pooled shark of that kind (the spawner takes the first ones).
    eng::GameObject* found = nullptr;
    for (const auto& o : eng::World::get().objects()) {
      if (o->removalPending()) continue;
      const std::string& n = o->name;
      if (n.rfind(names[kind], 0) == 0 && n.size() > std::string(names[kind]).size() && o->child("Body"))
        found = o.get();
    }
    if (!found) {
      eng::Log::warn(std::string("shots: no pooled ") + names[kind]);
      return;
    }
    found->setActive(true);
    if (auto* m = found->getComponent<SharkMoving>()) m->setEnabled(steering);
    if (auto* m = found->getComponent<AttackSharkMoving>()) m->setEnabled(steering);
    if (auto* m = found->getComponent<GoldenAttackShark>()) m->setEnabled(steering);
    for (const char* marker : {"HelpMarker", "Help"})
      if (auto* help = found->child(marker)) help->setActive(false);
    // Crossing the view from left to right, a little turned towards the camera.
    const float yaw = glm::degrees(std::atan2(forward.x, forward.z)) + 90.f + turn;
    const glm::vec3 right(forward.z, 0.f, -forward.x);
    found->transform().setPosition(at + right * side + glm::vec3(0.f, height, 0.f));
    found->transform().setEulerAngles(glm::vec3(0.f, yaw, 0.f));
    // Held there until it is shot: its roaming runs in sequences that a disabled component
    // still runs (the blue shark swam off and leapt with a splash between the script's lines).
    held_ = steering ? nullptr : found;
    heldTag_ = found->tag;
    heldAt_ = found->transform().position();
    heldTurn_ = found->transform().rotation();
    const glm::vec3 p = found->transform().position();
    eng::Log::info("shots: " + found->name + " at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " +
                   std::to_string(p.z) + (found->activeInHierarchy() ? "" : " (inactive)") + " before " +
                   viewCamera()->gameObject()->name);
  }
  // A still shark where the crosshair's line meets the water (the view must look down at it),
  // for a shot that hits.
  void sharkInSight(int kind) {
    eng::Camera* cam = viewCamera();
    if (!cam) return;
    const glm::vec3 f = cam->transform().forward(), p = cam->transform().position();
    if (f.y > -0.01f) {
      eng::Log::warn("shots: the view does not look down at the water");
      return;
    }
    const float metres = (p.y + 0.05f) / -f.y;
    const float level = metres * std::sqrt(f.x * f.x + f.z * f.z);
    eng::Log::info("shots: a shark in sight " + std::to_string(static_cast<int>(level)) + " m ahead");
    place(kind, level, 0.f, -90.f, 0.f, false);  // along the line of the shot
  }
  void effect(eng::ParticleKind kind, float metres, int burst) {
    glm::vec3 at, forward;
    if (!ahead(metres, at, forward)) return;
    auto* o = eng::GameObject::create("ShotEffect");
    // A little to the right, clear of the boat and the hero in the boat view.
    const glm::vec3 right(forward.z, 0.f, -forward.x);
    o->transform().setPosition(at + right * (metres * 0.3f) + glm::vec3(0.f, 0.1f, 0.f));
    auto* ps = o->addComponent<eng::ParticleSystem>(kind);
    if (burst > 0) ps->burstCount = burst;
    ps->play();
  }
  void lateUpdate() override {
    eng::GameObject* o = held_.get();
    if (!o) return;
    if (o->tag != heldTag_) {  // shot: its death plays out as in the game
      held_ = nullptr;
      return;
    }
    if (auto* m = o->getComponent<SharkMoving>()) m->stopAllSequences();
    if (auto* m = o->getComponent<AttackSharkMoving>()) m->stopAllSequences();
    if (auto* m = o->getComponent<GoldenAttackShark>()) m->stopAllSequences();
    o->transform().setPosition(heldAt_);
    o->transform().setRotation(heldTurn_);
  }
  void splash(float metres) { effect(eng::ParticleKind::Splash, metres, 60); }
  void blood(float metres) { effect(eng::ParticleKind::Blood, metres, 0); }

  static inline eng::Ref<ShotStage> live;

 private:
  eng::Ref<eng::GameObject> held_;
  std::string heldTag_;
  glm::vec3 heldAt_{0.f};
  glm::quat heldTurn_{1.f, 0.f, 0.f, 0.f};
};

ENG_DEFINE_COMPONENT(ShotStage) {
  b.op("shark", &ShotStage::shark);
  b.op("sharkPose", &ShotStage::sharkPose);
  b.op("hunter", &ShotStage::hunter);
  b.op("sharkInSight", &ShotStage::sharkInSight);
  b.op("splash", &ShotStage::splash);
  b.op("blood", &ShotStage::blood);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SH_HAVE_SDL
  setWindowOpener(&eng::createSdlBackend);  // the gallery's program has the window linked in
#endif
  // The stage lives in whatever scene is running when the script first calls it.
  eng::Registry::define("ShotStage").instance = []() -> eng::Component* {
    if (!ShotStage::live.get())
      ShotStage::live = eng::GameObject::create("ShotStage")->addComponent<ShotStage>();
    return ShotStage::live.get();
  };
  return runSharkHunt(argc, argv);
}
