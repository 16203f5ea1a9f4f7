// Render tests: fixed scenes drawn by the view under a real display, checked by probing
// pixels with a tolerance. A failing test saves the picture as render_<name>.actual.png.
#include <GL/gl.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/command_table.h"
#include "app/editor.h"
#include "app/gl_format.h"
#include "app/picture_export.h"
#include "app/view_widget.h"
#include "geometry/arc.h"
#include "geometry/matrix.h"
#include "support/document_tables.h"

namespace orvalis {
namespace {

using testing::DocumentTables;
using testing::EditTables;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

Vector3 Unit(double x, double y, double z) {
  const double l = std::sqrt(x * x + y * y + z * z);
  return Vector3{float(x / l), float(y / l), float(z / l)};
}

Vector3 Scaled(const Vector3& v, double s) {
  return Vector3{float(v.x * s), float(v.y * s), float(v.z * s)};
}

// m · (x, y, z, w) for a column-major matrix.
std::array<double, 4> Apply(const GlMatrix& m, const std::array<double, 4>& v) {
  std::array<double, 4> r{};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k)
      r[row] += double(m[k * 4 + row]) * v[k];
  }
  return r;
}

// A rotation that turns the eye to look at the sphere from direction (1, 1, 1), so that
// all three axes point towards the viewer.
Quaternion LookFromOneOneOne() {
  Vector3 axis{-1.0f, 1.0f, 0.0f};
  return AxisAngleToQuaternion(axis, float(std::acos(1.0 / std::sqrt(3.0))));
}

// The sphere (in its style, solid when it had none), the axes and the fundamental zone's
// outline, each shown or not.
void Show(Editor& editor, bool sphere, bool basis, bool zone) {
  ViewSettings s = editor.Settings();
  if (!sphere) {
    s.appearance.sphere = kSphereNone;
  } else if (s.appearance.sphere == kSphereNone) {
    s.appearance.sphere = kSphereSolid;
  }
  s.showBasis = basis ? 1 : 0;
  s.showFundamentalZone = zone ? 1 : 0;
  editor.SetSettings(s);
}

// The look changed, the other view settings kept.
void SetAppearance(Editor& editor, const Appearance& appearance) {
  ViewSettings s = editor.Settings();
  s.appearance = appearance;
  editor.SetSettings(s);
}

// The turn that points the unit direction d straight at the eye.
Quaternion LookFrom(const Vector3& d) {
  Vector3 axis{-d.y, d.x, 0.0f};
  if (axis.Normalize() == 0.0) axis = Vector3{1.0f, 0.0f, 0.0f};
  return AxisAngleToQuaternion(axis, float(std::acos(std::clamp(double(d.z), -1.0, 1.0))));
}

// The fixture: an editor and its GL view as a window of kWidth × kHeight pixels.
class Scene {
 public:
  Scene() {
    editor.Start(PixelFormatRequest{}, kWidth, kHeight, 1.0);
    widget = std::make_unique<ViewWidget>(editor);
    widget->resize(kWidth, kHeight);
    widget->show();
  }
  bool Ready() {
    return QTest::qWaitForWindowExposed(widget.get()) &&
           editor.GetViewpoint().FramebufferWidth() == kWidth &&
           editor.GetViewpoint().FramebufferHeight() == kHeight;
  }

  // Only what the scene under test needs.
  void ShowOnlyUserItems() { Show(editor, false, false, false); }
  void Turn(const Quaternion& rotation) {
    editor.GetViewpoint().SetView(editor.GetViewpoint().ViewDistance(), rotation);
  }

  // Eye coordinates of an object point.
  std::array<double, 4> Eye(const Vector3& p) const {
    return Apply(editor.GetViewpoint().GetCamera().modelView, {p.x, p.y, p.z, 1.0});
  }
  // The user point nearest the eye (the first of equals).
  int FrontMostPoint() const {
    const TilingDocument& d = editor.Session().Document();
    int front = 0;
    for (int i = 1; i < d.pointCount(); ++i) {
      if (Eye(d.UserPoints()[i].position)[2] > Eye(d.UserPoints()[front].position)[2]) front = i;
    }
    return front;
  }
  // The pixel (x right, y down) an object point lands on.
  QPoint Pixel(const Vector3& p) const {
    const std::array<double, 4> clip = Apply(editor.GetViewpoint().GetCamera().projection, Eye(p));
    const double x = (clip[0] / clip[3] + 1.0) * 0.5 * kWidth;
    const double y = (1.0 - clip[1] / clip[3]) * 0.5 * kHeight;
    return QPoint(int(std::floor(x)), int(std::floor(y)));
  }

  QImage Render() { return widget->grabFramebuffer(); }

  // Places one orbit of n points: member j is R_j applied to p.
  void AddOrbit(const Vector3& p) {
    editor.Session().EditDocument("set-up", [&](TilingDocument& d) {
      EditTables(d, [&](DocumentTables& t) {
        for (int j = 0; j < d.Group().order; ++j) {
          const Vector3 base = Transform(d.Group().rotations[j], p);
          t.points.push_back({base, 1.0f, base});
        }
      });
    });
  }
  // Joins member j of orbit a to member j of orbit b, for every j: one block of n lines.
  void AddLineBlock(int a, int b) {
    editor.Session().EditDocument("set-up", [&](TilingDocument& d) {
      const int n = d.Group().order;
      EditTables(d, [&](DocumentTables& t) {
        for (int j = 0; j < n; ++j)
          t.lines.push_back({a * n + j, b * n + j});
      });
    });
  }

  // Three orbits, a block of lines joining the first two and, over the three orbits, a
  // triangle a member, in faces 0 and 1 by turns.
  void AddOrbitsLinesAndTriangles() {
    AddOrbit(Unit(0.3, 0.5, 0.8));
    AddOrbit(Unit(0.5, 0.2, 0.84));
    AddOrbit(Unit(0.1, 0.75, 0.65));
    AddLineBlock(0, 1);
    editor.Session().EditDocument("set-up", [](TilingDocument& d) {
      const int n = d.Group().order;
      EditTables(d, [n](DocumentTables& t) {
        for (int j = 0; j < n; ++j)
          t.triangles.push_back({j, n + j, 2 * n + j, j % 2});
      });
    });
  }

  Editor editor;
  std::unique_ptr<ViewWidget> widget;
};

QColor Color(int r, int g, int b) {
  return QColor(r, g, b);
}

