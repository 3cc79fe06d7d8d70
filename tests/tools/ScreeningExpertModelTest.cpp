// The screening expert's rules without its window: the menu items and
// values, the multi-check pop-ups, the rows each choice shows, the section
// heights and stacking, the show and apply of the screen object's values
// (seed buttons, centre kind, dot limit, tone curve written to the file or
// not), the dot-count line and the dot-type list's stacking and drops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "docfile/ElementRecords.h"
#include "elements/ElementRecord.h"
#include "foundation/AppCore.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "images/CorrectionSpline.h"
#include "images/ScreenObject.h"
#include "tools/ScreeningExpertModel.h"

using namespace screening;

namespace {

std::vector<int32_t> CheckedItems(const ScanChecks& checks) {
  std::vector<int32_t> items;
  for (size_t i = 0; i < checks.size(); ++i) {
    if (checks[i]) items.push_back(kCmdScanFirst + static_cast<int32_t>(i));
  }
  return items;
}

TEST(ScreeningExpertModel, ScanPopUpKeepsOneCheckPerPairAndTheCodeDigits) {
  const ScanChecks c1010 = ScanChecksForCode(1010);
  EXPECT_EQ(CheckedItems(c1010), (std::vector<int32_t>{7341, 7344, 7345, 7348}));
  EXPECT_EQ(ScanTitleItem(c1010), 7341);
  const ScanChecks chosen = ChooseScanItem(c1010, 7342);
  EXPECT_EQ(ScanCodeForChecks(chosen), 1011);
  EXPECT_EQ(ScanTitleItem(chosen), 7342);

  struct Case {
    int32_t code;
    int32_t command;
    int32_t after;
  };
  const Case cases[] = {
      {0, 7348, 1000},     // the fourth pair's second item: thousands
      {1111, 7347, 111},   // back to the first item of the fourth pair
      {1111, 7344, 1111},  // already chosen: no change
      {101, 7343, 101},    // tens already 0
      {101, 7345, 1},      // hundreds 1 -> 0
      {1010, 7330, 1010},  // not a scan item: marks kept
  };
  for (const Case& c : cases) {
    const ScanChecks after = ChooseScanItem(ScanChecksForCode(c.code), c.command);
    EXPECT_EQ(ScanCodeForChecks(after), c.after) << c.code << " " << c.command;
    EXPECT_EQ(CheckedItems(after).size(), 4u) << c.code << " " << c.command;
  }
}

TEST(ScreeningExpertModel, CellAlignmentChoosesWithinItsGroup) {
  int32_t h = -1;
  int32_t v = -1;
  AlignmentForChecks(ChooseAlignItem(AlignChecksFor(1, 2), 7355), &h, &v);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(v, 1);
  AlignmentForChecks(ChooseAlignItem(AlignChecksFor(1, 1), 7351), &h, &v);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(v, 1);
  // Values beyond the three items show as the third.
  AlignmentForChecks(AlignChecksFor(7, -3), &h, &v);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(v, 2);
}

TEST(ScreeningExpertModel, MenuItemsMapToValuesWithTheirDefaults) {
  struct Case {
    int32_t (*forCommand)(int32_t);
    int32_t (*forValue)(int32_t);
    int32_t command;
    int32_t value;
  };
  const Case cases[] = {
      {GridTypeForCommand, CommandForGridType, 7405, 4},
      {DitheringForCommand, CommandForDithering, 7413, 2},
      {ErrorDiffusionForCommand, CommandForErrorDiffusion, 7383, 13},
      {ErrorDiffusionForCommand, CommandForErrorDiffusion, 7372, 2},
      {OrderedMatrixForCommand, CommandForOrderedMatrix, 7451, 1},
      {OrderedMatrixForCommand, CommandForOrderedMatrix, 7454, 4},
      {SpreadForCommand, CommandForSpread, 7333, 2},
      {StartShapeForCommand, CommandForStartShape, 7425, 10},
      {StartShapeForCommand, CommandForStartShape, 7428, 13},
      {EndShapeForCommand, CommandForEndShape, 7424, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.forCommand(c.command), c.value) << c.command;
    EXPECT_EQ(c.forValue(c.value), c.command) << c.value;
  }
  // Items the tables do not list give the defaults.
  EXPECT_EQ(GridTypeForCommand(9999), 0);
  EXPECT_EQ(DitheringForCommand(7410), 0);
  EXPECT_EQ(ErrorDiffusionForCommand(7384), 1);
  EXPECT_EQ(OrderedMatrixForCommand(7450), 2);
  EXPECT_EQ(SpreadForCommand(7334), 0);
  EXPECT_EQ(EndShapeForCommand(7425), 0);  // the end pop-up knows no stars
  EXPECT_EQ(CommandForEndShape(10), 7421);
  EXPECT_EQ(CommandForStartShape(5), 7421);
  EXPECT_EQ(CommandForOrderedMatrix(0), 7452);
  EXPECT_EQ(CommandForErrorDiffusion(1), 7371);
}

TEST(ScreeningExpertModel, RowsShownFollowGridAndDithering) {
  struct Case {
    int32_t grid, dither, seedKind;
    int32_t gridRows, ditherRows;
    bool scan, alignment, centre, spiral;
    bool seedRow, dotLimit;
    int32_t dotLimitRow;
    bool dotCount;
    int32_t dotCountRow;
  };
  const Case cases[] = {
      {7401, 7411, 7361, 4, 2, true, true, false, false, false, false, 2, true, 1},
      {7404, 7412, 7361, 6, 3, true, false, true, false, false, false, 2, true, 2},
      {7405, 7414, 7361, 6, 3, false, false, true, true, false, false, 2, true, 2},
      {7402, 7415, 7363, 4, 3, true, true, false, false, false, false, 2, true, 2},
      {7403, 7413, 7361, 4, 3, true, true, false, false, false, true, 2, false, 1},
      {7401, 7413, 7363, 4, 4, true, true, false, false, true, true, 3, false, 1},
  };
  for (const Case& c : cases) {
    const ExpertRowVisibility v = ComputeRowVisibility(c.grid, c.dither, c.seedKind);
    SCOPED_TRACE(testing::Message() << c.grid << " " << c.dither << " " << c.seedKind);
    EXPECT_EQ(v.gridRows, c.gridRows);
    EXPECT_EQ(v.ditherRows, c.ditherRows);
    EXPECT_EQ(v.scan, c.scan);
    EXPECT_EQ(v.alignment, c.alignment);
    EXPECT_EQ(v.centreX && v.centreY && v.angle, c.centre);
    EXPECT_EQ(v.spiral, c.spiral);
    EXPECT_EQ(v.seedRow, c.seedRow);
    EXPECT_EQ(v.clockButton, c.seedRow);
    EXPECT_EQ(v.dotLimit, c.dotLimit);
    if (c.dotLimit) {
      EXPECT_EQ(v.dotLimitRow, c.dotLimitRow);
    }
    EXPECT_EQ(v.dotCount, c.dotCount);
    if (c.dotCount) {
      EXPECT_EQ(v.dotCountRow, c.dotCountRow);
    }
    EXPECT_EQ(v.threshold, c.dither == 7412);
    EXPECT_EQ(v.orderedMatrix, c.dither == 7414);
    EXPECT_EQ(v.errorDiffusion, c.dither == 7415);
  }
}

TEST(ScreeningExpertModel, SectionHeightsAndStacking) {
  // Group spacing 12, edit height 22, row spacing 6, worked by hand.
  const SectionMetrics m = ComputeSectionMetrics(12, 22, 6);
  EXPECT_EQ(m.rowTop[0], 12);
  EXPECT_EQ(m.rowTop[1], 40);
  EXPECT_EQ(m.rowTop[5], 152);
  EXPECT_EQ(m.ContentHeightForRows(1), 35);   // 12 + 22 + 1.2
  EXPECT_EQ(m.ContentHeightForRows(6), 175);  // 152 + 22 + 1.2

  // grid, dots, dither, extra, range: headers 18, gap 6, margin 10.
  std::vector<SectionBox> sections = {
      {18, 175, true}, {18, 260, true}, {18, 63, false}, {18, 35, false}, {18, 147, false}};
  std::vector<int32_t> tops;
  const int32_t open = StackSections(sections, 10, 12, &tops);
  EXPECT_EQ(tops, (std::vector<int32_t>{10, 209, 493, 517, 541}));
  EXPECT_EQ(open, 541 + 18 + 10);
  // Collapsing the grid moves every section below up by its content.
  sections[0].expanded = false;
  std::vector<int32_t> collapsed;
  EXPECT_EQ(StackSections(sections, 10, 12, &collapsed), open - 175);
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(collapsed[i], tops[i] - 175) << i;
  EXPECT_EQ(collapsed[0], 10);
}

// A screen object with every value away from its default.
void FillDistinctValues(XScreenObject* o) {
  o->GridType = 3;
  o->ScreenScan = 1010;
  o->Screen_CellAlign_Hor = 0;
  o->Screen_CellAlign_Vert = 1;
  o->Screen_Center_IsAbsolute = 0;
  o->Screen_Center_X = 3.5;
  o->Screen_Center_Y = -2.25;
  o->Screen_AngleGrad = 30;
  o->Screen_SpiralDirectionClockwise = 1;
  o->CompensateDotSize = 0;
  o->Screen_InvertImage = 1;
  o->Screen_DotGainCompensation = 12.5;
  o->Screen_CellSize = 2.75;
  o->Screen_DitherType = 2;
  o->Screen_EDAlgorithm = 7;
  o->Screen_OrderedMatrix = 3;
  o->Screen_RandomSeedType = 0;
  o->Screen_RandomSeed = 42;
  o->Screen_Threshold = 33;
  o->Screen_NumberOfDotsLimit_DoSet = 1;
  o->Screen_NumberOfDotsLimit = 5000;
  o->ScreenSpread = 1;
  o->Screen_WhitePercent = 5;
  o->Screen_BlackPercent = -7;
  o->Screen_WhitePercent_DoRemove = 1;
}

constexpr uint64_t kClock = 20261228065859ULL;

TEST(ScreeningExpertModel, ShownValuesApplyBackUnchanged) {
  XScreenObject o;
  FillDistinctValues(&o);
  ExpertControlValues c = ShowScreenValues(&o);
  EXPECT_EQ(c.gridCommand, 7404);
  EXPECT_EQ(c.ditherCommand, 7413);
  EXPECT_EQ(c.errorDiffusionCommand, 7377);
  EXPECT_EQ(c.matrixCommand, 7453);
  EXPECT_EQ(c.spreadCommand, 7332);
  EXPECT_EQ(c.spiralCommand, 7445);
  EXPECT_EQ(c.dotLimit, 5000);
  EXPECT_FALSE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.ScreenScan, 1010);
  EXPECT_EQ(o.Screen_RandomSeed, 42);

