// Kinds, stamps and permissions of files, read through stat().
#include "io/file_status.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace orvalis {
namespace {

// Answers questions about a path by asking the system afresh on each call; nothing is cached, so
// two calls can see different files when the path changes hands between them. KindOf sorts the
// mode bits through KindOfMode, and NotARegularFile turns that kind, or the saved errno, into
// text. The stamp, read-only and same-file checks make their own stat() calls and treat a failed
// one as no file. AbsolutePath stands apart: it works on the text and the working folder and does
// not look at whether the path exists.
FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Folder;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Unknown;
}

}  // namespace

FileKind KindOf(const std::string& path, int* error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    if (error) *error = errno;
    // ENOTDIR arises when a middle part of the path is a plain file, as in "a.txt/b", so nothing
    // can exist there either.
    return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Unknown;
  }
  // Zero tells an Unknown kind that stat() did read from an Unknown left by a failed stat();
  // NotARegularFile chooses its text by this.
  if (error) *error = 0;
  return KindOfMode(info.st_mode);
}

std::string NotARegularFile(const std::string& path) {
  int error = 0;
  switch (KindOf(path, &error)) {
    case FileKind::Regular:
      return "";
    case FileKind::Folder:
      return "not a regular file (a folder)";
    case FileKind::Pipe:
      return "not a regular file (a named pipe)";
    case FileKind::Device:
      return "not a regular file (a device)";
    case FileKind::Socket:
      return "not a regular file (a socket)";
    case FileKind::Missing:
    case FileKind::Unknown:
      break;
  }
  return error != 0 ? std::generic_category().message(error) : "not a regular file";
}

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  FileStamp stamp;
  // Every failure gives the default stamp, so two stamps of a missing file compare equal, and one
  // taken before the file appeared differs by exists.
  if (stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = std::uint64_t(info.st_dev);
  stamp.inode = std::uint64_t(info.st_ino);
  stamp.size = std::int64_t(info.st_size);
  stamp.modifiedSeconds = std::int64_t(info.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = std::int64_t(info.st_mtim.tv_nsec);
  return stamp;
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  const uid_t user = geteuid();
  if (user == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // Only one class counts: an owner of a 0464 file may not write it, even though its group may.
  if (info.st_uid == user) return (info.st_mode & S_IWUSR) == 0;
  bool inGroup = info.st_gid == getegid();
  if (!inGroup) {
    // A size of 0 only asks how many supplementary groups there are; the second call fills the
    // list. If either fails, the process counts as outside the group.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) == count) {
      for (gid_t group : groups)
        inGroup = inGroup || group == info.st_gid;
    }
  }
  return (info.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  // Inode numbers are unique only within one device, so both must match.
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string AbsolutePath(const std::string& path) {
  std::string joined = path;
  if (joined.empty() || joined[0] != '/') {
    std::vector<char> buffer(4096);
    // ERANGE means the name did not fit, so the buffer doubles (4096, 8192, ...) until it does.
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
      // A working folder that was removed has no name to give.
      if (errno != ERANGE) return path;
      buffer.resize(buffer.size() * 2);
    }
    joined = std::string(buffer.data()) + "/" + path;
  }
  // Segment by segment: empty and "." segments go, everything else stays.
  std::string clean;
  std::size_t at = 0;
  // "/a/./b//" gives the segments "", "a", ".", "b", "", "" and so "/a/b". The last pass sets at
  // beyond the size, which ends the loop.
  while (at <= joined.size()) {
    std::size_t end = joined.find('/', at);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(at, end - at);
    if (!segment.empty() && segment != ".") clean += "/" + segment;
    at = end + 1;
  }
  return clean.empty() ? "/" : clean;
}

}  // namespace orvalis
