#pragma once
// Finding sharks, as the display shows it in both views: a marker of fixed screen size over
// each shark the level still wants (colour by kind), that turns into a ring when the shark is
// under the crosshair (the shot is on); a pointer at the edge of the screen towards the
// nearest such shark when it is out of the picture, with its distance; and in the sniper view
// a bearing strip along the foot of the screen with the radar's dots where they lie, left and
// right of the way the scope looks. The markers and the pointer are drawn over the controls,
// so none hides behind one, and the pointer slides in from the edge until it covers none. Nothing of it shows
// over a cut-scene, a panel or the end.
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/scene.h"

namespace eng {
class Camera;
class Image;
class Text;
struct RaycastHit;
struct Sprite;
}  // namespace eng

class SharkFinder : public eng::Component {
  ENG_COMPONENT(SharkFinder)
 public:
  static inline eng::Ref<SharkFinder> instance;

  // --- per-scene references
  eng::Ref<eng::GameObject> layer;            // holds the markers and the pointer
  std::vector<eng::Ref<eng::Image>> markers;  // a pool, drawn over the sharks
  std::shared_ptr<eng::Sprite> markerSprite, onTargetSprite;
  eng::Ref<eng::Image> ring;  // the ring on the shark under the crosshair, in place of its marker
  float markerSize = 34.f, onTargetSize = 64.f;  // canvas pixels, whatever the zoom
  eng::Ref<eng::GameObject> pointer;             // an arrow turned towards the shark
  eng::Ref<eng::Image> pointerArrow;
  eng::Ref<eng::Text> pointerLabel;
  std::vector<eng::Ref<eng::GameObject>> avoid;  // controls the pointer keeps off
  eng::Ref<eng::GameObject> strip;               // the sniper view's bearing strip
  std::vector<eng::Ref<eng::Image>> stripDots;
  float stripHalfWidth = 270.f;  // canvas pixels from the middle to an end
  float stripHalfSpan = 60.f;    // degrees from the middle to an end
  eng::Color blueColour{0.35f, 0.65f, 1.f, 1.f}, blackColour{1.f, 0.35f, 0.3f, 1.f},
      whiteColour{1.f, 0.75f, 0.2f, 1.f};
  float reach = 200.f;  // the crosshair's look for a shark under it

  // --- what shows (inspectable: the bot and the tests read it as a player reads the screen)
  bool pointerShown = false;
  float pointerX = 0.f, pointerY = 0.f;  // canvas pixels
  float pointerAngle = 0.f;              // degrees, 0 pointing up, positive to the left
  int pointerDistance = 0;               // metres
  int markersShown = 0;                  // the markers and the ring
  bool onTarget = false;                 // a wanted shark is under the crosshair
  int stripDotsShown = 0;

  void awake() override;
  void onDestroy() override;
  void lateUpdate() override;

 private:
  bool showing(const eng::Camera*& view, bool& sniper) const;
  void hideAll();
  eng::GameObject* sharkUnderCrosshair(const eng::Camera& view) const;
  void updateStrip(const eng::Camera& view);
  int shownDistance_ = -1;
};
