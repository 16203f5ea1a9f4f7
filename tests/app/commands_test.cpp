// The window's commands through their real dialogs: the Select menu, File > New, the Faces
// dialog, saving, loading and exporting, and Effects > Raise Current Face.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/gl_format.h"
#include "app/main_window.h"
#include "app/paper_net_export.h"
#include "app/picture_export.h"
#include "io/tiling_file.h"
#include "support/document_tables.h"
#include "tests/app/test_home.h"
#include "window_driver.h"

namespace orvalis {

using testing::OnModal;
using testing::Unit;

namespace {

// The texts in list order, so that a single comparison checks the number of entries, their order
// and their wording.
QStringList Entries(const QComboBox* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i)
    entries << list->itemText(i);
  return entries;
}

// What a file dialog was opened with.
struct FileDialogSeen {
  // Stays false until a dialog is answered. A struct used for a second dialog keeps the first
  // one's values until the handler runs again.
  bool opened = false;
  QStringList filters;
  QString suffix;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  // The reverse of Qt's option, which is named for leaving the question out.
  bool confirmsOverwrite = false;
};

// Answers the next file dialog with name (typed into its name field, then accepted), or
// cancels it when name is empty.
void AnswerFileDialog(FileDialogSeen& seen, const QString& name) {
  // Call this before the action that opens the dialog: the action runs the dialog's own event loop
  // and returns only once it is closed, so nothing after it could answer. The handler runs later,
  // hence name is captured by value, while seen is a reference and must outlive the dialog.
  OnModal<QFileDialog>([&seen, name](QFileDialog* dialog) {
    seen.opened = true;
    seen.filters = dialog->nameFilters();
    seen.suffix = dialog->defaultSuffix();
    seen.mode = dialog->acceptMode();
    seen.fileMode = dialog->fileMode();
    seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    // The properties are recorded before this point, so a cancelled dialog can be checked as well
    // as an accepted one.
    if (name.isEmpty()) {
      dialog->reject();
      return;
    }
    // Where the name cannot be entered the dialog is rejected, so that its event loop ends and the
    // test fails at a later check instead of hanging.
    if (!testing::TypeFileName(dialog, name)) dialog->reject();
  });
}

// What a message box showed.
struct MessageSeen {
  bool opened = false;
  QString caption;
  QString text;
  bool onlyOk = false;
};

// Presses the button of the next message box (OK, or Yes for a question).
void AnswerMessageBox(MessageSeen& seen, QMessageBox::StandardButton press = QMessageBox::Ok) {
  // Like the file dialog's answer, this has to be set up before the action that shows the box, and
  // seen must live until the box has closed.
  OnModal<QMessageBox>([&seen, press](QMessageBox* box) {
    seen.opened = true;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    // Compares the whole set of buttons: a box with OK and Cancel, or with Yes and No, gives
    // false.
    seen.onlyOk = box->standardButtons() == QMessageBox::Ok;
    // The button is null when the box has none of that kind, and then nothing is pressed; press
    // must therefore name a button the expected box offers.
    if (QAbstractButton* button = box->button(press)) button->click();
  });
}

}  // namespace

// QtTest runs the private slots as tests, with init before and cleanup after each one. Every test
// thus starts with a window of its own, while the temporary folder is shared by the whole run. The
// tests arm a handler for each dialog they expect, trigger the menu action, then check what the
// handler recorded and what became of the document.
class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void SelectMenuSwitchesModes();
  void NewThroughTheSymmetryDialog();
  void FacesDialogListAndButtons();
  void FacesDialogColor();
  void FacesDialogDeleteAndLimits();
  void SaveAndLoad();
  void FailedLoadKeepsTheTiling();
  void FailedSaveIsReported();
  void ExportSlide();
  void PrintingExportsWarnOfAnOpenSurface();
  void ExportPictureThroughTheDialogs();
  void FailedPictureExportIsReported();
  void ExportPaperNetThroughTheDialogs();
  void RaiseCurrentFace();

 private:
  Editor& editor() { return window_->GetEditor(); }
  // Read-only: changes go through the session's EditDocument. Tests hold this reference across New
  // and Load and read the new tiling through it.
  const TilingDocument& document() { return window_->GetEditor().Session().Document(); }
  // Goes through the menu action as a user would. The dialog is not modal, so the call returns
  // with it open and the test can go on using the window.
  FacesDialog* OpenFacesDialog() {
    window_->Action("FaceDialog")->trigger();
    return window_->Faces();
  }
  // Three orbits chained by two line blocks, and a triangle in each of faces 0 and 1.
  void MakeTiling() {
    // Under the window's starting icosahedral group each orbit has 60 points, so this gives 180
    // points, 120 lines, 2 triangles and 2 faces. The triangles share their corners but run
    // opposite ways round (a, c, b and a, b, c): together they form a closed surface, and the one
    // in face 1 faces the centre. Several tests rely on these numbers and on that winding.
    window_->Apply(editor().Session().EditDocument("set-up", [](TilingDocument& d) {
      const std::int32_t a = d.InsertPointOrbit(Unit(0.2, -0.1, 1), 1.0f);
      const std::int32_t b = d.InsertPointOrbit(Unit(0.4, -0.1, 1), 1.0f);
      const std::int32_t c = d.InsertPointOrbit(Unit(0.4, -0.3, 1), 1.0f);
      d.AddLineOrbit(b, a);
      d.AddLineOrbit(c, b);
      d.AppendFaceColor(10, 20, 30, 40);
      d.AppendTriangle(a, c, b, 0);
      d.AppendTriangle(a, b, c, 1);
    }));
  }

  std::unique_ptr<MainWindow> window_;
  // Shared by all tests of the run, so each test uses file names of its own; a file left by one
  // test would otherwise mislead another's check that a file exists or not.
  QTemporaryDir folder_;
};

