// The editor window: start-up, the menu table, and the one place where the changes of every
// command are handled.
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

#include "app/appearance_settings.h"
#include "app/dialogs.h"
#include "app/faces_dialog.h"
#include "app/paper_net_export.h"
#include "app/picture_export.h"
#include "app/program_icon.h"
#include "app/user_settings.h"
#include "app/view_widget.h"
#include "io/export_formats.h"
#include "io/tiling_file.h"

namespace orvalis {
namespace {

// The submenu of the recent files.
constexpr char kRecentMenu[] = "&File/Open &Recent";

// The interval of the recovery writes unless the environment sets one.
constexpr int kRecoveryIntervalMs = 30000;

// The client area at start-up: 452 × 334 dialog units of an 8-point dialog font
// (1.5 and 1.625 pixels per unit).
constexpr int kStartClientWidth = 678;
constexpr int kStartClientHeight = 543;

// A path as the file functions take it: in the encoding of the file system.
std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A row whose command the editor runs and whose changes the window applies.
std::function<void(MainWindow&)> Edit(Changes (Editor::*command)()) {
  return [command](MainWindow& w) { w.Apply((w.GetEditor().*command)()); };
}

// A row standing for a key command: it runs what the key runs in the present mode, and is
// enabled when the key would act. The key is shown in the item's text (after a tab), not
// bound as a shortcut: the view keeps handling the key itself.
std::function<void(MainWindow&)> PressKey(int key) {
  return [key](MainWindow& w) { w.Apply(w.GetEditor().KeyDown(key)); };
}

std::function<bool(const MainWindow&)> KeyActs(int key) {
  return [key](const MainWindow& w) { return w.GetEditor().KeyActs(key); };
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

const ExportFormat& FormatNamed(const char* name) {
  for (const ExportFormat& format : ExportFormats()) {
    if (std::strcmp(format.name, name) == 0) return format;
  }
  return ExportFormats().front();
}

// File > Export > one format.
CommandRow ExportRow(CommandId id, const char* name) {
  const ExportFormat& format = FormatNamed(name);
  return {
      id, "&File/&Export", format.menuText, "", [&format](MainWindow& w) { w.Export(format); }, {},
      {}};
}

Changes RepaintOnly() {
  Changes changes;
  changes.picture = true;
  return changes;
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
      {CommandId::New, "&File", "&New", "Ctrl+N", &W::NewTiling, {}, {}},
      {CommandId::LoadTiling, "&File", "&Load Tiling...", "Ctrl+O", &W::LoadTiling, {}, {}},
      // The recent files go above this separator (RefreshRecentMenu).
      {CommandId::Separator, kRecentMenu, nullptr, "", {}, {}, {}},
      {CommandId::ClearRecentFiles,
       kRecentMenu,
       "&Clear List",
       "",
       &W::ClearRecentFiles,
       [](const W& w) { return !w.RecentFiles().isEmpty(); },
       {}},
      {CommandId::Separator, "&File", nullptr, "", {}, {}, {}},
      {CommandId::Save, "&File", "&Save", "Ctrl+S", &W::Save, {}, {}},
      {CommandId::SaveTiling, "&File", "Save &Tiling...", "Ctrl+Shift+S", &W::SaveTiling, {}, {}},
      {CommandId::Separator, "&File", nullptr, "", {}, {}, {}},
      ExportRow(CommandId::ExportSlide, "SLIDE"),
      ExportRow(CommandId::ExportObj, "OBJ"),
      ExportRow(CommandId::ExportStl, "STL"),
      ExportRow(CommandId::ExportGltf, "glTF"),
      ExportRow(CommandId::Export3mf, "3MF"),
      {CommandId::ExportPaperNet,
       "&File/&Export",
       "Paper &Net...",
       "",
       &W::AskExportPaperNet,
       {},
       {}},
      {CommandId::ExportPicture, "&File", "Export &Picture...", "", &W::AskExportPicture, {}, {}},
      {CommandId::Separator, "&File", nullptr, "", {}, {}, {}},
      {CommandId::Exit, "&File", "E&xit", "Ctrl+Q", [](W& w) { w.close(); }, {}, {}},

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
       "&Dot Size...",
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
       "&Dot Size...",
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
       "&Dot Size...",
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
      {CommandId::SmoothEdges, "&View", "Smooth &Edges", "",
       [](W& w) { w.SetSmoothEdges(!w.SmoothEdges()); },
       [](const W& w) { return w.GlView() != nullptr; },
       [](const W& w) { return w.SmoothEdges(); }},
      {CommandId::RestoreAppearance,
       "&View",
       "Restore Default &Appearance",
       "",
       &W::RestoreDefaultAppearance,
       {},
       {}},
      {CommandId::Separator, "&View", nullptr, "", {}, {}, {}},
      {CommandId::FaceDialog, "&View", "Face Dialog", "", &W::ShowFacesDialog, {}, {}},
      {CommandId::ResetView, "&View", "&Reset View", "Ctrl+0", Edit(&Editor::ResetView), {}, {}},

      {CommandId::SelectPoints,
       "&Select",
       "&Points",
       "1",
       [](W& w) { w.SelectMode(kSelectPoints); },
       {},
       ModeIs(kSelectPoints)},
      {CommandId::SelectLines,
       "&Select",
       "&Lines",
       "2",
       [](W& w) { w.SelectMode(kSelectLines); },
       {},
       ModeIs(kSelectLines)},
      {CommandId::SelectTriangles,
       "&Select",
       "&Triangles",
       "3",
       [](W& w) { w.SelectMode(kSelectTriangles); },
       {},
       ModeIs(kSelectTriangles)},
      {CommandId::SelectFaces,
       "&Select",
       "&Faces",
       "4",
       [](W& w) { w.SelectMode(kSelectFaces); },
       {},
       ModeIs(kSelectFaces)},

      {CommandId::DeleteSelected,
       "&Tiling",
       "&Delete\tDelete",
       "",
       PressKey(kKeyDelete),
       KeyActs(kKeyDelete),
       {}},
      {CommandId::Grab, "&Tiling", "&Grab\tG", "", PressKey(kKeyG), KeyActs(kKeyG), {}},
      {CommandId::CancelGrab,
       "&Tiling",
       "&Cancel Grab\tEsc",
       "",
       PressKey(kKeyEscape),
       KeyActs(kKeyEscape),
       {}},
      {CommandId::Separator, "&Tiling", nullptr, "", {}, {}, {}},
      {CommandId::NextLine, "&Tiling", "&Next Line\tN", "", PressKey(kKeyN), KeyActs(kKeyN), {}},
      {CommandId::WalkTriangle,
       "&Tiling",
       "&Walk Triangle\tT",
       "",
       PressKey(kKeyT),
       KeyActs(kKeyT),
       {}},
      {CommandId::FillRegion,
       "&Tiling",
       "&Fill Region\tF",
       "",
       PressKey(kKeyF),
       KeyActs(kKeyF),
       {}},
      {CommandId::FillRegionWithImages,
       "&Tiling",
       "Fill Region and Its &Images\tShift+F",
       "",
       PressKey(kKeyF | kKeyShift),
       KeyActs(kKeyF | kKeyShift),
       {}},
      {CommandId::FillRegionByHull,
       "&Tiling",
       "Fill Region by &Hull\tC",
       "",
       PressKey(kKeyC),
       KeyActs(kKeyC),
       {}},
      {CommandId::FillByHullWithImages,
       "&Tiling",
       "Fill by Hull with Its I&mages\tShift+C",
       "",
       PressKey(kKeyC | kKeyShift),
       KeyActs(kKeyC | kKeyShift),
       {}},

      {CommandId::RaiseCurrentFace,
       "&Effects",
       "&Raise Current Face",
       "",
       Edit(&Editor::RaiseCurrentFace),
       {},
       {}},
      {CommandId::CheckSolid, "&Effects", "Check &Solid", "", &W::CheckSolid, {}, {}},

      {CommandId::Controls, "&Help", "&Controls", "F1", &W::ShowControls, {}, {}},
      {CommandId::About, "&Help", "&About Orvalis...", "", &W::ShowAbout, {}, {}},
  };
  return kRows;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  recentFiles_ = StoredRecentFiles();
  recoveryTimer_.setSingleShot(true);
  recoveryTimer_.setInterval(kRecoveryIntervalMs);
  bool fromEnvironment = false;
  const int interval =
      qEnvironmentVariableIntValue("ORVALIS_RECOVERY_INTERVAL_MS", &fromEnvironment);
  if (fromEnvironment && interval >= 0) recoveryTimer_.setInterval(interval);
  connect(&recoveryTimer_, &QTimer::timeout, this, &MainWindow::WriteRecovery);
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
  BuildStatusBar();
  editor_.Start(PixelFormatRequest{}, kStartClientWidth, kStartClientHeight,
                view_->devicePixelRatioF());
  {
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    editor_.SetAppearance(ReadAppearance(settings));
    smoothEdges_ = ReadSmoothEdges(settings);
  }
  if (glView_ != nullptr) glView_->SetRequestedSamples(smoothEdges_ ? kSmoothEdgeSamples : 0);
  view_->resize(kStartClientWidth, kStartClientHeight);
  resize(kStartClientWidth,
         kStartClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QString());
  RefreshRecentMenu();
  UpdateCommandStates();
  UpdateStatus();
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
  // One selection mode at a time.
  auto* modes = new QActionGroup(this);
  for (CommandId id : {CommandId::SelectPoints, CommandId::SelectLines, CommandId::SelectTriangles,
                       CommandId::SelectFaces}) {
    modes->addAction(Action(id));
  }
}

// The hint takes the left and gives way to a command's message while that is shown; the
// summary and the current face with its colour stay on the right.
void MainWindow::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  hintLabel_ = new QLabel(bar);
  summaryLabel_ = new QLabel(bar);
  faceLabel_ = new QLabel(bar);
  swatchLabel_ = new QLabel(bar);
  swatchLabel_->setFixedSize(14, 14);
  swatchLabel_->setFrameShape(QFrame::Box);
  swatchLabel_->setAutoFillBackground(true);
  // The summary keeps its width; the hint takes what is left (all of it on its tool tip).
  hintLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  bar->addWidget(hintLabel_, 1);
  bar->addPermanentWidget(summaryLabel_);
  bar->addPermanentWidget(faceLabel_);
  bar->addPermanentWidget(swatchLabel_);
}

void MainWindow::UpdateStatus() {
  hintLabel_->setText(QString::fromStdString(editor_.Hint()));
  hintLabel_->setToolTip(hintLabel_->text());
  summaryLabel_->setText(QString::fromStdString(editor_.Summary()));
  const TilingDocument& d = editor_.Document();
  const std::int32_t face = editor_.CurrentFace();
  faceLabel_->setText(QString("Face %1").arg(face));
  // A face number without a colour (a fill may run ahead of the table) shows no swatch.
  QPalette palette = swatchLabel_->palette();
  if (d.IsFaceIndex(face)) {
    const FaceColor& c = d.faceColors()[face];
    palette.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
    swatchLabel_->setToolTip(
        QString("Red %1, green %2, blue %3").arg(c.red).arg(c.green).arg(c.blue));
  } else {
    palette.setColor(QPalette::Window, Qt::transparent);
    swatchLabel_->setToolTip("No colour");
  }
  swatchLabel_->setPalette(palette);
}

QString MainWindow::StatusHint() const {
  return hintLabel_->text();
}

QString MainWindow::StatusSummary() const {
  return summaryLabel_->text();
}

QString MainWindow::StatusFace() const {
  return faceLabel_->text();
}

QString MainWindow::StatusMessage() const {
  return statusBar()->currentMessage();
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
  if (changes.picture || changes.document || changes.faces) {
    if (glView_ != nullptr) {
      glView_->Refresh();
    } else {
      view_->update();
    }
  }
  // The cursor follows every mouse move over the view; nothing else depends on it.
  if (changes.cursorOnly && changes.message.empty()) return;
  // A command's result or refusal stays in the status bar until the next message, or until
  // an edit without one.
  if (!changes.message.empty()) {
    statusBar()->showMessage(QString::fromStdString(changes.message));
  } else if (changes.document) {
    statusBar()->clearMessage();
  }
  UpdateCommandStates();
  UpdateStatus();
  UpdateDocumentState();
}

void MainWindow::ChooseSphere(std::int32_t style) {
  Appearance a = editor_.GetAppearance();
  a.sphere = style;
  SetAppearance(a);
}

void MainWindow::SetAppearance(const Appearance& appearance) {
  const Changes changes = editor_.SetAppearance(appearance);
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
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

void MainWindow::SetSmoothEdges(bool on) {
  smoothEdges_ = on;
  if (glView_ != nullptr) glView_->SetRequestedSamples(on ? kSmoothEdgeSamples : 0);
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
  WriteSmoothEdges(settings, on);
  UpdateCommandStates();
}

void MainWindow::RestoreDefaultAppearance() {
  SetSmoothEdges(false);
  SetAppearance(Appearance{});
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.exec();
}

QString MainWindow::ControlsHtml() {
  const auto escaped = [](const char* text) { return QString::fromUtf8(text).toHtmlEscaped(); };
  const auto row = [&](const char* what, const char* action) {
    return "<tr><td><b>" + escaped(what) + "</b></td><td>" + escaped(action) + "</td></tr>";
  };
  QString html;
  for (std::int32_t mode : {kSelectPoints, kSelectLines, kSelectTriangles, kSelectFaces}) {
    html += QString("<h3>%1 mode (Select &gt; %1)</h3><table cellspacing=\"4\">")
                .arg(SelectModeName(mode));
    for (const MouseGesture& gesture : MouseGestures()) {
      if (gesture.mode == mode) html += row(gesture.gesture, gesture.action);
    }
    for (const KeyCommand& command : KeyCommands()) {
      if (command.mode == mode) html += row(command.keyName, command.action);
    }
    html += "</table>";
  }
  html += "<h3>Every mode</h3><table cellspacing=\"4\">";
  for (const MouseGesture& gesture : MouseGestures()) {
    if (gesture.mode == kAnyMode) html += row(gesture.gesture, gesture.action);
  }
  html += "</table><h3>Menu shortcuts</h3><table cellspacing=\"4\">";
  for (const CommandRow& command : Commands()) {
    if (command.text == nullptr || command.shortcut[0] == '\0') continue;
    const QString keys = QString::fromUtf8(command.shortcut).replace(';', ", ");
    QString item = QString::fromUtf8(command.menu).split('/').first() + " > " +
                   QString::fromUtf8(command.text);
    html += "<tr><td><b>" + keys.toHtmlEscaped() + "</b></td><td>" +
            item.remove('&').toHtmlEscaped() + "</td></tr>";
  }
  html += "</table>";
  return html;
}

void MainWindow::ShowControls() {
  if (controls_ == nullptr) {
    auto* text = new QTextBrowser;
    text->setHtml(ControlsHtml());
    controls_ = new QDialog(this);
    controls_->setWindowTitle("Orvalis Controls");
    auto* layout = new QVBoxLayout(controls_);
    layout->addWidget(text);
    controls_->resize(560, 620);
  }
  controls_->show();
  controls_->raise();
  controls_->activateWindow();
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

// --- The document's file --------------------------------------------------------------------

bool MainWindow::IsModified() const {
  return editor_.History().Revision() != savedRevision_;
}

// Qt builds the title from the file path ("name.til[*]") and the application's display name;
// the [*] shows as "*" while the window is marked modified.
void MainWindow::SetCurrentFile(const QString& path) {
  currentFile_ = path;
  setWindowTitle(QString());
  setWindowFilePath(path.isEmpty() ? QString("Untitled") : path);
}

void MainWindow::UpdateDocumentState() {
  const bool modified = IsModified();
  setWindowModified(modified);
  if (!modified) {
    recoveryTimer_.stop();
    recovery_.Remove();
  } else if (!recoveryTimer_.isActive()) {
    recoveryTimer_.start();
  }
}

void MainWindow::SetRecoveryInterval(int milliseconds) {
  recoveryTimer_.setInterval(milliseconds);
}

// A failed recovery write is not worth a dialog in the middle of editing: it goes to the
// diagnostic output and the next edit tries again.
void MainWindow::WriteRecovery() {
  if (!IsModified()) return;
  std::string bytes, reason;
  FormatTiling(editor_.Document(), bytes);
  if (!recovery_.Write(bytes, currentFile_, &reason)) {
    qWarning("Orvalis: cannot write the recovery file %s: %s", qPrintable(recovery_.Path()),
             reason.c_str());
  }
}

void MainWindow::ShowFailure(const QString& what, const QString& path, const std::string& reason) {
  QMessageBox box(QMessageBox::Warning, "Orvalis",
                  QString("Could not %1 \"%2\": %3.")
                      .arg(what, QDir::toNativeSeparators(path), QString::fromStdString(reason)),
                  QMessageBox::Ok, this);
  box.exec();
}

bool MainWindow::MaybeSave() {
  if (!IsModified()) return true;
  const QString name =
      currentFile_.isEmpty() ? QString("Untitled") : QFileInfo(currentFile_).fileName();
  QMessageBox box(QMessageBox::Warning, "Orvalis", QString("Save changes to %1?").arg(name),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setInformativeText("Your changes will be lost if you don't save them.");
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return Save();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

// A cancelled dialog changes nothing; the view and the display flags stay in any case. The
// new tiling has no file and is not modified.
void MainWindow::NewTiling() {
  if (!MaybeSave()) return;
  SymmetryDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const Changes changes = editor_.NewTiling(dialog.chosenKind);
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QString());
  Apply(changes);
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
  // A filter naming its own extension ("JPEG pictures (*.jpg *.jpeg)") gives a typed name
  // without one its first extension; "All Files (*)" keeps the given suffix.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, suffix](const QString& f) {
    const qsizetype star = f.indexOf("(*.");
    const qsizetype end = f.indexOf(QRegularExpression("[ )]"), star + 3);
    dialog.setDefaultSuffix(star >= 0 && end > star + 3 ? f.mid(star + 3, end - star - 3)
                                                        : QString::fromUtf8(suffix));
  });
  const QString lastFolder = StoredLastFolder();
  if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) dialog.setDirectory(lastFolder);
  if (!currentFile_.isEmpty()) {
    dialog.setDirectory(QFileInfo(currentFile_).absolutePath());
    if (std::strcmp(suffix, kTilingSuffix) == 0 && mode == QFileDialog::AcceptSave)
      dialog.selectFile(QFileInfo(currentFile_).fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return QString();
  StoreLastFolder(QFileInfo(files.first()).absolutePath());
  return files.first();
}

void MainWindow::LoadTiling() {
  if (!MaybeSave()) return;
  const QString path = AskFileName(QFileDialog::AcceptOpen, kTilingFilter, kTilingSuffix);
  if (path.isEmpty()) return;
  OpenFile(path);
}

bool MainWindow::OpenFile(const QString& path) {
  const Changes changes = editor_.LoadTiling(LocalPath(path));
  if (changes.refused) {
    ShowFailure("load", path, changes.message);
    Apply(changes);
    return false;
  }
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QFileInfo(path).absoluteFilePath());
  AddRecentFile(path);
  Apply(changes);
  return true;
}

bool MainWindow::OpenAfterAsking(const QString& path) {
  return MaybeSave() && OpenFile(path);
}

bool MainWindow::RestoreRecovery(const QString& recoveryPath, const QString& originalFile) {
  const Changes changes = editor_.LoadTiling(LocalPath(recoveryPath));
  if (changes.refused) {
    ShowFailure("restore", recoveryPath, changes.message);
    Apply(changes);
    return false;
  }
  // No state of the history is what the file holds.
  savedRevision_ = kNoRevision;
  SetCurrentFile(originalFile);
  Apply(changes);
  // At once: the caller removes the left-over file next, and a second crash before the first
  // interval ends must not lose what was restored.
  WriteRecovery();
  return true;
}

bool MainWindow::Save() {
  return currentFile_.isEmpty() ? SaveTiling() : WriteTo(currentFile_);
}

bool MainWindow::SaveTiling() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kTilingFilter, kTilingSuffix);
  return !path.isEmpty() && WriteTo(path);
}

