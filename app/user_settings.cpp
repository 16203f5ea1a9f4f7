// The recent tilings and the last folder in the user's settings.
#include "app/user_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace orvalis {
namespace {

constexpr char kRecentFilesKey[] = "recentFiles";
constexpr char kLastFolderKey[] = "lastFolder";

}  // namespace

QStringList WithRecentFile(QStringList list, const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  list.removeAll(absolute);
  list.prepend(absolute);
  while (list.size() > kMaxRecentFiles)
    list.removeLast();
  return list;
}

QStringList StoredRecentFiles() {
  QStringList files =
      QSettings(kSettingsOrganisation, kSettingsApplication).value(kRecentFilesKey).toStringList();
  // A list edited by hand keeps its order but not more than fits the menu.
  while (files.size() > kMaxRecentFiles)
    files.removeLast();
  return files;
}

void StoreRecentFiles(const QStringList& files) {
  QSettings settings(kSettingsOrganisation, kSettingsApplication);
  if (files.isEmpty()) {
    settings.remove(kRecentFilesKey);
  } else {
    settings.setValue(kRecentFilesKey, files);
  }
}

QString StoredLastFolder() {
  return QSettings(kSettingsOrganisation, kSettingsApplication).value(kLastFolderKey).toString();
}

void StoreLastFolder(const QString& folder) {
  QSettings(kSettingsOrganisation, kSettingsApplication).setValue(kLastFolderKey, folder);
}

}  // namespace orvalis