bool Matches(QColor actual, QColor expected, int tolerance) {
  return std::abs(actual.red() - expected.red()) <= tolerance &&
         std::abs(actual.green() - expected.green()) <= tolerance &&
         std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Checks probes of one picture and saves it once, on the first failure.
class Probe {
 public:
  Probe(const QImage& image, const char* name) : image_(image), name_(name) {}

  // Some pixel within `radius` of p has the expected colour (radius 1 suits 1-pixel lines,
  // which need not cover the pixel of their exact midpoint).
  bool Near(QPoint p, QColor expected, int tolerance = 8, int radius = 0) {
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const QPoint q = p + QPoint(dx, dy);
        if (image_.valid(q) && Matches(image_.pixelColor(q), expected, tolerance)) return true;
      }
    }
    return Fail(p, expected);
  }
  // No pixel within `radius` of p has the colour.
  bool Without(QPoint p, QColor unwanted, int tolerance = 8, int radius = 1) {
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        const QPoint q = p + QPoint(dx, dy);
        if (image_.valid(q) && Matches(image_.pixelColor(q), unwanted, tolerance)) {
          return Fail(q, unwanted, "unwanted ");
        }
      }
    }
    return true;
  }
  QColor At(QPoint p) const { return image_.pixelColor(p); }
  QByteArray Message() const { return message_; }

 private:
  bool Fail(QPoint p, QColor expected, const char* what = "") {
    const QColor actual = image_.valid(p) ? image_.pixelColor(p) : QColor();
    const QString file = QString("render_%1.actual.png").arg(name_);
    if (message_.isEmpty()) image_.save(file);
    message_ = QString("%1: %2colour %3,%4,%5 at (%6, %7), found %8,%9,%10; picture saved as %11")
                   .arg(name_, what)
                   .arg(expected.red())
                   .arg(expected.green())
                   .arg(expected.blue())
                   .arg(p.x())
                   .arg(p.y())
                   .arg(actual.red())
                   .arg(actual.green())
                   .arg(actual.blue())
                   .arg(file)
                   .toUtf8();
    return false;
  }

  QImage image_;
  QString name_;
  QByteArray message_;
};

#define PROBE(probe, check) QVERIFY2((probe).check, (probe).Message().constData())

// The distance in pixels from p to the segment a–b.
double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF d = b - a;
  const double length2 = QPointF::dotProduct(d, d);
  double t = length2 > 0 ? QPointF::dotProduct(p - a, d) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF offset = p - (a + t * d);
  return std::sqrt(QPointF::dotProduct(offset, offset));
}

const QColor kBlack = Color(0, 0, 0);
const QColor kPlainPoint = Color(0, 0, 255);
QColor FromRgb(const Rgb& c) {
  return QColor::fromRgbF(c.red, c.green, c.blue);
}
const QColor kSelectedMember = FromRgb(kSelectedMemberColor);
const QColor kSelectedOrbit = FromRgb(kSelectedOrbitColor);
const QColor kPlainLine = Color(0, 0, 179);
const QColor kRed = Color(255, 0, 0);

}  // namespace

class RenderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void ShadedSphereAxesAndMeshPoints();
  void AxisDotsOnlyOnAxes();
  void FundamentalZoneOutline_data();
  void FundamentalZoneOutline();
  void MirrorCircles_data();
  void MirrorCircles();
  void PointOrbitsInTheirColours();
  void LineOrbitsInTheirColours();
  void TrianglesInFaceColoursFrontOnly();
  void CursorOnTheSphere();
  void AppearanceOptions();
  void WideWindowShowsTheWholeSphere();
  void LineOnTheShadedSphere();
  void VertexArraysDrawTheSamePicture();
  void BufferObjectsFollowTheTables();
  void CursorMovesKeepTheScene_data();
  void CursorMovesKeepTheScene();
  void SmoothEdgesChangeOnlyEdges();
  void GlStateAndMatricesMatchTheProgram();
  void ExportedPictureShowsTheView_data();
  void ExportedPictureShowsTheView();
  void DotSizeFollowsThePixelRatio_data();
  void DotSizeFollowsThePixelRatio();
  void CompleteFillHidesTheSphere();
};

void RenderTest::initTestCase() {
  if (!OpenGlAvailable()) QSKIP("no OpenGL on this display");
}

void RenderTest::ShadedSphereAxesAndMeshPoints() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.Turn(LookFromOneOneOne());
  // Precondition of the probes below: (1, 1, 1) now points straight at the eye.
  const auto toward = scene.Eye(Vector3{1, 1, 1});
  QVERIFY(std::abs(toward[0]) < 1e-5 && std::abs(toward[1]) < 1e-5);

  QImage image = scene.Render();
  Probe probe(image, "sphere");
  // The axes stick out of the sphere, 3 pixels wide, in red, green and blue.
  PROBE(probe, Near(scene.Pixel({1.3f, 0, 0}), kRed, 8, 1));
  PROBE(probe, Near(scene.Pixel({0, 1.3f, 0}), Color(0, 255, 0), 8, 1));
  PROBE(probe, Near(scene.Pixel({0, 0, 1.3f}), Color(0, 0, 255), 8, 1));
  PROBE(probe, Near(QPoint(2, 2), kBlack, 0));

  // Lit grey, brightest towards the light at the upper right of the view, whatever the
  // rotation: the light is fixed to the eye.
  const QPoint centre(kWidth / 2, kHeight / 2);
  const QColor middle = probe.At(centre);
  QVERIFY2(middle.red() > 150 && middle.red() < 235, qPrintable(middle.name()));
  PROBE(probe, Near(centre, Color(middle.red(), middle.red(), middle.red()), 3));
  const QColor upperRight = probe.At(centre + QPoint(40, -40));
  const QColor lowerLeft = probe.At(centre + QPoint(-40, 40));
  QVERIFY2(upperRight.red() > middle.red() && middle.red() > lowerLeft.red() + 30,
           qPrintable(upperRight.name() + " " + middle.name() + " " + lowerLeft.name()));

  // The mesh points facing the eye show in magenta just outside their exact spot, where the
  // mesh surface falls away behind them.
  const TilingDocument& d = scene.editor.Session().Document();
  int probed = 0;
  for (int i = -d.meshPointCount(); i < 0; ++i) {
    const Vector3& v = d.Point(i).base;
    if (scene.Eye(v)[2] + scene.editor.GetViewpoint().ViewDistance() < 0.8)
      continue;  // well in front only
    const QPoint p = scene.Pixel(v);
    if ((p - scene.Pixel({0, 0, 0})).manhattanLength() < 12) continue;  // clear of the axes
    const QPoint outwards = p - scene.Pixel({0, 0, 0});
    PROBE(probe, Near(p + QPoint(outwards.x() > 0 ? 1 : -1, outwards.y() > 0 ? 1 : -1),
                      Color(255, 0, 255)));
    ++probed;
  }
  QVERIFY(probed >= 3);

  // Sphere off: mesh and mesh points go, the axes stay.
  RunCommand(scene.editor, *FindCommand("SphereNone"));
  Probe off(scene.Render(), "sphere_off");
  PROBE(off, Near(centre + QPoint(40, -40), kBlack, 0));
  PROBE(off, Near(centre + QPoint(-40, -40), kBlack, 0));
  PROBE(off, Near(scene.Pixel({1.3f, 0, 0}), kRed, 8, 1));
}

