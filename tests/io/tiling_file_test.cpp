// The .til tiling file: reference bytes, round trips, and every kind of malformed file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "file_fixtures.h"
#include "geometry/symmetry_kind.h"
#include "io/tiling_file.h"
#include "model/document_invariants.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::BuildSampleTiling;
using testing::MakeDocument;
using testing::ReadFileBytes;
using testing::SameTiling;
using testing::ScratchFolder;
using testing::WriteFileBytes;

// Offsets in the sample's file: 26 points, 24 lines, 3 triangles, 2 faces.
constexpr int kSamplePoints = 26;
constexpr int kSampleLines = 24;
constexpr int kSampleTriangles = 3;
// The header is a 15-byte magic followed by four 4-byte integers: the kind, then the point, line
// and triangle counts. That puts the kind at 15, the counts at 19, 23 and 27, and the first point
// at 15 + 16 = 31.
constexpr int kKindAt = 15;
constexpr int kPointCountAt = 19;
constexpr int kLineCountAt = 23;
constexpr int kTriangleCountAt = 27;
constexpr int kPointsAt = 31;
// Each block starts where the one before it ends, so the counts above must match the sample
// exactly. Points take 28 bytes each, so lines start at 31 + 728 = 759. Lines take 8, so triangles
// start at 759 + 192 = 951. Triangles take 16, so the face count is at 951 + 48 = 999.
constexpr int kLinesAt = kPointsAt + 28 * kSamplePoints;
constexpr int kTrianglesAt = kLinesAt + 8 * kSampleLines;
constexpr int kFaceCountAt = kTrianglesAt + 16 * kSampleTriangles;
// The face count takes 4 bytes and each of the two colours 4 more: 999 + 4 + 8 = 1011.
constexpr int kSampleFileSize = kFaceCountAt + 4 + 4 * 2;

// Overwrites four bytes in the machine's own byte order. The caller must keep offset + 4 within
// the string, because memcpy neither checks nor grows it.
void PutInt32(std::string& bytes, int offset, std::int32_t value) {
  // Copying bytes avoids a misaligned store: offsets such as 15 and 19 are not multiples of 4.
  std::memcpy(&bytes[std::size_t(offset)], &value, 4);
}
void PutFloat(std::string& bytes, int offset, float value) {
  std::memcpy(&bytes[std::size_t(offset)], &value, 4);
}
// A point is seven floats: fields 0 to 2 are the base coordinates, 3 is the weight and 4 to 6 are
// the position. PointField(25, 6) is 31 + 700 + 24 = 755, the last float before the lines at 759.
int PointField(int point, int field) {
  return kPointsAt + 28 * point + 4 * field;
}
// Both line and end count from 0: LineEnd(5, 1) is 759 + 40 + 4 = 803.
int LineEnd(int line, int end) {
  return kLinesAt + 8 * line + 4 * end;
}
// Fields 0 to 2 are the corners and field 3 is the face number. TriangleField(2, 3) is 951 + 32 +
// 12 = 995, the last integer before the face count.
int TriangleField(int triangle, int field) {
  return kTrianglesAt + 16 * triangle + 4 * field;
}

std::string SampleFileBytes() {
  auto document = std::make_unique<TilingDocument>();
  BuildSampleTiling(*document);
  ScratchFolder folder;
  // This has to be an EXPECT: a fatal ASSERT returns without a value and does not compile in a
  // function that returns a string.
  EXPECT_EQ(WriteTiling(*document, folder.Path("sample.til")), 1);
  return ReadFileBytes(folder.Path("sample.til"));
}

// A kind-1 document with content of its own, including a raised mesh point that a reload
// of the group would reset: anything a refused load touched would show.
std::unique_ptr<TilingDocument> MakeBusyDocument() {
  auto d = MakeDocument(kIcosahedral);
  testing::EditTables(*d, [](testing::DocumentTables& t) {
    // The three points share base and weight and differ only in the last position coordinate,
    // which is 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
      t.points.push_back({{0.6f, 0.8f, 0.0f}, 1.5f, {0.9f, 1.2f, i * 1.0f}});
    // Mesh points have negative numbers, and -62 is the last one of kind 1. The end would be out
    // of range in a kind with fewer mesh points.
    t.lines = {{0, -62}, {1, 2}};
    t.triangles = {{0, 1, 2, 2}};
    t.faceColors.push_back({1, 2, 3, 4});
    t.faceColors.push_back({5, 6, 7, 8});
    t.meshPoints[t.meshPoints.size() - 5].weight = 1.3f;  // point −5
  });
  return d;
}

