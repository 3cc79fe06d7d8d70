/*
 * Edits an element's frequency modulation, symmetry, numismatic and line-width modulation settings
 * in four panes laid over one another. The constructor builds and links the controls;
 * ArrangeForElement decides from the element's kind, lock and support flags what is enabled,
 * ReadElement copies the element into the controls, and ApplyToElement copies differing values
 * back and reports whether anything changed. Some commands first adjust dependent rows here and
 * then travel on to the supervisor. Flags for support, the extra symmetry levels, the bottom side
 * and the angle field are shared by these steps and mirrored to the setka sub-pane when there is
 * one.
 */
#include "inspector/TabSpecial.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "colour/SwatchWidgets.h"
#include "elements/Element.h"
#include "elements/ElementAngles.h"
#include "inspector/ComputedPopups.h"
#include "inspector/ControlColors.h"
#include "inspector/ElemDialoging.h"
#include "inspector/FrequencyPopups.h"
#include "inspector/LiveText.h"
#include "inspector/PresetPopups.h"
#include "inspector/SetkaChanger.h"
#include "inspector/SetkaTabs.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"
#include "widgets/ValuePopups.h"

SPIRELLE_REGISTER_CLASS(XTabSpecial, XElTab)

namespace {

constexpr int32_t kFieldWidth = 60;
// Upper bound for the width of the start and end size fields; the constructor makes them narrower
// when the row has less room.
constexpr int32_t kSizeFieldLimit = 45;
constexpr int32_t kLabelWidth = 35;
constexpr int32_t kPresetSide = 12;
constexpr int32_t kTypePopupWidth = 32;
// The section buttons in the row, left to right, by section number.
constexpr int32_t kRowOrder[4] = {kSpecialSectionFrequencyModulation, kSpecialSectionSymmetry,
                                  kSpecialSectionLineWidthModulation, kSpecialSectionNumismatics};
// Title and help are text indices in kSpecialTitles, image is an icon number.
struct SectionButton {
  int32_t title, help, image;
};
// Indexed by section number minus one, not by place in the row; kRowOrder does the reordering. The
// order must match that of itsSectionPanes.
constexpr SectionButton kSectionButtons[4] = {{32, 33, 14501}, {34, 35, 14511}, {36, 37, 14531}, {39, 40, 14521}};
// Indexed by the stored start type 0..4. Types 3 and 4 share one image, so the type cannot be
// derived back from the icon.
constexpr int32_t kStartTypeImages[5] = {14401, 14431, 14411, 14421, 14421};
constexpr int32_t kEndTypeImages[5] = {14441, 14471, 14451, 14461, 14461};
constexpr int32_t kNumTypeImages[3] = {15201, 15211, 15211};
// Upper end of the range of the start, end, ignore and flat width fields.
constexpr int32_t kWidthLimit = 16384;

// A value is stored only when it differs; NaN on either side differs.
bool Differs(double a, double b) { return std::isnan(a) || std::isnan(b) || a != b; }
// Returns whether it wrote, so that callers can collect the result into their changed flag. It
// compares with ==, which is why doubles go through StoreDouble.
template <typename T>
bool Store(T* target, T value) {
  if (*target == value) return false;
  *target = value;
  return true;
}
// NaN counts as different even from NaN, so a field holding NaN is stored and reported as a change
// on each apply. Equal ordinary numbers are left untouched.
bool StoreDouble(double* target, double value) {
  if (!Differs(*target, value)) return false;
  *target = value;
  return true;
}
double FieldValue(XLiveText* f) { return f->GetValue(nullptr); }
bool BoxOn(XCheckBox* b) { return b->GetValue() != 0; }
// The current item of a popup as a code from its first item; -1 when it is
// not one of the count items.
int32_t ItemCode(XArrowPopupPane* p, int32_t first, int32_t count) {
  const int32_t c = p->GetCurrentCommand();
  // With first 100 and count 4, command 102 gives code 2, while 99 and 104 both give -1.
  return c >= first && c < first + count ? c - first : -1;
}
// The button's icon and the menu's current item are separate states and must be set together,
// since ApplyToElement reads the type back from the current item. The code has to be one of the
// menu's items; callers check or clamp it first.
void ShowType(XArrowPopupPane* p, int32_t first, int32_t code, int32_t image) {
  p->SetIcons(image, 0, 0, 0);
  p->SelectItemByCommand(first + code);
}
// Null entries are skipped, so a list may name a control that does not exist.
void Enable(std::initializer_list<CPane*> panes, bool on) {
  for (CPane* p : panes)
    if (p != nullptr) p->SetEnabled(on);
}
void ShowPanes(std::initializer_list<CPane*> panes, bool on) {
  for (CPane* p : panes) {
    if (p == nullptr) continue;
    if (on) p->Show();
    else p->Hide();
  }
}
// The left edge from the pane's frame. The layout uses it to place one control to the left of
// another that has already been moved, so the right-hand one must be in its final place first.
int32_t LeftOf(CPane* p) {
  IntRect r;
  p->GetFrame(&r);
  return r.left;
}

}  // namespace

// Sorts an element kind into the sections it may edit. The ranges have gaps that matter: kind 4 is
// not in the first group and 3003 not in the second, so both fall through to the default,
// numismatics with line width. A new kind gets that default too unless it is listed here.
SpecialFamily SpecialFamilyOf(int32_t kind) {
  if ((kind >= 1 && kind <= 3) || (kind >= 5 && kind <= 22) || kind == 99) return SpecialFamily::kAllSections;
  if ((kind >= 1100 && kind <= 1103) || kind == 3001 || kind == 3002 || kind == 3010 || kind == 3011 ||
      kind == 3020 || kind == 3101 || (kind >= 3201 && kind <= 3206))
    return SpecialFamily::kNumismaticsOnly;
  switch (kind) {
    case 2000: case 2001: case 2002: case 5000: case 5100: case 6000: case 6100: case 6200:
      return SpecialFamily::kNone;
    default: return SpecialFamily::kNumismaticsAndLineWidth;
  }
}

