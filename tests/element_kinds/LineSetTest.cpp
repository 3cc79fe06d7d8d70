// The line set: defaults, records, copies and comparison, the automatic
// rotations against an independent evaluation (line_layout_table.py), image
// levels without images, and the clipping of lines to rectangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "colour/PaintStyle.h"
#include "element_kinds/LineSet.h"
#include "element_kinds/RefractionFont.h"
#include "elements/ElementKinds.h"
#include "elements/ElementRecord.h"
#include "elements/Setka.h"
#include "foundation/AppCore.h"
#include "foundation/ClassInfo.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/ImageSampling.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

namespace {

// Lengths here are in points, 72 to 25.4 mm, so 0.2 mm is 0.2 * 72 / 25.4 = 0.56693 and 0.1 mm is
// half of that.
constexpr double kTwoTenthsMm = 0.5669291338582677;
constexpr double kTenthMm = 0.28346456692913385;

TEST(LineSet, ANewLineSetHasTheDefaults) {
  XLineSetObject lines;
  EXPECT_EQ(lines.TypeC, kKindLinesSet);
  EXPECT_STREQ(lines.GetClassInfo()->name, "XLineSetObject");
  EXPECT_NE(FindClassInfoByName("XLineSetIteration"), nullptr);
  EXPECT_EQ(lines.LinesRotation, 0);
  EXPECT_EQ(lines.LinesRotation_Initial_Auto, 1);
  EXPECT_DOUBLE_EQ(lines.LinesDistance, kTwoTenthsMm);
  EXPECT_EQ(lines.LinesDetails, 0.1);
  EXPECT_EQ(lines.LinesGroupType, 0);
  EXPECT_EQ(lines.LinesNum, 5);
  EXPECT_EQ(lines.LinesSetsType, 1);
  EXPECT_EQ(lines.LinesRotation_NextSet, 160);
  EXPECT_EQ(lines.LinesRotation_NextSet_Auto, 1);
  EXPECT_EQ(lines.LinesRotation_NextSet_IncrementOrRange, 1);
  EXPECT_EQ(lines.LinesRotation_NextGroup, 0);
  EXPECT_EQ(lines.LinesRotation_NextGroup_Auto, 1);
  EXPECT_EQ(lines.UseImageTransparency, 0);
  EXPECT_EQ(lines.LinesSetsCount, 0);
  EXPECT_EQ(lines.Width, 100);
  EXPECT_EQ(lines.Height, 100);
  ASSERT_NE(lines.itsPaintStyle, nullptr);
  EXPECT_EQ(lines.itsPaintStyle->itsLineCap, 1);
  EXPECT_DOUBLE_EQ(lines.itsPaintStyle->itsThickness, kTenthMm);
  // Group type 0 with sets type 1 is expected to give mode 1, while group type 2 gives mode 2, so
  // the mode is not simply a copy of LinesGroupType.
  EXPECT_EQ(lines.GetLineSetMode(), 1);
  // The group type stays at 2 to the end of the test. The spline count of 177 below depends on it,
  // so putting it back or moving this step changes that number.
  lines.LinesGroupType = 2;
  EXPECT_EQ(lines.GetLineSetMode(), 2);
  EXPECT_FALSE(lines.GetUseImageTransparency());
  lines.UseImageTransparency = 1;
  EXPECT_TRUE(lines.GetUseImageTransparency());
  // Group type 2 with no sets counted turns every set to 0 degrees: one set
  // of horizontal lines 0.2 mm apart over the 100-point square grown by half
  // the pen (y = k d for |k| d < 50 + 0.05 mm: 2 * 88 + 1 lines).
  EXPECT_EQ(lines.RecalcCurveItself(nullptr, 0, false), 0);
  EXPECT_EQ(lines.GetSplineCount(), 177);
}

TEST(LineSet, TheKernelReadsTheGroupTypeThroughItsService) {
  XLineSetObject lines;
  lines.LinesGroupType = 1;
  const ImageSamplingServices& s = GetImageSamplingServices();
  // The service is a function pointer in a table, so the test stops here when it is null instead
  // of calling through it on the next line.
  ASSERT_NE(s.GetLinesGroupType, nullptr);
  EXPECT_EQ(s.GetLinesGroupType(&lines), 1);
}

// The answers are compared as addresses, not values: a law has to reach the field of this very
// element. A law that is not about lines, or an element that is not a line set, gives null.
TEST(LineSet, SetkaLawsDriveRotationAndDistance) {
  XLineSetObject lines;
  EXPECT_EQ(LineSetKindLawField(&lines, kSetkaLawLinesRotation), &lines.LinesRotation);
  EXPECT_EQ(LineSetKindLawField(&lines, kSetkaLawLinesDistance), &lines.LinesDistance);
  EXPECT_EQ(LineSetKindLawField(&lines, kSetkaLawFontSize), nullptr);
  XElement plain;
  EXPECT_EQ(LineSetKindLawField(&plain, kSetkaLawLinesRotation), nullptr);
}

// Each value differs from the constructor's default, so a field lost on the way through a record
// or a copy shows up as its default. The three automatic flags are off on purpose: while they are
// on, CompareParameters ignores the rotations and a lost rotation would go unnoticed.
void SetNonDefaults(XLineSetObject* l) {
  l->LinesRotation = 12;
  l->LinesRotation_Initial_Auto = 0;
  l->LinesDistance = 3;
  l->LinesDetails = 0.4;
  l->LinesGroupType = 2;
  l->LinesNum = 7;
  l->LinesSetsType = 0;
  l->LinesRotation_NextSet = 33;
  l->LinesRotation_NextSet_Auto = 0;
  l->LinesRotation_NextSet_IncrementOrRange = 0;
  l->LinesRotation_NextGroup = 44;
  l->LinesRotation_NextGroup_Auto = 0;
  l->UseImageTransparency = 1;
  l->LinesSetsCount = 9;
}

TEST(LineSet, RecordsCarryTheStoredFieldsAndCopiesEveryField) {
  XLineSetObject a;
  SetNonDefaults(&a);
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  a.FillElementRecord(&record, true);
  EXPECT_EQ(record.LinesDistance, 3);
  EXPECT_EQ(record.LinesNum, 7);
  EXPECT_EQ(record.LinesRotation_NextGroup, 44);
  XLineSetObject b;
  b.SetFromElementRecord(&record);
  // Here a counts 9 sets and b counts 0, yet the two must compare equal, so LinesSetsCount takes
  // no part in CompareParameters and needs the checks of its own below.
  EXPECT_TRUE(b.CompareParameters(&a, nullptr));
  EXPECT_EQ(b.LinesSetsCount, 0);  // never stored
  EXPECT_EQ(b.UseImageTransparency, 1);

  XLineSetObject c;
  c.CopyParametersFrom(&a, 0);
  EXPECT_TRUE(c.CompareParameters(&a, nullptr));
  EXPECT_EQ(c.LinesSetsCount, 9);  // copied with the parameters

  // Another kind of element gives none of them.
  XLineSetObject d;
  // CopyLineSetFrom accepts an element of another kind and must then leave the target as it was,
  // which shows in LinesNum still being the default 5.
  XElement plain;
  d.CopyLineSetFrom(&plain);
  EXPECT_EQ(d.LinesNum, 5);
}

// The three rotations of b differ from the start, and the flags are switched off in pairs, one
// pair at a time. Each switch brings one more difference into the comparison (0 against 17, then
// 160 against 99, then 0 against 5), and setting a to b's value removes it before the next. The
// order of these steps therefore matters.
TEST(LineSet, AutomaticRotationsAreNotCompared) {
  XLineSetObject a, b;
  b.LinesRotation = 17;
  b.LinesRotation_NextSet = 99;
  b.LinesRotation_NextGroup = 5;
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  EXPECT_TRUE(b.CompareParameters(&a, nullptr));
  a.LinesRotation_Initial_Auto = b.LinesRotation_Initial_Auto = 0;
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  a.LinesRotation = 17;
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  a.LinesRotation_NextSet_Auto = b.LinesRotation_NextSet_Auto = 0;
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  a.LinesRotation_NextSet = 99;
  a.LinesRotation_NextGroup_Auto = b.LinesRotation_NextGroup_Auto = 0;
  EXPECT_FALSE(a.CompareParameters(&b, nullptr));
  a.LinesRotation_NextGroup = 5;
  EXPECT_TRUE(a.CompareParameters(&b, nullptr));
  // Each of the other fields counts.
  using IntField = int32_t XLineSetObject::*;
  // A new pair is made for each field, so the one changed through the member pointer is the only
  // difference and a false answer can come from nothing else.
  for (IntField f : {&XLineSetObject::LinesGroupType, &XLineSetObject::LinesNum, &XLineSetObject::LinesSetsType,
                     &XLineSetObject::UseImageTransparency,
                     &XLineSetObject::LinesRotation_NextSet_IncrementOrRange}) {
    XLineSetObject x, y;
    y.*f += 1;
    EXPECT_FALSE(x.CompareParameters(&y, nullptr));
  }
  XLineSetObject x, y;
  y.LinesDistance = 1;
  EXPECT_FALSE(x.CompareParameters(&y, nullptr));
  // The distance is made equal again first, so that only LinesDetails can cause the next mismatch.
  y.LinesDistance = x.LinesDistance;
  y.LinesDetails = 0.2;
  EXPECT_FALSE(x.CompareParameters(&y, nullptr));
}

// Five sets over 180 degrees are 180 / 5 = 36 apart. The first stands at half a step, 18, and 144
// is four steps, which puts the last at 18 + 144 = 162, again half a step short of the half turn.
TEST(LineSetLayout, TheDefaultsSpreadFiveSetsOverAHalfTurn) {
  XLineSetObject lines;
  lines.ComputeLineLayout();
  EXPECT_DOUBLE_EQ(lines.LinesRotation, 18);
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextSet, 144);
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextGroup, 36);
}

