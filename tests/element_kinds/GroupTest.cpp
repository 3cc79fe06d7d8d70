// The group element: settings, records (with the older key), copies and
// comparison, what its members take from it through the engine, when it
// changes its members, the reference frame fitted to its members and its
// guide outline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "element_kinds/Group.h"
#include "elements/CurveElement.h"
#include "elements/ElementAngles.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "foundation/AppCore.h"
#include "foundation/ClassInfo.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "tests/element_kinds/CutTestHelpers.h"

namespace {

using Setting = int32_t XGroupObject::*;
// The order counts: SetDistinctSettings numbers the settings by their place here, and
// RecordsCarryTheEightSettings expects 1 in the first field and 8 in the last. A setting added
// here joins the loops of the default, copy, record and comparison tests.
const Setting kSettings[] = {
    &XGroupObject::GroupHasSameStroke_1,   &XGroupObject::GroupHasSameStrokeColor,
    &XGroupObject::GroupHasSameFill_1,     &XGroupObject::GroupHasSameFillColor,
    &XGroupObject::GroupHasSameStroke,     &XGroupObject::GroupJoinOpenPathsDo,
    &XGroupObject::GroupJoinOpenPathsType, &XGroupObject::GroupJoinOpenPathsClose,
};

TEST(Group, ANewGroupIsAPlainGroupOfOneHundred) {
  XGroupObject group;
  EXPECT_EQ(group.TypeC, kKindGroup);
  EXPECT_EQ(group.Width, 100);
  EXPECT_EQ(group.Height, 100);
  EXPECT_EQ(group.RotationGrad, 0);
  for (Setting s : kSettings) EXPECT_EQ(group.*s, 0);
  EXPECT_STREQ(group.GetClassInfo()->name, "XGroupObject");
  EXPECT_EQ(FindClassInfoByName("XGroupObject"), &XGroupObject::sClassInfo);
  EXPECT_TRUE(group.IsGroup());
  EXPECT_TRUE(group.IsContainer());
  EXPECT_EQ(group.EstimatePointCount(nullptr), 0);
}

TEST(Group, KindsAnswerTheirQuestions) {
  struct Case {
    ElementTypeCode kind;
    bool plain, compound, artwork, collection;
  };
  // Each kind answers yes to exactly one of the four questions, so a kind that slips into a second
  // category fails as well as one that loses its own.
  for (const Case c :
       {Case{kKindGroup, true, false, false, false}, Case{kKindCompoundPath, false, true, false, false},
        Case{kKindArtwork, false, false, true, false},
        Case{kKindPathsCollection, false, false, false, true}}) {
    XGroupObject group;
    group.SetKindCode(c.kind);
    EXPECT_EQ(group.IsPlainGroup(), c.plain) << c.kind;
    EXPECT_EQ(group.IsCompoundPath(), c.compound) << c.kind;
    EXPECT_EQ(group.IsArtwork(), c.artwork) << c.kind;
    EXPECT_EQ(group.IsPathsCollection(), c.collection) << c.kind;
  }
}

// Gives the settings the values 1 to 8 in table order. All differ from each other and from the 0
// of a new group, so a setting that is skipped or lands in the wrong field shows up in a
// comparison.
void SetDistinctSettings(XGroupObject* group) {
  int32_t value = 1;
  for (Setting s : kSettings) group->*s = value++;
}

TEST(Group, RecordsCarryTheEightSettings) {
  XGroupObject source;
  source.SetKindCode(kKindArtwork);
  SetDistinctSettings(&source);
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  source.FillElementRecord(&record, true);
  EXPECT_EQ(record.GroupHasSameStroke_1, 1);
  EXPECT_EQ(record.GroupJoinOpenPathsClose, 8);
  XGroupObject copy;
  copy.SetFromElementRecord(&record);
  for (Setting s : kSettings) EXPECT_EQ(copy.*s, source.*s);
  // A null record must leave the group alone; the copy still has to hold 1 to 8 from the call
  // before, not the defaults.
  copy.SetFromElementRecord(nullptr);
  for (Setting s : kSettings) EXPECT_EQ(copy.*s, source.*s);
}

// One old value fans out to both stroke switches and both fill switches. GroupHasSameStroke is not
// one of them and stays 0.
TEST(Group, TheOlderSameColourKeySetsTheFourPaintSwitches) {
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  ReadLegacyGroupHasSameColor(&record, 1);
  XGroupObject group;
  group.SetFromElementRecord(&record);
  EXPECT_EQ(group.GroupHasSameStroke_1, 1);
  EXPECT_EQ(group.GroupHasSameStrokeColor, 1);
  EXPECT_EQ(group.GroupHasSameFill_1, 1);
  EXPECT_EQ(group.GroupHasSameFillColor, 1);
  EXPECT_EQ(group.GroupHasSameStroke, 0);
}

TEST(Group, CopiesTakeTheSettingsOnlyFromGroups) {
  XGroupObject source;
  SetDistinctSettings(&source);
  source.Width = 30;
  XGroupObject copy;
  copy.AssignFrom(&source, kDependantsNone, kCopyWithLinks);
  for (Setting s : kSettings) EXPECT_EQ(copy.*s, source.*s);
  EXPECT_EQ(copy.Width, 30);

  XElement plain;
  plain.Width = 7;
  XGroupObject fromPlain;
  SetDistinctSettings(&fromPlain);
  fromPlain.CopyParametersFrom(&plain, kCopyParametersOnly);
  // The source still holds the same 1 to 8 that were put into fromPlain, so it serves as the
  // expected value. The Width of 7 proves that the base parameters were copied even though the
  // settings were kept.
  for (Setting s : kSettings) EXPECT_EQ(fromPlain.*s, source.*s);
  EXPECT_EQ(fromPlain.Width, 7);
}

TEST(Group, AnySettingMakesTwoGroupsDiffer) {
  ElementDifference report;
  XGroupObject a, b;
  EXPECT_TRUE(a.CompareParameters(&b, &report));
  EXPECT_EQ(report.GroupDiffers, 0);
  for (Setting s : kSettings) {
    XGroupObject x, y;
    y.*s = 1;
    // The report is shared by all rounds, so it is cleared before each comparison; a 1 in
    // GroupDiffers then belongs to this pair and not to an earlier one.
    ClearElementDiffFlags(&report);
    EXPECT_FALSE(x.CompareParameters(&y, &report));
    EXPECT_EQ(report.GroupDiffers, 1);
    EXPECT_EQ(report.CutDiffers, 0);
  }
  // When the base comparison already fails, the group's word stays clear.
  XGroupObject wide, narrow;
  wide.Width = 300;
  // A group setting differs here too, so the 0 expected below cannot come from equal settings. It
  // shows that the differing width alone decided the result.
  wide.GroupJoinOpenPathsClose = 1;
  ClearElementDiffFlags(&report);
  EXPECT_FALSE(wide.CompareParameters(&narrow, &report));
  EXPECT_EQ(report.GroupDiffers, 0);
}

// ---------------------------------------------------------------------------
// Paint sharing

TEST(Group, SharingSwitchesAndTheCompoundPath) {
  struct Case {
    ElementTypeCode kind;
    Setting on;  // null: none
    bool strokeAttributes, strokeColor, fillAttributes, fillColor, strokeStyle;
  };
  // Sharing the stroke or fill attributes brings the matching colour along, but sharing a colour
  // does not bring the attributes. The stroke style has its own switch, the join switch shares no
  // paint, and a compound path shares all five with no switch set.
  const Case cases[] = {
      {kKindGroup, nullptr, false, false, false, false, false},
      {kKindCompoundPath, nullptr, true, true, true, true, true},
      {kKindGroup, &XGroupObject::GroupHasSameStroke_1, true, true, false, false, false},
      {kKindGroup, &XGroupObject::GroupHasSameStrokeColor, false, true, false, false, false},
      {kKindGroup, &XGroupObject::GroupHasSameFill_1, false, false, true, true, false},
      {kKindArtwork, &XGroupObject::GroupHasSameFillColor, false, false, false, true, false},
      {kKindGroup, &XGroupObject::GroupHasSameStroke, false, false, false, false, true},
      {kKindGroup, &XGroupObject::GroupJoinOpenPathsDo, false, false, false, false, false},
  };
  int32_t index = 0;
  for (const Case& c : cases) {
    XGroupObject group;
    group.SetKindCode(c.kind);
    // The first two rows name no setting, and a null member pointer must not be dereferenced.
    if (c.on != nullptr) group.*c.on = 1;
    const std::string what = "case " + std::to_string(index++);
    EXPECT_EQ(group.SharesStrokeAttributes(), c.strokeAttributes) << what;
    EXPECT_EQ(group.SharesStrokeColor(), c.strokeColor) << what;
    EXPECT_EQ(group.SharesFillAttributes(), c.fillAttributes) << what;
    EXPECT_EQ(group.SharesFillColor(), c.fillColor) << what;
    EXPECT_EQ(group.SharesStrokeStyle(), c.strokeStyle) << what;
  }
}

// Makes a paint of one plain colour. The tests use clearly different colours, so that IsEqual
// tells whose paint ended up in a style.
std::unique_ptr<xGradient_or_xColor> RGBPaint(double r, double g, double b) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xColorObj color;
  color.SetRGB(0, nullptr, nullptr, r, g, b);
  paint->SetColor(&color);
  return paint;
}

