/*
 * Implements a well that shows one file system item by icon and name, or a placeholder and a
 * default text when there is none to show. SetFile is where the record, the visible panes, the
 * label and the help text are brought into step. Mouse tracking runs from BeginTracking through
 * ContinueTracking to EndTracking, which calls DoPaneAction to open the item or press the action
 * button. A drop is tested by Accepts and handed to the receiver; the drop code itself does not
 * change the item in the well. SetDragOptions empties the type list, so accepted types have to be
 * added after it.
 */
#include "widgets/FileWell.h"

#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "framework/Application.h"
#include "framework/DragEntries.h"
#include "framework/EventModifiers.h"
#include "framework/FolderInfo.h"
#include "framework/OpenFileType.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"
#include "widgets/StringText.h"

SPIRELLE_REGISTER_CLASS(XFileWell, XThemeImageWell, CDragObject)

namespace {

constexpr int32_t kPlaceholderIcon = 815;
constexpr int32_t kActionIcon = 839;
constexpr uint16_t kSmallAdornment = 8;
constexpr int32_t kLabelFont = 6;
constexpr int32_t kPressedBackground = -122;
constexpr ThemeColorId kSelectedTextColour = 107;

// Packs four characters into one number, first character highest: "disk" becomes 0x6469736B. The
// text must have at least four characters. Going through uint8_t keeps a character above 127 from
// spreading its sign bit over the others.
uint32_t Code(const char* text) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
         uint32_t(uint8_t(text[3]));
}

}  // namespace

// Lays the parts out from the inset c and the gap g. With c = 4, g = 6 and width = 200, the icon
// spans 4 to 20, the label 26 to 176 and the action button 180 to 196. The placeholder is 12 wide
// and starts at c + 2, which centres it in the icon's 16.
XFileWell::XFileWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t defaultTextList, int32_t defaultTextItem, int32_t horizontalSizing,
                     int32_t verticalSizing, bool fixedLabel, int32_t controlSize)
    : XThemeImageWell(enclosure, supervisor, width, height, h, v, 1, horizontalSizing, verticalSizing),
      itsControlSize(controlSize),
      itsDefaultList(defaultTextList),
      itsDefaultItem(defaultTextItem),
      itsFixedLabel(fixedLabel ? 1 : 0) {
  itsFile = new XFolderInfo(kFolderInfoFolder, kFolderInfoRemembered);
  const int32_t c = GetWellContentInset(controlSize);
  const int32_t g = GetLabelFieldGap(controlSize);
  itsPlaceholder = new XIconTextButton(this, this, kButtonInert, kBezelNone, 0, 0, 0, kPlaceholderIcon, 0, 0, 0, 12,
                                       13, c + 2, (height - 13) / 2, 4, 4, 0, kSmallAdornment, false, false,
                                       controlSize);
  itsPlaceholder->SetMouseSensitive(false);
  itsIconPane = new Xics8Pane(this, this, c, (height - 16) / 2, 4, 4);
  itsIconPane->SetMouseSensitive(false);
  // This button gets the well's supervisor, where the other parts have the well itself, so its
  // command is not addressed to the well.
  itsActionButton = new XIconTextButton(this, supervisor, kButtonPush, kBezelNone, 0, 0, 0, kActionIcon, 0, 0, 0, 16,
                                        16, width - c - 16, (height - 16) / 2, 1, 4, 0, kSmallAdornment, false, false,
                                        controlSize);
  itsActionButton->SetMouseSensitive(true);
  itsLabel = new XStringText(this, this, width - 3 * c - g - 32, height - 5, c + g + 16, c, 5, 4, nullptr, true,
                             controlSize, 1);
  itsLabel->SetWrapToWidth(1);
  itsLabel->SetThemeFont(int16_t(gApplication != nullptr && gApplication->AreThemeFontsFilled() ? kLabelFont : 1));
  itsLabel->SetTextFromResource(defaultTextList, defaultTextItem);
  IntRect frame;
  itsLabel->GetFrame(&frame);
  // Centres the label by its line height, which is why the font and text are set before this.
  itsLabel->MoveTo(frame.left, (height - itsLabel->GetLineHeight(false)) / 2, false);
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  // Drops over the label, the icon and the placeholder go to the well.
  for (CView* part : {static_cast<CView*>(itsLabel), static_cast<CView*>(itsIconPane),
                      static_cast<CView*>(itsPlaceholder)})
    part->SetKeepsDropTarget(true);
  itsIconPane->Hide();
  // Without a command the action button is hidden and the label widened.
  itsActionButton->SetCommand(1);
  SetButtonCommandAndHelp(0, 0, 0);
}

