/*
 * Keeps a swatch palette file open in a floating window: a header with a menu, a filter field and
 * two view buttons above a scrolled colour list. LoadPaletteFile reads the swatches and then
 * builds the window; from there the controls send commands that DoCommand turns into a change of
 * view, filter, default palette or record, or into an export. The windows share the application's
 * shell pointer, which may be null, and a list of the living directors used to find a palette that
 * is already open. Closing refreshes the palette's record before the window goes.
 */
#include "colourui/SwatchPaletteDirector.h"
#include "foundation/Toolbox.h"
#include "inspector/InspectorShell.h"

#include <algorithm>
#include <vector>

#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "colourui/ColorMixerDirector.h"
#include "colourui/PaletteExport.h"
#include "framework/ImageWrappers.h"
#include "widgets/DecorativePanes.h"
#include "widgets/IconTextButton.h"
#include "docwindow/ColorsList.h"
#include "document/DocWindowSide.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Window.h"
#include "output/PaletteImport.h"
#include "widgets/ArrowPopupPane.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"

SPIRELLE_REGISTER_CLASS(XColorPalleteDirector, CDirector, XColorsDoc_MixIn, XDocNavigation)

namespace {

// Set from outside and not deleted here. Null is a valid state, so each use in the director tests
// it first.
SwatchPaletteShell* gShell = nullptr;
// Every palette window made and not yet deleted, oldest first.
std::vector<XColorPalleteDirector*> gPaletteWindows;

// The window's style: closable, resizable, a floating tool window.
constexpr WindowStyleFlags kPaletteWindowStyle = 25;
constexpr int32_t kFilterPlaceholderList = 3001;
constexpr int32_t kFilterPlaceholderItem = 14;
constexpr int32_t kSheetTexts = 2007;
constexpr int32_t kExportTitle = 52, kExportMessage = 53, kExportPrompt = 54;
// The magnifier left of the filter field, and the gap the minimum width keeps.
constexpr int32_t kMagnifierWidth = 13;
constexpr int32_t kMinimumWidthSlack = 18;
constexpr int32_t kSmallHorizontalGap = 8;
constexpr int32_t kFieldMaximumLength = 255;
constexpr int16_t kPaletteMenu = 300;
constexpr int32_t kPopupTheme = 8;
constexpr int32_t kPopupWidth = 28;
// The view buttons' pictures (off, on) and the magnifier's (by its name in
// the desktop's icon theme).
constexpr int32_t kListViewIcon = 12001, kListViewOnIcon = 12002;
constexpr int32_t kGridViewIcon = 12011, kGridViewOnIcon = 12012;
constexpr const char* kMagnifierIconName = "edit-find-symbolic";

}  // namespace

void SetSwatchPaletteShell(SwatchPaletteShell* shell) { gShell = shell; }
SwatchPaletteShell* GetSwatchPaletteShell() { return gShell; }

// Walks the windows from the oldest, so the first match wins. A null file matches none, because
// IsPaletteOf refuses it.
XColorPalleteDirector* FindSwatchPaletteWindow(const CFileSystemObject* file) {
  for (XColorPalleteDirector* director : gPaletteWindows)
    if (director->IsPaletteOf(file)) return director;
  return nullptr;
}

XColorPalleteDirector::XColorPalleteDirector(CBureaucrat* supervisor, const ColorsListOptions* options)
    : CDirector(supervisor, true) {
  if (options != nullptr)
    itsListOptions = *options;
  else
    InitColorsListOptions(&itsListOptions);
  // The director is listed before it has a file; until LoadPaletteFile succeeds, IsPaletteOf
  // answers false for it.
  gPaletteWindows.push_back(this);
}

XColorPalleteDirector::~XColorPalleteDirector() {
  // Without this, FindSwatchPaletteWindow would go on calling a deleted director.
  gPaletteWindows.erase(std::remove(gPaletteWindows.begin(), gPaletteWindows.end(), this), gPaletteWindows.end());
}

bool XColorPalleteDirector::IsPaletteOf(const CFileSystemObject* file) const {
  return itsPaletteFile != nullptr && file != nullptr && !itsPaletteFile->DiffersFrom(file);
}

// The tab bar's height plus one pixel. BuildWindow and OnSwatchPaneCollapsed both rely on it, so
// the size limit and the collapsed height change together.
int32_t XColorPalleteDirector::HeaderHeight() const { return GetTabBarHeight(0) + 1; }

int32_t XColorPalleteDirector::LoadPaletteFile(const CFileSystemObject* file, int32_t controlSize,
                                               bool includeGradients, bool twoStateViewButtons,
                                               bool representsFile) {
  if (file == nullptr) return kPaletteNotRecognised;
  auto data = std::make_unique<CDataFile>(file);
  if (itsSwatches == nullptr) itsSwatches = new CPtrArray<xGradient_or_xColor>(10, true);
  int32_t result = ReadSwatchesFromFile(data.get(), itsSwatches, includeGradients);
  // A reading that succeeds but leaves the list empty is turned into a failure, so that no empty
  // window opens.
  if (result == kPaletteRead && itsSwatches->IsEmpty()) result = kPaletteNothingRead;
  if (result != kPaletteRead) return result;
  // The file is kept only after a successful reading, and before BuildWindow, which takes the
  // window's title from it and asks the shell whether it is the default palette.
  itsPaletteFile = std::move(data);
  BuildWindow(controlSize, twoStateViewButtons, representsFile);
  return kPaletteRead;
}

