/*
 * Shows and edits text in a pane by laying a native host entry over it, while the pane keeps its
 * own copy of the text, placeholder, colours and flags, from which ReattachNativeView can build a
 * new entry. A user's edit only marks the stored text stale, and the next PeekText fetches it.
 * Changes of place and size go through UpdateNativeFrame. The entry's reports of clicks, focus,
 * keys and ended editing become command-target changes and commands. Where no entry draws itself,
 * DrawContent paints the text.
 */
#include "platform/MLTEText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/AppServices.h"
#include "foundation/MemBlock.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Clipboard.h"
#include "framework/EventModifiers.h"
#include "framework/FrameworkCommands.h"
#include "host/Keyboard.h"
#include "host/Platform.h"
#include "host/Text.h"
#include "platform/ATSUITextHandler.h"
#include "platform/XNSView.h"

SPIRELLE_REGISTER_CLASS(CMLTEText, CPane)

namespace {

constexpr uint32_t kTextFlavour = MakeFourCharCode("TEXT");
constexpr CommandNumber kCut = 18, kCopy = 19, kPaste = 20, kClear = 21, kSelectAll = 23;
// The theme colours of the text and of a placeholder.
constexpr ThemeColorId kThemeColorPlaceholder = 112;
// The I-beam cursor.
constexpr int32_t kCursorIBeam = 4;

std::string UTF8Of(const xCFStringHandler* text) {
  return text != nullptr ? text->GetCFString().ToUTF8() : std::string();
}

void SetFromUTF8(xCFStringHandler* text, const std::string& utf8) {
  text->SetCFString(host::UnicodeString::FromUTF8(utf8));
}

host::RGBA RGBAOf(const RGBColor16& colour) {
  return host::RGBA{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, 1.0};
}

bool UseOwnControls() {
  const AppearanceServices& services = GetAppearanceServices();
  return services.useOwnControlDrawing != nullptr && services.useOwnControlDrawing();
}

// The part of a code-point range of a UTF-8 text.
std::string SliceUTF8(const std::string& text, int32_t start, int32_t end) {
  // Both ends start at the end of the text, so an index that is never reached, such as -1 for end,
  // means up to the end.
  size_t from = text.size(), to = text.size();
  int32_t index = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. In "aéb" (61 C3 A9 62)
    // the range 1 to 2 starts at byte 1 and ends at byte 3, which yields the two bytes of "é".
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (index == start) from = i;
    if (index == end) {
      to = i;
      break;
    }
    ++index;
  }
  return from < to ? text.substr(from, to - from) : std::string();
}

// The record of a key as the command target gets it.
struct KeyRecord {
  // The record points at the caller's event and at this object's own characters member, so a
  // KeyRecord must not be copied or outlive the event. Only the first UTF-16 unit goes into
  // firstCharacter, and a negative key code becomes 0xFFFF.
  explicit KeyRecord(const host::KeyEvent& event) {
    modifiers = MakeEventModifiers(event.modifiers, 0);
    record.keyCode = uint16_t(event.keyCode < 0 ? 0xFFFF : event.keyCode);
    record.firstCharacter = event.characters.empty() ? 0 : uint16_t(event.characters[0]);
    record.isRepeat = event.isRepeat ? 1 : 0;
    if (!event.characters.empty()) {
      characters.SetCFString(host::UnicodeString::FromUTF16(event.characters.data(), event.characters.size()));
      record.characters = &characters;
    }
    record.event = &event;
  }
  xCFStringHandler characters;
  KeyEventRecord record;
  EventModifiers modifiers;
};

// Tabbing to an editable text pane selects its whole text.
const bool gTextPaneSelectInstalled = [] {
  // This runs while the program's static objects are initialised; the bool exists only to make
  // that happen. The hook answers false for a view of another class and leaves it untouched.
  InstallTextPaneSelectHook([](CView* view) {
    auto* pane = dynamic_cast<CMLTEText*>(view);
    if (pane == nullptr) return false;
    pane->SelectAllText(true);
    return true;
  });
  return true;
}();

}  // namespace

CMLTEText::CMLTEText(CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t horizontalSizing, int32_t verticalSizing, int32_t fontSizeCode, int32_t lineCount)
    : CPane(encloser, supervisor, width, height, h, v, horizontalSizing, verticalSizing), itsFontSizeCode(fontSizeCode) {
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  SetIsTabTarget(true);
  itsText = new xCFStringHandler;
  itsText->SetEmptyString();
  itsPlaceholder = new xCFStringHandler;
  itsPlaceholder->SetEmptyString();
  // The kind of entry is settled here: one line gives a field, two or more a text view. Focus,
  // Return and placeholders work differently in the two.
  itsMultiLine = lineCount >= 2 ? 1 : 0;
  // The height asked for gives way to a whole number of text lines, with the top edge kept in
  // place. If the font could not be measured this is 0 and the given height stays.
  const double cell = GetFieldCellHeight(fontSizeCode) * std::max(1, lineCount);
  const int32_t fitted = int32_t(cell);
  if (fitted > 0 && fitted != itsHeight) {
    itsHeight = fitted;
    itsFrame.bottom = itsFrame.top + fitted;
    CalcOrigin();
    CalcAperture();
  }
  // This comes after the strings, the line kind and the height are settled, since the new entry is
  // filled from them.
  ReattachNativeView();
  itsCachedAppearance.cached = 0;
}

