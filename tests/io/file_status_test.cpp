// What the program asks of a file before reading or replacing it: kind, stamp, read-only,
// one file under two names, absolute paths.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "file_fixtures.h"
#include "io/file_status.h"
#include "io/safe_file.h"

namespace orvalis {
namespace {

using testing::ScratchFolder;
using testing::WriteFileBytes;

TEST(FileStatusTest, KindsAndTheirReasons) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("plain"), "x");
  ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink(".", folder.Path("here").c_str()), 0);
  ASSERT_EQ(symlink("plain", folder.Path("link").c_str()), 0);
  struct Case {
    std::string path;
    FileKind kind;
    const char* reason;
  };
  const Case cases[] = {
      {folder.Path("plain"), FileKind::Regular, ""},
      {folder.Path("link"), FileKind::Regular, ""},
      {folder.Path("missing"), FileKind::Missing, "No such file or directory"},
      {folder.Path("plain/below"), FileKind::Missing, "Not a directory"},
      {folder.Path("here"), FileKind::Folder, "not a regular file (a folder)"},
      {folder.Path("pipe"), FileKind::Pipe, "not a regular file (a named pipe)"},
      {"/dev/null", FileKind::Device, "not a regular file (a device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(KindOf(c.path), c.kind);
    EXPECT_EQ(NotARegularFile(c.path), c.reason);
  }
}

// A stamp changes when another program writes the file in place (even to the same size) or
// puts another file in its place, and stays while nobody touches it.
TEST(FileStatusTest, StampsTellAnotherWriter) {
  ScratchFolder folder;
  const std::string path = folder.Path("t.til");
  WriteFileBytes(path, "first");
  const FileStamp first = StampOf(path);
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(StampOf(path), first);

  // The same size, one second later in its modification time.
  WriteFileBytes(path, "again");
  const timespec later[2] = {{0, UTIME_OMIT}, {first.modifiedSeconds + 1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  const FileStamp inPlace = StampOf(path);
  EXPECT_NE(inPlace, first);
  EXPECT_EQ(inPlace.inode, first.inode);

  // Replaced by rename, with the old time put back: the inode tells.
  ASSERT_EQ(ReplaceFileContents(path, "again"), 1);
  const timespec same[2] = {{0, UTIME_OMIT},
                            {inPlace.modifiedSeconds, inPlace.modifiedNanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), same, 0), 0);
  EXPECT_NE(StampOf(path), inPlace);

  EXPECT_FALSE(StampOf(folder.Path("missing")).exists);
}

TEST(FileStatusTest, ReadOnlyByMode) {
  ScratchFolder folder;
  const std::string path = folder.Path("t.til");
  WriteFileBytes(path, "x");
  struct Case {
    mode_t mode;
    bool readOnly;
  };
  // The process owns the file: its owner bit decides (for the superuser, any write bit).
  const bool superuser = geteuid() == 0;
  for (const Case& c : {Case{0644, false}, Case{0444, true}, Case{0400, true}, Case{0200, false},
                        Case{0464, superuser ? false : true}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(IsReadOnlyFile(path), c.readOnly);
  }
  EXPECT_FALSE(IsReadOnlyFile(folder.Path("missing")));
}

TEST(FileStatusTest, SameFileThroughLinks) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("a"), "x");
  WriteFileBytes(folder.Path("b"), "x");
  ASSERT_EQ(symlink("a", folder.Path("soft").c_str()), 0);
  ASSERT_EQ(link(folder.Path("a").c_str(), folder.Path("hard").c_str()), 0);
  EXPECT_TRUE(SameFile(folder.Path("a"), folder.Path("a")));
  EXPECT_TRUE(SameFile(folder.Path("a"), folder.Path("soft")));
  EXPECT_TRUE(SameFile(folder.Path("hard"), folder.Path("soft")));
  EXPECT_TRUE(SameFile(folder.Path("a"), folder.Path("./a")));
  EXPECT_FALSE(SameFile(folder.Path("a"), folder.Path("b")));
  EXPECT_FALSE(SameFile(folder.Path("a"), folder.Path("missing")));
  EXPECT_FALSE(SameFile(folder.Path("missing"), folder.Path("missing")));
}

TEST(FileStatusTest, AbsolutePaths) {
  char buffer[4096];
  ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
  const std::string here = buffer;
  struct Case {
    std::string path;
    std::string absolute;
  };
  const Case cases[] = {
      {"/a/b.til", "/a/b.til"},
      {"/a//./b.til", "/a/b.til"},
      {"/a/../b.til", "/a/../b.til"},
      {"/", "/"},
      {"b.til", here == "/" ? "/b.til" : here + "/b.til"},
      {"./x/./b.til", here == "/" ? "/x/b.til" : here + "/x/b.til"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(AbsolutePath(c.path), c.absolute);
  }
}

}  // namespace
}  // namespace orvalis