// A failed save leaves the tiling, its file and its modified mark as they were.
bool MainWindow::WriteTo(const QString& path) {
  std::string reason;
  if (WriteTiling(editor_.Document(), LocalPath(path), &reason) != 1) {
    ShowFailure("save", path, reason);
    return false;
  }
  savedRevision_ = editor_.History().Revision();
  SetCurrentFile(QFileInfo(path).absoluteFilePath());
  AddRecentFile(path);
  UpdateDocumentState();
  return true;
}

// A failed export is reported with the file and the reason, like a failed save.
void MainWindow::Export(const ExportFormat& format) {
  const std::string filter = std::string(format.filter) + ";;All Files (*)";
  const QString path = AskFileName(QFileDialog::AcceptSave, filter.c_str(), format.suffix);
  if (path.isEmpty()) return;
  if (format.warnWhenNotClosed) {
    SurfaceMeshStatus status = SurfaceMeshStatus::Built;
    const SolidCheck check = editor_.CheckSolidSurface(status);
    Apply(RepaintOnly());
    if (status == SurfaceMeshStatus::Built && !check.Closed()) {
      const QString text =
          QString(
              "The surface is not a closed solid: %1 open edges, %2 edges shared by more "
              "than two triangles, %3 triangles turned against their neighbours, %4 "
              "degenerate triangles (drawn in yellow).\n\nA printer may not accept it. "
              "Export anyway?")
              .arg(check.openEdges)
              .arg(check.oversharedEdges)
              .arg(check.misorientedTriangles)
              .arg(check.degenerateTriangles);
      QMessageBox box(QMessageBox::Warning, "Orvalis", text, QMessageBox::Yes | QMessageBox::No,
                      this);
      box.setDefaultButton(QMessageBox::No);
      if (box.exec() != QMessageBox::Yes) return;
    }
  }
  std::string reason;
  if (ExportTiling(editor_.Document(), format, LocalPath(path), &reason) != 1) {
    ShowFailure("export", path, reason);
  }
}

