// The transform tools' drag rules and the creation drags' sizing rules, on
// elements and cuts with rotated, skewed, scaled and shifted transforms.
// Expected values come from tests/canvas/transform_drag_expected.py (plain
// matrices), pasted here.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "canvas/CanvasSizing.h"
#include "canvas/CanvasTransformDrags.h"
#include "element_kinds/Cut.h"
#include "elements/Base.h"
#include "elements/ElementAngles.h"
#include "elements/ElementKinds.h"

namespace {

// From transform_drag_expected.py.
constexpr double kScaleCorner[] = {218.884490178, -224.075737658};
constexpr double kScaleCornerShift[] = {224.075737658};
constexpr double kScaleLeft[] = {-218.884490178};
constexpr double kSkewCorner[] = {33.1924049559, -58.7514766516};
constexpr double kSkewLeft[] = {-53.3826884707};
constexpr double kSkewBottomRawAndFolded[] = {-150.762702581, 29.2372974188};
constexpr double kMoveShift[] = {62.8642259614, 62.8642259614};
constexpr double kMovePlain[] = {62.8642259614, 28.2945532323};
constexpr double kRotate[] = {94.0238909905, 90};
constexpr double kCentre[] = {43, 63};
constexpr double kCutScale[] = {355.977867857, 122.649054391, 284.782294285, 49.0596217563};
constexpr double kCutSkew[] = {66.2463719547, 44.2274248098};
constexpr double kCutRotate[] = {23.5005586017};
constexpr double kCutMove[] = {72.2091215145, 31.3813292241};
constexpr double kTriangle60FromVertex[] = {100, 60, 50, -28.8675134595};
constexpr double kTriangle60FromCentre[] = {86.6025403784, 83.1301023542};
constexpr double kTriangle90FromCentre[] = {70.7106781187, 98.1301023542};
constexpr double kTriangle90FromCorner[] = {35.3553390593, 98.1301023542, 15, 20};

constexpr double kTol = 1e-7;

// The 45-degree rule of a dragged point, in its table form.
void Constrain(double p[2], double ax, double ay) {
  const double dx = p[0] - ax, dy = p[1] - ay;
  const double t = std::atan2(ay - p[1], p[0] - ax) * 57.29577951308232;
  if ((t > -22.5 && t < 22.5) || t > 157.5 || t < -157.5) p[1] = ay;
  else if (t > 22.5 && t < 45) p[1] = ay - dx;
  else if (t > 45 && t < 67.5) p[0] = ax - dy;
  else if ((t > 67.5 && t < 112.5) || (t > -112.5 && t < -67.5)) p[0] = ax;
  else if (t > 112.5 && t < 135) p[0] = ax + dy;
  else if (t > 135 && t < 157.5) p[1] = ay + dx;
  else if (t > -157.5 && t < -135) p[1] = ay - dx;
  else if (t > -135 && t < -112.5) p[0] = ax - dy;
  else if (t > -67.5 && t < -45) p[0] = ax + dy;
  else if (t > -45 && t < -22.5) p[1] = ay + dx;
}

// A circle with its own global centre (20, 10), rotated 30, skewed (10, -5),
// scaled (150, 80) and shifted (7, -3).
std::unique_ptr<XBase> TransformedCircle(int32_t centreType = 1) {
  auto e = std::make_unique<XBase>();
  e->SetKindCode(kKindBaseCircle);
  e->CenterX = 20;
  e->CenterY = 10;
  e->GlobCenterType = centreType;
  e->GlobCenterX = centreType == 1 ? 20 : -999;
  e->GlobCenterY = centreType == 1 ? 10 : -999;
  SetElementAngle(e.get(), ElementAngle::kRealPovorot, 30);
  e->RealSkewX = 10;
  e->RealSkewY = -5;
  e->RealRastX = 150;
  e->RealRastY = 80;
  e->RealSdvX = 7;
  e->RealSdvY = -3;
  return e;
}

// A square cut of one tile, 80 x 40, its centre (30, -10) the tile origin,
// tiles rotated 25, scaled (120, 90), skewed (8, 12) and shifted (5, 6); its
// angle field shows the total with its own rotation 20.
std::unique_ptr<XCut> TransformedCut() {
  auto cut = std::make_unique<XCut>();
  cut->SetKindCode(kKindCutSquare);
  cut->CenterX = 30;
  cut->CenterY = -10;
  cut->Width = 80;
  cut->Height = 40;
  cut->IsHeight = 1;
  cut->TilesActionTile = 0;
  cut->TilesCenterTypeX = cut->TilesCenterTypeY = 0;
  cut->TilesRotateType = 1;
  SetElementAngle(cut.get(), ElementAngle::kRotation, 20);
  SetElementAngle(cut.get(), ElementAngle::kRealPovorot, 25);
  cut->RealRastX = 120;
  cut->RealRastY = 90;
  cut->RealSkewX = 8;
  cut->RealSkewY = 12;
  cut->RealSdvX = 5;
  cut->RealSdvY = 6;
  return cut;
}

struct Step {
  int32_t tool;
  int32_t kind;
  bool shift;
  double c[2];
  double H[2];
};

bool Drag(const XElement* e, const Step& s, TransformDragValues* v, bool initial = false) {
  return ComputeTransformDrag(e, s.tool, s.kind, s.shift, initial, s.c, s.H, s.H, Constrain, v);
}

}  // namespace

