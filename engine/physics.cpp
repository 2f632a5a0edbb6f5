#include "engine/physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <numeric>

#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/time.h"

namespace eng {

// --- Geometry --------------------------------------------------------------------------

namespace {

constexpr float kEps = 1e-6f;
constexpr float kInf = std::numeric_limits<float>::infinity();

float maxAbs(const glm::vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Projects p on the line and clamps to the ends: with a=(0,0,0), b=(4,0,0), p=(6,1,0), t is 24/16
// = 1.5, clamped to 1, which gives b. A segment of almost no length returns a, which avoids
// dividing by zero; spheres take this path because their two ends are equal.
glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  if (len2 < kEps) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
  return a + ab * t;
}

// Closest points of segments p1q1 and p2q2.
void closestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                           glm::vec3& c1, glm::vec3& c2) {
  glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  // Either segment may be a mere point, as spheres are, so each squared length is tested before
  // anything divides by it.
  if (a <= kEps && e <= kEps) {
    c1 = p1;
    c2 = p2;
    return;
  }
  if (a <= kEps) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // denom shrinks to zero as the segments become parallel. Many point pairs are then equally
      // close, so s starts at 0 and t is derived from it.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // When t leaves its range it is pinned to that end and s is solved again for the pinned
      // point; clamping t alone would leave s matched to a point off the segment. For
      // (0,0,0)-(4,0,0) against (1,1,0)-(1,3,0), t comes out as -0.5, becomes 0, and s is 4/16 =
      // 0.25, giving (1,0,0) and (1,1,0).
      if (t < 0.f) {
        t = 0.f;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1.f) {
        t = 1.f;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
}

// A point already inside comes back unchanged, which is how segmentBox recognises that the segment
// has entered the box.
glm::vec3 clampToBox(const glm::vec3& local, const glm::vec3& half) { return glm::clamp(local, -half, half); }

// How two shapes relate: separation < 0 means they overlap by that depth. The normal points
// from b towards a; the point lies between the two surfaces.
struct Separation {
  float distance = kInf;
  glm::vec3 normal{0.f, 1.f, 0.f};
  glm::vec3 point{0.f};
};

// Supplies a direction when the closest points coincide and their difference can't be normalised.
// It points from `from` to `to`, or straight up if these coincide too, so callers get a unit
// vector in either case.
glm::vec3 fallbackNormal(const glm::vec3& from, const glm::vec3& to) {
  glm::vec3 d = to - from;
  float l = glm::length(d);
  return l > kEps ? d / l : glm::vec3(0.f, 1.f, 0.f);
}

// Subtracts both radii from the distance between the centre lines. Two spheres of radius 1 with
// centres 1.5 apart give -0.5, and the contact point lies halfway between the two surface points,
// 0.75 from either centre.
void segmentSegment(const WorldShape& a, const WorldShape& b, Separation& out) {
  glm::vec3 c1, c2;
  closestSegmentSegment(a.a, a.b, b.a, b.b, c1, c2);
  glm::vec3 d = c1 - c2;
  float len = glm::length(d);
  glm::vec3 n = len > kEps ? d / len : fallbackNormal((b.a + b.b) * 0.5f, (a.a + a.b) * 0.5f);
  out.distance = len - a.radius - b.radius;
  out.normal = n;
  out.point = ((c1 - n * a.radius) + (c2 + n * b.radius)) * 0.5f;
}

// Segment (with radius) a against box b.
void segmentBox(const WorldShape& a, const WorldShape& b, Separation& out) {
  // Works in the box's own space, where the box is aligned with the axes and clamping finds its
  // nearest point. The conjugate equals the inverse only for a unit quaternion, so the rotation
  // must be normalised.
  glm::quat inv = glm::conjugate(b.rotation);
  glm::vec3 la = inv * (a.a - b.center), lb = inv * (a.b - b.center);
  const glm::vec3& h = b.halfExtents;
  // Alternate projections between the segment and the box; they meet at the closest pair.
  glm::vec3 p = closestOnSegment(glm::vec3(0.f), la, lb);
  glm::vec3 q = clampToBox(p, h);
  // Stops once neither point moves any more; the cap of eight rounds bounds the cost when the
  // points creep towards each other slowly.
  for (int i = 0; i < 8; ++i) {
    glm::vec3 np = closestOnSegment(q, la, lb);
    glm::vec3 nq = clampToBox(np, h);
    bool done = glm::length(np - p) < kEps && glm::length(nq - q) < kEps;
    p = np;
    q = nq;
    if (done) break;
  }
  glm::vec3 d = p - q;
  float len = glm::length(d);
  glm::vec3 nLocal;
  if (len > kEps) {
    nLocal = d / len;
    out.distance = len - a.radius;
  } else {
    // The segment reaches inside: push out through the nearest face.
    int axis = 0;
    // With half extents of 1 and p=(0.8, 0.2, 0), the depths to the faces are 0.2, 0.8 and 1, so x
    // wins: the normal is +x and the distance is -(0.2 + radius).
    float best = kInf;
    for (int i = 0; i < 3; ++i) {
      float pen = h[i] - std::fabs(p[i]);
      if (pen < best) {
        best = pen;
        axis = i;
      }
    }
    nLocal = glm::vec3(0.f);
    nLocal[axis] = p[axis] >= 0.f ? 1.f : -1.f;
    // Moves q from inside the box to the chosen face, so the reported point is on the box's
    // surface in this case as well.
    q[axis] = nLocal[axis] * h[axis];
    out.distance = -(best + a.radius);
  }
  out.normal = b.rotation * nLocal;
  out.point = b.center + b.rotation * q;
}

// Separating axis test: two boxes overlap only if their projections overlap on each candidate
// axis, and the axis with the least overlap gives the push direction and depth.
void boxBox(const WorldShape& a, const WorldShape& b, Separation& out) {
  glm::mat3 ra = glm::mat3_cast(a.rotation), rb = glm::mat3_cast(b.rotation);
  glm::vec3 t = a.center - b.center;
  // Room for three face axes from each box and the nine cross products of their edges.
  glm::vec3 axes[15];
  int n = 0;
  for (int i = 0; i < 3; ++i) axes[n++] = ra[i];
  for (int i = 0; i < 3; ++i) axes[n++] = rb[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      glm::vec3 c = glm::cross(ra[i], rb[j]);
      float l = glm::length(c);
      // Parallel edges give a cross product near zero, which has no usable direction; the face
      // axes already cover that case.
      if (l > 1e-4f) axes[n++] = c / l;
    }
  float bestOverlap = kInf, worstGap = -kInf;
  glm::vec3 bestAxis(0.f, 1.f, 0.f);
  for (int k = 0; k < n; ++k) {
    const glm::vec3& l = axes[k];
    float pa = 0.f, pb = 0.f;
    for (int i = 0; i < 3; ++i) {
      pa += a.halfExtents[i] * std::fabs(glm::dot(ra[i], l));
      pb += b.halfExtents[i] * std::fabs(glm::dot(rb[i], l));
    }
    float dist = glm::dot(t, l);
    // Half extents of 1 on both boxes with centres 1.5 apart along l overlap by 1 + 1 - 1.5 = 0.5.
    // A negative value is a gap.
    float overlap = pa + pb - std::fabs(dist);
    if (overlap < bestOverlap) {
      bestOverlap = overlap;
      // Flips the axis where needed so that the normal points from b towards a, as Separation
      // requires.
      bestAxis = dist >= 0.f ? l : -l;
    }
    worstGap = std::max(worstGap, -overlap);
  }
  // For separated boxes this is the widest gap along a tested axis, which can be less than the
  // true distance when corners face each other. Its sign is what tells overlap from separation.
  out.distance = bestOverlap >= 0.f ? -bestOverlap : worstGap;
  out.normal = bestAxis;
  // The contact point is an estimate: the midpoint between each box's nearest point to the other
  // box's centre.
  glm::vec3 inA =
      a.center + a.rotation * clampToBox(glm::conjugate(a.rotation) * (b.center - a.center), a.halfExtents);
  glm::vec3 inB =
      b.center + b.rotation * clampToBox(glm::conjugate(b.rotation) * (a.center - b.center), b.halfExtents);
  out.point = (inA + inB) * 0.5f;
}

// Closest point of triangle abc to p.
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0.f && d2 <= 0.f) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// A point in a triangle solid's own space, and back.
glm::vec3 toSolid(const WorldShape& s, const glm::vec3& p) {
  return glm::conjugate(s.rotation) * (p - s.center) / std::max(s.radius, kEps);
}
glm::vec3 fromSolid(const WorldShape& s, const glm::vec3& p) {
  return s.center + s.rotation * (p * s.radius);
}

// Segment (with radius) a against triangle solid b: the nearest triangle decides, and the
// segment is inside when it lies behind that triangle. Triangles farther than `margin`
// (world units) beyond the radius are not looked at.
void segmentTriangles(const WorldShape& a, const WorldShape& b, Separation& out, float margin = 2.f) {
  out.distance = kInf;
  if (!b.triangles) return;
  const float scale = std::max(b.radius, kEps);
  const glm::vec3 la = toSolid(b, a.a), lb = toSolid(b, a.b);
  const float reach = (a.radius + margin) / scale;
  const glm::vec3 lo = glm::min(la, lb) - glm::vec3(reach), hi = glm::max(la, lb) + glm::vec3(reach);
  float best = kInf;
  bool inside = false;
  glm::vec3 bestP(0.f), bestQ(0.f), bestN(0.f, 1.f, 0.f);
  for (const MeshCollider::Triangle& t : b.triangles->triangles()) {
    if (t.lo.x > hi.x || t.hi.x < lo.x || t.lo.y > hi.y || t.hi.y < lo.y || t.lo.z > hi.z || t.hi.z < lo.z)
      continue;
    // Alternate projections between the segment and the triangle; they meet at the closest pair.
    glm::vec3 p = closestOnSegment((t.a + t.b + t.c) / 3.f, la, lb);
    glm::vec3 q = closestOnTriangle(p, t.a, t.b, t.c);
    for (int i = 0; i < 4; ++i) {
      p = closestOnSegment(q, la, lb);
      q = closestOnTriangle(p, t.a, t.b, t.c);
    }
    const float d = glm::length(p - q);
    const bool behind = glm::dot(p - q, t.normal) < 0.f;
    // Where two triangles are as near (an edge or a corner), outside wins.
    if (d < best - 1e-5f || (d <= best + 1e-5f && inside && !behind)) {
      best = d;
      inside = behind;
      bestP = p;
      bestQ = q;
      bestN = t.normal;
    }
  }
  if (best == kInf) return;
  const glm::vec3 nLocal = !inside && best > kEps ? (bestP - bestQ) / best : bestN;
  out.distance = (inside ? -best : best) * scale - a.radius;
  out.normal = b.rotation * nLocal;
  out.point = fromSolid(b, bestQ);
}

// Box a against triangle solid b: alternate projections between the box and each near
// triangle find the closest pair; a box that reaches into a triangle counts as touching.
void boxTriangles(const WorldShape& a, const WorldShape& b, Separation& out, float margin = 2.f) {
  out.distance = kInf;
  if (!b.triangles) return;
  const float scale = std::max(b.radius, kEps);
  const glm::quat rel = glm::conjugate(b.rotation) * a.rotation, inv = glm::conjugate(rel);
  const glm::vec3 c = toSolid(b, a.center), h = a.halfExtents / scale;
  const glm::mat3 r = glm::mat3_cast(rel);
  glm::vec3 e(0.f);
  for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * h[i];
  e += glm::vec3(margin / scale);
  const glm::vec3 lo = c - e, hi = c + e;
  const auto inBox = [&](const glm::vec3& p) { return c + rel * clampToBox(inv * (p - c), h); };
  float best = kInf;
  glm::vec3 bestP(0.f), bestQ(0.f), bestN(0.f, 1.f, 0.f);
  for (const MeshCollider::Triangle& t : b.triangles->triangles()) {
    if (t.lo.x > hi.x || t.hi.x < lo.x || t.lo.y > hi.y || t.hi.y < lo.y || t.lo.z > hi.z || t.hi.z < lo.z)
      continue;
    glm::vec3 q = closestOnTriangle(c, t.a, t.b, t.c), p = inBox(q);
    for (int i = 0; i < 8; ++i) {
      q = closestOnTriangle(p, t.a, t.b, t.c);
      p = inBox(q);
    }
    const float d = glm::length(p - q);
    if (d < best) {
      best = d;
      bestP = p;
      bestQ = q;
      bestN = t.normal;
    }
  }
  if (best == kInf) return;
  out.distance = best > 1e-4f ? best * scale : -1e-3f;
  out.normal = b.rotation * (best > 1e-4f ? (bestP - bestQ) / best : bestN);
  out.point = fromSolid(b, (bestP + bestQ) * 0.5f);
}

// Ray (unit direction, in the solid's space) against one triangle, from both sides.
bool rayTriangle(const glm::vec3& o, const glm::vec3& d, const MeshCollider::Triangle& t, float& at) {
  const glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
  const glm::vec3 pv = glm::cross(d, e2);
  const float det = glm::dot(e1, pv);
  if (std::fabs(det) < 1e-9f) return false;
  const float inv = 1.f / det;
  const glm::vec3 tv = o - t.a;
  const float u = glm::dot(tv, pv) * inv;
  if (u < 0.f || u > 1.f) return false;
  const glm::vec3 qv = glm::cross(tv, e1);
  const float v = glm::dot(d, qv) * inv;
  if (v < 0.f || u + v > 1.f) return false;
  at = glm::dot(e2, qv) * inv;
  return at >= 0.f;
}

void separation(const WorldShape& a, const WorldShape& b, Separation& out) {
  if (a.kind == WorldShape::Triangles || b.kind == WorldShape::Triangles) {
    if (a.kind == WorldShape::Triangles && b.kind == WorldShape::Triangles) {
      out.distance = kInf;  // two pieces of scenery
      return;
    }
    const bool flip = a.kind == WorldShape::Triangles;
    const WorldShape& other = flip ? b : a;
    if (other.kind == WorldShape::Box)
      boxTriangles(other, flip ? a : b, out);
    else
      segmentTriangles(other, flip ? a : b, out);
    if (flip) out.normal = -out.normal;
    return;
  }
  if (a.kind == WorldShape::Segment && b.kind == WorldShape::Segment) {
    segmentSegment(a, b, out);
  } else if (a.kind == WorldShape::Segment) {
    segmentBox(a, b, out);
  } else if (b.kind == WorldShape::Segment) {
    segmentBox(b, a, out);
    out.normal = -out.normal;
  } else {
    boxBox(a, b, out);
  }
}

Bounds segmentBounds(const glm::vec3& a, const glm::vec3& b, float r) {
  return {glm::min(a, b) - glm::vec3(r), glm::max(a, b) + glm::vec3(r)};
}

// Ray (unit direction) against a sphere; false when the ray starts inside or misses.
bool raySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t) {
  // Solves the quadratic with a leading coefficient of 1, which holds only for a unit d. From
  // (-5,0,0) along +x at a unit sphere around the origin, b = -5, cc = 24, disc = 1 and t = 4.
  glm::vec3 m = o - c;
  float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
  if (cc <= 0.f || b > 0.f) return false;
  float disc = b * b - cc;
  if (disc < 0.f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.f;
}

bool rayShape(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float& t, glm::vec3& normal) {
  if (s.kind == WorldShape::Triangles) {
    if (!s.triangles) return false;
    const glm::vec3 lo = toSolid(s, o), ld = glm::conjugate(s.rotation) * d;
    float best = kInf, at;
    const MeshCollider::Triangle* hit = nullptr;
    for (const MeshCollider::Triangle& tri : s.triangles->triangles())
      if (rayTriangle(lo, ld, tri, at) && at < best) {
        best = at;
        hit = &tri;
      }
    if (!hit) return false;
    t = best * s.radius;
    normal = s.rotation * hit->normal;
    return true;
  }
  if (s.kind == WorldShape::Segment) {
    glm::vec3 axis = s.b - s.a;
    float len = glm::length(axis);
    if (glm::length(o - closestOnSegment(o, s.a, s.b)) <= s.radius) return false;  // starts inside
    float best = kInf;
    float ts;
    if (raySphere(o, d, s.a, s.radius, ts) && ts < best) {
      best = ts;
      normal = (o + d * ts - s.a) / s.radius;
    }
    if (len > kEps) {
      if (raySphere(o, d, s.b, s.radius, ts) && ts < best) {
        best = ts;
        normal = (o + d * ts - s.b) / s.radius;
      }
      glm::vec3 u = axis / len, m = o - s.a;
      glm::vec3 dp = d - u * glm::dot(d, u), mp = m - u * glm::dot(m, u);
      float qa = glm::dot(dp, dp), qb = 2.f * glm::dot(mp, dp), qc = glm::dot(mp, mp) - s.radius * s.radius;
      float disc = qb * qb - 4.f * qa * qc;
      if (qa > kEps && disc >= 0.f) {
        float tc = (-qb - std::sqrt(disc)) / (2.f * qa);
        float along = glm::dot(m + d * tc, u);
        if (tc >= 0.f && along >= 0.f && along <= len && tc < best) {
          best = tc;
          glm::vec3 p = o + d * tc;
          normal = glm::normalize(p - (s.a + u * along));
        }
      }
    }
    if (best == kInf) return false;
    t = best;
    return true;
  }
  glm::quat inv = glm::conjugate(s.rotation);
  glm::vec3 lo = inv * (o - s.center), ld = inv * d;
  const glm::vec3& h = s.halfExtents;
  if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z)
    return false;  // starts inside
  float tmin = -kInf, tmax = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(ld[i]) < kEps) {
      if (lo[i] < -h[i] || lo[i] > h[i]) return false;
      continue;
    }
    float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0.f) return false;
  glm::vec3 n(0.f);
  n[axis] = ld[axis] > 0.f ? -1.f : 1.f;
  normal = s.rotation * n;
  t = tmin;
  return true;
}

