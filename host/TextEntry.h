#pragma once
// The native text entry: a toolkit text field (one line) or text view (more
// lines) laid over a native view, in the view's y-down coordinates. The
// framework's editable text pane keeps one over its frame: the toolkit does
// the typing, selection and the keyboard's own editing, the pane keeps the
// text, the commands and the tab order. Its client hears of text changes,
// the end of editing, presses and every key before the toolkit handles it.
//
// Positions in the text are in Unicode code points.
//
// The gtk backend makes a GtkEntry, or a GtkTextView in a scrolled window,
// as an overlay child of the native view; the headless backend keeps the
// state in memory and lets tests type, press keys and click.
#include <cstdint>
#include <string>

#include "host/Graphics.h"
#include "host/NativeView.h"

namespace host {

class TextEntryClient {
 public:
  virtual ~TextEntryClient() = default;
  // The user changed the text (typing, pasting, deleting).
  virtual void TextEntryChanged() {}
  // The entry lost the keyboard, or Return ended a one-line entry's editing.
  virtual void TextEntryEditingEnded() {}
  // A key is about to reach the entry: true when the client took it (the
  // entry then does nothing with it).
  virtual bool TextEntryKeyDown(const KeyEvent& event) {
    (void)event;
    return false;
  }
  // A press on the entry: false drops it (the entry neither focuses nor
  // moves its caret).
  virtual bool TextEntryMouseDown() { return true; }
  // The entry took the keyboard.
  virtual void TextEntryFocused() {}
};

class TextEntry {
 public:
  virtual ~TextEntry() = default;

  // Null detaches the client (the entry then reports nothing).
  virtual void SetClient(TextEntryClient* client) = 0;
  virtual bool IsMultiLine() const = 0;

  // Placement over the native view (y-down view coordinates), and the part
  // of it the entry shows, in the same coordinates (the rest is clipped
  // away: neither drawn nor clicked); an empty clip shows the whole frame.
  virtual void SetFrame(const Rect& frame) = 0;
  virtual Rect GetFrame() const = 0;
  virtual void SetClip(const Rect& clip) = 0;
  virtual Rect GetClip() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;

  // The text, UTF-8. Setting it reports no change to the client.
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetPlaceholder(const std::string& text) = 0;
  virtual void SetFontSize(double points) = 0;
  // Null: the toolkit's own text colour.
  virtual void SetTextColor(const RGBA* colour) = 0;
  virtual void SetBackgroundColor(const RGBA& colour) = 0;
  // Whether the user may change the text; false also makes the text
  // unselectable.
  virtual void SetEditable(bool editable) = 0;
  // Wrapping of a multi-line entry: by words, else by characters.
  virtual void SetWrapByWords(bool words) = 0;
  // Tabs and line ends drawn as marks (multi-line entries).
  virtual void SetShowInvisibles(bool show) { (void)show; }

  // The selection [start, end); end -1 is the end of the text.
  virtual void SelectRange(int32_t start, int32_t end) = 0;
  virtual void GetSelection(int32_t* start, int32_t* end) const = 0;
  // Replaces the selection with the text (the caret after it) and reports
  // the change as the user's.
  virtual void ReplaceSelection(const std::string& text) = 0;
  // Inserts a line end at the caret of a multi-line entry.
  virtual void InsertNewline() = 0;

  // Takes the keyboard (the window's focus moves to the entry).
  virtual void Focus() = 0;
  virtual bool HasFocus() const = 0;
  // Hands the keyboard back to the native view under the entry.
  virtual void Unfocus() = 0;

  virtual void QueueDraw() = 0;
  // Whether the toolkit draws the entry (false: the owner draws the text).
  virtual bool DrawsItself() const = 0;
  // Host code only: the toolkit object, or null.
  virtual void* Handle() const = 0;
};

}  // namespace host
