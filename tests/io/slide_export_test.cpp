// The SLIDE export: reference texts and the printf-equivalent number formats.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "file_fixtures.h"
#include "io/slide_export.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::ReadFileBytes;
using testing::ScratchFolder;

std::string ExportText(const TilingDocument& document) {
  ScratchFolder folder;
  EXPECT_EQ(ExportSlide(document, folder.Path("out.slf")), 1);
  return ReadFileBytes(folder.Path("out.slf"));
}

TEST(SlideExportTest, FreshIcosahedralDocumentMatchesReference) {
  const std::string text = ExportText(*testing::MakeDocument(kIcosahedral));
  EXPECT_EQ(text.rfind("surface s00000\n\tcolor (0.000000 1.000000 1.000000)\nendsurface\n\n", 0),
            0u);
  EXPECT_NE(text.find("point p00061 "), std::string::npos);
  EXPECT_EQ(text.find("point p00062 "), std::string::npos);
  EXPECT_TRUE(text.ends_with(" endpoint\n\n\nobject TiledSphere ()\nendobject\n\n"));
  testing::ExpectMatchesGolden(text, "empty_icosahedral.slf");
}

// Raised points at their position, mesh points first and numbered from 0, user point 0 of
// an octahedral document as p00026, face colour (128, 0, 255).
TEST(SlideExportTest, SampleTilingMatchesReference) {
  auto document = std::make_unique<TilingDocument>();
  testing::BuildSampleTiling(*document);
  const std::string text = ExportText(*document);
  EXPECT_NE(text.find("surface s00001\n\tcolor (0.501961 0.000000 1.000000)\nendsurface\n"),
            std::string::npos);
  EXPECT_NE(text.find("point p00026 (0.528000 0.660000 0.704000) endpoint\n"), std::string::npos);
  EXPECT_NE(text.find("face f00000 (p00026 p00027 p00025) surface s00001 endface\n"),
            std::string::npos);
  testing::ExpectMatchesGolden(text, "sample_octahedral.slf");
}

// A face number without a colour entry still names its surface; mesh corners are numbered
// from 0. The export changes nothing: a second export gives the same text.
TEST(SlideExportTest, TriangleOfAFaceWithoutColour) {
  auto document = testing::MakeDocument(kOctahedral);
  ASSERT_EQ(document->AppendPoint({0, 1, 0}, 1.0f), 0);
  ASSERT_EQ(document->AppendTriangle(0, -1, -26, 7), 0);
  const std::string text = ExportText(*document);
  EXPECT_NE(text.find("face f00000 (p00026 p00025 p00000) surface s00007 endface\n"),
            std::string::npos);
  EXPECT_EQ(text.find("surface s00007\n"), std::string::npos);
  EXPECT_EQ(ExportText(*document), text);
}

std::string Printf(const char* format, auto value) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

TEST(SlideExportTest, PaddedIntegersMatchPrintf) {
  const std::int64_t values[] = {0,  7,   42,    9999,   99999,   100000,  123456789,
                                 -1, -12, -9999, -10000, -123456, INT_MAX, INT_MIN};
  for (std::int64_t value : values) {
    SCOPED_TRACE(value);
    std::string out;
    AppendPadded5(out, value);
    EXPECT_EQ(out, Printf("%05lld", static_cast<long long>(value)));
  }
}

// %f in the C locale is the reference. Rounding ties at the sixth decimal, negative zero,
// tiny negatives, float extremes and colour intensities are the cases that differ between
// careless formatters; a seeded sweep covers the rest.
TEST(SlideExportTest, FixedNumbersMatchPrintf) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.0000005,
                                0.0000015,
                                0.0000025,
                                -0.0000004,
                                1e-300,
                                0.1234565,
                                2.5,
                                double(1.1f),
                                double(0.528f),
                                double(std::numeric_limits<float>::max()),
                                double(-std::numeric_limits<float>::max()),
                                double(std::numeric_limits<float>::denorm_min()),
                                1e300,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity()};
  for (int c = 0; c < 256; ++c)
    values.push_back(c * 0.00392156862745098);
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
  for (int i = 0; i < 20000; ++i)
    values.push_back(double(coordinate(random)));
  for (double value : values) {
    SCOPED_TRACE(Printf("%.17g", value));
    std::string out;
    AppendFixed6(out, value);
    ASSERT_EQ(out, Printf("%f", value));
  }
}

}  // namespace
}  // namespace orvalis
