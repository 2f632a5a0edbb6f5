#include "scenes/kit/Models.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/parts/BoatWake.h"
#include "scenes/parts/SharkSwim.h"

using eng::Color;
using eng::MeshBuilder;
using glm::mat4;
using glm::vec2;
using glm::vec3;

namespace {

mat4 at(vec3 p) { return glm::translate(mat4(1.f), p); }
mat4 at(vec3 p, vec3 scale) { return glm::scale(glm::translate(mat4(1.f), p), scale); }
// Position, then rotations in degrees about x, y and z (applied z, x, y like the engine), then scale.
mat4 at(vec3 p, vec3 degrees, vec3 scale) {
  mat4 m = glm::translate(mat4(1.f), p);
  m = glm::rotate(m, glm::radians(degrees.y), vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(degrees.x), vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(degrees.z), vec3(0, 0, 1));
  return glm::scale(m, scale);
}
// The extrusion's outline lies in xy; these turn it so the outline's x runs along the model's
// z (a side view: fins, tails) or lies flat with y along z (a top view: hulls).
mat4 sideView(vec3 p, float depthScale = 1.f) {
  return glm::scale(glm::rotate(at(p), glm::radians(-90.f), vec3(0, 1, 0)), vec3(1, 1, depthScale));
}
mat4 topView(vec3 p) { return glm::rotate(at(p), glm::radians(90.f), vec3(1, 0, 0)); }

// Small deterministic noise from a position, so vertices that share a position (the flat
// shading duplicates them) move together and the surface stays closed.
float hashNoise(vec3 p, uint32_t seed) {
  auto q = [](float v) { return static_cast<int32_t>(std::lround(v * 512.f)); };
  uint32_t h = seed * 0x9e3779b9u;
  h ^= static_cast<uint32_t>(q(p.x)) * 0x85ebca6bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(q(p.y)) * 0xc2b2ae35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<uint32_t>(q(p.z)) * 0x27d4eb2fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xffffu) / 65535.f * 2.f - 1.f;
}

// Roughens a mesh's surface by moving every vertex up to `amount` along its offset from the
// centre line, keeping the bottom (y <= floorY) flat so the shape still sits on the water.
void roughen(eng::Mesh& m, float amount, uint32_t seed, float floorY) {
  for (auto& p : m.positions) {
    if (p.y <= floorY + 1e-3f) continue;
    vec3 n = hashNoise(p, seed) * vec3(1.f, 0.4f, 1.f) + vec3(0.f, 0.f, hashNoise(p, seed + 7) * 0.6f);
    p += n * amount;
  }
  m.recalculateNormals();
  m.recalculateBounds();
  m.markChanged();
}

// --- sharks

// Each kind's silhouette and colours, in the body's own unit length (z from -0.5 at the tail
// tip to +0.5 at the snout). `girth` is the body's half width at its thickest, `snout`
// how pointed the head is (1 conical, 2 rounded), the fins' spans in body lengths.
struct SharkLook {
  float length;
  float girth, deep;       // half width; height over half width
  float snout;             // head shape exponent
  float thickest;          // z of the thickest section
  float pectoral, dorsal;  // fin spans
  float upperLobe, lowerLobe;
  Color back, flank, belly;
  float line;   // the countershading line, -1 bottom .. 1 top
  float sharp;  // 0 a soft blend, 1 a crisp cut
};

SharkLook sharkLook(Models::SharkKind k) {
  switch (k) {
    case Models::SharkKind::Black:  // stocky, near-black above, a pale belly
      return {4.0f,
              0.095f,
              1.08f,
              1.7f,
              0.06f,
              0.15f,
              0.13f,
              0.21f,
              0.12f,
              Color(0.055f, 0.06f, 0.07f),
              Color(0.13f, 0.14f, 0.15f),
              Color(0.80f, 0.80f, 0.78f),
              -0.38f,
              0.8f};
    case Models::SharkKind::White:  // a heavy torpedo, conical snout, slate back cut sharply from white
      return {5.0f,
              0.118f,
              1.05f,
              1.25f,
              0.08f,
              0.16f,
              0.15f,
              0.22f,
              0.19f,
              Color(0.30f, 0.34f, 0.38f),
              Color(0.42f, 0.46f, 0.50f),
              Color(0.96f, 0.96f, 0.94f),
              0.02f,
              1.f};
    case Models::SharkKind::Blue:  // slender, long pectorals, blue back, white belly
    default:
      return {3.0f,
              0.068f,
              1.12f,
              2.2f,
              0.02f,
              0.25f,
              0.11f,
              0.25f,
              0.1f,
              Color(0.10f, 0.24f, 0.58f),
              Color(0.25f, 0.47f, 0.82f),
              Color(0.94f, 0.95f, 0.96f),
              -0.22f,
              0.55f};
  }
}

int kindIndex(Models::SharkKind k) { return static_cast<int>(k); }

// The body's unit: the snout-to-tail-stock loft is one unit long, and the tail's upper lobe
// reaches about a tenth further back, so nose to tail tip is the kind's length.
float sharkUnit(const SharkLook& look) { return look.length / 1.1f; }

// The body's section at z (unit length): half width, height above and below the spine, and
// the spine's height. A long taper to the tail stock, a fuller middle, then the snout.
struct Section {
  float halfWidth, up, down, y;
};
Section sharkSection(const SharkLook& look, float z) {
  float r;
  if (z >= look.thickest) {
    const float u = std::clamp((z - look.thickest) / (0.5f - look.thickest), 0.f, 1.f);
    r = std::pow(std::max(1.f - std::pow(u, look.snout), 0.f), 0.55f);
  } else {
    const float u = std::clamp((look.thickest - z) / (look.thickest + 0.5f), 0.f, 1.f);
    r = 1.f - 0.86f * u * u * (3.f - 2.f * u);  // the tail stock keeps a seventh of the girth
    if (u > 0.94f) r *= (1.f - u) / 0.06f;      // and closes at the tip
  }
  const float w = look.girth * r;
  const float headLift = z > 0.25f ? (z - 0.25f) * 0.06f : 0.f;  // the snout rides a little high
  return {w, w * look.deep * 1.05f, w * look.deep * 0.9f, headLift};
}

