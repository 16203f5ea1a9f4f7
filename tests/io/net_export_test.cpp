// The paper net's files: SVG pages read back and rendered by rsvg-convert, the PDF read by
// poppler's pdfinfo and pdftoppm, and the refusals.
#include "io/net_export.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <set>

#include "file_fixtures.h"
#include "net_checks.h"
#include "support/net_tilings.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::ScratchFolder;

// The written coordinates keep five decimals of a millimetre: shapes that share a side may
// seem to overlap by the rounding, and sides may stray by it.
constexpr double kWrittenTolerance = 2e-5;

// The default status of -1 stands both for a pipe that could not be opened and for a command that
// did not end by exiting, so a test against 0 catches either.
struct CommandRun {
  int status = -1;
  std::string output;
};

// Runs the command through the shell with its error output folded into the same text, so a failed
// assertion can print what the tool complained of.
CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  // The pipe is drained before pclose: a child with more output than the pipe holds would
  // otherwise never finish writing normally.
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.output.append(buffer, n);
  const int status = pclose(pipe);
  // pclose returns a wait status, not an exit code. A program that is not installed makes the
  // shell exit with 127, which the tests that probe for a tool take as a reason to skip.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::unique_ptr<TilingDocument> StarTiling() {
  auto document = testing::MakeDocument();
  testing::BuildStarTiling(*document);
  return document;
}

// What an SVG page says about its pieces.
struct SvgPage {
  std::set<std::string> layers;
  // A list, not a set, so that a piece number written twice on a page stays visible to the
  // uniqueness check; the map below would merge the two.
  std::vector<std::string> pieceIds;
  std::map<std::int32_t, std::string> partOfPiece;
  std::vector<testing::PrintedShape> shapes;
  int mountains = 0, valleys = 0, cuts = 0, labels = 0;
};

// Reads an SVG points list by its pairs: "0,0 10.5,0 0,-3" gives three points. Text that does not
// look like a pair is passed over without an error.
std::vector<Point2> ParsePoints(const std::string& text) {
  std::vector<Point2> points;
  const std::regex pair(R"((-?[0-9.]+),(-?[0-9.]+))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator();
       ++it)
    points.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return points;
}

// Reads the page by patterns rather than an XML parser, so the order and spelling of the
// attributes are part of what is tested. If the writer changes them, the patterns stop matching
// and the checks on layers or piece counts fail.
SvgPage ReadSvgPage(const std::string& svg) {
  SvgPage page;
  // The raw strings carry the delimiter "re" because the patterns themselves hold a bracket
  // followed by a quote, which would end a plain raw string.
  const std::regex layer(
      R"re(<g inkscape:groupmode="layer" id="[^"]*" inkscape:label="([a-z]+)">)re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), layer); it != std::sregex_iterator();
       ++it)
    page.layers.insert((*it)[1]);
  // The last group takes any characters, newlines included, up to the first closing g tag. A
  // piece's group must therefore hold no nested group, or its later shapes would be lost.
  const std::regex piece(
      R"re(<g id="piece-([0-9]+)" data-part="([A-Z]+)" data-count="[0-9]+" data-scale="([0-9.]+)">([^]*?)</g>)re");
  const std::regex polygon(
      R"re(<polygon (data-triangle="([0-9]+)"|class="tab" data-label="[0-9]+") points="([^"]*)")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), piece); it != std::sregex_iterator();
       ++it) {
    const std::int32_t number = std::stoi((*it)[1]);
    page.pieceIds.push_back("piece-" + (*it)[1].str());
    page.partOfPiece[number] = (*it)[2];
    const double scale = std::stod((*it)[3]);
    // Copied into a named string because the inner iterators point into the text and need it alive
    // for the whole loop.
    const std::string body = (*it)[4];
    for (auto p = std::sregex_iterator(body.begin(), body.end(), polygon);
         p != std::sregex_iterator(); ++p) {
      // The triangle number matches in just one branch of the pattern; a tab leaves it unmatched
      // and gets -1.
      const std::int32_t triangle = (*p)[2].matched ? std::stoi((*p)[2]) : -1;
      page.shapes.push_back({ParsePoints((*p)[3]), number, triangle, scale});
    }
  }
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
      ++n;
    return n;
  };
  page.mountains = count("class=\"mountain\"");
  page.valleys = count("class=\"valley\"");
  page.cuts = count("class=\"cut\"");
  page.labels = count("<text");
  return page;
}

