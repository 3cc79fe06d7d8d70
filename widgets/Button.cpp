/*
 * Turns mouse presses into value changes and commands, and picks the colours that suit the
 * button's state. BeginTracking, ContinueTracking and EndTracking keep the highlight in step with
 * the mouse; a release while highlighted goes through DoPaneAction to DoCommand, which changes the
 * value by button kind and then passes the command to the supervisor. The colour setters store
 * sets with an on flag, and the selectors at the end choose among them by enabled, pressed and
 * checked state. SetValue clears itsUserChange and DoCommand sets it, which tells a click from a
 * change made by the program.
 */
#include "widgets/Button.h"

#include <algorithm>

#include "framework/Window.h"
#include "widgets/Appearance.h"

SPIRELLE_REGISTER_CLASS(XButton, XPane, XStringHandler)

namespace {

// A window's dialog keys find its buttons by command and press them, once
// the widgets are linked into the program.
bool IsButtonOfCommand(CView* view, void* value) {
  // The value points at the command passed to findButton. A view that is not an XButton gives a
  // null cast and never matches.
  auto* button = dynamic_cast<XButton*>(view);
  return button != nullptr && button->GetCommand() == *static_cast<const int32_t*>(value);
}

// The constant exists so that its initialiser runs the installation during static initialisation;
// its value carries no information.
const bool gDialogButtonHooksInstalled = [] {
  DialogButtonHooks hooks;
  hooks.findButton = [](CView* root, int32_t command) -> CPane* {
    // The static_cast is sound because IsButtonOfCommand accepts only XButton views; a search
    // without a match stays null.
    return root != nullptr ? static_cast<XButton*>(root->FindView(&IsButtonOfCommand, &command)) : nullptr;
  };
  hooks.performClick = [](CPane* button) { static_cast<XButton*>(button)->PerformClick(); };
  InstallDialogButtonHooks(&hooks);
  return true;
}();

// Stores one fill for the unchecked and one for the checked button, each a colour with two
// amounts. Turning it off also wipes the stored values, and the result tells whether the set is
// now on.
bool FillSetter(ButtonFillSet* set, const RGBColor16& unchecked, const RGBColor16& checked, bool on, double ua,
                double ub, double ca, double cb) {
  if (!on) {
    *set = ButtonFillSet{};
    return false;
  }
  *set = ButtonFillSet{true, unchecked, ua, ub, checked, ca, cb};
  return true;
}

// Clears the set first, so off or a null array leaves no old colours behind. Otherwise the array
// must hold six entries, in pairs of unchecked and checked for each draw state, as GetRingColor
// reads them.
bool FrameSetter(ButtonFrameSet* set, const RGBColor16 colours[6], bool on) {
  *set = ButtonFrameSet{};
  if (!on || colours == nullptr) return false;
  set->on = true;
  std::copy(colours, colours + 6, set->colours);
  return true;
}

bool FaceSetter(ButtonFaceColor* face, const RGBColor16& colour, bool on, double a, double b) {
  if (!on) {
    *face = ButtonFaceColor{};
    return false;
  }
  *face = ButtonFaceColor{true, colour, a, b};
  return true;
}

// Compares exactly, without a tolerance, as it serves only to skip a needless redraw.
bool SameColour(const ThemeRGBA& a, const ThemeRGBA& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

}  // namespace

ThemeRGBA ThemeRGBAFrom16(const RGBColor16& c) {
  // The full 16-bit value 65535 maps to 1.0 and 13107 to 0.2; alpha is opaque because RGBColor16
  // supplies only the three channels used here.
  return ThemeRGBA{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1.0};
}

XButton::XButton(CView* enclosure, CBureaucrat* supervisor, int16_t kind, CommandNumber command, int32_t width,
                 int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing) {
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  // Overrides in subclasses are not active during construction, and the qualified calls make it
  // plain that XButton's own versions run.
  XButton::SetButtonKind(kind);
  XButton::SetCommand(command);
  // Starting from the pane's actual state means that RestoreEnabled changes nothing until one of
  // the two has been changed.
  itsSavedEnabled = IsEnabled();
}

XButton::~XButton() = default;

bool XButton::DoCommand(CommandNumber command, void* argument) {
  // A click reaching a miniaturised window changes nothing.
  if (IsMiniaturized()) return true;
  CBureaucrat* supervisor = GetSupervisor();
  // A command that is not the button's own is only passed up the chain, leaving the value alone.
  if (command != GetCommand()) return supervisor != nullptr && supervisor->DoCommand(command, argument);
  switch (itsButtonKind) {
    case kButtonPush:
    case kButtonPushAlt:
      break;
    case kButtonToggle:
      SetValue(itsValue == 0 ? 1 : 0);
      break;
    case kButtonRadio:
      // Clicking a radio button that is already on counts as handled, and no command is sent.
      if (itsValue == 1) return true;
      SetValue(1);
      break;
    case kButtonTriState:
      // Clicks cycle through 0, 1, 2 and back to 0.
      SetValue(itsValue >= 2 ? 0 : itsValue + 1);
      break;
    case kButtonTriStateOn:
      // Clicks go from 0 to 1 and then alternate between 2 and 1, so a click never brings the
      // value back to 0.
      SetValue(itsValue == 0 ? 1 : (itsValue == 1 ? 2 : 1));
      break;
    default:
      return true;
  }
  // This has to follow SetValue, which clears the flag. It precedes the supervisor's call so that
  // a handler sees both the new value and the user's part in it.
  itsUserChange = true;
  return supervisor != nullptr && supervisor->DoCommand(command, argument);
}

void XButton::SetEnabled(bool enabled) {
  if (enabled == IsEnabled()) return;
  XPane::SetEnabled(enabled);
  // Keeps the saved state level with a real change. SetSavedEnabled sets it alone, and that takes
  // effect only when RestoreEnabled is called.
  itsSavedEnabled = IsEnabled();
}

void XButton::ChangeSize(const IntRect& change, bool refresh) {
  XPane::ChangeSize(change, refresh);
  // Wrapped lines depend on the width, so the text is measured again, and only after XPane has
  // taken the new size.
  if (itsWrap != 0) {
    TextWillChange();
    MeasureText();
    TextDidChange();
  }
}

void XButton::GetThemeTextInfo(host::ThemeTextInfo* info) { GetTitleInfo(info); }

bool XButton::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return itsButtonKind != kButtonInert && GetCommand() != 0 && IsActive() && IsEnabled();
}

