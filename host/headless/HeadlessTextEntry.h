#pragma once
// The headless native text entry: the text, selection, focus and colours in
// memory, with controls for tests that act as the user would (typing,
// pressing keys, clicking). One entry of all the headless ones holds the
// keyboard at a time; taking it ends the editing of the one before.
#include <string>

#include "host/TextEntry.h"

namespace host::headless {

class HeadlessTextEntry : public TextEntry {
 public:
  HeadlessTextEntry(NativeView* view, bool multiLine, TextEntryClient* client);
  ~HeadlessTextEntry() override;

  void SetClient(TextEntryClient* client) override { client_ = client; }
  bool IsMultiLine() const override { return multiLine_; }
  void SetFrame(const Rect& frame) override { frame_ = frame; }
  Rect GetFrame() const override { return frame_; }
  void SetClip(const Rect& clip) override { clip_ = clip; }
  Rect GetClip() const override { return clip_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool IsVisible() const override { return visible_; }
  void SetText(const std::string& text) override;
  std::string GetText() const override;
  void SetPlaceholder(const std::string& text) override { placeholder_ = text; }
  void SetFontSize(double points) override { fontSize_ = points; }
  void SetTextColor(const RGBA* colour) override;
  void SetBackgroundColor(const RGBA& colour) override { background_ = colour; }
  void SetEditable(bool editable) override { editable_ = editable; }
  void SetWrapByWords(bool words) override { wrapByWords_ = words; }
  void SetShowInvisibles(bool show) override { showInvisibles_ = show; }
  void SelectRange(int32_t start, int32_t end) override;
  void GetSelection(int32_t* start, int32_t* end) const override;
  void ReplaceSelection(const std::string& text) override;
  void InsertNewline() override;
  void Focus() override;
  bool HasFocus() const override;
  void Unfocus() override;
  void QueueDraw() override { ++draws_; }
  bool DrawsItself() const override { return false; }
  void* Handle() const override { return nullptr; }

  // ---- Test controls: what the user does.
  // A press on the entry: the client may drop it; otherwise the entry takes
  // the keyboard (when visible and editable or selectable).
  void Click();
  // Types the text at the caret, replacing the selection (nothing while the
  // entry does not hold the keyboard or is not editable).
  void Type(const std::string& text);
  // A key: first offered to the client; then Backspace deletes, Return
  // makes a new line in a multi-line entry, and a printable character is
  // typed.
  void PressKey(const KeyEvent& event);

  // ---- What tests read.
  NativeView* GetView() const { return view_; }
  const std::string& GetPlaceholder() const { return placeholder_; }
  double GetFontSize() const { return fontSize_; }
  bool HasTextColor() const { return hasTextColor_; }
  const RGBA& GetTextColor() const { return textColor_; }
  const RGBA& GetBackgroundColor() const { return background_; }
  bool IsEditable() const { return editable_; }
  bool WrapsByWords() const { return wrapByWords_; }
  bool ShowsInvisibles() const { return showInvisibles_; }
  int DrawRequests() const { return draws_; }
  // The entry that holds the keyboard, or null.
  static HeadlessTextEntry* Focused();

 private:
  void Changed();

  NativeView* view_;
  bool multiLine_;
  TextEntryClient* client_;
  Rect frame_;
  Rect clip_;
  bool visible_ = true;
  std::u32string text_;
  int32_t selStart_ = 0, selEnd_ = 0;
  std::string placeholder_;
  double fontSize_ = 0;
  bool hasTextColor_ = false;
  RGBA textColor_;
  RGBA background_{1, 1, 1, 1};
  bool editable_ = true;
  bool wrapByWords_ = false;
  bool showInvisibles_ = false;
  int draws_ = 0;
};

}  // namespace host::headless
