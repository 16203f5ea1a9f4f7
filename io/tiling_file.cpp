// Writing and reading the .til tiling file; a file is checked completely before it is loaded.
#include "io/tiling_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <system_error>
#include <type_traits>
#include <vector>

#include "io/safe_file.h"

namespace orvalis {
namespace {

// The records are moved in bulk as byte images of the in-memory tables, which is only the
// file layout on a little-endian machine with unpadded records.
static_assert(std::endian::native == std::endian::little, "the tiling file is little-endian");
static_assert(sizeof(TilePoint) == kPointRecordSize && sizeof(TileLine) == kLineRecordSize &&
              sizeof(TileTriangle) == kTriangleRecordSize && sizeof(FaceColor) == kFaceRecordSize);
static_assert(std::is_trivially_copyable_v<TilePoint> && std::is_trivially_copyable_v<TileLine> &&
              std::is_trivially_copyable_v<TileTriangle> &&
              std::is_trivially_copyable_v<FaceColor>);

// Vertex counts of the two sphere meshes, fixed by their construction; saved files refer to
// these vertices by negative index.
constexpr int kIcosahedralMeshPoints = 62;
constexpr int kOctahedralMeshPoints = 26;

void Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
}

bool CountsFitTables(const TilingDocument& d) {
  return d.pointCount >= 0 && d.pointCount <= kMaxUserPoints && d.lineCount >= 0 &&
         d.lineCount <= kMaxLines && d.triangleCount >= 0 && d.triangleCount <= kMaxTriangles &&
         d.faceCount >= 0 && d.faceCount <= kMaxFaces;
}

void AppendInt32(std::string& out, std::int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 4);
}

void AppendRecords(std::string& out, const void* records, std::size_t size) {
  if (size > 0) out.append(static_cast<const char*>(records), size);
}

// A read-only file that closes itself.
class InputFile {
 public:
  explicit InputFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~InputFile() {
    if (fd_ >= 0) close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  // Reads up to size bytes, stopping early only at the end of the file. Returns the number
  // of bytes read, or -1 on a read error (errno tells which).
  long Read(void* buffer, std::size_t size) {
    char* at = static_cast<char*>(buffer);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd_, at + got, size - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (n == 0) break;
      got += std::size_t(n);
    }
    return long(got);
  }

 private:
  int fd_;
};

// Everything a file holds, read and checked before any of it reaches the document.
struct LoadedTiling {
  std::int32_t kind = 0;
  std::int32_t pointCount = 0;
  std::int32_t lineCount = 0;
  std::int32_t triangleCount = 0;
  bool hasFaceBlock = false;
  std::int32_t faceCount = 0;
  std::vector<TilePoint> points;
  std::vector<TileLine> lines;
  std::vector<TileTriangle> triangles;
  std::array<FaceColor, kMaxFaces> faceColors{};
};

std::string CountRange(const char* what, std::int32_t count, int capacity) {
  return std::string(what) + " count " + std::to_string(count) + " is out of range (0 to " +
         std::to_string(capacity) + ")";
}

std::string ReadError(int error) {
  return "cannot read the file (" + std::generic_category().message(error) + ")";
}

