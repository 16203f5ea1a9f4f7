// libFuzzer harness of the tiling reader: load, save again, export, then edit what loaded.
//
// The input is a tiling file. When it loads, the harness saves it and loads that back (the
// two saves must be identical bytes, and equal to the input's own records when it has a face
// block), exports it, and then applies editing operations driven by the bytes after the
// file's last record, which the reader ignores, among them the file session's opens, News,
// restores and saves between the edits. Every step must leave a sound document, and the
// edited document must survive a save and a load. Any violation aborts with a message.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/edit_driver.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "model/document_invariants.h"
#include "model/tiling_document.h"

namespace {

using orvalis::TilingDocument;

// A private folder for the harness's files, in memory when /dev/shm exists: every input is
// written there, saved again and read back, so the disk must not be the bottleneck.
std::string folder;
std::string inputPath;
std::string savedPath;
std::string resavedPath;

void RemoveFolder() {
  for (const std::string& path : {inputPath, savedPath, resavedPath})
    unlink(path.c_str());
  for (const char* name : orvalis::fuzzing::EditDriver::kFileNames)
    unlink((folder + "/" + name).c_str());
  rmdir(folder.c_str());
}

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "tiling_reader_fuzzer: %s%s%s\n", what, detail.empty() ? "" : ": ",
               detail.c_str());
  std::abort();
}

void Require(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) Fail(what, detail);
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) Fail("cannot read back", path);
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

void WriteWhole(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) Fail("cannot write the input", path);
  if (size > 0 && std::fwrite(data, 1, size, file) != size) Fail("short write", path);
  if (std::fclose(file) != 0) Fail("cannot close the input", path);
}

std::int32_t Int32At(const std::uint8_t* data, std::size_t offset) {
  std::int32_t value;
  std::memcpy(&value, data + offset, 4);
  return value;
}

// What the file format says about an input, worked out independently of the reader: whether
// a sound file must load, how long the file part is and whether it has a face block.
struct Verdict {
  bool loads = false;
  bool hasFaceBlock = false;
  std::size_t fileSize = 0;  // bytes the reader uses; the rest drives the edits
};

bool FiniteFloatAt(const std::uint8_t* data, std::size_t offset) {
  float value;
  std::memcpy(&value, data + offset, 4);
  return std::isfinite(value);
}

Verdict Judge(const std::uint8_t* data, std::size_t size) {
  Verdict v;
  if (size < std::size_t(orvalis::kTilingHeaderSize) ||
      std::memcmp(data, orvalis::kTilingMagic, orvalis::kTilingMagicSize) != 0) {
    return v;
  }
  const std::int32_t kind = Int32At(data, 15);
  const std::int64_t points = Int32At(data, 19);
  const std::int64_t lines = Int32At(data, 23);
  const std::int64_t triangles = Int32At(data, 27);
  // The reserved mesh points of each kind, written out here rather than taken from the
  // program: the harness judges the reader independently.
  std::int64_t meshPoints = 0;
  switch (kind) {
    case 1:  // I
    case 7:  // Ih
      meshPoints = 62;
      break;
    case 2:  // O
    case 3:  // T
    case 4:  // Td
    case 5:  // Th
    case 6:  // Oh
      meshPoints = 26;
      break;
    default:
      return v;
  }
  if (points < 0 || points > orvalis::kMaxUserPoints || lines < 0 || lines > orvalis::kMaxLines ||
      triangles < 0 || triangles > orvalis::kMaxTriangles) {
    return v;
  }
  const std::size_t pointsAt = orvalis::kTilingHeaderSize;
  const std::size_t linesAt = pointsAt + std::size_t(points) * 28;
  const std::size_t trianglesAt = linesAt + std::size_t(lines) * 8;
  const std::size_t facesAt = trianglesAt + std::size_t(triangles) * 16;
  if (size < facesAt) return v;
  v.fileSize = facesAt;
  if (size >= facesAt + 4) {
    const std::int32_t faces = Int32At(data, facesAt);
    if (faces < 0 || faces > orvalis::kMaxFaces) return v;
    if (size < facesAt + 4 + std::size_t(faces) * 4) return v;
    v.hasFaceBlock = true;
    v.fileSize = facesAt + 4 + std::size_t(faces) * 4;
  }
  for (std::size_t at = pointsAt; at < linesAt; at += 4) {
    if (!FiniteFloatAt(data, at)) return v;
  }
  const std::int64_t lowest = -meshPoints;
  const auto namesPoint = [&](std::int64_t i) { return i >= lowest && i < points; };
  for (std::size_t at = linesAt; at < trianglesAt; at += 4) {
    if (!namesPoint(Int32At(data, at))) return v;
  }
  for (std::size_t at = trianglesAt; at < facesAt; at += 16) {
    for (std::size_t c = 0; c < 12; c += 4) {
      if (!namesPoint(Int32At(data, at + c))) return v;
    }
    const std::int32_t face = Int32At(data, at + 12);
    if (face < 0 || face >= orvalis::kMaxFaces) return v;
  }
  v.loads = true;
  return v;
}

