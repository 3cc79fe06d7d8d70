// The page-size and stroke presets of the application: their two files in
// the settings folder, the shared strokes menu, the page-size pop-ups, and
// what the panes of other folders are handed of them.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/XApp.h"
#include "docwindow/DocSizeDPane.h"
#include "document/DocSetup.h"
#include "document/Presets.h"
#include "document/SettingsText.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/PopupMenu.h"
#include "widgets/PopupPanes.h"
#include "widgets/ValuePopups.h"

namespace {

// Items 4, 5 and 6 of this string list name the settings folder and the two files in it. Where one
// is missing ResText gives an empty string, and the readers and writers then leave that file
// alone.
constexpr int32_t kFolderNamesList = 2006;
constexpr int32_t kSettingsFolderItem = 4;
constexpr int32_t kPageSizesFileItem = 5;
constexpr int32_t kStrokesFileItem = 6;
constexpr int32_t kPreferencesTextsList = 2010;
constexpr int32_t kEditStrokesItem = 43;
constexpr int32_t kPageSetupTextsList = 2301;
constexpr int32_t kFreeSizeItem = 13;
constexpr int32_t kPageSizeCommand = 3008;
constexpr int32_t kFreeSizeCommand = 3009;
// The kind goes into a file's header on writing and is checked against the header on reading, so
// both directions must use the same number for the same list.
constexpr int32_t kPageSizesKind = 2;
constexpr int32_t kStrokesKind = 3;

// A failed lookup and a text without a block both come back as an empty string, which callers take
// as "no such name". The block belongs to this function once fetched and is disposed of after its
// bytes are copied.
std::string ResText(int32_t list, int32_t item) {
  xCFStringHandler text;
  if (!LookUpResString(list, item, &text)) return std::string();
  SizedBlock block = text.GetEncodedBlock(false);
  std::string out;
  if (block != nullptr) {
    out.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
    DisposeBlock(block);
  }
  return out;
}

// A file that cannot be opened and a file of no bytes give the same empty result, so the caller
// falls back in both cases.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads one preset file's bytes: when the header of the kind is accepted
// the list is replaced by what its block holds; otherwise it stays.
template <class T>
void ReadPresetText(const std::string& data, int32_t kind, CPtrArray<T>** list, CPtrArray<T>* (*make)(),
                    int32_t (*readBlock)(XFileReader*, CPtrArray<T>*, bool)) {
  // No data means no change: the list keeps its present contents and is not emptied.
  if (data.empty()) return;
  SizedBlock block = NewBlock(static_cast<int64_t>(data.size()));
  if (block == nullptr) return;
  std::memcpy(block, data.data(), data.size());
  {
    XFileReader reader;
    // The reader is given the address of the local block, not a copy of the bytes, so the block
    // has to stay alive until the reader is detached below.
    reader.AttachHandle(&block, 4096);
    try {
      reader.StartRead(0, 0, -1);
      if (settings_text::CheckSettingsHeader(&reader, kind)) {
        // The new list is filled apart from the current one, so an exception before the swap
        // leaves the current list in place.
        CPtrArray<T>* fresh = make();
        try {
          readBlock(&reader, fresh, false);
        } catch (...) {
          // a block cut short keeps the presets read before the damage
        }
        if (*list != nullptr) {
          (*list)->DeleteAll();
          // The old list object ends here. A pointer to it kept from before a read is no longer
          // valid and must be fetched again.
          delete *list;
        }
        *list = fresh;
      }
    } catch (...) {
    }
    // Both catch blocks swallow their exceptions so that control gets here in either case: the
    // reader lets go of the block first, and only then is the block disposed of.
    reader.AttachHandle(nullptr);
  }
  DisposeBlock(block);
}

template <class T>
void WritePresetText(const std::string& folder, const std::string& name, int32_t kind, const CPtrArray<T>* list,
                     void (*writeBlock)(XFileReader*, const CPtrArray<T>*)) {
  // Without a folder, a file name or a list nothing is opened, so a file already there stays
  // untouched.
  if (folder.empty() || name.empty() || list == nullptr) return;
  CFileSystemObject folderObject;
  folderObject.SetFromPOSIXPath(folder.c_str());
  xCFStringHandler fileName;
  fileName.SetCFString(host::UnicodeString::FromUTF8(name));
  XFileReplacer replacer;
  replacer.SetTarget(&folderObject, &fileName);
  XFileReader writer;
  if (!replacer.BeginWrite(&writer, false, true)) return;
  bool written = true;
  try {
    settings_text::WriteSettingsHeader(&writer, kind);
    writeBlock(&writer, list);
    settings_text::WriteSettingsTrailer(&writer, kind);
    // Flushing inside the try makes a failure to write the last buffered bytes count like any
    // earlier one.
    writer.FlushWrites();
  } catch (...) {
    written = false;
  }
  // Reached after success and failure alike, so each BeginWrite that succeeded is matched by one
  // FinishWrite, which is told whether the content is complete.
  replacer.FinishWrite(written, true, nullptr);
}

// The shell's stroke presets as the value pop-ups reach them.
class AppStrokePresets : public StrokePresetsServices {
 public:
  // The application is only borrowed, so it must outlive this object; ForgetPresetServices deletes
  // the object on its behalf.
  explicit AppStrokePresets(XApp* app) : itsApp(app) {}
  int32_t CountStrokePresets() override {
    int32_t n = 0;
    ForNamed([&](XStroke*) { ++n; });
    return n;
  }
  // The index counts named strokes from 1. With strokes A, an unnamed one and C, index 2 gives C.
  // An index out of range leaves both outputs as they were, and either output may be null.
  void GetStrokePreset(int32_t index, xCFStringHandler* name, double* width) override {
    int32_t n = 0;
    ForNamed([&](XStroke* stroke) {
      if (++n != index) return;
      if (name != nullptr) name->Assign(stroke->GetName());
      if (width != nullptr) *width = stroke->itsWeight;
    });
  }
  void BuildStrokesMenu(CPopupMenu* menu, bool withEditItem) override { itsApp->BuildStrokesMenu(menu, withEditItem); }
  CPopupMenu* GetSharedStrokesMenu() override { return itsApp->GetSharedStrokesMenu(); }

