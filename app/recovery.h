// Crash recovery: while the tiling is modified it is written now and then into the user's
// data folder, so that a run that ends without saving (killed, crashed, power lost) can be
// offered again at the next start.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QLockFile;

namespace orvalis {

// The folder of the recovery files: "recovery" in the program's data folder
// (organisation and application "Orvalis" under the user's generic data location).
QString RecoveryFolder();

// The recovery file of this run: recovery-<process id>.til, beside it a .name file with the
// tiling's own file name (UTF-8, empty while untitled), and a .lock file held as long as the
// run lasts, so that another run never mistakes the files for left-overs. The program has
// one editor window, hence one recovery file per process.
class RecoveryFile {
 public:
  RecoveryFile();
  ~RecoveryFile();  // removes the files: the run ended cleanly
  RecoveryFile(const RecoveryFile&) = delete;
  RecoveryFile& operator=(const RecoveryFile&) = delete;

  // Writes the tiling's bytes and its own file name, each through the safe writer (a reader
  // sees the previous version or the new one, never a part). False with a reason on failure.
  bool Write(const std::string& bytes, const QString& originalFile, std::string* reason);
  // Removes the .til and .name files (the lock stays while the run lasts).
  void Remove();
  bool Exists() const;
  // The .til file of this run.
  QString Path() const;

 private:
  QString stem_;
  std::unique_ptr<QLockFile> lock_;
};

// A recovery file whose run is gone, with its lock now held by this run.
struct OrphanRecovery {
  QString tilingPath;    // the .til file
  QString originalFile;  // the tiling's own file name, or ""
  std::shared_ptr<QLockFile> lock;

  // Removes its files and releases the lock.
  void Discard();
};

// The recovery files left by runs that ended without removing them, oldest first. The files
// of runs still going (their lock held) are never listed.
std::vector<OrphanRecovery> FindOrphanRecoveries();

}  // namespace orvalis
