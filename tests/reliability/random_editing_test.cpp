// Random editing: seeded sequences of every document operation and editing command, with
// Undo and Redo among them, the document checked after every step.
//
// Each seed drives a few thousand steps chosen at random among the editing operations (as
// the keys, the mouse and the menus call them), the walk and both region fills, raising,
// New, saving and loading (the document's own tiling and other random tilings), and filling
// a table to its capacity. Indices come mostly from the entries that exist, sometimes from
// selections remembered from earlier steps (stale after deletes, raises, fills and loads) and
// sometimes from just outside the tables. Every step is a step of an edit history, and now and
// then one is undone or redone: that must give back the document bit for bit as it was before
// or after the step. Between the edits the tiling's file session opens files, starts new
// tilings, restores, saves and saves as, as the File menu does, and now and then a load or New
// goes past the session (as a script may): each of them starts a new history that no Undo
// leaves, and Save must never write a tiling under a file name that is not its own. After
// every step the document must be sound, and
// its line blocks whole unless a single-line operation has run since the last fresh start.
// Operations that must refuse (a stale index, a fill whose walk does not close) must leave
// the document exactly as it was.
//
// Environment: ORVALIS_RANDOM_EDIT_SEEDS (number of seeds, default 8),
// ORVALIS_RANDOM_EDIT_STEPS (steps per seed, default 1500), ORVALIS_RANDOM_EDIT_FIRST_SEED
// (default 1) for longer or other runs; ORVALIS_RANDOM_EDIT_TRACE=1 prints every step.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "edit/commands.h"
#include "edit/file_session.h"
#include "edit/history.h"
#include "geometry/symmetry_kind.h"
#include "io/slide_export.h"
#include "io/tiling_file.h"
#include "model/document_invariants.h"
#include "support/test_support.h"
#include "surface/region_fill.h"

