// The recovery files: written by the safe writer, found again through their locks.
#include "app/recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>

#include "app/user_settings.h"
#include "io/safe_file.h"

namespace orvalis {
namespace {

constexpr char kStemPrefix[] = "recovery-";

std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString NameFileOf(const QString& stem) {
  return stem + ".name";
}

QString LockFileOf(const QString& stem) {
  return stem + ".lock";
}

}  // namespace

QString RecoveryFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' +
         kSettingsOrganisation + '/' + kSettingsApplication + "/recovery";
}

RecoveryFile::RecoveryFile()
    : stem_(RecoveryFolder() + '/' + kStemPrefix +
            QString::number(QCoreApplication::applicationPid())) {}

RecoveryFile::~RecoveryFile() {
  Remove();
}

bool RecoveryFile::Write(const std::string& bytes, const QString& originalFile,
                         std::string* reason) {
  if (!lock_) {
    if (!QDir().mkpath(RecoveryFolder())) {
      if (reason) *reason = "cannot create the recovery folder";
      return false;
    }
    // The lock goes first: from then on a start-up of another run leaves these files alone.
    auto lock = std::make_unique<QLockFile>(LockFileOf(stem_));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
      if (reason) *reason = "cannot lock the recovery file";
      return false;
    }
    lock_ = std::move(lock);
  }
  const QByteArray name = originalFile.toUtf8();
  return ReplaceFileContents(LocalPath(NameFileOf(stem_)),
                             std::string_view(name.data(), name.size()), reason) == 1 &&
         ReplaceFileContents(LocalPath(Path()), bytes, reason) == 1;
}

void RecoveryFile::Remove() {
  if (!lock_) return;
  QFile::remove(Path());
  QFile::remove(NameFileOf(stem_));
}

bool RecoveryFile::Exists() const {
  return QFileInfo::exists(Path());
}

QString RecoveryFile::Path() const {
  return stem_ + ".til";
}

void OrphanRecovery::Discard() {
  const QString stem = tilingPath.chopped(4);
  QFile::remove(tilingPath);
  QFile::remove(NameFileOf(stem));
  lock.reset();
}

std::vector<OrphanRecovery> FindOrphanRecoveries() {
  std::vector<OrphanRecovery> found;
  const QDir folder(RecoveryFolder());
  const QFileInfoList files = folder.entryInfoList(QStringList{QString(kStemPrefix) + "*.til"},
                                                   QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& file : files) {
    const QString stem = file.absoluteFilePath().chopped(4);
    // A lock left by a run that is gone is stale: QLockFile takes it over. A live run's lock
    // cannot be had, and its files are not offered.
    auto lock = std::make_shared<QLockFile>(LockFileOf(stem));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;
    OrphanRecovery orphan;
    orphan.tilingPath = file.absoluteFilePath();
    QFile name(NameFileOf(stem));
    if (name.open(QIODevice::ReadOnly)) orphan.originalFile = QString::fromUtf8(name.readAll());
    orphan.lock = std::move(lock);
    found.push_back(std::move(orphan));
  }
  return found;
}

}  // namespace orvalis
