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

// --- people

mat4 frameAlong(vec3 from, vec3 dir, vec3 sideHint) {
  const vec3 z = glm::normalize(dir);
  vec3 x = sideHint - z * glm::dot(sideHint, z);
  if (glm::length(x) < 1e-3f) x = std::abs(z.x) < 0.9f ? vec3(1.f, 0.f, 0.f) : vec3(0.f, 0.f, 1.f);
  x = glm::normalize(x - z * glm::dot(x, z));
  const vec3 y = glm::cross(z, x);
  mat4 m(1.f);
  m[0] = glm::vec4(x, 0.f);
  m[1] = glm::vec4(y, 0.f);
  m[2] = glm::vec4(z, 0.f);
  m[3] = glm::vec4(from, 1.f);
  return m;
}

// A tapered capsule from a to b (radii ra and rb), lofted with round ends and smooth normals.
// `flatten` squeezes its sections across `side` (a forearm, a thigh seen from the front).
void capsule(MeshBuilder& b, vec3 a, vec3 e, float ra, float rb, Color colour, int segments = 8,
             vec3 side = vec3(1.f, 0.f, 0.f), float flatten = 1.f) {
  const float len = std::max(glm::length(e - a), 1e-3f);
  const mat4 frame = frameAlong(a, e - a, side);
  std::vector<eng::LoftRing> rings;
  auto ring = [&](float at, float r) {
    eng::LoftRing g;
    g.at = at;
    g.halfWidth = r * flatten;
    g.up = g.down = r;
    g.round = 2.f;
    rings.push_back(g);
  };
  // Round ends: three rings each, or (few facets round, a small figure's limbs) two.
  const bool lean = segments < 6;
  for (float deg : {0.f, 50.f, 90.f})
    if (!lean || deg != 50.f) ring(-ra * std::cos(glm::radians(deg)), ra * std::sin(glm::radians(deg)));
  for (float deg : {90.f, 50.f, 0.f})
    if (!lean || deg != 50.f) ring(len + rb * std::cos(glm::radians(deg)), rb * std::sin(glm::radians(deg)));
  b.loft(rings, segments, frame, [colour](float, float) { return colour; });
}

// The body's measures, in metres.
constexpr float kUpperArm = 0.29f, kForearm = 0.26f, kThigh = 0.41f, kShin = 0.4f;
constexpr float kShoulderHeight = 0.47f, kShoulderOut = 0.195f, kHipOut = 0.095f;

mat4 rotX(float deg) { return glm::rotate(mat4(1.f), glm::radians(deg), vec3(1, 0, 0)); }
mat4 rotY(float deg) { return glm::rotate(mat4(1.f), glm::radians(deg), vec3(0, 1, 0)); }
mat4 rotZ(float deg) { return glm::rotate(mat4(1.f), glm::radians(deg), vec3(0, 0, 1)); }
vec3 apply(const mat4& m, vec3 v) { return vec3(m * glm::vec4(v, 0.f)); }

// Everything a pose decides: where each joint is, which way each part points.
struct Skeleton {
  mat4 torso;  // at the pelvis, y up the spine, z forward
  mat4 head;   // at the head's centre
  vec3 shoulder[2], elbow[2], wrist[2], hand[2];
  vec3 hip[2], knee[2], ankle[2], toe[2];
};

// Two-bone reach: the elbow for a hand at `target`, bending out towards `pole`.
vec3 elbowFor(vec3 s, vec3 target, vec3 pole, float l1, float l2, vec3& wrist) {
  vec3 d = target - s;
  float dist = glm::length(d);
  const vec3 dir = dist > 1e-4f ? d / dist : vec3(0.f, -1.f, 0.f);
  dist = std::clamp(dist, 0.05f, l1 + l2 - 1e-3f);
  const float a = (l1 * l1 - l2 * l2 + dist * dist) / (2.f * dist);
  const float h = std::sqrt(std::max(l1 * l1 - a * a, 0.f));
  vec3 p = pole - dir * glm::dot(pole, dir);
  p = glm::length(p) < 1e-4f ? vec3(0.f, -1.f, 0.f) : glm::normalize(p);
  wrist = s + dir * dist;
  return s + dir * a + p * h;
}

Skeleton skeleton(const Models::Pose& pose) {
  Skeleton k;
  const mat4 tilt = rotY(pose.twist) * rotX(pose.lean) * rotZ(-pose.side);
  k.torso = at(pose.pelvis) * tilt;
  k.head = k.torso * at(vec3(0.f, 0.72f, 0.f)) * rotY(pose.turn) * rotX(pose.nod);
  const vec3 down(0.f, -1.f, 0.f);
  for (int i = 0; i < 2; ++i) {
    const float s = i == 0 ? 1.f : -1.f;  // the left side is +x
    const Models::Arm& arm = pose.arm[i];
    k.shoulder[i] = vec3(k.torso * glm::vec4(s * kShoulderOut, kShoulderHeight, 0.f, 1.f));
    if (pose.reach[i]) {
      // The hand on what it holds; the elbow down and out.
      const vec3 pole = apply(tilt, vec3(s * 0.8f, -1.f, -0.3f));
      const vec3 toHand = pose.handAt[i] - k.shoulder[i];
      const vec3 reach = glm::length(toHand) > 1e-4f ? glm::normalize(toHand) : vec3(0.f, -1.f, 0.f);
      k.elbow[i] =
          elbowFor(k.shoulder[i], pose.handAt[i] - reach * 0.06f, pole, kUpperArm, kForearm, k.wrist[i]);
      k.hand[i] = k.wrist[i] + reach * 0.06f;  // on the place, or as near as the arm reaches
    } else {
      const mat4 base = tilt * rotY(-s * arm.inward) * rotZ(s * arm.out);
      const vec3 upper = apply(base * rotX(-arm.raise), down);
      const vec3 fore = apply(base * rotX(-(arm.raise + arm.elbow)), down);
      k.elbow[i] = k.shoulder[i] + upper * kUpperArm;
      k.wrist[i] = k.elbow[i] + fore * kForearm;
      k.hand[i] = k.wrist[i] + fore * 0.06f;
    }
    const Models::Leg& leg = pose.leg[i];
    k.hip[i] = pose.pelvis + apply(rotY(pose.twist * 0.3f), vec3(s * kHipOut, -0.05f, 0.f));
    const mat4 splay = rotY(pose.twist * 0.3f) * rotZ(s * leg.out);
    const vec3 thigh = apply(splay * rotX(-leg.swing), down);
    const vec3 shin = apply(splay * rotX(-(leg.swing - leg.knee)), down);
    k.knee[i] = k.hip[i] + thigh * kThigh;
    k.ankle[i] = k.knee[i] + shin * kShin;
    k.toe[i] = k.ankle[i] + apply(splay * rotX(-(leg.swing - leg.knee)), vec3(0.f, 0.f, 1.f)) * 0.16f;
  }
  return k;
}

// How finely a person is made: in full for the close shots, lighter for the hero the boat
// view shows from behind a few dozen pixels tall (fewer facets, no face).
struct Detail {
  int limb = 8, torso = 16, head = 10;
  bool face = true;
};
constexpr Detail kLight{5, 10, 7, false};

void addPersonTo(MeshBuilder& b, const Models::Outfit& o, const Models::Pose& pose, Detail d = {}) {
  const Skeleton k = skeleton(pose);
  const bool wasFlat = true;
  b.flat(false);
  // The torso: hips in the trousers, a belt, the shirt up to the shoulders.
  {
    struct Ring {
      float at, halfWidth, back, front;
    };
    const Ring torso[] = {
        {-0.13f, 0.f, 0.f, 0.f},        {-0.11f, 0.12f, 0.08f, 0.07f},  {-0.05f, 0.165f, 0.105f, 0.095f},
        {0.05f, 0.17f, 0.105f, 0.095f}, {0.06f, 0.168f, 0.108f, 0.1f},  {0.1f, 0.165f, 0.107f, 0.1f},
        {0.11f, 0.16f, 0.1f, 0.095f},   {0.2f, 0.158f, 0.098f, 0.1f},   {0.34f, 0.185f, 0.105f, 0.12f},
        {0.45f, 0.2f, 0.095f, 0.1f},    {0.52f, 0.15f, 0.075f, 0.075f}, {0.56f, 0.f, 0.f, 0.f}};
    std::vector<eng::LoftRing> rings;
    for (const Ring& r : torso) {
      eng::LoftRing g;
      g.at = r.at;
      g.halfWidth = r.halfWidth;
      g.up = r.back;  // the loft's y runs to the back here
      g.down = r.front;
      g.round = 2.4f;
      rings.push_back(g);
    }
    const float first = torso[0].at, span = torso[std::size(torso) - 1].at - first;
    auto level = [&](float at) { return (at - first) / span; };
    const float beltLow = level(0.055f), beltHigh = level(0.105f);
    const Color belt(0.22f, 0.15f, 0.09f);
    // Loft along the spine: z up the torso, x to the left, y to the back.
    const mat4 spine = k.torso * mat4(glm::vec4(1, 0, 0, 0), glm::vec4(0, 0, -1, 0), glm::vec4(0, 1, 0, 0),
                                      glm::vec4(0, 0, 0, 1));
    b.loft(rings, d.torso, spine, [=](float along, float) {
      return along < beltLow ? o.trousers : (along < beltHigh ? belt : o.shirt);
    });
  }
  // Neck and head: eyes, a nose, hair or a cap.
  const vec3 neckBase = vec3(k.torso * glm::vec4(0.f, 0.5f, 0.f, 1.f));
  const vec3 headAt = vec3(k.head[3]);
  capsule(b, neckBase, headAt - apply(k.head, vec3(0.f, 0.09f, 0.f)), 0.05f, 0.045f, o.skin, d.limb);
  b.ellipsoid(vec3(0.098f, 0.122f, 0.108f), d.head, d.head * 7 / 10, k.head, o.skin);
  if (d.face) b.ellipsoid(vec3(0.018f, 0.026f, 0.02f), 6, 4, k.head * at(vec3(0.f, -0.015f, 0.102f)), o.skin);
  for (float s : {-1.f, 1.f}) {
    if (!d.face) break;
    b.ellipsoid(vec3(0.013f, 0.015f, 0.008f), 6, 4, k.head * at(vec3(s * 0.037f, 0.018f, 0.094f)),
                Color(0.08f, 0.07f, 0.07f));
    b.ellipsoid(vec3(0.016f, 0.028f, 0.02f), 6, 4, k.head * at(vec3(s * 0.095f, 0.f, -0.005f)), o.skin);
  }
  if (o.cap) {
    b.ellipsoid(vec3(0.106f, 0.075f, 0.115f), d.head, 5, k.head * at(vec3(0.f, 0.055f, -0.006f)), o.hat);
    b.ellipsoid(vec3(0.085f, 0.012f, 0.075f), 10, 4,
                k.head * at(vec3(0.f, 0.052f, 0.1f), vec3(-8.f, 0, 0), vec3(1.f)), o.hat);
  } else {
    b.ellipsoid(vec3(0.104f, 0.085f, 0.114f), d.head, 5, k.head * at(vec3(0.f, 0.045f, -0.012f)), o.hair);
  }
  // Arms: sleeves to the wrist, the hands.
  for (int i = 0; i < 2; ++i) {
    const vec3 side = apply(k.torso, vec3(1.f, 0.f, 0.f));
    capsule(b, k.shoulder[i], k.elbow[i], 0.058f, 0.047f, o.shirt, d.limb, side);
    capsule(b, k.elbow[i], k.wrist[i], 0.047f, 0.036f, o.shirt, d.limb, side);
    const vec3 fore = glm::normalize(k.wrist[i] - k.elbow[i]);
    b.ellipsoid(vec3(0.036f, 0.05f, 0.042f), 6, 4, frameAlong(k.hand[i], fore, side) * rotX(90.f), o.skin);
  }
  // Legs: trousers to the ankle, the boots.
  for (int i = 0; i < 2; ++i) {
    capsule(b, k.hip[i], k.knee[i], 0.085f, 0.062f, o.trousers, d.limb);
    capsule(b, k.knee[i], k.ankle[i], 0.062f, 0.047f, o.trousers, d.limb);
    const vec3 toe = k.toe[i] - k.ankle[i];
    const vec3 shin = glm::normalize(k.ankle[i] - k.knee[i]);
    capsule(b, k.ankle[i] - toe * 0.25f + shin * 0.035f, k.toe[i] + shin * 0.035f, 0.052f, 0.045f, o.boots,
            d.limb, glm::cross(shin, toe), 1.1f);
  }
  b.flat(wasFlat);
}

// --- the weapons

const Color kGunMetal(0.16f, 0.17f, 0.19f), kGunWood(0.45f, 0.27f, 0.13f), kSteelBlade(0.78f, 0.8f, 0.84f),
    kLens(0.12f, 0.28f, 0.42f);

mat4 along(vec3 p) { return glm::rotate(at(p), glm::radians(90.f), vec3(1.f, 0.f, 0.f)); }  // y turned to +z

// The rifle's stock, pistol grip and fore-end in one side outline; the action, the bolt, the
// trigger guard and the magazine. The grip the right hand holds is at the origin.
void rifleBody(MeshBuilder& b, const mat4& xf) {
  const std::vector<vec2> stock = {{-0.44f, 0.045f},  {-0.44f, -0.125f}, {-0.4f, -0.135f}, {-0.14f, -0.055f},
                                   {-0.07f, -0.045f}, {-0.045f, -0.12f}, {0.f, -0.125f},   {0.01f, -0.045f},
                                   {0.07f, -0.035f},  {0.43f, -0.022f},  {0.45f, 0.f},     {0.43f, 0.018f},
                                   {0.04f, 0.02f},    {-0.06f, 0.028f},  {-0.3f, 0.045f}};
  b.extrusion(stock, 0.046f, xf * sideView(vec3(0.f)), kGunWood);
  b.box(vec3(0.05f, 0.1f, 0.03f), xf * at(vec3(0.f, -0.075f, -0.442f)), Color(0.1f, 0.1f, 0.1f));  // butt pad
  b.cylinder(0.019f, 0.25f, 10, xf * along(vec3(0.f, 0.036f, -0.08f)), kGunMetal);                 // action
  // The bolt handle out to the right with its knob.
  b.cylinder(0.006f, 0.055f, 6, xf * at(vec3(-0.015f, 0.038f, -0.03f), vec3(0, 0, 100.f), vec3(1.f)),
             kGunMetal);
  b.ellipsoid(vec3(0.012f), 6, 4, xf * at(vec3(-0.068f, 0.028f, -0.03f)), kGunMetal);
  // The trigger guard's loop and the trigger, the magazine's floor plate.
  const std::vector<vec2> guard = {{0.005f, -0.02f}, {0.005f, -0.062f}, {0.075f, -0.062f}, {0.075f, -0.02f},
                                   {0.066f, -0.02f}, {0.066f, -0.053f}, {0.014f, -0.053f}, {0.014f, -0.02f}};
  b.extrusion(guard, 0.012f, xf * sideView(vec3(0.f)), kGunMetal);
  b.box(vec3(0.006f, 0.03f, 0.008f), xf * at(vec3(0.f, -0.04f, 0.035f), vec3(-15.f, 0, 0), vec3(1.f)),
        kGunMetal);
  b.box(vec3(0.04f, 0.012f, 0.09f), xf * at(vec3(0.f, -0.03f, 0.13f)), kGunMetal);
}