TEST(TransformDragTest, ScaleTakesTheRatioOfMouseToReferenceAndShiftTheLargerAbsoluteOne) {
  // The plain case: reference (50, 25), mouse (100, -50) in the scaling frame.
  XBase plain;
  plain.SetKindCode(kKindBaseCircle);
  plain.GlobCenterType = 1;
  TransformDragValues v;
  ASSERT_TRUE(Drag(&plain, {21, 4, false, {100, -50}, {50, 25}}, &v));
  EXPECT_DOUBLE_EQ(v.scaleX.value, 200);
  EXPECT_DOUBLE_EQ(v.scaleY.value, -200);
  EXPECT_FALSE(v.setWidth.set || v.shiftX.set || v.skewX.set);
  ASSERT_TRUE(Drag(&plain, {21, 4, true, {100, -50}, {50, 25}}, &v));
  EXPECT_DOUBLE_EQ(v.scaleX.value, 200);
  EXPECT_DOUBLE_EQ(v.scaleY.value, 200);
  // A mirrored drag with shift stays positive and equal.
  ASSERT_TRUE(Drag(&plain, {21, 6, true, {-150, -10}, {50, 25}}, &v));
  EXPECT_DOUBLE_EQ(v.scaleX.value, 300);
  EXPECT_DOUBLE_EQ(v.scaleY.value, 300);
  // A side handle whose start lies on the centre line: nothing.
  EXPECT_FALSE(Drag(&plain, {21, 7, false, {100, -50}, {0, 25}}, &v));
  EXPECT_FALSE(v.Any());
  // Top handle: only y; kinds 1, 2 and above 10 are not scaled here.
  ASSERT_TRUE(Drag(&plain, {21, 9, false, {100, -50}, {50, 25}}, &v));
  EXPECT_FALSE(v.scaleX.set);
  EXPECT_DOUBLE_EQ(v.scaleY.value, -200);
  EXPECT_FALSE(Drag(&plain, {21, 1, false, {100, -50}, {50, 25}}, &v));
  EXPECT_FALSE(Drag(&plain, {21, 11, false, {100, -50}, {50, 25}}, &v));
  // Nothing on the initial call.
  EXPECT_FALSE(Drag(&plain, {21, 4, false, {100, -50}, {50, 25}}, &v, true));

  // Through a rotated, skewed, scaled and shifted transform.
  auto e = TransformedCircle();
  ASSERT_TRUE(Drag(e.get(), {21, 5, false, {130, -20}, {60, 40}}, &v));
  EXPECT_NEAR(v.scaleX.value, kScaleCorner[0], kTol);
  EXPECT_NEAR(v.scaleY.value, kScaleCorner[1], kTol);
  ASSERT_TRUE(Drag(e.get(), {21, 5, true, {130, -20}, {60, 40}}, &v));
  EXPECT_NEAR(v.scaleX.value, kScaleCornerShift[0], kTol);
  EXPECT_NEAR(v.scaleY.value, kScaleCornerShift[0], kTol);
  ASSERT_TRUE(Drag(e.get(), {21, 7, false, {130, -20}, {-20, 10}}, &v));
  EXPECT_NEAR(v.scaleX.value, kScaleLeft[0], kTol);
  EXPECT_FALSE(v.scaleY.set);
}

