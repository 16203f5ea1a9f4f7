// The export options and the tile kit in the window: the diameter the 3-D exports are written
// at (kept in the settings), and File > Export > Tile Kit through its dialogs.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "app/export_options.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "io/export_formats.h"
#include "io/kit_export.h"
#include "support/document_tables.h"
#include "test_home.h"
#include "window_driver.h"

namespace orvalis {

using testing::OnModal;

namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole of a file written by the core, for comparing with what the window wrote.
QByteArray CoreExport(const TilingDocument& d, const char* suffix, const ExportOptions& options,
                      const QString& path) {
  const std::string local = QFile::encodeName(path).toStdString();
  if (ExportTiling(d, *ExportFormatForPath(std::string("x.") + suffix), local, options) != 1) {
    return QByteArray();
  }
  return FileBytes(path);
}

}  // namespace

class ExportOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void DiameterIsKeptAndSizesTheExports();
  void TileKitThroughItsDialogs();
  void TileKitDialogRefusesSizesThatMakeNoKit();

 private:
  Editor& editor() { return window_->GetEditor(); }

  // A closed surface: the reserved mesh points' sphere mesh, 120 triangles, in two faces (the
  // two caps of face 0 are one part of two copies, the band between them of face 1 another).
  void MakeSphere() {
    window_->Apply(editor().Session().EditDocument("set-up", [](TilingDocument& d) {
      d.AppendFaceColor(200, 40, 10, 255);
      const std::int32_t m = d.meshPointCount();
      for (std::int32_t t = 0; t < d.sphereMesh().TriangleCount(); ++t) {
        const MeshTriangle& tri = d.sphereMesh().triangles[std::size_t(t)];
        d.AppendTriangle(tri.corner0 - m, tri.corner1 - m, tri.corner2 - m, t < 60 ? 0 : 1);
      }
    }));
  }

  std::unique_ptr<MainWindow> window_;
  QTemporaryDir folder_;
};

void ExportOptionsTest::init() {
  QVERIFY(folder_.isValid());
  StoreExportOptions(ExportOptions{});
  StoreKitOptions(TileKitOptions{});
  window_ = std::make_unique<MainWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ExportOptionsTest::cleanup() {
  window_.reset();
}

// Export Options sets the diameter; it is kept for the next run, and STL is written at it.
void ExportOptionsTest::DiameterIsKeptAndSizesTheExports() {
  MakeSphere();
  bool seen = false;
  OnModal<ExportOptionsDialog>([&seen](ExportOptionsDialog* dialog) {
    seen = true;
    QCOMPARE(dialog->diameterBox->value(), kDefaultDiameterMm);
    dialog->diameterBox->setValue(42.5);
    dialog->accept();
  });
  window_->Action("ExportOptions")->trigger();
  QVERIFY(seen);
  QCOMPARE(StoredExportOptions().diameterMm, 42.5);
  QCOMPARE(StoredKitOptions().diameterMm, 42.5);

  const QString path = folder_.filePath("sized.stl");
  OnModal<QFileDialog>([path](QFileDialog* dialog) { testing::TypeFileName(dialog, path); });
  window_->Action("ExportSTL")->trigger();
  const QByteArray written = FileBytes(path);
  QVERIFY(!written.isEmpty());
  QCOMPARE(written, CoreExport(editor().Session().Document(), "stl", ExportOptions{42.5},
                               folder_.filePath("core.stl")));
  QVERIFY(written != CoreExport(editor().Session().Document(), "stl", ExportOptions{},
                                folder_.filePath("default.stl")));

  // Cancel keeps what was chosen.
  OnModal<ExportOptionsDialog>([](ExportOptionsDialog* dialog) {
    dialog->diameterBox->setValue(7.0);
    dialog->reject();
  });
  window_->Action("ExportOptions")->trigger();
  QCOMPARE(StoredExportOptions().diameterMm, 42.5);
}

// Tile Kit asks for a folder, then the sizes; it writes the kit the core writes, keeps the
// sizes, and names the parts where no magnet pocket fits.
void ExportOptionsTest::TileKitThroughItsDialogs() {
  MakeSphere();
  QVERIFY(QDir(folder_.path()).mkdir("kit"));
  const QString kit = folder_.filePath("kit");
  OnModal<QFileDialog>([kit](QFileDialog* dialog) {
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    testing::TypeFileName(dialog, kit);
  });
  bool asked = false;
  OnModal<TileKitDialog>([&asked](TileKitDialog* dialog) {
    asked = true;
    QCOMPARE(dialog->thicknessBox->value(), kDefaultKitThicknessMm);
    QCOMPARE(dialog->clearanceBox->value(), kDefaultKitClearanceMm);
    QVERIFY(!dialog->magnetBox->isChecked());
    QVERIFY(!dialog->magnetDepthBox->isEnabled());
    dialog->thicknessBox->setValue(4.0);
    dialog->magnetBox->setChecked(true);
    QVERIFY(dialog->magnetDepthBox->isEnabled());
    dialog->magnetDiameterBox->setValue(6.0);
    dialog->magnetDepthBox->setValue(2.0);
    dialog->accept();
  });
  QString told;
  OnModal<QMessageBox>([&told](QMessageBox* box) {
    told = box->text();
    box->accept();
  });
  window_->Action("ExportTileKit")->trigger();
  QVERIFY(asked);
  // The band round the equator has its centre outside it.
  QCOMPARE(told, QString("The tile kit is written. No magnet pocket fits in part-02.stl."));
  const TileKitOptions chosen{kDefaultDiameterMm, 4.0, kDefaultKitClearanceMm, 6.0, 2.0};
  QCOMPARE(StoredKitOptions(), chosen);
  QVERIFY(ExportTileKit(editor().Session().Document(), chosen,
                        QFile::encodeName(folder_.filePath("core")).toStdString()) == 1);
  for (const char* name :
       {"part-01.stl", "part-02.stl", "kit.3mf", "manifest.json", "assembly.txt"}) {
    QVERIFY2(!FileBytes(kit + "/" + name).isEmpty(), name);
    QCOMPARE(FileBytes(kit + "/" + name), FileBytes(folder_.filePath("core/") + name));
  }

  // A failure is reported like a failed export, and writes nothing.
  QString failure;
  OnModal<QMessageBox>([&failure](QMessageBox* box) {
    failure = box->text();
    box->accept();
  });
  QVERIFY(!window_->ExportTileKitTo(folder_.filePath("missing/kit"), TileKitOptions{}));
  QVERIFY2(failure.startsWith("Could not export the tile kit to"), qPrintable(failure));
  QVERIFY(!QFileInfo::exists(folder_.filePath("missing")));
}

void ExportOptionsTest::TileKitDialogRefusesSizesThatMakeNoKit() {
  TileKitDialog dialog(TileKitOptions{});
  dialog.show();
  dialog.thicknessBox->setValue(60.0);  // the radius is 50 mm
  QString warning;
  OnModal<QMessageBox>([&warning](QMessageBox* box) {
    warning = box->text();
    box->accept();
  });
  dialog.accept();
  QVERIFY2(warning.startsWith("The thickness must be above 0 and below the radius"),
           qPrintable(warning));
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

}  // namespace orvalis

int main(int argc, char** argv) {
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  // The window reads and writes settings and recovery files: never the user's own.
  orvalis::testing::TemporaryHome home;
  QApplication application(argc, argv);
  orvalis::ExportOptionsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "export_options_test.moc"