// Cheap yes-or-no test ahead of rayShape. Starting tmin at 0 accepts a ray that begins inside the
// bounds, which matters because bounds also enclose space outside the shape itself.
bool rayBounds(const Bounds& b, const glm::vec3& o, const glm::vec3& d, float maxDistance) {
  float tmin = 0.f, tmax = maxDistance;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kEps) {
      if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
      continue;
    }
    float inv = 1.f / d[i];
    float t1 = (b.min[i] - o[i]) * inv, t2 = (b.max[i] - o[i]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

// The root counts as part of its own hierarchy; a null object belongs to none.
bool isInHierarchyOf(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

void warnOnce(bool& warned, const char* message) {
  if (warned) return;
  warned = true;
  Log::warn(message);
}

}  // namespace

// --- The physics world -----------------------------------------------------------------

// Every enabled collider and rigid body, the overlapping pairs of the last step and the
// scratch lists of a step. Lives for the whole process (never destroyed, so colliders that
// outlive it at exit stay safe).
class PhysicsWorld {
 public:
  static PhysicsWorld& get() {
    static PhysicsWorld* w = new PhysicsWorld;
    return *w;
  }

  struct Proxy {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    GameObject* bodyObject = nullptr;  // object of the attached rigid body, if any
    GameObject* parentSeen = nullptr;
    // Ids go up with each registration and stay with the collider, while its table index changes
    // when another one leaves. Pair keys therefore use ids.
    uint32_t id = 0;
    uint32_t bodyEpoch = 0;
    bool controller = false;
    float reach = 0.f;  // a character controller touches solids within its contact offset
    WorldShape shape;
    // What the shape was built from: the local placements up the parent chain (for chains up
    // to kChain deep) and the collider's own numbers. Unchanged inputs skip the rebuild.
    static constexpr int kChain = 4;
    int depth = -1;  // -1: nothing cached
    const GameObject* chain[kChain] = {};
    glm::vec3 position[kChain], scale[kChain];
    glm::quat rotation[kChain];
    float params[Collider::kShapeParams] = {};
  };
  struct Pair {
    // The smaller id fills the high half and the larger the low half, so a pair has the same key
    // whichever side the sweep meets first.
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    ContactPoint point;  // normal towards a
    bool trigger = false;
    bool begun = false;  // its begin has been delivered
  };

  void add(Collider* c) {
    c->proxy_ = static_cast<int>(proxies_.size());
    // A collider that is disabled and enabled again gets a new id here, so its contacts count as
    // new ones.
    Proxy p;
    p.collider = c;
    p.object = c->gameObject();
    p.id = nextId_++;
    p.controller = dynamic_cast<const CharacterController*>(c) != nullptr;
    proxies_.push_back(p);
    orderStale_ = true;
    refreshProxy(proxies_.back());
  }

  void remove(Collider* c) {
    int i = c->proxy_;
    // Makes a second removal, or one of a collider that was never added, do nothing.
    if (i < 0 || i >= static_cast<int>(proxies_.size()) || proxies_[i].collider != c) return;
    // Fills the hole with the last entry to avoid shifting the rest. The moved collider must learn
    // its new index, and c's own index is cleared afterwards because c may itself be that last
    // entry.
    proxies_[i] = proxies_.back();
    proxies_[i].collider->proxy_ = i;
    proxies_.pop_back();
    orderStale_ = true;
    c->proxy_ = -1;
    // Its contacts end now; the ends go out after the pairs are gone, so a handler that
    // disables more colliders sees a consistent table.
    std::vector<Pair> gone;
    for (const Pair& p : active_)
      if (p.a == c || p.b == c) gone.push_back(p);
    if (gone.empty()) return;
    std::erase_if(active_, [c](const Pair& p) { return p.a == c || p.b == c; });
    for (const Pair& p : gone)
      if (p.begun) deliver(p, false, nullptr, nullptr);
  }

  // Drops a collider and its pairs without telling anyone.
  void forget(Collider* c) {
    int i = c->proxy_;
    c->proxy_ = -1;
    if (i < 0 || i >= static_cast<int>(proxies_.size()) || proxies_[i].collider != c) return;
    proxies_[i] = proxies_.back();
    proxies_[i].collider->proxy_ = i;
    proxies_.pop_back();
    orderStale_ = true;
    std::erase_if(active_, [c](const Pair& p) { return p.a == c || p.b == c; });
  }

  void addBody(RigidBody* b) {
    b->index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    // Tells the proxies to look up their attached body again at the next refresh.
    ++bodyEpoch_;
  }
  void removeBody(RigidBody* b) {
    int i = b->index_;
    if (i < 0 || i >= static_cast<int>(bodies_.size()) || bodies_[i] != b) return;
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = i;
    bodies_.pop_back();
    b->index_ = -1;
    ++bodyEpoch_;
  }

  // False when the shape must be rebuilt; `rechained` tells that the ancestors changed.
  static bool placementUnchanged(Proxy& p, bool& rechained) {
    rechained = false;
    if (p.depth < 0) return false;
    int level = 0;
    for (const GameObject* g = p.object; g; g = g->parent(), ++level) {
      if (level >= p.depth || g != p.chain[level]) {
        rechained = true;
        return false;
      }
      const Transform& t = g->transform();
      if (t.localPosition != p.position[level] || t.localRotation != p.rotation[level] ||
          t.localScale != p.scale[level])
        return false;
    }
    if (level != p.depth) {
      rechained = true;
      return false;
    }
    // Starts from zeros, as remember does, so slots that a collider type leaves unwritten compare
    // equal.
    float params[Collider::kShapeParams] = {};
    p.collider->shapeParams(params);
    return std::equal(std::begin(params), std::end(params), std::begin(p.params));
  }

  static void remember(Proxy& p) {
    int level = 0;
    for (const GameObject* g = p.object; g; g = g->parent(), ++level) {
      if (level >= Proxy::kChain) {
        p.depth = -1;  // too deep to cache: rebuilt every time
        return;
      }
      const Transform& t = g->transform();
      p.chain[level] = g;
      p.position[level] = t.localPosition;
      p.rotation[level] = t.localRotation;
      p.scale[level] = t.localScale;
    }
    p.depth = level;
    std::fill(std::begin(p.params), std::end(p.params), 0.f);
    p.collider->shapeParams(p.params);
  }

  void refreshProxy(Proxy& p) {
    bool rechained;
    if (!placementUnchanged(p, rechained)) {
      p.shape = p.collider->worldShape();
      remember(p);
      // Widens only the bounds, not the shape: the sweep must still find solids that the
      // controller nearly touches, while distances are measured from its true surface.
      if (p.controller) {
        p.reach = CharacterController::contactOffsetFor(
            static_cast<const CharacterController*>(p.collider)->skinWidth);
        p.shape.bounds.min -= glm::vec3(p.reach);
        p.shape.bounds.max += glm::vec3(p.reach);
      }
    }
    GameObject* parent = p.object->parent();
    if (rechained || p.bodyEpoch != bodyEpoch_ || p.parentSeen != parent) {
      RigidBody* body = p.collider->attachedRigidBody();
      p.bodyObject = body ? body->gameObject() : nullptr;
      p.bodyEpoch = bodyEpoch_;
      p.parentSeen = parent;
    }
  }
  void refreshCollider(Collider* c) {
    if (c->proxy_ >= 0) refreshProxy(proxies_[c->proxy_]);
  }
  // Queries and controller moves read every placement again: game code moves objects
  // between them.
  void syncAll() {
    for (Proxy& p : proxies_) refreshProxy(p);
  }

  const std::vector<Proxy>& proxies() const { return proxies_; }
  std::size_t pairCount() const { return active_.size(); }

  void step(float dt) {
    // Bodies move before the placements are read, so the pairs found below belong to the new
    // positions.
    for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->integrate(dt);
    syncAll();
    findPairs();
    diffPairs();
    dispatch();
  }

 private:
  // Colliders on one object, or under one rigid body, never form a pair. Two colliders without a
  // body are not treated as sharing one, so they can still pair up. The body objects compared here
  // were filled in by refreshProxy.
  static bool sameBody(const Proxy& x, const Proxy& y) {
    if (x.object == y.object) return true;
    return x.bodyObject && x.bodyObject == y.bodyObject;
  }

  void findPairs() {
    // The sweep's order by the left edge: sorted afresh when colliders came or went, else
    // the last step's order put right by insertion, as only a few things move between steps.
    const auto leftOf = [this](int x) { return proxies_[static_cast<std::size_t>(x)].shape.bounds.min.x; };
    if (orderStale_ || order_.size() != proxies_.size()) {
      order_.resize(proxies_.size());
      std::iota(order_.begin(), order_.end(), 0);
      std::sort(order_.begin(), order_.end(), [&](int x, int y) { return leftOf(x) < leftOf(y); });
      orderStale_ = false;
    } else {
      for (std::size_t i = 1; i < order_.size(); ++i) {
        const int moving = order_[i];
        const float left = leftOf(moving);
        std::size_t j = i;
        for (; j > 0 && leftOf(order_[j - 1]) > left; --j) order_[j] = order_[j - 1];
        order_[j] = moving;
      }
    }
    current_.clear();
    Separation sep;
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const Proxy& p = proxies_[order_[i]];
      for (std::size_t j = i + 1; j < order_.size(); ++j) {
        const Proxy& q = proxies_[order_[j]];
        // The list is ordered by left edge, so once one candidate starts beyond p's right edge,
        // all later ones do too.
        if (q.shape.bounds.min.x > p.shape.bounds.max.x) break;
        if (!p.shape.bounds.intersects(q.shape.bounds) || sameBody(p, q)) continue;
        // Puts the older id first whatever the sweep order, so sides a and b don't swap between
        // steps and the key matches the previous one. Ids 3 and 7 always give (3 << 32) | 7.
        const Proxy& a = p.id < q.id ? p : q;
        const Proxy& b = p.id < q.id ? q : p;
        separation(a.shape, b.shape, sep);
        bool trigger = a.collider->isTrigger || b.collider->isTrigger;
        // Triggers need a real overlap. Solids pair within the larger reach, so a controller that
        // rests a small gap above the floor still counts as touching it.
        if (sep.distance >= (trigger ? 0.f : std::max(a.reach, b.reach))) continue;
        Pair pair;
        pair.key = (static_cast<uint64_t>(a.id) << 32) | b.id;
        pair.a = a.collider;
        pair.b = b.collider;
        pair.point = {sep.point, sep.normal};
        pair.trigger = trigger;
        current_.push_back(pair);
      }
    }
    // diffPairs walks both lists in step and findActive searches by halves, so both depend on this
    // order.
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  }

  // Merges the new overlaps with the last step's: new ones begin, missing ones end.
  void diffPairs() {
    begins_.clear();
    ends_.clear();
    std::size_t i = 0, j = 0;
    while (i < active_.size() || j < current_.size()) {
      // With old keys 1, 3 and new keys 1, 5: key 1 is in both and keeps its begun flag, 3 ends
      // and 5 begins.
      if (j == current_.size() || (i < active_.size() && active_[i].key < current_[j].key)) {
        ends_.push_back(active_[i++]);
      } else if (i == active_.size() || current_[j].key < active_[i].key) {
        begins_.push_back(current_[j++]);
      } else {
        current_[j].begun = active_[i].begun;
        ++i;
        ++j;
      }
    }
    // The new list becomes the active one before any callback runs, so handlers that remove
    // colliders act on current pairs. The old list stays behind as scratch and is cleared by the
    // next findPairs.
    active_.swap(current_);
  }

  Pair* findActive(uint64_t key) {
    auto it = std::lower_bound(active_.begin(), active_.end(), key,
                               [](const Pair& p, uint64_t k) { return p.key < k; });
    return it != active_.end() && it->key == key ? &*it : nullptr;
  }

  void dispatch() {
    for (const Pair& p : ends_)
      if (p.begun) deliver(p, false, &endA_, &endB_);
    for (const Pair& p : begins_) {
      Pair* live = findActive(p.key);
      if (!live || live->begun) continue;  // one side left during an earlier handler
      // Set before the handlers run: if one of them disables a collider of this pair, remove sees
      // begun and sends the matching end.
      live->begun = true;
      // A handler may remove a collider and so erase from active_, which would leave live pointing
      // at another pair or past the end. Delivery works from a copy instead.
      Pair copy = *live;
      deliver(copy, true, &beginA_, &beginB_);
    }
  }

  // Sends the contact to both sides: the collider's object and, when different, the object of
  // its rigid body. A begin stops going out once a handler has ended the pair.
  void deliver(const Pair& p, bool begin, Contact* ca, Contact* cb) {
    Contact localA, localB;
    if (!ca) ca = &localA;
    if (!cb) cb = &localB;
    ca->self = p.a;
    ca->other = p.b;
    cb->self = p.b;
    cb->other = p.a;
    ca->trigger = cb->trigger = p.trigger;
    // An end carries no contact points. A begin carries one, with the normal pointing towards each
    // receiver's own side.
    ca->points.clear();
    cb->points.clear();
    if (begin) {
      ca->points.push_back(p.point);
      cb->points.push_back({p.point.point, -p.point.normal});
    }
    sendSide(*ca, p, begin);
    sendSide(*cb, p, begin);
  }

  void sendSide(const Contact& c, const Pair& p, bool begin) {
    GameObject* own = c.self->gameObject();
    sendTo(own, c, p.key, begin);
    RigidBody* body = c.self->attachedRigidBody();
    if (body && body->gameObject() != own) sendTo(body->gameObject(), c, p.key, begin);
  }

  void sendTo(GameObject* o, const Contact& c, uint64_t key, bool begin) {
    if (!o) return;
    // Reads the size and the component afresh on each turn, since a handler may add or remove
    // components on this object during the loop.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      if (begin && !findActive(key)) return;
      Component* comp = o->components()[i].get();
      if (!comp->enabled() || comp->removalPending()) continue;
      if (begin)
        guarded(comp, "onContactBegin", [&] { comp->onContactBegin(c); });
      else
        guarded(comp, "onContactEnd", [&] { comp->onContactEnd(c); });
    }
  }

  std::vector<Proxy> proxies_;
  std::vector<RigidBody*> bodies_;
  // Indices into proxies_, ordered by left edge, kept between steps so that the next sort starts
  // nearly finished.
  std::vector<int> order_;
  bool orderStale_ = true;  // colliders came or went since order_ was sorted
  // active_ stays sorted by key, also after erasures; the other three are refilled each step and
  // keep their memory.
  std::vector<Pair> active_, current_, begins_, ends_;
  Contact beginA_, beginB_, endA_, endB_;
  uint32_t nextId_ = 1;
  // Starts above a proxy's initial 0, so a new proxy looks up its body on its first refresh.
  uint32_t bodyEpoch_ = 1;
};