// A fin lofted along its span from a root sunk into the body out to a tip: `frame` places
// the loft's x across the fin (its thickness), y along the chord (forwards) and z along the
// span. The chord narrows and its middle sweeps back towards the tip.
void addFin(MeshBuilder& b, const mat4& frame, float span, float rootChord, float tipChord, float sweep,
            float thickness, Color inner, Color outer, float curl = 0.f) {
  std::vector<eng::LoftRing> rings;
  const float steps[] = {-0.2f, 0.f, 0.25f, 0.5f, 0.72f, 0.88f, 1.f};
  for (float s : steps) {
    const float t = std::max(s, 0.f);
    const float chord = s >= 1.f ? 0.f : rootChord + (tipChord - rootChord) * std::pow(t, 0.8f);
    const float back = -sweep * std::pow(t, 1.4f) * span;
    const float side = curl * t * t * span;
    eng::LoftRing r;
    r.at = s * span;
    r.centre = vec2(side, back);
    r.halfWidth = s >= 1.f ? 0.f : thickness * 0.5f * (1.f - 0.75f * t);
    r.up = chord * 0.42f;  // the rounded leading edge
    r.down = chord * 0.58f;
    r.round = 1.7f;
    rings.push_back(r);
  }
  b.loft(rings, 8, frame, [=](float along, float) { return Color::lerp(inner, outer, along); });
}

// A frame for addFin: the span along `span`, the chord towards `chord` (made square to it),
// placed at `root`.
mat4 finFrame(vec3 root, vec3 span, vec3 chord) {
  const vec3 z = glm::normalize(span);
  const vec3 y = glm::normalize(chord - z * glm::dot(chord, z));
  const vec3 x = glm::cross(y, z);
  mat4 m(1.f);
  m[0] = glm::vec4(x, 0.f);
  m[1] = glm::vec4(y, 0.f);
  m[2] = glm::vec4(z, 0.f);
  m[3] = glm::vec4(root, 1.f);
  return m;
}

// A shark `look.length` long, the nose along +z, smooth: a body lofted along its spine with
// countershaded colours, shaped fins, eyes, gill slits, the upper jaw's teeth and the mouth's
// inside, seen when the lower jaw opens.
std::shared_ptr<eng::Mesh> makeSharkBody(Models::SharkKind kind, MeshBuilder& b) {
  const SharkLook look = sharkLook(kind);
  const mat4 s = glm::scale(mat4(1.f), vec3(sharkUnit(look)));
  b.flat(false);
  // Around each section: even steps, and two close angles each side where the colours meet
  // (a crisp line for the white and the black shark, a narrow blend for the blue one).
  std::vector<float> around;
  const int steps = 18;
  const float cut = std::acos(std::clamp(look.line, -0.99f, 0.99f));
  const float gap = 0.02f + 0.2f * (1.f - look.sharp);
  for (int j = 0; j < steps; ++j) {
    const float a = glm::two_pi<float>() * static_cast<float>(j) / steps;
    auto nearCut = [&](float c) { return std::abs(a - c) < 0.13f; };
    if (nearCut(cut) || nearCut(glm::two_pi<float>() - cut)) continue;
    around.push_back(a);
  }
  for (float c : {cut, glm::two_pi<float>() - cut}) {
    around.push_back(c - gap);
    around.push_back(c + gap);
  }
  std::sort(around.begin(), around.end());
  auto paint = [look](float along, float height) {
    if (height < look.line) return look.belly;
    const float up = std::clamp((height - look.line) / (1.f - look.line), 0.f, 1.f);
    Color c = Color::lerp(look.flank, look.back, std::pow(up, 0.7f));
    // The blue shark's flanks shade into the belly; a darker saddle along the tail.
    if (along < 0.2f) c = Color::lerp(c, look.back, 0.4f * (1.f - along / 0.2f));
    return c;
  };
  std::vector<eng::LoftRing> rings;
  const int sections = 20;
  for (int i = 0; i <= sections; ++i) {
    // Closer sections at the snout and the tail, where the outline turns fastest.
    const float u = static_cast<float>(i) / sections;
    const float z = -0.5f + (0.5f - 0.5f * std::cos(u * glm::pi<float>())) * 1.f;
    const Section sec = sharkSection(look, z);
    eng::LoftRing r;
    r.at = z;
    r.centre = vec2(0.f, sec.y);
    r.halfWidth = i == 0 || i == sections ? 0.f : sec.halfWidth;
    r.up = i == 0 || i == sections ? 0.f : sec.up;
    r.down = i == 0 || i == sections ? 0.f : sec.down;
    r.round = 2.15f;
    rings.push_back(r);
  }
  b.loft(rings, steps, s, paint, around);

  const Color finTop = Color::lerp(look.back, look.flank, 0.2f);
  const Color finTip = Color::lerp(look.back, Color(0.f, 0.f, 0.f), 0.25f);
  const Color finUnder = Color::lerp(look.flank, look.back, 0.3f);
  auto top = [&](float z) {
    const Section c = sharkSection(look, z);
    return c.y + c.up;
  };
  auto low = [&](float z) {
    const Section c = sharkSection(look, z);
    return c.y - c.down;
  };
  auto side = [&](float z) { return sharkSection(look, z).halfWidth; };
  const float g = look.girth;
  // First dorsal: tall, swept, its root behind the pectorals.
  addFin(b, s * finFrame(vec3(0.f, top(0.02f) - 0.01f, 0.02f), vec3(0.f, 1.f, -0.25f), vec3(0.f, 0.f, 1.f)),
         look.dorsal, g * 1.7f, g * 0.3f, 0.55f, g * 0.22f, finTop, finTip);
  // Second dorsal and the anal fin, small, near the tail.
  addFin(b, s * finFrame(vec3(0.f, top(-0.3f) - 0.005f, -0.3f), vec3(0.f, 1.f, -0.3f), vec3(0.f, 0.f, 1.f)),
         look.dorsal * 0.22f, g * 0.45f, g * 0.12f, 0.5f, g * 0.1f, finTop, finTip);
  addFin(b,
         s * finFrame(vec3(0.f, low(-0.28f) + 0.005f, -0.28f), vec3(0.f, -1.f, -0.35f), vec3(0.f, 0.f, 1.f)),
         look.dorsal * 0.2f, g * 0.45f, g * 0.12f, 0.5f, g * 0.1f, finUnder, finUnder);
  // The tail: an upper lobe sweeping up and back, a lower one down and back (a white
  // shark's nearly as long: a crescent).
  const vec3 tailRoot(0.f, 0.f, -0.43f);
  addFin(b, s * finFrame(tailRoot, vec3(0.f, 0.85f, -0.55f), vec3(0.f, 0.55f, 1.f)), look.upperLobe, g * 1.2f,
         g * 0.25f, 0.3f, g * 0.2f, finTop, finTip);
  addFin(b,
         s * finFrame(tailRoot + vec3(0.f, -0.005f, 0.01f), vec3(0.f, -0.78f, -0.55f), vec3(0.f, -0.5f, 1.f)),
         look.lowerLobe, g * 1.0f, g * 0.25f, 0.3f, g * 0.18f, finTop, finTip);
  for (float x : {-1.f, 1.f}) {
    // Pectorals: out, down and back from behind the gills (the blue shark's long and narrow).
    const float pz = 0.16f;
    addFin(b,
           s * finFrame(vec3(x * side(pz) * 0.6f, low(pz) + 0.35f * g, pz), vec3(x * 1.f, -0.42f, -0.5f),
                        vec3(0.f, 0.f, 1.f)),
           look.pectoral, g * 1.25f, g * 0.35f, 0.4f, g * 0.16f, finTop, finTip, 0.f);
    // Pelvic fins, small, under the belly behind the middle.
    addFin(b,
           s * finFrame(vec3(x * side(-0.18f) * 0.4f, low(-0.18f) + 0.01f, -0.18f),
                        vec3(x * 0.7f, -0.6f, -0.5f), vec3(0.f, 0.f, 1.f)),
           look.pectoral * 0.3f, g * 0.5f, g * 0.2f, 0.4f, g * 0.1f, finUnder, finUnder);
  }
  // Eyes: black, glossy, sitting on the head's surface; five gill slits behind them.
  const Color eye(0.02f, 0.02f, 0.03f), slit = Color::lerp(look.flank, Color(0.f, 0.f, 0.f), 0.35f);
  for (float x : {-1.f, 1.f}) {
    const float ez = 0.385f;
    const Section e = sharkSection(look, ez);
    b.ellipsoid(vec3(0.011f, 0.011f, 0.013f), 8, 5,
                s * at(vec3(x * e.halfWidth * 0.86f, e.y + e.up * 0.28f, ez)), eye);
    for (int k = 0; k < 5; ++k) {
      const float gz = 0.29f - 0.022f * static_cast<float>(k);
      const Section gs = sharkSection(look, gz);
      b.box(vec3(0.0025f, gs.up * 0.62f, 0.004f),
            s * at(vec3(x * gs.halfWidth * 0.99f, gs.y + gs.up * 0.02f, gz), vec3(0.f, 0.f, x * 8.f),
                   vec3(1.f)),
            slit);
    }
  }
  // The mouth's inside under the snout, and the upper teeth round its rim.
  const float mz = 0.36f;
  const Section m = sharkSection(look, mz);
  b.ellipsoid(vec3(m.halfWidth * 0.8f, 0.012f, 0.075f), 10, 4, s * at(vec3(0.f, m.y - m.down * 0.8f, mz)),
              Color(0.55f, 0.12f, 0.14f));
  for (int t = -4; t <= 4; ++t) {
    const float a = static_cast<float>(t) * 0.3f;
    b.cone(0.007f, 0.02f, 4,
           s * at(vec3(std::sin(a) * m.halfWidth * 0.75f, m.y - m.down * 0.82f,
                       mz + std::cos(a) * 0.05f - 0.01f),
                  vec3(180.f, 0, 0), vec3(1.f)),
           Color(0.97f, 0.96f, 0.9f));
  }
  return b.build("SharkBody");
}