// A PNG or PPM image's pixels, as Cairo or a plain reader gives them.
struct Image {
  int width = 0, height = 0;
  std::vector<std::array<int, 3>> pixels;
  // Coordinates are in pixels, cut to whole numbers and clamped, so a point past the edge reads
  // the edge pixel. The image must have at least one pixel, or the clamp's bounds would cross.
  std::array<int, 3> At(double x, double y) const {
    const int ix = std::clamp(int(x), 0, width - 1), iy = std::clamp(int(y), 0, height - 1);
    return pixels[std::size_t(iy) * std::size_t(width) + std::size_t(ix)];
  }
};

// A file that cannot be read gives an image of width 0, which ExpectFaceColours reports. Cairo
// returns a surface object even on failure, so it is destroyed on both paths.
Image ReadPng(const std::string& path) {
  Image image;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        std::uint32_t argb;
        // Rows start a stride apart, which may be more than four bytes times the width. Cairo
        // stores a pixel as one 32-bit number in the machine's own byte order, so it is copied
        // whole before shifting.
        std::memcpy(&argb, data + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 4, 4);
        // Without an alpha channel the top byte is undefined in Cairo's format, hence the fixed
        // 255.
        int alpha = format == CAIRO_FORMAT_ARGB32 ? int(argb >> 24) : 255;
        // Premultiplied over white: what the page looks like on paper.
        const auto channel = [&](int shift) { return int((argb >> shift) & 0xff) + (255 - alpha); };
        // Adding what alpha lacks puts the pixel on white: a stored 100 at alpha 128 becomes 100 +
        // 127 = 227.
        image.pixels.push_back({channel(16), channel(8), channel(0)});
      }
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

Image ReadPpm(const std::string& path) {
  Image image;
  const std::string bytes = testing::ReadFileBytes(path);
  int maxValue = 0, consumed = 0;
  // The %n does not count towards sscanf's result, so a complete header gives 3.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue,
                  &consumed) != 3 ||
      maxValue != 255) {
    return {};
  }
  // Exactly one whitespace byte ends the header; skipping more could swallow pixels whose value
  // happens to be that of a space or newline. For "P6", "1050 1485" and "255" on three lines,
  // consumed is 16 and the pixels start at 17.
  const std::size_t start = std::size_t(consumed) + 1;
  if (bytes.size() < start + std::size_t(image.width) * std::size_t(image.height) * 3) return {};
  for (std::size_t i = 0; i < std::size_t(image.width) * std::size_t(image.height); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start + 3 * i);
    image.pixels.push_back({p[0], p[1], p[2]});
  }
  return image;
}

// Probes the middle of every printed triangle of a page, well away from its sides where
// the labels stand, rendered at pixelsPerMillimetre: most show the face's colour exactly.
void ExpectFaceColours(const Image& image, double pixelsPerMillimetre,
                       const std::vector<DrawnPolygon>& polygons) {
  ASSERT_GT(image.width, 0) << "the page was not rendered";
  int probes = 0, matches = 0;
  for (const DrawnPolygon& polygon : polygons) {
    // Polygons that stand for no triangle carry a negative number and have no face to compare.
    if (polygon.triangle < 0) continue;
    const auto& p = polygon.points;
    Point2 centre = (1.0 / 3.0) * (p[0] + p[1] + p[2]);
    // Small triangles are all label; they are left out.
    const double area = std::fabs(Cross(p[1] - p[0], p[2] - p[0])) / 2;
    if (area < 30.0) continue;
    // Between the centre and a corner: away from the part's name at the middle too.
    centre = 0.6 * centre + 0.4 * p[0];
    // The probe weighs the corners 0.6, 0.2 and 0.2, so it stays inside. For corners (0,0), (30,0)
    // and (0,30) the centre (10,10) moves to (6,6), which is pixel (30,30) at five pixels a
    // millimetre.
    const auto pixel = image.At(centre.x * pixelsPerMillimetre, centre.y * pixelsPerMillimetre);
    ++probes;
    matches += std::abs(pixel[0] - polygon.fill.red) <= 3 &&
               std::abs(pixel[1] - polygon.fill.green) <= 3 &&
               std::abs(pixel[2] - polygon.fill.blue) <= 3;
  }
  // Without this, a page with nothing to probe would pass the next check as 0 >= 0.
  ASSERT_GT(probes, 0);
  // Nine in ten, in whole numbers: 9 of 10 gives 90 >= 90 and passes, 8 of 10 gives 80 and fails.
  EXPECT_GE(matches * 10, probes * 9) << matches << " of " << probes << " probes show the face";
}