// --- Colliders -------------------------------------------------------------------------

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

WorldShape Collider::worldShape() const {
  WorldShape s;
  buildShape(s);
  if (s.kind == WorldShape::Segment) {
    s.bounds = segmentBounds(s.a, s.b, s.radius);
  } else if (s.kind == WorldShape::Triangles) {
    const glm::vec3 lo = s.triangles ? s.triangles->localMin() : glm::vec3(0.f),
                    hi = s.triangles ? s.triangles->localMax() : glm::vec3(0.f);
    s.bounds = {fromSolid(s, lo), fromSolid(s, lo)};
    for (int i = 0; i < 8; ++i) {
      const glm::vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      const glm::vec3 w = fromSolid(s, corner);
      s.bounds.min = glm::min(s.bounds.min, w);
      s.bounds.max = glm::max(s.bounds.max, w);
    }
  } else {
    glm::mat3 r = glm::mat3_cast(s.rotation);
    glm::vec3 e(0.f);
    for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * s.halfExtents[i];
    s.bounds = {s.center - e, s.center + e};
  }
  return s;
}

RigidBody* Collider::attachedRigidBody() const {
  GameObject* o = gameObject();
  if (!o) return nullptr;
  RigidBody* b = o->getComponentInParent<RigidBody>();
  // A disabled body counts as no body, and the search doesn't continue past it.
  return b && b->enabled() ? b : nullptr;
}

