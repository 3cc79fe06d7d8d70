#pragma once
// The gtk native text entry: a GtkEntry (one line), or a GtkTextView in a
// scrolled window (more lines), laid over a native view as a child of the
// view's overlay at the frame the owner gives. Its looks (font size,
// colours, no frame or padding) come from a style sheet of its own.
#include <string>

#include "host/TextEntry.h"

namespace host::gtk {

class GtkNativeView;

class GtkTextEntry : public TextEntry {
 public:
  GtkTextEntry(GtkNativeView* view, bool multiLine, TextEntryClient* client);
  ~GtkTextEntry() override;

  void SetClient(TextEntryClient* client) override { client_ = client; }
  bool IsMultiLine() const override { return multiLine_; }
  void SetFrame(const Rect& frame) override;
  Rect GetFrame() const override { return frame_; }
  void SetVisible(bool visible) override;
  bool IsVisible() const override;
  void SetText(const std::string& text) override;
  std::string GetText() const override;
  void SetPlaceholder(const std::string& text) override;
  void SetFontSize(double points) override;
  void SetTextColor(const RGBA* colour) override;
  void SetBackgroundColor(const RGBA& colour) override;
  void SetEditable(bool editable) override;
  void SetWrapByWords(bool words) override;
  void SelectRange(int32_t start, int32_t end) override;
  void GetSelection(int32_t* start, int32_t* end) const override;
  void ReplaceSelection(const std::string& text) override;
  void InsertNewline() override;
  void Focus() override;
  bool HasFocus() const override;
  void Unfocus() override;
  void QueueDraw() override;
  bool DrawsItself() const override { return true; }
  void* Handle() const override { return outer_; }

  // Called from the signal handlers.
  void HandleChanged();
  void HandleFocusIn();
  void HandleFocusOut();
  bool HandleKeyPress(const void* gdkEventKey);
  bool HandleButtonPress();
  bool HandleChildPosition(void* widget, void* allocation);

 private:
  void ApplyStyle();

  GtkNativeView* view_;
  bool multiLine_;
  TextEntryClient* client_;
  void* outer_ = nullptr;     // GtkWidget*: the entry, or the scrolled window
  void* editor_ = nullptr;    // GtkWidget*: the entry, or the text view
  void* overlay_ = nullptr;   // GtkOverlay* of the view
  void* css_ = nullptr;       // GtkCssProvider*
  unsigned long positionHandler_ = 0;
  Rect frame_;
  int blockChanges_ = 0;
  double fontSize_ = 11;
  bool hasTextColor_ = false;
  RGBA textColor_;
  RGBA background_{1, 1, 1, 1};
};

}  // namespace host::gtk