TEST(Group, MembersTakeTheSharedPaintThroughTheEngine) {
  auto red = RGBPaint(1, 0, 0);
  auto blue = RGBPaint(0, 0, 1);
  XGroupObject group;
  // Group and member differ in paint type, both paints and thickness (fill, blue, 4 against
  // stroke, red, 1), so each value in the effective style reveals which of the two it came from.
  group.itsPaintStyle->itsPaintType = kPaintFill;
  group.itsPaintStyle->SetFillPaint(blue.get(), true);
  group.itsPaintStyle->SetStrokePaint(blue.get(), true);
  group.itsPaintStyle->itsThickness = 4;
  XCurve member;
  member.itsGroupParent = &group;
  member.itsPaintStyle->itsPaintType = kPaintStroke;
  member.itsPaintStyle->SetFillPaint(red.get(), true);
  member.itsPaintStyle->SetStrokePaint(red.get(), true);
  member.itsPaintStyle->itsThickness = 1;

  xPaintStyleObject style;
  member.GetEffectivePaintStyle(&style);
  EXPECT_TRUE(style.itsFillPaint->IsEqual(red.get(), false));  // a plain group shares nothing
  EXPECT_FALSE(member.GetGroupSharingFillColor());

  group.GroupHasSameFillColor = 1;
  member.GetEffectivePaintStyle(&style);
  EXPECT_TRUE(style.itsFillPaint->IsEqual(blue.get(), false));
  // Only the fill colour is shared, so the stroke paint and the paint type must still be the
  // member's own.
  EXPECT_TRUE(style.itsStrokePaint->IsEqual(red.get(), false));
  EXPECT_EQ(style.itsPaintType, kPaintStroke);
  EXPECT_TRUE(member.GetGroupSharingFillColor());

  // A compound path imposes everything: paint type, both paints, the stroke
  // style.
  group.GroupHasSameFillColor = 0;
  // The fill colour switch was cleared first, so whatever the member takes over from here on is
  // due to the kind alone.
  group.SetKindCode(kKindCompoundPath);
  member.GetEffectivePaintStyle(&style);
  EXPECT_EQ(style.itsPaintType, kPaintFill);
  EXPECT_TRUE(style.itsStrokePaint->IsEqual(blue.get(), false));
  EXPECT_EQ(style.itsThickness, 4);
  // The parent was set by hand rather than by inserting the member, so the link is taken away by
  // hand before the two elements are destroyed.
  member.itsGroupParent = nullptr;
}

