// Editor: what the view's mouse and keys do to the tiling session and the viewpoint, with the
// view settings and the cursor on the sphere, all without the toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/tiling_session.h"
#include "app/viewpoint.h"
#include "edit/selection.h"
#include "geometry/vector3.h"
#include "view/render_context.h"
#include "view/scene.h"
#include "view/view_settings.h"

namespace orvalis {

// Key-state flags of a mouse event.
enum MouseFlags : int { kLeftButton = 1, kRightButton = 2, kShift = 4 };

// Key codes of the keys the editor acts on: letters as their capitals' codes and digits as
// theirs; Esc and Delete as the ASCII control codes ESC and DEL, which no printable key shares.
// The view translates Qt's keys into these where they arrive (ViewEvents::KeyCodeOf).
enum VirtualKeys : int {
  kNoKey = 0,  // a key the editor has no code for
  kKeyEscape = 27,
  kKeyDelete = 127,
  kKeyA = 'A',
  kKeyC = 'C',
  kKeyF = 'F',
  kKeyG = 'G',
  kKeyN = 'N',
  kKeyT = 'T',
  // Added to a key's code while Shift is held. A shifted key with no row of its own in the
  // command table acts as the key itself.
  kKeyShift = 0x10000
};

class CommandWindow;

// What the window shows of the editor. The window keeps the state it last showed and finds
// what a command changed by comparing (StateChange), so no command has to say it.
struct EditorState {
  std::uint64_t revision = 0;
  bool stepOpen = false;  // a drag: the document moves within one step
  std::int32_t mode = 0;
  Selection selection;
  std::int32_t faceCount = 0;
  ViewSettings settings;
  float viewDistance = 0.0f;
  Quaternion viewRotation;
  int framebufferWidth = 0, framebufferHeight = 0;
  bool solidEdgesShown = false;
  bool cursorHit = false;
  Vector3 cursorPoint;
  std::string underPointer;  // Editor::UnderPointer

  bool operator==(const EditorState&) const = default;
};

struct StateChange {
  bool document = false;      // the history's revision moved: an edit kept, undone or redone
  bool faceList = false;      // the number of faces or the current face
  bool beyondCursor = false;  // anything but the cursor mark: menus, status bar and title
  bool command = false;       // anything but the pointer and the view's turn and zoom
};
StateChange Compare(const EditorState& before, const EditorState& after);

// The editor window's state without the toolkit: the tiling session (document, history,
// selections), the viewpoint (eye, sizes), the view settings, the cursor on the sphere and the
// render context record. The window turns its events into the calls below and passes each
// Outcome on to its one place of showing changes. Mouse positions are client pixels (y
// downwards) in the window's own units.
class Editor {
 public:
  Editor() = default;
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Start-up of the window: the render context record, the eye at distance 10 without
  // rotation, the projection for the given client size, and the document set up for the
  // icosahedral group.
  void Start(const PixelFormatRequest& request, int width, int height, double pixelRatio);
  void Resize(int width, int height, double pixelRatio) {
    viewpoint_.Resize(width, height, pixelRatio);
  }

  TilingSession& Session() { return session_; }
  const TilingSession& Session() const { return session_; }
  Viewpoint& GetViewpoint() { return viewpoint_; }
  const Viewpoint& GetViewpoint() const { return viewpoint_; }

  // The View menu's settings (view state: not a step of the history), clamped.
  Outcome SetSettings(const ViewSettings& settings);
  const ViewSettings& Settings() const { return settings_; }

  // --- Mouse and keys -----------------------------------------------------------------------

  // A mouse move to (x, y) with the given MouseFlags. The right button turns the view, with
  // Shift it zooms; then the cursor follows the mouse onto the sphere, and in point mode the
  // left button without Shift drags the selected orbit to the cursor. Without a button held,
  // UnderPointer names what lies under the mouse.
  Outcome MouseMove(int flags, int x, int y);
  // The left button pressed at (x, y) with the given MouseFlags, by selection mode. Points:
  // with Shift a new orbit under the mouse, joined by a line orbit to the selected point (on
  // an axis dot, the axis itself and its images); without Shift the nearest point on the
  // screen is selected and a pending grab completes (on an axis dot, onto that axis). Lines:
  // the line drawn nearest the mouse and its nearer end. Triangles: the nearest front-facing
  // triangle under the mouse; faces: that too, and its face becomes the current face. A
  // click that picks nothing clears the selection.
  Outcome LeftButtonDown(int flags, int x, int y);
  // The left button released at (x, y): a drag's step ends, the orbit snapped onto an axis
  // when the release is on its dot.
  Outcome LeftButtonUp(int x, int y);
  // Something cut a drag short (a command, a dialog, the view losing the mouse): the orbit's
  // moves so far become one finished step of the history, and the rest of the press moves
  // nothing. True when a drag was open.
  bool InterruptDrag();
  // The mouse wheel turned by angle units (kWheelNotch a notch, positive towards the screen).
  Outcome WheelZoom(int angle);

  // A key press (virtual-key code: letters are their capitals' codes, Esc 27, Delete 46,
  // plus kKeyShift with Shift held), acted on by selection mode through the command table
  // (app/command_table.h); an auto-repeated key acts again.
  Outcome KeyDown(int key);
  // True when key would change something in the present mode and state.
  bool KeyActs(int key) const;

  // The status bar's hint: the gestures and keys that act in the present mode and state,
  // separated by " · ", from the command table.
  std::string Hint() const;

  // What the mouse last rested over: "3-fold axis" (or "mesh point, no axis"), "point 12",
  // "line 4", "triangle 7 of face 1", or "" for nothing.
  const std::string& UnderPointer() const { return underPointer_; }

  bool CursorHit() const { return cursorHit_ != 0; }
  const Vector3& CursorPoint() const { return cursorPoint_; }
  // Places the cursor mark (hit) or hides it, as a mouse move over the sphere would.
  Outcome SetCursor(bool hit, const Vector3& point);
  // The mouse position of the latest move, in window units.
  int LastMouseX() const { return lastMouseX_; }
  int LastMouseY() const { return lastMouseY_; }

  // The window the commands reach for files and dialogs; until one is attached, a stand-in
  // that does nothing and answers no.
  void AttachWindow(CommandWindow* window) { window_ = window; }
  CommandWindow& Window() const;

  RenderContext* GetRenderContext() { return renderContext_.get(); }
  const RenderContext* GetRenderContext() const { return renderContext_.get(); }

  // What the drawing needs besides the document.
  SceneState Scene() const;
  // What the window shows, to compare with what it showed.
  EditorState State() const;

 private:
  // Cursor tracking: returns true when the cursor moved or appeared or vanished.
  bool TrackCursor(int x, int y);
  // The reserved mesh point whose dot lies under (x, y), or NoIndex.
  std::int32_t MeshPointUnder(int x, int y) const;
  std::string DescribeUnder(int x, int y) const;

  TilingSession session_;
  Viewpoint viewpoint_;
  ViewSettings settings_;
  // Created by Start from the request; once the toolkit has made the context it records
  // what was obtained. glContext stays null when no context could be had.
  std::unique_ptr<RenderContext> renderContext_;
  CommandWindow* window_ = nullptr;
  std::int32_t lastMouseX_ = 0;
  std::int32_t lastMouseY_ = 0;
  // A drag was cut short: the moves of the button's press that remain drag nothing.
  bool dragInterrupted_ = false;
  std::int32_t cursorHit_ = 0;  // 1 when the latest mouse ray met the sphere
  Vector3 cursorPoint_;
  std::string underPointer_;
};

}  // namespace orvalis
