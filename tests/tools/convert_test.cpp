// orvalis-convert run as a program: exit status, its one line of complaint, and its output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_fixtures.h"
#include "io/export_formats.h"
#include "io/kit_export.h"
#include "io/net_export.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "support/document_tables.h"
#include "model/subgroup_tiling.h"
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
                          rlim_t fileSizeLimit = RLIM_INFINITY,
                          const std::string& standardOutput = "") {
  const std::string outPath = standardOutput.empty() ? folder.Path("stdout.txt") : standardOutput;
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
  if (standardOutput.empty()) {
    run.out = ReadFileBytes(outPath);
    unlink(outPath.c_str());
  }
  run.err = ReadFileBytes(errPath);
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
  badKind[15] = 8;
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
      {"unknown kind", &badKind, "out.slf", true, "kind 8"},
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
  EXPECT_TRUE(help.out.starts_with("Usage: orvalis-convert [--diameter MM] INPUT.til OUTPUT\n"))
      << help.out;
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

  // Output that cannot be written is a failure, not a silent success.
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const ConverterRun full = RunConverter(folder, {option}, RLIM_INFINITY, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "orvalis-convert: cannot write the output (No space left on device)\n");
  }
  // An unknown option is reported as such, wherever it stands, and nothing is written.
  WriteFileBytes(folder.Path("in.til"), SampleFile());
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--bogus", folder.Path("in.til")},
        {folder.Path("in.til"), folder.Path("out.stl"), "-x"},
        {"--check", "--verbose", folder.Path("in.til")}}) {
    SCOPED_TRACE(arguments[0]);
    const ConverterRun run = RunConverter(folder, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("orvalis-convert: unknown option -")) << run.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.til"});
  }
}

// A named pipe as the input is refused at once, as the editor refuses it: nothing waits for a
// writer (a regression that does is ended by the alarm instead of hanging the suite).
TEST(ConvertTest, ANamedPipeIsNoInput) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo(folder.Path("pipe.til").c_str(), 0644), 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{folder.Path("pipe.til"), folder.Path("out.stl")},
        {"--check", folder.Path("pipe.til")}}) {
    SCOPED_TRACE(arguments[0]);
    alarm(20);
    const ConverterRun run = RunConverter(folder, arguments);
    alarm(0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("not a regular file (a named pipe)"), std::string::npos) << run.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pipe.til"});
  }
}

// The output may not be the input itself, named the same, through a symbolic link or a hard
// link: the tiling would be lost for its own export.
TEST(ConvertTest, RefusesToReplaceItsInput) {
  ScratchFolder folder;
  const std::string tiling = SampleFile();
  WriteFileBytes(folder.Path("t.stl"), tiling);
  ASSERT_EQ(symlink("t.stl", folder.Path("soft.stl").c_str()), 0);
  ASSERT_EQ(link(folder.Path("t.stl").c_str(), folder.Path("hard.stl").c_str()), 0);
  for (const char* output : {"t.stl", "./t.stl", "soft.stl", "hard.stl"}) {
    SCOPED_TRACE(output);
    const ConverterRun run = RunConverter(folder, {folder.Path("t.stl"), folder.Path(output)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the output is the input file itself"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("t.stl")), tiling);
  }
  // Through a link to the input as input, too.
  const ConverterRun linked = RunConverter(folder, {folder.Path("soft.stl"), folder.Path("t.stl")});
  EXPECT_EQ(linked.status, 1);
  EXPECT_EQ(ReadFileBytes(folder.Path("t.stl")), tiling);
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

// --diameter gives the export the editor writes at that size, wherever the option stands;
// a value that is no size is refused before anything is written.
TEST(ConvertTest, DiameterSizesTheExport) {
  const std::string closed = ClosedFile(true);
  ScratchFolder folder;
  WriteFileBytes(folder.Path("in.til"), closed);
  auto editor = testing::MakeDocument(kIcosahedral);
  ASSERT_EQ(ReadTiling(*editor, folder.Path("in.til")), 1);
  for (const char* suffix : {".stl", ".3mf", ".glb"}) {
    SCOPED_TRACE(suffix);
    const ExportFormat& format = *ExportFormatForPath(suffix);
    ASSERT_EQ(ExportTiling(*editor, format, folder.Path("editor") + suffix, ExportOptions{64.5}),
              1);
    const ConverterRun before = RunConverter(
        folder, {"--diameter", "64.5", folder.Path("in.til"), folder.Path("a") + suffix});
    const ConverterRun after = RunConverter(
        folder, {folder.Path("in.til"), folder.Path("b") + suffix, "--diameter", "64.5"});
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("a") + suffix),
              ReadFileBytes(folder.Path("editor") + suffix));
    EXPECT_EQ(ReadFileBytes(folder.Path("b") + suffix),
              ReadFileBytes(folder.Path("editor") + suffix));
  }
  // The default is 100 mm.
  ASSERT_EQ(ExportTiling(*editor, *ExportFormatForPath(".stl"), folder.Path("d.stl")), 1);
  EXPECT_EQ(RunConverter(folder, {folder.Path("in.til"), folder.Path("c.stl")}).status, 0);
  EXPECT_EQ(ReadFileBytes(folder.Path("c.stl")), ReadFileBytes(folder.Path("d.stl")));

  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--diameter", "0", folder.Path("in.til"), folder.Path("x.stl")},
        {"--diameter", "-5", folder.Path("in.til"), folder.Path("x.stl")},
        {"--diameter", "10mm", folder.Path("in.til"), folder.Path("x.stl")},
        {"--diameter", "nan", folder.Path("in.til"), folder.Path("x.stl")},
        {folder.Path("in.til"), folder.Path("x.stl"), "--diameter"},
        {"--check", "--diameter", "50", folder.Path("in.til")}}) {
    SCOPED_TRACE(arguments[1]);
    const ConverterRun run = RunConverter(folder, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_FALSE(testing::PathExists(folder.Path("x.stl")));
  }
}

