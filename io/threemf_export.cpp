// Writing a surface mesh as a 3MF package: the model XML in a deflated ZIP archive.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <climits>

#include "io/mesh_formats.h"

namespace orvalis {
namespace {

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" "
    "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
    "<Default Extension=\"config\" ContentType=\"text/plain\"/></Types>\n";

constexpr const char* kRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>\n";

// ZIP stores times as MS-DOS date and time: 1 January 1980, 00:00, for every part.
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kZipVersion = 20;  // 2.0: deflate

void Put16(std::string& out, std::uint32_t v) {
  out += char(v & 0xFFu);
  out += char((v >> 8) & 0xFFu);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFFu);
  Put16(out, v >> 16);
}

void AppendNumber(std::string& out, std::uint32_t v) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, v);
  out.append(digits, std::size_t(result.ptr - digits));
}

void AppendHexByte(std::string& out, std::uint8_t v) {
  const char* hex = "0123456789ABCDEF";
  out += hex[v >> 4];
  out += hex[v & 0xFu];
}

bool RepeatsACorner(const std::array<std::uint32_t, 3>& t) {
  return t[0] == t[1] || t[1] == t[2] || t[2] == t[0];
}

// The shortest decimal of a build item's translation (doubles, which 3MF reads as numbers).
void AppendShortestDouble(std::string& out, double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, std::size_t(result.ptr - buffer));
}

// PrusaSlicer's painting of a whole triangle (no split) in extruder e (1-based): its state
// as hex digits, last digit first. States 1 and 2 fit one digit (state · 4); from state 3
// on, the digit C says "3 or more" and the digit before it adds state − 3.
std::string PaintedTriangle(std::size_t extruder) {
  const char* hex = "0123456789ABCDEF";
  if (extruder < 3) return std::string(1, hex[extruder << 2]);
  return std::string(1, hex[extruder - 3]) + 'C';
}

std::size_t ExtruderOf(const std::vector<FaceColor>& filaments, const FaceColor& c) {
  std::size_t best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < filaments.size(); ++i) {
    const long dr = long(filaments[i].red) - c.red, dg = long(filaments[i].green) - c.green,
               db = long(filaments[i].blue) - c.blue;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best + 1;
}

void AppendHexColor(std::string& out, const FaceColor& c) {
  out += '#';
  AppendHexByte(out, c.red);
  AppendHexByte(out, c.green);
  AppendHexByte(out, c.blue);
}

// PrusaSlicer's project config, of which only the colours are given: the extruders' and the
// filaments' colours, one per extruder the triangles are painted with.
std::string SlicerConfig(const std::vector<FaceColor>& filaments) {
  std::string colours;
  for (const FaceColor& c : filaments) {
    if (!colours.empty()) colours += ';';
    AppendHexColor(colours, c);
  }
  return "; extruder_colour = " + colours + "\n; filament_colour = " + colours + "\n";
}

bool HasProperTriangle(const SurfaceMesh& mesh) {
  return std::any_of(mesh.triangles.begin(), mesh.triangles.end(),
                     [](const auto& t) { return !RepeatsACorner(t); });
}

