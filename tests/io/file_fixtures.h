// Helpers of the file tests: scratch folders, file bytes, golden files, a sample tiling.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tiling_document.h"

namespace orvalis::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  // The names in the folder, sorted; "." and ".." left out.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// The whole file, or an empty string when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool PathExists(const std::string& path);

// Compares bytes with the reference file tests/io/data/<name>. On a mismatch the bytes are
// written to <name>.actual beside it. With ORVALIS_REGENERATE_GOLDEN=1 in the environment
// the reference is rewritten instead (review the diff before committing it).
void ExpectMatchesGolden(const std::string& bytes, const std::string& name);
std::string GoldenPath(const std::string& name);

// Fills an octahedral document (kind 2, n = 24, 26 mesh points) with a small tiling: one
// point orbit of 24, a block of 24 lines from it to reserved mesh points, two raised orbit
// members, two appended single points (26 user points in all, not a multiple of n), a raised
// reserved mesh point, three triangles (one with a mesh-point corner) and two faces, the
// second coloured (128, 0, 255) with spare byte 7.
void BuildSampleTiling(TilingDocument& document);

// Fills an icosahedral document with a closed surface: one triangle per sphere-mesh
// triangle (120, corners on the reserved mesh points, counter-clockwise from outside), the
// first 60 in face 0 and the rest in face 1, coloured (200, 40, 10). With raise, triangle 0
// moves into face 2, coloured (10, 200, 40), gets lines along its three sides and is raised
// as "Raise Current Face" does: three duplicate points and six wall triangles in face 3.
void BuildClosedTiling(TilingDocument& document, bool raise);

// A closed tiling of the group's sphere mesh (kind 1: 120 triangles, kind 2: 48), one
// triangle per mesh triangle, with corners on the reserved mesh points, or, with
// userCorners, on single user points at the same places. Its mesh triangles alternate like
// a checkerboard (no two of a kind share a side): one kind goes into face 0, the other into
// face 1, coloured (240, 200, 40). Face 0 has a line along every side, so its triangles meet
// each other only at corners. With raise, face 0 is raised as "Raise Current Face" does.
void BuildCheckerboard(TilingDocument& document, int kind, bool raise, bool userCorners = false);

// A closed octahedral tiling: one triangle per mesh triangle (48, on the reserved mesh
// points), each face of the base octahedron (an octant, six mesh triangles) in face 0 when
// the signs of its centre's coordinates multiply to +, else in face 1, coloured (30, 90,
// 220): neighbouring octants differ.
void BuildOctants(TilingDocument& document);

// The tilings the tile kit and the 3-D exports are checked on, all closed: a closed
// icosahedral tiling of two colours, an octahedral one, one with a raised face and a raised
// checkerboard.
struct TilingFixture {
  const char* name;
  void (*build)(TilingDocument&);
};
const std::vector<TilingFixture>& ClosedFixtures();

// Kind, order, counts, the user tables up to their counts (bit for bit) and the face colours.
::testing::AssertionResult SameTiling(const TilingDocument& a, const TilingDocument& b);

}  // namespace orvalis::testing
