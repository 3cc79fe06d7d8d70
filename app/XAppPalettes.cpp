// The application's swatch palettes and templates: the folders they lie in
// (the user's under the data folder, $XDG_DATA_HOME/spirelle; the bundled
// ones in the installed resources folder), the known palettes and the
// palettes menu, the palette windows (opened, found, closed), the default
// palette and the records of the palettes to reopen at start, the template
// folders and their sets.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppPalettes.h"
#include "app/XApp.h"
#include "app/NewDocDirector.h"
#include "colourui/SwatchPaletteDirector.h"
#include "document/SettingsText.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/DataFile.h"
#include "framework/Bartender.h"
#include "framework/MacMenu.h"
#include "output/PaletteImport.h"
#include "framework/FolderInfo.h"
#include "framework/View.h"
#include "framework/Window.h"
#include "framework/Decorator.h"
#include "framework/EventTimer.h"
#include "docfile/TemplateFiles.h"
#include "foundation/FileReader.h"
#include "host/Bundle.h"
#include "host/ResourcesDir.h"
#include "host/SpecialFolders.h"
#include "widgets/PopupPanes.h"
#include "framework/PopupMenu.h"

namespace {

// Keeps swatch palettes and template folders in step between disk, menus and windows. Palettes
// gathered from the folders form a known list; ScanSwatchPalettes copies the usable ones into a
// second list, and a palette's position there decides its menu item and command number. Windows
// are opened and found by their file, and AppPaletteShell lets the palette windows reach back to
// the default palette, the reopen records and the check marks. Reopening takes two passes,
// MakeReopenedPalettes before ShowReopenedPalettes. MakeFolderRecords has to run first, since the
// loading methods return early or do nothing while its records and lists are null.
constexpr int32_t kAlertNotAPalette = 705;
constexpr int32_t kAlertCannotOpen = 735;
constexpr int32_t kPaletteControlSize = 0;
// The names of list 2006: the user's palettes folder, the bundled palette
// and the templates folder (in both places).
constexpr int32_t kFolderNames = 2006;
constexpr int32_t kPalettesFolderItem = 1;
constexpr int32_t kBundledPaletteItem = 8;
constexpr int32_t kTemplatesFolderItem = 9;
// The palettes pop-up's items.
constexpr int32_t kPalettePopupCommand = 3010;
// The marks of a template folder record: in use, not offered, found again
// and added by AddTemplateFolderOf.
constexpr int32_t kFolderActive = 0;
// Marks 2 and 3 last until the next LoadTemplatesSets, which turns both back into 0; mark 1 is
// left alone there and keeps its folder out of the sets.
constexpr int32_t kFolderFoundAgain = 2;
constexpr int32_t kFolderAdded = 3;

// A null item and a path that can't be had both give the empty string, so callers test for empty
// before they compare paths.
std::string PathText(const CFileSystemObject* item) {
  xCFStringHandler path;
  if (item == nullptr || item->GetPOSIXPath(&path, false) != 0) return std::string();
  return path.GetCFString().ToUTF8();
}

// Whether the item lies below the folder: the folder's path and a "/" begin
// the item's ("/a/bc" is not inside "/a/b").
bool LiesInside(const CFileSystemObject* item, const CFileSystemObject* folder) {
  if (item == nullptr || folder == nullptr || !folder->Exists()) return false;
  std::string inner = PathText(item), outer = PathText(folder);
  if (inner.empty() || outer.empty()) return false;
  // The added slash makes the comparison stop at a whole folder name, and a path that already ends
  // in one, such as "/", doesn't get a second. With the folder "/a/b" the prefix is "/a/b/":
  // "/a/b/c" passes, while "/a/b" itself is too short, so a folder does not lie inside itself.
  if (outer.back() != '/') outer += '/';
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0;
}

// A record read from the preferences holds its stored paths until it is
// located (whatever the role it was read with).
bool Located(XFolderInfo* record) { return record != nullptr && record->LocateAnyExisting() == 0; }

// Whether the record names the item (the record located first).
bool SameItem(XFolderInfo* record, const CFileSystemObject* item) {
  // Two items without a path would compare equal as empty strings, so an empty path counts as no
  // match.
  if (item == nullptr || !Located(record)) return false;
  const std::string mine = PathText(record);
  return !mine.empty() && mine == PathText(item);
}

// A folder record named by a child of a folder path: found again by its
// parent and name (and made by LocateOrCreate).
void PointAtChild(XFolderInfo* record, const std::string& parentPath, int32_t item) {
  // Without a parent path the record stays as it was made. Otherwise it first gets the parent and
  // name, which is enough to create the folder later, and takes over the real item if the child is
  // there now.
  if (parentPath.empty()) return;
  CFileSystemObject parent;
  parent.SetFromPOSIXPath(parentPath.c_str());
  record->SetParentFolder(&parent);
  record->SetItemNameFromResource(kFolderNames, item);
  xCFStringHandler name;
  name.SetResString(kFolderNames, item);
  if (name.IsEmpty()) return;
  CFileSystemObject child;
  child.SetToChildOf(&parent, &name);
  if (child.Exists()) record->CopyFrom(&child);
}

// The bundled palette (string 2006/8 in the resources folder), when there.
bool FindBundledPalette(CFileSystemObject* out) {
  // Answers false for a missing name, missing resources folder, refused join, absent item or a
  // folder in its place. The output may have been changed even then, so callers use it after true
  // alone.
  xCFStringHandler name;
  name.SetResString(kFolderNames, kBundledPaletteItem);
  const std::string root = host::ResourcesDir();
  if (name.IsEmpty() || root.empty()) return false;
  const std::string path = host::SafeJoin(root, name.GetCFString().ToUTF8());
  if (path.empty() || out->SetFromPOSIXPath(path.c_str()) != 0) return false;
  return out->Exists() && !out->IsFolder();
}

// The palette windows' way back to the application. It holds a plain pointer to the application
// and looks up the lists and the default palette anew on each call, so it keeps no copy that could
// go stale; ForgetAppPaletteShell has to be called before that application goes away.
class AppPaletteShell : public SwatchPaletteShell {
 public:
  explicit AppPaletteShell(XApp* app) : itsApp(app) {}
  bool HasDefaultPalette() override { return itsApp->GetDefaultPalette() != nullptr; }
  bool IsDefaultPalette(const CFileSystemObject* file) override {
    const XFolderInfo* record = itsApp->GetDefaultPalette();
    // An empty record stands for no default palette and is ruled out before the comparison, so it
    // can't match a file.
    return record != nullptr && file != nullptr && !record->IsEmpty() && !record->DiffersFrom(file);
  }
  void SetDefaultPalette(const CFileSystemObject* file) override {
    if (XFolderInfo* record = itsApp->GetDefaultPalette(); record != nullptr && file != nullptr)
      record->CopyFrom(file);
  }
  void KeepOpenedPalette(const CFileSystemObject* file, const CWindowPlacement& placement,
                         const ColorsListOptions& options) override {
    CPtrArray<XOpenedSwatchPlttsLstElmnt>* records = itsApp->GetOpenedSwatchPalettes();
    if (records == nullptr || file == nullptr) return;
    // There is one record per file: a palette kept before has its placement and options
    // overwritten in place, and a new record is appended only when Find has none.
    XOpenedSwatchPlttsLstElmnt* record = Find(file);
    if (record == nullptr) {
      record = new XOpenedSwatchPlttsLstElmnt();
      record->itsFile->CopyFrom(file);
      records->Append(record);
    }
    *record->itsPlacement = placement;
    *record->itsListOptions = options;
  }
  void ForgetOpenedPalette(const CFileSystemObject* file) override {
    CPtrArray<XOpenedSwatchPlttsLstElmnt>* records = itsApp->GetOpenedSwatchPalettes();
    // The search ends at the first match, which also means that the shift of the later entries by
    // RemoveAt can't make the loop skip one. The record is deleted first because the list is then
    // asked only to drop its slot.
    for (int32_t i = 1; records != nullptr && i <= records->GetCount(); ++i)
      if (!records->GetItem(i)->itsFile->DiffersFrom(file)) {
        delete records->GetItem(i);
        records->RemoveAt(i);
        return;
      }
  }
  void PaletteWindowClosed(const CFileSystemObject* file) override {
    // The palette's place in the scanned list gives its command: place 1 is
    // kFirstSwatchPaletteCommand itself, place 3 is that plus 2. This must match the numbering in
    // FillSwatchPalettesMenu.
    const CPtrArray<XFolderInfo>* files = itsApp->GetSwatchPaletteFiles();
    for (int32_t i = 1; files != nullptr && i <= files->GetCount(); ++i)
      if (!files->GetItem(i)->DiffersFrom(file) && gBartender != nullptr)
        gBartender->SetCommandChecked(kFirstSwatchPaletteCommand - 1 + i, false);
  }
  XColorPalleteDirector* FindDefaultPaletteWindow() override {
    const XFolderInfo* record = itsApp->GetDefaultPalette();
    // An empty default record is answered with null without searching the windows.
    return record != nullptr && !record->IsEmpty() ? FindSwatchPaletteWindow(record) : nullptr;
  }