// T's mesh has 26 reserved points, of which 14 lie on axes (8 3-fold, 6 2-fold): the magenta
// axis dots are drawn there only; the twelve others are smaller grey dots, and hovering one
// names it a mesh point on no axis.
void RenderTest::AxisDotsOnlyOnAxes() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.editor.Session().NewTiling(kTetrahedral);
  Show(scene.editor, true, false, false);
  QImage image = scene.Render();
  Probe probe(image, "axis_dots_T");
  const QColor magenta = Color(255, 0, 255);
  const QColor grey = FromRgb(kOtherMeshPointColor);
  const TilingDocument& d = scene.editor.Session().Document();
  QCOMPARE(d.meshPointCount(), 26);
  int axes = 0, others = 0, probedAxes = 0, probedOthers = 0;
  for (int i = -d.meshPointCount(); i < 0; ++i) {
    const bool axis = AxisFold(d, i) > 1;
    ++(axis ? axes : others);
    const Vector3& v = d.Point(i).base;
    if (scene.Eye(v)[2] + scene.editor.GetViewpoint().ViewDistance() < 0.5) continue;
    const QPoint p = scene.Pixel(v);
    if (axis) {
      const QPoint outwards = p - scene.Pixel({0, 0, 0});
      PROBE(probe,
            Near(p + QPoint(outwards.x() > 0 ? 1 : -1, outwards.y() > 0 ? 1 : -1), magenta, 8, 1));
      ++probedAxes;
    } else {
      PROBE(probe, Without(p, magenta, 40, 3));
      PROBE(probe, Near(p, grey, 12, 1));
      scene.editor.MouseMove(0, p.x(), p.y());
      QCOMPARE(scene.editor.UnderPointer(), std::string("mesh point, no axis"));
      ++probedOthers;
    }
  }
  QCOMPARE(axes, 14);
  QCOMPARE(others, 12);
  QVERIFY(probedAxes >= 3);
  QVERIFY(probedOthers >= 3);
}

void RenderTest::FundamentalZoneOutline_data() {
  QTest::addColumn<int>("kind");
  for (const SymmetryKind& kind : SymmetryKinds())
    QTest::newRow(kind.symbol) << int(kind.value);
}

void RenderTest::FundamentalZoneOutline() {
  QFETCH(int, kind);
  Scene scene;
  QVERIFY(scene.Ready());
  if (kind != kIcosahedral) scene.editor.Session().NewTiling(kind);
  // The zone as drawn: an image of the kind's zone under the group, facing the start-up view.
  const std::vector<ZoneCorner> c = ShownZoneCorners(scene.editor.Session().Document());
  QCOMPARE(c.size(), FundamentalZoneCorners(kind).size());
  // Off the middle where that is a mesh point (Td's side between two face centres), whose
  // marker covers the line.
  const double t = kind == kFullTetrahedral ? 0.4 : 0.5;
  const auto sideMiddle = [&](std::size_t i) {
    const ZoneCorner& a = c[i];
    const ZoneCorner& b = c[(i + 1) % c.size()];
    return Unit(float(a.x + (b.x - a.x) * t), float(a.y + (b.y - a.y) * t),
                float(a.z + (b.z - a.z) * t));
  };
  // At the start-up view the outline shows on the sphere's near side: every side whose middle
  // faces the eye.
  {
    Show(scene.editor, true, false, true);
    ViewSettings settings = scene.editor.Settings();
    settings.showMirrorCircles = 0;
    scene.editor.SetSettings(settings);
    Probe probe(scene.Render(), ("zone_start_" + std::string(QTest::currentDataTag())).c_str());
    int probed = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const Vector3 mid = sideMiddle(i);
      if (mid.z < 0.3f) continue;
      PROBE(probe, Near(scene.Pixel(mid), kRed, 8, 1));
      ++probed;
    }
    QVERIFY2(probed >= 2, "the zone does not face the start-up view");
  }
  // Looking at the zone from the middle of its corners.
  double x = 0, y = 0, z = 0;
  for (const ZoneCorner& corner : c)
    x += corner.x, y += corner.y, z += corner.z;
  scene.Turn(LookFrom(Unit(float(x), float(y), float(z))));
  // The sides are arcs on the sphere: the middle of every side of the closed loop, the closing
  // side included, shows, alone and over the shaded sphere (which used to hide the straight
  // sides running under its surface).
  for (const int sphere : {0, 1}) {
    Show(scene.editor, sphere != 0, false, true);
    ViewSettings settings = scene.editor.Settings();
    settings.showMirrorCircles = 0;  // they run along the sides of a zone with mirrors
    scene.editor.SetSettings(settings);
    Probe probe(scene.Render(), ("zone_" + std::string(QTest::currentDataTag())).c_str());
    for (std::size_t i = 0; i < c.size(); ++i)
      PROBE(probe, Near(scene.Pixel(sideMiddle(i)), kRed, 8, 1));
  }
  RunCommand(scene.editor, *FindCommand("FundamentalZone"));
  Probe off(scene.Render(), "zone_off");
  PROBE(off, Without(scene.Pixel({float(c[0].x), float(c[0].y), float(c[0].z)}), kRed));
}

// View > Mirror Circles: the mirror planes of a group with mirrors as great circles; a group
// of rotations has none to show.
void RenderTest::MirrorCircles_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("drawn");
  QTest::newRow("Oh") << int(kFullOctahedral) << true;
  QTest::newRow("Th") << int(kPyritohedral) << true;
  QTest::newRow("Ih") << int(kFullIcosahedral) << true;
  QTest::newRow("O") << int(kOctahedral) << false;
}

void RenderTest::MirrorCircles() {
  QFETCH(int, kind);
  QFETCH(bool, drawn);
  const QColor mirror = Color(102, 230, 255);
  Scene scene;
  QVERIFY(scene.Ready());
  scene.editor.Session().NewTiling(kind);
  scene.Turn(LookFromOneOneOne());
  Show(scene.editor, false, false, false);
  QCOMPARE(scene.editor.Settings().showMirrorCircles, 1);
  // The plane x = 0 is a mirror of Th, Oh and Ih; its circle passes (0, 1, 1) / √2.
  const QPoint onCircle = scene.Pixel(Unit(0, 1, 1));
  Probe on(scene.Render(), ("mirrors_" + std::string(QTest::currentDataTag())).c_str());
  if (drawn) {
    PROBE(on, Near(onCircle, mirror, 8, 1));
  } else {
    PROBE(on, Without(onCircle, mirror, 8, 2));
  }
  ViewSettings settings = scene.editor.Settings();
  settings.showMirrorCircles = 0;
  scene.editor.SetSettings(settings);
  Probe off(scene.Render(), "mirrors_off");
  PROBE(off, Without(onCircle, mirror, 8, 2));
}