CMLTEText::~CMLTEText() {
  // The entry goes first, so that no report from it can reach strings already deleted.
  DetachEntry();
  delete itsText;
  itsText = nullptr;
  delete itsPlaceholder;
  itsPlaceholder = nullptr;
}

void CMLTEText::DetachEntry() {
  if (itsEntry == nullptr) return;
  host::TextEntry* entry = itsEntry;
  // The member is cleared and the client removed before the delete, so a report sent while the
  // entry goes away does not come back to the pane, and the pane's own methods already see no
  // entry.
  itsEntry = nullptr;
  entry->SetClient(nullptr);
  delete entry;
}

// ---------------------------------------------------------------------------
// Fonts and the native entry's place

double CMLTEText::GetSystemFontSize(int32_t code) {
  if (code == 0) return host::kSystemFontSize;
  if (code == 2) return host::kMiniSystemFontSize;
  return host::kSmallSystemFontSize;
}

double CMLTEText::GetFieldCellHeight(int32_t code) {
  static double cached[3] = {0, 0, 0};
  const int slot = code == 0 ? 0 : code == 2 ? 2 : 1;
  // The heights are shared by all panes, one slot each for code 0, code 2 and all other codes. 0
  // means not measured yet, so a failed measurement is tried again on the next call. A metrics
  // height of 14.6 gives 16.
  if (cached[slot] <= 0) {
    // One line of the system font with the cell's one-pixel margins above
    // and below.
    host::TextMetrics metrics;
    const host::Font font = host::Font::System(GetSystemFontSize(code));
    if (host::MeasureText(host::UnicodeString::FromUTF8("Xg"), font, 0, host::kTruncateNone, 1, &metrics))
      cached[slot] = std::trunc(metrics.height + 2);
  }
  return cached[slot];
}

namespace {

// A window rectangle in the y-down coordinates of the native view that draws
// the pane.
host::Rect InOwnerView(CPane* pane, IntRect window) {
  CView* owner = pane->GetNSViewOwner();
  // When the pane draws in its own view, or the owner has no enclosure, window coordinates are
  // used as they are. Otherwise they are shifted by the owner's origin: left 80 in an owner at 50
  // becomes 30.
  if (owner != nullptr && owner != pane && owner->GetEnclosure() != nullptr) {
    if (auto* ownerPane = dynamic_cast<CPane*>(owner)) {
      IntRect ownerFrame;
      ownerPane->GetFrame(&ownerFrame);
      const IntRect ownerWindow = ownerPane->PaneToWindowRect(ownerFrame);
      window.left -= ownerWindow.left, window.right -= ownerWindow.left;
      window.top -= ownerWindow.top, window.bottom -= ownerWindow.top;
    }
  }
  return host::Rect{double(window.left), double(window.top), double(window.right - window.left),
                    double(window.bottom - window.top)};
}

// The native entry's rectangle in window coordinates: the pane's frame
// widened by 2 on each side.
IntRect EntryWindowRect(CPane* pane, const IntRect& frame) {
  IntRect window = pane->PaneToWindowRect(frame);
  window.left -= 2;
  window.right += 2;
  return window;
}

}  // namespace

host::Rect CMLTEText::GetNativeFrame() { return InOwnerView(this, EntryWindowRect(this, itsFrame)); }

host::Rect CMLTEText::GetNativeClip() {
  IntRect visible = EntryWindowRect(this, itsFrame);
  // The enclosure's aperture is already the part of it inside every pane
  // above it.
  if (auto* enclosure = dynamic_cast<CPane*>(itsEnclosure)) {
    IntRect aperture;
    enclosure->GetAperture(&aperture);
    const IntRect inWindow = enclosure->PaneToWindowRect(aperture);
    visible.left = std::max(visible.left, inWindow.left);
    visible.top = std::max(visible.top, inWindow.top);
    visible.right = std::min(visible.right, inWindow.right);
    visible.bottom = std::min(visible.bottom, inWindow.bottom);
    // Without an overlap the maximum and minimum cross. Collapsing to zero size instead of a
    // negative one gives a valid empty clip, which UpdateNativeVisibility takes as hidden.
    if (visible.right < visible.left) visible.right = visible.left;
    if (visible.bottom < visible.top) visible.bottom = visible.top;
  }
  return InOwnerView(this, visible);
}

void CMLTEText::GetTextFrame(IntRect* rect) {
  if (rect == nullptr) return;
  IntRect control = itsFrame;
  control.left -= 2;
  IntRect visible = control;
  if (auto* enclosure = dynamic_cast<CPane*>(itsEnclosure)) {
    IntRect aperture;
    enclosure->GetAperture(&aperture);
    const IntRect inPane = WindowToPaneRect(enclosure->PaneToWindowRect(aperture));
    // The result is relative to the control, which starts 2 left of the frame. With a frame from
    // 10 to 110 and an aperture starting at 20, control runs from 8 to 110 and the answer from 12
    // to 102.
    visible.left = std::max(control.left, inPane.left);
    visible.top = std::max(control.top, inPane.top);
    visible.right = std::min(control.right, inPane.right);
    visible.bottom = std::min(control.bottom, inPane.bottom);
    if (visible.right < visible.left) visible.right = visible.left;
    if (visible.bottom < visible.top) visible.bottom = visible.top;
  }
  *rect = IntRect{visible.top - control.top, visible.left - control.left, visible.bottom - control.top,
                  visible.right - control.left};
}