  XOpenedSwatchPlttsLstElmnt* Find(const CFileSystemObject* file) {
    CPtrArray<XOpenedSwatchPlttsLstElmnt>* records = itsApp->GetOpenedSwatchPalettes();
    for (int32_t i = 1; records != nullptr && i <= records->GetCount(); ++i)
      if (!records->GetItem(i)->itsFile->DiffersFrom(file)) return records->GetItem(i);
    return nullptr;
  }
  XApp* GetApp() const { return itsApp; }

 private:
  XApp* itsApp;
};

// Owns the shell, while SetSwatchPaletteShell is given the bare pointer; the two are therefore set
// and cleared together.
std::unique_ptr<AppPaletteShell> gAppShell;

// Called at the start of each OpenSwatchPalette, so the shell is in place before a palette window
// is made. A second call for the same application changes nothing; another application gets a
// shell of its own.
void EnsureShell(XApp* app) {
  if (gAppShell != nullptr && gAppShell->GetApp() == app) return;
  gAppShell = std::make_unique<AppPaletteShell>(app);
  SetSwatchPaletteShell(gAppShell.get());
}

}  // namespace

void ForgetAppPaletteShell(XApp* app) {
  // A shell that belongs to another application is left in place. The registered pointer is
  // cleared before the shell is destroyed, so that it doesn't dangle.
  if (gAppShell == nullptr || gAppShell->GetApp() != app) return;
  SetSwatchPaletteShell(nullptr);
  gAppShell.reset();
}