TEST(LineSetLayout, AGivenRotationIsWrappedIntoAHalfTurn) {
  // 200 is 20: the free class over five sets gives g = 40, d = 140 / 4.
  XLineSetObject lines;
  // Only the initial rotation stops being automatic, so ComputeLineLayout reads it and leaves it
  // alone. The other two are still automatic and are worked out anew on each call, which lets one
  // object serve for all three angles.
  lines.LinesRotation_Initial_Auto = 0;
  lines.LinesRotation_NextSet_IncrementOrRange = 0;
  lines.LinesRotation = 200;
  lines.ComputeLineLayout();
  EXPECT_EQ(lines.LinesRotation, 200);  // not automatic: kept
  // The wrapped angle is 200 - 180 = 20. The expected 40 is twice that, and the 35 below is a
  // quarter of the remaining 180 - 40 = 140, one part for each gap between five sets.
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextGroup, 40);
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextSet, 35);
  // 180 is the zero class: 180 / 5 for both.
  lines.LinesRotation = 180;
  lines.ComputeLineLayout();
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextGroup, 36);
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextSet, 36);
  // 270 is a wrapped right angle: both negated.
  lines.LinesRotation = 270;
  lines.ComputeLineLayout();
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextGroup, -36);
  EXPECT_DOUBLE_EQ(lines.LinesRotation_NextSet, -36);
}

