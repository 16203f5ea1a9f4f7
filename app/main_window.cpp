// The editor window: start-up, the menu table, and the one place where the changes of every
// command are handled.
#include "app/main_window.h"

#include <QAction>
#include <QColorDialog>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>

#include <cstdio>

#include "app/appearance_settings.h"
#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/program_icon.h"
#include "app/view_widget.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

// The client area at start-up: 452 × 334 dialog units of an 8-point dialog font
// (1.5 and 1.625 pixels per unit).
constexpr int kStartClientWidth = 678;
constexpr int kStartClientHeight = 543;

// A path as the file functions take it: in the encoding of the file system.
std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Rules of the table.
bool Never(const MainWindow&) {
  return false;
}

// A row whose command the editor runs and whose changes the window applies.
std::function<void(MainWindow&)> Edit(Changes (Editor::*command)()) {
  return [command](MainWindow& w) { w.Apply((w.GetEditor().*command)()); };
}

std::function<bool(const MainWindow&)> ModeIs(int mode) {
  return [mode](const MainWindow& w) { return w.GetEditor().SelectMode() == mode; };
}

// The sphere's check marks: None when no sphere is shown, else the style it is drawn in.
std::function<bool(const MainWindow&)> SphereIs(std::int32_t style) {
  return [style](const MainWindow& w) {
    const Editor& e = w.GetEditor();
    if (e.Display().showSphere == 0) return style == kSphereNone;
    const bool wireframe = e.GetAppearance().sphere == kSphereWireframe;
    return style == (wireframe ? kSphereWireframe : kSphereSolid);
  };
}

// Show and Normal of a class of points: the check mark and the toggle.
std::function<bool(const MainWindow&)> DotsFlag(DotStyle Appearance::*dots,
                                                std::int32_t DotStyle::*flag) {
  return [dots, flag](const MainWindow& w) {
    return (w.GetEditor().GetAppearance().*dots).*flag != 0;
  };
}
std::function<void(MainWindow&)> ToggleDots(DotStyle Appearance::*dots,
                                            std::int32_t DotStyle::*flag) {
  return [dots, flag](MainWindow& w) {
    Appearance a = w.GetEditor().GetAppearance();
    std::int32_t& value = (a.*dots).*flag;
    value = value != 0 ? 0 : 1;
    w.SetAppearance(a);
  };
}

QColor ToQColor(const Rgb& c) {
  return QColor::fromRgbF(c.red, c.green, c.blue);
}

// The name of a history step appended to the item's text.
QString WithStep(const char* text, const std::string& step) {
  QString item = QString::fromUtf8(text);
  if (!step.empty()) item += ' ' + QString::fromStdString(step);
  return item;
}

}  // namespace

