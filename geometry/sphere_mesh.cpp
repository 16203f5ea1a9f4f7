// The reference meshes: base polyhedra, barycentric subdivision and projection to the sphere.
#include "geometry/sphere_mesh.h"

#include <cmath>

#include "geometry/rounding.h"

namespace orvalis {

namespace {

// One entry of the edge table of Subdivide: the edge as first met and its midpoint vertex.
struct MeshEdge {
  int firstTriangle = -1;
  // Stays −1 until a later triangle finds the same edge.
  int secondTriangle = -1;
  int vertexA = -1;
  int vertexB = -1;
  // An index into the new vertex array, or −1 until Subdivide creates the point.
  int midpoint = -1;
};

// Finds the edge (a, b) in either direction, scanning from the first entry; appends it when
// it is new. Returns its position in the table.
int LookUpEdge(std::vector<MeshEdge>& edges, int a, int b, int triangle) {
  // The linear scan makes the work grow with the square of the edge count, which is small for the
  // base solids (30 edges for the icosahedron).
  for (std::size_t i = 0; i < edges.size(); ++i) {
    MeshEdge& e = edges[i];
    // Two neighbours wound the same way run along their shared edge in opposite directions, so
    // both orders must match.
    if ((e.vertexA == a && e.vertexB == b) || (e.vertexA == b && e.vertexB == a)) {
      e.secondTriangle = triangle;
      return int(i);
    }
  }
  edges.push_back({triangle, -1, a, b, -1});
  return int(edges.size()) - 1;
}

}  // namespace

// When the count already fits, the old contents stay, so a caller has to write every entry itself.
void SphereMesh::ResizeVertices(int n) {
  if (n == VertexCount()) return;
  vertices.assign(std::size_t(n), Vector3{});
}

void SphereMesh::ResizeTriangles(int n) {
  if (n == TriangleCount()) return;
  triangles.assign(std::size_t(n), MeshTriangle{});
}

void SphereMesh::Release() {
  vertices = {};
  triangles = {};
}

// Splits each triangle into six around its centre. The icosahedron's 12 vertices and 20 triangles
// become 12 + 30 + 20 = 62 vertices and 120 triangles.
void SphereMesh::Subdivide() {
  const int oldVertexCount = VertexCount();
  const int oldTriangleCount = TriangleCount();
  // Holds for a closed surface, where each edge belongs to exactly two triangles; the vertex array
  // is sized by it and does not grow later.
  const int edgeCount = 3 * oldTriangleCount / 2;
  std::vector<Vector3> newVertices(std::size_t(oldVertexCount + edgeCount + oldTriangleCount));
  std::vector<MeshTriangle> newTriangles;
  newTriangles.reserve(std::size_t(6) * oldTriangleCount);
  for (int v = 0; v < oldVertexCount; ++v) newVertices[v] = vertices[v];

  std::vector<MeshEdge> edges;
  edges.reserve(std::size_t(edgeCount));
  // Old vertices keep their indices, and new ones are numbered as they are met. On the
  // icosahedron, triangle 0 creates midpoints 12, 13, 14 and centre 15; triangle 1 reuses 12 and
  // creates 16, 17 and centre 18.
  int next = oldVertexCount;
  for (int t = 0; t < oldTriangleCount; ++t) {
    const MeshTriangle parent = triangles[t];
    const int f = parent.corner0, g = parent.corner1, e = parent.corner2;
    // A braced list is evaluated left to right, which fixes the order of the edges and so the
    // numbering of the midpoints.
    const int found[3] = {LookUpEdge(edges, f, g, t), LookUpEdge(edges, g, e, t),
                          LookUpEdge(edges, e, f, t)};
    int mid[3];
    for (int s = 0; s < 3; ++s) {
      MeshEdge& edge = edges[found[s]];
      // The second triangle on an edge takes the existing midpoint, so the two sides share one
      // vertex and no seam opens.
      if (edge.midpoint < 0) {
        edge.midpoint = next++;
        Vector3& m = newVertices[edge.midpoint];
        m = vertices[edge.vertexA];
        m = AddInDouble(m, vertices[edge.vertexB]);
        m = ScaleInDouble(m, 0.5);
      }
      mid[s] = edge.midpoint;
    }
    const int mh = mid[0], mk = mid[1], mo = mid[2];
    const int c = next++;
    Vector3& centre = newVertices[c];
    // The centre is averaged from the rounded midpoints, not the corners. Each step rounds to
    // float, so a different order could change the last bits.
    centre = newVertices[mh];
    centre = AddInDouble(centre, newVertices[mk]);
    centre = AddInDouble(centre, newVertices[mo]);
    centre = ScaleInDouble(centre, 0.3333333333333333);

    auto child = [&](int a, int b, int d) {
      newTriangles.push_back({a, b, d, parent.red, parent.green, parent.blue});
    };
    // Each child starts at a corner of the parent and keeps its winding and colour. The children
    // of triangle t take positions 6t to 6t + 5.
    child(f, mh, c);
    child(f, c, mo);
    child(e, mo, c);
    child(e, c, mk);
    child(g, mk, c);
    child(g, c, mh);
  }
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
}

void SphereMesh::NormalizeVertices() {
  for (Vector3& v : vertices) v.Normalize();
}

// Vertex 0 is the top pole, 1–5 the upper ring, 6–10 the lower ring and 11 the bottom pole.
// Triangles 0–4 surround the top, 5–9 the bottom, and 10–19 form the belt between the rings.
void BuildBaseIcosahedron(SphereMesh& mesh) {
  mesh.ResizeVertices(12);
  mesh.ResizeTriangles(20);
  // atan 2 and 2π/5 rounded to float: the mesh agrees with the group to single precision.
  const double a = 1.1071487665176392;
  const double b = 1.2566370964050293;
  const double cosA = std::cos(a), sinA = std::sin(a);
  const double cosB = std::cos(b), sinB = std::sin(b);
  auto at = [](double x, double y, double z) { return Vector3{float(x), float(y), float(z)}; };
  auto triangle = [](int c0, int c1, int c2) { return MeshTriangle{c0, c1, c2, 255, 255, 255}; };

  mesh.vertices[0] = Vector3{0.0f, 1.0f, 0.0f};
  double x = 0.0, z = float(sinA);  // the upper ring starts from a float-rounded z
  for (int m = 1; m <= 5; ++m) {
    mesh.vertices[m] = at(x, cosA, z);
    mesh.triangles[m - 1] = triangle(0, (m % 5) + 1, m);
    // Turns the ring point by b about the y axis. Both new values need the old x and z, and the
    // running point stays in double so that float rounding does not build up.
    const double nx = x * cosB - z * sinB;
    const double nz = z * cosB + x * sinB;
    x = nx;
    z = nz;
  }

  mesh.vertices[11] = Vector3{0.0f, -1.0f, 0.0f};
  x = 0.0;
  // Starting at −z puts the lower ring half a step (36°) out of line with the upper one, so each
  // lower vertex sits below the middle of an upper edge.
  z = -sinA;
  const double y = -cosA;
  for (int i = 1; i <= 5; ++i) {
    mesh.vertices[5 + i] = at(x, y, z);
    mesh.triangles[4 + i] = triangle(11, 5 + i, ((5 + i) % 5) + 6);
    // The remainders wrap around the rings: i = 1 gives (1, 2, 9) here and (8, 1, 9) in the next
    // line.
    mesh.triangles[9 + i] = triangle(i, (i % 5) + 1, ((i + 7) % 5) + 6);
    mesh.triangles[14 + i] = triangle(((i + 6) % 5) + 6, i, ((i + 7) % 5) + 6);
    const double nx = x * cosB - z * sinB;
    const double nz = z * cosB + x * sinB;
    x = nx;
    z = nz;
  }
}

void BuildBaseOctahedron(SphereMesh& mesh) {
  mesh.ResizeVertices(6);
  mesh.ResizeTriangles(8);
  static const Vector3 kVertices[6] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},
                                       {0, -1, 0}, {0, 0, -1}, {-1, 0, 0}};
  // Four faces around +x, then four around −x, all counter-clockwise seen from outside.
  static const int kCorners[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1},
                                     {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
  for (int v = 0; v < 6; ++v) mesh.vertices[v] = kVertices[v];
  for (int t = 0; t < 8; ++t) {
    mesh.triangles[t] = MeshTriangle{kCorners[t][0], kCorners[t][1], kCorners[t][2], 255, 255, 255};
  }
}

void BuildSphereMesh(SphereMesh& sphere, const SphereMesh& base) {
  sphere.ResizeVertices(base.VertexCount());
  sphere.ResizeTriangles(base.TriangleCount());
  sphere.vertices = base.vertices;
  sphere.triangles = base.triangles;
  sphere.Subdivide();
  // Projection comes last, so that midpoints and centres are averaged on the flat faces of the
  // base.
  sphere.NormalizeVertices();
}

}  // namespace orvalis
