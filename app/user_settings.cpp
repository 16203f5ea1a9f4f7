// The recent tilings and the last folder in the user's settings.
#include "app/user_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "io/file_status.h"

namespace orvalis {
namespace {

// Loads and saves two values in the application's QSettings store, a list of file paths and a
// folder path. Each load or save makes its own QSettings object, so nothing is cached here between
// calls. GuardSettingsFile may first point that store at a temporary folder, which later loads and
// saves then use.
constexpr char kRecentFilesKey[] = "recentFiles";
constexpr char kLastFolderKey[] = "lastFolder";

}  // namespace

QString SettingsFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
         kSettingsOrganisation + '/' + kSettingsApplication + ".conf";
}

QString GuardSettingsFile() {
  const QString path = SettingsFilePath();
  const std::string local = QFile::encodeName(path).toStdString();
  const FileKind kind = KindOf(local);
  // A missing file passes because QSettings can create it on the first write; Unknown passes too
  // and redirects nothing.
  if (kind == FileKind::Regular || kind == FileKind::Missing || kind == FileKind::Unknown) {
    return QString();
  }
  // Kept until the program ends, and removed then.
  static QTemporaryDir standIn;
  // setPath has no effect on QSettings objects that already exist.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standIn.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standIn.path());
  return QString("The settings file \"%1\" is %2: settings are neither read nor kept.")
      .arg(path, QString::fromStdString(NotARegularFile(local)));
}

QStringList WithRecentFile(QStringList list, const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // Removing before prepending moves a known path to the front instead of doubling it: B added to
  // A, B, C gives B, A, C.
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
  // With the key removed, StoredRecentFiles converts an absent value and gets an empty list.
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
