// Editing a tiling document by a script of bytes.
#include "fuzz/edit_driver.h"

#include <cstdio>
#include <cstring>

#include "edit/commands.h"
#include "geometry/symmetry_kind.h"
#include "io/tiling_file.h"
#include "surface/raise_face.h"
#include "surface/region_fill.h"

namespace orvalis::fuzzing {

std::uint8_t EditDriver::Byte() {
  // A script that ends in the middle of a step is filled up with zeros, so every read has a value
  // and the step can finish.
  if (at_ >= size_) return 0;
  return data_[at_++];
}

std::int32_t EditDriver::Int32() {
  // The first byte is the lowest: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. Shifting an unsigned
  // value keeps the top byte's shift well defined.
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= std::uint32_t(Byte()) << (8 * i);
  return std::int32_t(value);
}

float EditDriver::Float() {
  const std::int32_t bits = Int32();
  float value;
  // Any bit pattern may come out, NaN and the infinities included.
  std::memcpy(&value, &bits, 4);
  return value;
}

// An index into a table whose entries are low … low + count − 1.
std::int32_t EditDriver::Index(std::int32_t low, std::int32_t count) {
  const std::uint8_t mode = Byte();
  if (mode < 176) {
    // An empty table has no entry to pick, so low itself is returned, which names nothing, and no
    // further bytes are used.
    if (count <= 0) return low;
    const std::uint32_t pick = std::uint32_t(Byte()) | std::uint32_t(Byte()) << 8;
    // With low -12 and count 20, a pick of 261 gives 261 % 20 = 1 and so index -11.
    return low + std::int32_t(pick % std::uint32_t(count));
  }
  // The modes from 176 up try the edges of the table. For low 0 and count 5, mode 176 gives -1,
  // 177 gives 5, 178 the last entry 4, and 180 gives 6.
  switch (mode % 8) {
    case 0:
      return low - 1;
    case 1:
      return low + count;
    case 2:
      return low + count - 1;
    case 3:
      return NoIndex;
    case 4:
      return low + count + 1;
    case 5:
      return -1;
    default:
      return Int32();
  }
}

std::int32_t EditDriver::PointIndex(const TilingDocument& d) {
  // Mesh points and user points form one range: 12 mesh points and 30 user points give -12 to 29.
  return Index(-d.meshPointCount(), d.meshPointCount() + d.pointCount());
}

Vector3 EditDriver::Direction() {
  // Most directions are built from three signed bytes and normalized. Once the script has run out
  // all three are zero, so Normalize also meets the zero vector.
  if (Byte() < 224) {
    Vector3 v{float(std::int8_t(Byte())), float(std::int8_t(Byte())), float(std::int8_t(Byte()))};
    v.Normalize();
    return v;
  }
  // These components are raw floats and are not normalized, so the commands also get directions of
  // any length.
  return {Float(), Float(), Float()};
}

float EditDriver::Weight() {
  const std::uint8_t b = Byte();
  // Byte 120 gives weight 1, byte 20 gives 0, and the range runs from -0.2 at byte 0 to 2.19 at
  // byte 239. Higher bytes take a raw float instead.
  if (b < 240) return 1.0f + float(int(b) - 120) / 100.0f;
  return Float();
}

void EditDriver::Note(const char* name, std::initializer_list<std::int64_t> arguments) {
  // Step calls this before it runs the command, so the text already names the command if that does
  // not return. A line deletion reads like "step 3 DeleteLine(7)".
  last_ = "step " + std::to_string(steps_) + " " + name + "(";
  bool first = true;
  for (std::int64_t a : arguments) {
    if (!first) last_ += ", ";
    last_ += std::to_string(a);
    first = false;
  }
  last_ += ")";
}

// Must follow directly on an End that kept a step, so that this step is the one undone. When all
// goes well the final Redo leaves the document as edited and the script can go on; the first
// failed check ends the chain.
void EditDriver::CheckUndoRedo(TilingDocument& d, const std::string& before) {
  const std::string after = DocumentStateBytes(d);
  if (!history_.Undo(d)) {
    problem_ = "a kept step cannot be undone";
  } else if (DocumentStateBytes(d) != before) {
    problem_ = "undo did not give back the document";
  } else if (!history_.Redo(d)) {
    problem_ = "an undone step cannot be redone";
  } else if (DocumentStateBytes(d) != after) {
    problem_ = "redo did not give back the edited document";
  }
}

namespace {

// The whole file, or "" when it cannot be read.
std::string ReadWhole(const std::string& path) {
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

bool Exists(const std::string& path) {
  // Opening for reading is the test, so a file that cannot be read counts as absent.
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
    return true;
  }
  return false;
}

}  // namespace

void EditDriver::Restarted(const TilingDocument& d, bool session) {
  if (history_.CanUndo() || history_.CanRedo()) problem_ = "a start of the history left steps";
  // The count and the saved state start again together, because RewindAndReplay can now only get
  // back to this point.
  keptSteps_ = 0;
  restarted_ = true;
  restartedAt_ = DocumentStateBytes(d);
  // Lineages are the driver's own record of history starts, kept apart from EditHistory::Origin. A
  // session Open may set both numbers to 3; a load past the session then makes lineage_ 4 and
  // leaves fileLineage_ at 3.
  lineage_ = ++lineages_;
  if (session) fileLineage_ = lineage_;
}

// Ctrl+S: written exactly when the session has a file and the tiling is that file's, and
// then the tiling itself; no other file is touched.
void EditDriver::SaveToOwnFile(const TilingDocument& d) {
  // Both files are read beforehand, so that a write to the wrong one shows up afterwards.
  std::string before[2];
  for (int i = 0; i < 2; ++i)
    before[i] = ReadWhole(folder_ + "/" + kFileNames[i]);
  const int saved = session_.SaveToOwnFile(d, history_);
  // The expected answer comes from the lineages and not from HasOwnFile, so the session's own
  // judgement is what gets tested.
  const bool own = !session_.File().empty() && lineage_ == fileLineage_;
  if (saved != (own ? 1 : 0)) {
    problem_ = own ? "Save refused the tiling's own file" : "Save wrote under another's name";
    return;
  }
  std::string bytes;
  FormatTiling(d, bytes);
  for (int i = 0; i < 2; ++i) {
    const std::string path = folder_ + "/" + kFileNames[i];
    // The paths are compared as text and the session keeps an absolute one, so folder_ has to be
    // absolute and in the same form.
    const bool written = saved == 1 && path == session_.File();
    if (ReadWhole(path) != (written ? bytes : before[i])) {
      problem_ = written ? "Save wrote something else" : "Save wrote " + path;
    }
  }
}

void EditDriver::FileStep(TilingDocument& d) {
  // One byte holds every choice: its remainder by 6 picks the operation, bit 4 the file, and the
  // top two bits the variants. With 64 the remainder is 4, a Restore from the first file, and bit
  // 0x40 makes the second its original.
  const std::uint8_t what = Byte();
  if (folder_.empty()) {
    Note("file operation (no folder)", {what});
    return;
  }
  const std::string path = folder_ + "/" + kFileNames[(what >> 4) & 1];
  const std::string other = folder_ + "/" + kFileNames[((what >> 4) & 1) ^ 1];
  Selection s;
  std::string reason;
  switch (what % 6) {
    case 0:
      Note("session Open", {(what >> 4) & 1});
      // Nothing may have been saved under this name yet, which is no problem to report.
      if (!Exists(path)) break;
      if (session_.Open(d, s, history_, path, &reason) != 1) {
        problem_ = "a saved file does not open: " + reason;
        break;
      }
      Restarted(d, true);
      break;
    case 1:
      Note("session New", {what & 0x40 ? 2 : 1});
      session_.New(d, s, history_, what & 0x40 ? kOctahedral : kIcosahedral);
      Restarted(d, true);
      break;
    case 2:
      Note("session Save", {});
      SaveToOwnFile(d);
      break;
    case 3:
      Note("session Save As", {(what >> 4) & 1});
      if (session_.SaveAs(d, history_, path, &reason) != 1) {
        problem_ = "Save As failed: " + reason;
        break;
      }
      // Save As ties the file to the present lineage, even after a load past the session. The
      // history is not started again, so Restarted is not called.
      fileLineage_ = lineage_;
      break;
    case 4:
      Note("session Restore", {(what >> 4) & 1});
      if (!Exists(path)) break;
      // The empty stamp means that the original file's state is unknown. With no original the
      // tiling is untitled, and a later Save must be refused although the lineages agree.
      if (session_.Restore(d, s, history_, path, what & 0x40 ? other : "", FileStamp{}, &reason) !=
          1) {
        problem_ = "a saved file does not restore: " + reason;
        break;
      }
      Restarted(d, true);
      break;
    default:
      // Past the session: afterwards the tiling is not its file's.
      Note("load or New past the session", {what & 0x40 ? 1 : 0});
      // If a load is asked for but the file is absent, a new tiling is started instead.
      if (what & 0x40 && Exists(path)) {
        if (OpenTiling(d, s, history_, path, &reason) != 1) {
          problem_ = "a saved file does not load: " + reason;
          break;
        }
      } else {
        StartNewTiling(d, s, history_, what & 0x80 ? kOctahedral : kIcosahedral);
      }
      Restarted(d, false);
      break;
  }
}

bool EditDriver::Step(TilingDocument& d) {
  if (at_ >= size_ || steps_ >= kMaxSteps) return false;
  ++steps_;
  problem_.clear();
  // New rebuilds the group, which costs as much as many other steps: it is kept rare.
  const std::uint8_t op = Byte();
  // File operations run outside any step, since a restart forgets an open step and there would be
  // nothing for End to close.
  if (op == 254) {
    FileStep(d);
    return true;
  }
  const std::string before = DocumentStateBytes(d);
  history_.Begin(d, "step");
  Selection s;
  // 253: the subgroup commands, Fill Region in Two Colours and Change Symmetry.
  switch (op == 255 ? 29 : op == 253 ? 30 : op % 29) {
    case 0: {
      const Vector3 p = Direction();
      const float w = Weight();
      Note("InsertPointOrbit", {});
      d.InsertPointOrbit(p, w);
      break;
    }
    case 1: {
      const std::int32_t i = PointIndex(d);
      const Vector3 q = Direction();
      Note("MovePointOrbit", {i});
      d.MovePointOrbit(i, q);
      break;
    }
    case 2: {
      const std::int32_t i = PointIndex(d);
      Note("DeletePointOrbit", {i});
      d.DeletePointOrbit(i);
      break;
    }
    case 3: {
      const std::int32_t g = PointIndex(d);
      const std::int32_t j = PointIndex(d);
      Note("MergePointOrbits", {g, j});
      d.MergePointOrbits(g, j);
      break;
    }
    case 4: {
      const std::int32_t g = PointIndex(d);
      Note("SnapOrbitToMesh", {g});
      d.SnapOrbitToMesh(g);
      break;
    }
    case 5: {
      // A completed grab: the click after G picked j.
      const std::int32_t g = PointIndex(d);
      const std::int32_t j = PointIndex(d);
      Note("CompleteGrab", {g, j});
      // The selection is set by hand to what a pending grab looks like, though g may be an index
      // that names no point.
      s.grabMode = 1;
      s.grabbedPoint = g;
      CompleteGrab(d, s, j);
      break;
    }
    case 6: {
      const std::int32_t a = PointIndex(d);
      const std::int32_t b = PointIndex(d);
      Note("ReplacePointIndex", {a, b});
      d.ReplacePointIndex(a, b);
      break;
    }
    case 7: {
      const Vector3 p = Direction();
      const float w = Weight();
      Note("AppendPoint", {});
      d.AppendPoint(p, w);
      break;
    }
    case 8: {
      const Vector3 p = Direction();
      Note("NearestMeshPoint", {});
      const std::int32_t m = d.NearestMeshPoint(p);
      // Mesh points are the negative indices, so any other result is reported.
      if (!(m >= -d.meshPointCount() && m < 0)) problem_ = "gave " + std::to_string(m);
      break;
    }
    case 9: {
      const std::int32_t a = PointIndex(d);
      const std::int32_t b = PointIndex(d);
      Note("AppendLine", {a, b});
      d.AppendLine(a, b);
      break;
    }
    case 10:
    // Two opcodes lead here, which makes line orbits come up twice as often as most other
    // commands.
    case 11: {
      const std::int32_t a = PointIndex(d);
      const std::int32_t b = PointIndex(d);
      Note("AddLineOrbit", {a, b});
      d.AddLineOrbit(a, b);
      break;
    }
    case 12: {
      const std::int32_t l = Index(0, d.lineCount());
      Note("DeleteLine", {l});
      d.DeleteLine(l);
      break;
    }
    case 13: {
      const std::int32_t l = Index(0, d.lineCount());
      Note("DeleteLineOrbit", {l});
      d.DeleteLineOrbit(l);
      break;
    }
    case 14: {
      const std::int32_t p = PointIndex(d);
      Note("DeleteLinesOfOrbit", {p});
      d.DeleteLinesOfOrbit(p);
      break;
    }
    case 15:
      Note("RemoveDegenerateLines", {});
      d.RemoveDegenerateLines();
      break;
    case 16: {
      const std::int32_t a = PointIndex(d);
      const std::int32_t b = PointIndex(d);
      const std::int32_t c = PointIndex(d);
      const std::int32_t f = Index(0, d.faceCount());
      Note("AppendTriangle", {a, b, c, f});
      d.AppendTriangle(a, b, c, f);
      break;
    }
    case 17: {
      const std::int32_t t = Index(0, d.triangleCount());
      Note("DeleteTriangle", {t});
      d.DeleteTriangle(t);
      break;
    }
    case 18: {
      const std::int32_t p = PointIndex(d);
      Note("DeleteTrianglesOfOrbit", {p});
      d.DeleteTrianglesOfOrbit(p);
      break;
    }
    case 19: {
      const std::int32_t f = Index(0, d.faceCount());
      Note("DeleteTrianglesOfFace", {f});
      d.DeleteTrianglesOfFace(f);
      break;
    }
    case 20: {
      // The declarators are evaluated from left to right, so the four bytes are taken in this
      // order. This s hides the selection of the same name.
      const std::uint8_t r = Byte(), g = Byte(), b = Byte(), s = Byte();
      Note("AppendFaceColor", {r, g, b, s});
      d.AppendFaceColor(r, g, b, s);
      break;
    }
    case 21: {
      // The Faces dialog deletes a face's triangles before the face, unless told otherwise.
      const std::int32_t f = Index(0, d.faceCount());
      const bool clear = Byte() & 1;
      Note("DeleteFace", {f, clear});
      if (clear) {
        s.currentFace = f;
        DeleteCurrentFace(d, s);
      } else {
        d.DeleteFace(f);
      }
      break;
    }
    case 22: {
      const std::int32_t a = Index(0, d.faceCount());
      const std::int32_t b = Index(0, d.faceCount());
      Note("RenumberFace", {a, b});
      d.RenumberFace(a, b);
      break;
    }
    case 23: {
      const std::int32_t f = Index(0, d.faceCount());
      Note("RaiseCurrentFace", {f});
      RaiseCurrentFace(d, f);
      break;
    }
    case 24: {
      const std::int32_t f = Index(0, d.faceCount());
      const std::int32_t g = Index(0, d.faceCount());
      const float lift = Byte() < 200 ? 0.1f : Float();
      Note("RaiseFace", {f, g});
      RaiseFace(d, f, g, lift);
      break;
    }
    case 25: {
      std::int32_t line = Index(0, d.lineCount());
      std::int32_t point = PointIndex(d);
      const int steps = Byte() % 8;
      Note("WalkNextLine", {line, point, steps});
      // Validity is noted before the walk, which may change both values. A walk from a bad index
      // is still run, but where it ends is not judged.
      const bool valid = d.IsLineIndex(line) && d.IsPointIndex(point);
      for (int k = 0; k < steps; ++k)
        WalkNextLine(d, line, point);
      // A walk from a real state stays on real lines and points.
      if (valid && !(d.IsLineIndex(line) && d.IsPointIndex(point))) {
        problem_ = "walked to (" + std::to_string(line) + ", " + std::to_string(point) + ")";
      }
      break;
    }
    case 26: {
      std::int32_t line = Index(0, d.lineCount());
      std::int32_t point = PointIndex(d);
      Note("AppendWalkTriangle", {line, point});
      AppendWalkTriangle(d, line, point);
      break;
    }
    case 27: {
      const std::int32_t line = Index(0, d.lineCount());
      const std::int32_t point = PointIndex(d);
      const std::int32_t f = Index(0, d.faceCount());
      Note("FillRegionByTessellation", {line, point, f});
      FillRegionByTessellation(d, line, point, f);
      break;
    }
    case 28: {
      const std::int32_t line = Index(0, d.lineCount());
      const std::int32_t point = PointIndex(d);
      const std::int32_t f = Index(0, d.faceCount());
      Note("FillRegionByHull", {line, point, f});
      FillRegionByHull(d, line, point, f);
      break;
    }
    case 30: {
      if (Byte() % 2 == 0) {
        s.selectedLine = Index(0, d.lineCount());
        s.selectedPoint = PointIndex(d);
        // The extra one lets an ordinary pick reach the number just past the last face: with 3
        // faces, 0 to 3.
        s.currentFace = Index(0, d.faceCount() + 1);
        Note("FillSelectedRegionInTwoColours", {s.selectedLine, s.selectedPoint, s.currentFace});
        FillSelectedRegionInTwoColours(d, s);
      } else {
        // The remainder keeps the pick within the table, so only listed kinds are asked for.
        const std::int32_t kind = SymmetryKinds()[Byte() % SymmetryKinds().size()].value;
        Note("ChangeSymmetry", {kind});
        ChangeSymmetry(d, s, kind);
      }
      break;
    }
    default: {
      // File > New: initialise the chosen kind, then clear.
      const std::int32_t kind = SymmetryKinds()[Byte() % SymmetryKinds().size()].value;
      Note("New", {kind});
      NewTiling(d, s, kind);
      break;
    }
  }
  // A command that changed nothing keeps no step, so it is neither counted nor undone. A problem
  // already found is not overwritten by the undo check.
  if (history_.End(d)) {
    ++keptSteps_;
    if (problem_.empty()) CheckUndoRedo(d, before);
  }
  return true;
}

std::string EditDriver::RewindAndReplay(TilingDocument& d, const std::string& initial) {
  const std::string final = DocumentStateBytes(d);
  // Must be read before the undo loop empties the list. If the budget has dropped steps, say 280
  // remain of 300 kept, undoing cannot reach the start and that comparison is left out.
  const bool complete = history_.UndoCount() == keptSteps_;
  while (history_.Undo(d)) {
  }
  if (complete && DocumentStateBytes(d) != (restarted_ ? restartedAt_ : initial))
    return "undoing every step did not give back the start";
  while (history_.Redo(d)) {
  }
  // This holds even when old steps were dropped, since every step undone above is on the redo
  // list.
  if (DocumentStateBytes(d) != final) return "redoing every step did not give back the end";
  return "";
}

}  // namespace orvalis::fuzzing
