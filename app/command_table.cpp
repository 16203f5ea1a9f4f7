// The command table: every menu item, key and gesture of the editor window, one row each.
#include "app/command_table.h"

#include <iterator>
#include <utility>
#include <vector>

#include "edit/commands.h"
#include "geometry/symmetry_kind.h"
#include "io/export_formats.h"

namespace orvalis {
namespace {

// --- What the rows run ------------------------------------------------------------------------

// A command of the tiling session and a rule asked of it.
CommandRun Do(Outcome (TilingSession::*command)()) {
  // The session is looked up from the editor at each run, so the row holds just the member pointer
  // and the one shared table can serve whichever editor is passed in.
  return [command](Editor& e) { return (e.Session().*command)(); };
}

CommandRule If(bool (TilingSession::*rule)() const) {
  return [rule](const Editor& e) { return (e.Session().*rule)(); };
}

// The negated twin of If, letting a pair of rows split on one session query: SelectLine uses
// Unless and SelectAnotherLine uses If on LineIsSelected, so one of the two is enabled at a time
// in lines mode.
CommandRule Unless(bool (TilingSession::*rule)() const) {
  return [rule](const Editor& e) { return !(e.Session().*rule)(); };
}

// An editing command on the tiling and the selections, inside the row's history step.
CommandRun Change(bool (*edit)(TilingDocument&, Selection&)) {
  // ChangeTiling gets a plain function pointer, so an edit that needs parameters or a different
  // return type has to be wrapped in a free function first, as RaiseCurrentFace is.
  return [edit](Editor& e) { return e.Session().ChangeTiling(edit); };
}

// The current face stays the face that was raised.
bool RaiseCurrentFace(TilingDocument& d, Selection& s) {
  // Change needs an edit that answers bool, so the returned index is reduced to whether there was
  // one.
  return RaiseSelectedFace(d, s) != NoIndex;
}

CommandRun FillBy(FillMethod method, bool withImages) {
  return [method, withImages](Editor& e) { return e.Session().Fill(method, withImages); };
}

// Tiling > Change Symmetry...: the subgroups of the tiling's group offered in a dialog.
const SymmetryKind* KindOf(const Editor& e) {
  // Looked up afresh on each call, because ChangeSymmetry can give the tiling another group. The
  // result may be null, which both callers test before using it.
  return FindSymmetryKind(e.Session().Document().Group().kind);
}

bool HasSubgroups(const Editor& e) {
  const SymmetryKind* kind = KindOf(e);
  return kind != nullptr && !kind->subgroups.empty();
}

Outcome AskSubgroup(Editor& e) {
  const SymmetryKind* kind = KindOf(e);
  // HasSubgroups is the row's enabling rule, but RunRow does not consult rules, so the same
  // condition is tested again here before kind is used.
  if (kind == nullptr || kind->subgroups.empty()) return Outcome{};
  std::vector<std::string> items;
  // One line is added per subgroup and none is skipped, so a position in items is also a position
  // in kind->subgroups. The answer below relies on that; filtering or sorting the items would need
  // a matching list of subgroups.
  for (std::int32_t sub : kind->subgroups) {
    const SymmetryKind* k = FindSymmetryKind(sub);
    items.push_back(std::string(k->symbol) + ": " + k->choice);
  }
  // Preselects the first subgroup. The list is known to be non-empty here, so 0 is a valid
  // position.
  int index = 0;
  if (!e.Window().AskChoice("Change Symmetry",
                            std::string("The tiling's group is ") + kind->symbol + " (" +
                                kind->choice + "). Make it a tiling of:",
                            items, index)) {
    return Outcome{};
  }
  // The chosen position is turned back into the subgroup's own number, which is what
  // ChangeSymmetry takes.
  return e.Session().ChangeSymmetry(kind->subgroups[std::size_t(index)]);
}

Outcome ResetView(Editor& e) {
  e.GetViewpoint().ResetView();
  return Outcome{};
}

// Result is a template parameter so that commands returning void and those returning bool, such as
// Save, both fit. The value is dropped, and the row reports an empty Outcome either way.
template <typename Result>
CommandRun OnWindow(Result (CommandWindow::*command)()) {
  return [command](Editor& e) {
    (e.Window().*command)();
    return Outcome{};
  };
}

CommandRun SelectModeOf(std::int32_t mode) {
  return [mode](Editor& e) { return e.Session().SetSelectMode(mode); };
}

CommandRule ModeIs(std::int32_t mode) {
  return [mode](const Editor& e) { return e.Session().SelectMode() == mode; };
}

// The view settings changed by change.
CommandRun Set(std::function<void(ViewSettings&)> change) {
  return [change](Editor& e) {
    // The change is made on a copy and handed over whole, so the editor learns of it through
    // SetSettings and not by a field changing under it. Everything change doesn't touch keeps its
    // present value.
    ViewSettings s = e.Settings();
    change(s);
    return e.SetSettings(s);
  };
}

CommandRun Toggle(std::int32_t ViewSettings::*flag) {
  // Flags are integers where anything but 0 counts as on, the same test IsOn uses for the check
  // mark. A 0 becomes 1, and a 1 or a 2 becomes 0.
  return Set([flag](ViewSettings& s) { s.*flag = s.*flag != 0 ? 0 : 1; });
}

CommandRule IsOn(std::int32_t ViewSettings::*flag) {
  return [flag](const Editor& e) { return e.Settings().*flag != 0; };
}

// View > Sphere: the style chosen (None hides the sphere) and its check mark.
CommandRun ChooseSphere(std::int32_t style) {
  return Set([style](ViewSettings& s) { s.appearance.sphere = style; });
}

CommandRule SphereIs(std::int32_t style) {
  return [style](const Editor& e) { return e.Settings().appearance.sphere == style; };
}

// Show and Normal of a class of points: the toggle and its check mark.
CommandRun ToggleDots(DotStyle Appearance::*dots, std::int32_t DotStyle::*flag) {
  return Set([dots, flag](ViewSettings& s) {
    // Two member pointers are applied in turn: the first picks the class of points, the second the
    // flag in its style. ToggleDots(&A::cursor, &D::show) thus flips s.appearance.cursor.show and
    // leaves the selected and unselected points alone.
    std::int32_t& value = (s.appearance.*dots).*flag;
    value = value != 0 ? 0 : 1;
  });
}

CommandRule DotsOn(DotStyle Appearance::*dots, std::int32_t DotStyle::*flag) {
  return [dots, flag](const Editor& e) { return (e.Settings().appearance.*dots).*flag != 0; };
}

// The items that ask for a colour or a size in a dialog, starting at the present value; a
// cancelled dialog changes nothing.
CommandRun AskColor(const char* title, Rgb Appearance::*color) {
  return [title, color](Editor& e) {
    // The dialog writes straight into this copy. On cancel the copy is dropped without a call to
    // SetSettings, so the editor's settings are not touched.
    ViewSettings s = e.Settings();
    if (!e.Window().AskColor(title, s.appearance.*color)) return Outcome{};
    return e.SetSettings(s);
  };
}

CommandRun AskDotColor(const char* title, DotStyle Appearance::*dots) {
  return [title, dots](Editor& e) {
    ViewSettings s = e.Settings();
    if (!e.Window().AskColor(title, (s.appearance.*dots).color)) return Outcome{};
    return e.SetSettings(s);
  };
}

CommandRun AskSize(const char* title, const char* label, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t& (*field)(Appearance&)) {
  // The copy capture takes title and label as bare pointers, so they must outlive the table; the
  // rows pass string literals. The field is given as a function returning a reference, because a
  // single member pointer cannot reach a size nested inside a DotStyle.
  return [=](Editor& e) {
    ViewSettings s = e.Settings();
    // AskNumber wants an int reference while the field is a std::int32_t, so the number goes
    // through a local and is written back once the user has accepted it.
    int value = field(s.appearance);
    if (!e.Window().AskNumber(title, label, minimum, maximum, value)) return Outcome{};
    field(s.appearance) = value;
    return e.SetSettings(s);
  };
}

// The class of points is a template argument and not a captured value, because AskSize takes a
// plain function pointer and a lambda with captures does not convert to one. Each class gets its
// own instance, for example DotSizeOf<&Appearance::cursor>.
template <DotStyle Appearance::*dots>
std::int32_t& DotSizeOf(Appearance& a) {
  return (a.*dots).dotSize;
}

template <DotStyle Appearance::*dots>
CommandRun AskDotSize(const char* title) {
  return AskSize(title, "Dot size in pixels:", kMinDotSize, kMaxDotSize, &DotSizeOf<dots>);
}

std::int32_t& LineWidthOf(Appearance& a) {
  return a.lineWidth;
}

// The table's row makers: a menu item, a separator, a key of the view without an item of its
// own, and a mouse gesture.
CommandRow Item(std::string id, const char* menu, const char* text, const char* shortcut,
                CommandRun run) {
  // The binding stays at its default, with no key and no gesture, until the row is given one with
  // On. A row with a shortcut leaves the key to the menu, while a row with On has its key found by
  // FindKeyRow.
  CommandRow row;
  row.id = std::move(id);
  row.menu = menu;
  row.text = text;
  row.shortcut = shortcut;
  row.run = std::move(run);
  return row;
}

// Has neither id, text nor run, so CommandEnabled answers false for it and RunRow does nothing.
CommandRow Separator(const char* menu) {
  CommandRow row;
  row.menu = menu;
  return row;
}

// Leaves menu and text null, so the row makes no menu item. The enabling rule is a required
// argument here, whereas Item rows add theirs with When.
CommandRow KeyRow(std::string id, Binding binding, CommandRun run, CommandRule enabled) {
  CommandRow row;
  row.id = std::move(id);
  row.binding = binding;
  row.run = std::move(run);
  row.enabled = std::move(enabled);
  return row;
}

// run is left empty on purpose: the row only describes the gesture. The rule decides when the hint
// shows it, and an empty rule means in its mode it is always shown, because CommandEnabled falls
// back to the gesture being set.
CommandRow GestureRow(std::string id, Binding binding, CommandRule hinted) {
  CommandRow row;
  row.id = std::move(id);
  row.binding = binding;
  row.enabled = std::move(hinted);
  return row;
}

// File > Export > one format, for each row of the format table.
CommandRow ExportRow(const ExportFormat& format) {
  // The lambda keeps a reference to format, not a copy, so the format table must stay in place for
  // as long as the command table does. The id is built from the format's name, which makes those
  // names part of the command ids.
  return Item(std::string("Export") + format.name, "&File/&Export", format.menuText, "",
              [&format](Editor& e) {
                e.Window().Export(format);
                return Outcome{};
              });
}

bool CanUndo(const Editor& e) {
  return e.Session().History().CanUndo();
}

bool CanRedo(const Editor& e) {
  return e.Session().History().CanRedo();
}

std::string UndoName(const Editor& e) {
  return e.Session().History().UndoName();
}

std::string RedoName(const Editor& e) {
  return e.Session().History().RedoName();
}

constexpr char kSphereMenu[] = "&View/&Sphere";
constexpr char kSelectedMenu[] = "&View/&Points/&Selected";
constexpr char kUnselectedMenu[] = "&View/&Points/&Unselected";
constexpr char kCursorMenu[] = "&View/&Points/&Mouse Cursor";
constexpr char kEffectsMenu[] = "Effe&cts";

// Built in three parts because the export items come from a table of their own and can't stand in
// a braced list: the File rows up to Export, one row per format, then the rest. Row order carries
// meaning, since it is the order of the menus and hints and the order in which FindKeyRow
// searches.
std::vector<CommandRow> MakeTable() {
  using E = TilingSession;
  using Ed = Editor;
  using W = CommandWindow;
  using A = Appearance;
  using D = DotStyle;
  using S = ViewSettings;
  std::vector<CommandRow> rows = {
      Item("New", "&File", "&New", "Ctrl+N", OnWindow(&W::NewTiling)),
      Item("LoadTiling", "&File", "&Load Tiling...", "Ctrl+O", OnWindow(&W::LoadTiling)),
      Separator(kRecentMenu),  // the recent files go above it
      Item("ClearRecentFiles", kRecentMenu, "&Clear List", "", OnWindow(&W::ClearRecentFiles))
          .When([](const Ed& e) { return e.Window().HasRecentFiles(); }),
      Separator("&File"),
      Item("Save", "&File", "&Save", "Ctrl+S", OnWindow(&W::Save)),
      Item("SaveTiling", "&File", "Save &Tiling...", "Ctrl+Shift+S", OnWindow(&W::SaveTiling)),
      Separator("&File"),
  };
  // Pushed before rest is added, so the formats come first in the Export submenu, ahead of Tile
  // Kit and Paper Net.
  for (const ExportFormat& format : ExportFormats())
    rows.push_back(ExportRow(format));
  // In points mode the rules of the gesture rows exclude one another so that the hint fits the
  // moment. With no grab pending, SelectPoint shows while no orbit is selected and MoveOrbit once
  // one is. A pending grab turns off both, and AddPointOrbit too, and turns on CompleteGrab. A
  // changed rule should be checked against its neighbours.
  std::vector<CommandRow> rest = {
      Item("ExportTileKit", "&File/&Export", "Tile &Kit...", "", OnWindow(&W::AskExportTileKit)),
      Item("ExportPaperNet", "&File/&Export", "Paper &Net...", "", OnWindow(&W::AskExportPaperNet)),
      Separator("&File/&Export"),
      Item("ExportOptions", "&File/&Export", "Export O&ptions...", "",
           OnWindow(&W::AskExportOptions)),
      Item("ExportPicture", "&File", "Export &Picture...", "", OnWindow(&W::AskExportPicture)),
      Separator("&File"),
      Item("Exit", "&File", "E&xit", "Ctrl+Q", OnWindow(&W::Exit)),

      Item("Undo", "&Edit", "&Undo", "Ctrl+Z", Do(&E::Undo)).When(CanUndo).Detail(UndoName),
      Item("Redo", "&Edit", "&Redo", "Ctrl+Shift+Z;Ctrl+Y", Do(&E::Redo))
          .When(CanRedo)
          .Detail(RedoName),

      Item("SphereNone", kSphereMenu, "&None", "", ChooseSphere(kSphereNone))
          .Checked(SphereIs(kSphereNone)),
      Item("SphereWireframe", kSphereMenu, "&Wireframe", "", ChooseSphere(kSphereWireframe))
          .Checked(SphereIs(kSphereWireframe)),
      Item("SphereSolid", kSphereMenu, "&Solid", "", ChooseSphere(kSphereSolid))
          .Checked(SphereIs(kSphereSolid)),
      Separator(kSphereMenu),
      Item("SphereColor", kSphereMenu, "&Color...", "", AskColor("Sphere Color", &A::sphereColor)),
      Item("SelectedShow", kSelectedMenu, "&Show", "", ToggleDots(&A::selected, &D::show))
          .Checked(DotsOn(&A::selected, &D::show)),
      Item("SelectedNormal", kSelectedMenu, "&Normal", "", ToggleDots(&A::selected, &D::normal))
          .Checked(DotsOn(&A::selected, &D::normal)),
      Item("SelectedDotSize", kSelectedMenu, "&Dot Size...", "",
           AskDotSize<&A::selected>("Selected Dot Size")),
      Item("SelectedDotColor", kSelectedMenu, "Dot &Color...", "",
           AskDotColor("Selected Dot Color", &A::selected)),
      Item("UnselectedShow", kUnselectedMenu, "&Show", "", ToggleDots(&A::unselected, &D::show))
          .Checked(DotsOn(&A::unselected, &D::show)),
      Item("UnselectedNormal", kUnselectedMenu, "&Normal", "",
           ToggleDots(&A::unselected, &D::normal))
          .Checked(DotsOn(&A::unselected, &D::normal)),
      Item("UnselectedDotSize", kUnselectedMenu, "&Dot Size...", "",
           AskDotSize<&A::unselected>("Unselected Dot Size")),
      Item("UnselectedDotColor", kUnselectedMenu, "Dot &Color...", "",
           AskDotColor("Unselected Dot Color", &A::unselected)),
      Item("CursorShow", kCursorMenu, "&Show", "", ToggleDots(&A::cursor, &D::show))
          .Checked(DotsOn(&A::cursor, &D::show)),
      Item("CursorNormal", kCursorMenu, "&Normal", "", ToggleDots(&A::cursor, &D::normal))
          .Checked(DotsOn(&A::cursor, &D::normal)),
      Item("CursorDotSize", kCursorMenu, "&Dot Size...", "",
           AskDotSize<&A::cursor>("Cursor Dot Size")),
      Item("CursorDotColor", kCursorMenu, "Dot &Color...", "",
           AskDotColor("Cursor Dot Color", &A::cursor)),
      Item("LineColor", "&View/&Lines", "Line &Color...", "",
           AskColor("Line Color", &A::lineColor)),
      Item("LineWidth", "&View/&Lines", "Line &Width...", "",
           AskSize("Line Width", "Line width in pixels:", kMinLineWidth, kMaxLineWidth,
                   &LineWidthOf)),
      Item("FundamentalZone", "&View", "&Fundamental Zone", "", Toggle(&S::showFundamentalZone))
          .Checked(IsOn(&S::showFundamentalZone)),
      Item("MirrorCircles", "&View", "&Mirror Circles", "", Toggle(&S::showMirrorCircles))
          .When([](const Ed& e) {
            // The item is disabled for a group without mirrors, and also when the group's kind
            // isn't found. The flag itself is kept, so the check mark still shows its state.
            const SymmetryKind* kind = FindSymmetryKind(e.Session().Document().Group().kind);
            return kind != nullptr && kind->hasMirrors;
          })
          .Checked(IsOn(&S::showMirrorCircles)),
      Item("Basis", "&View", "&Basis", "", Toggle(&S::showBasis)).Checked(IsOn(&S::showBasis)),
      Item("SmoothEdges", "&View", "Smooth &Edges", "", Toggle(&S::smoothEdges))
          .When([](const Ed& e) { return e.Window().CanSmoothEdges(); })
          .Checked(IsOn(&S::smoothEdges)),
      Item("RestoreAppearance", "&View", "Restore Default &Appearance", "", Set([](S& s) {
             // The smoothEdges flag lies outside Appearance, so it is reset separately, to the
             // value a new ViewSettings has. The fundamental zone, mirror circles and basis
             // switches are not part of this reset and stay as the user left them.
             s.appearance = Appearance{};
             s.smoothEdges = S{}.smoothEdges;
           })),
      Separator("&View"),
      Item("FaceDialog", "&View", "Face Dialog", "", OnWindow(&W::ShowFacesDialog)),
      Item("ResetView", "&View", "&Reset View", "Ctrl+0", ResetView),

      Item("SelectPoints", "&Select", "&Points", "1", SelectModeOf(kSelectPoints))
          .Checked(ModeIs(kSelectPoints)),
      Item("SelectLines", "&Select", "&Lines", "2", SelectModeOf(kSelectLines))
          .Checked(ModeIs(kSelectLines)),
      Item("SelectTriangles", "&Select", "&Triangles", "3", SelectModeOf(kSelectTriangles))
          .Checked(ModeIs(kSelectTriangles)),
      Item("SelectFaces", "&Select", "&Faces", "4", SelectModeOf(kSelectFaces))
          .Checked(ModeIs(kSelectFaces)),

      // The Tiling menu: an item for every key command, with each selection mode's gestures
      // and keys in the order the hint and Help > Controls list them. Delete's item stands
      // for the key, whose rows in each mode follow.
      Item("Delete", "&Tiling", "&Delete", "", {}).On(Key(kAnyMode, kKeyDelete)),

      // Points mode.
      GestureRow("AddPointOrbit", Gesture(kSelectPoints, "Shift+click"), Unless(&E::GrabPending))
          .Hint("Shift+click: add a point orbit")
          .Help("add a point orbit, joined by lines to the selected point; on an axis dot, "
                "exactly on the axis")
          .Step("Add Point"),
      GestureRow(
          "SelectPoint", Gesture(kSelectPoints, "click"),
          [](const Ed& e) { return !e.Session().GrabPending() && !e.Session().OrbitIsSelected(); })
          .Hint("click: select a point")
          .Help("select the nearest point; after G, merge the grab into the point's orbit, put "
                "it on the axis dot clicked, or snap it onto the mesh"),
      GestureRow(
          "MoveOrbit", Gesture(kSelectPoints, "drag"),
          [](const Ed& e) { return !e.Session().GrabPending() && e.Session().OrbitIsSelected(); })
          .Hint("drag: move it")
          .Help("move the selected orbit; released on an axis dot, it snaps there")
          .Step("Move Orbit"),
      // The click that completes a grab, told of in Help > Controls with the click above.
      GestureRow("CompleteGrab", Gesture(kSelectPoints, "click"), If(&E::GrabPending))
          .Hint("click a point: merge the grabbed orbit into its orbit \u00b7 click elsewhere: "
                "snap it onto the mesh")
          .Step("Grab"),
      Item("Grab", "&Tiling", "&Grab", "", Do(&E::StartGrab))
          .On(Key(kSelectPoints, kKeyG))
          .When(If(&E::OrbitIsSelected))
          .Hint("grab")
          .Help("grab the selected orbit; the next click merges or snaps it"),
      KeyRow("DeleteOrbit", Key(kSelectPoints, kKeyDelete), Change(&DeleteSelectedOrbit),
             If(&E::PointIsSelected))
          .Hint("delete the orbit")
          .Help("delete the selected orbit with its lines and triangles")
          .Step("Delete Orbit"),
      Item("CancelGrab", "&Tiling", "&Cancel Grab", "", Do(&E::CancelGrab))
          .On(Key(kSelectPoints, kKeyEscape))
          .When(If(&E::GrabPending))
          .Hint("cancel the grab")
          .Help("cancel a pending grab"),
      Separator("&Tiling"),

      // Lines mode.
      GestureRow("SelectLine", Gesture(kSelectLines, "click"), Unless(&E::LineIsSelected))
          .Hint("click a line: select it and its nearer end")
          .Help("select the line under the mouse, anywhere along it, and its nearer end, where "
                "the walk starts (the arrow shows its way); elsewhere, clear the selection"),
      // The same click once a line is selected, told of in Help > Controls above.
      GestureRow("SelectAnotherLine", Gesture(kSelectLines, "click"), If(&E::LineIsSelected))
          .Hint("click: select another line"),
      Item("NextLine", "&Tiling", "&Next Line", "", Do(&E::NextLine))
          .On(Key(kSelectLines, kKeyN))
          .When(If(&E::LineIsSelected))
          .Hint("next line")
          .Help("walk on to the next line"),
      Item("WalkTriangle", "&Tiling", "&Walk Triangle", "", Do(&E::WalkTriangle))
          .On(Key(kSelectLines, kKeyT))
          .When(If(&E::LineIsSelected))
          .Hint("walk triangle")
          .Help("add one triangle of the walk's next three points")
          .Step("Walk Triangle"),
      Item("FillRegion", "&Tiling", "&Fill Region", "", FillBy(FillMethod::Tessellation, false))
          .On(Key(kSelectLines, kKeyF))
          .When(If(&E::LineIsSelected))
          .Hint("fill the region")
          .Help("fill the region on the walk's right")
          .Step("Fill Region"),
      Item("FillRegionWithImages", "&Tiling", "Fill Region and Its &Images", "",
           FillBy(FillMethod::Tessellation, true))
          .On(Key(kSelectLines, kKeyF | kKeyShift))
          .When(If(&E::LineIsSelected))
          .Hint("fill with its images")
          .Help("fill the region on the walk's right and its images under the group")
          .Step("Fill Region and Images"),
      // C goes on to the window's default handling, as Shift+C does.
      Item("FillRegionByHull", "&Tiling", "Fill Region by &Hull", "",
           FillBy(FillMethod::Hull, false))
          .On(KeyPassedOn(kSelectLines, kKeyC))
          .When(If(&E::LineIsSelected))
          .Hint("fill by hull")
          .Help("fill the region on the walk's right by its convex hull")
          .Step("Fill Region by Hull"),
      Item("FillByHullWithImages", "&Tiling", "Fill by Hull with Its I&mages", "",
           FillBy(FillMethod::Hull, true))
          .On(KeyPassedOn(kSelectLines, kKeyC | kKeyShift))
          .When(If(&E::LineIsSelected))
          .Hint("hull with images")
          .Help("fill the region by its convex hull, and its images under the group")
          .Step("Fill by Hull with Images"),
      Item("FillRegionInTwoColours", "&Tiling", "Fill Region in &Two Colours", "",
           Do(&E::FillInTwoColours))
          .On(Key(kSelectLines, kKeyA))
          .When(If(&E::LineIsSelected))
          .Hint("fill in two colours")
          .Help("fill the region on the walk's right and its images in two colours: the images "
                "under rotations (under T in O) in the current face, the others, mirror images "
                "among them, in the face after it (a new face when there is none)")
          .Step("Fill in Two Colours"),
      KeyRow("DeleteLines", Key(kSelectLines, kKeyDelete), Change(&DeleteSelectedLineBlock),
             If(&E::LineIsSelected))
          .Hint("delete the line block")
          .Help("delete the selected line's block of images")
          .Step("Delete Lines"),
      Separator("&Tiling"),
      Item("ChangeSymmetry", "&Tiling", "Change &Symmetry...", "", AskSubgroup)
          .When(HasSubgroups)
          .Help("make the tiling one of a subgroup of its group (Ih to I; Oh to O, Td, Th or T; "
                "Td, Th or O to T), every point, line, triangle and face kept")
          .Step("Change Symmetry"),

      // Triangles and faces modes; Delete of a triangle goes on to the window's handling.
      GestureRow("SelectTriangle", Gesture(kSelectTriangles, "click"), {})
          .Hint("click a triangle: select it")
          .Help("select the triangle under the mouse"),
      KeyRow("DeleteTriangle", KeyPassedOn(kSelectTriangles, kKeyDelete),
             Change(&DeleteSelectedTriangle), If(&E::TriangleIsSelected))
          .Hint("delete the triangle")
          .Help("delete the selected triangle")
          .Step("Delete Triangle"),
      GestureRow("SelectFaceTriangle", Gesture(kSelectFaces, "click"), {})
          .Hint("click a triangle: make its face current")
          .Help("make the face of the triangle under the mouse the current face, which fills "
                "go into (View > Face Dialog also picks it, and adds faces)"),

      // Every mode.
      GestureRow("TurnView", Gesture(kAnyMode, "right-drag"), {}).Help("turn the view"),
      GestureRow("Zoom", Gesture(kAnyMode, "Shift+right-drag, wheel"), {}).Help("zoom"),

      Item("RaiseCurrentFace", kEffectsMenu, "&Raise Current Face", "", Change(&RaiseCurrentFace))
          .Help("lift the current face off the sphere as a tile; its walls, down to the faces "
                "around it, go into a new face")
          .Step("Raise Face"),
      Item("CheckSolid", kEffectsMenu, "Check &Solid", "", OnWindow(&W::CheckSolid))
          .Help("tell whether the surface the 3-D exports write is closed, and mark in yellow "
                "every edge that is open or shared by more than two triangles"),

      Item("Controls", "&Help", "&Controls", "F1", OnWindow(&W::ShowControls)),
      Item("About", "&Help", "&About Orvalis...", "", OnWindow(&W::ShowAbout)),
  };
  // Moves the rows, strings and functions included, instead of copying them. The moved-from rows
  // in rest are not used again.
  std::move(rest.begin(), rest.end(), std::back_inserter(rows));
  return rows;
}

}  // namespace

// The table is built on the first call and then stays unchanged until the program ends. The row
// pointers handed out by FindCommand and FindKeyRow rely on this, as they point into the vector.
std::span<const CommandRow> CommandTable() {
  static const std::vector<CommandRow> kRows = MakeTable();
  return kRows;
}

// Searches in table order and returns the first match, so an id used twice would hide the later
// row.
const CommandRow* FindCommand(std::string_view id) {
  for (const CommandRow& row : CommandTable()) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

// Looks at key and mode alone and not at the row's enabled rule, so the row found may be one that
// can't act just now; CommandEnabled answers that.
const CommandRow* FindKeyRow(std::int32_t mode, int key) {
  // The whole table is searched for the exact key before the unshifted one is tried, so a Shift
  // row wins wherever it stands. In lines mode Shift+F finds FillRegionWithImages in the first
  // pass; Shift+N has no row, and the second pass gives NextLine. For an unshifted key the second
  // pass just repeats the first.
  for (int tried : {key, key & ~kKeyShift}) {
    for (const CommandRow& row : CommandTable()) {
      const Binding& b = row.binding;
      // The test of run skips the Delete menu item, which is bound in every mode but has no
      // command of its own. It stands before the Delete rows of the modes, so without the test it
      // would be found in their place. The kNoKey test keeps plain items and gestures from
      // matching.
      if (b.key == tried && b.key != kNoKey && row.run && (b.mode == mode || b.mode == kAnyMode))
        return &row;
    }
  }
  return nullptr;
}

std::string KeyName(int key) {
  // Shift is taken off first so that the base key can be compared and named alone. Other than
  // Escape and Delete, a key is named by its code taken as a character, so binding another key
  // that isn't a printable character needs a case here.
  const int base = key & ~kKeyShift;
  std::string name = base == kKeyEscape   ? "Esc"
                     : base == kKeyDelete ? "Delete"
                                          : std::string(1, char(base));
  return (key & kKeyShift) ? "Shift+" + name : name;
}

std::string MenuText(const CommandRow& row) {
  // A separator has null text, which must not reach std::string, so it yields an empty string. The
  // Delete item gives "&Delete", a tab, then "Delete". The row's detail is not added here.
  std::string text = row.text != nullptr ? row.text : "";
  if (row.binding.key != kNoKey) text += "\t" + KeyName(row.binding.key);
  return text;
}

Outcome RunCommand(Editor& editor, const CommandRow& row) {
  // A key's item does what the key does now, as pressing it would.
  if (row.binding.key != kNoKey) return editor.KeyDown(row.binding.key);
  // Reached by rows without a key. A gesture row can arrive here too, and RunRow then returns an
  // empty Outcome because it has no run.
  return RunRow(editor, row);
}

// Does not check the row's rule or mode; a caller that cares asks CommandEnabled first.
Outcome RunRow(Editor& editor, const CommandRow& row) {
  if (!row.run) return Outcome{};
  // Rows without a step name run bare, with no history step opened here. Undo and Redo, the
  // selection modes and the view settings are such rows.
  if (row.step == nullptr) return row.run(editor);
  // The lambda borrows editor and row by reference, so it is meant to be called before Step
  // returns and not kept.
  return editor.Session().Step(row.step, [&] { return row.run(editor); });
}

bool CommandEnabled(const Editor& editor, const CommandRow& row) {
  const Binding& b = row.binding;
  // A key without a run marks a row standing for its key, so the answer is that of the row acting
  // in the present mode. In points mode the Delete item follows DeleteOrbit and needs a selected
  // point; in faces mode no row has Delete, and the item is disabled. The recursion goes one level
  // deep, because FindKeyRow returns only rows that have a run.
  if (b.key != kNoKey && !row.run) {
    const CommandRow* acting = FindKeyRow(editor.Session().SelectMode(), b.key);
    return acting != nullptr && CommandEnabled(editor, *acting);
  }
  // Comes before the rule, so a rule need not test the mode itself. The Grab item, for example, is
  // off in lines mode even while OrbitIsSelected holds.
  if (b.mode != kAnyMode && b.mode != editor.Session().SelectMode()) return false;
  if (row.enabled) return row.enabled(editor);
  // With no rule, a row counts as enabled if it has something to run or describes a gesture. That
  // leaves separators disabled.
  return bool(row.run) || b.gesture != nullptr;
}

}  // namespace orvalis
