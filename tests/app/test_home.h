// A home folder of its own for a test program that opens the editor window.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orvalis::testing {

// Create before the QApplication: HOME points at a new temporary folder and QStandardPaths is
// in its test mode, so the settings, recent files and recovery files of the run stay apart
// from the user's own and from other test programs running at the same time. Child
// processes inherit the folder.
class TemporaryHome {
 public:
  TemporaryHome() {
    if (folder_.isValid()) qputenv("HOME", QFile::encodeName(folder_.path()));
    QStandardPaths::setTestModeEnabled(true);
  }
  bool IsValid() const { return folder_.isValid(); }

 private:
  QTemporaryDir folder_;
};

}  // namespace orvalis::testing
