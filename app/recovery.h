// Crash recovery: while the tiling is modified it is written now and then into the user's
// data folder, so that a run that ends without saving (killed, crashed, power lost) can be
// offered again at the next start.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "io/file_status.h"

namespace orvalis {

// The folder of the recovery files: "recovery" in the program's data folder
// (organisation and application "Orvalis" under the user's generic data location).
QString RecoveryFolder();
// Where a recovery file that cannot be restored is moved, so that it is offered only once.
QString BrokenRecoveryFolder();

// A lock on a file, held by the kernel for this process while the lock's descriptor is
// open (an open file description lock): it goes when the process ends, however it ends. So
// a lock file whose holder is gone is free again whatever it holds (nothing after a power
// cut, garbage, another machine's name) and whatever process number the next run gets, as
// in a container that gives every run the same one; a lock held by a live run, even of this
// same process, is never taken. The file holds the holder's process id and host for people.
struct OrphanRecovery;

class RecoveryLock {
 public:
  // Creates the lock file when needed and locks it; null when another open file holds it or
  // it cannot be made (reason, when given, says why).
  static std::unique_ptr<RecoveryLock> TryLock(const QString& path, std::string* reason = nullptr);
  ~RecoveryLock();  // releases the lock; the file stays
  RecoveryLock(const RecoveryLock&) = delete;
  RecoveryLock& operator=(const RecoveryLock&) = delete;

  // True while the lock file is still the one locked (not removed or replaced since).
  bool StillInPlace() const;
  // Removes the lock file, then releases the lock.
  void RemoveFile();

 private:
  friend std::vector<OrphanRecovery> FindOrphanRecoveries();
  RecoveryLock(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
  QString path_;
  int fd_;
};

// The longest tiling file name a .name record may hold: PATH_MAX (4096) less the
// terminating NUL. A record with a longer name names no file and is refused unread.
inline constexpr std::size_t kMaxRecordedNameBytes = 4095;
// Room after the name for its stamp (a NUL, then "stamp" and five numbers).
inline constexpr std::size_t kMaxRecordedStampBytes = 128;

// The recovery file of this run: recovery-<process id>-<random>.til (unique to the run, even
// where every run gets the same process id), beside it a .name file with the tiling's own
// file name (its bytes as the file system has them, empty while untitled), and a .lock file
// held as long as the run lasts, so that another run never mistakes the files for left-overs.
// The program has one editor window, hence one recovery file per run.
//
// The .name record is the name's bytes; when the tiling has a file, a NUL (which no path
// holds) and "stamp DEVICE INODE SIZE SECONDS NANOSECONDS\n" follow: the file's state when the
// tiling was last loaded or saved, so that a restored tiling still knows whether another
// program wrote the file since. A record of the name alone (written before stamps were kept)
// is read as a name whose file's state is not known.
class RecoveryFile {
 public:
  RecoveryFile();
  ~RecoveryFile();  // removes the files unless Keep was called: the run ended cleanly
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // Writes the tiling's bytes and its own file name, each through the safe writer (a reader
  // sees the previous version or the new one, never a part). False with a reason on failure.
  // stamp: the file's state when the tiling was last loaded or saved (!exists: not known).
  bool Write(const std::string& bytes, const std::string& originalFile, const FileStamp& stamp,
             std::string* reason);
  // Removes the .til and .name files (the lock stays while the run lasts).
  void Remove();
  // The run ends without its tiling saved (a termination signal): the files stay for the
  // next start, which offers them once this process and its lock are gone.
  void Keep() { keep_ = true; }
  bool Exists() const;
  // The .til file of this run.
  QString Path() const;

 private:
  QString stem_;
  std::unique_ptr<RecoveryLock> lock_;
  bool keep_ = false;
};

// A recovery file whose run is gone, with its lock now held by this run; or one that cannot
// be offered (blocked) or read (broken), with the reason.
struct OrphanRecovery {
  QString tilingPath;        // the .til file
  std::string originalFile;  // the tiling's own file name (bytes), or ""
  FileStamp stamp;           // the file's state when last loaded or saved; !exists: not known
  std::shared_ptr<RecoveryLock> lock;
  // Why it cannot be offered now, naming the lock file (no lock is held): it stays for a
  // later start.
  std::string blocked;
  // Why its .name record cannot be read (too long for a path, not a file): the lock is
  // held, and the files are to be moved aside (MoveAside) unread.
  std::string broken;

  // Removes its files and releases the lock.
  void Discard();
  // Moves its .til and .name files into BrokenRecoveryFolder() and releases the lock; the
  // .til file's new path, or "" when it could not be moved (then it is removed).
  QString MoveAside();
};

// The recovery files left by runs that ended without removing them, oldest first. The files
// of runs still going (their lock held, this run's own included) are never listed.
//
// Whether a run holds a lock is the kernel's answer, never the lock file's words. A lock
// file that cannot be taken (a folder, a pipe, a symbolic link, a file this user may not
// write) hides no recovery file: when no running editor holds it (one only ever locks a
// regular file it opened itself; else F_OFD_GETLK, or /proc/locks for a file it may not
// even read), it is put out of the way (removed, a folder moved into BrokenRecoveryFolder())
// and a fresh lock taken. Starts look at the folder one at a time (a lock on the folder
// itself) while they do so, so two starts never both take one recovery file. Where this
// cannot be done the file is listed as blocked, with the reason.
std::vector<OrphanRecovery> FindOrphanRecoveries();

}  // namespace orvalis