TEST(NetExportTest, SvgPagesAreLayeredAndReadBackTrue) {
  const auto document = StarTiling();
  ScratchFolder folder;
  std::vector<ExportFile> files;
  std::vector<std::string> notes;
  std::string reason;
  const PaperNetOptions options{400.0, PaperSize::A4};
  ASSERT_TRUE(FormatPaperNet(*document, folder.Path("star.svg"), options, files, notes, &reason))
      << reason;
  ASSERT_GT(files.size(), 1u) << "a 400 mm star needs several pages";
  EXPECT_FALSE(notes.empty()) << "its star is larger than a page";
  PaperNet net;
  // Built again from the same document and diameter as the export, so its pieces can be compared
  // by number with those read back.
  ASSERT_EQ(BuildPaperNet(*document, 400.0, net), PaperNetStatus::Built);
  std::set<std::string> ids;
  std::vector<testing::PrintedShape> all;
  int mountains = 0, cuts = 0;
  for (std::size_t n = 0; n < files.size(); ++n) {
    SCOPED_TRACE(files[n].path);
    EXPECT_EQ(files[n].path, folder.Path("star-" + std::to_string(n + 1) + ".svg"));
    const SvgPage page = ReadSvgPage(files[n].bytes);
    EXPECT_EQ(page.layers, (std::set<std::string>{"colour", "cut", "fold", "label"}));
    // The view box repeats the size in millimetres, so one SVG unit is one millimetre and the
    // points read back need no conversion.
    EXPECT_NE(files[n].bytes.find("width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\""),
              std::string::npos);
    // The set spans all pages. Together with the count after the loop it shows that no piece is
    // repeated or left out.
    for (const std::string& id : page.pieceIds)
      EXPECT_TRUE(ids.insert(id).second) << id << " appears twice";
    for (const auto& [number, part] : page.partOfPiece) {
      // Piece numbers in the file start at 1, the net's indices at 0.
      EXPECT_EQ(part, net.parts[std::size_t(net.pieces[std::size_t(number - 1)].part)].name);
    }
    testing::ExpectPageSound(page.shapes, 210.0, 297.0, kWrittenTolerance);
    all.insert(all.end(), page.shapes.begin(), page.shapes.end());
    mountains += page.mountains;
    cuts += page.cuts;
    EXPECT_GT(page.labels, 0) << "every page is numbered at least";
  }
  EXPECT_EQ(ids.size(), net.pieces.size());
  testing::ExpectTrianglesTrue(*document, net, all, kWrittenTolerance);
  EXPECT_GT(mountains, 0);
  EXPECT_GT(cuts, 0);
}