void RenderTest::PointOrbitsInTheirColours() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.ShowOnlyUserItems();
  scene.AddOrbit(Unit(0.3, 0.5, 0.8));
  scene.AddOrbit(Unit(0.8, -0.3, 0.5));
  const TilingDocument& d = scene.editor.Session().Document();
  const int n = d.Group().order;
  scene.editor.Session().SelectPoint(0);

  // Members in front of the sphere centre and at least 7 pixels from every other point.
  std::vector<int> isolated;
  for (int i = 0; i < d.pointCount(); ++i) {
    if (scene.Eye(d.UserPoints()[i].position)[2] + scene.editor.GetViewpoint().ViewDistance() < 0.2)
      continue;
    bool alone = true;
    for (int j = 0; j < d.pointCount() && alone; ++j) {
      const QPoint gap =
          scene.Pixel(d.UserPoints()[i].position) - scene.Pixel(d.UserPoints()[j].position);
      alone = j == i || gap.manhattanLength() >= 7;
    }
    if (alone) isolated.push_back(i);
  }
  QVERIFY(isolated.size() >= 10);
  QVERIFY(isolated.front() == 0);

  Probe probe(scene.Render(), "points");
  int stubs = 0;
  for (int i : isolated) {
    const TilePoint& p = d.UserPoints()[i];
    const QColor expected = i == 0 ? kSelectedMember : i < n ? kSelectedOrbit : kPlainPoint;
    PROBE(probe, Near(scene.Pixel(p.position), expected, 2));
    // The stubs run 0.2 outwards in the member's colour, on the selected orbit only. Only
    // those that reach well clear of the dot are probed.
    const QPoint dot = scene.Pixel(p.position), tip = scene.Pixel(Scaled(p.base, 1.18));
    if ((tip - dot).manhattanLength() < 8) continue;
    if (i < n) {
      PROBE(probe, Near(tip, expected, 2, 1));
      ++stubs;
    } else {
      PROBE(probe, Without(tip, kPlainPoint, 8, 1));
    }
  }
  QVERIFY(stubs >= 2);

  scene.editor.Session().SelectPoint(NoIndex);
  Probe plain(scene.Render(), "points_unselected");
  for (int i : isolated)
    PROBE(plain, Near(scene.Pixel(d.UserPoints()[i].position), kPlainPoint, 2));
}

void RenderTest::LineOrbitsInTheirColours() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.ShowOnlyUserItems();
  scene.AddOrbit(Unit(0.3, 0.5, 0.8));
  scene.AddOrbit(Unit(0.5, 0.2, 0.84));
  scene.AddOrbit(Unit(0.1, 0.75, 0.65));
  scene.AddLineBlock(0, 1);
  scene.AddLineBlock(0, 2);
  // Closer than at the start: the wide frame's field of view spans its height, and at the
  // start distance the lines would crowd too closely to probe many of them.
  scene.editor.GetViewpoint().SetView(7.5f, Quaternion{});
  const TilingDocument& d = scene.editor.Session().Document();
  const int n = d.Group().order;
  scene.editor.Session().SelectLine(0, d.lines()[0].end0);

  auto ends = [&](int line) {
    return std::pair{scene.Pixel(d.Point(d.lines()[line].end0).position),
                     scene.Pixel(d.Point(d.lines()[line].end1).position)};
  };
  Probe probe(scene.Render(), "lines");
  int probed = 0;
  for (int i = 0; i < d.lineCount(); ++i) {
    const TileLine& line = d.lines()[i];
    // Lines are drawn as arcs over the sphere: probed at the arc's middle.
    const Vector3 mid = ArcPoint(d.Point(line.end0).position, d.Point(line.end1).position, 0.5);
    if (scene.Eye(mid)[2] + scene.editor.GetViewpoint().ViewDistance() < 0.2) continue;
    const QPoint at = scene.Pixel(mid);
    // Clear of every other line and of the end dots.
    bool clear = true;
    for (int j = 0; j < d.lineCount() && clear; ++j) {
      const auto [p, q] = ends(j);
      clear = j == i || DistanceToSegment(at, p, q) >= 4.0;
    }
    for (int j = 0; j < d.pointCount() && clear; ++j) {
      clear = (at - scene.Pixel(d.UserPoints()[j].position)).manhattanLength() >= 8;
    }
    if (!clear) continue;
    const QColor expected = i == 0 ? kSelectedMember : i < n ? kSelectedOrbit : kPlainLine;
    PROBE(probe, Near(at, expected, 2, 1));
    ++probed;
  }
  QVERIFY(probed >= 6);
}

void RenderTest::TrianglesInFaceColoursFrontOnly() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.ShowOnlyUserItems();
  // Six single points (no whole orbit, so no dots): two small triangles facing the eye.
  const Vector3 corners[6] = {Unit(-0.2, -0.1, 1), Unit(0.2, -0.1, 1),  Unit(0, 0.2, 1),
                              Unit(0.3, 0.4, 0.8), Unit(0.6, 0.4, 0.7), Unit(0.45, 0.65, 0.6)};
  scene.editor.Session().EditDocument("set-up", [&](TilingDocument& d) {
    EditTables(d, [&](DocumentTables& t) {
      for (const Vector3& c : corners)
        t.points.push_back({c, 1.0f, c});
      t.faceColors.push_back({255, 128, 0, 255});
      t.triangles = {{0, 1, 2, 1},   // counter-clockwise seen from outside
                     {3, 5, 4, 0}};  // clockwise: its back faces the eye
    });
  });

  auto centroid = [&](int a, int b, int c) {
    return Unit(double(corners[a].x) + corners[b].x + corners[c].x,
                double(corners[a].y) + corners[b].y + corners[c].y,
                double(corners[a].z) + corners[b].z + corners[c].z);
  };
  const Vector3 front = centroid(0, 1, 2), back = centroid(3, 4, 5);
  // Ambient 0.2 plus the diffuse share of the eye-fixed light (1, 1, 1), normals radial.
  const auto n = scene.Eye(front);
  const double lit =
      0.2 + (n[0] + n[1] + (n[2] + scene.editor.GetViewpoint().ViewDistance())) / std::sqrt(3.0);
  const QColor orange = Color(std::min(255, int(255 * lit)), std::min(255, int(128 * lit)), 0);

  Probe probe(scene.Render(), "triangles");
  PROBE(probe, Near(scene.Pixel(front), orange, 10));
  PROBE(probe, Near(scene.Pixel(back), kBlack, 0));

  // The selected triangle gets its outline even when its fill is culled.
  scene.editor.Session().SelectTriangle(1);
  Probe outlined(scene.Render(), "triangle_outline");
  for (auto [a, b] : {std::pair{3, 4}, std::pair{4, 5}, std::pair{5, 3}}) {
    const Vector3 chord{(corners[a].x + corners[b].x) / 2, (corners[a].y + corners[b].y) / 2,
                        (corners[a].z + corners[b].z) / 2};
    PROBE(outlined, Near(scene.Pixel(Scaled(chord, 1.01)), kSelectedMember, 8, 1));
  }
  PROBE(outlined, Near(scene.Pixel(back), kBlack, 0));

  // Turned half way round, the front triangle shows its back: nothing is drawn.
  scene.Turn(Quaternion{0.0f, 1.0f, 0.0f, 0.0f});
  scene.editor.Session().SelectTriangle(NoIndex);
  const QPoint behind = scene.Pixel(front);
  Probe turned(scene.Render(), "triangle_behind");
  PROBE(turned, Near(behind, kBlack, 0));
}

