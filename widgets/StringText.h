#pragma once
// Text values of widgets and the static text labels.
//
// XStringHandler is the mix-in that gives a pane a text value: it owns the
// text, measures it as theme text only when the text, its font, colour id or
// wrapping changes, and tells its owner before and after through hooks.
// XStringText is the label of every dialog and panel: theme, custom, alert
// or link colours, aligned left, right or centred, optionally clickable
// (sending a command or pressing a linked button). XAutoScrollText shows a
// list of strings one after another, each scrolled sideways on a timer.
#include <cstdint>

#include "framework/EventTimer.h"
#include "host/Text.h"
#include "widgets/WidgetPane.h"

class xCFStringHandler;
template <class T>
class CPtrArray;

// Label alignments.
enum : int32_t { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };
// Label colour states.
enum : int32_t { kLabelThemeColours = 0, kLabelCustomColour = 1, kLabelAlertColour = 2 };
// The pointing-hand cursor shown over links.
inline constexpr int32_t kCursorPointingHand = 10;
// The font that leaves the text-info default.
inline constexpr int16_t kThemeFontDefault = int16_t(0xFFFF);


class XStringHandler {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XStringHandler();
  virtual ~XStringHandler();
  XStringHandler(const XStringHandler&) = delete;
  XStringHandler& operator=(const XStringHandler&) = delete;

  virtual int32_t SetNumber(double value);
  // 1 when the text changed, 0 when it was equal.
  virtual int32_t SetText(const xCFStringHandler* text);
  virtual int32_t SetTextFromResource(int32_t listId, int32_t item);
  // which != 0: the text, else the display text.
  virtual void CopyText(xCFStringHandler* destination, int32_t which);
  virtual bool IsTextEmpty();
  virtual int32_t SetTextColorId(ThemeColorId id);
  virtual int32_t SetWrapToWidth(int32_t wrap);
  virtual int32_t SetThemeFont(int16_t fontId);
  virtual bool IsTextEqual(const xCFStringHandler* text);
  virtual void MeasureText();
  virtual int32_t MeasureLineWidth();
  virtual void GetThemeTextInfo(host::ThemeTextInfo* info);
  virtual int32_t GetTextWidth();
  virtual int32_t GetTextBaseline();
  virtual int32_t GetLineHeight(bool sample);
  virtual int32_t GetTextWidthLimit();
  virtual void TextWillChange();
  virtual void TextDidChange();
  virtual void FontDidChange();

  int32_t GetMeasuredHeight() const { return itsMeasuredHeight; }
  int16_t GetThemeFont() const { return itsThemeFont; }
  ThemeColorId GetTextColorId() const { return itsTextColorId; }
  const xCFStringHandler* GetDisplayText() const { return itsDisplayText; }

  // Public fields owners set right after construction.
  int32_t itsWrap = 0;
  uint32_t itsLineCount = 1;

 protected:
  // Runs the hooks and the measurement around a change of a setting.
  void ApplySettingChange(bool fontChanged);

  xCFStringHandler* itsDisplayText = nullptr;
  xCFStringHandler* itsText = nullptr;
  int32_t itsMeasuredWidth = 0;
  int32_t itsMeasuredHeight = 0;
  int16_t itsThemeFont = host::kThemeFontSmallSystem;
  ThemeColorId itsTextColorId = 0;
};