void rifleScope(MeshBuilder& b, const mat4& xf, float radius, float back, float front, Color tube,
                Color rings, int round = 14) {
  const float y = 0.08f + radius;
  const int fine = std::max(round - 2, 6);
  // The tube with the eyepiece and the objective bell, lenses at both ends.
  b.lathe({{0.f, back - 0.002f},
           {radius * 1.35f, back},
           {radius * 1.35f, back + 0.05f},
           {radius, back + 0.08f},
           {radius, front - 0.09f},
           {radius * 1.7f, front - 0.03f},
           {radius * 1.7f, front},
           {0.f, front + 0.002f}},
          round, xf * along(vec3(0.f, y, 0.f)), tube);
  b.cylinder(radius * 1.2f, 0.004f, fine, xf * along(vec3(0.f, y, back - 0.004f)), kLens);
  b.cylinder(radius * 1.55f, 0.004f, fine, xf * along(vec3(0.f, y, front)), kLens);
  // The turrets on top and on the side, the two mounts down to the action.
  const float mid = (back + front) * 0.5f;
  b.cylinder(radius * 0.6f, radius * 0.9f, 8, xf * at(vec3(0.f, y + radius * 0.8f, mid)), rings);
  b.cylinder(radius * 0.6f, radius * 0.9f, 8,
             xf * at(vec3(-radius * 0.8f, y, mid), vec3(0, 0, 90.f), vec3(1.f)), rings);
  for (float z : {mid - 0.07f, mid + 0.06f}) {
    b.cylinder(radius * 1.15f, 0.018f, fine, xf * along(vec3(0.f, y, z)), rings);
    b.box(vec3(0.022f, y - 0.04f, 0.018f), xf * at(vec3(0.f, (y + 0.04f) * 0.5f, z + 0.009f)), rings);
  }
}

void spearParts(MeshBuilder& b, const mat4& xf) {
  // The shaft, the hand wraps, the socket and a head with two barbs either side.
  b.cylinder(0.02f, 1.75f, 8, xf * along(vec3(0.f, 0.f, -0.35f)), kGunWood, 0.018f);
  for (float z : {-0.08f, 0.14f})
    b.cylinder(0.024f, 0.12f, 8, xf * along(vec3(0.f, 0.f, z)), Color(0.2f, 0.2f, 0.22f));
  b.cylinder(0.026f, 0.08f, 8, xf * along(vec3(0.f, 0.f, 1.38f)), kSteelBlade, 0.02f);
  const std::vector<vec2> head = {{0.f, 0.f},      {0.04f, 0.035f}, {0.05f, 0.08f},  {0.09f, 0.03f},
                                  {0.075f, 0.1f},  {0.03f, 0.26f},  {0.f, 0.3f},     {-0.03f, 0.26f},
                                  {-0.075f, 0.1f}, {-0.09f, 0.03f}, {-0.05f, 0.08f}, {-0.04f, 0.035f}};
  for (float turn : {0.f, 90.f}) {
    // The outline's y runs along the spear (+z), its x across.
    const mat4 flat = xf * at(vec3(0.f, 0.f, 1.45f)) * rotZ(turn) * rotX(90.f);
    b.extrusion(head, 0.008f, flat, kSteelBlade);
  }
}

void arrowParts(MeshBuilder& b, const mat4& xf) {
  // The shaft along +z from the nock at the origin, a broadhead, three vanes.
  b.cylinder(0.0055f, 0.76f, 6, xf * along(vec3(0.f)), Color(0.75f, 0.62f, 0.4f));
  b.cylinder(0.008f, 0.012f, 6, xf * along(vec3(0.f, 0.f, -0.006f)), Color(0.1f, 0.1f, 0.1f));
  const std::vector<vec2> tip = {{0.f, 0.f}, {0.018f, 0.02f}, {0.f, 0.075f}, {-0.018f, 0.02f}};
  for (float turn : {0.f, 90.f})
    b.extrusion(tip, 0.003f, xf * at(vec3(0.f, 0.f, 0.75f)) * rotZ(turn) * rotX(90.f), kSteelBlade);
  const std::vector<vec2> vane = {{0.f, 0.f}, {0.f, 0.11f}, {0.022f, 0.085f}, {0.026f, 0.02f}};
  for (int i = 0; i < 3; ++i)
    b.extrusion(vane, 0.002f,
                xf * at(vec3(0.f, 0.f, 0.025f)) * rotZ(120.f * i) * rotX(90.f) * at(vec3(0.005f, 0.f, 0.f)),
                i == 0 ? Color(0.95f, 0.85f, 0.2f) : Color(0.9f, 0.2f, 0.15f));
}

// A recurve bow standing along y with its grip at the origin, the string behind it (-z).
void bowParts(MeshBuilder& b, const mat4& xf, float draw, bool withArrow) {
  const Color limb(0.36f, 0.2f, 0.1f), grip(0.15f, 0.1f, 0.07f), tipC(0.12f, 0.12f, 0.12f);
  b.flat(false);
  // Each limb lofted along a curve: back from the grip, then the recurve forward at the tip.
  for (float s : {1.f, -1.f}) {
    vec3 prev(0.f, s * 0.07f, 0.f);
    const int n = 7;
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / n;
      const float y = s * (0.07f + 0.62f * t);
      const float z = -0.16f * t * t + 0.11f * std::pow(std::max(t - 0.7f, 0.f) / 0.3f, 2.f);
      const vec3 p(0.f, y, z);
      const float w = 0.022f - 0.012f * t;
      capsule(b, vec3(xf * glm::vec4(prev, 1.f)), vec3(xf * glm::vec4(p, 1.f)), w, w - 0.0017f, limb, 8,
              apply(xf, vec3(1.f, 0.f, 0.f)), 1.4f);
      prev = p;
    }
    b.ellipsoid(vec3(0.012f), 6, 4, xf * at(prev), tipC);
  }
  capsule(b, vec3(xf * glm::vec4(0.f, -0.09f, 0.f, 1.f)), vec3(xf * glm::vec4(0.f, 0.09f, 0.f, 1.f)), 0.026f,
          0.026f, grip, 10);
  b.flat(true);
  // The string from tip to tip, drawn back to the nock when an arrow is on it.
  const vec3 top(0.f, 0.69f, -0.05f), bottom(0.f, -0.69f, -0.05f);
  const vec3 nock(0.f, 0.f, -0.05f - std::max(draw, 0.f));
  const Color string(0.92f, 0.92f, 0.86f);
  for (vec3 end : {top, bottom}) {
    const vec3 d = end - nock;
    b.cylinder(0.0025f, glm::length(d), 4, xf * frameAlong(nock, d, vec3(1.f, 0.f, 0.f)) * rotX(90.f),
               string);
  }
  if (withArrow) arrowParts(b, xf * at(nock + vec3(0.012f, 0.f, 0.f)));
}

void rifleBarrel(MeshBuilder& b, const mat4& xf, Color colour) {
  b.cylinder(0.012f, 0.58f, 10, xf * along(vec3(0.f, 0.036f, 0.17f)), colour, 0.0095f);
  b.cylinder(0.0115f, 0.012f, 10, xf * along(vec3(0.f, 0.036f, 0.745f)), colour);  // the crown
}

// The rifle as it comes: the body with a short scope (`round` facets round it; fewer on the
// hero, who holds it a few pixels long).
void rifleBase(MeshBuilder& b, const mat4& xf, int round = 14) {
  rifleBody(b, xf);
  rifleScope(b, xf, 0.013f, -0.09f, 0.18f, Color(0.1f, 0.1f, 0.11f), kGunMetal, round);
}

void addWeapon(MeshBuilder& b, Models::Weapon w, const mat4& xf) {
  switch (w) {
    case Models::Weapon::Rifle:
      rifleBase(b, xf);
      rifleBarrel(b, xf, kGunMetal);
      break;
    case Models::Weapon::Spear:
      spearParts(b, xf);
      break;
    case Models::Weapon::Bow:
      bowParts(b, xf, 0.f, false);
      break;
  }
}

std::shared_ptr<eng::Mesh> makeWeapon(Models::Weapon w) {
  MeshBuilder b;
  addWeapon(b, w, mat4(1.f));
  return b.build("Weapon");
}

// --- the hero

// How the hero holds the weapon at step `t` of the ready animation (0 standing ready, 1 in
// the aim): the grip's place and the weapon's heading, the hands on it, the body's lean.
struct Hold {
  mat4 weapon;
  Models::Pose pose;
};

