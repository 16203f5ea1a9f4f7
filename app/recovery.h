// Crash recovery: while the tiling is modified it is written now and then into the user's
// data folder, so that a run that ends without saving (killed, crashed, power lost) can be
// offered again at the next start.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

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
  RecoveryLock(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
  QString path_;
  int fd_;
};

// The recovery file of this run: recovery-<process id>-<random>.til (unique to the run, even
// where every run gets the same process id), beside it a .name file with the tiling's own
// file name (its bytes as the file system has them, empty while untitled), and a .lock file
// held as long as the run lasts, so that another run never mistakes the files for left-overs.
// The program has one editor window, hence one recovery file per run.
class RecoveryFile {
 public:
  RecoveryFile();
  ~RecoveryFile();  // removes the files unless Keep was called: the run ended cleanly
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // Writes the tiling's bytes and its own file name, each through the safe writer (a reader
  // sees the previous version or the new one, never a part). False with a reason on failure.
  bool Write(const std::string& bytes, const std::string& originalFile, std::string* reason);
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

// A recovery file whose run is gone, with its lock now held by this run.
struct OrphanRecovery {
  QString tilingPath;        // the .til file
  std::string originalFile;  // the tiling's own file name (bytes), or ""
  std::shared_ptr<RecoveryLock> lock;

  // Removes its files and releases the lock.
  void Discard();
  // Moves its .til and .name files into BrokenRecoveryFolder() and releases the lock; the
  // .til file's new path, or "" when it could not be moved (then it is removed).
  QString MoveAside();
};

// The recovery files left by runs that ended without removing them, oldest first. The files
// of runs still going (their lock held, this run's own included) are never listed.
std::vector<OrphanRecovery> FindOrphanRecoveries();

}  // namespace orvalis