// The rows of the table are filled in by position, so the order of these members is the format of
// LineLayoutTable.inc: six integers, then four doubles. The integers and R are the settings that
// the loop below copies into a line set, and the last three are the rotations expected after the
// layout.
struct LayoutRow {
  int32_t G, S, RA, NSA, NSI, N;
  double R, expectR, expectNS, expectNG;
};
// The included text is the list of initialisers itself, and the array takes its length from it, so
// rows can be added without a count to update here.
const LayoutRow kLayoutTable[] = {
#include "tests/element_kinds/LineLayoutTable.inc"
};

TEST(LineSetLayout, EveryBranchAgainstAnIndependentEvaluation) {
  int checked = 0;
  for (const LayoutRow& row : kLayoutTable) {
    // A new line set for each row keeps the rotations written by one layout from becoming the
    // input of the next.
    XLineSetObject lines;
    lines.LinesGroupType = row.G;
    lines.LinesSetsType = row.S;
    lines.LinesRotation_Initial_Auto = row.RA;
    lines.LinesRotation_NextSet_Auto = row.NSA;
    lines.LinesRotation_NextSet_IncrementOrRange = row.NSI;
    lines.LinesSetsCount = row.N;
    lines.LinesNum = 5;
    lines.LinesRotation = row.R;
    // LinesNum 5, a next set rotation of 160 and an automatic group rotation are not in the table
    // but are the same for every row. The expected values belong to them, so changing one here
    // means computing the table again.
    lines.LinesRotation_NextSet = 160;
    lines.LinesRotation_NextGroup_Auto = 1;
    lines.ComputeLineLayout();
    SCOPED_TRACE(testing::Message() << "G " << row.G << " S " << row.S << " RA " << row.RA << " NSA " << row.NSA
                                    << " NSI " << row.NSI << " N " << row.N << " R " << row.R);
    // The expected values come from a separate evaluation whose rounding may differ in the last
    // digits, hence a tolerance instead of equality.
    EXPECT_NEAR(lines.LinesRotation, row.expectR, 1e-9);
    EXPECT_NEAR(lines.LinesRotation_NextSet, row.expectNS, 1e-9);
    EXPECT_NEAR(lines.LinesRotation_NextGroup, row.expectNG, 1e-9);
    ++checked;
  }
  // A loop over a table cut short would pass without having checked much, so the number of rows is
  // tested too.
  EXPECT_GT(checked, 2000);
}

