// The screening expert's rules, apart from its controls: which menu item
// stands for which screen-object value, how the multi-check pop-ups (scan
// and cell alignment) keep their marks, which rows each choice shows, the
// section heights and their stacking, the show and apply of every value of
// the grid, range, dither and extra sections, the tone curve, the dot-count
// line and the arithmetic of the dot-type list (row stacking, hit bands,
// drop moves and the insertion mark).
//
// The window's controls mirror ExpertControlValues one to one; keeping the
// rules here lets them be checked without a window and keeps the window a
// thin layer over them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class XCorrectionSpline;
class XScreenObject;
class xCFStringHandler;

namespace screening {

// --- Commands of the window's controls and rows, named once.
inline constexpr int32_t kCmdSpreadFirst = 7331;  // 7331..7333 -> spread 0..2
inline constexpr int32_t kCmdScanFirst = 7341;    // four pairs 7341/7342 .. 7347/7348
inline constexpr int32_t kCmdScanLast = 7348;
inline constexpr int32_t kCmdAlignFirst = 7351;  // 7351..7353 horizontal, 7354..7356 vertical
inline constexpr int32_t kCmdAlignLast = 7356;
inline constexpr int32_t kCmdSeedKindCounter = 7361;
inline constexpr int32_t kCmdNewRandomDither = 7362;  // the counter kind's button
inline constexpr int32_t kCmdSeedKindClock = 7363;
inline constexpr int32_t kCmdSeedFromClock = 7364;        // the clock kind's button
inline constexpr int32_t kCmdErrorDiffusionFirst = 7371;  // 7371..7383 -> algorithm 1..13
inline constexpr int32_t kCmdErrorDiffusionLast = 7383;
inline constexpr int32_t kCmdGridFirst = 7401;  // 7401..7405 -> grid type 0..4
inline constexpr int32_t kCmdGridLast = 7405;
inline constexpr int32_t kCmdGridCircles = 7404;
inline constexpr int32_t kCmdGridSpiral = 7405;
inline constexpr int32_t kCmdDitherNone = 7411;  // 7411..7415 -> dithering 0..4
inline constexpr int32_t kCmdDitherThreshold = 7412;
inline constexpr int32_t kCmdDitherRandom = 7413;
inline constexpr int32_t kCmdDitherOrdered = 7414;
inline constexpr int32_t kCmdDitherErrorDiffusion = 7415;
inline constexpr int32_t kCmdShapeFirst = 7421;  // menu 279
inline constexpr int32_t kCmdShapeLast = 7428;
inline constexpr int32_t kCmdSectionToggled = 7441;
inline constexpr int32_t kCmdCentreRelative = 7442;
inline constexpr int32_t kCmdCentreAbsolute = 7443;
inline constexpr int32_t kCmdSpiralCounter = 7444;
inline constexpr int32_t kCmdSpiralClockwise = 7445;
inline constexpr int32_t kCmdMatrixFirst = 7451;  // 7451..7454 -> matrix 1..4
inline constexpr int32_t kCmdMatrixLast = 7454;

inline constexpr int32_t kCmdDotTypesChanged = 9600;
inline constexpr int32_t kCmdDotColourSwitched = 9601;
inline constexpr int32_t kCmdDotTypeChosen = 9602;
inline constexpr int32_t kCmdAddDotType = 9603;
inline constexpr int32_t kCmdRemoveDotType = 9604;
inline constexpr int32_t kCmdDotRowsReordered = 9605;
inline constexpr int32_t kCmdDotColourBox = 9606;
inline constexpr int32_t kCmdDotPaintDropped = 9607;
inline constexpr int32_t kCmdHideRowButtons = 9609;
inline constexpr int32_t kCmdRestoreRowButtons = 9610;
inline constexpr int32_t kCmdDotRowSelection = 9611;
inline constexpr int32_t kCmdOpenStartPaint = 9612;
inline constexpr int32_t kCmdOpenEndPaint = 9613;

// The window's texts.
inline constexpr int32_t kExpertTexts = 2416;
inline constexpr int32_t kDotCountItem = 60;  // "Dots:" (also the dot-limit box)
inline constexpr int32_t kDotCountNoObjectItem = 62;
inline constexpr int32_t kDotCountNotYetItem = 63;

// --- Menu items and values.
int32_t GridTypeForCommand(int32_t command);  // unlisted -> 0
int32_t CommandForGridType(int32_t gridType);
int32_t DitheringForCommand(int32_t command);  // unlisted -> 0
int32_t CommandForDithering(int32_t dithering);
int32_t ErrorDiffusionForCommand(int32_t command);  // unlisted -> 1
int32_t CommandForErrorDiffusion(int32_t algorithm);
int32_t OrderedMatrixForCommand(int32_t command);  // unlisted -> 2
int32_t CommandForOrderedMatrix(int32_t matrix);
int32_t SpreadForCommand(int32_t command);  // unlisted -> 0
int32_t CommandForSpread(int32_t spread);
// The start shape pop-up knows every shape; the end one only codes 1..3.
int32_t StartShapeForCommand(int32_t command);
int32_t CommandForStartShape(int32_t shape);
int32_t EndShapeForCommand(int32_t command);
int32_t CommandForEndShape(int32_t shape);

// --- The scan pop-up: item 7341 + i checked at [i]. Digit k (1 = units) of
// the scan code is 0 when the pair's first item is checked, 1 for its second.
using ScanChecks = std::array<bool, 8>;
ScanChecks ScanChecksForCode(int32_t scanCode);
int32_t ScanCodeForChecks(const ScanChecks& checks);
// A chosen item sets its own pair and leaves the other three.
ScanChecks ChooseScanItem(const ScanChecks& checks, int32_t command);
// The item the pop-up's title names: the first pair's choice.
int32_t ScanTitleItem(const ScanChecks& checks);

// --- The cell-alignment pop-up: 7351 + i checked at [i]; one check in each
// group of three.
using AlignChecks = std::array<bool, 6>;
AlignChecks AlignChecksFor(int32_t horizontal, int32_t vertical);
void AlignmentForChecks(const AlignChecks& checks, int32_t* horizontal, int32_t* vertical);
AlignChecks ChooseAlignItem(const AlignChecks& checks, int32_t command);

// --- Which rows show, by the pop-ups' current items.
struct ExpertRowVisibility {
  // Grid section.
  bool scan = false, alignment = false, centreX = false, centreY = false, angle = false, spiral = false;
  int32_t gridRows = 4;  // content rows of the grid section
  // Dither section.
  bool seedKind = false, newRandomButton = false, clockButton = false, seedRow = false, dotLimit = false;
  int32_t dotLimitRow = 2;  // r2, or r3 under the seed row
  bool threshold = false, orderedMatrix = false, errorDiffusion = false;
  bool dotCount = false;
  int32_t dotCountRow = 1;
  int32_t ditherRows = 2;
};
ExpertRowVisibility ComputeRowVisibility(int32_t gridCommand, int32_t ditherCommand, int32_t seedKindCommand);

// --- Metrics: row tops r0..r6 and content heights h1..h7 (index n - 1).
struct SectionMetrics {
  std::array<int32_t, 7> rowTop{};
  std::array<int32_t, 7> contentHeight{};
  int32_t ContentHeightForRows(int32_t rows) const { return contentHeight[static_cast<size_t>(rows - 1)]; }
};
SectionMetrics ComputeSectionMetrics(int32_t groupSpacingV, int32_t editTextHeight, int32_t rowSpacing);

// One section as the stacking sees it.
struct SectionBox {
  int32_t headerHeight = 0;
  int32_t contentHeight = 0;
  bool expanded = true;
};
// Tops of the sections in list order from the top margin, truncate(0.5 x
// group spacing) between sections; answers the panorama's height (the
// bottom + the margin).
int32_t StackSections(const std::vector<SectionBox>& sections, int32_t marginV, int32_t groupSpacingV,
                      std::vector<int32_t>* tops);

// --- What the controls of the four parameter sections hold.
struct ExpertControlValues {
  // The empty values check only the first items of the first three pairs.
  ScanChecks scan = {true, false, true, false, true, false, false, false};
  int32_t gridCommand = kCmdGridFirst;
  AlignChecks alignment = AlignChecksFor(2, 2);
  int32_t centreKindCommand = kCmdCentreRelative;
  int32_t spiralCommand = kCmdSpiralCounter;
  bool compensateDotSize = true;
  bool invertImage = false;
  double dotGain = 0;
  double cellSize = 1;
  double centreX = 0;
  double centreY = 0;
  double angle = 0;
  int32_t ditherCommand = kCmdDitherNone;
  int32_t errorDiffusionCommand = kCmdErrorDiffusionFirst;
  int32_t matrixCommand = kCmdMatrixFirst + 1;
  int32_t seedKindCommand = kCmdSeedKindCounter;
  double seed = 0;
  double threshold = 50;
  bool dotLimitOn = false;
  double dotLimit = 0;
  int32_t spreadCommand = kCmdSpreadFirst;
  double whitePercent = 0;
  double blackPercent = 0;
  bool removeWhite = false;
  // The seed button pressed since the last apply (0 none).
  int32_t lastSeedButton = 0;
};

// The object's values, or the empty values for none.
ExpertControlValues ShowScreenValues(const XScreenObject* object);
// Writes the controls into the object; true when a value changed. A change
// of the centre kind converts the object's centre and puts the converted
// point into the controls; the seed buttons and a change of seed kind may
// put the clock number (clockNumber) into the seed control.
bool ApplyScreenValues(ExpertControlValues* controls, XScreenObject* object, uint64_t clockNumber);

// The edited curve into the object: a neutral curve removes the object's
// (true when that was not neutral itself); otherwise true when it differs.
bool ApplyToneCurveTo(const XCorrectionSpline& edited, XScreenObject* object);

// "Dots: n", with the not-yet text for a negative count and the no-object
// text without an object.
void MakeDotCountLine(xCFStringHandler* out, const XScreenObject* object);
// The same for a count (negative: not computed yet) or no object.
void MakeDotCountLineFor(xCFStringHandler* out, bool hasObject, int64_t count);

// --- The dot-type list: rows stacked from 8, 2 apart, 8 below the last.
inline constexpr int32_t kDotListMargin = 8;
inline constexpr int32_t kDotRowGap = 2;
// Row tops into tops; answers the list's height (16 without rows).
int32_t ArrangeRowTops(const std::vector<int32_t>& heights, std::vector<int32_t>* tops);
// The row (from 0) whose band holds y; else the last row when asked, else -1.
int32_t RowAtPoint(const std::vector<int32_t>& heights, int32_t y, bool lastRowFallback);
// Whether y lies in the upper half of the row's band.
bool IsInUpperHalf(const std::vector<int32_t>& heights, int32_t row, int32_t y);

// Where the insertion mark goes for a row dragged to y (row -1: no mark).
struct InsertionMark {
  int32_t row = -1;
  bool above = false;
  bool operator==(const InsertionMark&) const = default;
};
InsertionMark MarkForDrag(const std::vector<int32_t>& heights, int32_t draggedRow, int32_t y);
// Whether moving the mark from one to the other keeps it in the same gap
// (nothing to redraw).
bool IsSameGap(const InsertionMark& from, const InsertionMark& to);
// The order of the rows (their old indices) after a drop of draggedRow at
// y; empty when the drop changes nothing (no target, the row itself, or a
// place it already holds).
std::vector<int32_t> OrderAfterDrop(const std::vector<int32_t>& heights, int32_t draggedRow, int32_t y);

}  // namespace screening
