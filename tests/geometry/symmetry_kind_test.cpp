// The seven symmetry groups: their tables, element order, meshes and fundamental zones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "geometry/symmetry_kind.h"

namespace orvalis {
namespace {

// Checks the seven symmetry groups through their descriptors, from lookup to group, mesh and
// fundamental zone. Each row of kGroups states what one group must have, and Built turns a kind
// into a RotationGroup through the descriptor's builder. The tests prove the group laws by
// multiplying matrices, then pin the element order of the larger and smaller groups to that of O
// and I, bit for bit. The zone test needs both descriptor and group: it measures the zone's area
// and counts how many images of a random direction fall inside.
struct GroupCase {
  std::int32_t kind;
  const char* symbol;
  int order;
  int improper;  // elements with determinant −1
  int mirrors;   // reflections among them
  int meshPoints;
};

const GroupCase kGroups[] = {
    {kTetrahedral, "T", 12, 0, 0, 26},         {kFullTetrahedral, "Td", 24, 12, 6, 26},
    {kPyritohedral, "Th", 24, 12, 3, 26},      {kOctahedral, "O", 24, 0, 0, 26},
    {kFullOctahedral, "Oh", 48, 24, 9, 26},    {kIcosahedral, "I", 60, 0, 0, 62},
    {kFullIcosahedral, "Ih", 120, 60, 15, 62},
};

// The lookup result is used without a check, so kind must be one of the seven; an unknown kind
// gives a null descriptor.
RotationGroup Built(std::int32_t kind) {
  RotationGroup g;
  (g.*FindSymmetryKind(kind)->buildGroup)();
  return g;
}

// Bitwise on purpose: 0.0 and −0.0 count as different here.
bool SameBits(const Matrix& a, const Matrix& b) {
  return std::memcmp(a.Elements(), b.Elements(), 9 * sizeof(double)) == 0;
}

// Negation turns 0.0 into −0.0, so a group compared with this through SameBits must carry the same
// signs on its zeros. Copying m first gives r its shape before the nine entries are set.
Matrix Negated(const Matrix& m) {
  double e[9];
  for (int i = 0; i < 9; ++i)
    e[i] = -m.Elements()[i];
  Matrix r = m;
  r.SetElements(e);
  return r;
}

TEST(SymmetryKindTest, DescriptorsMatchTheirGroups) {
  // The sizes must agree before the loop may index both tables with the same i.
  ASSERT_EQ(SymmetryKinds().size(), std::size(kGroups));
  for (std::size_t i = 0; i < std::size(kGroups); ++i) {
    const GroupCase& c = kGroups[i];
    SCOPED_TRACE(c.symbol);
    const SymmetryKind* kind = FindSymmetryKind(c.kind);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(&SymmetryKinds()[i], kind) << "the New dialog's order";
    EXPECT_EQ(FindSymmetryKindBySymbol(c.symbol), kind);
    EXPECT_EQ(kind->order, c.order);
    EXPECT_EQ(kind->hasMirrors, c.mirrors > 0);
    EXPECT_EQ(kind->meshPointCount, c.meshPoints);
  }
  for (std::int32_t unknown : {0, -1, 8, 1 << 24})
    EXPECT_EQ(FindSymmetryKind(unknown), nullptr);
  // Symbols match exactly: letter case counts, and a trailing space is not ignored.
  for (const char* unknown : {"", "i", "IH", "D2", "Ih "})
    EXPECT_EQ(FindSymmetryKindBySymbol(unknown), nullptr) << unknown;
}

// Order, closure of the product table, no repeated element, inverses, improper elements and
// mirrors, and the sphere mesh mapped onto itself by every element.
TEST(SymmetryKindTest, EveryGroupIsAGroupKeepingItsMesh) {
  for (const GroupCase& c : kGroups) {
    SCOPED_TRACE(c.symbol);
    const RotationGroup g = Built(c.kind);
    ASSERT_EQ(g.kind, c.kind);
    ASSERT_EQ(g.order, c.order);
    ASSERT_EQ(g.rotations.size(), std::size_t(c.order));
    ASSERT_EQ(g.productTable.size(), std::size_t(c.order * c.order));
    const int n = g.order;
    Matrix identity;
    identity.MakeIdentity();
    EXPECT_TRUE(SameBits(g.rotations[0], identity));
    // Element 1 is a half turn about the x axis in all seven groups. It may carry a trace of
    // rounding, whereas element 0 must be the identity to the bit.
    Matrix halfTurn = identity;
    halfTurn.NegateRow1();
    halfTurn.NegateRow2();
    EXPECT_LE(MaxAbsDifference(g.rotations[1], halfTurn), 1e-15);

    int improper = 0;
    // The smallest distance between two different elements; a repeated element would bring it down
    // to about 0.
    double closest = 1e9;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(std::fabs(Determinant(g.rotations[i])), 1.0, 1e-12) << i;
      improper += g.IsImproper(i);
      for (int j = 0; j < i; ++j)
        closest = std::min(closest, MaxAbsDifference(g.rotations[i], g.rotations[j]));
      Matrix product = g.inverses[i];
      product.MultiplyBy(g.rotations[i]);
      EXPECT_LE(MaxAbsDifference(product, identity), 1e-9) << "inverse of " << i;
      std::vector<int> rowSeen(n, 0), columnSeen(n, 0);
      int inverse = -1;
      for (int j = 0; j < n; ++j) {
        ++rowSeen[g.Product(i, j)];
        ++columnSeen[g.Product(j, i)];
        if (g.Product(i, j) == 0) inverse = j;
        Matrix m = g.rotations[i];
        m.MultiplyBy(g.rotations[j]);
        ASSERT_LE(MaxAbsDifference(m, g.rotations[g.Product(i, j)]), 1e-9) << i << " " << j;
      }
      EXPECT_EQ(rowSeen, std::vector<int>(n, 1)) << "row " << i;
      EXPECT_EQ(columnSeen, std::vector<int>(n, 1)) << "column " << i;
      ASSERT_GE(inverse, 0);
      // The inverse found through the table and the stored inverse matrix must be the same
      // element.
      EXPECT_LE(MaxAbsDifference(g.rotations[inverse], g.inverses[i]), 1e-9) << i;
    }
    EXPECT_GT(closest, 0.5) << "no element twice";
    EXPECT_EQ(improper, c.improper);
    // Only reflections have a mirror plane, so this can be fewer than the improper elements: Oh
    // has 24 of those but 9 mirrors.
    EXPECT_EQ(int(MirrorNormals(g).size()), c.mirrors);
    for (const SphereDirection& normal : MirrorNormals(g))
      EXPECT_NEAR(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z, 1.0, 1e-12);

    // Each element permutes the mesh vertices: every image, rounded to float as every point
    // of a tiling is, is a vertex to within float rounding, and no two images are the same.
    const SymmetryKind& kind = *FindSymmetryKind(c.kind);
    SphereMesh base, sphere;
    kind.buildBaseMesh(base);
    BuildSphereMesh(sphere, base);
    ASSERT_EQ(sphere.VertexCount(), c.meshPoints);
    for (int i = 0; i < n; ++i) {
      // Counts how many images land on each vertex. Being near some vertex is not enough, since
      // two images could share one and leave another empty; a count of 1 everywhere makes the
      // element a permutation.
      std::vector<int> hits(sphere.vertices.size(), 0);
      for (const Vector3& v : sphere.vertices) {
        const Vector3 image = Transform(g.rotations[i], v);
        std::size_t nearest = 0;
        float distance = 1e9f;
        for (std::size_t w = 0; w < sphere.vertices.size(); ++w) {
          const Vector3& u = sphere.vertices[w];
          const float d = std::max(
              {std::fabs(image.x - u.x), std::fabs(image.y - u.y), std::fabs(image.z - u.z)});
          if (d < distance) distance = d, nearest = w;
        }
        EXPECT_LE(distance, 3e-7f) << "element " << i;
        ++hits[nearest];
      }
      EXPECT_EQ(hits, std::vector<int>(sphere.vertices.size(), 1)) << "element " << i;
    }
  }
}

// The documented order: I and O as built by rotations, the others from their elements bit
// for bit, the improper ones as −R.
TEST(SymmetryKindTest, ElementOrderComesFromIAndO) {
  const RotationGroup o = Built(kOctahedral), ico = Built(kIcosahedral);
  const RotationGroup t = Built(kTetrahedral), td = Built(kFullTetrahedral);
  const RotationGroup th = Built(kPyritohedral), oh = Built(kFullOctahedral);
  const RotationGroup ih = Built(kFullIcosahedral);
  // T: the elements of O that keep the tetrahedron, in O's order.
  const int inT[] = {0, 1, 3, 5, 8, 10, 12, 13, 15, 17, 20, 22};
  // The twelve rotations of O outside T, in O's order. Negated, they become the second half of Td,
  // while Th negates the elements of T itself.
  std::vector<int> others;
  for (int i = 0; i < 24; ++i) {
    if (std::find(std::begin(inT), std::end(inT), i) == std::end(inT)) others.push_back(i);
  }
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(SameBits(t.rotations[k], o.rotations[inT[k]]));
    EXPECT_TRUE(SameBits(t.inverses[k], o.inverses[inT[k]]));
    EXPECT_TRUE(SameBits(td.rotations[k], t.rotations[k]));
    EXPECT_TRUE(SameBits(th.rotations[k], t.rotations[k]));
    EXPECT_TRUE(SameBits(td.rotations[12 + k], Negated(o.rotations[others[k]])));
    // The inverse of −R is −R⁻¹, so the inverses are negated in the same way.
    EXPECT_TRUE(SameBits(td.inverses[12 + k], Negated(o.inverses[others[k]])));
    EXPECT_TRUE(SameBits(th.rotations[12 + k], Negated(t.rotations[k])));
    // The tetrahedron's corner (1, 1, 1) goes to a corner: coordinates multiplying to +1.
    for (const Matrix* m : {&t.rotations[k], &td.rotations[k + 12]}) {
      // The four cube corners whose coordinates multiply to +1, such as (1, 1, 1) and (1, −1, −1),
      // form a tetrahedron. Exact comparison works because rounding to float removes the tiny
      // residue in the matrices.
      const Vector3 corner = Transform(*m, {1, 1, 1});
      EXPECT_EQ(corner.x * corner.y * corner.z, 1.0f);
    }
  }
  for (int i = 0; i < 24; ++i) {
    EXPECT_TRUE(SameBits(oh.rotations[i], o.rotations[i])) << i;
    EXPECT_TRUE(SameBits(oh.rotations[24 + i], Negated(o.rotations[i]))) << i;
  }
  for (int i = 0; i < 60; ++i) {
    EXPECT_TRUE(SameBits(ih.rotations[i], ico.rotations[i])) << i;
    EXPECT_TRUE(SameBits(ih.rotations[60 + i], Negated(ico.rotations[i]))) << i;
    EXPECT_TRUE(SameBits(ih.inverses[60 + i], Negated(ico.inverses[i]))) << i;
  }
  // The product table of Ih follows from I's: (±R_i)(±R_j) = ±R_iR_j.
  for (int i = 0; i < 120; ++i) {
    for (int j = 0; j < 120; ++j) {
      // i % 60 picks the rotation and i / 60 is 1 for a negated one. Two negations cancel, hence
      // the exclusive or: with Product(1, 2) = 3 in I, elements 61 and 62 give 3, while 61 and 2
      // give 63.
      const int k = ico.Product(i % 60, j % 60) + 60 * ((i / 60) ^ (j / 60));
      ASSERT_EQ(ih.Product(i, j), k) << i << " " << j;
    }
  }
}

