// The incremental convex hull: starting triangle, one point at a time, local clean-up.
#include "surface/convex_hull.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace orvalis {

// Records come from chunks that live as long as the hull; freed records wait in a free
// list for reuse. Clearing the hull makes every chunk free again without returning it.
// Chunks hold raw storage: a record is constructed when it is taken.
template <typename T>
struct ConvexHull::Pool {
  static constexpr std::size_t kFirstChunk = 64;

  struct Release {
    void operator()(T* storage) const { ::operator delete(storage); }
  };
  struct Chunk {
    std::unique_ptr<T, Release> storage;
    std::size_t size;
  };

  std::vector<Chunk> chunks;
  std::size_t chunk = 0;  // the chunk records are taken from
  std::size_t used = 0;   // records taken from it
  T* free = nullptr;      // freed records, linked through next

  // Makes sure the next chunk holds at least `records`, when no chunk exists yet.
  void Reserve(std::size_t records) {
    if (chunks.empty()) AddChunk(records);
  }

  bool AddChunk(std::size_t records) {
    void* storage = ::operator new(records * sizeof(T), std::nothrow);
    if (storage == nullptr) return false;
    chunks.push_back(Chunk{std::unique_ptr<T, Release>(static_cast<T*>(storage)), records});
    return true;
  }

  // Storage for one record, or null when memory ran out.
  T* Take() {
    if (free != nullptr) {
      T* record = free;
      free = record->next;
      return record;
    }
    if (chunk < chunks.size() && used == chunks[chunk].size) {
      ++chunk;
      used = 0;
    }
    if (chunk == chunks.size()) {
      const std::size_t size = chunks.empty() ? kFirstChunk : 2 * chunks.back().size;
      if (!AddChunk(size)) return nullptr;
      used = 0;
    }
    return chunks[chunk].storage.get() + used++;
  }

  void Give(T* record) {
    record->next = free;
    free = record;
  }

  void Reset() {
    chunk = 0;
    used = 0;
    free = nullptr;
  }
};