const std::vector<CommandRow>& MainWindow::Commands() {
  using W = MainWindow;
  static const std::vector<CommandRow> kRows = {
      {CommandId::New, "&File", "&New", "", &W::NewTiling, {}, {}},
      {CommandId::LoadTiling, "&File", "&Load Tiling...", "", &W::LoadTiling, {}, {}},
      {CommandId::SaveTiling, "&File", "&Save Tiling...", "", &W::SaveTiling, {}, {}},
      {CommandId::ExportObj, "&File", "Export &OBJ...", "", {}, Never, {}},
      {CommandId::ExportSlide, "&File", "Export &SLIDE...", "", &W::ExportSlide, {}, {}},
      {CommandId::Exit, "&File", "E&xit", "", [](W& w) { w.close(); }, {}, {}},

      {CommandId::Undo,
       "&Edit",
       "&Undo",
       "Ctrl+Z",
       Edit(&Editor::Undo),
       [](const W& w) { return w.GetEditor().History().CanUndo(); },
       {}},
      {CommandId::Redo,
       "&Edit",
       "&Redo",
       "Ctrl+Shift+Z;Ctrl+Y",
       Edit(&Editor::Redo),
       [](const W& w) { return w.GetEditor().History().CanRedo(); },
       {}},

      {CommandId::SphereNone,
       "&View/&Sphere",
       "&None",
       "",
       [](W& w) { w.ChooseSphere(kSphereNone); },
       {},
       SphereIs(kSphereNone)},
      {CommandId::SphereWireframe,
       "&View/&Sphere",
       "&Wireframe",
       "",
       [](W& w) { w.ChooseSphere(kSphereWireframe); },
       {},
       SphereIs(kSphereWireframe)},
      {CommandId::SphereSolid,
       "&View/&Sphere",
       "&Solid",
       "",
       [](W& w) { w.ChooseSphere(kSphereSolid); },
       {},
       SphereIs(kSphereSolid)},
      {CommandId::Separator, "&View/&Sphere", nullptr, "", {}, {}, {}},
      {CommandId::SphereColor,
       "&View/&Sphere",
       "&Color...",
       "",
       [](W& w) { w.AskAppearanceColor("Sphere Color", &Appearance::sphereColor); },
       {},
       {}},

      {CommandId::SelectedShow,
       "&View/&Points/&Selected",
       "&Show",
       "",
       ToggleDots(&Appearance::selected, &DotStyle::show),
       {},
       DotsFlag(&Appearance::selected, &DotStyle::show)},
      {CommandId::SelectedNormal,
       "&View/&Points/&Selected",
       "&Normal",
       "",
       ToggleDots(&Appearance::selected, &DotStyle::normal),
       {},
       DotsFlag(&Appearance::selected, &DotStyle::normal)},
      {CommandId::SelectedDotSize,
       "&View/&Points/&Selected",
       "Dot &Size...",
       "",
       [](W& w) { w.AskDotSize("Selected Dot Size", &Appearance::selected); },
       {},
       {}},
      {CommandId::SelectedDotColor,
       "&View/&Points/&Selected",
       "Dot &Color...",
       "",
       [](W& w) { w.AskDotColor("Selected Dot Color", &Appearance::selected); },
       {},
       {}},
      {CommandId::UnselectedShow,
       "&View/&Points/&Unselected",
       "&Show",
       "",
       ToggleDots(&Appearance::unselected, &DotStyle::show),
       {},
       DotsFlag(&Appearance::unselected, &DotStyle::show)},
      {CommandId::UnselectedNormal,
       "&View/&Points/&Unselected",
       "&Normal",
       "",
       ToggleDots(&Appearance::unselected, &DotStyle::normal),
       {},
       DotsFlag(&Appearance::unselected, &DotStyle::normal)},
      {CommandId::UnselectedDotSize,
       "&View/&Points/&Unselected",
       "Dot &Size...",
       "",
       [](W& w) { w.AskDotSize("Unselected Dot Size", &Appearance::unselected); },
       {},
       {}},
      {CommandId::UnselectedDotColor,
       "&View/&Points/&Unselected",
       "Dot &Color...",
       "",
       [](W& w) { w.AskDotColor("Unselected Dot Color", &Appearance::unselected); },
       {},
       {}},
      {CommandId::CursorShow,
       "&View/&Points/&Mouse Cursor",
       "&Show",
       "",
       ToggleDots(&Appearance::cursor, &DotStyle::show),
       {},
       DotsFlag(&Appearance::cursor, &DotStyle::show)},
      {CommandId::CursorNormal,
       "&View/&Points/&Mouse Cursor",
       "&Normal",
       "",
       ToggleDots(&Appearance::cursor, &DotStyle::normal),
       {},
       DotsFlag(&Appearance::cursor, &DotStyle::normal)},
      {CommandId::CursorDotSize,
       "&View/&Points/&Mouse Cursor",
       "Dot &Size...",
       "",
       [](W& w) { w.AskDotSize("Cursor Dot Size", &Appearance::cursor); },
       {},
       {}},
      {CommandId::CursorDotColor,
       "&View/&Points/&Mouse Cursor",
       "Dot &Color...",
       "",
       [](W& w) { w.AskDotColor("Cursor Dot Color", &Appearance::cursor); },
       {},
       {}},
      {CommandId::LineColor,
       "&View/&Lines",
       "Line &Color...",
       "",
       [](W& w) { w.AskAppearanceColor("Line Color", &Appearance::lineColor); },
       {},
       {}},
      {CommandId::LineWidth, "&View/&Lines", "Line &Width...", "", &W::AskLineWidth, {}, {}},
      {CommandId::FundamentalZone,
       "&View",
       "&Fundamental Zone",
       "",
       Edit(&Editor::ToggleFundamentalZone),
       {},
       [](const W& w) { return w.GetEditor().Display().showFundamentalZone != 0; }},
      {CommandId::Basis,
       "&View",
       "&Basis",
       "",
       Edit(&Editor::ToggleBasis),
       {},
       [](const W& w) { return w.GetEditor().Display().showBasis != 0; }},
      {CommandId::RestoreAppearance,
       "&View",
       "&Restore Default Appearance",
       "",
       &W::RestoreDefaultAppearance,
       {},
       {}},
      {CommandId::Separator, "&View", nullptr, "", {}, {}, {}},
      {CommandId::FaceDialog, "&View", "Face Dialog", "", &W::ShowFacesDialog, {}, {}},

      {CommandId::SelectPoints,
       "&Select",
       "&Points",
       "",
       [](W& w) { w.SelectMode(kSelectPoints); },
       {},
       ModeIs(kSelectPoints)},
      {CommandId::SelectLines,
       "&Select",
       "&Lines",
       "",
       [](W& w) { w.SelectMode(kSelectLines); },
       {},
       ModeIs(kSelectLines)},
      {CommandId::SelectTriangles,
       "&Select",
       "&Triangles",
       "",
       [](W& w) { w.SelectMode(kSelectTriangles); },
       {},
       ModeIs(kSelectTriangles)},
      {CommandId::SelectFaces,
       "&Select",
       "&Faces",
       "",
       [](W& w) { w.SelectMode(kSelectFaces); },
       {},
       ModeIs(kSelectFaces)},

      {CommandId::RaiseCurrentFace,
       "&Effects",
       "&Raise Current Face",
       "",
       Edit(&Editor::RaiseCurrentFace),
       {},
       {}},

      {CommandId::About, "&Help", "&About Orvalis...", "", &W::ShowAbout, {}, {}},
  };
  return kRows;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Orvalis");
  setWindowIcon(ProgramIcon());
  if (OpenGlAvailable()) {
    glView_ = new ViewWidget(editor_, this);
    view_ = glView_;
  } else {
    // No picture, but the menus, the document and the view's state all work.
    view_ = new QWidget(this);
    view_->setAutoFillBackground(true);
    view_->setPalette(QPalette(Qt::black));
  }
  new ViewEvents(editor_, view_, [this](const Changes& changes) { Apply(changes); });
  setCentralWidget(view_);
  BuildMenus();
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    editor_.SetAppearance(ReadAppearance(settings));
  }
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth, kStartClientHeight + menuBar()->sizeHint().height());
  UpdateCommandStates();
  view_->setFocus();
}

