#include "app/ControlList.h"

#include "engine/scene.h"
#include "engine/ui.h"

namespace {

std::string pathOf(const eng::GameObject* o) {
  std::string path = o->name;
  for (const eng::GameObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
  return path;
}

// The first text on the control or under it, depth first.
const eng::Text* captionOf(const eng::GameObject* o) {
  // The object's own text wins over those below it; null means there is none.
  if (const auto* t = o->getComponent<eng::Text>()) return t;
  for (const eng::GameObject* c : o->children())
    if (const eng::Text* t = captionOf(c)) return t;
  return nullptr;
}

// Tabs part the columns and newlines the rows, so neither may stay inside a label.
std::string oneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\t') c = ' ';
  return s;
}

// Up means a player can reach it: active and enabled, its centre on the canvas (a panel slid
// off the edge is not up) and a tap there landing on it (not on a panel in front of it).
bool reachable(const eng::Button* b) {
  if (!b->isActiveAndEnabled()) return false;
  const glm::vec2 c = eng::UI::controlCentre(const_cast<eng::GameObject*>(b->gameObject()));
  const glm::vec2 canvas = eng::UI::canvasSize();
  if (c.x < 0.f || c.y < 0.f || c.x > canvas.x || c.y > canvas.y) return false;
  return eng::UI::controlAt(c) == b;
}

}  // namespace

bool controlIsUp(const eng::Button* b) { return b && reachable(b); }

std::vector<std::string> controlList() {
  std::vector<std::string> lines;
  for (const eng::Button* b : eng::Button::all()) {
    if (!reachable(b)) continue;
    const eng::GameObject* o = b->gameObject();
    const eng::Text* caption = captionOf(o);
    std::string label = caption && !caption->text.empty() ? oneLine(caption->text) : "-";
    std::string ops;
    for (const eng::Binding& bound : b->onClick) {
      if (!ops.empty()) ops += ", ";
      ops += bound.label.empty() ? "(unresolved)" : bound.label;
      for (const std::string& a : bound.args) ops += " " + a;
    }
    if (ops.empty()) ops.push_back('-');  // (not = "-": GCC 12 warns falsely on that, -Wrestrict)
    if (b->hasListeners()) ops += " (+ scene step)";
    if (!b->interactable) ops += " (locked)";
    lines.push_back(pathOf(o) + "\t" + label + "\t" + ops);
  }
  return lines;
}

void writeControlList(std::ostream& out) {
  for (const std::string& l : controlList()) out << l << "\n";
  out.flush();
}
