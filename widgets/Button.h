#pragma once
// The base of every clickable themed control: push and bevel buttons, check
// boxes, radio buttons, disclosure triangles, icon buttons, sliders and
// scroll bars. A click is turned into a command: the button updates its
// value by its kind and passes the command up to its supervisor, which reads
// the value. A programmatic SetValue never sends a command. The button draws
// nothing itself; the colour sets below are what the subclasses' painters
// use in place of theme colours, chosen by the draw state.
#include <cstdint>

#include "colour/PlatformColorBridge.h"
#include "colour/SwatchWidgets.h"
#include "widgets/StringText.h"

struct EventModifiers;

// How a click changes the value (see XButton::DoCommand).
enum : int16_t {
  kButtonPush = 0,         // no value
  kButtonToggle = 1,       // 0 / 1, toggled
  kButtonRadio = 2,        // 0 / 1, a click sets 1; at 1 the click is swallowed
  kButtonTriState = 3,     // 0..2, cycled
  kButtonTriStateOn = 4,   // 0..2: 0 -> 1, 1 -> 2, 2 -> 1
  kButtonPushAlt = 5,      // no value, as a push button
  kButtonInert = 6,        // no value, never tracked
};

// Highlight states.
enum : int32_t { kHighlightNone = 0, kHighlightCustom = 1, kHighlightDefault = 2 };

// Draw states of the painters.
enum class ButtonDrawState { normal, pressed, disabled };

struct ButtonFillSet {
  bool on = false;
  RGBColor16 unchecked{0, 0, 0};
  double uncheckedA = 1, uncheckedB = 1;
  RGBColor16 checked{0, 0, 0};
  double checkedA = 1, checkedB = 1;
};
// normal unchecked, normal checked, pressed unchecked, pressed checked,
// disabled unchecked, disabled checked.
struct ButtonFrameSet {
  bool on = false;
  RGBColor16 colours[6] = {};
};
// normal, pressed, disabled.
struct ButtonMarkSet {
  bool on = false;
  RGBColor16 colours[3] = {};
};
struct ButtonFaceColor {
  bool on = false;
  RGBColor16 colour{0, 0, 0};
  double a = 1, b = 1;
};
// One fill colour with its two shading factors, as a painter uses it.
struct ButtonFill {
  RGBColor16 colour{0, 0, 0};
  double a = 1, b = 1;
};
// Rings of the body.
enum class ButtonRing { outer, outset, inset };

// A button is also what a swatch list switches and enables (the view
// buttons and the selection controls).
class XButton : public XPane, public XStringHandler, public SwatchButton {
  SPIRELLE_CLASS_INFO
 public:
  XButton(CView* enclosure, CBureaucrat* supervisor, int16_t kind, CommandNumber command, int32_t width,
          int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XButton() override;

  // ---- Overrides.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void SetEnabled(bool enabled) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  void GetThemeTextInfo(host::ThemeTextInfo* info) override;

  // ---- Mouse tracking (the pane's pressed state is the highlight of XPane).
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool abandon) override;
  void DoPaneAction(const EventModifiers* modifiers) override;

