// orvalis-convert run as a program: exit status, its one line of complaint, and its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "file_fixtures.h"
#include "io/export_formats.h"
#include "io/net_export.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "support/net_tilings.h"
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

// Runs the converter with arguments, standard output and error captured in folder. With a
// fileSizeLimit, no file the program writes may grow past that many bytes (the write fails,
// as on a full disk; even root is held to it).
ConverterRun RunConverter(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                          rlim_t fileSizeLimit = RLIM_INFINITY) {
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
    if (fileSizeLimit != RLIM_INFINITY) {
      const rlimit limit{fileSizeLimit, fileSizeLimit};
      if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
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
      {"output is a folder", &sample, "folder.slf", false, "cannot write"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.input) WriteFileBytes(folder.Path("in.til"), *c.input);
    if (c.outputExists) WriteFileBytes(folder.Path(c.output), "old export\n");
    mkdir(folder.Path("folder.slf").c_str(), 0755);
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
  EXPECT_TRUE(help.out.starts_with("Usage: orvalis-convert INPUT.til OUTPUT\n")) << help.out;
  for (const ExportFormat& format : ExportFormats()) {
    EXPECT_NE(help.out.find(std::string("  .") + format.suffix), std::string::npos) << format.name;
  }
  EXPECT_NE(help.out.find("--check"), std::string::npos);
  for (const char* net : {"  .svg", "  .pdf", "--diameter MM", "--page"})
    EXPECT_NE(help.out.find(net), std::string::npos) << net;
  EXPECT_EQ(help.err, "");

  const ConverterRun version = RunConverter(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orvalis-convert " ORVALIS_VERSION "\n");
  EXPECT_EQ(version.err, "");

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"only-one.til"}, {"a.til", "b.slf", "c"}, {"--check"}}) {
    SCOPED_TRACE(arguments.size());
    const ConverterRun run = RunConverter(folder, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(folder.Entries().empty());
}

std::string ClosedFile(bool raise) {
  auto document = std::make_unique<TilingDocument>();
  testing::BuildClosedTiling(*document, raise);
  ScratchFolder folder;
  EXPECT_EQ(WriteTiling(*document, folder.Path("c.til")), 1);
  return ReadFileBytes(folder.Path("c.til"));
}

// Per format, picked by the output's suffix: the export the editor writes after loading the
// same file; a malformed input and an output that cannot be written fail with one line and
// leave the old output as it was.
TEST(ConvertTest, EveryFormat) {
  const std::string closed = ClosedFile(false);
  auto editor = testing::MakeDocument(kIcosahedral);
  {
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.til"), closed);
    ASSERT_EQ(ReadTiling(*editor, folder.Path("in.til")), 1);
  }
  const auto upperOf = [](std::string text) {
    for (char& ch : text)
      ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
  };
  std::string malformed = closed;
  malformed.resize(malformed.size() - 5);
  for (const ExportFormat& format : ExportFormats()) {
    SCOPED_TRACE(format.name);
    const std::string suffix = std::string(".") + format.suffix;
    ScratchFolder folder;
    WriteFileBytes(folder.Path("in.til"), closed);
    WriteFileBytes(folder.Path("bad.til"), malformed);
    mkdir(folder.Path("editor").c_str(), 0755);
    ASSERT_EQ(ExportTiling(*editor, format, folder.Path("editor/out") + upperOf(suffix)), 1);

    // Upper case suffixes name the same format.
    const std::string upper = upperOf(suffix);
    const ConverterRun ok =
        RunConverter(folder, {folder.Path("in.til"), folder.Path("out") + upper});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    EXPECT_EQ(ReadFileBytes(folder.Path("out") + upper),
              ReadFileBytes(folder.Path("editor/out") + upper));

    WriteFileBytes(folder.Path("old") + suffix, "old export\n");
    struct Failure {
      const char* name;
      std::string input, output;
      rlim_t fileSizeLimit;
      std::string message;
    };
    // Every export of the fixture is larger than 1000 bytes.
    const Failure failures[] = {
        {"malformed input", folder.Path("bad.til"), folder.Path("old") + suffix, RLIM_INFINITY,
         "bad.til: "},
        {"output folder missing", folder.Path("in.til"), folder.Path("none/old") + suffix,
         RLIM_INFINITY, "cannot create"},
        {"output cannot be written", folder.Path("in.til"), folder.Path("old") + suffix, 1000,
         "old" + suffix + ": "},
    };
    for (const Failure& f : failures) {
      SCOPED_TRACE(f.name);
      const auto before = folder.Entries();
      const ConverterRun run = RunConverter(folder, {f.input, f.output}, f.fileSizeLimit);
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find(f.message), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
      EXPECT_EQ(folder.Entries(), before);
    }
    EXPECT_EQ(ReadFileBytes(folder.Path("old") + suffix), "old export\n");
  }
}

TEST(ConvertTest, RefusesAnUnknownSuffix) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("in.til"), SampleFile());
  for (const char* name : {"out.ply", "out", "out.slf.tmp"}) {
    SCOPED_TRACE(name);
    const ConverterRun run = RunConverter(folder, {folder.Path("in.til"), folder.Path(name)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("unknown output format"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.til"});
  }
}

TEST(ConvertTest, CheckPrintsTheSolidCheck) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("closed.til"), ClosedFile(false));
  auto open = std::make_unique<TilingDocument>();
  testing::BuildClosedTiling(*open, false);
  open->DeleteTriangle(7);
  ASSERT_EQ(WriteTiling(*open, folder.Path("open.til")), 1);

  const ConverterRun closed = RunConverter(folder, {"--check", folder.Path("closed.til")});
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.out,
            "triangles: 120\nvertices: 62\nedges: 180\nopen edges: 0\n"
            "edges shared by more than two triangles: 0\n"
            "triangles oriented against their neighbours: 0\ndegenerate triangles: 0\n"
            "volume: 3.751850\nclosed: yes\n");
  const ConverterRun broken = RunConverter(folder, {"--check", folder.Path("open.til")});
  EXPECT_EQ(broken.status, 0);
  EXPECT_NE(broken.out.find("\nopen edges: 3\n"), std::string::npos) << broken.out;
  EXPECT_TRUE(broken.out.ends_with("\nclosed: no\n")) << broken.out;

  const ConverterRun missing = RunConverter(folder, {"--check", folder.Path("none.til")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("none.til: "), std::string::npos) << missing.err;
}