// The colour group (id) of one object's face groups and the object itself (id + 1).
void AppendObject(std::string& xml, const ThreemfObject& object, std::uint32_t id,
                  const std::vector<FaceColor>& filaments) {
  const SurfaceMesh& mesh = *object.mesh;
  xml += "  <m:colorgroup id=\"";
  AppendNumber(xml, id);
  xml += "\">\n";
  for (const SurfaceFaceGroup& group : mesh.groups) {
    xml += "   <m:color color=\"";
    AppendHexColor(xml, group.color);
    xml += "\"/>\n";
  }
  xml += "  </m:colorgroup>\n  <object id=\"";
  AppendNumber(xml, id + 1);
  xml += "\" type=\"model\"";
  if (!object.name.empty()) xml += " name=\"" + object.name + "\"";
  xml += " pid=\"";
  AppendNumber(xml, id);
  xml += "\" pindex=\"0\">\n   <mesh>\n    <vertices>\n";
  for (const Vector3& v : mesh.vertices) {
    xml += "     <vertex x=\"";
    AppendShortestFloat(xml, v.x);
    xml += "\" y=\"";
    AppendShortestFloat(xml, v.y);
    xml += "\" z=\"";
    AppendShortestFloat(xml, v.z);
    xml += "\"/>\n";
  }
  xml += "    </vertices>\n    <triangles>\n";
  for (std::uint32_t g = 0; g < mesh.groups.size(); ++g) {
    const SurfaceFaceGroup& group = mesh.groups[g];
    const std::string painted = PaintedTriangle(ExtruderOf(filaments, group.color));
    for (std::uint32_t t = group.first; t < group.first + group.count; ++t) {
      const auto& tri = mesh.triangles[t];
      if (RepeatsACorner(tri)) continue;
      xml += "     <triangle v1=\"";
      AppendNumber(xml, tri[0]);
      xml += "\" v2=\"";
      AppendNumber(xml, tri[1]);
      xml += "\" v3=\"";
      AppendNumber(xml, tri[2]);
      xml += "\" pid=\"";
      AppendNumber(xml, id);
      xml += "\" p1=\"";
      AppendNumber(xml, g);
      xml += "\" slic3rpe:mmu_segmentation=\"" + painted + "\"/>\n";
    }
  }
  xml += "    </triangles>\n   </mesh>\n  </object>\n";
}

std::string ModelXml(const std::vector<ThreemfObject>& objects,
                     const std::vector<FaceColor>& filaments) {
  std::size_t size = 1024;
  for (const ThreemfObject& object : objects)
    size += object.mesh->vertices.size() * 56 + object.mesh->triangles.size() * 56 + 256;
  std::string xml;
  xml.reserve(size);
  xml +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<model unit=\"millimeter\" xml:lang=\"en-US\" "
      "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\" "
      "xmlns:m=\"http://schemas.microsoft.com/3dmanufacturing/material/2015/02\" "
      "xmlns:slic3rpe=\"http://schemas.slic3r.org/3mf/2017/06\">\n"
      " <metadata name=\"Application\">Orvalis</metadata>\n"
      " <resources>\n";
  // 3MF has no empty mesh object: a mesh without a proper triangle has no object.
  std::vector<std::pair<std::uint32_t, const ThreemfObject*>> items;
  std::uint32_t id = 1;
  for (const ThreemfObject& object : objects) {
    if (!HasProperTriangle(*object.mesh)) continue;
    AppendObject(xml, object, id, filaments);
    items.push_back({id + 1, &object});
    id += 2;
  }
  xml += " </resources>\n <build>\n";
  for (const auto& [objectId, object] : items) {
    xml += "  <item objectid=\"";
    AppendNumber(xml, objectId);
    xml += '"';
    if (object->offset[0] != 0.0 || object->offset[1] != 0.0 || object->offset[2] != 0.0) {
      xml += " transform=\"1 0 0 0 1 0 0 0 1";
      for (const double v : object->offset) {
        xml += ' ';
        AppendShortestDouble(xml, v);
      }
      xml += '"';
    }
    xml += "/>\n";
  }
  xml += " </build>\n</model>\n";
  return xml;
}

// zlib's fastest level: the model text of 10,000 triangles deflates several times faster
// than at the default level, to a package only slightly larger.
constexpr int kDeflateLevel = Z_BEST_SPEED;