void CMLTEText::UpdateNativeVisibility() {
  if (itsEntry == nullptr) return;
  // A disabled pane keeps its entry on screen only if it is set to draw while disabled;
  // DrawContent applies the same rule to text it paints itself.
  bool visible = IsShownOnScreen() && (IsEnabled() || GetDrawsEnabled() != 0);
  if (visible) {
    // An entry scrolled wholly out of its enclosure is hidden (one partly
    // out is clipped, UpdateNativeFrame).
    const host::Rect shown = GetNativeClip();
    visible = shown.width > 0 && shown.height > 0;
  }
  // This return matters beyond saving work: DrawContent gets here through UpdateNativeFrame, and a
  // Refresh on each pass would make every draw ask for another one.
  if (itsEntry->IsVisible() == visible) return;
  itsEntry->SetVisible(visible);
  Refresh();
}

void CMLTEText::UpdateNativeFrame() {
  if (itsEntry == nullptr) return;
  // Drawing into an offscreen world must not move the entry on the screen.
  if (IsDrawingOffscreen()) return;
  const host::Rect frame = GetNativeFrame();
  UpdateNativeVisibility();
  // The entry is touched only when a value differs, as this method runs on each draw and from many
  // setters.
  const host::Rect old = itsEntry->GetFrame();
  if (old.x != frame.x || old.y != frame.y || old.width != frame.width || old.height != frame.height)
    itsEntry->SetFrame(frame);
  // Only the part inside the enclosure shows.
  const host::Rect clip = GetNativeClip();
  const host::Rect oldClip = itsEntry->GetClip();
  if (oldClip.x != clip.x || oldClip.y != clip.y || oldClip.width != clip.width || oldClip.height != clip.height)
    itsEntry->SetClip(clip);
}

void CMLTEText::ReattachNativeView() {
  NativeViewBridge* bridge = GetNSView();
  host::NativeView* view = bridge != nullptr ? bridge->GetHostView() : nullptr;
  if (itsEntry != nullptr) {
    // Nothing to do when the entry already lies over that view: the host
    // entry is bound to the view it was made over, so a move makes it anew
    // with the same state.
    DetachEntry();
  }
  host::Platform* platform = host::GetPlatform();
  if (view == nullptr || platform == nullptr) return;
  itsEntry = platform->CreateTextEntry(view, itsMultiLine != 0, this);
  if (itsEntry == nullptr) return;
  itsEntry->SetFontSize(GetSystemFontSize(itsFontSizeCode));
  itsEntry->SetWrapByWords(false);
  // Enabled and editable are kept as separate states and the entry gets both combined. SetEnabled
  // and SetEditable combine them the same way.
  itsEntry->SetEditable(IsEnabled() && itsEditable != 0);
  itsEntry->SetBackgroundColor(RGBAOf(itsBackground[0]));
  if (itsTextColorSet != 0) {
    const host::RGBA colour = RGBAOf(itsTextColor);
    itsEntry->SetTextColor(&colour);
  }
  // A field has a placeholder of its own. A text view has none, so there the placeholder is put in
  // as the text and itsPlaceholderShown records that what the entry holds is not the pane's text.
  if (itsMultiLine == 0) itsEntry->SetPlaceholder(UTF8Of(itsPlaceholder));
  itsEntry->SetShowInvisibles(itsShowInvisibles != 0 && itsPlaceholderShown == 0);
  itsEntry->SetText(itsPlaceholderShown != 0 ? UTF8Of(itsPlaceholder) : UTF8Of(StoredText()));
  // The entry starts hidden and UpdateNativeFrame decides whether it may show, so one outside its
  // enclosure does not appear.
  itsEntry->SetVisible(false);
  UpdateNativeFrame();
}

void CMLTEText::SetShowInvisibles(bool show) {
  if ((itsShowInvisibles != 0) == show) return;
  itsShowInvisibles = show ? 1 : 0;
  // While the placeholder is up only the flag is stored; ShowTextLook applies it when real text
  // returns.
  if (itsPlaceholderShown == 0 && itsEntry != nullptr) itsEntry->SetShowInvisibles(show);
}

// ---------------------------------------------------------------------------
// Commands, keys and editing state

void CMLTEText::SendTextCommand(int32_t command) {
  // -1 stands for the pane's own field command.
  DoCommand(command == -1 ? itsFieldCommand : command);
}

void CMLTEText::PassKeyDown(const host::KeyEvent* event) {
  if (event == nullptr || itsEntry == nullptr) return;
  if (itsMultiLine == 0 && !itsEntry->HasFocus()) return;  // no field editor
  // As the entry handles a key of its own: the keys it takes, then typing.
  const char16_t c = event->characters.empty() ? 0 : event->characters[0];
  if (c == host::kBackspaceCharacter) {
    int32_t start = 0, end = 0;
    itsEntry->GetSelection(&start, &end);
    // With only a caret, Backspace first selects the character before it. At position 0 there is
    // nothing to select, and replacing the empty selection with nothing leaves the text alone.
    if (start == end && start > 0) itsEntry->SelectRange(start - 1, end);
    itsEntry->ReplaceSelection("");
  } else if ((c == 13 || c == 3) && itsMultiLine != 0) {
    itsEntry->InsertNewline();
  } else if (c >= 0x20 && c != 0x7F && (c < 0xF700 || c > 0xF8FF)) {
    // Control characters, 0x7F and the block 0xF700 to 0xF8FF are not typed. TextEntryKeyDown uses
    // the same limits, so change both together.
    itsEntry->ReplaceSelection(host::UnicodeString::FromUTF16(event->characters.data(), event->characters.size()).ToUTF8());
  }
}

// True also while TextEntryEditingEnded is running, so a command handler called from there can
// tell that editing is over although the entry still exists.
bool CMLTEText::HasEditingEnded() { return itsEntry == nullptr || itsInDidEndEditing != 0; }

// Set means the entry holds newer text than the pane; PeekText fetches it and clears the flag.
void CMLTEText::SetTextChanged(bool changed) { itsTextChanged = changed ? 1 : 0; }

void CMLTEText::TextDidEndEditing() { UpdateNativeFrame(); }

// False would make TextEntryKeyDown swallow the key before the entry sees it; here each key
// passes.
bool CMLTEText::AcceptsKey(uint16_t, uint16_t) { return true; }

void CMLTEText::ResignNativeFocus() {
  UpdateNativeFrame();
  ResetSelection();
  // IsFirstResponder is false without an entry, so itsEntry can be used here unchecked.
  if (IsFirstResponder()) itsEntry->Unfocus();
}

bool CMLTEText::IsFirstResponder() { return itsEntry != nullptr && itsEntry->HasFocus(); }

int32_t CMLTEText::GetTextLength() {
  xCFStringHandler text;
  GetText(&text);
  return text.GetLength();
}

void CMLTEText::SetBackgroundColor(const RGBColor16& enabled, const RGBColor16& disabled, bool on) {
  if (on) {
    // Slot 0 is the enabled colour and the one given to the entry; the disabled colour is only
    // stored here. Turning the colours off makes both white.
    itsBackground[0] = enabled;
    itsBackground[1] = disabled;
    itsBackgroundSet = 1;
  } else {
    itsBackground[0] = itsBackground[1] = RGBColor16{0xFFFF, 0xFFFF, 0xFFFF};
    itsBackgroundSet = 0;
  }
  if (itsEntry != nullptr) itsEntry->SetBackgroundColor(RGBAOf(itsBackground[0]));
  Refresh();
}

void CMLTEText::SetTextColor(const RGBColor16& colour, bool on) {
  itsTextColorSet = on ? 1 : 0;
  itsTextColor = on ? colour : RGBColor16{0, 0, 0};
  if (itsEntry == nullptr) return;
  if (on) {
    const host::RGBA rgba = RGBAOf(colour);
    itsEntry->SetTextColor(&rgba);
  } else {
    // A null pointer tells the entry that no colour is set, which is not the same as asking for
    // black.
    itsEntry->SetTextColor(nullptr);
  }
}

void CMLTEText::SetLineBreakMode(int32_t mode) {
  if (itsEntry != nullptr) itsEntry->SetWrapByWords(mode == 1);
  UpdateNativeFrame();
}

xCFStringHandler* CMLTEText::StoredText() {
  // itsShortLength of 0 or more means that itsShortText holds the current text and itsText is out
  // of date. The text is moved over once and the length becomes -1, so code that reads itsText
  // must come through here or know that the length is negative.
  if (itsShortLength >= 0) {
    itsText->SetCFString(host::UnicodeString::FromUTF16(itsShortText, static_cast<size_t>(itsShortLength)));
    itsShortLength = -1;
  }
  return itsText;
}

const xCFStringHandler& CMLTEText::PeekText() {
  // The entry is read only when the user has changed it and it does not hold the placeholder,
  // which would otherwise be taken for the pane's text. Dropping the short text makes the fetched
  // one current.
  if (itsTextChanged != 0 && itsPlaceholderShown == 0 && itsEntry != nullptr) {
    SetFromUTF8(itsText, itsEntry->GetText());
    itsShortLength = -1;
    itsTextChanged = 0;
  }
  return *StoredText();
}

std::u16string_view CMLTEText::PeekUnits() {
  // A short text that is up to date is answered in place, without building a string. Either way
  // the view points into the pane's own storage and holds only until the text is next set or
  // fetched.
  if (itsShortLength >= 0 && !(itsTextChanged != 0 && itsPlaceholderShown == 0 && itsEntry != nullptr))
    return std::u16string_view(itsShortText, static_cast<size_t>(itsShortLength));
  const host::UnicodeString& text = PeekText().GetCFString();
  return std::u16string_view(text.Units(), static_cast<size_t>(text.Length()));
}

void CMLTEText::GetText(xCFStringHandler* destination) {
  if (destination == nullptr) return;
  destination->Clear();
  destination->Assign(&PeekText());
  if (destination->GetCFString().IsEmpty()) destination->SetEmptyString();
}

void CMLTEText::ShowInEntry(const xCFStringHandler* text) {
  if (itsEntry != nullptr) itsEntry->SetText(UTF8Of(text));
}

void CMLTEText::SetText(const xCFStringHandler* text) {
  if (text == nullptr) {
    xCFStringHandler empty;
    empty.SetEmptyString();
    // The qualified name keeps this call in this class even where a subclass overrides SetText.
    CMLTEText::SetText(&empty);
    return;
  }
  const host::UnicodeString& units = text->GetCFString();
  const int32_t length = units.Length();
  if (length > 0 && length <= kShortTextUnits) {
    // A short text is copied as its units (what typed numbers are), in
    // plain loops: a call to compare or copy so few would cost more.
    const char16_t* u = units.Units();
    // A text equal to the stored one returns before the entry is touched, so its selection stays.
    // The short copy is compared if it is the current one, itsText otherwise.
    if (itsShortLength == length) {
      int32_t i = 0;
      while (i < length && u[i] == itsShortText[i]) ++i;
      if (i == length) return;
    }
    if (itsShortLength < 0 && itsText->IsEqualTo(text)) return;
    UpdateNativeFrame();
    for (int32_t i = 0; i < length; ++i) itsShortText[i] = u[i];
    // From here itsText is out of date until StoredText brings it up.
    itsShortLength = length;
    if (itsPlaceholderShown != 0) {
      // The flag must go down before ShowTextLook, which does nothing while the placeholder counts
      // as shown.
      itsPlaceholderShown = 0;
      ShowTextLook();
    }
    ShowInEntry(text);
    // Cleared after the entry has the text, so that a change report answering SetText does not
    // leave the pane marked as edited.
    itsTextChanged = 0;
    Refresh();
    return;
  }
  if (itsShortLength < 0 && itsText->IsEqualTo(text)) return;
  UpdateNativeFrame();
  itsShortLength = -1;
  itsText->Assign(text);
  const xCFStringHandler* shown = itsText;
  if (itsText->GetLength() == 0) {
    // Only a text view puts the placeholder in as text; a field's entry gets the empty text and
    // shows its own.
    if (itsPlaceholder->GetLength() != 0 && itsMultiLine != 0) itsPlaceholderShown = 1;
    if (itsPlaceholderShown != 0) {
      ShowPlaceholderLook();
      shown = itsPlaceholder;
    }
  } else if (itsPlaceholderShown != 0) {
    itsPlaceholderShown = 0;
    ShowTextLook();
  }
  ShowInEntry(shown);
  itsTextChanged = 0;
  Refresh();
}

void CMLTEText::SetTextFromResource(int32_t listId, int32_t item) {
  xCFStringHandler text;
  text.SetEmptyString();
  // A list or item of 0 means no resource, which gives an empty text.
  if (listId != 0 && item != 0) text.SetResString(listId, item);
  SetText(&text);
}

void CMLTEText::SetPlaceholderFromResource(int32_t listId, int32_t item) {
  xCFStringHandler text;
  text.SetEmptyString();
  if (listId != 0 && item != 0) text.SetResString(listId, item);
  SetPlaceholder(&text);
}

void CMLTEText::SetPlaceholder(const xCFStringHandler* text) {
  UpdateNativeFrame();
  // Null is turned into an empty string first, so that it removes the placeholder.
  xCFStringHandler wanted;
  wanted.SetEmptyString();
  if (text != nullptr) wanted.Assign(text);
  if (!itsPlaceholder->IsEqualTo(&wanted)) itsPlaceholder->Assign(&wanted);
  if (itsPlaceholder->GetLength() == 0) {
    itsPlaceholderShown = 0;
  } else if (StoredText()->GetLength() == 0 && itsMultiLine != 0) {
    itsPlaceholderShown = 1;
    ShowPlaceholderLook();
  } else if (StoredText()->GetLength() != 0) {
    itsPlaceholderShown = 0;
  }
  if (itsEntry != nullptr && itsMultiLine == 0) itsEntry->SetPlaceholder(UTF8Of(itsPlaceholder));
  Refresh();
}

void CMLTEText::UpdateTextViewPlaceholder(bool show) {
  if (!HasTextViewPlaceholder()) return;
  if (show) {
    // The entry's live text decides, because the stored copy can be behind what the user has
    // typed.
    if (itsPlaceholderShown != 0 || !itsEntry->GetText().empty()) return;
    itsPlaceholderShown = 1;
    ShowPlaceholderLook();
    ShowInEntry(itsPlaceholder);
  } else {
    if (itsPlaceholderShown == 0) return;
    // The flag changes before the look here as well. The entry is then emptied, so that the user
    // does not type into the placeholder.
    itsPlaceholderShown = 0;
    ShowTextLook();
    itsEntry->SetText(std::string());
  }
  Refresh();
}

bool CMLTEText::HasTextViewPlaceholder() {
  // True guarantees an entry, and the placeholder methods rely on that when they use itsEntry
  // without a test.
  return itsMultiLine != 0 && itsEntry != nullptr && itsPlaceholder->GetLength() != 0;
}

void CMLTEText::UpdatePlaceholderColor() {
  if (!HasTextViewPlaceholder()) return;
  AppearanceState state;
  // Called to make sure the cached colours are filled; the state itself is not used. The
  // placeholder colour comes first, then the pane's own colour, then the theme's.
  GetCachedAppearance(&state);
  host::RGBA colour;
  if (itsPlaceholderShown != 0) {
    const ThemeRGBA& c = itsCachedAppearance.placeholder;
    colour = host::RGBA{c.red, c.green, c.blue, c.alpha};
  } else if (itsTextColorSet != 0) {
    colour = RGBAOf(itsTextColor);
  } else {
    const ThemeRGBA& c = itsCachedAppearance.text;
    colour = host::RGBA{c.red, c.green, c.blue, c.alpha};
  }
  itsEntry->SetTextColor(&colour);
}

void CMLTEText::ShowPlaceholderLook() {
  if (itsPlaceholderShown == 0 || !HasTextViewPlaceholder()) return;
  UpdatePlaceholderColor();
  // Marks for spaces and line ends belong to real text, so they are off while the placeholder
  // stands in.
  if (itsShowInvisibles != 0) itsEntry->SetShowInvisibles(false);
}