 private:
  template <class F>
  void ForNamed(F&& f) {
    // The list is asked for on each call because reading the presets can replace the list object.
    // Counting and fetching both pass through here, which keeps their numbering the same.
    CPtrArray<XStroke>* list = itsApp->GetStrokes();
    if (list == nullptr) return;
    list->ForEach([&](XStroke* stroke) {
      if (stroke->HasName()) f(stroke);
    });
  }
  XApp* itsApp;
};

}  // namespace

std::string XApp::SettingsFolder() const {
  const std::string base = PreferencesFolder();
  const std::string name = ResText(kFolderNamesList, kSettingsFolderItem);
  return base.empty() || name.empty() ? std::string() : base + "/" + name;
}

void XApp::ReadPageSizesAndStrokes() {
  const std::string folder = SettingsFolder();
  const std::string settingsName = ResText(kFolderNamesList, kSettingsFolderItem);
  // This name serves the user's folder and the installed files alike, so without it there is
  // nowhere to read from.
  if (settingsName.empty()) return;
  // The user's files first; the installed ones only where the user has none.
  auto data = [&](int32_t item) {
    const std::string name = ResText(kFolderNamesList, item);
    if (name.empty()) return std::string();
    std::string text = folder.empty() ? std::string() : ReadWholeFile(folder + "/" + name);
    // The fallback depends on emptiness alone: a user's file with bytes but a refused header is
    // not replaced by the installed one, and the list stays as it was.
    if (text.empty()) {
      if (void* block = ReadBundleFile(name.c_str(), settingsName.c_str())) {
        auto* sized = static_cast<SizedBlock>(block);
        text.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(sized)));
        DisposeBlock(sized);
      }
    }
    return text;
  };
  ReadPresetText<XPageSize>(data(kPageSizesFileItem), kPageSizesKind, &itsPageSizes, &NewPageSizeList,
                            &ReadPageSizesBlock);
  ReadPresetText<XStroke>(data(kStrokesFileItem), kStrokesKind, &itsStrokes, &NewStrokeList, &ReadStrokesBlock);
}

