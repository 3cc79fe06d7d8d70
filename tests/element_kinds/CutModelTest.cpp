// The cut element as an element: defaults, records (with the older key),
// copies, comparison, kind questions, the real transform it never takes, and
// the direction marker of the line cut.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "colour/PaintStyle.h"
#include "element_kinds/Cut.h"
#include "elements/ElementAngles.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "foundation/ClassInfo.h"

namespace {

TEST(CutModel, ANewCutIsATilelessSquareOfOneHundred) {
  XCut cut;
  EXPECT_EQ(cut.TypeC, kKindCutSquare);
  EXPECT_EQ(cut.Width, 100);
  EXPECT_EQ(cut.Height, 100);
  EXPECT_EQ(cut.RotationGrad, 0);
  // Tiling starts switched off, yet both tile counts start at 1, not 0.
  EXPECT_EQ(cut.TilesActive, 0);
  EXPECT_EQ(cut.HorizontalTiles, 1);
  EXPECT_EQ(cut.VerticalTiles, 1);
  EXPECT_EQ(cut.TilesActionTile, 0);
  EXPECT_EQ(cut.TilesActionClip, 0);
  EXPECT_EQ(cut.TilesSetWidth, 0);
  EXPECT_EQ(cut.TilesRotateType, 0);
  EXPECT_STREQ(cut.GetClassInfo()->name, "XCut");
  EXPECT_TRUE(IsKindOf<XElement>(&cut));
  // Compared by address: the lookup by name must give the class's own static object, not an equal
  // copy of it.
  EXPECT_EQ(FindClassInfoByName("XCut"), &XCut::sClassInfo);
}

// Every tile field set to a value that differs from its default.
void SetDistinctTiles(XCut* cut) {
  cut->TilesActive = 1;
  // Paired fields with unlike values, such as 3 and 4 here, 12.5 and 7.25, or the centre types 1
  // and 2, also expose a copy that swaps the two directions.
  cut->HorizontalTiles = 3;
  cut->VerticalTiles = 4;
  cut->HorizontalTilesDirection = 1;
  cut->VerticalTilesDirection = 1;
  cut->TilesActionTile = 1;
  cut->TilesActionClip = 1;
  cut->TilesFrame3Cuts = 10;
  // 12.5 and 7.25 are exact in binary, so the tests can compare them with EXPECT_EQ after a round
  // trip.
  cut->TilesSetWidth = 12.5;
  cut->TilesSetHeight = 7.25;
  cut->TilesSetWidthType = 1;
  cut->TilesSetHeightType = 1;
  cut->TilesCenterTypeX = 1;
  cut->TilesCenterTypeY = 2;
  cut->TilesRotateType = 1;
}

// Compares the same fifteen fields that SetDistinctTiles sets. A new tile field has to be added to
// both helpers, or the record and copy tests pass without looking at it. Kind and size are not
// compared here, so tests that care about them check them separately.
void ExpectSameTiles(const XCut& a, const XCut& b) {
  EXPECT_EQ(a.TilesActive, b.TilesActive);
  EXPECT_EQ(a.HorizontalTiles, b.HorizontalTiles);
  EXPECT_EQ(a.VerticalTiles, b.VerticalTiles);
  EXPECT_EQ(a.HorizontalTilesDirection, b.HorizontalTilesDirection);
  EXPECT_EQ(a.VerticalTilesDirection, b.VerticalTilesDirection);
  EXPECT_EQ(a.TilesActionTile, b.TilesActionTile);
  EXPECT_EQ(a.TilesActionClip, b.TilesActionClip);
  EXPECT_EQ(a.TilesFrame3Cuts, b.TilesFrame3Cuts);
  EXPECT_EQ(a.TilesSetWidth, b.TilesSetWidth);
  EXPECT_EQ(a.TilesSetHeight, b.TilesSetHeight);
  EXPECT_EQ(a.TilesSetWidthType, b.TilesSetWidthType);
  EXPECT_EQ(a.TilesSetHeightType, b.TilesSetHeightType);
  EXPECT_EQ(a.TilesCenterTypeX, b.TilesCenterTypeX);
  EXPECT_EQ(a.TilesCenterTypeY, b.TilesCenterTypeY);
  EXPECT_EQ(a.TilesRotateType, b.TilesRotateType);
}

TEST(CutModel, RecordsCarryEveryTileField) {
  XCut source;
  source.SetKindCode(kKindCutTriangle60);
  SetDistinctTiles(&source);
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  source.FillElementRecord(&record, true);
  EXPECT_EQ(record.TypeC, kKindCutTriangle60);
  EXPECT_EQ(record.TilesFrame3Cuts, 10);
  EXPECT_EQ(record.TilesSetHeight, 7.25);

  // Starts from the defaults, all of which differ from the source's tile values, so a match can
  // only come through the record.
  XCut copy;
  copy.SetFromElementRecord(&record);
  ExpectSameTiles(copy, source);
  copy.SetFromElementRecord(nullptr);  // nothing happens without a record
  ExpectSameTiles(copy, source);

  // A fresh record holds the file's defaults, which are the cut's own.
  ElementTransferRecord fresh;
  InitElementTransferRecord(&fresh);
  XCut plain, fromFresh;
  // The target is first moved off its defaults. Otherwise the comparison with a plain cut would
  // hold even if the fresh record wrote nothing.
  SetDistinctTiles(&fromFresh);
  fromFresh.SetFromElementRecord(&fresh);
  ExpectSameTiles(fromFresh, plain);
}

TEST(CutModel, TheOlderLineActionKeyChoosesClipOrTile) {
  struct Case {
    int32_t value;
    int32_t tile;
    int32_t clip;
  };
  // Only the value 1 chooses clip; 0, 2 and -1 all choose tile. Exactly one of the two actions
  // ends up set, whereas a new cut has neither, so a key of 0 is not the same as no key.
  for (const Case c : {Case{1, 0, 1}, Case{0, 1, 0}, Case{2, 1, 0}, Case{-1, 1, 0}}) {
    ElementTransferRecord record;
    InitElementTransferRecord(&record);
    // The key is read after the record is initialised and before the cut takes it; initialising
    // later would put the defaults back over the chosen action.
    ReadLegacyTilesLineAction(&record, c.value);
    XCut cut;
    cut.SetFromElementRecord(&record);
    EXPECT_EQ(cut.TilesActionTile, c.tile) << c.value;
    EXPECT_EQ(cut.TilesActionClip, c.clip) << c.value;
  }
}

TEST(CutModel, CopiesTakeTheTileFieldsOnlyFromCuts) {
  XCut source;
  SetDistinctTiles(&source);
  // 40 instead of the default 100 shows that the copy carries the common element parameters along
  // with the tile fields.
  source.Width = 40;
  XCut copy;
  copy.CopyParametersFrom(&source, kCopyParametersOnly);
  ExpectSameTiles(copy, source);
  EXPECT_EQ(copy.Width, 40);

  // AssignFrom reaches the cut's copy through the element operation.
  XCut assigned;
  assigned.AssignFrom(&source, kDependantsNone, kCopyWithLinks);
  ExpectSameTiles(assigned, source);

  XElement plain;
  plain.Width = 7;
  XCut fromPlain;
  SetDistinctTiles(&fromPlain);
  XCut before;
  // A second cut with the same values serves as the reference, since fromPlain itself is the
  // target of the copy.
  SetDistinctTiles(&before);
  fromPlain.CopyParametersFrom(&plain, kCopyParametersOnly);
  ExpectSameTiles(fromPlain, before);
  // The width still arrives: a source that is no cut gives its common parameters and leaves the
  // tile fields alone.
  EXPECT_EQ(fromPlain.Width, 7);
}

TEST(CutModel, ComparisonCountsTileFieldsAlsoWithTilesOff) {
  XCut a, b;
  ElementDifference report;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.CutDiffers, 1);  // tiles off: the cut's word is set