// The lower jaw, hinged at the origin (Models::sharkJawHinge), reaching forward (+z) under
// the snout: belly-coloured outside, red inside, a row of teeth.
std::shared_ptr<eng::Mesh> makeSharkJaw(Models::SharkKind kind) {
  const SharkLook look = sharkLook(kind);
  MeshBuilder b;
  b.flat(false);
  const float L = sharkUnit(look);
  const mat4 s = glm::scale(mat4(1.f), vec3(L));
  const vec3 hinge = Models::sharkJawHinge(kind) / L;
  std::vector<eng::LoftRing> rings;
  for (int i = 0; i <= 6; ++i) {
    const float u = static_cast<float>(i) / 6.f;
    const float z = u * (0.43f - hinge.z);
    const Section sec = sharkSection(look, hinge.z + z);
    eng::LoftRing r;
    r.at = z;
    r.halfWidth = i == 6 ? 0.f : sec.halfWidth * 0.86f;
    r.up = i == 6 ? 0.f : 0.008f;
    r.down = i == 6 ? 0.f : 0.018f * (1.f - 0.6f * u);
    // Along the snout's underside, which rises towards the tip.
    r.centre = vec2(0.f, sec.y - sec.down * 0.85f - hinge.y);
    rings.push_back(r);
  }
  b.loft(rings, 12, s, [look](float, float h) { return h > 0.6f ? Color(0.6f, 0.15f, 0.17f) : look.belly; });
  for (int t = -4; t <= 4; ++t) {
    const float a = static_cast<float>(t) * 0.32f;
    const float hw = sharkSection(look, hinge.z + 0.1f).halfWidth * 0.7f;
    b.cone(0.006f, 0.016f, 4, s * at(vec3(std::sin(a) * hw, 0.006f, 0.09f + std::cos(a) * 0.05f - 0.02f)),
           Color(0.97f, 0.96f, 0.9f));
  }
  return b.build("SharkJaw");
}

// --- the hero

