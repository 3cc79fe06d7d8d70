/*
 * Holds a text value, measures it as theme text, and shows it as a label or as strings that scroll
 * past in turn. A new text, font, colour id or wrap setting runs the will-change hook, the
 * measurement and the did-change hook in that order; the label overrides the hooks to repaint
 * itself. Fitting, drawing and hit tests then read the cached measurement, so it has to be current
 * before they run. A click goes from tracking to the pane action, which drives a linked button, a
 * command or both. The scrolling label swaps its text from a timer callback and draws it at an
 * offset that falls by one per tick.
 */
#include "widgets/StringText.h"

#include <cmath>

#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

// After each class name come its direct bases, in the order of the class declaration; a class
// without bases stands alone.
SPIRELLE_REGISTER_CLASS(XStringHandler)
SPIRELLE_REGISTER_CLASS(XStringText, XPane, XStringHandler)
SPIRELLE_REGISTER_CLASS(XAutoScrollText, XStringText, XEventTimer)

namespace {

// Cuts toward zero, so 12.9 becomes 12 and -2.7 becomes -2. The value must fit in 32 bits.
int32_t Trunc(double value) { return int32_t(std::trunc(value)); }

// Treats a null pointer and an empty string alike, which lets the handler represent "no text" by
// null pointers.
bool IsAbsentOrEmpty(const xCFStringHandler* s) { return s == nullptr || s->IsEmpty(); }

// Maps the full 16-bit range onto 0 to 1: 65535 gives 1.0 and 32768 about 0.5. The result is
// opaque, since the stored triples carry no alpha.
ThemeRGBA FromRGB16(const uint16_t rgb[3]) { return {rgb[0] / 65535.0, rgb[1] / 65535.0, rgb[2] / 65535.0, 1}; }

// The timer knows only a plain function and an untyped pointer. The pointer must be the
// XAutoScrollText itself, as its constructor passes it, because the cast back cannot check the
// type.
void AutoScrollTick(void* userData, int32_t, XEventTimer*) {
  if (auto* label = static_cast<XAutoScrollText*>(userData); label != nullptr) label->TimerTick();
}

}  // namespace

// ---------------------------------------------------------------------------
// XStringHandler

XStringHandler::XStringHandler() = default;

// Both strings belong to this object; either may be null, which delete accepts.
XStringHandler::~XStringHandler() {
  delete itsDisplayText;
  delete itsText;
}

// Formats the number and hands it to SetText, so a number that formats to the text already held
// returns 0 and triggers no measurement or repaint.
int32_t XStringHandler::SetNumber(double value) {
  xCFStringHandler text;
  text.AppendNumber(-1, true, value);
  return SetText(&text);
}

int32_t XStringHandler::SetText(const xCFStringHandler* text) {
  // Leaving here for an equal text saves the measurement and both repaints. It also means that
  // setting null or empty text on an empty handler does nothing.
  if (IsTextEqual(text)) return 0;
  if (IsAbsentOrEmpty(text)) {
    delete itsText;
    delete itsDisplayText;
    // Null in both fields is the form "no text" takes; the other methods test for it before they
    // use the strings.
    itsText = itsDisplayText = nullptr;
  } else {
    if (itsText == nullptr)
      itsText = new xCFStringHandler(text);
    else
      itsText->Assign(text);
    // The display text starts as a second, separately owned copy, and MeasureText brings it back
    // in line if the two ever differ.
    if (itsDisplayText == nullptr)
      itsDisplayText = new xCFStringHandler(text);
    else
      itsDisplayText->Assign(text);
  }
  // The strings are already replaced when this hook runs, but the measured width and height are
  // still those of the old text. An override that needs the old extent can read it only here.
  TextWillChange();
  MeasureText();
  TextDidChange();
  return 1;
}

int32_t XStringHandler::SetTextFromResource(int32_t listId, int32_t item) {
  xCFStringHandler text;
  // A zero list id or item means no resource: the local string stays empty and SetText clears the
  // text.
  if (listId != 0 && item != 0) text.SetResString(listId, item);
  return SetText(&text);
}

