#pragma once
// Checks on the shape of generated meshes, shared by the model tests.
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>

#include "engine/mesh.h"

// Each edge runs as often one way as the other (by position: flat shading gives every
// triangle its own vertices): the triangles make closed surfaces, wound alike.
inline bool edgesPairUp(const eng::Mesh& m) {
  using Point = std::tuple<long, long, long>;
  auto point = [&](uint32_t i) {
    const glm::vec3 p = m.positions[i] * 1e4f;
    return Point{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
  };
  std::map<std::pair<Point, Point>, int> runs;  // + one way, - the other
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      const Point a = point(m.indices[t + k]), b = point(m.indices[t + (k + 1) % 3]);
      if (a < b)
        ++runs[{a, b}];
      else
        --runs[{b, a}];
    }
  for (const auto& [edge, n] : runs)
    if (n != 0) return false;
  return true;
}