::testing::AssertionResult SameMeshPoints(const TilingDocument& a, const TilingDocument& b) {
  // The counts are compared first, so the byte comparison runs only when both tables have the same
  // length. Point(-count) is the start of the table and Point(-1) its end, so one memcmp from
  // there covers the whole of it. Comparing bytes also tells 0.0 from -0.0, which == would not.
  if (a.meshPointCount() != b.meshPointCount() ||
      std::memcmp(&a.Point(-a.meshPointCount()), &b.Point(-b.meshPointCount()),
                  sizeof(TilePoint) * std::size_t(a.meshPointCount())) != 0) {
    return ::testing::AssertionFailure() << "reserved mesh points differ";
  }
  return ::testing::AssertionSuccess();
}

TEST(TilingFileTest, EmptyIcosahedralTilingMatchesReference) {
  auto document = MakeDocument(kIcosahedral);
  ScratchFolder folder;
  ASSERT_EQ(WriteTiling(*document, folder.Path("empty.til")), 1);
  const std::string bytes = ReadFileBytes(folder.Path("empty.til"));
  // 31 header bytes, a 4-byte face count and one 4-byte colour: even a tiling without points has
  // one face.
  EXPECT_EQ(bytes.size(), 39u);
  testing::ExpectMatchesGolden(bytes, "empty_icosahedral.til");
}

TEST(TilingFileTest, SampleTilingMatchesReference) {
  const std::string bytes = SampleFileBytes();
  EXPECT_EQ(bytes.size(), std::size_t(kSampleFileSize));
  testing::ExpectMatchesGolden(bytes, "sample_octahedral.til");
}

// Save, load into a document of the other kind, save again: the same tables bit for bit
// and the same bytes. Loading the reference file gives the same tiling.
TEST(TilingFileTest, RoundTripIsBitIdentical) {
  auto original = std::make_unique<TilingDocument>();
  BuildSampleTiling(*original);
  ScratchFolder folder;
  ASSERT_EQ(WriteTiling(*original, folder.Path("first.til")), 1);

  for (const std::string& path :
       {folder.Path("first.til"), testing::GoldenPath("sample_octahedral.til")}) {
    SCOPED_TRACE(path);
    // The target starts as kind 1 with points, lines, triangles and colours of its own, so
    // anything the load failed to replace would show up as a difference.
    auto loaded = MakeBusyDocument();
    std::string reason;
    ASSERT_EQ(ReadTiling(*loaded, path, &reason), 1) << reason;
    EXPECT_TRUE(SameTiling(*loaded, *original));
    EXPECT_EQ(CheckDocumentInvariants(*loaded), "");
    // The group and mesh points were rebuilt for kind 2; the raised mesh point is not part
    // of the file and comes back at weight 1.
    EXPECT_EQ(loaded->sphereMesh().VertexCount(), 26);
    EXPECT_EQ(loaded->Point(-1).weight, 1.0f);
    // Mesh point -k is vertex m - k of the mesh. With m = 26, point -1 is vertex 25 and point -26
    // is vertex 0.
    EXPECT_EQ(loaded->Point(-1).position, loaded->sphereMesh().vertices[25]);

    ASSERT_EQ(WriteTiling(*loaded, folder.Path("second.til")), 1);
    EXPECT_EQ(ReadFileBytes(folder.Path("second.til")), ReadFileBytes(folder.Path("first.til")));
  }
}

