// Settings for GUI tests: Qt's test locations, under a folder of this process only, so that
// no test reads or writes the user's settings and parallel test programs do not share them.
#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace orvalis {

// Call once, after the application object exists and before any window.
inline void IsolateSettings() {
  QStandardPaths::setTestModeEnabled(true);
  static QTemporaryDir folder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

}  // namespace orvalis