TEST(TransformDragTest, ScalingACutAlsoWritesItsAbsoluteSizeWithoutRefresh) {
  auto cut = TransformedCut();
  TransformDragValues v;
  ASSERT_TRUE(Drag(cut.get(), {21, 3, false, {140, 60}, {70, 10}}, &v));
  EXPECT_NEAR(v.scaleX.value, kCutScale[0], kTol);
  EXPECT_NEAR(v.scaleY.value, kCutScale[1], kTol);
  ASSERT_TRUE(v.setWidth.set && v.setHeight.set);
  EXPECT_NEAR(v.setWidth.value, kCutScale[2], kTol);
  EXPECT_NEAR(v.setHeight.value, kCutScale[3], kTol);
  EXPECT_FALSE(v.setWidth.refresh);
  EXPECT_FALSE(v.setHeight.refresh);
  EXPECT_TRUE(v.scaleX.refresh);
}

TEST(TransformDragTest, SkewSetsTheAngleAcrossTheDraggedSideWithinPlusMinusNinety) {
  auto e = TransformedCircle();
  TransformDragValues v;
  ASSERT_TRUE(Drag(e.get(), {22, 3, false, {130, -20}, {60, 40}}, &v));
  EXPECT_NEAR(v.skewX.value, kSkewCorner[0], kTol);
  EXPECT_NEAR(v.skewY.value, kSkewCorner[1], kTol);
  // A left handle changes only RealSkewY.
  ASSERT_TRUE(Drag(e.get(), {22, 7, false, {-60, 50}, {-20, 10}}, &v));
  EXPECT_FALSE(v.skewX.set);
  EXPECT_NEAR(v.skewY.value, kSkewLeft[0], kTol);
  // The bottom handle's raw angle lies beyond -90: folded into the range.
  ASSERT_LT(kSkewBottomRawAndFolded[0], -90);
  ASSERT_TRUE(Drag(e.get(), {22, 10, false, {45, -60}, {20, -30}}, &v));
  EXPECT_FALSE(v.skewY.set);
  EXPECT_NEAR(v.skewX.value, kSkewBottomRawAndFolded[1], kTol);

  // A zero-height element: the handle lies on the centre line, the angle
  // across would be 90 degrees, and it is not set; the other one is.
  XBase flat;
  flat.SetKindCode(kKindBaseSquare);
  flat.GlobCenterType = 1;
  ASSERT_TRUE(Drag(&flat, {22, 3, false, {60, 10}, {50, 0}}, &v));
  EXPECT_FALSE(v.skewX.set);
  EXPECT_NEAR(v.skewY.value, std::atan2(10, 50) * 57.29577951308232, kTol);

  // A cut's skew through its tile transform.
  auto cut = TransformedCut();
  ASSERT_TRUE(Drag(cut.get(), {22, 3, false, {140, 60}, {70, 10}}, &v));
  EXPECT_NEAR(v.skewX.value, kCutSkew[0], kTol);
  EXPECT_NEAR(v.skewY.value, kCutSkew[1], kTol);
  // A cut dragged to 90 degrees keeps its last value: nothing written.
  auto square = TransformedCut();
  SetElementAngle(square.get(), ElementAngle::kRealPovorot, 0);
  square->RealRastX = square->RealRastY = 100;
  square->RealSkewX = square->RealSkewY = 0;
  square->RealSdvX = square->RealSdvY = 0;
  // The corner handle on the centre line (hk.y = 0), the mouse level with it.
  EXPECT_FALSE(Drag(square.get(), {22, 3, false, {90, -10}, {70, -10}}, &v));
  EXPECT_FALSE(v.Any());
}

