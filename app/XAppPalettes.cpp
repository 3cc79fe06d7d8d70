// The application's swatch palettes: their windows (opened, found, closed),
// the default palette and the records of the palettes to reopen at start, as
// the palette windows reach them.
#include <memory>
#include <vector>

#include "app/AppCommands.h"
#include "app/AppPalettes.h"
#include "app/XApp.h"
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

namespace {

constexpr int32_t kAlertNotAPalette = 705;
constexpr int32_t kPaletteControlSize = 0;

class AppPaletteShell : public SwatchPaletteShell {
 public:
  explicit AppPaletteShell(XApp* app) : itsApp(app) {}
  bool HasDefaultPalette() override { return itsApp->GetDefaultPalette() != nullptr; }
  bool IsDefaultPalette(const CFileSystemObject* file) override {
    const XFolderInfo* record = itsApp->GetDefaultPalette();
    return record != nullptr && file != nullptr && !record->IsEmpty() && !record->DiffersFrom(file);
  }
  void SetDefaultPalette(const CFileSystemObject* file) override {
    if (XFolderInfo* record = itsApp->GetDefaultPalette(); record != nullptr && file != nullptr)
      record->CopyFrom(file);
  }
  void KeepOpenedPalette(const CFileSystemObject* file, const CWindowPlacement& placement,
                         const ColorsListOptions& options) override {
    XOpenedSwatchPlttsLstElmnt* record = Find(file);
    if (record == nullptr) {
      itsRecords.push_back(std::make_unique<XOpenedSwatchPlttsLstElmnt>());
      record = itsRecords.back().get();
      record->itsFile->CopyFrom(file);
    }
    *record->itsPlacement = placement;
    *record->itsListOptions = options;
  }
  void ForgetOpenedPalette(const CFileSystemObject* file) override {
    for (auto it = itsRecords.begin(); it != itsRecords.end(); ++it)
      if (!(*it)->itsFile->DiffersFrom(file)) {
        itsRecords.erase(it);
        return;
      }
  }
  void PaletteWindowClosed(const CFileSystemObject* file) override {
    const CPtrArray<XFolderInfo>* files = itsApp->GetSwatchPaletteFiles();
    for (int32_t i = 1; files != nullptr && i <= files->GetCount(); ++i)
      if (!files->GetItem(i)->DiffersFrom(file) && gBartender != nullptr)
        gBartender->SetCommandChecked(kFirstSwatchPaletteCommand - 1 + i, false);
  }
  XColorPalleteDirector* FindDefaultPaletteWindow() override {
    const XFolderInfo* record = itsApp->GetDefaultPalette();
    return record != nullptr && !record->IsEmpty() ? FindSwatchPaletteWindow(record) : nullptr;
  }

  XOpenedSwatchPlttsLstElmnt* Find(const CFileSystemObject* file) {
    for (const auto& record : itsRecords)
      if (!record->itsFile->DiffersFrom(file)) return record.get();
    return nullptr;
  }
  XApp* GetApp() const { return itsApp; }
  const std::vector<std::unique_ptr<XOpenedSwatchPlttsLstElmnt>>& Records() const { return itsRecords; }

 private:
  XApp* itsApp;
  std::vector<std::unique_ptr<XOpenedSwatchPlttsLstElmnt>> itsRecords;
};

std::unique_ptr<AppPaletteShell> gAppShell;

void EnsureShell(XApp* app) {
  if (gAppShell != nullptr && gAppShell->GetApp() == app) return;
  gAppShell = std::make_unique<AppPaletteShell>(app);
  SetSwatchPaletteShell(gAppShell.get());
}

}  // namespace

void ForgetAppPaletteShell(XApp* app) {
  if (gAppShell == nullptr || gAppShell->GetApp() != app) return;
  SetSwatchPaletteShell(nullptr);
  gAppShell.reset();
}

int32_t CountOpenedPaletteRecords() { return gAppShell != nullptr ? int32_t(gAppShell->Records().size()) : 0; }

