// The incremental convex hull on integer coordinates, used by the hull fill of a region.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orvalis {

// Input coordinates are multiplied by this and truncated toward zero to int32: a unit
// vector keeps about six decimal digits.
inline constexpr double kHullScale = 500000.0;

// Largest input coordinate magnitude the hull accepts. Scaled coordinates then stay below
// 2^29, so coordinate differences fit in 31 bits and the collinearity products (two such
// differences multiplied, then subtracted) stay exact in 64-bit integers.
inline constexpr double kMaxHullCoordinate = 1000.0;

// Largest scaled coordinate magnitude for which the volume of a face and a point is exact
// in 64-bit integers: differences stay within 2^20, each of the volume's three products
// within 2 · 2^60, and their sum below 2^63. Unit vectors (500,000) stay below it.
inline constexpr std::int32_t kHullNarrowCoordinate = std::int32_t(1) << 19;

// What the hull fill decides about a face. The order matters: the fill spreads a decision
// by comparing the smallest and largest marks of a face's neighbours.
enum class HullKeep : std::uint8_t { Dropped, Undecided, Kept };

struct HullEdge;
struct HullFace;

struct HullVertex {
  std::int32_t x = 0, y = 0, z = 0;    // input × kHullScale, truncated
  std::int32_t vnum = 0;               // the caller's number for the vertex
  HullEdge* dup = nullptr;             // cone edge already built from here to the point being added
  std::int32_t edgeCount = 0;          // hull edges ending here
  bool mark = false;                   // processed
  HullFace* conflict = nullptr;        // a face this waiting vertex sees; null: inside the hull
  HullVertex* nextConflict = nullptr;  // the next vertex waiting on the same face
  HullVertex* next = nullptr;
  HullVertex* prev = nullptr;
};

struct HullEdge {
  HullFace* adj[2] = {nullptr, nullptr};
  HullVertex* endpts[2] = {nullptr, nullptr};
  HullFace* cone = nullptr;  // cone face built on this edge during the current addition
  std::uint64_t serial = 0;  // creation order: the list runs in it
  // Its part in the current addition: between two visible faces, or on the horizon.
  enum State : std::uint8_t { kUntouched, kHorizon, kInterior };
  State state = kUntouched;
  HullEdge* next = nullptr;
  HullEdge* prev = nullptr;
};

struct HullFace {
  HullEdge* edges[3] = {nullptr, nullptr, nullptr};
  HullVertex* vert[3] = {nullptr, nullptr, nullptr};  // counter-clockwise seen from outside
  bool vis = false;                                   // visible from the point being added
  HullKeep keep = HullKeep::Undecided;                // free for the hull fill
  HullVertex* conflicts = nullptr;                    // waiting vertices that see this face
  std::uint64_t stamp = 0;                            // last addition that tested it
  HullFace* next = nullptr;
  HullFace* prev = nullptr;
};

enum class HullStatus {
  Ok,
  Collinear,    // every three consecutive points lie on one line
  Coplanar,     // no point lies off the plane of the first non-collinear triple
  BadPoint,     // a coordinate is not finite or exceeds kMaxHullCoordinate
  OutOfMemory,  // a record could not be allocated; the lists are incomplete
  NotStarted,   // ConstructHull without a starting triangle
};

// The hull's own text for a failure ("DoubleTriangle:  All points are Collinear!\n", ...),
// for whoever wants to show it; null for Ok.
const char* HullStatusMessage(HullStatus status);

// One hull under construction. It owns three circular doubly linked lists (vertices, edges,
// faces; a head is null when its list is empty) and frees every record when cleared or
// destroyed. New records go to the tail, just before the head, and a removed head passes
// to its successor, so edges and faces always run in creation order from the head.
//
// Points are added one at a time in list order, each visible face replaced by a cone over
// the horizon. Only what an addition changes is touched: every waiting vertex keeps one face
// it sees (its conflict), the visible faces are found by spreading from that face, and the
// horizon is taken from their edges in creation order, so the faces come out as a scan of
// every face and edge would give them.
class ConvexHull {
 public:
  ConvexHull();
  ~ConvexHull();
  ConvexHull(const ConvexHull&) = delete;
  ConvexHull& operator=(const ConvexHull&) = delete;

  // Appends a vertex with the scaled, truncated coordinates. Points are built into the hull
  // in list order. Refuses (BadPoint) a coordinate that is not finite or is too large, and
  // reports OutOfMemory when the record cannot be allocated; nothing is appended then.
  HullStatus AddPoint(std::int32_t vnum, double x, double y, double z);

  // Builds the starting two-sided triangle and moves the list head to the first point off
  // its plane. Collinear or Coplanar when no hull can start; the caller then clears the hull.
  HullStatus DoubleTriangle();

  // Adds every unprocessed vertex, starting at the head. Needs a successful DoubleTriangle.
  // On Ok the faces run counter-clockwise seen from outside and only hull vertices remain.
  HullStatus ConstructHull();

  // Frees every record; all three heads become null. The allocation limit stays.
  void Clear();

  HullVertex* Vertices() const { return vertices_; }
  HullEdge* Edges() const { return edges_; }
  HullFace* Faces() const { return faces_; }

  // Test hook: after `records` more successful record allocations, every further one fails
  // as if memory ran out. A negative value (the default) lifts the limit.
  void SetAllocationLimit(std::int64_t records) { allocationLimit_ = records; }

 private:
  template <typename T>
  struct Pool;

  template <typename T>
  T* Allocate(Pool<T>& pool);
  template <typename T>
  void Free(Pool<T>& pool, T* record);

  HullVertex* NewVertex();
  HullEdge* NewEdge();
  HullFace* NewFace();
  void DeleteEdge(HullEdge* e);
  void DeleteFace(HullFace* f);
  void DropVertexIfFree(HullVertex* v);

  int FaceSide(const HullFace* f, const HullVertex* p) const;
  HullFace* BuildTriangleFace(HullVertex* a, HullVertex* b, HullVertex* c, HullFace* reuse);
  HullFace* BuildConeFace(HullEdge* e, HullVertex* p);
  bool FindVisible(HullVertex* p);
  bool AddOne(HullVertex* p);
  void CleanUp(HullVertex* p);
  void AssignConflicts();
  void Reassign(HullVertex* q);

  HullVertex* vertices_ = nullptr;
  HullEdge* edges_ = nullptr;
  HullFace* faces_ = nullptr;

  std::unique_ptr<Pool<HullVertex>> vertexPool_;
  std::unique_ptr<Pool<HullEdge>> edgePool_;
  std::unique_ptr<Pool<HullFace>> facePool_;

  std::int64_t allocationLimit_ = -1;
  bool allocationFailed_ = false;
  std::uint64_t edgeSerial_ = 0;
  std::uint64_t visitStamp_ = 0;
  std::int32_t largestCoordinate_ = 0;  // largest scaled magnitude among the vertices
  bool conflictsReady_ = false;         // every waiting vertex knows a face it sees

  // Scratch of one addition, kept to avoid allocating each time.
  std::vector<HullFace*> visible_;
  std::vector<HullEdge*> horizon_;
  std::vector<HullEdge*> interior_;
  std::vector<HullFace*> cone_;
};

// The face on the other side of one of face's edges.
inline HullFace* OtherFace(const HullEdge* edge, const HullFace* face) {
  return edge->adj[0] == face ? edge->adj[1] : edge->adj[0];
}

}  // namespace orvalis
