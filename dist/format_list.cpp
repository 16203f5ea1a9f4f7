// orvalis-format-list: a build-time helper that writes a manual page or the AppStream text
// with the export formats of the format table and the paper net's formats where its template's
// marker line stands.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "io/export_formats.h"
#include "io/net_export.h"
#include "io/xml_text.h"

namespace {

// The template's line that the list replaces, inside a comment of the page's language.
constexpr char kMarker[] = "EXPORT-FORMATS";

// Each format as a tagged paragraph, the suffix in bold, then its description; no space
// between the paragraphs.
std::string RoffList() {
  std::string out = ".PD 0\n";
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats()) {
    out += ".TP\n.B ." + std::string(format.suffix) + "\n" +
           orvalis::ExportFormatDescription(format) + "\n";
  }
  for (const orvalis::NetFormat& format : orvalis::NetFormats())
    out += ".TP\n.B ." + std::string(format.suffix) + "\n" + format.description + "\n";
  return out + ".PD\n";
}

// An AppStream list, indented as the marker line is.
std::string AppStreamList(const std::string& indent) {
  std::string out = indent + "<ul>\n";
  for (const orvalis::ExportFormat& format : orvalis::ExportFormats()) {
    out += indent + "  <li>" + orvalis::XmlEscaped(orvalis::ExportFormatDescription(format)) +
           " (." + format.suffix + ")</li>\n";
  }
  for (const orvalis::NetFormat& format : orvalis::NetFormats()) {
    out += indent + "  <li>" + orvalis::XmlEscaped(format.description) + " (." + format.suffix +
           ")</li>\n";
  }
  return out + indent + "</ul>\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool roff = argc == 4 && std::strcmp(argv[1], "roff") == 0;
  const bool appstream = argc == 4 && std::strcmp(argv[1], "appstream") == 0;
  if (!roff && !appstream) {
    std::fputs("usage: orvalis-format-list roff|appstream TEMPLATE OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "orvalis-format-list: cannot read %s\n", argv[2]);
    return 1;
  }
  std::ostringstream out;
  std::string line;
  bool listed = false;
  while (std::getline(in, line)) {
    if (line.find(kMarker) == std::string::npos) {
      out << line << '\n';
      continue;
    }
    out << (roff ? RoffList() : AppStreamList(line.substr(0, line.find_first_not_of(' '))));
    listed = true;
  }
  if (!listed) {
    std::fprintf(stderr, "orvalis-format-list: %s has no %s line\n", argv[2], kMarker);
    return 1;
  }
  std::ofstream file(argv[3], std::ios::binary);
  file << out.str();
  file.close();
  if (!file) {
    std::fprintf(stderr, "orvalis-format-list: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