void MainWindow::AskExportPaperNet() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kPaperNetFilter, kPaperNetSuffix);
  if (path.isEmpty()) return;
  PaperNetDialog dialog(StoredPaperNetOptions(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  StorePaperNetOptions(dialog.Chosen());
  ExportPaperNetTo(path, dialog.Chosen());
}

bool MainWindow::ExportPaperNetTo(const QString& path, const PaperNetOptions& options) {
  std::string reason;
  std::vector<std::string> notes;
  if (ExportPaperNet(editor_.Document(), LocalPath(path), options, &notes, &reason) != 1) {
    ShowFailure("export", path, reason);
    return false;
  }
  if (!notes.empty()) {
    QStringList lines;
    for (const std::string& note : notes)
      lines << QString::fromStdString(note);
    QMessageBox::information(this, "Orvalis", lines.join('\n'));
  }
  return true;
}

void MainWindow::AskExportPicture() {
  const QString path = AskFileName(QFileDialog::AcceptSave, kPictureFilter, kPictureSuffix);
  if (path.isEmpty()) return;
  PictureDialog dialog(DefaultPictureSize(editor_), PictureFormatOf(path) == PictureFormat::kPng,
                       this);
  if (dialog.exec() != QDialog::Accepted) return;
  ExportPicture(path, dialog.ChosenSize(), dialog.Transparent());
}

bool MainWindow::ExportPicture(const QString& path, QSize size, bool transparent) {
  std::string reason;
  if (WritePicture(editor_, path, size, transparent, &reason) != 1) {
    ShowFailure("export", path, reason);
    return false;
  }
  return true;
}

void MainWindow::CheckSolid() {
  SurfaceMeshStatus status = SurfaceMeshStatus::Built;
  const SolidCheck check = editor_.CheckSolidSurface(status);
  Apply(RepaintOnly());
  QString text;
  if (status != SurfaceMeshStatus::Built) {
    text = "The surface cannot be checked: a triangle's corner lies at no finite position.";
  } else {
    text = QString(
               "%1 triangles, %2 vertices.\n\n"
               "Open edges: %3\nEdges shared by more than two triangles: %4\n"
               "Triangles turned against their neighbours: %5\nDegenerate triangles: %6\n\n"
               "%7")
               .arg(check.triangleCount)
               .arg(check.vertexCount)
               .arg(check.openEdges)
               .arg(check.oversharedEdges)
               .arg(check.misorientedTriangles)
               .arg(check.degenerateTriangles)
               .arg(check.Closed() ? "The surface is a closed solid."
                                   : "The surface is not a closed solid: the offending edges "
                                     "are drawn in yellow until the next edit.");
  }
  QMessageBox box(QMessageBox::Information, "Check Solid", text, QMessageBox::Ok, this);
  box.exec();
}

// --- Recent files ---------------------------------------------------------------------------

void MainWindow::AddRecentFile(const QString& path) {
  recentFiles_ = WithRecentFile(recentFiles_, path);
  StoreRecentFiles(recentFiles_);
  RefreshRecentMenu();
}

void MainWindow::ClearRecentFiles() {
  recentFiles_.clear();
  StoreRecentFiles(recentFiles_);
  RefreshRecentMenu();
}

QList<QAction*> MainWindow::RecentFileActions() const {
  return recentActions_;
}

// The menu lists the files as "&1 name.til" ... "&8 name.til", the whole path in the tip.
void MainWindow::RefreshRecentMenu() {
  QMenu* menu = Menu(kRecentMenu);
  for (QAction* action : recentActions_) {
    menu->removeAction(action);
    delete action;
  }
  recentActions_.clear();
  QAction* separator = menu->actions().first();
  for (qsizetype i = 0; i < recentFiles_.size(); ++i) {
    const QString& path = recentFiles_[i];
    QString name = QFileInfo(path).fileName();
    name.replace('&', "&&");
    auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(name), menu);
    action->setToolTip(QDir::toNativeSeparators(path));
    action->setStatusTip(QDir::toNativeSeparators(path));
    action->setData(path);
    connect(action, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    menu->insertAction(separator, action);
    recentActions_.append(action);
  }
  menu->menuAction()->setEnabled(!recentFiles_.isEmpty());
  UpdateCommandStates();
}

void MainWindow::OpenRecentFile(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    ShowFailure("open", path, "the file no longer exists; it is taken off the recent files");
    recentFiles_.removeAll(path);
    StoreRecentFiles(recentFiles_);
    RefreshRecentMenu();
    return;
  }
  OpenAfterAsking(path);
}

// --- Closing and drops ----------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!MaybeSave()) {
    event->ignore();
    return;
  }
  recoveryTimer_.stop();
  recovery_.Remove();
  event->accept();
}

namespace {

// The one local file a drag carries, or "" when it carries none or several.
QString DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return QString();
  const QUrl url = data->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (!path.isEmpty() && QFileInfo(path).suffix().compare(kTilingSuffix, Qt::CaseInsensitive) == 0)
    event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // The drag's source waits for the drop to end: the question and the loading come after.
  QTimer::singleShot(0, this, [this, path] { OpenAfterAsking(path); });
}

}  // namespace orvalis