// The zone is a fundamental region: its area is 4π / order, its corners are sphere-mesh
// points, and of the images of a point under the group exactly one lies in it.
double Det(const ZoneCorner& a, const ZoneCorner& b, const ZoneCorner& c) {
  // The triple product a · (b × c). Its sign tells on which side of the plane through the centre,
  // a and b the corner c lies.
  return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
         a.z * (b.x * c.y - b.y * c.x);
}

double Dot(const ZoneCorner& a, const ZoneCorner& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

TEST(SymmetryKindTest, ZoneIsAFundamentalRegion) {
  // A fixed seed repeats the same samples on each run with the same standard library.
  std::mt19937 random(5);
  std::normal_distribution<double> normal;
  for (const GroupCase& c : kGroups) {
    SCOPED_TRACE(c.symbol);
    const SymmetryKind& kind = *FindSymmetryKind(c.kind);
    const std::vector<ZoneCorner>& zone = kind.zone;
    ASSERT_GE(zone.size(), 3u);
    // A fan of triangles from corner 0 (the zone is convex): tan(E/2) of each.
    double area = 0.0;
    for (std::size_t k = 1; k + 1 < zone.size(); ++k) {
      const ZoneCorner &a = zone[0], &b = zone[k], &d = zone[k + 1];
      // E is the solid angle of the triangle, for corners of unit length. atan2 stays correct when
      // the second argument is zero or negative, which happens for large triangles.
      area += 2.0 * std::atan2(std::fabs(Det(a, b, d)), 1.0 + Dot(a, b) + Dot(b, d) + Dot(d, a));
    }
    // The images of the zone share the whole sphere equally: 4π / 12 = 1.047 for T and 4π / 120 =
    // 0.105 for Ih.
    EXPECT_NEAR(area, 4.0 * M_PI / c.order, 1e-6);

    SphereMesh base, sphere;
    kind.buildBaseMesh(base);
    BuildSphereMesh(sphere, base);
    for (const ZoneCorner& corner : zone) {
      double nearest = 1e9;
      for (const Vector3& v : sphere.vertices)
        nearest = std::min(nearest, std::hypot(v.x - corner.x, v.y - corner.y, v.z - corner.z));
      EXPECT_LE(nearest, 1e-6);
    }

    // Zone corners may run either way round; this sign makes the inside test work for both.
    const double sense = Det(zone[0], zone[1], zone[2]) > 0.0 ? 1.0 : -1.0;
    const auto inside = [&](const ZoneCorner& q) {
      for (std::size_t k = 0; k < zone.size(); ++k) {
        // A point is inside when it lies on the inner side of each edge's plane; the modulus joins
        // the last corner to the first. Points exactly on an edge count as outside.
        if (sense * Det(zone[k], zone[(k + 1) % zone.size()], q) <= 0.0) return false;
      }
      return true;
    };
    const RotationGroup g = Built(c.kind);
    for (int sample = 0; sample < 200; ++sample) {
      // Three independent normal values favour no direction. The length does not matter, because
      // the inside test looks only at signs.
      const ZoneCorner q{normal(random), normal(random), normal(random)};
      int count = 0;
      for (const Matrix& m : g.rotations) {
        // Multiplied out in double, since Transform returns floats and rounding could carry an
        // image over an edge.
        const ZoneCorner image{m.At(0, 0) * q.x + m.At(0, 1) * q.y + m.At(0, 2) * q.z,
                               m.At(1, 0) * q.x + m.At(1, 1) * q.y + m.At(1, 2) * q.z,
                               m.At(2, 0) * q.x + m.At(2, 1) * q.y + m.At(2, 2) * q.z};
        count += inside(image);
      }
      // A count of 0 would mean a gap between the zone's images, and 2 or more an overlap.
      ASSERT_EQ(count, 1) << "sample " << sample;
    }
  }
}

}  // namespace
}  // namespace orvalis
