/*
 * Shows an element's visibility, closed state, stroke and fill in controls, and reads those
 * controls back into the element. ReadElement takes the effective paint style, ComputeEditability
 * turns it into two display copies and a set of flags, and ShowPaintStyle and ShowElementInfo put
 * the result on screen. DoCommand rebuilds itsScratch from the element at each command, changes it
 * where needed, redisplays from it and passes the command to the supervisor. ApplyToElement reads
 * the controls, not itsScratch, so an edit made in itsScratch has to be redisplayed before the
 * command is passed on. The clipping-mask mode remembered by ReadElement affects what is shown,
 * enabled and stored.
 */
#include "inspector/TabPath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "colour/ColorObj.h"
#include "colour/SwatchList.h"
#include "colour/SwatchWidgets.h"
#include "elements/Element.h"
#include "foundation/AppServices.h"
#include "foundation/StringHandler.h"
#include "framework/Document.h"
#include "geometry/BoundsRect.h"
#include "geometry/SplinePoints.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/Color2Well.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XTabPath, XElTab)

namespace {

constexpr int32_t kFieldWidth = 60;
constexpr int32_t kCaptionWidth = 35;
constexpr int32_t kSegmentWidth = 27;
constexpr int32_t kPresetSide = 12;
constexpr int32_t kKindIconSide = 16;
constexpr int32_t kClosedPopupWidth = 200;
constexpr int32_t kClosedPopupMinimum = 60;
// The computed path the tab measures and counts: the element's outline.
constexpr int32_t kOutlineCategory = 2;
// The text of an unset value, and the undo step of an added swatch.
constexpr int32_t kUnsetList = 3002;
constexpr int32_t kUnsetItem = 1;
constexpr int32_t kSwatchStepNames = 2412;
constexpr int32_t kStepAddSwatch = 5;
constexpr int32_t kUndoSwatchAddedKind = 1001;
constexpr int32_t kAlertDroppedNameInUse = 721;
// Clipping-mask modes: 1 the mask's fill rule counts, 2 the mask strokes its
// path and is never filled.
constexpr int32_t kMaskUsesFillRule = 1;
constexpr int32_t kMaskStrokes = 2;
constexpr double kMiterMinimum = 1;
constexpr double kMiterMaximum = 500;
constexpr int32_t kMiterDecimals = 4;
constexpr double kMiterShownUnpainted = 4;
constexpr double kWeightMaximum = 1000;
constexpr int32_t kKindIconImage = 6109;
// In the cap and join tables the index of an image is also the value stored in the style: button 2
// stands for cap 2 or join 2. The fill-rule table does not follow this; its first button stands
// for rule 1.
constexpr int32_t kCapImages[3] = {14301, 14311, 14321};
constexpr int32_t kJoinImages[3] = {14331, 14341, 14351};
constexpr int32_t kFillRuleImages[2] = {14361, 14371};
constexpr int32_t kCapHelp[3] = {11, 12, 13};
constexpr int32_t kJoinHelp[3] = {14, 15, 16};
constexpr int32_t kFillRuleHelp[2] = {24, 25};

void Enable(std::initializer_list<CPane*> panes, bool on) {
  for (CPane* p : panes)
    if (p != nullptr) p->SetEnabled(on);
}
bool On(XButton* b) { return b->GetValue() != 0; }
// A NaN on either side counts as a difference, even against another NaN, so StoreDouble writes it
// and reports a change each time.
bool Differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }
// Writes only when the value differs and answers whether it wrote, so that ApplyToElement can
// combine the answers into its own result.
template <typename T>
bool Store(T* target, T value) {
  if (*target == value) return false;
  *target = value;
  return true;
}
bool StoreDouble(double* target, double value) {
  if (!Differs(*target, value)) return false;
  *target = value;
  return true;
}
// Places inside the tab (its own coordinates, as MoveTo takes them).
int32_t Left(CPane* p) {
  int32_t h = 0;
  p->GetPosition(&h, nullptr);
  return h;
}
int32_t Right(CPane* p) { return Left(p) + p->GetWidth(); }
int32_t Top(CPane* p) {
  int32_t v = 0;
  p->GetPosition(nullptr, &v);
  return v;
}

// The paint types with the stroke or the fill part turned on or off (the
// special paint types stay as they are).
PenPaintType WithStroke(PenPaintType t, bool on) {
  // The plain types are treated as one bit per part within the range from kPaintNothing to
  // kPaintFillAndStroke. Setting or clearing a bit on a type outside that range would turn a
  // special type into an unrelated one, so it is returned untouched.
  if (t < kPaintNothing || t > kPaintFillAndStroke) return t;
  return on ? (t | kPaintStroke) : (t & ~kPaintStroke);
}
PenPaintType WithFill(PenPaintType t, bool on) {
  if (t < kPaintNothing || t > kPaintFillAndStroke) return t;
  return on ? (t | kPaintFill) : (t & ~kPaintFill);
}
// Both tests compare with exact types, so a special paint type answers false to each and is shown
// with the stroke and fill boxes off.
bool TypeStrokes(PenPaintType t) { return t == kPaintStroke || t == kPaintFillAndStroke; }
bool TypeFills(PenPaintType t) { return t == kPaintFill || t == kPaintFillAndStroke; }

// A paint nobody chose yet: none, or the default colour (Gray, value 0, no
// names). A gradient is always a choice.
bool IsUnchosenPaint(const xGradient_or_xColor* paint) {
  if (paint == nullptr) return true;
  if (paint->itsGradient != nullptr) return false;
  if (paint->itsColor == nullptr) return true;
  const xColorObj plain;
  return paint->itsColor->IsEqual(&plain, true);
}

// A colour with no ink anywhere: printed, it leaves the paper.
bool IsPaperWhite(const xGradient_or_xColor* paint) {
  // A missing paint, a gradient and a paint without a colour all answer false, so none of them can
  // raise the overprint warning.
  return paint != nullptr && paint->itsGradient == nullptr && paint->itsColor != nullptr &&
         paint->itsColor->IsUniformInkLevel(0);
}

}  // namespace

int32_t PathPointCountOf(int32_t segments, bool closed) {
  // An open path has one more point than it has segments: 3 segments give 4 points open and 3
  // closed. Without this check an open path with no segments would count as 1 point.
  if (segments <= 0) return 0;
  return closed ? segments : segments + 1;
}