void XStringHandler::CopyText(xCFStringHandler* destination, int32_t which) {
  if (destination == nullptr) return;
  destination->Assign(which != 0 ? itsText : itsDisplayText);
}

bool XStringHandler::IsTextEmpty() { return IsAbsentOrEmpty(itsText); }

// The font hook comes after the will-change hook and before the measurement, so a label can refit
// its height first and the did-change hook sees sizes that match the new setting.
void XStringHandler::ApplySettingChange(bool fontChanged) {
  TextWillChange();
  if (fontChanged) FontDidChange();
  MeasureText();
  TextDidChange();
}

int32_t XStringHandler::SetTextColorId(ThemeColorId id) {
  if (id == itsTextColorId) return 0;
  itsTextColorId = id;
  ApplySettingChange(false);
  return 1;
}

int32_t XStringHandler::SetWrapToWidth(int32_t wrap) {
  if (wrap == itsWrap) return 0;
  itsWrap = wrap;
  ApplySettingChange(false);
  return 1;
}

int32_t XStringHandler::SetThemeFont(int16_t fontId) {
  if (fontId == itsThemeFont) return 0;
  itsThemeFont = fontId;
  ApplySettingChange(true);
  return 1;
}

// Null and empty are equal to each other. Past the first test, a null on either side means that
// only one side has text, so the answer is false without a comparison.
bool XStringHandler::IsTextEqual(const xCFStringHandler* text) {
  if (IsAbsentOrEmpty(text) && IsAbsentOrEmpty(itsText)) return true;
  if (text == nullptr || itsText == nullptr) return false;
  return itsText->IsEqualTo(text);
}

void XStringHandler::MeasureText() {
  if (IsAbsentOrEmpty(itsDisplayText) || IsAbsentOrEmpty(itsText)) return;
  host::ThemeTextInfo info;
  GetThemeTextInfo(&info);
  if (!itsDisplayText->IsEqualTo(itsText)) itsDisplayText->Assign(itsText);
  double height = 0;
  // A limit of 0 stands for no wrapping. With wrapping on, the limit comes from the virtual
  // GetTextWidthLimit, which the label answers with its pane width.
  const double width = itsDisplayText->MeasureText(&info, nullptr, &height, itsWrap ? GetTextWidthLimit() : 0);
  // Rounded up: a label fitted to a width rounded down is narrower than its
  // text, and the drawing shortens the text with an ellipsis.
  itsMeasuredWidth = int32_t(std::ceil(width));
  itsMeasuredHeight = Trunc(height);
}

// Measures without a width limit and cuts the fraction, whereas the cached width is rounded up: a
// text 40.3 wide gives 40 here and 41 from GetTextWidth.
int32_t XStringHandler::MeasureLineWidth() {
  if (IsAbsentOrEmpty(itsText) || IsAbsentOrEmpty(itsDisplayText)) return 0;
  host::ThemeTextInfo info;
  GetThemeTextInfo(&info);
  return Trunc(itsDisplayText->MeasureText(&info, nullptr, nullptr, 0));
}

// Fills the one description used for measuring; the label's override starts from it and adds
// alignment and state, so measuring and drawing agree on font and line count.
void XStringHandler::GetThemeTextInfo(host::ThemeTextInfo* info) {
  if (info == nullptr) return;
  *info = host::ThemeTextInfo{};
  info->state = 1;
  info->fontId = host::kThemeFontSmallSystem;
  // The small system font set above remains unless a specific font was chosen; kThemeFontDefault
  // is a marker and must not reach the info as a font id.
  if (itsThemeFont != kThemeFontDefault) info->fontId = itsThemeFont;
  info->horizontalFlush = host::kTextFlushLeft;
  info->verticalFlush = host::kTextFlushMiddle;
  info->options = 0;
  info->truncationPosition = host::kTruncateNone;
  info->truncationMaxLines = int32_t(itsLineCount);
  info->truncationHappened = false;
}

int32_t XStringHandler::GetTextWidth() { return itsMeasuredWidth; }

