// Reference meshes: counts, vertex and triangle order, orientation and symmetry.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/rotation_group.h"
#include "geometry/sphere_mesh.h"

namespace orvalis {
namespace {

// Checks the base polyhedra and the sphere meshes that BuildSphereMesh derives from them. Each
// case names a base builder and the counts and first triangles expected; the tests build the base,
// subdivide it and inspect the result. Vertex and triangle numbering is pinned as well as shape,
// so a different order of construction fails even if the surface is the same. The last test joins
// the meshes to the rotation groups: turning a mesh by a group element must bring its vertices
// back onto vertices.
struct MeshCase {
  const char* name;
  void (*buildBase)(SphereMesh&);
  int baseVertices, baseTriangles, sphereVertices, sphereTriangles;
  std::vector<std::array<int, 3>> firstTriangles;
};

// Each base triangle is cut into six around its centre, so 20 give 120 and 8 give 48. The vertices
// are the base corners, then the edge midpoints and face centres: 12 + 30 + 20 = 62 and 6 + 12 + 8
// = 26. In the first list 12, 13 and 14 are midpoints and 15 is the centre shared by all six.
const MeshCase kCases[] = {
    {"icosahedral", BuildBaseIcosahedron, 12, 20, kIcosahedralSphereVertices, 120,
     {{0, 12, 15}, {0, 15, 14}, {1, 14, 15}, {1, 15, 13}, {2, 13, 15}, {2, 15, 12}}},
    {"octahedral", BuildBaseOctahedron, 6, 8, kOctahedralSphereVertices, 48,
     {{0, 6, 9}, {0, 9, 8}, {2, 8, 9}, {2, 9, 7}, {1, 7, 9}, {1, 9, 6}}},
};

// (b − a) × (c − a) · a > 0: counter-clockwise seen from outside.
double Orientation(const SphereMesh& m, const MeshTriangle& t) {
  const Vector3 &a = m.vertices[t.corner0], &b = m.vertices[t.corner1], &c = m.vertices[t.corner2];
  double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  // The normal is perpendicular to the triangle's plane, so its product with a + b + c is three
  // times that with a; only the sign matters.
  return nx * (a.x + b.x + c.x) + ny * (a.y + b.y + c.y) + nz * (a.z + b.z + c.z);
}

TEST(SphereMeshTest, CountsOrderAndOrientation) {
  for (const MeshCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SphereMesh base, sphere;
    c.buildBase(base);
    EXPECT_EQ(base.VertexCount(), c.baseVertices);
    EXPECT_EQ(base.TriangleCount(), c.baseTriangles);
    BuildSphereMesh(sphere, base);
    ASSERT_EQ(sphere.VertexCount(), c.sphereVertices);
    ASSERT_EQ(sphere.TriangleCount(), c.sphereTriangles);
    for (std::size_t t = 0; t < c.firstTriangles.size(); ++t) {
      const MeshTriangle& tri = sphere.triangles[t];
      EXPECT_EQ((std::array<int, 3>{tri.corner0, tri.corner1, tri.corner2}), c.firstTriangles[t])
          << "triangle " << t;
    }
    for (const SphereMesh* m : {&base, &sphere}) {
      for (const MeshTriangle& t : m->triangles) {
        EXPECT_GT(Orientation(*m, t), 0.0);
        EXPECT_EQ(t.red + t.green + t.blue, 3 * 255);
      }
    }
    // The allowance is about one float step just above 1.
    for (const Vector3& v : sphere.vertices) EXPECT_NEAR(std::sqrt(v.Dot(v)), 1.0, 1.2e-7);

    SphereMesh again;
    // A second build from the same base must repeat the first exactly, in values and in order.
    BuildSphereMesh(again, base);
    EXPECT_EQ(again.vertices, sphere.vertices);
    EXPECT_EQ(again.triangles, sphere.triangles);
  }
}

TEST(SphereMeshTest, ListedVertices) {
  SphereMesh base, sphere;
  BuildBaseIcosahedron(base);
  // Vertex 0 is the top and 11 the bottom; the ones listed between them lie at heights of ±1/√5 =
  // ±0.447214.
  const std::pair<int, Vector3> icosahedron[] = {
      {0, {0, 1, 0}},
      {1, {0, 0.447214f, 0.894427f}},
      {2, {-0.850651f, 0.447214f, 0.276393f}},
      {4, {0.525731f, 0.447214f, -0.723607f}},
      {7, {0.850651f, -0.447214f, -0.276393f}},
      {9, {-0.525731f, -0.447214f, 0.723607f}},
      {11, {0, -1, 0}},
  };
  for (auto [index, expected] : icosahedron) {
    EXPECT_NEAR(base.vertices[index].x, expected.x, 1e-6) << index;
    EXPECT_NEAR(base.vertices[index].y, expected.y, 1e-6) << index;
    EXPECT_NEAR(base.vertices[index].z, expected.z, 1e-6) << index;
  }
  // Five triangles surround vertex 0, five surround vertex 11, and the last ten form the band
  // between. The order of corners within a triangle counts too.
  const int baseTriangles[20][3] = {
      {0, 2, 1},  {0, 3, 2},  {0, 4, 3},  {0, 5, 4},  {0, 1, 5},  {11, 6, 7},  {11, 7, 8},
      {11, 8, 9}, {11, 9, 10}, {11, 10, 6}, {1, 2, 9},  {2, 3, 10}, {3, 4, 6},   {4, 5, 7},
      {5, 1, 8},  {8, 1, 9},  {9, 2, 10}, {10, 3, 6}, {6, 4, 7},  {7, 5, 8}};
  for (int t = 0; t < 20; ++t) {
    const MeshTriangle& tri = base.triangles[t];
    EXPECT_EQ(tri.corner0, baseTriangles[t][0]) << t;
    EXPECT_EQ(tri.corner1, baseTriangles[t][1]) << t;
    EXPECT_EQ(tri.corner2, baseTriangles[t][2]) << t;
  }

  BuildSphereMesh(sphere, base);
  // Vertex 19 is the midpoint of base vertices 0 and 4 pushed out to the sphere: (0.525731,
  // 1.447214, −0.723607) divided by its length 1.7013.
  EXPECT_NEAR(sphere.vertices[19].x, 0.309017, 1e-6);
  EXPECT_NEAR(sphere.vertices[19].y, 0.850651, 1e-6);
  EXPECT_NEAR(sphere.vertices[19].z, -0.425325, 1e-6);
  // Vertex 21 is the centre of base triangle 2, with corners 0, 4 and 3, also pushed out to length
  // 1.
  EXPECT_NEAR(sphere.vertices[21].x, 0.0, 1e-6);
  EXPECT_NEAR(sphere.vertices[21].y, 0.794654, 1e-6);
  EXPECT_NEAR(sphere.vertices[21].z, -0.607062, 1e-6);

  SphereMesh octahedron, octSphere;
  BuildBaseOctahedron(octahedron);
  BuildSphereMesh(octSphere, octahedron);
  const float third = float(1.0 / std::sqrt(3.0));
  EXPECT_NEAR(octSphere.vertices[25].x, -third, 1e-7);
  EXPECT_NEAR(octSphere.vertices[25].y, third, 1e-7);
  EXPECT_NEAR(octSphere.vertices[25].z, -third, 1e-7);
}

TEST(SphereMeshTest, GroupMapsMeshVerticesOntoThemselves) {
  for (const MeshCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SphereMesh base, sphere;
    c.buildBase(base);
    BuildSphereMesh(sphere, base);
    RotationGroup g;
    // The case holds no group kind, so the base builder's address decides which group belongs to
    // the mesh.
    if (c.buildBase == BuildBaseIcosahedron) {
      g.BuildIcosahedral();
    } else {
      g.BuildOctahedral();
    }
    for (int i = 0; i < g.order; ++i) {
      for (const Vector3& v : sphere.vertices) {
        Vector3 image = Transform(g.rotations[i], v);
        double nearest = 1e9;
        for (const Vector3& w : sphere.vertices) {
          nearest = std::min(nearest, double(std::max({std::fabs(image.x - w.x),
                                                       std::fabs(image.y - w.y),
                                                       std::fabs(image.z - w.z)})));
        }
        EXPECT_LE(nearest, 3e-7) << "element " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvalis
