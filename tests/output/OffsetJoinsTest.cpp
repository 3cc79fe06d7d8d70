#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "output/PathOutput.h"

using namespace output_test;

namespace {

constexpr double kPi = std::numbers::pi;

// The operators of a text in order, each with the numbers before it.
struct Op {
  std::vector<double> numbers;
  std::string name;
};

std::vector<Op> Ops(const std::string& text) {
  std::vector<Op> ops;
  std::istringstream in(text);
  std::string token;
  Op current;
  while (in >> token) {
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    if (end && *end == 0) {
      current.numbers.push_back(v);
    } else {
      current.name = token;
      ops.push_back(current);
      current = Op{};
    }
  }
  return ops;
}

void ExpectPoint(const Op& op, size_t at, double x, double y) {
  ASSERT_GE(op.numbers.size(), at + 2);
  EXPECT_NEAR(op.numbers[at], x, 1.5e-4) << op.name;
  EXPECT_NEAR(op.numbers[at + 1], y, 1.5e-4) << op.name;
}

PathPoint Direction(double degrees) {
  return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)};
}

// A straight offset segment from a along the direction for the length.
PathSegment Ray(PathPoint a, PathPoint d, double length) {
  return ThirdsLine(a, PathPoint{a.x + d.x * length, a.y + d.y * length});
}

// The join of b into c on side 1, written as Illustrator text.
std::string Join(int32_t lineJoin, double miterLimit, const PathSegment& centre, const PathSegment& b,
                 const PathSegment& c, int16_t side = 1) {
  xPaintStyleObject pen = Pen(2, kPaintStroke, lineJoin);
  pen.itsMiterLimit = miterLimit;
  auto path = MakePath({centre}, false, pen);
  MemoryStream s;
  PathOutputTarget target(PathOutIllustrator, s.get(), nullptr);
  target.EmitOffsetJoin(path.get(), centre, b, c, side, PathOutIllustrator);
  return s.Text();
}

std::string Cap(int32_t kind, const PathSegment& b, const PathSegment& c,
                PathOutputMode mode = PathOutIllustrator, OutputPane* pane = nullptr) {
  const xPaintStyleObject pen = Pen(2, kPaintStroke);
  auto path = MakePath({ThirdsLine({0, 0}, {10, 0})}, false, pen);
  MemoryStream s;
  PathOutputTarget target(mode, s.get(), pane);
  target.EmitOffsetCap(path.get(), path->GetSegments(0)[0], b, c, 1, kind, mode);
  return s.Text();
}

}  // namespace

TEST(OffsetJoins, MiterLimitToAngle) {
  struct Row {
    double limit, angle, tolerance;
  };
  const double tenDegrees = 2 * std::atan(1 / std::sqrt(99.0)) * 180 / kPi;  // about 11.478
  const Row rows[] = {
      {1, 180, 1e-12}, {3.863708, 29.99996, 5e-6}, {10, tenDegrees, 1e-12}, {0, 10, 0}, {-3, 10, 0},
      {2, 60, 1e-9}};
  for (const Row& r : rows) EXPECT_NEAR(MiterLimitToAngle(r.limit), r.angle, r.tolerance) << r.limit;
  EXPECT_NEAR(MiterLimitToAngle(10), 11.478, 5e-4);
  EXPECT_TRUE(std::isnan(MiterLimitToAngle(0.5)));  // such a pen always bevels
}

// The centre line turns at (10, 0); side 1 lies on the left. The offset b
// arrives at (10, 1) heading along +x; c leaves from the point of the next
// offset.
TEST(OffsetJoins, MiterBevelAndRoundByTheCornerAngle) {
  const PathSegment centre = ThirdsLine({0, 0}, {10, 0});
  const PathSegment b = Ray({0, 1}, {1, 0}, 10);

  // A right-angle corner: the rays meet at (11, 1); 90 degrees is above the
  // default limit's 30, so the miter point is written, then c's start.
  const PathSegment down = Ray({11, 0}, {0, -1}, 10);
  auto ops = Ops(Join(0, 3.863708, centre, b, down));
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].name, "l");
  ExpectPoint(ops[0], 0, 11, 1);
  ExpectPoint(ops[1], 0, 11, 0);
  EXPECT_EQ(Join(2, 3.863708, centre, b, down), "11 0 l\r");  // bevel

  // A 20-degree corner: the rays meet at (13, 1), c starts 2 back from there
  // along its reversed direction. Beveled under the default limit, mitred
  // under a limit of 10 (corners above 11.478 degrees).
  const PathPoint u = Direction(20);
  const PathPoint start{13 - 2 * u.x, 1 - 2 * u.y};
  const PathSegment sharp = Ray(start, {-u.x, -u.y}, 5);
  ops = Ops(Join(0, 3.863708, centre, b, sharp));
  ASSERT_EQ(ops.size(), 1u);
  ExpectPoint(ops[0], 0, start.x, start.y);
  ops = Ops(Join(0, 10, centre, b, sharp));
  ASSERT_EQ(ops.size(), 2u);
  ExpectPoint(ops[0], 0, 13, 1);
  ExpectPoint(ops[1], 0, start.x, start.y);

  // The inner side of a turn: c starts behind b's end, the rays meet behind
  // them, and every join is a straight line.
  const PathSegment inner = Ray({9, 0}, {0, 1}, 10);
  for (int32_t join : {0, 1, 2}) EXPECT_EQ(Join(join, 3.863708, centre, b, inner), "9 0 l\r") << join;

  // Ends that meet within 1e-10 get no join; an unknown join writes nothing.
  const PathSegment meeting = Ray({10, 1 + 5e-11}, {0, -1}, 10);
  for (int32_t join : {0, 1, 2}) EXPECT_EQ(Join(join, 3.863708, centre, b, meeting), "") << join;
  EXPECT_EQ(Join(7, 3.863708, centre, b, down), "");
  EXPECT_EQ(Join(0, 3.863708, centre, b, down, 0), "");
}

