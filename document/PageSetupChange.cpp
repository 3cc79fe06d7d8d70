// Page set-up changes as undo steps, the set-up shown in the canvas and the
// page-size pane, the swatch that matches the inspected element's paint, the
// external editor's icon, and the document's answers to the framework's file
// requests.
#include <atomic>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/AppStateSettings.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "document/DocSetup.h"
#include "document/DocWindowSide.h"
#include "document/UndoObject.h"
#include "element_kinds/RefractionFont.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/DocNavigation.h"

namespace {

// Not owned: installing another side only replaces the pointer. The release store and acquire load
// let a thread that reads the pointer also see what was written to the object before it was
// installed.
std::atomic<DocPageSetupSide*> gPageSetup{nullptr};
// An entry may be null, so each use tests the one it needs before calling it.
DocPanelServices gPanelServices;

// The file-name suffixes an export name loses (at most one, the first that
// it ends with): the native document's, then those of the export formats.
struct ResItem {
  int32_t list;
  int32_t item;
};
constexpr int32_t kDocumentNames = 2006;
// The order matters, because PrepareOpenRequest stops at the first entry that matches.
constexpr ResItem kKnownSuffixes[] = {{kDocumentNames, 14}, {kDocumentNames, 16}, {kExtensionsList, 11},
                                      {kExtensionsList, 7},  {kExtensionsList, 3},  {kExtensionsList, 25},
                                      {kExtensionsList, 39}, {kExtensionsList, 19}, {kExtensionsList, 29}};

// The panel requests.
constexpr int32_t kRequestExportNative = 1;
// The requests from 21 to 24 stand for the place modes 0 to 3: the mode is the request less this
// first one.
constexpr int32_t kRequestPlaceFirst = 21;
constexpr int32_t kRequestPlaceLast = 24;
// A file received by the document is placed in this mode.
constexpr int32_t kReceivedPlaceMode = 2;

// Two missing colours count as the same, and one missing colour as a difference. ChangePageSetup
// uses the answer to choose the code it ends the change with.
bool PageColorsDiffer(const XDocSetup* a, const XDocSetup* b) {
  const xColorObj* x = a->itsPageColor;
  const xColorObj* y = b->itsPageColor;
  if (x == nullptr || y == nullptr) return x != y;
  return !x->IsEqual(y, false);
}

// Answers -1 when no service is installed. TakeFile accepts only 0 as success, so that case counts
// as a failure there.
int32_t PlaceFile(XDoc* document, CFileSystemObject* file, int32_t mode) {
  return gPanelServices.PlaceFile != nullptr ? gPanelServices.PlaceFile(document, file, mode) : -1;
}

}  // namespace

DocPageSetupSide::~DocPageSetupSide() = default;
bool DocPageSetupSide::HandleSizeCommand(XDocSizeDPane*, int32_t) { return false; }

// Null takes the side away again; the page set-up methods below then return without touching the
// canvas or the pane.
void InstallDocPageSetupSide(DocPageSetupSide* side) { gPageSetup.store(side, std::memory_order_release); }
DocPageSetupSide* GetDocPageSetupSide() { return gPageSetup.load(std::memory_order_acquire); }

// Merges instead of replacing: a null entry leaves the installed function in place, so different
// callers can each supply a part. Removing entries takes ResetDocPanelServices, which drops all of
// them together.
void InstallDocPanelServices(const DocPanelServices& services) {
  if (services.PlaceFile != nullptr) gPanelServices.PlaceFile = services.PlaceFile;
  if (services.IsDarkAppearance != nullptr) gPanelServices.IsDarkAppearance = services.IsDarkAppearance;
  if (services.FindExternalEditors != nullptr) gPanelServices.FindExternalEditors = services.FindExternalEditors;
}
void ResetDocPanelServices() { gPanelServices = DocPanelServices{}; }
const DocPanelServices& GetDocPanelServices() { return gPanelServices; }

// ---------------------------------------------------------------------------
// The page set-up.