  c.scan = ChooseScanItem(c.scan, 7342);
  c.threshold = 60;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.ScreenScan, 1011);
  EXPECT_EQ(o.Screen_Threshold, 60);
  EXPECT_FALSE(ApplyScreenValues(&c, &o, kClock));
  // Without an object nothing is written.
  EXPECT_FALSE(ApplyScreenValues(&c, nullptr, kClock));
}

TEST(ScreeningExpertModel, EmptyValuesWithoutAnObject) {
  const ExpertControlValues c = ShowScreenValues(nullptr);
  EXPECT_EQ(CheckedItems(c.scan), (std::vector<int32_t>{7341, 7343, 7345}));
  EXPECT_EQ(c.gridCommand, 7401);
  EXPECT_EQ(c.alignment, AlignChecksFor(2, 2));
  EXPECT_EQ(c.ditherCommand, 7411);
  EXPECT_EQ(c.errorDiffusionCommand, 7371);
  EXPECT_EQ(c.matrixCommand, 7452);
  EXPECT_EQ(c.seedKindCommand, 7361);
  EXPECT_EQ(c.threshold, 50);
  EXPECT_EQ(c.cellSize, 1);
  EXPECT_TRUE(c.compensateDotSize);
  // The dot-limit row is hidden by the empty dithering.
  EXPECT_FALSE(ComputeRowVisibility(c.gridCommand, c.ditherCommand, c.seedKindCommand).dotLimit);
}