TEST(NetExportTest, RsvgRendersEveryPageInTheFaceColours) {
  if (RunCommand("rsvg-convert --version").status != 0) GTEST_SKIP() << "no rsvg-convert";
  const auto document = StarTiling();
  ScratchFolder folder;
  const std::string path = folder.Path("star.svg");
  std::string reason;
  ASSERT_EQ(ExportPaperNet(*document, path, {250.0, PaperSize::Letter}, nullptr, &reason), 1)
      << reason;
  PaperNet net;
  ASSERT_EQ(BuildPaperNet(*document, 250.0, net), PaperNetStatus::Built);
  // Drawn afresh with the export's diameter and paper, to know where the faces should lie in the
  // rendered files.
  const std::vector<DrawnPage> pages = DrawNetPages(net, LayOutNet(net, PaperSize::Letter));
  // 127 dots an inch: five pixels a millimetre.
  constexpr double kPixels = 5.0;
  for (const DrawnPage& page : pages) {
    SCOPED_TRACE("page " + std::to_string(page.number));
    const std::string svg = NetPagePath(path, page.number, int(pages.size()));
    const std::string png = folder.Path("page.png");
    const CommandRun run =
        RunCommand("rsvg-convert --dpi-x 127 --dpi-y 127 -b white -o '" + png + "' '" + svg + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const Image image = ReadPng(png);
    // A Letter page is 215.9 mm wide, or 1079.5 pixels, which may be rounded either way.
    EXPECT_NEAR(image.width, page.width * kPixels, 1.0);
    EXPECT_NEAR(image.height, page.height * kPixels, 1.0);
    ExpectFaceColours(image, kPixels, page.polygons);
    // The margin stays paper white.
    EXPECT_EQ(image.At(3 * kPixels, 50 * kPixels), (std::array<int, 3>{255, 255, 255}));
  }
}

TEST(NetExportTest, PdfHoldsEveryPageAtItsSize) {
  if (RunCommand("pdfinfo -v").status != 0) GTEST_SKIP() << "no pdfinfo (poppler-utils)";
  const auto document = StarTiling();
  struct Case {
    PaperSize paper;
    const char* size;
  };
  for (const Case& c : {Case{PaperSize::A4, "595.276 x 841.89 pts (A4)"},
                        Case{PaperSize::Letter, "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(c.size);
    ScratchFolder folder;
    const std::string path = folder.Path("star.pdf");
    std::string reason;
    ASSERT_EQ(ExportPaperNet(*document, path, {400.0, c.paper}, nullptr, &reason), 1) << reason;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"star.pdf"});
    PaperNet net;
    ASSERT_EQ(BuildPaperNet(*document, 400.0, net), PaperNetStatus::Built);
    const std::vector<DrawnPage> pages = DrawNetPages(net, LayOutNet(net, c.paper));
    ASSERT_GT(pages.size(), 1u);
    // Given a page range, pdfinfo prints a numbered size line per page instead of a single one;
    // the pattern below relies on that number.
    const CommandRun info = RunCommand("pdfinfo -f 1 -l 1000 '" + path + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    std::smatch pagesLine;
    ASSERT_TRUE(std::regex_search(info.output, pagesLine, std::regex(R"(Pages:\s+([0-9]+)\n)")))
        << info.output;
    EXPECT_EQ(std::stoul(pagesLine[1]), pages.size());
    // Every page at the paper's size.
    const std::regex sizeLine(R"(Page\s+[0-9]+ size:\s+([^\n]*)\n)");
    std::size_t sized = 0;
    for (auto it = std::sregex_iterator(info.output.begin(), info.output.end(), sizeLine);
         it != std::sregex_iterator(); ++it, ++sized)
      EXPECT_EQ((*it)[1].str(), c.size);
    EXPECT_EQ(sized, pages.size()) << info.output;
    // Page 1 rendered at 127 dots an inch shows the faces where the pieces lie.
    const CommandRun render =
        RunCommand("pdftoppm -r 127 -f 1 -l 1 '" + path + "' '" + folder.Path("page") + "'");
    ASSERT_EQ(render.status, 0) << render.output;
    std::string ppm;
    // pdftoppm pads the page number in the name to suit the page count, so the file is found by
    // its ending.
    for (const std::string& name : folder.Entries()) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".ppm") ppm = folder.Path(name);
    }
    ExpectFaceColours(ReadPpm(ppm), 5.0, pages[0].polygons);
  }
}

TEST(NetExportTest, OnePageKeepsTheNameGiven) {
  const auto document = StarTiling();
  ScratchFolder folder;
  std::string reason;
  ASSERT_EQ(
      ExportPaperNet(*document, folder.Path("small.SVG"), {60.0, PaperSize::A4}, nullptr, &reason),
      1)
      << reason;
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"small.SVG"});
  // The page number goes before the file name's extension; a dot in a folder's name does not count
  // as one.
  EXPECT_EQ(NetPagePath("a/b.c/net.svg", 2, 3), "a/b.c/net-2.svg");
  EXPECT_EQ(NetPagePath("a/b.c/net", 2, 3), "a/b.c/net-2");
  EXPECT_EQ(NetPagePath("net.svg", 1, 1), "net.svg");
}

TEST(NetExportTest, RefusesWhatHasNoNetAndWritesNothing) {
  auto empty = testing::MakeDocument();
  empty->ClearTiling();
  const auto star = StarTiling();
  struct Case {
    const char* name;
    const TilingDocument& document;
    const char* file;
    double diameter;
    const char* reason;
  };
  const Case cases[] = {
      {"no triangles", *empty, "net.pdf", 100.0, "the tiling has no triangles to unfold"},
      {"no triangles as SVG", *empty, "net.svg", 100.0, "the tiling has no triangles to unfold"},
      {"a size of nothing", *star, "net.svg", 0.0,
       "the diameter must be a number of millimetres above 0 and at most 1000000"},
      {"no net format", *star, "net.png", 100.0, "a paper net is written as .svg or .pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so the emptiness check cannot be upset by another case's
    // files.
    ScratchFolder folder;
    std::string reason;
    std::vector<std::string> notes;
    EXPECT_EQ(ExportPaperNet(c.document, folder.Path(c.file), {c.diameter, PaperSize::A4}, &notes,
                             &reason),
              0);
    EXPECT_EQ(reason, c.reason);
    EXPECT_TRUE(folder.Entries().empty());
  }
  NetFileKind kind;
  EXPECT_TRUE(NetFileKindForPath("x.PDF", kind) && kind == NetFileKind::Pdf);
  EXPECT_TRUE(NetFileKindForPath("x.svg", kind) && kind == NetFileKind::Svg);
  EXPECT_FALSE(NetFileKindForPath("svg", kind));
}

}  // namespace
}  // namespace orvalis