void XApp::OpenSwatchPalette(CFileSystemObject* file, int32_t show, CWindowPlacement* placement,
                             const ColorsListOptions* listOptions) {
  if (file == nullptr) return;
  EnsureShell(this);
  if (XColorPalleteDirector* open = FindSwatchPaletteWindow(file)) {
    // A closed palette window is only hidden (a floating window): it comes
    // back as it was.
    if (show != 0) {
      if (placement != nullptr && placement->positionInitialized) open->SetWindowPlacement(placement);
      open->ShowWindow();
      open->SelectWindow();
    }
    return;
  }
  auto* director = new XColorPalleteDirector(this, listOptions);
  const int32_t result = director->LoadPaletteFile(file, kPaletteControlSize, true, true, false);
  if (result != 0) {
    delete director;
    xCFStringHandler name;
    file->GetName(&name);
    RunApplicationAlert(kAlertNotAPalette, &name, nullptr, nullptr, false, nullptr);
    return;
  }
  if (placement != nullptr && placement->positionInitialized) director->SetWindowPlacement(placement);
  if (show != 0) director->ShowWindow();
  const CPtrArray<XFolderInfo>* files = GetSwatchPaletteFiles();
  for (int32_t i = 1; files != nullptr && i <= files->GetCount(); ++i)
    if (!files->GetItem(i)->DiffersFrom(file) && gBartender != nullptr)
      gBartender->SetCommandChecked(kFirstSwatchPaletteCommand - 1 + i, true);
}

CDirector* XApp::FindSwatchPaletteDirector(const CFileSystemObject* file) { return FindSwatchPaletteWindow(file); }

int32_t AppendReadablePalettes(const CFileSystemObject* folder, CPtrArray<XFolderInfo>* list) {
  if (folder == nullptr || list == nullptr) return 0;
  CPtrArray<CFileSystemObject>* items = nullptr;
  folder->CollectItems(&items, kCollectFiles, true, true);
  if (items == nullptr) return 0;
  int32_t appended = 0;
  for (int32_t i = 1; i <= items->GetCount(); ++i) {
    const CFileSystemObject* item = items->GetItem(i);
    if (item == nullptr || !item->Exists() || item->IsFolder()) continue;
    bool known = false;
    for (int32_t k = 1; k <= list->GetCount() && !known; ++k) known = !list->GetItem(k)->DiffersFrom(item);
    if (known) continue;
    CDataFile data(item);
    if (ReadSwatchesFromFile(&data, nullptr, true) != kPaletteRead) continue;
    list->Append(new XFolderInfo(item, kFolderInfoFile, 0));
    ++appended;
  }
  items->DeleteAll();
  delete items;
  return appended;
}

void FillSwatchPalettesMenu(XMacMenu* menu, const CPtrArray<XFolderInfo>* files,
                            const std::function<bool(const XFolderInfo*)>& isOpen) {
  if (menu == nullptr) return;
  const int32_t b = files != nullptr ? files->GetCount() : 0;
  if (b == 0) {
    if (menu->CountItems() > 1) menu->RemoveItems(1, menu->CountItems() - 1);
    return;
  }
  while (menu->CountItems() > b + 2) menu->RemoveItem(b + 1, 0);
  if (menu->CountItems() == 1) menu->AppendSeparator(0);
  for (int32_t i = 1; i <= b; ++i) {
    const XFolderInfo* file = files->GetItem(i);
    xCFStringHandler title;
    file->GetNameForDisplay(&title);
    const int32_t command = kFirstSwatchPaletteCommand - 1 + i;
    const int32_t present = menu->CountItems() - 2;  // palette items before the separator
    if (i > present) {
      menu->InsertItem(command, &title, i - 1, 0, nullptr, nullptr);
    } else {
      xCFStringHandler shown;
      menu->GetItemTitle(i, &shown);
      if (!shown.IsEqualTo(&title)) menu->SetItemTitle(i, &title);
    }
    menu->SetItemChecked(i, isOpen && isOpen(file));
  }
}

double XApp::GetViewBackingScale(CView* view) { return view != nullptr ? view->GetBackingScaleFactor() : 1; }