void addPerson(MeshBuilder& b, Color vest, Color skin, bool armsForward) {
  const Color jeans(0.16f, 0.22f, 0.38f), boots(0.12f, 0.1f, 0.08f), cap(0.85f, 0.3f, 0.12f);
  for (float side : {-1.f, 1.f}) {
    b.box(vec3(0.16f, 0.8f, 0.18f), at(vec3(side * 0.11f, 0.45f, 0)), jeans);
    b.box(vec3(0.18f, 0.1f, 0.28f), at(vec3(side * 0.11f, 0.05f, 0.04f)), boots);
  }
  b.box(vec3(0.46f, 0.62f, 0.28f), at(vec3(0, 1.15f, 0)), vest);
  b.box(vec3(0.40f, 0.06f, 0.26f), at(vec3(0, 0.86f, 0)), Color(0.2f, 0.15f, 0.1f));  // belt
  b.ellipsoid(vec3(0.13f, 0.15f, 0.14f), 8, 5, at(vec3(0, 1.62f, 0)), skin);
  b.cylinder(0.145f, 0.09f, 8, at(vec3(0, 1.68f, 0)), cap, 0.13f);
  b.box(vec3(0.2f, 0.03f, 0.16f), at(vec3(0, 1.7f, 0.14f)), cap);  // peak
  for (float side : {-1.f, 1.f}) {
    if (armsForward) {
      b.box(vec3(0.12f, 0.12f, 0.55f),
            at(vec3(side * 0.2f, 1.3f, 0.25f), vec3(0, -side * 12.f, 0), vec3(1.f)), vest);
      b.ellipsoid(vec3(0.06f), 5, 3, at(vec3(side * 0.13f, 1.3f, 0.52f)), skin);
    } else {
      b.box(vec3(0.12f, 0.58f, 0.12f), at(vec3(side * 0.3f, 1.15f, 0)), vest);
      b.ellipsoid(vec3(0.06f), 5, 3, at(vec3(side * 0.3f, 0.82f, 0)), skin);
    }
  }
}

// A weapon on its own, held at its grip at the origin, pointing along +z.
void addWeapon(MeshBuilder& b, Models::Weapon w, const mat4& xf) {
  const Color metal(0.18f, 0.19f, 0.21f), wood(0.45f, 0.28f, 0.14f);
  switch (w) {
    case Models::Weapon::Rifle:
      b.box(vec3(0.06f, 0.1f, 0.55f), xf * at(vec3(0.f, 0.f, 0.45f)), wood);    // stock and grip
      b.box(vec3(0.05f, 0.07f, 0.7f), xf * at(vec3(0.f, 0.06f, 0.9f)), metal);  // barrel and action
      b.cylinder(0.035f, 0.32f, 8, xf * at(vec3(0.f, 0.14f, 0.58f), vec3(90.f, 0, 0), vec3(1.f)),
                 metal);  // scope
      break;
    case Models::Weapon::Spear:
      b.cylinder(0.025f, 1.9f, 6, xf * at(vec3(0.f, 0.f, -0.3f), vec3(90.f, 0, 0), vec3(1.f)), wood);
      b.cone(0.05f, 0.25f, 6, xf * at(vec3(0.f, 0.f, 1.6f), vec3(90.f, 0, 0), vec3(1.f)),
             Color(0.75f, 0.76f, 0.8f));
      break;
    case Models::Weapon::Bow:
      b.extrusion({{-0.1f, -0.75f},
                   {0.05f, -0.4f},
                   {0.1f, 0.f},
                   {0.05f, 0.4f},
                   {-0.1f, 0.75f},
                   {-0.02f, 0.4f},
                   {0.02f, 0.f},
                   {-0.02f, -0.4f}},
                  0.04f, xf * sideView(vec3(0.f, 0.f, 0.7f)), wood);
      b.box(vec3(0.008f, 1.45f, 0.008f), xf * at(vec3(0.f, 0.f, 0.6f)), Color(0.9f, 0.9f, 0.85f));  // string
      b.cylinder(0.012f, 0.8f, 4, xf * at(vec3(0.f, 0.f, 0.2f), vec3(90.f, 0, 0), vec3(1.f)), wood);  // arrow
      b.cone(0.03f, 0.08f, 4, xf * at(vec3(0.f, 0.f, 1.0f), vec3(90.f, 0, 0), vec3(1.f)), metal);
      break;
  }
}

std::shared_ptr<eng::Mesh> makeHero(Models::Weapon w) {
  MeshBuilder b;
  addPerson(b, Color(0.95f, 0.55f, 0.1f), Color(0.87f, 0.66f, 0.5f), true);
  // The grip in the hands before the chest.
  const vec3 grip = w == Models::Weapon::Rifle   ? vec3(0.08f, 1.36f, 0.f)
                    : w == Models::Weapon::Spear ? vec3(0.1f, 1.35f, 0.f)
                                                 : vec3(0.05f, 1.35f, 0.f);
  addWeapon(b, w, at(grip));
  return b.build("Hero");
}

std::shared_ptr<eng::Mesh> makeWeapon(Models::Weapon w) {
  MeshBuilder b;
  addWeapon(b, w, mat4(1.f));
  return b.build("Weapon");
}

// --- boats