TEST(LineSetLayout, ValuesThatAreNotNumbersAreNeverStored) {
  XLineSetObject lines;
  // The infinity is given as a fixed input, with its automatic flag off, and the check is on the
  // rotations that the layout derives. The second half does the same with a NaN as the initial
  // rotation.
  lines.LinesRotation_NextSet = std::numeric_limits<double>::infinity();
  lines.LinesRotation_NextSet_Auto = 0;
  lines.LinesSetsCount = 3;
  lines.LinesGroupType = 0;
  lines.ComputeLineLayout();
  EXPECT_TRUE(std::isfinite(lines.LinesRotation));
  EXPECT_TRUE(std::isfinite(lines.LinesRotation_NextGroup));
  XLineSetObject other;
  other.LinesRotation_Initial_Auto = 0;
  other.LinesRotation = std::numeric_limits<double>::quiet_NaN();
  other.ComputeLineLayout();
  EXPECT_TRUE(std::isfinite(other.LinesRotation_NextSet));
  EXPECT_TRUE(std::isfinite(other.LinesRotation_NextGroup));
}

TEST(LineSet, NoImagesBelowGiveNoLevels) {
  XLineSetObject lines;
  // The flag starts at a value other than 0, so the 0 expected below must have been written by the
  // call even though it returns null.
  int32_t flag = 7;
  EXPECT_EQ(lines.CollectImageLevels(&flag, 0), nullptr);
  EXPECT_EQ(flag, 0);
}

TEST(LineSet, ShortSummaryShowsTheHeightOnlyWhenItDiffers) {
  // As the first local, the application core is destroyed last, after the strings and the line set
  // made below it.
  CApplicationCore app;
  // A null handler and an empty string both read as "", so a missing summary fails the comparison
  // instead of crashing.
  auto text = [](const xCFStringHandler* h) {
    return h != nullptr && h->GetCFString() ? h->GetCFString().ToUTF8() : std::string();
  };
  xCFStringHandler by;
  // The text between width and height is loaded from the resources, so the expected summary
  // follows whatever wording they hold.
  gApplicationCore->LoadResString(&by, 3002, 10);
  XLineSetObject lines;
  lines.Width = lines.Height = 30;
  lines.UpdateShortSummary();
  EXPECT_EQ(text(lines.ShortSummary), "30");
  lines.Height = 20;
  lines.UpdateShortSummary();
  EXPECT_EQ(text(lines.ShortSummary), "30" + text(&by) + "20");
}

// ---------------------------------------------------------------------------
// Clipping

TEST(LineClip, HorizontalLinesMeetTheRectangleOnlyStrictlyInside) {
  // The rectangle reaches from -hx to hx and from -hy to hy, and the line is the point (px, py)
  // plus t times (dx, dy). With hy = 1, a line at y = 1 or y = -1 runs along an edge and counts as
  // a miss.
  LineClipRecord c{.hx = 2, .hy = 1, .dx = 1, .dy = 0, .px = 0, .py = 1};
  EXPECT_FALSE(ClipLineToCenteredRect(&c));
  c.py = -1;
  EXPECT_FALSE(ClipLineToCenteredRect(&c));
  c.py = 0;
  ASSERT_TRUE(ClipLineToCenteredRect(&c));
  EXPECT_EQ(c.t0, -2);
  EXPECT_EQ(c.t1, 2);
  c.dx = -1;  // not ordered
  ASSERT_TRUE(ClipLineToCenteredRect(&c));
  // With dx = -1 the left edge x = -2 is reached at t = 2, so for a horizontal line t0 belongs to
  // the left edge and is not necessarily the smaller value.
  EXPECT_EQ(c.t0, 2);
  EXPECT_EQ(c.t1, -2);
}

