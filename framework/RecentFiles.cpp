// The recent-files list and its menu (307), their block in the preferences
// text, and the documents (with their tab groups) remembered at quitting so
// that the next start can reopen them.
#include <string>

#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/FolderInfo.h"
#include "framework/FrameworkCommands.h"
#include "framework/MacMenu.h"
#include "framework/OpenedTabbedDoc.h"
#include "framework/WebDownloader.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/FileWatch.h"

SPIRELLE_REGISTER_CLASS(XOpenedTabbedDoc)

namespace {

// These two tokens bracket the block: WriteRecentFiles passes them to the writer and
// ReadRecentFiles searches for the same ones, so changing either makes lists stored earlier
// unreadable.
constexpr char kRecentBegin[] = "%FolderInfo_OpenRecentBegin";
constexpr char kRecentEnd[] = "%FolderInfo_OpenRecentEnd";
// The desktop offers no document controller to ask for its maximum.
constexpr int32_t kDefaultMaxRecent = 10;
// Opening modes of OpenFile used here.
constexpr int32_t kOpenFromRecentItem = 3;
constexpr int32_t kOpenRemembered = 4;
constexpr int32_t kMenuItemPlain = 0;

// Recent files are documents: the record accepts files and packages, so that
// locating them at each menu update finds them.
XFolderInfo* NewRememberedRecord(const CFileSystemObject* file) {
  // The caller owns the new record. The lists it goes into do not delete entries by themselves, so
  // whoever removes one must delete it too.
  auto* record = new XFolderInfo(file, kFolderInfoFile, kFolderInfoRemembered);
  record->PrepareForStorage();
  return record;
}

XMacMenu* RecentMenu() { return gBartender != nullptr ? gBartender->GetMenuById(kCmdRecentFilesMenu) : nullptr; }

void DeleteGroups(CPtrArray<CPtrArray<XOpenedTabbedDoc>>* groups) {
  if (groups == nullptr) return;
  for (int32_t i = 1; i <= groups->GetCount(); ++i) {
    CPtrArray<XOpenedTabbedDoc>* group = groups->GetItem(i);
    if (group == nullptr) continue;
    // Three levels have to go in this order: the members, the array of the group, then the outer
    // array. A member deletes its file record but not its window.
    group->DeleteAll();
    delete group;
  }
  // The array itself does not own its groups.
  delete groups;
}

}  // namespace

// ---------------------------------------------------------------------------
// XOpenedTabbedDoc

XOpenedTabbedDoc::XOpenedTabbedDoc(CWindow* window, const CFileSystemObject* file) : itsWindow(window) {
  if (file != nullptr) SetFile(file);
}

// Takes its own copy, so the member does not depend on the life of the record. A null record gives
// a member without a file.
XOpenedTabbedDoc::XOpenedTabbedDoc(const XFolderInfo* record) {
  if (record != nullptr) {
    itsFile = new XFolderInfo(kFolderInfoFile, kFolderInfoRemembered);
    itsFile->CopyFrom(record);
  }
}

XOpenedTabbedDoc::~XOpenedTabbedDoc() { delete itsFile; }

void XOpenedTabbedDoc::SetFile(const CFileSystemObject* file) {
  // The old record is deleted before the new one is made, so the argument must not be the member's
  // own current record. Null just removes the file.
  delete itsFile;
  itsFile = file != nullptr ? new XFolderInfo(file, kFolderInfoFile, kFolderInfoRemembered) : nullptr;
}

// ---------------------------------------------------------------------------
// Recent files

CWindow* CApplication::FindDirectorForFile(CFileSystemObject*) { return nullptr; }

int32_t CApplication::GetMaxRecentCount() { return kDefaultMaxRecent; }