// Builds the rows from top to bottom. Many controls are created at a provisional place, measured
// once their text has given them a width, and then moved, so later positions depend on controls
// that already exist and the order of the steps matters.
XTabPath::XTabPath(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing)
    : XElTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  // The short names hold the spacing for this control size. Each row from C to row7 starts rs + eh
  // below the row before it.
  const int32_t cs = itsControlSize;
  const int32_t rs = GetRowSpacing(cs), eh = GetEditTextHeight(cs), mh = GetPaneMarginH(cs);
  const int32_t mv = GetPaneMarginV(cs), lg = GetLabelFieldGap(cs), sg = GetSmallGapH(cs);
  const int32_t cg = GetControlGapH(cs), gs = GetGroupSpacingH(cs);
  const int32_t W = width;
  itsScratch.SetUnlockedCopies(true);

  // Captions are created at left 0 because their width depends on the text; each caller moves its
  // caption once the neighbouring position is known.
  auto caption = [&](int32_t item, int32_t top) {
    return NewStringText(this, kCaptionWidth, kPathTitles, item, 0, top, cs, kAlignRight, true, kSizeFollowsLeft);
  };
  auto box = [&](int32_t item, CommandNumber command, int32_t left, int32_t top) {
    return NewCheckBox(this, 1, kPathTitles, item, command, cs, left, top, kSizeFollowsLeft);
  };
  // Lifts or lowers the segment buttons relative to the row top. With an edit height of 19 this is
  // (13 - 19) / 2 = -3, so the buttons begin three pixels above the row.
  const int32_t segmentDrop = (13 - eh) / 2;
  // A group of segment buttons side by side, overlapping by one pixel.
  auto segments = [&](XIconTextButton** out, int32_t count, CommandNumber first, const int32_t* images,
                      int32_t left, int32_t top) {
    for (int32_t i = 0; i < count; ++i) {
      // Button i sends the command first + i, which lets DoCommand recover the index by
      // subtracting the first command.
      auto* b = new XIconTextButton(this, this, kButtonToggle, kBezelFlatFramed, 0, 0, first + i, images[i], 0, 0, 0,
                                    kSegmentWidth, eh, left + i * (kSegmentWidth - 1), top + segmentDrop,
                                    kSizeFollowsLeft, kSizeFollowsTop, 8, 0, false, false, cs);
      b->SetCornerStyle(i == 0 ? 2 : i == count - 1 ? 3 : 4);
      out[i] = b;
    }
  };
  // Settings common to the weight and miter pop-ups; each takes a copy and fills in only its own
  // position.
  ArrowPopupArgs preset;
  preset.enclosure = this;
  preset.supervisor = this;
  preset.width = kPresetSide;
  preset.height = kPresetSide;
  preset.bezelMode = kBezelFlat;
  preset.horizontalSizing = kSizeFollowsLeft;
  preset.verticalSizing = kSizeFollowsTop;
  preset.controlSize = cs;

  // 1. The right column of the arrow buttons and the automatic state.
  const int32_t R = W - mh - kPresetSide - 1;

  // 2. Row 1: visible, Closed.
  const int32_t y1 = mv - 1;
  itsVisibleBox = box(4, kPathVisibleBoxCommand, mh, y1);
  // The automatic state stands in the right column, moved left as far as
  // its longer text needs; the pop-up takes what room is left up to its
  // width, so that its caption never runs over the visible box.
  itsClosedStateLabel = NewStringText(this, kCaptionWidth, kPathTitles, 20, R, y1, kControlSizeMini, kAlignLeft,
                                      true, kSizeFollowsLeft);
  // The label is created with text 20 and later gets text 19, so its width has to be kept before
  // the text changes. ShowElementInfo switches between these same two texts.
  const int32_t openWidth = itsClosedStateLabel->GetWidth();
  itsClosedStateLabel->SetTextFromResource(kPathTitles, 19);
  itsClosedStateLabel->FitSizeToText(false, 0);
  // Reserves room for the wider of the two texts. With W 300, mh 10, R 277 and text widths 40 and
  // 50 the label starts at min(277, 240) = 240; two short texts would leave it at R.
  const int32_t stateLeft = std::min(R, W - mh - std::max(openWidth, itsClosedStateLabel->GetWidth()));
  itsClosedStateLabel->MoveTo(stateLeft, y1, false);
  itsClosedLabel = caption(7, y1);
  const int32_t popupRight = stateLeft - GetLabelFieldGap(kControlSizeMini);
  const int32_t room = popupRight - (Right(itsVisibleBox) + gs + itsClosedLabel->GetWidth() + cg);
  // Room of 140 is used as it is, 250 is cut to 200 and anything under 60 becomes 60. The right
  // edge stays at popupRight, so a change in width moves the left edge, from which the caption is
  // then placed.
  const int32_t popupWidth = std::clamp(room, kClosedPopupMinimum, kClosedPopupWidth);
  itsClosedPopup = new XNoTitlePopupPane(kPathClosedMenu, this, this, popupWidth, GetPopupButtonHeight(cs),
                                         popupRight - popupWidth, y1 - 2, 0, 0, cs, kSizeFollowsLeft,
                                         kSizeFollowsTop);
  itsClosedLabel->MoveTo(Left(itsClosedPopup) - cg - itsClosedLabel->GetWidth(), y1, false);

  // 3. Rows 2 and 3: the well, the stroke and fill boxes, their paints.
  const int32_t C = y1 + rs + eh;
  const int32_t D = C + rs + eh;
  // Spans rows 2 and 3 with 8 pixels to spare. As the well starts at C - 7, it reaches seven
  // pixels above row C and ends one pixel below the edit height of row D.
  const int32_t side = rs + 2 * eh + 8;
  itsPaintWell = new XColor2Well(this, this, side, side, mh, C - 7, kSizeFollowsLeft, kSizeFollowsTop);
  // The well reports each part through its own commands. DoCommand handles the two drop commands
  // itself, while the two double-click commands fall through to the supervisor.
  itsPaintWell->SetDropCommand(kPathStrokeDropCommand);
  itsPaintWell->SetDoubleClickCommand(kPathStrokeDoubleClickCommand);
  itsPaintWell->SetSecondDropCommand(kPathFillDropCommand);
  itsPaintWell->SetSecondDoubleClickCommand(kPathFillDoubleClickCommand);
  itsStrokeBox = box(22, kPathStrokeBoxCommand, mh + side + lg, C);
  itsFillBox = box(23, kPathFillBoxCommand, mh + side + lg, D);
  // Starts the icon column after the wider of the two boxes, so that the stroke and fill icons
  // line up whatever the length of their titles.
  const int32_t iconLeft = std::max(Right(itsStrokeBox), Right(itsFillBox)) + lg;
  const int32_t iconDrop = (kKindIconSide - eh) / 2 - 1;
  const int32_t nameLeft = iconLeft + kKindIconSide + 3;
  // Keeps the width positive when long box titles leave no room for the names.
  const int32_t nameWidth = std::max(1, W - mh - nameLeft);
  auto kindIcon = [&](int32_t top) {
    return new XIconTextButton(this, this, kButtonPush, kBezelNone, 0, 0, 0, kKindIconImage, 0, 0, 0, kKindIconSide,
                               kKindIconSide, iconLeft, top + iconDrop, kSizeFollowsLeft, kSizeFollowsTop, 8, 0,
                               false, false, cs);
  };
  auto nameLabel = [&](int32_t top) {
    XStringText* l = NewStringText(this, nameWidth, kUnsetList, kUnsetItem, nameLeft, top, kControlSizeMini,
                                   kAlignLeft, false, kSizeStretches);
    l->SetWrapToWidth(nameWidth);
    return l;
  };
  itsStrokeKindIcon = kindIcon(C);
  itsFillKindIcon = kindIcon(D);
  itsStrokeNameLabel = nameLabel(C);
  itsFillNameLabel = nameLabel(D);

  // 4. Row 4: the overprint boxes and the fill rule.
  const int32_t E = D + rs + eh;
  itsOverprintStrokeBox = box(8, kPathOverprintStrokeCommand, mh, E);
  // Placed at the left margin only so that its width can be measured; it moves once the gap P is
  // known.
  itsOverprintFillBox = box(21, kPathOverprintFillCommand, mh, E);
  // Splits the free space of the row into two equal gaps, one on each side of the fill overprint
  // box. With W 300, mh 10, gs 12 and box widths 80 and 70, P is (300 - 54 - 70 - 90 - 12) / 2 =
  // 37.
  const int32_t P = (W - 2 * kSegmentWidth - itsOverprintFillBox->GetWidth() -
                     (mh + itsOverprintStrokeBox->GetWidth()) - gs) /
                    2;
  itsOverprintFillBox->MoveTo(Right(itsOverprintStrokeBox) + P, E, false);
  // The order is fixed by the other methods: button 0 is even-odd and stands for a stored fill
  // rule of 1, button 1 is non-zero and stands for 0. Swapping them here alone would make
  // ShowPaintStyle and ApplyToElement work with the wrong rule.
  const CommandNumber ruleCommands[2] = {kPathFillRuleEvenOddCommand, kPathFillRuleNonZeroCommand};
  for (int32_t i = 0; i < 2; ++i) {
    auto* b = new XIconTextButton(this, this, kButtonToggle, kBezelFlatFramed, 0, 0, ruleCommands[i],
                                  kFillRuleImages[i], 0, 0, 0, kSegmentWidth, eh,
                                  Right(itsOverprintFillBox) + P + i * (kSegmentWidth - 1), E + segmentDrop,
                                  kSizeFollowsLeft, kSizeFollowsTop, 8, 0, false, false, cs);
    b->SetHelpTextFromResource(kPathTitles, kFillRuleHelp[i]);
    b->SetCornerStyle(i == 0 ? 2 : 3);
    itsFillRuleButtons[i] = b;
  }

  // 5. Rows 5 and 6: caps and weight, joins and miter.
  const int32_t F = E + rs + eh;
  const int32_t G = F + rs + eh;
  itsCapLabel = caption(17, F);
  itsJoinLabel = caption(18, G);
  // The common right edge of both captions. The button groups start lg after it, so the cap and
  // join rows align although their captions differ in width.
  const int32_t L = mh + std::max(itsCapLabel->GetWidth(), itsJoinLabel->GetWidth());
  itsCapLabel->MoveTo(L - itsCapLabel->GetWidth(), F, false);
  itsJoinLabel->MoveTo(L - itsJoinLabel->GetWidth(), G, false);
  segments(itsCapButtons, 3, kPathCapFirstCommand, kCapImages, L + lg, F);
  segments(itsJoinButtons, 3, kPathJoinFirstCommand, kJoinImages, L + lg, G);
  for (int32_t i = 0; i < 3; ++i) {
    itsCapButtons[i]->SetHelpTextFromResource(kPathTitles, kCapHelp[i]);
    itsJoinButtons[i]->SetHelpTextFromResource(kPathTitles, kJoinHelp[i]);
  }
  // Places a row from right to left. The field is created first so that its total width can be
  // asked, then set to end sg before the pop-up column; the caption is placed last, from the
  // field's final left edge.
  auto valueRow = [&](int32_t captionItem, int32_t liveTitle, int32_t top, XStringText** label, XLiveText** field) {
    *field = NewLiveText(this, kFieldWidth, kPathTitles, liveTitle, 0, top, cs);
    (*field)->PlaceWithButton(R - sg - (*field)->GetTotalWidth(), top, false);
    *label = caption(captionItem, top);
    (*label)->MoveTo(Left(*field) - sg - lg - (*label)->GetWidth(), top, false);
  };
  valueRow(2, 3, F, &itsWeightLabel, &itsWeightField);
  valueRow(9, 10, G, &itsMiterLabel, &itsMiterField);
  ArrowPopupArgs weight = preset;
  weight.h = R;
  weight.v = F + 1;
  itsWeightPopup = new XStrokesPopupPane(false, false, weight);
  ArrowPopupArgs miter = preset;
  miter.h = R;
  miter.v = G + 1;
  itsMiterPopup = new XMiterLimitPopupPane(miter);

  // 6. Row 7: the points and the painted size.
  const int32_t row7 = G + rs + eh;
  itsPointsLabel = NewStringText(this, kCaptionWidth, kUnsetList, kUnsetItem, mh, row7, kControlSizeMini,
                                 kAlignLeft, true, kSizeFollowsLeft);
  itsSizeLabel = NewStringText(this, kCaptionWidth, kUnsetList, kUnsetItem, 0, row7, kControlSizeMini, kAlignRight,
                               true, kSizeFollowsLeft);
  // Fixes the label's right edge at W - gs. ShowElementInfo reads that edge back and keeps it when
  // the text changes.
  itsSizeLabel->MoveTo(W - gs - itsSizeLabel->GetWidth(), row7, false);

  // 7. The presets and their fields.
  itsWeightPopup->SetValueField(itsWeightField);
  itsMiterPopup->SetValueField(itsMiterField);
  itsWeightField->SetUnitLabelMode(true);
  itsWeightField->SetRange(0, 0, 0, kWeightMaximum);
  itsMiterField->SetRange(0, 0, kMiterMinimum, kMiterMaximum);
  itsMiterField->SetDecimals(kMiterDecimals, 0);
}