// Files that the reader must accept, with what each one loads as.
TEST(TilingFileTest, AcceptsWhatStoredFilesMayHold) {
  const std::string sample = SampleFileBytes();
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    std::function<void(const TilingDocument&)> check;
  };
  // The count is asserted before the colour is read, so an empty colour table ends the check
  // instead of being indexed. The triangles must survive although the file holds no colours for
  // their faces.
  auto defaultFace = [](const TilingDocument& d) {
    ASSERT_EQ(d.faceCount(), 1);
    EXPECT_EQ(d.faceColors()[0], kDefaultFaceColor);
    EXPECT_EQ(d.triangleCount(), kSampleTriangles);
  };
  const Case cases[] = {
      {"no face block", [](std::string& b) { b.resize(kFaceCountAt); }, defaultFace},
      {"1 byte after the triangles", [](std::string& b) { b.resize(kFaceCountAt + 1); },
       defaultFace},
      {"3 bytes after the triangles", [](std::string& b) { b.resize(kFaceCountAt + 3); },
       defaultFace},
      {"face count 0",
       [](std::string& b) {
         // An explicit count of 0 differs from a missing block: it loads as no faces, while a file
         // that ends before the count is complete gets one default face.
         PutInt32(b, kFaceCountAt, 0);
         b.resize(kFaceCountAt + 4);
       },
       [](const TilingDocument& d) { EXPECT_EQ(d.faceCount(), 0); }},
      {"bytes after the colours", [](std::string& b) { b += "trailing bytes"; },
       [](const TilingDocument& d) {
         ASSERT_EQ(d.faceCount(), 2);
         EXPECT_EQ(d.faceColors()[1], (FaceColor{128, 0, 255, 7}));
       }},
      {"face number beyond the face count",
       [](std::string& b) { PutInt32(b, TriangleField(2, 3), 99); },
       [](const TilingDocument& d) { EXPECT_EQ(d.triangles()[2].face, 99); }},
      {"kind 1 with a line to mesh point -62",
       [](std::string& b) {
         // The kind must change together with the line end, because -62 lies beyond the 26 mesh
         // points of the sample's own kind 2.
         PutInt32(b, kKindAt, kIcosahedral);
         PutInt32(b, LineEnd(5, 1), -62);
       },
       [](const TilingDocument& d) {
         EXPECT_EQ(d.Group().kind, kIcosahedral);
         EXPECT_EQ(d.Group().order, 60);
         EXPECT_EQ(d.meshPointCount(), 62);
         EXPECT_EQ(d.lines()[5].end1, -62);
         EXPECT_EQ(d.pointCount(), kSamplePoints);  // not a multiple of 60 either
       }},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case edits a fresh copy, so edits do not add up from one case to the next.
    std::string bytes = sample;
    c.edit(bytes);
    WriteFileBytes(folder.Path("case.til"), bytes);
    auto document = MakeBusyDocument();
    std::string reason;
    ASSERT_EQ(ReadTiling(*document, folder.Path("case.til"), &reason), 1) << reason;
    EXPECT_EQ(document->pointCount(), kSamplePoints);
    EXPECT_EQ(document->lineCount(), kSampleLines);
    EXPECT_EQ(CheckDocumentInvariants(*document), "");
    c.check(*document);
  }
}

// Every refused file leaves the document exactly as it was. The documents are built once
// per test (building a group takes a while); one that a wrong load changed is rebuilt.
class RefusedFileTest : public ::testing::Test {
 protected:
  // Looks for expectedReason anywhere in the reported text, so a case may give just the part that
  // matters. The checks are non-fatal, so the document is still compared, and rebuilt if needed,
  // after a wrong result or reason.
  void ExpectRefused(const std::string& path, const char* expectedReason) {
    std::string reason;
    EXPECT_EQ(ReadTiling(*document_, path, &reason), 0);
    EXPECT_NE(reason.find(expectedReason), std::string::npos) << "reason: " << reason;
    const bool same =
        SameTiling(*document_, *untouched_) && SameMeshPoints(*document_, *untouched_);
    // Without the rebuild after a mismatch, one wrong load would make the following cases fail as
    // well.
    EXPECT_TRUE(same) << "the document changed";
    if (!same) document_ = MakeBusyDocument();
  }

 private:
  // The two documents come from separate calls, so MakeBusyDocument must give bit-identical
  // results each time.
  std::unique_ptr<TilingDocument> document_ = MakeBusyDocument();
  std::unique_ptr<TilingDocument> untouched_ = MakeBusyDocument();
};

