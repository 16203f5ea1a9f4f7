// Slicers' readers on what is made for printing: PrusaSlicer's command line (prusa-slicer
// --info) and ADMesh read every part of the tile kits of the fixture tilings, the kits' 3MF
// packages, and the STL and 3MF exports of the closed fixtures, as closed solids with no
// repair, at the size asked for. The kits' manifests then place the part files' copies in
// the ball: with no clearance they fill the shell, with a clearance they keep it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "file_fixtures.h"
#include "geometry/model_size.h"
#include "io/export_formats.h"
#include "io/kit_export.h"
#include "kit_geometry.h"
#include "support/document_tables.h"
#include "support/test_support.h"
#include "surface/solid_check.h"

namespace orvalis {
namespace {

using testing::ClosedFixtures;
using testing::ReadFileBytes;
using testing::ScratchFolder;

// Standard output and error of a shell command, and its exit status.
std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

bool HasProgram(const char* name) {
  int status = 0;
  RunCommand(std::string("command -v ") + name, status);
  return status == 0;
}

// What prusa-slicer --info says of one object: its "key = value" lines.
using Info = std::map<std::string, std::string>;

// prusa-slicer --info on the files, in one run: per file (its name in brackets) the
// objects' lines in order. PrusaSlicer prints repairs it made (degenerate_facets,
// edges_fixed, facets_removed, facets_added, facets_reversed, backwards_edges) only when it
// made them.
std::vector<std::pair<std::string, Info>> PrusaInfo(const std::vector<std::string>& files) {
  std::string command = "prusa-slicer --info";
  for (const std::string& f : files)
    command += " '" + f + "'";
  int status = 0;
  const std::string out = RunCommand(command, status);
  EXPECT_EQ(status, 0) << out;
  std::vector<std::pair<std::string, Info>> objects;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? end : end - at);
    at = end == std::string::npos ? out.size() : end + 1;
    if (line.starts_with("[") && line.ends_with("]")) {
      objects.push_back({line.substr(1, line.size() - 2), {}});
      continue;
    }
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos || objects.empty()) continue;
    std::string value = line.substr(equals + 3);
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.front())))
      value.erase(value.begin());
    objects.back().second[line.substr(0, equals)] = value;
  }
  return objects;
}

// A solid as a slicer should take it: manifold, in one piece, nothing repaired.
void ExpectSoundSolid(const Info& info) {
  EXPECT_EQ(info.count("manifold") ? info.at("manifold") : "", "yes");
  for (const char* repair : {"open_edges", "degenerate_facets", "edges_fixed", "facets_removed",
                             "facets_added", "facets_reversed", "backwards_edges"}) {
    EXPECT_EQ(info.count(repair), 0u) << repair << " = " << info.at(repair);
  }
  EXPECT_EQ(info.count("number_of_parts") ? info.at("number_of_parts") : "", "1");
}

double Field(const Info& info, const char* key) {
  return info.count(key) ? std::strtod(info.at(key).c_str(), nullptr) : NAN;
}

// ADMesh with exact matching (nothing mended): every facet connected on all three edges.
void ExpectAdmeshClosed(const std::string& path, std::size_t facets) {
  int status = 0;
  const std::string report = RunCommand("admesh --exact '" + path + "'", status);
  EXPECT_EQ(status, 0) << report;
  const auto number = [&](const std::string& label) {
    const std::size_t at = report.find(label);
    if (at == std::string::npos) return -1L;
    const std::size_t colon = report.find(':', at);
    return std::strtol(report.c_str() + colon + 1, nullptr, 10);
  };
  EXPECT_EQ(number("Number of facets"), long(facets)) << report;
  for (const char* label : {"Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                            "Facets with 3 disconnected edges", "Degenerate facets",
                            "Backwards edges", "Facets reversed"}) {
    EXPECT_EQ(number(label), 0) << label << "\n" << report;
  }
}

