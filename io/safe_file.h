// Replacing a file safely: write a temporary beside it, sync it, then rename it into place.
#pragma once

#include <string>
#include <string_view>

namespace orvalis {

// Writes bytes to path. The bytes go to a new temporary file in the folder of path, which
// is flushed to the disk and then renamed over path, so path either keeps its previous
// contents or holds all of bytes. A path that is a symbolic link is followed and its target
// replaced. The new file gets the permission bits, the owner and the group of the file it
// replaces, or 0666 less the umask when path did not exist yet. Where the owner or group
// cannot be given to the new file (only the superuser may give a file away), the file is
// written in place once the temporary holds a whole synced copy, its old contents written
// back should the new ones not go through; the copy is removed afterwards.
//
// Temporaries this program left in the folder (".orvalis-PID-N.tmp", from a save that was
// killed) are removed first when their process is gone or they are older than
// kStaleTemporarySeconds.
//
// Only regular files are replaced: a path naming a folder, device, pipe or socket fails.
// Returns 1 on success. On any failure (cannot create, write, sync, close or rename) it
// returns 0, leaves the previous file at path byte for byte as it was and removes the
// temporary; when reason is given it receives a short English description.
int ReplaceFileContents(const std::string& path, std::string_view bytes,
                        std::string* reason = nullptr);

// No save takes this long: a temporary this old is a left-over even when a process of its
// number runs (another run that got the same number in a container of its own).
inline constexpr long kStaleTemporarySeconds = 3600;

// Removes this program's stale temporaries from folder (see ReplaceFileContents).
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace orvalis