namespace orvalis {
namespace {

using testing::EnvironmentNumber;

// A private folder for saves, in memory where /dev/shm exists: saving syncs to the disk.
class SaveFolder {
 public:
  SaveFolder() {
    struct stat info {};
    const char* tmp = std::getenv("TMPDIR");
    std::string root =
        stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && access("/dev/shm", W_OK) == 0
            ? "/dev/shm"
            : (tmp && *tmp ? tmp : "/tmp");
    std::string pattern = root + "/orvalis-random-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~SaveFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  bool Ok() const { return !path_.empty(); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The part of the document a tiling file holds: kind, user tables and face colours.
std::string StoredPart(const TilingDocument& d) {
  std::string bytes;
  FormatTiling(d, bytes);
  return bytes;
}

class RandomEditor {
 public:
  RandomEditor(unsigned seed, const SaveFolder& folder)
      : rng_(seed),
        folder_(folder),
        document_(testing::MakeDocument(SymmetryKinds()[seed % SymmetryKinds().size()].value)) {}

  // Runs steps steps; stops at the first failure (reported through gtest).
  void Run(long steps) {
    for (step_ = 0; step_ < steps; ++step_) {
      const int pick = Uniform(0, 99);
      if (pick < 5) {
        Undo();
      } else if (pick < 8) {
        Undo(true);
      } else if (pick < 12 && !nested_) {
        FileStep();
      } else {
        RecordedStep();
      }
      if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
      Check();
      if (::testing::Test::HasFatalFailure() || ::testing::Test::HasNonfatalFailure()) return;
    }
  }

  long StepsRun() const { return step_; }

 private:
  // A step of the history: kept when it changed the document, with the document's print
  // before it, which its Undo must give back.
  void RecordedStep() {
    const std::string before = DocumentStateBytes(D());
    edits_.Begin(D(), "step");
    Step();
    if (!edits_.End(D())) return;
    undoPrints_.push_back(before);
    redoPrints_.clear();
    // The history drops its oldest steps beyond its budget.
    while (undoPrints_.size() > edits_.UndoCount())
      undoPrints_.erase(undoPrints_.begin());
  }

  // Undo (or Redo): the document must come back as it was before (or after) the step.
  void Undo(bool redo = false) {
    Note(redo ? "Redo" : "Undo");
    std::vector<std::string>& from = redo ? redoPrints_ : undoPrints_;
    std::vector<std::string>& to = redo ? undoPrints_ : redoPrints_;
    const std::string now = DocumentStateBytes(D());
    const bool done = redo ? edits_.Redo(D()) : edits_.Undo(D());
    ASSERT_EQ(done, !from.empty()) << History();
    if (!done) return;
    EXPECT_TRUE(DocumentStateBytes(D()) == from.back())
        << (redo ? "Redo" : "Undo") << " did not restore the document\n"
        << History();
    from.pop_back();
    to.push_back(now);
    // The state brought back may have single lines from before the last fresh start.
    wholeBlocks_ = false;
  }

  TilingDocument& D() { return *document_; }

  // --- The tiling's file ------------------------------------------------------------------
  //
  // Every start of the history (a load, New or restore, through the session or past it) begins
  // a new lineage of tilings; the session's file belongs to the lineage that opened, restored
  // or saved it. A save under the file's own name must come from that lineage.

  void FileStep() {
    static const char* const kNames[] = {"first.til", "second.til", "third.til"};
    const std::string name = folder_.File(kNames[Uniform(0, 2)]);
    std::string reason;
    switch (Uniform(0, 6)) {
      case 0: {
        // A file another program wrote, or one saved earlier.
        if (Chance(0.5) || !std::filesystem::exists(name)) WriteOtherTiling(name);
        Note("session: open " + name);
        ASSERT_EQ(session_.Open(D(), selection_, edits_, name, &reason), 1) << reason;
        NewLineage(true);
        EXPECT_FALSE(session_.IsModified(edits_));
        break;
      }
      case 1: {
        const bool octahedral = Chance(0.5);
        Note(octahedral ? "session: New octahedral" : "session: New icosahedral");
        session_.New(D(), selection_, edits_, octahedral ? kOctahedral : kIcosahedral);
        NewLineage(true);
        wholeBlocks_ = true;
        break;
      }
      case 2:
      case 3:
        SaveToOwnFile();
        break;
      case 4: {
        Note("session: save as " + name);
        ASSERT_EQ(session_.SaveAs(D(), edits_, name, &reason), 1) << reason;
        fileLineage_ = lineage_;
        EXPECT_EQ(ReadBytes(name), StoredPart(D()));
        break;
      }
      case 5: {
        WriteOtherTiling(name);
        const std::string original = Chance(0.3) ? "" : folder_.File(kNames[Uniform(0, 2)]);
        Note("session: restore " + name + " as " + (original.empty() ? "untitled" : original));
        ASSERT_EQ(session_.Restore(D(), selection_, edits_, name, original, {}, &reason), 1)
            << reason;
        NewLineage(true);
        EXPECT_TRUE(session_.IsModified(edits_));
        break;
      }
      default: {
        // Past the session: the tiling is no longer its file's.
        if (Chance(0.5)) {
          WriteOtherTiling(name);
          Note("open past the session " + name);
          ASSERT_EQ(OpenTiling(D(), selection_, edits_, name, &reason), 1) << reason;
        } else {
          Note("New past the session");
          StartNewTiling(D(), selection_, edits_, Chance(0.5) ? kOctahedral : kIcosahedral);
        }
        NewLineage(false);
        EXPECT_FALSE(session_.HasOwnFile(edits_));
        EXPECT_TRUE(session_.IsModified(edits_));
        break;
      }
    }
  }

  // After a start of the history: nothing to undo or redo, and the tiling a lineage of its own.
  void NewLineage(bool session) {
    EXPECT_FALSE(edits_.CanUndo() || edits_.CanRedo()) << "a start of the history left steps";
    undoPrints_.clear();
    redoPrints_.clear();
    lineage_ = ++lineages_;
    if (session) fileLineage_ = lineage_;
    wholeBlocks_ = false;
  }

  // Ctrl+S: written only when the session has a file and the tiling is that file's, and then
  // exactly the tiling; refused otherwise, with no file touched.
  void SaveToOwnFile() {
    Note("session: save " + session_.File());
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* n : {"first.til", "second.til", "third.til"})
      files.emplace_back(folder_.File(n), ReadBytes(folder_.File(n)));
    std::string reason;
    const int saved = session_.SaveToOwnFile(D(), edits_, &reason);
    const bool own = !session_.File().empty() && lineage_ == fileLineage_;
    ASSERT_EQ(saved, own ? 1 : 0) << "lineage " << lineage_ << ", the file's " << fileLineage_
                                  << ": " << reason << "\nlast steps:\n"
                                  << History();
    for (const auto& [path, bytes] : files) {
      if (saved == 1 && path == session_.File()) {
        EXPECT_TRUE(ReadBytes(path) == StoredPart(D())) << "Save wrote something else";
      } else {
        EXPECT_TRUE(ReadBytes(path) == bytes) << "Save wrote " << path << "\nlast steps:\n"
                                              << History();
      }
    }
    if (saved == 1) {
      EXPECT_FALSE(session_.IsModified(edits_));
    }
  }

  // Another tiling, made by a short random run, written to path.
  void WriteOtherTiling(const std::string& path) {
    RandomEditor other(unsigned(rng_()), folder_);
    other.nested_ = true;
    other.Run(Uniform(0, 30));
    std::string reason;
    ASSERT_EQ(WriteTiling(other.D(), path, &reason), 1) << reason;
  }

  static std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      char buffer[65536];
      std::size_t got;
      while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
      std::fclose(file);
    }
    return bytes;
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }

  void Note(const std::string& what) {
    history_.push_back("step " + std::to_string(step_) + ": " + what);
    if (trace_) std::fprintf(stderr, "%s\n", history_.back().c_str());
    if (history_.size() > 25) history_.pop_front();
  }

  std::string History() const {
    std::string out;
    for (const std::string& line : history_)
      out += "  " + line + "\n";
    return out;
  }

  void Check() {
    const std::string problem = CheckDocumentInvariants(D());
    ASSERT_TRUE(problem.empty()) << problem << "\nlast steps:\n" << History();
    if (wholeBlocks_) {
      const std::string blocks = CheckLineBlocks(D());
      ASSERT_TRUE(blocks.empty()) << blocks << "\nlast steps:\n" << History();
    }
  }

  // Fails unless the document is still in the state before holds.
  void ExpectUnchanged(const std::string& before, const std::string& what) {
    EXPECT_TRUE(DocumentStateBytes(D()) == before) << what << " changed the document\nlast steps:\n"
                                                   << History();
  }

  // --- Arguments ------------------------------------------------------------------------

  // An index: mostly one of count entries from low, sometimes a remembered selection, the
  // entry just outside either end, NoIndex or anything at all.
  std::int32_t Index(std::int32_t low, std::int32_t count) {
    const int mode = Uniform(0, 19);
    if (mode < 14 && count > 0) return low + Uniform(0, count - 1);
    if (mode < 16 && !remembered_.empty()) {
      return remembered_[std::size_t(Uniform(0, int(remembered_.size()) - 1))];
    }
    switch (mode % 5) {
      case 0:
        return low - 1;
      case 1:
        return low + count;
      case 2:
        return NoIndex;
      case 3:
        return std::int32_t(rng_());
      default:
        return low + count + Uniform(1, 100);
    }
  }
  std::int32_t AnyPoint() {
    return Index(-D().meshPointCount(), D().meshPointCount() + D().pointCount());
  }
  std::int32_t UserPoint() { return Index(0, D().pointCount()); }
  std::int32_t AnyLine() { return Index(0, D().lineCount()); }
  std::int32_t AnyTriangle() { return Index(0, D().triangleCount()); }
  std::int32_t AnyFace() { return Index(0, D().faceCount()); }

