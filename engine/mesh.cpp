/*
 * Computes bounds and normals of meshes, builds meshes out of simple solids, and repacks
 * face-coloured meshes to share vertices. The solids make local vertices and triangles and pass
 * them to addSurface(), which applies transform, colour and shading and appends to the builder's
 * arrays; append() adds a finished mesh directly. The builder's detail level and smallest size
 * thin or drop solids before they get that far. build() moves the arrays into a new mesh and
 * leaves the builder empty for the next.
 */
#include "engine/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <unordered_map>

#include "engine/log.h"

namespace eng {

// ---------------------------------------------------------------------------------------
// Mesh

void Mesh::recalculateBounds() {
  if (positions.empty()) {
    bounds_ = Bounds{};
  } else {
    // Starting from a real point, not from zero, keeps the origin out of the box when the mesh
    // lies away from it.
    bounds_.min = bounds_.max = positions[0];
    for (const glm::vec3& p : positions) {
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
  ++version_;
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.f));
  // Two or fewer indices left over at the end form no triangle and are ignored, and a triangle
  // with an index out of range is skipped.
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product's length is twice the area: larger faces weigh more.
    glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (glm::vec3& n : normals) {
    float len = glm::length(n);
    // A vertex no triangle uses, or whose face normals cancel out, points up instead of being
    // divided by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0.f, 1.f, 0.f);
  }
  ++version_;
}

// Stops at the first broken rule and describes it in `why`, which may be null. A wholly empty mesh
// passes.
bool Mesh::valid(std::string* why) const {
  auto fail = [&](const char* m) {
    if (why) *why = m;
    return false;
  };
  const std::size_t n = positions.size();
  if (normals.size() != n || colours.size() != n || uvs.size() != n)
    return fail("vertex arrays differ in length");
  if (indices.size() % 3 != 0) return fail("index count is not a multiple of 3");
  for (uint32_t i : indices)
    if (i >= n) return fail("index out of range");
  return true;
}

// ---------------------------------------------------------------------------------------
// Builder

namespace {

constexpr float kTwoPi = glm::two_pi<float>();

glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.f)); }

// Rings of a surface of revolution, top first; a ring of radius ~0 is a single vertex.
struct RevolvedRing {
  // Index of the ring's first vertex; the others follow it in order of angle.
  uint32_t first;
  bool point;
};

// Appends the side of a surface of revolution: `profile` is (radius, y) listed top first.
void revolve(const std::vector<glm::vec2>& profile, int segments, std::vector<glm::vec3>& verts,
             std::vector<glm::vec2>& uvs, std::vector<uint32_t>& tris) {
  std::vector<RevolvedRing> rings;
  const std::size_t n = profile.size();
  for (std::size_t i = 0; i < n; ++i) {
    const float r = profile[i].x, y = profile[i].y;
    // Runs from 1 at the top to 0 at the bottom, by place in the list and not by height: five
    // points get 1, 0.75, 0.5, 0.25 and 0.
    const float v = n > 1 ? 1.f - static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
    RevolvedRing ring{static_cast<uint32_t>(verts.size()), std::abs(r) < 1e-6f};
    if (ring.point) {
      verts.emplace_back(0.f, y, 0.f);
      uvs.emplace_back(0.5f, v);
    } else {
      // The first vertex is not repeated at the end. The triangles wrap round to it, so smooth
      // normals run on across the seam.
      for (int j = 0; j < segments; ++j) {
        const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
        verts.emplace_back(r * std::cos(a), y, r * std::sin(a));
        uvs.emplace_back(static_cast<float>(j) / static_cast<float>(segments), v);
      }
    }
    rings.push_back(ring);
  }
  // Winding (a, b, c), (b, d, c) with a, b on the upper ring faces away from the axis.
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    const RevolvedRing& up = rings[i];
    const RevolvedRing& lo = rings[i + 1];
    // Two neighbouring points on the axis have no surface between them.
    if (up.point && lo.point) continue;
    for (int j = 0; j < segments; ++j) {
      const uint32_t jn = static_cast<uint32_t>((j + 1) % segments), jj = static_cast<uint32_t>(j);
      if (up.point) {
        tris.insert(tris.end(), {up.first, lo.first + jn, lo.first + jj});
      } else if (lo.point) {
        tris.insert(tris.end(), {up.first + jj, up.first + jn, lo.first});
      } else {
        const uint32_t a = up.first + jj, b = up.first + jn, c = lo.first + jj, d = lo.first + jn;
        tris.insert(tris.end(), {a, b, c, b, d, c});
      }
    }
  }
}

