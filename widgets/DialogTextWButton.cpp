/*
 * Implements a text field with a small button attached at its right edge, plus two specialised
 * fields built on it. Gaining and losing the command target drives the base field: BecomeTarget
 * sends the target command and shows the button, ResignTarget sends the field command and hides
 * it. Showing the button narrows the field by the same amount that hiding gives back, so the two
 * steps must stay paired. Keys, clicks and live text changes are funnelled through SendTextCommand
 * into DoCommand, where the field command is held back while the entry fails validation. The
 * number field replaces parsing, formatting and stepping with versions that follow its own number
 * format.
 */
#include "widgets/DialogTextWButton.h"

#include <cmath>

#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "framework/EventModifiers.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"

SPIRELLE_REGISTER_CLASS(XDialogTextWButton, XDialogText)
SPIRELLE_REGISTER_CLASS(XSNText, XDialogTextWButton)
SPIRELLE_REGISTER_CLASS(XQuillTextWApply, XDialogTextWButton)

namespace {

constexpr CommandNumber kCut = 18, kPaste = 20, kClear = 21;
constexpr int32_t kButtonWidth = 15;
constexpr int32_t kThemeKindOfButton = 8;

// Moves each edge outwards by the same amount. With by = 0.5, a stroke one unit wide covers the
// band from 0 to 1 outside the rectangle; with 1.5 it covers the band from 1 to 2, so the two
// frames lie side by side.
host::Rect Grown(const host::Rect& r, double by) {
  return host::Rect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

void Stroke(host::GraphicsContext* context, const host::Rect& rect, const ThemeRGBA& colour, double width = 1) {
  context->SetStrokeColor(host::RGBA{colour.red, colour.green, colour.blue, colour.alpha});
  context->SetLineWidth(width);
  context->StrokeRect(rect);
}

// Maps the 16-bit range 0 to 65535 onto 0.0 to 1.0, which is what SetStrokeColor is given in
// Stroke.
ThemeRGBA Of16(const RGBColor16& colour, double alpha = 1.0) {
  return ThemeRGBA{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, alpha};
}

// Whether the view is still a subview of the enclosure.
bool IsSubviewOf(CView* enclosure, CView* view) {
  if (enclosure == nullptr || enclosure->GetSubviews() == nullptr) return false;
  CPtrArray<CView>* subviews = enclosure->GetSubviews();
  // The list counts from 1, so the last item is at GetCount() itself.
  for (int32_t i = 1; i <= subviews->GetCount(); ++i)
    if (subviews->GetItem(i) == view) return true;
  return false;
}

}  // namespace

// The button is a sibling of the field in the enclosure but has the field as its supervisor. It
// starts at h + width - 12: for h = 100 and width = 80 it spans 168 to 183, and once the field
// gives up 14 its right edge is at 166, two short of the button. It starts hidden, and since
// itsShowsButton starts at 0, SetButtonActive does nothing until SetShowsButton(true) is called.
XDialogTextWButton::XDialogTextWButton(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                       int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                                       bool mustNotBeEmpty, int32_t maximumLength, int32_t fontSizeCode,
                                       int32_t lineCount)
    : XDialogText(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing, mustNotBeEmpty,
                  maximumLength, fontSizeCode, lineCount) {
  itsButton = new XIconTextButton(enclosure, this, kButtonPush, kBezelTheme, 0, 0, itsFieldCommand,
                                  kDialogTextButtonIcon, 0, 0, 0, kButtonWidth, height, h + width - 12, v - 3,
                                  kSizeScrollsWithContent, kSizeScrollsWithContent, kThemeKindOfButton, 0, false,
                                  false, kControlSizeSmall);
  itsButton->Hide();
  // Gives field and button the same command, replacing the value the button was built with.
  SetButtonCommand(kDialogTextButtonCommand);
}

XDialogTextWButton::~XDialogTextWButton() {
  // The enclosure deletes its subviews last first, so the button may be gone
  // already when the enclosure is going.
  if (itsButton != nullptr && IsSubviewOf(itsEnclosure, itsButton)) delete itsButton;
  itsButton = nullptr;
}

bool XDialogTextWButton::IsButtonVisible() { return itsButton != nullptr && itsButton->IsVisible(); }

// Records the choice without touching the button or the width; those change when SetButtonActive
// next runs, for example from BecomeTarget.
void XDialogTextWButton::SetShowsButton(bool shows) { itsShowsButton = shows ? 1 : 0; }

void XDialogTextWButton::SetButtonCommand(CommandNumber command) {
  itsFieldCommand = command;
  if (itsButton != nullptr) itsButton->SetCommand(command);
}

void XDialogTextWButton::SetTargetCommand(CommandNumber command) { itsTargetCommand = command; }
// Writes the same member as SetTargetCommand, so the later of the two calls wins.
void XDialogTextWButton::SetTargetCommandAlt(CommandNumber command) { itsTargetCommand = command; }

// A command of -1 is also meaningful here: SendTextCommand then clicks the button or sends the
// button's command. XQuillTextWApply sets this value in its constructor.
void XDialogTextWButton::SetArrowKeyCommand(CommandNumber command, bool always) {
  itsArrowCommand = command;
  itsArrowsAlways = always ? 1 : 0;
}

void XDialogTextWButton::SetReturnSendsCommand(bool sends) { itsReturnSendsCommand = sends ? 1 : 0; }

// The visibility test makes repeated calls harmless to the width: it changes only when the button
// really appears or disappears, for example 80 to 66 and back to 80. Without it, two calls with
// true would take 28 from the field.
void XDialogTextWButton::SetButtonActive(bool on) {
  if (itsButton == nullptr || itsShowsButton == 0) return;
  if (on) {
    if (!itsButton->IsVisible()) {
      ChangeSize(IntRect{0, 0, 0, -kDialogTextButtonRoom}, false);
      itsButton->Show();
    }
  } else if (itsButton->IsVisible()) {
    itsButton->Hide();
    ChangeSize(IntRect{0, 0, 0, kDialogTextButtonRoom}, false);
  }
  Refresh();
}

// The position given is the field's; the button is moved by the same distance, not to a position
// of its own. A hidden button moves too, so it is in the right place when it is next shown.
void XDialogTextWButton::PlaceWithButton(int32_t h, int32_t v, bool redraw) {
  int32_t oldH = 0, oldV = 0;
  GetPosition(&oldH, &oldV);
  const int32_t dh = h - oldH, dv = v - oldV;
  Offset(dh, dv, redraw);
  if (itsShowsButton != 0 && itsButton != nullptr) itsButton->Offset(dh, dv, redraw);
}

void XDialogTextWButton::GrowWidthBy(int32_t delta, bool redraw) {
  // The field's right edge and the button move together, so field and
  // button keep the width asked for whether the button shows or not.
  ChangeSize(IntRect{0, 0, 0, delta}, redraw);
  if (itsShowsButton != 0 && itsButton != nullptr) itsButton->Offset(delta, 0, redraw);
}

// Turns the wanted total into a difference. With the button showing, a field of 66 has a total of
// 80; asking for 100 gives a delta of 20, so the field becomes 86 and the button moves 20 to the
// right.
void XDialogTextWButton::SetTotalWidth(int32_t width, bool redraw) { GrowWidthBy(width - GetTotalWidth(), redraw); }

int32_t XDialogTextWButton::GetTotalWidth() {
  return GetWidth() + (itsShowsButton != 0 && IsButtonVisible() ? kDialogTextButtonRoom : 0);
}

// If the base class refuses, no command is sent and the button stays as it is. The
// itsSendingTargetCommand flag stops the command from being sent again when the supervisor's
// handling leads back here; such a nested call still activates the button.
bool XDialogTextWButton::BecomeTarget() {
  if (!XDialogText::BecomeTarget()) return false;
  if (itsSendingTargetCommand == 0 && itsTargetCommand != 0 && itsSupervisor != nullptr) {
    itsSendingTargetCommand = 1;
    itsSupervisor->DoCommand(itsTargetCommand);
    itsSendingTargetCommand = 0;
  }
  SetButtonActive(true);
  return true;
}

// The counterpart of BecomeTarget, with its own flag against nested sending. The field command
// goes straight to the supervisor, so it does not pass through the ValidateEntry test in
// DoCommand.
bool XDialogTextWButton::ResignTarget() {
  if (!XDialogText::ResignTarget()) return false;
  if (itsSendingFieldCommand == 0 && itsFieldCommand != 0 && itsSupervisor != nullptr) {
    itsSendingFieldCommand = 1;
    itsSupervisor->DoCommand(itsFieldCommand);
    itsSendingFieldCommand = 0;
  }
  SetButtonActive(false);
  return true;
}

bool XDialogTextWButton::DoCommand(CommandNumber command, void* argument) {
  // Answering true marks the command as handled, so a bad entry keeps it from going any further.
  // Zero is excluded because it stands for no command, and a field without a command would
  // otherwise validate on it.
  if (command != 0 && command == itsFieldCommand && !ValidateEntry()) return true;
  return XDialogText::DoCommand(command, argument);
}

// -1 means the button's own action: a visible button is clicked, a hidden one has its command sent
// without a click, and without a button the field command is used. Other numbers are sent as they
// are. DoCommand is virtual, so a derived class sees these commands as well.
void XDialogTextWButton::SendTextCommand(int32_t command) {
  if (command != -1) {
    DoCommand(command);
  } else if (itsButton != nullptr && itsButton->IsVisible()) {
    itsButton->PerformClick();
  } else if (itsButton != nullptr) {
    DoCommand(itsButton->GetCommand());
  } else {
    DoCommand(itsFieldCommand);
  }
}

void XDialogTextWButton::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key == nullptr || !IsFrontmost()) {
    XDialogText::DoKeyDown(key, modifiers);
    return;
  }
  const uint16_t c = key->firstCharacter;
  // Arrow keys step only while this field is the target and has an arrow command; otherwise they
  // fall through to the base class.
  if ((c == kCharUpArrow || c == kCharDownArrow) && gCommandTarget == this && itsArrowCommand != 0 &&
      (itsPercentStyle != 0 || itsArrowsAlways != 0)) {
    const bool shift = modifiers != nullptr && modifiers->shift != 0;
    const int32_t step = (c == kCharUpArrow ? 1 : -1) * (shift ? 5 : 1);
    bool ok = true;
    const double value = GetValue(&ok);
    // An entry that cannot be read as a number ends the key here, with no step and no command.
    if (!ok) return;
    // The value is rounded before the step, so 12.4 goes up to 13, and with Shift down to 7. The
    // result is then held between itsMinimum and itsMaximum.
    double n = double(RoundToInt(value)) + step;
    if (n < itsMinimum) n = itsMinimum;
    if (n > itsMaximum) n = itsMaximum;
    // Where zero is not allowed, a step that lands on it is dropped: 1 stepped down stays 1, and
    // the test below then sends nothing.
    if (itsRequiresDigits != 0 && n == 0) n = value;
    // At a limit the value does not change, so holding the key there sends no further commands.
    if (n != value) {
      SetValue(true, n);
      SendTextCommand(itsArrowCommand);
    }
    return;
  }
  // Return and Enter are taken before the base class sees them, and -1 makes them act like the
  // button.
  if ((c == kCharEnter || c == kCharReturn) && itsReturnSendsCommand != 0) {
    SendTextCommand(-1);
    return;
  }
  XDialogText::DoKeyDown(key, modifiers);
}

