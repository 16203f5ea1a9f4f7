// Line orbits and single lines: appending, deleting blocks and lines, degenerate lines.
#include "model/tiling_document.h"

namespace orvalis {

std::int32_t TilingDocument::AppendLine(std::int32_t a, std::int32_t b) {
  if (lineCount_ < 0 || lineCount_ >= kMaxLines || !IsPointIndex(a) || !IsPointIndex(b)) {
    return NoIndex;
  }
  lines_[lineCount_] = {a, b};
  return lineCount_++;
}

std::int32_t TilingDocument::AddLineOrbit(std::int32_t a, std::int32_t b) {
  const int n = group_.order;
  if (n <= 0 || n > kMaxOrder || lineCount_ < 0 || lineCount_ + n >= kMaxLines) return NoIndex;
  // ends[i] is the image of the end under R_i. A user end maps inside its orbit through the
  // product table; a reserved mesh point has no member number, so its image is found on the
  // (symmetric) mesh itself.
  std::int32_t ends[2][kMaxOrder];
  const std::int32_t asked[2] = {a, b};
  for (int e = 0; e < 2; ++e) {
    const std::int32_t p = asked[e];
    if (p >= 0) {
      const std::int32_t s = OrbitStart(p);
      if (s == NoIndex) return NoIndex;
      for (int i = 0; i < n; ++i)
        ends[e][i] = s + group_.Product(i, p - s);
    } else {
      if (!IsPointIndex(p)) return NoIndex;
      ends[e][0] = p;
      for (int i = 1; i < n; ++i) {
        ends[e][i] = NearestMeshPoint(Transform(group_.rotations[i], Point(p).base));
      }
    }
  }
  // Single lines after the last full block move up by n: blocks start on multiples of n.
  const std::int32_t s = (lineCount_ / n) * n;
  const std::int32_t tail = lineCount_ - s;
  for (std::int32_t k = 0; k < tail; ++k)
    lines_[s + n + k] = lines_[s + k];
  for (int i = 0; i < n; ++i)
    lines_[s + i] = {ends[0][i], ends[1][i]};
  lineCount_ += n;
  return s;
}

void TilingDocument::DeleteLine(std::int32_t l) {
  if (!IsLineIndex(l)) return;
  lines_[l] = lines_[lineCount_ - 1];
  --lineCount_;
}

void TilingDocument::DeleteLineOrbit(std::int32_t l) {
  const int n = group_.order;
  if (n <= 0 || !IsLineIndex(l)) return;
  const std::int32_t s = (l / n) * n;
  const std::int32_t full = (lineCount_ / n) * n;
  if (s + n > full) return;  // l is one of the single lines after the last block
  const std::int32_t lastBlock = full - n;
  if (s != lastBlock) {
    for (int i = 0; i < n; ++i)
      lines_[s + i] = lines_[lastBlock + i];
  }
  for (std::int32_t k = 0; k < lineCount_ - full; ++k)
    lines_[lastBlock + k] = lines_[full + k];
  lineCount_ -= n;
}

void TilingDocument::DeleteLinesOfOrbit(std::int32_t p) {
  const std::int32_t start = OrbitStart(p);
  if (start == NoIndex) return;
  const int n = group_.order;
  const std::int32_t k = start / n;
  const auto touches = [&](const TileLine& line) {
    return (line.end0 >= 0 && line.end0 / n == k) || (line.end1 >= 0 && line.end1 / n == k);
  };
  // Every line of a block is tested, not only the first: a block read from a file need not
  // join the same two orbits throughout, and no line may be left pointing at the orbit.
  std::int32_t c = 0;
  while (c + n <= (lineCount_ / n) * n) {
    bool hit = false;
    for (int i = 0; i < n && !hit; ++i)
      hit = touches(lines_[c + i]);
    if (hit) {
      DeleteLineOrbit(c);  // the last block has moved here: test c again
    } else {
      c += n;
    }
  }
  std::int32_t i = (lineCount_ / n) * n;
  while (i < lineCount_) {
    if (touches(lines_[i])) {
      DeleteLine(i);
    } else {
      ++i;
    }
  }
}

void TilingDocument::RemoveDegenerateLines() {
  std::int32_t i = 0;
  while (i < lineCount_) {
    if (lines_[i].end0 == lines_[i].end1) {
      DeleteLine(i);
    } else {
      ++i;
    }
  }
}

std::int32_t TilingDocument::FindLine(std::int32_t a, std::int32_t b) const {
  for (std::int32_t l = 0; l < lineCount_; ++l) {
    const TileLine& line = lines_[l];
    if ((line.end0 == a || line.end1 == a) && (line.end0 == b || line.end1 == b)) return l;
  }
  return NoIndex;
}

}  // namespace orvalis
