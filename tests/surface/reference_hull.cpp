// The reference convex hull: starting triangle, one point at a time, whole-list clean-up.
#include "surface/reference_hull.h"

#include <cmath>
#include <new>

namespace orvalis::reference {
namespace {

std::int64_t allocationLimit = -1;
bool allocationFailed = false;

// One record, zero-initialised, or null when memory ran out (or the test limit is reached).
template <typename T>
T* Allocate() {
  if (allocationLimit == 0) {
    allocationFailed = true;
    return nullptr;
  }
  T* record = new (std::nothrow) T();
  if (record == nullptr) {
    allocationFailed = true;
    return nullptr;
  }
  if (allocationLimit > 0) --allocationLimit;
  return record;
}

// Appends at the tail, just before the head; a lone record links to itself.
template <typename T>
void AppendToList(T*& head, T* record) {
  if (head == nullptr) {
    head = record;
    record->next = record;
    record->prev = record;
  } else {
    record->next = head;
    record->prev = head->prev;
    head->prev->next = record;
    head->prev = record;
  }
}

template <typename T>
void RemoveFromList(T*& head, T* record) {
  if (record->next == record) {
    head = nullptr;
  } else {
    if (record == head) head = record->next;
    record->next->prev = record->prev;
    record->prev->next = record->next;
  }
  delete record;
}

// Removes every record with flag set: first from the head while it has the flag, then
// the others from the head's next round to the head.
template <typename T, typename Flag>
void RemoveFlagged(T*& head, Flag flagged) {
  while (head != nullptr && flagged(head))
    RemoveFromList(head, head);
  if (head == nullptr) return;
  T* record = head->next;
  while (record != head) {
    T* next = record->next;
    if (flagged(record)) RemoveFromList(head, record);
    record = next;
  }
}

template <typename T>
void FreeList(T*& head) {
  if (head == nullptr) return;
  head->prev->next = nullptr;  // open the ring so the walk ends without touching freed records
  T* record = head;
  while (record != nullptr) {
    T* next = record->next;
    delete record;
    record = next;
  }
  head = nullptr;
}

HullVertex* NewHullVertex() {
  HullVertex* v = Allocate<HullVertex>();
  if (v != nullptr) AppendToList(hullVertices, v);
  return v;
}

HullEdge* NewHullEdge() {
  HullEdge* e = Allocate<HullEdge>();
  if (e != nullptr) AppendToList(hullEdges, e);
  return e;
}

HullFace* NewHullFace() {
  HullFace* f = Allocate<HullFace>();
  if (f != nullptr) AppendToList(hullFaces, f);
  return f;
}

// Exact: coordinate differences stay below 2^30, their products below 2^60.
bool OnOneLine(const HullVertex* a, const HullVertex* b, const HullVertex* c) {
  auto d = [](std::int32_t p, std::int32_t q) { return std::int64_t(p) - std::int64_t(q); };
  return d(c->z, a->z) * d(b->y, a->y) - d(b->z, a->z) * d(c->y, a->y) == 0 &&
         d(b->z, a->z) * d(c->x, a->x) - d(b->x, a->x) * d(c->z, a->z) == 0 &&
         d(b->x, a->x) * d(c->y, a->y) - d(b->y, a->y) * d(c->x, a->x) == 0;
}

// −1 when p sees the face from outside, +1 from inside, 0 when coplanar. The volume is
// computed exactly: coordinate differences reach 2^30 and the volume's products 2^92, far
// beyond the 53 bits of a double. In double, the volume of nearly coplanar points is rounding
// noise, and one point could see both sides of the starting triangle (and then delete every
// face). Exact, the ±0.5 tolerance on an integer volume means zero.
int FaceSide(const HullFace* f, const HullVertex* p) {
  using Wide = __int128;
  const HullVertex* a = f->vert[0];
  const HullVertex* b = f->vert[1];
  const HullVertex* c = f->vert[2];
  auto d = [](std::int32_t s, std::int32_t t) { return Wide(std::int64_t(s) - std::int64_t(t)); };
  const Wide ax = d(a->x, p->x), ay = d(a->y, p->y), az = d(a->z, p->z);
  const Wide bx = d(b->x, p->x), by = d(b->y, p->y), bz = d(b->z, p->z);
  const Wide cx = d(c->x, p->x), cy = d(c->y, p->y), cz = d(c->z, p->z);
  const Wide vol = az * (bx * cy - by * cx) + ay * (bz * cx - bx * cz) + ax * (by * cz - bz * cy);
  if (vol > 0) return 1;
  if (vol < 0) return -1;
  return 0;
}

HullFace* BuildTriangleFace(HullVertex* a, HullVertex* b, HullVertex* c, HullFace* reuse) {
  HullEdge* e0;
  HullEdge* e1;
  HullEdge* e2;
  if (reuse == nullptr) {
    if ((e0 = NewHullEdge()) == nullptr) return nullptr;
    if ((e1 = NewHullEdge()) == nullptr) return nullptr;
    if ((e2 = NewHullEdge()) == nullptr) return nullptr;
  } else {
    e0 = reuse->edges[2];
    e1 = reuse->edges[1];
    e2 = reuse->edges[0];
  }
  e0->endpts[0] = a;
  e0->endpts[1] = b;
  e1->endpts[0] = b;
  e1->endpts[1] = c;
  e2->endpts[0] = c;
  e2->endpts[1] = a;
  HullFace* f = NewHullFace();
  if (f == nullptr) return nullptr;
  f->edges[0] = e0;
  f->edges[1] = e1;
  f->edges[2] = e2;
  f->vert[0] = a;
  f->vert[1] = b;
  f->vert[2] = c;
  e0->adj[0] = f;
  e1->adj[0] = f;
  e2->adj[0] = f;
  return f;
}

bool IsVisible(const HullFace* f) {
  return f != nullptr && f->vis != 0;
}

// Gives the cone face the orientation of the visible face it replaces along e.
void OrientConeFace(HullFace* f, const HullEdge* e, HullVertex* p) {
  const HullFace* fv = IsVisible(e->adj[0]) ? e->adj[0] : e->adj[1];
  int i = 0;
  while (i < 2 && fv->vert[i] != e->endpts[0])
    ++i;
  if (fv->vert[(i + 1) % 3] != e->endpts[1]) {
    f->vert[0] = e->endpts[1];
    f->vert[1] = e->endpts[0];
  } else {
    f->vert[0] = e->endpts[0];
    f->vert[1] = e->endpts[1];
    HullEdge* swap = f->edges[1];
    f->edges[1] = f->edges[2];
    f->edges[2] = swap;
  }
  f->vert[2] = p;
}

// Neighbouring cone faces share their side edges through the vertices' dup.
HullFace* BuildConeFace(HullEdge* e, HullVertex* p) {
  HullEdge* ne[2];
  for (int i = 0; i < 2; ++i) {
    ne[i] = e->endpts[i]->dup;
    if (ne[i] == nullptr) {
      ne[i] = NewHullEdge();
      if (ne[i] == nullptr) return nullptr;
      ne[i]->endpts[0] = e->endpts[i];
      ne[i]->endpts[1] = p;
      e->endpts[i]->dup = ne[i];
    }
  }
  HullFace* f = NewHullFace();
  if (f == nullptr) return nullptr;
  f->edges[0] = e;
  f->edges[1] = ne[0];
  f->edges[2] = ne[1];
  OrientConeFace(f, e, p);
  for (int i = 0; i < 2; ++i) {
    if (ne[i]->adj[0] == nullptr) {
      ne[i]->adj[0] = f;
    } else if (ne[i]->adj[1] == nullptr) {
      ne[i]->adj[1] = f;
    }
  }
  return f;
}

// Marks the faces p sees and builds the cone over the horizon. False when p sees no face
// (it is inside or on the hull) or when a record could not be allocated.
bool AddOne(HullVertex* p) {
  bool visible = false;
  HullFace* f = hullFaces;
  do {
    if (FaceSide(f, p) < 0) {
      f->vis = 1;
      visible = true;
    }
    f = f->next;
  } while (f != hullFaces);
  if (!visible) {
    p->active = 0;
    return false;
  }
  // Cone edges appended here are visited after all older edges; by then both their faces
  // exist and neither is visible, so they are left alone.
  HullEdge* e = hullEdges;
  do {
    HullEdge* next = e->next;
    const bool visible0 = IsVisible(e->adj[0]);
    const bool visible1 = IsVisible(e->adj[1]);
    if (visible0 && visible1) {
      e->del = 1;
    } else if (visible0 || visible1) {
      e->cone = BuildConeFace(e, p);
      if (e->cone == nullptr) return false;
    }
    e = next;
  } while (e != hullEdges);
  return true;
}

void PurgeEdges() {
  if (hullEdges == nullptr) return;
  HullEdge* e = hullEdges;
  do {
    if (e->cone != nullptr) {
      if (IsVisible(e->adj[0])) {
        e->adj[0] = e->cone;
      } else {
        e->adj[1] = e->cone;
      }
      e->cone = nullptr;
    }
    e = e->next;
  } while (e != hullEdges);
  RemoveFlagged(hullEdges, [](const HullEdge* r) { return r->del != 0; });
}

void PurgeFaces() {
  RemoveFlagged(hullFaces, [](const HullFace* r) { return r->vis != 0; });
}

void PurgeVertices() {
  if (hullEdges != nullptr) {
    HullEdge* e = hullEdges;
    do {
      e->endpts[1]->active = 1;
      e->endpts[0]->active = 1;
      e = e->next;
    } while (e != hullEdges);
  }
  RemoveFlagged(hullVertices, [](const HullVertex* r) { return r->mark != 0 && r->active == 0; });
  if (hullVertices == nullptr) return;
  HullVertex* v = hullVertices;
  do {
    v->dup = nullptr;
    v->active = 0;
    v = v->next;
  } while (v != hullVertices);
}

void PurgeHull() {
  PurgeEdges();
  PurgeFaces();
  PurgeVertices();
}

// The first unprocessed vertex after v in list order, or null when v is the only one. The
// clean-up never removes an unprocessed vertex, so the result outlives the next addition.
HullVertex* NextUnprocessed(HullVertex* v) {
  for (HullVertex* u = v->next; u != v; u = u->next) {
    if (u->mark == 0) return u;
  }
  return nullptr;
}

}  // namespace

const char* HullStatusMessage(HullStatus status) {
  switch (status) {
    case HullStatus::Collinear:
      return "DoubleTriangle:  All points are Collinear!\n";
    case HullStatus::Coplanar:
      return "DoubleTriangle:  All points are coplanar!\n";
    case HullStatus::OutOfMemory:
      return "Out of Memory!\n";
    default:
      return nullptr;
  }
}

HullStatus AddHullPoint(std::int32_t vnum, double x, double y, double z) {
  // Converting a non-finite or out-of-range double to an integer is undefined: refuse it.
  // The negated test also catches NaN.
  if (!(std::fabs(x) <= kMaxHullCoordinate && std::fabs(y) <= kMaxHullCoordinate &&
        std::fabs(z) <= kMaxHullCoordinate)) {
    return HullStatus::BadPoint;
  }
  HullVertex* v = NewHullVertex();
  if (v == nullptr) return HullStatus::OutOfMemory;
  v->x = std::int32_t(x * kHullScale);
  v->y = std::int32_t(y * kHullScale);
  v->z = std::int32_t(z * kHullScale);
  v->vnum = vnum;
  return HullStatus::Ok;
}

HullStatus DoubleTriangle() {
  allocationFailed = false;
  if (hullVertices == nullptr) return HullStatus::Collinear;
  HullVertex* a = hullVertices;
  while (OnOneLine(a, a->next, a->next->next)) {
    a = a->next;
    if (a == hullVertices) return HullStatus::Collinear;
  }
  HullVertex* b = a->next;
  HullVertex* c = b->next;
  a->mark = 1;
  b->mark = 1;
  c->mark = 1;

  HullFace* f0 = BuildTriangleFace(a, b, c, nullptr);
  if (f0 == nullptr) return HullStatus::OutOfMemory;
  HullFace* f1 = BuildTriangleFace(c, b, a, f0);
  if (f1 == nullptr) return HullStatus::OutOfMemory;
  for (HullEdge* e : f0->edges)
    e->adj[1] = f1;
  for (HullEdge* e : f1->edges)
    e->adj[1] = f0;

  HullVertex* d = c->next;
  while (FaceSide(f0, d) == 0) {
    d = d->next;
    if (d == a) return HullStatus::Coplanar;
  }
  hullVertices = d;  // the first point added
  return HullStatus::Ok;
}

HullStatus ConstructHull() {
  if (hullFaces == nullptr || hullVertices == nullptr) return HullStatus::NotStarted;
  allocationFailed = false;
  // Goes once round the list from the head, adding each unprocessed vertex. The next one
  // is found before the addition, among unprocessed vertices only: the clean-up may free
  // processed vertices that an addition has made interior.
  HullVertex* v = hullVertices;
  if (v->mark != 0) v = NextUnprocessed(v);
  while (v != nullptr) {
    HullVertex* next = NextUnprocessed(v);
    v->mark = 1;
    AddOne(v);
    if (allocationFailed) return HullStatus::OutOfMemory;
    PurgeHull();
    v = next;
  }
  return HullStatus::Ok;
}

void ClearHull() {
  FreeList(hullEdges);
  FreeList(hullVertices);
  FreeList(hullFaces);
}

void SetHullAllocationLimit(std::int64_t records) {
  allocationLimit = records;
}

}  // namespace orvalis::reference
