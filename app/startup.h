// Start-up of the program: the application's names, the command line, and what the window
// shows first (a tiling left by a run that ended without saving, the file named on the
// command line).
#pragma once

#include <QString>
#include <QStringList>

namespace orvalis {

class MainWindow;

// The application's name, organisation, display name (the title's " — Orvalis") and version.
void SetUpApplication();

struct CommandLine {
  QString file;  // the tiling to open, or ""
};

// Reads `orvalis [FILE.til]`. --help and --version (and an unknown option) print their text
// and end the process, as QCommandLineParser does.
CommandLine ParseCommandLine(const QStringList& arguments);

// Offers each recovery file that a run left behind, oldest first: Restore opens it in the
// window (modified, with its own file name) and ends the offers; Discard removes it; closing
// the question keeps it for the next start. True when one was restored.
bool OfferRecovery(MainWindow& window);

// What the shown window does first: OfferRecovery, then the command line's file. A file that
// cannot be loaded leaves the empty tiling after a message with the reason.
void StartUp(MainWindow& window, const CommandLine& commandLine);

}  // namespace orvalis