TEST(LineClip, VerticalAndDiagonalLines) {
  LineClipRecord v{.hx = 2, .hy = 1, .dx = 0, .dy = 1, .px = 2, .py = 0};
  EXPECT_FALSE(ClipLineToCenteredRect(&v));
  // At px = 2 the line lay on the right edge and was a miss. Moved inside to 1.5, it runs over the
  // full height, from t = -1 to 1.
  v.px = 1.5;
  ASSERT_TRUE(ClipLineToCenteredRect(&v));
  EXPECT_EQ(v.t0, -1);
  EXPECT_EQ(v.t1, 1);

  LineClipRecord d{.hx = 1, .hy = 1, .dx = 1, .dy = 1, .px = 0, .py = 0};
  ASSERT_TRUE(ClipLineToCenteredRect(&d));
  EXPECT_EQ(d.t0, -1);
  EXPECT_EQ(d.t1, 1);
  // y = x + 2 only touches the corner (-1, 1): ymax equals xmin.
  d.py = 2;
  EXPECT_FALSE(ClipLineToCenteredRect(&d));
  // y = x + 1 cuts off the corner from (-1, 0) to (0, 1).
  d.py = 1;
  // The sides are crossed at t = -1 and 1, the bottom and top at t = -2 and 0. The later entry is
  // max(-1, -2) = -1 and the earlier exit min(1, 0) = 0.
  ASSERT_TRUE(ClipLineToCenteredRect(&d));
  EXPECT_EQ(d.t0, -1);
  EXPECT_EQ(d.t1, 0);

  // The members left out are zero, so this record has no direction, and the answer must be a miss
  // rather than the result of a division by zero.
  LineClipRecord none{.hx = 1, .hy = 1};
  EXPECT_FALSE(ClipLineToCenteredRect(&none));
}

// The clips take their smaller and larger values inline; every answer and
// parameter must be the one of the C library's fmin and fmax to the bit:
// the two against each other over zeros of both signs, infinities, NaNs and
// ordinary numbers, and both clips against their forms with the library's
// functions over random lines and the edges (no half-size, the line through
// the centre, zeros of either sign, huge and tiny values, NaN and infinity).
namespace {

// The library's functions called at run time, as the clips called them (the
// compiler would fold a call with known arguments by its own rules).
double (*volatile gLibraryMin)(double, double) = static_cast<double (*)(double, double)>(std::fmin);
// The cast picks the double overload of std::fmax, and volatile applies to the pointer itself, so
// it is loaded again for each call and the compiler cannot assume which function it holds.
double (*volatile gLibraryMax)(double, double) = static_cast<double (*)(double, double)>(std::fmax);

}  // namespace

TEST(LineClip, InlineMinimaAndMaximaAnswerAsTheLibrary) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 1, -1, 2.5, 1e-310, -1e-310, 1e308, inf, -inf, nan, -nan};
  // Plain equality would take 0.0 and -0.0 as the same and a NaN as different from itself.
  // Comparing the bits tells the zeros apart and also checks which NaN comes back.
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  // All 144 ordered pairs are tried, because with two zeros or two NaNs the result can depend on
  // which argument comes first.
  for (double a : values) {
    for (double b : values) {
      EXPECT_EQ(bits(ClipMin(a, b)), bits(gLibraryMin(a, b))) << a << " " << b;
      EXPECT_EQ(bits(ClipMax(a, b)), bits(gLibraryMax(a, b))) << a << " " << b;
    }
  }
}