// Claims the arrows on the arrow command alone, without the percent style or target tests that
// DoKeyDown makes; DoKeyDown hands the ones it does not step with to the base class.
bool XDialogTextWButton::WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key != nullptr && IsFrontmost() && itsArrowCommand != 0 &&
      (key->firstCharacter == kCharUpArrow || key->firstCharacter == kCharDownArrow))
    return true;
  return XDialogText::WantsKeyDown(key, modifiers);
}

void XDialogTextWButton::SetTextChanged(bool changed) {
  XDialogText::SetTextChanged(changed);
  // Tests the stored flag after the base call, not the argument. In a live field each such change
  // sends the command at once.
  if (itsTextChanged != 0 && itsLive != 0) SendTextCommand(-1);
}

void XDialogTextWButton::Show() { XDialogText::Show(); }

// The button goes first and returns its 14 to the field, so the field is hidden at full width.
// Show does not bring the button back; that takes SetButtonActive(true).
void XDialogTextWButton::Hide() {
  if (itsShowsButton != 0 && IsButtonVisible()) {
    itsButton->Hide();
    ChangeSize(IntRect{0, 0, 0, kDialogTextButtonRoom}, false);
    Refresh();
  }
  XDialogText::Hide();
}

void XDialogTextWButton::SetEnabled(bool enabled) {
  if (enabled) {
    XDialogText::SetEnabled(true);
  } else {
    // A target change on the way sends no field command.
    const CommandNumber command = itsFieldCommand;
    // ResignTarget skips a field command of zero. The member is written directly because
    // SetButtonCommand would change the button's command too.
    itsFieldCommand = 0;
    XDialogText::SetEnabled(false);
    itsFieldCommand = command;
  }
  if (itsShowsButton != 0 && itsButton != nullptr) itsButton->SetEnabled(enabled);
}