  // Keeps an index as a selection that later steps may use when it has gone stale.
  void Remember(std::int32_t index) {
    if (remembered_.size() < 16) {
      remembered_.push_back(index);
    } else {
      remembered_[std::size_t(Uniform(0, 15))] = index;
    }
  }

  // A direction: mostly anywhere on the sphere, sometimes on or next to a mesh point (on a
  // symmetry axis an orbit has coinciding members; next to one, ties and short lines).
  Vector3 Direction() {
    const int mode = Uniform(0, 9);
    if (mode < 7 || D().meshPointCount() == 0) {
      std::normal_distribution<double> normal;
      Vector3 v{float(normal(rng_)), float(normal(rng_)), float(normal(rng_))};
      if (v.Normalize() == 0.0) v = {0.0f, 1.0f, 0.0f};
      return v;
    }
    Vector3 v = D().Point(-Uniform(1, D().meshPointCount())).base;
    if (mode == 9) return v;
    std::uniform_real_distribution<double> small(-1e-3, 1e-3);
    v = {float(v.x + small(rng_)), float(v.y + small(rng_)), float(v.z + small(rng_))};
    v.Normalize();
    return v;
  }

  float Weight() { return Chance(0.8) ? 1.0f : float(Uniform(50, 200)) / 100.0f; }

  // --- Steps ----------------------------------------------------------------------------