Hold heroHold(Models::Weapon w, float t) {
  Hold h;
  Models::Pose& p = h.pose;
  auto mixv = [t](vec3 a, vec3 b) { return glm::mix(a, b, t * t * (3.f - 2.f * t)); };
  auto mixf = [t](float a, float b) { return a + (b - a) * t * t * (3.f - 2.f * t); };
  p.leg[0] = {4.f, 6.f, 4.f};
  p.leg[1] = {-6.f, 4.f, 4.f};
  p.leg[0].swing = mixf(4.f, 12.f);
  p.leg[0].knee = mixf(6.f, 16.f);
  p.pelvis = vec3(0.f, mixf(0.93f, 0.91f), 0.f);
  switch (w) {
    case Models::Weapon::Rifle: {
      // From low ready, the muzzle down before the feet, up into the shoulder.
      const vec3 grip = mixv(vec3(-0.15f, 1.08f, 0.24f), vec3(-0.17f, 1.36f, 0.3f));
      const float pitch = mixf(28.f, 0.f), yaw = mixf(10.f, 4.f);
      h.weapon = at(grip, vec3(pitch, yaw, 0.f), vec3(1.f));
      p.lean = mixf(4.f, 9.f);
      p.twist = mixf(0.f, -6.f);
      p.nod = mixf(8.f, 16.f);
      p.turn = mixf(0.f, -8.f);
      p.reach[1] = true;
      p.handAt[1] = vec3(h.weapon * glm::vec4(0.f, -0.06f, -0.01f, 1.f));
      p.reach[0] = true;
      p.handAt[0] = vec3(h.weapon * glm::vec4(0.f, -0.03f, 0.3f, 1.f));
      break;
    }
    case Models::Weapon::Spear: {
      // From the spear held across the body to raised over the shoulder for the throw.
      const vec3 grip = mixv(vec3(-0.2f, 1.05f, 0.2f), vec3(-0.26f, 1.72f, -0.08f));
      const float pitch = mixf(-25.f, -6.f), yaw = mixf(12.f, 2.f);
      h.weapon = at(grip, vec3(pitch, yaw, 0.f), vec3(1.f));
      p.lean = mixf(3.f, -4.f);
      p.twist = mixf(0.f, -14.f);
      p.reach[1] = true;
      p.handAt[1] = vec3(h.weapon * glm::vec4(0.f, 0.f, 0.02f, 1.f));
      p.arm[0] = {mixf(25.f, 80.f), 10.f, mixf(25.f, 10.f), mixf(60.f, 10.f)};  // reaching on to the target
      break;
    }
    case Models::Weapon::Bow: {
      // From the bow low in the left hand to the arm out at the target and the string drawn.
      const vec3 grip = mixv(vec3(0.22f, 1.02f, 0.3f), vec3(0.06f, 1.43f, 0.56f));
      const float pitch = mixf(30.f, 0.f), roll = mixf(-20.f, -6.f);
      h.weapon = at(grip, vec3(pitch, 0.f, roll), vec3(1.f));
      p.twist = mixf(0.f, 8.f);
      p.nod = mixf(6.f, 4.f);
      p.reach[0] = true;
      p.handAt[0] = vec3(h.weapon * glm::vec4(0.f, 0.f, 0.f, 1.f));
      p.reach[1] = true;
      p.handAt[1] = vec3(h.weapon * glm::vec4(0.f, 0.f, mixf(-0.08f, -0.52f), 1.f));
      break;
    }
  }
  return h;
}

std::shared_ptr<eng::Mesh> makeHeroFrame(Models::Weapon w, float t, MeshBuilder& b) {
  const Hold h = heroHold(w, t);
  addPersonTo(b, Models::hunterOutfit(), h.pose, kLight);
  // The rifle's barrel and bigger scopes are the upgrade parts that ride on the model.
  if (w == Models::Weapon::Rifle)
    rifleBase(b, h.weapon, 8);
  else if (w == Models::Weapon::Bow)
    bowParts(b, h.weapon, 0.47f * t, t >= 0.5f);
  else
    spearParts(b, h.weapon);
  return b.build("Hero");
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
  // Twin outboards on the transom: a rounded cowling with a white band, the lower cowl, the
  // leg down into the water with its anti-ventilation plate, the gearcase, skeg and propeller.
  const Color leg(0.2f, 0.2f, 0.22f), band(0.92f, 0.92f, 0.9f);
  for (float x : {-0.36f, 0.36f}) {
    roundedBox(b, vec3(0.34f, 0.44f, 0.42f), at(vec3(x, 0.86f, -2.32f)), dark, 0.3f);
    b.box(vec3(0.345f, 0.05f, 0.3f), at(vec3(x, 0.8f, -2.32f)), band);
    b.box(vec3(0.24f, 0.2f, 0.3f), at(vec3(x, 0.56f, -2.3f)), leg);
    b.box(vec3(0.09f, 0.7f, 0.16f), at(vec3(x, 0.12f, -2.33f)), leg);
    b.box(vec3(0.26f, 0.025f, 0.3f), at(vec3(x, -0.06f, -2.35f)), leg);
    b.ellipsoid(vec3(0.055f, 0.055f, 0.16f), 8, 4, at(vec3(x, -0.25f, -2.33f)), leg);
    b.box(vec3(0.025f, 0.16f, 0.12f), at(vec3(x, -0.36f, -2.36f)), leg);
    for (int k = 0; k < 3; ++k)
      b.box(vec3(0.05f, 0.17f, 0.012f), at(vec3(x, -0.25f, -2.5f), vec3(0, 0, 120.f * k + 20.f), vec3(1.f)),
            Color(0.7f, 0.71f, 0.74f));
  }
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
  Models::Pose seated = Models::pose(Models::Stance::Drive);
  seated.pelvis = vec3(0.f, 0.62f, 0.f);
  for (Models::Leg& leg : seated.leg) leg = {70.f, 95.f, 14.f};
  addPersonTo(rider,
              {Color(0.85f, 0.12f, 0.15f), Color(0.7f, 0.52f, 0.4f), Color(0.12f, 0.12f, 0.14f),
               Color(0.1f, 0.1f, 0.1f), Color(0.15f, 0.1f, 0.06f), false, Color(0.f, 0.f, 0.f)},
              seated);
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

// --- scenery

// Moves every vertex by `move`, a function of where it is, so the corners a flat-shaded mesh
// duplicates at one place move together and the surface stays closed; then the normals and
// bounds follow.
void sculpt(eng::Mesh& m, const std::function<vec3(vec3)>& move) {
  for (auto& p : m.positions) p = move(p);
  m.recalculateNormals();
  m.recalculateBounds();
  m.markChanged();
}

// A lumpy outline round the y axis: 1 at the widest bearings, down to 1 - depth between
// them, never wider than the round shape it sculpts (scenery keeps its footprint).
float lobes(vec3 p, float phase, float depth) {
  const float a = std::atan2(p.x, p.z);
  const float w = 0.6f * std::sin(3.f * a + phase) + 0.4f * std::sin(5.f * a + 2.3f * phase);  // -1..1
  return 1.f - depth * 0.5f * (1.f - w);
}

// Colours each face of a flat-shaded mesh by where its middle is and which way it faces, a
// touch lighter or darker face by face so a slope does not read as one flat sheet.
void paintFaces(eng::Mesh& m, uint32_t seed, float jitter, const std::function<Color(vec3, vec3)>& paint) {
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
    const vec3 centre = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.f;
    vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : vec3(0.f, 1.f, 0.f);
    Color col = paint(centre, n) * (1.f + jitter * hashNoise(centre, seed));
    col.a = 1.f;
    m.colours[a] = m.colours[b] = m.colours[c] = col.vec4();
  }
  m.markChanged();
}

// The height of a mesh's top surface over (x, z), or `fallback` where it has none.
float surfaceHeight(const eng::Mesh& m, float x, float z, float fallback) {
  float best = fallback;
  bool found = false;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]],
               &c = m.positions[m.indices[t + 2]];
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::fabs(d) < 1e-9f) continue;
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    if (u < 0.f || v < 0.f || u + v > 1.f) continue;
    const float y = u * a.y + v * b.y + (1.f - u - v) * c.y;
    if (!found || y > best) best = y, found = true;
  }
  return best;
}