  // ---- Own operations.
  virtual void SetIcons(int32_t normal, int32_t pressed, int32_t disabled, int32_t extra);
  void SetValue(int32_t value) override;
  virtual int32_t GetValue();
  virtual void SetButtonKind(int16_t kind);
  virtual int16_t GetButtonKind();
  virtual void SetCommand(CommandNumber command);
  CommandNumber GetCommand() override;
  virtual bool IsUserChange();
  virtual void SetSavedEnabled(bool enabled);
  virtual void RestoreEnabled();
  virtual void ClearHighlight();
  virtual void SetDefaultHighlight();
  virtual void SetHighlightColor(bool on, const ThemeRGBA& colour);
  virtual void SetTitleDot(bool on);
  // A rounded backdrop behind the title (a tab button marks a tab whose
  // parts are in use).
  virtual void SetTitleBackdrop(bool on);
  virtual void PerformClick();
  virtual void GetTitleInfo(host::ThemeTextInfo* info);
  virtual int32_t FitWidthToTitle(bool growOnly);
  virtual void SetTitleImages(void* normal, void* pressed);
  virtual bool SetNormalFillColors(const RGBColor16& unchecked, const RGBColor16& checked, bool on,
                                   double uncheckedA, double uncheckedB, double checkedA, double checkedB);
  virtual bool SetPressedFillColors(const RGBColor16& unchecked, const RGBColor16& checked, bool on,
                                    double uncheckedA, double uncheckedB, double checkedA, double checkedB);
  virtual bool SetDisabledFillColors(const RGBColor16& unchecked, const RGBColor16& checked, bool on,
                                     double uncheckedA, double uncheckedB, double checkedA, double checkedB);
  virtual bool SetOuterFrameColors(const RGBColor16 colours[6], bool on);
  virtual bool SetOutsetFrameColors(const RGBColor16 colours[6], bool on);
  virtual bool SetInsetFrameColors(const RGBColor16 colours[6], bool on);
  virtual bool SetMarkColors(const RGBColor16& normal, const RGBColor16& pressed, const RGBColor16& disabled,
                             bool on);
  virtual bool SetFaceColorNormal(const RGBColor16& colour, bool on, double a, double b);
  virtual bool SetFaceColorPressed(const RGBColor16& colour, bool on, double a, double b);
  virtual bool SetFaceColorDisabled(const RGBColor16& colour, bool on, double a, double b);
  virtual bool SetCustomColorSet(bool on, const ThemeRGBA colours[8]);

  // ---- The painters' choice of colours.
  ButtonDrawState GetDrawState();
  bool IsChecked() { return GetValue() != 0; }
  // The body is drawn from the colour sets rather than the theme.
  bool UsesCustomBody() const { return itsNormalFill.on || itsOuterFrame.on; }
  // The fill of the state (pressed or disabled set only when on).
  ButtonFill SelectFill();
  // The set whose state SelectFill used.
  ButtonDrawState FillState();
  // False when the ring's set is off.
  bool GetRingColor(ButtonRing ring, RGBColor16* out);
  // The colour of the check mark or title.
  ThemeRGBA GetMarkColor();
  // The knob face; false when the normal face is off.
  bool SelectFace(ButtonFaceColor* out);
  // 0..7: which of the eight custom colours the flat body uses now.
  int32_t GetCustomColorIndex();

  int32_t GetHighlightState() const { return itsHighlightState; }
  const ThemeRGBA& GetHighlightColor() const { return itsHighlightColor; }
  bool GetTitleDot() const { return itsTitleDot; }
  bool HasTitleBackdrop() const { return itsTitleBackdrop; }
  bool GetSavedEnabled() const { return itsSavedEnabled; }
  bool IsCustomColorSetOn() const { return itsCustomColorSetOn; }
  const ThemeRGBA& GetCustomColor(int32_t index) const { return itsCustomColors[index]; }

  int32_t itsBezelMode = 1;
  int32_t itsCornerStyle = 0;

 protected:
  CommandNumber itsCommand = 0;
  int16_t itsButtonKind = 0;
  int32_t itsValue = 0;
  bool itsSavedEnabled = true;
  bool itsUserChange = false;
  int32_t itsHighlightState = kHighlightNone;
  ThemeRGBA itsHighlightColor{0, 0, 0, 1};
  bool itsTitleDot = false;
  bool itsTitleBackdrop = false;
  ButtonFillSet itsNormalFill, itsPressedFill, itsDisabledFill;
  ButtonFrameSet itsOuterFrame, itsOutsetFrame, itsInsetFrame;
  ButtonMarkSet itsMarks;
  ButtonFaceColor itsNormalFace, itsPressedFace, itsDisabledFace;
  bool itsCustomColorSetOn = false;
  ThemeRGBA itsCustomColors[8] = {};
};

// 16-bit channels to a colour of alpha 1.
ThemeRGBA ThemeRGBAFrom16(const RGBColor16& colour);