// Reads count records of T into table; false with a reason when the file is shorter.
template <typename T>
bool ReadTable(InputFile& file, std::int32_t count, const char* what, std::vector<T>& table,
               std::string* reason) {
  table.resize(std::size_t(count));
  const std::size_t size = std::size_t(count) * sizeof(T);
  const long got = file.Read(table.data(), size);
  if (got < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (std::size_t(got) < size) {
    Fail(reason, "the file ends inside its " + std::to_string(count) + " " + what);
    return false;
  }
  return true;
}

// Reads the file into tiling and checks it; nothing outside tiling is touched.
bool ReadAndCheck(const std::string& path, LoadedTiling& tiling, std::string* reason) {
  InputFile file(path);
  if (!file.IsOpen()) {
    Fail(reason, "cannot open the file (" + std::generic_category().message(errno) + ")");
    return false;
  }

  char magic[kTilingMagicSize];
  const long magicRead = file.Read(magic, sizeof magic);
  if (magicRead < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (magicRead < kTilingMagicSize || std::memcmp(magic, kTilingMagic, kTilingMagicSize) != 0) {
    Fail(reason, "not a tiling file");
    return false;
  }

  std::int32_t header[4];
  const long headerRead = file.Read(header, sizeof header);
  if (headerRead < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (headerRead < long(sizeof header)) {
    Fail(reason, "the file ends inside its header");
    return false;
  }
  tiling.kind = header[0];
  tiling.pointCount = header[1];
  tiling.lineCount = header[2];
  tiling.triangleCount = header[3];

  if (tiling.kind != kIcosahedral && tiling.kind != kOctahedral) {
    Fail(reason, "unknown symmetry kind " + std::to_string(tiling.kind) + " (expected 1 or 2)");
    return false;
  }
  // Counts are checked against the tables before any size is computed from them, so no
  // count times record size can overflow.
  if (tiling.pointCount < 0 || tiling.pointCount > kMaxUserPoints) {
    Fail(reason, CountRange("point", tiling.pointCount, kMaxUserPoints));
    return false;
  }
  if (tiling.lineCount < 0 || tiling.lineCount > kMaxLines) {
    Fail(reason, CountRange("line", tiling.lineCount, kMaxLines));
    return false;
  }
  if (tiling.triangleCount < 0 || tiling.triangleCount > kMaxTriangles) {
    Fail(reason, CountRange("triangle", tiling.triangleCount, kMaxTriangles));
    return false;
  }
  if (!ReadTable(file, tiling.pointCount, "points", tiling.points, reason) ||
      !ReadTable(file, tiling.lineCount, "lines", tiling.lines, reason) ||
      !ReadTable(file, tiling.triangleCount, "triangles", tiling.triangles, reason)) {
    return false;
  }

  // The face block is optional: fewer than four bytes after the triangles mean none.
  std::int32_t faceCount = 0;
  const long faceCountRead = file.Read(&faceCount, sizeof faceCount);
  if (faceCountRead < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (faceCountRead == long(sizeof faceCount)) {
    if (faceCount < 0 || faceCount > kMaxFaces) {
      Fail(reason, CountRange("face", faceCount, kMaxFaces));
      return false;
    }
    const std::size_t size = std::size_t(faceCount) * sizeof(FaceColor);
    const long got = file.Read(tiling.faceColors.data(), size);
    if (got < 0) {
      Fail(reason, ReadError(errno));
      return false;
    }
    if (std::size_t(got) < size) {
      Fail(reason, "the file ends inside its " + std::to_string(faceCount) + " face colours");
      return false;
    }
    tiling.hasFaceBlock = true;
    tiling.faceCount = faceCount;
  }

  for (std::int32_t i = 0; i < tiling.pointCount; ++i) {
    const TilePoint& p = tiling.points[std::size_t(i)];
    if (!IsFinite(p.base) || !std::isfinite(p.weight) || !IsFinite(p.position)) {
      Fail(reason, "point " + std::to_string(i) + " has a coordinate or weight that is not finite");
      return false;
    }
  }

  const std::int32_t lowest = -MeshPointCountOfKind(tiling.kind);
  const std::int32_t highest = tiling.pointCount - 1;
  const std::string range =
      " (valid: " + std::to_string(lowest) + " to " + std::to_string(highest) + ")";
  auto namesPoint = [&](std::int32_t index) { return index >= lowest && index <= highest; };
  for (std::int32_t l = 0; l < tiling.lineCount; ++l) {
    const TileLine& line = tiling.lines[std::size_t(l)];
    for (std::int32_t end : {line.end0, line.end1}) {
      if (!namesPoint(end)) {
        Fail(reason, "line " + std::to_string(l) + " has end " + std::to_string(end) +
                         ", which names no point" + range);
        return false;
      }
    }
  }
  for (std::int32_t t = 0; t < tiling.triangleCount; ++t) {
    const TileTriangle& triangle = tiling.triangles[std::size_t(t)];
    for (std::int32_t corner : {triangle.corner0, triangle.corner1, triangle.corner2}) {
      if (!namesPoint(corner)) {
        Fail(reason, "triangle " + std::to_string(t) + " has corner " + std::to_string(corner) +
                         ", which names no point" + range);
        return false;
      }
    }
    // A face number may exceed the face count (its colour is then missing) but must fit
    // the colour table.
    if (triangle.face < 0 || triangle.face >= kMaxFaces) {
      Fail(reason, "triangle " + std::to_string(t) + " has face number " +
                       std::to_string(triangle.face) + " (valid: 0 to " +
                       std::to_string(kMaxFaces - 1) + ")");
      return false;
    }
  }
  return true;
}

}  // namespace

int MeshPointCountOfKind(std::int32_t kind) {
  if (kind == kIcosahedral) return kIcosahedralMeshPoints;
  if (kind == kOctahedral) return kOctahedralMeshPoints;
  return 0;
}

int WriteTiling(const TilingDocument& document, const std::string& path) {
  return WriteTiling(document, path, nullptr);
}

bool FormatTiling(const TilingDocument& document, std::string& bytes, std::string* reason) {
  if (!CountsFitTables(document)) {
    Fail(reason, "the tiling's tables are inconsistent");
    return false;
  }
  const std::size_t points = std::size_t(document.pointCount) * kPointRecordSize;
  const std::size_t lines = std::size_t(document.lineCount) * kLineRecordSize;
  const std::size_t triangles = std::size_t(document.triangleCount) * kTriangleRecordSize;
  const std::size_t faces = std::size_t(document.faceCount) * kFaceRecordSize;

  bytes.clear();
  bytes.reserve(kTilingHeaderSize + points + lines + triangles + 4 + faces);
  bytes.append(kTilingMagic, kTilingMagicSize);
  AppendInt32(bytes, document.kind);
  AppendInt32(bytes, document.pointCount);
  AppendInt32(bytes, document.lineCount);
  AppendInt32(bytes, document.triangleCount);
  AppendRecords(bytes, document.userPoints, points);
  AppendRecords(bytes, document.lines.data(), lines);
  AppendRecords(bytes, document.triangles.data(), triangles);
  AppendInt32(bytes, document.faceCount);
  AppendRecords(bytes, document.faceColors.data(), faces);
  return true;
}

int WriteTiling(const TilingDocument& document, const std::string& path, std::string* reason) {
  std::string bytes;
  if (!FormatTiling(document, bytes, reason)) return 0;
  return ReplaceFileContents(path, bytes, reason);
}

int ReadTiling(TilingDocument& document, const std::string& path) {
  return ReadTiling(document, path, nullptr);
}

int ReadTiling(TilingDocument& document, const std::string& path, std::string* reason) {
  auto tiling = std::make_unique<LoadedTiling>();
  if (!ReadAndCheck(path, *tiling, reason)) return 0;

  // The file is sound: only now does the document change.
  const LoadedTiling& t = *tiling;
  if (t.pointCount > 0) {
    std::memcpy(document.userPoints, t.points.data(), t.points.size() * sizeof(TilePoint));
  }
  if (t.lineCount > 0) {
    std::memcpy(document.lines.data(), t.lines.data(), t.lines.size() * sizeof(TileLine));
  }
  if (t.triangleCount > 0) {
    std::memcpy(document.triangles.data(), t.triangles.data(),
                t.triangles.size() * sizeof(TileTriangle));
  }
  document.pointCount = t.pointCount;
  document.lineCount = t.lineCount;
  document.triangleCount = t.triangleCount;
  if (t.hasFaceBlock) {
    document.faceColors = t.faceColors;
    document.faceCount = t.faceCount;
  } else {
    document.faceColors[0] = kDefaultFaceColor;
    document.faceCount = 1;
  }
  // The group, the meshes and the reserved mesh points follow from the kind alone; the
  // stored negative indices name the rebuilt mesh points again.
  if (t.kind == kIcosahedral) {
    document.InitIcosahedral();
  } else {
    document.InitOctahedral();
  }
  return 1;
}

}  // namespace orvalis