// Widens the bounds so that they cover the attached button as well as the narrowed field. The
// answer is true whatever the base class returns.
bool XDialogTextWButton::GetDrawBounds(IntRect* bounds) {
  XDialogText::GetDrawBounds(bounds);
  if (bounds != nullptr && itsShowsButton != 0 && IsButtonVisible()) bounds->right += kDialogTextButtonRoom;
  return true;
}

void XDialogTextWButton::GetText(xCFStringHandler* out) const {
  const_cast<XDialogTextWButton*>(this)->CMLTEText::GetText(out);
}

bool XDialogTextWButton::IsTarget() const { return gCommandTarget == this; }

// The test keeps a field that is already the target from sending its target command a second time.
void XDialogTextWButton::TakeTarget() {
  if (gCommandTarget != this) BecomeTarget();
}

// Draws background, frame and then text. An enabled field in an active window state gets the
// active frame, plus a focus ring while it is the target; otherwise it gets the inactive frame.
// With itsFocusOnlyFrame set, the one frame drawn is a thin line around the active target. Frame
// and ring take in the button's room while it shows, where they mark the target.
void XDialogTextWButton::DrawContent(const IntRect& rect) {
  host::Rect r = FieldRect();
  host::GraphicsContext* context = BeginDrawing();
  if (context != nullptr) {
    AppearanceState state;
    FillAppearanceStateForPane(&state, this);
    ThemeColorTable table;
    BuildThemeColors(&table, &state);
    context->SaveGState();
    FillFieldBackground(context, r, itsCustomFrameColors != 0);
    const bool buttonShown = itsShowsButton != 0 && IsButtonVisible();
    const bool enabled = IsEnabled();
    if (itsDrawFrame != 0) {
      if (enabled && IsActive()) {
        if (itsFocusOnlyFrame != 0) {
          if (gCommandTarget == this) {
            host::Rect f = r;
            if (buttonShown) f.width += kDialogTextButtonRoom;
            f = Grown(f, 1);
            // Truncating and adding a half puts the edges on half coordinates. A field at x 10, y
            // 20, 80 wide with the button and 16 high grows to 9, 19, 82, 18 and ends as 8.5,
            // 19.5, 83, 17.
            f.x = std::trunc(f.x) - 0.5;
            f.y = std::trunc(f.y) + 0.5;
            f.width = std::trunc(f.width + 1);
            f.height = std::trunc(f.height - 1);
            Stroke(context, f, table.theme535, 0.5);
          }
        } else {
          if (itsCustomFrameColors != 0) {
            Stroke(context, Grown(r, 0.5), Of16(itsActiveFrameColor));
            if (itsOuterFrameColors != 0) Stroke(context, Grown(r, 1.5), Of16(itsOuterActiveColor));
          } else {
            state.controlState = 1;
            DrawEditTextFrame(context, r, &state);
          }
          if (gCommandTarget == this) {
            host::Rect ring = r;
            if (buttonShown) ring.width += kDialogTextButtonRoom;
            DrawFocusRing(context, ring, &state);
          }
        }
      } else if (itsFocusOnlyFrame == 0) {
        if (itsCustomFrameColors != 0) {
          Stroke(context, Grown(r, 0.5), Of16(itsInactiveFrameColor));
          if (itsOuterFrameColors != 0) Stroke(context, Grown(r, 1.5), Of16(itsOuterInactiveColor));
        } else {
          state.controlState = 0;
          DrawEditTextFrame(context, r, &state);
        }
        // The dashes, two on and two off, go over the inactive frame drawn just above. They use
        // the custom colour and alpha, or else the text colour at a quarter of its alpha.
        // RestoreGState below ends the dash pattern.
        if (!enabled && itsDashedFrame != 0) {
          const double dash[2] = {2, 2};
          context->SetLineDash(0, dash, 2);
          ThemeRGBA ink = table.text;
          ink.alpha *= 0.25;
          Stroke(context, Grown(r, 0.5),
                 itsCustomFrameColors != 0 ? Of16(itsDashedFrameColor, itsDashedFrameAlpha) : ink);
        }
      }
    }
    context->RestoreGState();
    EndDrawing(context);
  }
  // The text is drawn after the field's own drawing has ended, and also when no context was
  // available. A disabled field shows its text only if GetDrawsEnabled is nonzero.
  if (IsEnabled() || GetDrawsEnabled() != 0) CMLTEText::DrawContent(rect);
}

