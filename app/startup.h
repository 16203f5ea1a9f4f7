// Start-up of the program: the application's names, the command line, and what the window
// shows first (a tiling left by a run that ended without saving, the file named on the
// command line).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class QCommandLineParser;

namespace orvalis {

class MainWindow;

// The application's name, organisation, display name (the title's " — Orvalis") and version.
void SetUpApplication();

struct CommandLine {
  QString file;              // the tiling to open, or ""
  std::int32_t newKind = 0;  // --new GROUP: start with a new tiling of this kind; 0 without
  QString error;             // why the command line cannot be followed, or ""
};

// The options and arguments of `orvalis [--new GROUP] [FILE.til]`, for the parser of the
// early look at the command line (main) and for ParseCommandLine.
void DescribeCommandLine(QCommandLineParser& parser);

// Reads `orvalis [--new GROUP] [FILE.til]`; GROUP is a Schoenflies symbol (T, Td, Th, O, Oh,
// I, Ih). --help and --version (and an unknown option) print their text and end the process,
// as QCommandLineParser does. An unknown group, or --new with a file, leaves the reason in
// error (the program prints it and ends).
CommandLine ParseCommandLine(const QStringList& arguments);
// The same from a parser that has read the command line, without ending the process.
CommandLine ReadCommandLine(const QCommandLineParser& parser);

// Offers each recovery file that a run left behind, oldest first: Restore opens it in the
// window (modified, with its own file name) and ends the offers; Discard removes it; closing
// the question keeps it for the next start. True when one was restored.
bool OfferRecovery(MainWindow& window);

// What the shown window does first: OfferRecovery, then the command line's file or new
// tiling (after the save question, when a restored tiling is there). A file that cannot be
// loaded leaves the empty tiling after a message with the reason.
void StartUp(MainWindow& window, const CommandLine& commandLine);

}  // namespace orvalis