int32_t CountOpenedPaletteRecords() {
  // Gives 0 as well when there is no application of this type or its list hasn't been made.
  auto* app = dynamic_cast<XApp*>(gApplication);
  return app != nullptr && app->GetOpenedSwatchPalettes() != nullptr ? app->GetOpenedSwatchPalettes()->GetCount() : 0;
}

// Brings back the file's window if it has one and otherwise loads the file into a new one. With
// show 0 nothing appears, neither window nor alert, which is how the first pass at start builds
// its windows. The placement counts only for a window that exists already, and the list options
// only for a new one.
void XApp::OpenSwatchPalette(CFileSystemObject* file, int32_t show, CWindowPlacement* placement,
                             const ColorsListOptions* listOptions) {
  if (file == nullptr) return;
  EnsureShell(this);
  if (XColorPalleteDirector* open = FindSwatchPaletteWindow(file)) {
    // A closed palette window is only hidden (a floating window): it comes
    // back as it was, or at the placement given.
    if (show == 0) return;
    if (placement != nullptr) {
      // A placement that never had a position would put the window nowhere useful, so the window
      // is centred first. The collapse also comes before the placement is set.
      if (!placement->positionInitialized && gDecorator != nullptr) gDecorator->CenterWindow(open->GetWindow(), 0, 0, 0, false);
      if (placement->collapsed) open->CollapseSwatchPaneByUser(false);
      open->SetWindowPlacement(placement);
    } else {
      open->ShowWindow();
      open->SelectWindow();
    }
    if (CWindow* window = open->GetWindow()) window->SetMiniaturized(false);
    return;
  }
  // The name is fetched before the checks because both alerts below show it.
  xCFStringHandler name;
  file->GetName(&name);
  if (!file->Exists()) {
    if (show != 0) RunApplicationAlert(kAlertCannotOpen, &name, nullptr, nullptr, false, nullptr);
    return;
  }
  // Starting from null lets one delete serve every failure: nothing was made if the constructor
  // threw, and a half-loaded director is removed if the loading failed or threw.
  XColorPalleteDirector* director = nullptr;
  int32_t result = 0;
  try {
    director = new XColorPalleteDirector(this, listOptions);
    result = director->LoadPaletteFile(file, kPaletteControlSize, true, true, false);
  } catch (...) {
    result = -50;
  }
  if (result != 0) {
    delete director;
    // Results -1 to -3 give the alert that this is not a palette; others, such as the -50 set for
    // an exception, give the one that it can't be opened.
    if (show != 0)
      RunApplicationAlert(result <= -1 && result >= -3 ? kAlertNotAPalette : kAlertCannotOpen, &name, nullptr, nullptr,
                          false, nullptr);
    return;
  }
  // The placement is for a window made before; a new one is centred.
  if (show != 0) {
    if (gDecorator != nullptr) gDecorator->CenterWindow(director->GetWindow(), 0, 0, 0, false);
    director->ShowWindow();
    director->SelectWindow();
  }
  // The check mark is set for an unshown window too, since the window exists from here on. A
  // palette that isn't in the scanned list has no menu item to mark.
  const CPtrArray<XFolderInfo>* files = GetSwatchPaletteFiles();
  for (int32_t i = 1; files != nullptr && i <= files->GetCount(); ++i)
    if (!files->GetItem(i)->DiffersFrom(file)) {
      if (gBartender != nullptr) gBartender->SetCommandChecked(kFirstSwatchPaletteCommand - 1 + i, true);
      break;
    }
}

void XApp::CloseSwatchPalette(const CFileSystemObject* file) {
  auto* director = dynamic_cast<XColorPalleteDirector*>(FindSwatchPaletteDirector(file));
  if (director == nullptr) return;
  // Closing without the option removes its reopen record.
  director->itsListOptions.OpenOnStart = 0;
  // The window's close box runs the usual closing, so the director isn't deleted here; a director
  // without a window has no such path and is deleted directly.
  if (CWindow* window = director->GetWindow())
    window->DoCloseBox();
  else
    delete director;
}

CDirector* XApp::FindSwatchPaletteDirector(const CFileSystemObject* file) { return FindSwatchPaletteWindow(file); }

// Adds the folder's readable palette files that the list lacks and returns how many were added.
// The list takes over the new records; the collected items are freed here.
int32_t AppendReadablePalettes(const CFileSystemObject* folder, CPtrArray<XFolderInfo>* list) {
  if (folder == nullptr || list == nullptr) return 0;
  CPtrArray<CFileSystemObject>* items = nullptr;
  folder->CollectItems(&items, kCollectFiles, true, true);
  if (items == nullptr) return 0;
  int32_t appended = 0;
  // The paths listed already, each record located once.
  std::unordered_set<std::string> known;
  // Entries that can't be located are left out of the set, as they have no current path to
  // compare.
  for (int32_t k = 1; k <= list->GetCount(); ++k)
    if (Located(list->GetItem(k))) known.insert(PathText(list->GetItem(k)));
  for (int32_t i = 1; i <= items->GetCount(); ++i) {
    const CFileSystemObject* item = items->GetItem(i);
    if (item == nullptr || !item->Exists() || item->IsFolder()) continue;
    const std::string path = PathText(item);
    // The insert both tests and records the path, so a file listed already, or met twice in this
    // folder, is passed over before the costly read.
    if (path.empty() || !known.insert(path).second) continue;
    CDataFile data(item);
    // The file is read without a place for its swatches: only the result matters here, and a file
    // that doesn't read as a palette is skipped silently.
    if (ReadSwatchesFromFile(&data, nullptr, true) != kPaletteRead) continue;
    list->Append(new XFolderInfo(item, kFolderInfoFile, 0));
    ++appended;
  }
  items->DeleteAll();
  delete items;
  return appended;
}

// Brings the menu in line with the list while leaving its last item alone. The layout is the
// palettes, a separator, then that last item, so three palettes make five items. Items are reused
// rather than rebuilt, which works because a command number depends on the position and not on the
// file.
void FillSwatchPalettesMenu(XMacMenu* menu, const CPtrArray<XFolderInfo>* files,
                            const std::function<bool(const XFolderInfo*)>& isOpen) {
  if (menu == nullptr) return;
  const int32_t b = files != nullptr ? files->GetCount() : 0;
  // With no palettes the separator goes too, and just the last item remains.
  if (b == 0) {
    if (menu->CountItems() > 1) menu->RemoveItems(1, menu->CountItems() - 1);
    return;
  }
  while (menu->CountItems() > b + 2) menu->RemoveItem(b + 1, 0);
  // A menu holding only its last item has no separator yet. It goes in front, and the counting
  // below relies on it being there.
  if (menu->CountItems() == 1) menu->AppendSeparator(0);
  for (int32_t i = 1; i <= b; ++i) {
    const XFolderInfo* file = files->GetItem(i);
    xCFStringHandler title;
    file->GetNameForDisplay(&title);
    const int32_t command = kFirstSwatchPaletteCommand - 1 + i;
    // Counted again in each round because an insertion makes the menu longer. For example, a menu
    // of 4 items holds 2 palettes: with three files, the first two items are retitled if needed
    // and the third is inserted after position 2.
    const int32_t present = menu->CountItems() - 2;  // palette items before the separator
    if (i > present) {
      menu->InsertItem(command, &title, i - 1, 0, nullptr, nullptr);
    } else {
      xCFStringHandler shown;
      menu->GetItemTitle(i, &shown);
      if (!shown.IsEqualTo(&title)) menu->SetItemTitle(i, &title);
    }
    // The mark is set on reused items as well, since the item may have stood for another file
    // before. Without an isOpen function the items are unchecked.
    menu->SetItemChecked(i, isOpen && isOpen(file));
  }
}