XTabPath::~XTabPath() = default;

// Answers null when there is no sub-pane or when it is of another class, so callers have to test
// the result.
XSeTabPath* XTabPath::GetSetkaTab() const { return dynamic_cast<XSeTabPath*>(itsSubPane); }

// Prefers the element the inspector holds over the working one passed in. It falls back to the
// working element when the supervisor is not an inspector or inspects nothing, so the answer is
// null only if working is null too.
const XElement* XTabPath::InspectedInDocument(const XElement* working) const {
  auto* inspector = dynamic_cast<XElemDialoging*>(GetSupervisor());
  XElement* inspected = inspector != nullptr ? inspector->GetInspectedElement() : nullptr;
  return inspected != nullptr ? inspected : working;
}

// Works out the flags first, because both copies are cut down according to them. An open flag
// tells whether a part can be shown, an own flag whether it may be changed here. With no source or
// no flags nothing is written; a and b may each be null, as when DoCommand needs only the flags.
void XTabPath::ComputeEditability(const XElement* e, const xPaintStyleObject* source, xPaintStyleObject* a,
                                  xPaintStyleObject* b, EditabilityFlags* f) {
  if (source == nullptr || f == nullptr) return;
  // 1.
  *f = EditabilityFlags{1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
  if (e == nullptr || e->IsRasterImage()) {
    *f = EditabilityFlags{};
  } else {
    // 2. What a group parent governs is not the element's own; what a
    // group's members do not share cannot be shown at all.
    auto part = [&](bool governed, bool shared, int32_t* open, int32_t* own) {
      // Governing is tested first and clears only the own flag. A parent that governs the stroke
      // attributes leaves strokeOpen 1 and strokeOwn 0, so the stroke box shows its state but is
      // disabled. A group whose members differ gets 0 for both, and copy A then loses its stroke.
      if (governed) {
        *own = 0;
      } else if (e->IsGroup() && !shared) {
        *open = 0;
        *own = 0;
      }
    };
    part(e->GetGroupSharingStrokeAttributes(), e->SharesStrokeAttributes(), &f->strokeOpen, &f->strokeOwn);
    part(e->GetGroupSharingStrokeColor(), e->SharesStrokeColor(), &f->strokePaintOpen, &f->strokePaintOwn);
    part(e->GetGroupSharingFillAttributes(), e->SharesFillAttributes(), &f->fillOpen, &f->fillOwn);
    part(e->GetGroupSharingFillColor(), e->SharesFillColor(), &f->fillPaintOpen, &f->fillPaintOwn);
    // 3.
    f->styleEnabled = TypeStrokes(source->itsPaintType) || itsClipMode == kMaskStrokes ? 1 : 0;
    f->locked = e->IsEditLocked() ? 1 : 0;
    // A stroke style governed by a parent is presented like an edit lock: the controls are
    // disabled, but the locked flag makes the weight and miter fields draw as enabled.
    if (e->GetGroupSharingStrokeStyle()) {
      f->styleEnabled = 0;
      f->locked = 1;
    } else if (e->IsGroup()) {
      // For a group, sharing replaces the paint type test above. A group that paints no stroke
      // itself still has its style enabled when its members share one.
      f->styleEnabled = e->SharesStrokeStyle() ? 1 : 0;
    }
  }
  // 4. Copy A: what can be shown of what the element paints.
  xPaintStyleObject copyA(source);
  if (f->strokeOpen == 0) copyA.itsPaintType = WithStroke(copyA.itsPaintType, false);
  // A mask that strokes its path loses the fill part here whatever its paint type says, so the
  // fill box, fill overprint and fill rule are shown as unpainted.
  if (f->fillOpen == 0 || itsClipMode == kMaskStrokes) copyA.itsPaintType = WithFill(copyA.itsPaintType, false);
  if (a != nullptr) *a = copyA;
  // 5. Copy B: a group whose members share a paint but not the attributes
  // shows that paint.
  if (b != nullptr) {
    *b = copyA;
    if (e != nullptr && !e->IsRasterImage()) {
      // With mixed stroke attributes strokeOpen is 0 and copy A has lost the stroke; here copy B
      // gets it back. The well and the paint name, drawn from B, then show the common colour while
      // the stroke box, drawn from A, stays off.
      if (!e->GetGroupSharingStrokeColor() && e->SharesStrokeColor() && !e->SharesStrokeAttributes())
        b->itsPaintType = WithStroke(b->itsPaintType, true);
      if (!e->GetGroupSharingFillColor() && e->SharesFillColor() && !e->SharesFillAttributes())
        b->itsPaintType = WithFill(b->itsPaintType, true);
    }
  }
}

void XTabPath::ShowPaintName(XStringText* label, XIconTextButton* icon, const xGradient_or_xColor* paint, bool own) {
  // ShowPaintStyle passes null for a part that is not painted, which leads to the unset text and a
  // hidden icon, as does a paint holding neither a colour nor a gradient. The own argument changes
  // only whether label and icon are enabled, not what they show.
  if (paint != nullptr && (paint->itsColor != nullptr || paint->itsGradient != nullptr)) {
    xCFStringHandler name;
    paint->GetLabelOrDescription(&name, false);
    label->SetText(&name);
    label->SetHelpText(&name);
    label->SetEnabled(own);
    icon->SetIcons(paint->GetIconID(), 0, 0, 0);
    icon->Show();
    icon->SetEnabled(own);
  } else {
    label->SetTextFromResource(kUnsetList, kUnsetItem);
    label->SetEnabled(false);
    icon->Hide();
    icon->SetEnabled(false);
  }
}

// Updates the controls without writing to the element. The well and the paint names come from copy
// B, everything else from copy A. If either copy is null the display and the remembered flags stay
// as they were.
void XTabPath::ShowPaintStyle(const XElement*, const xPaintStyleObject* a, const xPaintStyleObject* b,
                              const EditabilityFlags& f) {
  if (a == nullptr || b == nullptr) return;
  itsShownFlags = f;
  // 1. The well.
  if (b->itsStrokePaint != nullptr) itsPaintWell->SetPaint(b->itsStrokePaint, 1);
  // Paints are loaded even for a part that is switched off, since the well is where ApplyToElement
  // later reads them from.
  if (b->itsFillPaint != nullptr) itsPaintWell->SetSecondPaint(b->itsFillPaint);
  if (TypeStrokes(b->itsPaintType) || TypeFills(b->itsPaintType)) {
    itsPaintWell->SetTwoPaintMode(b->itsPaintType);
    itsPaintWell->SetPartsEnabled(f.strokePaintOwn, f.fillPaintOwn);
    itsPaintWell->SetEnabled(true);
  } else {
    itsPaintWell->SetTwoPaintMode(kPaintNothing);
    itsPaintWell->SetEnabled(false);
  }
  // 2.
  itsStrokeBox->SetEnabled(f.strokeOwn != 0);
  itsFillBox->SetEnabled(f.fillOwn != 0 && itsClipMode != kMaskStrokes);
  // 3. The paints' names and kinds.
  ShowPaintName(itsStrokeNameLabel, itsStrokeKindIcon, TypeStrokes(b->itsPaintType) ? b->itsStrokePaint : nullptr,
                f.strokePaintOwn != 0);
  ShowPaintName(itsFillNameLabel, itsFillKindIcon, TypeFills(b->itsPaintType) ? b->itsFillPaint : nullptr,
                f.fillPaintOwn != 0);
  // 4. What A paints.
  const bool strokes = TypeStrokes(a->itsPaintType);
  const bool fills = TypeFills(a->itsPaintType);
  itsStrokeBox->SetValue(strokes ? 1 : 0);
  itsFillBox->SetValue(fills ? 1 : 0);
  // A part that is off shows no overprint even if the style keeps the flag. ApplyToElement writes
  // the flag only for a painted part, so the kept value is not overwritten by the empty box.
  itsOverprintStrokeBox->SetValue(strokes && a->itsOverprintStroke != 0 ? 1 : 0);
  itsOverprintStrokeBox->SetEnabled(strokes && f.strokePaintOwn != 0);
  itsOverprintFillBox->SetValue(fills && a->itsOverprintFill != 0 ? 1 : 0);
  itsOverprintFillBox->SetEnabled(fills && f.fillPaintOwn != 0);
  UpdateOverprintWarnings(strokes || fills ? a : nullptr);
  // 5. The stroke style.
  const bool styleOn = f.styleEnabled != 0;
  const int32_t drawsEnabled = f.locked != 0 ? 1 : 0;
  // The two conditions can differ. A mask that strokes its path has an enabled style without a
  // stroke in its paint type, and a stroke whose style a parent governs has values to show but
  // disabled controls.
  if (strokes || styleOn) {
    Enable({itsCapLabel, itsJoinLabel, itsCapButtons[0], itsCapButtons[1], itsCapButtons[2], itsJoinButtons[0],
            itsJoinButtons[1], itsJoinButtons[2], itsWeightLabel, itsWeightField, itsWeightPopup},
           styleOn);
    for (int32_t i = 0; i < 3; ++i) {
      itsJoinButtons[i]->SetValue(a->itsLineJoin == i ? 1 : 0);
      itsCapButtons[i]->SetValue(a->itsLineCap == i ? 1 : 0);
    }
    itsMiterField->SetRange(0, 0, kMiterMinimum, kMiterMaximum);
    itsMiterField->SetDecimals(kMiterDecimals, 0);
    itsMiterField->SetValue(true, a->itsMiterLimit);
    // The miter limit can be edited only with join 0, so choosing join 1 or 2 disables its
    // caption, field and pop-up while the rest of the style stays enabled.
    Enable({itsMiterLabel, itsMiterField, itsMiterPopup}, styleOn && a->itsLineJoin == 0);
    itsMiterField->SetDrawsEnabled(drawsEnabled);
    itsWeightField->SetRange(0, 0, 0, kWeightMaximum);
    itsWeightField->SetValue(true, a->itsThickness);
    itsWeightField->SetDrawsEnabled(drawsEnabled);
  } else {
    Enable({itsCapLabel, itsJoinLabel, itsCapButtons[0], itsCapButtons[1], itsCapButtons[2], itsJoinButtons[0],
            itsJoinButtons[1], itsJoinButtons[2], itsWeightLabel, itsWeightField, itsWeightPopup, itsMiterLabel,
            itsMiterField, itsMiterPopup},
           false);
    for (int32_t i = 0; i < 3; ++i) {
      itsJoinButtons[i]->SetValue(0);
      itsCapButtons[i]->SetValue(0);
    }
    // With no stroke to describe, the field shows 4 instead of the style's own limit, while the
    // weight field keeps the real thickness. ApplyToElement skips the stroke style of an element
    // that paints no stroke, so this 4 is not stored there.
    itsMiterField->SetValue(true, kMiterShownUnpainted);
    itsWeightField->SetValue(true, a->itsThickness);
  }
  // 6. The fill rule.
  if (fills || itsClipMode == kMaskUsesFillRule) {
    itsFillRuleButtons[0]->SetValue(a->itsFillRule == 1 ? 1 : 0);
    itsFillRuleButtons[1]->SetValue(a->itsFillRule == 0 ? 1 : 0);
    Enable({itsFillRuleButtons[0], itsFillRuleButtons[1]}, f.fillOwn != 0);
  } else {
    itsFillRuleButtons[0]->SetValue(0);
    itsFillRuleButtons[1]->SetValue(0);
    Enable({itsFillRuleButtons[0], itsFillRuleButtons[1]}, false);
  }
  // 7. The Path setka tab decides from A whether the pen thickness law can
  // be edited.
  if (XSeTabPath* setka = GetSetkaTab()) setka->UpdatePenThickChanger(a);
}

// An ink-free colour set to overprint removes nothing beneath it, so the part disappears in print;
// its overprint box is highlighted as a warning. A null style, passed when copy A paints neither
// part, clears both highlights.
void XTabPath::UpdateOverprintWarnings(const xPaintStyleObject* style) {
  auto warn = [](XCheckBox* box, bool painted, const xGradient_or_xColor* paint, int32_t overprint) {
    if (painted && overprint != 0 && IsPaperWhite(paint)) box->SetDefaultHighlight();
    else box->ClearHighlight();
  };
  if (style == nullptr) {
    itsOverprintStrokeBox->ClearHighlight();
    itsOverprintFillBox->ClearHighlight();
    return;
  }
  warn(itsOverprintStrokeBox, style->PaintsStroke(), style->itsStrokePaint, style->itsOverprintStroke);
  warn(itsOverprintFillBox, style->PaintsFill(), style->itsFillPaint, style->itsOverprintFill);
}

// Collects the painted bounds in a way that depends on the kind of element: text joins all its
// outline paths, a group asks its members, and anything else uses its first outline path. Only
// that last case, raster images excluded, has a point count.
void XTabPath::ShowElementInfo(const XElement* e) {
  const int32_t unit = GetSetkaTabLengthUnit();
  const int32_t decimals = setka_changer::GetChangerDecimals();
  xBoundsRect bounds;
  SetBoundsRectEmpty(&bounds);
  // Kept apart from the rectangle so that an element without painted bounds goes to the other size
  // text below.
  bool hasBounds = false;
  const SplinePoints* outline = nullptr;
  bool counts = false;  // the points of the outline are shown
  itsClosedStateLabel->Hide();
  if (e != nullptr) {
    auto add = [&](SplinePoints* p) {
      if (p == nullptr) return;
      // Paths without bounds or with empty ones are left out, so they neither stretch the union
      // nor set hasBounds.
      if (xBoundsRect* r = p->GetPaintBounds(); r != nullptr && !IsBoundsRectEmpty(r, 0)) {
        UnionBoundsRects(&bounds, r, &bounds);
        hasBounds = true;
      }
    };
    if (e->IsText()) {
      // Each call hands in the path found last to get the one after it; null ends the walk.
      for (SplinePoints* p = e->FindNextPathOfCategory(kOutlineCategory, nullptr, nullptr); p != nullptr;
           p = e->FindNextPathOfCategory(kOutlineCategory, p, nullptr))
        add(p);
    } else if (e->IsGroup()) {
      // The members are asked through the inspected element in the document, as ApplyToElement
      // does for a group's sharing.
      const XElement* inDocument = InspectedInDocument(e);
      inDocument->UnionMembersPaintedBounds(&bounds, inDocument);
      hasBounds = !IsBoundsRectEmpty(&bounds, 0);
    } else {
      SplinePoints* first = e->FindNextPathOfCategory(kOutlineCategory, nullptr, nullptr);
      add(first);
      outline = first;
      counts = !e->IsRasterImage();
      const bool plain =
          !e->IsRasterImage() && e->GetLineSetMode() == 0 && !e->IsRefractionFont() && !e->IsScreenObject();
      // 2. The automatic Closed state says what the path turned out to be.
      if (plain && first != nullptr && e->Closed == -1) {
        itsClosedStateLabel->SetTextFromResource(kPathTitles, first->IsClosed(0) != 0 ? 19 : 20);
        itsClosedStateLabel->FitSizeToText(false, 0);
        itsClosedStateLabel->Show();
      }
    }
  }
  // 3. The painted size.
  xCFStringHandler size;
  size.SetResString(kPathTitles, 5);
  size.AppendSpace();
  if (hasBounds)
    size.AppendMeasurePair(unit, decimals, true, 2, false, bounds.right - bounds.left, bounds.bottom - bounds.top);
  else
    size.AppendMeasurePair(unit, decimals, true, 2, true, 0, 0);
  // The edge has to be read before the text changes, because fitting changes the width. With an
  // edge at 290 and a new width of 110 the label moves to 180.
  const int32_t sizeRight = Right(itsSizeLabel);
  itsSizeLabel->SetText(&size);
  itsSizeLabel->FitSizeToText(false, 0);
  itsSizeLabel->MoveTo(sizeRight - itsSizeLabel->GetWidth(), Top(itsSizeLabel), false);
  // 4. The number of path points, counted from the computed path itself:
  // a closed path's segments include its closing one.
  xCFStringHandler points;
  points.SetResString(kPathTitles, 6);
  points.AppendSpace();
  const int32_t count =
      counts && outline != nullptr ? PathPointCountOf(outline->GetSegmentCount(0), outline->IsClosed(0) != 0) : 0;
  // An outline with no segments is shown as 0, whereas an element whose points are not counted
  // gets the unset text.
  if (counts && outline != nullptr)
    points.AppendNumber(0, true, count);
  else
    points.AppendResString(kUnsetList, kUnsetItem);
  itsPointsLabel->SetText(&points);
  itsPointsLabel->FitSizeToText(false, 0);
}

// Remembers the element, document and mask mode for later commands, then fills every control.
// Without an element the document and mode are cleared as well, so nothing from the previous
// element affects the empty display.
void XTabPath::ReadElement(XElement* e, CDocument* document, int32_t clipMode) {
  SetElement(e);
  itsDocument = e != nullptr ? document : nullptr;
  itsClipMode = e != nullptr ? clipMode : 0;
  // 1.
  xPaintStyleObject source, a, b;
  for (xPaintStyleObject* s : {&source, &a, &b}) {
    s->SetUnlockedCopies(true);
    // Images and the empty tab skip GetEffectivePaintStyle, so they are displayed from this style
    // that paints nothing.
    s->itsPaintType = kPaintNothing;
  }
  if (e != nullptr) {
    // 2.
    itsVisibleBox->SetEnabled(true);
    itsVisibleBox->SetValue(e->visible != 0 ? 1 : 0);
    itsSizeLabel->SetEnabled(true);
    // Neither a raster image nor a group has a closed state to edit here. The pop-up is set to
    // automatic and disabled, and ApplyToElement leaves Closed alone for both.
    if (e->IsRasterImage() || e->IsGroup()) {
      Enable({itsClosedLabel, itsClosedPopup, itsClosedStateLabel, itsPointsLabel}, false);
      itsClosedPopup->SelectItemByCommand(kPathClosedAutomaticItem);
    } else {
      Enable({itsClosedLabel, itsClosedPopup, itsClosedStateLabel, itsPointsLabel}, true);
      itsClosedPopup->SelectItemByCommand(e->Closed == 1   ? kPathClosedItem
                                          : e->Closed == 0 ? kPathOpenItem
                                                           : kPathClosedAutomaticItem);
    }
    if (!e->IsRasterImage()) e->GetEffectivePaintStyle(&source);
  } else {
    // 3.
    itsVisibleBox->SetValue(0);
    Enable({itsVisibleBox, itsClosedLabel, itsClosedPopup, itsClosedStateLabel, itsSizeLabel, itsPointsLabel}, false);
  }
  // 4.
  EditabilityFlags flags;
  ComputeEditability(e, &source, &a, &b, &flags);
  ShowPaintStyle(e, &a, &b, flags);
  ShowElementInfo(e);
  // The unit and decimals are asked again at every fill, so a changed setting appears the next
  // time the tab is read.
  itsWeightField->SetDisplayUnit(GetSetkaTabStrokeUnit(), 1);
  itsWeightField->SetDecimals(setka_changer::GetChangerDecimals(), 1);
}

// Writes the controls into the element and answers whether anything changed; null answers false. A
// raster image takes only its visibility and returns early, and an element without a paint style
// of its own takes only its visibility and, unless it is a group, its closed state.
bool XTabPath::ApplyToElement(XElement* e) {
  if (e == nullptr) return false;
  bool changed = false;
  if (e->IsRasterImage()) return Store<uint8_t>(&e->visible, On(itsVisibleBox) ? 1 : 0);
  // 1. Closed.
  if (!e->IsGroup()) {
    const int32_t item = itsClosedPopup->GetCurrentCommand();
    // Any item other than open or closed is stored as -1, the automatic state.
    const int32_t closed = item == kPathOpenItem ? 0 : item == kPathClosedItem ? 1 : -1;
    changed |= Store(&e->Closed, closed);
  }
  xPaintStyleObject* st = e->itsPaintStyle;
  if (st != nullptr) {
    // 2. Ownership; a group's sharing is asked of the element in the
    // document, whose members are there to be asked.
    const XElement* shared = e->IsGroup() ? InspectedInDocument(e) : e;
    // The same rule as the own flags in ComputeEditability: a part is written only if no parent
    // governs it and, for a group, its members share it. Otherwise a displayed value that belongs
    // elsewhere would be written into this style.
    auto own = [&](bool governed, bool sharedPart) { return !governed && !(e->IsGroup() && !sharedPart); };
    const bool strokeOwn = own(e->GetGroupSharingStrokeAttributes(), shared->SharesStrokeAttributes());
    const bool strokePaintOwn = own(e->GetGroupSharingStrokeColor(), shared->SharesStrokeColor());
    const bool fillOwn = own(e->GetGroupSharingFillAttributes(), shared->SharesFillAttributes());
    const bool fillPaintOwn = own(e->GetGroupSharingFillColor(), shared->SharesFillColor());
    const bool rule = On(itsFillRuleButtons[0]);
    // 3. Stroke attributes.
    if (strokeOwn) {
      // The paint type is updated before the overprint flags and paints are considered, so the
      // PaintsStroke and PaintsFill tests that follow see the state the boxes have just set.
      changed |= Store(&st->itsPaintType, WithStroke(st->itsPaintType, On(itsStrokeBox)));
      if (st->PaintsStroke()) changed |= Store<int32_t>(&st->itsOverprintStroke, On(itsOverprintStrokeBox) ? 1 : 0);
      // A mask in mode 1 uses its fill rule without painting a fill, so the rule is stored here;
      // an element that paints a fill gets it in the next step.
      if (!st->PaintsFill() && itsClipMode == kMaskUsesFillRule) changed |= Store<int32_t>(&st->itsFillRule, rule);
    }
    // 4. Fill attributes.
    if (fillOwn) {
      changed |= Store(&st->itsPaintType, WithFill(st->itsPaintType, On(itsFillBox)));
      if (st->PaintsFill()) {
        changed |= Store<int32_t>(&st->itsOverprintFill, On(itsOverprintFillBox) ? 1 : 0);
        changed |= Store<int32_t>(&st->itsFillRule, rule);
      }
    }
    // 5. The paints.
    if (strokePaintOwn) {
      const xGradient_or_xColor* paint = itsPaintWell->GetPaintObject();
      // A group with one stroke colour but mixed attributes takes the paint whether or not its own
      // type strokes. Otherwise the paint is taken only while a stroke is painted, so a part
      // switched off keeps the paint it had.
      if (!shared->SharesStrokeAttributes() && shared->SharesStrokeColor()) {
        if (!st->IsStrokeEqual(paint, true)) changed |= st->SetStrokePaint(paint, true) != 0;
      } else if (st->PaintsStroke() && !st->IsStrokeEqual(paint, false)) {
        changed |= st->SetStrokePaint(paint, false) != 0;
      }
    }
    if (fillPaintOwn) {
      const xGradient_or_xColor* paint = itsPaintWell->GetSecondPaintObject();
      // The same distinction as for the stroke. The fill part has already been set from its box,
      // so a fill switched on in this pass also receives its paint.
      if (!shared->SharesFillAttributes() && shared->SharesFillColor()) {
        if (!st->IsFillEqual(paint, true)) changed |= st->SetFillPaint(paint, true) != 0;
      } else if (st->PaintsFill() && !st->IsFillEqual(paint, false)) {
        changed |= st->SetFillPaint(paint, false) != 0;
      }
    }
    // 6. The stroke style, where it is drawn: a stroked path, or a mask
    // that strokes its path.
    if (!e->GetGroupSharingStrokeStyle()) {
      const bool drawn =
          e->IsGroup() ? shared->SharesStrokeStyle() : st->PaintsStroke() || itsClipMode == kMaskStrokes;
      if (drawn) {
        // With no button pressed the result is 0. For the caps this is how a click on the pressed
        // button returns the element to cap 0.
        const int32_t join = On(itsJoinButtons[2]) ? 2 : On(itsJoinButtons[1]) ? 1 : 0;
        const int32_t cap = On(itsCapButtons[2]) ? 2 : On(itsCapButtons[1]) ? 1 : 0;
        changed |= Store(&st->itsLineJoin, join);
        changed |= Store(&st->itsLineCap, cap);
        changed |= StoreDouble(&st->itsMiterLimit, itsMiterField->GetValue(nullptr));
        changed |= StoreDouble(&st->itsThickness, itsWeightField->GetValue(nullptr));
      }
    }
  }
  // 7.
  changed |= Store<uint8_t>(&e->visible, On(itsVisibleBox) ? 1 : 0);
  return changed;
}

// Draws from itsScratch instead of the element, so an edit is visible before it has been applied.
// The flags are worked out again because the enabled stroke style depends on the paint type in
// itsScratch.
void XTabPath::Redisplay() {
  xPaintStyleObject a, b;
  a.SetUnlockedCopies(true);
  b.SetUnlockedCopies(true);
  EditabilityFlags flags;
  ComputeEditability(GetElement(), &itsScratch, &a, &b, &flags);
  ShowPaintStyle(GetElement(), &a, &b, flags);
}

// Puts the paint dropped on the well into itsScratch and, if it has a name the document does not
// know, adds it to the swatch list first. False means the drop is abandoned and itsScratch is
// unchanged. An unnamed paint, or a document without a swatch list, skips the list and is taken
// directly.
bool XTabPath::TakeDroppedPaint(CommandNumber command, const EditabilityFlags& f) {
  const bool stroke = command == kPathStrokeDropCommand;
  const XElement* e = GetElement();
  if (e == nullptr || (stroke ? f.strokePaintOpen : f.fillPaintOpen) == 0 || itsDocument == nullptr) return false;
  const XElement* inDocument = InspectedInDocument(e);
  CDocument* owner = inDocument != nullptr ? inDocument->GetDocument() : nullptr;
  if (owner == nullptr || owner->GetWindow() == nullptr) return false;
  const xGradient_or_xColor* well = stroke ? itsPaintWell->GetPaintObject() : itsPaintWell->GetSecondPaintObject();
  if (well == nullptr) return false;
  // Works on a copy, so a new name can be given before the swatch is added.
  xGradient_or_xColor dropped(well, true);
  xCFStringHandler name;
  dropped.GetName(&name);
  auto* swatches = dynamic_cast<XColorsDoc_MixIn*>(itsDocument);
  if (!name.IsEmpty() && swatches != nullptr && swatches->itsSwatches != nullptr) {
    const xGradient_or_xColor* same = swatches->FindSwatchByName(&name);
    // A name not in the list adds a swatch, and a name whose swatch equals the dropped paint adds
    // nothing. A name already used for a different paint needs the user's consent to a unique name
    // and then adds a swatch under it.
    bool add = same == nullptr;
    if (same != nullptr && !same->IsEqual(&dropped, true)) {
      xCFStringHandler unique;
      swatches->MakeUniqueSwatchName(&unique, &dropped);
      // Any answer but 1 abandons the drop before a swatch is added or itsScratch is touched.
      if (RunApplicationAlert(kAlertDroppedNameInUse, &name, &unique, nullptr, true, nullptr) != 1) return false;
      dropped.SetName(&unique);
      add = true;
    }
    if (add) {
      xGradient_or_xColor* swatch = swatches->AddSwatchCopy(&dropped, swatches->itsSelectedSwatch, true);
      if (swatch != nullptr) {
        // The swatch list counts from 1, so 0 remains only if the new swatch is not found. The
        // undo record needs the position the swatch actually received.
        int32_t index = 0;
        for (int32_t i = 1; i <= swatches->itsSwatches->GetCount(); ++i)
          if (swatches->itsSwatches->GetItem(i) == swatch) index = i;
        swatches->RecordSwatchUndoAt(swatch, kUndoSwatchAddedKind, index, 0, kSwatchStepNames, kStepAddSwatch);
        swatches->UpdateListBounds();
        swatches->ScrollToSelectedSwatch();
        swatches->RedrawSwatchList();
        // Puts the new swatch in the well so that the read below picks it up, with its unique name
        // where one was given.
        if (stroke) itsPaintWell->SetPaint(swatch, 1);
        else itsPaintWell->SetSecondPaint(swatch);
      }
    }
  }
  const xGradient_or_xColor* taken = stroke ? itsPaintWell->GetPaintObject() : itsPaintWell->GetSecondPaintObject();
  if (stroke) {
    // The paint is replaced only if it differs from the one itsScratch already holds.
    if (!itsScratch.IsStrokeEqual(taken, true)) itsScratch.SetStrokePaint(taken, true);
  } else if (!itsScratch.IsFillEqual(taken, true)) {
    itsScratch.SetFillPaint(taken, true);
  }
  return true;
}

// Prepares itsScratch for whichever command arrives, handles the commands that affect other
// controls, and lets the supervisor have the rest. The supervisor is told after the controls are
// consistent, since they are what ApplyToElement reads.
bool XTabPath::DoCommand(CommandNumber command, void* argument) {
  CBureaucrat* up = GetSupervisor();
  // Passes the argument along and answers what the supervisor answers. The variant below
  // redisplays first, drops the argument and always answers true.
  auto passOn = [&]() { return up != nullptr ? up->DoCommand(command, argument) : false; };
  auto redisplayAndPassOn = [&]() {
    Redisplay();
    if (up != nullptr) up->DoCommand(command, nullptr);
    return true;
  };
  // The element's effective style is where every command starts from.
  xPaintStyleObject fresh;
  fresh.SetUnlockedCopies(true);
  fresh.itsPaintType = kPaintNothing;
  if (const XElement* e = GetElement(); e != nullptr && !e->IsRasterImage()) e->GetEffectivePaintStyle(&fresh);
  // Replaces whatever the previous command left here, so a change that never reached the element
  // does not carry over into this one.
  itsScratch = fresh;
  itsScratch.SetUnlockedCopies(true);
  EditabilityFlags flags;
  ComputeEditability(GetElement(), &itsScratch, nullptr, nullptr, &flags);

  if (command >= kPathCapFirstCommand && command < kPathCapFirstCommand + 3) {
    // The clicked button toggled itself: pressed again it turns off, and
    // the element gets cap 0.
    for (int32_t i = 0; i < 3; ++i)
      if (kPathCapFirstCommand + i != command) itsCapButtons[i]->SetValue(0);
    // There is no redisplay here because itsScratch still holds the old cap, and showing it would
    // press the old button again.
    return passOn();
  }
  if (command >= kPathJoinFirstCommand && command < kPathJoinFirstCommand + 3) {
    // The redisplay presses the button of the join chosen, so a pressed
    // join button clicked again stays pressed.
    for (int32_t i = 0; i < 3; ++i)
      if (kPathJoinFirstCommand + i != command) itsJoinButtons[i]->SetValue(0);
    // The offset from the first join command is the join value, so the third button gives join 2.
    // The redisplay also enables or disables the miter controls to match.
    itsScratch.itsLineJoin = command - kPathJoinFirstCommand;
    return redisplayAndPassOn();
  }
  switch (command) {
    case kPathOverprintStrokeCommand:
    case kPathOverprintFillCommand:
      // Both boxes are read whichever was clicked, and the redisplay then brings the paper-white
      // warnings up to date.
      itsScratch.itsOverprintStroke = On(itsOverprintStrokeBox) ? 1 : 0;
      itsScratch.itsOverprintFill = On(itsOverprintFillBox) ? 1 : 0;
      return redisplayAndPassOn();
    case kPathStrokeBoxCommand:
    case kPathFillBoxCommand: {
      const bool stroke = On(itsStrokeBox), fill = On(itsFillBox);
      // The type is built from both boxes, but only the part just switched on may borrow a paint.
      // If a path has a red stroke and an unchosen fill, switching the fill on makes the fill red;
      // the redisplay loads it into the well, from which ApplyToElement takes it.
      itsScratch.itsPaintType = stroke && fill ? kPaintFillAndStroke
                                : stroke       ? kPaintStroke
                                : fill         ? kPaintFill
                                               : kPaintNothing;
      // A part switched on over a paint nobody chose takes the other
      // part's paint.
      if (command == kPathFillBoxCommand && fill && IsUnchosenPaint(itsScratch.itsFillPaint) &&
          itsScratch.itsStrokePaint != nullptr)
        itsScratch.ReplacePaint(&itsScratch.itsFillPaint, itsScratch.itsStrokePaint);
      if (command == kPathStrokeBoxCommand && stroke && IsUnchosenPaint(itsScratch.itsStrokePaint) &&
          itsScratch.itsFillPaint != nullptr)
        itsScratch.ReplacePaint(&itsScratch.itsStrokePaint, itsScratch.itsFillPaint);
      return redisplayAndPassOn();
    }
    case kPathFillRuleEvenOddCommand:
      // The clicked button has already toggled itself, and the other takes the opposite state, so
      // exactly one is on. Clicking the lit button therefore switches to the other rule. A
      // redisplay would bring back the old rule, which itsScratch still holds.
      itsFillRuleButtons[1]->SetValue(On(itsFillRuleButtons[0]) ? 0 : 1);
      return passOn();
    case kPathFillRuleNonZeroCommand:
      itsFillRuleButtons[0]->SetValue(On(itsFillRuleButtons[1]) ? 0 : 1);
      return passOn();
    case kPathStrokeDropCommand:
    case kPathFillDropCommand:
      // An abandoned drop changes nothing and goes no further; the next
      // display resets the well.
      if (!TakeDroppedPaint(command, flags)) return true;
      return redisplayAndPassOn();
    default: break;
  }
  // Commands without a case of their own, such as those of the visible box and the well's double
  // clicks, reach the supervisor unchanged.
  return passOn();
}

// Fills the tab again with the document and mask mode remembered from the last ReadElement. For an
// edit-locked element the controls are disabled only after the fill, because ReadElement enables
// controls one by one and would undo an earlier disabling.
void XTabPath::ArrangeForElement() {
  XElement* e = GetElement();
  const bool locked = e != nullptr && e->IsEditLocked();
  // 1.
  if (locked) {
    SetDrawsEnabledAll(1);
  } else {
    // Everything starts enabled and ReadElement then disables what does not apply, so no disabled
    // state is left over from the previous element.
    SetEnabledAll(true);
    SetDrawsEnabledAll(0);
  }
  // 2.
  ReadElement(e, e != nullptr ? itsDocument : nullptr, e != nullptr ? itsClipMode : 0);
  // 3.
  if (locked) SetEnabledAll(false);
  // 4.
  XElTab::ArrangeForElement();
}

// Gives each direct subview the style of the first class in the chain that it matches. A class
// derived from another one listed here has to be tested before it, or it would take the base
// class's style. Views that match none are left as they are.
void XTabPath::ApplyCustomLook() {
  using inspector::ControlStyle;
  const CPtrArray<CView>* views = GetSubviews();
  // The view list counts from 1, and a missing list ends the loop at once.
  for (int32_t i = 1; views != nullptr && i <= views->GetCount(); ++i) {
    auto* p = dynamic_cast<CPane*>(views->GetItem(i));
    if (p == nullptr) continue;
    if (dynamic_cast<XStringText*>(p) != nullptr) inspector::StyleControl(ControlStyle::kStaticText, p);
    else if (dynamic_cast<XLiveText*>(p) != nullptr) inspector::StyleControl(ControlStyle::kEditText, p);
    else if (dynamic_cast<XNoTitlePopupPane*>(p) != nullptr) inspector::StyleControl(ControlStyle::kNoTitlePopup, p);
    else if (dynamic_cast<XArrowPopupPane*>(p) != nullptr) inspector::StyleControl(ControlStyle::kArrowPopup, p);
    else if (dynamic_cast<XCheckBox*>(p) != nullptr) inspector::StyleControl(ControlStyle::kCheckBox, p);
    else if (dynamic_cast<XIconTextButton*>(p) != nullptr) inspector::StyleControl(ControlStyle::kIconButton, p);
    else if (dynamic_cast<XColorWell*>(p) != nullptr) inspector::StyleControl(ControlStyle::kWell, p);
  }
}
