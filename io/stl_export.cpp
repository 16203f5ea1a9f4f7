// Writing a surface mesh as binary STL.
#include <bit>
#include <cmath>
#include <cstring>

#include "io/mesh_formats.h"

namespace orvalis {
namespace {

constexpr std::size_t kHeaderSize = 80;
// 12 floats of 4 bytes plus 2 make 50.
constexpr std::size_t kFacetSize = 50;  // normal, three corners (12 floats) and a 2-byte word

void PutU32(char* out, std::uint32_t v) {
  // Shifting out the lowest byte first gives little-endian output on any host: 0x01020304 becomes
  // 04 03 02 01.
  for (int k = 0; k < 4; ++k)
    out[k] = char((v >> (8 * k)) & 0xFFu);
}

void PutFloat(char* out, float v) {
  PutU32(out, std::bit_cast<std::uint32_t>(v));
}

}  // namespace

// Normalises the cross product of the edges a to b and a to c, so corner order sets the direction:
// (0,0,0), (1,0,0), (0,1,0) gives (0,0,1).
Vector3 FlatNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // The negated test also catches NaN, so a degenerate triangle never reaches the division.
  if (!(length > 0.0) || !std::isfinite(length)) return Vector3{};
  return Vector3{float(nx / length), float(ny / length), float(nz / length)};
}

std::string FormatStl(const SurfaceMesh& mesh) {
  // Zero filling supplies the header's padding and the attribute words; two triangles take 84 + 2
  // · 50 = 184 bytes.
  std::string bytes(kHeaderSize + 4 + kFacetSize * mesh.triangles.size(), '\0');
  const char header[] = "Orvalis tiling, binary STL";
  std::memcpy(bytes.data(), header, sizeof header - 1);
  PutU32(bytes.data() + kHeaderSize, std::uint32_t(mesh.triangles.size()));
  char* out = bytes.data() + kHeaderSize + 4;
  for (const auto& tri : mesh.triangles) {
    const Vector3& a = mesh.vertices[tri[0]];
    const Vector3& b = mesh.vertices[tri[1]];
    const Vector3& c = mesh.vertices[tri[2]];
    const Vector3 n = FlatNormal(a, b, c);
    // Row r starts at byte 12 · r, so the corners begin at 12, 24 and 36.
    const Vector3* rows[4] = {&n, &a, &b, &c};
    for (int r = 0; r < 4; ++r) {
      PutFloat(out + 12 * r, rows[r]->x);
      PutFloat(out + 12 * r + 4, rows[r]->y);
      PutFloat(out + 12 * r + 8, rows[r]->z);
    }
    out += kFacetSize;  // the attribute word stays zero
  }
  return bytes;
}

}  // namespace orvalis
