// The export format table and the one writer every export goes through.
#include "io/export_formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/file_status.h"
#include "io/mesh_formats.h"
#include "io/safe_file.h"
#include "io/slide_export.h"
#include "make/tile_parts.h"
#include "surface/surface_mesh.h"

namespace orvalis {
namespace {

constexpr char kDiameterRange[] =
    "the diameter must be a number of millimetres above 0 and at most 1000000";
// Ties the limit spelled out in the message to the constant: a changed limit stops the build until
// the text is changed with it.
static_assert(kMaxDiameterMm == 1e6);

// Returning false lets a caller set the reason and leave in one statement; a null reason is
// allowed and drops the text.
bool Fail(std::string* reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

// True when some triangle does not face the centre: the cosine between its flat normal and
// its centre's direction is above −kMinFacing (a raise's walls stand, and count).
bool SomeTriangleFacesOut(const SurfaceMesh& mesh) {
  for (const auto& tri : mesh.triangles) {
    const Vector3& a = mesh.vertices[tri[0]];
    const Vector3& b = mesh.vertices[tri[1]];
    const Vector3& c = mesh.vertices[tri[2]];
    const Vector3 n = FlatNormal(a, b, c);
    // The sum of the corners points the same way as the triangle's centre, so there is no division
    // by 3; dividing by its own length below removes the scale.
    const double x = double(a.x) + b.x + c.x, y = double(a.y) + b.y + c.y,
                 z = double(a.z) + b.z + c.z;
    const double length = std::sqrt(x * x + y * y + z * z);
    // A triangle whose corners sum to zero has no centre direction, so it is passed over, which
    // also avoids a division by 0.
    if (length > 0.0 && (n.x * x + n.y * y + n.z * z) / length > -kMinFacing) return true;
  }
  return false;
}

// The surface mesh every 3-D format writes (LeaveOutRepeatedCorners), scaled by factor:
// unit-sphere coordinates to the format's unit. A mesh with no triangle, or none that
// faces out, is refused: readers take an empty file for a broken one.
bool BuildMesh(const TilingDocument& document, double factor, SurfaceMesh& mesh,
               std::string* reason) {
  switch (BuildSurfaceMesh(document, mesh)) {
    case SurfaceMeshStatus::Built:
      // Triangles with a repeated corner go before the emptiness test, so a tiling made only of
      // such triangles is refused as having none. Scaling waits until both refusals are past.
      LeaveOutRepeatedCorners(mesh);
      if (mesh.Empty()) return Fail(reason, "the tiling has no triangles to export");
      if (!SomeTriangleFacesOut(mesh)) {
        return Fail(reason, "every triangle of the tiling faces the centre: nothing to export");
      }
      ScaleSurfaceMesh(mesh, factor);
      return true;
    case SurfaceMeshStatus::NotFinite:
      return Fail(reason, "a triangle has a corner whose position is not finite");
  }
  // Reached only by a status that has no case above.
  return Fail(reason, "the tiling cannot be exported");
}

// The path with its file name's suffix (from the last dot on) replaced by newSuffix.
std::string WithSuffix(const std::string& path, const char* newSuffix) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash: "/a.b/ball" has its last dot in the directory, so it
  // becomes "/a.b/ball.mtl" and not "/a.mtl".
  const bool hasSuffix = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasSuffix ? path.substr(0, dot) : path) + newSuffix;
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Millimetres per unit-sphere unit, and metres (glTF's unit).
double Millimetres(const ExportOptions& options) {
  return MillimetresPerUnit(options.diameterMm);
}
// glTF's unit is the metre: a sphere of 100 mm diameter has 50 mm per unit, hence 0.05.
double Metres(const ExportOptions& options) {
  return MillimetresPerUnit(options.diameterMm) / 1000.0;
}

// Takes the document directly, without the surface mesh or the diameter, and has no failure to
// report; the two unused parameters are there to fit ExportFormatter.
bool ExportSlideFiles(const TilingDocument& document, const std::string& path,
                      const ExportOptions& /*options*/, std::vector<ExportFile>& files,
                      std::string* /*reason*/) {
  std::string text;
  FormatSlide(document, text);
  files.push_back({path, std::move(text)});
  return true;
}

bool ExportObjFiles(const TilingDocument& document, const std::string& path,
                    const ExportOptions& options, std::vector<ExportFile>& files,
                    std::string* reason) {
  SurfaceMesh mesh;
  if (!BuildMesh(document, Millimetres(options), mesh, reason)) return false;
  const std::string library = WithSuffix(path, ".mtl");
  // The MTL file must come before the file at path, which WriteExportFiles treats as the last. The
  // OBJ text gets the library's bare file name, without directories, so the pair can be moved
  // together.
  files.push_back({library, FormatMtl(mesh)});
  files.push_back({path, FormatObj(mesh, FileName(library))});
  return true;
}

// Gives FormatStl, which returns its bytes and cannot report failure, the signature that
// ExportMeshFile expects of Make.
bool FormatStlBytes(const SurfaceMesh& mesh, std::string& bytes) {
  bytes = FormatStl(mesh);
  return true;
}

// The single-file mesh formats: the surface mesh in the unit Scale gives, then Make's bytes
// for the file at path.
template <bool (*Make)(const SurfaceMesh&, std::string&), double (*Scale)(const ExportOptions&)>
bool ExportMeshFile(const TilingDocument& document, const std::string& path,
                    const ExportOptions& options, std::vector<ExportFile>& files,
                    std::string* reason) {
  // Make and Scale are template arguments, not captured values, so each instantiation is a plain
  // function whose address fits the table's format pointer.
  SurfaceMesh mesh;
  if (!BuildMesh(document, Scale(options), mesh, reason)) return false;
  std::string bytes;
  if (!Make(mesh, bytes)) return Fail(reason, "the file's writer failed");
  files.push_back({path, std::move(bytes)});
  return true;
}

// Suffixes must be in lower case, since ExportFormatForPath lowers only the path's letters. The
// row order is the menu order.
constexpr std::array<ExportFormat, 5> kFormats = {{
    {"SLIDE", "&SLIDE...", "SLF files (*.slf)", "slf", false, false, &ExportSlideFiles},
    {"OBJ", "&OBJ...", "Wavefront OBJ (*.obj)", "obj", false, true, &ExportObjFiles},
    {"STL", "S&TL...", "Binary STL (*.stl)", "stl", true, true,
     &ExportMeshFile<FormatStlBytes, Millimetres>},
    {"glTF", "&glTF...", "glTF binary (*.glb)", "glb", false, true,
     &ExportMeshFile<FormatGlb, Metres>},
    {"3MF", "&3MF...", "3D Manufacturing Format (*.3mf)", "3mf", true, true,
     &ExportMeshFile<Format3mf, Millimetres>},
}};

// The whole of a regular file at path; false when there is none or it cannot be read.
bool ReadRegularFile(const std::string& path, std::string& bytes) {
  std::error_code error;
  // With the error code argument a failed lookup gives false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Changes only the ASCII letters, whatever the locale.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

std::span<const ExportFormat> ExportFormats() {
  return kFormats;
}

std::string ExportFormatDescription(const ExportFormat& format) {
  const std::string filter = format.filter;
  // The filter is cut at its first " (", so "Wavefront OBJ (*.obj)" leaves "Wavefront OBJ"; a
  // filter without one would be kept whole.
  return std::string(format.name) + ": " + filter.substr(0, filter.find(" ("));
}

const ExportFormat* ExportFormatForPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  // The dot is sought in the file name alone, so a directory such as "v1.stl/" never chooses a
  // format.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return nullptr;
  const std::string_view suffix = name.substr(dot + 1);
  for (const ExportFormat& format : kFormats) {
    const std::string_view candidate = format.suffix;
    // Equal lengths are required first, which keeps the loop below inside candidate and stops "st"
    // from matching "stl".
    if (candidate.size() != suffix.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < suffix.size() && same; ++i)
      same = Lower(suffix[i]) == candidate[i];
    if (same) return &format;
  }
  return nullptr;
}

int WriteExportFiles(const std::vector<ExportFile>& files, std::string* reason) {
  // Should a later file fail, each written one gets its old bytes back, or goes again when
  // it did not exist.
  struct Earlier {
    std::string path;
    bool existed;
    std::string bytes;
  };
  std::vector<Earlier> written;
  for (const ExportFile& file : files) {
    Earlier before{file.path, false, {}};
    // The last file's old bytes are not read: once it is written, nothing is left that could fail
    // and call for them. An export of a single file therefore reads nothing back.
    if (&file != &files.back()) before.existed = ReadRegularFile(file.path, before.bytes);
    if (!ReplaceFileContents(file.path, file.bytes, reason)) {
      // The failing file is not in written, and ReplaceFileContents has left it as it was, so only
      // the files before it are undone.
      for (const Earlier& e : written) {
        if (e.existed) {
          // No reason is passed here, so the message of the failure that started the undoing stays
          // in place.
          ReplaceFileContents(e.path, e.bytes);
        } else {
          std::remove(e.path.c_str());
        }
      }
      return 0;
    }
    written.push_back(std::move(before));
  }
  return 1;
}

std::string ReplacedFile(const std::vector<ExportFile>& files, const std::string& keep) {
  const std::string kept = AbsolutePath(keep);
  for (const ExportFile& file : files) {
    // Comparing absolute paths works even for a file that does not exist yet; SameFile adds the
    // case of two different paths that lead to one file.
    if (AbsolutePath(file.path) == kept || SameFile(file.path, keep)) {
      return file.path + " would replace " + keep + ", the file the export is made from";
    }
  }
  return "";
}

int ExportTiling(const TilingDocument& document, const ExportFormat& format,
                 const std::string& path, const ExportOptions& options, std::string* reason) {
  // Checked before the formatter runs, because formatters take the diameter as already valid and
  // scale by it.
  if (!IsValidDiameter(options.diameterMm)) {
    Fail(reason, kDiameterRange);
    return 0;
  }
  std::vector<ExportFile> files;
  // The formatter only fills files in memory, so a tiling it refuses leaves the disk untouched.
  if (!format.format(document, path, options, files, reason)) return 0;
  // Companion files go first (an OBJ's MTL file).
  return WriteExportFiles(files, reason);
}

std::string SizeNote(const char* what, double x, double y, double z) {
  // Only the largest side matters, and a side exactly at the limit still fits.
  if (!(std::max({x, y, z}) > kUsualBedMm)) return "";
  char text[256];
  // A long name in what is cut to fit the buffer, not written past its end.
  std::snprintf(text, sizeof text,
                "%s is %.0f × %.0f × %.0f mm, larger than %.0f mm: more than most print beds "
                "take",
                what, x, y, z, kUsualBedMm);
  return text;
}

std::string ExportSizeNote(const TilingDocument& document, const ExportFormat& format,
                           const ExportOptions& options) {
  SurfaceMesh mesh;
  // The sized test comes first, so a format without a real size, such as SLIDE, returns without
  // building a mesh.
  if (!format.sized || BuildSurfaceMesh(document, mesh) != SurfaceMeshStatus::Built ||
      mesh.Empty()) {
    return "";
  }
  ScaleSurfaceMesh(mesh, Millimetres(options));
  // Both corners of the box start at the first vertex and not at zero, so the box never takes in
  // the origin unless the vertices do.
  Vector3 low = mesh.vertices.front(), high = low;
  for (const Vector3& v : mesh.vertices) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  const std::string note =
      SizeNote("The ball", double(high.x) - low.x, double(high.y) - low.y, double(high.z) - low.z);
  // An empty note must stay empty, since callers read "" as nothing to say.
  return note.empty() ? note : note + "; a tile kit prints it in pieces";
}

int ExportTiling(const TilingDocument& document, const ExportFormat& format,
                 const std::string& path, std::string* reason) {
  return ExportTiling(document, format, path, ExportOptions{}, reason);
}

}  // namespace orvalis
