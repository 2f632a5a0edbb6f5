#pragma once
// Mesh data (what a renderer draws) and the builder the content code makes its low-poly models
// with: ellipsoids, lathes, cones, boxes, cylinders and extruded outlines, each placed by a
// transform and coloured per vertex, merged into one mesh.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/bounds.h"
#include "engine/color.h"

namespace eng {

// Triangle lists: every three indices make one counter-clockwise (front-facing) triangle.
// All vertex arrays have the same length. Shared between renderers via std::shared_ptr<Mesh>.
class Mesh {
 public:
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colours;
  std::vector<glm::vec2> uvs;
  std::vector<uint32_t> indices;
  // The triangles make closed surfaces wound outwards, so from outside no back face shows and
  // a renderer may cull them. The builder's meshes are closed; a hand-made one says so itself.
  bool closed = false;
  // A simpler stand-in drawn instead while the mesh's bounding sphere covers fewer than
  // `coarseBelow` pixels of radius on screen, where its finer detail is under a pixel. A
  // stand-in may have a simpler one of its own, for smaller still.
  std::shared_ptr<Mesh> coarse;
  float coarseBelow = 0.f;

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }
  const Bounds& bounds() const { return bounds_; }
  // Recomputes the bounds from the positions; call after editing positions by hand.
  void recalculateBounds();
  // Smooth normals: the area-weighted average of the faces around each vertex.
  void recalculateNormals();
  // Bumped on every change made through these calls, so a backend knows to re-upload.
  uint32_t version() const { return version_; }
  void markChanged() { ++version_; }
  // False (with the reason) when arrays differ in length or an index is out of range.
  bool valid(std::string* why = nullptr) const;

 private:
  Bounds bounds_;
  uint32_t version_ = 1;
};

// One cross-section of a loft: at `at` along the loft's axis (model z before `xf`), centred
// on `centre` (x, y), `halfWidth` to each side, reaching `up` above and `down` below the
// centre. `round` shapes it: 2 an ellipse, less a diamond, more a rounded box. A ring of
// no width and height is a point that closes the surface there (a snout, a tail tip).
struct LoftRing {
  float at = 0.f;
  glm::vec2 centre{0.f};
  float halfWidth = 0.f, up = 0.f, down = 0.f;
  float round = 2.f;
};
// The colour of a lofted point: `along` 0 at the first ring to 1 at the last, `height` -1
// at the bottom of its section to 1 at the top.
using LoftPaint = std::function<Color(float along, float height)>;

// Builds one mesh from primitives, each a closed surface wound outwards. Each primitive is
// placed by `xf` (model space of the result) and gets one colour. With flat shading on (the
// default, the game's low-poly look) each triangle has its own vertices and face normal; with
// it off, vertices are shared and normals smooth.
class MeshBuilder {
 public:
  MeshBuilder& flat(bool on) {
    flat_ = on;
    return *this;
  }
  // For a far-off stand-in of a model: from here on, primitives whose largest placed extent
  // is under `smallest` are left out, and round ones get half their segments and rings (at
  // least five and three). Level 2 is for a farther one still: round parts get a quarter of
  // their facets (at least four segments and three rings), and a box or extrusion thinner than
  // `smallest` becomes its two broad faces back to back on its middle plane (still closed).
  // 0 builds everything in full again.
  MeshBuilder& coarse(float smallest, int level = 1) {
    smallest_ = smallest;
    level_ = smallest > 0.f ? std::max(level, 1) : 0;
    return *this;
  }
  float smallest() const { return smallest_; }
  int coarseLevel() const { return level_; }

  // An ellipsoid with the given radii, `segments` around y and `rings` from pole to pole.
  MeshBuilder& ellipsoid(const glm::vec3& radii, int segments, int rings, const glm::mat4& xf, Color colour);
  // A surface of revolution: profile points (radius, y) from bottom to top, turned about y.
  // A point with radius 0 closes the surface there.
  MeshBuilder& lathe(const std::vector<glm::vec2>& profile, int segments, const glm::mat4& xf, Color colour);
  // A cone standing on y = 0 with its tip at y = height; the base is capped.
  MeshBuilder& cone(float radius, float height, int segments, const glm::mat4& xf, Color colour);
  // A box of the given size centred on the origin.
  MeshBuilder& box(const glm::vec3& size, const glm::mat4& xf, Color colour);
  // A capped cylinder from y = 0 to y = height; radiusTop may differ (a frustum).
  MeshBuilder& cylinder(float radius, float height, int segments, const glm::mat4& xf, Color colour,
                        float radiusTop = -1.f);
  // A simple 2D outline in the xy plane (either winding), extruded from z = -depth/2 to
  // +depth/2 with both faces capped. Self-crossing outlines are refused with a log line.
  MeshBuilder& extrusion(const std::vector<glm::vec2>& outline, float depth, const glm::mat4& xf,
                         Color colour);
  // A surface lofted through cross-sections in increasing `at` (bodies, fins, hulls): each
  // ring is `around` angles from the top (0) over the +x side and round, or `segments` even
  // ones when `around` is empty. Angles close together make a crisp line between colours.
  // Open end rings are capped flat. Coarse modes keep every second (level 2: fourth) angle
  // and ring, the end rings always.
  MeshBuilder& loft(const std::vector<LoftRing>& rings, int segments, const glm::mat4& xf,
                    const LoftPaint& paint, const std::vector<float>& around = {});
  // Adds another mesh's triangles placed by xf, keeping its colours and normals (turned). The
  // result is closed only if that mesh is.
  MeshBuilder& append(const Mesh& mesh, const glm::mat4& xf);

  std::size_t vertexCount() const { return positions_.size(); }
  // The merged mesh. The builder is left empty.
  std::shared_ptr<Mesh> build(std::string name = {});

 private:
  struct Vertex {
    glm::vec3 p;
    glm::vec2 uv;
  };
  // Coarse: false for a primitive of local size `size` too small once placed by xf.
  bool keeps(const glm::vec3& size, const glm::mat4& xf) const;
  int segmentsFor(int segments) const;
  int ringsFor(int rings) const;
  // Coarse level 2: true when a part's placed thickness `extent` is under `smallest`.
  bool flattens(float extent) const { return level_ >= 2 && extent < smallest_; }
  static float widening(int from, int to);
  // Adds a triangle list given in local space; flat or smooth as set.
  // `paints`, when given, colours each vertex (flat faces take their corners' mean).
  void addSurface(const std::vector<Vertex>& verts, const std::vector<uint32_t>& tris, const glm::mat4& xf,
                  Color colour, const std::vector<glm::vec4>* paints = nullptr);

  bool flat_ = true;
  bool open_ = false;     // an appended mesh was not closed
  float smallest_ = 0.f;  // coarse: the smallest primitive kept
  int level_ = 0;         // coarse: 0 full, 1 near stand-in, 2 far stand-in
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec4> colours_;
  std::vector<glm::vec2> uvs_;
  std::vector<uint32_t> indices_;
};

// A flat-shaded mesh packed for drawing lit once per face: corners at one place share a
// vertex, and each triangle's last corner is a vertex of its own carrying the face's normal
// and colour (the only corner a renderer reads them from when it shades per face, as GL's
// `flat` interpolation does). About a third of the vertices, the same triangles and winding.
struct FacePacked {
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec4> colours;
  std::vector<uint32_t> indices;
};
// False (leaving `out` empty) when the mesh is not flat: some triangle's corners differ in
// normal or colour, so one value a face would change how it looks.
bool packByFace(const Mesh& mesh, FacePacked& out);

}  // namespace eng