void CMLTEText::ShowTextLook() {
  if (itsPlaceholderShown != 0 || itsMultiLine == 0 || itsEntry == nullptr) return;
  if (itsShowInvisibles != 0) itsEntry->SetShowInvisibles(true);
  UpdatePlaceholderColor();
}

void CMLTEText::SelectAllText(bool refresh) {
  // The order is frame, focus, selection: a field is given the keyboard only if the pane is
  // already the command target, and the range is set last, so it holds whatever focusing selects.
  // The end -1 means to the end of the text.
  UpdateNativeFrame();
  if (itsEntry != nullptr) {
    // Selecting a one-line field's text starts its editing.
    if (itsMultiLine == 0 && gCommandTarget == this && !itsEntry->HasFocus()) itsEntry->Focus();
    itsEntry->SelectRange(0, -1);
  }
  if (refresh) Refresh();
}

void CMLTEText::ResetSelection() {
  UpdateNativeFrame();
  if (itsEntry != nullptr) itsEntry->SelectRange(0, 0);
}

bool CMLTEText::HasSelection() {
  if (itsEntry == nullptr) return false;
  int32_t start = 0, end = 0;
  itsEntry->GetSelection(&start, &end);
  return end > start;
}

void CMLTEText::GetAppearance(AppearanceState* state) {
  AppearanceState local;
  AppearanceState& s = state != nullptr ? *state : local;
  FillAppearanceState(&s, nullptr);
  s.dark = IsDarkAppearance() ? 1 : 0;
  const AppearanceServices& services = GetAppearanceServices();
  // Black and mid-grey stand when no theme service is installed. A null state is allowed, since
  // the call also serves to renew the cache.
  ThemeRGBA text{0, 0, 0, 1}, placeholder{0.5, 0.5, 0.5, 1};
  if (services.getThemeColor != nullptr) {
    services.getThemeColor(kThemeColorText, &text, s);
    services.getThemeColor(kThemeColorPlaceholder, &placeholder, s);
  }
  itsCachedAppearance.text = text;
  itsCachedAppearance.placeholder = placeholder;
  itsCachedAppearance.dark = s.dark;
  itsCachedAppearance.cached = 1;
}

void CMLTEText::GetCachedAppearance(AppearanceState* state) {
  if (itsCachedAppearance.cached == 0) {
    GetAppearance(state);
    return;
  }
  if (state != nullptr) {
    FillAppearanceState(state, nullptr);
    state->dark = itsCachedAppearance.dark;
  }
}

void CMLTEText::SetEditable(bool editable) {
  // The wish is remembered even while the pane is disabled, and SetEnabled applies it later.
  itsEditable = editable ? 1 : 0;
  if (itsEntry != nullptr) itsEntry->SetEditable(editable && IsEnabled());
}

// ---------------------------------------------------------------------------
// Overrides

bool CMLTEText::DoCommand(CommandNumber command, void* argument) {
  if (IsMiniaturized()) return CPane::DoCommand(command, argument);
  // A text view can be edited whenever it exists, a field only while it has the keyboard. Where
  // this is false, Cut, Copy and Paste break out of the switch and go on to CPane.
  const bool editor = itsEntry != nullptr && (itsMultiLine != 0 || itsEntry->HasFocus());
  switch (command) {
    case kCut:
    case kCopy: {
      if (!editor || (command == kCut && itsEditable == 0)) break;
      int32_t start = 0, end = 0;
      itsEntry->GetSelection(&start, &end);
      if (end > start && gClipboard != nullptr) {
        // The selection counts characters while the text is UTF-8 bytes, hence the slice.
        const std::string piece = SliceUTF8(itsEntry->GetText(), start, end);
        // The clipboard is filled before the selection is deleted, so a failed Cut loses no text.
        try {
          gClipboard->Clear();
          gClipboard->PutData(kTextFlavour, nullptr, piece.data(), int32_t(piece.size()));
        } catch (...) {
          // The desktop refused the clipboard: the text stays where it is.
          return true;
        }
        if (command == kCut) itsEntry->ReplaceSelection("");
      }
      // With nothing selected the command still counts as handled and the clipboard keeps its
      // content.
      return true;
    }
    case kPaste: {
      if (!editor || itsEditable == 0) break;
      if (gClipboard != nullptr) {
        SizedBlock block = gClipboard->GetDataCopy(kTextFlavour, nullptr);
        if (block != nullptr) {
          // The block is a copy owned here, so its bytes go into a string before it is disposed
          // of. Its size sets the length, as the data need not end in a NUL.
          const std::string text(static_cast<const char*>(block), size_t(GetBlockSize(block)));
          DisposeBlock(block);
          // Only the text up to a NUL is taken; invalid bytes become
          // replacement characters on the way in.
          itsEntry->ReplaceSelection(host::UnicodeString::FromUTF8(text.substr(0, text.find('\0'))).ToUTF8());
        }
      }
      return true;
    }
    // Clear empties the whole text through SetText, not just the selection, so it needs neither an
    // entry nor focus.
    case kClear: {
      if (itsEditable == 0) break;
      xCFStringHandler empty;
      empty.SetEmptyString();
      SetText(&empty);
      return true;
    }
    case kSelectAll:
      if (!IsMouseSensitive() || GetTextLength() <= 0) break;
      SelectAllText(true);
      return true;
    default:
      break;
  }
  return CPane::DoCommand(command, argument);
}

