// Writing the SLIDE scene description of a tiling.
#include "io/slide_export.h"

#include <charconv>

#include "geometry/rounding.h"
#include "io/safe_file.h"

namespace orvalis {
namespace {

// Room for %f of any finite double: 309 integer digits, sign, point and six decimals.
constexpr int kFixedBufferSize = 330;

}  // namespace

// Values too long for five characters are written whole, never cut: 42 gives "00042", -42 gives
// "-0042" and 123456 stays "123456".
void AppendPadded5(std::string& out, std::int64_t value) {
  char digits[24];
  // Negating as unsigned keeps the most negative int64 well defined, where a signed negation would
  // overflow. Its 19 digits fit the buffer easily.
  const std::uint64_t magnitude =
      value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
  const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
  const int length = int(result.ptr - digits);
  // As printf pads: the sign first, then zeros, five characters in all.
  const int width = value < 0 ? 4 : 5;
  if (value < 0) out.push_back('-');
  if (length < width) out.append(std::size_t(width - length), '0');
  out.append(digits, std::size_t(length));
}

void AppendFixed6(std::string& out, double value) {
  // to_chars in fixed notation with precision 6 is correctly rounded, as glibc's %f is, and
  // unlike snprintf it ignores the locale's decimal separator.
  char buffer[kFixedBufferSize];
  // The result's error code needs no check, because the buffer holds the longest finite value; 0.5
  // comes out as "0.500000".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  out.append(buffer, std::size_t(result.ptr - buffer));
}

void FormatSlide(const TilingDocument& d, std::string& text) {
  text.clear();
  const std::int32_t m = d.meshPointCount();
  // The factors are only estimates of the line lengths that spare reallocations; a low guess still
  // gives the right text.
  text.reserve(std::size_t(d.faceCount()) * 64 + std::size_t(m + d.pointCount()) * 64 +
               std::size_t(d.triangleCount()) * 72 + 64);

  for (std::int32_t f = 0; f < d.faceCount(); ++f) {
    const FaceColor& c = d.faceColors()[std::size_t(f)];
    text += "surface s";
    AppendPadded5(text, f);
    text += "\n\tcolor (";
    AppendFixed6(text, c.red * kByteToIntensity);
    text += ' ';
    AppendFixed6(text, c.green * kByteToIntensity);
    text += ' ';
    AppendFixed6(text, c.blue * kByteToIntensity);
    text += ")\nendsurface\n";
  }
  text += '\n';

  // Point takes negative indices for the reserved mesh points, so the loop starts at -m. With m =
  // 12, index -12 becomes p00000 and user point 0 becomes p00012.
  for (std::int32_t i = -m; i < d.pointCount(); ++i) {
    const Vector3& p = d.Point(i).position;
    text += "point p";
    AppendPadded5(text, std::int64_t(i) + m);
    text += " (";
    AppendFixed6(text, double(p.x));
    text += ' ';
    AppendFixed6(text, double(p.y));
    text += ' ';
    AppendFixed6(text, double(p.z));
    text += ") endpoint\n";
  }
  text += '\n';

  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    const TileTriangle& tri = d.triangles()[std::size_t(t)];
    text += "face f";
    AppendPadded5(text, t);
    text += " (p";
    // Corners get the same shift by m as the point lines above, so a corner of -1 names the last
    // mesh point. Widening before the addition rules out 32-bit overflow.
    AppendPadded5(text, std::int64_t(tri.corner0) + m);
    text += " p";
    AppendPadded5(text, std::int64_t(tri.corner1) + m);
    text += " p";
    AppendPadded5(text, std::int64_t(tri.corner2) + m);
    text += ") surface s";
    // Face numbers are not shifted, since surfaces are numbered directly from 0.
    AppendPadded5(text, tri.face);
    text += " endface\n";
  }
  text += '\n';

  text += "object TiledSphere (";
  // Runs over the same range as the face lines, so each name listed here is already defined;
  // without triangles the parentheses stay empty.
  for (std::int32_t t = 0; t < d.triangleCount(); ++t) {
    text += 'f';
    AppendPadded5(text, t);
    text += ' ';
  }
  text += ")\nendobject\n\n";
}

int ExportSlide(const TilingDocument& document, const std::string& path) {
  return ExportSlide(document, path, nullptr);
}

int ExportSlide(const TilingDocument& document, const std::string& path, std::string* reason) {
  std::string text;
  // The whole text is built in memory before the file system is touched.
  FormatSlide(document, text);
  return ReplaceFileContents(path, text, reason);
}

}  // namespace orvalis