namespace {

// The slanted case is worked out here with the library's functions as the reference. The line is
// inside the two sides for t from xmin to xmax, and inside top and bottom from ymin to ymax; the
// clip is the overlap of the two ranges. On a miss t0 and t1 are left as they were.
bool LibraryClipToRect(LineClipRecord* c) {
  if (c->dx != 0 && c->dy != 0) {
    double xa = (c->hx - c->px) / c->dx, xb = (-c->hx - c->px) / c->dx;
    double ya = (c->hy - c->py) / c->dy, yb = (-c->hy - c->py) / c->dy;
    const double xmin = gLibraryMin(xa, xb), xmax = gLibraryMax(xa, xb);
    const double ymin = gLibraryMin(ya, yb), ymax = gLibraryMax(ya, yb);
    // The tests are strict, so ranges that merely touch, as at a corner, are a miss. Negating
    // "greater than" also turns a NaN into a miss, which "less than or equal" would let through.
    if (!(ymax > xmin) || !(xmax > ymin)) return false;
    c->t0 = gLibraryMax(xmin, ymin);
    c->t1 = gLibraryMin(xmax, ymax);
    return true;
  }
  return ClipLineToCenteredRect(c);  // (no minima there)
}

// As above, with top and bottom in place of hy and -hy, while the sides still limit the line. In
// the slanted case t0 and t1 are computed afresh from the point and direction, and swapping top
// and bottom gives the same range.
bool LibraryClipToBand(LineClipRecord* c, double top, double bottom) {
  if (c->dx != 0 && c->dy != 0) {
    const double xa = (c->hx - c->px) / c->dx, xb = (-c->hx - c->px) / c->dx;
    const double ya = (top - c->py) / c->dy, yb = (bottom - c->py) / c->dy;
    const double xmin = gLibraryMin(xa, xb), xmax = gLibraryMax(xa, xb);
    const double ymin = gLibraryMin(ya, yb), ymax = gLibraryMax(ya, yb);
    if (!(ymax > xmin && xmax > ymin)) return false;
    c->t0 = gLibraryMax(xmin, ymin);
    c->t1 = gLibraryMin(xmax, ymax);
    return true;
  }
  return ClipLineToBand(c, top, bottom);
}

}  // namespace

TEST(LineClip, ClipsAnswerAsWithTheLibrarysMinimaAndMaxima) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<LineClipRecord> records;
  const double edges[] = {0.0, -0.0, 1, -1, 0.5, 1e-300, 1e300, inf, nan};
  for (double h : edges)
    for (double p : edges)
      for (double d : {1.0, -1.0, 0.7071067811865476, -1e-300, inf, nan})
        records.push_back(LineClipRecord{.hx = h, .hy = h, .dx = d, .dy = -d, .px = p, .py = -p});
  // The fixed seed makes a failing line come up again on the next run with the same library.
  std::mt19937 random(4620);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    // Angles up to 3.2 either way go slightly past half a turn, so the lines point in all
    // directions.
    const double a = unit(random) * 3.2;
    records.push_back(LineClipRecord{.hx = 150 * (unit(random) + 1),
                                     .hy = 150 * (unit(random) + 1),
                                     .dx = std::cos(a),
                                     .dy = std::sin(a),
                                     .px = 200 * unit(random),
                                     .py = 200 * unit(random)});
  }
  auto same = [](const LineClipRecord& a, const LineClipRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  int32_t met = 0;
  for (const LineClipRecord& r : records) {
    LineClipRecord mine = r, library = r;
    // Both records start with the same marks, 7 and -7. The reference does not touch them when a
    // slanted line misses, so a clip that writes t0 or t1 before it answers no is caught by the
    // byte comparison.
    mine.t0 = library.t0 = 7;
    mine.t1 = library.t1 = -7;
    const bool answer = ClipLineToCenteredRect(&mine);
    ASSERT_EQ(answer, LibraryClipToRect(&library));
    ASSERT_TRUE(same(mine, library)) << r.hx << " " << r.px << " " << r.dx;
    met += answer;
    for (double top : {r.hy / 2, 0.0, -0.0, r.py}) {
      LineClipRecord inBand = mine, libraryBand = mine;
      // The extra 1e-3 keeps the band from being empty when hy is 0: with top at 0 it then reaches
      // from 0 down to -0.001.
      ASSERT_EQ(ClipLineToBand(&inBand, top, top - 0.5 * r.hy - 1e-3),
                LibraryClipToBand(&libraryBand, top, top - 0.5 * r.hy - 1e-3));
      ASSERT_TRUE(same(inBand, libraryBand)) << r.hx << " " << r.px << " " << top;
    }
  }
  // Two clips that miss everything would agree as well, so a good share of the lines has to meet
  // the rectangle.
  EXPECT_GT(met, 1000);
}

