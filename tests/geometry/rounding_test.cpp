// The rounding helpers, pinned bit for bit: their results are stored in files and exports.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "geometry/rounding.h"

namespace orvalis {
namespace {

std::uint32_t Bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

float FromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

TEST(RoundingTest, ConstantsAreTheNearestDoubles) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kPi), 0x400921fb54442d18u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kTwoPi), 0x401921fb54442d18u);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(kByteToIntensity), 0x3f70101010101010u);
  // A full byte is exactly intensity 1 in float, as drawn.
  EXPECT_EQ(float(255 * kByteToIntensity), 1.0f);
}

// Float operands: the double route holds every sum and difference exactly before the one
// rounding to float, so both subtractions give the same bits.
TEST(RoundingTest, SubtractionAndAddition) {
  struct Case {
    const char* name;
    float a, b;
    std::uint32_t difference, sum;
  };
  const Case cases[] = {
      {"1 - 0.1f", 1.0f, 0.1f, 0x3f666666u, 0x3f8ccccdu},
      {"0.3f - 1e-8f", 0.3f, 1e-8f, 0x3e99999au, 0x3e99999au},
      {"-3 - 2^-30 keeps -3", -3.0f, 0x1p-30f, 0xc0400000u, 0xc0400000u},
      {"cos 45 - minus golden", 0.70710677f, -0.618034f, 0x3fa99e36u, 0x3db66bc8u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3 a{c.a, -c.a, c.b};
    const Vector3 b{c.b, -c.b, c.a};
    for (const Vector3& d : {SubtractInFloat(a, b), SubtractInDouble(a, b)}) {
      EXPECT_EQ(Bits(d.x), c.difference);
      EXPECT_EQ(Bits(d.y), Bits(-FromBits(c.difference)));
      EXPECT_EQ(Bits(d.z), Bits(-FromBits(c.difference)));
    }
    EXPECT_EQ(Bits(AddInDouble(a, b).x), c.sum);
  }
}

// Scaling by a double factor rounds once; scaling by the factor first rounded to float
// rounds twice and can end one unit apart.
TEST(RoundingTest, ScaleInFloatAndInDouble) {
  const Vector3 v{FromBits(0x3e3529b4u), 1.0f, -2.5f};  // 0.1769169
  const Vector3 inDouble = ScaleInDouble(v, 1.2);
  const Vector3 inFloat = ScaleInFloat(v, 1.2f);
  EXPECT_EQ(Bits(inDouble.x), 0x3e59653eu);
  EXPECT_EQ(Bits(inFloat.x), 0x3e59653fu);
  EXPECT_EQ(Bits(inDouble.y), Bits(1.2f));
  EXPECT_EQ(Bits(inFloat.y), Bits(1.2f));
  EXPECT_EQ(Bits(inDouble.z), 0xc0400000u);
  EXPECT_EQ(Bits(inFloat.z), 0xc0400000u);
}

}  // namespace
}  // namespace orvalis
