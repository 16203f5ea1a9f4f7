// Start-up of the program: the application's names, the command line, and what the window
// shows first (a tiling left by a run that ended without saving, the file named on the
// command line).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace orvalis {

class MainWindow;

// The application's name, organisation, display name (the title's " — Orvalis") and version,
// and a settings file that cannot be read left alone (GuardSettingsFile).
void SetUpApplication();
// Why the settings are not kept this run ("" when they are), for the window to show.
QString SettingsProblem();

struct CommandLine {
  QString file;              // the tiling to open, or ""
  std::int32_t newKind = 0;  // --new GROUP: start with a new tiling of this kind; 0 without
  // -1 to go on; otherwise the program ends at once with this status, its text printed
  // (--help, --version, a command line it cannot read).
  int exitStatus = -1;
};

// Reads `orvalis [--new GROUP] [FILE.til]`, GROUP a Schoenflies symbol (T, Td, Th, O, Oh, I,
// Ih). --help and --version print their text to standard output (status 1 when that cannot
// be written, as to a full disk); an unknown option, a second file, a GROUP that names no
// group or --new with a file is reported on standard error (status 1).
CommandLine ParseCommandLine(const QStringList& arguments);
// The same before the application object exists, for --help, --version and a --new that
// cannot be followed only, so that they work without a display: -1 when the line asks for none
// of these or holds the toolkit's own options, which only the application takes out.
int AnswerHelpOrVersion(const QStringList& arguments);

// The command line as text: each argument decoded as a file name (FileNameText), so that a
// file named in the system's encoding is found again.
QStringList ArgumentsOf(int argc, char** argv);

// What the shown window does first: the recovery offer, then the command line's file or new
// tiling (after the save question, when a restored tiling is there). A file that cannot be
// loaded leaves the empty tiling after a message with the reason.
bool OfferRecovery(MainWindow& window);
void StartUp(MainWindow& window, const CommandLine& commandLine);
// The editor's run: the window, the answer to SIGTERM and SIGHUP (the work kept in the
// recovery file, the run ended normally at any moment, also while a start-up question is
// shown), the start-up, then the event loop. The program's exit status.
int RunEditor(const CommandLine& commandLine);

}  // namespace orvalis