// The one-step clip of a stripe's lines against the rectangle clip followed
// by the band clip: the same answer and the same record to the bit (t0 and
// t1 where the line is in the band), over
// zeros of both signs, lines along an axis, no direction, NaNs and
// infinities, lines that miss the rectangle or only the band, and bands
// that are empty or upside down.
TEST(LineClip, TheStripeClipIsTheRectangleClipThenTheBandClip) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::vector<LineClipRecord> records;
  const double edges[] = {0.0, -0.0, 1, -1, 0.5, 1e-300, 1e300, inf, nan};
  // Both ways along each axis, no direction with zeros of either sign, slanted, almost vertical,
  // and infinite or NaN parts: each takes its turn with every half-size and point from the edges
  // above.
  const double directions[][2] = {{1, 0},     {-1, 0},     {0, 1},      {0, -1},  {0, 0},   {-0.0, 0.0},
                                  {0.6, 0.8}, {-0.6, 0.8}, {1e-300, 1}, {inf, 1}, {nan, 1}, {0.6, nan}};
  for (double h : edges)
    for (double p : edges)
      for (const auto& d : directions)
        records.push_back(LineClipRecord{.hx = h, .hy = 2 * h, .dx = d[0], .dy = d[1], .px = p, .py = -p});
  std::mt19937 random(4621);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 3000; ++i) {
    const double a = unit(random) * 3.2;
    records.push_back(LineClipRecord{.hx = 150 * (unit(random) + 1),
                                     .hy = 150 * (unit(random) + 1),
                                     .dx = SnapToUnitValues(std::cos(a)),
                                     .dy = SnapToUnitValues(std::sin(a)),
                                     .px = 200 * unit(random),
                                     .py = 200 * unit(random)});
  }
  // Counts the three answers, with the answer itself as the index, so the values of StripeLineClip
  // have to stay 0, 1 and 2.
  int32_t seen[3] = {0, 0, 0};
  for (const LineClipRecord& r : records) {
    const double bands[][2] = {{r.hy / 2, 0.0}, {0.0, -0.0},           {-0.0, -r.hy}, {r.py, r.py - 1},
                               {r.hy, -r.hy},   {-r.hy / 3, r.hy / 3}, {nan, 0.0},    {inf, -inf}};
    for (const auto& band : bands) {
      LineClipRecord mine = r, plain = r;
      mine.t0 = plain.t0 = 7;
      mine.t1 = plain.t1 = -7;
      // The reference runs the band clip only after the rectangle clip has met the line, so a line
      // that misses both is expected to report the rectangle.
      StripeLineClip expected = kStripeLineMissesRect;
      if (ClipLineToCenteredRect(&plain))
        expected = ClipLineToBand(&plain, band[0], band[1]) ? kStripeLineInBand : kStripeLineMissesBand;
      const StripeLineClip answer = ClipStripeLine(&mine, band[0], band[1]);
      ASSERT_EQ(answer, expected) << r.hx << " " << r.px << " " << r.dx << " " << r.dy << " " << band[0];
      // t0 and t1 count only for a line in the band; nothing else moves.
      if (answer != kStripeLineInBand) {
        // When the line meets the rectangle but not the band, the two-step form already holds the
        // rectangle's t0 and t1, which the one-step clip need not store. Taking them over leaves
        // the other bytes to be compared.
        mine.t0 = plain.t0;
        mine.t1 = plain.t1;
      }
      ASSERT_EQ(std::memcmp(&mine, &plain, sizeof mine), 0)
          << r.hx << " " << r.px << " " << r.dx << " " << band[0];
      ++seen[answer];
    }
  }
  // Each of the three answers must come up often, otherwise one path through the clip could go
  // almost untried.
  for (int32_t n : seen) EXPECT_GT(n, 1000);
}

// A written line segment is a new segment with its two ends: every byte
// after the points zero (as PathSegment{} leaves them, padding included)
// whatever the memory held, the handles on their ends; by both writers.
TEST(LineClip, AWrittenSegmentIsANewSegmentWithItsEnds) {
  XLineSetObject lines;
  lines.CenterX = 10;
  lines.CenterY = -20;
  lines.originalCenterX = 0;
  lines.originalCenterY = 0;
  // The writer is made after the centres are set, so it and WriteClippedLineSegment work from the
  // same placement of the element.
  const ClippedLineWriter writer(&lines);
  const LineClipRecord records[] = {
      {.hx = 2, .hy = 1, .dx = 1, .dy = 0, .px = 0, .py = 0.5, .t0 = -2, .t1 = 2},
      {.hx = 2, .hy = 1, .dx = 0.6, .dy = -0.8, .px = -0.0, .py = 0.0, .t0 = -0.0, .t1 = 0.0},
      {.hx = 2, .hy = 1, .dx = -0.0, .dy = 1, .px = 1e-300, .py = -3, .t0 = 1e300, .t1 = -1e300},
  };
  for (const LineClipRecord& c : records) {
    for (unsigned char fill : {0x00, 0xa5, 0xff}) {
      PathSegment byWriter, plain;
      std::memset(&byWriter, fill, sizeof byWriter);
      // The exclusive or gives the second segment other bytes than the first: fills 00, a5 and ff
      // become 5a, ff and a5. A byte that a writer leaves alone thus cannot pass for a zero in
      // every round.
      std::memset(&plain, fill ^ 0x5a, sizeof plain);
      writer.Write(&byWriter, &c);
      WriteClippedLineSegment(&lines, &plain, &c, nullptr);
      PathSegment expected;
      std::memset(&expected, 0, sizeof expected);
      // The ends are taken from one writer's result, so this compares the two writers with each
      // other and checks the bytes around the points. Where the ends should lie is checked in the
      // next test.
      expected.p0 = expected.p1 = plain.p0;
      expected.p2 = expected.p3 = plain.p3;
      EXPECT_EQ(std::memcmp(&plain, &expected, sizeof plain), 0) << int(fill);
      EXPECT_EQ(std::memcmp(&byWriter, &expected, sizeof byWriter), 0) << int(fill);
    }
  }
}

