#pragma once
// The gtk native text entry: a GtkEntry (one line), or a GtkTextView in a
// scrolled window (more lines), laid over a native view at the frame the
// owner gives. The entry sits in a GtkLayout, the view's overlay child, that
// covers only the clip: its window cuts away the rest of the entry from the
// pointer, its draw handler bounds the entry's drawing to it (GTK draws a
// windowless child within the child's own extent), and the entry lies in it
// offset by the clip's corner. Its looks (font size,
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
  void SetClip(const Rect& clip) override;
  Rect GetClip() const override { return clip_; }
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
  void* clipper_ = nullptr;   // GtkWidget*: the layout over the clip holding outer_
  void* editor_ = nullptr;    // GtkWidget*: the entry, or the text view
  void* overlay_ = nullptr;   // GtkOverlay* of the view
  void* css_ = nullptr;       // GtkCssProvider*
  unsigned long positionHandler_ = 0;
  // The clipper's rectangle in the view (the clip, else the frame).
  Rect ShownRect() const;
  // Places the entry in the clipper at the frame.
  void PlaceInClipper();

  Rect frame_;
  Rect clip_;
  int blockChanges_ = 0;
  double fontSize_ = 11;
  bool hasTextColor_ = false;
  RGBA textColor_;
  RGBA background_{1, 1, 1, 1};
};

}  // namespace host::gtk