namespace {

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
void UnlinkFromList(T*& head, T* record) {
  if (record->next == record) {
    head = nullptr;
  } else {
    if (record == head) head = record->next;
    record->next->prev = record->prev;
    record->prev->next = record->next;
  }
}

// Exact: coordinate differences stay below 2^30, their products below 2^60.
bool OnOneLine(const HullVertex* a, const HullVertex* b, const HullVertex* c) {
  auto d = [](std::int32_t p, std::int32_t q) { return std::int64_t(p) - std::int64_t(q); };
  return d(c->z, a->z) * d(b->y, a->y) - d(b->z, a->z) * d(c->y, a->y) == 0 &&
         d(b->z, a->z) * d(c->x, a->x) - d(b->x, a->x) * d(c->z, a->z) == 0 &&
         d(b->x, a->x) * d(c->y, a->y) - d(b->y, a->y) * d(c->x, a->x) == 0;
}

// The sign of the volume of the face (a, b, c) and p, computed exactly in Wide: negative
// when p sees the face from outside. In double the volume of nearly coplanar points is
// rounding noise, and one point could see both sides of the starting triangle.
template <typename Wide>
int VolumeSign(const HullVertex* a, const HullVertex* b, const HullVertex* c, const HullVertex* p) {
  auto d = [](std::int32_t s, std::int32_t t) { return Wide(Wide(s) - Wide(t)); };
  const Wide ax = d(a->x, p->x), ay = d(a->y, p->y), az = d(a->z, p->z);
  const Wide bx = d(b->x, p->x), by = d(b->y, p->y), bz = d(b->z, p->z);
  const Wide cx = d(c->x, p->x), cy = d(c->y, p->y), cz = d(c->z, p->z);
  const Wide vol = az * (bx * cy - by * cx) + ay * (bz * cx - bx * cz) + ax * (by * cz - bz * cy);
  return (vol > 0) - (vol < 0);
}

bool IsVisible(const HullFace* f) {
  return f != nullptr && f->vis;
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

// The first unprocessed vertex after v in list order, or null when v is the only one. The
// clean-up never removes an unprocessed vertex, so the result outlives the next addition.
HullVertex* NextUnprocessed(HullVertex* v) {
  for (HullVertex* u = v->next; u != v; u = u->next) {
    if (!u->mark) return u;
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

ConvexHull::ConvexHull()
    : vertexPool_(std::make_unique<Pool<HullVertex>>()),
      edgePool_(std::make_unique<Pool<HullEdge>>()),
      facePool_(std::make_unique<Pool<HullFace>>()) {}

ConvexHull::~ConvexHull() = default;

// One record, value-initialised, or null when memory ran out (or the test limit is reached).
template <typename T>
T* ConvexHull::Allocate(Pool<T>& pool) {
  if (allocationLimit_ == 0) {
    allocationFailed_ = true;
    return nullptr;
  }
  T* storage = pool.Take();
  if (storage == nullptr) {
    allocationFailed_ = true;
    return nullptr;
  }
  T* record = new (storage) T{};
  if (allocationLimit_ > 0) --allocationLimit_;
  return record;
}

template <typename T>
void ConvexHull::Free(Pool<T>& pool, T* record) {
  pool.Give(record);
}

HullVertex* ConvexHull::NewVertex() {
  HullVertex* v = Allocate(*vertexPool_);
  if (v != nullptr) AppendToList(vertices_, v);
  return v;
}

HullEdge* ConvexHull::NewEdge() {
  HullEdge* e = Allocate(*edgePool_);
  if (e != nullptr) {
    e->serial = edgeSerial_++;
    AppendToList(edges_, e);
  }
  return e;
}

HullFace* ConvexHull::NewFace() {
  HullFace* f = Allocate(*facePool_);
  if (f != nullptr) AppendToList(faces_, f);
  return f;
}

void ConvexHull::DeleteEdge(HullEdge* e) {
  UnlinkFromList(edges_, e);
  for (HullVertex* v : e->endpts) {
    --v->edgeCount;
    DropVertexIfFree(v);
  }
  Free(*edgePool_, e);
}

void ConvexHull::DeleteFace(HullFace* f) {
  UnlinkFromList(faces_, f);
  Free(*facePool_, f);
}

// A processed vertex without edges has become interior (or never reached the hull).
void ConvexHull::DropVertexIfFree(HullVertex* v) {
  if (!v->mark || v->edgeCount != 0) return;
  UnlinkFromList(vertices_, v);
  Free(*vertexPool_, v);
}

int ConvexHull::FaceSide(const HullFace* f, const HullVertex* p) const {
  if (largestCoordinate_ <= kHullNarrowCoordinate) {
    return VolumeSign<std::int64_t>(f->vert[0], f->vert[1], f->vert[2], p);
  }
  return VolumeSign<__int128>(f->vert[0], f->vert[1], f->vert[2], p);
}

HullFace* ConvexHull::BuildTriangleFace(HullVertex* a, HullVertex* b, HullVertex* c,
                                        HullFace* reuse) {
  HullEdge* e0;
  HullEdge* e1;
  HullEdge* e2;
  if (reuse == nullptr) {
    if ((e0 = NewEdge()) == nullptr) return nullptr;
    if ((e1 = NewEdge()) == nullptr) return nullptr;
    if ((e2 = NewEdge()) == nullptr) return nullptr;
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
  HullFace* f = NewFace();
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

// Neighbouring cone faces share their side edges through the vertices' dup.
HullFace* ConvexHull::BuildConeFace(HullEdge* e, HullVertex* p) {
  HullEdge* ne[2];
  for (int i = 0; i < 2; ++i) {
    ne[i] = e->endpts[i]->dup;
    if (ne[i] == nullptr) {
      ne[i] = NewEdge();
      if (ne[i] == nullptr) return nullptr;
      ne[i]->endpts[0] = e->endpts[i];
      ne[i]->endpts[1] = p;
      ++e->endpts[i]->edgeCount;
      ++p->edgeCount;
      e->endpts[i]->dup = ne[i];
    }
  }
  HullFace* f = NewFace();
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

// Collects the faces p sees into visible_ and marks them. Until the hull has volume every
// face is tested, in list order; from then on every waiting vertex knows a face it sees, and
// the visible faces are found by spreading from that face across edges. They form one patch
// of the surface: every face has an area (a cone face over a horizon edge with p on the
// edge's line cannot arise, since both faces at that edge would then have p in their plane,
// and neither would be visible), and on a closed convex surface without such slivers the
// faces a point sees strictly are connected.
bool ConvexHull::FindVisible(HullVertex* p) {
  visible_.clear();
  if (conflictsReady_) {
    HullFace* start = p->conflict;
    if (start == nullptr) return false;
    start->vis = true;
    visible_.push_back(start);
    ++visitStamp_;
    for (std::size_t i = 0; i < visible_.size(); ++i) {
      const HullFace* f = visible_[i];
      for (const HullEdge* e : f->edges) {
        HullFace* g = OtherFace(e, f);
        if (g == nullptr || g->vis || g->stamp == visitStamp_) continue;
        g->stamp = visitStamp_;
        if (FaceSide(g, p) < 0) {
          g->vis = true;
          visible_.push_back(g);
        }
      }
    }
    return true;
  }
  HullFace* f = faces_;
  do {
    if (FaceSide(f, p) < 0) {
      f->vis = true;
      visible_.push_back(f);
    }
    f = f->next;
  } while (f != faces_);
  return !visible_.empty();
}

// Marks the faces p sees and builds the cone over the horizon: the edges with a visible
// face on one side only, in creation order, as a walk along the edge list meets them.
// False when p sees no face (it is inside or on the hull) or when a record could not be
// allocated.
bool ConvexHull::AddOne(HullVertex* p) {
  if (!FindVisible(p)) return false;
  horizon_.clear();
  interior_.clear();
  for (const HullFace* f : visible_) {
    for (HullEdge* e : f->edges) {
      if (e->state != HullEdge::kUntouched) continue;
      const bool visible0 = IsVisible(e->adj[0]);
      const bool visible1 = IsVisible(e->adj[1]);
      if (visible0 && visible1) {
        e->state = HullEdge::kInterior;
        interior_.push_back(e);
      } else if (visible0 || visible1) {
        e->state = HullEdge::kHorizon;
        horizon_.push_back(e);
      }
    }
  }
  std::sort(horizon_.begin(), horizon_.end(),
            [](const HullEdge* a, const HullEdge* b) { return a->serial < b->serial; });
  cone_.clear();
  for (HullEdge* e : horizon_) {
    e->cone = BuildConeFace(e, p);
    if (e->cone == nullptr) return false;
    cone_.push_back(e->cone);
  }
  return true;
}

// Hands the horizon edges to their cone faces, then frees the edges and faces p made
// interior and the processed vertices left without edges. The waiting vertices of a freed
// face move to a cone face they see: a vertex outside the grown hull sees one of them.
void ConvexHull::CleanUp(HullVertex* p) {
  for (HullEdge* e : horizon_) {
    if (IsVisible(e->adj[0])) {
      e->adj[0] = e->cone;
    } else {
      e->adj[1] = e->cone;
    }
    e->cone = nullptr;
    e->state = HullEdge::kUntouched;
    e->endpts[0]->dup = nullptr;
    e->endpts[1]->dup = nullptr;
  }
  for (HullEdge* e : interior_)
    DeleteEdge(e);
  for (HullFace* f : visible_) {
    if (conflictsReady_) {
      for (HullVertex* q = f->conflicts; q != nullptr;) {
        HullVertex* next = q->nextConflict;
        if (q != p) Reassign(q);
        q = next;
      }
    }
    DeleteFace(f);
  }
}

void ConvexHull::Reassign(HullVertex* q) {
  for (HullFace* f : cone_) {
    if (FaceSide(f, q) < 0) {
      q->conflict = f;
      q->nextConflict = f->conflicts;
      f->conflicts = q;
      return;
    }
  }
  q->conflict = nullptr;
  q->nextConflict = nullptr;
}

// Gives every waiting vertex the first face it sees, once the hull has volume.
void ConvexHull::AssignConflicts() {
  HullFace* f = faces_;
  do {
    f->conflicts = nullptr;
    f = f->next;
  } while (f != faces_);
  HullVertex* v = vertices_;
  do {
    if (!v->mark) {
      v->conflict = nullptr;
      v->nextConflict = nullptr;
      f = faces_;
      do {
        if (FaceSide(f, v) < 0) {
          v->conflict = f;
          v->nextConflict = f->conflicts;
          f->conflicts = v;
          break;
        }
        f = f->next;
      } while (f != faces_);
    }
    v = v->next;
  } while (v != vertices_);
  conflictsReady_ = true;
}

HullStatus ConvexHull::AddPoint(std::int32_t vnum, double x, double y, double z) {
  // Converting a non-finite or out-of-range double to an integer is undefined: refuse it.
  // The negated test also catches NaN.
  if (!(std::fabs(x) <= kMaxHullCoordinate && std::fabs(y) <= kMaxHullCoordinate &&
        std::fabs(z) <= kMaxHullCoordinate)) {
    return HullStatus::BadPoint;
  }
  HullVertex* v = NewVertex();
  if (v == nullptr) return HullStatus::OutOfMemory;
  v->x = std::int32_t(x * kHullScale);
  v->y = std::int32_t(y * kHullScale);
  v->z = std::int32_t(z * kHullScale);
  v->vnum = vnum;
  // A vertex added after a construction knows no face it sees: the next construction tests
  // every face for its first point and then finds the conflicts again.
  conflictsReady_ = false;
  largestCoordinate_ =
      std::max({largestCoordinate_, std::abs(v->x), std::abs(v->y), std::abs(v->z)});
  return HullStatus::Ok;
}

HullStatus ConvexHull::DoubleTriangle() {
  allocationFailed_ = false;
  if (vertices_ == nullptr) return HullStatus::Collinear;
  // A closed hull of n vertices has 2n - 4 faces and 3n - 6 edges; an addition briefly
  // holds the faces it replaces as well.
  std::size_t n = 1;
  for (const HullVertex* v = vertices_->next; v != vertices_; v = v->next)
    ++n;
  facePool_->Reserve(2 * n + 64);
  edgePool_->Reserve(3 * n + 64);
  HullVertex* a = vertices_;
  while (OnOneLine(a, a->next, a->next->next)) {
    a = a->next;
    if (a == vertices_) return HullStatus::Collinear;
  }
  HullVertex* b = a->next;
  HullVertex* c = b->next;
  a->mark = true;
  b->mark = true;
  c->mark = true;

  HullFace* f0 = BuildTriangleFace(a, b, c, nullptr);
  if (f0 == nullptr) return HullStatus::OutOfMemory;
  HullFace* f1 = BuildTriangleFace(c, b, a, f0);
  if (f1 == nullptr) return HullStatus::OutOfMemory;
  for (HullEdge* e : f0->edges)
    e->adj[1] = f1;
  for (HullEdge* e : f1->edges)
    e->adj[1] = f0;
  a->edgeCount = 2;
  b->edgeCount = 2;
  c->edgeCount = 2;

  HullVertex* d = c->next;
  while (FaceSide(f0, d) == 0) {
    d = d->next;
    if (d == a) return HullStatus::Coplanar;
  }
  vertices_ = d;  // the first point added
  return HullStatus::Ok;
}

HullStatus ConvexHull::ConstructHull() {
  if (faces_ == nullptr || vertices_ == nullptr) return HullStatus::NotStarted;
  allocationFailed_ = false;
  // Goes once round the list from the head, adding each unprocessed vertex. The next one
  // is found before the addition, among unprocessed vertices only: the clean-up may free
  // processed vertices that an addition has made interior.
  HullVertex* v = vertices_;
  if (v->mark) v = NextUnprocessed(v);
  while (v != nullptr) {
    HullVertex* next = NextUnprocessed(v);
    v->mark = true;
    if (AddOne(v)) {
      CleanUp(v);
      if (!conflictsReady_) AssignConflicts();
    } else {
      if (allocationFailed_) return HullStatus::OutOfMemory;
      DropVertexIfFree(v);
    }
    v = next;
  }
  return HullStatus::Ok;
}

void ConvexHull::Clear() {
  vertices_ = nullptr;
  edges_ = nullptr;
  faces_ = nullptr;
  vertexPool_->Reset();
  edgePool_->Reset();
  facePool_->Reset();
  edgeSerial_ = 0;
  largestCoordinate_ = 0;
  conflictsReady_ = false;
}

}  // namespace orvalis
