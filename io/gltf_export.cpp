// Writing a surface mesh as glTF 2.0 binary (.glb) through tinygltf (Debian's shared build).
#include <tiny_gltf.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <sstream>
#include <unordered_map>

#include "io/mesh_formats.h"

namespace orvalis {
namespace {

// Builds a glTF model in memory and serialises it to a binary string. FormatGlb sets up the asset
// and its single scene, then AddMeshNode fills one buffer with positions, normals and indices and
// describes it by views, which accessors in turn refer to. Flattened first splits the vertices so
// that each carries one flat normal. Parts of the model refer to each other by index into its
// vectors, so each item is added before the one that points at it. Buffer, mesh, node and scene
// are taken to be number 0, so AddMeshNode suits only a fresh model that already has its scene.
constexpr int kArrayBuffer = 34962;         // GL_ARRAY_BUFFER
constexpr int kElementArrayBuffer = 34963;  // GL_ELEMENT_ARRAY_BUFFER

// A colour byte taken as sRGB, as glTF's linear base colour (the sRGB transfer function).
double LinearFromSrgbByte(std::uint8_t byte) {
  const double c = byte / 255.0;
  // Bytes up to 10 take the straight part of the curve (10 gives about 0.003); 128 takes the power
  // and gives about 0.216, not 0.5.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Copies memory as it lies, so the layout and byte order of the source become those of the file;
// AddMeshNode asserts both at compile time.
void AppendBytes(std::vector<unsigned char>& out, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  out.insert(out.end(), p, p + size);
}

int AddView(tinygltf::Model& model, std::size_t offset, std::size_t length, int target) {
  tinygltf::BufferView view;
  // The model has one buffer, so a view differs from the others only in its range and target.
  view.buffer = 0;
  view.byteOffset = offset;
  view.byteLength = length;
  view.target = target;
  model.bufferViews.push_back(view);
  return int(model.bufferViews.size() - 1);
}

// The offset counts from the start of the view, not of the buffer. Count is in elements of the
// given type: vertices for VEC3, single indices for SCALAR.
int AddAccessor(tinygltf::Model& model, int view, std::size_t offset, int componentType,
                std::size_t count, int type) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.byteOffset = offset;
  accessor.componentType = componentType;
  accessor.count = count;
  accessor.type = type;
  model.accessors.push_back(accessor);
  // An index is handed back rather than a reference, because a later push_back may move the
  // accessors.
  return int(model.accessors.size() - 1);
}

// The positions' bounds, which glTF requires on the POSITION accessor.
void SetBounds(tinygltf::Accessor& accessor, const std::vector<Vector3>& vertices) {
  // Needs at least one vertex, since the search starts from the first. Widening float to double is
  // exact, so the bounds equal stored coordinates.
  Vector3 low = vertices.front(), high = vertices.front();
  for (const Vector3& v : vertices) {
    low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
    high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
  }
  accessor.minValues = {double(low.x), double(low.y), double(low.z)};
  accessor.maxValues = {double(high.x), double(high.y), double(high.z)};
}

// The mesh with flat normals: a vertex per position and normal (FlatNormalsOf), in order of
// first use, and the triangles renumbered onto them.
struct FlatMesh {
  std::vector<Vector3> positions, normals;
  std::vector<std::array<std::uint32_t, 3>> triangles;
};

// Triangles keep their order, which the groups' first and count rely on later. A cube of 8 corners
// and 12 triangles becomes 24 vertices, as three normals meet at each corner.
FlatMesh Flattened(const SurfaceMesh& mesh) {
  const FlatNormals flat = FlatNormalsOf(mesh);
  FlatMesh out;
  out.triangles.reserve(mesh.triangles.size());
  std::unordered_map<std::uint64_t, std::uint32_t> split;
  for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
    std::array<std::uint32_t, 3> tri{};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = mesh.triangles[t][std::size_t(k)];
      const std::uint32_t n = flat.ofTriangle[t];
      // The key packs the vertex into the high 32 bits and the normal into the low 32, so no two
      // pairs collide. The value offered is the index the next new vertex would get; when the pair
      // is already known, emplace keeps the old entry and its index is reused.
      const auto [at, added] =
          split.emplace(std::uint64_t(v) << 32 | n, std::uint32_t(out.positions.size()));
      if (added) {
        out.positions.push_back(mesh.vertices[v]);
        out.normals.push_back(flat.normals[n]);
      }
      tri[std::size_t(k)] = at->second;
    }
    out.triangles.push_back(tri);
  }
  return out;
}

void AddMeshNode(tinygltf::Model& model, const SurfaceMesh& surface) {
  const FlatMesh mesh = Flattened(surface);
  tinygltf::Buffer buffer;
  // For 4 vertices and 2 triangles this is 48 bytes and indexBytes is 24: positions start at 0,
  // normals at 48, indices at 96, 120 bytes in all. Both sizes are multiples of 4, so floats and
  // indices stay aligned.
  const std::size_t vertexBytes = mesh.positions.size() * sizeof(Vector3);
  const std::size_t indexBytes = mesh.triangles.size() * 3 * sizeof(std::uint32_t);
  buffer.data.reserve(2 * vertexBytes + indexBytes);
  // Vector3 is three packed floats; the buffer is little-endian as this machine is.
  static_assert(sizeof(Vector3) == 12 && std::endian::native == std::endian::little);
  AppendBytes(buffer.data, mesh.positions.data(), vertexBytes);
  AppendBytes(buffer.data, mesh.normals.data(), vertexBytes);
  AppendBytes(buffer.data, mesh.triangles.data(), indexBytes);
  model.buffers.push_back(std::move(buffer));

  // The offsets must follow the order of the three appends above.
  const int positions = AddView(model, 0, vertexBytes, kArrayBuffer);
  const int normals = AddView(model, vertexBytes, vertexBytes, kArrayBuffer);
  const int indices = AddView(model, 2 * vertexBytes, indexBytes, kElementArrayBuffer);
  const int position = AddAccessor(model, positions, 0, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                   mesh.positions.size(), TINYGLTF_TYPE_VEC3);
  SetBounds(model.accessors[std::size_t(position)], mesh.positions);
  const int normal = AddAccessor(model, normals, 0, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                 mesh.positions.size(), TINYGLTF_TYPE_VEC3);

  tinygltf::Mesh gltfMesh;
  gltfMesh.name = "TiledSphere";
  // The primitives share all vertices and differ in their stretch of the index view and their
  // material.
  for (const SurfaceFaceGroup& group : surface.groups) {
    tinygltf::Material material;
    material.name = FaceMaterialName(group.face);
    material.pbrMetallicRoughness.baseColorFactor = {LinearFromSrgbByte(group.color.red),
                                                     LinearFromSrgbByte(group.color.green),
                                                     LinearFromSrgbByte(group.color.blue), 1.0};
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 1.0;
    model.materials.push_back(material);

    tinygltf::Primitive primitive;
    primitive.attributes["POSITION"] = position;
    primitive.attributes["NORMAL"] = normal;
    // A group's first and count are in triangles: first 2 and count 4 start 24 bytes into the view
    // and cover 12 indices.
    primitive.indices = AddAccessor(
        model, indices, std::size_t(group.first) * 3 * sizeof(std::uint32_t),
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, std::size_t(group.count) * 3, TINYGLTF_TYPE_SCALAR);
    // The group's material was pushed just above, so it is the last one.
    primitive.material = int(model.materials.size() - 1);
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    gltfMesh.primitives.push_back(primitive);
  }
  model.meshes.push_back(std::move(gltfMesh));

  tinygltf::Node node;
  node.name = "TiledSphere";
  node.mesh = 0;
  model.nodes.push_back(node);
  model.scenes.front().nodes.push_back(0);
}

}  // namespace

bool FormatGlb(const SurfaceMesh& mesh, std::string& bytes) {
  // Cleared first and filled only at the end, so a failed write leaves the result empty.
  bytes.clear();
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "Orvalis";
  model.scenes.emplace_back();
  // Named, so that even an empty scene is written as an object rather than as null.
  model.scenes.front().name = "TiledSphere";
  model.defaultScene = 0;
  // glTF has no empty mesh: an empty surface is a scene with no nodes.
  if (!mesh.Empty()) AddMeshNode(model, mesh);

  std::ostringstream stream;
  tinygltf::TinyGLTF writer;
  // The flags turn pretty printing off and binary output on. The stream is checked as well, so a
  // failed write to it also counts as failure.
  if (!writer.WriteGltfSceneToStream(&model, stream, false, true) || !stream) return false;
  bytes = std::move(stream).str();
  return true;
}

}  // namespace orvalis