// ADMesh with all its repairs on (as a user runs it): it finds nothing to mend, no normal
// to fix, no facet to remove, no edge to join.
void ExpectAdmeshMendsNothing(const std::string& path) {
  int status = 0;
  const std::string report = RunCommand("admesh '" + path + "'", status);
  EXPECT_EQ(status, 0) << report;
  for (const char* label : {"Degenerate facets", "Edges fixed", "Facets removed", "Facets added",
                            "Facets reversed", "Backwards edges", "Normals fixed"}) {
    const std::size_t at = report.find(label);
    ASSERT_NE(at, std::string::npos) << label << "\n" << report;
    EXPECT_EQ(std::strtol(report.c_str() + report.find(':', at) + 1, nullptr, 10), 0)
        << label << "\n"
        << report;
  }
}

bool ReadersPresent() {
  return HasProgram("prusa-slicer") && HasProgram("admesh");
}

// Every part of every fixture's kit, and each kit.3mf's objects, read as sound solids.
TEST(PrintReadersTest, EveryKitPartIsASoundSolid) {
  if (!ReadersPresent()) GTEST_SKIP() << "prusa-slicer or admesh is missing";
  ScratchFolder folder;
  std::vector<std::string> files;
  std::map<std::string, std::size_t> facets;
  std::map<std::string, std::size_t> partsOfPackage;
  // Each fixture's kit plain and with magnet pockets, whose cuts must leave no sliver.
  TileKitOptions pocketed;
  pocketed.diameterMm = 200.0;
  pocketed.thicknessMm = 4.0;
  pocketed.magnetDiameterMm = 6.0;
  pocketed.magnetDepthMm = 2.0;
  std::size_t pockets = 0;
  for (std::size_t k = 0; k < 2 * ClosedFixtures().size(); ++k) {
    const std::size_t f = k % ClosedFixtures().size();
    auto d = testing::MakeDocument();
    ClosedFixtures()[f].build(*d);
    const std::string kit = folder.Path("kit" + std::to_string(k));
    std::string reason;
    TileKit built;
    const TileKitOptions options = k < ClosedFixtures().size() ? TileKitOptions{} : pocketed;
    ASSERT_EQ(ExportTileKit(*d, options, kit, &reason, &built), 1) << reason;
    for (const KitPart& part : built.parts)
      pockets += part.pocket ? 1 : 0;
    for (std::size_t p = 0; p < built.parts.size(); ++p) {
      const std::string path = kit + "/" + KitPartFileName(p);
      files.push_back(path);
      facets[path] = built.parts[p].solid.triangles.size();
    }
    files.push_back(kit + "/kit.3mf");
    partsOfPackage[kit + "/kit.3mf"] = built.parts.size();
  }
  const auto objects = PrusaInfo(files);
  std::map<std::string, std::size_t> seen;
  for (const auto& [name, info] : objects) {
    SCOPED_TRACE(name);
    ExpectSoundSolid(info);
    ++seen[name];
  }
  for (const std::string& path : files) {
    if (facets.count(path)) {
      SCOPED_TRACE(path);
      ExpectAdmeshClosed(path, facets[path]);
      ExpectAdmeshMendsNothing(path);
    }
  }
  EXPECT_GT(pockets, 0u);
  // One entry per part file, and one per object of each package.
  std::size_t expected = facets.size();
  for (const auto& [package, parts] : partsOfPackage)
    expected += parts;
  EXPECT_EQ(objects.size(), expected);
}