  b.HorizontalTiles = 2;  // tiles are off, and still the cuts differ
  ClearElementDiffFlags(&report);
  EXPECT_FALSE(a.CompareParameters(&b, &report));

  // Each tile field alone makes two cuts differ.
  void (*changes[])(XCut*) = {
      [](XCut* c) { c->VerticalTiles = 5; },          [](XCut* c) { c->HorizontalTilesDirection = 1; },
      [](XCut* c) { c->VerticalTilesDirection = 1; }, [](XCut* c) { c->TilesActionTile = 1; },
      [](XCut* c) { c->TilesActionClip = 1; },        [](XCut* c) { c->TilesFrame3Cuts = 1; },
      [](XCut* c) { c->TilesSetWidth = 1; },          [](XCut* c) { c->TilesSetWidthType = 1; },
      [](XCut* c) { c->TilesSetHeight = 1; },         [](XCut* c) { c->TilesSetHeightType = 1; },
      [](XCut* c) { c->TilesCenterTypeX = 1; },       [](XCut* c) { c->TilesCenterTypeY = 1; },
      [](XCut* c) { c->TilesRotateType = 1; },
  };
  // The table's thirteen entries, with HorizontalTiles above and TilesActive below, cover all
  // fifteen tile fields. The index printed on failure is the position in the table.
  for (size_t i = 0; i < std::size(changes); ++i) {
    XCut x, y;
    x.TilesActive = y.TilesActive = 1;
    changes[i](&y);
    // The report is reused, and the first comparison above left CutDiffers at 1, so without
    // clearing it the check for 0 could read an old result.
    ClearElementDiffFlags(&report);
    EXPECT_FALSE(x.CompareParameters(&y, &report)) << i;
    EXPECT_EQ(report.CutDiffers, 0) << i;  // tiles on: the word stays clear
  }