// Deletes the item record, which the well owns. The receiver given to SetDragOptions is not
// deleted.
XFileWell::~XFileWell() { delete itsFile; }

// ---------------------------------------------------------------------------
// Types

void XFileWell::ClearAcceptedTypes() {
  itsTypeCount = 0;
  itsFoldersAccepted = 0;
  itsApplicationsOnly = 0;
}

bool XFileWell::AddAcceptedType(uint32_t type) {
  // The list holds 40 codes: one more is refused rather than written past it.
  if (itsTypeCount >= kMaxAcceptedTypes) return false;
  itsTypes[itsTypeCount++] = type;
  return true;
}

// Takes up to 14 of the 40 places. Codes that no longer fit are dropped without notice, but with
// the flag set Accepts still takes anything that IsFolder reports. SetFile also uses the flag as
// the role of a plain item.
void XFileWell::AcceptFolders() {
  for (const char* code : {"disk", "fold", "fldr", "dbox", "mntd", "ofld", "prvf", "ownd", "shfl", "fdrp", "hdsk",
                           "flpy", "srvr", "cddr"})
    AddAcceptedType(Code(code));
  itsFoldersAccepted = 1;
}

// Once the flag is set, Accepts decides by IsApplication alone and does not consult the list.
void XFileWell::AcceptApplications() {
  for (const char* code : {"APPL", "adrp", "acdp", "fapa"}) AddAcceptedType(Code(code));
  itsApplicationsOnly = 1;
}

// Empties the list of codes but leaves the folder and application flags as they are. The receiver
// is kept as a plain pointer, so it must stay valid for as long as drops can arrive; with null, a
// drop is answered with 0 and nothing is delivered.
void XFileWell::SetDragOptions(bool source, bool target, XFileReceiver* receiver) {
  itsDragSource = source ? 1 : 0;
  itsDropTarget = target ? 1 : 0;
  itsTypeCount = 0;
  SetDragRoles(source, target, 0);
  itsReceiver = receiver;
}

// ---------------------------------------------------------------------------
// The item

void XFileWell::SetFile(int32_t show, const CFileSystemObject* file) {
  if (itsFile == nullptr) itsFile = new XFolderInfo(kFolderInfoFolder, kFolderInfoRemembered);
  itsFile->Reset(itsFile->GetRole(), itsFile->GetKind());
  itsFile->Clear();
  if (file != nullptr) {
    // A full folder record is copied whole. A plain file object lacks the extra parts, so its
    // paths, application, role and kind are filled in here after the copy.
    if (const auto* record = CheckedCast<const XFolderInfo>(file)) {
      itsFile->CopyFrom(record);
    } else {
      itsFile->CFileSystemObject::CopyFrom(file);
      itsFile->StoreCurrentPaths();
      itsFile->LocateApplication();
      itsFile->SetRole(itsFoldersAccepted);
      itsFile->SetKind(kFolderInfoFixedPaths);
    }
  }
  const WellRingColors& colours = GetContentColors();
  xCFStringHandler help, label;
  if (show != 0 && itsFile->Exists()) {
    itsHasFile = 1;
    itsIconPane->Show();
    itsPlaceholder->Hide();
    itsIconPane->SetIconFrom(itsFile);
    itsFile->GetPOSIXPath(&help, true);
    // A fixed label shows the same path as the help text; otherwise the localized name is used.
    if (itsFixedLabel)
      label.Assign(&help);
    else
      itsFile->GetLocalizedName(&label);
    if (colours.on != 0)
      itsLabel->SetCustomTextColors(&colours.normal, &colours.highlighted, &colours.disabled, true);
    else
      itsLabel->ClearCustomTextColor();
  } else {
    itsHasFile = 0;
    itsIconPane->Hide();
    itsPlaceholder->Show();
    xCFStringHandler display;
    itsFile->GetDisplayText(&display);
    // A record with no display text gets the default text for both label and help. One that still
    // has a text, such as an item that no longer exists, keeps showing it beside the placeholder,
    // with the identifier text as help or the display text if that is empty.
    if (display.IsEmpty()) {
      help.SetResString(itsDefaultList, itsDefaultItem);
      label.Assign(&help);
    } else {
      itsFile->GetIdentifierText(&help);
      if (help.IsEmpty()) help.Assign(&display);
      label.Assign(itsFixedLabel ? &help : &display);
    }
    if (colours.on != 0)
      itsLabel->SetCustomTextColors(&colours.normal, &colours.highlighted, &colours.disabled, false);
    itsLabel->SetAlternateTextColor();
  }
  SetHelpText(&help);
  itsLabel->SetText(&label);
  Refresh();
}

// Copies into the caller's object, so later changes to the well do not reach it. If either side is
// null, out is left untouched.
void XFileWell::GetFile(XFolderInfo* out) {
  if (out == nullptr || itsFile == nullptr) return;
  out->Assign(itsFile, true);
}

// A nonzero command is what marks the button as shown. The label gives up or regains the button's
// width plus the inset only when the command changes between zero and nonzero; swapping one
// nonzero command for another leaves the layout alone.
void XFileWell::SetButtonCommandAndHelp(CommandNumber command, int32_t helpList, int32_t helpItem) {
  if (itsActionButton == nullptr) return;
  // Has to be read before SetCommand overwrites the old command.
  const bool wasShown = itsActionButton->GetCommand() != 0;
  itsActionButton->SetCommand(command);
  itsActionButton->SetHelpTextFromResource(helpList, helpItem);
  const int32_t c = GetWellContentInset(itsControlSize);
  IntRect buttonFrame;
  itsActionButton->GetFrame(&buttonFrame);
  const int32_t step = c + (buttonFrame.right - buttonFrame.left);
  if (command != 0 && !wasShown) {
    itsActionButton->Show();
    itsLabel->ChangeSize(IntRect{0, 0, 0, -step}, false);
  } else if (command == 0 && wasShown) {
    itsActionButton->Hide();
    itsLabel->ChangeSize(IntRect{0, 0, 0, step}, false);
  }
  Refresh();
}

void XFileWell::RefreshName() {
  itsLabel->MeasureText();
  itsLabel->Refresh();
}

// ---------------------------------------------------------------------------
// Enabling and the mouse

void XFileWell::SetEnabled(bool enabled) {
  if (IsEnabled() == enabled) return;
  XPane::SetEnabled(enabled);
  itsLabel->SetEnabled(enabled);
  itsIconPane->SetEnabled(enabled);
  itsPlaceholder->SetEnabled(enabled);
  itsActionButton->SetEnabled(enabled);
}

// With an item, the well itself can be pressed while enabled and active. In the remaining cases
// the action button decides, provided it has a command.
bool XFileWell::CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) {
  if (itsHasFile != 0 && IsEnabled() && IsActive()) return true;
  if (itsActionButton->GetCommand() != 0) return itsActionButton->CanTrackMouse(point, modifiers);
  return false;
}

// With custom content colours the label's highlight is enough. Otherwise icon, label background
// and text colour change as well, and on release the value 0 is put back for both background and
// colour.
void XFileWell::SetPressedLook(bool pressed) {
  if (GetContentColors().on != 0) {
    itsLabel->SetHighlighted(pressed);
  } else {
    if (itsIconPane->IsVisible()) itsIconPane->SetHighlighted(pressed);
    itsLabel->SetBackgroundKinds(pressed ? kPressedBackground : 0, pressed ? kPressedBackground : 0);
    itsLabel->SetTextColorId(pressed ? kSelectedTextColour : 0);
    itsLabel->SetHighlighted(pressed);
  }
  Refresh();
}

// Returns true and starts tracking even when the press does not take, so the later calls still
// arrive in a defined state. The hit test includes the left and top edges and excludes the right
// and bottom ones.
bool XFileWell::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  itsWellTracking = false;
  itsWellPressed = false;
  if (CanTrackMouse(point, modifiers)) {
    IntRect hit;
    GetHitRect(point, &hit);
    if (point.h >= hit.left && point.h < hit.right && point.v >= hit.top && point.v < hit.bottom) {
      itsWellPressed = true;
      SetPressedLook(true);
    }
  }
  itsWellTracking = true;
  return true;
}

void XFileWell::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (!itsWellTracking) return;
  IntRect hit;
  GetHitRect(point, &hit);
  const bool inside = point.h >= hit.left && point.h < hit.right && point.v >= hit.top && point.v < hit.bottom;
  // The look changes only when the pointer crosses the edge, which avoids a redraw for each
  // movement.
  if (inside != itsWellPressed) {
    itsWellPressed = inside;
    SetPressedLook(inside);
  }
}

// The pressed look is removed before the action runs. The action is skipped if tracking was
// cancelled or the pointer was last tracked outside.
void XFileWell::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  if (itsWellTracking && itsWellPressed) {
    itsWellPressed = false;
    SetPressedLook(false);
    if (!cancelled) DoPaneAction(modifiers);
  }
  itsWellTracking = false;
}

// An existing item takes precedence: a double click opens it and a single click does nothing.
// Without one, the click goes to the action button if that has a command.
void XFileWell::DoPaneAction(const EventModifiers* modifiers) {
  if (itsFile != nullptr && itsFile->Exists()) {
    // Opened by its default application through the launcher, never run.
    if (modifiers != nullptr && modifiers->clickCount >= 2) OpenFileURL(itsFile);
    return;
  }
  if (itsActionButton->GetCommand() != 0) itsActionButton->PerformClick();
}

int32_t XFileWell::SetContentColors(const RGBColor16& normal, const RGBColor16& highlighted,
                                    const RGBColor16& disabled, int32_t on) {
  const int32_t result = XThemeImageWell::SetContentColors(normal, highlighted, disabled, on);
  itsLabel->SetCustomTextColors(&normal, &highlighted, &disabled, on != 0);
  return result;
}

// ---------------------------------------------------------------------------
// Drops

bool XFileWell::Accepts(CFileSystemObject* item) {
  if (itsApplicationsOnly != 0) return item->IsApplication();
  const uint32_t type = gApplication != nullptr ? uint32_t(gApplication->GetFileTypeCode(item)) : 0;
  auto listed = [&](uint32_t code) {
    for (int32_t i = 0; i < itsTypeCount; ++i)
      if (itsTypes[i] == code) return true;
    return false;
  };
  if (itsFoldersAccepted != 0) return item->IsFolder() || listed(type);
  if (item->IsFolder() && !item->IsPackage()) return false;
  return listed(type) || listed(Code("????"));
}

// Takes a drag of exactly one item; a nonzero result from GetDraggedFile counts as failure.
bool XFileWell::CanAcceptFileDrop(const DragEntryList* entries) {
  if (GetDragItemCount(entries) != 1) return false;
  CFileSystemObject item;
  if (GetDraggedFile(entries, 1, &item) != 0) return false;
  return Accepts(&item);
}

// Repeats the type test on the item actually dropped. The receiver gets a pointer to a local
// object, valid during the call, so it must copy what it wants to keep.
int16_t XFileWell::AcceptFileDrop(const DragEntryList* entries, int32_t index) {
  if (itsReceiver == nullptr) return 0;
  CFileSystemObject item;
  if (GetDraggedFile(entries, index, &item) != 0) return -1;
  // An item the type test refuses is answered as refused (-1), not as taken.
  if (!Accepts(&item)) return -1;
  itsReceiver->ReceiveFile(&item);
  return 0;
}

int16_t XFileWell::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint&) {
  return AcceptFileDrop(entries, item);
}

bool XFileWell::AcceptsDragEntries(const DragEntryList* entries) { return CanAcceptFileDrop(entries); }

bool XFileWell::DragEntered(const DragEntryList*) { return ShowDropHighlight(); }

void XFileWell::DragExited(bool) { HideDropHighlight(); }

int32_t XFileWell::CanAcceptDragAnywhere(const DragEntryList*) { return 1; }

// Without custom colours only the visible parts are highlighted along with the label. The 1 passed
// to the window is matched by the 0 in HideDropHighlight.
bool XFileWell::ShowDropHighlight() {
  SetWellHighlighted(true);
  if (GetContentColors().on != 0) {
    itsLabel->SetHighlighted(true);
  } else {
    for (XPane* pane : {static_cast<XPane*>(itsIconPane), static_cast<XPane*>(itsPlaceholder),
                        static_cast<XPane*>(itsActionButton)})
      if (pane->IsVisible()) pane->SetHighlighted(true);
    itsLabel->SetHighlighted(true);
  }
  Refresh();
  PassFlagToWindow(1);
  return true;
}

// Clears all four parts, whether visible or not, so it does not depend on which of them
// ShowDropHighlight had marked.
void XFileWell::HideDropHighlight() {
  SetWellHighlighted(false);
  for (XPane* pane : {static_cast<XPane*>(itsIconPane), static_cast<XPane*>(itsPlaceholder),
                      static_cast<XPane*>(itsActionButton), static_cast<XPane*>(itsLabel)})
    pane->SetHighlighted(false);
  Refresh();
  PassFlagToWindow(0);
}