void CMLTEText::UpdateMenus() {
  CPane::UpdateMenus();
  if (IsMiniaturized() || gBartender == nullptr) return;
  if (IsMouseSensitive() && GetTextLength() > 0) gBartender->EnableCommand(kSelectAll);
  // Copy needs only a selection; Cut and Clear need an editable text as well.
  if (itsEntry != nullptr && HasSelection()) {
    gBartender->EnableCommand(kCopy);
    if (itsEditable != 0) {
      gBartender->EnableCommand(kCut);
      gBartender->EnableCommand(kClear);
    }
  }
  if (itsEditable != 0 && gClipboard != nullptr &&
      (gClipboard->HasDataOfType(kTextFlavour, nullptr) || gClipboard->HasDataOfType(0, "public.text")))
    gBartender->EnableCommand(kPaste);
}

void CMLTEText::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) { CPane::DoKeyDown(key, modifiers); }

bool CMLTEText::BecomeTarget() {
  // The base class goes first, and if it refuses the keyboard stays where it is. The HasFocus test
  // covers the way in from TextEntryFocused, where the entry already has the keyboard.
  if (!CPane::BecomeTarget()) return false;
  if (itsEntry != nullptr && !itsEntry->HasFocus()) {
    UpdateNativeFrame();
    itsEntry->Focus();
    if (itsEntry->HasFocus()) Refresh();
  }
  return true;
}

bool CMLTEText::ResignTarget() {
  if (!CPane::ResignTarget()) return false;
  // The keyboard is given up only once the base class has agreed to let the target go.
  ResignNativeFocus();
  Refresh();
  return true;
}

void CMLTEText::SetEnabled(bool enabled) {
  // IsEnabled still gives the old state here, so the entry is told from the argument. The
  // visibility update must follow the base call because it reads the new state.
  if (enabled != IsEnabled() && itsEntry != nullptr) itsEntry->SetEditable(enabled && itsEditable != 0);
  CPane::SetEnabled(enabled);
  UpdateNativeVisibility();
}

void CMLTEText::Show() {
  CPane::Show();
  UpdateNativeVisibility();
}

void CMLTEText::Hide() {
  CPane::Hide();
  UpdateNativeVisibility();
}

void CMLTEText::ShownOnScreenChanged() {
  CPane::ShownOnScreenChanged();
  UpdateNativeVisibility();
}

void CMLTEText::CalcAperture() {
  CPane::CalcAperture();
  // The base class changes the geometry first, here and in Offset and ResizeFrame, since the
  // entry's place is worked out from the pane's new frame.
  UpdateNativeFrame();
}

void CMLTEText::Offset(int32_t dh, int32_t dv, bool refresh) {
  CPane::Offset(dh, dv, refresh);
  UpdateNativeFrame();
}

void CMLTEText::ResizeFrame(const IntRect& change) {
  CPane::ResizeFrame(change);
  UpdateNativeFrame();
}

void CMLTEText::DoClick(const IntPoint&, const EventModifiers*) {
  // The earlier busy state is put back instead of false, so a click handled inside a busy stretch
  // does not end it.
  const bool wasBusy = gApplication != nullptr && gApplication->IsBusy();
  if (gApplication != nullptr) gApplication->SetBusy(true);
  UpdateNativeFrame();
  if (gApplication != nullptr) gApplication->SetBusy(wasBusy);
}

void CMLTEText::DoMouseMoved(const IntPoint&, int32_t, const EventModifiers*) {
  if (IsMouseSensitive() && gApplication != nullptr) gApplication->AdjustCursor(kCursorIBeam);
}

void CMLTEText::RefreshNativeView() {
  if (itsEntry != nullptr) itsEntry->QueueDraw();
}

void CMLTEText::AppearanceChanged() {
  CPane::AppearanceChanged();
  // Only noted here; the next DrawContent fetches the colours anew, inside a drawing context.
  if (UseOwnControls() && HasTextViewPlaceholder()) itsAppearanceRefreshPending = 1;
}

void CMLTEText::DrawContent(const IntRect&) {
  UpdateNativeFrame();
  if (itsAppearanceRefreshPending != 0) {
    itsAppearanceRefreshPending = 0;
    if (UseOwnControls() && HasTextViewPlaceholder()) {
      // GetAppearance asks the theme again and refills the cache, and UpdatePlaceholderColor then
      // takes its colour from there.
      host::GraphicsContext* context = BeginDrawing();
      AppearanceState state;
      GetAppearance(&state);
      UpdatePlaceholderColor();
      if (context != nullptr) EndDrawing(context);
    }
  }
  // Where the toolkit draws no entry (no native view, or a backend without
  // one) the pane shows its text itself, so that what it holds is seen.
  if (itsEntry != nullptr && itsEntry->DrawsItself()) return;
  if (!IsEnabled() && GetDrawsEnabled() == 0) return;
  xCFStringHandler text;
  bool placeholder = false;
  GetText(&text);
  // Unlike the entry's handling, this painted placeholder serves fields and text views alike and
  // does not touch itsPlaceholderShown.
  if (text.GetLength() == 0 && itsPlaceholder->GetLength() != 0) {
    text.Assign(itsPlaceholder);
    placeholder = true;
  }
  if (text.GetLength() == 0) return;
  host::GraphicsContext* context = BeginDrawing();
  if (context == nullptr) return;
  AppearanceState state;
  // This must run before the colour is chosen below, because it fills the cached theme colours on
  // first use.
  GetCachedAppearance(&state);
  XATSUITextHandler drawer;
  drawer.SetText(&text);
  drawer.SetFontCode(0, GetSystemFontSize(itsFontSizeCode));
  const host::RGBA own = RGBAOf(itsTextColor);
  const ThemeRGBA c = placeholder             ? itsCachedAppearance.placeholder
                      : itsTextColorSet != 0 ? ThemeRGBA{own.red, own.green, own.blue, 1.0}
                                             : itsCachedAppearance.text;
  drawer.SetRGBColor(0, c.red, c.green, c.blue, 1.0);
  const host::Rect frame = GetFrameCGRect();
  drawer.SetTruncation(itsMultiLine != 0 ? 0 : 2);
  // The pane's space has y growing upward, so y + height is the top edge, where the text starts.
  drawer.Draw(context, frame.x, frame.y + frame.height, frame.width);
  EndDrawing(context);
}

