/*
 * Translates between a screen object's stored numbers and the menu commands, check states and
 * field values of the controls, and computes which rows show, where they stand and what a drag
 * does. ShowScreenValues copies an object into an ExpertControlValues; ApplyScreenValues takes it
 * back, adjusts some of its values on the way and answers whether the object changed. The menu
 * conversions come in pairs that send unknown input to a default item. The dot-list functions
 * share one margin and one gap, so positions, hit tests and drops agree only while all of them use
 * the same row heights.
 */
#include "tools/ScreeningExpertModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "images/CorrectionSpline.h"
#include "images/ScreenObject.h"

namespace screening {

namespace {

bool InRange(int32_t command, int32_t first, int32_t last) {
  return command >= first && command <= last;
}

// The values the apply compares to decide whether it changed the object.
std::vector<double> ScreenValuesOf(const XScreenObject& o) {
  // Snapshots are compared element by element, so a field that ApplyScreenValues writes but this
  // list lacks would change without being reported. A NaN differs from itself and therefore counts
  // as a change.
  return {static_cast<double>(o.Screen_DitherType),
          static_cast<double>(o.Screen_EDAlgorithm),
          static_cast<double>(o.Screen_OrderedMatrix),
          static_cast<double>(o.Screen_NumberOfDotsLimit),
          static_cast<double>(o.Screen_NumberOfDotsLimit_DoSet),
          static_cast<double>(o.ScreenScan),
          static_cast<double>(o.GridType),
          static_cast<double>(o.Screen_CellAlign_Hor),
          static_cast<double>(o.Screen_CellAlign_Vert),
          static_cast<double>(o.Screen_Center_IsAbsolute),
          static_cast<double>(o.Screen_SpiralDirectionClockwise),
          static_cast<double>(o.CompensateDotSize),
          static_cast<double>(o.Screen_InvertImage),
          o.Screen_DotGainCompensation,
          o.Screen_CellSize,
          o.Screen_Center_X,
          o.Screen_Center_Y,
          o.Screen_AngleGrad,
          static_cast<double>(o.itsReservedInt),  // the re-randomisation counter
          static_cast<double>(o.Screen_RandomSeedType),
          o.Screen_RandomSeed,
          o.Screen_Threshold,
          static_cast<double>(o.ScreenSpread),
          o.Screen_WhitePercent,
          o.Screen_BlackPercent,
          static_cast<double>(o.Screen_WhitePercent_DoRemove)};
}

// Casting a double outside the int32 range is undefined in C++, hence the clamping before the
// cast. -3.7 gives -3, 5e9 gives 2147483647, NaN and both infinities give 0.
int32_t TruncatedToInt32(double value) {
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (t <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

}  // namespace

// --- Menu items and values

int32_t GridTypeForCommand(int32_t command) {
  // Type 0 is both the first item's value and the answer for a foreign command. ApplyScreenValues
  // tests the range itself, so there a foreign command keeps the stored type.
  return InRange(command, kCmdGridFirst, kCmdGridLast) ? command - kCmdGridFirst : 0;
}
int32_t CommandForGridType(int32_t gridType) {
  return gridType >= 1 && gridType <= 4 ? kCmdGridFirst + gridType : kCmdGridFirst;
}
int32_t DitheringForCommand(int32_t command) {
  return InRange(command, kCmdDitherNone, kCmdDitherErrorDiffusion) ? command - kCmdDitherNone : 0;
}
int32_t CommandForDithering(int32_t dithering) {
  return dithering >= 1 && dithering <= 4 ? kCmdDitherNone + dithering : kCmdDitherNone;
}
int32_t ErrorDiffusionForCommand(int32_t command) {
  // Algorithms count from 1, not 0: the first item is algorithm 1, the item four places on is
  // algorithm 5.
  return InRange(command, kCmdErrorDiffusionFirst, kCmdErrorDiffusionLast)
             ? command - kCmdErrorDiffusionFirst + 1
             : 1;
}
int32_t CommandForErrorDiffusion(int32_t algorithm) {
  // Algorithm 1 needs no case of its own, as it shares the first item with every unknown number.
  return algorithm >= 2 && algorithm <= 13 ? kCmdErrorDiffusionFirst + algorithm - 1
                                           : kCmdErrorDiffusionFirst;
}
int32_t OrderedMatrixForCommand(int32_t command) {
  // The default is matrix 2, the second item, not the first; CommandForOrderedMatrix falls back to
  // the same item, so an unknown value settles on 2 in both directions.
  return InRange(command, kCmdMatrixFirst, kCmdMatrixLast) ? command - kCmdMatrixFirst + 1 : 2;
}
int32_t CommandForOrderedMatrix(int32_t matrix) {
  return matrix >= 1 && matrix <= 4 ? kCmdMatrixFirst + matrix - 1 : kCmdMatrixFirst + 1;
}
int32_t SpreadForCommand(int32_t command) {
  return InRange(command, kCmdSpreadFirst, kCmdSpreadFirst + 2) ? command - kCmdSpreadFirst : 0;
}
int32_t CommandForSpread(int32_t spread) {
  return spread >= 1 && spread <= 2 ? kCmdSpreadFirst + spread : kCmdSpreadFirst;
}

namespace {
// Menu 279 in item order.
constexpr std::array<int32_t, 8> kShapeOfItem = {0, 1, 2, 3, 10, 11, 12, 13};
}  // namespace

int32_t StartShapeForCommand(int32_t command) {
  // The shape numbers jump from 3 to 10, so a table replaces the subtraction: the fifth item gives
  // shape 10. The command range must not span more items than the table has entries, since the
  // index is not checked again.
  return InRange(command, kCmdShapeFirst, kCmdShapeLast)
             ? kShapeOfItem[static_cast<size_t>(command - kCmdShapeFirst)]
             : 0;
}
int32_t CommandForStartShape(int32_t shape) {
  // Searches the same table backwards, so the two directions cannot drift apart: shape 12 sits at
  // index 6. A number not in the table, such as 7, ends at the first item.
  for (size_t i = 0; i < kShapeOfItem.size(); ++i) {
    if (kShapeOfItem[i] == shape) return kCmdShapeFirst + static_cast<int32_t>(i);
  }
  return kCmdShapeFirst;
}
int32_t EndShapeForCommand(int32_t command) {
  // End shapes are just 0 to 3, where item offset and value coincide; the later items of the shape
  // menu give 0.
  return InRange(command, kCmdShapeFirst + 1, kCmdShapeFirst + 3) ? command - kCmdShapeFirst : 0;
}
int32_t CommandForEndShape(int32_t shape) {
  return shape >= 1 && shape <= 3 ? kCmdShapeFirst + shape : kCmdShapeFirst;
}

// --- Scan

ScanChecks ScanChecksForCode(int32_t scanCode) {
  // The eight checks are four pairs, slots 2k and 2k+1. A zero digit ticks the even slot and a
  // nonzero digit the odd one, so exactly one slot of each pair is on for any code.
  ScanChecks checks{};
  for (int32_t k = 1; k <= 4; ++k) {
    const bool second = GetDecimalDigits(scanCode, k, 1) != 0;
    checks[static_cast<size_t>(2 * (k - 1) + (second ? 1 : 0))] = true;
  }
  return checks;
}

int32_t ScanCodeForChecks(const ScanChecks& checks) {
  // Looks at the even slots alone; an unticked one adds a 1 at its decimal place. With the first
  // slot off in pairs 0 and 2 the code is 1 + 100 = 101.
  int32_t code = 0;
  int32_t place = 1;
  for (size_t k = 0; k < 4; ++k, place *= 10) {
    if (!checks[2 * k]) code += place;
  }
  return code;
}

ScanChecks ChooseScanItem(const ScanChecks& checks, int32_t command) {
  if (!InRange(command, kCmdScanFirst, kCmdScanLast)) return checks;
  // Picking an item sets its pair and leaves the other three as they were. Offset 5 is pair 2,
  // odd, so slot 4 goes off and slot 5 on. Rebuilding all slots from the even ones restores one
  // tick per pair.
  std::array<bool, 4> first{};
  for (size_t k = 0; k < 4; ++k) first[k] = checks[2 * k];
  const auto index = static_cast<size_t>(command - kCmdScanFirst);
  first[index / 2] = index % 2 == 0;
  ScanChecks out{};
  for (size_t k = 0; k < 4; ++k) out[2 * k + (first[k] ? 0 : 1)] = true;
  return out;
}

int32_t ScanTitleItem(const ScanChecks& checks) {
  // The closed popup can show one title only, and it follows the first pair; the other three pairs
  // do not affect it.
  return checks[0] ? kCmdScanFirst : kCmdScanFirst + 1;
}

// --- Cell alignment

AlignChecks AlignChecksFor(int32_t horizontal, int32_t vertical) {
  AlignChecks checks{};
  // Slots 0 to 2 hold the horizontal choice and 3 to 5 the vertical one. Any value other than 0 or
  // 1 ticks the third slot of its group.
  checks[static_cast<size_t>(horizontal == 0 ? 0 : horizontal == 1 ? 1 : 2)] = true;
  checks[static_cast<size_t>(3 + (vertical == 0 ? 0 : vertical == 1 ? 1 : 2))] = true;
  return checks;
}

void AlignmentForChecks(const AlignChecks& checks, int32_t* horizontal, int32_t* vertical) {
  *horizontal = checks[0] ? 0 : checks[1] ? 1 : 2;
  *vertical = checks[3] ? 0 : checks[4] ? 1 : 2;
}

AlignChecks ChooseAlignItem(const AlignChecks& checks, int32_t command) {
  if (!InRange(command, kCmdAlignFirst, kCmdAlignLast)) return checks;
  int32_t h = 0;
  int32_t v = 0;
  // Both axes are decoded first so that the one not picked survives: offset 4 sets vertical to 1
  // and keeps horizontal.
  AlignmentForChecks(checks, &h, &v);
  const int32_t index = command - kCmdAlignFirst;
  if (index < 3) {
    h = index;
  } else {
    v = index - 3;
  }
  return AlignChecksFor(h, v);
}

// --- Visibility

ExpertRowVisibility ComputeRowVisibility(int32_t gridCommand, int32_t ditherCommand,
                                         int32_t seedKindCommand) {
  ExpertRowVisibility v;
  if (gridCommand == kCmdGridSpiral) {
    v.centreX = v.centreY = v.angle = v.spiral = true;
  } else if (gridCommand == kCmdGridCircles) {
    v.scan = true;
    v.centreX = v.centreY = v.angle = true;
  } else {
    v.scan = v.alignment = true;
  }
  // The two grids with a centre and an angle need six rows; the others show the alignment instead
  // and need four.
  v.gridRows = gridCommand == kCmdGridCircles || gridCommand == kCmdGridSpiral ? 6 : 4;

  // The round trip turns an unknown command into kCmdDitherNone, so the comparisons below meet
  // known commands only.
  const int32_t dither = CommandForDithering(DitheringForCommand(ditherCommand));
  const bool clockSeed = seedKindCommand == kCmdSeedKindClock;
  // Random dithering has a dot limit in place of the dot count line, hence the early return. Rows
  // count from 0: the clock seed adds a seed row, which moves the limit from row 2 to row 3 and
  // raises the total from 3 to 4.
  if (dither == kCmdDitherRandom) {
    v.seedKind = true;
    v.newRandomButton = !clockSeed;
    v.clockButton = clockSeed;
    v.seedRow = clockSeed;
    v.dotLimit = true;
    v.dotLimitRow = clockSeed ? 3 : 2;
    v.ditherRows = clockSeed ? 4 : 3;
    return v;
  }
  v.threshold = dither == kCmdDitherThreshold;
  v.orderedMatrix = dither == kCmdDitherOrdered;
  v.errorDiffusion = dither == kCmdDitherErrorDiffusion;
  v.dotCount = true;
  // Without dithering there is no parameter row, so the count line moves up to row 1 and the
  // section is one row shorter.
  v.dotCountRow = dither == kCmdDitherNone ? 1 : 2;
  v.ditherRows = dither == kCmdDitherNone ? 2 : 3;
  return v;
}

// --- Metrics and stacking

SectionMetrics ComputeSectionMetrics(int32_t groupSpacingV, int32_t editTextHeight, int32_t rowSpacing) {
  SectionMetrics m;
  // contentHeight[n] fits a section whose last row is n. With group spacing 10, text height 16 and
  // row spacing 4 the tops are 10, 30, 50, and contentHeight[1] is 30 + 16 + 1 = 47.
  m.rowTop[0] = groupSpacingV;
  for (size_t k = 1; k < m.rowTop.size(); ++k) m.rowTop[k] = m.rowTop[k - 1] + editTextHeight + rowSpacing;
  for (size_t n = 0; n < m.contentHeight.size(); ++n) {
    m.contentHeight[n] = static_cast<int32_t>(std::trunc(m.rowTop[n] + editTextHeight + 0.1 * groupSpacingV));
  }
  return m;
}

int32_t StackSections(const std::vector<SectionBox>& sections, int32_t marginV, int32_t groupSpacingV,
                      std::vector<int32_t>* tops) {
  tops->clear();
  int32_t y = marginV;
  // The gap comes before every section but the first, and a collapsed one counts only its header.
  // With margin 8, group spacing 15 and two headers of 20, the first expanded by 50, the tops are
  // 8 and 85 and the answer is 113. An empty list gives twice the margin.
  const auto gap = static_cast<int32_t>(std::trunc(0.5 * groupSpacingV));
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) y += gap;
    tops->push_back(y);
    y += sections[i].headerHeight + (sections[i].expanded ? sections[i].contentHeight : 0);
  }
  return y + marginV;
}

// --- Show and apply

ExpertControlValues ShowScreenValues(const XScreenObject* o) {
  ExpertControlValues c;
  // Without an object the controls get the defaults of ExpertControlValues.
  if (o == nullptr) return c;
  c.scan = ScanChecksForCode(o->ScreenScan);
  c.gridCommand = CommandForGridType(o->GridType);
  c.alignment = AlignChecksFor(o->Screen_CellAlign_Hor, o->Screen_CellAlign_Vert);
  c.centreKindCommand = o->Screen_Center_IsAbsolute != 0 ? kCmdCentreAbsolute : kCmdCentreRelative;
  c.spiralCommand = o->Screen_SpiralDirectionClockwise != 0 ? kCmdSpiralClockwise : kCmdSpiralCounter;
  c.compensateDotSize = o->CompensateDotSize != 0;
  c.invertImage = o->Screen_InvertImage != 0;
  c.dotGain = o->Screen_DotGainCompensation;
  c.cellSize = o->Screen_CellSize;
  c.centreX = o->Screen_Center_X;
  c.centreY = o->Screen_Center_Y;
  c.angle = o->Screen_AngleGrad;
  c.ditherCommand = CommandForDithering(o->Screen_DitherType);
  c.errorDiffusionCommand = CommandForErrorDiffusion(o->Screen_EDAlgorithm);
  c.matrixCommand = CommandForOrderedMatrix(o->Screen_OrderedMatrix);
  c.seed = o->Screen_RandomSeed;
  c.seedKindCommand = o->Screen_RandomSeedType == 1 ? kCmdSeedKindClock : kCmdSeedKindCounter;
  c.threshold = o->Screen_Threshold;
  c.dotLimitOn = o->Screen_NumberOfDotsLimit_DoSet != 0;
  c.dotLimit = o->Screen_NumberOfDotsLimit;
  c.spreadCommand = CommandForSpread(o->ScreenSpread);
  c.whitePercent = o->Screen_WhitePercent;
  c.blackPercent = o->Screen_BlackPercent;
  c.removeWhite = o->Screen_WhitePercent_DoRemove != 0;
  return c;
}

bool ApplyScreenValues(ExpertControlValues* c, XScreenObject* o, uint64_t clockNumber) {
  if (o == nullptr || c == nullptr) return false;
  // The values in c are also an output: the centre, the seed and lastSeedButton may be rewritten
  // below, so views filled from c before the call can be out of date after it.
  const std::vector<double> before = ScreenValuesOf(*o);

  o->Screen_DitherType = DitheringForCommand(c->ditherCommand);
  o->Screen_EDAlgorithm = ErrorDiffusionForCommand(c->errorDiffusionCommand);
  o->Screen_OrderedMatrix = OrderedMatrixForCommand(c->matrixCommand);
  // The field is read while the switch (as the object had it) is on: a
  // disabled field never overwrites the stored limit.
  if (o->Screen_DitherType == 2 && o->Screen_NumberOfDotsLimit_DoSet != 0) {
    o->Screen_NumberOfDotsLimit = TruncatedToInt32(c->dotLimit);
  }
  // Stored after the test above, which needs the old switch. When the box is newly ticked, this
  // apply keeps the stored limit and the next one reads the field.
  o->Screen_NumberOfDotsLimit_DoSet = c->dotLimitOn ? 1 : 0;

  // Starts from the stored code and replaces its digits one at a time, instead of building a new
  // code as ScanCodeForChecks does.
  int64_t scan = o->ScreenScan;
  for (int32_t k = 1; k <= 4; ++k)
    scan = SetDecimalDigits(c->scan[static_cast<size_t>(2 * (k - 1))] ? 0 : 1, scan, k, 1);
  o->ScreenScan = static_cast<int32_t>(scan);

  if (InRange(c->gridCommand, kCmdGridFirst, kCmdGridLast)) o->GridType = GridTypeForCommand(c->gridCommand);
  AlignmentForChecks(c->alignment, &o->Screen_CellAlign_Hor, &o->Screen_CellAlign_Vert);

  const bool absolute = c->centreKindCommand == kCmdCentreAbsolute;
  // Converts only when the kind really flips; otherwise each apply would move the point again. The
  // start is the object's stored centre, not the fields, so a centre typed in the same apply gives
  // way to the converted one.
  if (absolute != (o->Screen_Center_IsAbsolute != 0)) {
    // The centre point keeps its place on the page: relative is in the
    // element's own frame, absolute on the page.
    double p[2] = {o->Screen_Center_X, o->Screen_Center_Y};
    if (absolute) {
      o->RotateAroundCenter(p);
      o->AddCenterOffset(p);
      o->ApplyRealTransform(p, nullptr);
    } else {
      // Undoes the three steps of the other branch in reverse order.
      o->RemoveRealTransform(p, nullptr);
      o->RemoveCenterOffset(p);
      o->UnrotateAroundCenter(p);
    }
    // The fields are copied into the object further down; without this they would put back
    // coordinates of the old frame.
    c->centreX = p[0];
    c->centreY = p[1];
    o->Screen_Center_IsAbsolute = absolute ? 1 : 0;
  }
  o->Screen_SpiralDirectionClockwise = c->spiralCommand == kCmdSpiralClockwise ? 1 : 0;
  o->CompensateDotSize = c->compensateDotSize ? 1 : 0;
  o->Screen_InvertImage = c->invertImage ? 1 : 0;
  o->Screen_DotGainCompensation = c->dotGain;
  o->Screen_CellSize = c->cellSize;
  o->Screen_Center_X = c->centreX;
  o->Screen_Center_Y = c->centreY;
  o->Screen_AngleGrad = c->angle;

  // Must run before the seed is stored below. The random button leaves the seed alone, so the
  // raised counter is what makes the final comparison see a change; it stops at the int32 maximum
  // because signed overflow is undefined.
  if (c->lastSeedButton == kCmdSeedFromClock) {
    c->seed = static_cast<double>(clockNumber);
  } else if (c->lastSeedButton == kCmdNewRandomDither) {
    // A new random dither with the same seed.
    if (o->itsReservedInt < std::numeric_limits<int32_t>::max()) ++o->itsReservedInt;
  }
  // A button press counts once; left set, it would act again at every later apply.
  c->lastSeedButton = 0;
  if (c->seedKindCommand == kCmdSeedKindClock) {
    if (o->Screen_RandomSeedType != 1) {
      // Tests the seed still stored in the object, not the field: switching to the clock kind
      // draws a clock number only if that seed is negative, otherwise the field's seed stands.
      if (o->Screen_RandomSeed < 0) c->seed = static_cast<double>(clockNumber);
      o->Screen_RandomSeedType = 1;
    }
  } else if (o->Screen_RandomSeedType != 0) {
    o->Screen_RandomSeedType = 0;
  }
  o->Screen_RandomSeed = c->seed;
  o->Screen_Threshold = c->threshold;
  o->ScreenSpread = SpreadForCommand(c->spreadCommand);
  o->Screen_WhitePercent = c->whitePercent;
  o->Screen_BlackPercent = c->blackPercent;
  o->Screen_WhitePercent_DoRemove = c->removeWhite ? 1 : 0;

  // Applying the same values a second time, with no button pressed, normally answers false.
  return ScreenValuesOf(*o) != before;
}

bool ApplyToneCurveTo(const XCorrectionSpline& edited, XScreenObject* object) {
  if (object == nullptr) return false;
  // An identity curve is stored as no curve at all. Removing one is a change only if the object
  // had a curve that did something.
  if (edited.IsIdentity(-1, true)) {
    const bool had = object->itsToneCurve != nullptr && !object->itsToneCurve->IsIdentity(-1, true);
    object->itsToneCurve.reset();
    return had;
  }
  // Has to be asked before the copy, which makes both curves alike. The object gets a copy of its
  // own, and the edited curve stays with the caller.
  const bool changed = edited.IsDifferent(object->itsToneCurve.get());
  if (object->itsToneCurve != nullptr) {
    object->itsToneCurve->CopyFrom(&edited, 0);
  } else {
    object->itsToneCurve = std::make_unique<XCorrectionSpline>(edited);
  }
  return changed;
}

void MakeDotCountLine(xCFStringHandler* out, const XScreenObject* object) {
  // itsReserved64: the computed dot count.
  MakeDotCountLineFor(out, object != nullptr, object != nullptr ? object->itsReserved64 : -1);
}

void MakeDotCountLineFor(xCFStringHandler* out, bool hasObject, int64_t count) {
  out->SetResString(kExpertTexts, kDotCountItem);
  out->AppendSpace();
  // The missing object is tested first, so the -1 passed for it never reads as a count still to
  // come. Zero is a real count and is printed.
  if (!hasObject) {
    out->AppendResString(kExpertTexts, kDotCountNoObjectItem);
  } else if (count < 0) {
    out->AppendResString(kExpertTexts, kDotCountNotYetItem);
  } else {
    out->AppendCString(std::to_string(count).c_str());
  }
}

// --- The dot-type list

int32_t ArrangeRowTops(const std::vector<int32_t>& heights, std::vector<int32_t>* tops) {
  tops->clear();
  // The gap stands between rows only, with a margin at both ends. Heights 30 and 40 give tops at
  // margin and margin + 30 + gap; no rows give two margins.
  int32_t y = kDotListMargin;
  for (size_t i = 0; i < heights.size(); ++i) {
    tops->push_back(y);
    y += heights[i];
    if (i + 1 < heights.size()) y += kDotRowGap;
  }
  return y + kDotListMargin;
}

int32_t RowAtPoint(const std::vector<int32_t>& heights, int32_t y, bool lastRowFallback) {
  // A point in a gap belongs to the row below: with heights 30 and 40 and a gap of 4, rest 32
  // misses row 0, becomes -2 and hits row 1. Points above the first row hit row 0. Below the last
  // row the fallback decides between that row and -1.
  int32_t rest = y - kDotListMargin;
  for (size_t i = 0; i < heights.size(); ++i) {
    if (heights[i] >= rest) return static_cast<int32_t>(i);
    rest -= heights[i] + (i + 1 < heights.size() ? kDotRowGap : 0);
  }
  return lastRowFallback && !heights.empty() ? static_cast<int32_t>(heights.size()) - 1 : -1;
}

bool IsInUpperHalf(const std::vector<int32_t>& heights, int32_t row, int32_t y) {
  if (row < 0 || static_cast<size_t>(row) >= heights.size()) return false;
  int32_t top = kDotListMargin;
  for (int32_t i = 0; i < row; ++i) top += heights[static_cast<size_t>(i)] + kDotRowGap;
  // Doubling the offset avoids rounding half of an odd height. For height 40, offset 19 is upper
  // and 20 is lower. A point in the gap above the row has a negative offset and counts as upper.
  return 2 * (y - top) < heights[static_cast<size_t>(row)];
}

namespace {
int32_t DropTarget(const std::vector<int32_t>& heights, int32_t y) {
  // With the fallback on, only an empty list yields -1.
  const int32_t row = RowAtPoint(heights, y, true);
  return row >= 0 ? row : (heights.empty() ? -1 : 0);
}
}  // namespace

InsertionMark MarkForDrag(const std::vector<int32_t>& heights, int32_t draggedRow, int32_t y) {
  const int32_t target = DropTarget(heights, y);
  if (target < 0) return {};
  // A negative draggedRow means that no row of this list is moving, so the mark is simply the
  // target row, without the above flag.
  if (draggedRow < 0) return {target, false};
  if (target == draggedRow) return {};
  // No mark appears where the drop would change nothing. Dragging row 1, the upper half of row 2
  // and the lower half of row 0 are the gaps it already borders; the upper half of row 3 gives {3,
  // true}.
  if (IsInUpperHalf(heights, target, y)) {
    if (target == draggedRow + 1) return {};
    return {target, true};
  }
  if (draggedRow == target + 1) return {};
  return {target, false};
}

bool IsSameGap(const InsertionMark& from, const InsertionMark& to) {
  if (from == to) return true;
  if (from.row < 0 || to.row < 0) return false;
  // Below row 1 and above row 2 are one gap, so {1, false} equals {2, true}. An empty mark matches
  // only another empty one.
  return (from.row == to.row + 1 && from.above && !to.above) ||
         (to.row == from.row + 1 && !from.above && to.above);
}

std::vector<int32_t> OrderAfterDrop(const std::vector<int32_t>& heights, int32_t draggedRow, int32_t y) {
  const auto count = static_cast<int32_t>(heights.size());
  const int32_t target = DropTarget(heights, y);
  // An empty result means that the order stays. The cases must match those of MarkForDrag, or a
  // drop would do something other than the mark showed.
  if (target < 0 || draggedRow < 0 || draggedRow >= count || target == draggedRow) return {};
  std::vector<int32_t> order;
  for (int32_t i = 0; i < count; ++i) {
    if (i != draggedRow) order.push_back(i);
  }
  // Always found, because the target is not the dragged row, the one index left out. With three
  // rows, dropping row 0 on the lower half of row 2 turns {1, 2} into {1, 2, 0}; dropping row 2 on
  // the upper half of row 0 gives {2, 0, 1}.
  const auto at = std::find(order.begin(), order.end(), target);
  if (IsInUpperHalf(heights, target, y)) {
    if (target == draggedRow + 1) return {};
    order.insert(at, draggedRow);
  } else {
    if (draggedRow == target + 1) return {};
    order.insert(at + 1, draggedRow);
  }
  return order;
}

}  // namespace screening