// Tests this collider alone, from a freshly built shape, so it needs no entry in the table and
// ignores isTrigger. out is written only on a hit.
bool Collider::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                       RaycastHit& out) const {
  float len = glm::length(direction);
  if (len < kEps || !(maxDistance > 0.f)) return false;
  glm::vec3 d = direction / len;
  WorldShape s = worldShape();
  float t;
  glm::vec3 n;
  if (!rayShape(s, origin, d, t, n) || t > maxDistance) return false;
  out.collider = const_cast<Collider*>(this);
  out.distance = t;
  out.point = origin + d * t;
  out.normal = n;
  return true;
}

glm::vec3 Collider::closestPoint(const glm::vec3& p) const {
  WorldShape s = worldShape();
  if (s.kind == WorldShape::Triangles) {
    WorldShape point;
    point.a = point.b = p;
    Separation sep;
    segmentTriangles(point, s, sep, kInf);
    return sep.distance <= 0.f || sep.distance == kInf ? p : sep.point;
  }
  if (s.kind == WorldShape::Segment) {
    glm::vec3 c = closestOnSegment(p, s.a, s.b);
    glm::vec3 d = p - c;
    float l = glm::length(d);
    return l <= s.radius ? p : c + d * (s.radius / l);
  }
  glm::vec3 local = glm::conjugate(s.rotation) * (p - s.center);
  return s.center + s.rotation * clampToBox(local, s.halfExtents);
}

