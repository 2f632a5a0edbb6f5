#pragma once
// The game's procedural models: low-poly meshes made with the mesh builder, coloured per
// vertex and lit. Every mesh is built once per run and shared by all scenes. Models face +z
// (forward), stand on y = 0 (boats and the hero at the waterline or deck) and are in metres.
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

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

  static std::shared_ptr<eng::Mesh> boat();                 // hull, deck, cabin and outboard motor
  static glm::vec3 boatWakeAnchor();                        // stern point at the waterline
  static std::shared_ptr<eng::Mesh> hero(Weapon weapon);    // the hunter holding that weapon
  static std::shared_ptr<eng::Mesh> weapon(Weapon weapon);  // the weapon alone, grip at the origin
  static std::shared_ptr<eng::Mesh> bird();
  static std::shared_ptr<eng::Mesh> jetSki();  // with its rider
  static std::shared_ptr<eng::Mesh> treasureBox();
  static std::shared_ptr<eng::Mesh> rock(int variant);
  static std::shared_ptr<eng::Mesh> mountain(int variant);  // grey-green peak, snow cap
  static std::shared_ptr<eng::Mesh> island();               // sand, grass and three palms
  static std::shared_ptr<eng::Mesh> palm();
  static std::shared_ptr<eng::Mesh> iceberg(int variant);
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
};
