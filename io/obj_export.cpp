// Writing a surface mesh as Wavefront OBJ text with its MTL material file.
#include <bit>
#include <charconv>
#include <compare>
#include <map>

#include "geometry/rounding.h"
#include "io/mesh_formats.h"
#include "io/slide_export.h"

namespace orvalis {
namespace {

// A colour byte c is written as the intensity c · kByteToIntensity, as everywhere else.
void AppendColor(std::string& out, const FaceColor& c) {
  AppendShortestFloat(out, float(c.red * kByteToIntensity));
  out += ' ';
  AppendShortestFloat(out, float(c.green * kByteToIntensity));
  out += ' ';
  AppendShortestFloat(out, float(c.blue * kByteToIntensity));
  out += '\n';
}

// The longest value, 4294967295, has ten digits. to_chars writes no closing null, so the length
// comes from the returned pointer.
void AppendIndex(std::string& out, std::uint32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, std::size_t(result.ptr - digits));
}

// Holds the bits of a normal's three floats, so normals are shared only when exactly equal; 0 and
// -0 count as different.
struct NormalKey {
  std::uint32_t x, y, z;
  auto operator<=>(const NormalKey&) const = default;
};

}  // namespace

// Gives each triangle an index into a list of distinct normals: ofTriangle runs parallel to
// mesh.triangles, and two triangles with the same normal share one entry.
FlatNormals FlatNormalsOf(const SurfaceMesh& mesh) {
  FlatNormals flat;
  flat.ofTriangle.reserve(mesh.triangles.size());
  std::map<NormalKey, std::uint32_t> index;
  for (const auto& tri : mesh.triangles) {
    const Vector3& a = mesh.vertices[tri[0]];
    const Vector3& b = mesh.vertices[tri[1]];
    const Vector3& c = mesh.vertices[tri[2]];
    Vector3 n = FlatNormal(a, b, c);
    // A triangle without a normal of its own takes the direction from the origin to the mean of
    // its corners. The sum is made in double, so large floats do not overflow. If that mean is not
    // finite or is zero, the normal is (0, 0, 1).
    if (n == Vector3{}) {
      n = Vector3{float((double(a.x) + b.x + c.x) / 3), float((double(a.y) + b.y + c.y) / 3),
                  float((double(a.z) + b.z + c.z) / 3)};
      if (!IsFinite(n) || n.Normalize() == 0.0) n = Vector3{0.0f, 0.0f, 1.0f};
    }
    const NormalKey key{std::bit_cast<std::uint32_t>(n.x), std::bit_cast<std::uint32_t>(n.y),
                        std::bit_cast<std::uint32_t>(n.z)};
    // The list's size is the new normal's index, valid because the normal is appended exactly when
    // the key was new; otherwise at holds the earlier index.
    const auto [at, added] = index.emplace(key, std::uint32_t(flat.normals.size()));
    if (added) flat.normals.push_back(n);
    flat.ofTriangle.push_back(at->second);
  }
  return flat;
}

// to_chars picks the fewest digits that read back as the same float, whatever the locale: 0.1f is
// written "0.1".
void AppendShortestFloat(std::string& out, float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, std::size_t(result.ptr - buffer));
}

// FormatObj and FormatMtl both take their names from here, so each usemtl finds its newmtl.
std::string FaceMaterialName(std::int32_t face) {
  std::string name = "face";
  AppendPadded5(name, face);
  return name;
}

std::string FormatObj(const SurfaceMesh& mesh, std::string_view materialLibrary) {
  std::string text;
  text.reserve(mesh.vertices.size() * 40 + mesh.triangles.size() * 24 + 128);
  text += "# Orvalis tiling\nmtllib ";
  text += materialLibrary;
  text += '\n';
  for (const Vector3& v : mesh.vertices) {
    text += "v ";
    AppendShortestFloat(text, v.x);
    text += ' ';
    AppendShortestFloat(text, v.y);
    text += ' ';
    AppendShortestFloat(text, v.z);
    text += '\n';
  }
  const FlatNormals flat = FlatNormalsOf(mesh);
  for (const Vector3& n : flat.normals) {
    text += "vn ";
    AppendShortestFloat(text, n.x);
    text += ' ';
    AppendShortestFloat(text, n.y);
    text += ' ';
    AppendShortestFloat(text, n.z);
    text += '\n';
  }
  for (const SurfaceFaceGroup& group : mesh.groups) {
    const std::string name = FaceMaterialName(group.face);
    text += "g " + name + "\nusemtl " + name + '\n';
    // t indexes both mesh.triangles and flat.ofTriangle. Only triangles covered by a group are
    // written.
    for (std::uint32_t t = group.first; t < group.first + group.count; ++t) {
      const auto& tri = mesh.triangles[t];
      text += 'f';
      for (const std::uint32_t corner : tri) {
        text += ' ';
        // OBJ counts from 1, and "//" leaves out the texture index: corner 0 with normal 0 is
        // "1//1".
        AppendIndex(text, corner + 1);
        text += "//";
        AppendIndex(text, flat.ofTriangle[t] + 1);
      }
      text += '\n';
    }
  }
  return text;
}

std::string FormatMtl(const SurfaceMesh& mesh) {
  std::string text = "# Orvalis tiling: one material per face\n";
  for (const SurfaceFaceGroup& group : mesh.groups) {
    text += "\nnewmtl " + FaceMaterialName(group.face) + "\nKa 0 0 0\nKd ";
    AppendColor(text, group.color);
    text += "illum 1\n";
  }
  return text;
}

}  // namespace orvalis