void Collider::onEnable() { PhysicsWorld::get().add(this); }
void Collider::onDisable() { PhysicsWorld::get().remove(this); }
Collider::~Collider() {
  // Still registered only when the world goes away at process exit: no callbacks then.
  if (proxy_ >= 0) PhysicsWorld::get().forget(this);
}

namespace {
// Shape centre and the object's world rotation and scale, composed up the parent chain
// (the same results as Transform's matrices, without building them).
struct Placement {
  glm::vec3 center{0.f};
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 scale{1.f};
};
Placement placementOf(const GameObject* o, const glm::vec3& localCenter) {
  Placement p;
  p.center = localCenter;
  for (const GameObject* g = o; g; g = g->parent()) {
    const Transform& t = g->transform();
    // Each level scales, then rotates, then shifts, going from the object outwards: a centre of
    // (1,0,0) under scale 2 and position (3,0,0) lands at (5,0,0).
    p.center = t.localRotation * (t.localScale * p.center) + t.localPosition;
    p.rotation = t.localRotation * p.rotation;
    p.scale = t.localScale * p.scale;
  }
  return p;
}
}  // namespace

void SphereCollider::buildShape(WorldShape& s) const {
  Placement p = placementOf(gameObject(), center);
  s.kind = WorldShape::Segment;
  s.a = s.b = p.center;
  // A sphere can't stretch, so the largest axis scale sets its size: radius 0.5 under scale
  // (1,3,2) becomes 1.5.
  s.radius = std::fabs(radius) * maxAbs(p.scale);
}

