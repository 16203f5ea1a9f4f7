// The recovery files: written by the safe writer, found again through their locks.
#include "app/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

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

std::string ErrorText(int error) {
  return std::generic_category().message(error);
}

// --- Locks --------------------------------------------------------------------------------------

enum class LockTaking { Taken, Held, Unusable };

// Opens (making it when missing) and locks the lock file at path: Taken with fd set, Held
// when a live open file holds the lock, Unusable with why when the file cannot be locked
// (not a regular file, a symbolic link, not writable here).
LockTaking TakeLock(const std::string& path, int& fd, std::string& why) {
  fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      why = "a symbolic link";
    } else if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      why = NotARegularFile(path);
    } else {
      why = ErrorText(error);
    }
    return LockTaking::Unusable;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = NotARegularFile(path);
    if (why.empty()) why = "not a regular file";
    close(fd);
    return LockTaking::Unusable;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    const int error = errno;
    close(fd);
    if (error == EAGAIN || error == EACCES) return LockTaking::Held;
    why = ErrorText(error);
    return LockTaking::Unusable;
  }
  return LockTaking::Taken;
}

// Writes this process's id and host into a lock file it holds: only a note for people, the
// lock itself is what counts.
void NoteHolder(int fd) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::string note = std::to_string(getpid()) + ' ' + host + '\n';
  if (ftruncate(fd, 0) == 0 && pwrite(fd, note.data(), note.size(), 0) < 0) {
    // Nothing more to do: the note is not needed.
  }
}

enum class Holder { None, RunningEditor, Unknown };

// True when /proc/locks lists a lock on the file of device and inode; false with why when it
// cannot be read.
bool KernelListsLock(dev_t device, ino_t inode, bool& listed, std::string& why) {
  std::ifstream locks("/proc/locks");
  if (!locks) {
    why = "the kernel's list of locks cannot be read";
    return false;
  }
  listed = false;
  std::string line;
  while (std::getline(locks, line) && !listed) {
    // "1: OFDLCK  ADVISORY  WRITE -1 08:01:1234 0 EOF": the file as MAJOR:MINOR:INODE, the
    // device numbers in hexadecimal.
    std::istringstream fields(line);
    std::string field;
    while (fields >> field && !listed) {
      const std::size_t first = field.find(':'), second = field.find(':', first + 1);
      if (first == 0 || first == std::string::npos || second == std::string::npos) continue;
      unsigned high = 0, low = 0;
      unsigned long long number = 0;
      const char* text = field.data();
      const char* end = text + field.size();
      if (std::from_chars(text, text + first, high, 16).ptr != text + first ||
          std::from_chars(text + first + 1, text + second, low, 16).ptr != text + second ||
          std::from_chars(text + second + 1, end, number).ptr != end) {
        continue;
      }
      listed = high == major(device) && low == minor(device) && number == inode;
    }
  }
  return true;
}

// Whether a running editor holds the lock at path. An editor locks only a regular file that
// it opened without following a link, so nothing else there is held; a regular file is
// asked of the kernel.
Holder HolderOf(const std::string& path, std::string& why) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return Holder::None;
    why = ErrorText(errno);
    return Holder::Unknown;
  }
  if (!S_ISREG(info.st_mode)) return Holder::None;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const int asked = fcntl(fd, F_OFD_GETLK, &lock);
    const int error = errno;
    close(fd);
    if (asked == 0) return lock.l_type == F_UNLCK ? Holder::None : Holder::RunningEditor;
    why = ErrorText(error);
    return Holder::Unknown;
  }
  // Not even readable (another user's): the kernel lists every lock by device and inode.
  bool listed = false;
  if (!KernelListsLock(info.st_dev, info.st_ino, listed, why)) return Holder::Unknown;
  return listed ? Holder::RunningEditor : Holder::None;
}