// The STL and 3MF exports of the closed fixtures, at two diameters: sound solids whose
// corners lie at their drawn positions × diameter / 2 within 0.1 %, as the bounds show.
TEST(PrintReadersTest, ExportsAreSoundSolidsAtTheirSize) {
  if (!ReadersPresent()) GTEST_SKIP() << "prusa-slicer or admesh is missing";
  ScratchFolder folder;
  std::vector<std::string> files;
  std::map<std::string, std::pair<Vector3d, Vector3d>>
      bounds;  // the expected low and high corners (mm)
  std::map<std::string, std::size_t> facets;
  for (std::size_t f = 0; f < ClosedFixtures().size(); ++f) {
    auto d = testing::MakeDocument();
    ClosedFixtures()[f].build(*d);
    SurfaceMesh mesh;
    ASSERT_EQ(BuildSurfaceMesh(*d, mesh), SurfaceMeshStatus::Built);
    for (const double diameter : {kDefaultDiameterMm, 250.0}) {
      const double mm = MillimetresPerUnit(diameter);
      Vector3d low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
      for (const Vector3& v : mesh.vertices) {
        low = {std::min(low.x, v.x * mm), std::min(low.y, v.y * mm), std::min(low.z, v.z * mm)};
        high = {std::max(high.x, v.x * mm), std::max(high.y, v.y * mm), std::max(high.z, v.z * mm)};
      }
      for (const char* suffix : {".stl", ".3mf"}) {
        const std::string path = folder.Path("fixture" + std::to_string(f) + "-" +
                                             std::to_string(int(diameter)) + suffix);
        std::string reason;
        ASSERT_EQ(
            ExportTiling(*d, *ExportFormatForPath(path), path, ExportOptions{diameter}, &reason), 1)
            << reason;
        files.push_back(path);
        bounds[path.substr(path.find_last_of('/') + 1)] = {low, high};
        facets[path] = mesh.triangles.size();
      }
    }
  }
  const auto objects = PrusaInfo(files);
  ASSERT_EQ(objects.size(), files.size());
  for (const auto& [name, info] : objects) {
    SCOPED_TRACE(name);
    ExpectSoundSolid(info);
    ASSERT_TRUE(bounds.count(name));
    const auto& [low, high] = bounds[name];
    const double size = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    const std::pair<const char*, double> expected[] = {{"min_x", low.x},  {"min_y", low.y},
                                                       {"min_z", low.z},  {"max_x", high.x},
                                                       {"max_y", high.y}, {"max_z", high.z}};
    for (const auto& [key, value] : expected)
      EXPECT_NEAR(Field(info, key), value, 0.001 * size) << key;
  }
  for (const std::string& path : files) {
    if (!path.ends_with(".stl")) continue;
    SCOPED_TRACE(path);
    ExpectAdmeshClosed(path, facets[path]);
  }
}

// The part of a ZIP package (as 3MF is) named name, inflated; "" when there is none. Found
// through the central directory, which holds the sizes whether or not the local headers do.
std::string ZipPart(const std::string& zip, const std::string& name) {
  const auto u16 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(zip[at])) | std::uint32_t(std::uint8_t(zip[at + 1])) << 8;
  };
  const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > zip.size()) return "";
  for (std::size_t at = u32(end + 16); at + 46 <= end && u32(at) == 0x02014b50u;
       at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32)) {
    if (zip.compare(at + 46, u16(at + 28), name) != 0) continue;
    const std::uint32_t method = u16(at + 10), packed = u32(at + 20), size = u32(at + 24);
    const std::size_t local = u32(at + 42);
    const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
    if (method == 0) return zip.substr(data, size);
    std::string out(size, '\0');
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
    stream.avail_in = packed;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = size;
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return out;
  }
  return "";
}

// Every value of the attribute in the XML text, in order.
std::vector<std::string> AttributeValues(const std::string& xml, const std::string& attribute) {
  std::vector<std::string> values;
  const std::string key = attribute + "=\"";
  for (std::size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    values.push_back(xml.substr(from, xml.find('"', from) - from));
  }
  return values;
}