  // A different TilesActive always differs, even when all else is equal.
  XCut on, off;
  on.TilesActive = 1;
  ClearElementDiffFlags(&report);
  EXPECT_FALSE(on.CompareParameters(&off, &report));
  // Asked from both sides, because the answer must not depend on which cut has its tiles on.
  EXPECT_FALSE(off.CompareParameters(&on, &report));

  // A NaN never compares equal.
  XCut n1, n2;
  // Both cuts hold the same NaN, so a comparison by bytes would find them equal; comparing as
  // doubles does not.
  n1.TilesSetWidth = n2.TilesSetWidth = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(n1.CompareParameters(&n2, &report));

  // Against an element that is no cut the base answer stands.
  XElement plain;
  plain.Width = 100;
  plain.Height = 100;
  XCut cut;
  ClearElementDiffFlags(&report);
  // The expected answer is taken from the plain element's own comparison, not written as true or
  // false, so this checks only that the cut adds nothing to it.
  const bool base = plain.CompareParameters(&cut, &report);
  ClearElementDiffFlags(&report);
  EXPECT_EQ(cut.CompareParameters(&plain, &report), base);
  // Stays 0 although the tiles are off; between two cuts in that state the word is set to 1.
  EXPECT_EQ(report.CutDiffers, 0);
}

TEST(CutModel, KindQuestions) {
  struct Case {
    ElementTypeCode kind;
    bool simple;
    bool closed;
  };
  const Case cases[] = {
      {kKindCutSquare, true, true},     {kKindCutSquare2, false, true},   {kKindCutLine, true, false},
      {kKindCutTriangle60, true, true}, {kKindCutTriangle90, true, true}, {kKindCutHex, false, true},
      {kKindCutFrame1, false, true},    {kKindCutFrame3, false, true},    {kKindCutFrame6, false, true}};
  for (const Case& c : cases) {
    XCut cut;
    cut.SetKindCode(c.kind);
    EXPECT_TRUE(cut.IsCut()) << c.kind;
    EXPECT_TRUE(cut.IsContainer()) << c.kind;
    // Simple and closed are independent: the line is simple but open, while kKindCutSquare2 is
    // closed but not simple.
    EXPECT_EQ(cut.IsSimpleCut(), c.simple) << c.kind;
    EXPECT_EQ(cut.IsClosedCut(), c.closed) << c.kind;
  }
  XCut cut;
  EXPECT_FALSE(cut.ModifiesMembers());
  EXPECT_FALSE(cut.HasActiveMembers());
  cut.TilesActive = 1;
  // TilesActive alone switches both answers; the tile counts are still 1 by 1.
  EXPECT_TRUE(cut.ModifiesMembers());
  EXPECT_TRUE(cut.HasActiveMembers());
  EXPECT_EQ(cut.EstimatePointCount(nullptr), 0);
}