void XColorPalleteDirector::BuildWindow(int32_t controlSize, bool twoStateViewButtons, bool representsFile) {
  const CWindowKind kind = gApplication != nullptr ? gApplication->GetLookVariant() : kWindowKindFloatingPanel;
  // The rectangle takes its height before its width, here 100 and 180. The window is not kept in a
  // member of this class: later methods reach it through GetWindow and must allow for there being
  // none.
  auto* window = new CWindow(IntRect{0, 0, kInitialHeight, kInitialWidth}, kind, false, kSizeLimitsNone, false, this,
                             kPaletteWindowStyle);
  window->SetTitleFrom(itsPaletteFile.get(), representsFile);
  const int32_t w = kInitialWidth, h = kInitialHeight, header = HeaderHeight();

  itsContent = new XPane(window, this, w, h, 0, 0, kSizeStretches, kSizeStretches);
  itsContent->FitToEnclosureInterior(true, true);
  itsContent->SetResizeCommand(kPaletteCmdPaneHeight);
  itsContent->SetMouseSensitive(true);

  // The header reaches one pixel past the content at the left, top and right: 182 wide from -1 in
  // a window of 180. Its height of header + 1 from -1 ends it exactly at header, where the scroll
  // pane begins.
  itsHeader = new XPane(itsContent, this, w + 2, header + 1, -1, -1, kSizeStretches, kSizeFollowsTop);
  itsHeader->SetMouseSensitive(true);
  itsSwatchAreaPane = itsHeader;
  itsPopup = new XArrowPopupPane(kPaletteMenu, kMenuBelowButton, kArrowDown, 1, kArrowAlone, true, itsHeader, this,
                                 kButtonPush, kBezelNone, 0, 0, 0, 0, 0, 0, 0, kPopupWidth, header, 1, 1,
                                 kSizeFollowsLeft, kSizeScrollsWithContent, kPopupTheme, 0, false, false,
                                 kControlSizeSmall);
  itsPopup->SetMouseSensitive(true);
  itsPopup->SetCurrentItem(0);
  itsActionsPopup = itsPopup;
  // At the header's right end the list view's button and left of it the
  // grid view's, square, as high as the header (with two states each shows
  // its second picture while on); the magnifier before the filter field.
  auto viewButton = [&](CommandNumber command, int32_t icon, int32_t onIcon, int32_t fromRight) {
    // As push buttons both views get the same picture for off and on, so the second picture is
    // used with toggles only.
    auto* button = new XIconTextButton(itsHeader, this, twoStateViewButtons ? kButtonToggle : kButtonPush,
                                       kBezelFlatFramed, 0, 0, command, icon, twoStateViewButtons ? onIcon : icon, 0, 0,
                                       header, header, w + 2 - fromRight, 0, kSizeFollowsRight, kSizeScrollsWithContent,
                                       kPopupTheme, 0, false, false, 1);
    button->SetMouseSensitive(true);
    return button;
  };
  // Positions are counted in the header's width of w + 2. With a header 20 high, the list button
  // starts at 182 - 20 = 162 and the grid button at 182 - 40 = 142, side by side.
  itsListViewButton = viewButton(kSwatchCmdListView, kListViewIcon, kListViewOnIcon, header);
  itsGridViewButton = viewButton(kSwatchCmdGridView, kGridViewIcon, kGridViewOnIcon, 2 * header);
  // (The program's picture of that number is the layers list's triangle:
  // the desktop's own search picture stands for the magnifier.)
  const host::Rect magnifierSize{0, 0, double(kMagnifierWidth), double(kMagnifierWidth)};
  // The picture pane gets a plain pointer to the image, so the director's own member holds the
  // image and must be filled before the pane is made.
  itsMagnifierImage = std::make_unique<XCGNSImage>(kMagnifierIconName, &magnifierSize);
  itsMagnifier = new XPNGPlainPicture(itsMagnifierImage.get(), itsHeader, this, kMagnifierWidth, header,
                                      kPopupWidth + 2, 0, kSizeFollowsLeft, kSizeScrollsWithContent);
  const int32_t fieldHeight = GetEditTextHeight(controlSize);
  // The magnifier covers 30 to 43 and the field starts at 28 + 13 + 4 = 45, which leaves two
  // pixels between them. Vertically the field is centred and moved down by one: a field of 16 in a
  // header of 23 starts at 7 / 2 + 1 = 4.
  itsFilterField = new XDialogTextWButton(itsHeader, this, kFilterWidth, fieldHeight, kPopupWidth + kMagnifierWidth + 4,
                                          (header - fieldHeight) / 2 + 1, kSizeFollowsLeft, kSizeScrollsWithContent,
                                          false, kFieldMaximumLength, controlSize, 1);
  itsFilterField->SetNumeric(false);
  itsFilterField->SetAllowsEmpty(true);
  xCFStringHandler empty;
  empty.SetEmptyString();
  itsFilterField->SetText(&empty);
  // The command carries no text of its own; DoCommand reads the field when the command arrives.
  itsFilterField->SetButtonCommand(kPaletteCmdFilter);
  itsFilterField->SetReturnSendsCommand(true);
  itsFilterField->SetPlaceholderFromResource(kFilterPlaceholderList, kFilterPlaceholderItem);

  auto* scroll = new CScrollPane(itsContent, this, w, h - header, 0, header, kSizeStretches, kSizeStretches, false,
                                 true, 0, 0, false);
  auto* list = new XColorsList(this, scroll, this, true, w, h - header, 0, 0, kSizeStretches, kSizeStretches,
                               controlSize);
  list->FitToEnclosureInterior(true, true);
  scroll->SetPanorama(list);
  itsScrollPane = scroll;
  itsColorsList = list;
  itsMinimumPaneHeight = header - 1;

  // The fixed parts come to 13 + 77 + 8 + 18 = 116 pixels, to which two square buttons and the
  // scroll bar are added, so the header's controls keep their room in the narrowest window.
  const int32_t minimumWidth = kMagnifierWidth + kFilterWidth + 2 * header + GetScrollBarWidth(0) +
                               kSmallHorizontalGap + kMinimumWidthSlack;
  // The least height equals the one OnSwatchPaneCollapsed sets; a larger limit here would conflict
  // with collapsing.
  window->SetSizeLimits(minimumWidth, header - 1, 32000, 32000);

  UpdateSwatchControls(true);
  // Without a default-palette record the window cannot become the default.
  if (gShell == nullptr || !gShell->HasDefaultPalette())
    itsPopup->RemoveMenuCommand(kPaletteCmdMakeDefault);
  else
    SetDefaultMarked(gShell->IsDefaultPalette(itsPaletteFile.get()));
  // The window is made at its full initial height and shrunk here when the options say collapsed,
  // which needs the window and its limits to be in place.
  if (itsListOptions.IsCollapsed != 0) OnSwatchPaneCollapsed();
}