TEST(TransformDragTest, MoveLandsTheHandleUnderTheMouseAndShiftKeepsFortyFiveDegrees) {
  auto e = TransformedCircle();
  TransformDragValues v;
  ASSERT_TRUE(Drag(e.get(), {24, 2, false, {100, 57}, {35, 22}}, &v));
  EXPECT_NEAR(v.shiftX.value, kMovePlain[0], kTol);
  EXPECT_NEAR(v.shiftY.value, kMovePlain[1], kTol);
  ASSERT_TRUE(Drag(e.get(), {24, 5, true, {100, 57}, {35, 22}}, &v));
  EXPECT_NEAR(v.shiftX.value, kMoveShift[0], kTol);
  EXPECT_NEAR(v.shiftY.value, kMoveShift[1], kTol);
  // Tools 21 to 23 move with the move handle.
  ASSERT_TRUE(Drag(e.get(), {22, 2, false, {100, 57}, {35, 22}}, &v));
  EXPECT_NEAR(v.shiftX.value, kMovePlain[0], kTol);
  EXPECT_FALSE(v.skewX.set || v.skewY.set);

  auto cut = TransformedCut();
  ASSERT_TRUE(Drag(cut.get(), {24, 2, false, {140, 60}, {70, 10}}, &v));
  EXPECT_NEAR(v.shiftX.value, kCutMove[0], kTol);
  EXPECT_NEAR(v.shiftY.value, kCutMove[1], kTol);
}

TEST(TransformDragTest, RotateSnapsWithShiftAndACutsTotalAngleAddsItsOwnRotation) {
  auto e = TransformedCircle();
  TransformDragValues v;
  ASSERT_TRUE(Drag(e.get(), {23, 4, false, {0, 80}, {60, 40}}, &v));
  EXPECT_NEAR(v.rotation.value, kRotate[0], kTol);
  ASSERT_TRUE(Drag(e.get(), {23, 4, true, {0, 80}, {60, 40}}, &v));
  EXPECT_DOUBLE_EQ(v.rotation.value, kRotate[1]);

  auto cut = TransformedCut();
  ASSERT_TRUE(Drag(cut.get(), {23, 3, false, {140, 60}, {70, 10}}, &v));
  EXPECT_NEAR(v.rotation.value, kCutRotate[0], kTol);
  // Without the flag the cut's own rotation is left out.
  cut->TilesRotateType = 0;
  ASSERT_TRUE(Drag(cut.get(), {23, 3, false, {140, 60}, {70, 10}}, &v));
  EXPECT_NEAR(v.rotation.value, kCutRotate[0] - 20, kTol);
}

TEST(TransformDragTest, TransformCentreSwitchesAnInheritedCentreToAnExplicitOneFirst) {
  auto inherited = TransformedCircle(0);
  TransformDragValues v;
  ASSERT_TRUE(Drag(inherited.get(), {25, 1, false, {50, 60}, {20, 10}}, &v));
  EXPECT_TRUE(v.makeCentreExplicit);
  EXPECT_NEAR(v.centreX.value, kCentre[0], kTol);
  EXPECT_NEAR(v.centreY.value, kCentre[1], kTol);
  auto own = TransformedCircle(1);
  ASSERT_TRUE(Drag(own.get(), {25, 1, false, {50, 60}, {20, 10}}, &v));
  EXPECT_FALSE(v.makeCentreExplicit);
  EXPECT_NEAR(v.centreX.value, kCentre[0], kTol);
  // Other handles do nothing with tool 25.
  EXPECT_FALSE(Drag(own.get(), {25, 3, false, {50, 60}, {20, 10}}, &v));
}