// Width of the run of pixels of one colour through p along its row.
int RunWidth(const QImage& image, QPoint p, QColor color) {
  int left = p.x(), right = p.x();
  while (left > 0 && Matches(image.pixelColor(left - 1, p.y()), color, 8))
    --left;
  while (right + 1 < image.width() && Matches(image.pixelColor(right + 1, p.y()), color, 8))
    ++right;
  return Matches(image.pixelColor(p), color, 8) ? right - left + 1 : 0;
}

// Dot sizes, colours and the Show switches change the dots they name and nothing else.
void RenderTest::AppearanceOptions() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.ShowOnlyUserItems();
  scene.AddOrbit(Unit(0.3, 0.5, 0.8));
  const TilingDocument& d = scene.editor.Session().Document();
  const int front = scene.FrontMostPoint();
  const QPoint at = scene.Pixel(d.UserPoints()[front].position);
  QCOMPARE(RunWidth(scene.Render(), at, kPlainPoint), 5);
  Appearance a;
  a.sphere = kSphereNone;  // the appearance's sphere style also shows or hides the sphere
  a.unselected.dotSize = 9;
  SetAppearance(scene.editor, a);
  QCOMPARE(RunWidth(scene.Render(), at, kPlainPoint), 9);
  a.unselected.color = Rgb{1.0f, 1.0f, 0.0f};
  SetAppearance(scene.editor, a);
  QCOMPARE(RunWidth(scene.Render(), at, Color(255, 255, 0)), 9);
  // The selected class's settings leave the unselected dots alone.
  a.selected = DotStyle{0, 0, 20, Rgb{1.0f, 0.0f, 0.0f}};
  SetAppearance(scene.editor, a);
  QCOMPARE(RunWidth(scene.Render(), at, Color(255, 255, 0)), 9);
  a.unselected.show = 0;
  SetAppearance(scene.editor, a);
  Probe hidden(scene.Render(), "dots_hidden");
  PROBE(hidden, Near(at, kBlack, 0));
}

// A line between two points on the sphere, a chord under its surface, shows over the
// shaded sphere as it is at the start.
void RenderTest::LineOnTheShadedSphere() {
  Scene scene;
  QVERIFY(scene.Ready());
  Show(scene.editor, true, false, false);
  scene.AddOrbit(Unit(-0.15, 0.1, 1.0));
  scene.AddOrbit(Unit(0.15, -0.1, 1.0));
  scene.AddLineBlock(0, 1);
  const TilingDocument& d = scene.editor.Session().Document();
  int front = 0;
  for (int i = 1; i < d.lineCount(); ++i) {
    if (scene.Eye(d.Point(d.lines()[i].end0).position)[2] >
        scene.Eye(d.Point(d.lines()[front].end0).position)[2])
      front = i;
  }
  const Vector3 a = d.Point(d.lines()[front].end0).position;
  const Vector3 b = d.Point(d.lines()[front].end1).position;
  Probe probe(scene.Render(), "line_on_sphere");
  PROBE(probe, Near(scene.Pixel({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}),
                    Color(0, 0, 179), 2, 1));
}

// A wide, low frame: the sphere fits its height, the rows above and below it stay black.
void RenderTest::WideWindowShowsTheWholeSphere() {
  Editor editor;
  editor.Start(PixelFormatRequest{}, 1000, 300, 1.0);
  ViewWidget widget(editor);
  widget.resize(1000, 300);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QTRY_COMPARE(editor.GetViewpoint().FramebufferHeight(), 300);
  Show(editor, true, false, false);
  Probe probe(widget.grabFramebuffer(), "wide");
  PROBE(probe, Near(QPoint(500, 2), kBlack, 0));
  PROBE(probe, Near(QPoint(500, 297), kBlack, 0));
  PROBE(probe, Without(QPoint(500, 150), kBlack, 0, 0));
  PROBE(probe, Without(QPoint(500, 95), kBlack, 0, 0));
  PROBE(probe, Without(QPoint(500, 205), kBlack, 0, 0));
}

void RenderTest::CursorOnTheSphere() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.ShowOnlyUserItems();
  const Vector3 cursor = Unit(0.5, 0.4, 0.75);
  scene.editor.SetCursor(true, cursor);
  Probe probe(scene.Render(), "cursor");
  PROBE(probe, Near(scene.Pixel(cursor), kRed, 2));
  PROBE(probe, Near(scene.Pixel(Scaled(cursor, 1.15)), kRed, 2, 1));
  scene.editor.SetCursor(false, cursor);
  Probe gone(scene.Render(), "cursor_gone");
  PROBE(gone, Without(scene.Pixel(cursor), kRed));
}

void RenderTest::VertexArraysDrawTheSamePicture() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.Turn(LookFromOneOneOne());
  const TilingDocument& d = scene.editor.Session().Document();
  const Vector3 seeds[4] = {Unit(0.3, 0.5, 0.8), Unit(0.5, 0.2, 0.84), Unit(0.1, 0.75, 0.65),
                            Unit(0.7, 0.1, 0.2)};
  for (const Vector3& s : seeds)
    scene.AddOrbit(s);
  scene.AddLineBlock(0, 1);
  scene.AddLineBlock(1, 2);
  scene.AddLineBlock(2, 3);
  // Fans of triangles over the orbits, in runs of faces, facing both ways; some corners on
  // mesh points.
  scene.editor.Session().EditDocument("set-up", [](TilingDocument& d) {
    const int n = d.Group().order;
    EditTables(d, [n](DocumentTables& t) {
      for (int f = 1; f < 4; ++f)
        t.faceColors.push_back({std::uint8_t(60 * f), 200, 90, 255});
      for (int j = 0; j < n; ++j) {
        t.triangles.push_back({j, n + j, 2 * n + j, j / 20});
        t.triangles.push_back({2 * n + j, n + j, 3 * n + j, 3 - j / 30});
        t.triangles.push_back({j, -1 - j % 62, 3 * n + j, j % 4});
      }
    });
  });
  scene.editor.Session().SelectPoint(65);
  scene.editor.Session().SelectLine(70, d.lines()[70].end0);
  scene.editor.Session().SelectTriangle(5);
  scene.editor.SetCursor(true, Unit(1, 1, 1));

  scene.widget->Renderer().path = DrawPath::kImmediate;
  const QImage immediate = scene.Render();
  scene.widget->Renderer().path = DrawPath::kVertexArrays;
  const QImage arrays = scene.Render();
  // Equal but for the rasteriser's rounding of an interpolated colour: a missing or misplaced
  // item would differ by far more than one step.
  int largest = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const QColor a = immediate.pixelColor(x, y), b = arrays.pixelColor(x, y);
      largest = std::max({largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())});
    }
  }
  if (largest > 1) {
    immediate.save("render_paths_immediate.actual.png");
    arrays.save("render_paths_arrays.actual.png");
  }
  QVERIFY2(largest <= 1, "pictures saved as render_paths_*.actual.png");
  // And the scene is not empty: plain and selected points and plain lines all show.
  int plainPoints = 0, selectedOrbit = 0, plainLines = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const QColor c = arrays.pixelColor(x, y);
      plainPoints += c == kPlainPoint;
      selectedOrbit += Matches(c, kSelectedOrbit, 1);
      plainLines += Matches(c, kPlainLine, 1);
    }
  }
  QVERIFY(plainPoints > 100 && selectedOrbit > 20 && plainLines > 100);
}