// ---------------------------------------------------------------------------
// The entry's reports

void CMLTEText::TextEntryChanged() {
  // Typing only raises the flag; the text is not copied until something asks for it.
  SetTextChanged(true);
  Refresh();
}

void CMLTEText::TextEntryEditingEnded() {
  itsInDidEndEditing = 1;
  if (itsMultiLine != 0) {
    // The command goes out before the placeholder returns. Once it is up, PeekText no longer reads
    // the entry, so a handler would get the text from before the user emptied the view.
    DoCommand(itsFieldCommand);
    UpdateTextViewPlaceholder(true);
  } else {
    TextDidEndEditing();
  }
  itsInDidEndEditing = 0;
}

bool CMLTEText::TextEntryMouseDown() {
  const bool wasBusy = gApplication != nullptr && gApplication->IsBusy();
  if (gApplication != nullptr) gApplication->SetBusy(true);
  bool take = ClickTakesTarget();
  // The answer tells the entry whether it may have the click. It is false when the pane takes no
  // target by click or cannot become the command target.
  if (take && gCommandTarget != this && !BecomeTarget()) take = false;
  if (take) UpdateNativeFrame();
  if (gApplication != nullptr) gApplication->SetBusy(wasBusy);
  return take;
}

void CMLTEText::TextEntryFocused() {
  // The placeholder is taken out as the keyboard arrives, so typing starts in an empty view;
  // TextEntryEditingEnded puts it back if nothing was typed.
  if (itsMultiLine != 0) UpdateTextViewPlaceholder(false);
  // The toolkit moved the keyboard here by itself: the pane follows as the
  // command target, or gives the keyboard back when it may not be one.
  if (gCommandTarget != this && !BecomeTarget() && itsEntry != nullptr) itsEntry->Unfocus();
}

bool CMLTEText::PerformKeyEquivalent(const host::KeyEvent& event) {
  // The keys below go to the command target before the entry sees them: arrows if the target wants
  // them, Return and Enter in a field, Escape, and Command with a period. Without a target the
  // entry keeps them all.
  if (gCommandTarget == nullptr) return false;
  KeyRecord key(event);
  const uint16_t c = key.record.firstCharacter;
  bool handled = false;
  if (c == kCharUpArrow || c == kCharDownArrow) {
    handled = gCommandTarget->WantsKeyDown(&key.record, &key.modifiers);
  } else if (c == kCharEnter || c == kCharReturn) {
    handled = itsMultiLine == 0;
  } else if (c == kCharEscape) {
    // Only the Escape key itself counts, not another key that yields the same character.
    handled = event.keyCode == host::kKeyEscape;
  } else if (c == '.') {
    handled = key.modifiers.command != 0;
  }
  if (!handled) return false;
  gCommandTarget->DoKeyDown(&key.record, &key.modifiers);
  return true;
}

bool CMLTEText::TextEntryKeyDown(const host::KeyEvent& event) {
  // True means the key is used up and the entry does not get it; false lets the entry handle it.
  if (PerformKeyEquivalent(event)) return true;
  const uint16_t c = event.characters.empty() ? 0 : uint16_t(event.characters[0]);
  if (itsMultiLine != 0 && (c == kCharReturn || c == kCharEnter)) {
    // A text view that stands for a field: Return confirms, no new line.
    if (itsTextViewIsField == 0) return false;
    // The text is selected, so the next typing replaces it, and -1 sends the pane's field command.
    SelectAllText(false);
    SendTextCommand(-1);
    return true;
  }
  // Tab is used up even when there is no command target to pass it to.
  if (c == kCharTab || c == kCharBackTab) {
    // The framework's tab order, never a tab character.
    if (gCommandTarget != nullptr) {
      KeyRecord key(event);
      gCommandTarget->DoKeyDown(&key.record, &key.modifiers);
    }
    return true;
  }
  // A character typed with Command or Control is a shortcut, so AcceptsKey is not asked about it.
  const bool typed = c >= 0x20 && c != 0x7F && (c < 0xF700 || c > 0xF8FF) &&
                     (event.modifiers & (host::kModifierCommand | host::kModifierControl)) == 0;
  // The key-code test relies on the host numbering the keys from Home to the up arrow in one
  // unbroken run.
  const bool editingKey = c == 8 || c == host::kBackspaceCharacter || c == kCharEnter || c == kCharReturn ||
                          (event.keyCode >= host::kKeyHome && event.keyCode <= host::kKeyUpArrow);
  // A refused key is used up without effect; keys of neither kind reach the entry unasked.
  if ((typed || editingKey) && !AcceptsKey(c, uint16_t(event.keyCode < 0 ? 0 : event.keyCode))) return true;
  return false;
}