bool XButton::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  // Reset before the test, so that a refused press leaves ContinueTracking and EndTracking with
  // nothing to do.
  itsTracking = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  itsTracking = 1;
  IntRect hit;
  GetHitRect(point, &hit);
  // The highlight doubles as the record of whether the mouse is inside; EndTracking relies on it
  // and ignores its own point.
  SetHighlighted(IsIntPointInRect(point, hit));
  return true;
}

void XButton::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (itsTracking == 0) return;
  IntRect hit;
  GetHitRect(point, &hit);
  SetHighlighted(IsIntPointInRect(point, hit));
}

void XButton::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool abandon) {
  if (itsTracking == 0) return;
  itsTracking = 0;
  if (itsButtonKind == kButtonTriStateOn) Refresh();
  if (IsHighlighted()) {
    // The highlight is removed before the action, so the command's handlers find the button no
    // longer pressed.
    SetHighlighted(false);
    Refresh();
    // An abandoned press clears the highlight but sends nothing. The action stays last, so the
    // button's members are not touched here after the command has run.
    if (!abandon) DoPaneAction(modifiers);
  }
}

void XButton::DoPaneAction(const EventModifiers*) {
  if (GetCommand() != 0) DoCommand(GetCommand());
}

void XButton::SetIcons(int32_t, int32_t, int32_t, int32_t) {}

void XButton::SetValue(int32_t value) {
  // Cleared before the early returns, so even a call that leaves the value unchanged marks it as
  // not made by the user.
  itsUserChange = false;
  switch (itsButtonKind) {
    case kButtonPush:
    case kButtonPushAlt:
    case kButtonInert:
      return;
    case kButtonToggle:
    case kButtonRadio:
      // Normalising before the comparison avoids needless redraws: 5 becomes 1, and a toggle
      // already at 1 returns without a refresh.
      value = value != 0 ? 1 : 0;
      break;
    case kButtonTriState:
    case kButtonTriStateOn:
      // Out-of-range values move to the nearest end: 7 becomes 2 and -3 becomes 0.
      value = std::clamp(value, 0, 2);
      break;
    default:
      break;
  }
  if (value == itsValue) return;
  itsValue = value;
  Refresh();
}

int32_t XButton::GetValue() { return itsValue; }
void XButton::SetButtonKind(int16_t kind) { itsButtonKind = kind; }
int16_t XButton::GetButtonKind() { return itsButtonKind; }
void XButton::SetCommand(CommandNumber command) { itsCommand = command; }
CommandNumber XButton::GetCommand() { return itsCommand; }
bool XButton::IsUserChange() { return itsUserChange; }
void XButton::SetSavedEnabled(bool enabled) { itsSavedEnabled = enabled; }

void XButton::RestoreEnabled() {
  if (itsSavedEnabled != IsEnabled()) SetEnabled(itsSavedEnabled);
}