int32_t XStringHandler::GetTextBaseline() {
  if (IsAbsentOrEmpty(itsDisplayText)) return 0;
  host::ThemeTextInfo info;
  GetThemeTextInfo(&info);
  // The measurement of one line answers the top-to-baseline distance.
  return Trunc(itsDisplayText->MeasureWidth(&info));
}

// Measures afresh on each call instead of using the cached height. Without text the result is 0,
// unless the caller asks for a sample, which gives the height the font would need.
int32_t XStringHandler::GetLineHeight(bool sample) {
  host::ThemeTextInfo info;
  GetThemeTextInfo(&info);
  double height = 0;
  if (!IsAbsentOrEmpty(itsDisplayText)) {
    itsDisplayText->MeasureText(&info, nullptr, &height, 0);
  } else if (sample) {
    xCFStringHandler test;
    test.SetCFString("Test");
    test.MeasureText(&info, nullptr, &height, 0);
  }
  return Trunc(height);
}

// The defaults below let a handler work without a pane: no width limit and nothing to notify.
int32_t XStringHandler::GetTextWidthLimit() { return 0; }
void XStringHandler::TextWillChange() {}
void XStringHandler::TextDidChange() {}
void XStringHandler::FontDidChange() {}

// ---------------------------------------------------------------------------
// XStringText

XStringText::XStringText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, XPane* linkedButton,
                         bool fitHeight, int32_t fontSizeCode, uint32_t lineCount)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsLinkedButton(linkedButton),
      itsFitHeight(fitHeight ? 1 : 0) {
  // Without a linked button the label starts insensitive to the mouse; SetClickTarget and
  // SetClickCommand can change that later.
  SetMouseSensitive(linkedButton != nullptr);
  itsLineCount = lineCount;
  // The font is written directly, since there is no text yet to measure or repaint. It has to be
  // settled before the height is fitted, because the line height depends on it.
  if (fontSizeCode == kControlSizeMini)
    itsThemeFont = host::kThemeFontMiniSystem;
  else if (fontSizeCode == kControlSizeRegular)
    itsThemeFont = host::kThemeFontSystem;
  if (itsFitHeight) FitHeightToText();
}

XStringText::~XStringText() = default;

// Copies the three colours, so the caller's structures need not outlive the call. A null colour,
// or switching the set off, stores black in that place.
int32_t XStringText::SetCustomTextColors(const RGBColor16* normal, const RGBColor16* highlighted,
                                         const RGBColor16* inactive, bool on) {
  const RGBColor16* colours[3] = {normal, highlighted, inactive};
  for (int i = 0; i < 3; ++i) {
    const RGBColor16 c = on && colours[i] != nullptr ? *colours[i] : RGBColor16{0, 0, 0};
    itsColorSet[i][0] = c.red;
    itsColorSet[i][1] = c.green;
    itsColorSet[i][2] = c.blue;
  }
  itsColorSetOn = on ? 1 : 0;
  return itsColorSetOn;
}

void XStringText::WillChangeLook() { Refresh(); }
void XStringText::DidChangeLook() { Refresh(); }

// Reached from ApplySettingChange on a new font and directly from the link setters; only a label
// built with fitHeight adjusts its frame.
void XStringText::FontDidChange() {
  if (itsFitHeight) FitHeightToText();
  XStringHandler::FontDidChange();
}

int32_t XStringText::GetTextAreaWidth() { return GetWidth(); }

void XStringText::SetClickTarget(XPane* button) {
  itsLinkedButton = button;
  SetMouseSensitive(button != nullptr);
}

void XStringText::SetClickCommand(CommandNumber command) {
  itsClickCommand = command;
  SetMouseSensitive(command != 0);
}

void XStringText::SetLinkFlag(int32_t flag) { itsLinkFlag = flag; }
void XStringText::SetHoverCursor(int32_t cursorKind) { itsHoverCursor = cursorKind; }

void XStringText::SetLinkMode(bool on) {
  SetLinkColors(on);
  // Addresses are shown as they stand: a secure address is never rewritten
  // to an insecure one.
  itsLinkFlag = on ? 1 : 0;
  itsHoverCursor = on ? kCursorPointingHand : -1;
  FontDidChange();
}

