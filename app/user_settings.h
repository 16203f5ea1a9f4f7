// The user's settings: the recent tilings and the folder of the latest file dialog.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalis {

// Settings live under organisation and application "Orvalis" (QSettings' native place for
// the user); tests switch QStandardPaths to its test mode so that they never reach the
// user's own.
inline constexpr char kSettingsOrganisation[] = "Orvalis";
inline constexpr char kSettingsApplication[] = "Orvalis";

// The File > Open Recent list holds this many tilings, the latest first.
inline constexpr int kMaxRecentFiles = 8;

// The list with path put first (as an absolute path), any earlier entry of the same file
// dropped and the list cut to kMaxRecentFiles.
QStringList WithRecentFile(QStringList list, const QString& path);

// The stored list (absolute paths, the latest first) and its changes, each stored at once.
QStringList StoredRecentFiles();
void StoreRecentFiles(const QStringList& files);

// QSettings reads its file as soon as it is made, and a file that is not a regular one (a
// named pipe, a device) would block or never end: such a file is left alone, and this run's
// settings go to a temporary folder instead. Call before any QSettings is made; returns ""
// when the settings file is usable (or not there yet), else a message saying why it is not.
QString GuardSettingsFile();
// The settings file of the user's settings.
QString SettingsFilePath();

// The folder the file dialogs open in: that of the latest file chosen, or "" at first.
QString StoredLastFolder();
void StoreLastFolder(const QString& folder);

}  // namespace orvalis
