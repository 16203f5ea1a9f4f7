// The user's commands as one table: a row per command, read by the menu bar, the view's key
// dispatch, Help > Controls, the status bar's hint and the names of the history's steps.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor.h"
#include "view/appearance.h"

namespace orvalis {

struct ExportFormat;

// What a command reaches beyond the editor: the window's file, its dialogs and its other
// windows. The window implements it and hands itself to the editor (Editor::AttachWindow);
// an editor without a window (a test) has one that does nothing and answers no.
class CommandWindow {
 public:
  virtual ~CommandWindow() = default;

  // The File menu. New and Load ask first when the tiling is modified.
  virtual void NewTiling() = 0;
  virtual void LoadTiling() = 0;
  virtual bool Save() = 0;
  virtual bool SaveTiling() = 0;  // Save As: always asks for a name
  virtual bool HasRecentFiles() const = 0;
  virtual void ClearRecentFiles() = 0;
  virtual void Export(const ExportFormat& format) = 0;
  virtual void AskExportTileKit() = 0;
  virtual void AskExportPaperNet() = 0;
  virtual void AskExportOptions() = 0;
  virtual void AskExportPicture() = 0;
  virtual void Exit() = 0;

  // A colour or a whole number asked for in a dialog, starting at value; false when the
  // user cancelled (value is then as it was).
  virtual bool AskColor(const std::string& title, Rgb& value) = 0;
  virtual bool AskNumber(const std::string& title, const std::string& label, int minimum,
                         int maximum, int& value) = 0;
  // One of items chosen in a dialog, starting at index; false when the user cancelled (index
  // is then as it was).
  virtual bool AskChoice(const std::string& title, const std::string& label,
                         const std::vector<std::string>& items, int& index) = 0;

  // True when the view can draw with more than one sample a pixel (it has a GL).
  virtual bool CanSmoothEdges() const = 0;
  virtual void ShowFacesDialog() = 0;
  virtual void CheckSolid() = 0;
  virtual void ShowControls() = 0;
  virtual void ShowAbout() = 0;
};

// The submenu of the recent files: the table's Clear List item and its separator are in it,
// the window puts the files above them.
inline constexpr char kRecentMenu[] = "&File/Open &Recent";

// The selection mode a key or gesture acts in, when it acts in every mode.
inline constexpr std::int32_t kAnyMode = -1;

// Where a command is reached besides its menu item: a key of the view or a mouse gesture, in
// one selection mode or in all.
struct Binding {
  std::int32_t mode = kAnyMode;
  int key = kNoKey;               // the view's key code, plus kKeyShift for Shift
  const char* gesture = nullptr;  // a mouse gesture, as Help > Controls names it
  bool passesKeyOn = false;       // the key also goes on to the window's default handling
};

// A key of the view in a selection mode.
constexpr Binding Key(std::int32_t mode, int key) {
  return Binding{mode, key, nullptr, false};
}
// The same, the key then also handled by the window as if the view had not taken it.
constexpr Binding KeyPassedOn(std::int32_t mode, int key) {
  return Binding{mode, key, nullptr, true};
}
// A mouse gesture of a selection mode; the mouse handling of the editor carries it out.
constexpr Binding Gesture(std::int32_t mode, const char* gesture) {
  return Binding{mode, kNoKey, gesture, false};
}

using CommandRun = std::function<Outcome(Editor&)>;
using CommandRule = std::function<bool(const Editor&)>;

// One user command. Fields left out mean: no menu item, no key, always enabled (when it can
// run), not checkable, not hinted, not in Help > Controls, no step of the history.
//
// A menu row's item is made in the menu at its path, in table order; a row with a menu and
// no text is a separator. A key row acts on its key in its mode; its item (when it has one)
// shows the key after a tab and binds no shortcut, so that the view keeps the key. A row
// with a key of every mode and no run of its own stands for that key: it runs what the key
// does in the present mode and is enabled when that would act.
//
// The status bar's hint lists, for the present mode in table order, the gesture and key rows
// that are enabled: a key row as "Key: hint", a gesture row by its hint, written whole since
// it names the gesture as it is then made ("click a point").
struct CommandRow {
  std::string id;              // how the program and its tests name the command
  const char* menu = nullptr;  // "&View/&Sphere"
  const char* text = nullptr;  // the item's text, with its mnemonic
  Binding binding;             // its key or gesture
  const char* shortcut = "";   // the item's key sequences, separated by ';'
  CommandRun run;              // empty: the item is shown disabled
  CommandRule enabled;         // empty: enabled when it can run
  CommandRule checked;         // empty: not checkable
  const char* hint = nullptr;  // the status bar's words for it
  const char* help = nullptr;  // Help > Controls' words for its key or gesture
  const char* step = nullptr;  // the name of the history step it runs as
  // Added to the item's text: the step Undo would take back, Redo would do again.
  std::function<std::string(const Editor&)> detail;

  // The table's lines name the fields its row makers leave out.
  CommandRow On(Binding b) && {
    binding = b;
    return std::move(*this);
  }
  CommandRow When(CommandRule rule) && {
    enabled = std::move(rule);
    return std::move(*this);
  }
  CommandRow Checked(CommandRule rule) && {
    checked = std::move(rule);
    return std::move(*this);
  }
  CommandRow Hint(const char* words) && {
    hint = words;
    return std::move(*this);
  }
  CommandRow Help(const char* words) && {
    help = words;
    return std::move(*this);
  }
  CommandRow Step(const char* name) && {
    step = name;
    return std::move(*this);
  }
  CommandRow Detail(std::function<std::string(const Editor&)> f) && {
    detail = std::move(f);
    return std::move(*this);
  }
};

// Every command: the menus in menu-bar order, each selection mode's gestures and keys in the
// order the hint and Help > Controls list them.
std::span<const CommandRow> CommandTable();
// The row of id; null when there is none.
const CommandRow* FindCommand(std::string_view id);

// The row the key dispatch takes for key in mode: the key's own, else for a shifted key the
// unshifted key's. Null when the key does nothing in that mode.
const CommandRow* FindKeyRow(std::int32_t mode, int key);
// How the user sees a key: "G", "Shift+F", "Delete", "Esc".
std::string KeyName(int key);
// The item's text: the row's, then a tab and the key for a key row.
std::string MenuText(const CommandRow& row);

// The row's item chosen: a key row does what its key does in the present mode, as pressing it
// would; any other row runs (RunRow).
Outcome RunCommand(Editor& editor, const CommandRow& row);
// Runs the row's command on the editor, as one step of the history when the row names one.
Outcome RunRow(Editor& editor, const CommandRow& row);
// True when the row's command would act now: its rule holds and, for a key, its mode is the
// present one (for a row standing for a key: the key acts in the present mode).
bool CommandEnabled(const Editor& editor, const CommandRow& row);

}  // namespace orvalis