std::shared_ptr<eng::Mesh> makeRock(int variant) {
  MeshBuilder b;
  float k = 1.f + 0.25f * static_cast<float>(variant % 3);
  b.ellipsoid(vec3(1.6f * k, 1.2f * k, 1.3f * k), 7, 4, at(vec3(0, 0.2f, 0)), Color::white);
  b.ellipsoid(vec3(1.0f * k, 0.9f * k, 1.1f * k), 6, 4, at(vec3(0.9f * k, 0.1f, 0.4f * k)), Color::white);
  auto m = b.build("Rock");
  roughen(*m, 0.25f * k, 11u + static_cast<uint32_t>(variant), -1e9f);
  // Dark and wet at the waterline, weathered grey on the flanks, lichen on the tops.
  paintFaces(*m, 13u + static_cast<uint32_t>(variant), 0.1f, [](vec3 c, vec3 n) {
    if (c.y < 0.3f) return Color(0.25f, 0.26f, 0.25f);
    if (n.y > 0.62f) return Color(0.42f, 0.46f, 0.33f);
    return Color(0.50f, 0.48f, 0.45f);
  });
  return m;
}

std::shared_ptr<eng::Mesh> makeMountain(int variant) {
  const float v = static_cast<float>(variant % 4);
  const bool snowbound = variant >= 4;
  const float h = 38.f + 10.f * v;
  MeshBuilder b;
  // A peak: a broad foot of foothills under the water's edge, flanks that steepen and a sharp
  // top, with ridges down its sides and a lumpy foot; turned and placed at `base`.
  auto peak = [&](vec3 base, float radius, float height, float phase) {
    const float shape[][2] = {{1.f, -1.f},  {1.f, 0.02f},  {0.8f, 0.07f},  {0.6f, 0.16f}, {0.44f, 0.31f},
                              {0.3f, 0.5f}, {0.17f, 0.7f}, {0.07f, 0.86f}, {0.f, 0.95f}};
    std::vector<vec2> profile;
    for (const auto& s : shape) profile.push_back({radius * s[0], s[1] < 0.f ? s[1] : height * s[1]});
    MeshBuilder one;
    one.lathe(profile, 14, mat4(1.f), Color::white);
    auto m = one.build();
    sculpt(*m, [&](vec3 p) {
      const float t = std::clamp(p.y / height, 0.f, 1.f);
      const float a = std::atan2(p.x, p.z);
      const float ridge = 1.f + 0.16f * std::sin(7.f * a + phase) * 4.f * t * (1.f - t);
      return vec3(p.x * lobes(p, phase, 0.26f), p.y > 0.f ? p.y * ridge : p.y, p.z * lobes(p, phase, 0.26f));
    });
    b.append(*m, at(base));
  };
  peak(vec3(0.f), 30.f, h, v);
  peak(vec3(24.f, 0.f, 6.f - v * 3.f), 19.f, h * 0.6f, v + 2.f);
  peak(vec3(-22.f, 0.f, -4.f + v * 2.f), 17.f, h * 0.5f, v + 4.f);
  auto m = b.build("Mountain");
  roughen(*m, 1.8f, 101u + static_cast<uint32_t>(variant % 4), -0.9f);
  // Wet dark rock at the water, forest and meadow on the gentle foot, bare rock on the steep
  // flanks and up high, snow above a ragged snow line on all but the steepest faces.
  const uint32_t seed = 103u + static_cast<uint32_t>(variant % 4);
  // Snowbound, the snow comes down almost to the water and only the cliffs stay bare.
  const float snowLine = snowbound ? 0.12f : 0.55f, treeLine = snowbound ? 0.f : 0.36f;
  paintFaces(*m, seed, 0.08f, [h, seed, snowbound, snowLine, treeLine](vec3 c, vec3 n) {
    const float t = c.y / h, wobble = hashNoise(c * 0.25f, seed);
    if (c.y < 0.8f) return Color(0.2f, 0.22f, 0.2f);
    if ((t > snowLine + 0.08f * wobble && n.y > (snowbound ? 0.1f : 0.2f + 0.25f * (1.f - t))) || t > 0.8f)
      return n.y > 0.5f ? Color(0.94f, 0.96f, 0.99f) : Color(0.80f, 0.84f, 0.91f);
    if (n.y < 0.5f || t > treeLine + 0.08f * wobble)
      return wobble > 0.2f ? Color(0.34f, 0.32f, 0.30f) : Color(0.44f, 0.41f, 0.37f);
    return t < 0.12f ? Color(0.32f, 0.45f, 0.25f) : Color(0.2f, 0.33f, 0.19f);
  });
  return m;
}

// A leaning, ringed trunk and a crown of arched, feathered fronds, each in three pieces that
// droop more towards the tip.
void addPalm(MeshBuilder& b, const mat4& xf) {
  const Color trunk(0.50f, 0.37f, 0.23f), trunkDark(0.41f, 0.30f, 0.19f);
  const Color leaf(0.18f, 0.54f, 0.2f), leafDark(0.11f, 0.41f, 0.16f), leafTip(0.36f, 0.6f, 0.22f);
  vec3 p(0.f);
  float lean = 0.f;
  for (int i = 0; i < 6; ++i) {  // a curving trunk of short segments
    const float r0 = 0.27f - i * 0.022f;
    b.cylinder(r0, 1.1f, 6, xf * at(p, vec3(0, 0, lean), vec3(1.f)), i % 2 ? trunkDark : trunk, r0 - 0.03f);
    const float a = glm::radians(lean);
    p += vec3(-std::sin(a) * 1.05f, std::cos(a) * 1.05f, 0.f);
    lean -= 4.f;
  }
  // A frond piece's outline along x, feathered on both sides.
  auto piece = [](float length, float width) {
    std::vector<vec2> up;
    up.push_back({0.f, width * 0.25f});
    for (int k = 1; k <= 3; ++k) {
      const float x = length * static_cast<float>(k) / 3.f,
                  w = width * (1.f - 0.18f * static_cast<float>(k - 1));
      up.push_back({x - length * 0.2f, w});
      up.push_back({x - length * 0.05f, w * 0.45f});
    }
    std::vector<vec2> outline = up;
    outline.back() = {length, 0.f};
    for (auto it = up.rbegin() + 1; it != up.rend(); ++it) outline.push_back({it->x, -it->y});
    return outline;
  };
  const float lengths[3] = {1.3f, 1.25f, 1.05f}, widths[3] = {0.42f, 0.46f, 0.34f};
  for (int i = 0; i < 8; ++i) {
    const float yaw = i * 45.f + 11.f * static_cast<float>(i % 3);
    float pitch = 28.f - 9.f * static_cast<float>(i % 3);
    vec3 along(0.f);  // in the frond's upright plane: x out, y up
    for (int k = 0; k < 3; ++k) {
      const mat4 frame = xf * at(p, vec3(0, yaw, 0), vec3(1.f)) * at(along, vec3(0, 0, pitch), vec3(1.f));
      b.extrusion(piece(lengths[k], widths[k]), 0.04f, frame * topView(vec3(0)),
                  k == 2 ? leafTip : (i % 2 ? leaf : leafDark));
      const float a = glm::radians(pitch);
      along += vec3(std::cos(a), std::sin(a), 0.f) * (lengths[k] * 0.96f);
      pitch -= 30.f;
    }
  }
  for (int i = 0; i < 3; ++i) {  // coconuts under the crown
    const float a = glm::radians(120.f * static_cast<float>(i) + 30.f);
    b.ellipsoid(vec3(0.2f), 5, 3, xf * at(p + vec3(std::sin(a) * 0.22f, -0.25f, std::cos(a) * 0.22f)),
                Color(0.35f, 0.25f, 0.12f));
  }
}

std::shared_ptr<eng::Mesh> makePalm() {
  MeshBuilder b;
  addPalm(b, mat4(1.f));
  return b.build("Palm");
}