void CommandsTest::init() {
  // When a check in init fails, QtTest skips the test function but still calls cleanup.
  QVERIFY(folder_.isValid());
  window_ = std::make_unique<MainWindow>();
  window_->show();
  // The tests send mouse and key events and read the view's framebuffer size, so they wait until
  // the window is really on the screen.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void CommandsTest::cleanup() {
  // Runs after every test, so each one also checks that its edits left no selection pointing at
  // something that is gone. The window is null when init stopped at the folder check.
  if (window_) QVERIFY(editor().Session().SelectionsAreSound());
  window_.reset();
}

void CommandsTest::SelectMenuSwitchesModes() {
  MakeTiling();
  // The menu's items stand in the order of the mode numbers, so items[mode] is the item that
  // switches to mode.
  const QList<QAction*> items = window_->Menu("&Select")->actions();
  // Every switch, also to the mode in force, clears the selections and the grab.
  for (int mode : {1, 3, 2, 2, 0}) {
    // The selections are made anew in each round, directly in the session and whatever the mode,
    // so that finding them empty afterwards shows that this very switch cleared them.
    editor().Session().SelectPoint(0);
    if (editor().Session().SelectMode() == kSelectPoints) {
      editor().KeyDown(kKeyG);  // a grab can start in point mode only
      QVERIFY(editor().Session().GrabPending());
    }
    // A line is selected together with one of its end points, so the end is read from the line
    // itself.
    editor().Session().SelectLine(0, document().lines()[0].end0);
    editor().Session().SelectTriangle(0);
    items[mode]->trigger();
    QCOMPARE(editor().Session().SelectMode(), mode);
    // Exactly one item may be checked: the chosen one gains the mark and the previous one loses
    // it.
    for (int i = 0; i < items.size(); ++i)
      QCOMPARE(items[i]->isChecked(), i == mode);
    QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
    QCOMPARE(editor().Session().SelectedLine(), NoIndex);
    QCOMPARE(editor().Session().SelectedTriangle(), NoIndex);
    QCOMPARE(editor().Session().GrabPending(), false);
  }
}

void CommandsTest::NewThroughTheSymmetryDialog() {
  MakeTiling();
  // Opened before New, because the list of a dialog already on the screen must follow the change
  // of tiling.
  FacesDialog* faces = OpenFacesDialog();
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1"}));
  // A turned and zoomed view, a display flag off, a selection and a current face.
  testing::MoveMouse(window_->View(), QPoint(100, 100), Qt::NoButton);
  // Two drags with the right button held, the second with Shift, so that neither the rotation nor
  // the distance is the starting one when New is chosen.
  testing::MoveMouse(window_->View(), QPoint(140, 120), Qt::RightButton);
  testing::MoveMouse(window_->View(), QPoint(140, 100), Qt::RightButton, Qt::ShiftModifier);
  window_->Action("Basis")->trigger();
  editor().Session().SelectPoint(5);
  editor().Session().SetCurrentFace(1);
  // Copies taken after the drags; they are compared with the view once the new tiling is there.
  const Quaternion rotation = editor().GetViewpoint().ViewRotation();
  const float distance = editor().GetViewpoint().ViewDistance();
  const std::int32_t points = document().pointCount();

  struct Case {
    const char* name;
    bool chooseCubic;
    bool confirm;
  };
  // Cancel has to come first: it must leave the tiling, selection and current face as set up
  // above, and the second round then replaces them. Both rounds click the cubic button, so the
  // second also shows that a cancelled choice is not offered again.
  for (const Case& c : {Case{"cancel", true, false}, Case{"cubic", true, true}}) {
    bool opened = false, startedIcosahedral = false;
    // Each handler waits for its own type of dialog, so this one can be armed before the handler
    // of the message box, which appears earlier. The action returns when both are closed, so the
    // captured locals are still alive.
    OnModal<SymmetryDialog>([&](SymmetryDialog* dialog) {
      opened = true;
      startedIcosahedral = dialog->icosahedralButton->isChecked();
      if (c.chooseCubic) QTest::mouseClick(dialog->cubicButton, Qt::LeftButton);
      QTest::mouseClick(c.confirm ? dialog->okButton : dialog->cancelButton, Qt::LeftButton);
    });
    // The tiling is modified: New asks first, and Discard goes on to the dialog.
    MessageSeen guard;
    AnswerMessageBox(guard, QMessageBox::Discard);
    window_->Action("New")->trigger();
    QVERIFY2(guard.opened, c.name);
    QVERIFY2(opened, c.name);
    QVERIFY2(startedIcosahedral, c.name);
    if (!c.confirm) {
      QCOMPARE(document().Group().kind, kIcosahedral);
      QCOMPARE(document().pointCount(), points);
      QCOMPARE(editor().Session().SelectedPoint(), 5);
      QCOMPARE(editor().Session().CurrentFace(), 1);
    }
  }
  const TilingDocument& d = document();
  QCOMPARE(d.Group().kind, kOctahedral);
  // The cube has 24 rotations, against the 60 of the icosahedral group used before.
  QCOMPARE(d.Group().order, 24);
  QCOMPARE(d.meshPointCount(), 26);
  QCOMPARE(d.pointCount(), 0);
  QCOMPARE(d.lineCount(), 0);
  QCOMPARE(d.triangleCount(), 0);
  // An empty tiling still has one face, in the default colour, so there is a face to fill into
  // from the start.
  QCOMPARE(d.faceCount(), 1);
  QCOMPARE(d.faceColors()[0], kDefaultFaceColor);
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
  QCOMPARE(editor().Session().CurrentFace(), 0);
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0"}));
  // The view and the display flags stay.
  QVERIFY(editor().GetViewpoint().ViewRotation() == rotation);
  QCOMPARE(editor().GetViewpoint().ViewDistance(), distance);
  QCOMPARE(editor().Settings().showBasis, 0);
}