// The widget's framebuffer as GL holds it, byte for byte; a multisampled one resolved first.
std::vector<std::uint8_t> ReadFramebuffer(ViewWidget& widget) {
  widget.makeCurrent();
  std::vector<std::uint8_t> pixels(std::size_t(4) * kWidth * kHeight);
  GLint frame = 0, samples = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frame);
  glGetIntegerv(GL_SAMPLES, &samples);
  if (samples > 0) {
    QOpenGLFramebufferObject resolved(kWidth, kHeight);
    QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(frame));
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.handle());
    gl->glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, resolved.handle());
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(frame));
  } else {
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  }
  widget.doneCurrent();
  return pixels;
}

// True when the painted image shows the framebuffer's colours (GL's rows run bottom up).
bool ImageShows(const QImage& image, const std::vector<std::uint8_t>& framebuffer) {
  if (image.size() != QSize(kWidth, kHeight)) return false;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint8_t* p = &framebuffer[4 * (std::size_t(kHeight - 1 - y) * kWidth + x)];
      if (image.pixel(x, y) != qRgb(p[0], p[1], p[2])) return false;
    }
  }
  return true;
}

// The frame drawn in one pass straight into the widget's framebuffer, as the view drew every
// frame before it kept its scene; by the view's renderer unless another is given.
std::vector<std::uint8_t> DrawInOnePass(Scene& scene, SceneRenderer* renderer = nullptr) {
  scene.widget->makeCurrent();
  LoadCamera(scene.editor.GetViewpoint().GetCamera());
  (renderer != nullptr ? *renderer : scene.widget->Renderer())
      .RenderScene(scene.editor.Session().Document(), scene.editor.Scene());
  scene.widget->doneCurrent();
  return ReadFramebuffer(*scene.widget);
}

// The view keeps the tables in buffer objects across frames. After each change, whoever
// made it, its frame is, to the byte, the frame a renderer without buffer objects draws from
// client memory: nothing drawn from what the buffers held before.
void RenderTest::BufferObjectsFollowTheTables() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.Turn(LookFromOneOneOne());
  scene.AddOrbitsLinesAndTriangles();
  const auto edit = [&](const std::function<void(TilingDocument&)>& change) {
    scene.editor.Session().EditDocument("set-up", change);
  };
  edit([](TilingDocument& d) {
    EditTables(d, [](DocumentTables& t) { t.faceColors.push_back({200, 40, 90, 255}); });
  });
  scene.editor.Session().SelectPoint(3);
  scene.editor.SetCursor(true, Unit(1, 1, 1));
  scene.Render();
  QVERIFY(scene.widget->Renderer().UsesBufferObjects());

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"as set up", [] {}},
      {"a point moved",
       [&] {
         edit([](TilingDocument& d) {
           EditTables(d, [](DocumentTables& t) { t.points[2].position.x += 0.2f; });
         });
       }},
      {"lines added", [&] { scene.AddLineBlock(1, 2); }},
      {"a line selected",
       [&] {
         scene.editor.Session().SelectLine(70, scene.editor.Session().Document().lines()[70].end0);
       }},
      {"another line colour",
       [&] {
         Appearance a = scene.editor.Settings().appearance;
         a.lineColor = Rgb{0.9f, 0.5f, 0.1f};
         SetAppearance(scene.editor, a);
       }},
      {"a line's end changed",
       [&] {
         edit([](TilingDocument& d) {
           EditTables(d, [](DocumentTables& t) { t.lines[5].end1 = 130; });
         });
       }},
      {"a face colour changed",
       [&] { edit([](TilingDocument& d) { d.SetFaceColor(1, 30, 220, 60); }); }},
      {"a triangle's corner on a mesh point",
       [&] {
         edit([](TilingDocument& d) {
           EditTables(d, [](DocumentTables& t) { t.triangles[7].corner2 = -4; });
         });
       }},
      {"points dropped, their lines and triangles skipped",
       [&] {
         edit([](TilingDocument& d) {
           const std::size_t kept = std::size_t(2 * d.Group().order);
           EditTables(d, [kept](DocumentTables& t) { t.points.resize(kept); });
         });
       }},
      {"wireframe sphere",
       [&] {
         Appearance a = scene.editor.Settings().appearance;
         a.sphere = kSphereWireframe;
         SetAppearance(scene.editor, a);
       }},
      {"another group, another mesh", [&] { scene.editor.Session().NewTiling(kOctahedral); }},
      {"a tiling again",
       [&] {
         scene.AddOrbit(Unit(0.2, 0.6, 0.7));
         scene.AddOrbit(Unit(0.6, 0.3, 0.7));
         scene.AddLineBlock(0, 1);
       }},
  };
  SceneRenderer fromClientMemory;
  for (const Step& step : steps) {
    step.change();
    scene.Render();
    const std::vector<std::uint8_t> kept = ReadFramebuffer(*scene.widget);
    const std::vector<std::uint8_t> plain = DrawInOnePass(scene, &fromClientMemory);
    QVERIFY2(kept == plain, step.name);
  }
}

void RenderTest::CursorMovesKeepTheScene_data() {
  QTest::addColumn<int>("samples");
  QTest::newRow("plain") << 0;
  QTest::newRow("multisampled") << 4;
}

// A cursor move only copies the kept scene and draws the mark; any other change draws the
// scene again. Either way the frame is the one-pass frame to the byte, the mark hidden by
// the sphere where it goes behind it, and the painted image shows that frame.
void RenderTest::CursorMovesKeepTheScene() {
  QFETCH(int, samples);
  Scene scene;
  QVERIFY(scene.Ready());
  scene.widget->SetRequestedSamples(samples);
  scene.Render();
  if (samples > 0 && scene.widget->Samples() == 0) QSKIP("no multisampled framebuffers");
  scene.Turn(LookFromOneOneOne());
  scene.AddOrbitsLinesAndTriangles();
  const auto edit = [&](const std::function<void(TilingDocument&)>& change) {
    scene.editor.Session().EditDocument("set-up", change);
  };
  scene.editor.Session().SelectPoint(3);
  scene.editor.SetCursor(true, Unit(1, 1, 1));

  struct Step {
    const char* name;
    std::function<void()> change;
    bool sceneDrawn;
  };
  const Step steps[] = {
      {"first frame", [] {}, true},
      {"cursor moves", [&] { scene.editor.SetCursor(true, Unit(1, 0.8, 1.1)); }, false},
      {"cursor behind the sphere", [&] { scene.editor.SetCursor(true, Unit(-1, -1, -0.5)); },
       false},
      {"cursor off the sphere", [&] { scene.editor.SetCursor(false, Vector3{}); }, false},
      {"cursor back", [&] { scene.editor.SetCursor(true, scene.editor.CursorPoint()); }, false},
      {"a point moves",
       [&] {
         edit([](TilingDocument& d) {
           EditTables(d, [](DocumentTables& t) { t.points[5].position = Unit(0.2, 0.9, 0.4); });
         });
       },
       true},
      {"a face colour changes",
       [&] {
         edit([](TilingDocument& d) {  // slot 1 is drawn whether or not face 1 exists
           const FaceColor colors[2] = {d.faceColors()[0], {200, 10, 10, 255}};
           d.ReplaceFaceColors(colors, d.faceCount());
         });
       },
       true},
      {"selection",
       [&] {
         scene.editor.Session().SelectLine(2, scene.editor.Session().Document().lines()[2].end0);
       },
       true},
      {"view turns", [&] { scene.Turn(Quaternion{}); }, true},
      {"drawing path", [&] { scene.widget->Renderer().path = DrawPath::kImmediate; }, true},
      {"cursor moves again", [&] { scene.editor.SetCursor(true, Unit(0.2, 0.3, 1)); }, false},
  };
  for (const Step& step : steps) {
    const int before = scene.widget->SceneDrawCount();
    step.change();
    const QImage shown = scene.Render();
    const std::vector<std::uint8_t> kept = ReadFramebuffer(*scene.widget);
    QVERIFY2((scene.widget->SceneDrawCount() > before) == step.sceneDrawn, step.name);
    QVERIFY2(ImageShows(shown, kept), step.name);
    QVERIFY2(kept == DrawInOnePass(scene), step.name);
  }
}