void XDoc::OnPageSizePaneChanged() {
  // Reads the pane and passes its set-up on as a change. Nothing happens without a side or a pane,
  // or when the pane is not in the command chain.
  DocPageSetupSide* side = GetDocPageSetupSide();
  XDocSizeDPane* pane = itsPanes.pageSizePane;
  if (side == nullptr || pane == nullptr || !side->IsPageSizePaneInCommandChain(pane)) return;
  const XDocSetup* typed = nullptr;
  // The item does two jobs: zero means there is nothing to apply, and any other value becomes the
  // name of the undo step in ChangePageSetup.
  const int32_t item = side->UpdatePageSizePopup(pane, &typed);
  if (item != 0 && typed != nullptr) ChangePageSetup(typed, item);
}

// Takes over a new set-up as an undoable change: record the old one, copy the new one in, show it,
// end the change. A set-up that does not differ returns before BeginChange, so it leaves no empty
// step behind.
void XDoc::ChangePageSetup(const XDocSetup* setup, int32_t nameItem) {
  if (setup == nullptr || itsDocSetup == nullptr || !itsDocSetup->DiffersFrom(setup, nullptr)) return;
  // Has to be worked out before CopyFrom below, which makes the two colours equal.
  const bool pageColorChanged = PageColorsDiffer(itsDocSetup, setup);
  const int32_t state = BeginChange();
  // Typing on in the same field stays one step: the step on top keeps the
  // set-up from before the first change.
  const XUndoObject* top =
      itsUndoStack != nullptr && itsUndoStack->GetCount() > 0 ? itsUndoStack->GetItem(itsUndoStack->GetCount()) : nullptr;
  // Built from the same list and item as the step's own name, so equal names mean the same field.
  // Changing one field twice in a row gives one step; changing another field in between gives
  // three.
  xCFStringHandler name;
  name.SetResString(kDocStepNames, nameItem);
  const bool sameField =
      top != nullptr && top->itsKind == kUndoPageSetup && top->itsName != nullptr && top->itsName->IsEqualTo(&name);
  // Must come before CopyFrom, while itsDocSetup still holds the values that undo has to bring
  // back.
  if (!sameField) RecordUndoSimple(itsDocSetup, kUndoPageSetup, kDocStepNames, nameItem);
  itsDocSetup->CopyFrom(setup);
  ApplyPageSetup();
  EndChange(pageColorChanged ? 4 : 1, state);
}

// Shows the current set-up without changing it or recording anything. The canvas and the pane are
// served independently, so either may be missing.
void XDoc::ApplyPageSetup() {
  if (itsDocSetup == nullptr) return;
  DocPageSetupSide* side = GetDocPageSetupSide();
  if (side == nullptr) return;
  double width = 0, height = 0;
  itsDocSetup->GetOrientedSize(&width, &height);
  // The preview window is updated only when SetCanvasGeometry answers true; a false answer skips
  // just that, and the pane below is still served.
  if (itsPanes.canvas != nullptr &&
      side->SetCanvasGeometry(itsPanes.canvas, width, height, itsDocSetup->itsPreviewMargins,
                              itsDocSetup->itsGridSize)) {
    const DocumentFileServices& file = GetDocumentFileServices();
    if (file.UpdatePreviewWindow != nullptr) file.UpdatePreviewWindow(this, -1);
  }
  if (itsPanes.pageSizePane != nullptr && side->IsPageSizePaneVisible(itsPanes.pageSizePane))
    side->SetDocSetup(itsPanes.pageSizePane, itsDocSetup);
}

// ---------------------------------------------------------------------------
// The swatch of the inspected element.