double XApp::GetViewBackingScale(CView* view) { return view != nullptr ? view->GetBackingScaleFactor() : 1; }

// ---------------------------------------------------------------------------
// Folders

std::string XApp::DataFolder() const {
  // An empty base path stays empty, so that no folder "/spirelle" at the root of the disk is ever
  // addressed; PointAtChild then leaves the record alone.
  const std::string data = host::SpecialFolderPath(host::kSpecialFolderAppSupport);
  return data.empty() ? std::string() : data + "/spirelle";
}

// Makes the records and empty lists that the other methods work on. Nothing is created on disk,
// and DeleteFolderRecords is the counterpart; a second call without it would lose the first set.
void XApp::MakeFolderRecords() {
  const std::string data = DataFolder();
  itsUserPalettesFolder = new XFolderInfo(kFolderInfoFolder, 0);
  PointAtChild(itsUserPalettesFolder, data, kPalettesFolderItem);
  itsUserTemplatesFolder = new XFolderInfo(kFolderInfoFolder, 0);
  PointAtChild(itsUserTemplatesFolder, data, kTemplatesFolderItem);
  itsBundleTemplatesFolder = new XFolderInfo(kFolderInfoFolder, 0);
  PointAtChild(itsBundleTemplatesFolder, host::ResourcesDir(), kTemplatesFolderItem);
  itsVectorEditor = new XFolderInfo(kFolderInfoFile, 0);
  itsRasterEditor = new XFolderInfo(kFolderInfoFile, 0);
  itsKnownSwatchPalettes = new CPtrArray<XFolderInfo>(10, true);
  itsOpenedSwatchPalettes = new CPtrArray<XOpenedSwatchPlttsLstElmnt>(10, true);
  itsTemplateFolders = new CPtrArray<XFolderInfo>(10, true);
  itsTemplatesSets = new CPtrArray<XTemplatesSet>(10, true);
}

void XApp::DeleteFolderRecords() {
  // Each pointer is set to null after its delete, so calling this twice does no harm and the null
  // checks in the other methods hold afterwards.
  for (XFolderInfo** record : {&itsUserPalettesFolder, &itsUserTemplatesFolder, &itsBundleTemplatesFolder,
                               &itsVectorEditor, &itsRasterEditor}) {
    delete *record;
    *record = nullptr;
  }
  for (CPtrArray<XFolderInfo>** list : {&itsKnownSwatchPalettes, &itsTemplateFolders}) {
    // The entries are deleted through the list before the list itself goes.
    if (*list != nullptr) (*list)->DeleteAll();
    delete *list;
    *list = nullptr;
  }
  if (itsOpenedSwatchPalettes != nullptr) itsOpenedSwatchPalettes->DeleteAll();
  delete itsOpenedSwatchPalettes;
  itsOpenedSwatchPalettes = nullptr;
  if (itsTemplatesSets != nullptr) itsTemplatesSets->DeleteAll();
  delete itsTemplatesSets;
  itsTemplatesSets = nullptr;
}

// ---------------------------------------------------------------------------
// The known palettes and the palettes menu

void XApp::LoadSwatchPaletteFolders() {
  if (itsKnownSwatchPalettes == nullptr) return;
  // The user's folder is read before the bundled palette is looked up, so a user's file bearing
  // the bundled name is already in the list when the names are compared.
  if (itsUserPalettesFolder != nullptr && itsUserPalettesFolder->Locate() == 0)
    AppendReadablePalettes(itsUserPalettesFolder, itsKnownSwatchPalettes);
  CFileSystemObject bundled;
  if (!FindBundledPalette(&bundled)) return;
  xCFStringHandler bundledName;
  bundledName.SetResString(kFolderNames, kBundledPaletteItem);
  // The bundled palette is matched by name and not by path, because its folder may have moved. A
  // match is redirected and ends the method, which keeps a second entry from being added.
  for (int32_t i = 1; i <= itsKnownSwatchPalettes->GetCount(); ++i) {
    XFolderInfo* entry = itsKnownSwatchPalettes->GetItem(i);
    xCFStringHandler name;
    entry->GetName(&name);
    if (name.IsEqualTo(&bundledName)) {
      // The bundled palette of an earlier installation follows this one.
      entry->CopyFrom(&bundled);
      return;
    }
  }
  itsKnownSwatchPalettes->Append(new XFolderInfo(&bundled, kFolderInfoFile, 0));
}

