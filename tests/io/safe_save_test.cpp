// Saving never reports success for a file that was not written and never loses the old one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <utility>

#include "file_fixtures.h"
#include "io/safe_file.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::PathExists;
using testing::ReadFileBytes;
using testing::ScratchFolder;
using testing::WriteFileBytes;

using Writer = std::function<int(const TilingDocument&, const std::string&)>;

struct WriterCase {
  const char* name;
  Writer write;
};

const WriterCase kWriters[] = {
    {"tiling file",
     [](const TilingDocument& d, const std::string& path) { return WriteTiling(d, path); }},
    {"SLIDE export",
     [](const TilingDocument& d, const std::string& path) { return ExportSlide(d, path); }},
};

// Runs write in a child process whose files may not grow past limit bytes, with SIGXFSZ
// ignored so that the write fails with EFBIG instead of killing the child. Returns what
// write returned, or -1 when the child did not exit normally.
int WriteUnderFileSizeLimit(const Writer& write, const TilingDocument& document,
                            const std::string& path, rlim_t limit) {
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(100);
    _exit(write(document, path));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(SafeSaveTest, FailedSavesKeepTheOldFileAndLeaveNoTemporary) {
  auto document = std::make_unique<TilingDocument>();
  testing::BuildSampleTiling(*document);
  const std::string previous = "the previous contents\n";

  struct FailureCase {
    const char* name;
    // Prepares the folder and returns the target path; the old file, if any, is "old".
    std::function<std::string(const ScratchFolder&)> prepare;
    bool underFileSizeLimit;
  };
  const FailureCase failures[] = {
      {"file size limit reached halfway", [](const ScratchFolder& f) { return f.Path("old"); },
       true},
      {"folder that does not exist", [](const ScratchFolder& f) { return f.Path("missing/new"); },
       false},
      {"target names an existing folder",
       [](const ScratchFolder& f) {
         std::filesystem::create_directory(f.Path("folder"));
         return f.Path("folder");
       },
       false},
      {"target names a pipe",
       [](const ScratchFolder& f) {
         EXPECT_EQ(mkfifo(f.Path("pipe").c_str(), 0644), 0);
         return f.Path("pipe");
       },
       false},
  };
  for (const WriterCase& writer : kWriters) {
    for (const FailureCase& failure : failures) {
      SCOPED_TRACE(std::string(writer.name) + ", " + failure.name);
      ScratchFolder folder;
      WriteFileBytes(folder.Path("old"), previous);
      const std::string target = failure.prepare(folder);
      const auto entriesBefore = folder.Entries();

      // The limit lets the temporary grow past the old file's size, but not to its end.
      const int result = failure.underFileSizeLimit
                             ? WriteUnderFileSizeLimit(writer.write, *document, target, 100)
                             : writer.write(*document, target);
      EXPECT_EQ(result, 0);
      EXPECT_EQ(ReadFileBytes(folder.Path("old")), previous);
      EXPECT_EQ(folder.Entries(), entriesBefore);
      if (PathExists(folder.Path("pipe"))) {
        EXPECT_TRUE(std::filesystem::is_fifo(folder.Path("pipe")));
      }
      if (std::filesystem::is_directory(folder.Path("folder"))) {
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path("folder")));
      }
    }
  }
}