// Must list every field that buildShape reads. The cached shape is kept while these numbers and
// the placement stay equal, so a field left out would change without effect.
void SphereCollider::shapeParams(float (&out)[kShapeParams]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius;
}

void BoxCollider::buildShape(WorldShape& s) const {
  Placement p = placementOf(gameObject(), center);
  s.kind = WorldShape::Box;
  s.center = p.center;
  s.rotation = p.rotation;
  // The absolute value keeps the half extents positive under mirrored scales, as clamping and
  // projection need.
  s.halfExtents = glm::abs(size * p.scale) * 0.5f;
}

void BoxCollider::shapeParams(float (&out)[kShapeParams]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z;
  out[3] = size.x, out[4] = size.y, out[5] = size.z;
}

void CapsuleCollider::buildShape(WorldShape& s) const {
  Placement p = placementOf(gameObject(), center);
  int axis = std::clamp(direction, 0, 2);
  glm::vec3 localAxis(0.f);
  localAxis[axis] = 1.f;
  // The two axes across the capsule scale its radius, the larger one winning; for direction 1
  // these are z and x.
  float side = std::max(std::fabs(p.scale[(axis + 1) % 3]), std::fabs(p.scale[(axis + 2) % 3]));
  s.kind = WorldShape::Segment;
  s.radius = std::fabs(radius) * side;
  // height includes the round ends. Height 2 and radius 0.5 at scale 1 put the segment ends 0.5
  // from the centre; a height below the diameter shrinks the segment to a point, which makes a
  // sphere.
  float half = std::max(std::fabs(height * p.scale[axis]) * 0.5f, s.radius);
  glm::vec3 w = p.rotation * localAxis * (half - s.radius);
  s.a = p.center - w;
  s.b = p.center + w;
}

void CapsuleCollider::shapeParams(float (&out)[kShapeParams]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z;
  out[3] = radius, out[4] = height, out[5] = static_cast<float>(direction);
}

namespace {

using Triangles = std::vector<MeshCollider::Triangle>;

std::shared_ptr<const Triangles> trianglesOf(const Mesh& mesh, glm::vec3& lo, glm::vec3& hi) {
  auto tris = std::make_shared<Triangles>();
  tris->reserve(mesh.indices.size() / 3);
  lo = hi = glm::vec3(0.f);
  const std::size_t n = mesh.positions.size();
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
    if (ia >= n || ib >= n || ic >= n) continue;
    MeshCollider::Triangle t;
    t.a = mesh.positions[ia];
    t.b = mesh.positions[ib];
    t.c = mesh.positions[ic];
    const glm::vec3 c = glm::cross(t.b - t.a, t.c - t.a);
    const float l = glm::length(c);
    if (l < 1e-9f) continue;  // no area
    t.normal = c / l;
    t.lo = glm::min(t.a, glm::min(t.b, t.c));
    t.hi = glm::max(t.a, glm::max(t.b, t.c));
    lo = tris->empty() ? t.lo : glm::min(lo, t.lo);
    hi = tris->empty() ? t.hi : glm::max(hi, t.hi);
    tris->push_back(t);
  }
  return tris;
}

// What the triangles are made of: the vertices and the indices, byte for byte.
uint64_t shapeHash(const Mesh& mesh) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const auto add = [&h](const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {  // a word at a time
      uint64_t w;
      std::memcpy(&w, p + i, sizeof w);
      h = (h ^ w) * 0x100000001b3ULL;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    h ^= bytes;
  };
  add(mesh.positions.data(), mesh.positions.size() * sizeof(glm::vec3));
  add(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t));
  return h;
}

}  // namespace

void MeshCollider::setMesh(const Mesh& mesh) {
  tris_ = trianglesOf(mesh, lo_, hi_);
  version_ += 1.f;
}

void MeshCollider::setMesh(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) {
    tris_ = std::make_shared<const Triangles>();
    lo_ = hi_ = glm::vec3(0.f);
    version_ += 1.f;
    return;
  }
  // The last mesh made into triangles: the same object (its weak handle keeps its identity
  // from being taken by another) with the same vertices and indices.
  static struct {
    std::weak_ptr<const Mesh> mesh;
    std::size_t positions = 0, indices = 0;
    uint64_t hash = 0;
    std::shared_ptr<const Triangles> tris;
    glm::vec3 lo{0.f}, hi{0.f};
  } last;
  const uint64_t hash = shapeHash(*mesh);
  const bool same = !last.mesh.expired() && !last.mesh.owner_before(mesh) && !mesh.owner_before(last.mesh) &&
                    last.positions == mesh->positions.size() && last.indices == mesh->indices.size() &&
                    last.hash == hash;
  if (!same) {
    last.mesh = mesh;
    last.positions = mesh->positions.size();
    last.indices = mesh->indices.size();
    last.hash = hash;
    last.tris = trianglesOf(*mesh, last.lo, last.hi);
  }
  tris_ = last.tris;
  lo_ = last.lo;
  hi_ = last.hi;
  version_ += 1.f;
}