void XStringText::SetLinkColors(bool on) {
  if (on) {
    AppearanceState state;
    ::FillAppearanceState(&state, nullptr);
    ThemeRGBA link;
    GetThemeColor(kThemeLinkText, &link, &state);
    // Hover gets the same colour as rest, so a link does not change colour under the pointer.
    itsCustomTextColor = link;
    itsHoverTextColor = link;
    itsColorState = kLabelCustomColour;
    itsHoverColorSet = 1;
  } else {
    ClearCustomTextColor();
    itsHoverTextColor = ThemeRGBA{0, 0, 0, 1};
  }
  FontDidChange();
}

void XStringText::ClearCustomTextColor() {
  if (itsColorState == kLabelThemeColours) return;
  itsColorState = kLabelThemeColours;
  Refresh();
}

// Only the state is stored. The alert colour itself is looked up in the theme at drawing time, so
// it follows the theme.
void XStringText::SetAlternateTextColor() {
  if (itsColorState == kLabelAlertColour) return;
  itsColorState = kLabelAlertColour;
  Refresh();
}

void XStringText::SetTextColor(bool on, const ThemeRGBA& colour) {
  if (!on) {
    ClearCustomTextColor();
    return;
  }
  // The state is compared as well as the colour, because ClearCustomTextColor leaves the old
  // colour stored: setting the same colour again after a clear must still take effect.
  if (itsColorState == kLabelCustomColour && AreColorsClose(itsCustomTextColor, colour, 1e-9)) return;
  itsColorState = kLabelCustomColour;
  itsCustomTextColor = colour;
  Refresh();
}

void XStringText::SetHoverTextColor(const ThemeRGBA& colour) {
  if (itsHoverColorSet && AreColorsClose(itsHoverTextColor, colour, 1e-9)) return;
  itsHoverTextColor = colour;
  itsHoverColorSet = 1;
}

void XStringText::SetAlignment(int32_t alignment) {
  if (alignment == itsAlignment) return;
  itsAlignment = alignment;
  Refresh();
}

void XStringText::SetDimWhenInactive(int32_t dim) {
  if (dim == itsDimWhenInactive) return;
  itsDimWhenInactive = dim;
  Refresh();
}

// Keeps the top edge and moves the bottom. The sample height gives an empty label a usable size,
// and a height of 0 or less leaves the frame as it was.
void XStringText::FitHeightToText() {
  const int32_t h = GetLineHeight(true);
  if (h <= 0) return;
  itsFrame.bottom = itsFrame.top + h;
  itsHeight = h;
  // The frame fields were written directly, without ChangeSize, so the aperture has to be
  // recalculated here.
  CalcAperture();
}

// A width of 0 or less asks for the measured text width. The result is the old width minus the
// wanted one: positive when the label shrinks, negative when it grows. With growOnly a shrink is
// dropped for the width, but not for the height.
int32_t XStringText::FitSizeToText(bool growOnly, int32_t width) {
  const int32_t w = width > 0 ? width : GetTextWidth();
  int32_t dw = GetWidth() - w;
  // A single-line label keeps its height; a label with another line count takes the measured
  // height.
  const int32_t dh = itsLineCount == 1 ? 0 : GetHeight() - itsMeasuredHeight;
  if (growOnly && dw > 0) dw = 0;
  if (dw == 0 && dh == 0) return 0;
  IntRect delta;
  delta.bottom = -dh;
  // The alignment decides which edge stays put. From width 100 to 60, dw is 40: left alignment
  // moves the right edge by -40, right alignment moves the left edge by 40. Centred, the edges
  // move by 19 and -19, which leaves 62, a point of slack on each side.
  switch (itsAlignment) {
    case kAlignRight:
      delta.left = dw;
      break;
    case kAlignCentre:
      delta.left = dw / 2 - 1;
      delta.right = 1 - dw / 2;
      break;
    default:
      delta.right = -dw;
      break;
  }
  ChangeSize(delta, true);
  return dw;
}