// A lofted hull `scale` times the boat's size: a V bottom that rises and narrows to a curved
// bow, a flat transom at the stern, the deck flush with the gunwale. White topsides, a
// stripe at the waterline and a dark bottom below it, crisp where the colours meet.
void addHull(MeshBuilder& b, float scale, Color hull, Color stripe, Color deck, Color bottom) {
  struct Station {
    float z, halfWidth, gunwale, depth;
  };
  const Station stations[] = {{-2.15f, 0.9f, 0.40f, 0.6f},  {-1.6f, 0.99f, 0.40f, 0.66f},
                              {-0.8f, 1.05f, 0.40f, 0.7f},  {0.1f, 1.06f, 0.41f, 0.71f},
                              {0.9f, 0.98f, 0.44f, 0.69f},  {1.5f, 0.8f, 0.49f, 0.64f},
                              {1.95f, 0.56f, 0.55f, 0.57f}, {2.28f, 0.32f, 0.61f, 0.47f},
                              {2.48f, 0.12f, 0.66f, 0.36f}, {2.56f, 0.f, 0.69f, 0.f}};
  std::vector<eng::LoftRing> rings;
  for (const Station& st : stations) {
    eng::LoftRing r;
    r.at = st.z * scale;
    r.centre = vec2(0.f, st.gunwale * scale);
    r.halfWidth = st.halfWidth * scale;
    r.up = 0.f;
    r.down = st.depth * scale;
    r.round = 1.35f;
    if (st.halfWidth <= 0.f) r.down = 0.f;
    rings.push_back(r);
  }
  // The colours' lines, by the section's height: the deck on top, the topsides, the stripe
  // and the bottom under the waterline.
  const float deckLine = 0.12f, stripeTop = -0.5f, stripeBottom = -0.62f;
  std::vector<float> around;
  const int steps = 20;
  for (int j = 0; j < steps; ++j) around.push_back(glm::two_pi<float>() * static_cast<float>(j) / steps);
  for (float c : {deckLine, stripeTop, stripeBottom}) {
    const float a = std::acos(c);
    for (float side : {a, glm::two_pi<float>() - a}) {
      around.push_back(side - 0.015f);
      around.push_back(side + 0.015f);
    }
  }
  std::sort(around.begin(), around.end());
  b.flat(false);
  b.loft(
      rings, steps, mat4(1.f),
      [=](float, float h) {
        if (h > deckLine) return deck;
        if (h > stripeTop) return hull;
        if (h > stripeBottom) return stripe;
        return bottom;
      },
      around);
  b.flat(true);
}

// A box with rounded edges, lofted along its z.
void roundedBox(MeshBuilder& b, vec3 size, const mat4& xf, Color colour, float bevel = 0.15f) {
  std::vector<eng::LoftRing> rings;
  const float h = size.z * 0.5f, e = std::min(bevel * size.z, h * 0.5f);
  for (auto [z, k] : {std::pair{-h, 0.82f}, {-h + e, 1.f}, {h - e, 1.f}, {h, 0.82f}}) {
    eng::LoftRing r;
    r.at = z;
    r.halfWidth = size.x * 0.5f * k;
    r.up = r.down = size.y * 0.5f * k;
    r.round = 5.f;
    rings.push_back(r);
  }
  b.flat(false);
  b.loft(rings, 16, xf, [colour](float, float) { return colour; });
  b.flat(true);
}

std::shared_ptr<eng::Mesh> makeBoat() {
  MeshBuilder b;
  addHull(b, 1.f, Color(0.96f, 0.96f, 0.94f), Color(0.80f, 0.16f, 0.14f), Color(0.66f, 0.48f, 0.30f),
          Color(0.13f, 0.2f, 0.34f));
  const Color white(0.94f, 0.94f, 0.91f), navy(0.2f, 0.32f, 0.5f), dark(0.12f, 0.12f, 0.14f);
  // The centre console with its windscreen and wheel, a bench seat behind it.
  roundedBox(b, vec3(0.9f, 0.66f, 0.62f), at(vec3(0, 0.72f, 0.2f)), white);
  b.box(vec3(0.95f, 0.32f, 0.04f), at(vec3(0, 1.18f, 0.45f), vec3(-22.f, 0, 0), vec3(1.f)),
        Color(0.35f, 0.55f, 0.7f, 1.f));
  b.cylinder(0.14f, 0.04f, 10, at(vec3(0, 1.1f, 0.02f), vec3(-60.f, 0, 0), vec3(1.f)), dark);
  roundedBox(b, vec3(1.2f, 0.26f, 0.52f), at(vec3(0, 0.55f, -1.3f)), navy);
  roundedBox(b, vec3(1.2f, 0.46f, 0.12f), at(vec3(0, 0.85f, -1.52f), vec3(-10.f, 0, 0), vec3(1.f)), navy);
  // A bow seat in the V.
  roundedBox(b, vec3(0.8f, 0.16f, 0.5f), at(vec3(0, 0.5f, 1.55f)), navy);
  // The outboard: a rounded cowling on the transom, its leg down into the water, the skeg.
  roundedBox(b, vec3(0.42f, 0.5f, 0.4f), at(vec3(0, 0.82f, -2.3f)), dark, 0.3f);
  b.box(vec3(0.16f, 0.06f, 0.3f), at(vec3(0, 0.6f, -2.3f)), Color(0.75f, 0.76f, 0.78f));
  b.cylinder(0.07f, 0.75f, 8, at(vec3(0, -0.2f, -2.32f)), Color(0.2f, 0.2f, 0.22f));
  b.box(vec3(0.05f, 0.25f, 0.3f), at(vec3(0, -0.25f, -2.34f)), Color(0.2f, 0.2f, 0.22f));
  // Rails along the bow.
  for (float side : {-1.f, 1.f}) {
    b.box(vec3(0.04f, 0.04f, 1.6f), at(vec3(side * 0.72f, 0.8f, 1.2f), vec3(0, side * 22.f, 0), vec3(1.f)),
          Color(0.75f, 0.76f, 0.78f));
    for (float z : {0.6f, 1.7f}) {
      b.box(vec3(0.035f, 0.3f, 0.035f), at(vec3(side * (z < 1.f ? 0.92f : 0.5f), 0.62f, z)),
            Color(0.75f, 0.76f, 0.78f));
    }
  }
  return b.build("Boat");
}

std::shared_ptr<eng::Mesh> makeJetSki(MeshBuilder& b) {
  addHull(b, 0.55f, Color(0.98f, 0.82f, 0.1f), Color(0.1f, 0.1f, 0.12f), Color(0.9f, 0.2f, 0.15f),
          Color(0.1f, 0.1f, 0.12f));
  b.box(vec3(0.35f, 0.18f, 0.9f), at(vec3(0, 0.38f, -0.3f)), Color(0.1f, 0.1f, 0.12f));    // seat
  b.box(vec3(0.5f, 0.06f, 0.06f), at(vec3(0, 0.78f, 0.55f)), Color(0.15f, 0.15f, 0.16f));  // handlebar
  b.box(vec3(0.12f, 0.4f, 0.12f), at(vec3(0, 0.55f, 0.5f), vec3(-25.f, 0, 0), vec3(1.f)),
        Color(0.2f, 0.2f, 0.2f));
  const float riderScale = 0.8f;
  MeshBuilder rider;
  rider.coarse(b.smallest() / riderScale, b.coarseLevel());
  addPerson(rider, Color(0.85f, 0.12f, 0.15f), Color(0.7f, 0.52f, 0.4f), true);
  auto r = rider.build();
  b.append(*r, at(vec3(0, -0.05f, -0.35f), vec3(riderScale)));
  return b.build("JetSki");
}

