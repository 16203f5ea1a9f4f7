// Replacing a file through a synced temporary and a rename.
#include "io/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

namespace orvalis {
namespace {

void SetReason(std::string* reason, const std::string& what, int error) {
  if (!reason) return;
  *reason = what;
  if (error != 0) *reason += " (" + std::generic_category().message(error) + ")";
}

// The folder part of path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Replacing a symbolic link would cut the link; write to what it designates instead. A
// dangling link or one that cannot be resolved is replaced as it is.
std::string ResolveTarget(const std::string& path) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// Creates a fresh temporary in folder, named after the process and a counter so that two
// saves never meet; O_EXCL makes a name collision a retry, never an overwrite. The kernel
// applies the umask to the 0666 mode, as it does for an ordinary new file.
int CreateTemporary(const std::string& folder, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/.orvalis-" + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes all of bytes, going on after short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const std::size_t chunk = left < std::size_t(1) << 30 ? left : std::size_t(1) << 30;
    const ssize_t written = write(fd, data, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    left -= std::size_t(written);
  }
  return true;
}

}  // namespace

int ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason) {
  if (path.empty()) {
    SetReason(reason, "no file name given", 0);
    return 0;
  }
  const std::string target = ResolveTarget(path);
  const std::string folder = FolderOf(target);

  struct stat existing {};
  const bool replacing = stat(target.c_str(), &existing) == 0;
  if (replacing && S_ISDIR(existing.st_mode)) {
    SetReason(reason, "cannot write the file", EISDIR);
    return 0;
  }
  // A device, pipe or socket would be replaced by a plain file, not written to.
  if (replacing && !S_ISREG(existing.st_mode)) {
    SetReason(reason, "cannot write the file (not a regular file)", 0);
    return 0;
  }

  std::string temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) {
    SetReason(reason, "cannot create the file", errno);
    return 0;
  }

  // Every step must succeed before the rename; the first failure keeps its errno.
  int error = 0;
  const char* step = nullptr;
  if (replacing && fchmod(fd, existing.st_mode & 07777) != 0) {
    error = errno;
    step = "cannot set the permissions of the file";
  }
  if (!step && !WriteAll(fd, bytes)) {
    error = errno;
    step = "cannot write the file";
  }
  if (!step && fsync(fd) != 0) {
    error = errno;
    step = "cannot flush the file to disk";
  }
  if (close(fd) != 0 && !step) {
    error = errno;
    step = "cannot close the file";
  }
  if (!step && rename(temporary.c_str(), target.c_str()) != 0) {
    error = errno;
    step = "cannot replace the file";
  }
  if (step) {
    unlink(temporary.c_str());
    SetReason(reason, step, error);
    return 0;
  }

  // Make the rename itself durable. The new file is already in place, so a folder that
  // cannot be synced is no reason to report failure.
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return 1;
}

}  // namespace orvalis
