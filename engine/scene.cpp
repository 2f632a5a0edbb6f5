/*
 * Keeps a tree of objects with components, computes their placement through the parent chain and
 * drives their life cycle. A component is attached and woken, then enabled, then queued for its
 * start; the step loops skip it until that start has run and until flushNewComponents has merged
 * it into the ordered lists. Removal is in two parts: destroy only marks and queues, and
 * processRemovals runs the last callbacks and frees the memory. The lists hold raw pointers and
 * each component notes its own index in them, so entries are emptied first and closed up later,
 * outside a step loop. Nearly every callback can re-enter the World, which is why flags are set
 * before calls and checked again after them.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/time.h"

namespace eng {

// --- Euler angles ----------------------------------------------------------------------

glm::quat eulerToQuat(const glm::vec3& d) {
  // A turn about one axis (a heading, a spin) needs one rotation: the same quaternion the
  // product below gives, as the other two factors are exactly the identity.
  if (d.x == 0.f && d.z == 0.f) return glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
  if (d.x == 0.f && d.y == 0.f) return glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
  glm::vec3 r = glm::radians(d);
  glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // The rightmost factor turns a vector first: z, then x, then y. quatToEuler takes its matrix
  // apart in this same order, so the two must change together.
  return qy * qx * qz;
}

// Brings an angle into [0, 360): -30 becomes 330 and 725 becomes 5. The last test is for tiny
// negative values: -1e-9 plus 360 rounds to exactly 360 in a float and has to become 0.
static float wrapDegrees(float a) {
  a = std::fmod(a, 360.f);
  if (a < 0) a += 360.f;
  if (a >= 360.f) a -= 360.f;
  return a;
}

glm::vec3 quatToEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; R = Ry * Rx * Rz.
  float r12 = m[2][1];
  // This matrix entry is minus the sine of x. Rounding can leave it slightly outside [-1, 1],
  // where asin gives NaN, hence the clamp.
  float x = std::asin(std::clamp(-r12, -1.f, 1.f));
  float y, z;
  if (std::fabs(r12) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x within about a quarter of a degree of straight up or down, y and z turn about the
    // same line and cannot be told apart. The whole turn is given to y and z is set to 0, which
    // still describes the same rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

// Builds a rotation whose z axis points along dir, with y as near to up as it can be. A direction
// shorter than 1e-6 gives the identity.
glm::quat lookRotation(const glm::vec3& dir, const glm::vec3& up) {
  float len = glm::length(dir);
  if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = dir / len;
  glm::vec3 r = glm::cross(up, f);
  // When up is parallel to the direction the cross product vanishes, so another axis stands in.
  // Looking along (0, 1, 0) with the same up, r becomes (-1, 0, 0) and u becomes (0, 0, 1). The
  // fixed x axis below covers a direction that lies along z as well.
  if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
  r = glm::normalize(r);
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

// --- Transform -------------------------------------------------------------------------

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = localMatrix();
  // Walks from the object to its root, putting each parent's matrix on the left, so a point passes
  // through the nearest level first and the root last.
  for (GameObject* p = owner_->parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
  return m;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
  Transform* p = parent();
  return p ? p->transformPoint(localPosition) : localPosition;
}

// Stores the position in the parent's space, so that position() gives back the world point asked
// for. This goes through an inverted matrix, so it needs a non-zero scale on every axis of every
// ancestor.
void Transform::setPosition(const glm::vec3& pos) {
  Transform* p = parent();
  localPosition = p ? p->inverseTransformPoint(pos) : pos;
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) q = p->transform().localRotation * q;
  return q;
}

void Transform::setRotation(const glm::quat& q) {
  Transform* p = parent();
  // The parents' rotation is taken off on the left, because rotation() puts it on there.
  // Normalizing keeps rounding errors from building up over repeated turns.
  localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
}

// Multiplies the scales axis by axis and ignores the rotations between the levels. Under a rotated
// child of an unevenly scaled parent the result is therefore an approximation, not the true world
// scale.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale;
  for (GameObject* p = owner_->parent(); p; p = p->parent()) s *= p->transform().localScale;
  return s;
}

void Transform::translate(const glm::vec3& d, Space space) {
  if (!owner_->parent()) {  // a root object: its local placement is its world placement
    localPosition += space == Space::Self ? localRotation * d : d;
    return;
  }
  if (space == Space::Self)
    setPosition(position() + rotation() * d);
  else
    setPosition(position() + d);
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// first needs no parent, as it changes the local rotation alone.
void Transform::rotate(const glm::vec3& e, Space space) {
  glm::quat q = eulerToQuat(e);
  if (space == Space::Self)
    localRotation = glm::normalize(localRotation * q);
  else
    setRotation(q * rotation());
}

// Swings the position about the point and turns the object by the same amount, so it keeps the
// same side towards the point. An object at (1, 0, 0) turned 90 degrees about the y axis through
// the origin lands at (0, 0, -1). The axis may have any length but zero.
void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 d = target - position();
  if (glm::length(d) > 1e-6f) setRotation(lookRotation(d, up));
}

// Each level's placement applied in turn (scale, rotation, position): the same point as the
// matrix product, without building matrices.
glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
  glm::vec3 r = p;
  for (const Transform* t = this; t; t = t->parent())
    r = t->localPosition + t->localRotation * (t->localScale * r);
  return r;
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocal() * glm::vec4(p, 1.f));
}
// Directions are only rotated: position and scale play no part, so the length is kept. The inverse
// below follows the same rule.
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

// --- Component -------------------------------------------------------------------------

Component::~Component() = default;

Transform& Component::transform() const {
  if (!owner_) throw MissingReference("component without an object");
  return owner_->transform();
}

void Component::setEnabled(bool on) { World::get().setComponentEnabled(this, on); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// Asks only whether the object is active, not whether the component is enabled. In the same way,
// deactivating the object stops the component's sequences, while setComponentEnabled leaves them
// running.
SequenceHandle Component::startSequence(Sequence seq) {
  if (!owner_ || !owner_->activeInHierarchy()) {
    Log::warn("a timed sequence of " + className() + " on '" + (owner_ ? owner_->name : std::string("?")) +
              "' was not started: its object is inactive");
    return {};  // seq's frame goes with it
  }
  return Sequences::start(this, std::move(seq));
}
void Component::stopSequence(SequenceHandle h) { Sequences::stop(h); }
void Component::stopAllSequences() { Sequences::stopOwnedBy(this); }

// The owner may be null or something other than a component; the cast then gives null and the
// message shows question marks instead of names.
void logCallbackError(const Object* owner, const char* callback, const char* what) {
  const auto* c = dynamic_cast<const Component*>(owner);
  std::string who = c ? c->className() : std::string("?");
  std::string obj = c && c->gameObject() ? c->gameObject()->name : std::string("?");
  Log::error(who + " on '" + obj + "' failed in " + callback + ": " + what);
}

// --- Start order ------------------------------------------------------------------------

// The one order of creation calls, starts and updates: by the class's execution order, then
// by creation. A removed component (null, or an empty handle) goes after every live one.
bool World::startsBefore(const Component* a, const Component* b) {
  // Two nulls compare as equal (false both ways), which the sorts need for a consistent order.
  if (!a || !b) return a != nullptr && b == nullptr;
  return a->order_ != b->order_ ? a->order_ < b->order_ : a->seq_ < b->seq_;
}
bool World::refStartsBefore(const Ref<Component>& a, const Ref<Component>& b) {
  return startsBefore(a.get(), b.get());
}

// --- GameObject ------------------------------------------------------------------------

GameObject::GameObject(std::string n) { name = std::move(n); }
GameObject::~GameObject() = default;

GameObject* GameObject::create(std::string name, GameObject* parent, bool active) {
  return World::get().newObject(std::move(name), parent, active);
}

void GameObject::setActive(bool on) { World::get().setObjectActive(this, on); }

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void GameObject::setParent(GameObject* p, bool keep) {
  if (p == parent_ || p == this) return;
  // Walks up from the new parent. Meeting this object on the way means the link would close a
  // ring, and loops that climb to the root would never end.
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) {
      Log::error("setParent: '" + name + "' cannot become a child of its own descendant");
      return;
    }
  // World placement is computed through the parent chain, so it has to be read before the links
  // change.
  glm::vec3 pos = transform_.position();
  glm::quat rot = transform_.rotation();
  glm::vec3 scale = transform_.lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  World::get().noteStructureChange();
  if (keep) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    // Divides the old world scale by the new parent's: a world scale of 2 under a parent of 4
    // becomes a local 0.5. An axis on which the parent's scale is 0 cannot be divided, so it keeps
    // the world value.
    glm::vec3 ps = p ? p->transform_.lossyScale() : glm::vec3(1.f);
    transform_.localScale =
        glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                  ps.z != 0 ? scale.z / ps.z : scale.z);
  }
  World::get().setObjectActive(this, activeSelf_);  // re-evaluate activity under the new parent
}

// Names need not be unique: the first match in child order wins. A child marked for removal is
// passed over although it is still linked, so a replacement with the same name is found at once.
GameObject* GameObject::child(std::string_view n) const {
  for (GameObject* c : children_)
    if (c->name == n && !c->removalPending()) return c;
  return nullptr;
}

// Goes down one name per slash: "Arm/Hand" asks this object for Arm, then Arm for Hand. An empty
// path gives the object itself, and one trailing slash changes nothing. Inactive objects are found
// too, unlike in World::find.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* o = this;
  while (o && !path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    o = o->child(part);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(o);
}

// The mark is kept on the root alone, where dontDestroyOnLoad puts it, so a whole tree survives or
// goes together. An object moved under another root takes on that root's answer.
bool GameObject::survivesLoad() const { return const_cast<GameObject*>(this)->root()->survivor_; }

Component* GameObject::getComponentByName(std::string_view cls) const {
  for (auto& c : components_)
    if (!c->removalPending() && c->className() == cls) return c.get();
  return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) { World::get().attachComponent(this, std::move(c)); }

// --- World -----------------------------------------------------------------------------

World& World::get() {
  static World w;
  return w;
}

// Objects are only ever appended, so objects_ stays in creation order and objectIndex_ names the
// object's own slot. No callbacks run here, as a new object has no components yet.
GameObject* World::newObject(std::string n, GameObject* parent, bool active) {
  auto o = std::unique_ptr<GameObject>(new GameObject(std::move(n)));
  GameObject* raw = o.get();
  ++structure_;
  raw->seq_ = nextSeq_++;
  raw->activeSelf_ = active;
  raw->parent_ = parent;
  if (parent) parent->children_.push_back(raw);
  raw->activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
  raw->objectIndex_ = objects_.size();
  objects_.push_back(std::move(o));
  return raw;
}

void World::attachComponent(GameObject* o, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  ++structure_;
  raw->owner_ = o;
  raw->seq_ = nextSeq_++;
  // The order is copied from the class once and seq_ never changes afterwards, so a component's
  // place in the sorted lists is fixed for its life.
  raw->order_ = raw->classInfo().executionOrder;
  if (raw->name.empty()) raw->name = o->name;
  o->components_.push_back(std::move(c));
  raw->newIndex_ = static_cast<uint32_t>(newComponents_.size());
  newComponents_.push_back(raw);
  // Within a batch the creation calls wait for endBatch, so that they run when the whole template
  // is built.
  if (batchDepth_ > 0) {
    batchComponents_.push_back(raw);
    return;
  }
  if (o->activeInHierarchy_) {
    wake(raw);
    // Everything is checked again because awake may have disabled the component, deactivated its
    // object, or already enabled it through setComponentEnabled, which sets live_.
    if (raw->enabled_ && !raw->live_ && o->activeInHierarchy_) {
      raw->live_ = true;
      guarded(raw, "onEnable", [&] { raw->onEnable(); });
      queueStart(raw);
    }
  }
}

void World::wake(Component* c) {
  if (c->awoken_) return;
  // Set before the call, so that an awake which switches its own object off and on does not run a
  // second time.
  c->awoken_ = true;
  guarded(c, "awake", [&] { c->awake(); });
}

// A component can be enabled many times but starts once. startQueued_ keeps it from being queued
// twice when it is switched off and on before its start has run.
void World::queueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  pendingStarts_.push_back(c);
}

void World::activateComponents(GameObject* o) {
  // Creation calls first (in execution order), then enables.
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->removalPending()) continue;
    wake(c);
    if (!o->activeInHierarchy_) return;  // a creation call deactivated the object
  }
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->removalPending() || !c->enabled_ || c->live_) continue;
    c->live_ = true;
    guarded(c, "onEnable", [&] { c->onEnable(); });
    queueStart(c);
    // A callback that deactivates the object ends the pass. Components not reached yet keep live_
    // false and get their onEnable at the next activation.
    if (!o->activeInHierarchy_) return;
  }
}

void World::deactivateComponents(GameObject* o) {
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // Done for every component, live or not, since a disabled one may still have sequences
    // running.
    Sequences::stopOwnedBy(c);
    if (c->live_) {
      c->live_ = false;
      guarded(c, "onDisable", [&] { c->onDisable(); });
    }
  }
}

// Updates the flags of the whole subtree before any callback runs, and collects only the objects
// whose effective state changed, parents first. If a child is switched off itself, activating its
// parent changes the parent but neither that child nor what is below it.
void World::refreshHierarchy(GameObject* o, bool parentActive, std::vector<GameObject*>& changed) {
  bool now = parentActive && o->activeSelf_;
  if (now != o->activeInHierarchy_) {
    o->activeInHierarchy_ = now;
    changed.push_back(o);
  }
  for (GameObject* c : o->children_) refreshHierarchy(c, now, changed);
}

void World::setObjectActive(GameObject* o, bool on) {
  if (o->activeSelf_ != on) ++structure_;
  o->activeSelf_ = on;
  bool parentActive = !o->parent_ || o->parent_->activeInHierarchy_;
  // The objects whose activity changed, in a list kept per nesting level (activation calls
  // may switch other objects), so that switching allocates nothing once the lists have grown.
  static std::vector<std::unique_ptr<std::vector<GameObject*>>> lists;
  static std::size_t depth = 0;
  if (lists.size() <= depth) lists.push_back(std::make_unique<std::vector<GameObject*>>());
  // The reference stays valid while nested calls grow the outer vector, because each inner list is
  // held by its own pointer.
  std::vector<GameObject*>& changed = *lists[depth];
  changed.clear();
  refreshHierarchy(o, parentActive, changed);
  if (!changed.empty()) ++structure_;
  if (batchDepth_ > 0) return;  // the batch's end runs the calls
  ++depth;
  for (GameObject* g : changed) {
    if (g->removalPending()) continue;
    // Looks at the state as it is now, not as it was when collected: an earlier callback in this
    // loop may have switched the object back. The live_ and awoken_ flags make a repeated pass
    // skip what is already done.
    if (g->activeInHierarchy_)
      activateComponents(g);
    else
      deactivateComponents(g);
  }
  --depth;
}

void World::setComponentEnabled(Component* c, bool on) {
  if (c->enabled_ == on) return;
  c->enabled_ = on;
  ++structure_;
  GameObject* o = c->owner_;
  // The flag is stored in any case; only the calls depend on the moment. If the object is inactive
  // or awake has not run, activateComponents or endBatch reads enabled_ later and makes the call
  // then.
  if (!o || !o->activeInHierarchy_ || batchDepth_ > 0 || !c->awoken_) return;
  if (on && !c->live_) {
    c->live_ = true;
    guarded(c, "onEnable", [&] { c->onEnable(); });
    queueStart(c);
  } else if (!on && c->live_) {
    c->live_ = false;
    guarded(c, "onDisable", [&] { c->onDisable(); });
  }
}

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<Ref<Component>> batch;
  // Taken out before any callback runs. The depth is 0 by now, so an awake that instantiates
  // another template opens and finishes a batch of its own without touching this one.
  batch.swap(batchComponents_);
  std::stable_sort(batch.begin(), batch.end(), refStartsBefore);
  for (auto& r : batch)
    if (Component* c = r.get(); c && c->owner_->activeInHierarchy_ && !c->removalPending()) wake(c);
  // A second pass, so that each awake in the batch comes before the first onEnable: a component
  // can rely in onEnable on its siblings having been created. The conditions are tested anew
  // because those calls may have removed or switched things.
  for (auto& r : batch) {
    Component* c = r.get();
    if (!c || c->removalPending() || !c->awoken_ || !c->enabled_ || c->live_ ||
        !c->owner_->activeInHierarchy_)
      continue;
    c->live_ = true;
    guarded(c, "onEnable", [&] { c->onEnable(); });
    queueStart(c);
  }
}

GameObject* World::instantiate(const Template& t, GameObject* parent) {
  beginBatch();
  GameObject* root = nullptr;
  // The exception is caught here so that endBatch is always reached and the depth stays balanced.
  // After a failure null is returned, but the components attached before it still get their calls.
  try {
    root = t(parent);
  } catch (const std::exception& e) {
    Log::error(std::string("instantiate: the template failed: ") + e.what());
  }
  endBatch();
  return root;
}

GameObject* World::instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
  beginBatch();
  GameObject* root = nullptr;
  try {
    root = t(parent);
    if (root) {
      // Placed while the batch is still open, so awake and onEnable already see the final position
      // and rotation. Both are world values, even under a parent.
      root->transform().setPosition(position);
      root->transform().setRotation(rotation);
    }
  } catch (const std::exception& e) {
    Log::error(std::string("instantiate: the template failed: ") + e.what());
  }
  endBatch();
  return root;
}

void World::destroy(Object* o, float delay) {
  if (!o || o->removalPending_) return;
  if (delay > 0.f) {
    // Only a handle and a due time are noted. The object is not marked until then, so it stays
    // findable and active, and an earlier removal just empties the handle.
    delayed_.push_back({Ref<Object>(o), Time::time() + delay});
    return;
  }
  // From here lookups and step loops skip the object, but its memory stays until processRemovals,
  // so a callback may destroy its own object or component and still return normally.
  o->removalPending_ = true;
  ++structure_;
  removals_.push_back(Ref<Object>(o));
}

void World::dontDestroyOnLoad(GameObject* o) {
  if (o) o->root()->survivor_ = true;
}

GameObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->removalPending() && o->tag == tag) return o.get();
  return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->removalPending() && o->tag == tag) out.push_back(o.get());
}

// The first name may match an object at any depth, not only a root. If the rest of the path fails
// there, the search goes on: with two objects named Door of which only the second has a Handle,
// "Door/Handle" finds the second one's.
GameObject* World::find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& o : objects_) {
    if (!o || o->removalPending() || !o->activeInHierarchy_ || o->name != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (GameObject* g = o->find(path.substr(slash + 1)); g && g->activeInHierarchy_) return g;
  }
  return nullptr;
}

void World::flushNewComponents() {
  if (newComponents_.empty() || stepping_ > 0) return;  // a step loop's additions wait for its end
  // The gaps must be closed first: a null sorts after every live component, so the merge below
  // would stop at it and put the new entries in the wrong place.
  if (updateListDirty_) compactLists();
  constexpr uint8_t allIdle = Component::kIdleFixed | Component::kIdleUpdate | Component::kIdleLate;
  // The new ones in order, merged into each list: linear in the lists, however many arrive.
  std::erase(newComponents_, nullptr);
  std::sort(newComponents_.begin(), newComponents_.end(), startsBefore);
  // A plain merge of two sorted runs. With 1, 4, 9 in the list and 3, 10 arriving, the result is
  // 1, 3, 4, 9, 10. Places shift, so every index is written again afterwards.
  auto mergeInto = [this](std::vector<Component*>& list, auto&& joins, uint32_t Component::*index) {
    mergeScratch_.clear();
    std::size_t i = 0;
    for (Component* c : newComponents_) {
      if (!joins(c)) continue;
      while (i < list.size() && startsBefore(list[i], c)) mergeScratch_.push_back(list[i++]);
      mergeScratch_.push_back(c);
    }
    mergeScratch_.insert(mergeScratch_.end(), list.begin() + static_cast<std::ptrdiff_t>(i), list.end());
    list.swap(mergeScratch_);
    for (std::size_t k = 0; k < list.size(); ++k) list[k]->*index = static_cast<uint32_t>(k);
  };
  for (Component* c : newComponents_) {
    c->newIndex_ = Component::kNoIndex;
    // The steps the class lacks are known now: a component with none of them never joins
    // the step list, however long it stays hidden.
    const ClassInfo& info = c->classInfo();
    c->idleSteps_ |= static_cast<uint8_t>((info.hasFixedUpdate ? 0 : Component::kIdleFixed) |
                                          (info.hasUpdate ? 0 : Component::kIdleUpdate) |
                                          (info.hasLateUpdate ? 0 : Component::kIdleLate));
  }
  mergeInto(
      updateList_, [](Component*) { return true; }, &Component::updateIndex_);
  mergeInto(
      stepList_, [](Component* c) { return c->idleSteps_ != allIdle; }, &Component::stepIndex_);
  newComponents_.clear();
}

void World::runPendingStarts() {
  if (pendingStarts_.empty()) return;
  startScratch_.clear();
  // Starts queued by a start() collect in the emptied pendingStarts_ and wait for the next call,
  // so this loop cannot be extended while it runs.
  startScratch_.swap(pendingStarts_);
  std::stable_sort(startScratch_.begin(), startScratch_.end(), refStartsBefore);
  for (auto& r : startScratch_) {
    Component* c = r.get();
    if (!c) continue;
    // Cleared even when the start is skipped below; otherwise a component disabled before its
    // start could never be queued again.
    c->startQueued_ = false;
    if (c->started_ || c->removalPending() || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    guarded(c, "start", [&] { c->start(); });
  }
  startScratch_.clear();
}

// Null entries (removed components) may appear in the lists; they are compacted at the end
// of the frame.
// One loop for the fixed, normal and late updates. Indexing, not iterators: a callback may
// add components, and those wait for the next frame's flush. The step is chosen at compile
// time so each call stays a plain virtual call (a member pointer cost a tenth of the frame).
// A component whose class has none of the three steps leaves the step list once each
// default step has been seen.
template <World::Step S>
void World::runStep() {
  constexpr uint8_t allIdle = Component::kIdleFixed | Component::kIdleUpdate | Component::kIdleLate;
  constexpr uint8_t idle = S == Step::Fixed    ? Component::kIdleFixed
                           : S == Step::Normal ? Component::kIdleUpdate
                                               : Component::kIdleLate;
  // While this is above zero no list is merged or compacted, so index i keeps naming the same
  // entry even if a callback attaches components or switches objects.
  ++stepping_;
  for (std::size_t i = 0; i < stepList_.size(); ++i) {
    Component* c = stepList_[i];
    if (c && c->idleSteps_ == allIdle) {
      stepList_[i] = nullptr;
      c->stepIndex_ = Component::kNoIndex;
      updateListDirty_ = true;
      continue;
    }
    // The started_ test keeps a component from being updated before its start, even when it is
    // already in the list.
    if (!c || (c->idleSteps_ & idle) || !c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy_ ||
        c->removalPending())
      continue;
    if constexpr (S == Step::Fixed)
      guarded(c, "fixedUpdate", [c] { c->fixedUpdate(); });
    else if constexpr (S == Step::Normal)
      guarded(c, "update", [c] { c->update(); });
    else
      guarded(c, "lateUpdate", [c] { c->lateUpdate(); });
  }
  --stepping_;
}

void World::runFixedUpdates() { runStep<Step::Fixed>(); }
void World::runUpdates() { runStep<Step::Normal>(); }
void World::runLateUpdates() { runStep<Step::Late>(); }

void World::removeComponentNow(Component* c) {
  ++structure_;
  Sequences::stopOwnedBy(c);
  if (c->live_) {
    c->live_ = false;
    guarded(c, "onDisable", [&] { c->onDisable(); });
  }
  // Only a component whose awake ran gets onDestroy; one that was never on an active object goes
  // without either call.
  if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
  unlist(c);
  GameObject* o = c->owner_;
  auto& list = o->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // The pointer is moved out and the entry erased first, so the destructor runs when the
      // object no longer lists the component.
      std::unique_ptr<Component> keep = std::move(*it);
      list.erase(it);
      return;  // `keep` deletes the component here
    }
}

// An entry is found through the index the component keeps; an index that does not name it
// (which the lists' upkeep never leaves) falls back to a search.
void World::unlist(Component* c) {
  auto clear = [c](std::vector<Component*>& list, uint32_t& index) {
    if (index < list.size() && list[index] == c)
      list[index] = nullptr;
    else
      std::replace(list.begin(), list.end(), c, static_cast<Component*>(nullptr));
    index = Component::kNoIndex;
  };
  if (c->updateIndex_ != Component::kNoIndex) clear(updateList_, c->updateIndex_);
  if (c->stepIndex_ != Component::kNoIndex) clear(stepList_, c->stepIndex_);
  if (c->newIndex_ != Component::kNoIndex) clear(newComponents_, c->newIndex_);
  updateListDirty_ = true;
}

void World::compactLists() {
  auto compact = [](std::vector<Component*>& list, uint32_t Component::*index) {
    // Erasing keeps the remaining order, so the lists need no new sort, only new indices.
    std::erase(list, nullptr);
    for (std::size_t k = 0; k < list.size(); ++k) list[k]->*index = static_cast<uint32_t>(k);
  };
  compact(updateList_, &Component::updateIndex_);
  compact(stepList_, &Component::stepIndex_);
  updateListDirty_ = false;
}

void World::compactObjects() {
  if (removedObjects_ == 0) return;
  std::erase(objects_, nullptr);
  for (std::size_t k = 0; k < objects_.size(); ++k) objects_[k]->objectIndex_ = k;
  removedObjects_ = 0;
}

void World::removeTree(GameObject* o) {
  ++structure_;
  // Children first, then this object's components, then the object itself.
  while (!o->children_.empty()) removeTree(o->children_.back());
  // All components get their onDisable before the first onDestroy below.
  deactivateComponents(o);
  for (std::size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (c->awoken_) guarded(c, "onDestroy", [&] { c->onDestroy(); });
  }
  // The update lists hold raw pointers, so every component leaves them before clear() frees it.
  for (auto& c : o->components_) unlist(c.get());
  o->components_.clear();
  if (GameObject* p = o->parent_) {
    auto& siblings = p->children_;
    if (!siblings.empty() && siblings.back() == o)
      siblings.pop_back();  // children go last first
    else if (auto it = std::find(siblings.begin(), siblings.end(), o); it != siblings.end())
      siblings.erase(it);
  }
  o->parent_ = nullptr;
  // The entry empties here (the object goes now, as its handles do); the end of the removal
  // pass closes the gaps.
  const std::size_t at = o->objectIndex_;
  auto same = [o](const std::unique_ptr<GameObject>& p) { return p.get() == o; };
  auto it = at < objects_.size() && same(objects_[at]) ? objects_.begin() + static_cast<std::ptrdiff_t>(at)
                                                       : std::find_if(objects_.begin(), objects_.end(), same);
  if (it != objects_.end()) {
    it->reset();
    ++removedObjects_;
  }
}

void World::processRemovals() {
  if (!delayed_.empty()) {
    double now = Time::time();
    for (std::size_t i = 0; i < delayed_.size();) {
      // A finished entry is overwritten by the last one and i stays put, so the entry moved in is
      // looked at next. The order of the delayed entries therefore changes, which does no harm as
      // each carries its own time.
      if (!delayed_[i].target) {
        delayed_[i] = delayed_.back();
        delayed_.pop_back();
      } else if (delayed_[i].at <= now) {
        destroy(delayed_[i].target.get());
        delayed_[i] = delayed_.back();
        delayed_.pop_back();
      } else {
        ++i;
      }
    }
  }
  // Removal callbacks may ask for more removals; keep going until none are left.
  while (!removals_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(removals_);
    for (auto& r : batch) {
      Object* o = r.get();
      // The handle is empty if the object already went earlier in this pass, for example a child
      // queued together with its parent.
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o))
        removeTree(g);
      else if (auto* c = dynamic_cast<Component*>(o))
        removeComponentNow(c);
    }
  }
  if (updateListDirty_ && stepping_ == 0) compactLists();
  compactObjects();
}

void World::clearScene() {
  // Only roots are queued, since removeTree takes their descendants along. destroy without a delay
  // just adds to removals_, so objects_ does not change under this loop.
  for (auto& o : objects_)
    if (o && !o->parent_ && !o->survivor_) destroy(o.get());
  processRemovals();
}

// Checks the rules the other methods depend on and describes the first one broken; an empty string
// means all held. Gaps count as problems, so it is meant for a moment when removals have been
// processed and the lists compacted.
std::string World::listProblems() const {
  auto named = [](const Component* c) {
    return c->className() + " on '" + (c->owner_ ? c->owner_->name : std::string("?")) + "'";
  };
  for (std::size_t k = 0; k < objects_.size(); ++k) {
    const GameObject* o = objects_[k].get();
    if (!o) return "an empty object entry at " + std::to_string(k);
    if (o->objectIndex_ != k) return "object '" + o->name + "' notes the wrong place";
    if (k > 0 && objects_[k - 1]->seq_ >= o->seq_) return "object '" + o->name + "' out of creation order";
    if (const GameObject* p = o->parent_) {
      if (p->objectIndex_ >= objects_.size() || objects_[p->objectIndex_].get() != p)
        return "object '" + o->name + "' has a parent that is gone";
      if (std::count(p->children_.begin(), p->children_.end(), o) != 1)
        return "object '" + o->name + "' is not once among its parent's children";
    }
    for (const GameObject* ch : o->children_)
      if (ch->parent_ != o) return "object '" + o->name + "' lists a child that is not its own";
  }
  auto check = [&](const std::vector<Component*>& list, uint32_t Component::*index,
                   const char* what) -> std::string {
    for (std::size_t k = 0; k < list.size(); ++k) {
      const Component* c = list[k];
      if (!c) return std::string("an empty entry in the ") + what + " list at " + std::to_string(k);
      if (c->*index != k) return named(c) + " notes the wrong place in the " + what + " list";
      // The comparison is strict, so it catches a component listed twice in a row as well as a
      // wrong order.
      if (k > 0 && !startsBefore(list[k - 1], c)) return named(c) + " out of order in the " + what + " list";
      const GameObject* o = c->owner_;
      if (!o || o->objectIndex_ >= objects_.size() || objects_[o->objectIndex_].get() != o)
        return named(c) + " in the " + what + " list belongs to no live object";
    }
    return {};
  };
  if (auto p = check(updateList_, &Component::updateIndex_, "update"); !p.empty()) return p;
  if (auto p = check(stepList_, &Component::stepIndex_, "step"); !p.empty()) return p;
  for (const auto& o : objects_)
    for (const auto& c : o->components_) {
      const bool listed = c->updateIndex_ < updateList_.size() && updateList_[c->updateIndex_] == c.get();
      const bool waiting = c->newIndex_ < newComponents_.size() && newComponents_[c->newIndex_] == c.get();
      // Each component belongs in exactly one of the update list and the newcomers. Equal answers
      // mean it is in both or in neither.
      if (listed == waiting) return named(c.get()) + (listed ? " is listed twice" : " is in no list");
      if (c->stepIndex_ != Component::kNoIndex &&
          (c->stepIndex_ >= stepList_.size() || stepList_[c->stepIndex_] != c.get()))
        return named(c.get()) + " notes a step place that is not its own";
    }
  return {};
}

// Goes by live_, not started_, so a component that is enabled but still waiting for its start is
// told too. It uses the update list because the step list leaves out classes without any step.
template <class F>
void World::forEachLive(F&& f) {
  for (std::size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (c && c->live_ && !c->removalPending()) f(c);
  }
}

void World::sendApplicationPause(bool paused) {
  flushNewComponents();
  forEachLive(
      [&](Component* c) { guarded(c, "onApplicationPause", [&] { c->onApplicationPause(paused); }); });
}
void World::sendApplicationFocus(bool focused) {
  flushNewComponents();
  forEachLive(
      [&](Component* c) { guarded(c, "onApplicationFocus", [&] { c->onApplicationFocus(focused); }); });
}
void World::sendApplicationQuit() {
  flushNewComponents();
  forEachLive([&](Component* c) { guarded(c, "onApplicationQuit", [&] { c->onApplicationQuit(); }); });
}

void World::reset() {
  batchDepth_ = 0;
  batchComponents_.clear();
  // Unlike clearScene this takes the survivors as well. The removals run first, while the lists
  // are still intact for the callbacks; the clears after them drop whatever those callbacks added.
  for (auto& o : objects_)
    if (o && !o->parent_) destroy(o.get());
  processRemovals();
  objects_.clear();
  removedObjects_ = 0;
  stepping_ = 0;
  updateList_.clear();
  stepList_.clear();
  newComponents_.clear();
  pendingStarts_.clear();
  delayed_.clear();
  removals_.clear();
}

// --- Bindings --------------------------------------------------------------------------

void Binding::invoke() const {
  Component* c = target.get();
  // Covers both a binding that never resolved and one whose component has since been removed. With
  // an empty label it does nothing, silently.
  if (!c || !op) {
    if (!label.empty()) Log::warn("binding " + label + ": its target is gone");
    return;
  }
  guarded(c, op->name.c_str(), [&] { op->call(c, args); });
}

// Splits at the first dot, so "Door.open" asks class Door for operation open. A malformed name,
// unknown class or unknown operation is logged, noted in the Registry and returned as a binding
// without an op, which invoke turns into a warning.
Binding bind(GameObject* object, const std::string& classDotOp, std::vector<std::string> args) {
  Binding b;
  b.label = classDotOp;
  auto dot = classDotOp.find('.');
  if (dot == std::string::npos) {
    Log::error("binding '" + classDotOp + "': expected Class.operation");
    Registry::noteUnresolved(classDotOp + ": expected Class.operation");
    return b;
  }
  std::string cls = classDotOp.substr(0, dot), opName = classDotOp.substr(dot + 1);
  const ClassInfo* info = Registry::find(cls);
  if (!info) {
    Log::error("binding '" + classDotOp + "': no class " + cls);
    Registry::noteUnresolved(classDotOp + ": no class " + cls);
    return b;
  }
  b.op = info->op(opName);
  if (!b.op) {
    Log::error("binding '" + classDotOp + "': " + cls + " has no operation " + opName);
    Registry::noteUnresolved(classDotOp + ": " + cls + " has no operation " + opName);
    return b;
  }
  Component* target = object ? object->getComponentByName(cls) : nullptr;
  // If the object has no such component, or no object was given, a class that offers an instance
  // function supplies the target. Finding none is only a warning, and the binding keeps its
  // operation and arguments.
  if (!target && info->instance) target = info->instance();
  if (!target)
    Log::warn("binding '" + classDotOp + "': no " + cls + " on '" + (object ? object->name : "") + "' yet");
  b.target = target;
  b.args = std::move(args);
  return b;
}

}  // namespace eng
