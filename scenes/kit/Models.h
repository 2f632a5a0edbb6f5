#pragma once
// The game's procedural models: low-poly meshes made with the mesh builder, coloured per
// vertex and lit. Every mesh is built once per run and shared by all scenes. Models face +z
// (forward), stand on y = 0 (boats and the hero at the waterline or deck) and are in metres.
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "scenes/parts/MeshFrames.h"

namespace eng {
class GameObject;
class Material;
class Mesh;
class MeshBuilder;
}  // namespace eng

class Models {
 public:
  enum class SharkKind { Blue, Black, White };
  enum class Weapon { Rifle, Spear, Bow };

  // --- meshes
  // Body, dorsal fin, tail and pectoral fins with the upper jaw; the nose points along +z and
  // the body is centred on the origin. The lower jaw is a separate mesh so that it can open.
  static std::shared_ptr<eng::Mesh> sharkBody(SharkKind kind);
  static std::shared_ptr<eng::Mesh> sharkJaw(SharkKind kind);
  // Nose-to-tail length in metres: blue medium, black larger, white largest.
  static float sharkLength(SharkKind kind);
  // The jaw's hinge in the body's model space.
  static glm::vec3 sharkJawHinge(SharkKind kind);

  static std::shared_ptr<eng::Mesh> boat();  // hull, deck, cabin and outboard motor
  static glm::vec3 boatWakeAnchor();         // stern point at the waterline
  static glm::vec3 boatHelmStand();          // where a person stands on the deck, behind the console
  static std::shared_ptr<eng::Mesh> hero(Weapon weapon);    // the hunter holding that weapon
  static std::shared_ptr<eng::Mesh> weapon(Weapon weapon);  // the weapon alone, grip at the origin

  // --- people
  // A person about 1.8 m tall standing on y = 0 facing +z: a lofted torso, a round head,
  // limbs as tapered capsules, all smooth shaded. The pose's angles are in degrees.
  struct Outfit {
    eng::Color shirt, skin, trousers, boots, hair;
    bool cap = false;  // a peaked cap (in `hat`) instead of bare hair
    eng::Color hat;
  };
  struct Arm {
    float raise = 0.f;   // forward from hanging down: 90 held out level, 180 straight up
    float out = 0.f;     // out to the side
    float inward = 0.f;  // turned in across the body (hands together before the chest)
    float elbow = 0.f;   // the forearm bent on forward and up from the upper arm
  };
  struct Leg {
    float swing = 0.f;  // the thigh forward from hanging down (negative: back)
    float knee = 0.f;   // the shin bent back from the thigh
    float out = 0.f;    // out to the side
  };
  struct Pose {
    glm::vec3 pelvis{0.f, 0.93f, 0.f};  // the hips' centre (lower it to sit or crouch)
    float lean = 0.f;                   // the torso forward from upright
    float twist = 0.f;                  // the torso turned about the up axis
    float side = 0.f;                   // the torso bent to the left (positive) or right
    float nod = 0.f, turn = 0.f;        // the head down and round
    Arm arm[2];                         // [0] left (+x), [1] right
    Leg leg[2];
    // A hand put on a place instead (on a weapon), the elbow bending down and out to it.
    bool reach[2] = {false, false};
    glm::vec3 handAt[2]{};
  };
  // Where a pose puts the parts the game hangs things on, in the person's model space.
  struct Joints {
    glm::vec3 hand[2], foot[2], head, chest;
  };
  static Joints joints(const Pose& pose);
  static std::shared_ptr<eng::Mesh> person(const Outfit& outfit, const Pose& pose);
  // The poses the game's people take; `phase` runs 0..1 through a cycle (a stride of the
  // walk and the run, a kick of the struggle, a wave of the panic).
  enum class Stance { Stand, Walk, Run, Drive, HandsUp, Crouch, Sit, Grabbed, Flail, Panic };
  static Pose pose(Stance stance, float phase = 0.f);
  static Outfit hunterOutfit();  // the hero's orange life vest
  // Frames of a cycle of a stance: `count` poses evenly over one cycle, built once a run.
  static std::vector<std::shared_ptr<eng::Mesh>> cycle(const Outfit& outfit, Stance stance, int count);
  // The hero's frames: [0] standing with the weapon ready, then the ready animation raising
  // it to the aim; and the weapon's grip placed in each (what rides with the weapon follows it).
  static const std::vector<std::shared_ptr<eng::Mesh>>& heroFrames(Weapon weapon);
  static glm::mat4 heroWeaponAt(Weapon weapon, std::size_t frame);
  static constexpr std::size_t kHeroFrames = 5;
  static std::shared_ptr<eng::Mesh> bird();
  static std::shared_ptr<eng::Mesh> jetSki();  // with its rider
  static std::shared_ptr<eng::Mesh> treasureBox();
  static std::shared_ptr<eng::Mesh> rock(int variant);
  // Forest, rock and a snow cap; variants 4 to 7 are the peaks of 0 to 3 deep in snow.
  static std::shared_ptr<eng::Mesh> mountain(int variant);
  static std::shared_ptr<eng::Mesh> island();  // sand, grass and three palms
  static std::shared_ptr<eng::Mesh> palm();
  // A long curved bay of sand, `halfLength` metres to each side along x and `halfDepth` from
  // the waterline in front (+z) to the grass behind: wet sand at the water, a dry beach, a
  // grassy rise, painted as the islands are.
  static std::shared_ptr<eng::Mesh> beach(float halfLength, float halfDepth);
  // The height of a mesh's top surface over its (x, z), or `fallback` where it has none.
  static float groundHeight(const eng::Mesh& land, float x, float z, float fallback);
  static std::shared_ptr<eng::Mesh> iceberg(int variant);
  // The foam round a piece of scenery where it meets the sea: a flat ring just over the still
  // water that follows the mesh's waterline (where it crosses y = 0), thick and white at the
  // shore and fading out a few metres into the sea, broken along its round. Null when the
  // mesh does not reach the water.
  static std::shared_ptr<eng::Mesh> shoreFoam(const eng::Mesh& land);
  // A square grid of size x size metres in the xz plane at y = 0 with quads of size / cells.
  // With fineRadius > 0 only the middle (out to fineRadius) keeps that spacing; beyond it
  // the rows widen by a quarter each towards the rim, where fog hides the detail anyway.
  static std::shared_ptr<eng::Mesh> waterGrid(float size, int cells, float fineRadius = 0.f);