void CommandsTest::FacesDialogListAndButtons() {
  FacesDialog* faces = OpenFacesDialog();
  QVERIFY(faces != nullptr);
  QVERIFY(QTest::qWaitForWindowExposed(faces));
  QCOMPARE(faces->windowTitle(), QString("Faces"));
  // Not modal, yet a window of its own: the user works in the view while the dialog stays open.
  QVERIFY(!faces->isModal());
  QVERIFY(faces->isWindow());
  QVERIFY(!faces->faceList->isEditable());
  // The label is no member of the dialog, so it is looked for by its text among all labels.
  bool labelled = false;
  for (QLabel* label : faces->findChildren<QLabel*>())
    labelled |= label->text() == "Current Face";
  QVERIFY(labelled);
  QCOMPARE(faces->newFaceButton->text(), QString("New Face"));
  QCOMPARE(faces->deleteFaceButton->text(), QString("Delete Face"));
  QCOMPARE(faces->colorButton->text(), QString("Color"));
  QCOMPARE(faces->clearTrianglesButton->text(), QString("Clear Triangles"));
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0"}));

  QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1"}));
  QCOMPARE(faces->faceList->currentIndex(), 1);
  QCOMPARE(editor().Session().CurrentFace(), 1);
  QCOMPARE(document().faceCount(), 2);
  // A colour of its own from the palette, so that filling into it shows.
  QCOMPARE(document().faceColors()[1], kFacePalette[0]);
  // Checked apart from the palette entry, since a palette that began with face 0's colour would
  // pass the comparison above and still leave the new face indistinguishable.
  QVERIFY(!(document().faceColors()[1] == document().faceColors()[0]));

  // The user's choice in the list makes a face current.
  QTest::keyClick(faces->faceList, Qt::Key_Up);
  QCOMPARE(faces->faceList->currentIndex(), 0);
  QCOMPARE(editor().Session().CurrentFace(), 0);

  // Closing only hides the dialog; the menu shows the same one again, its list as it was.
  faces->close();
  QVERIFY(!faces->isVisible());
  // The same pointer means that the dialog was shown again, not built a second time; the child
  // count below would reveal a hidden one left behind.
  QCOMPARE(OpenFacesDialog(), faces);
  QVERIFY(faces->isVisible());
  QCOMPARE(window_->findChildren<FacesDialog*>().size(), 1);
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1"}));

  // Clear Triangles removes exactly the current face's triangles and keeps the face.
  const TilingDocument& d = document();
  // All corners are point 0, as only the face number of a triangle matters here. Faces 0 and 1
  // alternate, so removing those of face 0 (current since the Up key) has to take the first and
  // third of four and close the gaps.
  editor().Session().EditDocument("set-up", [](TilingDocument& t) {
    t.AppendPoint(Unit(0, 0, 1), 1.0f);
    for (std::int32_t face : {0, 1, 0, 1})
      t.AppendTriangle(0, 0, 0, face);
  });
  QTest::mouseClick(faces->clearTrianglesButton, Qt::LeftButton);
  QCOMPARE(d.triangleCount(), 2);
  for (std::int32_t t = 0; t < d.triangleCount(); ++t)
    QCOMPARE(d.triangles()[t].face, 1);
  QCOMPARE(d.faceCount(), 2);
  // Face 0 is empty by now: a second click is harmless and must not reach the triangles of face 1.
  QTest::mouseClick(faces->clearTrianglesButton, Qt::LeftButton);
  QCOMPARE(d.triangleCount(), 2);
}