TEST_F(RefusedFileTest, MalformedFilesLeaveTheDocumentAsItWas) {
  const std::string sample = SampleFileBytes();
  ASSERT_EQ(sample.size(), std::size_t(kSampleFileSize));
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    // A part of the reported reason, which shows that the file was refused for the intended fault
    // and not for another one.
    const char* reason;
  };
  // The returned lambda outlives this call, so it captures offset and value by copy; references to
  // them would dangle.
  auto setInt = [](int offset, std::int32_t value) {
    return [=](std::string& b) { PutInt32(b, offset, value); };
  };
  auto setFloat = [](int offset, float value) {
    return [=](std::string& b) { PutFloat(b, offset, value); };
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Most limits are tried at the first value outside them. "One more than held" keeps a count in
  // range but shifts what follows: a fourth triangle needs 951 + 64 = 1015 of 1011 bytes. A 25th
  // line moves the end of the triangles to 1007, so the last colour is read as the face count. The
  // -27 ends must be judged by the file's kind 2, since the document being loaded into is of kind
  // 1, where -27 is a valid mesh point.
  const Case cases[] = {
      {"wrong last letter of the magic", [](std::string& b) { b[14] = 'H'; }, "not a tiling"},
      {"14-byte file", [](std::string& b) { b.resize(14); }, "not a tiling"},
      {"kind 0", setInt(kKindAt, 0), "kind 0"},
      {"kind 8", setInt(kKindAt, 8), "kind 8 (expected 1 to 7)"},
      {"kind 256 + 1", setInt(kKindAt, 257), "kind 257"},
      {"kind -1", setInt(kKindAt, -1), "kind -1"},
      {"point count -1", setInt(kPointCountAt, -1), "point count -1"},
      {"point count 20001", setInt(kPointCountAt, 20001), "point count 20001"},
      {"point count one more than held", setInt(kPointCountAt, kSamplePoints + 1), "ends inside"},
      // 28 × 153391690 wraps to 24 in 32 bits: a size computed before the range check
      // would fit the file.
      {"point count wrapping 32 bits", setInt(kPointCountAt, 153391690), "point count"},
      {"line count -1", setInt(kLineCountAt, -1), "line count -1"},
      {"line count 20001", setInt(kLineCountAt, 20001), "line count 20001"},
      {"line count INT_MAX", setInt(kLineCountAt, INT_MAX), "line count"},
      {"line count one more than held", setInt(kLineCountAt, kSampleLines + 1), "face count"},
      {"triangle count -1", setInt(kTriangleCountAt, -1), "triangle count -1"},
      {"triangle count 10001", setInt(kTriangleCountAt, 10001), "triangle count 10001"},
      {"triangle count one more than held", setInt(kTriangleCountAt, kSampleTriangles + 1),
       "ends inside"},
      {"face count -1", setInt(kFaceCountAt, -1), "face count -1"},
      {"face count 101", setInt(kFaceCountAt, 101), "face count 101"},
      {"face count one more than held", setInt(kFaceCountAt, 3), "ends inside its 3 face"},
      {"face count INT_MIN", setInt(kFaceCountAt, INT_MIN), "face count"},
      {"line end at P", setInt(LineEnd(0, 0), kSamplePoints), "line 0 has end 26"},
      {"line end at -27 in a kind-2 file", setInt(LineEnd(23, 1), -27), "line 23 has end -27"},
      {"line end at -m - 1 of kind 1",
       [](std::string& b) {
         // With kind 1 the mesh points end at -62, so -63 is the first number past them.
         PutInt32(b, kKindAt, kIcosahedral);
         PutInt32(b, LineEnd(3, 1), -63);
       },
       "line 3 has end -63"},
      {"line end at NoIndex", setInt(LineEnd(7, 0), NoIndex), "line 7 has end -2147483647"},
      {"corner at P", setInt(TriangleField(0, 0), kSamplePoints), "triangle 0 has corner 26"},
      {"corner at -27 in a kind-2 file", setInt(TriangleField(1, 1), -27), "corner -27"},
      {"corner at NoIndex", setInt(TriangleField(2, 2), NoIndex), "corner -2147483647"},
      {"face number -1", setInt(TriangleField(0, 3), -1), "face number -1"},
      {"face number 100", setInt(TriangleField(1, 3), 100), "face number 100"},
      {"face number NoIndex", setInt(TriangleField(2, 3), NoIndex), "face number -2147483647"},
      {"NaN in a base coordinate", setFloat(PointField(0, 0), nan), "point 0"},
      {"infinity in a position coordinate", setFloat(PointField(25, 6), inf), "point 25"},
      {"minus infinity as a weight", setFloat(PointField(3, 3), -inf), "point 3"},
  };
  ScratchFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = sample;
    c.edit(bytes);
    WriteFileBytes(folder.Path("case.til"), bytes);
    ExpectRefused(folder.Path("case.til"), c.reason);
  }
}

// Cutting the file anywhere is refused, except within the four bytes after the triangles,
// where the optional face block begins.
TEST_F(RefusedFileTest, EveryTruncation) {
  const std::string sample = SampleFileBytes();
  ScratchFolder folder;
  // The bound leaves out the full 1011 bytes, which is a valid file.
  for (int length = 0; length < kSampleFileSize; ++length) {
    // Lengths 999 to 1002 load with the default face. From 1003 on the count of 2 is complete, so
    // a file without both colours is refused again.
    if (length >= kFaceCountAt && length < kFaceCountAt + 4) continue;
    SCOPED_TRACE(length);
    WriteFileBytes(folder.Path("cut.til"), sample.substr(0, std::size_t(length)));
    ExpectRefused(folder.Path("cut.til"), length < 15 ? "not a tiling" : "");
  }
}

