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

namespace {

using orvalis::Editor;
using orvalis::MainWindow;
using orvalis::TilingDocument;
using orvalis::Vector3;

Vector3 Unit(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  return Vector3{float(x / l), float(y / l), float(z / l)};
}

// Selects line with its end from which the walk keeps the region on the right, and fills
// the region with its images; a fill that went round the outside is taken back and done
// from the other end.
void FillWithImages(MainWindow& window, std::int32_t line) {
  Editor& editor = window.GetEditor();
  orvalis::TilingSession& session = editor.Session();
  const orvalis::TileLine ends = session.Document().lines()[line];
  for (std::int32_t end : {ends.end0, ends.end1}) {
    window.Apply(session.SelectLine(line, end));
    const orvalis::Outcome filled =
        orvalis::RunRow(editor, *orvalis::FindCommand("FillRegionWithImages"));
    window.Apply(filled);
    if (filled.message.find("other end") == std::string::npos) return;
    window.Apply(session.Undo());
  }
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

  // Four orbits: triangles ABC and BDC share the side BC; line blocks draw their sides.
  window.Apply(session.EditDocument("Sample", [](TilingDocument& d) {
    const std::int32_t a = d.InsertPointOrbit(Unit(0.2, -0.1, 1), 1.0f);
    const std::int32_t b = d.InsertPointOrbit(Unit(0.4, -0.1, 1), 1.0f);
    const std::int32_t c = d.InsertPointOrbit(Unit(0.4, -0.3, 1), 1.0f);
    const std::int32_t e = d.InsertPointOrbit(Unit(0.58, -0.22, 1), 1.0f);
    d.AddLineOrbit(a, b);
    d.AddLineOrbit(b, c);
    d.AddLineOrbit(c, a);
    d.AddLineOrbit(b, e);
    d.AddLineOrbit(e, c);
  }));
  const std::int32_t n = session.Document().Group().order;
  window.SelectMode(orvalis::kSelectLines);
  FillWithImages(window, 0);
  window.Apply(session.NewFace());
  window.Apply(session.SetCurrentFace(1));
  window.Apply(session.SetCurrentFaceColor(240, 150, 40));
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
