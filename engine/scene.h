#pragma once
// Scene objects, their transforms and their components, and the world that owns them and
// runs their lifecycle: creation (awake) -> enable -> start (once, before the first update)
// -> update / physics step -> disable -> destroy.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bindings.h"
#include "engine/object.h"

namespace eng {

class GameObject;
class Component;
class Collider;
class Sequence;
struct SequenceHandle;

enum class Space { Self, World };

// Quaternion from Euler angles in degrees, applied z, then x, then y.
glm::quat eulerToQuat(const glm::vec3& degrees);
// Euler angles in degrees in [0, 360) of a rotation, the inverse of eulerToQuat.
glm::vec3 quatToEuler(const glm::quat& q);
// Rotation whose forward (+z) looks along dir with the given up.
glm::quat lookRotation(const glm::vec3& dir, const glm::vec3& up = glm::vec3(0, 1, 0));

// Placement of an object: local position, rotation and scale under its parent.
// Forward is +z, up +y, right +x.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  glm::vec3 localPosition{0.f};
  glm::quat localRotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 localScale{1.f};

  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setEulerAngles(const glm::vec3& e) { setRotation(eulerToQuat(e)); }
  glm::vec3 localEulerAngles() const { return quatToEuler(localRotation); }
  void setLocalEulerAngles(const glm::vec3& e) { localRotation = eulerToQuat(e); }
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  void translate(const glm::vec3& d, Space space = Space::Self);
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void lookAt(const glm::vec3& target, const glm::vec3& up = glm::vec3(0, 1, 0));

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 transformDirection(const glm::vec3& d) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

 private:
  GameObject* owner_;
};

// A contact between two colliders, as the components of both objects see it.
struct ContactPoint {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f, 1.f, 0.f};
};
struct Contact {
  Collider* other = nullptr;  // the collider of the other object
  Collider* self = nullptr;   // this object's collider
  bool trigger = false;       // at least one side is a trigger
  std::vector<ContactPoint> points;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  virtual const ClassInfo& classInfo() const = 0;
  const std::string& className() const { return classInfo().name; }

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  template <class T>
  T* getComponent() const;

  // Timed sequences owned by this component (they end when its object is deactivated or
  // removed). Starting one runs it at once up to its first wait.
  SequenceHandle startSequence(Sequence seq);
  void stopSequence(SequenceHandle h);
  void stopAllSequences();

  // Lifecycle and engine callbacks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The default steps note that this class has no such step, so the loops skip it from then
  // on (most components of a scene have none of the three).
  virtual void update() { idleSteps_ |= kIdleUpdate; }
  virtual void fixedUpdate() { idleSteps_ |= kIdleFixed; }
  virtual void lateUpdate() { idleSteps_ |= kIdleLate; }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onContactBegin(const Contact&) {}
  virtual void onContactEnd(const Contact&) {}
  virtual void onPointerDown() {}  // press on this object's 3D collider
  virtual void onPointerUp() {}
  virtual void onApplicationPause(bool /*paused*/) {}
  virtual void onApplicationFocus(bool /*focused*/) {}
  virtual void onApplicationQuit() {}

  // Kind bits that the engine's own kinds (the UI's canvases, rects, graphics and controls)
  // set in their constructors, so that a pass over many objects tells them apart without a
  // cast.
  uint8_t engineKinds() const { return engineKinds_; }

 protected:
  uint8_t engineKinds_ = 0;

 private:
  friend class World;
  friend class GameObject;
  static constexpr uint32_t kNoIndex = UINT32_MAX;
  GameObject* owner_ = nullptr;
  uint64_t seq_ = 0;
  // Where the component sits in the world's update, step and new lists (kNoIndex: not
  // there), so that its removal clears its entries without a search.
  uint32_t updateIndex_ = kNoIndex, stepIndex_ = kNoIndex, newIndex_ = kNoIndex;
  int order_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // onEnable delivered, onDisable not yet
  bool started_ = false;
  bool startQueued_ = false;
  static constexpr uint8_t kIdleFixed = 1, kIdleUpdate = 2, kIdleLate = 4;
  uint8_t idleSteps_ = 0;
};

class GameObject final : public Object {
 public:
  // Creates an object in the current scene (active unless stated otherwise).
  static GameObject* create(std::string name, GameObject* parent = nullptr, bool active = true);
  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  GameObject* parent() const { return parent_; }
  GameObject* root();
  const std::vector<GameObject*>& children() const { return children_; }
  void setParent(GameObject* parent, bool keepWorldPlacement = true);
  GameObject* child(std::string_view name) const;  // direct child by name
  GameObject* find(std::string_view path) const;   // descendant by "a/b/c"
  bool survivesLoad() const;
  bool compareTag(std::string_view t) const { return tag == t; }

  template <class T, class... A>
  T* addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !p->removalPending()) return p;
    return nullptr;
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get()); p && !p->removalPending()) out.push_back(p);
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = getComponent<T>()) return p;
    for (GameObject* ch : children_)
      if (T* p = ch->getComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents(out);
    for (GameObject* ch : children_) ch->getComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* p = o->getComponent<T>()) return p;
    return nullptr;
  }
  Component* getComponentByName(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  explicit GameObject(std::string name);
  void attach(std::unique_ptr<Component> c);

  Transform transform_{this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survivor_ = false;
  uint64_t seq_ = 0;
  std::size_t objectIndex_ = 0;  // where the world's list holds it
};

template <class T>
T* Component::getComponent() const {
  return owner_ ? owner_->getComponent<T>() : nullptr;
}

// A template builds an object tree under the given parent (or at the root) and returns its
// root; instantiating one creates the tree and runs its creation calls.
using Template = std::function<GameObject*(GameObject* parent)>;

// Runs f, logging an exception with the component's class and object name and the callback
// (logCallbackError, object.h).
template <class F>
void guarded(const Component* c, const char* callback, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    logCallbackError(c, callback, e.what());
  } catch (...) {
    logCallbackError(c, callback, "unknown exception");
  }
}