void XColorPalleteDirector::PrepareWindow(CWindow* window) {
  if (window == nullptr) return;
  window->AddDragType(kPaintDragType);
  window->AddDragType(kDragTypeColor);
}

bool XColorPalleteDirector::DoCommand(CommandNumber command, void* argument) {
  switch (command) {
    case kSwatchCmdGridView:
      SetGridView();
      return true;
    case kSwatchCmdListView:
      SetListView();
      return true;
    case kSwatchCmdOpenOnStart:
      // Any value other than 0 becomes 0, and 0 becomes 1. The flag has to change before
      // UpdateOpenedPaletteRecord, which reads it to choose between keeping and forgetting the
      // record.
      itsListOptions.OpenOnStart = itsListOptions.OpenOnStart != 0 ? 0 : 1;
      UpdateSwatchControls(false);
      UpdateOpenedPaletteRecord();
      return true;
    case kPaletteCmdMakeDefault:
      MakeDefaultPalette();
      return true;
    case kSwatchCmdClosestToMixer:
      SelectClosestToMixerColor();
      return true;
    case kPaletteCmdFilter: {
      xCFStringHandler text;
      // Without a field the text stays empty, which ApplyFilter treats as no filter.
      if (itsFilterField != nullptr) itsFilterField->GetText(&text);
      ApplyFilter(&text);
      return true;
    }
    case kPaletteCmdPaneHeight:
      UpdateForPaneHeight();
      return true;
    case kPaletteCmdExportCSV: {
      // Exporting is an action and not a state, so its menu item is left without a check mark.
      if (itsPopup != nullptr) itsPopup->UncheckMenuCommand(kPaletteCmdExportCSV);
      xCFStringHandler name;
      GetExportName(&name);
      NavSheetRequest request;
      InitNavSheetRequest(&request, kPaletteExportRequest, 0, 0, kExportTitle, kExportMessage, kExportPrompt,
                          nullptr, nullptr);
      // The chosen file comes back through OpenChosenFile with the request's number, which
      // ExportCSV compares. The true returned here means that the command was handled, not that a
      // file was written.
      RunSaveSheet(this, &request, &name, nullptr);
      return true;
    }
    default:
      return CDirector::DoCommand(command, argument);
  }
}

void XColorPalleteDirector::ApplyFilter(const xCFStringHandler* text) {
  // Null and empty count as the same filter: with no filter set, an empty text returns at once and
  // the selection survives. Two existing texts are compared by content.
  const bool same = itsFilterText != nullptr && text != nullptr ? itsFilterText->IsEqualTo(text)
                                                                : (text == nullptr || text->IsEmpty()) &&
                                                                      (itsFilterText == nullptr || itsFilterText->IsEmpty());
  if (same) return;
  if (itsFilterText == nullptr) itsFilterText = new xCFStringHandler();
  if (text != nullptr)
    itsFilterText->Assign(text);
  else
    itsFilterText->Clear();
  // The selection goes first, since the selected swatch may be missing from the new result. The
  // bounds follow the rebuilt list, and the redrawing comes last, when both are settled.
  SelectSwatch(nullptr);
  RebuildFilteredSwatches();
  UpdateListBounds();
  ScrollToSelectedSwatch();
  UpdateClosestSwatchButton();
  RedrawSwatchList();
}

void XColorPalleteDirector::MakeDefaultPalette() {
  if (itsPaletteFile == nullptr || gShell == nullptr || !gShell->HasDefaultPalette()) return;
  if (!gShell->IsDefaultPalette(itsPaletteFile.get())) {
    // The mark moves from the previous default palette's window to this one.
    if (XColorPalleteDirector* previous = gShell->FindDefaultPaletteWindow()) previous->SetDefaultMarked(false);
    // The previous window has to be looked up before this call; afterwards the shell would name
    // the new default.
    gShell->SetDefaultPalette(itsPaletteFile.get());
  }
  // Done for a palette that is already the default too, so choosing the item again leaves it
  // checked.
  SetDefaultMarked(true);
}