// ---------------------------------------------------------------------------
// XSNText

XSNText::~XSNText() = default;

// Reports straight to the supervisor, after the base class has finished, so ValidateEntry in
// DoCommand is not consulted.
void XSNText::TextDidEndEditing() {
  XDialogTextWButton::TextDidEndEditing();
  if (itsSupervisor != nullptr) itsSupervisor->DoCommand(itsFieldCommand);
}

// The base class handles the edit first, so the supervisor hears of it afterwards. For these three
// commands the supervisor's answer replaces the base one.
bool XSNText::DoCommand(CommandNumber command, void* argument) {
  const bool answer = XDialogTextWButton::DoCommand(command, argument);
  if ((command == kCut || command == kPaste || command == kClear) && itsSupervisor != nullptr)
    return itsSupervisor->DoCommand(itsFieldCommand);
  return answer;
}

// ---------------------------------------------------------------------------
// XQuillTextWApply

XQuillTextWApply::XQuillTextWApply(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                                   int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                                   bool mustNotBeEmpty, int32_t maximumLength, int32_t fontSizeCode)
    : XDialogTextWButton(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing,
                         mustNotBeEmpty, maximumLength, fontSizeCode, 1) {
  // The format must be set up before SetValue below, which writes the text with it. While the base
  // constructors run, virtual calls do not reach this class, so its own formatting can first be
  // applied here.
  InitNumberFormat(&itsFormat);
  SetRevertOnError(true);
  itsArrowCommand = -1;
  // The text of the constructor's value under the format.
  SetValue(true, itsValue);
}

