// The export formats as a table: one row per format over one safe writer.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/tiling_document.h"

namespace orvalis {

// One file of an export: where it goes and all of its bytes.
struct ExportFile {
  std::string path;
  std::string bytes;
};

// Formats the document for the output path into the files to write, the file at path last
// (an OBJ export writes its MTL file beside it first). Returns false, with a short English
// reason when reason is given, when the document cannot be exported.
using ExportFormatter = bool (*)(const TilingDocument& document, const std::string& path,
                                 std::vector<ExportFile>& files, std::string* reason);

struct ExportFormat {
  const char* name;      // short name, e.g. "OBJ"
  const char* menuText;  // the File > Export item, e.g. "&OBJ..."
  const char* filter;    // a file dialog filter, e.g. "Wavefront OBJ (*.obj)"
  const char* suffix;    // the file name suffix without its dot, e.g. "obj"
  // Formats for printing: the program warns before writing a surface that is not closed.
  bool warnWhenNotClosed;
  ExportFormatter format;
};

// Every export format, in menu order: SLIDE, OBJ, STL, glTF, 3MF.
std::span<const ExportFormat> ExportFormats();

// The format whose suffix the path's file name ends in (".obj", ".STL", ...; case does not
// matter), or null.
const ExportFormat* ExportFormatForPath(std::string_view path);

// Formats the document and writes each file through ReplaceFileContents, so a file is
// either replaced whole or left as it was. Returns 1 on success, 0 on failure (reason, when
// given, says why). When an OBJ's MTL file has been written and the OBJ file then fails,
// the MTL file gets its old bytes back (or is removed when it did not exist before).
int ExportTiling(const TilingDocument& document, const ExportFormat& format,
                 const std::string& path, std::string* reason = nullptr);

// Writes the files in order, each through ReplaceFileContents; when one fails, the files
// written before it get their old bytes back (or go again when they did not exist). Returns
// 1 on success, 0 on failure (reason, when given, says why).
int WriteExportFiles(const std::vector<ExportFile>& files, std::string* reason = nullptr);

}  // namespace orvalis