  void Step() {
    TilingDocument& d = D();
    const int op = Uniform(0, 99);
    if (op < 12) {
      const Vector3 p = Direction();
      const std::int32_t before = d.pointCount();
      const std::string print =
          d.pointCount() + d.Group().order >= kMaxUserPoints ? DocumentStateBytes(d) : "";
      const std::int32_t s = d.InsertPointOrbit(p, Weight());
      Note("InsertPointOrbit -> " + std::to_string(s));
      if (s == NoIndex) {
        EXPECT_FALSE(print.empty()) << "an orbit was refused below capacity";
        ExpectUnchanged(print, "a refused InsertPointOrbit");
      } else {
        EXPECT_EQ(d.pointCount(), before + d.Group().order);
        EXPECT_EQ(s % d.Group().order, 0);
        Remember(s + Uniform(0, d.Group().order - 1));
      }
    } else if (op < 18) {
      const std::int32_t i = UserPoint();
      Note("MovePointOrbit(" + std::to_string(i) + ")");
      Refusable(!d.IsOrbitPoint(i), "MovePointOrbit", [&] { d.MovePointOrbit(i, Direction()); });
    } else if (op < 23) {
      // The Delete key in point mode.
      const std::int32_t i = UserPoint();
      Note("delete orbit of " + std::to_string(i));
      Selection s;
      s.selectedPoint = i;
      Refusable(!d.IsOrbitPoint(i), "deleting an orbit", [&] { DeleteSelectedOrbit(d, s); });
    } else if (op < 29) {
      // A completed grab: onto another orbit's member or onto the mesh.
      const std::int32_t g = UserPoint();
      const bool ontoMesh = Chance(0.4);
      const std::int32_t j = ontoMesh ? NoIndex : UserPoint();
      Note("grab " + std::to_string(g) +
           (ontoMesh ? " onto the mesh" : " onto " + std::to_string(j)));
      // A click on a point of the grabbed orbit itself snaps it too; a click on a single
      // point leaves the grab waiting.
      const bool refused = !d.IsOrbitPoint(g) || (!ontoMesh && j >= 0 && !d.IsOrbitPoint(j));
      Selection s;
      s.grabMode = 1;
      s.grabbedPoint = g;
      Refusable(refused, "a grab", [&] { CompleteGrab(d, s, j); });
    } else if (op < 31) {
      const std::int32_t g = UserPoint();
      const std::int32_t j = UserPoint();
      Note("MergePointOrbits(" + std::to_string(g) + ", " + std::to_string(j) + ")");
      d.MergePointOrbits(g, j);
    } else if (op < 33) {
      const std::int32_t g = UserPoint();
      Note("SnapOrbitToMesh(" + std::to_string(g) + ")");
      d.SnapOrbitToMesh(g);
    } else if (op < 35) {
      const std::int32_t a = AnyPoint();
      const std::int32_t b = AnyPoint();
      Note("ReplacePointIndex(" + std::to_string(a) + ", " + std::to_string(b) + ")");
      if (d.IsPointIndex(a) && d.IsPointIndex(b) && a != b) wholeBlocks_ = false;
      d.ReplacePointIndex(a, b);
    } else if (op < 38) {
      Note("AppendPoint");
      Remember(d.AppendPoint(Direction(), Weight()));
    } else if (op < 40) {
      const std::int32_t a = AnyPoint();
      const std::int32_t b = AnyPoint();
      Note("AppendLine(" + std::to_string(a) + ", " + std::to_string(b) + ")");
      if (d.AppendLine(a, b) != NoIndex) wholeBlocks_ = false;
    } else if (op < 50) {
      // Mostly between orbit members, now and then to a mesh point or from one.
      const std::int32_t a = Chance(0.85) ? UserPoint() : AnyPoint();
      const std::int32_t b = Chance(0.7) ? UserPoint() : AnyPoint();
      const std::int32_t l = d.AddLineOrbit(a, b);
      Note("AddLineOrbit(" + std::to_string(a) + ", " + std::to_string(b) + ") -> " +
           std::to_string(l));
      if (l != NoIndex) Remember(l + Uniform(0, d.Group().order - 1));
    } else if (op < 52) {
      const std::int32_t l = AnyLine();
      Note("DeleteLine(" + std::to_string(l) + ")");
      if (d.IsLineIndex(l)) wholeBlocks_ = false;
      Refusable(!d.IsLineIndex(l), "DeleteLine", [&] { d.DeleteLine(l); });
    } else if (op < 55) {
      const std::int32_t l = AnyLine();
      Note("DeleteLineOrbit(" + std::to_string(l) + ")");
      Refusable(!d.IsLineIndex(l), "DeleteLineOrbit", [&] { d.DeleteLineOrbit(l); });
    } else if (op < 57) {
      const std::int32_t p = UserPoint();
      Note("DeleteLinesOfOrbit(" + std::to_string(p) + ")");
      Refusable(!d.IsOrbitPoint(p), "DeleteLinesOfOrbit", [&] { d.DeleteLinesOfOrbit(p); });
    } else if (op < 58) {
      Note("RemoveDegenerateLines");
      d.RemoveDegenerateLines();
    } else if (op < 62) {
      const std::int32_t a = AnyPoint(), b = AnyPoint(), c = AnyPoint();
      const std::int32_t f = Chance(0.9) ? AnyFace() : Uniform(0, kMaxFaces);
      Note("AppendTriangle(" + std::to_string(a) + ", " + std::to_string(b) + ", " +
           std::to_string(c) + ", " + std::to_string(f) + ")");
      Remember(d.AppendTriangle(a, b, c, f));
    } else if (op < 64) {
      const std::int32_t t = AnyTriangle();
      Note("DeleteTriangle(" + std::to_string(t) + ")");
      Refusable(!d.IsTriangleIndex(t), "DeleteTriangle", [&] { d.DeleteTriangle(t); });
    } else if (op < 65) {
      const std::int32_t p = UserPoint();
      Note("DeleteTrianglesOfOrbit(" + std::to_string(p) + ")");
      Refusable(!d.IsOrbitPoint(p), "DeleteTrianglesOfOrbit", [&] { d.DeleteTrianglesOfOrbit(p); });
    } else if (op < 66) {
      const std::int32_t f = AnyFace();
      Note("DeleteTrianglesOfFace(" + std::to_string(f) + ")");
      d.DeleteTrianglesOfFace(f);
    } else if (op < 69) {
      Note("AppendFaceColor");
      Remember(
          d.AppendFaceColor(std::uint8_t(rng_()), std::uint8_t(rng_()), std::uint8_t(rng_()), 255));
    } else if (op < 70) {
      // The Faces dialog's Delete Face: the face's triangles, then the face.
      const std::int32_t f = AnyFace();
      Note("delete face " + std::to_string(f));
      Selection s;
      s.currentFace = f;
      Refusable(!d.IsFaceIndex(f), "Delete Face", [&] { DeleteCurrentFace(d, s); });
    } else if (op < 71) {
      const std::int32_t a = AnyFace(), b = AnyFace();
      Note("RenumberFace(" + std::to_string(a) + ", " + std::to_string(b) + ")");
      d.RenumberFace(a, b);
    } else if (op < 74) {
      const std::int32_t f = AnyFace();
      Note("RaiseCurrentFace(" + std::to_string(f) + ")");
      Selection s;
      s.currentFace = f;
      Refusable(!d.IsFaceIndex(f), "RaiseCurrentFace", [&] { Remember(RaiseSelectedFace(d, s)); });
    } else if (op < 86) {
      Walk();
    } else if (op < 88 && Chance(0.3)) {
      ChangeToAnyGroup();
    } else if (op < 88) {
      const SymmetryKind& kind = SymmetryKinds()[std::size_t(Uniform(0, 6))];
      Note(std::string("New ") + kind.symbol);
      Selection s;
      NewTiling(d, s, kind.value);
      wholeBlocks_ = true;
    } else if (op < 93) {
      SaveAndLoad();
    } else if (op < 96) {
      LoadOtherTiling();
    } else if (op < 97) {
      FillATable();
    } else {
      std::string text;
      Note("FormatSlide");
      FormatSlide(d, text);
    }
  }

