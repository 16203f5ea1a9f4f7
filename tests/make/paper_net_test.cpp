// The paper net: fixture and random tilings unfolded, laid out and checked as a maker would.
#include "make/paper_net.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <set>

#include "file_fixtures.h"
#include "io/net_layout.h"
#include "make/tile_kit.h"
#include "net_checks.h"
#include "support/net_tilings.h"
#include "support/test_support.h"

namespace orvalis {
namespace {

using testing::ExpectNetSound;

// Builds tilings, unfolds them with BuildPaperNet, lays them out and hands the drawn pages to
// ExpectNetSound, which holds the general rules. Each test then adds what is particular to its
// tiling, such as the number of pieces, the kinds of sides, the part names or the scale.
// CountSides and HasNonConvexPiece sum up a net so that a test can show that its tiling really
// reaches the case it stands for. Every test makes its own documents and shares no state with the
// others.
struct Sides {
  int mountain = 0, valley = 0, cut = 0, open = 0, full = 0, half = 0;
  int mostSidesWithOneLabel = 0;
};

// Goes over the printed pieces, not over their copies, so a part made 30 times counts once. A fold
// is counted twice, once from each of its triangles. The comparisons add 0 or 1.
Sides CountSides(const PaperNet& net) {
  Sides n;
  std::map<std::int32_t, int> perLabel;
  for (const NetPiece& piece : net.pieces) {
    for (const NetTriangle& t : piece.triangles) {
      for (const NetSide& s : t.sides) {
        n.mountain += s.kind == NetSideKind::Mountain;
        n.valley += s.kind == NetSideKind::Valley;
        n.cut += s.kind == NetSideKind::Cut;
        n.open += s.kind == NetSideKind::Open;
        n.full += s.tab == NetTabKind::Full;
        n.half += s.tab == NetTabKind::Half;
        // The running count of a label is compared each time it grows, so the maximum is final
        // when the loop ends. Sides without a label are left out, or they would count as one large
        // group.
        if (s.label > 0)
          n.mostSidesWithOneLabel = std::max(n.mostSidesWithOneLabel, ++perLabel[s.label]);
      }
    }
  }
  return n;
}

// A piece is non-convex when its triangles cover less than their hull.
bool HasNonConvexPiece(const PaperNet& net) {
  for (const NetPiece& piece : net.pieces) {
    std::vector<Point2> points;
    double area = 0.0;
    for (const NetTriangle& t : piece.triangles) {
      points.insert(points.end(), t.corners.begin(), t.corners.end());
      // Signed area, so the sum is comparable with the hull's only while the triangles turn
      // counter-clockwise like the hull.
      area += Cross(t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]) / 2;
    }
    // The hull is built by sweeping the points in order of x, with ties in order of y.
    std::sort(points.begin(), points.end(),
              [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Point2> hull;
    // The first pass builds the lower chain from left to right; the points are then reversed and
    // the second pass adds the upper chain from right to left.
    for (int pass = 0; pass < 2; ++pass) {
      const std::size_t start = hull.size();
      for (const Point2& p : points) {
        // Drops the last point while it makes no left turn, which also removes repeated points and
        // those in the middle of a straight edge. Counting from start keeps the second pass from
        // taking points off the first chain.
        while (hull.size() >= start + 2 &&
               Cross(hull.back() - hull[hull.size() - 2], p - hull[hull.size() - 2]) <= 0)
          hull.pop_back();
        hull.push_back(p);
      }
      // The last point of each chain is the first of the other, so it is dropped to appear only
      // once.
      hull.pop_back();
      std::reverse(points.begin(), points.end());
    }
    double hullArea = 0.0;
    for (std::size_t i = 0; i < hull.size(); ++i)
      hullArea += Cross(hull[i], hull[(i + 1) % hull.size()]) / 2;
    // A notch has to take more than one percent of the hull: with a hull of 100, triangles
    // covering 99.5 still count as convex and 95 do not. This leaves room for rounding and slivers
    // at the folds.
    if (area < hullArea * 0.99) return true;
  }
  return false;
}

std::vector<DrawnPage> LaidOut(const PaperNet& net, PaperSize size) {
  // A layout refers to pieces by their index in the net, so both calls have to take the same net.
  return DrawNetPages(net, LayOutNet(net, size));
}

TEST(PaperNetTest, FixtureTilingsUnfoldIntoSoundNets) {
  struct Case {
    const char* name;
    std::function<void(TilingDocument&)> build;
    PaperSize paper;
    bool valleys;      // the surface folds inwards somewhere
    bool nonConvex;    // the tile has a notch
    bool sharedLabel;  // a part maps onto itself, so several of its sides share a seam orbit
  };
  const Case cases[] = {
      {"closed icosahedral", [](TilingDocument& d) { testing::BuildClosedTiling(d, false); },
       PaperSize::A4, false, false, false},
      // The walls are printed too and glued to the raised top: no side is open.
      {"raised face", [](TilingDocument& d) { testing::BuildClosedTiling(d, true); },
       PaperSize::Letter, false, false, false},
      {"closed octahedral",
       [](TilingDocument& d) {
         d.InitOctahedral();
         testing::BuildGeodesicSphere(d, 2);
         // The remainder keeps the result below the 3 passed before it: orbits 0, 1, 2, 3 give 0,
         // 1, 2, 0.
         testing::ColourByOrbit(d, 3, [](std::int32_t orbit) { return orbit % 3; });
       },
       PaperSize::A4, false, false, false},
      {"non-convex star", [](TilingDocument& d) { testing::BuildStarTiling(d); }, PaperSize::A4,
       false, true, true},
      // With mirrors: a tile and its mirror image are two parts, unless a rotation also
      // takes one onto the other.
      {"full icosahedral, mirrors",
       [](TilingDocument& d) {
         d.Init(kFullIcosahedral);
         testing::BuildGeodesicSphere(d, 3);
         testing::ColourByOrbit(d, 3, [](std::int32_t orbit) { return orbit % 3; });
       },
       PaperSize::A4, false, false, false},
      {"full tetrahedral, mirrors",
       [](TilingDocument& d) {
         d.Init(kFullTetrahedral);
         testing::BuildGeodesicSphere(d, 2);
         testing::ColourByOrbit(d, 2, [](std::int32_t orbit) { return orbit % 2; });
       },
       PaperSize::A4, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document and net for each case, so nothing carries over from the tiling before.
    auto document = testing::MakeDocument();
    c.build(*document);
    PaperNet net;
    // Everything below reads the net, so a failed build ends the test here.
    ASSERT_EQ(BuildPaperNet(*document, 100.0, net), PaperNetStatus::Built);
    ExpectNetSound(*document, net, LaidOut(net, c.paper));
    const Sides sides = CountSides(net);
    EXPECT_GT(sides.mountain, 0);
    // Tested both ways: a valley in a tiling that should have none fails as well as a missing one.
    EXPECT_EQ(sides.valley > 0, c.valleys);
    EXPECT_EQ(sides.open, 0) << "a closed tiling's net has no open side";
    EXPECT_GT(sides.cut, 0);
    if (c.nonConvex) {
      EXPECT_TRUE(HasNonConvexPiece(net));
    }
    if (c.sharedLabel) {
      // A seam joins two triangles, so its label ordinarily stands on at most two printed sides. A
      // third one shows that several sides of one part share the seam's orbit.
      EXPECT_GT(sides.mostSidesWithOneLabel, 2);
    }
    // Small tiles that lie flat enough unfold whole: one piece per part.
    if (c.nonConvex) {
      EXPECT_EQ(net.pieces.size(), net.parts.size());
    }
  }
}

// The net prints the tile kit's parts: part i of the net is part i of the kit, with its face,
// its count and its own tile's triangles, named by its letters; the copies of the parts print
// every tile once. Any further part is made of standing triangles (a raise's walls), which
// are in no tile of the kit but do not face the centre, and the whole net is sound. On the
// kit's fixtures (among them a raised face and a raised checkerboard), the star and random
// tilings.
TEST(PaperNetTest, PartsAreTheTileKits) {
  // Every tiling becomes a name and a builder, so fixtures, mirrored and random ones go through
  // the same loop below.
  std::vector<std::pair<std::string, std::function<void(TilingDocument&)>>> tilings;
  for (const testing::TilingFixture& fixture : testing::ClosedFixtures())
    tilings.push_back({fixture.name, fixture.build});
  tilings.push_back({"star", [](TilingDocument& d) { testing::BuildStarTiling(d); }});
  tilings.push_back({"full octahedral, mirrors", [](TilingDocument& d) {
                       d.Init(kFullOctahedral);
                       testing::BuildGeodesicSphere(d, 3);
                       testing::ColourByOrbit(d, 3, [](std::int32_t orbit) { return orbit % 3; });
                     }});
  // A fixed seed, so the three random tilings are the same on every run.
  std::mt19937 random(7);
  for (int i = 0; i < 3; ++i) {
    // The generator is captured by reference and drawn from only when the loop below runs the
    // builders. Each random tiling therefore continues where the one before it stopped, and their
    // order matters.
    tilings.push_back({"random " + std::to_string(i),
                       [&random](TilingDocument& d) { testing::BuildRandomNetTiling(d, random); }});
  }
  for (const auto& [name, build] : tilings) {
    SCOPED_TRACE(name);
    auto document = testing::MakeDocument();
    build(*document);
    TileKit kit;
    std::string reason;
    // A refused kit prints its reason; without a kit there is nothing to compare with.
    ASSERT_TRUE(BuildTileKit(*document, TileKitOptions{}, kit, &reason)) << reason;
    PaperNet net;
    // The net is built at the kit's own diameter, so both describe the same ball.
    ASSERT_EQ(BuildPaperNet(*document, kit.options.diameterMm, net), PaperNetStatus::Built);
    // The next loop reads net.parts at every index of kit.parts, so a shorter list has to stop the
    // test.
    ASSERT_GE(net.parts.size(), kit.parts.size());
    std::int32_t copies = 0;
    for (std::size_t p = 0; p < kit.parts.size(); ++p) {
      const KitPart& expected = kit.parts[p];
      const NetPart& part = net.parts[p];
      EXPECT_EQ(part.name, PartLetters(p));
      EXPECT_EQ(part.face, expected.face);
      // The kit lists a placement for each copy, where the net only keeps their number.
      EXPECT_EQ(std::size_t(part.count), expected.placements.size());
      // The kit numbers triangles in its own mesh and the net in the tiling, so the kit's are
      // translated through sourceTriangles before comparing. The first tile of the part is the one
      // the net has to print.
      std::vector<std::int32_t> tile;
      for (const std::uint32_t t : kit.tiling.tiles[std::size_t(expected.tiles.front())].triangles)
        tile.push_back(kit.tiling.mesh.sourceTriangles[t]);
      std::vector<std::int32_t> printed = part.triangles;
      // Both lists are sorted, since only the set of triangles counts and not the order in which
      // the tile was unfolded.
      std::sort(tile.begin(), tile.end());
      std::sort(printed.begin(), printed.end());
      EXPECT_EQ(printed, tile) << "part " << part.name;
      copies += part.count;
    }
    // Summed before the further parts are looked at, so walls do not count as pieces of the kit.
    EXPECT_EQ(copies, kit.pieces);
    // Gathered from all tiles, not just the first of each part, so that a wall part cannot pass
    // with a triangle that belongs to some copy.
    std::set<std::int32_t> inKit;
    for (const Tile& tile : kit.tiling.tiles) {
      for (const std::uint32_t t : tile.triangles)
        inKit.insert(kit.tiling.mesh.sourceTriangles[t]);
    }
    // Starts where the kit's parts end; their letters simply run on.
    for (std::size_t p = kit.parts.size(); p < net.parts.size(); ++p) {
      const NetPart& part = net.parts[p];
      EXPECT_EQ(part.name, PartLetters(p));
      for (const std::int32_t t : part.triangles) {
        EXPECT_TRUE(!inKit.count(t) && testing::IsPrinted(*document, t))
            << "part " << part.name << " triangle " << t << " is not a standing one";
      }
    }
    ExpectNetSound(*document, net, LaidOut(net, PaperSize::A4));
    EXPECT_EQ(CountSides(net).open, 0) << "every tiling here is closed, walls and all";
  }
  // There are 26 single letters and 26 × 26 = 676 pairs, so the pairs run from index 26 to 701 and
  // three letters begin at 702. The values stand on both sides of each change.
  const std::pair<std::size_t, const char*> letters[] = {
      {0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}};
  for (const auto& [index, expected] : letters)
    EXPECT_EQ(PartLetters(index), expected) << index;
}

TEST(PaperNetTest, RandomTilingsUnfoldIntoSoundNets) {
  // Seed and number of rounds can be set from the environment, for longer runs or to repeat a
  // failure.
  const long seed = testing::EnvironmentNumber("ORVALIS_NET_SEED", 2026);
  const long rounds = testing::EnvironmentNumber("ORVALIS_NET_ROUNDS", 24);
  std::mt19937 random(static_cast<std::uint32_t>(seed));
  int scaled = 0, valleys = 0;
  for (long round = 0; round < rounds; ++round) {
    // The trace names both numbers, because a tiling depends on everything drawn in the rounds
    // before it: to see tiling 17 again, run the same seed through at least 18 rounds.
    SCOPED_TRACE("seed " + std::to_string(seed) + ", tiling " + std::to_string(round));
    auto document = testing::MakeDocument();
    testing::BuildRandomNetTiling(*document, random);
    // Tiling, diameter and paper come from one generator in this order; another draw in between
    // would change every tiling that follows.
    const double diameter = std::uniform_real_distribution<double>(30.0, 400.0)(random);
    const PaperSize paper =
        std::uniform_int_distribution<int>(0, 1)(random) ? PaperSize::Letter : PaperSize::A4;
    PaperNet net;
    ASSERT_EQ(BuildPaperNet(*document, diameter, net), PaperNetStatus::Built);
    const NetLayout layout = LayOutNet(net, paper);
    ExpectNetSound(*document, net, DrawNetPages(net, layout));
    // Counts rounds, not parts: a net with three scaled parts adds 1.
    scaled += !ScaledPartNotes(net, layout).empty();
    valleys += CountSides(net).valley > 0;
    // Stops at the first faulty tiling, so its messages are not buried under later ones. The
    // leading :: is needed, because inside orvalis the name testing finds the project's own
    // namespace first.
    if (::testing::Test::HasFailure()) break;
  }
  // The rounds reach the cases that matter: parts too large for a page, folds of both kinds.
  if (rounds >= 24) {
    EXPECT_GT(scaled, 0);
    EXPECT_GT(valleys, 0);
  }
}

TEST(PaperNetTest, RefusesWhatHasNoNet) {
  auto empty = testing::MakeDocument();
  // Cleared explicitly, so the case holds whatever a new document starts with.
  empty->ClearTiling();
  auto closed = testing::MakeDocument();
  testing::BuildClosedTiling(*closed, false);
  auto broken = testing::MakeDocument();
  testing::BuildGeodesicSphere(*broken, 1);
  // The sphere is built from finite points first and one coordinate is overwritten afterwards, so
  // the infinity is the only thing wrong with it.
  testing::EditTables(*broken, [](testing::DocumentTables& t) {
    t.points[0].position.x = std::numeric_limits<float>::infinity();
  });
  // A triangle whose corners turn clockwise seen from outside faces the centre: no tile.
  auto inward = testing::MakeDocument();
  inward->ClearTiling();
  const std::int32_t a = inward->AppendPoint({0.0f, 0.0f, 1.0f}, 1.0f);
  const std::int32_t b = inward->AppendPoint({0.3f, 0.0f, 0.95f}, 1.0f);
  const std::int32_t c = inward->AppendPoint({0.0f, 0.3f, 0.95f}, 1.0f);
  // The order a, c, b turns the normal inward: the cross product of c − a and b − a has z = −0.09
  // while the triangle lies above the centre. Were the triangle refused here, the case would test
  // an empty tiling instead.
  ASSERT_NE(inward->AppendTriangle(a, c, b, 0), NoIndex);
  struct Case {
    const char* name;
    // The cases refer to the documents above without copying them, so those have to outlive the
    // table.
    const TilingDocument& document;
    double diameter;
    PaperNetStatus expected;
  };
  // The diameter cases all use the sound closed tiling, so the diameter is the only ground for
  // refusal. Lengths are in millimetres: 1.5e6 is one and a half kilometres.
  const Case cases[] = {
      {"no triangles", *empty, 100.0, PaperNetStatus::NoTriangles},
      {"zero diameter", *closed, 0.0, PaperNetStatus::BadDiameter},
      {"negative diameter", *closed, -5.0, PaperNetStatus::BadDiameter},
      {"infinite diameter", *closed, INFINITY, PaperNetStatus::BadDiameter},
      {"over a kilometre", *closed, 1.5e6, PaperNetStatus::BadDiameter},
      {"no number", *closed, NAN, PaperNetStatus::BadDiameter},
      {"corner at infinity", *broken, 100.0, PaperNetStatus::NotFinite},
      {"only a triangle facing inward", *inward, 100.0, PaperNetStatus::NoTiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaperNet net;
    EXPECT_EQ(BuildPaperNet(c.document, c.diameter, net), c.expected);
    // A refusal must leave nothing half built behind for a caller that ignores the status.
    EXPECT_TRUE(net.pieces.empty() && net.parts.empty());
    EXPECT_STRNE(PaperNetStatusText(c.expected), "");
  }
}

// One face over the whole sphere: a single part that no page holds at 300 mm.
TEST(PaperNetTest, PartLargerThanThePageIsScaledOntoItsOwnPage) {
  auto document = testing::MakeDocument(kOctahedral);
  testing::BuildGeodesicSphere(*document, 4);
  PaperNet net;
  ASSERT_EQ(BuildPaperNet(*document, 300.0, net), PaperNetStatus::Built);
  // Part 0 is read next and named in the note below, so the count has to be certain first.
  ASSERT_EQ(net.parts.size(), 1u);
  EXPECT_EQ(net.parts[0].count, 1);
  const NetLayout layout = LayOutNet(net, PaperSize::A4);
  const std::vector<DrawnPage> pages = DrawNetPages(net, layout);
  ExpectNetSound(*document, net, pages);
  int scaledPages = 0;
  for (std::size_t n = 0; n < layout.pages.size(); ++n) {
    const auto& pieces = layout.pages[n].pieces;
    // Pages without pieces or with pieces at full size have no scale to announce. The first piece
    // then stands for its page.
    if (pieces.empty() || pieces[0].scale >= 1.0) continue;
    ++scaledPages;
    for (const PiecePlacement& p : pieces) {
      // Compared exactly: the pieces must be given the same number, not one that is merely close,
      // or their seams would differ in length.
      EXPECT_EQ(p.scale, pieces[0].scale) << "one scale for the whole part";
      EXPECT_EQ(net.pieces[std::size_t(p.piece)].part, 0) << "the part has its pages to itself";
    }
    // Counts the notes with a percentage; two on a page would be as wrong as none. pages[n] has to
    // be the drawing of layout.pages[n].
    int said = 0;
    for (const DrawnText& text : pages[n].texts)
      said += text.kind == DrawnTextKind::Note && text.text.find(" %") != std::string::npos;
    EXPECT_EQ(said, 1) << "page " << n + 1 << " prints its scale";
  }
  // Without this, a layout that scaled nothing would skip every page above and pass.
  EXPECT_GT(scaledPages, 0);
  const std::vector<std::string> notes = ScaledPartNotes(net, layout);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Part A is larger than the page"), std::string::npos) << notes[0];
}

// Six triangles round a saddle point: their angles there add up to more than a full turn,
// so no single piece holds them; the fan opens into two.
TEST(PaperNetTest, SaddleOpensIntoTwoPieces) {
  auto document = testing::MakeDocument();
  document->ClearTiling();
  // The first point of the cleared tiling, followed by the rim points, which the triangles below
  // take to be 1 to 6.
  const std::int32_t centre = document->AppendPoint({0.0f, 0.0f, 1.0f}, 1.0f);
  for (int i = 0; i < 6; ++i) {
    // acos(−1) is π, so the rim points stand 60° apart.
    const double angle = std::acos(-1.0) * i / 3;
    const Vector3 base{float(0.3 * std::cos(angle)), float(0.3 * std::sin(angle)), 0.95f};
    // The second argument alternates between 0.75 and 1.3 round the rim, so the surface rises and
    // falls about the centre.
    ASSERT_NE(document->AppendPoint(base, i % 2 ? 1.3f : 0.75f), NoIndex);
  }
  // The remainder closes the ring: for i = 5 the last corner is 1 + 6 % 6 = 1, the first rim
  // point.
  for (std::int32_t i = 0; i < 6; ++i)
    ASSERT_NE(document->AppendTriangle(centre, 1 + i, 1 + (i + 1) % 6, 0), NoIndex);
  PaperNet net;
  ASSERT_EQ(BuildPaperNet(*document, 100.0, net), PaperNetStatus::Built);
  ASSERT_EQ(net.parts.size(), 1u);
  EXPECT_EQ(net.pieces.size(), 2u);
  ExpectNetSound(*document, net, LaidOut(net, PaperSize::A4));
  // Six triangles have 18 sides: 6 on the rim and 12 along the six spokes. Two spokes are cut,
  // which makes 4 cut sides, and the other four fold, which makes 8.
  const Sides sides = CountSides(net);
  EXPECT_EQ(sides.open, 6) << "the fan's rim glues to nothing";
  EXPECT_EQ(sides.cut, 4) << "two seams close the ring of six, each with two sides";
  // One full tab for each of the two seams.
  EXPECT_EQ(sides.full, 2);

  // Three metres across, the fan is printed smaller, both pieces at one scale so that they
  // still fit each other.
  ASSERT_EQ(BuildPaperNet(*document, 3000.0, net), PaperNetStatus::Built);
  const NetLayout layout = LayOutNet(net, PaperSize::A4);
  ExpectNetSound(*document, net, DrawNetPages(net, layout));
  std::vector<double> scales;
  for (const NetPageLayout& page : layout.pages) {
    for (const PiecePlacement& p : page.pieces)
      scales.push_back(p.scale);
  }
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_LT(scales[0], 1.0);
  // Exact equality again, here for two pieces that may lie on different pages.
  EXPECT_EQ(scales[0], scales[1]);
  const std::vector<std::string> notes = ScaledPartNotes(net, layout);
  // The note belongs to the part, so its two pieces share one.
  EXPECT_EQ(notes.size(), 1u);
}

TEST(PaperNetTest, PagesHoldTheirFormatAndNumbers) {
  auto document = testing::MakeDocument();
  testing::BuildStarTiling(*document);
  PaperNet net;
  ASSERT_EQ(BuildPaperNet(*document, 400.0, net), PaperNetStatus::Built);
  for (const PaperSize size : {PaperSize::A4, PaperSize::Letter}) {
    const std::vector<DrawnPage> pages = LaidOut(net, size);
    // With a single page, the tests of numbering and of where the list stands would prove little.
    ASSERT_GT(pages.size(), 1u) << "a 400 mm ball needs several pages";
    for (const DrawnPage& page : pages) {
      EXPECT_EQ(page.width, PageFormatOf(size).width);
      EXPECT_EQ(page.height, PageFormatOf(size).height);
      // The total has to be known when page 1 is drawn, so it is compared with the number of pages
      // actually returned.
      const std::string number =
          "Page " + std::to_string(page.number) + " of " + std::to_string(pages.size());
      bool numbered = false, listed = false;
      for (const DrawnText& text : page.texts) {
        numbered |= text.kind == DrawnTextKind::PageNumber && text.text == number;
        // rfind with position 0 tests whether the text begins this way; anything may follow the
        // count.
        listed |= text.kind == DrawnTextKind::PartsList && text.text.rfind("A \u00d7 30", 0) == 0;
      }
      EXPECT_TRUE(numbered) << number;
      // Tested both ways, so a list repeated on a later page fails too.
      EXPECT_EQ(listed, page.number == 1) << "the parts list is on page 1";
    }
  }
  PaperSize size;
  // size has no value until a name is recognised; && reads it only after the call has returned
  // true.
  EXPECT_TRUE(PaperSizeNamed("letter", size) && size == PaperSize::Letter);
  EXPECT_TRUE(PaperSizeNamed("A4", size) && size == PaperSize::A4);
  EXPECT_FALSE(PaperSizeNamed("A5", size));
}

TEST(PaperNetTest, ConvexOverlapTellsTouchingFromOverlapping) {
  const std::vector<Point2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    const char* name;
    std::vector<Point2> other;
    bool overlaps;
  };
  // The cases lie on both sides of the limit: 1e-9 is below the checks' tolerance of 1e-6 and 1e-5
  // above it. In "inside" no sides cross, and in "crossing" neither shape has a corner within the
  // other, so a test of sides alone or corners alone would miss one of them.
  const Case cases[] = {
      {"shared side", {{1, 0}, {2, 0}, {1, 1}}, false},
      {"shared corner", {{1, 1}, {2, 1}, {2, 2}}, false},
      {"within the tolerance", {{1 - 1e-9, 0}, {2, 0}, {2, 1}}, false},
      {"a thin overlap", {{1 - 1e-5, 0}, {2, 0}, {2, 1}, {1 - 1e-5, 1}}, true},
      {"inside", {{0.2, 0.2}, {0.4, 0.2}, {0.3, 0.4}}, true},
      {"crossing", {{0.5, -1}, {0.6, 2}, {0.4, 2}}, true},
      {"apart", {{3, 3}, {4, 3}, {3, 4}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test the net uses and the measure the checks use have to give the same answer in every
    // case, or the checks could reject a layout that the net considers apart.
    EXPECT_EQ(ConvexOverlap(square, c.other, kNetOverlapTolerance), c.overlaps);
    EXPECT_EQ(testing::OverlapWidth(square, c.other) > testing::kOverlapTolerance, c.overlaps);
  }
}

}  // namespace
}  // namespace orvalis