// The list runs from oldest to newest and the menu from newest to oldest, so entry i of n stands
// at menu position n + 1 - i: with 5 entries, entry 2 is item 4. UpdateRecentMenu and
// OpenRecentFileCommand rely on the same mirror, so every change to the list has to be matched in
// the menu.
void CApplication::AddRecentFile(CFileSystemObject* file, int32_t moveToTop) {
  XMacMenu* menu = RecentMenu();
  if (itsRecentFiles == nullptr || file == nullptr || !file->Exists() || menu == nullptr) return;
  std::string path;
  // The desktop's store already holds what the stored list brings back.
  if (!itsReadingRecentFiles && file->GetPathString(&path)) host::NoteRecentDocument(path);
  xCFStringHandler title;
  file->GetNameForDisplay(&title);
  const int32_t existing = FindIndexByKey(file, itsRecentFiles);
  if (existing > 0) {
    // A file already listed is never added twice; without moveToTop, list and menu both stay as
    // they are.
    if (moveToTop != 0) {
      const int32_t count = itsRecentFiles->GetCount();
      itsRecentFiles->MoveItem(existing, count);
      // Worked out from the old index, as the menu has not moved yet. With 4 entries and the file
      // at 2, its item is at 3; it is taken out and put back on top under the same command number.
      const int32_t position = count + 1 - existing;
      const int32_t command = menu->CommandAt(position);
      if (command != 0) {
        menu->RemoveItem(position, 0);
        menu->InsertItem(command, &title, 0, kMenuItemPlain, file, nullptr);
      }
    }
    return;
  }
  // Only a file not listed yet gets its record (located, with its icon).
  XFolderInfo* record = NewRememberedRecord(file);
  const int32_t max = GetMaxRecentCount();
  itsRecentFiles->Append(record);
  // The new file is not watched yet, so the next menu update must look at the files again.
  itsRecentWatchCurrent = false;
  // The clear command in first place means that no file is shown. The separator has to go in
  // before the file's item, which is then inserted above it.
  if (menu->CommandAt(1) == kCmdClearRecentFiles) menu->AppendSeparator(0);
  // The number only identifies the item and says nothing about the file; OpenRecentFileCommand
  // finds the file through the item's position.
  menu->InsertItem(gNextRecentFileCommand, &title, 0, kMenuItemPlain, file, nullptr);
  ++gNextRecentFileCommand;
  while (itsRecentFiles->GetCount() > max) {
    XFolderInfo* oldest = itsRecentFiles->GetItem(1);
    itsRecentFiles->RemoveAt(1);
    delete oldest;
    // The list has already shrunk, so the oldest file's item is one past the new count: with a
    // maximum of 10, the eleventh file pushes out item 11. An item without a command is left
    // alone.
    const int32_t position = itsRecentFiles->GetCount() + 1;
    if (menu->CommandAt(position) != 0) menu->RemoveItem(position, 0);
  }
}

ErrorCode CApplication::WriteRecentFiles(XFileReader* writer) {
  return WriteFolderInfoList(writer, itsRecentFiles, 0, kRecentBegin, kRecentEnd);
}

// With startsHere the begin token must have been read already; otherwise tokens are skipped until
// it turns up. Answers 0 only at the end token, 1 when the text ends first or there is no reader,
// or else the error of a bad record. Records added before a failure stay in the list.
ErrorCode CApplication::ReadRecentFiles(XFileReader* reader, bool startsHere) {
  if (reader == nullptr) return 1;
  char token[XFileReader::kTokenLimit + 1];
  auto is = [&](const char* key) { return std::string_view(token) == key; };
  if (!startsHere) {
    for (;;) {
      if (!ReadSettingsToken(reader, token) || is("%%EOF")) return 1;
      if (is(kRecentBegin)) break;
    }
  }
  for (;;) {
    if (!ReadSettingsToken(reader, token) || is("%%EOF")) return 1;
    if (is(kRecentEnd)) return 0;
    if (!is("%FolderInfoBegin")) continue;
    XFolderInfo record(kFolderInfoFile, kFolderInfoRemembered);
    const ErrorCode result = ReadFolderInfoRecord(reader, &record, true);
    if (result != 0) return result;
    // Set only round the add and taken back on both ways out. If it stayed set after an exception,
    // files opened later would no longer be reported to the desktop.
    itsReadingRecentFiles = true;
    try {
      // Each record goes on top of the ones before it, so the last one read ends up as the newest.
      // Files that no longer exist are dropped by the add.
      AddRecentFile(&record, 1);
    } catch (...) {
      itsReadingRecentFiles = false;
      throw;
    }
    itsReadingRecentFiles = false;
  }
}

void CApplication::UpdateRecentMenu() {
  XMacMenu* menu = RecentMenu();
  if (menu == nullptr || itsRecentFiles == nullptr) return;
  // Nothing moved since the files were last found where they are: the
  // menu stays as it is without looking at them.
  if (itsRecentWatch == nullptr) itsRecentWatch = new host::FileChangeWatch;
  // When the watch is not current, it is not even asked and the files are checked in any case.
  if (itsRecentWatchCurrent && !itsRecentWatch->TakeChanged()) return;
  bool removed = false;
  for (int32_t i = 1; i <= itsRecentFiles->GetCount();) {
    XFolderInfo* record = itsRecentFiles->GetItem(i);
    if (record != nullptr && record->Locate() == 0) {
      ++i;
      continue;
    }
    // The count is taken before the removal, because the menu still shows that many files. The
    // index is not advanced, as the next entry slides into its place: if the second of 3 is gone,
    // item 2 is removed and the former third is checked next.
    const int32_t count = itsRecentFiles->GetCount();
    itsRecentFiles->RemoveAt(i);
    delete record;
    menu->RemoveItem(count + 1 - i, 0);
    removed = true;
  }
  if (removed && itsRecentFiles->GetCount() == 0) ClearRecentFiles();
  // The places just found are watched from now on (the watch starts
  // afresh, so a change during the check is not lost: the files are looked
  // at again next time).
  itsRecentWatch->Clear();
  bool watched = true;
  for (int32_t i = 1; i <= itsRecentFiles->GetCount(); ++i) {
    std::string path;
    XFolderInfo* record = itsRecentFiles->GetItem(i);
    // The old value stands last in the chain so that the remaining files are still added after one
    // has failed. A single failure leaves the watch not current, and every update then checks the
    // files until all can be watched.
    watched = record != nullptr && record->GetPathString(&path) && itsRecentWatch->Add(path) && watched;
  }
  itsRecentWatchCurrent = watched;
}

