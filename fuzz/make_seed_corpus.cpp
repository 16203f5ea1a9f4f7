// orvalis-fuzz-seeds FOLDER: writes the seed corpus of the tiling reader's fuzz harness.
//
// Valid files of every kind made by the editing operations (orbits, line blocks around
// regions, fills, faces, a raised face), a file without its face block, a file at each
// table's capacity, and copies of the small ones followed by a script of editing steps.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "geometry/symmetry_kind.h"
#include "io/tiling_file.h"
#include "model/tiling_document.h"
#include "surface/raise_face.h"
#include "surface/region_fill.h"

namespace {

using orvalis::TilingDocument;

std::unique_ptr<TilingDocument> NewDocument(int kind) {
  auto d = std::make_unique<TilingDocument>();
  d->Init(kind);
  d->ClearTiling();
  return d;
}

orvalis::Vector3 Unit(double x, double y, double z) {
  orvalis::Vector3 v{float(x), float(y), float(z)};
  v.Normalize();
  return v;
}

// The member of the orbit starting at s whose base is nearest to member s itself: joining
// the two in a line orbit draws a small polygon around the nearest symmetry axis.
std::int32_t NearestMember(const TilingDocument& d, std::int32_t s) {
  std::int32_t best = s + 1;
  double bestDistance = 1e9;
  for (std::int32_t k = 1; k < d.Group().order; ++k) {
    const orvalis::Vector3& a = d.UserPoints()[s].base;
    const orvalis::Vector3& b = d.UserPoints()[s + k].base;
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    const double distance = dx * dx + dy * dy + dz * dz;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = s + k;
    }
  }
  return best;
}

// Polygons around the axes, one joined to the mesh, two regions filled, three faces, and
// the first face raised (which appends single points and a fourth face).
void BuildSample(TilingDocument& d) {
  const std::int32_t a = d.InsertPointOrbit(Unit(0.08, 0.99, 0.05), 1.0f);
  const std::int32_t b = d.InsertPointOrbit(Unit(0.35, 0.62, 0.70), 1.0f);
  d.AddLineOrbit(a, NearestMember(d, a));
  d.AddLineOrbit(b, NearestMember(d, b));
  d.AddLineOrbit(a, b);
  d.AddLineOrbit(b, d.NearestMeshPoint(d.UserPoints()[b].base));
  d.AppendFaceColor(200, 40, 10, 255);
  d.AppendFaceColor(10, 40, 200, 7);
  // Both sides of the first line, by both fills (a walk that does not close fills nothing).
  orvalis::FillRegionByTessellation(d, 0, d.lines()[0].end0, 1);
  orvalis::FillRegionByHull(d, 0, d.lines()[0].end0, 2);
  orvalis::FillRegionByTessellation(d, 0, d.lines()[0].end1, 1);
  orvalis::FillRegionByHull(d, 0, d.lines()[0].end1, 2);
  d.AppendTriangle(a, b, -1, 0);
  orvalis::RaiseCurrentFace(d, 1);
}

