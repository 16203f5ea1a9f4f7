// orvalis-screenshot OUTPUT.png: opens the editor window, builds a small symmetric tiling
// through the editor's own commands, and saves a picture of the whole window (menu bar,
// view and status bar). The README's screenshot is made with it (scripts/screenshot.sh);
// the test suite runs it too, so the picture stays in step with the program.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QTest>

#include <cmath>
#include <cstdio>

#include "app/command_table.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "model/picking.h"

namespace {

using orvalis::Editor;
using orvalis::MainWindow;
using orvalis::TilingDocument;
using orvalis::Vector3;

Vector3 Unit(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  return Vector3{float(x / l), float(y / l), float(z / l)};
}

// Fills the region on one side of line with its images: the walk from each end in turn,
// kept when it added triangles facing outwards (a fill round the outside, or one refused
// over a covered region, is taken back or adds nothing).
void FillWithImages(MainWindow& window, std::int32_t line) {
  Editor& editor = window.GetEditor();
  orvalis::TilingSession& session = editor.Session();
  const orvalis::TileLine ends = session.Document().lines()[line];
  for (std::int32_t end : {ends.end0, ends.end1}) {
    window.Apply(session.SelectLine(line, end));
    const std::int32_t before = session.Document().triangleCount();
    const orvalis::Outcome filled =
        orvalis::RunRow(editor, *orvalis::FindCommand("FillRegionWithImages"));
    window.Apply(filled);
    if (session.Document().triangleCount() == before) continue;
    if (filled.message.find("other end") == std::string::npos) return;
    window.Apply(session.Undo());
  }
}

// The axis of the given fold whose base lies nearest to the direction toward.
std::int32_t NearestAxis(const TilingDocument& d, int fold, const Vector3& toward,
                         std::int32_t skip = 0) {
  std::int32_t best = 0;
  for (std::int32_t j = -d.meshPointCount(); j < 0; ++j) {
    if (j == skip || orvalis::AxisFold(d, j) != fold) continue;
    if (best == 0 || d.Point(j).base.Dot(toward) > d.Point(best).base.Dot(toward)) best = j;
  }
  return best;
}

// True when the picture has more than a handful of colours: the view was drawn.
bool LooksDrawn(const QImage& image) {
  QList<QRgb> seen;
  for (int y = 0; y < image.height() && seen.size() < 8; y += 7) {
    for (int x = 0; x < image.width() && seen.size() < 8; x += 7) {
      if (!seen.contains(image.pixel(x, y))) seen.append(image.pixel(x, y));
    }
  }
  return seen.size() >= 8;
}

}  // namespace

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fputs("usage: orvalis-screenshot OUTPUT.png\n", stderr);
    return 2;
  }
  MainWindow window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  Editor& editor = window.GetEditor();
  orvalis::TilingSession& session = editor.Session();

  // A finished tiling: every triangle between a 5-fold axis A, a 3-fold axis C and a 2-fold
  // axis B between them. Those turning one way (ABC and its images) go into face 0, their
  // mirror images (AB'C) into face 1: between them they cover the whole sphere.
  window.Apply(session.EditDocument("Sample", [](TilingDocument& d) {
    const std::int32_t c = NearestAxis(d, 3, Unit(0.35, -0.2, 1));
    const std::int32_t a = NearestAxis(d, 5, d.Point(c).base);
    const Vector3 pc = d.Point(c).base, pa = d.Point(a).base;
    const Vector3 between{pa.x + pc.x, pa.y + pc.y, pa.z + pc.z};
    const std::int32_t b = NearestAxis(d, 2, between);
    const std::int32_t b2 = NearestAxis(d, 2, between, b);
    d.AddLineOrbit(a, c);
    d.AddLineOrbit(a, b);
    d.AddLineOrbit(b, c);
    d.AddLineOrbit(a, b2);
    d.AddLineOrbit(b2, c);
  }));
  const std::int32_t n = session.Document().Group().order;
  window.SelectMode(orvalis::kSelectLines);
  FillWithImages(window, n);
  window.Apply(session.NewFace());
  window.Apply(session.SetCurrentFace(1));
  FillWithImages(window, 3 * n);
  // A turn of the view, as a right-button drag makes it, and a line selected for the hint.
  window.Apply(editor.MouseMove(0, 340, 270));
  window.Apply(editor.MouseMove(orvalis::kRightButton, 290, 235));
  window.Apply(session.SelectLine(0, session.Document().lines()[0].end0));

  // The hint rather than the last fill's message.
  window.statusBar()->clearMessage();
  QApplication::processEvents();
  const QImage image = window.grab().toImage();
  if (!LooksDrawn(image)) {
    std::fputs("orvalis-screenshot: the view was not drawn\n", stderr);
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "orvalis-screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