// A successful save replaces the old file whole and keeps its permission bits; through a
// symbolic link it replaces the file the link designates and leaves the link in place.
TEST(SafeSaveTest, ReplacesTheFileKeepingModeAndLinks) {
  auto document = testing::MakeDocument(kIcosahedral);
  for (const WriterCase& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    ScratchFolder folder;
    ASSERT_EQ(writer.write(*document, folder.Path("reference")), 1);
    const std::string expected = ReadFileBytes(folder.Path("reference"));

    WriteFileBytes(folder.Path("target"), std::string(5000, 'x'));
    ASSERT_EQ(chmod(folder.Path("target").c_str(), 0640), 0);
    std::filesystem::create_symlink("target", folder.Path("link"));
    ASSERT_EQ(writer.write(*document, folder.Path("link")), 1);

    EXPECT_TRUE(std::filesystem::is_symlink(folder.Path("link")));
    EXPECT_EQ(ReadFileBytes(folder.Path("target")), expected);
    struct stat info {};
    ASSERT_EQ(stat(folder.Path("target").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link", "reference", "target"}));
  }
}

TEST(SafeSaveTest, NewFileGetsTheUsualMode) {
  ScratchFolder folder;
  const mode_t mask = umask(022);
  ASSERT_EQ(ReplaceFileContents(folder.Path("new"), "bytes"), 1);
  umask(mask);
  struct stat info {};
  ASSERT_EQ(stat(folder.Path("new").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadFileBytes(folder.Path("new")), "bytes");
}

// A save clears what a killed save of this program left in its folder: temporaries of a
// process that is gone, and any that has been there longer than a save can take.
TEST(SafeSaveTest, StaleTemporariesAreCleared) {
  ScratchFolder folder;
  // A process number that is free again: a child that has ended and been waited for.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(waitpid(gone, &status, 0), gone);
  const std::string own = std::to_string(getpid());
  const std::string dead = ".orvalis-" + std::to_string(gone) + "-3.tmp";
  const std::string fresh = ".orvalis-" + own + "-900.tmp";
  const std::string old = ".orvalis-" + own + "-901.tmp";
  for (const std::string& name :
       {dead, fresh, old, std::string(".orvalis-notes.tmp"), std::string("orvalis-1-2.tmp")}) {
    WriteFileBytes(folder.Path(name), "left over");
  }
  std::filesystem::create_directory(folder.Path(".orvalis-1-1.tmp"));
  const timespec hoursAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 2 * 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, folder.Path(old).c_str(), hoursAgo, 0), 0);

  ASSERT_EQ(ReplaceFileContents(folder.Path("saved.til"), "bytes"), 1);
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{".orvalis-1-1.tmp", fresh, ".orvalis-notes.tmp",
                                      "orvalis-1-2.tmp", "saved.til"}));
}

// Another user's file keeps its owner and group: the superuser gives them to the new file;
// anyone else (here the superuser become "nobody" in a child process) writes the file in
// place once the copy is made, or fails with the reason when even that is not allowed.
TEST(SafeSaveTest, AnotherUsersFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to make files of other users";
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kGroup = 4343;
  constexpr uid_t kNobody = 65534;
  ScratchFolder folder;
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  const std::string path = folder.Path("shared.til");
  const auto prepare = [&](mode_t mode) {
    WriteFileBytes(path, std::string(300, 'o'));
    ASSERT_EQ(chown(path.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
  };
  const auto owners = [&] {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return std::make_pair(info.st_uid, info.st_gid);
  };

  prepare(0640);
  ASSERT_EQ(ReplaceFileContents(path, "by the superuser"), 1);
  EXPECT_EQ(owners(), std::make_pair(kOwner, kGroup));
  EXPECT_EQ(ReadFileBytes(path), "by the superuser");

  // A child as "nobody": 1 written, 0 refused (its reason after the status byte).
  const auto saveAsNobody = [&](const std::string& bytes, std::string& reason) {
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
      std::string why;
      const int result = ReplaceFileContents(path, bytes, &why);
      if (write(channel[1], why.data(), why.size()) < 0) _exit(101);
      _exit(result);
    }
    close(channel[1]);
    char buffer[256];
    const ssize_t got = read(channel[0], buffer, sizeof buffer);
    close(channel[0]);
    reason.assign(buffer, got > 0 ? std::size_t(got) : 0);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string reason;
  prepare(0666);
  struct stat before {};
  ASSERT_EQ(stat(path.c_str(), &before), 0);
  EXPECT_EQ(saveAsNobody("in place", reason), 1) << reason;
  struct stat after {};
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  EXPECT_EQ(owners(), std::make_pair(kOwner, kGroup));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_EQ(ReadFileBytes(path), "in place");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shared.til"});

  prepare(0644);
  EXPECT_EQ(saveAsNobody("refused", reason), 0);
  EXPECT_EQ(reason, "cannot write the file in place to keep its owner (Permission denied)");
  EXPECT_EQ(owners(), std::make_pair(kOwner, kGroup));
  EXPECT_EQ(ReadFileBytes(path), std::string(300, 'o'));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shared.til"});
}

}  // namespace
}  // namespace orvalis