void XColorPalleteDirector::UpdateOpenedPaletteRecord() {
  if (itsPaletteFile == nullptr || gShell == nullptr) return;
  if (itsListOptions.OpenOnStart != 0) {
    CWindowPlacement placement;
    GetWindowPlacement(&placement);
    // The collapsed state comes from the list options and overrides whatever GetWindowPlacement
    // filled in.
    placement.collapsed = itsListOptions.IsCollapsed != 0;
    gShell->KeepOpenedPalette(itsPaletteFile.get(), placement, itsListOptions);
  } else {
    gShell->ForgetOpenedPalette(itsPaletteFile.get());
  }
}

void XColorPalleteDirector::CloseWindow(CWindow* window) {
  if (itsPaletteFile != nullptr && gShell != nullptr) gShell->PaletteWindowClosed(itsPaletteFile.get());
  // The record takes the window's last placement, so it must be refreshed before the base class
  // closes the window.
  UpdateOpenedPaletteRecord();
  CDirector::CloseWindow(window);
}

void XColorPalleteDirector::SetDefaultMarked(bool marked) {
  // The flag is stored even when there is no pop-up yet, so IsDefaultMarked answers without one.
  itsDefaultMarked = marked;
  if (itsPopup == nullptr) return;
  if (marked)
    itsPopup->CheckMenuCommand(kPaletteCmdMakeDefault);
  else
    itsPopup->UncheckMenuCommand(kPaletteCmdMakeDefault);
}

void XColorPalleteDirector::GetExportName(xCFStringHandler* out) {
  if (out == nullptr) return;
  xCFStringHandler title;
  // The file's name serves only when there is no window; otherwise the window's title replaces it.
  if (itsPaletteFile != nullptr) itsPaletteFile->GetName(&title);
  if (CWindow* window = GetWindow()) window->GetTitle(&title);
  ProposeCSVExportName(&title, out);
}

bool XColorPalleteDirector::ExportCSV(const CFileSystemObject* file, int32_t requestId) {
  if (requestId != kPaletteExportRequest) return false;
  // Before a palette is loaded the list may be null, which the export accepts and writes as an
  // empty table.
  return ExportSwatchesCSV(itsSwatches, file);
}

bool XColorPalleteDirector::OpenChosenFile(CFileSystemObject* file, int32_t requestId) {
  return ExportCSV(file, requestId);
}

CWindow* XColorPalleteDirector::GetSheetParentWindow(int32_t, int32_t) { return GetWindow(); }

// With userAction false the option key is ignored, so a collapse made by the program does not
// spread to the other floating windows.
void XColorPalleteDirector::CollapseSwatchPaneByUser(bool userAction) {
  XColorsDoc_MixIn::CollapseSwatchPane();
  // With the option key the person collapses every floating window.
  if (userAction && IsModifierDown(kOptionKeyMask)) inspector::CollapseFloatingWindows();
}

void XColorPalleteDirector::CollapseSwatchPane() { CollapseSwatchPaneByUser(true); }

void XColorPalleteDirector::OnSwatchPaneExpanded() {
  CWindow* window = GetWindow();
  // A LastListHeight of 0 or less means that no height is remembered, and the window keeps its
  // size. Otherwise the value is applied to the whole content, header included, and the width
  // stays.
  if (window == nullptr || itsListOptions.LastListHeight <= 0) return;
  IntRect frame;
  window->GetContentRect(&frame);
  window->SizeWindow(frame.right - frame.left, itsListOptions.LastListHeight, false, 0, 1, 1);
}

void XColorPalleteDirector::OnSwatchPaneCollapsed() {
  CWindow* window = GetWindow();
  if (window == nullptr) return;
  IntRect frame;
  window->GetContentRect(&frame);
  // HeaderHeight() - 1 is the bare tab bar height: with a bar of 22 the header counts 23 and the
  // content shrinks to 22.
  window->SizeWindow(frame.right - frame.left, HeaderHeight() - 1, false, 0, 1, 1);
}

// The height includes the header, the same measure that OnSwatchPaneExpanded applies; without a
// window it is 0.
int32_t XColorPalleteDirector::GetSwatchPaneHeight() {
  CWindow* window = GetWindow();
  if (window == nullptr) return 0;
  IntRect frame;
  window->GetContentRect(&frame);
  return frame.bottom - frame.top;
}