  // Runs an operation that must change nothing when refused is set.
  template <typename Operation>
  void Refusable(bool refused, const char* what, Operation operation) {
    if (!refused) {
      operation();
      return;
    }
    const std::string before = DocumentStateBytes(D());
    operation();
    ExpectUnchanged(before, std::string(what) + " with a stale index");
  }

  // The walk and what lines mode does with it: N, T, F and C from a picked line and end.
  void Walk() {
    TilingDocument& d = D();
    std::int32_t line = AnyLine();
    std::int32_t point = d.IsLineIndex(line) && Chance(0.9)
                             ? (Chance(0.5) ? d.lines()[line].end0 : d.lines()[line].end1)
                             : AnyPoint();
    const bool valid = d.IsLineIndex(line) && d.IsPointIndex(point);
    const std::int32_t face = Chance(0.95) ? AnyFace() : Uniform(0, kMaxFaces);
    const std::string start = "(" + std::to_string(line) + ", " + std::to_string(point) +
                              ") face " + std::to_string(face);
    switch (Uniform(0, 4)) {
      case 0: {
        const int steps = Uniform(1, 12);
        Note("walk " + std::to_string(steps) + " steps from " + start);
        const std::string before = DocumentStateBytes(d);
        for (int k = 0; k < steps; ++k)
          WalkNextLine(d, line, point);
        ExpectUnchanged(before, "walking");
        if (valid) {
          EXPECT_TRUE(d.IsLineIndex(line) && d.IsPointIndex(point))
              << "the walk left the tables: (" << line << ", " << point << ")";
          Remember(line);
        }
        break;
      }
      case 1: {
        Note("walk triangle from " + start);
        const std::int32_t t = AppendWalkTriangle(d, line, point);
        EXPECT_EQ(line, NoIndex);
        EXPECT_EQ(point, NoIndex);
        Remember(t);
        break;
      }
      case 3: {
        Note("two-colour fill from " + start);
        const std::string before = DocumentStateBytes(d);
        const std::int32_t triangles = d.triangleCount();
        const std::int32_t faces = d.faceCount();
        Selection s;
        s.selectedLine = line;
        s.selectedPoint = point;
        s.currentFace = face;
        const FillReport report = FillSelectedRegionInTwoColours(d, s);
        if (report.added == 0) {
          ExpectUnchanged(before, "a two-colour fill that added nothing");
          break;
        }
        EXPECT_TRUE(valid) << "a two-colour fill from a stale state filled";
        EXPECT_EQ(report.added, d.triangleCount() - triangles);
        std::int32_t other = 0;
        for (std::int32_t t = triangles; t < d.triangleCount(); ++t) {
          const std::int32_t f = d.triangles()[t].face;
          EXPECT_TRUE(f == face || f == face + 1) << "triangle " << t << " in face " << f;
          other += f == face + 1;
        }
        EXPECT_EQ(other, report.addedOther);
        EXPECT_EQ(d.faceCount(), other > 0 && face + 1 == faces ? faces + 1 : faces);
        Remember(d.triangleCount() - 1);
        break;
      }
      default: {
        const bool hull = Chance(0.5);
        const bool images = Chance(0.3);
        Note(std::string(hull ? "hull fill from " : "tessellation fill from ") + start +
             (images ? " with images" : ""));
        const std::string before = DocumentStateBytes(d);
        const std::int32_t triangles = d.triangleCount();
        Selection s;
        s.selectedLine = line;
        s.selectedPoint = point;
        s.currentFace = face;
        const FillStatus status =
            FillSelectedRegion(d, s, hull ? FillMethod::Hull : FillMethod::Tessellation, images)
                .status;
        if (status != FillStatus::Filled) {
          ExpectUnchanged(before, "a fill that did not fill");
        } else {
          EXPECT_TRUE(valid) << "a fill from a stale state filled";
          for (std::int32_t t = triangles; t < d.triangleCount(); ++t)
            EXPECT_EQ(d.triangles()[t].face, face);
          if (d.triangleCount() > triangles) Remember(d.triangleCount() - 1);
        }
        break;
      }
    }
  }