// ---------------------------------------------------------------------------
// Changing the members

TEST(Group, WhatMakesAGroupChangeItsMembers) {
  XGroupObject plain;
  EXPECT_FALSE(plain.ModifiesMembers());
  // Each entry makes one kind of change to a fresh group, so every condition has to be enough by
  // itself. A failure prints the entry's index, counted from 0.
  void (*changes[])(XGroupObject*) = {
      [](XGroupObject* g) { g->SetKindCode(kKindCompoundPath); },
      [](XGroupObject* g) {
        // The own width counts only once this flag is cleared; without this line the 90 would be
        // ignored, as the 55 of the quiet group further down is.
        g->IsOriginalWidth = 0;
        g->Width = 90;  // originalWidth is 0
      },
      [](XGroupObject* g) {
        g->IsOriginalHeight = 0;
        // NaN is unequal even to itself, so the height counts as changed although the same value
        // stands on both sides.
        g->originalHeight = std::nan("");
        g->Height = std::nan("");  // not comparable counts as changed
      },
      [](XGroupObject* g) {
        g->IsOriginalCenterX = 0;
        g->CenterX = 1;
      },
      [](XGroupObject* g) {
        g->IsOriginalCenterY = 0;
        g->CenterY = -1;
      },
      [](XGroupObject* g) { SetElementAngle(g, ElementAngle::kRotation, 10); },
      [](XGroupObject* g) { SetElementAngle(g, ElementAngle::kRealPovorot, 10); },
      [](XGroupObject* g) { g->RealSdvX = 1; },
      [](XGroupObject* g) { g->RealSdvY = 1; },
      [](XGroupObject* g) { g->RealRastX = 50; },
      [](XGroupObject* g) { g->RealRastY = 50; },
      [](XGroupObject* g) { g->RealSkewX = 5; },
      [](XGroupObject* g) { g->RealSkewY = 5; },
      [](XGroupObject* g) { g->GlobCenterType = 1; },
      [](XGroupObject* g) { g->NumismaticParams.IsNumismatics = 1; },
      [](XGroupObject* g) { g->GroupHasSameStroke_1 = 1; },
      [](XGroupObject* g) { g->GroupHasSameStrokeColor = 1; },
      [](XGroupObject* g) { g->GroupHasSameFill_1 = 1; },
      [](XGroupObject* g) { g->GroupHasSameFillColor = 1; },
      [](XGroupObject* g) { g->GroupHasSameStroke = 1; },
      [](XGroupObject* g) { g->GroupJoinOpenPathsDo = 1; },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    XGroupObject group;
    changes[i](&group);
    EXPECT_TRUE(group.ModifiesMembers()) << i;
  }
  // Settings that change nothing by themselves.
  XGroupObject quiet;
  // The type and the closing only say how paths are joined; without GroupJoinOpenPathsDo they have
  // no effect on the members.
  quiet.GroupJoinOpenPathsType = 3;
  quiet.GroupJoinOpenPathsClose = 1;
  quiet.Width = 55;  // follows the reference while IsOriginalWidth is set
  // The centre flag is still set, so a reference centre that differs from CenterX is not taken for
  // a move.
  quiet.originalCenterX = 4;
  EXPECT_FALSE(quiet.ModifiesMembers());
}

