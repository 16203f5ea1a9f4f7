// The tie between the history and the tiling's file: loads and New start a new history, Save
// writes only a tiling under its own file's name, and a save notices another writer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "edit/commands.h"
#include "edit/file_session.h"
#include "file_fixtures.h"
#include "io/safe_file.h"
#include "io/tiling_file.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::ReadFileBytes;
using testing::ScratchFolder;

Vector3 Unit(double x, double y, double z) {
  Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

// The editor's document, selection and history, with one session.
struct Editing {
  std::unique_ptr<TilingDocument> document = testing::MakeDocument(kIcosahedral);
  Selection selection;
  EditHistory history;
  FileSession session{history};

  // One orbit more, as one step.
  void AddOrbit(double x) {
    history.Begin(*document, "add orbit");
    document->InsertPointOrbit(Unit(x, 0.2, 1), 1.0f);
    history.End(*document);
  }
};

// A tiling file of one orbit at x.
std::string MakeFile(const ScratchFolder& folder, const std::string& name, double x, int kind) {
  auto document = testing::MakeDocument(kind);
  document->InsertPointOrbit(Unit(x, 0.2, 1), 1.0f);
  EXPECT_EQ(WriteTiling(*document, folder.Path(name)), 1);
  return folder.Path(name);
}

// Whatever replaces the tiling (a load, New, a restore, or a load past the session), Undo has
// nothing to take back afterwards, and Ctrl+S after Undo writes nothing under a name that is
// not the tiling's own: the file stays byte for byte as it was.
TEST(FileSessionTest, ReplacingTheTilingStartsANewHistory) {
  ScratchFolder folder;
  const std::string a = MakeFile(folder, "a.til", 0.3, kIcosahedral);
  const std::string b = MakeFile(folder, "b.til", 0.5, kOctahedral);
  const std::string aBytes = ReadFileBytes(a);
  const std::string bBytes = ReadFileBytes(b);
  struct Case {
    const char* name;
    std::function<void(Editing&)> replace;
    std::string file;  // the tiling's file afterwards
    bool modified;
  };
  const Case cases[] = {
      {"open", [&](Editing& e) { e.session.Open(*e.document, e.selection, e.history, b); }, b,
       false},
      {"new", [](Editing& e) { e.session.New(*e.document, e.selection, e.history, kOctahedral); },
       "", false},
      {"restore", [&](Editing& e) { e.session.Restore(*e.document, e.selection, e.history, b, a); },
       a, true},
      // Past the session: the file name stays, but the tiling is not that file's.
      {"load past the session",
       [&](Editing& e) { OpenTiling(*e.document, e.selection, e.history, b); }, a, true},
      {"new past the session",
       [](Editing& e) { StartNewTiling(*e.document, e.selection, e.history, kOctahedral); }, a,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile(folder, "a.til", 0.3, kIcosahedral);
    Editing e;
    ASSERT_EQ(e.session.Open(*e.document, e.selection, e.history, a), 1);
    EXPECT_FALSE(e.history.CanUndo());
    e.AddOrbit(0.7);
    ASSERT_TRUE(e.session.IsModified(e.history));
    const std::uint64_t before = e.history.Revision();

    c.replace(e);
    const std::string replaced = DocumentStateBytes(*e.document);
    EXPECT_FALSE(e.history.CanUndo());
    EXPECT_FALSE(e.history.Undo(*e.document));
    EXPECT_TRUE(DocumentStateBytes(*e.document) == replaced);
    EXPECT_NE(e.history.Revision(), before);
    EXPECT_EQ(e.session.File(), c.file);
    EXPECT_EQ(e.session.IsModified(e.history), c.modified);

    const bool ownFile = e.session.HasOwnFile(e.history);
    std::string reason;
    const int saved = e.session.SaveToOwnFile(*e.document, e.history, &reason);
    EXPECT_EQ(saved, ownFile ? 1 : 0) << reason;
    if (ownFile) {
      std::string bytes;
      FormatTiling(*e.document, bytes);
      EXPECT_TRUE(ReadFileBytes(c.file) == bytes);
      EXPECT_FALSE(e.session.IsModified(e.history));
    }
    // a.til holds a's tiling, or the restored one saved back under its own name; b.til is
    // never written.
    if (!(c.file == a && ownFile)) {
      EXPECT_TRUE(ReadFileBytes(a) == aBytes);
    }
    EXPECT_TRUE(ReadFileBytes(b) == bBytes);
    // A name chosen for it makes the tiling that file's.
    ASSERT_EQ(e.session.SaveAs(*e.document, e.history, folder.Path("chosen.til")), 1);
    EXPECT_TRUE(e.session.HasOwnFile(e.history));
    EXPECT_FALSE(e.session.IsModified(e.history));
  }
}

// Undo and Redo within one file's history move the modified mark with the revision; a refused
// load changes nothing, the session included.
TEST(FileSessionTest, ModifiedFollowsTheRevision) {
  ScratchFolder folder;
  const std::string a = MakeFile(folder, "a.til", 0.3, kIcosahedral);
  Editing e;
  EXPECT_FALSE(e.session.IsModified(e.history));
  EXPECT_FALSE(e.session.HasOwnFile(e.history));
  ASSERT_EQ(e.session.Open(*e.document, e.selection, e.history, a), 1);
  e.AddOrbit(0.6);
  EXPECT_TRUE(e.session.IsModified(e.history));
  ASSERT_TRUE(e.history.Undo(*e.document));
  EXPECT_FALSE(e.session.IsModified(e.history));
  ASSERT_TRUE(e.history.Redo(*e.document));
  ASSERT_EQ(e.session.SaveToOwnFile(*e.document, e.history), 1);
  ASSERT_TRUE(e.history.Undo(*e.document));
  EXPECT_TRUE(e.session.IsModified(e.history));

  const std::string state = DocumentStateBytes(*e.document);
  std::string reason;
  EXPECT_EQ(e.session.Open(*e.document, e.selection, e.history, folder.Path("none.til"), &reason),
            0);
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
  EXPECT_TRUE(DocumentStateBytes(*e.document) == state);
  EXPECT_EQ(e.session.File(), a);
  EXPECT_TRUE(e.history.CanRedo());
  EXPECT_TRUE(e.session.IsModified(e.history));
}

// Before a save the session says what the user should be asked: the tiling's own file was
// written by someone else since it was loaded or saved here, or the file is read-only.
TEST(FileSessionTest, ConcernsOfSaving) {
  ScratchFolder folder;
  const std::string a = MakeFile(folder, "a.til", 0.3, kIcosahedral);
  const std::string other = MakeFile(folder, "other.til", 0.4, kIcosahedral);
  Editing e;
  ASSERT_EQ(e.session.Open(*e.document, e.selection, e.history, a), 1);
  EXPECT_FALSE(e.session.ConcernsOfSaving(a).changedOnDisk);

  // Another editor saves the file (through its own temporary and rename).
  ASSERT_EQ(ReplaceFileContents(a, ReadFileBytes(other)), 1);
  EXPECT_TRUE(e.session.ConcernsOfSaving(a).changedOnDisk);
  EXPECT_TRUE(e.session.ConcernsOfSaving(folder.Path("./a.til")).changedOnDisk);
  // Only the tiling's own file is compared.
  EXPECT_FALSE(e.session.ConcernsOfSaving(other).changedOnDisk);
  // Once written here, it is as it was left.
  ASSERT_EQ(e.session.SaveToOwnFile(*e.document, e.history), 1);
  EXPECT_FALSE(e.session.ConcernsOfSaving(a).changedOnDisk);
  // A file that is gone is written again without a question.
  ASSERT_EQ(std::remove(a.c_str()), 0);
  EXPECT_FALSE(e.session.ConcernsOfSaving(a).changedOnDisk);

  ASSERT_EQ(chmod(other.c_str(), 0444), 0);
  EXPECT_TRUE(e.session.ConcernsOfSaving(other).readOnly);
  EXPECT_FALSE(e.session.ConcernsOfSaving(a).readOnly);
  ASSERT_EQ(chmod(other.c_str(), 0644), 0);
  // A restored tiling compares its file with the state the recovery file carries.
  const FileStamp left = StampOf(other);
  ASSERT_EQ(e.session.Restore(*e.document, e.selection, e.history, other, other, left), 1);
  EXPECT_EQ(e.session.Stamp(), left);
  EXPECT_FALSE(e.session.ConcernsOfSaving(other).changedOnDisk);
  // Without one (an older recovery file) any file there may be newer.
  ASSERT_EQ(e.session.Restore(*e.document, e.selection, e.history, other, other), 1);
  EXPECT_TRUE(e.session.ConcernsOfSaving(other).changedOnDisk);
  ASSERT_EQ(e.session.Restore(*e.document, e.selection, e.history, other, other, left), 1);
  ASSERT_EQ(ReplaceFileContents(other, "changed"), 1);
  EXPECT_TRUE(e.session.ConcernsOfSaving(other).changedOnDisk);
}

}  // namespace
}  // namespace orvalis