// The view and its event filter refer to the editor: they go before it does.
MainWindow::~MainWindow() {
  delete takeCentralWidget();
}

void MainWindow::BuildMenus() {
  for (const CommandRow& row : Commands()) {
    // The menus of a path are made as their first row comes, so they keep the table's order.
    QMenu* menu = nullptr;
    QString path;
    for (const QString& title : QString::fromUtf8(row.menu).split('/')) {
      path = path.isEmpty() ? title : path + '/' + title;
      auto found = menus_.find(path);
      if (found == menus_.end()) {
        QMenu* added = menu == nullptr ? menuBar()->addMenu(title) : menu->addMenu(title);
        found = menus_.emplace(path, added).first;
        connect(added, &QMenu::aboutToShow, this, &MainWindow::UpdateCommandStates);
      }
      menu = found->second;
    }
    if (row.text == nullptr) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(row.text));
    QList<QKeySequence> keys;
    for (const QString& key : QString::fromUtf8(row.shortcut).split(';', Qt::SkipEmptyParts))
      keys.append(QKeySequence(key));
    action->setShortcuts(keys);
    action->setCheckable(bool(row.checked));
    if (row.run) {
      const CommandId id = row.id;
      connect(action, &QAction::triggered, this, [this, id] {
        for (const CommandRow& r : Commands()) {
          if (r.id == id) r.run(*this);
        }
      });
    }
    actions_[row.id] = action;
  }
}