std::shared_ptr<eng::Mesh> makeBird(MeshBuilder& b) {
  const Color white(0.96f, 0.96f, 0.95f), grey(0.55f, 0.57f, 0.6f), tip(0.15f, 0.15f, 0.17f);
  b.ellipsoid(vec3(0.09f, 0.09f, 0.25f), 8, 4, at(vec3(0)), white);
  b.ellipsoid(vec3(0.07f), 6, 4, at(vec3(0, 0.05f, 0.22f)), white);
  b.cone(0.025f, 0.09f, 5, at(vec3(0, 0.04f, 0.28f), vec3(90.f, 0, 0), vec3(1.f)), Color(0.98f, 0.65f, 0.1f));
  for (float side : {-1.f, 1.f}) {
    // Wings: the outline's x runs out along the model's x, y along z.
    std::vector<vec2> wing = {
        {0.f, 0.1f}, {0.f, -0.1f}, {side * 0.45f, -0.12f}, {side * 0.75f, -0.2f}, {side * 0.5f, 0.02f}};
    // Wings raised in a gull's shallow V.
    const mat4 raise = at(vec3(side * 0.05f, 0.02f, 0), vec3(0, 0, side * 18.f), vec3(1.f));
    b.extrusion(wing, 0.015f, raise * topView(vec3(0)), grey);
    b.box(vec3(0.12f, 0.016f, 0.06f), raise * at(vec3(side * 0.65f, 0.f, -0.18f)), tip);
  }
  b.extrusion({{-0.07f, 0.f}, {0.07f, 0.f}, {0.09f, -0.16f}, {-0.09f, -0.16f}}, 0.012f,
              at(vec3(0, 0.02f, -0.22f)) * topView(vec3(0)), grey);  // tail
  return b.build("Bird");
}

std::shared_ptr<eng::Mesh> makeTreasureBox() {
  MeshBuilder b;
  const Color wood(0.52f, 0.3f, 0.13f), lid(0.44f, 0.24f, 0.1f), gold(0.98f, 0.78f, 0.2f);
  b.box(vec3(1.0f, 0.55f, 0.65f), at(vec3(0, 0.275f, 0)), wood);
  b.cylinder(0.325f, 1.0f, 8, at(vec3(-0.5f, 0.55f, 0), vec3(0, 0, -90.f), vec3(1.f, 1.f, 1.f)), lid);
  for (float x : {-0.38f, 0.38f}) {
    b.box(vec3(0.08f, 0.57f, 0.67f), at(vec3(x, 0.275f, 0)), gold);
    b.cylinder(0.335f, 0.08f, 8, at(vec3(x - 0.04f, 0.55f, 0), vec3(0, 0, -90.f), vec3(1.f)), gold);
  }
  b.box(vec3(0.16f, 0.2f, 0.06f), at(vec3(0, 0.5f, 0.34f)), gold);
  return b.build("TreasureBox");
}

std::shared_ptr<eng::Mesh> makeRock(int variant) {
  MeshBuilder b;
  const Color stone(0.45f, 0.45f, 0.43f), moss(0.36f, 0.42f, 0.3f);
  float k = 1.f + 0.25f * static_cast<float>(variant % 3);
  b.ellipsoid(vec3(1.6f * k, 1.2f * k, 1.3f * k), 7, 4, at(vec3(0, 0.2f, 0)), stone);
  b.ellipsoid(vec3(1.0f * k, 0.9f * k, 1.1f * k), 6, 4, at(vec3(0.9f * k, 0.1f, 0.4f * k)), moss);
  auto m = b.build("Rock");
  roughen(*m, 0.25f * k, 11u + static_cast<uint32_t>(variant), -1e9f);
  return m;
}

std::shared_ptr<eng::Mesh> makeMountain(int variant) {
  MeshBuilder b;
  const Color base(0.36f, 0.44f, 0.36f), rockGrey(0.50f, 0.52f, 0.50f), snow(0.94f, 0.95f, 0.97f);
  const float v = static_cast<float>(variant % 4);
  const float h = 38.f + 10.f * v;
  // Main peak: a grassy foot, a steeper rock cone out of it and a snow cap on the rock's
  // slope; two lower shoulders beside it.
  auto peak = [&](vec3 at0, float radius, float height, bool snowy) {
    b.cone(radius, height * 0.55f, 9, at(at0 + vec3(0, -1.f, 0)), base);
    const float rockBase = height * 0.2f, rockRadius = radius * 0.62f;  // inside the foot there
    b.cone(rockRadius, height - rockBase, 9, at(at0 + vec3(0, rockBase - 1.f, 0)), rockGrey);
    if (snowy) {
      const float capShare = 0.28f;  // the top 28 % of the rock cone
      b.cone(rockRadius * capShare * 1.06f, (height - rockBase) * capShare * 1.02f, 9,
             at(at0 + vec3(0, rockBase - 1.f + (height - rockBase) * (1.f - capShare), 0)), snow);
    }
  };
  peak(vec3(0.f), 30.f, h, true);
  peak(vec3(24.f, 0.f, 6.f - v * 3.f), 19.f, h * 0.6f, v > 1.f);
  peak(vec3(-22.f, 0.f, -4.f + v * 2.f), 17.f, h * 0.5f, false);
  auto m = b.build("Mountain");
  roughen(*m, 2.2f, 101u + static_cast<uint32_t>(variant), -0.9f);
  return m;
}