TEST(CutModel, TileSetModesCountAsARealTransform) {
  XCut cut;
  EXPECT_FALSE(cut.HasRealTransform());
  int32_t XCut::*const modes[] = {&XCut::TilesSetWidthType, &XCut::TilesSetHeightType,
                                  &XCut::TilesCenterTypeX, &XCut::TilesCenterTypeY, &XCut::TilesRotateType};
  for (auto mode : modes) {
    // A fresh cut for each mode shows that one mode is enough, even with TilesActive at 0.
    XCut c;
    c.*mode = 1;
    EXPECT_TRUE(c.HasRealTransform());
  }
  XCut moved;
  moved.RealSdvX = 3;
  EXPECT_TRUE(moved.HasRealTransform());
}

TEST(CutModel, TheCutsOwnPointsNeverTakeTheRealTransform) {
  XCut cut;
  cut.CenterX = 5;
  cut.CenterY = -3;
  SetElementAngle(&cut, ElementAngle::kRealPovorot, 30);
  cut.RealRastX = 250;
  cut.RealRastY = 40;
  cut.RealSdvX = 11;
  cut.RealSkewX = 20;
  double p[2] = {1.5, -2.5};
  // All calls work on the same point in turn, so any one that moved it would show in the final
  // sums.
  cut.ApplyRealTransform(p, nullptr);
  cut.RemoveRealTransform(p, nullptr);
  cut.RotateByRealRotation(p);
  cut.ScaleByRealScale(p);
  cut.SkewByRealSkew(p);
  cut.ShiftByRealShift(p);
  cut.AddGlobalCenter(p, nullptr);
  cut.ApplyRealLinearPart(p);
  cut.ElementToGlobal(p);  // rotation 0, centre added once
  // 1.5 + 5 = 6.5 and -2.5 - 3 = -5.5: only the centre is added, with no trace of the shift of 11
  // or the scales.
  EXPECT_DOUBLE_EQ(p[0], 6.5);
  EXPECT_DOUBLE_EQ(p[1], -5.5);
  double g[2];
  cut.GetGlobalCenter(g);
  EXPECT_EQ(g[0], 5);
  EXPECT_EQ(g[1], -3);
}

TEST(CutModel, OnlyTheLineCutHasADirectionMarker) {
  XCut line;
  line.SetKindCode(kKindCutLine);
  line.Width = 20;
  line.CenterX = 100;
  line.CenterY = 50;
  SetElementAngle(&line, ElementAngle::kRotation, 90);
  for (int32_t direction : {0, 1}) {
    line.HorizontalTilesDirection = direction;
    double point[2], along[2];
    // Asserted, since both arrays are uninitialised and are read below.
    ASSERT_TRUE(line.GetDirectionMarker(point, along));
    // The line runs from (-10, 0) to (10, 0) locally, turned a quarter and
    // moved to the centre: from (100, 40) to (100, 60).
    EXPECT_NEAR(along[0], 0, 1e-12);
    // The vector spans the whole line, 60 - 40 = 20, and is not scaled to unit length. It is the
    // same for both tile directions.
    EXPECT_NEAR(along[1], 20, 1e-12);
    EXPECT_NEAR(point[0], 100, 1e-12);
    // The marker lies 2 in from the start of the line: local (-8, 0) turns to (0, -8), and the
    // centre (100, 50) brings it to (100, 42).
    EXPECT_NEAR(point[1], 42, 1e-12);
  }
  XCut square;
  double point[2], along[2];
  EXPECT_FALSE(square.GetDirectionMarker(point, along));
}

}  // namespace