void XStringText::GetAlignedTextInfo(host::ThemeTextInfo* info) {
  if (info == nullptr) return;
  // The qualified call is needed: an unqualified one would reach the override below, which calls
  // back here without end.
  XStringHandler::GetThemeTextInfo(info);
  switch (itsAlignment) {
    case kAlignLeft: info->horizontalFlush = host::kTextFlushLeft; break;
    case kAlignRight: info->horizontalFlush = host::kTextFlushRight; break;
    case kAlignCentre: info->horizontalFlush = host::kTextFlushCentre; break;
    default: break;
  }
  // The base always reports state 1; here a label that is disabled or inactive reports 0.
  info->state = IsEnabled() && IsActive() ? 1 : 0;
}

void XStringText::GetThemeTextInfo(host::ThemeTextInfo* info) { GetAlignedTextInfo(info); }
// Wrapped text follows the pane's width, which is why ChangeSize measures again when wrapping is
// on.
int32_t XStringText::GetTextWidthLimit() { return GetWidth(); }
void XStringText::TextWillChange() { Refresh(); }
void XStringText::TextDidChange() { Refresh(); }

// Places the measured width within the pane. For a pane 100 wide and a text 60 wide, right
// alignment gives 40 to 100, centred 20 to 80, and left 0 to 62 with two points of slack. An empty
// text gives a height of 0. A text wider than the pane makes the left edge negative when right
// aligned or centred.
IntRect XStringText::GetTextRect() {
  IntRect r;
  r.top = 0;
  r.bottom = GetLineHeight(false);
  const int32_t width = GetWidth();
  const int32_t tw = GetTextWidth();
  switch (itsAlignment) {
    case kAlignRight:
      r.left = width - tw;
      r.right = width;
      break;
    case kAlignCentre:
      r.left = (width - tw) / 2;
      r.right = r.left + tw;
      break;
    default:
      r.left = 0;
      r.right = tw + 2;
      break;
  }
  return r;
}

// Three sources in order of precedence: the three-colour set, then the custom or alert colour,
// then the theme. The first one that is switched on decides alone.
ThemeRGBA XStringText::ChooseTextColor() {
  AppearanceState state;
  ::FillAppearanceState(&state, this);
  const bool live = IsEnabledAndActive();
  const bool pressedLook = IsHighlighted() && IsActive() && IsEnabled();
  if (itsColorSetOn) {
    int which = 0;
    // Dimming outranks hover and press, so an inactive label shows its inactive colour even under
    // the pointer.
    if (itsDimWhenInactive && !live)
      which = 2;
    else if ((IsHoverTracking() && IsHovered()) || pressedLook)
      which = 1;
    return FromRGB16(itsColorSet[which]);
  }
  if (itsColorState != kLabelThemeColours) {
    // A hover colour also serves as the pressed colour, and it is returned before any dimming.
    if (itsHoverColorSet && (IsHovered() || pressedLook)) return itsHoverTextColor;
    ThemeRGBA c = itsCustomTextColor;
    if (itsColorState == kLabelAlertColour) c = GetThemeColors(nullptr)->alert;
    if (itsDimWhenInactive && !live) LightenColor(&c, c, 0.25);
    return c;
  }
  ThemeRGBA c;
  // An explicit colour id is used whether or not the label is live; only the default choice
  // switches to the disabled label colour.
  GetThemeColor(itsTextColorId != 0 ? itsTextColorId : (live ? kThemeLabelText : kThemeDisabledLabelText), &c,
                &state);
  return c;
}