  // Change Symmetry to any kind: taken exactly when it is a subgroup the tiling's kind offers,
  // and then every point record is kept (only the order changes); refused, nothing changes.
  void ChangeToAnyGroup() {
    TilingDocument& d = D();
    const SymmetryKind& sub = SymmetryKinds()[std::size_t(Uniform(0, 6))];
    const SymmetryKind& kind = *FindSymmetryKind(d.Group().kind);
    Note(std::string("Change Symmetry from ") + kind.symbol + " to " + sub.symbol);
    const bool offered =
        std::find(kind.subgroups.begin(), kind.subgroups.end(), sub.value) != kind.subgroups.end();
    const std::string before = DocumentStateBytes(d);
    const auto records = [](const TilingDocument& doc) {
      std::vector<std::string> r;
      for (std::int32_t i = 0; i < doc.pointCount(); ++i)
        r.emplace_back(reinterpret_cast<const char*>(&doc.Point(i)), sizeof(TilePoint));
      std::sort(r.begin(), r.end());
      return r;
    };
    const std::vector<std::string> points = records(d);
    const std::int32_t lines = d.lineCount(), triangles = d.triangleCount();
    Selection s;
    EXPECT_EQ(ChangeSymmetry(d, s, sub.value), offered);
    if (!offered) {
      ExpectUnchanged(before, "a refused Change Symmetry");
      return;
    }
    EXPECT_EQ(d.Group().kind, sub.value);
    EXPECT_TRUE(records(d) == points) << "Change Symmetry changed a point record";
    EXPECT_EQ(d.lineCount(), lines);
    EXPECT_EQ(d.triangleCount(), triangles);
  }

  // Save, then load the file through the Load command: the stored part of the document comes
  // back bit for bit.
  void SaveAndLoad() {
    TilingDocument& d = D();
    Note("save and load");
    const std::string path = folder_.File("tiling.til");
    std::string reason;
    ASSERT_EQ(WriteTiling(d, path, &reason), 1) << reason;
    const std::string stored = StoredPart(d);
    Selection s;
    ASSERT_EQ(LoadTiling(d, s, path, &reason), 1) << reason << "\nlast steps:\n" << History();
    EXPECT_TRUE(StoredPart(d) == stored) << "a save and load changed the tiling";
  }

