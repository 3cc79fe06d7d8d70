#pragma once
// CMLTEText: the pane behind every editable text of the user interface.
// Panes are not toolkit widgets, so the pane keeps a native text entry of
// the host (host/TextEntry.h) laid over its frame in its window's native
// view: one line, or a text view for more lines. The entry does the typing,
// selection and the keyboard's own editing; the pane keeps the text, the
// placeholder, the colours, the command numbers and the editing state,
// answers the edit commands (cut, copy, paste through the program's
// clipboard, clear, select all) and their enabling, and takes part in the
// chain of command and the tab order. Without a native view, or on a
// backend without entries, the pane keeps its text alone.
//
// The entry follows the pane: every move, resize, show, hide and draw of the
// pane places it again, and it is shown only while the pane is shown on
// screen and enabled (or drawn as enabled). Its frame is the pane's widened
// by 2 on the left and the right.
#include <cstdint>
#include <string_view>

#include "colour/PlatformColorBridge.h"
#include "foundation/StringHandler.h"
#include "framework/Pane.h"
#include "host/TextEntry.h"

class CMLTEText : public CPane, protected host::TextEntryClient {
  SPIRELLE_CLASS_INFO
 public:
  // fontSizeCode: 0 regular, 2 mini, any other small. A height is taken
  // from the field cells of the font size and the line count.
  CMLTEText(CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
            int32_t horizontalSizing, int32_t verticalSizing, int32_t fontSizeCode, int32_t lineCount);
  ~CMLTEText() override;

  // ---- Own operations.
  virtual double GetSystemFontSize(int32_t code);
  // The height of a borderless one-line cell of the font size, cached per
  // size.
  virtual double GetFieldCellHeight(int32_t code);
  virtual void SetShowInvisibles(bool show);
  virtual void UpdateNativeVisibility();
  virtual void UpdateNativeFrame();
  // The part of the entry's rectangle (the frame widened by 2 on the left)
  // inside the enclosure's aperture, in the entry's own coordinates.
  virtual void GetTextFrame(IntRect* rect);
  // Moves the entry to the native view that now draws the pane (making it
  // when there was none).
  virtual void ReattachNativeView();
  // -1 stands for the field command; the command goes to the pane's own
  // DoCommand.
  virtual void SendTextCommand(int32_t command);
  // A key for the entry, as if typed into it.
  virtual void PassKeyDown(const host::KeyEvent* event);
  virtual bool HasEditingEnded();
  virtual void SetTextChanged(bool changed);
  virtual void TextDidEndEditing();
  virtual bool AcceptsKey(uint16_t character, uint16_t keyCode);
  virtual void ResignNativeFocus();
  virtual bool IsFirstResponder();
  virtual int32_t GetTextLength();
  virtual void SetBackgroundColor(const RGBColor16& enabled, const RGBColor16& disabled, bool on);
  virtual void SetTextColor(const RGBColor16& colour, bool on);
  // 1 wraps by words, any other by characters.
  virtual void SetLineBreakMode(int32_t mode);
  virtual void GetText(xCFStringHandler* destination);
  // The text itself, brought up to date from the entry, without a copy
  // (valid until the text next changes).
  const xCFStringHandler& PeekText();
  // The text's code units, brought up to date from the entry, without making
  // a text value of a short one (valid until the text next changes).
  std::u16string_view PeekUnits();
  virtual void SetText(const xCFStringHandler* text);
  virtual void SetTextFromResource(int32_t listId, int32_t item);
  virtual void SetPlaceholderFromResource(int32_t listId, int32_t item);
  virtual void SetPlaceholder(const xCFStringHandler* text);
  virtual void UpdateTextViewPlaceholder(bool show);
  virtual bool HasTextViewPlaceholder();
  virtual void UpdatePlaceholderColor();
  virtual void ShowPlaceholderLook();
  virtual void ShowTextLook();
  virtual void SelectAllText(bool refresh);
  virtual void ResetSelection();
  virtual bool HasSelection();
  virtual void GetAppearance(AppearanceState* state);
  virtual void GetCachedAppearance(AppearanceState* state);

