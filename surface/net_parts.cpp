// STAND-IN for the tile kit's decomposition into tiles and parts, until the tile kit's own
// decomposition exists: NetPartsOf is then a thin adapter over it and the rest of this file
// goes. The paper net reads the parts only through NetPartsOf.
#include <algorithm>
#include <numeric>

#include "surface/mesh_symmetry.h"
#include "surface/paper_net.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

std::int32_t Root(std::vector<std::int32_t>& parent, std::int32_t i) {
  while (parent[std::size_t(i)] != i) {
    parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    i = parent[std::size_t(i)];
  }
  return i;
}

// Tiles: the mesh's triangles of one face joined through shared sides. Returns each
// triangle's tile, tiles numbered in order of their first triangle.
std::vector<std::int32_t> TilesOf(const TilingDocument& document, const MeshSymmetry& symmetry,
                                  std::int32_t& tileCount) {
  const SurfaceMesh& mesh = symmetry.Mesh();
  const std::int32_t n = std::int32_t(mesh.triangles.size());
  const auto faceOf = [&](std::int32_t t) {
    return document.triangles()[std::size_t(mesh.sourceTriangles[std::size_t(t)])].face;
  };
  std::vector<std::int32_t> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  for (std::int32_t t = 0; t < n; ++t) {
    for (std::int32_t s = 0; s < 3; ++s) {
      const auto [a, b] = symmetry.EndsOf(SideOf(t, s));
      for (const std::int32_t other : symmetry.SidesOn(a, b)) {
        if (faceOf(other / 3) == faceOf(t))
          parent[std::size_t(Root(parent, t))] = Root(parent, other / 3);
      }
    }
  }
  std::vector<std::int32_t> tileOfRoot(static_cast<std::size_t>(n), -1);
  std::vector<std::int32_t> tile(static_cast<std::size_t>(n));
  tileCount = 0;
  for (std::int32_t t = 0; t < n; ++t) {
    std::int32_t& known = tileOfRoot[std::size_t(Root(parent, t))];
    if (known < 0) known = tileCount++;
    tile[std::size_t(t)] = known;
  }
  return tile;
}

std::string PartName(std::size_t index) {
  std::string name;
  for (std::size_t i = index + 1; i > 0; i = (i - 1) / 26)
    name.insert(name.begin(), char('A' + (i - 1) % 26));
  return name;
}

}  // namespace

bool NetPartsOf(const TilingDocument& document, std::vector<NetPart>& parts) {
  parts.clear();
  SurfaceMesh mesh;
  if (BuildSurfaceMesh(document, mesh) != SurfaceMeshStatus::Built) return false;
  const MeshSymmetry symmetry(mesh, document.Group());
  std::int32_t tileCount = 0;
  const std::vector<std::int32_t> tileOf = TilesOf(document, symmetry, tileCount);
  std::vector<std::vector<std::int32_t>> tiles(static_cast<std::size_t>(tileCount));
  for (std::size_t t = 0; t < tileOf.size(); ++t)
    tiles[std::size_t(tileOf[t])].push_back(std::int32_t(t));

  // A tile B is an image of tile A when one element maps every triangle of A onto one of B.
  const auto faceOf = [&](std::int32_t t) {
    return document.triangles()[std::size_t(mesh.sourceTriangles[std::size_t(t)])].face;
  };
  std::vector<bool> taken(std::size_t(tileCount), false);
  for (std::int32_t a = 0; a < tileCount; ++a) {
    if (taken[std::size_t(a)]) continue;
    const std::vector<std::int32_t>& tile = tiles[std::size_t(a)];
    NetPart part;
    part.count = 0;
    for (std::int32_t g = 0; g < symmetry.Order(); ++g) {
      const std::int32_t first = symmetry.ImageOfSide(SideOf(tile.front(), 0), g);
      if (first < 0) continue;
      const std::int32_t b = tileOf[std::size_t(first / 3)];
      if (taken[std::size_t(b)] || tiles[std::size_t(b)].size() != tile.size() ||
          faceOf(tiles[std::size_t(b)].front()) != faceOf(tile.front())) {
        continue;
      }
      const bool image = std::all_of(tile.begin(), tile.end(), [&](std::int32_t t) {
        const std::int32_t side = symmetry.ImageOfSide(SideOf(t, 0), g);
        return side >= 0 && tileOf[std::size_t(side / 3)] == b;
      });
      if (!image) continue;
      taken[std::size_t(b)] = true;
      ++part.count;
    }
    if (!taken[std::size_t(a)]) {  // no element reached the tile itself (an asymmetric mesh)
      taken[std::size_t(a)] = true;
      ++part.count;
    }
    for (const std::int32_t t : tile)
      part.triangles.push_back(mesh.sourceTriangles[std::size_t(t)]);
    part.face = faceOf(tile.front());
    part.color = DrawnFaceColor(document, part.face);
    part.name = PartName(parts.size());
    parts.push_back(std::move(part));
  }
  return true;
}

}  // namespace orvalis