  // Builds another tiling by a short random run in a second document, saves it and loads
  // it over this one (possibly of the other kind).
  void LoadOtherTiling() {
    Note("load another tiling");
    const unsigned seed = unsigned(rng_());
    RandomEditor other(seed, folder_);
    other.nested_ = true;
    other.Run(nested_ ? 0 : Uniform(0, 60));
    if (::testing::Test::HasFailure()) return;
    const std::string path = folder_.File("other.til");
    std::string reason;
    ASSERT_EQ(WriteTiling(other.D(), path, &reason), 1) << reason;
    Selection s;
    ASSERT_EQ(LoadTiling(D(), s, path, &reason), 1) << reason;
    EXPECT_TRUE(StoredPart(D()) == StoredPart(other.D()));
    wholeBlocks_ = other.wholeBlocks_;
  }

  // Fills one table up to its capacity, the way a user never would but a file can.
  void FillATable() {
    TilingDocument& d = D();
    const int which = Uniform(0, 3);
    Note("fill table " + std::to_string(which));
    switch (which) {
      case 0:
        while (d.InsertPointOrbit(Direction(), 1.0f) != NoIndex) {
        }
        EXPECT_GE(d.pointCount() + d.Group().order, kMaxUserPoints);
        break;
      case 1: {
        if (d.pointCount() < d.Group().order) d.InsertPointOrbit(Direction(), 1.0f);
        const std::int32_t a = d.OrbitStart(UserPoint());
        const std::int32_t b = d.OrbitStart(UserPoint());
        if (a == NoIndex || b == NoIndex) break;
        while (d.AddLineOrbit(a, b + Uniform(0, d.Group().order - 1)) != NoIndex) {
        }
        break;
      }
      case 2: {
        const auto point = [&] { return Uniform(-d.meshPointCount(), d.pointCount() - 1); };
        while (d.AppendTriangle(point(), point(), point(), Uniform(0, kMaxFaces - 1)) != NoIndex) {
        }
        EXPECT_EQ(d.triangleCount(), kMaxTriangles);
        break;
      }
      default:
        while (d.AppendFaceColor(1, 2, 3, 4) != NoIndex) {
        }
        EXPECT_EQ(d.faceCount(), kMaxFaces);
        break;
    }
  }

  std::mt19937 rng_;
  const SaveFolder& folder_;
  std::unique_ptr<TilingDocument> document_;
  std::vector<std::int32_t> remembered_;
  // A small budget, so that dropping the oldest steps is exercised too.
  EditHistory edits_{std::size_t(8) << 20};
  FileSession session_{edits_};
  Selection selection_;
  // The lineage of the tiling being edited and that of the session's file.
  int lineages_ = 0;
  int lineage_ = 0;
  int fileLineage_ = 0;
  std::vector<std::string> undoPrints_;
  std::vector<std::string> redoPrints_;
  std::deque<std::string> history_;
  bool wholeBlocks_ = true;
  bool nested_ = false;
  // Every step printed as it starts: a sanitizer report aborts before any failure message.
  const bool trace_ = EnvironmentNumber("ORVALIS_RANDOM_EDIT_TRACE", 0) != 0;
  long step_ = 0;
};

TEST(RandomEditingTest, EverySequenceKeepsTheDocumentSound) {
  SaveFolder folder;
  ASSERT_TRUE(folder.Ok());
  const long seeds = EnvironmentNumber("ORVALIS_RANDOM_EDIT_SEEDS", 8);
  const long steps = EnvironmentNumber("ORVALIS_RANDOM_EDIT_STEPS", 1500);
  const long first = EnvironmentNumber("ORVALIS_RANDOM_EDIT_FIRST_SEED", 1);
  long total = 0;
  for (long seed = first; seed < first + seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomEditor editor(unsigned(seed), folder);
    editor.Run(steps);
    total += editor.StepsRun();
    if (HasFailure()) break;
  }
  std::printf("random editing: %ld steps over %ld seeds\n", total, seeds);
}

}  // namespace
}  // namespace orvalis