TEST(CreationSizingTest, BoxFromACornerOrTheCentreWithItsHandlesAndHeightLink) {
  CreationSizeValues v;
  const double s[2] = {0, 0};
  // Up and to the left from the start.
  const double upLeft[2] = {-40, 20};
  ASSERT_TRUE(ComputeCreationSize(kKindBaseCircle, 0, 0, false, false, upLeft, s, &v));
  EXPECT_DOUBLE_EQ(v.centreX.value, -20);
  EXPECT_DOUBLE_EQ(v.centreY.value, 10);
  EXPECT_DOUBLE_EQ(v.width.value, 40);
  EXPECT_DOUBLE_EQ(v.height.value, 20);
  EXPECT_EQ(v.movingHandle, kCreationHandleTopLeft);
  EXPECT_EQ(v.fixedHandle, kCreationHandleBottomRight);
  EXPECT_EQ(v.heightLinkItem, kItemHeightGiven);
  EXPECT_EQ(v.heightFieldLocked, 0);
  EXPECT_TRUE(v.height.refresh);
  // Crossing the start swaps the corners.
  const double downRight[2] = {30, -10};
  ASSERT_TRUE(ComputeCreationSize(kKindBaseCircle, 1, 0, false, false, downRight, s, &v));
  EXPECT_EQ(v.movingHandle, kCreationHandleBottomRight);
  EXPECT_EQ(v.fixedHandle, kCreationHandleTopLeft);
  EXPECT_DOUBLE_EQ(v.centreX.value, 15);
  EXPECT_DOUBLE_EQ(v.centreY.value, -5);
  EXPECT_EQ(v.heightLinkItem, 0);  // the height is given already
  // Shift: the larger side for both, and the link to "height equals width".
  ASSERT_TRUE(ComputeCreationSize(kKindCutSquare, 1, 0, false, true, upLeft, s, &v));
  EXPECT_DOUBLE_EQ(v.width.value, 40);
  EXPECT_DOUBLE_EQ(v.height.value, 40);
  EXPECT_DOUBLE_EQ(v.centreX.value, -20);
  EXPECT_DOUBLE_EQ(v.centreY.value, 20);
  EXPECT_EQ(v.heightLinkItem, kItemHeightEqualsWidth);
  EXPECT_EQ(v.heightFieldLocked, 1);
  ASSERT_TRUE(ComputeCreationSize(kKindLinesSet, 0, 0, false, true, upLeft, s, &v));
  EXPECT_EQ(v.heightLinkItem, 0);
  EXPECT_EQ(v.heightFieldLocked, -1);
  // From the centre (option): twice the offsets, the centre at the start.
  const double from[2] = {10, 10};
  const double upRight[2] = {40, 30};
  ASSERT_TRUE(ComputeCreationSize(kKindScreenObject, 1, 0, true, false, upRight, from, &v));
  EXPECT_DOUBLE_EQ(v.centreX.value, 10);
  EXPECT_DOUBLE_EQ(v.centreY.value, 10);
  EXPECT_DOUBLE_EQ(v.width.value, 60);
  EXPECT_DOUBLE_EQ(v.height.value, 40);
  EXPECT_EQ(v.movingHandle, kCreationHandleTopRight);
  EXPECT_EQ(v.fixedHandle, kCreationHandleCentre);
  // Level with the start counts as left and not above.
  ASSERT_TRUE(ComputeCreationSize(kKindCutFrame2, 1, 0, false, false, s, s, &v));
  EXPECT_EQ(v.movingHandle, kCreationHandleBottomLeft);
  EXPECT_DOUBLE_EQ(v.width.value, 0);
  // Kinds without a box rule.
  EXPECT_FALSE(ComputeCreationSize(kKindCutHex, 1, 0, false, false, upLeft, s, &v));
  EXPECT_FALSE(ComputeCreationSize(kKindBasePath, 1, 0, false, false, upLeft, s, &v));
}