void XApp::ScanSwatchPalettes() {
  // The scanned list is made at the first scan and emptied at later ones. Pointers into it don't
  // survive this call, and the positions may change, so the menu is filled again right after.
  if (itsSwatchPaletteFiles == nullptr) itsSwatchPaletteFiles = new CPtrArray<XFolderInfo>(10, true);
  itsSwatchPaletteFiles->DeleteAll();
  for (int32_t i = 1; itsKnownSwatchPalettes != nullptr && i <= itsKnownSwatchPalettes->GetCount(); ++i) {
    XFolderInfo* entry = itsKnownSwatchPalettes->GetItem(i);
    // (Locating refreshed the item's type: no second look at the disk.)
    if (!Located(entry) || entry->GetItemType() == kItemFolder || entry->GetMiscFlag() != kFolderActive) continue;
    // The scanned list gets copies because it deletes its entries at the next scan, while the
    // originals must stay in the known list.
    auto* copy = new XFolderInfo(kFolderInfoFile, 0);
    copy->Assign(entry, false);
    itsSwatchPaletteFiles->Append(copy);
  }
  XMacMenu* menu = gBartender != nullptr ? gBartender->GetMenuById(int16_t(kCmdSwatchPalettesMenu)) : nullptr;
  FillSwatchPalettesMenu(menu, itsSwatchPaletteFiles,
                         [this](const XFolderInfo* file) { return FindSwatchPaletteDirector(file) != nullptr; });
}

int32_t XApp::FillSwatchPalettesPopup(XNoTitlePopupPane* popup) {
  // Fills the pop-up from the scanned list and returns the item selected, or 0 when there is no
  // menu. ScanSwatchPalettes has to run first for the list to be current.
  CPopupMenu* menu = popup != nullptr ? popup->GetMenu() : nullptr;
  if (menu == nullptr) return 0;
  if (menu->CountItems() > 1) menu->RemoveItemsFrom(2, -1);
  const int32_t count = itsSwatchPaletteFiles != nullptr ? itsSwatchPaletteFiles->GetCount() : 0;
  int32_t selected = 1;
  if (count > 0) {
    // The separator becomes item 2, behind the item that is kept, so palette i is item i + 2.
    menu->AppendSeparator(menu->CountItems());
    const bool noDefault = itsDefaultPalette == nullptr || itsDefaultPalette->IsEmpty();
    // Without a default palette item 1 is selected. With one, the first palette at item 3 is the
    // fallback if the default isn't in the list; a default found as the second palette gives item
    // 4.
    selected = noDefault ? 1 : 3;
    bool found = false;
    for (int32_t i = 1; i <= count; ++i) {
      const XFolderInfo* file = itsSwatchPaletteFiles->GetItem(i);
      xCFStringHandler title;
      file->GetNameForDisplay(&title);
      menu->InsertItem(kPalettePopupCommand, &title, menu->CountItems(), 0, nullptr);
      if (!found && !noDefault && !file->DiffersFrom(itsDefaultPalette)) {
        selected = i + 2;
        found = true;
      }
    }
  }
  popup->SetCurrentItem(selected);
  return selected;
}

// ---------------------------------------------------------------------------
// The palettes to reopen

void XApp::WriteOpenedSwatchPalettes(XFileReader* writer) {
  if (writer == nullptr) return;
  writer->WriteText("%SwatchPalettes_OpenedBegin", 13, 13);
  for (int32_t i = 1; itsOpenedSwatchPalettes != nullptr && i <= itsOpenedSwatchPalettes->GetCount(); ++i) {
    XOpenedSwatchPlttsLstElmnt* element = itsOpenedSwatchPalettes->GetItem(i);
    // A palette that can't be found now is left out of the text, though its record stays in the
    // list.
    if (element->itsFile->Locate() != 0) continue;
    if (auto* open = dynamic_cast<XColorPalleteDirector*>(FindSwatchPaletteDirector(element->itsFile))) {
      *element->itsListOptions = open->itsListOptions;
      // An open window supplies its current options, but its placement only if it isn't
      // temporarily hidden; otherwise the placement stored last is written.
      if (open->IsTemporarilyHidden() == 0) {
        open->GetWindowPlacement(element->itsPlacement);
        element->itsPlacement->collapsed = open->itsListOptions.IsCollapsed != 0;
      }
    }
    settings_text::WriteSwatchPaletteRecord(writer, element);
  }
  writer->WriteText("%SwatchPalettes_OpenedEnd", 13, 13);
}