// A flat disc of the given radius at height y, facing up or down.
void disc(float radius, float y, int segments, bool facingUp, std::vector<glm::vec3>& verts,
          std::vector<glm::vec2>& uvs, std::vector<uint32_t>& tris) {
  // The disc gets a rim of its own and shares no vertex with the side it closes, which keeps the
  // edge between them sharp under smooth shading.
  const uint32_t centre = static_cast<uint32_t>(verts.size());
  verts.emplace_back(0.f, y, 0.f);
  uvs.emplace_back(0.5f, 0.5f);
  for (int j = 0; j < segments; ++j) {
    const float a = kTwoPi * static_cast<float>(j) / static_cast<float>(segments);
    verts.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
  }
  for (int j = 0; j < segments; ++j) {
    const uint32_t a = centre + 1 + static_cast<uint32_t>(j);
    const uint32_t b = centre + 1 + static_cast<uint32_t>((j + 1) % segments);
    // Growing angles go from +x towards +z, which is clockwise seen from above, so the disc facing
    // up takes its rim corners in reverse.
    if (facingUp)
      tris.insert(tris.end(), {centre, b, a});
    else
      tris.insert(tris.end(), {centre, a, b});
  }
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The unit
// square from (0, 0) by way of (1, 0) sums to 2 and gives 1.
float signedArea(const std::vector<glm::vec2>& poly) {
  float a = 0.f;
  for (std::size_t i = 0, n = poly.size(); i < n; ++i) {
    const glm::vec2& p = poly[i];
    const glm::vec2& q = poly[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

bool segmentsCross(glm::vec2 p1, glm::vec2 p2, glm::vec2 q1, glm::vec2 q2) {
  const float d1 = cross2(p2 - p1, q1 - p1), d2 = cross2(p2 - p1, q2 - p1);
  const float d3 = cross2(q2 - q1, p1 - q1), d4 = cross2(q2 - q1, p2 - q1);
  // The ends of each segment must lie strictly on opposite sides of the other. Segments that
  // merely touch, or overlap along one line, do not count as crossing.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool selfCrossing(const std::vector<glm::vec2>& poly) {
  const std::size_t n = poly.size();
  // Tests each pair of edges that share no corner, so the cost grows with the square of the corner
  // count.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (segmentsCross(poly[i], poly[(i + 1) % n], poly[j], poly[(j + 1) % n])) return true;
    }
  return false;
}

// Expects a counter-clockwise triangle. Points on its border count as inside, so a vertex touching
// a would-be ear blocks it.
bool insideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return cross2(b - a, p - a) >= 0.f && cross2(c - b, p - b) >= 0.f && cross2(a - c, p - c) >= 0.f;
}

// Ear clipping of a counter-clockwise simple polygon. False if it gets stuck.
bool triangulate(const std::vector<glm::vec2>& poly, std::vector<uint32_t>& out) {
  std::vector<uint32_t> idx(poly.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint32_t>(i);
  // Each pass clips a corner or returns false, so the loop ends by itself; the guard is only an
  // upper bound.
  std::size_t guard = idx.size() * idx.size() + 8;
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      const uint32_t ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      const glm::vec2 a = poly[ia], b = poly[ib], c = poly[ic];
      // Only a left turn can be an ear of a counter-clockwise outline, and a flat corner would
      // give a triangle without area.
      if (cross2(b - a, c - b) <= 1e-9f) continue;  // reflex or flat corner
      bool empty = true;
      for (uint32_t k : idx)
        if (k != ia && k != ib && k != ic && insideTriangle(poly[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      // The neighbours' angles have changed, so the search starts again from the first corner. A
      // hexagon loses three corners here, and the last three form its fourth triangle.
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) return false;
  }
  if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return true;
}

}  // namespace

// Measures the box after the transform's scale and goes by its longest side: with smallest_ at
// 0.1, a rod of 0.02 x 0.02 x 0.5 stays. A limit of zero or less keeps everything.
bool MeshBuilder::keeps(const glm::vec3& size, const glm::mat4& xf) const {
  if (smallest_ <= 0.f) return true;
  const glm::mat3 linear(xf);
  const float extent = std::max(
      {glm::length(linear[0] * size.x), glm::length(linear[1] * size.y), glm::length(linear[2] * size.z)});
  return extent >= smallest_;
}

// How much wider a round part of `to` facets is made to stand in for one of `from`: the
// n-gon in a circle of radius 1 covers n sin(2 pi / n) / 2, so fewer sides would shrink it.
float MeshBuilder::widening(int from, int to) {
  auto area = [](int n) {
    return static_cast<float>(n) * std::sin(glm::two_pi<float>() / static_cast<float>(n));
  };
  return std::sqrt(area(from) / area(to));
}

// Half the count at level 1 and a quarter from level 2 on, rounded up or nearly so, with floors of
// 5 and 4. The outer min keeps the floor from raising a small count: 12 becomes 6 or 4, while 4
// stays 4.
int MeshBuilder::segmentsFor(int segments) const {
  if (level_ >= 2) return std::min(segments, std::max(4, (segments + 3) / 4));
  return level_ == 1 ? std::min(segments, std::max(5, (segments + 1) / 2)) : segments;
}

// Works like segmentsFor() with a floor of 3 at both levels: 8 rings become 4, then 3.
int MeshBuilder::ringsFor(int rings) const {
  if (level_ >= 2) return std::min(rings, std::max(3, (rings + 3) / 4));
  return level_ == 1 ? std::min(rings, std::max(3, (rings + 1) / 2)) : rings;
}

// Appends local geometry through the transform. Flat mode gives each triangle three vertices of
// its own, so neighbouring faces share no normal; smooth mode keeps the shared vertices and
// averages their faces. When given, `paints` takes the place of `colour` and needs one entry per
// vertex.
void MeshBuilder::addSurface(const std::vector<Vertex>& verts, const std::vector<uint32_t>& tris,
                             const glm::mat4& xf, Color colour, const std::vector<glm::vec4>* paints) {
  const glm::mat3 linear(xf);
  const bool mirrored = glm::determinant(linear) < 0.f;
  const glm::vec4 c = colour.vec4();
  auto corner = [&](std::size_t t, int k) {
    // A mirroring transform turns the winding inside out; swap two corners to keep it.
    if (mirrored && k > 0) k = 3 - k;
    return tris[t + static_cast<std::size_t>(k)];
  };
  if (flat_) {
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
      glm::vec3 p[3];
      glm::vec2 uv[3];
      glm::vec4 face = c;
      // The face takes the average of its three corners' paints, so the sum starts at zero instead
      // of at the plain colour.
      if (paints) face = glm::vec4(0.f);
      for (int k = 0; k < 3; ++k) {
        const uint32_t vi = corner(t, k);
        const Vertex& v = verts[vi];
        p[k] = transformPoint(xf, v.p);
        uv[k] = v.uv;
        if (paints) face += (*paints)[vi] / 3.f;
      }
      // Taken from the transformed points, so uneven scaling needs no separate correction of the
      // normal.
      glm::vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
      const float len = glm::length(n);
      if (len < 1e-12f) continue;  // degenerate: drop it
      n /= len;
      for (int k = 0; k < 3; ++k) {
        indices_.push_back(static_cast<uint32_t>(positions_.size()));
        positions_.push_back(p[k]);
        normals_.push_back(n);
        colours_.push_back(face);
        uvs_.push_back(uv[k]);
      }
    }
    return;
  }
  // The triangles count from this surface's own first vertex; adding base shifts them past what
  // the builder already holds.
  const uint32_t base = static_cast<uint32_t>(positions_.size());
  for (std::size_t i = 0; i < verts.size(); ++i) {
    positions_.push_back(transformPoint(xf, verts[i].p));
    normals_.push_back(glm::vec3(0.f));
    colours_.push_back(paints ? (*paints)[i] : c);
    uvs_.push_back(verts[i].uv);
  }
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const uint32_t a = base + corner(t, 0), b = base + corner(t, 1), cc = base + corner(t, 2);
    // Left at its full length, so that larger faces weigh more in the average.
    const glm::vec3 n = glm::cross(positions_[b] - positions_[a], positions_[cc] - positions_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[cc] += n;
    indices_.insert(indices_.end(), {a, b, cc});
  }
  // Starts at base because normals of earlier surfaces are already finished.
  for (std::size_t i = base; i < normals_.size(); ++i) {
    const float len = glm::length(normals_[i]);
    normals_[i] = len > 1e-12f ? normals_[i] / len : glm::vec3(0.f, 1.f, 0.f);
  }
}

MeshBuilder& MeshBuilder::ellipsoid(const glm::vec3& radii, int segments, int rings, const glm::mat4& xf,
                                    Color colour) {
  if (!keeps(radii * 2.f, xf)) return *this;
  // The counts a full-detail ellipsoid would have; the widening below compares the thinned ones
  // with these.
  const int fineSegments = std::max(segments, 3), fineRings = std::max(rings, 2);
  segments = std::max(segmentsFor(segments), 3);
  if (level_ > 0) {
    // At level 1, 10 rings become 5 here and 6 after the rounding below.
    rings = ringsFor(rings);
    // An even count keeps its equator ring; far off the outline is too small for it to show.
    if (level_ == 1 && fineRings % 2 == 0) rings += rings % 2;
  }
  rings = std::max(rings, 2);
  // The rings span only half a circle from pole to pole, so they are doubled to count the sides of
  // a full one.
  const float aroundY = widening(fineSegments, segments), overPoles = widening(fineRings * 2, rings * 2);
  // The height is corrected for the lost rings only; the widths also for the lost segments.
  const glm::vec3 scaled = radii * glm::vec3(aroundY * overPoles, overPoles, aroundY * overPoles);
  // A unit sphere's profile, top first, then scaled to the radii.
  std::vector<glm::vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
    // The poles get an exact 0, so that revolve() makes each a single vertex without relying on
    // sin(pi) coming out as zero.
    profile.emplace_back(i == 0 || i == rings ? 0.f : std::sin(phi), std::cos(phi));
  }
  std::vector<glm::vec3> p;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> tris;
  revolve(profile, segments, p, uv, tris);
  std::vector<Vertex> verts(p.size());
  // Stretched only now, before addSurface() works out the normals, so unequal radii still shade
  // correctly.
  for (std::size_t i = 0; i < p.size(); ++i) verts[i] = {p[i] * scaled, uv[i]};
  addSurface(verts, tris, xf, colour);
  return *this;
}

// Turns a profile of (radius, y) points about the y axis. The profile may be listed upwards or
// downwards, and an end that does not reach the axis is closed with a disc.
MeshBuilder& MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int segments, const glm::mat4& xf,
                                Color colour) {
  if (profile.size() < 2) {
    Log::warn("MeshBuilder: a lathe needs at least two profile points");
    return *this;
  }
  glm::vec2 lo = profile[0], hi = profile[0];
  for (const glm::vec2& p : profile) {
    // A negative radius sweeps the same circle as a positive one, so the size goes by its absolute
    // value.
    lo = glm::min(lo, glm::vec2(std::abs(p.x), p.y));
    hi = glm::max(hi, glm::vec2(std::abs(p.x), p.y));
  }
  if (!keeps(glm::vec3(hi.x * 2.f, hi.y - lo.y, hi.x * 2.f), xf)) return *this;
  // Needs the count the caller asked for, so it comes before `segments` is replaced by the thinned
  // one.
  const float wider = widening(std::max(segments, 3), std::max(segmentsFor(segments), 3));
  segments = std::max(segmentsFor(segments), 3);
  // The surface is generated top ring first.
  const bool rising = profile.back().y >= profile.front().y;
  std::vector<glm::vec2> top = profile;
  // Only the radii grow; heights stay as given, so the ends do not move.
  for (glm::vec2& p : top) p.x *= wider;
  if (rising) std::reverse(top.begin(), top.end());
  std::vector<glm::vec3> p;
  std::vector<glm::vec2> uv;
  std::vector<uint32_t> tris;
  revolve(top, segments, p, uv, tris);
  std::vector<Vertex> verts(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) verts[i] = {p[i], uv[i]};
  addSurface(verts, tris, xf, colour);
  // Open ends get flat caps, so the surface is closed.
  auto cap = [&](const glm::vec2& end, bool up) {
    // An end on the axis is already closed by its point.
    if (std::abs(end.x) < 1e-6f) return;
    std::vector<glm::vec3> cp;
    std::vector<glm::vec2> cuv;
    std::vector<uint32_t> ct;
    // Widened by the same factor as the side, or the cap would not reach the side's rim.
    disc(std::abs(end.x) * wider, end.y, segments, up, cp, cuv, ct);
    std::vector<Vertex> cv(cp.size());
    for (std::size_t i = 0; i < cp.size(); ++i) cv[i] = {cp[i], cuv[i]};
    addSurface(cv, ct, xf, colour);
  };
  // The higher end faces up and the lower one down: in a rising profile the last point is the top.
  cap(profile.back(), rising);
  cap(profile.front(), !rising);
  return *this;
}

