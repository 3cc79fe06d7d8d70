// The group element: settings, records, copies and comparison, what its
// members take from it, the reference frame fitted to its members and its
// guide outline.
#include "element_kinds/Group.h"

#include <memory>

#include "colour/PaintStyle.h"
#include "elements/ElementDifference.h"
#include "elements/ElementFactory.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "elements/Summaries.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "elements/SplineList.h"
#include "geometry/BoundsRect.h"
#include "geometry/PathSegment.h"
#include "geometry/SplinePoints.h"

// Gives a group its settings, its reference frame and a guide outline. The switches for shared
// stroke, fill and path joining travel through records, copies and comparison, and the Shares
// questions turn them into answers about the members. FitGroupToMembers measures the members into
// the original size and centre, which the current ones follow unless the group has its own.
// RecalcCurveItself draws its rectangle from that frame, so it shows the result of the last fit. A
// new setting has to be added to the defaults, both record methods, the copy and the comparison
// alike.
SPIRELLE_REGISTER_CLASS(XGroupObject, XElement)

namespace {

// What the keyed compound of a group reads when it joins the open paths of
// the members. Installed here, with the class.
const bool sGroupSettingsInstalled = [] {
  // Both functions are installed during static initialisation, when the constant gets its value.
  // The reader answers false for an element that is no group and then leaves the output untouched.
  InstallJoinOpenPathsSetting([](const XElement* element, JoinOpenPathsSetting* out) {
    const XGroupObject* group = CheckedCast<const XGroupObject>(element);
    if (group == nullptr || out == nullptr) return false;
    out->on = group->GroupJoinOpenPathsDo != 0;
    out->joinType = group->GroupJoinOpenPathsType;
    out->close = group->GroupJoinOpenPathsClose != 0;
    return true;
  });
  InstallGroupElementFactory([]() -> XElement* { return new XGroupObject(); });
  return true;
}();

constexpr double kGuideThickness = 0.001;

}  // namespace

XGroupObject::XGroupObject() {
  (void)sGroupSettingsInstalled;
  XGroupObject::InitGroupDefaults();
}

XGroupObject::~XGroupObject() = default;

void XGroupObject::InitGroupDefaults() {
  Width = 100;
  Height = 100;
  // Angle, sine and cosine describe the same rotation and have to be changed together.
  RotationGrad = 0;
  RotationSin = 0;
  RotationCos = 1;
  // The qualified name calls the base version directly, so no override of SetType runs here.
  XElement::SetType(kKindGroup);
  GroupHasSameStroke_1 = 0;
  GroupHasSameStrokeColor = 0;
  GroupHasSameFill_1 = 0;
  GroupHasSameFillColor = 0;
  GroupHasSameStroke = 0;
  GroupJoinOpenPathsDo = 0;
  GroupJoinOpenPathsType = 0;
  GroupJoinOpenPathsClose = 0;
}

// ---------------------------------------------------------------------------
// Records, copies and comparison

void XGroupObject::SetFromElementRecord(const ElementTransferRecord* r) {
  XElement::SetFromElementRecord(r);
  // The base class has already been called by now, with a null record as well; the test guards
  // only the group's own fields.
  if (r == nullptr) return;
  GroupHasSameStroke_1 = r->GroupHasSameStroke_1;
  GroupHasSameStrokeColor = r->GroupHasSameStrokeColor;
  GroupHasSameFill_1 = r->GroupHasSameFill_1;
  GroupHasSameFillColor = r->GroupHasSameFillColor;
  GroupHasSameStroke = r->GroupHasSameStroke;
  GroupJoinOpenPathsDo = r->GroupJoinOpenPathsDo;
  GroupJoinOpenPathsType = r->GroupJoinOpenPathsType;
  GroupJoinOpenPathsClose = r->GroupJoinOpenPathsClose;
}

void XGroupObject::FillElementRecord(ElementTransferRecord* r, bool all) const {
  XElement::FillElementRecord(r, all);
  if (r == nullptr) return;
  r->GroupHasSameStroke_1 = GroupHasSameStroke_1;
  r->GroupHasSameStrokeColor = GroupHasSameStrokeColor;
  r->GroupHasSameFill_1 = GroupHasSameFill_1;
  r->GroupHasSameFillColor = GroupHasSameFillColor;
  r->GroupHasSameStroke = GroupHasSameStroke;
  r->GroupJoinOpenPathsDo = GroupJoinOpenPathsDo;
  r->GroupJoinOpenPathsType = GroupJoinOpenPathsType;
  r->GroupJoinOpenPathsClose = GroupJoinOpenPathsClose;
}

// Spreads a single value over the four attribute and colour switches. GroupHasSameStroke, the one
// SharesStrokeStyle reads, is not among them and keeps what the record held.
void ReadLegacyGroupHasSameColor(ElementTransferRecord* record, int32_t value) {
  if (record == nullptr) return;
  record->GroupHasSameStroke_1 = value;
  record->GroupHasSameStrokeColor = value;
  record->GroupHasSameFill_1 = value;
  record->GroupHasSameFillColor = value;
}

void XGroupObject::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  if (other == nullptr || other == this) return;
  XElement::CopyParametersFrom(other, copyMode);
  // The copy mode reaches only the base class: the group settings are copied in every mode. When
  // the other element is no group they stay as they are. The summaries come last so that they
  // describe the new values.
  CopyGroupSettingsFrom(other);
  UpdateSummaries();
}

void XGroupObject::CopyGroupSettingsFrom(const XElement* other) {
  const XGroupObject* group = CheckedCast<const XGroupObject>(other);
  if (group == nullptr || group == this) return;
  GroupHasSameStroke_1 = group->GroupHasSameStroke_1;
  GroupHasSameStrokeColor = group->GroupHasSameStrokeColor;
  GroupHasSameFill_1 = group->GroupHasSameFill_1;
  GroupHasSameFillColor = group->GroupHasSameFillColor;
  GroupHasSameStroke = group->GroupHasSameStroke;
  GroupJoinOpenPathsDo = group->GroupJoinOpenPathsDo;
  GroupJoinOpenPathsType = group->GroupJoinOpenPathsType;
  GroupJoinOpenPathsClose = group->GroupJoinOpenPathsClose;
}

bool XGroupObject::CompareParameters(const XElement* other, ElementDifference* report) const {
  const bool base = XElement::CompareParameters(other, report);
  // A difference in the base parameters ends the comparison, so GroupDiffers is then not set even
  // if the group settings differ too.
  if (!base) return false;
  const XGroupObject* group = CheckedCast<const XGroupObject>(other);
  // An element that is no group has no settings to compare, so the base answer stands.
  if (group == nullptr) return true;
  const bool same = GroupHasSameStroke_1 == group->GroupHasSameStroke_1 &&
                    GroupHasSameStrokeColor == group->GroupHasSameStrokeColor &&
                    GroupHasSameFill_1 == group->GroupHasSameFill_1 &&
                    GroupHasSameFillColor == group->GroupHasSameFillColor &&
                    GroupHasSameStroke == group->GroupHasSameStroke &&
                    GroupJoinOpenPathsDo == group->GroupJoinOpenPathsDo &&
                    GroupJoinOpenPathsType == group->GroupJoinOpenPathsType &&
                    GroupJoinOpenPathsClose == group->GroupJoinOpenPathsClose;
  if (same) return true;
  if (report != nullptr) report->GroupDiffers = 1;
  return false;
}

// ---------------------------------------------------------------------------
// Kind questions, sharing and members

bool XGroupObject::IsContainer() const {
  return true;
}
bool XGroupObject::IsGroup() const {
  return true;
}
// IsGroup is true for every object of this class, while this and the next three questions look at
// the exact type: a compound path is a group but not a plain one.
bool XGroupObject::IsPlainGroup() const {
  return TypeC == kKindGroup;
}
bool XGroupObject::IsCompoundPath() const {
  return TypeC == kKindCompoundPath;
}
bool XGroupObject::IsArtwork() const {
  return TypeC == kKindArtwork;
}
bool XGroupObject::IsPathsCollection() const {
  return TypeC == kKindPathsCollection;
}

// A compound path shares its attributes whatever the switches say; the four questions below follow
// the same rule.
bool XGroupObject::SharesStrokeAttributes() const {
  return GroupHasSameStroke_1 != 0 || TypeC == kKindCompoundPath;
}

// Sharing all stroke attributes includes the colour, but not the other way round: with only
// GroupHasSameStrokeColor set, this answers true and SharesStrokeAttributes false. Fill works
// alike.
bool XGroupObject::SharesStrokeColor() const {
  return GroupHasSameStrokeColor != 0 || GroupHasSameStroke_1 != 0 || TypeC == kKindCompoundPath;
}

bool XGroupObject::SharesFillAttributes() const {
  return GroupHasSameFill_1 != 0 || TypeC == kKindCompoundPath;
}

bool XGroupObject::SharesFillColor() const {
  return GroupHasSameFillColor != 0 || GroupHasSameFill_1 != 0 || TypeC == kKindCompoundPath;
}

bool XGroupObject::SharesStrokeStyle() const {
  return GroupHasSameStroke != 0 || TypeC == kKindCompoundPath;
}

// One departure from the neutral state is enough for true. A size or centre is compared only where
// its IsOriginal flag is 0, since with the flag set it is taken from the frame at the next fit.
bool XGroupObject::ModifiesMembers() const {
  if (TypeC == kKindCompoundPath) return true;
  // A size or centre changed away from the reference frame (exact
  // comparison: a NaN counts as changed).
  if (IsOriginalWidth == 0 && !(Width == originalWidth)) return true;
  if (IsOriginalHeight == 0 && !(Height == originalHeight)) return true;
  if (IsOriginalCenterX == 0 && !(CenterX == originalCenterX)) return true;
  if (IsOriginalCenterY == 0 && !(CenterY == originalCenterY)) return true;
  // RealRastX and RealRastY are neutral at 100, the other values at 0.
  if (RotationGrad != 0 || RealPovorotGrad != 0 || RealSdvX != 0 || RealSdvY != 0 || RealRastX != 100 ||
      RealRastY != 100 || RealSkewX != 0 || RealSkewY != 0) {
    return true;
  }
  if (GlobCenterType != 0 || NumismaticParams.IsNumismatics != 0) return true;
  // The join type and the closing switch are not tested, so changing them while joining is off
  // does not count.
  if (GroupHasSameStroke_1 != 0 || GroupHasSameStrokeColor != 0 || GroupHasSameFill_1 != 0 ||
      GroupHasSameFillColor != 0 || GroupHasSameStroke != 0 || GroupJoinOpenPathsDo != 0) {
    return true;
  }
  // A setka with steps makes the step count above 1.
  return GetSetkaStepCount() != 1;
}

bool XGroupObject::HasActiveMembers() const {
  return CountDrawableMembers(this, 1) > 0;
}

void XGroupObject::GetGlobalCenter(double out[2]) const {
  out[0] = CenterX;
  out[1] = CenterY;
}

int32_t XGroupObject::EstimatePointCount(const LineWidthRecord* /*record*/) {
  return 0;
}

// ---------------------------------------------------------------------------
// The reference frame and the guide outline

int32_t XGroupObject::RecalcContainer(bool stopAllowed) { return FitGroupToMembers(stopAllowed ? 1 : 0); }

int32_t XGroupObject::FitGroupToMembers(int32_t mode) {
  // The frame is measured from the members' splines, so outdated ones are recalculated first. A
  // nonzero answer goes straight back to the caller and leaves the frame as it was.
  if (AnyMemberNeedsUpdate(false, true, true)) {
    const int32_t answer = UpdateImageGroupIfNeeded(mode != 0);
    if (answer != 0) return answer;
  }
  // Without a canvas the old frame stays, although the members may have been updated above.
  if (itsCanvas == nullptr) return 0;
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  UnionMemberSplinesInGroupFrame(this, &bounds);
  double cx = 0, cy = 0, w = 0, h = 0;
  // When nothing was measured, the frame collapses to size 0 at the origin. Otherwise, members
  // from left 10 to right 50 give centre 30 and width 40.
  if (!IsBoundsRectEmpty(&bounds, 0)) {
    cx = (bounds.left + bounds.right) / 2;
    cy = (bounds.top + bounds.bottom) / 2;
    w = bounds.right - bounds.left;
    h = bounds.bottom - bounds.top;
  }
  // The frame follows the members even when the group keeps its own size. With members 40 wide and
  // a group held at 80, originalWidth becomes 40 and Width stays 80, a difference that
  // ModifiesMembers reports.
  originalCenterX = cx;
  originalCenterY = cy;
  originalWidth = w;
  originalHeight = h;
  // A group that was scaled or moved keeps its own size or centre, so its
  // members stay scaled or moved.
  if (IsOriginalWidth != 0) Width = originalWidth;
  if (IsOriginalHeight != 0) Height = originalHeight;
  if (IsOriginalCenterX != 0) CenterX = originalCenterX;
  if (IsOriginalCenterY != 0) CenterY = originalCenterY;
  // Runs after the size is settled, because the short summary prints Width and Height.
  UpdateSummaries();
  return 0;
}

int32_t XGroupObject::RecalcCurveItself(const XElement* /*imageElement*/, int32_t mode,
                                        bool /*stopAllowed*/) {
  // Set before the size test, so a group without a size also counts as calculated.
  RecalcError = kRecalcDone;
  // Written as negated comparisons so that NaN counts as no size. One positive side is enough for
  // an outline.
  if (!(Width > 0) && !(Height > 0)) return 0;
  xPaintStyleObject pen;
  pen.SetUnlockedCopies(true);
  GetEffectivePaintStyle(&pen);
  // Paint type and thickness are set after the effective style has been fetched, which would
  // otherwise replace them.
  pen.itsPaintType = kPaintNothing;
  pen.itsThickness = kGuideThickness;
  auto path = std::make_unique<SplinePoints>(this, 4, mode == 1 || mode == 4 ? 31 : 32, &pen);

  const double cx = originalCenterX, cy = originalCenterY;
  const double w = originalWidth / 2, h = originalHeight / 2;
  // The corners start from the reference frame, not from Width and Height; the steps below bring
  // in the current size and position. They run around the rectangle, so neighbours in the array
  // share an edge.
  double corners[4][2] = {{cx - w, cy - h}, {cx + w, cy - h}, {cx + w, cy + h}, {cx - w, cy + h}};
  for (auto& corner : corners) {
    // The order matters: scaling along the axes has to come before the rotation, or a turned
    // rectangle would be skewed. The centre offset and the real transform then act on the turned
    // corners.
    ApplySizeScale(corner);
    RotateAroundCenter(corner);
    AddCenterOffset(corner);
    ApplyRealTransform(corner, nullptr);
  }
  PathSegment* segments = path->GetSegments(1);
  for (int32_t k = 0; k < 4; ++k) {
    const double* a = corners[k];
    // The remainder leads the fourth edge from corner 3 back to corner 0.
    const double* b = corners[(k + 1) % 4];
    PathSegment& s = segments[k];
    s = PathSegment{};
    s.p0 = {a[0], a[1]};
    // Handles on their anchors make each side a straight piece.
    s.p1 = s.p0;
    s.p3 = {b[0], b[1]};
    s.p2 = s.p3;
  }
  path->SetSegmentCount(4, 1);
  path->CloseCurve(1, 1, kNearlyEqualTolerance);
  path->UpdateBounds(this, nullptr);
  NewSplineFromPoints(path.get());
  // The element has taken the path by now, so the smart pointer must give it up without deleting
  // it.
  path.release();
  return 0;
}

void XGroupObject::UpdateShortSummary() {
  xCFStringHandler text;
  text.AppendResString(kSummaryStringList, 37);
  FormatParameterValue(&text, kSummaryPlain, kSummarySeparatorNever, CountMembers(this));
  text.AppendResString(kSummaryStringList, 38);
  // The same condition as in RecalcCurveItself: the size appears only when a side is positive, so
  // an empty group without a size shows just its member count.
  if (Width > 0 || Height > 0) {
    text.AppendSpace();
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Width);
    text.AppendResString(kSummaryStringList, kSummaryByItem);
    FormatParameterValue(&text, kSummaryLength, kSummarySeparatorNever, Height);
  }
  AssignSummary(&ShortSummary, text);
}