std::string Save(const TilingDocument& d, const std::string& path) {
  std::string reason;
  if (orvalis::WriteTiling(d, path, &reason) != 1) {
    std::fprintf(stderr, "orvalis-fuzz-seeds: cannot write %s: %s\n", path.c_str(), reason.c_str());
    std::exit(1);
  }
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "orvalis-fuzz-seeds: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// A fixed script of editing steps (a simple generator, so the seeds never change).
std::string EditScript(unsigned seed, int length) {
  std::string script;
  std::uint32_t state = 2463534242u ^ seed;
  for (int i = 0; i < length; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    script.push_back(char(state & 0xff));
  }
  return script;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: orvalis-fuzz-seeds FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const auto path = [&](const char* name) { return folder + "/" + name; };
  std::vector<std::string> small;

  for (int kind : {orvalis::kIcosahedral, orvalis::kOctahedral}) {
    const char* name = kind == orvalis::kIcosahedral ? "icosahedral" : "octahedral";
    auto empty = NewDocument(kind);
    small.push_back(Save(*empty, path((std::string("empty_") + name + ".til").c_str())));
    auto sample = NewDocument(kind);
    BuildSample(*sample);
    small.push_back(Save(*sample, path((std::string("sample_") + name + ".til").c_str())));
  }

  // The octahedral sample without its face block: it loads with the default face.
  {
    auto d = NewDocument(orvalis::kOctahedral);
    BuildSample(*d);
    std::string bytes = Save(*d, path("no_face_block.til"));
    bytes.resize(bytes.size() - 4 - 4 * std::size_t(d->faceCount()));
    WriteBytes(path("no_face_block.til"), bytes);
  }

  // Each table at its capacity (the reader's limits; the editor stops orbits a little
  // earlier, single points and lines fill the rest).
  {
    auto d = NewDocument(orvalis::kOctahedral);
    for (int k = 0; d->InsertPointOrbit(Unit(0.3 + 0.001 * k, 0.5, 0.8), 1.0f) != orvalis::NoIndex;)
      ++k;
    while (d->AppendPoint(Unit(0.1, 0.2, 0.97), 1.0f) != orvalis::NoIndex) {
    }
    Save(*d, path("points_at_capacity.til"));
  }
  {
    auto d = NewDocument(orvalis::kOctahedral);
    const std::int32_t a = d->InsertPointOrbit(Unit(0.08, 0.05, 0.99), 1.0f);
    const std::int32_t b = d->InsertPointOrbit(Unit(0.35, 0.62, 0.70), 1.0f);
    while (d->AddLineOrbit(a, b) != orvalis::NoIndex) {
    }
    while (d->AppendLine(a, -1) != orvalis::NoIndex) {
    }
    Save(*d, path("lines_at_capacity.til"));
  }
  {
    auto d = NewDocument(orvalis::kIcosahedral);
    const std::int32_t a = d->InsertPointOrbit(Unit(0.08, 0.05, 0.99), 1.0f);
    for (int t = 0; t < orvalis::kMaxTriangles; ++t)
      d->AppendTriangle(a + t % 60, -1 - t % 62, a + (t + 1) % 60, t % 3);
    d->AppendFaceColor(1, 2, 3, 4);
    d->AppendFaceColor(5, 6, 7, 8);
    Save(*d, path("triangles_at_capacity.til"));
  }
  {
    auto d = NewDocument(orvalis::kOctahedral);
    while (d->AppendFaceColor(std::uint8_t(d->faceCount()), 128, std::uint8_t(255 - d->faceCount()),
                              255) != orvalis::NoIndex) {
    }
    for (int f = 0; f < orvalis::kMaxFaces; ++f)
      d->AppendTriangle(-1 - f % 26, -1 - (f + 1) % 26, -1 - (f + 2) % 26, f);
    small.push_back(Save(*d, path("faces_at_capacity.til")));
  }

  // The kinds added after the first two, each empty and with the sample, after the seeds
  // above so that those stay as they were.
  for (const orvalis::SymmetryKind& kind : orvalis::SymmetryKinds()) {
    if (kind.value == orvalis::kIcosahedral || kind.value == orvalis::kOctahedral) continue;
    auto empty = NewDocument(kind.value);
    small.push_back(Save(*empty, path((std::string("empty_") + kind.symbol + ".til").c_str())));
    auto sample = NewDocument(kind.value);
    BuildSample(*sample);
    small.push_back(Save(*sample, path((std::string("sample_") + kind.symbol + ".til").c_str())));
  }

  // The small files again, each followed by a script of editing steps.
  for (std::size_t i = 0; i < small.size(); ++i) {
    const std::string name = "edits_" + std::to_string(i) + ".til";
    WriteBytes(path(name.c_str()), small[i] + EditScript(unsigned(i), 160));
  }

  // The file session between edits (byte 254, then the operation): Save As a, an orbit, Save,
  // New past the session, Save (refused), open a, Save, Save As b, load a past the session,
  // Save (refused), restore b untitled, Save (refused), New.
  const std::string session(
      "\xfe\x03"
      "\x00\x10\x20\x30\x40\x78"
      "\xfe\x02\xfe\x05\xfe\x02\xfe\x00\xfe\x02\xfe\x15\xfe\x41\xfe\x02\xfe\x16\xfe\x02"
      "\xfe\x01",
      30);
  WriteBytes(path("file_session.til"), small[0] + session);
  return 0;
}