void CApplication::ClearRecentFiles() {
  if (itsRecentFiles != nullptr) itsRecentFiles->DeleteAll();
  itsRecentWatchCurrent = false;
  XMacMenu* menu = RecentMenu();
  if (menu == nullptr) return;
  // Takes file items off the top until it meets the clear command or an item without a command, so
  // neither of these is removed.
  for (;;) {
    const int32_t command = menu->CommandAt(1);
    if (command == 0 || command == kCmdClearRecentFiles) break;
    menu->RemoveItem(1, 0);
  }
}

bool CApplication::OpenRecentFileCommand(int32_t command) {
  int32_t position = 0;
  XMacMenu* menu = gBartender != nullptr ? gBartender->FindCommand(command, &position) : nullptr;
  // A command from another menu is ignored. The answer is true on every path, so it does not tell
  // whether a file was opened.
  if (menu == nullptr || menu != RecentMenu() || itsRecentFiles == nullptr) return true;
  XFolderInfo* entry = itsRecentFiles->GetItem(itsRecentFiles->GetCount() - position + 1);
  if (entry == nullptr || !entry->Exists()) return true;
  // A copy: opening may reach the list again (the shell adds the file).
  XFolderInfo file(*entry);
  // Only a file that really opened moves to the top; after a failure the order stays.
  if (OpenFile(&file, kOpenFromRecentItem, nullptr) == kOpenFileOpened) AddRecentFile(&file, 1);
  return true;
}

// ---------------------------------------------------------------------------
// Remembered documents

void CApplication::ClearRememberedDocuments() {
  if (itsRememberedDocuments != nullptr) {
    itsRememberedDocuments->DeleteAll();
    delete itsRememberedDocuments;
    itsRememberedDocuments = nullptr;
  }
  DeleteGroups(itsRememberedTabGroups);
  itsRememberedTabGroups = nullptr;
  // The arrays exist only while remembering is switched on. RememberOpenDocument and
  // RememberTabGroup do nothing without them, so this has to run before documents are collected.
  if (itsRememberOpenDocuments != 0) {
    itsRememberedDocuments = new CPtrArray<XFolderInfo>(10, false);
    itsRememberedTabGroups = new CPtrArray<CPtrArray<XOpenedTabbedDoc>>(10, false);
  }
}

void CApplication::RememberOpenDocument(CFileSystemObject* file) {
  if (itsRememberOpenDocuments == 0 || file == nullptr || itsRememberedDocuments == nullptr) return;
  itsRememberedDocuments->Append(NewRememberedRecord(file));
}

// The first call for any window of a tab group stores all its windows, but only the caller's file.
// Later calls find their window and fill in its file: for tabs A, B and C, the call for A makes
// three members, and those for B and C complete them. A null file keeps what is stored.
void CApplication::RememberTabGroup(CWindow* window, CFileSystemObject* file) {
  if (itsRememberOpenDocuments == 0 || itsRememberedTabGroups == nullptr) return;
  for (int32_t g = 1; g <= itsRememberedTabGroups->GetCount(); ++g) {
    CPtrArray<XOpenedTabbedDoc>* group = itsRememberedTabGroups->GetItem(g);
    for (int32_t m = 1; group != nullptr && m <= group->GetCount(); ++m) {
      XOpenedTabbedDoc* member = group->GetItem(m);
      if (member != nullptr && window != nullptr && member->GetWindow() == window) {
        if (file != nullptr) member->SetFile(file);
        return;
      }
    }
  }
  if (window == nullptr) return;
  CPtrArray<CWindow>* windows = window->CopyTabbedWindows();
  if (windows == nullptr) return;
  CPtrArray<XOpenedTabbedDoc>* group = nullptr;
  for (int32_t i = 1; i <= windows->GetCount(); ++i) {
    CWindow* w = windows->GetItem(i);
    auto* member = new XOpenedTabbedDoc(w, w == window ? file : nullptr);
    // Made with the first member, so an empty window list leaves no empty group behind.
    if (group == nullptr) {
      group = new CPtrArray<XOpenedTabbedDoc>(10, false);
      itsRememberedTabGroups->Append(group);
    }
    group->Append(member);
  }
  // The windows stay; only the copied list goes.
  delete windows;
}