// The colour of each face in a package's painting, as PrusaSlicer reads it: sliced for a
// printer with one extruder per colour (its nozzles and a wipe tower given on the command
// line), the G-code changes to every extruder and lists the colours as its filaments; the
// package PrusaSlicer writes again (--export-3mf) paints every triangle as before.
TEST(PrintReadersTest, TheSlicerPrintsEveryColour) {
  if (!ReadersPresent()) GTEST_SKIP() << "prusa-slicer or admesh is missing";
  ScratchFolder folder;
  struct Case {
    const char* name;
    void (*build)(TilingDocument&);
    bool kit;
    std::size_t colours;
  };
  const Case cases[] = {
      {"two colours", [](TilingDocument& d) { testing::BuildClosedTiling(d, false); }, false, 2},
      {"four colours",
       [](TilingDocument& d) {
         testing::BuildClosedTiling(d, false);
         ASSERT_EQ(d.AppendFaceColor(20, 60, 220, 255), 2);
         ASSERT_EQ(d.AppendFaceColor(250, 250, 250, 255), 3);
         testing::EditTables(d, [](testing::DocumentTables& t) {
           for (std::size_t i = 0; i < t.triangles.size(); ++i)
             t.triangles[i].face = std::int32_t(i % 4);
         });
       },
       false, 4},
      {"kit of two colours", [](TilingDocument& d) { testing::BuildClosedTiling(d, false); }, true,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = testing::MakeDocument();
    c.build(*d);
    const std::string base = folder.Path(c.kit ? "kit" : std::to_string(c.colours) + "colours");
    std::string package = base + ".3mf", reason;
    if (c.kit) {
      TileKitOptions options;
      options.diameterMm = 40.0;
      ASSERT_EQ(ExportTileKit(*d, options, base, &reason), 1) << reason;
      package = base + "/kit.3mf";
    } else {
      ASSERT_EQ(
          ExportTiling(*d, *ExportFormatForPath(package), package, ExportOptions{20.0}, &reason), 1)
          << reason;
    }
    const std::string bytes = ReadFileBytes(package);
    const std::string config = ZipPart(bytes, "Metadata/Slic3r_PE.config");
    const std::size_t listed = config.find("; filament_colour = ");
    ASSERT_NE(listed, std::string::npos) << config;
    const std::string colours = config.substr(listed, config.find('\n', listed) - listed);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), '#'), long(c.colours)) << colours;

    std::string nozzles = "0.4";
    for (std::size_t k = 1; k < c.colours; ++k)
      nozzles += ",0.4";
    int status = 0;
    const std::string printer = " --nozzle-diameter " + nozzles +
                                " --wipe-tower --use-relative-e-distances --layer-height 0.3";
    std::string out = RunCommand(
        "prusa-slicer --export-gcode" + printer + " -o '" + base + ".gcode' '" + package + "'",
        status);
    ASSERT_EQ(status, 0) << out;
    const std::string gcode = ReadFileBytes(base + ".gcode");
    std::set<std::string> tools;
    for (std::size_t at = 0; at < gcode.size(); at = gcode.find('\n', at) + 1) {
      if (gcode[at] == 'T' && std::isdigit(static_cast<unsigned char>(gcode[at + 1])))
        tools.insert(gcode.substr(at, gcode.find_first_of(" \n;", at) - at));
      if (gcode.find('\n', at) == std::string::npos) break;
    }
    std::set<std::string> expected;
    for (std::size_t k = 0; k < c.colours; ++k)
      expected.insert("T" + std::to_string(k));
    EXPECT_EQ(tools, expected);
    EXPECT_NE(gcode.find(colours + "\n"), std::string::npos) << colours;

    out = RunCommand(
        "prusa-slicer --export-3mf" + printer + " -o '" + base + "-again.3mf' '" + package + "'",
        status);
    ASSERT_EQ(status, 0) << out;
    const auto painted =
        AttributeValues(ZipPart(bytes, "3D/3dmodel.model"), "slic3rpe:mmu_segmentation");
    EXPECT_EQ(std::set<std::string>(painted.begin(), painted.end()).size(), c.colours);
    EXPECT_EQ(AttributeValues(ZipPart(ReadFileBytes(base + "-again.3mf"), "3D/3dmodel.model"),
                              "slic3rpe:mmu_segmentation"),
              painted);
  }
}

// A kit's part files placed by its manifest's transforms.
struct PlacedKit {
  std::vector<testing::ManifestPart> parts;
  std::vector<testing::Placed> copies;  // by tile
  double volume = 0.0;                // of all copies
};