void XDoc::UpdatePaintPanels(XElement* element) {
  // Picks one paint to stand for the element and shows its swatch. A chosen stripe comes first,
  // then the stroke of the effective style, then its fill.
  if (element == nullptr) return;
  // To show a paint: the swatch equal to it (names compared), or none.
  auto show = [this](const xGradient_or_xColor* paint) {
    ShowSwatch(paint != nullptr ? FindMatchingSwatch(paint) : nullptr);
  };
  // The stripe selection is asked for only when the element is the first selected one; any other
  // element goes straight to its pen.
  if (element == GetFirstSelected()) {
    // A chosen stripe of a refraction font shows its own colour: the outer
    // side's when it paints with one, else the active inner side's; a
    // stripe with neither leaves it to the element's pen.
    XRefractionFontStripe* stripe = nullptr;
    if (GetSelectedRefractionStripe(&stripe, nullptr) != 0 && stripe != nullptr) {
      // A stripe side counts only with an override of 1 or 3 and a paint present; an override
      // without a paint falls through to the next choice.
      const auto owns = [](int32_t override_, const xGradient_or_xColor* paint) {
        return (override_ == 1 || override_ == 3) && paint != nullptr;
      };
      if (owns(stripe->StrokeOverride, stripe->StrokeColor)) {
        show(stripe->StrokeColor);
        return;
      }
      // The inner side has to be active as well, a condition the outer side above does not have.
      if (stripe->IsActive_In != 0 && owns(stripe->StrokeOverride_In, stripe->StrokeColor_In)) {
        show(stripe->StrokeColor_In);
        return;
      }
    }
  }
  xPaintStyleObject style;
  element->GetEffectivePaintStyle(&style);
  PenPaintType type = style.itsPaintType;
  if (element->IsGroup()) {
    // Forced paints widen a group's own type. With both forced, kPaintNothing becomes kPaintStroke
    // here and kPaintFillAndStroke in the fill block; a kPaintFill group with only its stroke
    // forced also ends as kPaintFillAndStroke.
    if (IsStrokePaintForced(element)) {
      if (type == kPaintNothing) type = kPaintStroke;
      if (type == kPaintFill) type = kPaintFillAndStroke;
    }
    if (IsFillPaintForced(element)) {
      if (type == kPaintNothing) type = kPaintFill;
      if (type == kPaintStroke) type = kPaintFillAndStroke;
    }
  }
  // When both are painted the stroke wins, since only one swatch can be shown.
  if (type == kPaintStroke || type == kPaintFillAndStroke) {
    show(style.itsStrokePaint);
  } else if (type == kPaintFill) {
    show(style.itsFillPaint);
  } else {
    // An element that paints nothing clears the shown swatch, so the one from the element before
    // does not stay.
    ShowSwatch(nullptr);
  }
}

void XDoc::UpdateEditorButtonIcon() {
  const DocPanelServices& services = GetDocPanelServices();
  // In a dark appearance the button keeps the icon it has.
  if (services.IsDarkAppearance != nullptr && services.IsDarkAppearance()) return;
  if (services.FindExternalEditors == nullptr) return;
  XIconTextButton* button = nullptr;
  // The button is found through its command, not a fixed position, so the bar can be reordered. It
  // stays null when the command is not in the bar or its slot is empty.
  for (int32_t i = 0; i < kBarButtonCount; ++i) {
    if (kBarButtonCommands[i] == kExternalEditorCommand) button = itsPanes.barButtons[i];
  }
  if (button != nullptr) services.FindExternalEditors(button, 0);
}

// ---------------------------------------------------------------------------
// File requests.

void XDoc::ReceiveFile(CFileSystemObject* file) { TakeFile(file); }

bool XDoc::TakeFile(CFileSystemObject* file) {
  return file != nullptr && PlaceFile(this, file, kReceivedPlaceMode) == 0;
}

// Acts on the file chosen in a panel, according to the request the panel was opened with.
// RunSaveAsSheet opens its sheet with kRequestExportNative and PrepareExportName with
// kExportRequestId.
bool XDoc::OpenChosenFile(CFileSystemObject* file, int32_t requestId) {
  if (requestId == kRequestExportNative) {
    // With a platform document the export runs within this call and its result is the answer.
    // Otherwise a job is started, and true says only that it was started.
    if (HasPlatformDocument()) {
      const DocumentFileServices& services = GetDocumentFileServices();
      // Without the export the file is not written: that is a failure.
      const int32_t result = services.ExportToFile != nullptr ? services.ExportToFile(this, file, kExportNativeChosen, 0)
                                                              : kExportCannotReplace;
      return result == kExportWritten;
    }
    StartExportJob(file, kExportNativeChosen);
    return true;
  }
  if (requestId == kExportRequestId) {
    // The format is the one set by PrepareExportName or changed since by ChooseExportFormat.
    // Storing it in the settings makes it the starting format of the next export.
    StartExportJob(file, itsExportFormat);
    if (gAppStateSettings != nullptr) gAppStateSettings->LastUsedDocExportFormat = itsExportFormat;
    return true;
  }
  if (requestId >= kRequestPlaceFirst && requestId <= kRequestPlaceLast) {
    // Request 23, for example, gives mode 2, the same mode that TakeFile uses for received files.
    PlaceFile(this, file, requestId - kRequestPlaceFirst);
    return false;
  }
  return false;
}

namespace {

// The name without one native extension (the first it ends with).
void RemoveNativeSuffix(xCFStringHandler* name) {
  for (int32_t item : {14, 16}) {
    xCFStringHandler text;
    text.SetResString(kDocumentNames, item);
    if (text.IsEmpty() || !name->HasResSuffix(kDocumentNames, item, true)) continue;
    name->RemoveResSuffix(kDocumentNames, item);
    return;
  }
}

// The panel texts of the save sheets.
constexpr int32_t kSaveAsTitle = 5, kSaveAsMessage = 6, kSaveAsButton = 7;
// The export sheet has no message: PrepareExportName passes 0 in that place.
constexpr int32_t kExportTitle = 8, kExportButton = 10;

}  // namespace

namespace {

// The save sheet of Save As, opening in the start location when one is given.
void RunSaveAsSheet(XDoc* document, const CFileSystemObject* startLocation) {
  document->SyncFileFromNSDocument();
  // Takes in values still standing in the page-size pane, so that they belong to the document
  // before it is saved.
  document->OnPageSizePaneChanged();
  xCFStringHandler name;
  document->GetFileName(&name);
  // Removing the old suffix before adding the new one keeps it from being doubled, and turns a
  // name ending in the suffix of item 16 into one ending in that of item 14.
  RemoveNativeSuffix(&name);
  name.AppendResSuffixWithinLength(kDocumentNames, 14, true, false, 0);
  xCFStringHandler type;
  type.SetResString(kDocumentNames, 14);
  NavSheetRequest request;
  // The request id ties the sheet to OpenChosenFile, where it selects the native export.
  InitNavSheetRequest(&request, kRequestExportNative, 0, 1, kSaveAsTitle, kSaveAsMessage, kSaveAsButton, nullptr,
                      startLocation);
  RunSaveSheet(document, &request, &name, &type);
}

}  // namespace

bool XDoc::SaveAs() {
  RunSaveAsSheet(this, nullptr);
  // Tells only that the sheet was asked for, not that a file was written.
  return true;
}

void XDoc::HandleCommand12203() {
  CFileSystemObject folder;
  const auto locate = GetDocumentShellServices().LocateUserTemplatesFolder;
  // Without the service, or when it finds no folder, the start location is null and this behaves
  // like SaveAs.
  RunSaveAsSheet(this, locate != nullptr && locate(&folder) ? &folder : nullptr);
}

void XDoc::PrepareExportName() {
  int32_t format = gAppStateSettings != nullptr ? gAppStateSettings->LastUsedDocExportFormat : 0;
  // The stored setting is used as an index into kExportFormats below, so a value outside the table
  // falls back to the first format.
  if (format < 0 || format >= kExportFormatCount) format = 0;
  // Set before the sheet opens, because OpenChosenFile exports in this format if the user never
  // changes it.
  itsExportFormat = format;
  xCFStringHandler name;
  GetFileName(&name);
  RemoveNativeSuffix(&name);
  name.AppendResSuffixWithinLength(kExtensionsList, kExportFormats[format].extensionItem, true, false, 0);
  NavSheetRequest request;
  InitNavSheetRequest(&request, kExportRequestId, 0, 1, kExportTitle, 0, kExportButton, nullptr, nullptr);
  RunSaveSheet(this, &request, &name, nullptr);
}