void addPalm(MeshBuilder& b, const mat4& xf) {
  const Color trunk(0.5f, 0.36f, 0.22f), leaf(0.16f, 0.55f, 0.2f), leafDark(0.1f, 0.42f, 0.16f);
  vec3 p(0.f);
  float lean = 0.f;
  for (int i = 0; i < 5; ++i) {  // a curving trunk of short segments
    b.cylinder(0.28f - i * 0.03f, 1.3f, 6, xf * at(p, vec3(0, 0, lean), vec3(1.f)), trunk, 0.25f - i * 0.03f);
    float a = glm::radians(lean);
    p += vec3(-std::sin(a) * 1.25f, std::cos(a) * 1.25f, 0.f);
    lean -= 5.f;
  }
  for (int i = 0; i < 7; ++i) {  // fronds drooping out from the crown
    float yaw = i * (360.f / 7.f);
    b.extrusion({{0.f, 0.f}, {1.2f, 0.35f}, {2.8f, 0.45f}, {3.6f, 0.f}, {2.8f, -0.45f}, {1.2f, -0.35f}},
                0.05f, xf * at(p, vec3(0, yaw, -28.f - 8.f * (i % 3)), vec3(1.f)) * topView(vec3(0)),
                i % 2 ? leaf : leafDark);
  }
  b.ellipsoid(vec3(0.3f), 5, 3, xf * at(p + vec3(0, -0.2f, 0)), Color(0.35f, 0.25f, 0.12f));  // coconuts
}

std::shared_ptr<eng::Mesh> makePalm() {
  MeshBuilder b;
  addPalm(b, mat4(1.f));
  return b.build("Palm");
}

std::shared_ptr<eng::Mesh> makeIsland() {
  MeshBuilder b;
  const Color sand(0.93f, 0.84f, 0.6f), wetSand(0.82f, 0.72f, 0.5f), grass(0.35f, 0.62f, 0.25f);
  b.cylinder(16.f, 0.8f, 12, at(vec3(0, -0.6f, 0)), wetSand, 14.f);
  b.cylinder(14.f, 1.2f, 12, at(vec3(0, 0.2f, 0)), sand, 10.f);
  b.ellipsoid(vec3(8.f, 2.2f, 7.f), 10, 4, at(vec3(-1.f, 1.1f, 0.5f)), grass);
  b.ellipsoid(vec3(2.2f, 1.3f, 2.f), 6, 3, at(vec3(5.f, 1.4f, -4.f)), Color(0.5f, 0.5f, 0.47f));
  addPalm(b, at(vec3(-2.f, 2.6f, 1.f), vec3(0, 20.f, 0), vec3(1.1f)));
  addPalm(b, at(vec3(3.f, 2.3f, -1.f), vec3(0, 150.f, 0), vec3(0.95f)));
  addPalm(b, at(vec3(0.5f, 2.4f, 4.f), vec3(0, 260.f, 0), vec3(0.85f)));
  return b.build("Island");
}

std::shared_ptr<eng::Mesh> makeIceberg(int variant) {
  MeshBuilder b;
  const Color ice(0.93f, 0.97f, 1.f), iceBlue(0.72f, 0.86f, 0.95f);
  const float v = static_cast<float>(variant % 3);
  b.cylinder(9.f + v, 2.f, 8, at(vec3(0, -1.5f, 0)), iceBlue, 8.f + v);
  b.cone(8.f + v, 11.f + 4.f * v, 7, at(vec3(0, 0.f, 0)), ice);
  b.cone(5.f, 7.f + 2.f * v, 6, at(vec3(5.f, 0.f, 3.f)), ice);
  b.ellipsoid(vec3(6.f, 3.f, 5.f), 7, 4, at(vec3(-3.f, 0.5f, -2.f)), iceBlue);
  auto m = b.build("Iceberg");
  roughen(*m, 1.1f, 211u + static_cast<uint32_t>(variant), -1.4f);
  return m;
}

template <std::size_t N, class F>
const std::shared_ptr<eng::Mesh>& cached(std::array<std::shared_ptr<eng::Mesh>, N>& slots, int i, F make) {
  auto& s = slots[static_cast<std::size_t>(i) % N];
  if (!s) s = make();
  return s;
}

}  // namespace

// --- meshes

std::shared_ptr<eng::Mesh> Models::sharkBody(SharkKind kind) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  return cached(slots, kindIndex(kind),
                [&] { return withStandIn([kind](MeshBuilder& b) { return makeSharkBody(kind, b); }, 60.f); });
}

std::shared_ptr<eng::Mesh> Models::sharkJaw(SharkKind kind) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  return cached(slots, kindIndex(kind), [&] { return makeSharkJaw(kind); });
}

float Models::sharkLength(SharkKind kind) { return sharkLook(kind).length; }

glm::vec3 Models::sharkJawHinge(SharkKind kind) {
  const SharkLook look = sharkLook(kind);
  const float z = 0.27f;
  const Section sec = sharkSection(look, z);
  return vec3(0.f, sec.y - sec.down * 0.85f, z) * sharkUnit(look);
}

std::shared_ptr<eng::Mesh> Models::boat() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, makeBoat);
}

glm::vec3 Models::boatWakeAnchor() { return vec3(0.f, 0.f, -2.3f); }

std::shared_ptr<eng::Mesh> Models::hero(Weapon weapon) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  return cached(slots, static_cast<int>(weapon), [&] { return makeHero(weapon); });
}

std::shared_ptr<eng::Mesh> Models::weapon(Weapon weapon) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  return cached(slots, static_cast<int>(weapon), [&] { return makeWeapon(weapon); });
}

std::shared_ptr<eng::Mesh> Models::bird() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, [] { return withStandIn(makeBird, 48.f); });
}

std::shared_ptr<eng::Mesh> Models::jetSki() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, [] { return withStandIn(makeJetSki, 24.f); });
}

std::shared_ptr<eng::Mesh> Models::withStandIn(
    const std::function<std::shared_ptr<eng::Mesh>(MeshBuilder&)>& make, float pixels) {
  MeshBuilder full;
  std::shared_ptr<eng::Mesh> mesh = make(full);
  const float radius = glm::length(mesh->bounds().size()) * 0.5f;
  MeshBuilder coarse, far;
  coarse.coarse(1.5f * radius / pixels);
  mesh->coarse = make(coarse);
  mesh->coarseBelow = pixels;
  const float farBelow = pixels * 0.5f;
  far.coarse(1.5f * radius / farBelow, 2);
  mesh->coarse->coarse = make(far);
  mesh->coarse->coarseBelow = farBelow;
  return mesh;
}