void XStringText::DrawContent(const IntRect&) {
  host::Rect frame = GetFrameCGRect();
  host::GraphicsContext* context = BeginDrawing();
  // Without a context nothing was begun, so EndDrawing is skipped. Past this point each SaveGState
  // needs its RestoreGState before EndDrawing.
  if (context == nullptr) return;
  AppearanceState state;
  ::FillAppearanceState(&state, this);
  BuildThemeColors(nullptr, &state);
  host::ThemeTextInfo info;
  GetAlignedTextInfo(&info);
  xCFStringHandler display;
  CopyText(&display, 0);
  const ThemeRGBA colour = ChooseTextColor();
  if (itsThemeFont == host::kThemeFontMiniSystem) frame.y -= 1;
  context->SaveGState();
  int32_t activeKind = 0, inactiveKind = 0;
  GetBackgroundKinds(&activeKind, &inactiveKind);
  // The background appears only while highlighted and must be filled before the text, which would
  // otherwise be covered. Its own save and restore keep the fill colour from leaking into the text
  // drawing.
  if (IsHighlighted() && activeKind != 0) {
    ThemeRGBA back;
    if (GetBackgroundKindColor(activeKind, &back, &state)) {
      context->SaveGState();
      context->SetFillColor(host::RGBA{back.red, back.green, back.blue, back.alpha});
      context->FillRect({frame.x - 2, frame.y - 2, frame.width + 4, frame.height + 4});
      context->RestoreGState();
    }
  }
  context->SetFillColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
  // The half height is cut to a whole number: a frame at y 10 with height 17 centres on 18, and a
  // measured height of 14 then gives a box from 11 to 25.
  const double centreY = frame.y + std::trunc(frame.height * 0.5);
  // The width must be strictly smaller than the frame; a text exactly as wide, or one not measured
  // yet, takes the DrawInBox branch.
  if (!display.IsEmpty() && itsMeasuredHeight > 0 && itsMeasuredWidth < frame.width) {
    // The text fits its frame as last measured: one layout, placed as
    // DrawInBox places it (centred on centreY, flushed within the frame).
    host::RGBA ink{colour.red, colour.green, colour.blue, colour.alpha * context->GetAlpha()};
    const int32_t truncation = info.truncationPosition == host::kTruncateNone ? host::kTruncateMiddle
                                                                               : info.truncationPosition;
    host::DrawText(*context, display.GetCFString(), host::GetThemeFont(info.fontId), frame.width, truncation,
                   info.truncationMaxLines,
                   host::Rect{frame.x, centreY - itsMeasuredHeight / 2.0, frame.width, double(itsMeasuredHeight)},
                   info.horizontalFlush, info.verticalFlush, ink);
  } else {
    display.DrawInBox(context, &info, frame.x, centreY, frame.width);
  }
  context->RestoreGState();
  EndDrawing(context);
}

bool XStringText::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  IntRect r;
  r.bottom = GetHeight();
  r.right = GetWidth();
  // Wrapped text reports its own horizontal extent; otherwise the whole pane width counts,
  // whatever the text's length.
  if (itsWrap) {
    const IntRect text = GetTextRect();
    r.left = text.left;
    r.right = text.right;
  }
  int32_t activeKind = 0, inactiveKind = 0;
  GetBackgroundKinds(&activeKind, &inactiveKind);
  if ((IsEnabledAndActive() ? activeKind : inactiveKind) != 0) {
    r.top -= 1;
    r.left -= 1;
    r.bottom += 1;
    r.right += 3;
  }
  ClipToEnclosure(r, bounds);
  return true;
}

// The base class has to resize first, because the measurement reads the new pane width as its
// limit. Unwrapped text does not depend on the width and keeps its cached size.
void XStringText::ChangeSize(const IntRect& change, bool refresh) {
  XPane::ChangeSize(change, refresh);
  if (itsWrap) {
    WillChangeLook();
    MeasureText();
    DidChangeLook();
  }
}

void XStringText::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  // A hover cursor of -1 means none is set. Then, or when the pointer is in the pane but beside
  // the text, the ordinary pane handling applies.
  if (itsHoverCursor == -1 || !IsIntPointInRect(point, GetTextRect())) {
    XPane::DoMouseMoved(point, flag, modifiers);
    return;
  }
  if (gApplication != nullptr) gApplication->AdjustCursor(itsHoverCursor);
  // Already the hovered pane: marking the hover as seen is enough, with no second enter.
  if (gHoveredPane == this) {
    gHoverSeen = true;
    return;
  }
  // The former pane is left before this one is entered, so the two are not hovered together.
  if (gHoveredPane != nullptr) gHoveredPane->SetMouseInside(false);
  SetMouseInside(true);
}