// Multisampling blends the pixels an edge crosses and leaves the inside of every shape, and
// the background, as they were.
void RenderTest::SmoothEdgesChangeOnlyEdges() {
  Scene scene;
  QVERIFY(scene.Ready());
  Show(scene.editor, true, false, false);
  const QImage plain = scene.Render();
  scene.widget->SetRequestedSamples(4);
  const QImage smooth = scene.Render();
  if (scene.widget->Samples() == 0) QSKIP("no multisampled framebuffers");
  const QPoint centre = scene.Pixel(Vector3{0, 0, 1});
  const QPoint corner(2, 2);
  QCOMPARE(smooth.pixel(centre), plain.pixel(centre));
  QCOMPARE(smooth.pixel(corner), plain.pixel(corner));
  // Along the middle row the sphere's rim is crossed twice: a pixel there takes a colour
  // between the background's and the sphere's. Inside, where the shaded faces meet, a
  // colour may round one step the other way.
  int blended = 0;
  for (int x = 0; x < kWidth; ++x) {
    const QPoint p(x, kHeight / 2);
    blended += !Matches(smooth.pixelColor(p), plain.pixelColor(p), 8);
  }
  QVERIFY2(blended >= 2 && blended <= 8, qPrintable(QString::number(blended)));
  scene.widget->SetRequestedSamples(0);
  QCOMPARE(scene.Render(), plain);
}

void RenderTest::GlStateAndMatricesMatchTheProgram() {
  Scene scene;
  QVERIFY(scene.Ready());
  scene.editor.GetViewpoint().SetView(10.78125f, scene.editor.GetViewpoint().ViewRotation());
  scene.Turn(LookFromOneOneOne());
  scene.Render();
  scene.widget->makeCurrent();

  // After a frame: the program's matrices are GL's, the stack is two deep with the camera
  // translation below, the line width is back to 1 and the light still comes from (1, 1, 1)
  // in eye coordinates.
  GlMatrix m{};
  GLint depth = 0;
  GLfloat width = 0, light[4] = {};
  glGetFloatv(GL_PROJECTION_MATRIX, m.data());
  QVERIFY(m == scene.editor.GetViewpoint().GetCamera().projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  QVERIFY(m == scene.editor.GetViewpoint().GetCamera().modelView);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  QCOMPARE(depth, 2);
  glGetFloatv(GL_LINE_WIDTH, &width);
  QCOMPARE(width, 1.0f);
  glGetLightfv(GL_LIGHT0, GL_POSITION, light);
  QCOMPARE(light[0], light[1]);
  QCOMPARE(light[1], light[2]);
  QVERIFY(light[0] > 0 && light[3] == 0);

  // The program computes its matrices in the float steps of glFrustum, glTranslatef and
  // glMultMatrixf.
  for (auto [w, h] : {std::pair{600, 400}, std::pair{kWidth, kHeight}, std::pair{333, 777}}) {
    const Frustum f = ProjectionFrustum(w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(f.left, f.right, f.bottom, f.top, f.nearPlane, f.farPlane);
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    QVERIFY(m == FrustumMatrix(f));
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -scene.editor.GetViewpoint().ViewDistance());
  glMultMatrixf(QuaternionToMatrix(scene.editor.GetViewpoint().ViewRotation()).data());
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  glPopMatrix();
  QVERIFY(m == scene.editor.GetViewpoint().GetCamera().modelView);
  scene.widget->doneCurrent();
}

void RenderTest::ExportedPictureShowsTheView_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("transparent");
  QTest::addColumn<int>("tolerance");
  // The default size is twice the view's; a wider picture fits the sphere in its height.
  QTest::newRow("png") << "view.png" << QSize(2 * kWidth, 2 * kHeight) << false << 8;
  QTest::newRow("png transparent") << "clear.png" << QSize(2 * kWidth, 2 * kHeight) << true << 8;
  QTest::newRow("png wide") << "wide.png" << QSize(5 * kWidth, 2 * kHeight) << false << 8;
  QTest::newRow("jpeg") << "view.jpg" << QSize(2 * kWidth, 2 * kHeight) << false << 16;
}

// The picture is the view enlarged: the same colours at the same spots of the sphere, on a
// black or a transparent background, without the cursor mark.
void RenderTest::ExportedPictureShowsTheView() {
  QFETCH(QString, file);
  QFETCH(QSize, size);
  QFETCH(bool, transparent);
  QFETCH(int, tolerance);
  Scene scene;
  QVERIFY(scene.Ready());
  scene.Turn(LookFromOneOneOne());
  // A small triangle in a face colour, in both windings so that one faces the eye.
  const Vector3 a = Unit(1.0, 0.9, 0.3), b = Unit(1.1, 0.7, 0.3), c = Unit(1.0, 0.8, 0.5);
  scene.editor.Session().EditDocument("set-up", [&](TilingDocument& d) {
    EditTables(d, [&](DocumentTables& t) {
      for (const Vector3& v : {a, b, c})
        t.points.push_back({v, 1.0f, v});
      t.faceColors.push_back({255, 128, 0, 255});
      t.triangles = {{0, 1, 2, 1}, {0, 2, 1, 1}};
    });
  });
  const QImage view = scene.Render();
  const QPoint centre(kWidth / 2, kHeight / 2);
  const QPoint face =
      scene.Pixel(Unit(double(a.x) + b.x + c.x, double(a.y) + b.y + c.y, double(a.z) + b.z + c.z));
  // Preconditions: the probes fall on the lit sphere and on the orange face.
  QVERIFY(view.pixelColor(centre).red() > 100 && view.pixelColor(face).blue() < 40 &&
          view.pixelColor(face).red() > 2 * view.pixelColor(face).green() / 1.5);
  // The cursor on the sphere is no part of the picture.
  const QPoint cursor = centre + QPoint(30, 20);
  scene.editor.MouseMove(0, cursor.x(), cursor.y());
  QVERIFY(scene.editor.Scene().cursorHit);

  QTemporaryDir folder;
  const QString path = folder.filePath(file);
  std::string reason;
  QCOMPARE(WritePicture(scene.editor, path, size, transparent, &reason), 1);
  QCOMPARE(QImageReader(path).format(), file.endsWith(".jpg") ? QByteArray("jpeg") : "png");
  const QImage picture(path);
  QCOMPARE(picture.size(), size);
  QCOMPARE(picture.hasAlphaChannel(), transparent);

  // A view pixel's centre, seen from the view's centre, lands twice as far from the
  // picture's centre.
  const double scale = double(std::min(size.width(), size.height())) / kHeight;
  auto inPicture = [&](QPoint p) {
    return QPoint(int(std::floor(size.width() / 2.0 + (p.x() + 0.5 - kWidth / 2.0) * scale)),
                  int(std::floor(size.height() / 2.0 + (p.y() + 0.5 - kHeight / 2.0) * scale)));
  };
  Probe probe(picture, qPrintable("picture_" + file));
  for (const QPoint p : {centre, face, cursor})
    PROBE(probe, Near(inPicture(p), view.pixelColor(p), tolerance));
  for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)}) {
    QCOMPARE(picture.pixelColor(corner).alpha(), transparent ? 0 : 255);
    PROBE(probe, Near(corner, kBlack, transparent ? 0 : tolerance));
  }
  if (transparent) QCOMPARE(picture.pixelColor(inPicture(centre)).alpha(), 255);
}