// A layer with the group and its members, built through the engine.
class Layer : public XElement {
 public:
  // Lets a bare element act as the layer that the group and its members are attached to.
  bool IsLayer() const override { return true; }
};

class GroupInLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    group = new XGroupObject();
    group->AttachToAncestor(&layer, nullptr);
  }
  // Builds a member in three steps that belong in this order: attach it to the layer, take it out
  // of the drawing chain it joined there, then insert it into the group. The last step makes the
  // group its itsGroupParent.
  XCurve* AddMember() {
    auto* member = new XCurve();
    member->AttachToAncestor(&layer, nullptr);
    member->UnlinkFromDrawingChain(nullptr);
    member->InsertBeforeElement(group, nullptr, true);
    return member;
  }
  // The same three steps as AddMember for an element and container of the caller's choice, which
  // allows groups inside groups. The new member comes back as a plain element, so a caller that
  // needs its real type casts it.
  XElement* AddMemberOf(XElement* container, XElement* member) {
    member->AttachToAncestor(&layer, nullptr);
    member->UnlinkFromDrawingChain(nullptr);
    member->InsertBeforeElement(container, nullptr, true);
    return member;
  }
  // A path on a member, made by the member itself (no source) or by the
  // container named as its source.
  void AddGroupPieceTo(XElement* member, double x0, double y0, double x1, double y1,
                       XElement* source = nullptr) {
    auto path = std::make_unique<SplinePoints>(member, 1, 1, nullptr);
    PathSegment* s = path->GetSegments(1);
    s[0] = PathSegment{};
    // The handles sit on their end points, so the piece is straight and its bounds are exactly
    // those of its two ends.
    s[0].p0 = s[0].p1 = {x0, y0};
    s[0].p2 = s[0].p3 = {x1, y1};
    path->SetSegmentCount(1, 1);
    // The bounds come from the segments, so this has to follow both the points and the segment
    // count.
    path->UpdateBounds(member, nullptr);
    CompoundSplineObject* compound = member->NewSplineFromPoints(path.release());
    // This field separates a member's own path (null) from a copy that a container made of it,
    // which is what the fitting test depends on.
    compound->itsSourceElement = source;
  }

  Layer layer;
  XGroupObject* group = nullptr;
};

