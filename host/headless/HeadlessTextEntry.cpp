/*
 * Keeps an edited text as code points, so the caret and selection count whole characters, and
 * converts from and to UTF-8 at the edges. Typing, key presses and newlines all end in
 * ReplaceSelection, which edits the text, puts the caret after the insertion and tells the client
 * through Changed. One file-wide pointer holds the focused entry; Focus, Unfocus and the
 * destructor move or clear it, and Type and PressKey edit only while it points at their entry.
 */
#include "host/headless/HeadlessTextEntry.h"

#include <algorithm>

#include "host/Keyboard.h"
#include "host/UnicodeString.h"

namespace host::headless {

namespace {

HeadlessTextEntry* gFocused = nullptr;

std::u32string ToCodePoints(const std::string& utf8) {
  const UnicodeString text = UnicodeString::FromUTF8(utf8);
  std::u32string out;
  const int32_t n = text.Length();
  for (int32_t i = 0; i < n; ++i) {
    const char16_t unit = text.Units()[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < n) {
      const char16_t low = text.Units()[i + 1];
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, stored
        // as one element. A half without its partner is kept as it is.
        out.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    out.push_back(unit);
  }
  return out;
}

std::string ToUTF8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace

HeadlessTextEntry::HeadlessTextEntry(NativeView* view, bool multiLine, TextEntryClient* client)
    : view_(view), multiLine_(multiLine), client_(client) {}

HeadlessTextEntry::~HeadlessTextEntry() {
  if (gFocused == this) gFocused = nullptr;
}

HeadlessTextEntry* HeadlessTextEntry::Focused() { return gFocused; }

// Puts the caret at the end and does not call Changed: the client hears of edits, not of text set
// by the program.
void HeadlessTextEntry::SetText(const std::string& text) {
  text_ = ToCodePoints(text);
  selStart_ = selEnd_ = int32_t(text_.size());
}

std::string HeadlessTextEntry::GetText() const { return ToUTF8(text_); }

void HeadlessTextEntry::SetTextColor(const RGBA* colour) {
  hasTextColor_ = colour != nullptr;
  if (colour != nullptr) textColor_ = *colour;
}

void HeadlessTextEntry::SelectRange(int32_t start, int32_t end) {
  const int32_t n = int32_t(text_.size());
  // A negative or too large end means the end of the text. With five characters, (2, -1) selects 2
  // to 5, while (9, 3) gives an empty selection at 3.
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, end);
  selStart_ = start;
  selEnd_ = end;
}

void HeadlessTextEntry::GetSelection(int32_t* start, int32_t* end) const {
  if (start != nullptr) *start = selStart_;
  if (end != nullptr) *end = selEnd_;
}

void HeadlessTextEntry::ReplaceSelection(const std::string& text) {
  const std::u32string insert = ToCodePoints(text);
  text_.replace(size_t(selStart_), size_t(selEnd_ - selStart_), insert);
  selStart_ = selEnd_ = selStart_ + int32_t(insert.size());
  Changed();
}

void HeadlessTextEntry::InsertNewline() {
  if (multiLine_) ReplaceSelection("\n");
}

void HeadlessTextEntry::Focus() {
  if (gFocused == this) return;
  HeadlessTextEntry* old = gFocused;
  // The pointer moves before the old client is told, so that client already sees the new holder.
  // Its callback may move the focus again, hence the second test before this entry reports its own
  // focus.
  gFocused = this;
  if (old != nullptr && old->client_ != nullptr) old->client_->TextEntryEditingEnded();
  if (gFocused == this && client_ != nullptr) client_->TextEntryFocused();
}

bool HeadlessTextEntry::HasFocus() const { return gFocused == this; }

void HeadlessTextEntry::Unfocus() {
  if (gFocused != this) return;
  gFocused = nullptr;
  if (client_ != nullptr) client_->TextEntryEditingEnded();
}

void HeadlessTextEntry::Changed() {
  ++draws_;
  if (client_ != nullptr) client_->TextEntryChanged();
}

void HeadlessTextEntry::Click() {
  if (!visible_) return;
  if (client_ != nullptr && !client_->TextEntryMouseDown()) return;
  Focus();
}

void HeadlessTextEntry::Type(const std::string& text) {
  if (gFocused != this || !editable_) return;
  ReplaceSelection(text);
}

void HeadlessTextEntry::PressKey(const KeyEvent& event) {
  // The client may use up the key or change the focus, so focus and editability are tested only
  // afterwards.
  if (client_ != nullptr && client_->TextEntryKeyDown(event)) return;
  if (gFocused != this || !editable_) return;
  const char16_t c = event.characters.empty() ? 0 : event.characters[0];
  if (c == kBackspaceCharacter || event.keyCode == kKeyDelete) {
    // With no selection, Backspace first selects the character before the caret. At position 0
    // nothing is removed, yet the client still gets a change notice.
    if (selStart_ == selEnd_ && selStart_ > 0) --selStart_;
    ReplaceSelection("");
  } else if (c == 13 || c == 3) {
    if (multiLine_) InsertNewline();
  } else if (c >= 0x20 && c != 0x7F && (c < 0xF700 || c > 0xF8FF) && (event.modifiers & kModifierCommand) == 0) {
    ReplaceSelection(UnicodeString::FromUTF16(event.characters.data(), event.characters.size()).ToUTF8());
  }
}

}  // namespace host::headless
