// Closed tilings for the paper net tests and benchmark: geodesic spheres coloured by orbit.
// Plain C++ (no GoogleTest), so that the benchmarks can build them too.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "geometry/matrix.h"
#include "model/tiling_document.h"

namespace orvalis::testing {

// Empties the document (kept of its kind) and fills it with the geodesic sphere of the given
// frequency over the group's base polyhedron (icosahedron or octahedron): every base triangle
// cut into frequency² triangles, their corners pushed onto the unit sphere, all in face 0,
// counter-clockwise seen from outside. The corners are single user points, equal bit for bit
// where base triangles meet. The tiling is symmetric under the group.
void BuildGeodesicSphere(TilingDocument& document, int frequency);

// The orbit of each triangle under the group (found by the triangles' centres), numbered
// from 0 in order of each orbit's first triangle; orbitCount receives the number of orbits.
std::vector<std::int32_t> TriangleOrbits(const TilingDocument& document, std::int32_t& orbitCount);
// The same for the user points.
std::vector<std::int32_t> PointOrbits(const TilingDocument& document, std::int32_t& orbitCount);

// Gives every triangle the face faceOfOrbit(its orbit), after appending faces up to
// faceCount with colours of their own. The colouring stays symmetric.
void ColourByOrbit(TilingDocument& document, std::int32_t faceCount,
                   const std::function<std::int32_t(std::int32_t orbit)>& faceOfOrbit);

// A random closed symmetric tiling: a geodesic sphere of frequency 1 to 4 of either group,
// 2 to 5 faces given at random to the triangle orbits, and about half the time every point
// orbit at a random radius between 0.85 and 1.2 (folds of both kinds then).
void BuildRandomNetTiling(TilingDocument& document, std::mt19937& random);

// An icosahedral tiling with a non-convex tile: on the geodesic sphere of frequency 3, face 1
// is a five-armed star around each five-fold axis; the rest is face 0.
void BuildStarTiling(TilingDocument& document);

}  // namespace orvalis::testing