  // `make` builds a model with the builder it is given. The model gets a coarse stand-in from
  // the same recipe in the builder's coarse mode (parts under about a pixel and a half left
  // out, round parts with half their facets), drawn while it is under `pixels` of radius on
  // screen, and that one a far stand-in (coarse level 2: a quarter of the facets, thin parts
  // as two faces) drawn under half of that: small far-off movers cost a fraction of their
  // triangles and look the same.
  static std::shared_ptr<eng::Mesh> withStandIn(
      const std::function<std::shared_ptr<eng::Mesh>(eng::MeshBuilder&)>& make, float pixels);

  // --- materials
  // White "Standard" material: the vertex colours show as they are.
  static std::shared_ptr<eng::Material> lit();
  // The shark's material: the white shark's is "Specular" with a faint gold sheen.
  static std::shared_ptr<eng::Material> sharkMaterial(SharkKind kind);
  // Land and rock: matte, and far off sinking into the haze from the foot up ("_Haze").
  static std::shared_ptr<eng::Material> sceneryMaterial();
  // Ice: a little gloss, the haze, and the blue light through its thin edges ("_EdgeColor").
  static std::shared_ptr<eng::Material> iceMaterial();
  // See-through and matte, for the shore foam: lit by the sun and the sky as the land is.
  static std::shared_ptr<eng::Material> foamMaterial();

  // --- scene objects
  // A child object `name` of `parent` drawing `mesh` (with `material`, else lit()).
  static eng::GameObject* addModel(eng::GameObject* parent, const std::string& name,
                                   std::shared_ptr<eng::Mesh> mesh,
                                   std::shared_ptr<eng::Material> material = nullptr);

  struct SharkParts {
    eng::GameObject* body = nullptr;  // "Body" under the root
    eng::GameObject* jaw = nullptr;   // "Jaw" under the body, at the hinge
  };
  static SharkParts addShark(eng::GameObject* root, SharkKind kind);
  // Opens the jaw: 0 closed, 1 wide open.
  static void setJawOpen(eng::GameObject* jaw, float open);

  struct BoatParts {
    eng::GameObject* hull = nullptr;        // "Hull"
    eng::GameObject* wakeAnchor = nullptr;  // "WakeAnchor" at the stern, for the wake effects
  };
  static BoatParts addBoat(eng::GameObject* root);
  static eng::GameObject* addHero(eng::GameObject* parent, Weapon weapon);
  // A figure `name` drawing `rest`, moved through the clips' frames while `animator` is in
  // their states (MeshFrames, which makes them on first need); with no animator it stands.
  static eng::GameObject* addFigure(eng::GameObject* parent, const std::string& name,
                                    std::shared_ptr<eng::Mesh> rest, eng::Animator* animator,
                                    std::vector<MeshFrames::Clip> clips);

  // --- the weapons' parts, in the weapon's own metres with the grip at the origin along +z
  // (the first-person view and the boat-view hero draw the same rifle, spear and bow).
  static void addRifle(eng::MeshBuilder& b, const glm::mat4& xf);  // stock, action, barrel
  static void addRifleScope(eng::MeshBuilder& b, const glm::mat4& xf, eng::Color tube, eng::Color rings);
  static void addMuzzleBrake(eng::MeshBuilder& b, const glm::mat4& xf, eng::Color colour);
  static void addRifleBarrel(eng::MeshBuilder& b, const glm::mat4& xf, eng::Color colour);
  static void addSpear(eng::MeshBuilder& b, const glm::mat4& xf);
  // `draw`: how far the string is pulled back from rest, in metres; an arrow on it or none.
  static void addBow(eng::MeshBuilder& b, const glm::mat4& xf, float draw = 0.f, bool withArrow = false);
  static void addArrow(eng::MeshBuilder& b, const glm::mat4& xf);
};