// A tiling with no triangle is refused by every 3-D export, with the reason and nothing
// written; a ball larger than a usual bed is written with a note on standard output.
TEST(ConvertTest, NoEmptyExportsAndSizeNotes) {
  ScratchFolder folder;
  auto empty = testing::MakeDocument(kIcosahedral);
  empty->ClearTiling();
  ASSERT_EQ(WriteTiling(*empty, folder.Path("empty.til")), 1);
  WriteFileBytes(folder.Path("closed.til"), ClosedFile(false));
  for (const char* suffix : {".stl", ".obj", ".glb", ".3mf"}) {
    SCOPED_TRACE(suffix);
    const std::string out = folder.Path("out") + suffix;
    const ConverterRun refused = RunConverter(folder, {folder.Path("empty.til"), out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "orvalis-convert: " + out + ": the tiling has no triangles to export\n");
    EXPECT_FALSE(testing::PathExists(out));
    if (std::string(suffix) == ".obj") {
      EXPECT_FALSE(testing::PathExists(folder.Path("out.mtl")));
    }

    const ConverterRun fits = RunConverter(folder, {folder.Path("closed.til"), out});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_EQ(fits.out, "");
    const ConverterRun large =
        RunConverter(folder, {"--diameter", "300", folder.Path("closed.til"), out});
    EXPECT_EQ(large.status, 0) << large.err;
    EXPECT_TRUE(large.out.starts_with("The ball is ")) << large.out;
    EXPECT_NE(large.out.find("larger than 250 mm"), std::string::npos) << large.out;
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
      {"no size", {"--diameter", "0", in, out}, "--diameter: the diameter must be"},
      {"not a number", {"--diameter", "ten", in, out}, "--diameter ten: not a number"},
      {"unknown option", {"--scale", "2", in, out}, "unknown option --scale"},
      {"page of no net",
       {"--page", "A4", in, folder.Path("refused.stl")},
       "applies to a paper net"},
      {"page of a kit", {"--tiles", "--page", "A4", in, folder.Path("kit")}, "not to --tiles"},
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

// The two ways a raise used to break, each through save, load, export and --check: a face on
// reserved mesh points (its raise was lost on loading: degenerate walls), and a face whose
// triangles meet only at corners (edges on four triangles). Now the file brings back the
// surface the editor exports, and --check finds it closed.
TEST(ConvertTest, RaisedFacesSurviveSaveLoadExportAndCheck) {
  struct Case {
    const char* name;
    void (*build)(TilingDocument&);
  };
  const Case cases[] = {
      {"face on mesh points", [](TilingDocument& d) { testing::BuildClosedTiling(d, true); }},
      {"checkerboard", [](TilingDocument& d) { testing::BuildCheckerboard(d, kOctahedral, true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = testing::MakeDocument();
    c.build(*d);
    ScratchFolder folder;
    ASSERT_EQ(WriteTiling(*d, folder.Path("raised.til")), 1);
    ASSERT_EQ(ExportTiling(*d, *ExportFormatForPath(".stl"), folder.Path("editor.stl")), 1);

    const ConverterRun exported =
        RunConverter(folder, {folder.Path("raised.til"), folder.Path("loaded.stl")});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(ReadFileBytes(folder.Path("loaded.stl")), ReadFileBytes(folder.Path("editor.stl")));

    const ConverterRun check = RunConverter(folder, {"--check", folder.Path("raised.til")});
    EXPECT_EQ(check.status, 0);
    for (const char* line : {"\nopen edges: 0\n", "\nedges shared by more than two triangles: 0\n",
                             "\ndegenerate triangles: 0\n", "\nclosed: yes\n"}) {
      EXPECT_NE(check.out.find(line), std::string::npos) << line << check.out;
    }
  }
}

// --tiles writes the kit the editor writes; every refusal writes nothing.
TEST(ConvertTest, TilesWritesTheKit) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("in.til"), ClosedFile(false));
  auto editor = testing::MakeDocument(kIcosahedral);
  ASSERT_EQ(ReadTiling(*editor, folder.Path("in.til")), 1);
  TileKitOptions options{80.0, 4.0, 0.25, 6.0, 2.0};
  ASSERT_EQ(ExportTileKit(*editor, options, folder.Path("editor")), 1);
  const ConverterRun run =
      RunConverter(folder, {"--tiles", "--diameter", "80", "--thickness", "4", "--clearance",
                            "0.25", "--magnet", "6x2", folder.Path("in.til"), folder.Path("kit")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> files = {"assembly.txt", "kit.3mf", "manifest.json", "part-01.stl",
                                          "part-02.stl"};
  for (const std::string& name : files) {
    EXPECT_EQ(ReadFileBytes(folder.Path("kit/" + name)),
              ReadFileBytes(folder.Path("editor/" + name)))
        << name;
  }
  // The band round the equator has its centre outside it: no pocket, and the run says so.
  EXPECT_EQ(run.out, "no magnet pocket fits in part-02.stl\n");

  struct Refusal {
    const char* name;
    std::vector<std::string> options;
    const char* says;
  };
  const Refusal refusals[] = {
      {"thickness the radius", {"--thickness", "50"}, "thickness"},
      {"no size", {"--diameter", "0"}, "diameter"},
      {"clearance the thickness", {"--clearance", "3"}, "clearance"},
      {"magnet deeper than the thickness", {"--magnet", "6x3.5"}, "deep"},
      {"magnet with no depth", {"--magnet", "6"}, "DIAMETERxDEPTH"},
      {"magnet too small to print", {"--magnet", "0.000001x1"}, "smallest pocket"},
      {"thickness no number", {"--thickness", "thick"}, "--thickness"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    std::vector<std::string> arguments = {"--tiles"};
    arguments.insert(arguments.end(), r.options.begin(), r.options.end());
    arguments.push_back(folder.Path("in.til"));
    arguments.push_back(folder.Path("refused"));
    const ConverterRun refused = RunConverter(folder, arguments);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(r.says), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << "not one line: " << refused.err;
    EXPECT_FALSE(testing::PathExists(folder.Path("refused")));
  }
  // Sizes of the kit alone need --tiles; a folder whose parent is missing, or a file in its
  // place, is refused.
  const ConverterRun alone =
      RunConverter(folder, {"--thickness", "4", folder.Path("in.til"), folder.Path("x.stl")});
  EXPECT_EQ(alone.status, 1);
  EXPECT_NE(alone.err.find("--tiles"), std::string::npos) << alone.err;
  WriteFileBytes(folder.Path("file"), "not a folder");
  for (const char* out : {"missing/kit", "file"}) {
    const ConverterRun bad =
        RunConverter(folder, {"--tiles", folder.Path("in.til"), folder.Path(out)});
    EXPECT_EQ(bad.status, 1) << out;
    EXPECT_FALSE(testing::PathExists(folder.Path("missing")));
    EXPECT_EQ(ReadFileBytes(folder.Path("file")), "not a folder");
  }
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every file an export writes, not only OUTPUT, is checked against the input before the first
// is written: a net's pages, an OBJ's .mtl, the kit's files and the earlier kit's parts it
// would remove, by name or through a link.
TEST(ConvertTest, NeverWritesOverItsInputThroughAFileBesideTheOutput) {
  auto star = testing::MakeDocument();
  testing::BuildStarTiling(*star);
  ScratchFolder scratch;
  ASSERT_EQ(WriteTiling(*star, scratch.Path("star.til")), 1);
  const std::string starBytes = ReadFileBytes(scratch.Path("star.til"));
  const std::string closed = ClosedFile(false);
  struct Case {
    const char* name;
    const std::string* tiling;
    std::vector<std::string> files;  // made first: the input, then the rest ("a>b": a link)
    std::vector<std::string> arguments;
    const char* replaced;
  };
  const Case cases[] = {
      {"a page of the net",
       &starBytes,
       {"net-2.svg"},
       {"--diameter", "400", "--page", "Letter", "net-2.svg", "net.svg"},
       "net-2.svg"},
      {"the OBJ's material file", &closed, {"a.mtl"}, {"a.mtl", "a.obj"}, "a.mtl"},
      {"the material file through a link",
       &closed,
       {"in.til", "b.mtl>in.til"},
       {"in.til", "b.obj"},
       "b.mtl"},
      {"the kit's 3MF", &closed, {"kit/kit.3mf"}, {"--tiles", "kit/kit.3mf", "kit"}, "kit.3mf"},
      {"a part of the kit",
       &closed,
       {"kit/part-01.stl"},
       {"--tiles", "kit/part-01.stl", "kit"},
       "part-01.stl"},
      {"an earlier kit's part",
       &closed,
       {"kit/part-07.stl"},
       {"--tiles", "kit/part-07.stl", "kit"},
       "part-07.stl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    mkdir(folder.Path("kit").c_str(), 0755);
    for (const std::string& file : c.files) {
      const std::size_t arrow = file.find('>');
      if (arrow == std::string::npos) {
        WriteFileBytes(folder.Path(file), *c.tiling);
      } else {
        ASSERT_EQ(
            symlink(file.substr(arrow + 1).c_str(), folder.Path(file.substr(0, arrow)).c_str()), 0);
      }
    }
    const std::vector<std::string> before = Names(folder.Path()),
                                   kitBefore = Names(folder.Path("kit"));
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments)
      if (argument.find('.') != std::string::npos || argument == "kit")
        argument = folder.Path(argument);
    const ConverterRun run = RunConverter(folder, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(std::string(c.replaced) + " would replace"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    EXPECT_EQ(ReadFileBytes(folder.Path(c.files.front())), *c.tiling);
    EXPECT_EQ(Names(folder.Path()), before);
    EXPECT_EQ(Names(folder.Path("kit")), kitBefore);
  }
}

// A kit written into a folder with an earlier, larger kit removes that kit's parts beyond its
// own (only names the kit gives its parts) and says which; a part name that is no file
// refuses the kit, named, before anything is written.
TEST(ConvertTest, TheKitRemovesAnEarlierKitsParts) {
  ScratchFolder folder;
  WriteFileBytes(folder.Path("in.til"), ClosedFile(false));
  mkdir(folder.Path("kit").c_str(), 0755);
  for (const char* name : {"part-01.stl", "part-03.stl", "part-04.stl", "part-100.stl",
                           "part-3.stl", "part-007.stl", "part-05.stl.bak", "notes.txt"})
    WriteFileBytes(folder.Path("kit/") + name, "old");
  const ConverterRun run =
      RunConverter(folder, {"--tiles", folder.Path("in.til"), folder.Path("kit")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "The earlier kit's part-03.stl, part-04.stl and part-100.stl are removed from the "
            "folder.\n");
  EXPECT_EQ(Names(folder.Path("kit")),
            (std::vector<std::string>{"assembly.txt", "kit.3mf", "manifest.json", "notes.txt",
                                      "part-007.stl", "part-01.stl", "part-02.stl",
                                      "part-05.stl.bak", "part-3.stl"}));
  EXPECT_NE(ReadFileBytes(folder.Path("kit/part-01.stl")), "old");

  ASSERT_EQ(mkdir(folder.Path("kit/part-05.stl").c_str(), 0755), 0);
  WriteFileBytes(folder.Path("kit/part-06.stl"), "old");
  const auto before = Names(folder.Path("kit"));
  const ConverterRun refused = RunConverter(
      folder, {"--tiles", "--thickness", "2", folder.Path("in.til"), folder.Path("kit")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("part-05.stl, named as a part of a kit but not a file"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Names(folder.Path("kit")), before);
  EXPECT_EQ(ReadFileBytes(folder.Path("kit/part-06.stl")), "old");
}

// A face whose triangles all face the centre is left out of the kit and the net, and both say
// so, naming it.
TEST(ConvertTest, AFaceTurnedInwardIsNamed) {
  auto document = testing::MakeDocument();
  testing::BuildClosedTiling(*document, false);
  testing::EditTables(*document, [](testing::DocumentTables& t) {
    for (TileTriangle& triangle : t.triangles) {
      if (triangle.face == 1) std::swap(triangle.corner1, triangle.corner2);
    }
  });
  ScratchFolder folder;
  ASSERT_EQ(WriteTiling(*document, folder.Path("in.til")), 1);
  const std::string said = "Face 1 faces the centre everywhere and is left out.\n";
  const ConverterRun kit =
      RunConverter(folder, {"--tiles", folder.Path("in.til"), folder.Path("kit")});
  EXPECT_EQ(kit.status, 0) << kit.err;
  EXPECT_EQ(kit.out, said);
  const ConverterRun net = RunConverter(folder, {folder.Path("in.til"), folder.Path("net.pdf")});
  EXPECT_EQ(net.status, 0) << net.err;
  EXPECT_EQ(net.out, said);
}

}  // namespace
}  // namespace orvalis

namespace orvalis {
namespace {

// --group writes the tiling as the editor's Change Symmetry makes it, byte for byte; a
// symbol that names no subgroup of the tiling's group, a .til output without --group and
// --group with another output are refused, with nothing written.
TEST(ConvertTest, GroupWritesTheSubgroupTiling) {
  ScratchFolder folder;
  auto document = testing::MakeDocument(kFullOctahedral);
  const std::int32_t a = document->InsertPointOrbit(Vector3{0.2f, 0.3f, 0.93f}, 1.0f);
  const std::int32_t b = document->InsertPointOrbit(Vector3{0.0f, 0.6f, 0.8f}, 1.0f);
  ASSERT_NE(document->AddLineOrbit(a, b), NoIndex);
  ASSERT_NE(document->AppendTriangle(a, b, -1, 0), NoIndex);
  ASSERT_EQ(WriteTiling(*document, folder.Path("in.til")), 1);
  ASSERT_TRUE(ChangeToSubgroup(*document, kFullTetrahedral));
  std::string expected;
  FormatTiling(*document, expected);

  const ConverterRun run =
      RunConverter(folder, {"--group", "Td", folder.Path("in.til"), folder.Path("out.til")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(folder.Path("out.til")), expected);

  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"not a subgroup", {"--group", "I", "in.til", "bad.til"}, "use O, Td, Th or T"},
      {"no such group", {"--group", "X", "in.til", "bad.til"}, "not a subgroup of Oh"},
      {"no subgroup at all", {"--group", "T", "t.til", "bad.til"}, "has no subgroup"},
      {"a .til output alone", {"in.til", "bad.til"}, "only with --group"},
      {"another output", {"--group", "T", "in.til", "bad.stl"}, "writes a .til"},
  };
  // A tiling of T, which has no subgroup on its mesh.
  ASSERT_EQ(
      RunConverter(folder, {"--group", "T", folder.Path("in.til"), folder.Path("t.til")}).status,
      0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments)
      arguments.push_back(argument.find('.') != std::string::npos ? folder.Path(argument)
                                                                  : argument);
    const ConverterRun refused = RunConverter(folder, arguments);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
    EXPECT_NE(access(folder.Path("bad.til").c_str(), F_OK), 0);
    EXPECT_NE(access(folder.Path("bad.stl").c_str(), F_OK), 0);
  }
}

}  // namespace
}  // namespace orvalis
