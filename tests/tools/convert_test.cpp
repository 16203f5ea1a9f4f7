// orvalis-convert run as a program: exit status, its one line of complaint, and its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "file_fixtures.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::ReadFileBytes;
using testing::ScratchFolder;
using testing::WriteFileBytes;

struct ConverterRun {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs the converter with arguments, standard output and error captured in folder.
ConverterRun RunConverter(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  const std::string outPath = folder.Path("stdout.txt");
  const std::string errPath = folder.Path("stderr.txt");
  std::vector<char*> argv;
  std::string program = ORVALIS_CONVERT_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ConverterRun run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  run.out = ReadFileBytes(outPath);
  run.err = ReadFileBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return run;
}

std::string SampleFile() {
  auto document = std::make_unique<TilingDocument>();
  testing::BuildSampleTiling(*document);
  ScratchFolder folder;
  EXPECT_EQ(WriteTiling(*document, folder.Path("s.til")), 1);
  return ReadFileBytes(folder.Path("s.til"));
}

// The program's output is what the editor exports after loading the same file.
TEST(ConvertTest, WritesTheExportOfAValidFile) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("in.til"), SampleFile());
  auto editor = testing::MakeDocument(kIcosahedral);
  ASSERT_EQ(ReadTiling(*editor, folder.Path("in.til")), 1);
  ASSERT_EQ(ExportSlide(*editor, folder.Path("editor.slf")), 1);

  const ConverterRun run = RunConverter(folder, {folder.Path("in.til"), folder.Path("out.slf")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(folder.Path("out.slf")), ReadFileBytes(folder.Path("editor.slf")));
}

// Each failure: status 1, one line on standard error naming the problem, and the output
// neither created nor, when it existed, changed.
TEST(ConvertTest, ReportsFailuresAndLeavesTheOutputAlone) {
  const std::string sample = SampleFile();
  std::string badKind = sample;
  badKind[15] = 7;
  std::string badMagic = sample;
  badMagic[0] = 's';
  struct Case {
    const char* name;
    const std::string* input;  // nullptr: the input file does not exist
    const char* output;        // relative to the scratch folder
    bool outputExists;
    const char* message;
  };
  const Case cases[] = {
      {"missing input", nullptr, "out.slf", false, "cannot open"},
      {"not a tiling file", &badMagic, "out.slf", true, "not a tiling file"},
      {"unknown kind", &badKind, "out.slf", true, "kind 7"},
      {"output folder missing", &sample, "missing/out.slf", false, "cannot create"},
      {"output is a folder", &sample, "folder", false, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.input) WriteFileBytes(folder.Path("in.til"), *c.input);
    if (c.outputExists) WriteFileBytes(folder.Path(c.output), "old export\n");
    mkdir(folder.Path("folder").c_str(), 0755);
    const auto entriesBefore = folder.Entries();

    const ConverterRun run = RunConverter(folder, {folder.Path("in.til"), folder.Path(c.output)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("orvalis-convert: ")) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_EQ(folder.Entries(), entriesBefore);
    if (c.outputExists) {
      EXPECT_EQ(ReadFileBytes(folder.Path(c.output)), "old export\n");
    }
  }
}

TEST(ConvertTest, HelpAndUsage) {
  ScratchFolder folder;
  const ConverterRun help = RunConverter(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: orvalis-convert INPUT.til OUTPUT.slf\n")) << help.out;
  EXPECT_EQ(help.err, "");

  const ConverterRun version = RunConverter(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orvalis-convert " ORVALIS_VERSION "\n");
  EXPECT_EQ(version.err, "");

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"only-one.til"}, {"a.til", "b.slf", "c"}}) {
    SCOPED_TRACE(arguments.size());
    const ConverterRun run = RunConverter(folder, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace orvalis
