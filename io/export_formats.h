// The export formats as a table: one row per format over one safe writer.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/model_size.h"
#include "model/tiling_document.h"

namespace orvalis {

// How the 3-D exports are written. The sphere's diameter gives the model its real size:
// STL, OBJ and 3MF are written in millimetres (the unit sphere scaled by diameter / 2), glTF
// in metres, its own unit. SLIDE keeps the unit sphere.
struct ExportOptions {
  double diameterMm = kDefaultDiameterMm;

  bool operator==(const ExportOptions&) const = default;
};

// One file of an export: where it goes and all of its bytes.
struct ExportFile {
  std::string path;
  std::string bytes;
};

// Formats the document for the output path into the files to write, the file at path last
// (an OBJ export writes its MTL file beside it first). Returns false, with a short English
// reason when reason is given, when the document cannot be exported. The options' diameter
// has been checked (IsValidDiameter).
using ExportFormatter = bool (*)(const TilingDocument& document, const std::string& path,
                                 const ExportOptions& options, std::vector<ExportFile>& files,
                                 std::string* reason);

struct ExportFormat {
  const char* name;      // short name, e.g. "OBJ"
  const char* menuText;  // the File > Export item, e.g. "&OBJ..."
  const char* filter;    // a file dialog filter, e.g. "Wavefront OBJ (*.obj)"
  const char* suffix;    // the file name suffix without its dot, e.g. "obj"
  // Formats for printing: the program warns before writing a surface that is not closed.
  bool warnWhenNotClosed;
  // Formats with a real size: the export options' diameter applies to them.
  bool sized;
  ExportFormatter format;
};

// Every export format, in menu order: SLIDE, OBJ, STL, glTF, 3MF.
std::span<const ExportFormat> ExportFormats();

// The format as the program's help and manual pages name it: its short name and the
// description of its file dialog filter, "OBJ: Wavefront OBJ".
std::string ExportFormatDescription(const ExportFormat& format);

// The format whose suffix the path's file name ends in (".obj", ".STL", ...; case does not
// matter), or null.
const ExportFormat* ExportFormatForPath(std::string_view path);

// Formats the document and writes each file through ReplaceFileContents, so a file is
// either replaced whole or left as it was. Every 3-D format writes the same triangles (the
// surface mesh less the triangles with a repeated corner, LeaveOutRepeatedCorners), and
// refuses a tiling with none of them, or none that faces out, writing nothing. Returns 1 on
// success, 0 on failure (reason, when given, says why; a diameter that IsValidDiameter refuses
// writes nothing). When an OBJ's MTL file has been written and the OBJ file then fails, the MTL
// file gets its old bytes back (or is removed when it did not exist before).
int ExportTiling(const TilingDocument& document, const ExportFormat& format,
                 const std::string& path, const ExportOptions& options,
                 std::string* reason = nullptr);
// The same with the default options (a sphere of kDefaultDiameterMm).
int ExportTiling(const TilingDocument& document, const ExportFormat& format,
                 const std::string& path, std::string* reason = nullptr);

// The note for an export that a usual print bed cannot take: when the ball (the formats with a
// real size, at the options' diameter) is larger than kUsualBedMm in any direction, "The ball
// is X × Y × Z mm, larger than 250 mm: more than most print beds take; a tile kit prints it
// in pieces"; else "".
std::string ExportSizeNote(const TilingDocument& document, const ExportFormat& format,
                           const ExportOptions& options);
// The same note for any box, what naming it ("The ball", "part-01.stl"); "" when it fits.
std::string SizeNote(const char* what, double xMm, double yMm, double zMm);

// Writes every file through ReplaceFileContents, in order; should one fail, those written
// before it get their old bytes back (or go again when they did not exist). Returns 1 on
// success, 0 on failure with reason.
int WriteExportFiles(const std::vector<ExportFile>& files, std::string* reason = nullptr);

// "" when no file of files is keep; else why not, naming the file: the same path, or the same
// file through a link (device and inode, where both exist). Checked before anything is
// written, so that an export never replaces the file it is made from.
std::string ReplacedFile(const std::vector<ExportFile>& files, const std::string& keep);

}  // namespace orvalis
