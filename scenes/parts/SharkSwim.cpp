#include "scenes/parts/SharkSwim.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>

#include "engine/time.h"

// After the animator's tracks (order 0), which set the body's pose the ride is added to.
ENG_DEFINE_COMPONENT(SharkSwim) {
  b.order(50);
  b.field("length", &SharkSwim::length);
  b.field("backHeight", &SharkSwim::backHeight);
  b.field("rideAbove", &SharkSwim::rideAbove);
}

float SharkSwim::beatsPerSecond(float speed, float length) {
  // An idle shark still sways about once in two seconds; a racing one beats a few times a
  // second, a larger shark more slowly.
  const float relative = speed / std::max(length, 0.5f);
  return 0.55f + 1.1f * std::min(relative, 2.5f);
}

float SharkSwim::tailSwing(float speed, float length) {
  const float relative = std::min(speed / std::max(length, 0.5f), 2.f);
  return length * (0.05f + 0.035f * relative);
}

float SharkSwim::ride(float depth, float swell, float backHeight, float rideAbove) {
  // Full from just above the surface to a little under it; none for a shark that sinks or
  // is held over the water.
  const float under = std::clamp((1.2f - depth) / 0.8f, 0.f, 1.f);
  const float over = std::clamp((depth + 1.5f) / 0.9f, 0.f, 1.f);
  const float weight = std::min(under, over);
  const float lift = std::max(rideAbove - (backHeight - depth), 0.f);
  // Over a crest the whole rise; into a trough less than half the fall, where a crest
  // nearer the eye would hide a body that sank with the water.
  return weight * (lift + (swell > 0.f ? swell : 0.4f * swell));
}

void SharkSwim::start() {
  if (auto* r = body.get()) material_ = r->material();
  animator_ = gameObject()->getComponent<eng::Animator>();
  phaseId_ = eng::Material::propertyId("_SwimPhase");
  swingId_ = eng::Material::propertyId("_SwimAmplitude");
  waveId_ = eng::Material::propertyId("_SwimWave");
  lengthId_ = eng::Material::propertyId("_SwimLength");
  if (material_) {
    material_->setFloat(waveId_, glm::two_pi<float>() / (length * 1.05f));  // about one wave along the body
    material_->setFloat(lengthId_, length);
  }
  phase_ = static_cast<float>(reinterpret_cast<std::uintptr_t>(this) % 628) * 0.01f;  // not all in step
  // The sea: the scene's water surface (looked for once, when the shark first swims).
  if (!water_.get())
    for (eng::MeshRenderer* r : eng::MeshRenderer::all()) {
      const auto& m = r->sharedMaterial();
      if (m && m->role() == eng::RenderRole::Water && !r->removalPending()) {
        water_ = r;
        break;
      }
    }
}

void SharkSwim::rideTheSwell(float dt) {
  eng::MeshRenderer* b = body.get();
  if (!b) return;
  eng::Transform& bt = b->transform();
  // What the tracks set this frame: the last ride taken off again when nothing has moved
  // the body since it was added.
  glm::vec3 pose = bt.localPosition;
  if (pose == wrote_) pose -= rideLocal_;
  float want = 0.f;
  const eng::MeshRenderer* w = water_.get();
  const eng::Animator* a = animator_.get();
  const bool leaping = a && (a->isInState(attack_) || a->isInState(eating_));
  if (w && w->sharedMaterial() && w->gameObject()->activeInHierarchy()) {
    const eng::Transform& root = transform();
    const glm::vec3 at = root.transformPoint(pose);
    const float level = w->transform().position().y;
    const float scale = root.lossyScale().y;
    const float swell =
        eng::Swell::height(*w->sharedMaterial(), at.x, at.z, static_cast<float>(eng::Time::unscaledTime()));
    want = ride(level - root.position().y, swell, backHeight * scale, rideAbove);
  }
  // Out of the leap and back into it eased, so the body never jumps.
  follow_ += ((leaping ? 0.f : 1.f) - follow_) * std::min(dt * 4.f, 1.f);
  ride_ = want * follow_;
  const glm::vec4 local = transform().worldToLocal() * glm::vec4(0.f, ride_, 0.f, 0.f);
  rideLocal_ = glm::vec3(local);
  bt.localPosition = pose + rideLocal_;
  wrote_ = bt.localPosition;
}

void SharkSwim::lateUpdate() {
  const float dt = eng::Time::deltaTime();
  const glm::vec3 at = transform().position();
  if (!placed_ || dt <= 0.f) {
    last_ = at;
    placed_ = true;
    if (dt <= 0.f) return;
  }
  // Speed over the water, smoothed so a turn or a frame's hitch does not jerk the beat.
  const glm::vec3 moved = at - last_;
  last_ = at;
  const float now = std::min(std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt, 30.f);
  speed_ += (now - speed_) * std::min(dt * 3.f, 1.f);

  const eng::Animator* a = animator_.get();
  const bool dying = a && a->isInState(dying_);
  const bool biting = a && (a->isInState(attack_) || a->isInState(eating_));
  // Dying the beat dies away; attacking the body thrashes.
  const float target = dying ? 0.f : tailSwing(biting ? length * 1.5f : speed_, length);
  swing_ += (target - swing_) * std::min(dt * (dying ? 1.2f : 2.5f), 1.f);
  phase_ += glm::two_pi<float>() * beatsPerSecond(biting ? length * 2.f : speed_, length) * dt;
  if (phase_ > 1000.f) phase_ = std::fmod(phase_, glm::two_pi<float>());
  if (material_) {
    material_->setFloat(phaseId_, phase_);
    material_->setFloat(swingId_, swing_);
  }

  rideTheSwell(dt);

  // The jaw: wide and snapping in the attack, chewing while eating, agape when dead; shut
  // again (as it was) after.
  if (auto* j = jaw.get()) {
    if (biting || dying) {
      bite_ += dt;
      const float want = dying ? 0.35f : 0.55f + 0.45f * std::sin(bite_ * 9.f);
      jawOpen_ += (want - jawOpen_) * std::min(dt * 10.f, 1.f);
      j->transform().setLocalEulerAngles(glm::vec3(35.f * jawOpen_, 0.f, 0.f));
      jawDriven_ = true;
    } else if (jawDriven_) {
      jawOpen_ += (0.f - jawOpen_) * std::min(dt * 6.f, 1.f);
      j->transform().setLocalEulerAngles(glm::vec3(35.f * jawOpen_, 0.f, 0.f));
      if (jawOpen_ < 0.01f) jawDriven_ = false;
    }
  }
}
