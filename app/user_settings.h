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

// The folder the file dialogs open in: that of the latest file chosen, or "" at first.
QString StoredLastFolder();
void StoreLastFolder(const QString& folder);

}  // namespace orvalis