void XButton::ClearHighlight() {
  if (itsHighlightState == kHighlightNone) return;
  itsHighlightState = kHighlightNone;
  Refresh();
}

void XButton::SetDefaultHighlight() {
  if (itsHighlightState == kHighlightDefault) return;
  itsHighlightState = kHighlightDefault;
  Refresh();
}

void XButton::SetHighlightColor(bool on, const ThemeRGBA& colour) {
  if (!on) {
    ClearHighlight();
    return;
  }
  // The colour alone does not decide: leaving the default highlight for a custom one of equal
  // colour still has to change the state.
  if (itsHighlightState == kHighlightCustom && SameColour(itsHighlightColor, colour)) return;
  itsHighlightState = kHighlightCustom;
  itsHighlightColor = colour;
  Refresh();
}

void XButton::SetTitleDot(bool on) {
  if (on == itsTitleDot) return;
  itsTitleDot = on;
  Refresh();
}

void XButton::SetTitleBackdrop(bool on) {
  if (on == itsTitleBackdrop) return;
  itsTitleBackdrop = on;
  Refresh();
}

void XButton::PerformClick() {
  if (!IsActive()) return;
  Refresh();
  DoCommand(GetCommand());
}

void XButton::GetTitleInfo(host::ThemeTextInfo* info) {
  if (info == nullptr) return;
  // The qualified call is essential: XButton's own GetThemeTextInfo calls this method, so an
  // unqualified one would recurse without end.
  XStringHandler::GetThemeTextInfo(info);
  info->state = IsEnabledAndActive() ? 1 : 0;
}

// Resizes by the difference between the available and the needed text width. A limit of 100 with a
// title of 80 shrinks the button by 20 and returns 20; a limit of 60 widens it by 20 and returns
// -20. With growOnly the first case returns 0 and changes nothing.
int32_t XButton::FitWidthToTitle(bool growOnly) {
  const int32_t surplus = GetTextWidthLimit() - GetTextWidth();
  if ((growOnly && surplus > 0) || surplus == 0) return 0;
  IntRect change;
  change.right = -surplus;
  ChangeSize(change, true);
  return surplus;
}

void XButton::SetTitleImages(void*, void*) {}

// Unlike SetHighlightColor, the colour setters from here to SetCustomColorSet do not call Refresh,
// so a change shows at the next redraw.
bool XButton::SetNormalFillColors(const RGBColor16& u, const RGBColor16& c, bool on, double ua, double ub,
                                  double ca, double cb) {
  return FillSetter(&itsNormalFill, u, c, on, ua, ub, ca, cb);
}
bool XButton::SetPressedFillColors(const RGBColor16& u, const RGBColor16& c, bool on, double ua, double ub,
                                   double ca, double cb) {
  return FillSetter(&itsPressedFill, u, c, on, ua, ub, ca, cb);
}
bool XButton::SetDisabledFillColors(const RGBColor16& u, const RGBColor16& c, bool on, double ua, double ub,
                                    double ca, double cb) {
  return FillSetter(&itsDisabledFill, u, c, on, ua, ub, ca, cb);
}
bool XButton::SetOuterFrameColors(const RGBColor16 colours[6], bool on) {
  return FrameSetter(&itsOuterFrame, colours, on);
}
bool XButton::SetOutsetFrameColors(const RGBColor16 colours[6], bool on) {
  return FrameSetter(&itsOutsetFrame, colours, on);
}
bool XButton::SetInsetFrameColors(const RGBColor16 colours[6], bool on) {
  return FrameSetter(&itsInsetFrame, colours, on);
}

bool XButton::SetMarkColors(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                            bool on) {
  itsMarks = ButtonMarkSet{};
  if (!on) return false;
  // GetMarkColor indexes this order directly: 0 normal, 1 pressed, 2 disabled.
  itsMarks = ButtonMarkSet{true, {normal, pressed, disabled}};
  return true;
}

bool XButton::SetFaceColorNormal(const RGBColor16& colour, bool on, double a, double b) {
  return FaceSetter(&itsNormalFace, colour, on, a, b);
}
bool XButton::SetFaceColorPressed(const RGBColor16& colour, bool on, double a, double b) {
  return FaceSetter(&itsPressedFace, colour, on, a, b);
}
bool XButton::SetFaceColorDisabled(const RGBColor16& colour, bool on, double a, double b) {
  return FaceSetter(&itsDisabledFace, colour, on, a, b);
}

// Off or a null array sets all eight entries to transparent black; otherwise eight entries are
// read, in the order GetCustomColorIndex returns.
bool XButton::SetCustomColorSet(bool on, const ThemeRGBA colours[8]) {
  itsCustomColorSetOn = on && colours != nullptr;
  for (int i = 0; i < 8; ++i) itsCustomColors[i] = itsCustomColorSetOn ? colours[i] : ThemeRGBA{0, 0, 0, 0};
  return itsCustomColorSetOn;
}