// The base lies at y = 0 and the tip at `height`; the tip has radius 0, so only the base gets a
// cap.
MeshBuilder& MeshBuilder::cone(float radius, float height, int segments, const glm::mat4& xf, Color colour) {
  return lathe({{radius, 0.f}, {0.f, height}}, segments, xf, colour);
}

MeshBuilder& MeshBuilder::cylinder(float radius, float height, int segments, const glm::mat4& xf,
                                   Color colour, float radiusTop) {
  // A negative top radius means the same as the bottom one. Zero is kept and narrows the cylinder
  // to a cone.
  if (radiusTop < 0.f) radiusTop = radius;
  return lathe({{radius, 0.f}, {radiusTop, height}}, segments, xf, colour);
}

MeshBuilder& MeshBuilder::box(const glm::vec3& size, const glm::mat4& xf, Color colour) {
  if (!keeps(size, xf)) return *this;
  // The box is centred on the transform's origin. Face corners at -1 and 1 are multiplied by this
  // half size: a size of (2, 4, 6) puts the +x face at x = 1, with y at -2 and 2 and z at -3 and
  // 3.
  const glm::vec3 h = size * 0.5f;
  // Each face: its normal axis and two in-plane axes (u x v = normal).
  struct Face {
    glm::vec3 n, u, v;
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                         {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
  // A far stand-in of a thin box keeps only the two faces across its thinnest axis, moved
  // onto the middle plane.
  const glm::mat3 linear(xf);
  int thin = -1;
  float thinnest = 0.f;
  for (int axis = 0; axis < 3; ++axis) {
    // Measured after the transform, so a box that is thin only through its scale is found as well.
    // On a tie the earlier axis wins.
    const float extent = glm::length(linear[axis] * size[axis]);
    if (thin < 0 || extent < thinnest) thin = axis, thinnest = extent;
  }
  const bool flat = flattens(thinnest);
  std::vector<Vertex> verts;
  std::vector<uint32_t> tris;
  for (const Face& f : faces) {
    const bool across = std::abs(f.n[thin]) > 0.5f;
    if (flat && !across) continue;
    // Without the normal's offset both remaining faces fall on the middle plane, back to back and
    // facing opposite ways.
    const glm::vec3 out = flat ? glm::vec3(0.f) : f.n;
    const uint32_t b = static_cast<uint32_t>(verts.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const glm::vec2& c : corners)
      verts.push_back({(out + f.u * c.x + f.v * c.y) * h, glm::vec2((c.x + 1) * 0.5f, (c.y + 1) * 0.5f)});
    tris.insert(tris.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  // Smooth shading would round the corners: faces keep their own normals either way.
  const bool was = flat_;
  flat_ = true;
  addSurface(verts, tris, xf, colour);
  // Puts back the caller's shading, so that later shapes are not forced flat.
  flat_ = was;
  return *this;
}

// Gives an outline in the x-y plane a depth along z, centred on z = 0. The outline may run either
// way round. One that encloses no area, crosses itself or cannot be triangulated is refused with a
// warning before anything is appended.
MeshBuilder& MeshBuilder::extrusion(const std::vector<glm::vec2>& outline, float depth, const glm::mat4& xf,
                                    Color colour) {
  if (outline.size() < 3 || std::abs(signedArea(outline)) < 1e-9f) {
    Log::warn("MeshBuilder: an extrusion needs an outline of at least three points enclosing an area");
    return *this;
  }
  if (selfCrossing(outline)) {
    Log::warn("MeshBuilder: refused a self-crossing extrusion outline");
    return *this;
  }
  std::vector<glm::vec2> poly = outline;
  // Both triangulate() and the side quads count on a counter-clockwise outline.
  if (signedArea(poly) < 0.f) std::reverse(poly.begin(), poly.end());
  std::vector<uint32_t> capTris;
  if (!triangulate(poly, capTris)) {
    Log::warn("MeshBuilder: could not triangulate an extrusion outline");
    return *this;
  }
  // A far stand-in of a thin extrusion is its two caps back to back on its middle plane.
  const bool flat = flattens(glm::length(glm::mat3(xf)[2] * depth));
  const float hz = flat ? 0.f : depth * 0.5f;
  const std::size_t n = poly.size();
  glm::vec2 lo = poly[0], hi = poly[0];
  for (const glm::vec2& p : poly) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (!keeps(glm::vec3(hi - lo, depth), xf)) return *this;
  // The lower limit keeps the texture coordinates from being divided by a vanishing width or
  // height.
  const glm::vec2 span = glm::max(hi - lo, glm::vec2(1e-6f));
  // Caps: front (+z) as triangulated, back (-z) reversed.
  std::vector<Vertex> caps;
  std::vector<uint32_t> ct;
  for (std::size_t i = 0; i < n; ++i) caps.push_back({glm::vec3(poly[i], hz), (poly[i] - lo) / span});
  // The back cap's vertices follow the front's, so corner i of the back is at n + i.
  for (std::size_t i = 0; i < n; ++i) caps.push_back({glm::vec3(poly[i], -hz), (poly[i] - lo) / span});
  for (std::size_t t = 0; t < capTris.size(); t += 3) {
    ct.insert(ct.end(), {capTris[t], capTris[t + 1], capTris[t + 2]});
    const uint32_t o = static_cast<uint32_t>(n);
    // Swapping the last two corners turns the same triangle to face -z.
    ct.insert(ct.end(), {o + capTris[t], o + capTris[t + 2], o + capTris[t + 1]});
  }
  const bool was = flat_;
  // Flat shading keeps the caps' normals straight along the depth, also when the builder is set to
  // smooth.
  flat_ = true;
  addSurface(caps, ct, xf, colour);
  flat_ = was;
  // With both caps on one plane the sides would have no height.
  if (flat) return *this;
  // Sides: one quad per edge, facing out of the counter-clockwise outline.
  std::vector<Vertex> sides;
  std::vector<uint32_t> st;
  // Each edge gets four vertices of its own, so the outline's corners stay sharp even in smooth
  // mode.
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 p = poly[i], q = poly[(i + 1) % n];
    const uint32_t b = static_cast<uint32_t>(sides.size());
    const float u0 = static_cast<float>(i) / static_cast<float>(n),
                u1 = static_cast<float>(i + 1) / static_cast<float>(n);
    sides.push_back({glm::vec3(p, hz), {u0, 1.f}});
    sides.push_back({glm::vec3(q, hz), {u1, 1.f}});
    sides.push_back({glm::vec3(p, -hz), {u0, 0.f}});
    sides.push_back({glm::vec3(q, -hz), {u1, 0.f}});
    st.insert(st.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  addSurface(sides, st, xf, colour);
  return *this;
}

// Skins a row of cross-sections along z. `paint` is asked for a colour by the place along the row,
// 0 at the first ring and 1 at the last, and by the cosine of the angle, 1 at the top and -1 at
// the bottom. The rings are expected in order of growing `at`, since the span is taken from first
// to last.
MeshBuilder& MeshBuilder::loft(const std::vector<LoftRing>& rings, int segments, const glm::mat4& xf,
                               const LoftPaint& paint, const std::vector<float>& around) {
  if (rings.size() < 2) {
    Log::warn("MeshBuilder: a loft needs at least two rings");
    return *this;
  }
  // Starts inside out, so that the first ring sets both ends.
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const LoftRing& r : rings) {
    lo = glm::min(lo, glm::vec3(r.centre.x - r.halfWidth, r.centre.y - r.down, r.at));
    hi = glm::max(hi, glm::vec3(r.centre.x + r.halfWidth, r.centre.y + r.up, r.at));
  }
  if (!keeps(hi - lo, xf)) return *this;
  // The angles around, thinned in the coarse modes.
  std::vector<float> angles = around;
  if (angles.empty()) {
    segments = std::max(segments, 3);
    for (int j = 0; j < segments; ++j)
      angles.push_back(kTwoPi * static_cast<float>(j) / static_cast<float>(segments));
  }
  const std::size_t keepEvery = level_ >= 2 ? 4 : level_ == 1 ? 2 : 1;
  // Thins only when at least four angles remain: at level 2, 16 angles become 4, but 12 would
  // leave 3 and all stay.
  if (keepEvery > 1 && angles.size() / keepEvery >= 4) {
    std::vector<float> fewer;
    for (std::size_t j = 0; j < angles.size(); j += keepEvery) fewer.push_back(angles[j]);
    angles = std::move(fewer);
  }
  std::vector<const LoftRing*> used;
  // The first and last rings stay whatever their number, so the length and the caps keep their
  // place. Of nine rings, level 2 uses 0, 4 and 8.
  for (std::size_t i = 0; i < rings.size(); ++i)
    if (i == 0 || i + 1 == rings.size() || i % keepEvery == 0) used.push_back(&rings[i]);
  const std::size_t n = angles.size();
  const float first = used.front()->at, span = std::max(used.back()->at - first, 1e-6f);
  // All three sizes must vanish; a section that is merely flat keeps its full ring of vertices.
  auto isPoint = [](const LoftRing& r) { return r.halfWidth < 1e-6f && r.up < 1e-6f && r.down < 1e-6f; };
  auto shaped = [](float v, float round) {
    // A `round` of 2 gives exponent 1, a plain ellipse; larger values push the section towards a
    // rectangle. With 4, a sine of 0.71 becomes 0.84. The floor of 0.2 prevents a division by
    // zero, and the sign is put back because the power is taken of the absolute value.
    const float e = 2.f / std::max(round, 0.2f);
    return std::copysign(std::pow(std::abs(v), e), v);
  };
  std::vector<Vertex> verts;
  std::vector<glm::vec4> paints;
  std::vector<uint32_t> tris;
  std::vector<uint32_t> starts;
  for (const LoftRing* r : used) {
    const float along = (r->at - first) / span;
    starts.push_back(static_cast<uint32_t>(verts.size()));
    if (isPoint(*r)) {
      verts.push_back({glm::vec3(r->centre, r->at), glm::vec2(0.5f, along)});
      // A point has no angle around it, so its paint is asked for at cosine 0, halfway between top
      // and bottom.
      paints.push_back(paint(along, 0.f).vec4());
      continue;
    }
    for (std::size_t j = 0; j < n; ++j) {
      // Angle 0 is the top of the section, and growing angles turn towards +x.
      const float s = std::sin(angles[j]), c = std::cos(angles[j]);
      const float x = r->halfWidth * shaped(s, r->round);
      // The upper and lower halves have their own heights. Both are zero at the sides, so the
      // halves join at the centre's level.
      const float y = (c >= 0.f ? r->up : r->down) * shaped(c, r->round);
      verts.push_back(
          {glm::vec3(r->centre.x + x, r->centre.y + y, r->at), glm::vec2(angles[j] / kTwoPi, along)});
      paints.push_back(paint(along, c).vec4());
    }
  }
  // Joins each ring to the next. Between two full rings every step around gives two triangles;
  // next to a point one is enough.
  for (std::size_t i = 0; i + 1 < used.size(); ++i) {
    const bool a0 = isPoint(*used[i]), a1 = isPoint(*used[i + 1]);
    if (a0 && a1) continue;
    for (std::size_t j = 0; j < n; ++j) {
      const uint32_t jn = static_cast<uint32_t>((j + 1) % n), jj = static_cast<uint32_t>(j);
      const uint32_t p = starts[i], q = starts[i + 1];
      if (a0) {
        tris.insert(tris.end(), {q + jj, q + jn, p});
      } else if (a1) {
        tris.insert(tris.end(), {p + jj, q, p + jn});
      } else {
        tris.insert(tris.end(), {p + jj, q + jj, p + jn, q + jj, q + jn, p + jn});
      }
    }
  }
  // The white is not used, since the paints decide the colours.
  addSurface(verts, tris, xf, Color::white, &paints);
  // Flat caps on open ends.
  auto cap = [&](std::size_t k, bool front) {
    const LoftRing& r = *used[k];
    if (isPoint(r)) return;
    std::vector<Vertex> cv;
    std::vector<glm::vec4> cp;
    std::vector<uint32_t> ct;
    const float along = front ? 0.f : 1.f;
    // The fan's hub halfway between the section's top and bottom, inside it even when one
    // side is flat (a hull's deck).
    cv.push_back({glm::vec3(r.centre + glm::vec2(0.f, (r.up - r.down) * 0.5f), r.at), glm::vec2(0.5f)});
    cp.push_back(paint(along, 0.f).vec4());
    for (std::size_t j = 0; j < n; ++j) {
      // The rim is copied from the side with its paints, so cap and side meet exactly, yet the cap
      // can have a normal of its own.
      cv.push_back(verts[starts[k] + j]);
      cp.push_back(paints[starts[k] + j]);
    }
    for (std::size_t j = 0; j < n; ++j) {
      const uint32_t a = 1 + static_cast<uint32_t>(j), b = 1 + static_cast<uint32_t>((j + 1) % n);
      // The two ends face opposite ways along z, so their fans run in opposite directions.
      if (front)
        ct.insert(ct.end(), {0u, a, b});
      else
        ct.insert(ct.end(), {0u, b, a});
    }
    const bool was = flat_;
    // Keeps the cap's rim a sharp edge in smooth mode too.
    flat_ = true;
    addSurface(cv, ct, xf, Color::white, &cp);
    flat_ = was;
  };
  cap(0, true);
  cap(used.size() - 1, false);
  return *this;
}

// Adds a finished mesh with its own normals and colours; the builder's shading, detail and size
// settings play no part. An invalid mesh is refused up front, because the loops below index its
// arrays without further checks.
MeshBuilder& MeshBuilder::append(const Mesh& mesh, const glm::mat4& xf) {
  std::string why;
  if (!mesh.valid(&why)) {
    Log::warn("MeshBuilder: not appending mesh '" + mesh.name + "': " + why);
    return *this;
  }
  const glm::mat3 linear(xf);
  // The inverse transpose keeps normals at right angles to a surface that is scaled unevenly:
  // stretching x by 2 turns the direction (1, 1, 0) into (0.5, 1, 0). The transform must be
  // invertible for this.
  const glm::mat3 normalMat = glm::transpose(glm::inverse(linear));
  // One open part makes the whole result open until build() resets the mark.
  if (!mesh.closed) open_ = true;
  const bool mirrored = glm::determinant(linear) < 0.f;
  const uint32_t base = static_cast<uint32_t>(positions_.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    positions_.push_back(transformPoint(xf, mesh.positions[i]));
    const glm::vec3 n = normalMat * mesh.normals[i];
    const float len = glm::length(n);
    normals_.push_back(len > 1e-12f ? n / len : glm::vec3(0.f, 1.f, 0.f));
    colours_.push_back(mesh.colours[i]);
    uvs_.push_back(mesh.uvs[i]);
  }
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
    // Mirroring turns triangles inside out; exchanging two corners turns them back.
    if (mirrored)
      indices_.insert(indices_.end(), {base + a, base + c, base + b});
    else
      indices_.insert(indices_.end(), {base + a, base + b, base + c});
  }
  return *this;
}

// Hands over everything gathered so far and starts the builder afresh. Shading, detail level and
// smallest size are not reset and carry over to the next mesh.
std::shared_ptr<Mesh> MeshBuilder::build(std::string name) {
  auto m = std::make_shared<Mesh>();
  m->name = std::move(name);
  m->positions = std::move(positions_);
  m->normals = std::move(normals_);
  m->colours = std::move(colours_);
  m->uvs = std::move(uvs_);
  m->indices = std::move(indices_);
  m->closed = !open_;
  open_ = false;
  // A moved-from vector is valid but has no guaranteed contents, so each is cleared before it is
  // used again.
  positions_.clear();
  normals_.clear();
  colours_.clear();
  uvs_.clear();
  indices_.clear();
  m->recalculateBounds();
  return m;
}

// Repacks the mesh so that the last corner of each triangle carries the face's normal and colour,
// while the other two corners only supply positions and may belong to other faces. Returns false,
// with `out` left empty, when the mesh is invalid or a triangle's corners differ in normal or
// colour.
bool packByFace(const Mesh& mesh, FacePacked& out) {
  out = FacePacked{};
  if (!mesh.valid() || mesh.normals.size() != mesh.positions.size() ||
      mesh.colours.size() != mesh.positions.size())
    return false;
  const std::size_t triangles = mesh.indices.size() / 3;
  for (std::size_t t = 0; t < triangles; ++t) {
    const uint32_t a = mesh.indices[3 * t], b = mesh.indices[3 * t + 1], c = mesh.indices[3 * t + 2];
    if (mesh.normals[a] != mesh.normals[c] || mesh.normals[b] != mesh.normals[c] ||
        mesh.colours[a] != mesh.colours[c] || mesh.colours[b] != mesh.colours[c])
      return false;
  }
  // One vertex per place to begin with, none yet owned by a face.
  struct PlaceHash {
    std::size_t operator()(const glm::vec3& p) const {
      const std::hash<float> h;
      // The multipliers tell the axes apart: a plain xor would give (1, 2, 0) and (2, 1, 0) the
      // same hash.
      return h(p.x) ^ (h(p.y) * 0x9e3779b97f4a7c15ull) ^ (h(p.z) * 0xc2b2ae3d27d4eb4full);
    }
  };
  std::unordered_map<glm::vec3, uint32_t, PlaceHash> places;
  std::vector<uint32_t> placeOf(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const auto [it, added] =
        places.try_emplace(mesh.positions[i], static_cast<uint32_t>(out.positions.size()));
    // The normal and colour stored here are provisional; a face that takes the vertex as its own
    // overwrites them.
    if (added) {
      out.positions.push_back(mesh.positions[i]);
      out.normals.push_back(mesh.normals[i]);
      out.colours.push_back(mesh.colours[i]);
    }
    placeOf[i] = it->second;
  }
  // A vertex can carry the values of one face only, so each is marked once a face has taken it.
  std::vector<bool> owned(out.positions.size(), false);
  out.indices.reserve(mesh.indices.size());
  for (std::size_t t = 0; t < triangles; ++t) {
    const uint32_t* corner = &mesh.indices[3 * t];
    uint32_t v[3] = {placeOf[corner[0]], placeOf[corner[1]], placeOf[corner[2]]};
    // The face's own corner goes last; the turn keeps the winding.
    int own = -1;
    // Tries the last corner first, which leaves the triangle's order unchanged whenever that
    // corner is free.
    for (int k = 2; k >= 0 && own < 0; --k)
      if (!owned[v[k]]) own = k;
    // All three corners are taken, so the last one's place gets another vertex. A box has 8 places
    // but 12 triangles, so it needs at least 12 vertices, against 36 with three for each triangle.
    if (own < 0) {
      own = 2;
      v[2] = static_cast<uint32_t>(out.positions.size());
      out.positions.push_back(mesh.positions[corner[2]]);
      // Empty entries keep the arrays equally long; the face's values are written just below.
      out.normals.emplace_back();
      out.colours.emplace_back();
      owned.push_back(false);
    }
    const uint32_t mine = v[own];
    owned[mine] = true;
    out.normals[mine] = mesh.normals[corner[2]];
    out.colours[mine] = mesh.colours[corner[2]];
    // With own = 0 the order becomes corners 1, 2, 0: the same cycle, so the triangle still faces
    // the same way.
    out.indices.insert(out.indices.end(), {v[(own + 1) % 3], v[(own + 2) % 3], mine});
  }
  return true;
}

}  // namespace eng