// The paper net from the command line: the files the editor's export writes, its options,
// the note about a part printed smaller, and every refusal without a file written.
TEST(ConvertTest, PaperNet) {
  auto star = testing::MakeDocument();
  testing::BuildStarTiling(*star);
  auto empty = testing::MakeDocument();
  empty->ClearTiling();
  ScratchFolder folder;
  ASSERT_EQ(WriteTiling(*star, folder.Path("star.til")), 1);
  ASSERT_EQ(WriteTiling(*empty, folder.Path("empty.til")), 1);
  auto loaded = testing::MakeDocument();
  ASSERT_EQ(ReadTiling(*loaded, folder.Path("star.til")), 1);

  std::vector<ExportFile> expected;
  std::vector<std::string> notes;
  ASSERT_TRUE(FormatPaperNet(*loaded, folder.Path("out/net.svg"), {400.0, PaperSize::Letter},
                             expected, notes, nullptr));
  ASSERT_GT(expected.size(), 1u);
  ASSERT_FALSE(notes.empty());
  mkdir(folder.Path("out").c_str(), 0755);
  const ConverterRun run =
      RunConverter(folder, {"--diameter", "400", "--page", "letter", folder.Path("star.til"),
                            folder.Path("out/net.svg")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, notes[0] + "\n");
  for (const ExportFile& file : expected)
    EXPECT_EQ(ReadFileBytes(file.path), file.bytes) << file.path;

  const ConverterRun pdf =
      RunConverter(folder, {folder.Path("star.til"), folder.Path("out/net.pdf")});
  EXPECT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_TRUE(ReadFileBytes(folder.Path("out/net.pdf")).starts_with("%PDF-"));

  struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
  };
  const std::string in = folder.Path("star.til"), out = folder.Path("refused.pdf");
  const Refusal refusals[] = {
      {"no triangles", {folder.Path("empty.til"), out}, "the tiling has no triangles to unfold"},
      {"page size", {"--page", "A5", in, out}, "--page A5: expected A4 or Letter"},
      {"no size", {"--diameter", "0", in, out}, "--diameter 0: expected millimetres"},
      {"not a number", {"--diameter", "ten", in, out}, "--diameter ten: expected millimetres"},
      {"unknown option", {"--scale", "2", in, out}, "--scale: unknown option"},
      {"not a net", {"--diameter", "50", in, folder.Path("refused.stl")}, "apply to a paper net"},
  };
  const auto before = folder.Entries();
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    const ConverterRun refused = RunConverter(folder, r.arguments);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << "not one line: " << refused.err;
    EXPECT_EQ(folder.Entries(), before);
  }
}

}  // namespace
}  // namespace orvalis