TEST(CreationSizingTest, LinesSpiralsSplinesAndTriangles) {
  CreationSizeValues v;
  const double s[2] = {0, 0};
  const double c[2] = {30, 40};
  // A line from its centre whose mode is not 2 switches the mode.
  ASSERT_TRUE(ComputeCreationSize(kKindBaseLine, 1, 3, true, false, c, s, &v));
  EXPECT_EQ(v.lineModeItem, kItemLineByCentre);
  EXPECT_DOUBLE_EQ(v.width.value, 100);
  EXPECT_NEAR(v.rotation.value, 53.13010235415598, 1e-9);
  EXPECT_EQ(v.fixedHandle, kCreationHandleCentre);
  EXPECT_EQ(v.movingHandle, kCreationHandleLineEnd);
  ASSERT_TRUE(ComputeCreationSize(kKindBaseLine, 1, 2, true, false, c, s, &v));
  EXPECT_EQ(v.lineModeItem, 0);
  EXPECT_TRUE(v.width.refresh);
  // A plain drag: the two-point form.
  ASSERT_TRUE(ComputeCreationSize(kKindBaseLine, 1, 2, false, false, c, s, &v));
  EXPECT_EQ(v.lineModeItem, kItemLineByEndPoints);
  EXPECT_DOUBLE_EQ(v.endX.value, 30);
  EXPECT_DOUBLE_EQ(v.endY.value, 40);
  EXPECT_EQ(v.fixedHandle, kCreationHandleLineStart);
  ASSERT_TRUE(ComputeCreationSize(kKindBaseLine, 1, 3, false, false, c, s, &v));
  EXPECT_EQ(v.lineModeItem, 0);
  // Spiral and spline.
  ASSERT_TRUE(ComputeCreationSize(kKindBaseSpiral, 1, 0, true, true, c, s, &v));
  EXPECT_DOUBLE_EQ(v.rEnd.value, 50);
  EXPECT_EQ(v.fixedHandle, kCreationHandleCentre);
  ASSERT_TRUE(ComputeCreationSize(kKindBaseSpline, 1, 0, false, false, c, s, &v));
  EXPECT_DOUBLE_EQ(v.rastX.value, 30);
  EXPECT_DOUBLE_EQ(v.endY.value, 40);
  // A line cut from its start: half way is the centre.
  ASSERT_TRUE(ComputeCreationSize(kKindCutLine, 1, 0, false, false, c, s, &v));
  EXPECT_DOUBLE_EQ(v.width.value, 50);
  EXPECT_DOUBLE_EQ(v.centreX.value, 15);
  EXPECT_EQ(v.fixedHandle, kCreationHandleLineStart);
  // Triangles.
  const double right[2] = {100, 0};
  ASSERT_TRUE(ComputeCreationSize(kKindCutTriangle60, 1, 0, false, false, right, s, &v));
  EXPECT_NEAR(v.width.value, kTriangle60FromVertex[0], kTol);
  EXPECT_NEAR(v.rotation.value, kTriangle60FromVertex[1], kTol);
  EXPECT_NEAR(v.centreX.value, kTriangle60FromVertex[2], kTol);
  EXPECT_NEAR(v.centreY.value, kTriangle60FromVertex[3], kTol);
  EXPECT_EQ(v.fixedHandle, kCreationHandleTopVertex);
  EXPECT_EQ(v.movingHandle, kCreationHandleBottomRight);
  ASSERT_TRUE(ComputeCreationSize(kKindCutTriangle60, 1, 0, true, false, c, s, &v));
  EXPECT_NEAR(v.width.value, kTriangle60FromCentre[0], kTol);
  EXPECT_NEAR(v.rotation.value, kTriangle60FromCentre[1], kTol);
  ASSERT_TRUE(ComputeCreationSize(kKindCutTriangle90, 1, 0, true, false, c, s, &v));
  EXPECT_NEAR(v.width.value, kTriangle90FromCentre[0], kTol);
  EXPECT_NEAR(v.rotation.value, kTriangle90FromCentre[1], kTol);
  EXPECT_DOUBLE_EQ(v.height.value, v.width.value);
  EXPECT_EQ(v.fixedHandle, kCreationHandleCentre);
  ASSERT_TRUE(ComputeCreationSize(kKindCutTriangle90, 1, 0, false, false, c, s, &v));
  EXPECT_NEAR(v.width.value, kTriangle90FromCorner[0], kTol);
  EXPECT_NEAR(v.rotation.value, kTriangle90FromCorner[1], kTol);
  EXPECT_NEAR(v.centreX.value, kTriangle90FromCorner[2], kTol);
  EXPECT_NEAR(v.centreY.value, kTriangle90FromCorner[3], kTol);
  EXPECT_EQ(v.fixedHandle, kCreationHandleTopLeft);
}
