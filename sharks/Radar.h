#pragma once
// The radar: a round display in the HUD that shows, heading-up, a dot for every tracked
// object near the hero. What lies ahead is drawn above the centre, what lies to the right
// to the right of it.
//
// The registry of tracked objects is one list for the whole program, so markers
// (MakeRadarObject) can register before any display exists, and one display draws them
// all. Each entry owns a copy of its marker's icon: a top-level image until the display
// first draws it, then a child of the display.
//
// Placement: the offset in radar units is the distance times `mapScale`; `rimUnits` radar
// units reach the display's rim, so an enlarged display spreads its dots with it. A dot
// farther out than the rim is held on the rim, so a far shark still shows its bearing.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/ui.h"

class RadarObject {
 public:
  eng::Image* icon() const { return icon_.get(); }
  void setIcon(eng::Image* i) {
    icon_ = i;
    rect_ = i ? i->getComponent<eng::RectTransform>() : nullptr;
  }
  eng::RectTransform* iconRect() const { return rect_.get(); }
  eng::GameObject* owner() const { return owner_.get(); }
  void setOwner(eng::GameObject* o) { owner_ = o; }
  bool ownedBy(const eng::GameObject* o) const { return owner_.refersTo(o); }
  // Whether the display has made the icon its child (the pass then skips the parent test).
  bool placedUnder(const eng::GameObject* display) const { return placedUnder_.refersTo(display); }
  void notePlacedUnder(eng::GameObject* display) { placedUnder_ = display; }

 private:
  eng::Ref<eng::Image> icon_;
  eng::Ref<eng::GameObject> placedUnder_;
  eng::Ref<eng::RectTransform> rect_;  // the icon's placement, kept to skip a lookup per frame
  eng::Ref<eng::GameObject> owner_;
};

class Radar : public eng::Component {
  ENG_COMPONENT(Radar)

 public:
  bool makeDotsVisible = false;         // the drawing loop runs while set
  eng::Ref<eng::GameObject> playerPos;  // the hero: the centre and the heading
  float mapScale = 0.003f;              // radar units per world unit
  float rimUnits = 1.f;                 // radar units from the centre to the rim

  static std::vector<RadarObject>& radObjects();

  static void RegisterRadarObject(eng::GameObject* o, eng::Image* i);
  static void RemoveRadarObject(eng::GameObject* o);

  void onEnable() override;
  void onDisable() override;

  // One pass over the registry: every icon under this display at its heading-up place.
  void DrawRadarDots();
  // The offset of a world position from the centre, in radar units (x right, y ahead).
  glm::vec2 radarOffset(const glm::vec3& world) const;

 private:
  eng::Sequence dotsUpdate();
};