// The world of live objects: creation, activation, lifecycle, removal, finding, and the
// application events. One per process.
class World {
 public:
  static World& get();

  // Removes every object, survivors included, with their removal callbacks; used between
  // tests and at shutdown.
  void reset();

  // While a batch is open (a scene or a template being built), creation calls wait; closing
  // it runs them for all active new components in execution order, then creation order.
  void beginBatch();
  void endBatch();
  bool batching() const { return batchDepth_ > 0; }

  GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
  GameObject* instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                          GameObject* parent = nullptr);

  // Removal takes effect at the end of the frame; a delay counts scaled seconds.
  void destroy(Object* o, float delaySeconds = 0.f);
  void dontDestroyOnLoad(GameObject* o);

  // Finding (active objects only, in creation order).
  GameObject* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  // An object's name, or a path "a/b/c" whose first name may be any active object's.
  GameObject* find(std::string_view nameOrPath) const;
  template <class T>
  T* findObjectOfType() const {
    for (auto& o : objects_)
      if (o && o->activeInHierarchy_ && !o->removalPending())
        if (T* p = o->getComponent<T>(); p && p->enabled()) return p;
    return nullptr;
  }
  template <class T>
  void findObjectsOfType(std::vector<T*>& out) const {
    for (auto& o : objects_)
      if (o && o->activeInHierarchy_ && !o->removalPending()) o->getComponents(out);
  }
  // Every object in creation order. While the removals at the end of a frame run, removed
  // objects leave empty entries that the end of the pass closes up; between frames there are
  // none.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::size_t liveObjectCount() const { return objects_.size() - removedObjects_; }

  // Frame phases, called by the engine loop.
  void flushNewComponents();
  void runPendingStarts();
  void runFixedUpdates();
  void runUpdates();
  void runLateUpdates();
  void processRemovals();
  // Removes every object that does not survive scene loads.
  void clearScene();
  // The world's own bookkeeping checked against its objects, between frames: every live
  // component listed once for the updates, in order, each list's places as the components
  // note them, every object once in creation order with its parent and children agreeing.
  // Empty when all agree; otherwise the first disagreement. For tests.
  std::string listProblems() const;

  // Application events reach every live component, survivors included.
  void sendApplicationPause(bool paused);
  void sendApplicationFocus(bool focused);
  void sendApplicationQuit();

  // A count that moves whenever objects or components come or go, become active or inactive,
  // are enabled or disabled, are marked for removal or change parents: what is drawn and hit
  // (the UI's draw list) can be kept while it stands still.
  uint64_t structureVersion() const { return structure_; }
  void noteStructureChange() { ++structure_; }

  // Engine internals.
  GameObject* newObject(std::string name, GameObject* parent, bool active);
  void attachComponent(GameObject* o, std::unique_ptr<Component> c);
  void setObjectActive(GameObject* o, bool on);
  void setComponentEnabled(Component* c, bool on);

 private:
  void refreshHierarchy(GameObject* o, bool parentActive, std::vector<GameObject*>& changed);
  void activateComponents(GameObject* o);
  void wake(Component* c);
  void deactivateComponents(GameObject* o);
  void queueStart(Component* c);
  void removeTree(GameObject* o);
  void removeComponentNow(Component* c);
  // Clears a removed component's entries in the update, step and new lists.
  void unlist(Component* c);
  // Closes up the empty entries that removals left in the lists and renumbers the rest.
  void compactLists();
  void compactObjects();
  template <class F>
  void forEachLive(F&& f);
  enum class Step { Fixed, Normal, Late };
  template <Step S>
  void runStep();
  // Execution order, then creation order; removed components last.
  static bool startsBefore(const Component* a, const Component* b);
  static bool refStartsBefore(const Ref<Component>& a, const Ref<Component>& b);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> updateList_;     // sorted by execution order, then creation order
  std::vector<Component*> stepList_;       // the same, less components that have no step
  std::vector<Component*> newComponents_;  // may hold empty entries (removed before the flush)
  std::vector<Component*> mergeScratch_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<Component>> startScratch_;
  std::vector<Ref<Component>> batchComponents_;
  struct Delayed {
    Ref<Object> target;
    double at;
  };
  std::vector<Delayed> delayed_;
  std::vector<Ref<Object>> removals_;
  int batchDepth_ = 0;
  int stepping_ = 0;  // a step loop runs: the lists keep their places until it ends
  uint64_t nextSeq_ = 1;
  std::size_t removedObjects_ = 0;  // empty entries in objects_
  uint64_t structure_ = 1;
  bool updateListDirty_ = false;
};

// ---------------------------------------------------------------------------------------
// Bindings of controls and animation events, resolved through the class registry when a
// scene is built.

// A resolved binding of a control or animation event to one operation of one component.
struct Binding {
  Ref<Component> target;
  const OpInfo* op = nullptr;
  std::vector<std::string> args;
  std::string label;    // "Class.operation", for logs
  void invoke() const;  // guarded: an exception is logged, never thrown
};

// Resolves "Class.operation" on the object (or, when the object lacks that class, the live
// published instance). Logs, notes it (Registry::unresolved) and returns an empty binding when
// the name does not resolve.
Binding bind(GameObject* object, const std::string& classDotOp, std::vector<std::string> args = {});

}  // namespace eng
