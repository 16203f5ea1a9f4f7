// Saving never reports success for a file that was not written and never loses the old one.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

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

}  // namespace
}  // namespace orvalis
