// The tiling's file without a display: the questions asked before a tiling is dropped or a
// file overwritten, a new history after every load, files that are not files, file names in
// the system's encoding, the recent files and crash recovery. The dialogs are a script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "app/file_lifecycle.h"
#include "app/file_names.h"
#include "app/recovery.h"
#include "app/user_settings.h"
#include "io/safe_file.h"
#include "io/tiling_file.h"
#include "tests/app/test_home.h"

// Texts in failure messages as text.
void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace orvalis {
namespace {

Vector3 Unit(double x, double y, double z) {
  Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

QByteArray TableBytes(const TilingDocument& document) {
  std::string bytes;
  FormatTiling(document, bytes);
  return QByteArray::fromStdString(bytes);
}

// Read through the file's own bytes: Qt's file functions would not find a name that is not
// UTF-8.
QByteArray FileBytes(const std::string& path) {
  QByteArray bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, got);
  close(fd);
  return bytes;
}
QByteArray FileBytes(const QString& path) {
  return FileBytes(LocalFileName(path));
}

// Answers each question from its queue and notes it; a question with no answer left is
// noted as unexpected and cancelled.
class ScriptedDialogs : public FileDialogs {
 public:
  std::deque<SaveChoice> saveChoices;
  std::deque<std::int32_t> symmetries;
  std::deque<QString> openNames;
  std::deque<QString> saveNames;
  std::deque<bool> overwriteAnswers;
  std::deque<bool> readOnlyAnswers;
  std::deque<RestoreChoice> restoreChoices;
  // What was asked or shown, in order ("save changes to a.til", "failure: load ...").
  QStringList log;
  int warnings = 0;

  SaveChoice AskSaveChanges(const QString& name) override {
    return Next(saveChoices, "save changes to " + name, SaveChoice::Cancel);
  }
  std::int32_t AskSymmetry() override { return Next(symmetries, "symmetry", 0); }
  QString AskOpenName(const QString&) override { return Next(openNames, "open", QString()); }
  QString AskSaveName(const QString&) override { return Next(saveNames, "save as", QString()); }
  bool AskOverwriteChanged(const QString& path) override {
    return Next(overwriteAnswers, "changed on disk: " + QFileInfo(path).fileName(), false);
  }
  bool AskReplaceReadOnly(const QString& path) override {
    return Next(readOnlyAnswers, "read-only: " + QFileInfo(path).fileName(), false);
  }
  RestoreChoice AskRestore(const QString& name, const QDateTime&) override {
    return Next(restoreChoices, "restore " + name, RestoreChoice::Later);
  }
  void ShowFailure(const QString& what, const QString& path, const QString& reason) override {
    log << QString("failure: %1 %2: %3").arg(what, path, reason);
  }
  void ShowRecoveryFailure(const QString& reason, bool warn) override {
    log << "recovery failure: " + reason;
    if (warn) ++warnings;
  }

 private:
  template <typename T>
  T Next(std::deque<T>& answers, const QString& question, T fallback) {
    if (answers.empty()) {
      log << "unexpected: " + question;
      return fallback;
    }
    log << question;
    T answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class FileLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
    QDir(RecoveryFolder()).removeRecursively();
    editor_.Start(PixelFormatRequest{}, 200, 100, 1.0);
    files_ = MakeLifecycle();
  }

  std::unique_ptr<FileLifecycle> MakeLifecycle() {
    return std::make_unique<FileLifecycle>(
        editor_, dialogs_, [this](const Outcome&) { ++applied_; }, [] {});
  }

  // One orbit more, as the window's edits do: a step, then the lifecycle hears of it.
  void AddOrbit(double x) {
    editor_.Session().EditDocument(
        "add orbit", [x](TilingDocument& d) { d.InsertPointOrbit(Unit(x, 0.2, 1), 1.0f); });
    files_->DocumentChanged();
  }

  void Undo() {
    editor_.Session().Undo();
    files_->DocumentChanged();
  }

  // A tiling file of one orbit at x, named name in the scratch folder (bytes as given).
  std::string MakeFile(const std::string& name, double x, int kind = kIcosahedral) {
    Editor other;
    other.Start(PixelFormatRequest{}, 200, 100, 1.0);
    other.Session().NewTiling(kind);
    other.Session().EditDocument(
        "orbit", [x](TilingDocument& d) { d.InsertPointOrbit(Unit(x, 0.2, 1), 1.0f); });
    const std::string path = Path(name);
    EXPECT_EQ(WriteTiling(other.Session().Document(), path), 1);
    return path;
  }

  std::string Path(const std::string& name) const {
    return QFile::encodeName(folder_.path()).toStdString() + "/" + name;
  }

  QTemporaryDir folder_;
  Editor editor_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<FileLifecycle> files_;
  int applied_ = 0;
};

// Open a file, Ctrl+Z, Ctrl+S: the file stays byte for byte, however the file came: at the
// start, by Load Tiling over another modified file, from the recent files, or by a restore
// (which the save then writes: the recovered edits, not what came before the restore).
TEST_F(FileLifecycleTest, UndoAfterOpeningThenSaveKeepsTheFile) {
  const std::string a = MakeFile("a.til", 0.3);
  const std::string b = MakeFile("b.til", 0.5, kOctahedral);
  const QByteArray aBytes = FileBytes(a), bBytes = FileBytes(b);
  struct Case {
    const char* name;
    std::function<void()> open;
    QStringList asked;
    QByteArray saved;  // a.til afterwards
  };
  const Case cases[] = {
      {"at the start", [&] { ASSERT_TRUE(files_->OpenFile(FileNameText(a))); }, {}, aBytes},
      {"Load over another file",
       [&] {
         ASSERT_TRUE(files_->OpenFile(FileNameText(b)));
         AddOrbit(0.7);
         dialogs_.saveChoices = {FileDialogs::SaveChoice::Discard};
         dialogs_.openNames = {FileNameText(a)};
         files_->Load();
       },
       {"save changes to b.til", "open"},
       aBytes},
      {"Open Recent",
       [&] {
         ASSERT_TRUE(files_->OpenFile(FileNameText(a)));
         ASSERT_TRUE(files_->OpenFile(FileNameText(b)));
         files_->OpenRecent(files_->RecentFiles().value(1));
       },
       {},
       aBytes},
      {"a restore",
       [&] {
         QFile::copy(QFile::decodeName(b.c_str()), RecoveryFolder() + "/recovery-7-1.til");
         // The record as a run that loaded a.til writes it: the name and the file's state.
         const FileStamp left = StampOf(a);
         const std::string record = a + '\0' + "stamp " + std::to_string(left.device) + ' ' +
                                    std::to_string(left.inode) + ' ' + std::to_string(left.size) +
                                    ' ' + std::to_string(left.modifiedSeconds) + ' ' +
                                    std::to_string(left.modifiedNanoseconds) + '\n';
         ASSERT_EQ(
             ReplaceFileContents(LocalFileName(RecoveryFolder() + "/recovery-7-1.name"), record),
             1);
         dialogs_.restoreChoices = {FileDialogs::RestoreChoice::Restore};
         ASSERT_TRUE(files_->OfferRecovery());
       },
       {"restore a.til"},
       bBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    QDir().mkpath(RecoveryFolder());
    MakeFile("a.til", 0.3);
    dialogs_.log.clear();
    c.open();
    EXPECT_EQ(dialogs_.log, c.asked);
    EXPECT_EQ(files_->CurrentFile(), FileNameText(a));
    const QByteArray opened = TableBytes(editor_.Session().Document());
    EXPECT_FALSE(editor_.Session().History().CanUndo());
    Undo();
    EXPECT_TRUE(TableBytes(editor_.Session().Document()) == opened);
    dialogs_.log.clear();
    ASSERT_TRUE(files_->Save());
    EXPECT_EQ(dialogs_.log, QStringList{});
    EXPECT_TRUE(FileBytes(a) == c.saved);
    EXPECT_TRUE(FileBytes(b) == bBytes);
    EXPECT_FALSE(files_->IsModified());
  }
}

// A tiling loaded past the lifecycle (a script's editor.LoadTiling) is not its file's: Save
// asks for a name instead of writing it over the file.
TEST_F(FileLifecycleTest, SaveAsksForANameWhenTheTilingIsNotTheFiles) {
  const std::string a = MakeFile("a.til", 0.3);
  const std::string b = MakeFile("b.til", 0.5);
  const QByteArray aBytes = FileBytes(a);
  ASSERT_TRUE(files_->OpenFile(FileNameText(a)));
  editor_.Session().LoadTiling(b);
  files_->DocumentChanged();
  EXPECT_TRUE(files_->IsModified());
  EXPECT_FALSE(files_->Save());
  EXPECT_EQ(dialogs_.log, QStringList{"unexpected: save as"});
  EXPECT_TRUE(FileBytes(a) == aBytes);
}

// Another program saved the file since it was opened: Save asks, and No keeps that program's
// work (and the edit, still modified); Yes overwrites.
TEST_F(FileLifecycleTest, AFileChangedOnDiskIsNotOverwrittenSilently) {
  const std::string a = MakeFile("a.til", 0.3);
  const std::string theirs = MakeFile("theirs.til", 0.6);
  ASSERT_TRUE(files_->OpenFile(FileNameText(a)));
  AddOrbit(0.7);
  ASSERT_TRUE(QFile::remove(QFile::decodeName(a.c_str())));
  ASSERT_TRUE(QFile::copy(QFile::decodeName(theirs.c_str()), QFile::decodeName(a.c_str())));

  dialogs_.overwriteAnswers = {false, true};
  EXPECT_FALSE(files_->Save());
  EXPECT_TRUE(FileBytes(a) == FileBytes(theirs));
  EXPECT_TRUE(files_->IsModified());
  EXPECT_TRUE(files_->Save());
  EXPECT_TRUE(FileBytes(a) == TableBytes(editor_.Session().Document()));
  // Its own save is no change by another program.
  AddOrbit(0.8);
  EXPECT_TRUE(files_->Save());
  EXPECT_EQ(dialogs_.log, (QStringList{"changed on disk: a.til", "changed on disk: a.til"}));
  // The save question's Save asks too; No there keeps the window's tiling.
  ASSERT_EQ(ReplaceFileContents(a, FileBytes(theirs).toStdString()), 1);
  AddOrbit(0.9);
  dialogs_.log.clear();
  dialogs_.saveChoices = {FileDialogs::SaveChoice::Save};
  dialogs_.overwriteAnswers = {false};
  EXPECT_FALSE(files_->MaybeSave());
  EXPECT_EQ(dialogs_.log, (QStringList{"save changes to a.til", "changed on disk: a.til"}));
}

// A read-only file (0444 in a writable folder) is replaced only after a warning; it stays
// read-only.
TEST_F(FileLifecycleTest, AReadOnlyFileIsReplacedOnlyAfterAWarning) {
  const std::string a = MakeFile("a.til", 0.3);
  ASSERT_EQ(chmod(a.c_str(), 0444), 0);
  const QByteArray before = FileBytes(a);
  ASSERT_TRUE(files_->OpenFile(FileNameText(a)));
  AddOrbit(0.7);
  dialogs_.readOnlyAnswers = {false, true};
  EXPECT_FALSE(files_->Save());
  EXPECT_TRUE(FileBytes(a) == before);
  EXPECT_TRUE(files_->Save());
  EXPECT_TRUE(FileBytes(a) == TableBytes(editor_.Session().Document()));
  struct stat info {};
  ASSERT_EQ(stat(a.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(dialogs_.log, (QStringList{"read-only: a.til", "read-only: a.til"}));
}

// Only regular files are opened: a named pipe, a folder or a device is refused at once with
// the reason (a regression that waits on the pipe is ended by the alarm, not left hanging).
// As recent entries they are reported for what they are and leave the list, before any save
// question.
TEST_F(FileLifecycleTest, PathsThatAreNoRegularFile) {
  const std::string pipe = Path("pipe.til");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  QDir(folder_.path()).mkdir("folder.til");
  const std::string gone = MakeFile("gone.til", 0.2);
  struct Case {
    std::string path;
    QString reason;
  };
  const Case cases[] = {
      {pipe, "not a regular file (a named pipe)"},
      {Path("folder.til"), "not a regular file (a folder)"},
      {"/dev/zero", "not a regular file (a device)"},
      {gone, "the file no longer exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QString text = FileNameText(c.path);
    alarm(20);
    if (c.path != gone) {
      dialogs_.log.clear();
      EXPECT_FALSE(files_->OpenFile(text));
      EXPECT_EQ(dialogs_.log, QStringList{QString("failure: load %1: %2").arg(text, c.reason)});
    }
    // As a recent entry, with a modified tiling: no save question.
    ASSERT_TRUE(files_->OpenFile(FileNameText(MakeFile("other.til", 0.4))));
    files_->ClearRecentFiles();
    StoreRecentFiles({text, files_->CurrentFile()});
    files_ = MakeLifecycle();
    if (c.path == gone) {
      ASSERT_EQ(std::remove(gone.c_str()), 0);
    }
    AddOrbit(0.6);
    dialogs_.log.clear();
    files_->OpenRecent(text);
    alarm(0);
    EXPECT_EQ(
        dialogs_.log,
        QStringList{
            QString("failure: open %1: %2; it is taken off the recent files").arg(text, c.reason)});
    EXPECT_FALSE(files_->RecentFiles().contains(text));
    EXPECT_TRUE(files_->IsModified());
  }
}

// A name in the system's encoding that is not UTF-8 (Latin-1 "café.til" on a UTF-8 system):
// it opens from the command line's bytes and from the name a file dialog gives, Save writes
// the same file, and the recovery file keeps the name's bytes.
TEST_F(FileLifecycleTest, FileNamesInTheSystemsEncoding) {
  const std::string latin1 = MakeFile("caf\xe9.til", 0.3);
  const QString text = FileNameText(latin1);
  EXPECT_EQ(LocalFileName(text), latin1);
  EXPECT_TRUE(text.endsWith("caf" + QString(QChar(0xDCE9)) + ".til") ||
              text.endsWith(QString::fromUtf8("caf\xc3\xa9.til")))
      << qPrintable(text);
  // Qt's own decoding, as a file dialog or a drop gives the name.
  const QString dialogName = QFile::decodeName(QByteArray::fromStdString(latin1));
  EXPECT_EQ(LocalFileName(dialogName), latin1);

  for (const QString& name : {text, dialogName}) {
    ASSERT_TRUE(files_->OpenFile(name)) << dialogs_.log.join('\n').toStdString();
    EXPECT_EQ(files_->Session().File(), latin1);
  }
  AddOrbit(0.7);
  ASSERT_TRUE(files_->Save());
  EXPECT_TRUE(FileBytes(latin1) == TableBytes(editor_.Session().Document()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")),
                          std::filesystem::directory_iterator()),
            1);
  AddOrbit(0.8);
  ASSERT_TRUE(files_->WriteRecovery());
  QFile name(files_->RecoveryPath().chopped(4) + ".name");
  ASSERT_TRUE(name.open(QIODevice::ReadOnly));
  // The name's bytes, then (after a NUL no path holds) the file's state.
  EXPECT_TRUE(name.readAll().toStdString().starts_with(latin1 + '\0' + "stamp "));
  // The recent entry opens again.
  dialogs_.log.clear();
  dialogs_.saveChoices = {FileDialogs::SaveChoice::Discard};
  files_->OpenRecent(files_->RecentFiles().value(0));
  EXPECT_EQ(files_->Session().File(), latin1);
  EXPECT_FALSE(files_->IsModified());
  EXPECT_EQ(dialogs_.log, QStringList{"save changes to " + FileNameText("caf\xe9.til")});
}

// A recovery file's lock is free once its run is gone, whatever the lock file holds: empty
// (a power cut), garbage, another machine's name, or a live-looking process id. A lock held
// by a live run (another lifecycle of this very process) hides its files.
TEST_F(FileLifecycleTest, BadLockFilesDoNotHideARecoveryFile) {
  const QByteArray tiling = FileBytes(MakeFile("left.til", 0.3));
  QDir().mkpath(RecoveryFolder());
  const QByteArray locks[] = {
      "",
      QByteArray("\x01\xff garbage \x00 more", 17),
      QByteArray::number(qint64(getpid())) + "\norvalis\nanother-machine\n",
      QByteArray::number(qint64(getpid())) + " " + QByteArray(qgetenv("HOSTNAME")) + "\n",
  };
  int n = 0;
  for (const QByteArray& lock : locks) {
    const QString stem = RecoveryFolder() + QString("/recovery-1-%1").arg(++n);
    QFile til(stem + ".til"), lockFile(stem + ".lock");
    ASSERT_TRUE(til.open(QIODevice::WriteOnly) && lockFile.open(QIODevice::WriteOnly));
    til.write(tiling);
    lockFile.write(lock);
  }
  // A live run's files.
  auto live = MakeLifecycle();
  AddOrbit(0.4);
  live->DocumentChanged();
  ASSERT_TRUE(live->WriteRecovery());
  ASSERT_TRUE(QFile::exists(live->RecoveryPath()));

  dialogs_.log.clear();
  dialogs_.restoreChoices.assign(4, FileDialogs::RestoreChoice::Later);
  EXPECT_FALSE(files_->OfferRecovery());
  EXPECT_EQ(dialogs_.log, QStringList(4, "restore an untitled tiling"));
  EXPECT_EQ(FindOrphanRecoveries().size(), 4u);
  // The live run ends cleanly: its files go with it.
  const QString liveFile = live->RecoveryPath();
  live.reset();
  EXPECT_FALSE(QFile::exists(liveFile));
  EXPECT_FALSE(QFile::exists(liveFile.chopped(4) + ".lock"));
}

// A recovery file that cannot be restored is reported once, with where it went, and never
// offered again; the others are still offered.
TEST_F(FileLifecycleTest, BrokenRecoveryFilesAreOfferedOnce) {
  QDir().mkpath(RecoveryFolder());
  QFile broken(RecoveryFolder() + "/recovery-5-1.til");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("SPHERICALTILING\x01\0\0\0", 19);
  broken.close();
  dialogs_.restoreChoices = {FileDialogs::RestoreChoice::Restore};
  EXPECT_FALSE(files_->OfferRecovery());
  ASSERT_EQ(dialogs_.log.size(), 2);
  EXPECT_EQ(dialogs_.log[0], "restore an untitled tiling");
  EXPECT_TRUE(dialogs_.log[1].contains("the file ends inside its header; it is moved to"))
      << dialogs_.log[1].toStdString();
  EXPECT_TRUE(QFile::exists(BrokenRecoveryFolder() + "/recovery-5-1.til"));
  EXPECT_FALSE(QFile::exists(broken.fileName()));
  EXPECT_EQ(editor_.Session().Document().pointCount(), 0);
  EXPECT_FALSE(files_->IsModified());

  dialogs_.log.clear();
  EXPECT_FALSE(MakeLifecycle()->OfferRecovery());
  EXPECT_EQ(dialogs_.log, QStringList{});
}

// A lock file that this run cannot take hides nothing: unless a running editor holds it,
// the recovery file is offered (its lock put right on the way), and when it cannot be put
// right the start-up says why, naming the files. A live run's lock stays respected, even
// one made read-only.
TEST_F(FileLifecycleTest, ALockThatCannotBeTakenDoesNotHideTheRecoveryFile) {
  const QByteArray tiling = FileBytes(MakeFile("left.til", 0.3));
  const std::string elsewhere = Path("elsewhere");
  ASSERT_EQ(ReplaceFileContents(elsewhere, "1 other\n"), 1);
  struct Case {
    const char* name;
    std::function<bool(const std::string& lock)> make;
  };
  const Case cases[] = {
      {"a folder",
       [](const std::string& lock) {
         return mkdir(lock.c_str(), 0700) == 0 && ReplaceFileContents(lock + "/inside", "x") == 1;
       }},
      {"a named pipe", [](const std::string& lock) { return mkfifo(lock.c_str(), 0600) == 0; }},
      {"a link to nothing",
       [](const std::string& lock) { return symlink("gone.lock", lock.c_str()) == 0; }},
      {"a link to a file",
       [&](const std::string& lock) { return symlink(elsewhere.c_str(), lock.c_str()) == 0; }},
      {"read-only",
       [](const std::string& lock) {
         return ReplaceFileContents(lock, "1 host\n") == 1 && chmod(lock.c_str(), 0444) == 0;
       }},
      {"another user's",
       [](const std::string& lock) {
         // Only the superuser can give a file away; as anyone else it is a file of one's own.
         return ReplaceFileContents(lock, "1 host\n") == 1 && chmod(lock.c_str(), 0600) == 0 &&
                (geteuid() != 0 || chown(lock.c_str(), 65534, 65534) == 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(RecoveryFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(RecoveryFolder()));
    const QString stem = RecoveryFolder() + "/recovery-1-1";
    ASSERT_EQ(ReplaceFileContents(LocalFileName(stem + ".til"), tiling.toStdString()), 1);
    ASSERT_TRUE(c.make(LocalFileName(stem + ".lock")));
    dialogs_.log.clear();
    dialogs_.restoreChoices = {FileDialogs::RestoreChoice::Later};
    EXPECT_FALSE(files_->OfferRecovery());
    EXPECT_EQ(dialogs_.log, QStringList{"restore an untitled tiling"});
    // Put right: the next start finds a lock of its own kind, and offers the file again.
    EXPECT_TRUE(QFileInfo(stem + ".lock").isFile() && !QFileInfo(stem + ".lock").isSymLink());
    EXPECT_EQ(FindOrphanRecoveries().size(), 1u);
    EXPECT_EQ(FileBytes(elsewhere), QByteArray("1 other\n"));
  }

  // A live run whose lock was made read-only is still running: its file is not offered.
  QDir(RecoveryFolder()).removeRecursively();
  auto live = MakeLifecycle();
  AddOrbit(0.4);
  ASSERT_TRUE(live->WriteRecovery());
  const QString liveLock = live->RecoveryPath().chopped(4) + ".lock";
  ASSERT_EQ(chmod(LocalFileName(liveLock).c_str(), 0444), 0);
  EXPECT_TRUE(FindOrphanRecoveries().empty());
  live.reset();

  // A lock folder that cannot be moved aside (a file where the broken folder would go): the
  // start says so, naming the recovery file and its lock, and the files stay.
  QDir(RecoveryFolder()).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(RecoveryFolder() + "/recovery-2-1.lock/inside"));
  const QString stuck = RecoveryFolder() + "/recovery-2-1.til";
  ASSERT_EQ(ReplaceFileContents(LocalFileName(stuck), tiling.toStdString()), 1);
  ASSERT_EQ(ReplaceFileContents(LocalFileName(BrokenRecoveryFolder()), "in the way"), 1);
  dialogs_.log.clear();
  EXPECT_FALSE(files_->OfferRecovery());
  ASSERT_EQ(dialogs_.log.size(), 1);
  EXPECT_TRUE(
      dialogs_.log[0].startsWith("failure: offer the recovery file " + stuck + ": its lock"))
      << dialogs_.log[0].toStdString();
  EXPECT_TRUE(dialogs_.log[0].contains("recovery-2-1.lock (not a regular file (a folder))"))
      << dialogs_.log[0].toStdString();
  EXPECT_TRUE(QFile::exists(stuck));
}

// A .name record longer than any path is refused unread, however long (a sparse file of
// gigabytes is never read into memory): the recovery file goes to the broken folder with the
// reason. A name of the longest length a path can have is offered.
TEST_F(FileLifecycleTest, ANameRecordLongerThanAPathIsMovedAside) {
  const QByteArray tiling = FileBytes(MakeFile("left.til", 0.3));
  struct Case {
    const char* name;
    std::int64_t size;  // bytes of the name record, all 'a' but a leading '/'
    bool sparse;
    const char* says;  // "" when offered
  };
  const Case cases[] = {
      {"the longest path", std::int64_t(kMaxRecordedNameBytes), false, ""},
      {"a byte more", std::int64_t(kMaxRecordedNameBytes) + 1, false, "a name of 4096 bytes"},
      {"a megabyte", 1 << 20, false, "1048576 bytes long"},
      {"a sparse 2 GB", std::int64_t(2) << 30, true, "2147483648 bytes long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(RecoveryFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(RecoveryFolder()));
    const QString stem = RecoveryFolder() + "/recovery-3-1";
    ASSERT_EQ(ReplaceFileContents(LocalFileName(stem + ".til"), tiling.toStdString()), 1);
    const std::string name = LocalFileName(stem + ".name");
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    if (c.sparse) {
      ASSERT_EQ(ftruncate(fd, c.size), 0);
    } else {
      const std::string bytes = "/" + std::string(std::size_t(c.size - 1), 'a');
      ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    close(fd);
    dialogs_.log.clear();
    dialogs_.restoreChoices = {FileDialogs::RestoreChoice::Later};
    EXPECT_FALSE(files_->OfferRecovery());
    ASSERT_EQ(dialogs_.log.size(), 1);
    if (*c.says == '\0') {
      EXPECT_TRUE(dialogs_.log[0].startsWith("restore aaaa"))
          << dialogs_.log[0].left(80).toStdString();
      continue;
    }
    EXPECT_TRUE(dialogs_.log[0].startsWith("failure: restore " + stem + ".til: its name record"))
        << dialogs_.log[0].toStdString();
    EXPECT_TRUE(dialogs_.log[0].contains(c.says)) << dialogs_.log[0].toStdString();
    EXPECT_TRUE(dialogs_.log[0].contains("; it is moved to")) << dialogs_.log[0].toStdString();
    EXPECT_TRUE(QFile::exists(BrokenRecoveryFolder() + "/recovery-3-1.til"));
    EXPECT_FALSE(QFile::exists(stem + ".til"));
  }
}

// Run 1 edits a.til and is killed; another program saves a.til; run 2 restores the work, and
// Ctrl+S asks before it overwrites the newer file. Unchanged, it saves without a question; a
// recovery file of an older version, whose record holds the name alone, asks.
TEST_F(FileLifecycleTest, ARestoreKeepsTheChangedOnDiskQuestion) {
  struct Case {
    const char* name;
    bool theyWrite;     // another program saves a.til between the runs
    bool nameAlone;     // the record as versions without stamps wrote it
    QStringList asked;  // by run 2's Ctrl+S, answered No
  };
  const Case cases[] = {
      {"changed since", true, false, {"changed on disk: a.til"}},
      {"unchanged", false, false, {}},
      {"an older record", false, true, {"changed on disk: a.til"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string a = MakeFile("a.til", 0.3);
    ASSERT_TRUE(files_->OpenFile(FileNameText(a)));
    AddOrbit(0.6);
    files_->KeepForNextRun();
    const QString kept = files_->RecoveryPath();
    files_.reset();
    if (c.nameAlone) {
      ASSERT_EQ(ReplaceFileContents(LocalFileName(kept.chopped(4) + ".name"), a), 1);
    }
    if (c.theyWrite) {
      ASSERT_EQ(ReplaceFileContents(a, FileBytes(MakeFile("b.til", 0.5)).toStdString()), 1);
    }
    const QByteArray onDisk = FileBytes(a);

    Editor next;
    next.Start(PixelFormatRequest{}, 200, 100, 1.0);
    FileLifecycle restarted(next, dialogs_, {}, {});
    dialogs_.restoreChoices = {FileDialogs::RestoreChoice::Restore};
    ASSERT_TRUE(restarted.OfferRecovery());
    dialogs_.log.clear();
    dialogs_.overwriteAnswers = {false};
    EXPECT_EQ(restarted.Save(), c.asked.isEmpty());
    EXPECT_EQ(dialogs_.log, c.asked);
    EXPECT_EQ(FileBytes(a) == onDisk, !c.asked.isEmpty());
    // The restored run's own recovery file carries the state on, for a crash after it.
    if (!c.asked.isEmpty()) {
      restarted.WriteRecovery();
      const QByteArray record = FileBytes(restarted.RecoveryPath().chopped(4) + ".name");
      EXPECT_EQ(record.contains('\0'), !c.nameAlone);
    }
    dialogs_.saveChoices = {FileDialogs::SaveChoice::Discard};
    restarted.Close();
  }
}

// Recovery writes that fail are shown every time in the status bar and once as a warning;
// the edit stays modified.
TEST_F(FileLifecycleTest, AnUnwritableRecoveryFolderIsShown) {
  // Something in the way of the folder stops even the superuser.
  QDir().mkpath(QFileInfo(RecoveryFolder()).path());
  QFile inTheWay(RecoveryFolder());
  ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
  inTheWay.close();
  AddOrbit(0.3);
  EXPECT_FALSE(files_->WriteRecovery());
  AddOrbit(0.4);
  EXPECT_FALSE(files_->WriteRecovery());
  ASSERT_EQ(dialogs_.log.size(), 2);
  EXPECT_TRUE(dialogs_.log[0].startsWith("recovery failure: cannot create the recovery folder"))
      << dialogs_.log[0].toStdString();
  EXPECT_EQ(dialogs_.warnings, 1);
  EXPECT_TRUE(files_->IsModified());
  QFile::remove(RecoveryFolder());
}

// A termination signal's answer: the modified tiling is written at once and stays for the
// next start, which offers it; a clean end leaves nothing.
TEST_F(FileLifecycleTest, KeptForTheNextRunAfterATerminationSignal) {
  const std::string a = MakeFile("a.til", 0.3);
  ASSERT_TRUE(files_->OpenFile(FileNameText(a)));
  AddOrbit(0.6);
  const QByteArray edited = TableBytes(editor_.Session().Document());
  files_->KeepForNextRun();
  const QString kept = files_->RecoveryPath();
  files_.reset();
  EXPECT_TRUE(FileBytes(kept) == edited);

  Editor next;
  next.Start(PixelFormatRequest{}, 200, 100, 1.0);
  FileLifecycle restarted(next, dialogs_, {}, {});
  dialogs_.log.clear();
  dialogs_.restoreChoices = {FileDialogs::RestoreChoice::Restore};
  ASSERT_TRUE(restarted.OfferRecovery());
  EXPECT_EQ(dialogs_.log, QStringList{"restore a.til"});
  EXPECT_TRUE(TableBytes(next.Session().Document()) == edited);
  EXPECT_EQ(restarted.Session().File(), a);
  EXPECT_TRUE(restarted.IsModified());
  EXPECT_FALSE(QFile::exists(kept));
  dialogs_.saveChoices = {FileDialogs::SaveChoice::Discard};
  ASSERT_TRUE(restarted.Close());
  EXPECT_TRUE(QDir(RecoveryFolder()).entryList({"*.til"}, QDir::Files).isEmpty());
}

// A settings file that is a named pipe would block the start in QSettings: it is left alone
// with a message, and settings go elsewhere for the run.
TEST_F(FileLifecycleTest, ASettingsFileThatIsAPipeIsNotRead) {
  const QString path = SettingsFilePath();
  QFile::remove(path);
  QDir().mkpath(QFileInfo(path).path());
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
  alarm(20);
  const QString problem = GuardSettingsFile();
  QSettings(kSettingsOrganisation, kSettingsApplication).setValue("probe", 1);
  EXPECT_EQ(QSettings(kSettingsOrganisation, kSettingsApplication).value("probe").toInt(), 1);
  alarm(0);
  EXPECT_TRUE(problem.contains("not a regular file (a named pipe)")) << problem.toStdString();
  QFile::remove(path);
}

}  // namespace
}  // namespace orvalis

int main(int argc, char** argv) {
  // Settings, recent files and recovery files of the run lie in a temporary home.
  orvalis::testing::TemporaryHome home;
  if (!home.IsValid()) return 1;
  QCoreApplication application(argc, argv);
  QCoreApplication::setOrganizationName(orvalis::kSettingsOrganisation);
  QCoreApplication::setApplicationName(orvalis::kSettingsApplication);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
