// The reference convex hull for the tests: the plain incremental construction (every face
// tested for every point, the whole lists cleaned after it), kept to check the hull against.
#pragma once

#include <cstdint>

namespace orvalis::reference {

// Input coordinates are multiplied by this and truncated toward zero to int32: a unit
// vector keeps about six decimal digits.
inline constexpr double kHullScale = 500000.0;

// Largest input coordinate magnitude the hull accepts. Scaled coordinates then stay below
// 2^29, so coordinate differences fit in 31 bits and the collinearity products (two such
// differences multiplied, then subtracted) stay exact in 64-bit integers.
inline constexpr double kMaxHullCoordinate = 1000.0;

struct HullEdge;
struct HullFace;

struct HullVertex {
  std::int32_t x = 0, y = 0, z = 0;  // input × kHullScale, truncated
  std::int32_t vnum = 0;             // the caller's number for the vertex
  HullEdge* dup = nullptr;           // cone edge already built from here to the point being added
  std::int32_t active = 0;           // on the hull (set and reset by the clean-up)
  std::int32_t mark = 0;             // processed
  HullVertex* next = nullptr;
  HullVertex* prev = nullptr;
};

struct HullEdge {
  HullFace* adj[2] = {nullptr, nullptr};
  HullVertex* endpts[2] = {nullptr, nullptr};
  HullFace* cone = nullptr;  // cone face built on this edge during the current addition
  std::int32_t del = 0;      // remove at clean-up
  HullEdge* next = nullptr;
  HullEdge* prev = nullptr;
};

struct HullFace {
  HullEdge* edges[3] = {nullptr, nullptr, nullptr};
  HullVertex* vert[3] = {nullptr, nullptr, nullptr};  // counter-clockwise seen from outside
  std::int32_t vis = 0;   // visible from the point being added; removed at clean-up
  std::int32_t keep = 0;  // free for the hull fill: 0 dropped, 1 undecided, 2 kept
  HullFace* next = nullptr;
  HullFace* prev = nullptr;
};

// The three circular doubly linked lists of the one hull under construction; null when
// empty. New records go to the tail, just before the head.
inline HullVertex* hullVertices = nullptr;
inline HullEdge* hullEdges = nullptr;
inline HullFace* hullFaces = nullptr;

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

// Appends a vertex with the scaled, truncated coordinates. Points are built into the hull
// in list order. Refuses (BadPoint) a coordinate that is not finite or is too large, and
// reports OutOfMemory when the record cannot be allocated; nothing is appended then.
HullStatus AddHullPoint(std::int32_t vnum, double x, double y, double z);

// Builds the starting two-sided triangle and moves the list head to the first point off
// its plane. Collinear or Coplanar when no hull can start; the caller then clears the hull.
HullStatus DoubleTriangle();

// Adds every unprocessed vertex, starting at the head. Needs a successful DoubleTriangle.
// On Ok the faces run counter-clockwise seen from outside and only hull vertices remain.
HullStatus ConstructHull();

// Frees every edge, then every vertex, then every face; all three heads become null.
void ClearHull();

// The face on the other side of one of face's edges.
inline HullFace* OtherFace(const HullEdge* edge, const HullFace* face) {
  return edge->adj[0] == face ? edge->adj[1] : edge->adj[0];
}

// Test hook: after `records` more successful record allocations, every further one fails
// as if memory ran out. A negative value (the default) lifts the limit.
void SetHullAllocationLimit(std::int64_t records);

}  // namespace orvalis::reference
