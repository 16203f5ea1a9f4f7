// The documents that list the export formats (both programs' --help, the manual pages and the
// AppStream text) against the format table they are made from.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "io/export_formats.h"
#include "io/net_export.h"

namespace orvalis {
namespace {

// What command prints on standard output; "" when it cannot run.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of the description, tags and line breaks of the XML left out.
std::string AppStreamDescription(const std::string& xml) {
  const std::size_t from = xml.find("<description>"), to = xml.find("</description>");
  if (from == std::string::npos || to == std::string::npos) return "";
  std::string text;
  bool inTag = false;
  for (std::size_t i = from; i < to; ++i) {
    if (xml[i] == '<') inTag = true;
    if (!inTag && xml[i] != '\n') text += xml[i];
    if (xml[i] == '>') inTag = false;
  }
  return text;
}

// Every row of the format table and every paper net format is named with its description and
// its file name suffix.
void ExpectEveryFormat(const std::string& document, const std::string& what) {
  ASSERT_FALSE(document.empty()) << what;
  for (const ExportFormat& format : ExportFormats()) {
    EXPECT_NE(document.find(ExportFormatDescription(format)), std::string::npos)
        << what << " does not name " << format.name << ":\n"
        << document;
    EXPECT_NE(document.find(std::string(".") + format.suffix), std::string::npos)
        << what << " does not give the suffix of " << format.name;
  }
  for (const NetFormat& format : NetFormats()) {
    EXPECT_NE(document.find(format.description), std::string::npos)
        << what << " does not name the paper net's ." << format.suffix << ":\n"
        << document;
    EXPECT_NE(document.find(std::string(".") + format.suffix), std::string::npos) << what;
  }
}

TEST(DocsTest, EveryExportFormatIsListed) {
  ASSERT_FALSE(ExportFormats().empty());
  ExpectEveryFormat(Output(ORVALIS_CONVERT_PATH " --help"), "orvalis-convert --help");
  ExpectEveryFormat(Output("env -u DISPLAY -u WAYLAND_DISPLAY " ORVALIS_PROGRAM " --help"),
                    "orvalis --help");
  for (const char* page : {"orvalis-convert.1", "orvalis.1"}) {
    // As man shows it, wide enough that no description is broken over two lines.
    ExpectEveryFormat(Output("LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l " ORVALIS_MAN_DIR "/" +
                             std::string(page) + " 2>/dev/null"),
                      std::string("man ") + page);
  }
  ExpectEveryFormat(AppStreamDescription(FileText(ORVALIS_METAINFO)), "the AppStream text");
}

}  // namespace
}  // namespace orvalis
