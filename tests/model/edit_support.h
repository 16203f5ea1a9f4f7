// Helpers of the editing tests: soundness assertions, fingerprints and small fixtures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tiling_document.h"

namespace orvalis::testing {

// Both document checks; whole line blocks only when asked.
::testing::AssertionResult IsSound(const TilingDocument& document, bool wholeBlocks = true);

// The bytes of every count and every stored entry: equal fingerprints mean an operation
// changed nothing.
std::string Fingerprint(const TilingDocument& document);

// The unit vector in the direction (x, y, z), in float.
Vector3 Unit(double x, double y, double z);

// A direction that lies on no symmetry axis, varied by k, so that orbits made from it have
// n distinct members.
Vector3 GenericDirection(int k);

// Appends orbits from GenericDirection(0 … count − 1); returns their first indices.
std::vector<std::int32_t> AddOrbits(TilingDocument& document, int count);

// Each line and each triangle described by the bases (and weights) of the points it names
// and its face, sorted: equal signatures mean every reference still names the same point,
// wherever the points and entries moved.
std::vector<std::vector<float>> LineSignatures(const TilingDocument& document);
std::vector<std::vector<float>> TriangleSignatures(const TilingDocument& document);

// The largest component difference of two vectors.
double Distance(const Vector3& a, const Vector3& b);

}  // namespace orvalis::testing