class XStringText : public XPane, public XStringHandler {
  SPIRELLE_CLASS_INFO
 public:
  // fontSizeCode: 2 the mini system font, 0 the system font, any other the
  // small system font.
  XStringText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing, XPane* linkedButton, bool fitHeight,
              int32_t fontSizeCode, uint32_t lineCount);
  ~XStringText() override;

  virtual int32_t SetCustomTextColors(const RGBColor16* normal, const RGBColor16* highlighted,
                                      const RGBColor16* inactive, bool on);
  virtual void WillChangeLook();
  virtual void DidChangeLook();
  void FontDidChange() override;
  virtual int32_t GetTextAreaWidth();
  virtual void SetClickTarget(XPane* button);
  virtual void SetClickCommand(CommandNumber command);
  virtual void SetLinkFlag(int32_t flag);
  virtual void SetHoverCursor(int32_t cursorKind);
  virtual void SetLinkMode(bool on);
  virtual void SetLinkColors(bool on);
  virtual void ClearCustomTextColor();
  virtual void SetAlternateTextColor();
  virtual void SetTextColor(bool on, const ThemeRGBA& colour);
  virtual void SetHoverTextColor(const ThemeRGBA& colour);
  virtual void SetAlignment(int32_t alignment);
  virtual void SetDimWhenInactive(int32_t dim);
  virtual void FitHeightToText();
  // The width change (grow only: never narrower).
  virtual int32_t FitSizeToText(bool growOnly, int32_t width);
  virtual void GetAlignedTextInfo(host::ThemeTextInfo* info);

  // Pane behaviour.
  void DrawContent(const IntRect& rect) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  bool GetDrawBounds(IntRect* bounds) override;
  // Mouse tracking of a click on the label.
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  // The text rectangle.
  void GetHitRect(const IntPoint& point, IntRect* rect) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoPaneAction(const EventModifiers* modifiers) override;

  // The mix-in's hooks.
  void GetThemeTextInfo(host::ThemeTextInfo* info) override;
  int32_t GetTextWidthLimit() override;
  void TextWillChange() override;
  void TextDidChange() override;

  // The rectangle of the text in pane coordinates (hit tests, hover cursor).
  IntRect GetTextRect();
  // The colour DrawContent draws the text in now.
  ThemeRGBA ChooseTextColor();

  XPane* GetLinkedButton() const { return itsLinkedButton; }
  CommandNumber GetClickCommand() const { return itsClickCommand; }
  int32_t GetColorState() const { return itsColorState; }
  int32_t GetAlignment() const { return itsAlignment; }
  int32_t GetHoverCursor() const { return itsHoverCursor; }
  int32_t GetLinkFlag() const { return itsLinkFlag; }
  bool IsTrackingClick() const { return itsTrackingClick; }

 protected:
  XPane* itsLinkedButton = nullptr;
  CommandNumber itsClickCommand = 0;
  int32_t itsColorState = kLabelThemeColours;
  ThemeRGBA itsCustomTextColor{0, 0, 0, 1};
  int32_t itsHoverColorSet = 0;
  ThemeRGBA itsHoverTextColor{0, 0, 0, 1};
  int32_t itsDimWhenInactive = 1;
  int32_t itsLinkFlag = 0;
  int32_t itsHoverCursor = -1;
  int32_t itsAlignment = kAlignLeft;
  int32_t itsFitHeight = 0;
  int32_t itsColorSetOn = 0;
  uint16_t itsColorSet[3][3] = {};  // normal, highlighted, inactive; r, g, b
  bool itsTrackingClick = false;
};

// A label placed by a dialog: the encloser supervises it, its height is the
// static text height of the control size, its text a resource string; with
// fitWidth it takes exactly its text's width.
XStringText* NewStringText(CView* encloser, int32_t width, int32_t listId, int32_t item, int32_t h, int32_t v,
                           int32_t controlSize, int32_t alignment, bool fitWidth, int32_t horizontalSizing);

class XAutoScrollText : public XStringText, public XEventTimer {
  SPIRELLE_CLASS_INFO
 public:
  XAutoScrollText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t fontSizeCode);
  ~XAutoScrollText() override;

  // The first pause and the step of the scrolling.
  static constexpr double kFirstDelay = 3.0;
  static constexpr double kStepInterval = 0.03;

  virtual void ClearStrings();
  virtual void AddStringFromResource(int32_t listId, int32_t item);
  virtual void AddString(const xCFStringHandler* text, bool atFront);
  virtual bool HasNoStrings();
  virtual void RestartScrolling();
  virtual void TimerTick();

  bool IsTextEmpty() override { return HasNoStrings(); }
  void DrawContent(const IntRect& rect) override;

  int32_t GetStepCounter() const { return itsStepCounter; }
  int32_t GetStartOffset() const { return itsStartOffset; }
  int32_t GetCurrentIndex() const { return itsCurrentIndex; }
  int32_t GetScrollTextWidth() const { return itsTextWidth; }

 protected:
  int32_t itsTextWidth = 0;
  int32_t itsStepCounter = 0;
  int32_t itsStartOffset = 0;
  CPtrArray<xCFStringHandler>* itsStrings = nullptr;
  int32_t itsCurrentIndex = 1;
};