TEST(ScreeningExpertModel, SeedKindAndSeedButtons) {
  struct Case {
    double storedSeed;
    double expectedSeed;
  };
  // Choosing the clock kind: a negative seed takes the clock number, any
  // other seed stays.
  for (const Case& s : {Case{-1, static_cast<double>(kClock)}, Case{0, 0}, Case{17, 17}}) {
    XScreenObject o;
    FillDistinctValues(&o);
    o.Screen_RandomSeed = s.storedSeed;
    ExpertControlValues c = ShowScreenValues(&o);
    c.seedKindCommand = kCmdSeedKindClock;
    EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
    EXPECT_EQ(o.Screen_RandomSeedType, 1);
    EXPECT_EQ(o.Screen_RandomSeed, s.expectedSeed) << s.storedSeed;
    EXPECT_EQ(c.seed, s.expectedSeed);
  }

  // The new-dither button twice: the counter goes up twice, the seed stays.
  XScreenObject o;
  FillDistinctValues(&o);
  const int32_t counter = o.itsReservedInt;
  ExpertControlValues c = ShowScreenValues(&o);
  for (int i = 0; i < 2; ++i) {
    c.lastSeedButton = kCmdNewRandomDither;
    EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
    EXPECT_EQ(c.lastSeedButton, 0);
  }
  EXPECT_EQ(o.itsReservedInt, counter + 2);
  EXPECT_EQ(o.Screen_RandomSeed, 42);
  // An apply without a press leaves the counter.
  EXPECT_FALSE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.itsReservedInt, counter + 2);

  // The clock button puts the clock number into the seed.
  c.seedKindCommand = kCmdSeedKindClock;
  c.lastSeedButton = kCmdSeedFromClock;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock + 5));
  EXPECT_EQ(o.Screen_RandomSeed, static_cast<double>(kClock + 5));
}