void MeshCollider::buildShape(WorldShape& s) const {
  Placement p = placementOf(gameObject(), center);
  s.kind = WorldShape::Triangles;
  s.center = p.center;
  s.rotation = p.rotation;
  s.radius = maxAbs(p.scale);
  s.triangles = this;
}

void MeshCollider::shapeParams(float (&out)[kShapeParams]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = version_;
}

ENG_DEFINE_COMPONENT(MeshCollider) {}

ENG_DEFINE_COMPONENT(SphereCollider) {
  // &Collider::isTrigger has the base class's member type; the cast makes it a member pointer of
  // the component being defined.
  b.field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger));
  b.field("radius", &SphereCollider::radius);
}

ENG_DEFINE_COMPONENT(BoxCollider) {
  b.field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger));
}

ENG_DEFINE_COMPONENT(CapsuleCollider) {
  b.field("isTrigger", static_cast<bool CapsuleCollider::*>(&Collider::isTrigger));
  b.field("radius", &CapsuleCollider::radius);
  b.field("height", &CapsuleCollider::height);
  b.field("direction", &CapsuleCollider::direction);
}

// --- Rigid body ------------------------------------------------------------------------

void RigidBody::addForce(const glm::vec3& force, ForceMode mode) {
  float m = mass;
  // Written this way round to catch NaN as well as zero and negative values. The mass itself is
  // corrected, so the warning doesn't repeat until someone sets a bad mass again.
  if (!(m > 0.f)) {
    Log::warn("RigidBody on '" + (gameObject() ? gameObject()->name : std::string("?")) +
              "': mass must be above 0; using 1");
    mass = m = 1.f;
  }
  switch (mode) {
    case ForceMode::Force:
      // Despite its name this sum holds accelerations, which integrate multiplies by dt. A force
      // of 10 on mass 2 adds 5, or 0.1 of speed over a step of 0.02, while an impulse of 10 adds 5
      // of speed at once.
      pendingForce_ += force / m;
      break;
    case ForceMode::Acceleration:
      pendingForce_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocity_ += force / m;
      break;
    case ForceMode::VelocityChange:
      pendingVelocity_ += force;
      break;
  }
}

void RigidBody::integrate(float dt) {
  glm::vec3 accel = pendingForce_, dv = pendingVelocity_;
  // Cleared before the early return, so pushes on a kinematic body are dropped instead of piling
  // up and firing when it becomes dynamic.
  pendingForce_ = pendingVelocity_ = glm::vec3(0.f);
  GameObject* o = gameObject();
  if (isKinematic || !o || removalPending()) return;
  velocity += dv + accel * dt;
  if (useGravity) velocity.y += Physics::gravity * dt;
  // The clamp stops strong drag from reversing the motion: drag 100 at dt 0.02 would give a factor
  // of -1, but gives 0. Velocity is fully updated before it moves the position.
  velocity *= std::clamp(1.f - drag * dt, 0.f, 1.f);
  Transform& t = o->transform();
  if (glm::dot(velocity, velocity) > 0.f) t.setPosition(t.position() + velocity * dt);
  if (!freezeRotation) {
    float w = glm::length(angularVelocity);
    if (w > kEps) {
      // Angular velocity is in degrees per second, so 90 at dt 0.02 turns 1.8 degrees. Multiplying
      // on the left turns about world axes, and normalising keeps rounding errors from building up
      // in the quaternion.
      glm::quat q = glm::angleAxis(glm::radians(w * dt), angularVelocity / w);
      t.setRotation(glm::normalize(q * t.rotation()));
      angularVelocity *= std::clamp(1.f - angularDrag * dt, 0.f, 1.f);
    }
  }
}

void RigidBody::onEnable() { PhysicsWorld::get().addBody(this); }
void RigidBody::onDisable() { PhysicsWorld::get().removeBody(this); }
RigidBody::~RigidBody() {
  if (index_ >= 0) PhysicsWorld::get().removeBody(this);
}

ENG_DEFINE_COMPONENT(RigidBody) {
  b.field("useGravity", &RigidBody::useGravity);
  b.field("isKinematic", &RigidBody::isKinematic);
  b.field("freezeRotation", &RigidBody::freezeRotation);
  b.field("mass", &RigidBody::mass);
  b.field("drag", &RigidBody::drag);
}

// --- Character controller --------------------------------------------------------------

void CharacterController::buildShape(WorldShape& s) const {
  Placement p = placementOf(gameObject(), center);
  glm::vec3 c = p.center, scale = p.scale;
  s.kind = WorldShape::Segment;
  // Only the horizontal scales widen the capsule, since its axis is vertical whatever the object's
  // rotation.
  s.radius = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
  float half = std::max(std::fabs(height * scale.y) * 0.5f, s.radius);
  glm::vec3 w(0.f, half - s.radius, 0.f);  // always upright
  s.a = c - w;
  s.b = c + w;
}

// skinWidth doesn't shape the capsule, but refreshProxy derives the reach and the widened bounds
// from it, so a change must trigger a rebuild too.
void CharacterController::shapeParams(float (&out)[kShapeParams]) const {
  out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius, out[4] = height,
  out[5] = skinWidth;
}