void CApplication::ReopenDocuments() {
  if (itsRememberOpenDocuments != 0 && itsRememberedDocuments != nullptr) {
    // Goes from the last remembered document to the first and passes over files that have gone.
    for (int32_t i = itsRememberedDocuments->GetCount(); i >= 1; --i) {
      XFolderInfo* file = itsRememberedDocuments->GetItem(i);
      if (file != nullptr && file->Exists()) OpenFile(file, kOpenRemembered, nullptr);
    }
  }
  // Freed even when remembering is off, and the groups likewise below, so a second call reopens
  // nothing.
  if (itsRememberedDocuments != nullptr) {
    itsRememberedDocuments->DeleteAll();
    delete itsRememberedDocuments;
    itsRememberedDocuments = nullptr;
  }
  // Has to follow the opening, because the groups are rebuilt from the windows found for their
  // files.
  if (itsRememberOpenDocuments != 0 && itsRememberedTabGroups != nullptr) {
    for (int32_t g = itsRememberedTabGroups->GetCount(); g >= 1; --g) {
      CPtrArray<XOpenedTabbedDoc>* group = itsRememberedTabGroups->GetItem(g);
      if (group == nullptr || group->GetCount() < 2) continue;
      XOpenedTabbedDoc* first = group->GetItem(1);
      CWindow* previous = first != nullptr ? FindDirectorForFile(first->GetFile()) : nullptr;
      // Without a window for its first member the whole group is given up.
      if (previous == nullptr) continue;
      for (int32_t m = 2; m <= group->GetCount(); ++m) {
        XOpenedTabbedDoc* member = group->GetItem(m);
        CWindow* window = member != nullptr ? FindDirectorForFile(member->GetFile()) : nullptr;
        if (window == nullptr) continue;
        // Each window found joins the one found before it. A member without a window is skipped
        // without breaking the chain: if B is missing from A, B and C, then C joins A.
        window->AddTabbedWindow(previous);
        previous = window;
      }
    }
  }
  DeleteGroups(itsRememberedTabGroups);
  itsRememberedTabGroups = nullptr;
}

// Members without a file are left out, so a group of three may give a list of one, or null when
// none has a file. The caller owns the list and its copies.
CPtrArray<XFolderInfo>* CApplication::CopyFolderInfoList(CPtrArray<XOpenedTabbedDoc>* group) {
  if (group == nullptr || group->GetCount() < 2) return nullptr;
  CPtrArray<XFolderInfo>* list = nullptr;
  for (int32_t i = 1; i <= group->GetCount(); ++i) {
    XOpenedTabbedDoc* member = group->GetItem(i);
    if (member == nullptr || member->GetFile() == nullptr) continue;
    if (list == nullptr) list = new CPtrArray<XFolderInfo>(10, false);
    auto* copy = new XFolderInfo(kFolderInfoFile, kFolderInfoRemembered);
    copy->CopyFrom(member->GetFile());
    list->Append(copy);
  }
  return list;
}

// Makes a member for each entry, without passing a window. The caller owns the group and must
// delete the members before the array.
CPtrArray<XOpenedTabbedDoc>* CApplication::CopyTabGroupList(CPtrArray<XFolderInfo>* list) {
  if (list == nullptr || list->GetCount() < 2) return nullptr;
  auto* group = new CPtrArray<XOpenedTabbedDoc>(10, false);
  for (int32_t i = 1; i <= list->GetCount(); ++i) group->Append(new XOpenedTabbedDoc(list->GetItem(i)));
  return group;
}

// Each pointer is cleared after its object goes, so calling this twice does no harm. Later calls
// to AddRecentFile and UpdateRecentMenu return at once without the list, and no new watch is made.
void CApplication::ReleaseRecentFileLists() {
  delete itsRecentWatch;
  itsRecentWatch = nullptr;
  itsRecentWatchCurrent = false;
  if (itsDownload != nullptr) itsDownload->Release();
  itsDownload = nullptr;
  if (itsRecentFiles != nullptr) {
    itsRecentFiles->DeleteAll();
    delete itsRecentFiles;
    itsRecentFiles = nullptr;
  }
  if (itsRememberedDocuments != nullptr) {
    itsRememberedDocuments->DeleteAll();
    delete itsRememberedDocuments;
    itsRememberedDocuments = nullptr;
  }
  DeleteGroups(itsRememberedTabGroups);
  itsRememberedTabGroups = nullptr;
}