// Puts a lock file that cannot be taken out of the way: removed, or a folder moved into the
// broken folder. False with why.
bool ClearLockFile(const QString& path, std::string& why) {
  const std::string local = LocalPath(path);
  struct stat info {};
  if (lstat(local.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) {
    if (unlink(local.c_str()) == 0 || errno == ENOENT) return true;
    why = "it cannot be removed (" + ErrorText(errno) + ")";
    return false;
  }
  std::string made;
  if (!MakeFolder(BrokenRecoveryFolder(), &made)) {
    why = "it is a folder and cannot be moved aside (" + made + ")";
    return false;
  }
  const quint64 tag = QRandomGenerator::system()->generate64();
  const QString aside = BrokenRecoveryFolder() + '/' + QFileInfo(path).fileName() + '-' +
                        QString::number(tag, 16).rightJustified(16, '0');
  if (std::rename(local.c_str(), LocalPath(aside).c_str()) == 0) return true;
  why = "it is a folder and cannot be moved aside (" + ErrorText(errno) + ")";
  return false;
}

// An exclusive lock on the recovery folder itself, held while a start looks through it, so
// that two starts never put one lock file out of the way at once. Waits a second at most (a
// stopped start must not stop the next one).
class FolderScan {
 public:
  explicit FolderScan(const QString& folder) {
    fd_ = open(LocalPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    constexpr int kTries = 50;
    constexpr auto kPause = std::chrono::milliseconds(20);
    for (int i = 0; i < kTries && !held_; ++i) {
      held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0;
      if (!held_) std::this_thread::sleep_for(kPause);
    }
  }
  ~FolderScan() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FolderScan(const FolderScan&) = delete;
  FolderScan& operator=(const FolderScan&) = delete;
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// --- The name record ----------------------------------------------------------------------------

constexpr char kStampWord[] = "stamp";

std::string NameRecord(const std::string& name, const FileStamp& stamp) {
  if (name.empty() || !stamp.exists) return name;
  return name + '\0' + kStampWord + ' ' + std::to_string(stamp.device) + ' ' +
         std::to_string(stamp.inode) + ' ' + std::to_string(stamp.size) + ' ' +
         std::to_string(stamp.modifiedSeconds) + ' ' + std::to_string(stamp.modifiedNanoseconds) +
         '\n';
}

// "stamp DEVICE INODE SIZE SECONDS NANOSECONDS\n", each number whole.
bool ParseStamp(const std::string& text, FileStamp& stamp) {
  std::istringstream fields(text);
  std::string word;
  std::string numbers[5];
  if (!(fields >> word) || word != kStampWord) return false;
  for (std::string& number : numbers) {
    if (!(fields >> number)) return false;
  }
  std::string rest;
  if (fields >> rest) return false;
  auto whole = [](const std::string& number, auto& value) {
    const char* end = number.data() + number.size();
    return std::from_chars(number.data(), end, value).ptr == end;
  };
  stamp = FileStamp{};
  stamp.exists = whole(numbers[0], stamp.device) && whole(numbers[1], stamp.inode) &&
                 whole(numbers[2], stamp.size) && whole(numbers[3], stamp.modifiedSeconds) &&
                 whole(numbers[4], stamp.modifiedNanoseconds);
  return stamp.exists;
}

// Reads the .name record at path into name and stamp; a missing record is an untitled
// tiling. The file's size is checked before any byte is read, and no more than the longest
// record is ever read, whatever the file says (a sparse file of gigabytes, one that grows).
// False with why.
bool ReadNameRecord(const QString& path, std::string& name, FileStamp& stamp, std::string& why) {
  name.clear();
  stamp = FileStamp{};
  const int fd = open(LocalPath(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    why = "its name record " + LocalPath(path) + " cannot be read (" + ErrorText(errno) + ")";
    return false;
  }
  constexpr std::size_t kLongest = kMaxRecordedNameBytes + 1 + kMaxRecordedStampBytes;
  struct stat info {};
  std::string record;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "its name record " + LocalPath(path) + " is not a regular file";
  } else if (std::uint64_t(info.st_size) > kLongest) {
    why = "its name record is " + std::to_string(info.st_size) +
          " bytes long, longer than any file name can be (" +
          std::to_string(kMaxRecordedNameBytes) + " bytes)";
  } else {
    record.resize(kLongest + 1);
    std::size_t got = 0;
    while (got < record.size()) {
      const ssize_t n = read(fd, record.data() + got, record.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += std::size_t(n);
    }
    record.resize(got);
    if (got > kLongest) why = "its name record grew past any file name's length while read";
  }
  close(fd);
  if (!why.empty()) return false;
  const std::size_t nul = record.find('\0');
  name = record.substr(0, nul);
  if (name.size() > kMaxRecordedNameBytes) {
    why = "its name record holds a name of " + std::to_string(name.size()) +
          " bytes, longer than any file name can be (" + std::to_string(kMaxRecordedNameBytes) +
          " bytes)";
    return false;
  }
  if (nul != std::string::npos && !ParseStamp(record.substr(nul + 1), stamp)) {
    why = "its name record has an unreadable stamp after the name";
    return false;
  }
  return true;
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
  int fd = -1;
  std::string why;
  switch (TakeLock(LocalPath(path), fd, why)) {
    case LockTaking::Taken:
      break;
    case LockTaking::Held:
      if (reason) *reason = "the recovery file's lock is held by another run";
      return nullptr;
    case LockTaking::Unusable:
      if (reason) *reason = "cannot make the recovery file's lock (" + why + ")";
      return nullptr;
  }
  NoteHolder(fd);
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
                         const FileStamp& stamp, std::string* reason) {
  if (!lock_) {
    // The lock goes first: from then on a start-up of another run leaves these files alone.
    if (!MakeFolder(RecoveryFolder(), reason)) return false;
    lock_ = RecoveryLock::TryLock(LockFileOf(stem_), reason);
    if (!lock_) return false;
  }
  return ReplaceFileContents(LocalPath(NameFileOf(stem_)), NameRecord(originalFile, stamp),
                             reason) == 1 &&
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
  if (files.isEmpty()) return found;
  const FolderScan scan(RecoveryFolder());
  for (const QFileInfo& file : files) {
    const QString stem = file.absoluteFilePath().chopped(4);
    const QString lockPath = LockFileOf(stem);
    OrphanRecovery orphan;
    orphan.tilingPath = file.absoluteFilePath();
    // A live run's lock cannot be had, and its files are not offered. A lock whose run is
    // gone is free, whatever the lock file says.
    std::string why;
    int fd = -1;
    LockTaking taking = TakeLock(LocalPath(lockPath), fd, why);
    if (taking == LockTaking::Unusable) {
      const std::string unusable = why;
      switch (HolderOf(LocalPath(lockPath), why)) {
        case Holder::RunningEditor:
          continue;
        case Holder::Unknown:
          orphan.blocked = "whether a running Orvalis holds its lock " + LocalPath(lockPath) +
                           " (" + unusable + ") cannot be told: " + why;
          break;
        case Holder::None:
          if (!scan.Held()) {
            orphan.blocked = "its lock " + LocalPath(lockPath) + " (" + unusable +
                             ") cannot be replaced while another start looks at the recovery "
                             "files";
          } else if (!ClearLockFile(lockPath, why)) {
            orphan.blocked = "its lock " + LocalPath(lockPath) + " (" + unusable +
                             ") cannot be taken, and " + why;
          } else {
            taking = TakeLock(LocalPath(lockPath), fd, why);
            if (taking == LockTaking::Unusable) {
              orphan.blocked = "its lock " + LocalPath(lockPath) + " cannot be made (" + why + ")";
            }
          }
          break;
      }
      if (!orphan.blocked.empty()) {
        found.push_back(std::move(orphan));
        continue;
      }
    }
    if (taking != LockTaking::Taken) continue;
    NoteHolder(fd);
    std::shared_ptr<RecoveryLock> lock(new RecoveryLock(lockPath, fd));
    // Another run may have discarded the files between the listing and the lock.
    if (!lock->StillInPlace() || !QFileInfo::exists(file.absoluteFilePath())) continue;
    if (!ReadNameRecord(NameFileOf(stem), orphan.originalFile, orphan.stamp, orphan.broken)) {
      orphan.originalFile.clear();
    }
    orphan.lock = std::move(lock);
    found.push_back(std::move(orphan));
  }
  return found;
}

}  // namespace orvalis
