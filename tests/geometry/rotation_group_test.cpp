// Rotation groups: element order, inverses and the product table against reference values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/rotation_group.h"
#include "geometry/sphere_mesh.h"

namespace orvalis {
namespace {

// Checks the icosahedral and octahedral rotation groups against fixed reference values and against
// the group laws. Built makes a fresh group of either kind; the tests then read its rotations,
// inverses and product table, which must agree on one element numbering. Some tests pin that
// numbering itself, so reordering the elements fails them even if the group is still correct.
// Others multiply the matrices out, rebuild a group in place, or turn the base polyhedron and look
// for its vertices again.
void ExpectRows(const Matrix& m, const std::vector<double>& rows, double tolerance) {
  for (int e = 0; e < 9; ++e) EXPECT_NEAR(m.At(e / 3, e % 3), rows[e], tolerance) << "entry " << e;
}

RotationGroup Built(int kind) {
  RotationGroup g;
  if (kind == kIcosahedral) {
    g.BuildIcosahedral();
  } else {
    g.BuildOctahedral();
  }
  return g;
}

TEST(RotationGroupTest, ReferenceElements) {
  RotationGroup ico = Built(kIcosahedral);
  ASSERT_EQ(ico.kind, 1);
  ASSERT_EQ(ico.order, 60);
  ExpectRows(ico.rotations[0], {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0);
  ExpectRows(ico.rotations[1], {1, 0, 0, 0, -1, 0, 0, 0, -1}, 0.0);
  ExpectRows(ico.rotations[2],
             {0.809016994, 0, -0.587785252, -0.525731112, 0.447213596, -0.723606798, 0.262865556,
              0.894427191, 0.361803399},
             1e-9);
  // Element 12 is a turn of 72 degrees about the y axis: cos 72° = 0.309 and sin 72° = 0.951. The
  // lines below follow the x axis to (cos, 0, sin) and expect the y axis to stay exactly in place.
  ExpectRows(ico.rotations[12],
             {0.309016994, 0, -0.951056516, 0, 1, 0, 0.951056516, 0, 0.309016994}, 1e-9);
  Vector3 image = Transform(ico.rotations[12], {1, 0, 0});
  EXPECT_NEAR(image.x, std::cos(2 * M_PI / 5), 1e-7);
  EXPECT_NEAR(image.z, std::sin(2 * M_PI / 5), 1e-7);
  EXPECT_EQ(Transform(ico.rotations[12], {0, 1, 0}), (Vector3{0, 1, 0}));

  RotationGroup oct = Built(kOctahedral);
  ASSERT_EQ(oct.kind, 2);
  ASSERT_EQ(oct.order, 24);
  ExpectRows(oct.rotations[2], {1, 0, 0, 0, 0, -1, 0, 1, 0}, 1e-15);
  ExpectRows(oct.rotations[6], {0, 0, -1, 0, 1, 0, 1, 0, 0}, 1e-15);
  for (const Matrix& r : oct.rotations) {
    // The octahedral rotations only permute and negate axes, so each entry is −1, 0 or 1 apart
    // from a tiny residue.
    for (int e = 0; e < 9; ++e) {
      double v = r.Elements()[e];
      EXPECT_NEAR(v, std::round(v), 1e-15);
    }
  }
}

// One expected list of element indices: a row of the product table, or the inverses when row is
// negative.
struct TableCase {
  const char* name;
  int kind;
  int row;
  std::vector<int> expected;
};

TEST(RotationGroupTest, ProductRowsAndInverseIndices) {
  std::vector<int> icoRow1;
  // Multiplying by element 1 swaps the neighbours 2m and 2m + 1, so the row reads 1, 0, 3, 2 and
  // so on up to 59, 58.
  for (int m = 0; m < 30; ++m) icoRow1.insert(icoRow1.end(), {2 * m + 1, 2 * m});
  const TableCase cases[] = {
      {"icosahedral row 1", kIcosahedral, 1, icoRow1},
      {"icosahedral row 2", kIcosahedral, 2,
       {2,  51, 43, 32, 16, 42, 36, 17, 58, 37, 33, 59, 14, 3,  55, 44, 28, 54, 48, 29,
        10, 49, 45, 11, 26, 15, 7,  56, 40, 6,  0,  41, 22, 1,  57, 23, 38, 27, 19, 8,
        52, 18, 12, 53, 34, 13, 9,  35, 50, 39, 31, 20, 4,  30, 24, 5,  46, 25, 21, 47}},
      {"octahedral row 1", kOctahedral, 1,
       {1, 0, 16, 15, 14, 17, 7, 6, 22, 21, 20, 23, 13, 12, 4, 3, 2, 5, 19, 18, 10, 9, 8, 11}},
      {"octahedral row 2", kOctahedral, 2,
       {2, 16, 1, 9, 12, 23, 8, 22, 7, 15, 18, 5, 14, 4, 13, 21, 0, 11, 20, 10, 19, 3, 6, 17}},
      // row −1: the index of each element's inverse, read from the table.
      {"icosahedral inverses", kIcosahedral, -1,
       {0,  1,  30, 33, 18, 45, 6,  57, 54, 9,  42, 21, 48, 13, 28, 35, 16, 47, 4,  59,
        52, 11, 40, 23, 36, 25, 26, 27, 14, 39, 2,  51, 50, 3,  38, 15, 24, 37, 34, 29,
        22, 41, 10, 53, 58, 5,  46, 17, 12, 49, 32, 31, 20, 43, 8,  55, 56, 7,  44, 19}},
      {"octahedral inverses", kOctahedral, -1,
       {0, 1, 16, 10, 4, 22, 18, 7, 15, 9, 3, 21, 12, 13, 14, 8, 2, 20, 6, 19, 17, 11, 5, 23}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    RotationGroup g = Built(c.kind);
    std::vector<int> actual;
    for (int j = 0; j < g.order; ++j) {
      if (c.row >= 0) {
        actual.push_back(g.Product(c.row, j));
      } else {
        int inverse = -1;
        for (int k = 0; k < g.order; ++k) {
          // Index 0 is the identity, so the k that gives 0 is the inverse of j. In icosahedral row
          // 2 the 0 stands at position 30, hence inverse 30 for element 2. If no k fits, −1 stays
          // and the comparison fails.
          if (g.Product(j, k) == 0) inverse = k;
        }
        actual.push_back(inverse);
      }
    }
    EXPECT_EQ(actual, c.expected);
  }
}

TEST(RotationGroupTest, TablesArePermutationsAndInversesMatch) {
  for (int kind : {kIcosahedral, kOctahedral}) {
    SCOPED_TRACE(kind);
    RotationGroup g = Built(kind);
    const int n = g.order;
    for (int i = 0; i < n; ++i) {
      // Element 0 must be neutral on both sides.
      EXPECT_EQ(g.Product(0, i), i);
      EXPECT_EQ(g.Product(i, 0), i);
      std::vector<int> rowSeen(n, 0), columnSeen(n, 0);
      for (int j = 0; j < n; ++j) {
        // In a group each row and each column of the table holds every element once, so all counts
        // must end at 1.
        ++rowSeen[g.Product(i, j)];
        ++columnSeen[g.Product(j, i)];
        // The entry is the element the product lands on (elements lie 0.8 apart or more).
        Matrix m = g.rotations[i];
        m.MultiplyBy(g.rotations[j]);
        EXPECT_LE(MaxAbsDifference(m, g.rotations[g.Product(i, j)]), 1e-9) << i << " " << j;
      }
      EXPECT_EQ(rowSeen, std::vector<int>(n, 1)) << "row " << i;
      EXPECT_EQ(columnSeen, std::vector<int>(n, 1)) << "column " << i;

      // The stored inverses are separate matrices, so they are checked by multiplying out and not
      // through the table.
      Matrix product = g.inverses[i];
      product.MultiplyBy(g.rotations[i]);
      EXPECT_LE(MaxAbsDifference(product, g.rotations[0]), 1e-9) << "element " << i;
    }
  }
}

// Compares order, table and matrices; unlike ==, memcmp also tells −0.0 from 0.0. The order is
// compared first so that the loop stays inside both groups.
bool SameBits(const RotationGroup& a, const RotationGroup& b) {
  if (a.order != b.order || a.productTable != b.productTable) return false;
  for (int i = 0; i < a.order; ++i) {
    if (std::memcmp(a.rotations[i].Elements(), b.rotations[i].Elements(), 9 * sizeof(double)) ||
        std::memcmp(a.inverses[i].Elements(), b.inverses[i].Elements(), 9 * sizeof(double))) {
      return false;
    }
  }
  return true;
}

TEST(RotationGroupTest, RebuildsAreBitIdentical) {
  RotationGroup first = Built(kIcosahedral);
  RotationGroup g = Built(kIcosahedral);
  // Building again in the same object, first the same kind, then the smaller group, then the
  // larger one, shows that nothing is carried over from the earlier contents.
  g.BuildIcosahedral();
  EXPECT_TRUE(SameBits(g, first));
  g.BuildOctahedral();
  EXPECT_TRUE(SameBits(g, Built(kOctahedral)));
  g.BuildIcosahedral();
  EXPECT_TRUE(SameBits(g, first));

  g.ReleaseStorage();
  EXPECT_EQ(g.order, 0);
  // Releasing the storage empties the group but keeps its kind.
  EXPECT_EQ(g.kind, kIcosahedral);
  EXPECT_TRUE(g.rotations.empty());
}

// Every rotation maps the vertices of the base polyhedron onto vertices of it.
TEST(RotationGroupTest, RotationsPreserveTheBasePolyhedron) {
  for (int kind : {kIcosahedral, kOctahedral}) {
    SCOPED_TRACE(kind);
    RotationGroup g = Built(kind);
    SphereMesh base;
    if (kind == kIcosahedral) {
      BuildBaseIcosahedron(base);
    } else {
      BuildBaseOctahedron(base);
    }
    for (int i = 0; i < g.order; ++i) {
      for (const Vector3& v : base.vertices) {
        Vector3 image = Transform(g.rotations[i], v);
        double nearest = 1e9;
        for (const Vector3& w : base.vertices) {
          // Distance here is the largest difference in any one coordinate.
          double d = std::max({std::fabs(image.x - w.x), std::fabs(image.y - w.y),
                               std::fabs(image.z - w.z)});
          nearest = std::min(nearest, d);
        }
        // The vertices are floats, so an image can miss its vertex by a few units of float
        // rounding near 1.
        EXPECT_LE(nearest, 3e-7) << "element " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvalis
