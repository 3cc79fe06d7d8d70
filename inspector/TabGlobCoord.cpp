/*
 * Builds an inspector tab that shows and edits an element's scaling, skew, rotation, shift and
 * centre, with a second layout for cuts that replaces the diagram and centre with tile sizes and
 * reference pop-ups. The constructor creates the panes and works out the shared rows and columns;
 * the arrange methods then move, show, hide and enable them. ShowValues copies the element into
 * the fields and ApplyValues copies them back, so the two must stay mirror images. Commands
 * prepare the fields in DoOwnCommand and then apply. The flags itsWidthGiven and itsHeightGiven
 * are set by ArrangeForCut, changed by commands and read by ApplyValues, so a cut must be arranged
 * before it is applied.
 */
#include "inspector/TabGlobCoord.h"

#include <algorithm>
#include <cmath>

#include "document/DocPanels.h"
#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "foundation/ClassInfo.h"
#include "framework/Bureaucrat.h"
#include "inspector/ControlColors.h"
#include "inspector/GlobPicture.h"
#include "inspector/InspectorFieldValues.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XTabGlobCoord, XElTab)

namespace {

// The texts of the tab (string list 2401).
constexpr int32_t kGlobCoordTexts = 2401;
// Width given to each value field. The labels' width below is only a starting size, because the
// constructor fits them to their texts before it measures them.
constexpr int32_t kFieldWidth = 60;
constexpr int32_t kLabelWidth = 35;
// Labels end at their right edge.
constexpr int32_t kLabelAlignment = 4;
// Placed until the constructor's default places move them.
constexpr int32_t kLabelStart = 10;
// The angle kinds of the degree suffix: -180 to 180 (rotation), -90 to 90
// (skew) in the live window.
constexpr int32_t kRotationSuffix = 1;
constexpr int32_t kSkewSuffix = 2;

// The pop-up menus.
constexpr int16_t kPercentsMenu = 215;
// These menus carry the two extra commands that the constructor registers with SetSpecialCommands,
// one menu per axis, while both axes share the plain per cent menu.
constexpr int16_t kSpecialPercentsXMenu = 229;
constexpr int16_t kSpecialPercentsYMenu = 230;
constexpr int16_t kSkewMenu = 211;
constexpr int16_t kRotationMenu = 212;
constexpr int16_t kTilesCenterXMenu = 234;
constexpr int16_t kTilesCenterYMenu = 235;
constexpr int16_t kTilesRotateMenu = 236;
constexpr int16_t kCentreTypeMenu = 140;

// An arrow pop-up's two items with their light and dark images.
struct ArrowItems {
  // The first item stands for a stored type of 0 and the second for 1. ShowValues and ApplyValues
  // both rely on this order.
  int32_t first, firstLight, firstDark, second, secondLight, secondDark;
};
constexpr ArrowItems kRotateItems{kTilesRotate0Item, 14651, 14659, kTilesRotate1Item, 14621, 14629};
constexpr ArrowItems kCenterXItems{kTilesCenterX0Item, 14631, 14639, kTilesCenterX1Item, 14601, 14609};
constexpr ArrowItems kCenterYItems{kTilesCenterY0Item, 14641, 14649, kTilesCenterY1Item, 14611, 14619};

// The two metric variants of the tab: compact and dark appearance.
struct GlobMetrics {
  // Both variants in ChooseMetrics fill these fields by position, so a field added or moved here
  // must be added or moved in both lists there.
  int32_t presetWidth, presetHeight, presetBezel;
  uint16_t presetArrowOrientation, presetArrowSize;
  int32_t arrowWidth, arrowHeight, arrowBezel;
  uint16_t arrowOrientation, arrowSize;
  int32_t arrowPlacement, arrowCornerStyle, arrowTop, popupTop;
  bool darkImages;
};

// The first variant needs both a light appearance and the program's own control drawing; any other
// combination takes the second. The tops are offsets from a row's top and may be negative. With an
// edit height of 16, arrowTop is (13 - 16) / 2, which integer division rounds towards zero to -1.
GlobMetrics ChooseMetrics(int32_t controlSize) {
  const int32_t edit = GetEditTextHeight(controlSize);
  if (!inspector::IsDarkAppearance() && UseOwnControlDrawing())
    return {12, 12, 2, 5, 5, 32, edit, 3, 5, 5, 3, 1, (13 - edit) / 2, 1, false};
  return {15, edit, 1, 1, 1, 35, edit + 2, 1, 1, 2, 3, 4, -3, -3, true};
}

// A derived value: disabled, drawn enabled, with the dashed frame.
void Lock(XLiveText* field) {
  // The user cannot type here, yet the number stays as readable as an editable one; the dashed
  // frame is what tells the two apart.
  field->SetEnabled(false);
  field->SetDrawsEnabled(1);
  field->SetDashedFrame(true);
}

// A given value again: shown, enabled, without the dashed frame.
void Free(XLiveText* field) {
  // Show is included because the field may have been hidden by the layout for other elements.
  field->Show();
  field->SetEnabled(true);
  field->SetDashedFrame(false);
}

void EnableAndShow(CPane* pane, bool enabled) {
  pane->SetEnabled(enabled);
  pane->Show();
}

// Stores the value only if it differs and tells the caller whether it did. The comparison is
// exact, with no tolerance, so a difference in the last bit counts as a change.
bool Write(double* stored, double value) {
  if (*stored == value) return false;  // a NaN always differs
  *stored = value;
  return true;
}

}  // namespace

XTabGlobCoord::XTabGlobCoord(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                             int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XElTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t cs = itsControlSize;
  const int32_t edit = GetEditTextHeight(cs);
  const int32_t marginH = GetPaneMarginH(cs);

  // 1. The rows; 2. the variant.
  itsRowTops[0] = GetPaneMarginV(cs) + GetIconButtonOffset(cs) - 4;
  // Each top depends on the one before it, so row 1 must be set first. With a spacing of 6 and an
  // edit height of 16, the rows lie 22 apart.
  for (int32_t r = 1; r < kGlobCoordRowCount; ++r)
    itsRowTops[r] = itsRowTops[r - 1] + GetRowSpacing(cs) + edit;
  // Rows are counted from 1 in the layout code but stored from 0, which is why the arrange methods
  // index with r - 1.
  auto row = [&](int32_t r) { return itsRowTops[r - 1]; };
  const GlobMetrics m = ChooseMetrics(cs);
  // These two offsets are kept as members because the pop-ups are placed against the row tops; the
  // arrange methods need itsPopupTop again after the constructor has ended.
  itsPopupTop = m.popupTop;
  itsArrowTop = m.arrowTop;

  // 3. The preset pop-ups.
  ArrowPopupArgs preset;
  // One argument set serves all the preset pop-ups, so they share their size and look and differ
  // only in menu and class.
  preset.enclosure = this;
  preset.supervisor = this;
  preset.width = m.presetWidth;
  preset.height = m.presetHeight;
  preset.bezelMode = m.presetBezel;
  preset.arrowOrientation = m.presetArrowOrientation;
  preset.arrowSize = m.presetArrowSize;
  preset.horizontalSizing = kSizeScrollsWithContent;
  preset.verticalSizing = kSizeScrollsWithContent;
  preset.themeCode = 8;
  preset.controlSize = cs;
  itsRealRastXPopup = new XPercentsPopupPane(kPercentsMenu, preset);
  itsRealRastXSpecialPopup = new XSpecialPercentsPopupPane(kSpecialPercentsXMenu, preset);
  // The first command switches the axis between a given size and a given per cent; the second
  // always returns it to the per cent. DoOwnCommand handles both.
  itsRealRastXSpecialPopup->SetSpecialCommands(kSetWidthGivenCommand, kRastXGivenCommand);
  itsRealRastYPopup = new XPercentsPopupPane(kPercentsMenu, preset);
  itsRealRastYSpecialPopup = new XSpecialPercentsPopupPane(kSpecialPercentsYMenu, preset);
  itsRealRastYSpecialPopup->SetSpecialCommands(kSetHeightGivenCommand, kRastYGivenCommand);
  itsRealSkewXPopup = new XDegsPopupPane(kSkewMenu, preset);
  itsRealSkewYPopup = new XDegsPopupPane(kSkewMenu, preset);
  itsRealPovorotGradPopup = new XDegsPopupPane(kRotationMenu, preset);

  // 4. The arrow pop-ups of the tiles' references.
  auto arrow = [&](int16_t menu, const ArrowItems& items) {
    auto* p = new XArrowPopupPane(menu, kMenuBelowButton, m.arrowOrientation, m.arrowSize, m.arrowPlacement,
                                  true, this, this, kButtonPush, m.arrowBezel, 0, 0, 0, 0, 0, 0, 0,
                                  m.arrowWidth, m.arrowHeight, 10, 10, kSizeScrollsWithContent,
                                  kSizeScrollsWithContent, 8, 128, false, false, cs);
    p->SetCornerStyle(m.arrowCornerStyle);
    // The items take the images of the chosen variant, so the same menu serves both appearances.
    p->SetMenuItemImage(items.first, m.darkImages ? items.firstDark : items.firstLight);
    p->SetMenuItemImage(items.second, m.darkImages ? items.secondDark : items.secondLight);
    return p;
  };
  itsTilesRotateTypePopup = arrow(kTilesRotateMenu, kRotateItems);
  itsTilesCenterTypeXPopup = arrow(kTilesCenterXMenu, kCenterXItems);
  itsTilesCenterTypeYPopup = arrow(kTilesCenterYMenu, kCenterYItems);

  // 5. The value fields, then their formats and pop-up links.
  auto field = [&](int32_t title) {
    return NewLiveText(this, kFieldWidth, kGlobCoordTexts, title, 0, 0, cs);
  };
  itsSetWidthText = field(23);
  itsSetHeightText = field(25);
  itsRealRastXText = field(9);
  itsRealRastYText = field(11);
  itsRealSkewXText = field(13);
  itsRealSkewYText = field(15);
  itsRealPovorotGradText = field(3);
  itsRealSdvXText = field(5);
  itsRealSdvYText = field(7);
  itsGlobCenterXText = field(18);
  itsGlobCenterYText = field(20);
  for (XLiveText* f : {itsSetWidthText, itsSetHeightText}) ApplyFieldFormat(f, FieldFormat::kUnit);
  for (XLiveText* f : {itsRealRastXText, itsRealRastYText}) ApplyFieldFormat(f, FieldFormat::kPercent);
  // The plain and the special pop-up of an axis feed the same per cent field. That is harmless
  // because the two layouts never show both at once.
  itsRealRastXPopup->SetValueField(itsRealRastXText);
  itsRealRastXSpecialPopup->SetValueField(itsRealRastXText);
  itsRealRastYPopup->SetValueField(itsRealRastYText);
  itsRealRastYSpecialPopup->SetValueField(itsRealRastYText);
  for (XLiveText* f : {itsRealSkewXText, itsRealSkewYText}) f->SetSuffixStyleAKind(kSkewSuffix);
  itsRealSkewXPopup->SetValueField(itsRealSkewXText);
  itsRealSkewYPopup->SetValueField(itsRealSkewYText);
  itsRealPovorotGradText->SetSuffixStyleAKind(kRotationSuffix);
  itsRealPovorotGradPopup->SetValueField(itsRealPovorotGradText);
  for (XLiveText* f : {itsRealSdvXText, itsRealSdvYText, itsGlobCenterXText, itsGlobCenterYText})
    ApplyFieldFormat(f, FieldFormat::kUnit);

  // 6. The labels.
  auto label = [&](int32_t text) {
    return NewStringText(this, kLabelWidth, kGlobCoordTexts, text, kLabelStart, kLabelStart, cs,
                         kLabelAlignment, false, kSizeFollowsLeft);
  };
  itsSetWidthLabel = label(22);
  itsSetHeightLabel = label(24);
  itsRealRastXLabel = label(8);
  itsRealRastYLabel = label(10);
  itsRealSkewXLabel = label(12);
  itsRealSkewYLabel = label(14);
  itsRealPovorotGradLabel = label(2);
  itsRealSdvXLabel = label(4);
  itsRealSdvYLabel = label(6);
  itsGlobCenterTypeLabel = label(16);
  itsGlobCenterXLabel = label(17);
  itsGlobCenterYLabel = label(19);
  // Fitting must come before steps 7 to 11, which read the label widths to right-align the labels
  // and to find the column edges.
  for (XStringText* l : {itsSetWidthLabel, itsSetHeightLabel, itsRealRastXLabel, itsRealRastYLabel,
                         itsRealSkewXLabel, itsRealSkewYLabel, itsRealPovorotGradLabel, itsRealSdvXLabel,
                         itsRealSdvYLabel, itsGlobCenterTypeLabel, itsGlobCenterXLabel, itsGlobCenterYLabel})
    l->FitSizeToText(false, 0);

  // 7. The columns.
  itsPopupLeft = width - (marginH + itsRealPovorotGradPopup->GetWidth()) - 1;
  // The columns are built from the right edge inwards, each from the one before, so their order
  // matters. With a width of 300, a margin of 10 and a pop-up 12 wide, the pop-ups start at 300 -
  // 22 - 1 = 277. A small gap of 4 and a field 60 wide put the fields at 213, and a label gap of 2
  // more puts the labels' right edge at 207.
  itsFieldLeft = itsPopupLeft - (GetSmallGapH(cs) + itsRealPovorotGradText->GetWidth());
  itsLabelLeft = itsFieldLeft - (GetSmallGapH(cs) + GetLabelFieldGap(cs));

  // 8. The default places (none redrawn).
  auto endAt = [](XStringText* l, int32_t x, int32_t top) { l->MoveTo(x - l->GetWidth(), top, false); };
  auto presetAt = [&](CPane* p, int32_t r) { p->MoveTo(itsPopupLeft, row(r) + itsPopupTop, false); };
  auto fieldAt = [&](XLiveText* f, int32_t r) { f->PlaceWithButton(itsFieldLeft, row(r), false); };
  // The wider of the two labels sets the common right edge, so both size fields start at the same
  // place whatever the length of the texts.
  const int32_t sizeEdge = marginH + std::max(itsSetWidthLabel->GetWidth(), itsSetHeightLabel->GetWidth());
  const int32_t sizeField = sizeEdge + GetSmallGapH(cs) + GetLabelFieldGap(cs);
  endAt(itsSetWidthLabel, sizeEdge, row(2));
  endAt(itsSetHeightLabel, sizeEdge, row(3));
  itsSetWidthText->PlaceWithButton(sizeField, row(2), false);
  itsSetHeightText->PlaceWithButton(sizeField, row(3), false);
  presetAt(itsRealRastXPopup, 1);
  // The special pop-ups sit one row lower than the plain ones because cuts show the per cents in
  // rows 2 and 3. ArrangeForCut does not move them, so these places are final.
  presetAt(itsRealRastXSpecialPopup, 2);
  fieldAt(itsRealRastXText, 1);
  endAt(itsRealRastXLabel, itsLabelLeft, row(1));
  presetAt(itsRealRastYPopup, 2);
  presetAt(itsRealRastYSpecialPopup, 3);
  fieldAt(itsRealRastYText, 2);
  endAt(itsRealRastYLabel, itsLabelLeft, row(2));
  presetAt(itsRealSkewXPopup, 3);
  fieldAt(itsRealSkewXText, 3);
  endAt(itsRealSkewXLabel, itsLabelLeft, row(3));
  presetAt(itsRealSkewYPopup, 4);
  fieldAt(itsRealSkewYText, 4);
  endAt(itsRealSkewYLabel, itsLabelLeft, row(4));
  presetAt(itsRealPovorotGradPopup, 5);
  fieldAt(itsRealPovorotGradText, 5);
  endAt(itsRealPovorotGradLabel, itsLabelLeft, row(5));
  auto arrowAt = [&](XArrowPopupPane* p, int32_t r, int32_t image) {
    // The pop-up ends at the label edge. In the cut layout the label is pulled left by the
    // pop-up's width to make room for it.
    p->MoveTo(itsLabelLeft - p->GetWidth(), row(r) + itsArrowTop, false);
    p->SetIcons(image, 0, 0, 0);
  };
  arrowAt(itsTilesRotateTypePopup, 1, kRotateItems.firstLight);
  // The shift fields hold rows 6 and 7 in both layouts, and neither arrange method moves them
  // again.
  fieldAt(itsRealSdvXText, 6);
  endAt(itsRealSdvXLabel, itsLabelLeft, row(6));
  arrowAt(itsTilesCenterTypeXPopup, 6, kCenterXItems.firstLight);
  fieldAt(itsRealSdvYText, 7);
  endAt(itsRealSdvYLabel, itsLabelLeft, row(7));
  arrowAt(itsTilesCenterTypeYPopup, 7, kCenterYItems.firstLight);

  // 9. The diagram, a square beside the first three rows.
  const int32_t side = row(4) - GetRowSpacing(cs) - row(1);
  // The side comes to three edit heights and two spacings: with 16 and 6, that is 3 * 16 + 2 * 6 =
  // 60. The square therefore ends level with the third row.
  itsGlobPicture = new XGlobPicturePane(this, this, side, side, marginH, row(1) - GetIconButtonOffset(cs),
                                        kSizeScrollsWithContent, kSizeScrollsWithContent);

  // 10. The centre type below it; 11. the global centre.
  // The pop-up keeps the label's width (no fitting to its menu) and takes
  // the tab's control size for its font.
  itsGlobCenterTypeLabel->MoveTo(marginH, row(4), false);
  itsGlobCenterTypePopup = new XNoTitlePopupPane(
      kCentreTypeMenu, this, this, itsGlobCenterTypeLabel->GetWidth(), GetPopupButtonHeight(cs), marginH,
      row(5) - 3, 0, 0, cs, kSizeFollowsLeft, kSizeFollowsTop);
  const int32_t centreEdge =
      marginH + std::max(itsGlobCenterXLabel->GetWidth(), itsGlobCenterYLabel->GetWidth());
  endAt(itsGlobCenterXLabel, centreEdge, row(6));
  endAt(itsGlobCenterYLabel, centreEdge, row(7));
  const int32_t centreField = centreEdge + GetSmallGapH(cs) + GetLabelFieldGap(cs);
  itsGlobCenterXText->PlaceWithButton(centreField, row(6), false);
  itsGlobCenterYText->PlaceWithButton(centreField, row(7), false);

  // This has to be last, since it writes to all the value fields and to the centre pop-up, which
  // must exist by then. It also gives the fields their unit and decimals.
  ShowValues(nullptr);
}

XTabGlobCoord::~XTabGlobCoord() = default;

// Maps a field's identifier to its control. Identifiers that have no field on this tab give null,
// so callers must test the result.
XLiveText* XTabGlobCoord::GetField(InspectorField field) const {
  switch (field) {
    case InspectorField::kSetWidth:
      return itsSetWidthText;
    case InspectorField::kSetHeight:
      return itsSetHeightText;
    case InspectorField::kRealRastX:
      return itsRealRastXText;
    case InspectorField::kRealRastY:
      return itsRealRastYText;
    case InspectorField::kRealSkewX:
      return itsRealSkewXText;
    case InspectorField::kRealSkewY:
      return itsRealSkewYText;
    case InspectorField::kRealPovorotGrad:
      return itsRealPovorotGradText;
    case InspectorField::kRealSdvX:
      return itsRealSdvXText;
    case InspectorField::kRealSdvY:
      return itsRealSdvYText;
    case InspectorField::kGlobCenterX:
      return itsGlobCenterXText;
    case InspectorField::kGlobCenterY:
      return itsGlobCenterYText;
    default:
      return nullptr;
  }
}

// A field whose text gives no valid number counts as 0, so the callers need no error path of their
// own.
double XTabGlobCoord::Read(XLiveText* field) {
  bool ok = true;
  const double v = field->GetValue(&ok);
  return ok ? v : 0;
}

// Layouts

void XTabGlobCoord::ArrangeForElement() {
  // The base state is set first, then the layout refines it, and a locked element is disabled at
  // the very end. Without an element the ordinary layout is shown but disabled.
  XElement* e = GetElement();
  const bool locked = e != nullptr && e->IsEditLocked();
  if (!locked) {
    SetEnabledAll(true);
    // Clears the drawing override that an earlier locked element or a locked cut field may have
    // left behind; ArrangeForCut sets it again where it is needed.
    SetDrawsEnabledAll(0);
  } else {
    SetDrawsEnabledAll(1);
  }
  if (e == nullptr)
    ArrangeForOtherElement(false);
  else if (e->IsCut())
    ArrangeForCut(true);
  else
    ArrangeForOtherElement(true);
  // This must follow the layout, because the arrange methods enable the panes they show and would
  // undo an earlier disabling.
  if (locked) SetEnabledAll(false);
  XElTab::ArrangeForElement();
}

// Arranges the rows as rotation, width, height, two skews and two shifts. Many panes are shared
// with the other layout, so each one this layout uses is shown again and each one it does not use
// is hidden.
void XTabGlobCoord::ArrangeForCut(bool enabled) {
  CPtrArray<CView>* views = GetSubviews();
  // Keeps the order of the fields among the subviews in step with the rows on screen. Each call
  // names the field placed just before, so the calls must run from top to bottom.
  auto chain = [&](XLiveText* field, XLiveText* after) {
    if (views != nullptr) views->MoveItemAfter(field, after);
  };
  auto endAt = [](XStringText* l, int32_t x, int32_t top) { l->MoveTo(x - l->GetWidth(), top, true); };
  auto placeRow = [&](XStringText* label, XLiveText* field, CPane* popup, int32_t r, int32_t labelEdge) {
    endAt(label, labelEdge, itsRowTops[r - 1]);
    EnableAndShow(label, enabled);
    field->PlaceWithButton(itsFieldLeft, itsRowTops[r - 1], true);
    EnableAndShow(field, enabled);
    if (popup != nullptr) {
      popup->MoveTo(itsPopupLeft, itsRowTops[r - 1] + itsPopupTop, true);
      EnableAndShow(popup, enabled);
    }
  };
  const int32_t gap = GetLabelFieldGap(itsControlSize);
  // 1. Rotation in row 1, its reference pop-up before the label.
  placeRow(itsRealPovorotGradLabel, itsRealPovorotGradText, itsRealPovorotGradPopup, 1,
           itsLabelLeft - (itsTilesRotateTypePopup->GetWidth() + gap));
  // The pop-up stays where the constructor put it, between label and field. With a label edge at
  // 207, a pop-up 32 wide starts at 175, and with a gap of 2 the label ends at 173.
  EnableAndShow(itsTilesRotateTypePopup, enabled);
  // 2 to 5. The size rows on the left, the per cents beside them.
  EnableAndShow(itsSetWidthLabel, enabled);
  chain(itsSetWidthText, itsRealPovorotGradText);
  // No pop-up is passed because the special one already stands in this row and is only shown.
  placeRow(itsRealRastXLabel, itsRealRastXText, nullptr, 2, itsLabelLeft);
  EnableAndShow(itsRealRastXSpecialPopup, enabled);
  chain(itsRealRastXText, itsSetWidthText);
  EnableAndShow(itsSetHeightLabel, enabled);
  chain(itsSetHeightText, itsRealRastXText);
  placeRow(itsRealRastYLabel, itsRealRastYText, nullptr, 3, itsLabelLeft);
  EnableAndShow(itsRealRastYSpecialPopup, enabled);
  chain(itsRealRastYText, itsSetHeightText);
  // 6. Per axis, the given value is free and the other locked.
  auto cut = CheckedCast<XCut>(GetElement());
  // The choice is copied out of the cut so that commands can change it before ApplyValues writes
  // it back. An element that is not a cut leaves both flags false, which means the per cent is
  // given.
  itsWidthGiven = cut != nullptr && cut->TilesSetWidthType != 0;
  itsHeightGiven = cut != nullptr && cut->TilesSetHeightType != 0;
  // Has to run after placeRow, which enables the per cent fields and would otherwise undo their
  // locking. A given size field is not enabled here; it relies on the SetEnabledAll call in
  // ArrangeForElement.
  auto decide = [](XLiveText* size, XLiveText* percent, bool sizeGiven) {
    size->Show();
    percent->Show();
    if (sizeGiven) {
      size->SetDashedFrame(false);
      Lock(percent);
    } else {
      Lock(size);
      percent->SetDashedFrame(false);
    }
  };
  decide(itsSetWidthText, itsRealRastXText, itsWidthGiven);
  decide(itsSetHeightText, itsRealRastYText, itsHeightGiven);
  // 7. The skews.
  placeRow(itsRealSkewXLabel, itsRealSkewXText, itsRealSkewXPopup, 4, itsLabelLeft);
  chain(itsRealSkewXText, itsRealRastYText);
  placeRow(itsRealSkewYLabel, itsRealSkewYText, itsRealSkewYPopup, 5, itsLabelLeft);
  chain(itsRealSkewYText, itsRealSkewXText);
  // 8, 9. The shifts, each with its centre reference before the label.
  auto shiftRow = [&](XStringText* label, XLiveText* field, XArrowPopupPane* reference, int32_t r,
                      XLiveText* after) {
    // The field is not placed again because its row is the same in both layouts; only the label
    // moves, to leave room for the reference pop-up.
    EnableAndShow(field, enabled);
    chain(field, after);
    EnableAndShow(reference, enabled);
    endAt(label, itsLabelLeft - (reference->GetWidth() + gap), itsRowTops[r - 1]);
    EnableAndShow(label, enabled);
  };
  shiftRow(itsRealSdvXLabel, itsRealSdvXText, itsTilesCenterTypeXPopup, 6, itsRealSkewYText);
  shiftRow(itsRealSdvYLabel, itsRealSdvYText, itsTilesCenterTypeYPopup, 7, itsRealSdvXText);
  // 10. What cuts do not use.
  for (CPane* p : {static_cast<CPane*>(itsRealRastXPopup), static_cast<CPane*>(itsRealRastYPopup),
                   static_cast<CPane*>(itsGlobPicture), static_cast<CPane*>(itsGlobCenterTypeLabel)})
    p->Hide();
  itsGlobCenterTypePopup->Refresh();
  itsGlobCenterTypePopup->Hide();
  for (CPane* p : {static_cast<CPane*>(itsGlobCenterXText), static_cast<CPane*>(itsGlobCenterYText),
                   static_cast<CPane*>(itsGlobCenterXLabel), static_cast<CPane*>(itsGlobCenterYLabel)})
    p->Hide();
}

// Arranges the rows as two per cents, two skews, rotation and two shifts, with the diagram and the
// centre on the left. It must undo all that ArrangeForCut did to the shared panes, as the same tab
// switches between both.
void XTabGlobCoord::ArrangeForOtherElement(bool enabled) {
  CPtrArray<CView>* views = GetSubviews();
  auto chain = [&](XLiveText* field, XLiveText* after) {
    if (views != nullptr) views->MoveItemAfter(field, after);
  };
  auto endAt = [](XStringText* l, int32_t x, int32_t top) { l->MoveTo(x - l->GetWidth(), top, true); };
  // The plain per cent pop-ups are not moved, since cuts only hide them and they keep the
  // constructor's rows 1 and 2. Those of the skews and the rotation must move, as cuts use other
  // rows for them.
  auto placeRow = [&](XStringText* label, XLiveText* field, CPane* popup, bool movePopup, int32_t r) {
    endAt(label, itsLabelLeft, itsRowTops[r - 1]);
    EnableAndShow(label, enabled);
    field->PlaceWithButton(itsFieldLeft, itsRowTops[r - 1], true);
    EnableAndShow(field, enabled);
    if (movePopup) popup->MoveTo(itsPopupLeft, itsRowTops[r - 1] + itsPopupTop, true);
    EnableAndShow(popup, enabled);
  };
  placeRow(itsRealRastXLabel, itsRealRastXText, itsRealRastXPopup, false, 1);
  placeRow(itsRealRastYLabel, itsRealRastYText, itsRealRastYPopup, false, 2);
  chain(itsRealRastYText, itsRealRastXText);
  placeRow(itsRealSkewXLabel, itsRealSkewXText, itsRealSkewXPopup, true, 3);
  chain(itsRealSkewXText, itsRealRastYText);
  placeRow(itsRealSkewYLabel, itsRealSkewYText, itsRealSkewYPopup, true, 4);
  chain(itsRealSkewYText, itsRealSkewXText);
  placeRow(itsRealPovorotGradLabel, itsRealPovorotGradText, itsRealPovorotGradPopup, true, 5);
  chain(itsRealPovorotGradText, itsRealSkewYText);
  // The shifts keep their fields' places; the labels end at the label edge.
  endAt(itsRealSdvXLabel, itsLabelLeft, itsRowTops[5]);
  EnableAndShow(itsRealSdvXLabel, enabled);
  EnableAndShow(itsRealSdvXText, enabled);
  chain(itsRealSdvXText, itsRealPovorotGradText);
  endAt(itsRealSdvYLabel, itsLabelLeft, itsRowTops[6]);
  EnableAndShow(itsRealSdvYLabel, enabled);
  EnableAndShow(itsRealSdvYText, enabled);
  chain(itsRealSdvYText, itsRealSdvXText);
  // The diagram and the centre.
  EnableAndShow(itsGlobPicture, enabled);
  EnableAndShow(itsGlobCenterTypeLabel, enabled);
  EnableAndShow(itsGlobCenterTypePopup, enabled);
  itsGlobCenterTypePopup->Refresh();
  XElement* e = GetElement();
  // The centre can be edited only when the element has its own; otherwise the fields stay visible
  // but disabled.
  const bool own = enabled && e != nullptr && e->GlobCenterType != 0;
  // The casts give the braced list a single element type, which a loop over labels and fields
  // together needs.
  for (CPane* p : {static_cast<CPane*>(itsGlobCenterXLabel), static_cast<CPane*>(itsGlobCenterXText),
                   static_cast<CPane*>(itsGlobCenterYLabel), static_cast<CPane*>(itsGlobCenterYText)})
    p->SetEnabled(own);
  itsGlobCenterXText->Show();
  chain(itsGlobCenterXText, itsRealSdvYText);
  itsGlobCenterYText->Show();
  chain(itsGlobCenterYText, itsGlobCenterXText);
  itsGlobCenterXLabel->Show();
  itsGlobCenterYLabel->Show();
  // What only cuts use.
  for (CPane* p :
       {static_cast<CPane*>(itsSetWidthLabel), static_cast<CPane*>(itsSetWidthText),
        static_cast<CPane*>(itsRealRastXSpecialPopup), static_cast<CPane*>(itsSetHeightLabel),
        static_cast<CPane*>(itsSetHeightText), static_cast<CPane*>(itsRealRastYSpecialPopup),
        static_cast<CPane*>(itsTilesRotateTypePopup), static_cast<CPane*>(itsTilesCenterTypeXPopup),
        static_cast<CPane*>(itsTilesCenterTypeYPopup)})
    p->Hide();
}

// Showing

void XTabGlobCoord::ShowValues(XElement* element) {
  // The element is stored even when it is null, so that later commands and layouts, which ask
  // GetElement, see the same one as the fields. Filling the fields changes nothing in the element.
  SetElement(element);
  auto show = [](XLiveText* f, double v) { f->SetValue(true, v); };
  XElement* e = element;
  if (e == nullptr) {
    // Zeros replace the numbers of the element shown before.
    for (XLiveText* f : {itsSetWidthText, itsSetHeightText, itsRealRastXText, itsRealRastYText,
                         itsRealSkewXText, itsRealSkewYText, itsRealPovorotGradText, itsRealSdvXText,
                         itsRealSdvYText, itsGlobCenterXText, itsGlobCenterYText})
      show(f, 0);
    itsGlobCenterTypePopup->SelectItemByCommand(kGlobCenterInheritedItem);
  } else {
    if (auto* cut = CheckedCast<XCut>(e); cut != nullptr && e->IsCut()) {
      // A given size is shown as stored, and otherwise it is worked out from the tile set's
      // natural size. A natural width of 200 at 50 per cent shows 200 * 50 * 0.01 = 100.
      show(itsSetWidthText,
           cut->TilesSetWidthType != 0 ? cut->TilesSetWidth : cut->GetXCutSetWidth() * e->RealRastX * 0.01);
      show(itsSetHeightText, cut->TilesSetHeightType != 0 ? cut->TilesSetHeight
                                                          : cut->GetXCutSetHeight() * e->RealRastY * 0.01);
      auto reference = [](XArrowPopupPane* popup, int32_t type, const ArrowItems& items) {
        // Any type other than 0 or 1 leaves the pop-up and its icon as they were.
        if (type != 0 && type != 1) return;
        popup->SelectItemByCommand(type == 1 ? items.second : items.first);
        popup->SetIcons(type == 1 ? items.secondLight : items.firstLight, 0, 0, 0);
      };
      reference(itsTilesRotateTypePopup, cut->TilesRotateType, kRotateItems);
      // With type 1 the field shows the sum of both angles: 30 stored and a RotationGrad of 15
      // show 45. ApplyValues takes the 15 off again, so the stored angle does not drift.
      show(itsRealPovorotGradText,
           cut->TilesRotateType == 1 ? e->RealPovorotGrad + e->RotationGrad : e->RealPovorotGrad);
      reference(itsTilesCenterTypeXPopup, cut->TilesCenterTypeX, kCenterXItems);
      reference(itsTilesCenterTypeYPopup, cut->TilesCenterTypeY, kCenterYItems);
    } else {
      show(itsSetWidthText, 0);
      show(itsSetHeightText, 0);
      show(itsRealPovorotGradText, e->RealPovorotGrad);
      // The centre fields follow the centre type the element now has (a
      // type made the element's own by a drag or an apply is edited at
      // once).
      if (!e->IsEditLocked()) {
        // A locked element is skipped above because enabling the fields here would undo what
        // ArrangeForElement disabled.
        const bool own = e->GlobCenterType != 0;
        for (CPane* p : {static_cast<CPane*>(itsGlobCenterXLabel), static_cast<CPane*>(itsGlobCenterXText),
                         static_cast<CPane*>(itsGlobCenterYLabel), static_cast<CPane*>(itsGlobCenterYText)})
          p->SetEnabled(own);
      }
    }
    show(itsRealRastXText, e->RealRastX);
    show(itsRealRastYText, e->RealRastY);
    show(itsRealSkewXText, e->RealSkewX);
    show(itsRealSkewYText, e->RealSkewY);
    show(itsRealSdvXText, e->RealSdvX);
    show(itsRealSdvYText, e->RealSdvY);
    // A centre type other than 0 and 1 selects nothing and leaves the pop-up's earlier choice.
    if (e->GlobCenterType == 1)
      itsGlobCenterTypePopup->SelectItemByCommand(kGlobCenterOwnItem);
    else if (e->GlobCenterType == 0)
      itsGlobCenterTypePopup->SelectItemByCommand(kGlobCenterInheritedItem);
    show(itsGlobCenterXText, e->GlobCenterX);
    show(itsGlobCenterYText, e->GlobCenterY);
  }
  // Last, the application's length unit and decimals.
  const int32_t unit = XTabGeneral::GetLengthUnit(), decimals = XTabGeneral::GetLengthDecimals();
  // The lengths take both unit and decimals; the per cents and angles below take the decimals
  // alone, as they have no length unit.
  for (XLiveText* f : {itsSetWidthText, itsSetHeightText}) {
    f->SetDisplayUnit(unit, 1);
    f->SetDecimals(decimals, 1);
  }
  for (XLiveText* f :
       {itsRealRastXText, itsRealRastYText, itsRealSkewXText, itsRealSkewYText, itsRealPovorotGradText})
    f->SetDecimals(decimals, 1);
  for (XLiveText* f : {itsRealSdvXText, itsRealSdvYText, itsGlobCenterXText, itsGlobCenterYText}) {
    f->SetDisplayUnit(unit, 1);
    f->SetDecimals(decimals, 1);
  }
}

// Applying

bool XTabGlobCoord::ApplyValues(XElement* element) {
  // Copies the fields into the element and returns true if at least one stored value changed. Each
  // write is compared first, so applying unchanged fields reports no change.
  XElement* e = element;
  if (e == nullptr) return false;
  bool changed = false;
  auto rotation = [&](double v) {
    // The angle goes through the angle accessors instead of a plain Write, but follows the same
    // rule: equal values are left alone, and a NaN counts as different.
    if (!(GetElementAngle(e, ElementAngle::kRealPovorot) == v)) {
      SetElementAngle(e, ElementAngle::kRealPovorot, v);
      changed = true;
    }
  };
  if (auto* cut = CheckedCast<XCut>(e); cut != nullptr && e->IsCut()) {
    // The results are gathered with |= because it always evaluates its right side. A
    // short-circuiting || would skip the remaining writes after the first change.
    changed |= WriteInt(&cut->TilesSetWidthType, itsWidthGiven ? 1 : 0);
    changed |= WriteInt(&cut->TilesSetHeightType, itsHeightGiven ? 1 : 0);
    // Per axis: the given value stands and the other follows from it and
    // from the tile set's natural size.
    auto axis = [&](XLiveText* percentField, XLiveText* sizeField, double natural, double* percent,
                    double* size, bool sizeGiven) {
      // Here q is the size that the per cent field would give, which shows whether the two fields
      // still agree.
      const double p = Read(percentField), w = Read(sizeField), q = natural * p * 0.01;
      if (sizeGiven) {
        // The second test catches a size that is unchanged but no longer fits the per cent. With a
        // natural width of 200, a given size of 50 yields 50 / 200 * 100 = 25 per cent. A natural
        // size of 0 cannot be divided by, so 100 per cent is stored instead.
        if (w != *size || w != q) {
          changed |= Write(size, w);
          changed |= Write(percent, natural != 0 ? w / natural * 100 : 100);
          percentField->SetValue(true, *percent);
        }
      } else if (p != *percent || w != q) {
        changed |= Write(percent, p);
        changed |= Write(size, q);
        // The locked field is refreshed at once, so that the next apply finds both fields in
        // agreement.
        sizeField->SetValue(true, q);
      }
    };
    axis(itsRealRastXText, itsSetWidthText, cut->GetXCutSetWidth(), &e->RealRastX, &cut->TilesSetWidth,
         itsWidthGiven);
    axis(itsRealRastYText, itsSetHeightText, cut->GetXCutSetHeight(), &e->RealRastY, &cut->TilesSetHeight,
         itsHeightGiven);
    auto reference = [&](XArrowPopupPane* popup, int32_t* type, const ArrowItems& items) {
      // Only the first item is tested; if it is not checked, the type becomes 1.
      const bool first = popup->IsMenuCommandChecked(items.first);
      changed |= WriteInt(type, first ? 0 : 1);
      popup->SetIcons(first ? items.firstLight : items.secondLight, 0, 0, 0);
    };
    reference(itsTilesCenterTypeXPopup, &cut->TilesCenterTypeX, kCenterXItems);
    reference(itsTilesCenterTypeYPopup, &cut->TilesCenterTypeY, kCenterYItems);
    reference(itsTilesRotateTypePopup, &cut->TilesRotateType, kRotateItems);
    // Read only after the rotation reference has been stored, because the next line uses the new
    // type to decide whether RotationGrad is part of the number in the field.
    const double v = Read(itsRealPovorotGradText);
    rotation(cut->TilesRotateType == 1 ? v - e->RotationGrad : v);
  } else {
    changed |= Write(&e->RealRastX, Read(itsRealRastXText));
    changed |= Write(&e->RealRastY, Read(itsRealRastYText));
    rotation(Read(itsRealPovorotGradText));
  }
  changed |= Write(&e->RealSdvX, Read(itsRealSdvXText));
  changed |= Write(&e->RealSdvY, Read(itsRealSdvYText));
  changed |= Write(&e->RealSkewX, Read(itsRealSkewXText));
  changed |= Write(&e->RealSkewY, Read(itsRealSkewYText));
  // A current command that is neither of the two items leaves the stored centre type alone.
  const int32_t centre = itsGlobCenterTypePopup->GetCurrentCommand();
  if (centre == kGlobCenterOwnItem)
    changed |= WriteInt(&e->GlobCenterType, 1);
  else if (centre == kGlobCenterInheritedItem)
    changed |= WriteInt(&e->GlobCenterType, 0);
  // The coordinates are written whatever the centre type is, so those of an inherited centre are
  // kept and not cleared.
  changed |= Write(&e->GlobCenterX, Read(itsGlobCenterXText));
  changed |= Write(&e->GlobCenterY, Read(itsGlobCenterYText));
  return changed;
}

// Commands

bool XTabGlobCoord::Apply() {
  // Names the base class explicitly, so the command does not pass through this tab's DoCommand a
  // second time.
  return XElTab::DoCommand(kInspectorApply);
}

// Returns whether the command belongs to this tab and puts the outcome in result. On false, result
// is untouched and DoCommand must pass the command on. Most cases only prepare the fields and then
// fall out of the switch to the shared Apply at the end.
bool XTabGlobCoord::DoOwnCommand(CommandNumber command, bool* result) {
  XElement* e = GetElement();
  // Per axis: the size given (its field free, the per cent locked) or the
  // per cent given.
  auto sizeGiven = [&](bool width) {
    (width ? itsWidthGiven : itsHeightGiven) = true;
    // The flag and the two fields must change together, as ApplyValues goes by the flag to decide
    // which field counts and overwrites the other.
    Free(width ? itsSetWidthText : itsSetHeightText);
    Lock(width ? itsRealRastXText : itsRealRastYText);
  };
  auto percentGiven = [&](bool width) {
    (width ? itsWidthGiven : itsHeightGiven) = false;
    Lock(width ? itsSetWidthText : itsSetHeightText);
    Free(width ? itsRealRastXText : itsRealRastYText);
  };
  auto centreFields = [&](bool enabled) {
    for (CPane* p : {static_cast<CPane*>(itsGlobCenterXText), static_cast<CPane*>(itsGlobCenterYText),
                     static_cast<CPane*>(itsGlobCenterXLabel), static_cast<CPane*>(itsGlobCenterYLabel)})
      p->SetEnabled(enabled);
  };
  switch (command) {
    case kSetWidthGivenCommand:
    case kSetHeightGivenCommand: {
      // Choosing the size command again while the size is given turns the axis back to the per
      // cent.
      const bool width = command == kSetWidthGivenCommand;
      if (!(width ? itsWidthGiven : itsHeightGiven))
        sizeGiven(width);
      else
        percentGiven(width);
      break;
    }
    case kRastXGivenCommand:
    case kRastYGivenCommand:
      percentGiven(command == kRastXGivenCommand);
      break;
    // Nothing needs preparing for these, since ApplyValues reads the checked item from the pop-up
    // itself.
    case kTilesCenterX0Item:
    case kTilesCenterX1Item:
    case kTilesCenterY0Item:
    case kTilesCenterY1Item:
      break;
    case kTilesRotate0Item:
    case kTilesRotate1Item: {
      auto* cut = CheckedCast<XCut>(e);
      // Counts as handled, so the base class does not see the command, but nothing is applied.
      if (cut == nullptr || !e->IsCut()) {
        *result = true;
        return true;
      }
      // The field turns to the other reference; the stored angle stays.
      const double v = Read(itsRealPovorotGradText);
      // The stored type is still the old one here, which keeps a repeated choice of the same item
      // from shifting the angle twice. Going from type 0 to 1 with 30 in the field and a
      // RotationGrad of 15 shows 45; the apply below then stores 45 - 15 = 30 again.
      if (command == kTilesRotate0Item && cut->TilesRotateType == 1)
        itsRealPovorotGradText->SetValue(true, v - e->RotationGrad);
      else if (command == kTilesRotate1Item && cut->TilesRotateType == 0)
        itsRealPovorotGradText->SetValue(true, v + e->RotationGrad);
      break;
    }
    case kGlobCenterInheritedItem:
      // The coordinates stay in the fields and are applied as they stand; only editing them is
      // switched off.
      centreFields(false);
      break;
    case kGlobCenterOwnItem:
      if (e != nullptr) {
        double centre[2] = {0, 0};
        // The fields start from the element's present global centre, so the user edits from there
        // and not from old coordinates. This must come before the apply, which stores what the
        // fields hold.
        e->GetGlobalCenter(centre);
        itsGlobCenterXText->SetValue(true, centre[0]);
        itsGlobCenterYText->SetValue(true, centre[1]);
      }
      centreFields(true);
      itsGlobCenterXLabel->Refresh();
      itsGlobCenterYLabel->Refresh();
      break;
    default:
      return false;
  }
  *result = Apply();
  return true;
}

// The tab's own commands come first and the base class gets the rest. The highlight is updated
// last in either case, because it follows the current command target.
bool XTabGlobCoord::DoCommand(CommandNumber command, void* argument) {
  bool result = false;
  if (!DoOwnCommand(command, &result)) result = XElTab::DoCommand(command, argument);
  HighlightTarget();
  return result;
}

// Finds which value field is the command target and marks its part in the diagram. Parts count
// from 1 in the order of this list, so RealSkewX is part 3, and 0 means none. The two size fields
// are not listed, as the diagram is hidden for cuts.
void XTabGlobCoord::HighlightTarget() {
  const XLiveText* parts[] = {itsRealRastXText, itsRealRastYText,       itsRealSkewXText,
                              itsRealSkewYText, itsRealPovorotGradText, itsRealSdvXText,
                              itsRealSdvYText,  itsGlobCenterXText,     itsGlobCenterYText};
  int32_t part = 0;
  // The loop ends as soon as a part is found; without a target it runs through and leaves 0.
  for (int32_t i = 0; i < 9 && part == 0; ++i)
    if (gCommandTarget != nullptr && gCommandTarget == parts[i]) part = i + 1;
  // Redrawn only when the part changes.
  itsGlobPicture->SetPictureKind(part);
}

// Colours

void XTabGlobCoord::ApplyControlColors() {
  using inspector::ControlStyle;
  // Styles the panes of both layouts, hidden ones included, so that switching between cuts and
  // other elements needs no new styling. A pane added to the tab has to be added to the list of
  // its kind here.
  for (CPane* p : {itsSetWidthLabel, itsSetHeightLabel, itsRealRastXLabel, itsRealRastYLabel,
                   itsRealSkewXLabel, itsRealSkewYLabel, itsRealPovorotGradLabel, itsRealSdvXLabel,
                   itsRealSdvYLabel, itsGlobCenterTypeLabel, itsGlobCenterXLabel, itsGlobCenterYLabel})
    inspector::StyleControl(ControlStyle::kStaticText, p);
  for (CPane* p : {itsSetWidthText, itsSetHeightText, itsRealRastXText, itsRealRastYText, itsRealSkewXText,
                   itsRealSkewYText, itsRealPovorotGradText, itsRealSdvXText, itsRealSdvYText,
                   itsGlobCenterXText, itsGlobCenterYText})
    inspector::StyleControl(ControlStyle::kEditText, p);
  inspector::StyleControl(ControlStyle::kNoTitlePopup, itsGlobCenterTypePopup);
  for (CPane* p :
       {static_cast<CPane*>(itsRealRastXPopup), static_cast<CPane*>(itsRealRastXSpecialPopup),
        static_cast<CPane*>(itsRealRastYPopup), static_cast<CPane*>(itsRealRastYSpecialPopup),
        static_cast<CPane*>(itsRealSkewXPopup), static_cast<CPane*>(itsRealSkewYPopup),
        static_cast<CPane*>(itsRealPovorotGradPopup), static_cast<CPane*>(itsTilesRotateTypePopup),
        static_cast<CPane*>(itsTilesCenterTypeXPopup), static_cast<CPane*>(itsTilesCenterTypeYPopup)})
    inspector::StyleControl(ControlStyle::kArrowPopup, p);
  inspector::StyleControl(ControlStyle::kWell, itsGlobPicture);
}