void XApp::WritePageSizesAndStrokes() {
  const std::string folder = SettingsFolder();
  if (folder.empty()) return;
  ::mkdir(PreferencesFolder().c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  WritePresetText<XPageSize>(folder, ResText(kFolderNamesList, kPageSizesFileItem), kPageSizesKind, itsPageSizes,
                             &WritePageSizesBlock);
  WritePresetText<XStroke>(folder, ResText(kFolderNamesList, kStrokesFileItem), kStrokesKind, itsStrokes,
                           &WriteStrokesBlock);
}

CPopupMenu* XApp::GetSharedStrokesMenu() {
  // The menu is built on first request and handed out unchanged afterwards; HandPresetsToPanes
  // rebuilds its contents when the presets are passed on. The application owns it.
  if (itsStrokesPopupMenu == nullptr) {
    itsStrokesPopupMenu = new CPopupMenu(kStrokesMenuId, this, false);
    BuildStrokesMenu(itsStrokesPopupMenu, true);
  }
  return itsStrokesPopupMenu;
}

int32_t XApp::BuildStrokesMenu(CPopupMenu* menu, bool complete) {
  if (menu == nullptr) {
    if (itsStrokesPopupMenu == nullptr) itsStrokesPopupMenu = new CPopupMenu(kStrokesMenuId, this, false);
    menu = itsStrokesPopupMenu;
  }
  menu->RemoveItemsFrom(1, -1);
  int32_t added = 0;
  if (itsStrokes != nullptr) {
    itsStrokes->ForEach([&](XStroke* stroke) {
      if (!stroke->HasName()) return;
      // The position is the count before this item: the first named stroke goes in after item 0,
      // the next after item 1, which keeps the list's order.
      menu->InsertItem(kStrokePresetCommand, stroke->GetName(), added++, 0, nullptr);
    });
  }
  if (complete) {
    if (added > 0) menu->AppendSeparator(menu->CountItems());
    menu->AppendItemFromResource(kStrokeEditCommand, kPreferencesTextsList, kEditStrokesItem, menu->CountItems(), 0);
  }
  // Counts the strokes only. Two named strokes with the edit item make a menu of four items, yet
  // the result is 2.
  return added;
}

void XApp::FillPageSizesPopup(XNoTitlePopupPane* popup) {
  CPopupMenu* menu = popup != nullptr ? popup->GetMenu() : nullptr;
  if (menu == nullptr) return;
  menu->RemoveItemsFrom(1, -1);
  // This table runs parallel to the menu, one entry per item, so each item added below needs its
  // push_back. Sizes A, unnamed and C give 0, 2, -1, -1: two sizes, the separator and the free
  // size.
  itsPageSizeItems.clear();
  int32_t index = 0;
  if (itsPageSizes != nullptr) {
    itsPageSizes->ForEach([&](XPageSize* size) {
      if (size->HasName()) {
        menu->InsertItem(kPageSizeCommand, size->GetName(), menu->CountItems(), 0, nullptr);
        itsPageSizeItems.push_back(index);
      }
      // Unnamed sizes advance the index too, because it is a position in the whole list, not among
      // the menu's items.
      ++index;
    });
    if (index > 0) {
      menu->AppendSeparator(menu->CountItems());
      itsPageSizeItems.push_back(-1);
    }
  }
  menu->AppendItemFromResource(kFreeSizeCommand, kPageSetupTextsList, kFreeSizeItem, menu->CountItems(), 0);
  itsPageSizeItems.push_back(-1);
}

int32_t XApp::PageSizeOfItem(int32_t item) const {
  // Items count from 1 and the table from 0. The result is a zero-based list index, or -1 for a
  // separator, the free size or an item outside the menu.
  if (item < 1 || item > static_cast<int32_t>(itsPageSizeItems.size())) return -1;
  return itsPageSizeItems[static_cast<size_t>(item - 1)];
}

int32_t XApp::SyncPageSizesPopup(XNoTitlePopupPane* popup, const XDocSetup* setup) {
  CPopupMenu* menu = popup != nullptr ? popup->GetMenu() : nullptr;
  if (menu == nullptr) return 0;
  const int32_t count = itsPageSizes != nullptr ? itsPageSizes->GetCount() : 0;
  // Refilled when its items are not those of the list as it stands.
  if (menu->CountItems() != static_cast<int32_t>(itsPageSizeItems.size()) || itsPageSizeItems.empty())
    FillPageSizesPopup(popup);
  int32_t item = menu->CountItems();  // the free size
  if (setup != nullptr && count > 0) {
    // The search runs from the bottom up, so of several matching sizes the lowest in the menu is
    // chosen.
    for (int32_t i = static_cast<int32_t>(itsPageSizeItems.size()); i >= 1; --i) {
      const int32_t index = itsPageSizeItems[static_cast<size_t>(i - 1)];
      if (index < 0) continue;
      // The table holds zero-based indexes while GetItem counts from 1, hence the added one.
      const XPageSize* size = itsPageSizes->GetItem(index + 1);
      if (size != nullptr && !setup->DiffersFromPageSize(size->GetName(), size->itsWidth, size->itsHeight)) {
        item = i;
        break;
      }
    }
  }
  popup->SetCurrentItem(item);
  return item;
}

void XApp::ForgetPresetServices() {
  // The installed pointer is withdrawn before its object is deleted, or the pop-ups would keep a
  // dangling one. Services installed by someone else are left in place.
  if (GetStrokePresetsServices() == itsStrokeServices) InstallStrokePresetsServices(nullptr);
  delete itsStrokeServices;
  itsStrokeServices = nullptr;
  delete itsStrokesPopupMenu;
  // Clearing the pointers makes a second call harmless and lets both objects be created again on
  // demand.
  itsStrokesPopupMenu = nullptr;
}

void XApp::HandPresetsToPanes() {
  // Created once and reused, since it holds no presets of its own and looks them up at each call.
  if (itsStrokeServices == nullptr) itsStrokeServices = new AppStrokePresets(this);
  InstallStrokePresetsServices(itsStrokeServices);
  // The set-up pane's pop-up offers the named presets only: its items then
  // map one to one onto the list it is handed.
  std::vector<PageSizePreset> presets;
  if (itsPageSizes != nullptr) {
    itsPageSizes->ForEach([&](XPageSize* size) {
      if (!size->HasName()) return;
      PageSizePreset p;
      SizedBlock block = size->GetName()->GetEncodedBlock(false);
      if (block != nullptr) {
        p.name.assign(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
        DisposeBlock(block);
      }
      p.width = size->itsWidth;
      p.height = size->itsHeight;
      presets.push_back(std::move(p));
    });
  }
  // Called even when there are no named sizes, so that an empty set replaces the one handed over
  // earlier.
  SetPageSizePresets(presets);
  // Only a menu that already exists needs refreshing; otherwise GetSharedStrokesMenu fills it when
  // first asked.
  if (itsStrokesPopupMenu != nullptr) BuildStrokesMenu(itsStrokesPopupMenu, true);
}