// The bands of a low sandy shore by a face's middle `c` and normal `n`: wet sand at the
// water, rock where it is steep up high, a dry beach, then grass in two shades; every band's
// edge wobbles with a noise of the given scale.
struct ShoreBands {
  float noiseScale;
  uint32_t seed;
  float wetTop, wetWobble;
  float rockSlope, rockAbove;
  float sandTop, sandWobble;
};
Color shoreBands(vec3 c, vec3 n, const ShoreBands& b) {
  const float wobble = hashNoise(c * b.noiseScale, b.seed);
  if (c.y < b.wetTop + b.wetWobble * wobble) return Color(0.80f, 0.70f, 0.50f);
  if (n.y < b.rockSlope && c.y > b.rockAbove) return Color(0.50f, 0.47f, 0.42f);
  if (c.y < b.sandTop + b.sandWobble * wobble) return Color(0.95f, 0.86f, 0.62f);
  return wobble > 0.f ? Color(0.33f, 0.60f, 0.24f) : Color(0.26f, 0.51f, 0.2f);
}

std::shared_ptr<eng::Mesh> makeIsland() {
  // The ground: a low lumpy dome, wet sand at the water, a dry beach, grass over the crown
  // and rock where it is steep.
  MeshBuilder ground;
  ground.lathe({{16.f, -1.2f},
                {16.f, -0.5f},
                {14.6f, 0.1f},
                {12.6f, 0.45f},
                {10.2f, 0.85f},
                {7.8f, 1.6f},
                {5.2f, 2.45f},
                {2.6f, 3.0f},
                {0.f, 3.2f}},
               18, mat4(1.f), Color::white);
  auto land = ground.build();
  sculpt(*land, [](vec3 p) {
    const float k = lobes(p, 0.7f, 0.3f);
    return vec3(p.x * k, p.y, p.z * k);
  });
  roughen(*land, 0.45f, 307u, -1.2f);
  paintFaces(*land, 311u, 0.07f, [](vec3 c, vec3 n) {
    return shoreBands(c, n, {0.5f, 313u, 0.28f, 0.08f, 0.55f, 0.9f, 1.15f, 0.25f});
  });
  MeshBuilder b;
  b.append(*land, mat4(1.f));
  // Boulders on the beach, and palms leaning out from the crown, each on the ground there.
  const Color stone(0.52f, 0.5f, 0.47f), stoneDark(0.42f, 0.41f, 0.39f);
  b.ellipsoid(vec3(2.2f, 1.3f, 2.f), 6, 3, at(vec3(6.5f, 0.5f, -4.f)), stone);
  b.ellipsoid(vec3(1.2f, 0.8f, 1.1f), 6, 3, at(vec3(8.2f, 0.25f, -2.4f)), stoneDark);
  const float palms[][4] = {{-2.f, 1.f, 20.f, 1.1f}, {3.f, -1.f, 150.f, 0.95f}, {0.5f, 4.f, 260.f, 0.85f}};
  for (const auto& q : palms) {
    const float y = surfaceHeight(*land, q[0], q[1], 2.f) - 0.15f;
    addPalm(b, at(vec3(q[0], y, q[1]), vec3(0, q[2], 0), vec3(q[3])));
  }
  return b.build("Island");
}

std::shared_ptr<eng::Mesh> makeBeach(float halfLength, float halfDepth) {
  // A long, low mound whose front is the bay's curve: its sides (and its back, out of view
  // behind the rise) drop under the water as its front does.
  MeshBuilder ground;
  // Facets of a few metres where the story's people walk and run on it.
  ground.lathe({{1.f, -1.2f},
                {1.f, -0.5f},
                {0.94f, 0.12f},
                {0.88f, 0.3f},
                {0.82f, 0.42f},
                {0.72f, 0.6f},
                {0.62f, 0.8f},
                {0.54f, 1.f},
                {0.46f, 1.2f},
                {0.34f, 1.45f},
                {0.22f, 1.65f},
                {0.1f, 1.76f},
                {0.f, 1.8f}},
               96, mat4(1.f), Color::white);
  auto land = ground.build();
  sculpt(*land, [=](vec3 p) { return vec3(p.x * halfLength, p.y, p.z * halfDepth); });
  roughen(*land, 0.12f, 331u, -1.2f);
  paintFaces(*land, 337u, 0.06f, [](vec3 c, vec3 n) {
    return shoreBands(c, n, {0.2f, 339u, 0.25f, 0.08f, 0.6f, 0.8f, 1.05f, 0.2f});
  });
  land->name = "Beach";
  return land;
}

std::shared_ptr<eng::Mesh> makeIceberg(int variant) {
  const int kind = variant % 3;
  const float v = static_cast<float>(kind);
  // A flat-topped block with cliffs, a tall pinnacle, and a dome with a spire beside it.
  std::vector<vec2> profile;
  if (kind == 0)
    profile = {{9.f, -1.5f}, {9.f, 0.f}, {8.7f, 0.7f}, {8.4f, 4.2f}, {7.2f, 5.8f}, {4.5f, 6.5f}, {0.f, 6.8f}};
  else if (kind == 1)
    profile = {{10.f, -1.5f}, {10.f, 0.f},  {8.6f, 2.f}, {6.4f, 6.f},
               {3.8f, 10.5f}, {1.4f, 14.f}, {0.f, 15.f}};
  else
    profile = {{11.f, -1.5f}, {11.f, 0.f}, {10.f, 1.8f}, {8.f, 5.f}, {5.f, 7.5f}, {0.f, 8.6f}};
  MeshBuilder body;
  body.lathe(profile, 12, mat4(1.f), Color::white);
  if (kind == 2) {
    MeshBuilder spire;
    spire.lathe({{4.f, -1.5f}, {4.f, 0.f}, {3.2f, 5.f}, {1.6f, 11.f}, {0.f, 13.f}}, 8, mat4(1.f),
                Color::white);
    body.append(*spire.build(), at(vec3(4.5f, 0.f, 3.f)));
  }
  auto m = body.build("Iceberg");
  sculpt(*m, [v](vec3 p) {
    const float k = lobes(p, 1.3f + v, 0.25f);
    return vec3(p.x * k, p.y, p.z * k);
  });
  roughen(*m, 1.f, 211u + static_cast<uint32_t>(variant), -1.4f);
  // Blue-green where the sea has worn it thin at the waterline, white snow on the tops and
  // pale blue ice down the cliffs.
  const uint32_t seed = 217u + static_cast<uint32_t>(variant);
  paintFaces(*m, seed, 0.05f, [seed](vec3 c, vec3 n) {
    const float wobble = hashNoise(c * 0.4f, seed);
    if (c.y < 0.9f + 0.35f * wobble) return Color(0.36f, 0.66f, 0.82f);
    if (n.y > 0.55f) return Color(0.88f, 0.92f, 0.97f);
    return wobble > 0.1f ? Color(0.56f, 0.73f, 0.88f) : Color(0.68f, 0.82f, 0.93f);
  });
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
// On the deck (flush with the gunwale there), between the console's back and the bench.
glm::vec3 Models::boatHelmStand() { return vec3(0.f, 0.41f, -0.32f); }

namespace {
std::shared_ptr<eng::Mesh> heroFrame(Models::Weapon weapon, float t) {
  MeshBuilder b;
  return makeHeroFrame(weapon, t, b);
}
}  // namespace

std::shared_ptr<eng::Mesh> Models::hero(Weapon weapon) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  return cached(slots, static_cast<int>(weapon), [&] { return heroFrame(weapon, 0.f); });
}

const std::vector<std::shared_ptr<eng::Mesh>>& Models::heroFrames(Weapon weapon) {
  static std::array<std::vector<std::shared_ptr<eng::Mesh>>, 3> slots;
  auto& frames = slots[static_cast<std::size_t>(weapon) % 3];
  if (frames.empty()) {
    frames.push_back(hero(weapon));
    for (std::size_t i = 1; i < kHeroFrames; ++i)
      frames.push_back(heroFrame(weapon, static_cast<float>(i) / static_cast<float>(kHeroFrames - 1)));
  }
  return frames;
}