// Only a regular file is read, and anything else is refused at once: a named pipe without a
// writer would block the open for ever, a device may never end. A regression that waits is
// ended by the alarm (the test program dies) instead of hanging the suite.
TEST_F(RefusedFileTest, PathsThatAreNoRegularFile) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo(folder.Path("pipe.til").c_str(), 0644), 0);
  // The link's target is relative to the folder that holds the link, so it leads to the pipe made
  // above. The expected reason names the pipe, not the link.
  ASSERT_EQ(symlink("pipe.til", folder.Path("link.til").c_str()), 0);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {folder.Path("missing.til"), "cannot open the file (No such file or directory)"},
      {folder.Path(""), "not a regular file (a folder)"},
      {folder.Path("pipe.til"), "not a regular file (a named pipe)"},
      {folder.Path("link.til"), "not a regular file (a named pipe)"},
      {"/dev/zero", "not a regular file (a device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // SIGALRM ends the process by default. Each path gets its own 20 seconds.
    alarm(20);
    ExpectRefused(c.path, c.reason);
    // Cancels the pending alarm, which would otherwise kill the program during a later test.
    alarm(0);
  }
}

TEST(TilingFileTest, MeshPointCountsMatchTheRebuiltMeshes) {
  // Negative point numbers run from -1 down to minus this count, so a count that disagreed with
  // the built mesh would put the limit for line ends in the wrong place.
  for (const SymmetryKind& kind : SymmetryKinds()) {
    EXPECT_EQ(MeshPointCountOfKind(kind.value), MakeDocument(kind.value)->meshPointCount());
  }
  // 0 and 8 are the nearest values outside the kinds 1 to 7; they report no mesh points.
  EXPECT_EQ(MeshPointCountOfKind(0), 0);
  EXPECT_EQ(MeshPointCountOfKind(8), 0);
}

// Every kind loads with its group and its mesh points: a line to the last of them is
// accepted, one past it refused with the document left as it was.
TEST(TilingFileTest, EveryKindLoadsWithItsMeshPoints) {
  const std::string sample = SampleFileBytes();
  ScratchFolder folder;
  auto untouched = MakeBusyDocument();
  for (const SymmetryKind& kind : SymmetryKinds()) {
    SCOPED_TRACE(kind.symbol);
    std::string bytes = sample;
    PutInt32(bytes, kKindAt, kind.value);
    // Only the kind and this one end change, so the sample's other line ends and corners must be
    // in range for every kind, or the load would be refused because of them.
    PutInt32(bytes, LineEnd(5, 1), -kind.meshPointCount);
    WriteFileBytes(folder.Path("kind.til"), bytes);
    auto document = MakeBusyDocument();
    std::string reason;
    ASSERT_EQ(ReadTiling(*document, folder.Path("kind.til"), &reason), 1) << reason;
    EXPECT_EQ(document->Group().kind, kind.value);
    EXPECT_EQ(document->Group().order, kind.order);
    EXPECT_EQ(document->meshPointCount(), kind.meshPointCount);
    EXPECT_EQ(CheckDocumentInvariants(*document), "");
    std::string saved;
    FormatTiling(*document, saved);
    // Formatting what was loaded must give back the edited bytes, including the new kind and line
    // end.
    EXPECT_EQ(saved, bytes);

    PutInt32(bytes, LineEnd(5, 1), -kind.meshPointCount - 1);
    WriteFileBytes(folder.Path("kind.til"), bytes);
    // The document now holds the loaded tiling, so it is built again before the refused load;
    // otherwise the comparison with untouched would fail even if the reader changed nothing.
    document = MakeBusyDocument();
    EXPECT_EQ(ReadTiling(*document, folder.Path("kind.til"), &reason), 0);
    EXPECT_NE(reason.find("line 5 has end " + std::to_string(-kind.meshPointCount - 1)),
              std::string::npos)
        << reason;
    EXPECT_TRUE(SameTiling(*document, *untouched) && SameMeshPoints(*document, *untouched));
  }
}

}  // namespace
}  // namespace orvalis