namespace {

// The export format a file name's extension names, compared without case;
// -1 when it names none (or the name is all extension).
int32_t ExportFormatNamed(const xCFStringHandler* name) {
  // Works on a copy, since splitting takes the extension off the string it is called on.
  xCFStringHandler stem(name), extension;
  if (!stem.SplitOffExtension(&extension) || stem.IsEmpty()) return -1;
  // The first format in table order wins if two of them share an extension.
  for (int32_t format = 0; format < kExportFormatCount; ++format)
    for (int32_t item : {kExportFormats[format].extensionItem, kExportFormats[format].otherExtensionItem}) {
      // An item of 0 means the format has no second extension.
      if (item == 0) continue;
      xCFStringHandler known;
      // The separator goes in front because the extension split off the name is compared together
      // with its separator.
      known.SetResString(kResExtensionSeparator.listId, kResExtensionSeparator.index);
      known.AppendResString(kExtensionsList, item);
      if (extension.Compare(&known, host::kCompareCaseInsensitive) == 0) return format;
    }
  return -1;
}

}  // namespace

// Lets the extension typed in the save panel choose the export format. True means the extension
// names a known format, even when that format was already chosen; false leaves the format as it
// was.
bool XDoc::SaveNameAccepted(const xCFStringHandler* name, int32_t requestId) {
  if (requestId != kExportRequestId || name == nullptr || itsSavePanel == nullptr) return false;
  const int32_t format = ExportFormatNamed(name);
  if (format < 0) return false;
  // The accessory is told as well, so that the format it shows follows the typed name.
  if (format != itsExportFormat) ChooseExportFormat(format, true);
  return true;
}

void XDoc::ChooseExportFormat(int32_t format, bool showInAccessory) {
  if (format < 0 || format >= kExportFormatCount || itsSavePanel == nullptr) return;
  // Stored before the side is looked up, so the export uses the new format even when no window
  // side is there to update the panel.
  itsExportFormat = format;
  DocWindowSide* side = GetDocWindowSide();
  if (side == nullptr) return;
  xCFStringHandler extension;
  extension.SetResString(kExtensionsList, kExportFormats[format].extensionItem);
  side->SetAllowedFileType(itsSavePanel, &extension);
  if (showInAccessory) side->ShowExportFormat(itsSavePanel, kExportFormats[format].command);
}

// Fits a suggested export name to a format: an empty name is first taken from the document, then
// one known suffix is replaced by the format's extension. False means the request is not the
// export one or there is no string, and nothing is changed.
bool XDoc::PrepareOpenRequest(xCFStringHandler* name, int32_t requestId, int32_t formatIndex) {
  if (requestId != kExportRequestId || name == nullptr) return false;
  if (name->IsEmpty()) GetFileName(name);
  // Export suffixes are removed too, so a name already fitted to one format does not collect a
  // second extension when the format changes.
  for (const ResItem& suffix : kKnownSuffixes) {
    // A suffix without a text (a second document type not named) is none.
    xCFStringHandler text;
    text.SetResString(suffix.list, suffix.item);
    if (text.IsEmpty() || !name->HasResSuffix(suffix.list, suffix.item, true)) continue;
    name->RemoveResSuffix(suffix.list, suffix.item);
    break;
  }
  // Index 0 and anything outside the table both give the first format's extension.
  const int32_t item = formatIndex >= 1 && formatIndex < kExportFormatCount
                           ? kExportFormats[formatIndex].extensionItem
                           : kExportFormats[0].extensionItem;
  name->AppendResSuffixWithinLength(kExtensionsList, item, true, false, 0);
  return true;
}