TEST(ScreeningExpertModel, DotLimitIsReadOnlyWhileItsSwitchWasOn) {
  XScreenObject o;
  FillDistinctValues(&o);
  ExpertControlValues c = ShowScreenValues(&o);
  c.dotLimit = 1234.9;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_NumberOfDotsLimit, 1234);

  // Switching off: this apply still reads the field (the switch was on),
  // later ones no longer do.
  c.dotLimitOn = false;
  c.dotLimit = 99;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_NumberOfDotsLimit_DoSet, 0);
  EXPECT_EQ(o.Screen_NumberOfDotsLimit, 99);
  c.dotLimit = 5;
  EXPECT_FALSE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_NumberOfDotsLimit, 99);
  // Switching on: read from the next apply; far beyond the field's range
  // is clamped, not overflowed.
  c.dotLimit = 1e12;
  c.dotLimitOn = true;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_NumberOfDotsLimit, 99);
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_NumberOfDotsLimit, 2147483647);
}

TEST(ScreeningExpertModel, CentreKindConvertsAndReturns) {
  XScreenObject o;
  FillDistinctValues(&o);
  o.CenterX = 40;
  o.CenterY = -15;
  o.RotationGrad = 30;
  o.RotationCos = std::cos(30 * M_PI / 180);
  o.RotationSin = std::sin(30 * M_PI / 180);
  ExpertControlValues c = ShowScreenValues(&o);
  const double x0 = c.centreX;
  const double y0 = c.centreY;
  c.centreKindCommand = kCmdCentreAbsolute;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_Center_IsAbsolute, 1);
  // Shown and stored: the same point, now on the page. With no real
  // transform a turn about the origin and the shift keep the distance.
  EXPECT_EQ(c.centreX, o.Screen_Center_X);
  EXPECT_NEAR(std::hypot(o.Screen_Center_X - 40, o.Screen_Center_Y + 15), std::hypot(x0, y0), 1e-9);
  EXPECT_GT(std::hypot(o.Screen_Center_X - x0, o.Screen_Center_Y - y0), 1);
  c.centreKindCommand = kCmdCentreRelative;
  EXPECT_TRUE(ApplyScreenValues(&c, &o, kClock));
  EXPECT_EQ(o.Screen_Center_IsAbsolute, 0);
  EXPECT_NEAR(o.Screen_Center_X, x0, 1e-9);
  EXPECT_NEAR(o.Screen_Center_Y, y0, 1e-9);
  EXPECT_NEAR(c.centreY, y0, 1e-9);
}

std::string WrittenRecord(XScreenObject* o) {
  ElementTransferRecord record;
  o->FillElementRecord(&record, true);
  SizedBlock block = nullptr;
  XFileReader stream;
  stream.AttachHandle(&block);
  WriteElementRecord(&stream, record);
  stream.Truncate();
  std::string text = block != nullptr ? std::string(static_cast<const char*>(block),
                                                    static_cast<size_t>(GetBlockSize(block)))
                                      : std::string();
  stream.AttachHandle(nullptr);
  DisposeBlock(block);
  return text;
}

TEST(ScreeningExpertModel, AStraightCurveRemovesTheObjectsCurve) {
  XScreenObject o;
  XCorrectionSpline bent;
  const double points[] = {0, 0, 0.5, 0.7, 1, 1};
  bent.SetPoints(points, 6);
  EXPECT_TRUE(ApplyToneCurveTo(bent, &o));
  ASSERT_NE(o.itsToneCurve, nullptr);
  EXPECT_FALSE(ApplyToneCurveTo(bent, &o));  // the same again
  EXPECT_NE(WrittenRecord(&o).find("%Screen_CorrectionSpline:"), std::string::npos);

  const XCorrectionSpline straight;
  EXPECT_TRUE(ApplyToneCurveTo(straight, &o));
  EXPECT_EQ(o.itsToneCurve, nullptr);
  EXPECT_EQ(WrittenRecord(&o).find("%Screen_CorrectionSpline:"), std::string::npos);
  EXPECT_FALSE(ApplyToneCurveTo(straight, &o));  // had none
  EXPECT_FALSE(ApplyToneCurveTo(bent, nullptr));
}