bool XStringText::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return (itsClickCommand != 0 || itsLinkedButton != nullptr) && IsActive() && IsEnabled();
}

void XStringText::GetHitRect(const IntPoint&, IntRect* rect) {
  if (rect != nullptr) *rect = GetTextRect();
}

// Clearing the flag first means a refused start leaves no earlier tracking behind. A click starts
// only on the text itself, and the linked button lights up along with the label.
bool XStringText::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  itsTrackingClick = false;
  if (!CanTrackMouse(point, modifiers) || !IsIntPointInRect(point, GetTextRect())) return false;
  SetHighlighted(true);
  if (itsLinkedButton != nullptr) itsLinkedButton->SetHighlighted(true);
  itsTrackingClick = true;
  return true;
}

// Highlight follows the pointer: dragging off the text clears it and dragging back restores it.
// EndTracking reads this highlight to decide whether the click counts.
void XStringText::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (!itsTrackingClick) return;
  const bool inside = IsIntPointInRect(point, GetTextRect());
  SetHighlighted(inside);
  if (itsLinkedButton != nullptr) itsLinkedButton->SetHighlighted(inside);
}

void XStringText::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  // A release off the text finds the highlight already cleared and does nothing. A cancelled click
  // clears the highlight but skips the action.
  if (itsTrackingClick && IsHighlighted()) {
    SetHighlighted(false);
    if (itsLinkedButton != nullptr) itsLinkedButton->SetHighlighted(false);
    if (!cancelled) DoPaneAction(modifiers);
  }
  itsTrackingClick = false;
}

// Both targets may be set, and then both act, the button first. The button receives its own
// command, while the label's command goes to the supervisor, if there is one.
void XStringText::DoPaneAction(const EventModifiers*) {
  if (itsLinkedButton != nullptr) {
    const CommandNumber command = itsLinkedButton->GetCommand();
    itsLinkedButton->DoCommand(command);
  }
  if (itsClickCommand != 0) {
    if (CBureaucrat* supervisor = GetSupervisor(); supervisor != nullptr) supervisor->DoCommand(itsClickCommand);
  }
}

XStringText* NewStringText(CView* encloser, int32_t width, int32_t listId, int32_t item, int32_t h, int32_t v,
                           int32_t controlSize, int32_t alignment, bool fitWidth, int32_t horizontalSizing) {
  auto* label = new XStringText(encloser, encloser, width, GetStaticTextHeight(controlSize), h, v,
                                horizontalSizing, kSizeScrollsWithContent, nullptr, true, controlSize, 1);
  label->SetTextFromResource(listId, item);
  label->SetAlignment(alignment);
  // Fitting comes last: it needs the width measured by SetTextFromResource, and the alignment to
  // know which edge to keep.
  if (fitWidth) label->FitSizeToText(false, -1);
  return label;
}

// ---------------------------------------------------------------------------
// XAutoScrollText

XAutoScrollText::XAutoScrollText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                 int32_t h, int32_t v, int32_t fontSizeCode)
    : XStringText(enclosure, supervisor, width, height, h, v, kSizeScrollsWithContent, kSizeScrollsWithContent,
                  nullptr, true, fontSizeCode, 1),
      XEventTimer(true) {
  // The timer holds a raw pointer to this label, so the destructor stops and removes the timer.
  SetCallback(this, &AutoScrollTick, 0);
}

XAutoScrollText::~XAutoScrollText() {
  ClearStrings();
  XEventTimer::Stop();
  XEventTimer::Remove();
}

// The array holds the copies made by AddString, so they are deleted before the array itself. The
// null afterwards lets a later AddString start a new list.
void XAutoScrollText::ClearStrings() {
  if (itsStrings == nullptr) return;
  itsStrings->DeleteAll();
  delete itsStrings;
  itsStrings = nullptr;
}

void XAutoScrollText::AddStringFromResource(int32_t listId, int32_t item) {
  xCFStringHandler text;
  text.SetResString(listId, item);
  if (!text.IsEmpty()) AddString(&text, false);
}