// Replaces the reopen records with those in the text. Positioned means that the reader already
// stands behind the opening key, as when the whole preferences are being read; otherwise the key
// is searched for first. The result is 0 at the closing key, 1 when the key or the end is missing,
// or the failure of a single record.
int32_t XApp::ReadOpenedSwatchPalettes(XFileReader* reader, bool positioned) {
  if (itsOpenedSwatchPalettes == nullptr || reader == nullptr) return 1;
  itsOpenedSwatchPalettes->DeleteAll();
  if (!positioned && !settings_text::FindKey(reader, "%SwatchPalettes_OpenedBegin")) return 1;
  char token[XFileReader::kTokenLimit + 1];
  while (::ReadSettingsToken(reader, token)) {
    if (std::strcmp(token, "%SwatchPalettes_OpenedEnd") == 0) return 0;
    if (std::strcmp(token, "%%EOF") == 0) return 1;
    // Unknown tokens are passed over, so extra entries don't stop the reading.
    if (std::strcmp(token, "%SwatchPalette") != 0) continue;
    auto* element = new XOpenedSwatchPlttsLstElmnt();
    const int32_t result = settings_text::ReadSwatchPaletteRecord(reader, element, true);
    if (result != 0) {
      // A record not yet appended belongs to this method and is deleted here; the ones read before
      // it stay in the list.
      delete element;
      return result;
    }
    // Only the user's palettes folder and the bundled palettes reopen: a
    // record of any other place on the disk is dropped.
    XFolderInfo* file = element->itsFile;
    const bool user = !file->IsEmpty() && itsUserPalettesFolder != nullptr && itsUserPalettesFolder->Locate() == 0 &&
                      itsUserPalettesFolder->IsParentOf(file);
    CFileSystemObject resources;
    const std::string root = host::ResourcesDir();
    const bool bundled = !file->IsEmpty() && !root.empty() && resources.SetFromPOSIXPath(root.c_str()) == 0 &&
                         LiesInside(file, &resources);
    if (user || bundled)
      itsOpenedSwatchPalettes->Append(element);
    else
      delete element;
  }
  return 1;
}

// First pass: the windows are made with their stored list options but not shown, and a missing or
// unreadable file gives no alert.
void XApp::MakeReopenedPalettes() {
  for (int32_t i = 1; itsOpenedSwatchPalettes != nullptr && i <= itsOpenedSwatchPalettes->GetCount(); ++i) {
    XOpenedSwatchPlttsLstElmnt* element = itsOpenedSwatchPalettes->GetItem(i);
    if (element->itsFile->Exists()) OpenSwatchPalette(element->itsFile, 0, nullptr, element->itsListOptions);
  }
}