void CommandsTest::FacesDialogColor() {
  FacesDialog* faces = OpenFacesDialog();
  // The alpha of 7 is written straight into the tables, as SetFaceColor takes only red, green and
  // blue. It is unusual on purpose: the chooser supplies no alpha, so a confirmed colour must keep
  // the 7.
  editor().Session().EditDocument("set-up", [](TilingDocument& t) {
    testing::EditTables(t, [](testing::DocumentTables& r) { r.faceColors[0] = {200, 100, 50, 7}; });
  });
  // Only the first eight entries are filled in; the loop below takes black for the custom colours
  // 8 to 15 and does not read the rest of the array.
  const QColor initialTable[16] = {Qt::black,           Qt::white,          QColor(0, 0, 255),
                                   QColor(0, 255, 0),   QColor(255, 0, 0),  QColor(0, 255, 255),
                                   QColor(255, 255, 0), QColor(255, 0, 255)};  // then black
  struct Case {
    const char* name;
    bool confirm;
    FaceColor expected;
  };
  // Cancel comes first, because both rounds expect the chooser to open with the colour (200, 100,
  // 50).
  for (const Case& c :
       {Case{"cancel", false, {200, 100, 50, 7}}, Case{"confirm", true, {10, 20, 30, 7}}}) {
    QColor shown;
    // Gathered inside the handler and checked after the dialog has closed: a failed check in the
    // handler would return from the handler alone and leave the dialog open.
    bool tableAsStarted = true;
    OnModal<QColorDialog>([&](QColorDialog* chooser) {
      shown = chooser->currentColor();
      for (int i = 0; i < 16; ++i) {
        const QColor expected = i < 8 ? initialTable[i] : QColor(Qt::black);
        // The custom colours belong to QColorDialog as a whole, not to one chooser. Comparing
        // rgb() values leaves aside how each QColor was specified, which its own equality would
        // take into account.
        tableAsStarted &= QColorDialog::customColor(i).rgb() == expected.rgb();
      }
      chooser->setCurrentColor(QColor(10, 20, 30));
      auto* buttons = chooser->findChild<QDialogButtonBox*>();
      buttons->button(c.confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    QTest::mouseClick(faces->colorButton, Qt::LeftButton);
    QCOMPARE(shown.rgb(), QColor(200, 100, 50).rgb());
    QVERIFY2(tableAsStarted, c.name);
    QVERIFY2(document().faceColors()[0] == c.expected, c.name);
  }
}

void CommandsTest::FacesDialogDeleteAndLimits() {
  FacesDialog* faces = OpenFacesDialog();
  const TilingDocument& d = document();
  editor().Session().EditDocument("set-up",
                                  [](TilingDocument& t) { t.AppendPoint(Unit(0, 0, 1), 1.0f); });
  // Faces 0 … 3, two triangles each, face f coloured (f, f, f).
  for (int f = 0; f < 4; ++f) {
    if (f > 0) QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
    // Each face gets its own number as its colour, so that after a deletion the colour tells which
    // former face now stands at an index. Faces 1 to 3 come from the New Face button, face 0 is
    // there from the start.
    editor().Session().EditDocument("set-up", [f](TilingDocument& t) {
      t.SetFaceColor(f, std::uint8_t(f), std::uint8_t(f), std::uint8_t(f));
      t.AppendTriangle(0, 0, 0, f);
      t.AppendTriangle(0, 0, 0, f);
    });
  }
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1", "Face 2", "Face 3"}));
  // In triangle mode, the last triangle selected: deleting a face moves it.
  window_->Action("SelectTriangles")->trigger();
  editor().Session().SelectTriangle(7);

  QTest::keyClick(faces->faceList, Qt::Key_Home);
  QTest::keyClick(faces->faceList, Qt::Key_Down);
  QCOMPARE(editor().Session().CurrentFace(), 1);
  // The last face takes the deleted one's number. With faces 0 to 3 and face 1 deleted, its two
  // triangles go (8 become 6), and face 3 becomes face 1 with its colour (3, 3, 3) and its two
  // triangles; faces 0 and 2 keep their numbers.
  QTest::mouseClick(faces->deleteFaceButton, Qt::LeftButton);
  QCOMPARE(d.faceCount(), 3);
  QCOMPARE(d.triangleCount(), 6);
  QCOMPARE(d.faceColors()[1], (FaceColor{3, 3, 3, 255}));
  int ofFace1 = 0;
  for (std::int32_t t = 0; t < d.triangleCount(); ++t)
    ofFace1 += d.triangles()[t].face == 1;
  QCOMPARE(ofFace1, 2);  // the former face 3's
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1", "Face 2"}));
  // The list shows the current face, now the former face 3.
  QCOMPARE(editor().Session().CurrentFace(), 1);
  QCOMPARE(faces->faceList->currentIndex(), 1);
  // Triangle 7 was selected and only indices 0 to 5 are left, so an unchanged selection would now
  // point past the end.
  QVERIFY(editor().Session().SelectionsAreSound());

  // Deleting the last face while it is current leaves a face number that names nothing:
  // Delete Face and Color then do nothing.
  QTest::keyClick(faces->faceList, Qt::Key_End);
  QCOMPARE(editor().Session().CurrentFace(), 2);
  QTest::mouseClick(faces->deleteFaceButton, Qt::LeftButton);
  QCOMPARE(d.faceCount(), 2);
  // The number 2 is kept although only faces 0 and 1 remain, so the list has no entry to show and
  // its index is -1. Code that uses the current face must check it against the face count first.
  QCOMPARE(editor().Session().CurrentFace(), 2);
  QCOMPARE(faces->faceList->currentIndex(), -1);
  QTest::mouseClick(faces->deleteFaceButton, Qt::LeftButton);
  QCOMPARE(d.faceCount(), 2);
  QCOMPARE(d.triangleCount(), 4);
  bool chooserOpened = false;
  // Armed although no chooser should appear: if one did, this would record it and close it, and
  // the test would fail instead of waiting for ever.
  OnModal<QColorDialog>([&](QColorDialog* chooser) {
    chooserOpened = true;
    chooser->reject();
  });
  QTest::mouseClick(faces->colorButton, Qt::LeftButton);
  // Handlers run from the event loop, so a chooser opened by the click gets time to be noticed
  // before the check.
  QTest::qWait(50);
  QVERIFY(!chooserOpened);

  // At 100 faces New Face does nothing.
  while (d.faceCount() < kMaxFaces)
    QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
  // New faces are appended and made current, so the hundredth has the number 99.
  QCOMPARE(editor().Session().CurrentFace(), 99);
  QCOMPARE(faces->faceList->count(), 100);
  QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
  QCOMPARE(d.faceCount(), kMaxFaces);
  QCOMPARE(faces->faceList->count(), 100);
  QCOMPARE(editor().Session().CurrentFace(), 99);
}

void CommandsTest::SaveAndLoad() {
  MakeTiling();
  const TilingDocument& d = document();
  // Copies, since the document is emptied below before the file is loaded. They run up to the
  // counts, not to the ends of the tables.
  const std::vector<TilePoint> points(d.UserPoints(), d.UserPoints() + d.pointCount());
  const std::vector<TileLine> lines(d.lines().begin(), d.lines().begin() + d.lineCount());
  const std::vector<TileTriangle> triangles(d.triangles().begin(),
                                            d.triangles().begin() + d.triangleCount());
  const QString path = folder_.filePath("tiling.til");
  FileDialogSeen save;
  AnswerFileDialog(save, folder_.filePath("tiling"));  // the extension is added
  window_->Action("SaveTiling")->trigger();
  QVERIFY(save.opened);
  QCOMPARE(save.filters, QStringList({"TIL files (*.til)", "All Files (*)"}));
  QCOMPARE(save.suffix, QString("til"));
  QCOMPARE(save.mode, QFileDialog::AcceptSave);
  QVERIFY(save.confirmsOverwrite);
  // Each table takes a fixed number of bytes an entry: 28 × 180 = 5040 for the points, 8 × 120 =
  // 960 for the lines, 16 × 2 = 32 for the triangles and 4 × 2 = 8 for the colours. With the 35
  // bytes besides, that makes 6075.
  QCOMPARE(QFileInfo(path).size(), 35 + 28 * 180 + 8 * 120 + 16 * 2 + 4 * 2);

  // Saving over the file asks first.
  MessageSeen confirm;
  // The question comes up while the file dialog is being accepted, so both handlers must be armed
  // before the action is triggered.
  AnswerFileDialog(save, path);
  AnswerMessageBox(confirm, QMessageBox::Yes);
  window_->Action("SaveTiling")->trigger();
  QVERIFY(confirm.opened);

  // A cancelled load changes nothing (the modified tiling is discarded only once a file was
  // read).
  editor().Session().NewTiling(kOctahedral);
  FileDialogSeen load;
  MessageSeen guard;
  AnswerMessageBox(guard, QMessageBox::Discard);
  AnswerFileDialog(load, QString());
  window_->Action("LoadTiling")->trigger();
  QVERIFY(guard.opened);
  QVERIFY(load.opened);
  // The group tells the two tilings apart: the saved one is icosahedral, the one in the window
  // octahedral, so a load that went ahead would show here.
  QCOMPARE(d.Group().kind, kOctahedral);

  FacesDialog* faces = OpenFacesDialog();
  editor().Session().SelectPoint(-1);
  // Face 3 exists in neither tiling (one face now, two in the file), so the load has to set the
  // current face back to 0 and not carry the number over.
  editor().Session().SetCurrentFace(3);
  AnswerMessageBox(guard, QMessageBox::Discard);
  AnswerFileDialog(load, path);
  window_->Action("LoadTiling")->trigger();
  QCOMPARE(load.filters, QStringList({"TIL files (*.til)", "All Files (*)"}));
  QCOMPARE(load.suffix, QString("til"));
  QCOMPARE(load.mode, QFileDialog::AcceptOpen);
  QCOMPARE(load.fileMode, QFileDialog::ExistingFile);
  QCOMPARE(d.Group().kind, kIcosahedral);
  QCOMPARE(d.meshPointCount(), 62);
  // Compared byte for byte: saving and loading must give back the same floats exactly, not merely
  // close ones.
  QVERIFY(std::equal(
      points.begin(), points.end(), d.UserPoints(), d.UserPoints() + d.pointCount(),
      [](const TilePoint& a, const TilePoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }));
  QVERIFY(std::equal(
      lines.begin(), lines.end(), d.lines().begin(), d.lines().begin() + d.lineCount(),
      [](const TileLine& a, const TileLine& b) { return a.end0 == b.end0 && a.end1 == b.end1; }));
  QCOMPARE(std::size_t(d.triangleCount()), triangles.size());
  QCOMPARE(d.faceColors()[1], (FaceColor{10, 20, 30, 40}));
  QCOMPARE(editor().Session().SelectedPoint(), NoIndex);
  QCOMPARE(editor().Session().SelectedLine(), NoIndex);
  QCOMPARE(editor().Session().CurrentFace(), 0);
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1"}));
}

void CommandsTest::FailedLoadKeepsTheTiling() {
  MakeTiling();
  const QString path = folder_.filePath("broken.til");
  {
    // The file is in a scope of its own, so that it is closed, and its bytes written out, before
    // the window reads it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length is passed because the data holds zero bytes, at the first of which a plain C
    // string would end.
    file.write("SPHERICALTILINX\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 31);
  }
  const TilingDocument& d = document();
  const std::vector<TilePoint> points(d.UserPoints(), d.UserPoints() + d.pointCount());
  const std::int32_t lines = d.lineCount(), triangles = d.triangleCount(), faces = d.faceCount();
  // A selection and a current face other than the starting ones: a load that reset them before it
  // found the file unreadable would be caught below.
  editor().Session().SelectPoint(61);
  editor().Session().SetCurrentFace(1);

  // The question about the modified tiling comes first; the failure's message after it.
  FileDialogSeen load;
  MessageSeen guard, message;
  // Two message boxes follow each other here. The handler for the second is armed only once the
  // first is showing, and before Discard is clicked; armed together, both could take the first
  // box.
  OnModal<QMessageBox>([&](QMessageBox* box) {
    guard.opened = true;
    AnswerMessageBox(message);
    box->button(QMessageBox::Discard)->click();
  });
  AnswerFileDialog(load, path);
  window_->Action("LoadTiling")->trigger();
  QVERIFY(guard.opened);
  // Polls for a while, as the message may come up only after the action has returned.
  QTRY_VERIFY(message.opened);
  // The file and the reader's reason.
  QCOMPARE(
      message.text,
      QString("Could not load \"%1\": not a tiling file.").arg(QDir::toNativeSeparators(path)));
  QCOMPARE(message.caption, QString("Orvalis"));
  QVERIFY(message.onlyOk);
  QVERIFY(std::memcmp(points.data(), d.UserPoints(), sizeof(TilePoint) * points.size()) == 0);
  QCOMPARE(d.pointCount(), std::int32_t(points.size()));
  QCOMPARE(d.lineCount(), lines);
  QCOMPARE(d.triangleCount(), triangles);
  QCOMPARE(d.faceCount(), faces);
  QCOMPARE(editor().Session().SelectedPoint(), 61);
  QCOMPARE(editor().Session().CurrentFace(), 1);
}

void CommandsTest::FailedSaveIsReported() {
  // The folder in between does not exist, so the file cannot be created; the message must carry
  // the system's own reason.
  const QString path = folder_.filePath("no such folder/tiling.til");
  FileDialogSeen save;
  MessageSeen message;
  AnswerFileDialog(save, path);
  AnswerMessageBox(message);
  window_->Action("SaveTiling")->trigger();
  QVERIFY(message.opened);
  QCOMPARE(message.text, QString("Could not save \"%1\": cannot create the file (No such file or "
                                 "directory).")
                             .arg(QDir::toNativeSeparators(path)));
  QCOMPARE(message.caption, QString("Orvalis"));
  QVERIFY(message.onlyOk);
  QVERIFY(!QFile::exists(path));
}

void CommandsTest::ExportSlide() {
  FileDialogSeen save;
  AnswerFileDialog(save, folder_.filePath("scene"));
  window_->Action("ExportSLIDE")->trigger();
  QCOMPARE(save.filters, QStringList({"SLF files (*.slf)", "All Files (*)"}));
  QCOMPARE(save.suffix, QString("slf"));
  QCOMPARE(save.mode, QFileDialog::AcceptSave);
  QVERIFY(save.confirmsOverwrite);
  QFile file(folder_.filePath("scene.slf"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The window's tiling is still empty: its one face gives one surface, with the default colour
  // written as fractions of 1, and the object at the end has nothing in it.
  QVERIFY(text.startsWith("surface s00000\n\tcolor (0.000000 1.000000 1.000000)\nendsurface\n"));
  QVERIFY(text.endsWith("object TiledSphere ()\nendobject\n\n"));

  // A failed export is reported like a failed save.
  const QString path = folder_.filePath("no such folder/scene.slf");
  MessageSeen message;
  AnswerFileDialog(save, path);
  AnswerMessageBox(message);
  window_->Action("ExportSLIDE")->trigger();
  QVERIFY(message.text.startsWith(
      QString("Could not export \"%1\": cannot create").arg(QDir::toNativeSeparators(path))));
  QCOMPARE(message.caption, QString("Orvalis"));
}

// A lone triangle beside MakeTiling's closed pair leaves three open edges: Check Solid shows
// them until the next edit, and STL asks before it exports, 3MF likewise, OBJ does not.
void CommandsTest::PrintingExportsWarnOfAnOpenSurface() {
  MakeTiling();
  // The three sides of this triangle belong to no other, hence the 3 open edges expected here and
  // in the export warnings. MakeTiling's pair adds none, as its triangles meet along every side.
  editor().Session().EditDocument("set-up",
                                  [](TilingDocument& t) { t.AppendTriangle(0, 1, 2, 0); });
  MessageSeen figures;
  AnswerMessageBox(figures);
  window_->Action("CheckSolid")->trigger();
  QVERIFY(figures.text.contains("Open edges: 3"));
  QVERIFY(editor().Scene().solidCheckEdges != nullptr);
  editor().Session().SelectPoint(0);
  QVERIFY(editor().Scene().solidCheckEdges != nullptr);  // a selection is no edit
  // Adding a face is an edit, though no triangle changes, and it is enough to drop the edges
  // shown.
  window_->Apply(editor().Session().NewFace());
  QVERIFY(editor().Scene().solidCheckEdges == nullptr);

  struct Case {
    const char* command;
    const char* name;
    bool warns;
    QMessageBox::StandardButton answer;
    bool written;
  };
  const Case cases[] = {
      {"ExportSTL", "refused.stl", true, QMessageBox::No, false},
      {"ExportSTL", "confirmed.stl", true, QMessageBox::Yes, true},
      {"Export3MF", "confirmed.3mf", true, QMessageBox::Yes, true},
      {"ExportOBJ", "plain.obj", false, QMessageBox::Ok, true},
  };
  for (const Case& c : cases) {
    FileDialogSeen save;
    MessageSeen warning;
    AnswerFileDialog(save, folder_.filePath(c.name));
    // Nothing is armed where no question is expected, so that no handler is left waiting for a box
    // that belongs to a later step.
    if (c.warns) AnswerMessageBox(warning, c.answer);
    window_->Action(c.command)->trigger();
    QCOMPARE(warning.opened, c.warns);
    if (c.warns) QVERIFY(warning.text.contains("3 open edges"));
    // Every case has its own file name, so the file's existence speaks for that case alone:
    // answering No must leave none, although its name was already accepted in the file dialog.
    QCOMPARE(QFile::exists(folder_.filePath(c.name)), c.written);
  }
}

// The file dialog names PNG or JPEG (the suffix following the filter chosen), the picture
// dialog offers twice the view's pixels and transparency for a PNG only.
void CommandsTest::ExportPictureThroughTheDialogs() {
  MakeTiling();
  struct Case {
    const char* typed;
    bool chooseJpeg;  // the JPEG filter chosen in the file dialog
    const char* written;
    QSize size;  // an empty size: the dialog's default
    bool transparent;
  };
  const Case cases[] = {
      {"transparent", false, "transparent.png", QSize(300, 200), true},
      {"shot", true, "shot.jpg", QSize(), false},
  };
  for (const Case& c : cases) {
    FileDialogSeen save;
    // Not AnswerFileDialog, since the filter has to be chosen before the name is typed. The suffix
    // is read before that, which is why both cases expect png below, and the written names show
    // whether it followed the filter.
    OnModal<QFileDialog>([&](QFileDialog* dialog) {
      save.filters = dialog->nameFilters();
      save.suffix = dialog->defaultSuffix();
      if (c.chooseJpeg) {
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        QVERIFY(types != nullptr);
        // A key press makes the box report a choice by the user; setting its index from code would
        // not send that signal.
        QTest::keyClick(types, Qt::Key_Down);  // as a user picks it
      }
      QVERIFY(testing::TypeFileName(dialog, folder_.filePath(c.typed)));
    });
    QSize offered;
    bool transparencyOffered = false;
    OnModal<PictureDialog>([&](PictureDialog* dialog) {
      offered = dialog->ChosenSize();
      transparencyOffered = dialog->transparentBox->isEnabled();
      // The proportion is kept until unlocked.
      QVERIFY(dialog->keepAspectBox->isChecked());
      // Each field drives the other while the proportion is locked. If 1600 × 1200 were offered, a
      // width of 800 would give a height of 600, and a height of 1200 would bring the width back
      // to 1600.
      dialog->widthBox->setValue(offered.width() / 2);
      QCOMPARE(dialog->heightBox->value(), offered.height() / 2);
      dialog->heightBox->setValue(offered.height());
      QCOMPARE(dialog->widthBox->value(), offered.width());
      // Has to come before the size is set: 300 × 200 need not have the view's proportion, and
      // with the lock on, setting the height would change the width again.
      dialog->keepAspectBox->setChecked(false);
      if (!c.size.isEmpty()) {
        dialog->widthBox->setValue(c.size.width());
        dialog->heightBox->setValue(c.size.height());
      }
      dialog->transparentBox->setChecked(c.transparent);
      dialog->accept();
    });
    window_->Action("ExportPicture")->trigger();
    QCOMPARE(save.filters, QStringList({"PNG pictures (*.png)", "JPEG pictures (*.jpg *.jpeg)"}));
    QCOMPARE(save.suffix, QString("png"));
    const QSize view(editor().GetViewpoint().FramebufferWidth(),
                     editor().GetViewpoint().FramebufferHeight());
    QCOMPARE(offered, 2 * view);
    QCOMPARE(transparencyOffered, !c.chooseJpeg);
    const QString path = folder_.filePath(c.written);
    QCOMPARE(QImageReader(path).format(), c.chooseJpeg ? QByteArray("jpeg") : "png");
    const QImage picture(path);
    QCOMPARE(picture.size(), c.size.isEmpty() ? 2 * view : c.size);
    QCOMPARE(picture.hasAlphaChannel(), c.transparent);
  }
}

// A picture that cannot be drawn or written is reported as the other exports are, and
// leaves no file and any file it was to replace as it was.
void CommandsTest::FailedPictureExportIsReported() {
  // A folder of its own, not the shared one, because the test lists its files to show that the
  // failed exports left nothing behind.
  QTemporaryDir folder;
  QFile old(folder.filePath("kept.png"));
  QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
  old.close();
  struct Case {
    const char* name;
    QSize size;
    const char* reason;
  };
  const Case cases[] = {
      {"no such folder/view.png", QSize(64, 48), "cannot create"},
      {"view.bmp", QSize(64, 48), "a picture is written as .png or .jpg"},
      {"kept.png", QSize(1 << 20, 16), "is larger than the OpenGL driver can draw"},
      {"empty.png", QSize(0, 48), "at least 1 pixel"},
  };
  for (const Case& c : cases) {
    const QString path = folder.filePath(c.name);
    MessageSeen message;
    AnswerMessageBox(message);
    // Called directly, without the file and picture dialogs, so that sizes and names can be tried
    // that the dialogs might not allow. It returns false only after the message box has been
    // answered.
    QVERIFY(!window_->ExportPicture(path, c.size, false));
    const QString start = QString("Could not export \"%1\": ").arg(QDir::toNativeSeparators(path));
    QVERIFY2(message.text.startsWith(start) && message.text.contains(c.reason),
             qPrintable(message.text));
  }
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"kept.png"}));
  // The file's name alone proves little: the refused picture must also have left the old content
  // in place.
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("old"));
  // A written picture is named in the status bar.
  const QString written = folder.filePath("view.png");
  QVERIFY(window_->ExportPicture(written, QSize(64, 48), false));
  QCOMPARE(window_->StatusMessage(),
           QString("Exported to %1.").arg(QDir::toNativeSeparators(written)));
}

// The file dialog offers PDF first and SVG; the net's dialog offers the export options'
// diameter and the paper chosen last (100 mm on A4 at first); a tiling with no net is reported.
void CommandsTest::ExportPaperNetThroughTheDialogs() {
  MakeTiling();
  struct Case {
    const char* name;
    double diameter;
    PaperSize paper;
    double offeredDiameter;
    PaperSize offeredPaper;
  };
  const Case cases[] = {
      {"net.pdf", 80.0, PaperSize::Letter, 100.0, PaperSize::A4},
      {"net.svg", 120.0, PaperSize::A4, 80.0, PaperSize::Letter},
  };
  // The order of the cases matters: the second expects to be offered what the first chose, 80 mm
  // on Letter, instead of the starting 100 mm on A4.
  for (const Case& c : cases) {
    FileDialogSeen save;
    AnswerFileDialog(save, folder_.filePath(c.name));
    PaperNetOptions offered;
    OnModal<PaperNetDialog>([&](PaperNetDialog* dialog) {
      offered = dialog->Chosen();
      dialog->diameterBox->setValue(c.diameter);
      dialog->paperBox->setCurrentIndex(c.paper == PaperSize::Letter ? 1 : 0);
      dialog->accept();
    });
    // Face 1's one triangle faces the centre: the net leaves it out and says so.
    QString told;
    // Accepted whatever its buttons are. The box comes after the net's dialog, and told stays
    // empty if it does not appear.
    OnModal<QMessageBox>([&told](QMessageBox* box) {
      told = box->text();
      box->accept();
    });
    window_->Action("ExportPaperNet")->trigger();
    QCOMPARE(told, QString("Face 1 faces the centre everywhere and is left out."));
    QCOMPARE(save.filters, QStringList({"PDF documents (*.pdf)",
                                        "SVG pictures, one file a page (*.svg)", "All Files (*)"}));
    QCOMPARE(save.suffix, QString("pdf"));
    QCOMPARE(offered.diameterMm, c.offeredDiameter);
    QVERIFY(offered.paper == c.offeredPaper);
    QFile written(folder_.filePath(c.name));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The start of the file shows that its format followed the extension typed, not the PDF filter
    // offered first.
    QVERIFY(written.readAll().startsWith(QString(c.name).endsWith(".pdf") ? "%PDF-" : "<?xml"));
  }

  window_->Apply(
      editor().Session().EditDocument("clear", [](TilingDocument& d) { d.ClearTiling(); }));
  const QString path = folder_.filePath("empty.pdf");
  MessageSeen message;
  AnswerMessageBox(message);
  // Called directly with default options. The export must fail before it creates the file, as the
  // last check shows.
  QVERIFY(!window_->ExportPaperNetTo(path, PaperNetOptions{}));
  QCOMPARE(message.text, QString("Could not export \"%1\": the tiling has no triangles to unfold.")
                             .arg(QDir::toNativeSeparators(path)));
  QVERIFY(!QFile::exists(path));
}

void CommandsTest::RaiseCurrentFace() {
  const TilingDocument& d = document();
  // A triangle with its three sides drawn, in face 0.
  const std::int32_t a = 0;
  // The corners run counter-clockwise seen from outside, so the face looks outward. All weights
  // are 1, which makes the raised weight below easy to work out.
  editor().Session().EditDocument("set-up", [](TilingDocument& t) {
    t.AppendPoint(Unit(0, 0.1, 1), 1.0f);
    t.AppendPoint(Unit(-0.1, -0.1, 1), 1.0f);
    t.AppendPoint(Unit(0.1, -0.1, 1), 1.0f);
    t.AppendLine(0, 1);
    t.AppendLine(1, 2);
    t.AppendLine(2, 0);
    t.AppendTriangle(0, 1, 2, 0);
  });
  FacesDialog* faces = OpenFacesDialog();
  // New Face makes face 1 current, so Home is needed to return to face 0. The spare face also
  // shows that the walls get a face added at the end, number 2, and not simply the next one after
  // the raised face.
  QTest::mouseClick(faces->newFaceButton, Qt::LeftButton);
  QTest::keyClick(faces->faceList, Qt::Key_Home);
  QCOMPARE(editor().Session().CurrentFace(), 0);

  window_->Action("RaiseCurrentFace")->trigger();
  QCOMPARE(d.faceCount(), 3);
  QCOMPARE(d.faceColors()[2], (FaceColor{0, 0, 128, 255}));
  QCOMPARE(d.pointCount(), 6);     // a duplicate of each rim point
  QCOMPARE(d.triangleCount(), 7);  // and two walls along each side
  // The weight rises from 1 to about 1.1. The expected value is worked out in double from the
  // float 0.1f and rounded to float once, so that an exact comparison holds; plain float
  // arithmetic might differ in the last bit.
  QCOMPARE(d.UserPoints()[a].weight, float(1.0 * (double(0.1f) + 1.0)));
  QCOMPARE(Entries(faces->faceList), QStringList({"Face 0", "Face 1", "Face 2"}));
  // Raising adds a face but does not make it current, unlike New Face, so the same face can be
  // raised again.
  QCOMPARE(faces->faceList->currentIndex(), 0);
  QCOMPARE(editor().Session().CurrentFace(), 0);

  // Without a current face nothing is raised and no face is added.
  editor().Session().SetCurrentFace(5);
  window_->Action("RaiseCurrentFace")->trigger();
  QCOMPARE(d.faceCount(), 3);
  QCOMPARE(d.triangleCount(), 7);
}

}  // namespace orvalis

int main(int argc, char** argv) {
  // Set before the application and its windows exist, as Qt takes the default format when it
  // creates their OpenGL contexts.
  QSurfaceFormat::setDefaultFormat(orvalis::SurfaceFormatFor(orvalis::PixelFormatRequest{}));
  // The window reads and writes settings and recovery files: never the user's own.
  orvalis::testing::TemporaryHome home;
  // Constructed after the temporary home and so destroyed before it: the home is in place for as
  // long as the application lives.
  QApplication application(argc, argv);
  orvalis::CommandsTest test;
  // The result is the number of failed tests, so the process ends with 0 only when all have
  // passed.
  return QTest::qExec(&test, argc, argv);
}

#include "commands_test.moc"