std::string Text(const xCFStringHandler& h) {
  return h.GetCFString() ? h.GetCFString().ToUTF8() : "";
}

TEST(ScreeningExpertModel, DotCountLine) {
  CApplicationCore app;  // the texts are found through it
  xCFStringHandler dots;
  dots.SetResString(kExpertTexts, kDotCountItem);
  xCFStringHandler none;
  none.SetResString(kExpertTexts, kDotCountNoObjectItem);
  xCFStringHandler notYet;
  notYet.SetResString(kExpertTexts, kDotCountNotYetItem);
  ASSERT_FALSE(Text(dots).empty());
  ASSERT_FALSE(Text(none).empty());
  ASSERT_FALSE(Text(notYet).empty());

  xCFStringHandler line;
  MakeDotCountLine(&line, nullptr);
  EXPECT_EQ(Text(line), Text(dots) + " " + Text(none));
  XScreenObject o;
  o.itsReserved64 = -1;
  MakeDotCountLine(&line, &o);
  EXPECT_EQ(Text(line), Text(dots) + " " + Text(notYet));
  o.itsReserved64 = 12345678901234;  // beyond 32 bits, exact
  MakeDotCountLine(&line, &o);
  EXPECT_EQ(Text(line), Text(dots) + " 12345678901234");
}

TEST(ScreeningExpertModel, DotListStacksItsRows) {
  std::vector<int32_t> tops;
  EXPECT_EQ(ArrangeRowTops({80, 80, 80}, &tops), 260);
  EXPECT_EQ(tops, (std::vector<int32_t>{8, 90, 172}));
  EXPECT_EQ(ArrangeRowTops({}, &tops), 16);
  EXPECT_EQ(ArrangeRowTops({50}, &tops), 66);

  const std::vector<int32_t> h = {80, 80, 80};
  struct Case {
    int32_t y;
    bool fallback;
    int32_t row;
  };
  const Case cases[] = {{8, false, 0},   {88, false, 0},  {89, false, 1},   {91, false, 1},
                        {170, false, 1}, {252, false, 2}, {253, false, -1}, {400, true, 2}};
  for (const Case& c : cases) EXPECT_EQ(RowAtPoint(h, c.y, c.fallback), c.row) << c.y;
  EXPECT_EQ(RowAtPoint({}, 10, true), -1);
}

TEST(ScreeningExpertModel, DropTableAndInsertionMark) {
  const std::vector<int32_t> h = {80, 80, 80};  // rows at 8, 90, 172
  struct Case {
    int32_t dragged;
    int32_t y;
    std::vector<int32_t> order;  // empty: nothing moves
    InsertionMark mark;
  };
  const Case cases[] = {
      {1, 182, {}, {}},                 // row 2 into the upper half of row 3
      {1, 232, {0, 2, 1}, {2, false}},  // ... its lower half: 1, 3, 2
      {2, 20, {2, 0, 1}, {0, true}},    // row 3 into the upper half of row 1
      {1, 120, {}, {}},                 // onto itself
      {1, 70, {}, {}},                  // lower half of the row above it
      {0, 230, {1, 2, 0}, {2, false}},  // row 1 to the end
      {0, 500, {1, 2, 0}, {2, false}},  // below the rows: the last row
      {2, 100, {0, 2, 1}, {1, true}},   // row 3 above row 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrderAfterDrop(h, c.dragged, c.y), c.order) << c.dragged << " at " << c.y;
    EXPECT_EQ(MarkForDrag(h, c.dragged, c.y), c.mark) << c.dragged << " at " << c.y;
  }
  EXPECT_TRUE(OrderAfterDrop(h, 3, 20).empty());  // not a row of the list
  EXPECT_TRUE(OrderAfterDrop({}, 0, 20).empty());

  // Below row 1 and above row 2 are the same gap.
  EXPECT_TRUE(IsSameGap({0, false}, {1, true}));
  EXPECT_TRUE(IsSameGap({1, true}, {0, false}));
  EXPECT_FALSE(IsSameGap({0, true}, {1, true}));
  EXPECT_FALSE(IsSameGap({}, {1, true}));
}

}  // namespace
