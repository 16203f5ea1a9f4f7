// What the program asks of a file before it reads or replaces one: its kind, whether it
// changed since a given moment, whether it is read-only, and whether two names are one file.
#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

// What a path names, following symbolic links.
enum class FileKind { Missing, Regular, Folder, Pipe, Device, Socket, Unknown };

// The kind of file at path; error, when given, receives errno of a stat that failed
// (Missing: ENOENT or ENOTDIR; Unknown: anything else, such as EACCES).
FileKind KindOf(const std::string& path, int* error = nullptr);

// "" for a regular file; otherwise why it is not one, for a message: "not a regular file (a
// named pipe)", "... (a folder)", "... (a device)", "... (a socket)", or the reason stat gave
// ("No such file or directory").
std::string NotARegularFile(const std::string& path);

// A file's identity and its last change as stat() sees them through links: enough to tell
// that another program wrote the file or put another file in its place.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// True when path names an existing file that its mode marks as not writable by this process:
// the write bit of the class the process falls in (owner, group, others). The superuser,
// whom no mode stops, counts a file as read-only when no class may write it (0444).
bool IsReadOnlyFile(const std::string& path);

// True when both paths name one existing file (the same device and inode, through links,
// including hard links).
bool SameFile(const std::string& a, const std::string& b);

// The path made absolute against the working folder, without "." segments or doubled
// slashes; ".." and links are left as they are (the file system resolves them).
std::string AbsolutePath(const std::string& path);

}  // namespace orvalis
