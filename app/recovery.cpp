// The recovery files: written by the safe writer, found again through their locks.
#include "app/recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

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

// A folder and its parents; false with the reason when it cannot be made.
bool MakeFolder(const QString& folder, std::string* reason) {
  std::error_code error;
  std::filesystem::create_directories(LocalPath(folder), error);
  if (!error) return true;
  if (reason) *reason = "cannot create the recovery folder (" + error.message() + ")";
  return false;
}

// The stem of a new run's files: the process id for people, and 64 random bits for the
// run, since a container may give every run the same process id.
QString NewStem() {
  const quint64 run = QRandomGenerator::system()->generate64();
  return RecoveryFolder() + '/' + kStemPrefix +
         QString::number(QCoreApplication::applicationPid()) + '-' +
         QString::number(run, 16).rightJustified(16, '0');
}

}  // namespace

QString RecoveryFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' +
         kSettingsOrganisation + '/' + kSettingsApplication + "/recovery";
}

QString BrokenRecoveryFolder() {
  return RecoveryFolder() + "/broken";
}

// --- The lock ---------------------------------------------------------------------------------

std::unique_ptr<RecoveryLock> RecoveryLock::TryLock(const QString& path, std::string* reason) {
  const std::string local = LocalPath(path);
  const int fd = open(local.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (reason) {
      *reason =
          "cannot make the recovery file's lock (" + std::generic_category().message(errno) + ")";
    }
    return nullptr;
  }
  struct stat info {};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    close(fd);
    if (reason) *reason = "the recovery file's lock is held by another run";
    return nullptr;
  }
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string note = std::to_string(getpid()) + ' ' + host + '\n';
  if (ftruncate(fd, 0) == 0 && pwrite(fd, note.data(), note.size(), 0) < 0) {
    // Only a note for people: the lock itself is held.
  }
  return std::unique_ptr<RecoveryLock>(new RecoveryLock(path, fd));
}

RecoveryLock::~RecoveryLock() {
  if (fd_ >= 0) close(fd_);
}

bool RecoveryLock::StillInPlace() const {
  struct stat held {
  }, named{};
  return fstat(fd_, &held) == 0 && lstat(LocalPath(path_).c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void RecoveryLock::RemoveFile() {
  if (StillInPlace()) unlink(LocalPath(path_).c_str());
  close(fd_);
  fd_ = -1;
}

// --- This run's file ------------------------------------------------------------------------

RecoveryFile::RecoveryFile() : stem_(NewStem()) {}

RecoveryFile::~RecoveryFile() {
  if (keep_ || !lock_) return;
  Remove();
  lock_->RemoveFile();
}

bool RecoveryFile::Write(const std::string& bytes, const std::string& originalFile,
                         std::string* reason) {
  if (!lock_) {
    // The lock goes first: from then on a start-up of another run leaves these files alone.
    if (!MakeFolder(RecoveryFolder(), reason)) return false;
    lock_ = RecoveryLock::TryLock(LockFileOf(stem_), reason);
    if (!lock_) return false;
  }
  return ReplaceFileContents(LocalPath(NameFileOf(stem_)), originalFile, reason) == 1 &&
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

// --- Left-overs -------------------------------------------------------------------------------

void OrphanRecovery::Discard() {
  const QString stem = tilingPath.chopped(4);
  QFile::remove(tilingPath);
  QFile::remove(NameFileOf(stem));
  if (lock) lock->RemoveFile();
  lock.reset();
}

QString OrphanRecovery::MoveAside() {
  const QString stem = tilingPath.chopped(4);
  const QString aside = BrokenRecoveryFolder() + '/' + QFileInfo(tilingPath).fileName();
  QString moved;
  if (MakeFolder(BrokenRecoveryFolder(), nullptr) &&
      std::rename(LocalPath(tilingPath).c_str(), LocalPath(aside).c_str()) == 0) {
    moved = aside;
    std::rename(
        LocalPath(NameFileOf(stem)).c_str(),
        LocalPath(BrokenRecoveryFolder() + '/' + QFileInfo(NameFileOf(stem)).fileName()).c_str());
  }
  Discard();
  return moved;
}

std::vector<OrphanRecovery> FindOrphanRecoveries() {
  std::vector<OrphanRecovery> found;
  const QDir folder(RecoveryFolder());
  const QFileInfoList files = folder.entryInfoList(QStringList{QString(kStemPrefix) + "*.til"},
                                                   QDir::Files, QDir::Time | QDir::Reversed);
  for (const QFileInfo& file : files) {
    const QString stem = file.absoluteFilePath().chopped(4);
    // A live run's lock cannot be had, and its files are not offered. A lock whose run is
    // gone is free, whatever the lock file says.
    std::shared_ptr<RecoveryLock> lock = RecoveryLock::TryLock(LockFileOf(stem));
    // Another run may have discarded the files between the listing and the lock.
    if (!lock || !lock->StillInPlace() || !QFileInfo::exists(file.absoluteFilePath())) continue;
    OrphanRecovery orphan;
    orphan.tilingPath = file.absoluteFilePath();
    QFile name(NameFileOf(stem));
    if (QFileInfo(name).isFile() && name.open(QIODevice::ReadOnly)) {
      orphan.originalFile = name.readAll().toStdString();
    }
    orphan.lock = std::move(lock);
    found.push_back(std::move(orphan));
  }
  return found;
}

}  // namespace orvalis