TEST(OffsetJoins, RoundJoinsAreArcsAboutTheCentre) {
  const PathSegment centre = ThirdsLine({0, 0}, {10, 0});
  const PathSegment b = Ray({0, 1}, {1, 0}, 10);
  const double r = 1;  // half the pen

  // A turn of 60 degrees to the right: one arc, handles r x 60 / 90 x k.
  {
    const PathPoint d = Direction(-60);
    const PathPoint start{10 - d.y * r, 0 + d.x * r};  // the centre plus r along c's left normal
    const PathPoint u{-d.x, -d.y};
    const double h = r * 60 / 90 * 0.552285;
    auto ops = Ops(Join(1, 3.863708, centre, b, Ray(start, d, 5)));
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].name, "c");
    ExpectPoint(ops[0], 0, 10 + h, 1);
    ExpectPoint(ops[0], 2, start.x + h * u.x, start.y + h * u.y);
    ExpectPoint(ops[0], 4, start.x, start.y);
  }
  // A turn of 120 degrees: two arcs meeting halfway round, at 60 degrees
  // from b's normal.
  {
    const PathPoint d = Direction(-120);
    const PathPoint start{10 - d.y * r, d.x * r};
    auto ops = Ops(Join(1, 3.863708, centre, b, Ray(start, d, 5)));
    ASSERT_EQ(ops.size(), 2u);
    const PathPoint middle{10 + r * std::sin(kPi / 3), r * std::cos(kPi / 3)};
    const double h = r * 60 / 90 * 0.552285;
    ExpectPoint(ops[0], 0, 10 + h, 1);
    ExpectPoint(ops[0], 4, middle.x, middle.y);
    // The handles at the middle point run along the arc's tangent there.
    const PathPoint tangent{std::cos(-kPi / 3), std::sin(-kPi / 3)};
    ExpectPoint(ops[0], 2, middle.x - h * tangent.x, middle.y - h * tangent.y);
    ExpectPoint(ops[1], 0, middle.x + h * tangent.x, middle.y + h * tangent.y);
    ExpectPoint(ops[1], 4, start.x, start.y);
  }
}

TEST(OffsetJoins, CapsByKind) {
  // A straight end of a stroke of width 2 at x = 10: side 1 arrives at
  // (10, 1), side 2 leaves from (10, -1) going back.
  const PathSegment b = Ray({0, 1}, {1, 0}, 10);
  const PathSegment c = Ray({10, -1}, {-1, 0}, 10);
  EXPECT_EQ(Cap(2, b, c), "11 1 l\r11 -1 l\r10 -1 l\r");
  EXPECT_EQ(Cap(0, b, c), "10 -1 l\r");
  EXPECT_EQ(Cap(5, b, c), "");

  // Round: a half circle of two quarter arcs with the standard handle.
  const double k = 0.552285;
  auto ops = Ops(Cap(1, b, c));
  ASSERT_EQ(ops.size(), 2u);
  ExpectPoint(ops[0], 0, 10 + k, 1);
  ExpectPoint(ops[0], 2, 11, k);
  ExpectPoint(ops[0], 4, 11, 0);
  ExpectPoint(ops[1], 0, 11, -k);
  ExpectPoint(ops[1], 2, 10 + k, -1);
  ExpectPoint(ops[1], 4, 10, -1);

  // PDF output moves every point by half the page.
  RecordingPane pane(200, 100);
  EXPECT_EQ(Cap(0, b, c, PathOutPDF, &pane), "110 49 l\r");

  // Ends that coincide: nothing, whatever the cap.
  const PathSegment same = Ray({10, 1}, {-1, 0}, 10);
  for (int32_t kind : {0, 1, 2}) EXPECT_EQ(Cap(kind, b, same), "") << kind;
}