void PlaceKit(const std::string& folder, std::size_t tiles, PlacedKit& kit) {
  ASSERT_TRUE(testing::ReadManifest(ReadFileBytes(folder + "/manifest.json"), kit.parts));
  kit.copies.resize(tiles);
  for (const testing::ManifestPart& part : kit.parts) {
    std::vector<Vector3> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    ASSERT_TRUE(testing::ReadBinaryStl(ReadFileBytes(folder + "/" + part.file), points, triangles))
        << part.file;
    for (std::size_t c = 0; c < part.transforms.size(); ++c) {
      testing::Placed placed = testing::Place(points, triangles, part.transforms[c]);
      const double volume = testing::Volume6(placed) / 6;
      EXPECT_NEAR(volume, part.volume, 1e-6 * part.volume) << part.file;
      kit.volume += volume;
      ASSERT_LT(std::size_t(part.tiles[c]), tiles);
      kit.copies[std::size_t(part.tiles[c])] = std::move(placed);
    }
  }
}

// With no clearance, the copies' volumes add up to the volume between the outer surface
// (the tiling's own, scaled to the radius) and the inner one (its tiles' directions at the
// inner radius) within 0.1 %; with a clearance c, no two copies come nearer than c and
// neighbours' walls stand c apart, within 0.02 mm.
TEST(PrintReadersTest, ManifestPlacesTheCopies) {
  for (const testing::TilingFixture& fixture : ClosedFixtures()) {
    SCOPED_TRACE(fixture.name);
    auto d = testing::MakeDocument();
    fixture.build(*d);
    ScratchFolder folder;
    TileKitOptions options;
    options.clearanceMm = 0.0;
    TileKit built;
    ASSERT_EQ(ExportTileKit(*d, options, folder.Path("tight"), nullptr, &built), 1);
    PlacedKit tight;
    PlaceKit(folder.Path("tight"), built.tiling.tiles.size(), tight);

    const double radius = MillimetresPerUnit(options.diameterMm);
    const double inner = radius - options.thicknessMm;
    SurfaceMeshStatus status;
    const double outer = CheckSolid(*d, status).signedVolume6 / 6 * radius * radius * radius;
    double base = 0.0;
    for (const Tile& tile : built.tiling.tiles) {
      for (std::uint32_t t : tile.triangles) {
        Vector3d c[3];
        for (int k = 0; k < 3; ++k) {
          const Vector3d v =
              InDouble(built.tiling.mesh.vertices[built.tiling.mesh.triangles[t][std::size_t(k)]]);
          c[k] = (inner / Length(v)) * v;
        }
        base += Dot(c[0], Cross(c[1], c[2])) / 6;
      }
    }
    EXPECT_NEAR(tight.volume, outer - base, 0.001 * (outer - base));

    options.clearanceMm = 0.4;
    ASSERT_EQ(ExportTileKit(*d, options, folder.Path("loose"), nullptr, &built), 1);
    PlacedKit loose;
    PlaceKit(folder.Path("loose"), built.tiling.tiles.size(), loose);
    const auto neighbours = testing::NeighbourTiles(built.tiling);
    ASSERT_FALSE(neighbours.empty());
    for (const auto& [a, b] : neighbours) {
      EXPECT_NEAR(testing::Gap(loose.copies[std::size_t(a)], loose.copies[std::size_t(b)]),
                  options.clearanceMm, 0.02)
          << "tiles " << a << " and " << b;
    }
    for (std::size_t a = 0; a < loose.copies.size(); ++a) {
      for (std::size_t b = a + 1; b < loose.copies.size(); ++b) {
        if (!testing::BoxesNear(loose.copies[a], loose.copies[b], options.clearanceMm)) continue;
        EXPECT_GT(testing::Gap(loose.copies[a], loose.copies[b]), options.clearanceMm - 0.02)
            << "tiles " << a << " and " << b;
      }
    }
  }
}

}  // namespace
}  // namespace orvalis