XQuillTextWApply::~XQuillTextWApply() = default;

// Either pointer may be null; locals then stand in. An empty entry yields itsEmptyValue and is
// good only if the field may be empty. In decimal mode the result is held to 0 to 100 but a value
// outside still counts as bad: 120 gives 100 and false, -5 gives 0 and false. On the other path no
// range is applied here; ValidateEntry tests it.
void XQuillTextWApply::ParseValue(double* value, bool* ok) {
  bool localOk = true;
  bool& good = ok != nullptr ? *ok : localOk;
  double localValue = 0;
  double& out = value != nullptr ? *value : localValue;
  good = true;
  xCFStringHandler text;
  CMLTEText::GetText(&text);
  text.TrimTrailing(true);
  if (text.GetLength() == 0) {
    good = itsMustNotBeEmpty == 0;
    out = itsEmptyValue;
    return;
  }
  if (itsFormat.decimalMode) {
    if (itsFormat.suffixFlag != 0) text.CutAtResString(3002, 7, true, false);
    unsigned char bytes[256];
    double number = 0;
    if (!text.GetPascalString(bytes, host::TextEncoding::kUTF8) || !PStrToNumber(&number, bytes)) {
      out = 0;
      good = false;
    } else if (number < 0) {
      out = 0;
      good = false;
    } else if (number > 100) {
      out = 100;
      good = false;
    } else {
      out = number;
    }
    return;
  }
  char bytes[256];
  // Starting from the marker value means a parse that reports success without storing a number is
  // still refused.
  double number = kNoNumberFormatValue;
  if (!text.GetCString(bytes, sizeof bytes, host::kAppTextEncoding) ||
      !ParseByNumberFormat(&number, bytes, &itsFormat) || number == kNoNumberFormatValue) {
    out = 0;
    good = false;
    return;
  }
  out = number;
}

// Rewrites a good entry in the format's own form. A bad one stays as typed, yet a number is still
// returned (0, 100 or the empty value), so callers must look at ok before using it.
double XQuillTextWApply::ApplyEnteredValue(bool* ok) {
  bool localOk = true;
  bool& good = ok != nullptr ? *ok : localOk;
  double value = 0;
  ParseValue(&value, &good);
  if (good) SetValue(true, value);
  return value;
}

void XQuillTextWApply::ShowValue(double value) { SetValue(true, value); }