ButtonDrawState XButton::GetDrawState() {
  // Disabled is tested first, so a button that is disabled or inactive while highlighted does not
  // look pressed.
  if (!IsEnabled() || !IsActive()) return ButtonDrawState::disabled;
  if (IsHighlighted()) return ButtonDrawState::pressed;
  return ButtonDrawState::normal;
}

// Falls back to the normal fill when the pressed or disabled set is off, so callers need not check
// those flags.
ButtonDrawState XButton::FillState() {
  const ButtonDrawState state = GetDrawState();
  if (state == ButtonDrawState::pressed && itsPressedFill.on) return state;
  if (state == ButtonDrawState::disabled && itsDisabledFill.on) return state;
  return ButtonDrawState::normal;
}

ButtonFill XButton::SelectFill() {
  const ButtonDrawState state = FillState();
  const ButtonFillSet& set = state == ButtonDrawState::pressed    ? itsPressedFill
                             : state == ButtonDrawState::disabled ? itsDisabledFill
                                                                  : itsNormalFill;
  if (IsChecked()) return ButtonFill{set.checked, set.checkedA, set.checkedB};
  return ButtonFill{set.unchecked, set.uncheckedA, set.uncheckedB};
}

bool XButton::GetRingColor(ButtonRing ring, RGBColor16* out) {
  const ButtonFrameSet& set = ring == ButtonRing::outer    ? itsOuterFrame
                              : ring == ButtonRing::outset ? itsOutsetFrame
                                                           : itsInsetFrame;
  if (!set.on) return false;
  const int row = static_cast<int>(GetDrawState());
  // Each draw state takes two neighbouring entries, unchecked then checked: state value 1 on a
  // checked button gives 1 * 2 + 1 = 3. The state values must stay within 0..2 to fit the six
  // entries.
  if (out != nullptr) *out = set.colours[row * 2 + (IsChecked() ? 1 : 0)];
  return true;
}

// The first source that applies wins: the mark set, then the highlight colour, then the button's
// text colour id, and last the theme's label colours.
ThemeRGBA XButton::GetMarkColor() {
  const bool live = IsEnabledAndActive();
  if (itsMarks.on) {
    const int index = !live ? 2 : (IsHighlighted() ? 1 : 0);
    return ThemeRGBAFrom16(itsMarks.colours[index]);
  }
  AppearanceState state{};
  FillAppearanceStateForPane(&state, this);
  ThemeRGBA colour{0, 0, 0, 1};
  if (itsHighlightState != kHighlightNone) {
    if (itsHighlightState == kHighlightDefault)
      GetThemeColor(kThemeAccentText, &colour, &state);
    else
      colour = itsHighlightColor;
    // The theme accent and the custom colour are both lightened here, as neither was chosen with
    // regard to the disabled state.
    if (!live) LightenColor(&colour, colour, 0.25);
    return colour;
  }
  const ThemeColorId id = GetTextColorId() != 0 ? GetTextColorId()
                          : live                ? kThemeLabelText
                                                : kThemeDisabledLabelText;
  GetThemeColor(id, &colour, &state);
  return colour;
}

bool XButton::SelectFace(ButtonFaceColor* out) {
  // The normal face switches the whole feature: without it, pressed and disabled faces are ignored
  // even when they are on.
  if (!itsNormalFace.on) return false;
  const ButtonDrawState state = GetDrawState();
  const ButtonFaceColor* face = &itsNormalFace;
  if (state == ButtonDrawState::disabled && itsDisabledFace.on) face = &itsDisabledFace;
  if (state == ButtonDrawState::pressed && itsPressedFace.on) face = &itsPressedFace;
  if (out != nullptr) *out = *face;
  return true;
}

// Maps the state to a slot of the custom colours: 0 to 3 are unchecked normal, hovered, pressed
// and disabled, and 4 to 7 the same for checked.
int32_t XButton::GetCustomColorIndex() {
  const bool disabled = !IsEnabledAndActive();
  const bool hovered = IsHoverTracking() && IsHovered();
  const bool pressed = IsHighlighted();
  if (!IsChecked()) {
    if (disabled) return 3;
    // Hover is tested before the press, so a button that is both gives 1, not 2.
    if (hovered) return 1;
    if (pressed) return 2;
    return 0;
  }
  if (disabled) return 7;
  // Only toggles have separate checked colours for hover and press; other kinds stay at 4 while
  // enabled and active.
  if (itsButtonKind == kButtonToggle) {
    if (hovered) return 5;
    if (pressed) return 6;
  }
  return 4;
}