QAction* MainWindow::Action(CommandId id) const {
  const auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

QMenu* MainWindow::Menu(const QString& path) const {
  const auto found = menus_.find(path);
  return found == menus_.end() ? nullptr : found->second;
}

void MainWindow::UpdateCommandStates() {
  for (const CommandRow& row : Commands()) {
    QAction* action = Action(row.id);
    if (action == nullptr || row.id == CommandId::Separator) continue;
    action->setEnabled(row.enabled ? row.enabled(*this) : bool(row.run));
    if (row.checked) action->setChecked(row.checked(*this));
  }
  const EditHistory& history = editor_.History();
  Action(CommandId::Undo)->setText(WithStep("&Undo", history.UndoName()));
  Action(CommandId::Redo)->setText(WithStep("&Redo", history.RedoName()));
}

void MainWindow::Apply(const Changes& changes) {
  if (changes.faces && facesDialog_ != nullptr) facesDialog_->RefreshFaceList();
  if (changes.picture || changes.document || changes.faces) view_->update();
  // The hull fill's own messages go to standard output, as the only text the program writes
  // outside its dialogs; refusals are reported by the command that was refused.
  if (!changes.message.empty() && !changes.refused) {
    std::fputs(changes.message.c_str(), stdout);
    std::fflush(stdout);
  }
  UpdateCommandStates();
}

void MainWindow::ChooseSphere(std::int32_t style) {
  Appearance a = editor_.GetAppearance();
  a.sphere = style;
  SetAppearance(a);
}

void MainWindow::SetAppearance(const Appearance& appearance) {
  const Changes changes = editor_.SetAppearance(appearance);
  QSettings settings(kSettingsOrganization, kSettingsApplication);
  WriteAppearance(settings, editor_.GetAppearance());
  Apply(changes);
}

void MainWindow::AskAppearanceColor(const QString& title, Rgb Appearance::*color) {
  Appearance a = editor_.GetAppearance();
  const QColor chosen =
      QColorDialog::getColor(ToQColor(a.*color), this, title, QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return;
  a.*color = Rgb{float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF())};
  SetAppearance(a);
}

void MainWindow::AskDotColor(const QString& title, DotStyle Appearance::*dots) {
  Appearance a = editor_.GetAppearance();
  const QColor chosen = QColorDialog::getColor(ToQColor((a.*dots).color), this, title,
                                               QColorDialog::DontUseNativeDialog);
  if (!chosen.isValid()) return;
  (a.*dots).color = Rgb{float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF())};
  SetAppearance(a);
}

void MainWindow::AskDotSize(const QString& title, DotStyle Appearance::*dots) {
  Appearance a = editor_.GetAppearance();
  bool ok = false;
  const int size = QInputDialog::getInt(this, title, "Dot size in pixels:", (a.*dots).dotSize,
                                        kMinDotSize, kMaxDotSize, 1, &ok);
  if (!ok) return;
  (a.*dots).dotSize = size;
  SetAppearance(a);
}

void MainWindow::AskLineWidth() {
  Appearance a = editor_.GetAppearance();
  bool ok = false;
  const int width = QInputDialog::getInt(this, "Line Width", "Line width in pixels:", a.lineWidth,
                                         kMinLineWidth, kMaxLineWidth, 1, &ok);
  if (!ok) return;
  a.lineWidth = width;
  SetAppearance(a);
}

void MainWindow::RestoreDefaultAppearance() {
  SetAppearance(Appearance{});
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.exec();
}

void MainWindow::ShowFacesDialog() {
  if (facesDialog_ == nullptr) {
    // A window of its own, owned by the main window, kept until the main window goes.
    facesDialog_ = new FacesDialog(
        editor_, [this](const Changes& changes) { Apply(changes); }, this);
    facesDialog_->setModal(false);
  }
  facesDialog_->showNormal();
  facesDialog_->raise();
  facesDialog_->activateWindow();
}

void MainWindow::SelectMode(int mode) {
  Apply(editor_.SetSelectMode(mode));
}

// A cancelled dialog changes nothing; the view and the display flags stay in any case.
void MainWindow::NewTiling() {
  SymmetryDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  Apply(editor_.NewTiling(dialog.chosenKind));
}

QString MainWindow::AskFileName(QFileDialog::AcceptMode mode, const char* filter,
                                const char* suffix) {
  QFileDialog dialog(this);
  // Qt's own dialog, the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setWindowTitle(mode == QFileDialog::AcceptSave ? "Save As" : "Open");
  // Saving asks before it replaces a file (Qt's default for a save dialog); opening accepts
  // only a file that exists.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                     : QFileDialog::ExistingFile);
  dialog.setNameFilters(QString::fromUtf8(filter).split(";;"));
  dialog.setDefaultSuffix(QString::fromUtf8(suffix));
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

void MainWindow::ShowMessage(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
  box.exec();
}

// A file that cannot be read as a tiling leaves the tiling being edited as it was.
void MainWindow::LoadTiling() {
  const QString path = AskFileName(QFileDialog::AcceptOpen, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  const Changes changes = editor_.LoadTiling(LocalPath(path));
  if (changes.refused) ShowMessage("Orvalis", "Error loading file!");
  Apply(changes);
}

void MainWindow::SaveTiling() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  if (WriteTiling(editor_.Document(), LocalPath(path)) != 1) {
    ShowMessage(path, "Error saving file!");
  }
}

void MainWindow::ExportSlide() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kSlideFilter, kSlideSuffix);
  if (path.isEmpty()) return;
  if (orvalis::ExportSlide(editor_.Document(), LocalPath(path)) != 1) {
    ShowMessage(path, "Error saving file!");
  }
}

}  // namespace orvalis