// Raw deflate (no zlib wrapper), as ZIP stores it.
bool Deflate(std::string_view in, std::string& out) {
  if (in.size() > UINT_MAX) return false;
  z_stream stream{};
  if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  out.resize(deflateBound(&stream, uLong(in.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = uInt(in.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return status == Z_STREAM_END;
}

// A ZIP archive written front to back: local headers and data, then the central directory.
class ZipWriter {
 public:
  bool Add(const std::string& name, std::string_view data) {
    std::string packed;
    if (!Deflate(data, packed)) return false;
    Entry e{
        name,
        std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()))),
        std::uint32_t(packed.size()), std::uint32_t(data.size()), std::uint32_t(bytes_.size())};
    Put32(bytes_, 0x04034b50u);
    Put16(bytes_, kZipVersion);
    PutCommon(e);
    bytes_ += name;
    bytes_ += packed;
    entries_.push_back(e);
    return true;
  }

  std::string Finish() {
    const std::uint32_t directoryStart = std::uint32_t(bytes_.size());
    for (const Entry& e : entries_) {
      Put32(bytes_, 0x02014b50u);
      Put16(bytes_, kZipVersion);  // made by
      Put16(bytes_, kZipVersion);  // needed
      PutCommon(e);
      Put16(bytes_, 0);  // comment length
      Put16(bytes_, 0);  // disk number
      Put16(bytes_, 0);  // internal attributes
      Put32(bytes_, 0);  // external attributes
      Put32(bytes_, e.offset);
      bytes_ += e.name;
    }
    const std::uint32_t directorySize = std::uint32_t(bytes_.size()) - directoryStart;
    Put32(bytes_, 0x06054b50u);
    Put16(bytes_, 0);
    Put16(bytes_, 0);
    Put16(bytes_, std::uint32_t(entries_.size()));
    Put16(bytes_, std::uint32_t(entries_.size()));
    Put32(bytes_, directorySize);
    Put32(bytes_, directoryStart);
    Put16(bytes_, 0);  // comment length
    return std::move(bytes_);
  }

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc, packedSize, size, offset;
  };

  // The fields a local header and a directory record share, from the flags to the extra
  // field's length.
  void PutCommon(const Entry& e) {
    Put16(bytes_, 0);  // flags
    Put16(bytes_, kDeflated);
    Put16(bytes_, kDosTime);
    Put16(bytes_, kDosDate);
    Put32(bytes_, e.crc);
    Put32(bytes_, e.packedSize);
    Put32(bytes_, e.size);
    Put16(bytes_, std::uint32_t(e.name.size()));
    Put16(bytes_, 0);  // extra field length
  }

  std::string bytes_;
  std::vector<Entry> entries_;
};

}  // namespace

std::vector<FaceColor> ThreemfFilaments(const std::vector<ThreemfObject>& objects) {
  std::vector<FaceColor> filaments;
  for (const ThreemfObject& object : objects) {
    for (const SurfaceFaceGroup& group : object.mesh->groups) {
      const FaceColor& c = group.color;
      const bool listed = std::any_of(filaments.begin(), filaments.end(), [&](const FaceColor& f) {
        return f.red == c.red && f.green == c.green && f.blue == c.blue;
      });
      if (!listed && filaments.size() < kMaxPaintedExtruders) {
        filaments.push_back(group.color);
      }
    }
  }
  return filaments;
}

bool Format3mfObjects(const std::vector<ThreemfObject>& objects, std::string& bytes) {
  bytes.clear();
  const std::vector<FaceColor> filaments = ThreemfFilaments(objects);
  ZipWriter zip;
  if (!zip.Add("[Content_Types].xml", kContentTypes) || !zip.Add("_rels/.rels", kRelationships) ||
      !zip.Add("3D/3dmodel.model", ModelXml(objects, filaments)) ||
      !zip.Add("Metadata/Slic3r_PE.config", SlicerConfig(filaments))) {
    return false;
  }
  bytes = zip.Finish();
  return true;
}

bool Format3mf(const SurfaceMesh& mesh, std::string& bytes) {
  return Format3mfObjects({ThreemfObject{&mesh, {}, {}}}, bytes);
}

}  // namespace orvalis