glm::mat4 Models::heroWeaponAt(Weapon weapon, std::size_t frame) {
  const std::size_t f = std::min(frame, kHeroFrames - 1);
  return heroHold(weapon, static_cast<float>(f) / static_cast<float>(kHeroFrames - 1)).weapon;
}

Models::Outfit Models::hunterOutfit() {
  return {Color(0.95f, 0.55f, 0.1f), Color(0.87f, 0.66f, 0.5f), Color(0.16f, 0.22f, 0.38f),
          Color(0.12f, 0.1f, 0.08f), Color(0.2f, 0.13f, 0.08f), true,
          Color(0.85f, 0.3f, 0.12f)};
}

Models::Joints Models::joints(const Pose& pose) {
  const Skeleton k = skeleton(pose);
  Joints j;
  for (int i = 0; i < 2; ++i) {
    j.hand[i] = k.hand[i];
    j.foot[i] = k.ankle[i];
  }
  j.head = vec3(k.head[3]);
  j.chest = vec3(k.torso * glm::vec4(0.f, 0.34f, 0.f, 1.f));
  return j;
}

std::shared_ptr<eng::Mesh> Models::person(const Outfit& outfit, const Pose& pose) {
  MeshBuilder b;
  addPersonTo(b, outfit, pose);
  return b.build("Person");
}

Models::Pose Models::pose(Stance stance, float phase) {
  Pose p;
  const float c = glm::two_pi<float>() * phase;
  auto still = [&p] {
    for (int i = 0; i < 2; ++i) {
      p.arm[i] = {4.f, 7.f, 0.f, 12.f};
      p.leg[i] = {0.f, 2.f, 3.f};
    }
  };
  still();
  switch (stance) {
    case Stance::Stand:
      break;
    case Stance::Walk:
    case Stance::Run: {
      const bool run = stance == Stance::Run;
      for (int i = 0; i < 2; ++i) {
        const float f = c + glm::pi<float>() * static_cast<float>(i);
        const float swing = (run ? 38.f : 22.f) * std::sin(f);
        p.leg[i] = {swing, (run ? 15.f : 6.f) + (run ? 75.f : 30.f) * std::max(std::cos(f), 0.f), 2.f};
        // Each arm swings with the other side's leg.
        p.arm[i] = {-(run ? 42.f : 20.f) * std::sin(f), run ? 10.f : 6.f, run ? 12.f : 0.f,
                    run ? 85.f : 16.f};
      }
      p.lean = run ? 13.f : 3.f;
      p.pelvis.y = (run ? 0.89f : 0.925f) + (run ? 0.03f : 0.012f) * std::cos(2.f * c);
      p.twist = (run ? 8.f : 4.f) * std::sin(c);
      break;
    }
    case Stance::Drive:
      for (int i = 0; i < 2; ++i) p.arm[i] = {62.f, 2.f, 18.f, 30.f};
      p.leg[0].out = p.leg[1].out = 6.f;
      p.lean = 4.f;
      break;
    case Stance::HandsUp:
      for (int i = 0; i < 2; ++i) p.arm[i] = {168.f + 6.f * std::sin(c + 3.f * i), 22.f, 0.f, 12.f};
      p.lean = -8.f;
      p.nod = -15.f;
      break;
    case Stance::Crouch:
      p.pelvis = vec3(0.f, 0.42f, -0.1f);
      for (int i = 0; i < 2; ++i) {
        p.leg[i] = {95.f, 130.f, 8.f};
        p.arm[i] = {150.f, 25.f, 10.f, 70.f};  // hands over the head
      }
      p.lean = 40.f;
      p.nod = 30.f;
      break;
    case Stance::Sit:
      p.pelvis = vec3(0.f, 0.48f, 0.f);
      for (int i = 0; i < 2; ++i) {
        p.leg[i] = {88.f, 88.f, 5.f};
        p.arm[i] = {25.f, 6.f, 8.f, 45.f};
      }
      break;
    case Stance::Grabbed:  // caught round the middle, fighting
      p.arm[0] = {110.f + 40.f * std::sin(c), 40.f, 0.f, 30.f};
      p.arm[1] = {130.f - 40.f * std::sin(c), 40.f, 0.f, 30.f};
      p.leg[0] = {20.f * std::sin(c), 30.f + 20.f * std::cos(c), 8.f};
      p.leg[1] = {-20.f * std::sin(c), 30.f - 20.f * std::cos(c), 8.f};
      p.lean = -15.f;
      p.nod = -20.f;
      break;
    case Stance::Flail:  // thrown off the boat
      for (int i = 0; i < 2; ++i) {
        const float f = c + glm::pi<float>() * static_cast<float>(i);
        p.arm[i] = {150.f + 30.f * std::sin(f), 55.f + 15.f * std::cos(f), 0.f, 25.f};
        p.leg[i] = {30.f * std::sin(f), 35.f, 15.f};
      }
      p.lean = -10.f;
      p.nod = -10.f;
      break;
    case Stance::Panic:
      for (int i = 0; i < 2; ++i)
        p.arm[i] = {150.f + 25.f * std::sin(c + glm::pi<float>() * static_cast<float>(i)), 25.f, 0.f, 35.f};
      p.lean = -6.f;
      p.nod = -10.f + 5.f * std::sin(c);
      p.turn = 20.f * std::sin(c);
      break;
  }
  return p;
}

std::vector<std::shared_ptr<eng::Mesh>> Models::cycle(const Outfit& outfit, Stance stance, int count) {
  // Built once a run for each outfit and stance: the story's people and every attacker's
  // meal share them.
  struct Kept {
    Outfit outfit;
    Stance stance;
    int count;
    std::vector<std::shared_ptr<eng::Mesh>> frames;
  };
  static std::vector<Kept> kept;
  auto same = [](const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  for (const Kept& k : kept)
    if (k.stance == stance && k.count == count && same(k.outfit.shirt, outfit.shirt) &&
        same(k.outfit.skin, outfit.skin) && same(k.outfit.trousers, outfit.trousers) &&
        same(k.outfit.boots, outfit.boots) && same(k.outfit.hair, outfit.hair) &&
        k.outfit.cap == outfit.cap && same(k.outfit.hat, outfit.hat))
      return k.frames;
  Kept k{outfit, stance, std::max(count, 1), {}};
  for (int i = 0; i < k.count; ++i)
    k.frames.push_back(person(outfit, pose(stance, static_cast<float>(i) / static_cast<float>(k.count))));
  kept.push_back(k);
  return k.frames;
}

void Models::addRifle(MeshBuilder& b, const glm::mat4& xf) { rifleBase(b, xf); }
void Models::addRifleBarrel(MeshBuilder& b, const glm::mat4& xf, Color colour) { rifleBarrel(b, xf, colour); }
void Models::addRifleScope(MeshBuilder& b, const glm::mat4& xf, Color tube, Color rings) {
  rifleScope(b, xf, 0.019f, -0.13f, 0.25f, tube, rings);
}
void Models::addMuzzleBrake(MeshBuilder& b, const glm::mat4& xf, Color colour) {
  b.cylinder(0.017f, 0.075f, 10, xf * along(vec3(0.f, 0.036f, 0.75f)), colour);
  for (float s : {-1.f, 1.f})  // the ports either side
    for (float z : {0.765f, 0.8f})
      b.box(vec3(0.006f, 0.014f, 0.018f), xf * at(vec3(s * 0.016f, 0.036f, z)), Color(0.05f, 0.05f, 0.05f));
}
void Models::addSpear(MeshBuilder& b, const glm::mat4& xf) { spearParts(b, xf); }
void Models::addBow(MeshBuilder& b, const glm::mat4& xf, float draw, bool withArrow) {
  bowParts(b, xf, draw, withArrow);
}
void Models::addArrow(MeshBuilder& b, const glm::mat4& xf) { arrowParts(b, xf); }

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
  static std::array<std::shared_ptr<eng::Mesh>, 8> slots;
  int v = variant < 0 ? -variant : variant;
  return cached(slots, v, [&] { return makeMountain(v % 8); });
}