// Advances in short steps and, after each, pushes the capsule out of nearby solids, which makes it
// slide along them. It sends no contact callbacks; those come with the next physics step. An
// inactive controller returns early and keeps its earlier flags and velocity.
unsigned CharacterController::move(const glm::vec3& delta) {
  static bool warnedInactive = false;
  if (!isActiveAndEnabled() || !registered()) {
    warnOnce(warnedInactive,
             "CharacterController.move called on an inactive or disabled controller; not moved");
    return CollisionNone;
  }
  PhysicsWorld& world = PhysicsWorld::get();
  world.syncAll();
  Transform& t = transform();
  const glm::vec3 start = t.position();
  WorldShape shape = worldShape();
  // The capsule only shifts during a move, so its ends are kept as offsets from the position
  // instead of being rebuilt each time.
  const glm::vec3 offA = shape.a - start, offB = shape.b - start;
  const float skin = std::max(skinWidth, 1e-4f);
  const float contactOffset = contactOffsetFor(skinWidth);
  // A surface counts as ground when its normal's y reaches this cosine. At a limit of 45 degrees
  // that is 0.707: a 30 degree ramp (0.866) is ground, a 60 degree one (0.5) is a side.
  const float cosSlope = std::cos(glm::radians(std::clamp(slopeLimit, 0.f, 90.f)));
  GameObject* self = gameObject();

  float dist = glm::length(delta);
  // Aims for steps of at most half the radius: radius 0.5 and a move of 1 make 4 steps of 0.25. A
  // zero move still runs one step, so flags and push-out are updated; beyond 32 steps, each step
  // grows longer.
  int steps = std::clamp(static_cast<int>(std::ceil(dist / std::max(shape.radius * 0.5f, 0.05f))), 1, 32);
  glm::vec3 stepDelta = delta / static_cast<float>(steps);
  glm::vec3 pos = start;
  flags_ = CollisionNone;
  Separation sep;
  for (int s = 0; s < steps; ++s) {
    pos += stepDelta;
    // Push out of the deepest solid a few times; every contact within the offset sets a flag.
    for (int iter = 0; iter < 4; ++iter) {
      shape.a = pos + offA;
      shape.b = pos + offB;
      Bounds reach = segmentBounds(shape.a, shape.b, shape.radius + contactOffset);
      // Starting at skin means only solids closer than the skin push; those between skin and the
      // contact offset just set flags.
      float deepest = skin;
      glm::vec3 pushNormal(0.f);
      for (const auto& p : world.proxies()) {
        if (p.collider == this || p.collider->isTrigger || !reach.intersects(p.shape.bounds)) continue;
        // Colliders on the controller's own object or its children travel with it and must not
        // block it.
        if (isInHierarchyOf(p.object, self)) continue;
        // The controller goes first so that the normal points from the solid towards it, which
        // both the flags and the push rely on.
        separation(shape, p.shape, sep);
        if (sep.distance >= contactOffset) continue;
        if (sep.normal.y >= cosSlope)
          flags_ |= CollisionBelow;
        else if (sep.normal.y <= -0.5f)
          flags_ |= CollisionAbove;
        else
          flags_ |= CollisionSides;
        if (sep.distance < deepest) {
          deepest = sep.distance;
          pushNormal = sep.normal;
        }
      }
      if (deepest >= skin) break;
      // Restores a gap of exactly skin to the deepest solid: with skin 0.08 and distance -0.02 it
      // moves 0.1. That may press into another solid, hence the repeated rounds.
      pos += pushNormal * (skin - deepest);
    }
  }
  t.setPosition(pos);
  // Updates this controller's entry at once, so its stored shape matches the position just
  // written.
  world.refreshCollider(this);
  float dt = Time::deltaTime();
  // Measures the distance really covered, so a blocked move reports less speed than was asked for.
  velocity_ = dt > 0.f ? (pos - start) / dt : glm::vec3(0.f);
  return flags_;
}

// Takes only the horizontal speed and ignores speed.y, because falling is tracked in fallSpeed_
// across calls.
bool CharacterController::simpleMove(const glm::vec3& speed) {
  float dt = Time::deltaTime();
  // On the ground the fall restarts from zero, yet one frame of gravity is still added below,
  // which keeps pressing the controller to the floor so that contact is found again.
  if (isGrounded()) fallSpeed_ = 0.f;
  fallSpeed_ += Physics::gravity * dt;
  move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  if (isGrounded()) fallSpeed_ = 0.f;
  return isGrounded();
}

ENG_DEFINE_COMPONENT(CharacterController) {
  b.field("radius", &CharacterController::radius);
  b.field("height", &CharacterController::height);
  b.field("slopeLimit", &CharacterController::slopeLimit);
  b.field("skinWidth", &CharacterController::skinWidth);
}

// --- Queries ---------------------------------------------------------------------------

namespace {
bool normalizedRay(const glm::vec3& direction, float maxDistance, glm::vec3& d) {
  static bool warned = false;
  float len = glm::length(direction);
  // NaN fails every comparison, so a NaN length needs its own test, while the negated comparison
  // already rejects a NaN distance.
  if (len < kEps || !(maxDistance > 0.f) || std::isnan(len)) {
    warnOnce(warned, "Physics ray cast with a zero direction or no length; it hits nothing");
    return false;
  }
  d = direction / len;
  return true;
}
}  // namespace

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& out,
                      bool includeTriggers) {
  glm::vec3 d;
  if (!normalizedRay(direction, maxDistance, d)) return false;
  PhysicsWorld& w = PhysicsWorld::get();
  w.syncAll();
  bool found = false;
  // Shrinks with each hit, so the bounds test throws out everything farther away. A hit exactly at
  // the limit counts, and among equal distances the later table entry wins. out is untouched on a
  // miss.
  float best = maxDistance;
  for (const auto& p : w.proxies()) {
    if (p.collider->isTrigger && !includeTriggers) continue;
    if (!rayBounds(p.shape.bounds, origin, d, best)) continue;
    float t;
    glm::vec3 n;
    if (rayShape(p.shape, origin, d, t, n) && t <= best) {
      best = t;
      found = true;
      out.collider = p.collider;
      out.distance = t;
      out.normal = n;
      out.point = origin + d * t;
    }
  }
  return found;
}

std::size_t Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                std::vector<RaycastHit>& out, bool includeTriggers) {
  // Cleared before the ray is checked, so a rejected ray leaves an empty list and not old hits.
  out.clear();
  glm::vec3 d;
  if (!normalizedRay(direction, maxDistance, d)) return 0;
  PhysicsWorld& w = PhysicsWorld::get();
  w.syncAll();
  for (const auto& p : w.proxies()) {
    if (p.collider->isTrigger && !includeTriggers) continue;
    if (!rayBounds(p.shape.bounds, origin, d, maxDistance)) continue;
    float t;
    glm::vec3 n;
    // Each collider adds at most one hit, the point of entry, and those that contain the origin
    // add none.
    if (rayShape(p.shape, origin, d, t, n) && t <= maxDistance)
      out.push_back(RaycastHit{p.collider, origin + d * t, n, t});
  }
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out.size();
}

std::size_t Physics::overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                   bool includeTriggers) {
  out.clear();
  // Rejects NaN too; a radius of 0 is allowed and asks which colliders hold the point.
  if (!(radius >= 0.f)) {
    static bool warned = false;
    warnOnce(warned, "Physics.overlapSphere with a negative radius; it finds nothing");
    return 0;
  }
  PhysicsWorld& w = PhysicsWorld::get();
  w.syncAll();
  WorldShape sphere;
  sphere.kind = WorldShape::Segment;
  sphere.a = sphere.b = center;
  sphere.radius = radius;
  sphere.bounds = segmentBounds(center, center, radius);
  Separation sep;
  for (const auto& p : w.proxies()) {
    if (p.collider->isTrigger && !includeTriggers) continue;
    if (!sphere.bounds.intersects(p.shape.bounds)) continue;
    separation(sphere, p.shape, sep);
    // Exact touching counts here, unlike in findPairs, where a distance of 0 makes no pair for
    // triggers.
    if (sep.distance <= 0.f) out.push_back(p.collider);
  }
  return out.size();
}

std::size_t Physics::contactPairCount() { return PhysicsWorld::get().pairCount(); }

namespace systems {
void physicsStep(float dt) {
  // With no time passing, nothing runs: pending forces wait for the next real step, and no
  // contacts begin or end.
  if (!(dt > 0.f)) return;
  PhysicsWorld::get().step(dt);
}
}  // namespace systems

}  // namespace eng