// Second pass: the windows exist now, so OpenSwatchPalette takes its branch for an open window and
// applies the stored placement, which it would ignore for a new one.
void XApp::ShowReopenedPalettes() {
  for (int32_t i = 1; itsOpenedSwatchPalettes != nullptr && i <= itsOpenedSwatchPalettes->GetCount(); ++i) {
    XOpenedSwatchPlttsLstElmnt* element = itsOpenedSwatchPalettes->GetItem(i);
    // Only a window the first call made: a palette gone since gives no alert.
    if (element->itsFile->Exists() && FindSwatchPaletteDirector(element->itsFile) != nullptr)
      OpenSwatchPalette(element->itsFile, 1, element->itsPlacement, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Template folders and sets

void XApp::UpdateTemplateFolders() {
  if (itsTemplateFolders == nullptr) return;
  // Compares by path after locating each entry, so a folder that is listed already isn't added
  // twice even when its record came from the preferences.
  auto listed = [this](const CFileSystemObject* folder) {
    for (int32_t i = 1; i <= itsTemplateFolders->GetCount(); ++i)
      if (SameItem(itsTemplateFolders->GetItem(i), folder)) return true;
    return false;
  };
  for (XFolderInfo* root : {itsBundleTemplatesFolder, itsUserTemplatesFolder}) {
    if (root == nullptr || root->Locate() != 0) continue;
    // The root counts as a template folder itself, for templates that lie directly in it.
    if (!listed(root)) itsTemplateFolders->Append(new XFolderInfo(root, kFolderInfoFolder, 0));
    CPtrArray<CFileSystemObject>* items = nullptr;
    root->CollectItems(&items, kCollectFilesAndFolders, true, true);
    if (items == nullptr) continue;
    for (int32_t i = 1; i <= items->GetCount(); ++i) {
      const CFileSystemObject* item = items->GetItem(i);
      if (item != nullptr && item->Exists() && item->IsFolder() && !listed(item))
        itsTemplateFolders->Append(new XFolderInfo(item, kFolderInfoFolder, 0));
    }
    items->DeleteAll();
    delete items;
  }
}

void XApp::LoadTemplatesSets() {
  // The old sets are deleted even if there are no folders to load from, so pointers to them must
  // not be kept across a reload.
  if (itsTemplatesSets == nullptr) itsTemplatesSets = new CPtrArray<XTemplatesSet>(10, true);
  itsTemplatesSets->DeleteAll();
  if (itsTemplateFolders == nullptr) return;
  // This list only borrows the entries: they belong to itsTemplateFolders, so it is not emptied
  // with DeleteAll.
  CPtrArray<CFileSystemObject> active(10, false);
  for (int32_t i = 1; i <= itsTemplateFolders->GetCount(); ++i) {
    XFolderInfo* entry = itsTemplateFolders->GetItem(i);
    // Folders marked 2 or 3 become active before the test below and so are part of this very load.
    // A folder marked 1 fails the test and is left out.
    if (entry->GetMiscFlag() == kFolderFoundAgain || entry->GetMiscFlag() == kFolderAdded)
      entry->SetMiscFlag(kFolderActive);
    if (Located(entry) && entry->IsFolder() && entry->GetMiscFlag() == kFolderActive) active.Append(entry);
  }
  // The results aren't tested: both roots are passed on whether or not they were found.
  if (itsBundleTemplatesFolder != nullptr) itsBundleTemplatesFolder->Locate();
  if (itsUserTemplatesFolder != nullptr) itsUserTemplatesFolder->Locate();
  ::LoadTemplatesSets(itsBundleTemplatesFolder, itsUserTemplatesFolder, &active, itsTemplatesSets);
}

void XApp::ReloadTemplates() {
  // (Every open preferences dialog takes the new template folders first,
  // with its issue.) The open new-document dialog shows the sets again.
  LoadTemplatesSets();
  if (XNewDocDirector_Templates* dialog = XNewDocDirector_Templates::GetOpen()) dialog->TemplatesReloaded();
}

bool XApp::IsInTemplatesFolder(const CFileSystemObject* file) {
  // Checks the bundled folder and then the user's, at any depth below them. A root that can't be
  // located counts as not containing the file.
  if (file == nullptr) return false;
  if (itsBundleTemplatesFolder != nullptr && itsBundleTemplatesFolder->Locate() == 0 &&
      LiesInside(file, itsBundleTemplatesFolder))
    return true;
  return itsUserTemplatesFolder != nullptr && itsUserTemplatesFolder->Locate() == 0 &&
         LiesInside(file, itsUserTemplatesFolder);
}

// Makes sure that the template folder holding the file is listed and in use. Files outside both
// roots are ignored.
void XApp::AddTemplateFolderOf(const CFileSystemObject* file) {
  if (file == nullptr || itsBundleTemplatesFolder == nullptr || itsTemplateFolders == nullptr) return;
  XFolderInfo* root = nullptr;
  if (itsBundleTemplatesFolder->Locate() == 0 && LiesInside(file, itsBundleTemplatesFolder))
    root = itsBundleTemplatesFolder;
  else if (itsUserTemplatesFolder != nullptr && itsUserTemplatesFolder->Locate() == 0 &&
           LiesInside(file, itsUserTemplatesFolder))
    root = itsUserTemplatesFolder;
  if (root == nullptr) return;
  // Up from the file's folder to the root or the folder directly inside it.
  CFileSystemObject folder;
  folder.SetToParentOf(file);
  // The climb stops at the root or one level below it. For the root /t, the file /t/a/b/f starts
  // at /t/a/b and stops at /t/a, while /t/f stops at /t at once. The limit of 256 steps ends the
  // loop even if neither is reached.
  for (int32_t depth = 0; depth < 256 && folder.DiffersFrom(root) && !root->IsParentOf(&folder); ++depth) {
    CFileSystemObject up;
    up.SetToParentOf(&folder);
    folder.CopyFrom(&up);
  }
  if (!folder.Exists()) return;
  XFolderInfo* entry = nullptr;
  for (int32_t i = 1; i <= itsTemplateFolders->GetCount() && entry == nullptr; ++i)
    if (SameItem(itsTemplateFolders->GetItem(i), &folder)) entry = itsTemplateFolders->GetItem(i);
  if (entry != nullptr) {
    // This overwrites a mark of 1 too, so a folder that wasn't offered comes back into use at the
    // next load.
    entry->SetMiscFlag(kFolderFoundAgain);
  } else {
    entry = new XFolderInfo(&folder, kFolderInfoFolder, 0);
    entry->SetMiscFlag(kFolderAdded);
    itsTemplateFolders->Append(entry);
  }
  // The sets aren't rebuilt here; the timer is set due instead, so the new marks take effect when
  // a load runs later.
  if (itsTemplatesReloadTimer != nullptr) itsTemplatesReloadTimer->SetNextFireTime(0);
}