TEST_F(GroupInLayer, ActiveWhileAMemberIsDrawable) {
  EXPECT_FALSE(group->HasActiveMembers());
  XCurve* member = AddMember();
  ASSERT_EQ(member->itsGroupParent, group);
  EXPECT_TRUE(group->HasActiveMembers());
  member->itsPaintStyle->itsPaintType = kPaintNothing;
  EXPECT_FALSE(group->HasActiveMembers());
  // Painting is restored first, so that only the visible flag can make the group inactive in the
  // last check.
  member->itsPaintStyle->itsPaintType = kPaintFill;
  member->visible = 0;
  EXPECT_FALSE(group->HasActiveMembers());
}

TEST_F(GroupInLayer, TheUpdatePassFitsTheGroupAfterItsPendingMembers) {
  XCurve* member = AddMember();
  // Without a pending member, the cleared NeedsRecalc and the splines expected below would not
  // show that the group's pass did the work.
  member->MarkForRecalc();
  ASSERT_TRUE(group->AnyMemberNeedsUpdate(false, true, true));
  // The group's recalculation within the update pass is its fit, which
  // first brings the member up to date.
  EXPECT_EQ(group->RecalcContainer(false), 0);
  EXPECT_EQ(member->NeedsRecalc, 0);
  EXPECT_GT(member->GetSplineCount(), 0);
  EXPECT_FALSE(group->AnyMemberNeedsUpdate(false, true, true));
}

TEST_F(GroupInLayer, FittingNeedsACanvas) {
  group->Width = 33;
  EXPECT_EQ(group->FitGroupToMembers(0), 0);
  EXPECT_EQ(group->Width, 33);  // not shown anywhere: nothing is fitted
}

TEST_F(GroupInLayer, FittingToMembersWithoutSplines) {
  // The fit only asks whether a canvas shows the group; a placeholder stands
  // for it.
  int canvas = 0;
  group->itsCanvas = reinterpret_cast<XGPane*>(&canvas);
  AddMember();
  group->IsOriginalWidth = 0;  // scaled: keeps its own width
  group->Width = 40;
  // A stale value, so that the 0 expected after the fit shows a real reset. With nothing to
  // measure, the whole reference frame becomes 0.
  group->originalCenterX = 5;
  EXPECT_EQ(group->FitGroupToMembers(0), 0);
  EXPECT_EQ(group->originalWidth, 0);
  EXPECT_EQ(group->originalHeight, 0);
  EXPECT_EQ(group->originalCenterX, 0);
  EXPECT_EQ(group->originalCenterY, 0);
  EXPECT_EQ(group->Width, 40);
  EXPECT_EQ(group->Height, 0);  // follows the reference
  // The placeholder is a local of this test and is gone before the fixture is torn down, so the
  // group must not keep pointing at it.
  group->itsCanvas = nullptr;
}

TEST_F(GroupInLayer, FittingToWhatTheMembersGiveTheGroup) {
  int canvas = 0;
  group->itsCanvas = reinterpret_cast<XGPane*>(&canvas);
  XCurve* a = AddMember();
  XCurve* b = AddMember();
  // This piece gives the x range of the result, 10 to 30. The next one reaches y 60, the upper end
  // of the y range.
  AddGroupPieceTo(a, 10, 20, 30, 25);
  AddGroupPieceTo(b, 12, 60, 14, 58);
  // Clipped off by the group: still what the group works on.
  a->itsSplines.head->itsClipper = group;
  // The group's own transformed copy of a member is not measured.
  AddGroupPieceTo(b, 500, 500, 600, 600, group);
  // A member of a turned group inside: its own path is the inner group's
  // business; the inner group's copy of it is what this group works on.
  auto* inner = static_cast<XGroupObject*>(AddMemberOf(group, new XGroupObject()));
  // The turn makes the inner group a modifying one. Without it, the inner group would not be the
  // modifying parent of the member added to it below.
  SetElementAngle(inner, ElementAngle::kRotation, 90);
  ASSERT_TRUE(inner->ModifiesMembers());
  XElement* deep = AddMemberOf(inner, new XCurve());
  ASSERT_EQ(deep->GetModifyingGroupParent(), inner);
  AddGroupPieceTo(deep, -300, -300, -200, -200);
  // This copy reaches down to y 15, below the 20 of the first piece, so the expected height of 45
  // is only met if it is measured. The piece before it would pull the range down to -300 if it
  // were counted.
  AddGroupPieceTo(deep, 16, 15, 18, 21, inner);
  // The inner group's guide outline is left out.
  AddGroupPieceTo(inner, 700, 700, 800, 800);
  group->IsOriginalCenterY = 0;  // moved: keeps its own centre y
  group->CenterY = -7;
  EXPECT_EQ(group->FitGroupToMembers(0), 0);
  // x from 10 to 30, y from 15 to 60.
  EXPECT_DOUBLE_EQ(group->originalCenterX, 20);
  // The centre is the middle of the measured range, (15 + 60) / 2 = 37.5, and the height is 60 -
  // 15 = 45. The reference centre is updated even though the group keeps its own CenterY of -7.
  EXPECT_DOUBLE_EQ(group->originalCenterY, 37.5);
  EXPECT_DOUBLE_EQ(group->originalWidth, 20);
  EXPECT_DOUBLE_EQ(group->originalHeight, 45);
  EXPECT_DOUBLE_EQ(group->Width, 20);
  EXPECT_DOUBLE_EQ(group->Height, 45);
  EXPECT_DOUBLE_EQ(group->CenterX, 20);
  EXPECT_DOUBLE_EQ(group->CenterY, -7);
  group->itsCanvas = nullptr;
}

// ---------------------------------------------------------------------------
// The guide outline

TEST(Group, NoOutlineWithoutSize) {
  XGroupObject group;
  group.Width = 0;
  group.Height = 0;
  EXPECT_EQ(group.RecalcCurveItself(&group, 1, false), kRecalcDone);
  EXPECT_EQ(group.GetSplineCount(), 0);
  // The width is still 0; a negative height must be treated like an empty one, with a normal
  // result and no path.
  group.Height = -5;
  EXPECT_EQ(group.RecalcCurveItself(&group, 1, false), kRecalcDone);
  EXPECT_EQ(group.GetSplineCount(), 0);
}

TEST(Group, OutlineOfTheScaledTurnedAndMovedReference) {
  XGroupObject group;
  group.originalCenterX = 10;
  group.originalCenterY = 20;
  group.originalWidth = 40;
  group.originalHeight = 20;
  // The scale is the own size over the reference size: 80 / 40 = 2 across, and 20 / 20 = 1 in
  // height.
  group.IsOriginalWidth = 0;  // twice as wide as its members
  group.Width = 80;
  group.Height = 20;
  SetElementAngle(&group, ElementAngle::kRotation, 90);
  group.IsOriginalCenterX = 0;
  group.CenterX = 100;
  group.CenterY = 0;
  // With both centre flags cleared, the outline is placed at the group's own centre (100, 0) and
  // not at the reference centre (10, 20).
  group.IsOriginalCenterY = 0;
  group.RealSdvX = 5;
  ASSERT_EQ(group.RecalcCurveItself(&group, 1, false), kRecalcDone);
  const auto paths = cut_test::Paths(group);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].kind, 31);
  EXPECT_NE(paths[0].path->IsClosed(1), 0);
  EXPECT_EQ(paths[0].path->GetPen()->itsPaintType, kPaintNothing);
  EXPECT_EQ(paths[0].path->GetPen()->itsThickness, 0.001);
  // Corner by corner: scaled about the reference centre (10, 20), turned a
  // quarter about it, moved to (100, 0), shifted by 5.
  const cut_test::Polygon expected = {{115, -40}, {115, 40}, {95, 40}, {95, -40}};
  // The first corner traced: the reference corner (-10, 10) lies (-20, -10) from the centre,
  // scaling makes that (-40, -10), the quarter turn (10, -40), and the centre (100, 0) plus the
  // shift of 5 gives (115, -40).
  const cut_test::Polygon corners = cut_test::Corners(paths[0].path);
  ASSERT_EQ(corners.size(), 4u);
  // Corners are compared in sequence, so the starting corner and the direction count too. The
  // tolerance covers the rounding of the turn.
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(corners[k][0], expected[k][0], 1e-9) << k;
    EXPECT_NEAR(corners[k][1], expected[k][1], 1e-9) << k;
  }

  // Together with the call above, this covers modes 0 to 4: modes 1 and 4 give kind 31, the others
  // 32.
  for (int32_t mode : {0, 2, 3, 4}) {
    XGroupObject g;
    g.originalWidth = g.originalHeight = 10;
    g.RecalcCurveItself(&g, mode, false);
    EXPECT_EQ(cut_test::Paths(g)[0].kind, mode == 4 ? 31 : 32) << mode;
  }
}

// ---------------------------------------------------------------------------
// Joining the open paths of the members

SplinePoints* OpenPath(std::vector<PathPoint> points) {
  auto path = std::make_unique<SplinePoints>(nullptr, 0, 1, nullptr);
  // A path through k points has k - 1 segments; the callers here pass two points and get one.
  const int32_t n = static_cast<int32_t>(points.size()) - 1;
  path->AllocateBuffer(1, n);
  for (int32_t i = 0; i < n; ++i) {
    PathSegment s{};
    s.p0 = s.p1 = points[i];
    s.p2 = s.p3 = points[i + 1];
    path->GetSegments(1)[i] = s;
  }
  // The segments are written into the allocated buffer first and counted afterwards. The caller
  // takes over the released path.
  path->SetSegmentCount(n, 1);
  return path.release();
}

TEST(Group, TheJoinSwitchJoinsTheKeyedPaths) {
  for (int32_t on : {0, 1}) {
    XGroupObject group;
    group.SetKindCode(kKindCompoundPath);
    group.GroupJoinOpenPathsDo = on;
    // Closing is asked for in both rounds, so the difference between them comes from
    // GroupJoinOpenPathsDo alone.
    group.GroupJoinOpenPathsClose = 1;
    auto* keyed = new CompoundSplineObject();
    keyed->SetMode(kCompoundKeyed);
    // The key has to match the one given to UpdateKeyedSpline below.
    keyed->itsKey = 2;
    keyed->AppendPath(OpenPath({{0, 0}, {10, 0}}));
    // Starts at (10, 0), where the first path ends, so the two can be joined into one path, which
    // is then closed.
    keyed->AppendPath(OpenPath({{10, 0}, {10, 10}}));
    group.AppendSpline(keyed);
    group.UpdateKeyedSpline(2);
    if (on != 0) {
      ASSERT_EQ(keyed->GetPathCount(), 1);
      EXPECT_NE(keyed->itsFirstPath->IsClosed(1), 0);
    } else {
      EXPECT_EQ(keyed->GetPathCount(), 2);
    }
  }
  // An element that is no group never joins.
  XCurve curve;
  auto* keyed = new CompoundSplineObject();
  keyed->SetMode(kCompoundKeyed);
  keyed->AppendPath(OpenPath({{0, 0}, {10, 0}}));
  keyed->AppendPath(OpenPath({{10, 0}, {10, 10}}));
  // The same two touching paths as above, so they stay apart because of the element and not
  // because of their shape.
  curve.AppendSpline(keyed);
  curve.UpdateKeyedSpline(0);
  EXPECT_EQ(keyed->GetPathCount(), 2);
}

std::string SummaryText(const xCFStringHandler* h) {
  // A missing handler and a handler without a string both read as empty text. The null test must
  // come first, because the handler is used right after it.
  return h != nullptr && h->GetCFString() ? h->GetCFString().ToUTF8() : "";
}

TEST(GroupSummary, MemberCountThenTheSize) {
  CApplicationCore app;  // the resource strings are found through it
  // The expected texts are put together from the same resource strings, so the test does not
  // depend on their wording.
  auto res = [](int32_t list, int32_t item) {
    xCFStringHandler h;
    gApplicationCore->LoadResString(&h, list, item);
    return SummaryText(&h);
  };
  XGroupObject group;
  group.Width = 0;
  group.Height = 0;
  group.UpdateSummaries();
  // The group has no members, hence the "0", and with no width or height the size part is left out
  // altogether.
  EXPECT_EQ(SummaryText(group.ShortSummary), res(3002, 37) + "0" + res(3002, 38));
  EXPECT_EQ(SummaryText(group.LongSummary), "");  // the element base's text for groups
  group.Width = 30;
  group.Height = 20;
  group.UpdateShortSummary();
  // Once there is a size, a space, the width, the separator string and the height follow the
  // unchanged member count.
  EXPECT_EQ(SummaryText(group.ShortSummary), res(3002, 37) + "0" + res(3002, 38) + " 30" + res(3002, 10) + "20");
}

}  // namespace
