#pragma once
// The class registry: each component class describes its bindable operations, its inspectable
// fields and its published instance once, by name. Scenes bind controls and animation events
// through it, and the script runner and the state snapshot read it. Names are resolved when
// a scene is built, never per frame.
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/object.h"

namespace eng {

class Component;
class GameObject;

// A field's value as the script and the snapshot see it.
using Value = std::variant<std::monostate, bool, long long, double, std::string>;
std::string valueToText(const Value& v);

struct FieldInfo {
  std::string name;
  std::function<Value(const Component*)> get;
  std::function<bool(Component*, const std::string&)> set;  // parse text and store; false if unparsable
};

struct OpInfo {
  std::string name;
  std::size_t arity = 0;
  // Arguments arrive as text and are converted to the parameter types; throws on bad input.
  std::function<void(Component*, const std::vector<std::string>&)> call;
};

struct ClassInfo {
  std::string name;
  int executionOrder = 0;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::function<Component*()> instance;  // the published `instance`, when the class has one
  // Which of the per-frame steps the class (or a base below Component) defines: the frame's
  // loops never visit a component for a step its class lacks. Classes defined without the
  // macro below say they have all three; the loops then learn it from the first call.
  bool hasFixedUpdate = true, hasUpdate = true, hasLateUpdate = true;

  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(const std::string& n) const;
};

class Registry {
 public:
  static const ClassInfo* find(const std::string& name);
  static std::vector<const ClassInfo*> all();
  static ClassInfo& define(const std::string& name);

  // The binding names that did not resolve since the last clear, in order, each as
  // "Class.operation: why". The resolver (eng::bind) notes every one, so a scene's build can be
  // checked for them, not only read in the log. Keeps the first maxUnresolved.
  static constexpr std::size_t maxUnresolved = 256;
  static void noteUnresolved(std::string what);
  static const std::vector<std::string>& unresolved();
  static void clearUnresolved();
};

namespace detail {
// Whether a step's member pointer is still Component's own: no class below it overrides it.
template <class MemberPointer>
constexpr bool inheritsStep() {
  return std::is_same_v<MemberPointer, void (Component::*)()>;
}
bool parseText(const std::string& s, bool& out);
bool parseText(const std::string& s, int& out);
bool parseText(const std::string& s, long long& out);
bool parseText(const std::string& s, float& out);
bool parseText(const std::string& s, double& out);
bool parseText(const std::string& s, std::string& out);
std::string refName(const Object* o);

template <class T>
Value toValue(const T& v) {
  if constexpr (std::is_same_v<T, bool>)
    return v;
  else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)
    return static_cast<long long>(v);
  else if constexpr (std::is_floating_point_v<T>)
    return static_cast<double>(v);
  else if constexpr (std::is_same_v<T, std::string>)
    return v;
  else if constexpr (requires { v.get(); })
    return v.get() ? Value(refName(v.get())) : Value();
  else if constexpr (std::is_pointer_v<T>)
    return v ? Value(refName(v)) : Value();
  else
    return Value();
}

template <class T>
bool fromText(const std::string& s, T& out) {
  if constexpr (std::is_enum_v<T>) {
    int i;
    if (!parseText(s, i)) return false;
    out = static_cast<T>(i);
    return true;
  } else if constexpr (requires { parseText(s, out); })
    return parseText(s, out);
  else
    return false;
}

template <class A>
std::decay_t<A> argFrom(const std::vector<std::string>& args, std::size_t i) {
  std::decay_t<A> v{};
  if (i >= args.size() || !fromText(args[i], v))
    throw std::invalid_argument("bad or missing argument " + std::to_string(i + 1));
  return v;
}
}  // namespace detail

// Used inside a class's describe(): b.field("gamePaused", &GameManager::gamePaused) ...
template <class C>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}
  ClassBuilder& order(int executionOrder) {
    info_.executionOrder = executionOrder;
    return *this;
  }
  template <class T>
  ClassBuilder& field(const std::string& name, T C::*member) {
    info_.fields.push_back(FieldInfo{
        name, [member](const Component* c) { return detail::toValue(static_cast<const C*>(c)->*member); },
        [member](Component* c, const std::string& text) {
          return detail::fromText(text, static_cast<C*>(c)->*member);
        }});
    return *this;
  }
  // A field or operation that the class has from a base class of its own.
  template <class T, class B>
  requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C> &&
           !std::is_function_v<T>) ClassBuilder& field(const std::string& name, T B::*member) {
    return field(name, static_cast<T C::*>(member));
  }
  template <class R, class B, class... A>
  requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C>) ClassBuilder& op(const std::string& name,
                                                                              R (B::*fn)(A...)) {
    return op(name, static_cast<R (C::*)(A...)>(fn));
  }
  template <class R, class... A>
  ClassBuilder& op(const std::string& name, R (C::*fn)(A...)) {
    info_.ops.push_back(OpInfo{name, sizeof...(A), [fn](Component* c, const std::vector<std::string>& args) {
                                 call(static_cast<C*>(c), fn, args, std::index_sequence_for<A...>{});
                               }});
    return *this;
  }
  template <class T>
  ClassBuilder& instance(Ref<T>* staticRef) {
    info_.instance = [staticRef]() -> Component* { return staticRef->get(); };
    return *this;
  }

 private:
  template <class R, class... A, std::size_t... I>
  static void call(C* c, R (C::*fn)(A...), const std::vector<std::string>& args, std::index_sequence<I...>) {
    (c->*fn)(detail::argFrom<A>(args, I)...);
  }
  ClassInfo& info_;
};

}  // namespace eng

// In a component class body: ENG_COMPONENT(GameManager)
#define ENG_COMPONENT(Class)                                                   \
 public:                                                                       \
  static const ::eng::ClassInfo& staticClass();                                \
  const ::eng::ClassInfo& classInfo() const override { return staticClass(); } \
  static void describe(::eng::ClassBuilder<Class>& b);                         \
                                                                               \
 private:

// In the class's source file: ENG_DEFINE_COMPONENT(GameManager) { b.field(...); ... }
#define ENG_DEFINE_COMPONENT(Class)                                                     \
  const ::eng::ClassInfo& Class::staticClass() {                                        \
    static const ::eng::ClassInfo& info = []() -> const ::eng::ClassInfo& {             \
      ::eng::ClassInfo& i = ::eng::Registry::define(#Class);                            \
      ::eng::ClassBuilder<Class> builder(i);                                            \
      i.hasFixedUpdate = !::eng::detail::inheritsStep<decltype(&Class::fixedUpdate)>(); \
      i.hasUpdate = !::eng::detail::inheritsStep<decltype(&Class::update)>();           \
      i.hasLateUpdate = !::eng::detail::inheritsStep<decltype(&Class::lateUpdate)>();   \
      Class::describe(builder);                                                         \
      return i;                                                                         \
    }();                                                                                \
    return info;                                                                        \
  }                                                                                     \
  [[maybe_unused]] static const bool registered_##Class = (Class::staticClass(), true); \
  void Class::describe([[maybe_unused]] ::eng::ClassBuilder<Class>& b)