std::shared_ptr<eng::Mesh> Models::treasureBox() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, makeTreasureBox);
}

std::shared_ptr<eng::Mesh> Models::rock(int variant) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  int v = variant < 0 ? -variant : variant;
  return cached(slots, v, [&] { return makeRock(v % 3); });
}

std::shared_ptr<eng::Mesh> Models::mountain(int variant) {
  static std::array<std::shared_ptr<eng::Mesh>, 4> slots;
  int v = variant < 0 ? -variant : variant;
  return cached(slots, v, [&] { return makeMountain(v % 4); });
}

std::shared_ptr<eng::Mesh> Models::island() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, makeIsland);
}

std::shared_ptr<eng::Mesh> Models::palm() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, makePalm);
}

std::shared_ptr<eng::Mesh> Models::iceberg(int variant) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  int v = variant < 0 ? -variant : variant;
  return cached(slots, v, [&] { return makeIceberg(v % 3); });
}

std::shared_ptr<eng::Mesh> Models::waterGrid(float size, int cells, float fineRadius) {
  if (cells < 1) cells = 1;
  if (cells > 512) cells = 512;
  const float half = size * 0.5f, step = size / static_cast<float>(cells);
  // Row and column positions: even steps out to fineRadius, then widening ones to the rim.
  std::vector<float> axis;
  if (fineRadius <= 0.f || fineRadius >= half) {
    for (int i = 0; i <= cells; ++i) axis.push_back(-half + i * step);
  } else {
    std::vector<float> side = {0.f};
    float at = 0.f, d = step;
    while (at < half - 1e-3f) {
      if (at >= fineRadius) d *= 1.25f;
      at = std::min(at + d, half);
      side.push_back(at);
    }
    for (auto it = side.rbegin(); it != side.rend(); ++it) axis.push_back(-*it);
    axis.insert(axis.end(), side.begin() + 1, side.end());
  }
  const int n = static_cast<int>(axis.size());
  auto m = std::make_shared<eng::Mesh>();
  m->name = "WaterGrid";
  m->positions.reserve(static_cast<std::size_t>(n * n));
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      m->positions.emplace_back(axis[static_cast<std::size_t>(x)], 0.f, axis[static_cast<std::size_t>(z)]);
      m->normals.emplace_back(0.f, 1.f, 0.f);
      m->colours.emplace_back(1.f);
      m->uvs.emplace_back((axis[static_cast<std::size_t>(x)] + half) / size,
                          (axis[static_cast<std::size_t>(z)] + half) / size);
    }
  }
  for (int z = 0; z + 1 < n; ++z) {
    for (int x = 0; x + 1 < n; ++x) {
      uint32_t i = static_cast<uint32_t>(z * n + x);
      uint32_t r = i + 1, u = i + static_cast<uint32_t>(n), ur = u + 1;
      // Counter-clockwise seen from above (+y).
      m->indices.insert(m->indices.end(), {i, u, r, r, u, ur});
    }
  }
  m->recalculateBounds();
  return m;
}

// --- materials

std::shared_ptr<eng::Material> Models::lit() {
  static std::shared_ptr<eng::Material> m = [] {
    auto mat = std::make_shared<eng::Material>("Standard", "Lit");
    mat->setColor(Color::white);
    mat->setFloat("_Glossiness", 0.25f);
    return mat;
  }();
  return m;
}

std::shared_ptr<eng::Material> Models::sharkMaterial(SharkKind kind) {
  static std::array<std::shared_ptr<eng::Material>, 3> slots;
  auto& m = slots[static_cast<std::size_t>(kindIndex(kind))];
  if (!m) {
    if (kind == SharkKind::White) {
      m = std::make_shared<eng::Material>("Specular", "WhiteShark");
      m->setColor("_SpecColor", Color(0.22f, 0.19f, 0.1f));
      m->setFloat("_Shininess", 36.f);
    } else {
      m = std::make_shared<eng::Material>("Standard", kind == SharkKind::Blue ? "BlueShark" : "BlackShark");
      m->setFloat("_Glossiness", 0.45f);
    }
    m->setColor(Color::white);
  }
  return m;
}

// --- scene objects

eng::GameObject* Models::addModel(eng::GameObject* parent, const std::string& name,
                                  std::shared_ptr<eng::Mesh> mesh, std::shared_ptr<eng::Material> material) {
  auto* o = eng::GameObject::create(name, parent);
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->setSharedMaterial(material ? std::move(material) : lit());
  return o;
}

Models::SharkParts Models::addShark(eng::GameObject* root, SharkKind kind) {
  SharkParts parts;
  parts.body = addModel(root, "Body", sharkBody(kind), sharkMaterial(kind));
  parts.jaw = addModel(parts.body, "Jaw", sharkJaw(kind), sharkMaterial(kind));
  parts.jaw->transform().localPosition = sharkJawHinge(kind);
  auto* swim = root->addComponent<SharkSwim>();
  swim->body = parts.body->getComponent<eng::MeshRenderer>();
  swim->jaw = parts.jaw;
  swim->length = sharkLength(kind);
  return parts;
}

void Models::setJawOpen(eng::GameObject* jaw, float open) {
  if (!jaw) return;
  open = open < 0.f ? 0.f : (open > 1.f ? 1.f : open);
  jaw->transform().setLocalEulerAngles(vec3(35.f * open, 0.f, 0.f));
}

Models::BoatParts Models::addBoat(eng::GameObject* root) {
  BoatParts parts;
  parts.hull = addModel(root, "Hull", boat());
  parts.wakeAnchor = eng::GameObject::create("WakeAnchor", root);
  parts.wakeAnchor->transform().localPosition = boatWakeAnchor();
  root->addComponent<BoatWake>()->hullHalfLength = 2.3f;
  return parts;
}

eng::GameObject* Models::addHero(eng::GameObject* parent, Weapon weapon) {
  return addModel(parent, "HeroModel", hero(weapon));
}