TEST(LineClip, SegmentsAndRectanglesAreMappedThroughTheElement) {
  XLineSetObject lines;
  lines.CenterX = 10;
  lines.CenterY = 20;
  lines.originalCenterX = 0;
  lines.originalCenterY = 0;
  LineClipRecord c{.hx = 2, .hy = 1, .dx = 1, .dy = 0, .px = 0, .py = 0.5, .t0 = -2, .t1 = 2};
  PathSegment s;
  WriteClippedLineSegment(&lines, &s, &c, nullptr);
  // The clip's ends are p + t d, here (0 - 2, 0.5) and (0 + 2, 0.5). ElementToGlobal converts each
  // pair in place, giving the points the segment must hold.
  double a[2] = {-2, 0.5}, b[2] = {2, 0.5};
  lines.ElementToGlobal(a);
  lines.ElementToGlobal(b);
  EXPECT_DOUBLE_EQ(s.p0.x, a[0]);
  EXPECT_DOUBLE_EQ(s.p0.y, a[1]);
  EXPECT_DOUBLE_EQ(s.p3.x, b[0]);
  EXPECT_DOUBLE_EQ(s.p3.y, b[1]);

  xPaintStyleObject pen;
  // Thickness, fill rule and paint type get known values because NewRectanglePath is called with
  // another paint type, kPaintFill, and must hand the caller's pen back unchanged.
  pen.itsThickness = 3;
  pen.itsFillRule = 0;
  pen.itsPaintType = kPaintStroke;
  // With false as the fourth argument the path is not added to the element, as the count of 0
  // below confirms, so the caller has to delete it.
  std::unique_ptr<SplinePoints> path(
      NewRectanglePath(&lines, nullptr, 5, false, &pen, kPaintFill, -1, 1, 2, -2, 1));
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(pen.itsThickness, 3);  // restored
  EXPECT_EQ(pen.itsFillRule, 0);
  EXPECT_EQ(pen.itsPaintType, kPaintStroke);
  EXPECT_EQ(lines.GetSplineCount(), 0);
  // The loop below reads four segments, so a different count must end the test before it.
  ASSERT_EQ(path->GetSegmentCount(1), 4);
  EXPECT_NE(path->IsClosed(1), 0);
  const PathSegment* seg = path->GetSegments(1);
  // The path starts at the left top corner and goes by the right top and right bottom to the left
  // bottom; only the start of each segment is compared, and IsClosed covers the way back.
  const double corners[4][2] = {{-1, 2}, {1, 2}, {1, -2}, {-1, -2}};
  for (int k = 0; k < 4; ++k) {
    double p[2] = {corners[k][0], corners[k][1]};
    lines.ElementToGlobal(p);
    EXPECT_DOUBLE_EQ(seg[k].p0.x, p[0]);
    EXPECT_DOUBLE_EQ(seg[k].p0.y, p[1]);
  }
  // With true the path joins the element's own splines, as the count of 1 shows, so it is held by
  // a plain pointer and not deleted here. This call also passes no pen.
  SplinePoints* added = NewRectanglePath(&lines, nullptr, 5, true, nullptr, kPaintFill, -1, 1, 1, -1, 1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(lines.GetSplineCount(), 1);
}

}  // namespace
