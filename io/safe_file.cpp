// Replacing a file through a synced temporary and a rename.
#include "io/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

constexpr char kTemporaryPrefix[] = ".orvalis-";
constexpr char kTemporarySuffix[] = ".tmp";

// Creates a fresh temporary in folder, named after the process and a counter so that two
// saves never meet; O_EXCL makes a name collision a retry, never an overwrite. The kernel
// applies the umask to the 0666 mode, as it does for an ordinary new file.
int CreateTemporary(const std::string& folder, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/" + kTemporaryPrefix + std::to_string(getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + kTemporarySuffix;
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

// The process id in a temporary's name ".orvalis-PID-N.tmp", or 0 when the name is not one.
long TemporaryOwner(const char* name) {
  const std::size_t prefix = sizeof kTemporaryPrefix - 1;
  const std::size_t suffix = sizeof kTemporarySuffix - 1;
  const std::size_t length = std::strlen(name);
  if (length <= prefix + suffix || std::strncmp(name, kTemporaryPrefix, prefix) != 0 ||
      std::strcmp(name + length - suffix, kTemporarySuffix) != 0) {
    return 0;
  }
  const std::string middle(name + prefix, length - prefix - suffix);
  const std::size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size() ||
      middle.find_first_not_of("0123456789-") != std::string::npos ||
      middle.find('-', dash + 1) != std::string::npos || dash > 9) {
    return 0;
  }
  return std::strtol(middle.c_str(), nullptr, 10);
}

// Writes bytes over the file open as fd from its start and cuts it to their length, synced.
bool Overwrite(int fd, std::string_view bytes) {
  return lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, bytes) &&
         ftruncate(fd, off_t(bytes.size())) == 0 && fsync(fd) == 0;
}

// Reads the whole file open as fd; false on a read error.
bool ReadAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, std::size_t(got));
  }
}

// Writes bytes over target itself, which keeps its owner, group and links. Its old contents
// are read first and written back should the new ones not go through whole. error receives
// the first failure's errno.
bool WriteInPlace(const std::string& target, std::string_view bytes, int& error) {
  const int fd = open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  std::string old;
  bool written = false;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = EINVAL;
  } else if (!ReadAll(fd, old)) {
    error = errno;
  } else if (!Overwrite(fd, bytes)) {
    error = errno;
    Overwrite(fd, old);
  } else {
    written = true;
  }
  if (close(fd) != 0 && written) {
    error = errno;
    written = false;
  }
  return written;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  while (const dirent* entry = readdir(listing)) {
    const long owner = TemporaryOwner(entry->d_name);
    if (owner <= 0) continue;
    struct stat info {};
    if (fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    const bool ownerGone = kill(pid_t(owner), 0) != 0 && errno == ESRCH;
    const bool old = now.tv_sec - info.st_mtim.tv_sec > kStaleTemporarySeconds;
    if (ownerGone || old) unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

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

  RemoveStaleTemporaries(folder);
  std::string temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) {
    SetReason(reason, "cannot create the file", errno);
    return 0;
  }

  // Every step must succeed before the rename; the first failure keeps its errno.
  int error = 0;
  const char* step = nullptr;
  // The new file keeps the owner and group of the one it replaces. Only the superuser may
  // give a file away; anyone else writes the old file in place instead, once the synced
  // temporary holds a whole copy, so that another user's file in a shared folder stays
  // theirs (and writable by them).
  bool inPlace = false;
  struct stat created {};
  if (replacing && fstat(fd, &created) == 0 &&
      (created.st_uid != existing.st_uid || created.st_gid != existing.st_gid) &&
      fchown(fd, existing.st_uid, existing.st_gid) != 0) {
    inPlace = true;
  }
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
  if (!step && inPlace) {
    if (!WriteInPlace(target, bytes, error)) {
      step = "cannot write the file in place to keep its owner";
    } else {
      unlink(temporary.c_str());
      return 1;
    }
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
