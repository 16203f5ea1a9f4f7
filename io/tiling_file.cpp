// Writing and reading the .til tiling file; a file is checked completely before it is loaded.
#include "io/tiling_file.h"

#include <fcntl.h>
#include <sys/stat.h>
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

#include "geometry/symmetry_kind.h"
#include "io/file_status.h"
#include "io/safe_file.h"
#include "model/document_invariants.h"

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

void Fail(std::string* reason, const std::string& text) {
  if (reason) *reason = text;
}

// Fails with problem unless it is empty.
bool Passes(const std::string& problem, std::string* reason) {
  if (problem.empty()) return true;
  Fail(reason, problem);
  return false;
}

void AppendInt32(std::string& out, std::int32_t value) {
  char bytes[4];
  std::memcpy(bytes, &value, 4);
  out.append(bytes, 4);
}

void AppendRecords(std::string& out, const void* records, std::size_t size) {
  if (size > 0) out.append(static_cast<const char*>(records), size);
}

// A read-only file that closes itself. Only a regular file is opened: a named pipe would
// block the open (and the reads) until some other program writes to it, a device may never
// end, and a folder holds no tiling. The kind is asked before opening, so that a device is
// not even opened, and again of the open file, in case the path changed in between; the
// open does not wait for a pipe's writer.
class InputFile {
 public:
  explicit InputFile(const std::string& path) {
    const FileKind kind = KindOf(path);
    if (kind != FileKind::Regular && kind != FileKind::Missing && kind != FileKind::Unknown) {
      problem_ = NotARegularFile(path);
      return;
    }
    fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat info {};
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      problem_ = "not a regular file";
      close(fd_);
      fd_ = -1;
    }
  }
  ~InputFile() {
    if (fd_ >= 0) close(fd_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Why a file that exists was not opened: it is not a regular file ("" otherwise).
  const std::string& Problem() const { return problem_; }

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
  std::string problem_;
  int fd_ = -1;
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

std::string ReadError(int error) {
  return "cannot read the file (" + std::generic_category().message(error) + ")";
}

// Reads size bytes into buffer; false with a reason on a read error or when the file ends
// first, the latter described by shortText.
bool ReadExactly(InputFile& file, void* buffer, std::size_t size, const std::string& shortText,
                 std::string* reason) {
  const long got = file.Read(buffer, size);
  if (got < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (std::size_t(got) < size) {
    Fail(reason, shortText);
    return false;
  }
  return true;
}

// Reads count records of T into table; false with a reason when the file is shorter.
template <typename T>
bool ReadTable(InputFile& file, std::int32_t count, const char* what, std::vector<T>& table,
               std::string* reason) {
  table.resize(std::size_t(count));
  return ReadExactly(file, table.data(), std::size_t(count) * sizeof(T),
                     "the file ends inside its " + std::to_string(count) + " " + what, reason);
}

bool OpenFile(InputFile& file, std::string* reason) {
  if (file.IsOpen()) return true;
  if (!file.Problem().empty()) {
    Fail(reason, file.Problem());
    return false;
  }
  Fail(reason, "cannot open the file (" + std::generic_category().message(errno) + ")");
  return false;
}

bool ReadMagic(InputFile& file, std::string* reason) {
  char magic[kTilingMagicSize];
  const long got = file.Read(magic, sizeof magic);
  if (got < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (got < kTilingMagicSize || std::memcmp(magic, kTilingMagic, kTilingMagicSize) != 0) {
    Fail(reason, "not a tiling file");
    return false;
  }
  return true;
}

// The kind and the three table counts, each checked before any size is computed from it,
// so no count times record size can overflow.
bool ReadHeader(InputFile& file, LoadedTiling& tiling, std::string* reason) {
  std::int32_t header[4];
  if (!ReadExactly(file, header, sizeof header, "the file ends inside its header", reason)) {
    return false;
  }
  tiling.kind = header[0];
  tiling.pointCount = header[1];
  tiling.lineCount = header[2];
  tiling.triangleCount = header[3];
  if (FindSymmetryKind(tiling.kind) == nullptr) {
    Fail(reason, "unknown symmetry kind " + std::to_string(tiling.kind) + " (expected 1 to " +
                     std::to_string(SymmetryKinds().size()) + ")");
    return false;
  }
  return Passes(CheckCount("point", tiling.pointCount, kMaxUserPoints), reason) &&
         Passes(CheckCount("line", tiling.lineCount, kMaxLines), reason) &&
         Passes(CheckCount("triangle", tiling.triangleCount, kMaxTriangles), reason);
}

bool ReadTables(InputFile& file, LoadedTiling& tiling, std::string* reason) {
  return ReadTable(file, tiling.pointCount, "points", tiling.points, reason) &&
         ReadTable(file, tiling.lineCount, "lines", tiling.lines, reason) &&
         ReadTable(file, tiling.triangleCount, "triangles", tiling.triangles, reason);
}

// The face block is optional: fewer than four bytes after the triangles mean none.
bool ReadFaceBlock(InputFile& file, LoadedTiling& tiling, std::string* reason) {
  std::int32_t faceCount = 0;
  const long got = file.Read(&faceCount, sizeof faceCount);
  if (got < 0) {
    Fail(reason, ReadError(errno));
    return false;
  }
  if (got < long(sizeof faceCount)) return true;
  if (!Passes(CheckCount("face", faceCount, kMaxFaces), reason) ||
      !ReadExactly(file, tiling.faceColors.data(), std::size_t(faceCount) * sizeof(FaceColor),
                   "the file ends inside its " + std::to_string(faceCount) + " face colours",
                   reason)) {
    return false;
  }
  tiling.hasFaceBlock = true;
  tiling.faceCount = faceCount;
  return true;
}

// Every record against the tables of the file and the mesh points of its kind.
bool CheckRecords(const LoadedTiling& tiling, std::string* reason) {
  return Passes(
      CheckTableRecords(
          {MeshPointCountOfKind(tiling.kind), {}, tiling.points, tiling.lines, tiling.triangles}),
      reason);
}

// Reads the file into tiling and checks it; nothing outside tiling is touched.
bool ReadAndCheck(const std::string& path, LoadedTiling& tiling, std::string* reason) {
  InputFile file(path);
  return OpenFile(file, reason) && ReadMagic(file, reason) && ReadHeader(file, tiling, reason) &&
         ReadTables(file, tiling, reason) && ReadFaceBlock(file, tiling, reason) &&
         CheckRecords(tiling, reason);
}

}  // namespace

int MeshPointCountOfKind(std::int32_t kind) {
  const SymmetryKind* k = FindSymmetryKind(kind);
  return k != nullptr ? k->meshPointCount : 0;
}

int WriteTiling(const TilingDocument& document, const std::string& path) {
  return WriteTiling(document, path, nullptr);
}

void FormatTiling(const TilingDocument& document, std::string& bytes) {
  const std::size_t points = std::size_t(document.pointCount()) * kPointRecordSize;
  const std::size_t lines = std::size_t(document.lineCount()) * kLineRecordSize;
  const std::size_t triangles = std::size_t(document.triangleCount()) * kTriangleRecordSize;
  const std::size_t faces = std::size_t(document.faceCount()) * kFaceRecordSize;

  bytes.clear();
  bytes.reserve(kTilingHeaderSize + points + lines + triangles + 4 + faces);
  bytes.append(kTilingMagic, kTilingMagicSize);
  AppendInt32(bytes, document.Group().kind);
  AppendInt32(bytes, document.pointCount());
  AppendInt32(bytes, document.lineCount());
  AppendInt32(bytes, document.triangleCount());
  AppendRecords(bytes, document.UserPoints(), points);
  AppendRecords(bytes, document.lines().data(), lines);
  AppendRecords(bytes, document.triangles().data(), triangles);
  AppendInt32(bytes, document.faceCount());
  AppendRecords(bytes, document.faceColors().data(), faces);
}

std::string DocumentStateBytes(const TilingDocument& document) {
  std::string bytes;
  FormatTiling(document, bytes);
  AppendRecords(bytes, &document.Point(-document.meshPointCount()),
                std::size_t(document.meshPointCount()) * sizeof(TilePoint));
  return bytes;
}

int WriteTiling(const TilingDocument& document, const std::string& path, std::string* reason) {
  std::string bytes;
  FormatTiling(document, bytes);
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
  document.ReplaceUserTables(t.points, t.lines, t.triangles);
  if (t.hasFaceBlock) {
    // Every slot, also those beyond the count: a face number may run ahead of it.
    document.ReplaceFaceColors(t.faceColors, t.faceCount);
  } else {
    document.ReplaceFaceColors(std::span(&kDefaultFaceColor, 1), 1);
  }
  // The group, the meshes and the reserved mesh points follow from the kind alone (checked
  // above); the stored negative indices name the rebuilt mesh points again.
  document.Init(t.kind);
  return 1;
}

}  // namespace orvalis