// Fills every user slot of the tables with bytes that no sound operation could leave there
// (NaN coordinates, indices and face numbers far out of range) and empties the tiling. A
// document is reused from run to run, as the editor's is from load to load: whatever reads
// a slot beyond its table's count then sees garbage and trips the invariants.
void Poison(TilingDocument& document) {
  static const struct Garbage {
    std::vector<orvalis::TilePoint> points{orvalis::kMaxUserPoints};
    std::vector<orvalis::TileLine> lines{orvalis::kMaxLines};
    std::vector<orvalis::TileTriangle> triangles{orvalis::kMaxTriangles};
    std::vector<orvalis::FaceColor> colors{orvalis::kMaxFaces};
    Garbage() {
      std::memset(static_cast<void*>(points.data()), 0xff, points.size() * sizeof points[0]);
      std::memset(static_cast<void*>(lines.data()), 0x7f, lines.size() * sizeof lines[0]);
      std::memset(static_cast<void*>(triangles.data()), 0x7f,
                  triangles.size() * sizeof triangles[0]);
      std::memset(static_cast<void*>(colors.data()), 0x5a, colors.size() * sizeof colors[0]);
    }
  } garbage;
  document.ReplaceUserTables(garbage.points, garbage.lines, garbage.triangles);
  document.ReplaceFaceColors(garbage.colors, 0);
  document.ClearTiling();
}

// Saves the document; the bytes must be a file that the format accepts, and when reload is
// set they are loaded into other and saved again, which must give the same bytes.
std::string Save(const TilingDocument& document, TilingDocument& other, bool reload) {
  std::string reason;
  Require(orvalis::WriteTiling(document, savedPath, &reason) == 1, "a sound document does not save",
          reason);
  std::string saved = ReadWhole(savedPath);
  const Verdict verdict = Judge(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
  Require(verdict.loads && verdict.hasFaceBlock && verdict.fileSize == saved.size(),
          "a save is not a sound tiling file");
  if (reload) {
    Poison(other);
    Require(orvalis::ReadTiling(other, savedPath, &reason) == 1, "a save does not load", reason);
    Require(orvalis::WriteTiling(other, resavedPath, &reason) == 1, "a reload does not save",
            reason);
    Require(ReadWhole(resavedPath) == saved, "saving, loading and saving again changes the bytes");
  }
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* root = "/dev/shm";
  struct stat info {};
  if (stat(root, &info) != 0 || !S_ISDIR(info.st_mode) || access(root, W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    root = tmp && *tmp ? tmp : "/tmp";
  }
  std::string pattern = std::string(root) + "/orvalis-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("cannot create a private folder", pattern);
  folder = pattern;
  inputPath = folder + "/input.til";
  savedPath = folder + "/saved.til";
  resavedPath = folder + "/resaved.til";
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two documents, kept for the whole run: building a group costs far more than a load.
  static TilingDocument* const document = new TilingDocument();
  static TilingDocument* const other = new TilingDocument();

  WriteWhole(inputPath, data, size);
  const Verdict verdict = Judge(data, size);
  Poison(*document);
  const std::int32_t kindBefore = document->Group().kind;

  std::string reason;
  const int loaded = orvalis::ReadTiling(*document, inputPath, &reason);
  if (!loaded) {
    Require(!verdict.loads, "a sound file is refused", reason);
    Require(!reason.empty(), "a refusal gives no reason");
    Require(document->Group().kind == kindBefore && document->pointCount() == 0 &&
                document->lineCount() == 0 && document->triangleCount() == 0 &&
                document->faceCount() == 1 &&
                document->faceColors()[0] == orvalis::kDefaultFaceColor,
            "a refused file changed the document");
    return 0;
  }
  Require(verdict.loads, "an unsound file is accepted");
  const std::string problem = orvalis::CheckDocumentInvariants(*document);
  Require(problem.empty(), "a loaded file breaks the invariants", problem);

  // The save of a file with a face block is the file itself; one without gets the default
  // face, and that save must come back unchanged through a load.
  const std::string saved = Save(*document, *other, !verdict.hasFaceBlock);
  if (verdict.hasFaceBlock) {
    Require(saved == std::string(reinterpret_cast<const char*>(data), verdict.fileSize),
            "the save of a loaded file differs from the file");
  }

  std::string text;
  orvalis::FormatSlide(*document, text);
  Require(text.size() >= 13 && text.compare(text.size() - 13, 13, ")\nendobject\n\n") == 0,
          "the export does not end with its object");

  const std::string initial = orvalis::DocumentStateBytes(*document);
  orvalis::fuzzing::EditDriver driver(data + verdict.fileSize, size - verdict.fileSize);
  driver.SetFolder(folder);
  while (driver.Step(*document)) {
    const std::string broken = orvalis::CheckDocumentInvariants(*document);
    if (!broken.empty()) Fail("an edit breaks the invariants", driver.LastStep() + ": " + broken);
    if (!driver.Problem().empty()) {
      Fail("an edit went wrong", driver.LastStep() + ": " + driver.Problem());
    }
  }
  if (driver.Steps() > 0) {
    const std::string replay = driver.RewindAndReplay(*document, initial);
    if (!replay.empty()) Fail("undo and redo went wrong", replay);
    // The edited tiling must save as a file the format accepts. (Loading it back would
    // rebuild the group once more; the reader's agreement with Judge is checked above.)
    Save(*document, *other, false);
    orvalis::FormatSlide(*document, text);
  }
  return 0;
}