void RenderTest::DotSizeFollowsThePixelRatio_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<int>("scale");
  QTest::addColumn<int>("width");
  QTest::newRow("ratio 1") << 1.0 << 1 << 9;
  QTest::newRow("ratio 2") << 2.0 << 1 << 18;
  QTest::newRow("ratio 1, picture twice the view") << 1.0 << 2 << 18;
}

// A dot of Dot Size 9 covers 9 framebuffer pixels per device pixel of ratio, and a picture
// larger than the view grows it as a ratio does.
void RenderTest::DotSizeFollowsThePixelRatio() {
  QFETCH(double, ratio);
  QFETCH(int, scale);
  QFETCH(int, width);
  Scene scene;
  QVERIFY(scene.Ready());
  scene.ShowOnlyUserItems();
  Appearance a;
  a.sphere = kSphereNone;
  a.unselected.dotSize = 9;
  a.unselected.normal = 0;  // a stub, twice as wide, would lengthen the run
  SetAppearance(scene.editor, a);
  // The octahedral group's 24 members lie far enough apart for dots twice as large.
  scene.editor.Session().NewTiling(kOctahedral);
  scene.AddOrbit(Unit(0.3, 0.5, 0.8));
  const TilingDocument& d = scene.editor.Session().Document();
  const int front = scene.FrontMostPoint();
  // The same framebuffer of kWidth × kHeight pixels, at the given ratio.
  scene.editor.Resize(int(kWidth / ratio), int(kHeight / ratio), ratio);
  QCOMPARE(scene.editor.GetViewpoint().FramebufferWidth(), kWidth);
  std::string reason;
  // One sample per pixel: the dot is a square.
  const QImage picture =
      RenderPicture(scene.editor, QSize(scale * kWidth, scale * kHeight), false, &reason, 0);
  QVERIFY2(!picture.isNull(), reason.c_str());
  const QPoint at = scene.Pixel(d.UserPoints()[front].position) * scale;
  const int run = RunWidth(picture, at, kPlainPoint);
  if (run != width) picture.save(QString("render_dot_ratio_%1.actual.png").arg(ratio * scale));
  QCOMPARE(run, width);
}

// Pixels of the picture whose green shows the green display sphere: the triangles are red,
// the lines blue, the mesh points magenta; anything else drawn has no green.
int SpherePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      count += image.pixelColor(x, y).green() > 16;
  }
  return count;
}

// The icosahedron's face between three neighbouring 5-fold axes, filled with its images
// through the Shift+F command: a closed solid of 20 flat triangles, every one well inside the
// sphere in its middle. Not one pixel of the sphere may show through it, at the start-up view
// and at the closest zoom.
void RenderTest::CompleteFillHidesTheSphere() {
  Scene scene;
  QVERIFY(scene.Ready());
  Show(scene.editor, true, false, false);
  Appearance look = scene.editor.Settings().appearance;
  look.sphereColor = Rgb{0.0f, 1.0f, 0.0f};
  SetAppearance(scene.editor, look);
  scene.editor.Session().EditDocument("set-up", [](TilingDocument& d) {
    d.SetFaceColor(0, 255, 0, 0);
    std::vector<std::int32_t> corners;
    for (std::int32_t j = -d.meshPointCount(); j < 0 && corners.size() < 3; ++j) {
      // The first 5-fold axis and two neighbours of it that neighbour each other.
      const Vector3 b = d.Point(j).base;
      if (AxisFold(d, j) != 5) continue;
      bool neighbours = true;
      for (std::int32_t c : corners)
        neighbours = neighbours && std::fabs(d.Point(c).base.Dot(b) - 1 / std::sqrt(5.0)) < 1e-5;
      if (corners.empty() || neighbours) corners.push_back(j);
    }
    d.AddLineOrbit(corners[0], corners[1]);
    d.AddLineOrbit(corners[1], corners[2]);
    d.AddLineOrbit(corners[2], corners[0]);
  });
  QVERIFY(SpherePixels(scene.Render()) > 5000);
  TilingSession& session = scene.editor.Session();
  session.SetSelectMode(kSelectLines);
  const TileLine first = session.Document().lines()[0];
  for (std::int32_t end : {first.end0, first.end1}) {
    session.SelectLine(0, end);
    const Outcome fill =
        session.Step("Fill", [&] { return session.Fill(FillMethod::Tessellation, true); });
    if (fill.message.find("other end") == std::string::npos) break;
    session.Undo();
  }
  QCOMPARE(session.Document().triangleCount(), 20);

  const QImage start = scene.Render();
  if (SpherePixels(start) != 0) start.save("render_complete_fill.actual.png");
  QCOMPARE(SpherePixels(start), 0);
  scene.editor.WheelZoom(50 * kWheelNotch);
  const QImage close = scene.Render();
  if (SpherePixels(close) != 0) close.save("render_complete_fill_close.actual.png");
  QCOMPARE(SpherePixels(close), 0);
  // And at both the fill itself shows: red over most of the sphere's disc.
  int red = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x)
      red += close.pixelColor(x, y).red() > 40 && close.pixelColor(x, y).blue() == 0;
  }
  QVERIFY(red > kWidth * kHeight / 2);
}

}  // namespace orvalis

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  QApplication application(argc, argv);
  orvalis::RenderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "render_test.moc"