void XQuillTextWApply::SetValueFormat(const NumberFormat* format) {
  if (format == nullptr) return;
  bool ok = true;
  // Must come before the copy, since the text is still written in the old format. If the entry is
  // bad, the new format is adopted all the same and the text is left alone.
  const double value = ApplyEnteredValue(&ok);
  if (!CopyNumberFormat(&itsFormat, format)) return;
  if (ok) SetValue(true, value);
  Refresh();
}

// With show false the field's text stays, while the last value and the last shown text are still
// updated. Text that already matches is not set again.
void XQuillTextWApply::SetValue(bool show, double value) {
  SetLastValue(value);
  xCFStringHandler text;
  text.SetEmptyString();
  text.AppendFormattedNumber(&itsFormat, true, value);
  if (show) {
    xCFStringHandler current;
    CMLTEText::GetText(&current);
    if (!current.IsEqualTo(&text)) CMLTEText::SetText(&text);
  }
  if (itsLastShownText != nullptr) itsLastShownText->Assign(&text);
}

// Both limits are inclusive, and the entry must parse as well as lie within them. A false answer
// makes DoCommand in the base field swallow the field command.
bool XQuillTextWApply::ValidateEntry() {
  bool ok = true;
  double value = 0;
  ParseValue(&value, &ok);
  if (ok && value >= itsMinimum && value <= itsMaximum) return true;
  xCFStringHandler low, high;
  low.SetEmptyString();
  high.SetEmptyString();
  if (itsFormat.decimalMode) {
    low.AppendNumber(GetDefaultDecimals(), true, 0);
    high.AppendNumber(GetDefaultDecimals(), true, 100);
    if (itsFormat.suffixFlag != 0) high.AppendResString(3002, 7);
  } else {
    low.AppendFormattedNumber(&itsFormat, true, 0);
    high.AppendFormattedNumber(&itsFormat, true, 100);
  }
  ReportEntryError(kEntryErrorOutOfRange, &low, &high);
  return false;
}

// Reads what is typed before stepping, so an unconfirmed entry is the starting point. The step is
// 1, or 10 with Shift, and StepByNumberFormat decides what that means for the format. Unlike the
// base field, the command is sent only when itsReturnSendsCommand is set.
void XQuillTextWApply::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key != nullptr && IsFrontmost() && gCommandTarget == this &&
      (key->firstCharacter == kCharUpArrow || key->firstCharacter == kCharDownArrow)) {
    const bool shift = modifiers != nullptr && modifiers->shift != 0;
    const int32_t step = (key->firstCharacter == kCharUpArrow ? 1 : -1) * (shift ? 10 : 1);
    bool ok = true;
    const double value = ApplyEnteredValue(&ok);
    if (!ok) return;
    const double n = StepByNumberFormat(step, &itsFormat, value);
    if (n != value) {
      SetValue(true, n);
      if (itsReturnSendsCommand != 0) SendTextCommand(itsArrowCommand);
    }
    return;
  }
  XDialogTextWButton::DoKeyDown(key, modifiers);
}

// Needs no arrow command, unlike the base class, because stepping here does not depend on one.
bool XQuillTextWApply::WantsKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  if (key != nullptr && IsFrontmost() &&
      (key->firstCharacter == kCharUpArrow || key->firstCharacter == kCharDownArrow))
    return true;
  return XDialogTextWButton::WantsKeyDown(key, modifiers);
}

// ---------------------------------------------------------------------------
// Factories

XDialogTextWButton* NewDialogTextWButton(CView* enclosure, int32_t width, int32_t h, int32_t v, int32_t controlSize,
                                         int32_t horizontalSizing) {
  // The length limit is the largest 32-bit signed integer, in effect no limit. The button stays
  // off until the caller turns it on with SetShowsButton.
  auto* field = new XDialogTextWButton(enclosure, enclosure, width, GetEditTextHeight(controlSize), h, v,
                                       horizontalSizing, kSizeScrollsWithContent, false, 2147483647, controlSize, 1);
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  return field;
}

// Leaves the quiet and revert settings as the constructor made them, unlike NewDialogTextWButton.
XSNText* NewSNText(CView* view, int32_t width, int32_t h, int32_t v, int32_t controlSize) {
  return new XSNText(view, view, width, GetEditTextHeight(controlSize), h, v, kSizeScrollsWithContent,
                     kSizeScrollsWithContent, false, 2147483647, controlSize, 1);
}