// Stores a copy, so the caller keeps its own string. Empty strings are refused; one in the list
// would have no width to scroll.
void XAutoScrollText::AddString(const xCFStringHandler* text, bool atFront) {
  if (IsAbsentOrEmpty(text)) return;
  if (itsStrings == nullptr) itsStrings = new CPtrArray<xCFStringHandler>(10);
  auto* copy = new xCFStringHandler(text);
  if (atFront)
    itsStrings->InsertAt(copy, 1);
  else
    itsStrings->Append(copy);
}

bool XAutoScrollText::HasNoStrings() { return itsStrings == nullptr || itsStrings->GetCount() == 0; }

// The first string starts centred and rests for kFirstDelay before it moves. The width is read
// after SetText, because only then does it belong to the new string.
void XAutoScrollText::RestartScrolling() {
  itsCurrentIndex = 1;
  if (!HasNoStrings()) SetText(itsStrings->GetItem(1));
  itsTextWidth = GetTextWidth();
  itsStartOffset = (GetWidth() - itsTextWidth) / 2;
  itsStepCounter = 0;
  Install(0, kFirstDelay, kStepInterval);
}

void XAutoScrollText::TimerTick() {
  ++itsStepCounter;
  Refresh();
  // The string stays until it has passed the left edge. With pane width 200 and text width 80 the
  // first offset is 60, so the change comes at tick 141; later strings start at offset 200 and
  // change at tick 281, after about 8.4 seconds.
  if (itsTextWidth != 0 && itsStepCounter <= itsTextWidth + itsStartOffset) return;
  if (!HasNoStrings()) {
    ++itsCurrentIndex;
    // Past the last string the list starts over; a single string follows itself, and SetText then
    // returns early with the cached width still valid.
    if (itsCurrentIndex > itsStrings->GetCount()) itsCurrentIndex = 1;
    SetText(itsStrings->GetItem(itsCurrentIndex));
  }
  itsTextWidth = GetTextWidth();
  // Later strings enter from the right edge rather than from the centre.
  itsStartOffset = GetWidth();
  itsStepCounter = 0;
}

void XAutoScrollText::DrawContent(const IntRect&) {
  const host::Rect frame = GetFrameCGRect();
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  AppearanceState state;
  ::FillAppearanceState(&state, this);
  BuildThemeColors(nullptr, &state);
  host::ThemeTextInfo info;
  GetAlignedTextInfo(&info);
  xCFStringHandler display;
  CopyText(&display, 0);
  const bool live = IsEnabledAndActive();
  ThemeRGBA colour;
  if (itsColorSetOn) {
    // Only the normal and inactive entries of the set are used here; the highlighted one plays no
    // part in the scrolling label.
    colour = FromRGB16(itsColorSet[itsDimWhenInactive && !live ? 2 : 0]);
  } else if (itsColorState != kLabelThemeColours && itsHoverColorSet &&
             (IsHovered() || (IsHighlighted() && IsActive() && IsEnabled()))) {
    colour = itsHoverTextColor;
  } else if (itsColorState != kLabelThemeColours) {
    colour = itsCustomTextColor;
    if (!live) LightenColor(&colour, colour, 0.25);
  } else {
    GetThemeColor(itsTextColorId != 0 ? itsTextColorId : (live ? kThemeLabelText : kThemeDisabledLabelText),
                  &colour, &state);
  }
  // The left edge moves one point per tick: offset 60 at step 10 draws at 50, and the value goes
  // negative once the text runs out on the left.
  const double left = frame.x + (itsStartOffset - itsStepCounter);
  context->SaveGState();
  // The clip runs from the text's left edge to the pane's right edge, so a string still entering
  // is cut off there.
  context->ClipToRect({left, frame.y, frame.x + frame.width - left, frame.height});
  context->SetFillColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
  display.DrawInBox(context, &info, left, frame.y + std::trunc(frame.height * 0.5), 0);
  context->RestoreGState();
  EndDrawing(context);
}