  // ---- Overrides.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void UpdateMenus() override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  bool BecomeTarget() override;
  bool ResignTarget() override;
  void SetEnabled(bool enabled) override;
  void Show() override;
  void Hide() override;
  // An enclosure shown or hidden shows or hides the entry with it; a
  // changed aperture clips it anew.
  void ShownOnScreenChanged() override;
  void CalcAperture() override;
  void Offset(int32_t dh, int32_t dv, bool refresh) override;
  void ResizeFrame(const IntRect& change) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  void RefreshNativeView() override;
  void AppearanceChanged() override;
  void DrawContent(const IntRect& rect) override;

  // ---- State read by subclasses and tests.
  host::TextEntry* GetNativeEntry() const { return itsEntry; }
  bool IsMultiLine() const { return itsMultiLine != 0; }
  bool IsEditable() const { return itsEditable != 0; }
  void SetEditable(bool editable);
  bool IsPlaceholderShown() const { return itsPlaceholderShown != 0; }
  bool IsTextChanged() const { return itsTextChanged != 0; }
  int32_t GetFontSizeCode() const { return itsFontSizeCode; }
  bool HasBackgroundColors() const { return itsBackgroundSet != 0; }
  const RGBColor16& GetBackgroundColor(bool enabled) const { return itsBackground[enabled ? 0 : 1]; }
  int32_t GetFieldCommand() const { return itsFieldCommand; }
  void SetFieldCommand(int32_t command) { itsFieldCommand = command; }
  int32_t GetTargetCommand() const { return itsTargetCommand; }
  void SetTargetCommand(int32_t command) { itsTargetCommand = command; }
  // A text view that stands for a one-line field: Return and Enter select
  // its text and send the field command instead of making a new line.
  void SetTextViewIsField(bool isField) { itsTextViewIsField = isField ? 1 : 0; }
  // The entry's frame in the native view's y-down coordinates.
  host::Rect GetNativeFrame();
  // The part of that frame inside every enclosing aperture, in the same
  // coordinates: all the entry shows (empty when none of it is visible).
  host::Rect GetNativeClip();

 protected:
  // ---- The entry's reports (host::TextEntryClient).
  void TextEntryChanged() override;
  void TextEntryEditingEnded() override;
  bool TextEntryKeyDown(const host::KeyEvent& event) override;
  bool TextEntryMouseDown() override;
  void TextEntryFocused() override;

  // The keys of a one-line field that go to the command target rather than
  // the entry (Return, Enter, Escape, Command-period, the arrows a target
  // claims); true when handed over.
  bool PerformKeyEquivalent(const host::KeyEvent& event);
  // Shows the string in the entry without touching the pane's copy.
  void ShowInEntry(const xCFStringHandler* text);
  void DetachEntry();

  uint8_t itsEditable = 1;
  host::TextEntry* itsEntry = nullptr;  // owned
  xCFStringHandler* itsText = nullptr;
  // A short non-empty text set last is kept here as its units (itsText then
  // holds an older one) until something reads it as a text value: setting
  // a field's text then allocates nothing and touches no shared count.
  static constexpr int32_t kShortTextUnits = 32;
  char16_t itsShortText[kShortTextUnits];
  int32_t itsShortLength = -1;  // -1: itsText is the text
  // itsText made current (the short text becomes a value).
  xCFStringHandler* StoredText();
  int32_t itsTextChanged = 0;
  xCFStringHandler* itsPlaceholder = nullptr;
  int32_t itsPlaceholderShown = 0;
  int32_t itsAppearanceRefreshPending = 0;
  int32_t itsMultiLine = 0;
  uint8_t itsBackgroundSet = 0;
  RGBColor16 itsBackground[2] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0xFFFF, 0xFFFF}};
  int32_t itsTextColorSet = 0;
  RGBColor16 itsTextColor{0, 0, 0};
  int32_t itsShowInvisibles = 0;
  int32_t itsFieldCommand = 0;
  uint8_t itsSendingFieldCommand = 0;
  int32_t itsTargetCommand = 0;
  uint8_t itsSendingTargetCommand = 0;
  struct CachedAppearance {
    ThemeRGBA text{0, 0, 0, 1};
    ThemeRGBA placeholder{0, 0, 0, 1};
    int32_t dark = 0;
    int32_t cached = 0;
  } itsCachedAppearance;
  int32_t itsFontSizeCode = 1;
  int32_t itsInDidEndEditing = 0;
  int32_t itsTextViewIsField = 0;  // the entry's end of editing is being handled
};