std::shared_ptr<eng::Mesh> Models::island() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, makeIsland);
}

std::shared_ptr<eng::Mesh> Models::palm() {
  static std::array<std::shared_ptr<eng::Mesh>, 1> slot;
  return cached(slot, 0, makePalm);
}

std::shared_ptr<eng::Mesh> Models::beach(float halfLength, float halfDepth) {
  return makeBeach(halfLength, halfDepth);
}

float Models::groundHeight(const eng::Mesh& land, float x, float z, float fallback) {
  return surfaceHeight(land, x, z, fallback);
}

std::shared_ptr<eng::Mesh> Models::iceberg(int variant) {
  static std::array<std::shared_ptr<eng::Mesh>, 3> slots;
  int v = variant < 0 ? -variant : variant;
  return cached(slots, v, [&] { return makeIceberg(v % 3); });
}

std::shared_ptr<eng::Mesh> Models::shoreFoam(const eng::Mesh& land) {
  // The waterline's reach from the middle on each of `bins` bearings: the farthest point
  // where an edge crosses the still surface, or the land above it leans out.
  constexpr int bins = 64;
  constexpr float tau = glm::two_pi<float>();
  std::array<float, bins> reach{};
  reach.fill(-1.f);
  auto note = [&](vec3 p) {
    const float a = std::atan2(p.x, p.z);
    const int i = static_cast<int>(std::floor((a + glm::pi<float>()) / tau * bins)) % bins;
    reach[static_cast<std::size_t>(i)] =
        std::max(reach[static_cast<std::size_t>(i)], glm::length(vec2(p.x, p.z)));
  };
  // The waterline itself: the segments where the triangles cross the still surface.
  std::vector<std::pair<vec2, vec2>> shore;
  for (std::size_t t = 0; t + 2 < land.indices.size(); t += 3) {
    vec2 ends[2];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
      const vec3 a = land.positions[land.indices[t + k]], b = land.positions[land.indices[t + (k + 1) % 3]];
      if ((a.y < 0.f) != (b.y < 0.f)) {
        const vec3 p = glm::mix(a, b, a.y / (a.y - b.y));
        note(p);
        if (n < 2) ends[n++] = vec2(p.x, p.z);
      }
      if (a.y > 0.f && a.y < 3.f) note(a);  // and a cliff leaning out over the water
    }
    if (n == 2) shore.emplace_back(ends[0], ends[1]);
  }
  // How far out along a bearing the waterline lies (its farthest crossing), or -1.
  auto along = [&](vec2 dir) {
    float best = -1.f;
    for (const auto& [p, q] : shore) {
      const vec2 e = q - p;
      const float d = dir.x * e.y - dir.y * e.x;
      if (std::fabs(d) < 1e-9f) continue;
      const float t = (p.x * e.y - p.y * e.x) / d, u = (p.x * dir.y - p.y * dir.x) / d;
      if (t > 0.f && u >= 0.f && u <= 1.f) best = std::max(best, t);
    }
    return best;
  };
  int found = 0;
  for (float r : reach) found += r > 0.f;
  if (found < bins / 4) return nullptr;
  // Bearings the edges missed take their neighbours' reach.
  for (int pass = 0; pass < bins; ++pass)
    for (int i = 0; i < bins; ++i) {
      auto& r = reach[static_cast<std::size_t>(i)];
      if (r > 0.f) continue;
      const float l = reach[static_cast<std::size_t>((i + bins - 1) % bins)],
                  n = reach[static_cast<std::size_t>((i + 1) % bins)];
      if (l > 0.f || n > 0.f) r = l > 0.f && n > 0.f ? (l + n) * 0.5f : std::max(l, n);
    }
  // The rings out in the sea keep clear of the shore on the bearings either side, too.
  std::array<float, bins> clear{};
  for (int i = 0; i < bins; ++i) {
    float& c = clear[static_cast<std::size_t>(i)];
    c = 0.f;
    for (int k = -2; k <= 2; ++k) c = std::max(c, reach[static_cast<std::size_t>((i + bins + k) % bins)]);
  }
  // Two rings: just inside the shore line, and faded away a few metres out.
  const float offsets[2] = {-0.5f, 4.f}, alphas[2] = {0.9f, 0.f};
  auto m = std::make_shared<eng::Mesh>();
  m->name = "ShoreFoam";
  for (int ring = 0; ring < 2; ++ring)
    for (int i = 0; i < bins; ++i) {
      const float a = (static_cast<float>(i) + 0.5f) / bins * tau - glm::pi<float>();
      const vec3 dir(std::sin(a), 0.f, std::cos(a));
      // The shore's ring on the waterline itself, the sea's clear of it.
      float r = clear[static_cast<std::size_t>(i)];
      if (ring == 0) {
        const float exact = along(vec2(dir.x, dir.z));
        r = exact > 0.f ? exact : reach[static_cast<std::size_t>(i)];
      }
      const vec3 p = dir * std::max(r + offsets[ring], r * 0.5f) + vec3(0.f, 0.12f, 0.f);
      // Broken along the round: some stretches thick, some thin.
      const float broken =
          0.6f + 0.4f * hashNoise(vec3(static_cast<float>(i), 0.f, static_cast<float>(ring)), 421u);
      m->positions.push_back(p);
      m->normals.emplace_back(0.f, 1.f, 0.f);
      m->colours.emplace_back(0.96f, 0.98f, 1.f, alphas[ring] * broken);
      m->uvs.emplace_back(static_cast<float>(i) / bins, static_cast<float>(ring) * 0.5f);
    }
  for (int ring = 0; ring < 1; ++ring)
    for (int i = 0; i < bins; ++i) {
      const uint32_t a = static_cast<uint32_t>(ring * bins + i),
                     b = static_cast<uint32_t>(ring * bins + (i + 1) % bins);
      const uint32_t c = a + bins, d = b + bins;
      // Counter-clockwise seen from above.
      m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
    }
  m->recalculateBounds();
  return m;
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

std::shared_ptr<eng::Material> Models::sceneryMaterial() {
  static std::shared_ptr<eng::Material> m = [] {
    auto mat = std::make_shared<eng::Material>("Mobile/Bumped Diffuse", "Scenery");
    mat->setColor(Color::white);
    mat->setFloat("_Haze", 1.3f);
    return mat;
  }();
  return m;
}

std::shared_ptr<eng::Material> Models::iceMaterial() {
  static std::shared_ptr<eng::Material> m = [] {
    auto mat = std::make_shared<eng::Material>("Standard", "Ice");
    mat->setColor(Color::white);
    mat->setFloat("_Glossiness", 0.3f);
    mat->setFloat("_Haze", 1.3f);
    mat->setColor("_EdgeColor", Color(0.30f, 0.66f, 0.92f, 0.7f));
    return mat;
  }();
  return m;
}

std::shared_ptr<eng::Material> Models::foamMaterial() {
  static std::shared_ptr<eng::Material> m = [] {
    auto mat = std::make_shared<eng::Material>("Mobile/Bumped Diffuse", "ShoreFoam");
    mat->setColor(Color::white);
    mat->setFloat("_Haze", 1.3f);
    mat->setTransparent(true);
    return mat;
  }();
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
  const SharkLook look = sharkLook(kind);
  const Section middle = sharkSection(look, look.thickest);
  swim->backHeight = sharkUnit(look) * (middle.y + middle.up);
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

eng::GameObject* Models::addFigure(eng::GameObject* parent, const std::string& name,
                                   std::shared_ptr<eng::Mesh> rest, eng::Animator* animator,
                                   std::vector<MeshFrames::Clip> clips) {
  eng::GameObject* o = addModel(parent, name, rest);
  if (animator && !clips.empty()) {
    auto* f = o->addComponent<MeshFrames>();
    f->animator = animator;
    f->renderer = o->getComponent<eng::MeshRenderer>();
    f->rest = std::move(rest);
    f->clips = std::move(clips);
  }
  return o;
}