// Builds the controls in dependency order: section buttons, panes, the rows of each pane, then
// field ranges and the links from popups to their fields. Captions and buttons are placed by their
// measured widths, so a control must have its final width before its left neighbour is positioned.
XTabSpecial::XTabSpecial(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XElTab(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  const int32_t cs = itsControlSize;
  const int32_t rs = GetRowSpacing(cs), eh = GetEditTextHeight(cs), mh = GetPaneMarginH(cs);
  const int32_t sg = GetSmallGapH(cs), lg = GetLabelFieldGap(cs), cg = GetControlGapH(cs);
  const int32_t gs = GetGroupSpacingH(cs);
  const int32_t W = width;

  // 1-2. The segmented row of section buttons.
  const int32_t buttonHeight = GetTabBarHeight() - 3;
  // The buttons are made in section order, all at the left edge, and only sized to their titles;
  // the loop below puts them in row order once their widths are known.
  for (int32_t i = 0; i < 4; ++i) {
    const SectionButton& s = kSectionButtons[i];
    auto* b = new XIconTextButton(this, this, kButtonToggle, kBezelFlatFramed, kSpecialTitles, s.title,
                                  kSpecialSectionCommandFirst + i, s.image, 0, 0, 0, W / 4, buttonHeight, 0, 4,
                                  kSizeFollowsLeft, kSizeFollowsTop, 8, 0, false, false, cs);
    b->SetHelpTextFromResource(kSpecialTitles, s.help);
    b->SetCornerStyle(4);
    b->FitWidthToTitle(false);
    itsSectionButtons[i] = b;
  }
  int32_t sum = 0;
  for (XIconTextButton* b : itsSectionButtons) sum += b->GetWidth();
  // Spreads the space left over evenly. With W 300 and four buttons of 50, each of the first three
  // grows by (300 - 200 - 3) / 4 = 24 to 74 and they start at 3, 76 and 149, neighbours
  // overlapping by one pixel. The last starts at 222 and is 75 wide, ending at 297.
  const int32_t widen = (W - sum - 3) / 4;
  int32_t x = 3;
  for (int32_t k = 0; k < 4; ++k) {
    XIconTextButton* b = itsSectionButtons[kRowOrder[k] - 1];
    // The two ends of the row get corner styles of their own; the middle buttons keep style 4.
    if (k == 0) b->SetCornerStyle(2);
    if (k == 3) b->SetCornerStyle(3);
    // The last button takes what remains, which absorbs the rounding of the division and the
    // one-pixel overlaps.
    if (k < 3) b->SetSize(b->GetWidth() + widen, b->GetHeight());
    else b->SetSize(W - 3 - x, b->GetHeight());
    b->MoveTo(x, 4, false);
    x += b->GetWidth() - 1;
  }

  // 3. The section panes.
  for (XPane*& pane : itsSectionPanes) {
    // The four panes cover the same area below the button row, so one at a time may be visible;
    // SelectSection sees to that.
    pane = new XPane(this, this, W, height - (eh + 8), 0, eh + 8, kSizeStretches, kSizeFollowsTop);
    pane->SetMouseSensitive(true);
    pane->FitToEnclosureFrame(true, false);
  }
  XPane* fm = itsSectionPanes[0];
  XPane* sym = itsSectionPanes[1];
  XPane* num = itsSectionPanes[2];
  XPane* lw = itsSectionPanes[3];

  // Rows and columns.
  int32_t r[7] = {0};
  // Tops of rows 1 to 6; index 0 is not a row. With a row spacing of 4 and a field height of 19
  // they are 5, 28, 51, 74, 97 and 120.
  r[1] = rs + 1;
  for (int32_t k = 1; k <= 5; ++k) r[k + 1] = r[k] + rs + eh;
  // Columns are laid out from the right: P is the left edge of the preset popups, F that of the
  // standard fields, L the right edge of the captions. With W 300, a margin of 10, sg 4 and lg 6
  // they are 277, 213 and 203.
  const int32_t P = W - mh - 13;
  const int32_t F = P - sg - kFieldWidth;
  const int32_t L = F - sg - lg;
  // Vertical shift of a type popup against its row, negative for tall fields: a height of 19 gives
  // -6 / 2 = -3.
  const int32_t typeDrop = (13 - eh) / 2;

  // The arguments shared by the preset popups; the helper below copies them and fills in the pane
  // and position, so the template itself stays unchanged.
  ArrowPopupArgs preset;
  preset.supervisor = this;
  preset.width = kPresetSide;
  preset.height = kPresetSide;
  preset.bezelMode = kBezelFlat;
  preset.horizontalSizing = kSizeFollowsLeft;
  preset.verticalSizing = kSizeFollowsTop;
  preset.controlSize = cs;
  auto at = [&](XPane* pane, int32_t row) {
    ArrowPopupArgs a = preset;
    a.enclosure = pane;
    a.h = P;
    a.v = row + 1;
    return a;
  };
  // Makes the caption at the left edge first and then moves it, because its right edge has to meet
  // the given column and its width is known only after it exists.
  auto caption = [&](XPane* pane, int32_t text, int32_t row, int32_t rightEdge) {
    XStringText* l = NewStringText(pane, kLabelWidth, kSpecialTitles, text, 0, row, cs, kAlignRight, true,
                                   kSizeFollowsLeft);
    l->MoveTo(rightEdge - l->GetWidth(), row, false);
    return l;
  };
  // A negative left, the default, puts the field directly left of the preset popup column; the
  // size fields pass a position of their own.
  auto field = [&](XPane* pane, int32_t liveTitle, int32_t row, int32_t w = kFieldWidth, int32_t left = -1) {
    XLiveText* f = NewLiveText(pane, w, kSpecialTitles, liveTitle, 0, row, cs);
    f->PlaceWithButton(left < 0 ? P - sg - w : left, row, false);
    return f;
  };
  auto box = [&](XPane* pane, int32_t title, CommandNumber command, int32_t row) {
    return NewCheckBox(pane, 1, title != 0 ? kSpecialTitles : 0, title, command, cs, mh, row, kSizeFollowsLeft);
  };
  auto typePopup = [&](XPane* pane, int16_t menu, int32_t w, int32_t hgt) {
    auto* p = new XArrowPopupPane(menu, kMenuBelowButton, kArrowDown, 1, kArrowRightEnd, true, pane, this,
                                  kButtonPush, kBezelTheme, 0, 0, 0, 0, 0, 0, 0, w, hgt, 0, 0, kSizeFollowsLeft,
                                  kSizeFollowsTop, 8, 0, false, false, cs);
    p->SetCornerStyle(1);
    return p;
  };
  // A type popup and its caption left of the row's caption.
  auto placeType = [&](XArrowPopupPane* p, XStringText* rowCaption, XStringText* typeCaption, int32_t row) {
    // The row caption must already be at its column, as the popup is placed from its left edge and
    // the type caption from the popup's.
    const int32_t right = LeftOf(rowCaption) - gs;
    p->MoveTo(right - p->GetWidth(), row + typeDrop, false);
    if (typeCaption != nullptr) typeCaption->MoveTo(LeftOf(p) - cg - typeCaption->GetWidth(), row, false);
  };
  auto frequency = [](XLiveText* f) {
    f->SetRange(0, 0, 0, 10000);
    f->itsLiveMode = kLiveStepWholeExceptFine;
  };
  auto angle = [](XLiveText* f) {
    f->SetSuffixStyleAKind(1);
    f->SetSuffixStyleA(true);
  };

  // Frequency modulation.
  itsFMBox = box(fm, 2, kSpecialFMBoxCommand, r[1]);
  itsFMFreqLabel = caption(fm, 4, r[1], L);
  itsFMFreqField = field(fm, 5, r[1]);
  itsFMFreqPopup = new XFMFreqsPopupPane(at(fm, r[1]));
  itsFMPhaseLabel = caption(fm, 6, r[2], L);
  itsFMPhaseField = field(fm, 7, r[2]);
  itsFMPhasePopup = new XDegsPopupPane(257, at(fm, r[2]));
  itsFMAmpLabel = caption(fm, 8, r[3], L);
  itsFMAmpField = field(fm, 9, r[3]);
  itsFMAmpPopup = new XFMAmpPopupPane(at(fm, r[3]));

  // Symmetry, three levels of two rows each.
  constexpr int32_t kSymBoxTitles[3] = {3, 60, 61};
  for (int32_t n = 0; n < 3; ++n) {
    const int32_t top = r[1 + 2 * n], second = r[2 + 2 * n];
    // The second and third level boxes send the same command, so its handler in DoCommand has to
    // read both boxes.
    itsSymBoxes[n] = box(sym, kSymBoxTitles[n], n == 0 ? kSpecialSymBoxCommand : kSpecialSymLevelBoxCommand, top);
    itsSymFreqLabels[n] = caption(sym, 10, top, L);
    itsSymFreqFields[n] = field(sym, 11, top);
    itsSymFreqPopups[n] = new XSymFreqsPopupPane(at(sym, top));
    itsSymPhaseLabels[n] = caption(sym, 12, second, L);
    itsSymPhaseFields[n] = field(sym, 13, second);
    itsSymPhasePopups[n] = new XDegsPopupPane(212, at(sym, second));
    itsSymTypeLabels[n] = caption(sym, 62, second, L);
    itsSymTypePopups[n] = typePopup(sym, 253, kTypePopupWidth, eh);
    // Item and image numbers run in step here; ReadElement and ApplyToElement rely on the same
    // rule of 14821 plus the type.
    for (int32_t t = 0; t < 4; ++t) itsSymTypePopups[n]->SetMenuItemImage(kSpecialSymTypeFirstItem + t, 14821 + t);
    placeType(itsSymTypePopups[n], itsSymPhaseLabels[n], itsSymTypeLabels[n], second);
  }

  // Line-width modulation, top side in rows 1-3, bottom side in rows 4-6.
  itsLWBoxes[0] = box(lw, 41, kSpecialLWBoxCommand, r[1]);
  // This box has no title of its own. Its text is given by the two captions made further down,
  // which pass clicks on to it.
  itsLWBoxes[1] = box(lw, 0, kSpecialLWBottomBoxCommand, r[4]);
  for (int32_t s = 0; s < 2; ++s) {
    // Side 0 uses rows 1 to 3 and side 1 rows 4 to 6, so the same code builds both halves.
    const int32_t base = 3 * s;
    itsLWFreqLabels[s] = caption(lw, 42, r[base + 1], L);
    itsLWFreqFields[s] = field(lw, 43, r[base + 1]);
    itsLWFreqPopups[s] = new XLWFreqsPopupPane(at(lw, r[base + 1]));
    itsLWPhaseLabels[s] = caption(lw, 44, r[base + 2], L);
    itsLWPhaseFields[s] = field(lw, 45, r[base + 2]);
    itsLWPhasePopups[s] = new XDegsPopupPane(212, at(lw, r[base + 2]));
    itsLWAmpLabels[s] = caption(lw, 46, r[base + 3], L);
    itsLWAmpFields[s] = field(lw, 47, r[base + 3]);
    itsLWAmpPopups[s] = new XNumStrokePopupPane(221, at(lw, r[base + 3]));
    itsLWTypeLabels[s] = caption(lw, 58, r[base + 3], L);
    itsLWTypePopups[s] = typePopup(lw, 252, kTypePopupWidth, eh);
    for (int32_t t = 0; t < 7; ++t) itsLWTypePopups[s]->SetMenuItemImage(kSpecialLWTypeFirstItem + t, 14801 + t);
    placeType(itsLWTypePopups[s], itsLWAmpLabels[s], itsLWTypeLabels[s], r[base + 3]);
  }
  {
    IntRect b;
    itsLWBoxes[1]->GetFrame(&b);
    itsLWBottomCaption1 = NewStringText(lw, kLabelWidth, kSpecialTitles, 56, b.right, r[4], cs, kAlignLeft, true,
                                        kSizeFollowsLeft);
    itsLWBottomCaption2 = NewStringText(lw, kLabelWidth, kSpecialTitles, 57, b.left, r[4], kControlSizeMini,
                                        kAlignLeft, true, kSizeFollowsLeft);
    // A click on either caption is a click on the box.
    itsLWBottomCaption1->SetClickTarget(itsLWBoxes[1]);
    itsLWBottomCaption2->SetClickTarget(itsLWBoxes[1]);
    // Centres the small caption under the box: for a box from 10 to 30 and a caption 12 wide, the
    // left edge is 10 + (20 - 12) / 2 = 14.
    itsLWBottomCaption2->MoveTo(b.left + (b.right - b.left - itsLWBottomCaption2->GetWidth()) / 2,
                                r[4] + itsLWBottomCaption1->GetHeight() + 2, false);
  }

  // Numismatics.
  itsNumBox = box(num, 14, kSpecialNumBoxCommand, r[1]);
  itsNumOffsetLabel = caption(num, 15, r[1], L);
  itsNumOffsetField = field(num, 16, r[1]);
  itsNumTypePopup = typePopup(num, 159, 44, 25);
  for (int32_t t = 0; t < 3; ++t) itsNumTypePopup->SetMenuItemImage(kSpecialNumTypeFirstItem + t, kNumTypeImages[t]);
  itsNumTypePopup->MoveTo(mh, r[2] - 6, false);
  itsNumAngleLabel = caption(num, 26, r[2], L);
  itsNumAngleField = field(num, 27, r[2]);
  // Occupies the same place as the angle field. ShowAngleField shows one of the two and hides the
  // other.
  itsNumAutoAngleText = field(num, 27, r[2]);
  itsNumAnglePopup = new XNumAnglePopupPane(220, at(num, r[2]));
  itsNumLineWidthLabel = caption(num, 30, r[3], L);
  itsNumLineWidthField = field(num, 31, r[3]);
  itsNumLineWidthPopup = new XNumStrokePopupPane(221, at(num, r[3]));
  itsNumStartWidthLabel = caption(num, 20, r[4], L);
  itsNumStartWidthField = field(num, 21, r[4]);
  // The flat width and sample size rows lie on top of the start and end width rows;
  // ShowNumismaticTypeRows decides which set is visible.
  itsNumFlatWidthLabel = caption(num, 64, r[4], L);
  itsNumFlatWidthField = field(num, 65, r[4]);
  itsNumEndWidthLabel = caption(num, 23, r[5], L);
  itsNumEndWidthField = field(num, 24, r[5]);
  itsNumSampleSizeLabel = caption(num, 66, r[5], L);
  itsNumSampleSizeField = field(num, 67, r[5]);
  itsNumSampleSizePopup = new XSamplePopupPane(266, at(num, r[5]));
  itsNumIgnoreWidthLabel = caption(num, 48, r[6], L);
  itsNumIgnoreWidthField = field(num, 49, r[6]);
  itsNumIgnoreWidthPopup = new XNumIgnoreWidthPopupPane(224, at(num, r[6]));
  // The start and end groups, leftward from their width captions.
  itsNumStartTypeLabel = caption(num, 19, r[4], L);
  itsNumEndTypeLabel = caption(num, 22, r[5], L);
  itsNumStartTypePopup = typePopup(num, 146, kTypePopupWidth, eh);
  itsNumEndTypePopup = typePopup(num, 147, kTypePopupWidth, eh);
  for (int32_t t = 0; t < 5; ++t) {
    itsNumStartTypePopup->SetMenuItemImage(kSpecialNumStartTypeFirstItem + t, kStartTypeImages[t]);
    itsNumEndTypePopup->SetMenuItemImage(kSpecialNumEndTypeFirstItem + t, kEndTypeImages[t]);
  }
  // The width left for a size field once everything else in its row and the left margin is taken
  // off. The wider of the two type captions counts, so both rows get the same field width. With L
  // 203, captions of 35, lg and cg 6, sg 4, a popup of 32 and a margin of 10, the room is 53.
  const int32_t room = L - std::max(itsNumStartTypeLabel->GetWidth(), itsNumEndTypeLabel->GetWidth()) -
                       itsNumStartWidthLabel->GetWidth() - lg - kPresetSide - 2 * sg - lg -
                       itsNumStartTypePopup->GetWidth() - cg - mh;
  // In that example 53 is cut to 45; a room of 40 would be used as it is.
  const int32_t sizeWidth = std::min(kSizeFieldLimit, room);
  // Places one row from right to left, from the width caption: percent popup, size field, type
  // popup, type caption. The new field and popup are handed back through the pointers, because the
  // start and end rows keep them in different members.
  auto group = [&](XStringText* widthCaption, XStringText* typeCaption, XArrowPopupPane* type, int32_t liveTitle,
                   int32_t row, XLiveText** sizeField, XPercentsPopupPane** sizePopup) {
    const int32_t E = LeftOf(widthCaption);
    ArrowPopupArgs a = at(num, row);
    a.h = E - lg - kPresetSide;
    *sizePopup = new XPercentsPopupPane(225, a);
    *sizeField = field(num, liveTitle, row, sizeWidth, a.h - sg - sizeWidth);
    type->MoveTo(LeftOf(*sizeField) - sg - lg - type->GetWidth(), row + typeDrop, false);
    typeCaption->MoveTo(LeftOf(type) - cg - typeCaption->GetWidth(), row, false);
  };
  group(itsNumStartWidthLabel, itsNumStartTypeLabel, itsNumStartTypePopup, 54, r[4], &itsNumStartSizeField,
        &itsNumStartSizePopup);
  group(itsNumEndWidthLabel, itsNumEndTypeLabel, itsNumEndTypePopup, 55, r[5], &itsNumEndSizeField,
        &itsNumEndSizePopup);

  // Field settings.
  for (XLiveText* f : {itsFMFreqField, itsLWFreqFields[0], itsLWFreqFields[1], itsSymFreqFields[0],
                       itsSymFreqFields[1], itsSymFreqFields[2]})
    frequency(f);
  // These ranges and the display styles below belong to the fields; the values themselves come
  // later, from ReadElement.
  for (XLiveText* f : {itsNumStartWidthField, itsNumEndWidthField, itsNumIgnoreWidthField, itsNumFlatWidthField})
    f->SetRange(0, 0, 0, kWidthLimit);
  itsNumSampleSizeField->SetRange(0, 0, 0, 100);
  for (XLiveText* f : {itsFMPhaseField, itsLWPhaseFields[0], itsLWPhaseFields[1], itsSymPhaseFields[0],
                       itsSymPhaseFields[1], itsSymPhaseFields[2], itsNumAngleField})
    angle(f);
  for (XLiveText* f : {itsLWAmpFields[0], itsLWAmpFields[1], itsNumOffsetField, itsNumLineWidthField,
                       itsNumStartWidthField, itsNumEndWidthField, itsNumIgnoreWidthField, itsNumFlatWidthField})
    f->SetUnitLabelMode(true);
  itsNumStartSizeField->SetPercentStyle(true);
  itsNumEndSizeField->SetPercentStyle(true);
  itsNumSampleSizeField->SetSuffixStyleC(true);
  itsFMFreqPopup->SetValueField(itsFMFreqField);
  itsFMAmpPopup->SetValueField(itsFMAmpField);
  itsFMPhasePopup->SetValueField(itsFMPhaseField);
  // The phase popup also holds the choice of what the phase is relative to. Its three items stand
  // for the codes 0, 1 and 2, in this order.
  itsFMPhasePopup->SetRangeMode(true, kSpecialFMRangeFirstItem, kSpecialFMRangeFirstItem + 1,
                                kSpecialFMRangeFirstItem + 2);
  for (int32_t n = 0; n < 3; ++n) {
    itsSymFreqPopups[n]->SetValueField(itsSymFreqFields[n]);
    itsSymPhasePopups[n]->SetValueField(itsSymPhaseFields[n]);
  }
  for (int32_t s = 0; s < 2; ++s) {
    itsLWFreqPopups[s]->SetValueField(itsLWFreqFields[s]);
    itsLWPhasePopups[s]->SetValueField(itsLWPhaseFields[s]);
    itsLWAmpPopups[s]->SetValueField(itsLWAmpFields[s]);
  }
  itsNumLineWidthPopup->SetValueField(itsNumLineWidthField);
  itsNumAnglePopup->SetValueField(itsNumAngleField);
  itsNumIgnoreWidthPopup->SetValueField(itsNumIgnoreWidthField);
  itsNumSampleSizePopup->SetValueField(itsNumSampleSizeField);
  itsNumStartSizePopup->SetValueField(itsNumStartSizeField);
  itsNumEndSizePopup->SetValueField(itsNumEndSizeField);
  // This field only displays a fixed text in place of a number. It stays disabled with its drawing
  // flag set, and ArrangeForElement restores both after its tab-wide enabling calls.
  itsNumAutoAngleText->SetNumeric(false);
  itsNumAutoAngleText->SetEnabled(false);
  itsNumAutoAngleText->SetDrawsEnabled(1);
  itsNumAutoAngleText->SetDashedFrame(true);
  itsNumAutoAngleText->SetTextFromResource(kSpecialTitles, 38);
  itsNumAutoAngleText->Hide();
  itsNumAnglePopup->itsAutomaticAngle = 0;
}

XTabSpecial::~XTabSpecial() = default;

// Null when there is no sub-pane or it is of another class, so callers have to test the result.
XSeTabSpecial* XTabSpecial::GetSetkaTab() const { return dynamic_cast<XSeTabSpecial*>(itsSubPane); }

// Sections count from 1. Zero is not a valid argument here; ApplyToElement uses it for boxes
// without a section button and skips this call.
void XTabSpecial::SetSectionBackdrop(int32_t section, bool on) {
  itsSectionButtons[section - 1]->SetTitleBackdrop(on);
}

// Keeps three things in step: the flag, which of the two overlaid fields is visible, and the
// popup's automatic state. ApplyToElement writes that last one to NumAngleType, so calling this
// also decides what the next apply stores.
void XTabSpecial::ShowAngleField(bool shown) {
  itsNumAngleFieldShown = shown ? 1 : 0;
  ShowPanes({itsNumAngleField}, shown);
  ShowPanes({itsNumAutoAngleText}, !shown);
  itsNumAnglePopup->itsAutomaticAngle = shown ? 0 : 1;
}

// Fills the controls from the element, or resets them to an empty state for null. Enabling is not
// done here but in ArrangeForElement, which by its own comment runs first.
void XTabSpecial::ReadElement(XElement* e) {
  SetElement(e);
  XSeTabSpecial* setka = GetSetkaTab();
  // Clears the popup's suggestions whenever a new value is shown, since they were made for the
  // value before it.
  auto setFreq = [](XLiveText* f, XFreqsPopupPane* p, double v) {
    f->SetValue(true, v);
    p->ClearSuggestions();
  };
  if (e == nullptr) {
    // Without an element both features count as supported. This enables nothing in the tab;
    // DisableAllSections has already run when ArrangeForElement takes this path.
    itsFMSupported = itsSymSupported = 1;
    if (setka != nullptr) setka->SetSupportFlags(true, true);
    for (int32_t s = 1; s <= 4; ++s) SetSectionBackdrop(s, false);
    for (XCheckBox* b : {itsFMBox, itsSymBoxes[0], itsSymBoxes[1], itsSymBoxes[2], itsLWBoxes[0], itsLWBoxes[1],
                         itsNumBox})
      b->SetValue(0);
    for (XLiveText* f :
         {itsFMFreqField, itsFMPhaseField, itsFMAmpField, itsSymFreqFields[0], itsSymFreqFields[1],
          itsSymFreqFields[2], itsSymPhaseFields[0], itsSymPhaseFields[1], itsSymPhaseFields[2], itsLWFreqFields[0],
          itsLWFreqFields[1], itsLWPhaseFields[0], itsLWPhaseFields[1], itsLWAmpFields[0], itsLWAmpFields[1],
          itsNumOffsetField, itsNumLineWidthField, itsNumAngleField, itsNumStartSizeField, itsNumStartWidthField,
          itsNumEndSizeField, itsNumEndWidthField, itsNumIgnoreWidthField, itsNumFlatWidthField,
          itsNumSampleSizeField})
      f->SetValue(true, 0);
    itsFMPhasePopup->SetSelectedRangeCommand(0);
    // The popups hold a pointer to the element shown last. It has to be dropped here, or they
    // would go on pointing to an element that is no longer inspected.
    for (XNumStrokePopupPane* p : {itsLWAmpPopups[0], itsLWAmpPopups[1]}) {
      p->itsElement = nullptr;
      p->itsNegativeStroke = 0;
      p->itsNegativeAllowed = 0;
    }
    itsNumLineWidthPopup->itsElement = nullptr;
    itsNumLineWidthPopup->itsNegativeStroke = 0;
    itsNumIgnoreWidthPopup->itsElement = nullptr;
    for (XArrowPopupPane* p : itsSymTypePopups) ShowType(p, kSpecialSymTypeFirstItem, 0, 14821);
    for (XArrowPopupPane* p : itsLWTypePopups) ShowType(p, kSpecialLWTypeFirstItem, 0, 14801);
    ShowType(itsNumTypePopup, kSpecialNumTypeFirstItem, 0, kNumTypeImages[0]);
    ShowType(itsNumStartTypePopup, kSpecialNumStartTypeFirstItem, 0, kStartTypeImages[0]);
    ShowType(itsNumEndTypePopup, kSpecialNumEndTypeFirstItem, 0, kEndTypeImages[0]);
    // The extra levels and the bottom side count as on in the empty state, and the setka tab is
    // told the same.
    itsLWBottomOn = itsSym2On = itsSym3On = 1;
    if (setka != nullptr) {
      setka->SetLineWidthBottomOn(true);
      setka->SetSymmetryLevelsOn(true, true);
    }
    ShowAngleField(true);
    if (setka != nullptr) setka->SetAngleFieldShown(true);
    ShowNumismaticTypeRows(0);
  } else {
    // 1. Support.
    itsFMSupported = e->SupportsFrequencyModulation() ? 1 : 0;
    itsSymSupported = e->SupportsSymmetry() ? 1 : 0;
    if (setka != nullptr) setka->SetSupportFlags(itsFMSupported != 0, itsSymSupported != 0);
    // 2. Frequency modulation: values shown even when unsupported.
    const bool fmOn = itsFMSupported != 0 && e->IsFM != 0;
    // For an unsupported element the box is shown off even if IsFM is set. ApplyToElement skips
    // the whole section in that case, so the stored flag is not lost.
    itsFMBox->SetValue(fmOn ? 1 : 0);
    SetSectionBackdrop(kSpecialSectionFrequencyModulation, fmOn);
    setFreq(itsFMFreqField, itsFMFreqPopup, e->FMpF);
    itsFMPhaseField->SetValue(true, e->FMpPhGrad);
    setFreq(itsFMAmpField, itsFMAmpPopup, e->FMpA);
    // A code other than 1 or 2 is shown as 0. A stored 5, for example, selects the first item, and
    // the next apply to a supporting element stores 0.
    const int32_t relative = e->FMpPhRelativeTo == 1 || e->FMpPhRelativeTo == 2 ? e->FMpPhRelativeTo : 0;
    itsFMPhasePopup->SetSelectedRangeCommand(kSpecialFMRangeFirstItem + relative);
    // 3-4. Line-width modulation.
    const XLineWidthModParams& lw = e->LineWidthModParams;
    // Asked once and given to both amplitude popups. ApplyToElement asks again after storing the
    // numismatic values, because the answer may change with them.
    const bool negative = e->AllowsNegativeStroke();
    const uint8_t lwOn[2] = {lw.IsLW, lw.IsLW_Bottom};
    const double lwF[2] = {lw.LWpF, lw.LWpF_Bottom}, lwPh[2] = {lw.LWpPhGrad, lw.LWpPhGrad_Bottom};
    const double lwA[2] = {lw.LWpA, lw.LWpA_Bottom};
    const int32_t lwNeg[2] = {lw.LWAllowNegativeStroke, lw.LWAllowNegativeStroke_Bottom};
    const int32_t lwType[2] = {lw.LWType, lw.LWType_Bottom};
    for (int32_t s = 0; s < 2; ++s) {
      itsLWAmpPopups[s]->itsNegativeAllowed = negative ? 1 : 0;
      itsLWBoxes[s]->SetValue(lwOn[s] != 0 ? 1 : 0);
      setFreq(itsLWFreqFields[s], itsLWFreqPopups[s], lwF[s]);
      itsLWPhaseFields[s]->SetValue(true, lwPh[s]);
      itsLWAmpFields[s]->SetValue(true, lwA[s]);
      // The popup needs the element and its own negative-stroke flag beside the field's value;
      // ApplyToElement reads that flag back from the popup, not from the element.
      itsLWAmpPopups[s]->itsElement = e;
      itsLWAmpPopups[s]->itsNegativeStroke = lwNeg[s];
      if (lwType[s] >= 0 && lwType[s] <= 6)
        ShowType(itsLWTypePopups[s], kSpecialLWTypeFirstItem, lwType[s], 14801 + lwType[s]);
    }
    SetSectionBackdrop(kSpecialSectionLineWidthModulation, lw.IsLW != 0);
    // 5. Row states.
    const XSymmetryParams& sy = e->SymmetryParams;
    // These flags remember which dependent rows are on, for the enabling methods and the setka
    // tab. They follow the stored values even when symmetry is unsupported.
    itsLWBottomOn = lw.IsLW_Bottom != 0 ? 1 : 0;
    itsSym2On = sy.SymHas_2 != 0 ? 1 : 0;
    itsSym3On = sy.SymHas_3 != 0 ? 1 : 0;
    if (setka != nullptr) {
      setka->SetLineWidthBottomOn(itsLWBottomOn != 0);
      setka->SetSymmetryLevelsOn(itsSym2On != 0, itsSym3On != 0);
    }
    // 6. Symmetry.
    const uint8_t symOn[3] = {sy.IsSym, sy.SymHas_2, sy.SymHas_3};
    const int32_t symType[3] = {sy.SymType, sy.SymType_2, sy.SymType_3};
    const double symF[3] = {sy.SymFreq, sy.SymFreq_2, sy.SymFreq_3};
    const double symPh[3] = {sy.SymPhasaGrad, sy.SymPhasaGrad_2, sy.SymPhasaGrad_3};
    for (int32_t n = 0; n < 3; ++n) {
      if (itsSymSupported != 0) {
        if (symType[n] >= 0 && symType[n] <= 3)
          ShowType(itsSymTypePopups[n], kSpecialSymTypeFirstItem, symType[n], 14821 + symType[n]);
        itsSymBoxes[n]->SetValue(symOn[n] != 0 ? 1 : 0);
      } else {
        // Unsupported symmetry shows neutral types and cleared boxes, while frequency and phase
        // still show the stored values. None of it is written back, as ApplyToElement tests the
        // same support flag.
        ShowType(itsSymTypePopups[n], kSpecialSymTypeFirstItem, 0, 14821);
        itsSymBoxes[n]->SetValue(0);
      }
      setFreq(itsSymFreqFields[n], itsSymFreqPopups[n], symF[n]);
      itsSymPhaseFields[n]->SetValue(true, symPh[n]);
    }
    // Follows the box rather than IsSym, so that an unsupported element does not light up the
    // section button.
    SetSectionBackdrop(kSpecialSectionSymmetry, BoxOn(itsSymBoxes[0]));
    // 7. Numismatics.
    const XNumismaticParams& nu = e->NumismaticParams;
    itsNumBox->SetValue(nu.IsNumismatics != 0 ? 1 : 0);
    SetSectionBackdrop(kSpecialSectionNumismatics, nu.IsNumismatics != 0);
    // Clamped because the type also indexes the three-entry image table; anything but 1 or 2
    // becomes 0.
    const int32_t type = nu.NumType == 1 || nu.NumType == 2 ? nu.NumType : 0;
    ShowType(itsNumTypePopup, kSpecialNumTypeFirstItem, type, kNumTypeImages[type]);
    itsNumOffsetField->SetValue(true, nu.NumOffset);
    itsNumLineWidthField->SetValue(true, nu.NumLineWidth);
    itsNumAngleField->SetValue(true, nu.NumAngleGrad);
    // Sizes are stored as fractions and shown in per cent: 0.25 appears as 25. ApplyToElement
    // reverses the scaling.
    itsNumStartSizeField->SetValue(true, nu.NumStartSize * 100);
    itsNumStartWidthField->SetValue(true, nu.NumStartWidth);
    itsNumEndSizeField->SetValue(true, nu.NumEndSize * 100);
    itsNumEndWidthField->SetValue(true, nu.NumEndWidth);
    itsNumIgnoreWidthField->SetValue(true, nu.NumIgnoreWidth);
    itsNumFlatWidthField->SetValue(true, nu.NumFlatWidth);
    itsNumSampleSizeField->SetValue(true, nu.NumSampleSize);
    itsNumLineWidthPopup->itsElement = e;
    itsNumLineWidthPopup->itsNegativeStroke = nu.NumAllowNegativeStroke;
    itsNumIgnoreWidthPopup->itsElement = e;
    // 8. Angle type.
    if (nu.NumAngleType == 0 || nu.NumAngleType == 1) {
      ShowAngleField(nu.NumAngleType == 0);
      // Comes after the angle value and the popup's automatic state have both been set, so that
      // the menu is matched to the new element and not to the previous one.
      itsNumAnglePopup->SyncMenuWithValue();
      if (setka != nullptr) setka->SetAngleFieldShown(itsNumAngleFieldShown != 0);
    }
    // 9-10. Start and end types, the row set.
    const int32_t start = nu.NumStartType >= 1 && nu.NumStartType <= 4 ? nu.NumStartType : 0;
    const int32_t end = nu.NumEndType >= 1 && nu.NumEndType <= 4 ? nu.NumEndType : 0;
    ShowType(itsNumStartTypePopup, kSpecialNumStartTypeFirstItem, start, kStartTypeImages[start]);
    ShowType(itsNumEndTypePopup, kSpecialNumEndTypeFirstItem, end, kEndTypeImages[end]);
    ShowNumismaticTypeRows(nu.NumType);
  }
  // 11. Display settings.
  const int32_t decimals = setka_changer::GetChangerDecimals();
  // Runs for the empty state too, so that the fields take up the current number of decimals
  // whether or not an element is shown.
  for (XLiveText* f :
       {itsFMFreqField, itsFMPhaseField, itsFMAmpField, itsSymFreqFields[0], itsSymFreqFields[1],
        itsSymFreqFields[2], itsSymPhaseFields[0], itsSymPhaseFields[1], itsSymPhaseFields[2], itsLWFreqFields[0],
        itsLWFreqFields[1], itsLWPhaseFields[0], itsLWPhaseFields[1], itsLWAmpFields[0], itsLWAmpFields[1],
        itsNumOffsetField, itsNumLineWidthField, itsNumAngleField, itsNumStartSizeField, itsNumStartWidthField,
        itsNumEndSizeField, itsNumEndWidthField, itsNumIgnoreWidthField, itsNumFlatWidthField,
        itsNumSampleSizeField})
    f->SetDecimals(decimals, 1);
  // Offsets and widths use the length unit, the amplitudes and the numismatic line width the
  // stroke unit. The two can be set apart, so a new field must go into the right list.
  for (XLiveText* f :
       {itsNumOffsetField, itsNumStartWidthField, itsNumEndWidthField, itsNumIgnoreWidthField, itsNumFlatWidthField})
    f->SetDisplayUnit(GetSetkaTabLengthUnit(), 1);
  for (XLiveText* f : {itsLWAmpFields[0], itsLWAmpFields[1], itsNumLineWidthField})
    f->SetDisplayUnit(GetSetkaTabStrokeUnit(), 1);
}

// Compares each control with the element and writes only what differs; the result tells whether
// anything was written. Sections the element does not support are skipped. Numismatics must come
// before line-width modulation, because the negative-stroke question in between depends on it.
bool XTabSpecial::ApplyToElement(XElement* e) {
  if (e == nullptr) return false;
  bool changed = false;
  // A degree value and its companion: the companion only with the degrees.
  auto angle = [&](XLiveText* f, ElementAngle which) {
    // Angles go through the element's angle accessors instead of a plain store, as the degrees
    // have a companion value that must change with them.
    const double degrees = FieldValue(f);
    if (!Differs(GetElementAngle(e, which), degrees)) return;
    SetElementAngle(e, which, degrees);
    changed = true;
  };
  auto box = [&](XCheckBox* b, uint8_t* target, int32_t section) {
    // The section button is lit or cleared only when the flag really changes. Section 0 marks a
    // box that has no button, such as a symmetry level or the bottom side.
    if (Store<uint8_t>(target, BoxOn(b) ? 1 : 0)) {
      changed = true;
      if (section != 0) SetSectionBackdrop(section, *target != 0);
    }
  };
  auto number = [&](XLiveText* f, double* target) { changed |= StoreDouble(target, FieldValue(f)); };
  auto type = [&](XArrowPopupPane* p, int32_t first, int32_t count, int32_t* target, const int32_t* images,
                  int32_t imageBase) {
    // A popup whose current command is not one of its types gives -1; the element then keeps its
    // type and the icon is left alone.
    const int32_t code = ItemCode(p, first, count);
    if (code < 0 || !Store(target, code)) return false;
    // An image table is passed where the numbers are irregular; otherwise the image is the base
    // plus the code, so type 2 of symmetry shows 14823.
    p->SetIcons(images != nullptr ? images[code] : imageBase + code, 0, 0, 0);
    changed = true;
    return true;
  };

  // 1. Symmetry.
  if (itsSymSupported != 0) {
    XSymmetryParams& sy = e->SymmetryParams;
    // The three levels are separate fields in the element, not an array; this table lets one loop
    // handle them.
    int32_t* types[3] = {&sy.SymType, &sy.SymType_2, &sy.SymType_3};
    for (int32_t n = 0; n < 3; ++n) type(itsSymTypePopups[n], kSpecialSymTypeFirstItem, 4, types[n], nullptr, 14821);
    box(itsSymBoxes[0], &sy.IsSym, kSpecialSectionSymmetry);
    number(itsSymFreqFields[0], &sy.SymFreq);
    angle(itsSymPhaseFields[0], ElementAngle::kSymmetryPhase1);
    box(itsSymBoxes[1], &sy.SymHas_2, 0);
    number(itsSymFreqFields[1], &sy.SymFreq_2);
    angle(itsSymPhaseFields[1], ElementAngle::kSymmetryPhase2);
    box(itsSymBoxes[2], &sy.SymHas_3, 0);
    number(itsSymFreqFields[2], &sy.SymFreq_3);
    angle(itsSymPhaseFields[2], ElementAngle::kSymmetryPhase3);
  }
  // 2. Frequency modulation.
  if (itsFMSupported != 0) {
    box(itsFMBox, &e->IsFM, kSpecialSectionFrequencyModulation);
    number(itsFMAmpField, &e->FMpA);
    number(itsFMFreqField, &e->FMpF);
    angle(itsFMPhaseField, ElementAngle::kFrequencyPhase);
    const CommandNumber range = itsFMPhasePopup->GetSelectedRangeCommand();
    // An unknown or empty selection counts as 0, the same rule as when the code is read for
    // display.
    const int32_t relative = range == kSpecialFMRangeFirstItem + 1 ? 1 : range == kSpecialFMRangeFirstItem + 2 ? 2 : 0;
    changed |= Store(&e->FMpPhRelativeTo, relative);
  }
  // 3. Numismatics.
  XNumismaticParams& nu = e->NumismaticParams;
  box(itsNumBox, &nu.IsNumismatics, kSpecialSectionNumismatics);
  {
    // Handled apart from the other types for two reasons: an unknown command means 0 here instead
    // of no change, and a new type must also switch the visible rows.
    const int32_t c = itsNumTypePopup->GetCurrentCommand();
    const int32_t t = c == kSpecialNumTypeFirstItem + 1 ? 1 : c == kSpecialNumTypeFirstItem + 2 ? 2 : 0;
    if (Store(&nu.NumType, t)) {
      changed = true;
      itsNumTypePopup->SetIcons(kNumTypeImages[t], 0, 0, 0);
      ShowNumismaticTypeRows(t);
    }
  }
  number(itsNumOffsetField, &nu.NumOffset);
  number(itsNumLineWidthField, &nu.NumLineWidth);
  // The popup owns this flag while the tab is open; the line width field holds only the number.
  changed |= Store(&nu.NumAllowNegativeStroke, itsNumLineWidthPopup->itsNegativeStroke);
  angle(itsNumAngleField, ElementAngle::kNumismaticAngle);
  number(itsNumStartWidthField, &nu.NumStartWidth);
  // Sizes are compared in the per cent the field shows, so that a fraction
  // read and shown unchanged is not written back rounded by the scaling.
  auto percent = [&](XLiveText* f, double* target) {
    const double shown = FieldValue(f);
    // A field changed from 20 to 25 differs from 0.2 * 100, so 25 * 0.01 = 0.25 is stored.
    if (Differs(*target * 100, shown)) changed |= StoreDouble(target, shown * 0.01);
  };
  percent(itsNumStartSizeField, &nu.NumStartSize);
  number(itsNumEndWidthField, &nu.NumEndWidth);
  percent(itsNumEndSizeField, &nu.NumEndSize);
  number(itsNumIgnoreWidthField, &nu.NumIgnoreWidth);
  number(itsNumFlatWidthField, &nu.NumFlatWidth);
  number(itsNumSampleSizeField, &nu.NumSampleSize);
  {
    // The automatic choice is taken from the angle popup, which changes it on its own; the fields
    // and the setka tab are brought into line only when it differs from the element.
    const int32_t automatic = itsNumAnglePopup->itsAutomaticAngle != 0 ? 1 : 0;
    if (Store(&nu.NumAngleType, automatic)) {
      changed = true;
      ShowAngleField(automatic == 0);
      if (XSeTabSpecial* setka = GetSetkaTab()) setka->SetAngleFieldShown(itsNumAngleFieldShown != 0);
    }
  }
  type(itsNumStartTypePopup, kSpecialNumStartTypeFirstItem, 5, &nu.NumStartType, kStartTypeImages, 0);
  type(itsNumEndTypePopup, kSpecialNumEndTypeFirstItem, 5, &nu.NumEndType, kEndTypeImages, 0);
  // 4. The amplitude popups see the numismatic values just stored.
  const int32_t negative = e->AllowsNegativeStroke() ? 1 : 0;
  for (XNumStrokePopupPane* p : itsLWAmpPopups) p->itsNegativeAllowed = negative;
  // 5-6. Line-width modulation, top then bottom.
  XLineWidthModParams& lw = e->LineWidthModParams;
  box(itsLWBoxes[0], &lw.IsLW, kSpecialSectionLineWidthModulation);
  number(itsLWAmpFields[0], &lw.LWpA);
  // Like the numismatic line width, the amplitude has a negative-stroke flag kept in its popup, so
  // it must be stored beside the number.
  changed |= Store(&lw.LWAllowNegativeStroke, itsLWAmpPopups[0]->itsNegativeStroke);
  number(itsLWFreqFields[0], &lw.LWpF);
  angle(itsLWPhaseFields[0], ElementAngle::kLineWidthPhase);
  type(itsLWTypePopups[0], kSpecialLWTypeFirstItem, 7, &lw.LWType, nullptr, 14801);
  box(itsLWBoxes[1], &lw.IsLW_Bottom, 0);
  number(itsLWAmpFields[1], &lw.LWpA_Bottom);
  changed |= Store(&lw.LWAllowNegativeStroke_Bottom, itsLWAmpPopups[1]->itsNegativeStroke);
  number(itsLWFreqFields[1], &lw.LWpF_Bottom);
  angle(itsLWPhaseFields[1], ElementAngle::kLineWidthPhaseBottom);
  type(itsLWTypePopups[1], kSpecialLWTypeFirstItem, 7, &lw.LWType_Bottom, nullptr, 14801);
  return changed;
}

void XTabSpecial::EnableFMRows(bool on) {
  Enable({itsFMBox, itsFMFreqLabel, itsFMFreqField, itsFMFreqPopup, itsFMPhaseLabel, itsFMPhaseField,
          itsFMPhasePopup, itsFMAmpLabel, itsFMAmpField, itsFMAmpPopup},
         on);
}

// Takes the rows first and the box second, the reverse of EnableLWSide. They are separate because
// the box of a level that is off must stay usable to switch the level on again.
void XTabSpecial::EnableSymLevel(int32_t n, bool rowsOn, bool boxOn) {
  Enable({itsSymBoxes[n]}, boxOn);
  Enable({itsSymTypeLabels[n], itsSymTypePopups[n], itsSymFreqLabels[n], itsSymFreqFields[n], itsSymFreqPopups[n],
          itsSymPhaseLabels[n], itsSymPhaseFields[n], itsSymPhasePopups[n]},
         rowsOn);
}

// Takes the box first and the rows second. Side 0 sets both boxes and the bottom captions; for
// side 1 boxOn has no effect. A caller that wants the bottom box enabled or disabled must
// therefore call this for side 0.
void XTabSpecial::EnableLWSide(int32_t s, bool boxOn, bool rowsOn) {
  if (s == 0) Enable({itsLWBoxes[0], itsLWBoxes[1], itsLWBottomCaption1, itsLWBottomCaption2}, boxOn);
  Enable({itsLWFreqLabels[s], itsLWFreqFields[s], itsLWFreqPopups[s], itsLWPhaseLabels[s], itsLWPhaseFields[s],
          itsLWPhasePopups[s], itsLWAmpLabels[s], itsLWAmpFields[s], itsLWAmpPopups[s], itsLWTypeLabels[s],
          itsLWTypePopups[s]},
         rowsOn);
}

// The size fields are not in this list, because they also depend on the start and end types and
// are settled below.
void XTabSpecial::EnableNumRows(bool on) {
  Enable({itsNumBox, itsNumTypePopup, itsNumOffsetLabel, itsNumOffsetField, itsNumLineWidthLabel,
          itsNumLineWidthField, itsNumLineWidthPopup, itsNumAngleLabel, itsNumAngleField, itsNumAnglePopup,
          itsNumStartTypeLabel, itsNumStartTypePopup, itsNumEndTypeLabel, itsNumEndTypePopup, itsNumStartWidthLabel,
          itsNumStartWidthField, itsNumEndWidthLabel, itsNumEndWidthField, itsNumIgnoreWidthLabel,
          itsNumIgnoreWidthField, itsNumIgnoreWidthPopup, itsNumFlatWidthLabel, itsNumFlatWidthField,
          itsNumSampleSizeLabel, itsNumSampleSizeField, itsNumSampleSizePopup},
         on);
  // With the section off the sizes go off whatever their types are.
  if (!on) {
    EnableSizeRows(true, false);
    EnableSizeRows(false, false);
    return;
  }
  const XElement* e = GetElement();
  // Type 0 has no size to edit, so its field is disabled. The stored type is asked here, whereas
  // DoCommand uses the item just chosen; without an element the rows are on.
  EnableSizeRows(true, e == nullptr || e->NumismaticParams.NumStartType != 0);
  EnableSizeRows(false, e == nullptr || e->NumismaticParams.NumEndType != 0);
}

// Sets the size field and its percent popup of one end together; start selects which end.
void XTabSpecial::EnableSizeRows(bool start, bool on) {
  if (start) Enable({itsNumStartSizeField, itsNumStartSizePopup}, on);
  else Enable({itsNumEndSizeField, itsNumEndSizePopup}, on);
}

// For kinds that may edit all four sections, still subject to what the element itself supports.
// The section buttons are enabled in each of these four methods, so the user can look through the
// sections even when their contents are disabled.
void XTabSpecial::EnableAllSections() {
  Enable({itsSectionButtons[0], itsSectionButtons[1], itsSectionButtons[2], itsSectionButtons[3]}, true);
  EnableFMRows(itsFMSupported != 0);
  const bool sym = itsSymSupported != 0;
  EnableSymLevel(0, sym, sym);
  // Rows of level 2 need both symmetry support and the level's own flag, its box only the support.
  // With support but the level off, the box can be clicked and the rows cannot.
  EnableSymLevel(1, sym && itsSym2On != 0, sym);
  EnableSymLevel(2, sym && itsSym3On != 0, sym);
  EnableLWSide(0, true, true);
  // The bottom rows follow the bottom flag; the bottom box was already enabled by the call for
  // side 0.
  EnableLWSide(1, true, itsLWBottomOn != 0);
  EnableNumRows(true);
}

// Frequency modulation and symmetry are switched off by the kind alone here, without regard to the
// support flags.
void XTabSpecial::EnableNumismaticsAndLineWidth() {
  Enable({itsSectionButtons[0], itsSectionButtons[1], itsSectionButtons[2], itsSectionButtons[3]}, true);
  EnableFMRows(false);
  for (int32_t n = 0; n < 3; ++n) EnableSymLevel(n, false, false);
  EnableLWSide(0, true, true);
  EnableLWSide(1, true, itsLWBottomOn != 0);
  EnableNumRows(true);
}

// Both line-width sides are disabled, including the boxes through side 0; numismatics stays as the
// one editable section.
void XTabSpecial::EnableNumismaticsOnly() {
  Enable({itsSectionButtons[0], itsSectionButtons[1], itsSectionButtons[2], itsSectionButtons[3]}, true);
  EnableFMRows(false);
  for (int32_t n = 0; n < 3; ++n) EnableSymLevel(n, false, false);
  EnableLWSide(0, false, false);
  EnableLWSide(1, false, false);
  EnableNumRows(true);
}

void XTabSpecial::DisableAllSections() {
  Enable({itsSectionButtons[0], itsSectionButtons[1], itsSectionButtons[2], itsSectionButtons[3]}, true);
  EnableFMRows(false);
  for (int32_t n = 0; n < 3; ++n) EnableSymLevel(n, false, false);
  EnableLWSide(0, false, false);
  EnableLWSide(1, false, false);
  EnableNumRows(false);
  // Puts the disabled angle field in view in place of the automatic text. ShowAngleField is not
  // used, so the popup's automatic state, which ApplyToElement stores, is left as it was.
  ShowPanes({itsNumAngleField}, true);
  ShowPanes({itsNumAutoAngleText}, false);
}

// Types 1 and 2 use the flat width and sample size rows, any other value the start, end and ignore
// width rows. The two sets share places in the pane, so one must be hidden whenever the other is
// shown.
void XTabSpecial::ShowNumismaticTypeRows(int32_t type) {
  const bool flat = type == 1 || type == 2;
  ShowPanes({itsNumFlatWidthLabel, itsNumFlatWidthField, itsNumSampleSizeLabel, itsNumSampleSizeField,
        itsNumSampleSizePopup},
       flat);
  ShowPanes({itsNumStartTypeLabel, itsNumStartTypePopup, itsNumStartSizeField, itsNumStartSizePopup,
        itsNumStartWidthLabel, itsNumStartWidthField, itsNumEndTypeLabel, itsNumEndTypePopup, itsNumEndSizeField,
        itsNumEndSizePopup, itsNumEndWidthLabel, itsNumEndWidthField, itsNumIgnoreWidthLabel, itsNumIgnoreWidthField,
        itsNumIgnoreWidthPopup},
       !flat);
  // The setka tab gets the type as passed, not reduced to flat or not flat.
  if (XSeTabSpecial* setka = GetSetkaTab()) setka->ShowNumismaticTypeRows(type);
}

// Makes the four buttons act as one choice: the chosen one is set, the others cleared, and just
// the matching pane is shown. A number out of range leaves this tab as it is.
void XTabSpecial::SelectSection(int32_t section) {
  if (section >= kSpecialSectionFrequencyModulation && section <= kSpecialSectionLineWidthModulation) {
    itsSection = section;
    for (int32_t i = 0; i < 4; ++i) {
      itsSectionButtons[i]->SetValue(i + 1 == section ? 1 : 0);
      ShowPanes({itsSectionPanes[i]}, i + 1 == section);
    }
  }
  // Called even for a number this tab did not accept, so the setka tab has to judge the number for
  // itself.
  if (XSeTabSpecial* setka = GetSetkaTab()) setka->SelectSection(section);
}

void XTabSpecial::ApplyCustomLook() {
  using inspector::ControlStyle;
  // The first cast that matches decides the style. A class derived from another one tested here
  // must therefore be tested before its base; a pane of none of these classes is left alone.
  auto style = [](CPane* p) {
    if (dynamic_cast<XStringText*>(p) != nullptr) inspector::StyleControl(ControlStyle::kStaticText, p);
    else if (dynamic_cast<XLiveText*>(p) != nullptr) inspector::StyleControl(ControlStyle::kEditText, p);
    else if (dynamic_cast<XArrowPopupPane*>(p) != nullptr) inspector::StyleControl(ControlStyle::kArrowPopup, p);
    else if (dynamic_cast<XCheckBox*>(p) != nullptr) inspector::StyleControl(ControlStyle::kCheckBox, p);
    else if (dynamic_cast<XIconTextButton*>(p) != nullptr) inspector::StyleControl(ControlStyle::kIconButton, p);
  };
  for (XIconTextButton* b : itsSectionButtons) style(b);
  for (XPane* pane : itsSectionPanes) {
    const CPtrArray<CView>* views = pane->GetSubviews();
    // This list counts from 1, and the pointer may be null. Only direct subviews of the section
    // panes are visited, so a control nested deeper would not be styled.
    for (int32_t i = 1; views != nullptr && i <= views->GetCount(); ++i)
      if (auto* p = dynamic_cast<CPane*>(views->GetItem(i))) style(p);
  }
}

// Adjusts the rows that depend on a changed control, then passes the command up. Nothing is
// written to the element here. The local state is updated first, so that whatever the supervisor
// does in response finds it current.
bool XTabSpecial::DoCommand(CommandNumber command, void* argument) {
  XSeTabSpecial* setka = GetSetkaTab();
  bool handled = true;
  if (command == kSpecialLWBottomBoxCommand) {
    const bool on = BoxOn(itsLWBoxes[1]);
    // The box itself is not touched, since only the call for side 0 changes it; it stays clickable
    // to turn the side on again.
    EnableLWSide(1, true, on);
    itsLWBottomOn = on ? 1 : 0;
    if (setka != nullptr) setka->SetLineWidthBottomOn(on);
  } else if (command == kSpecialSymLevelBoxCommand) {
    // Both levels are read because their boxes share this command, which does not tell which one
    // was clicked.
    itsSym2On = BoxOn(itsSymBoxes[1]) ? 1 : 0;
    itsSym3On = BoxOn(itsSymBoxes[2]) ? 1 : 0;
    // Passing the box's own enabled state leaves the box as it is, so only the rows of the level
    // change.
    EnableSymLevel(1, itsSym2On != 0, itsSymBoxes[1]->IsEnabled());
    EnableSymLevel(2, itsSym3On != 0, itsSymBoxes[2]->IsEnabled());
    if (setka != nullptr) setka->SetSymmetryLevelsOn(itsSym2On != 0, itsSym3On != 0);
  } else if (command >= kSpecialNumStartTypeFirstItem && command < kSpecialNumStartTypeFirstItem + 5) {
    // The first item is type 0, which has no size. The command is used because the element may
    // still hold the previous type at this point.
    EnableSizeRows(true, command != kSpecialNumStartTypeFirstItem);
  } else if (command >= kSpecialNumEndTypeFirstItem && command < kSpecialNumEndTypeFirstItem + 5) {
    EnableSizeRows(false, command != kSpecialNumEndTypeFirstItem);
  } else {
    handled = false;
  }
  CBureaucrat* up = GetSupervisor();
  if (handled) {
    // The argument is dropped for commands handled here, and the result is true whatever the
    // supervisor answers. Other commands go up with their argument and return the supervisor's
    // answer.
    if (up != nullptr) up->DoCommand(command, nullptr);
    return true;
  }
  return up != nullptr ? up->DoCommand(command, argument) : false;
}

// Enables what the element allows, in a fixed order: a tab-wide reset, the rules for the kind,
// then the lock, which overrides them. The last steps restore controls that the tab-wide calls
// have changed.
void XTabSpecial::ArrangeForElement() {
  XElement* e = GetElement();
  const bool locked = e != nullptr && e->IsEditLocked();
  if (locked) {
    // For a locked element the drawing flag is set on the whole tab, and cleared again for an
    // unlocked one so that it does not carry over.
    SetDrawsEnabledAll(1);
  } else {
    SetEnabledAll(true);
    SetDrawsEnabledAll(0);
  }
  if (e != nullptr) {
    // The inspector arranges before it reads: the flags the enabling asks
    // for are the element's, not the ones the previous element left.
    itsFMSupported = e->SupportsFrequencyModulation() ? 1 : 0;
    // The support flags and row states must be set before the switch, because the enabling methods
    // read them and not the element.
    itsSymSupported = e->SupportsSymmetry() ? 1 : 0;
    itsLWBottomOn = e->LineWidthModParams.IsLW_Bottom != 0 ? 1 : 0;
    itsSym2On = e->SymmetryParams.SymHas_2 != 0 ? 1 : 0;
    itsSym3On = e->SymmetryParams.SymHas_3 != 0 ? 1 : 0;
    // The kind comes from a global and not from the element, so it has to be set for this element
    // before the tab is arranged.
    switch (SpecialFamilyOf(gInspectedKind)) {
      case SpecialFamily::kAllSections: EnableAllSections(); break;
      case SpecialFamily::kNumismaticsAndLineWidth: EnableNumismaticsAndLineWidth(); break;
      case SpecialFamily::kNumismaticsOnly: EnableNumismaticsOnly(); break;
      case SpecialFamily::kNone: DisableAllSections(); break;
    }
  } else {
    // Disabling comes first; the read that follows only resets values and visibility and does not
    // enable anything in this tab.
    DisableAllSections();
    ReadElement(nullptr);
  }
  if (locked) {
    // Has to follow the switch, whose methods enable rows without asking about the lock. The
    // section buttons are then enabled again, so that a locked element can still be looked
    // through.
    SetEnabledAll(false);
    Enable({itsSectionButtons[0], itsSectionButtons[1], itsSectionButtons[2], itsSectionButtons[3]}, true);
  }
  // The tab-wide calls above also reached this text, so its disabled state and drawing flag are
  // put back in either case.
  itsNumAutoAngleText->SetEnabled(false);
  itsNumAutoAngleText->SetDrawsEnabled(1);
  // The base class runs last, after this tab's own controls are settled.
  XElTab::ArrangeForElement();
}
