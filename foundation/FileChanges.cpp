// The operations of CFileSystemObject that scan folders, choose free names
// and change the disk. Changes are retried and then waited for with fixed
// bounds; walks never follow a symbolic link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/FileSystemObject.h"
#include "foundation/FileSystemObjectPosix.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Threads.h"
#include "host/SpecialFolders.h"

namespace {

using namespace fsposix;

// A change that keeps failing costs five attempts with four waits, 0.4 s of waiting. One that
// succeeds on the last attempt but stays unseen adds nine more waits, so Settle waits at most
// about 1.3 s, apart from the time the calls themselves take.
constexpr int kSettleAttempts = 5;
constexpr int kVisibilityChecks = 10;
constexpr double kSettleWait = 0.1;
constexpr double kDeleteSeconds = 3.0;
// Folder scans go no deeper than this (a mount can make a folder its own descendant).
constexpr int kMaxScanDepth = 256;

// A null handler becomes an empty string, which CreateFolder and CreateEmptyFile refuse as a path.
std::string ToUTF8(const xCFStringHandler* string) {
  return string == nullptr ? std::string() : string->GetCFString().ToUTF8();
}

// Runs attempt up to five times, 0.1 s apart, syncing the volume after each;
// after a success waits (up to ten checks 0.1 s apart) until visible() holds.
// The result is taken even when it is still not seen.
template <class Attempt, class Visible>
bool Settle(const CFileSystemObject* object, Attempt attempt, Visible visible) {
  // The attempt may run up to five times, so it has to be repeatable. Its answer alone decides the
  // result: visible() only delays a success and never turns it into a failure.
  for (int a = 1; a <= kSettleAttempts; ++a) {
    const bool ok = attempt();
    object->SyncVolume();
    if (ok) {
      for (int check = 1; check <= kVisibilityChecks && !visible(); ++check) {
        if (check < kVisibilityChecks) {
          WaitSecondsYielding(kSettleWait);
          object->SyncVolume();
        }
      }
      return true;
    }
    if (a < kSettleAttempts) WaitSecondsYielding(kSettleWait);
  }
  return false;
}

struct ScanOptions {
  bool skipInvisible = false;
  bool skipThumbsDb = false;
};

// Calls visit(item, isFolder) for each existing item of a folder, one level,
// in enumeration order; visit answers false to stop. False when stopped.
template <class Visit>
bool ScanFolder(const CFileSystemObject* folder, const ScanOptions& options, Visit visit) {
  std::string path;
  // A folder without a path, or one that cannot be listed, counts as scanned to the end. The
  // callers therefore see it as empty: zero files, zero bytes, no files found.
  if (!folder->GetPathString(&path)) return true;
  // The names are gathered completely before the first visit, so the loop runs over a fixed list
  // even if the folder changes meanwhile. Items that vanished since then are dropped by the Exists
  // test.
  std::vector<FolderEntry> entries;
  if (!ListFolder(path, &entries)) return true;
  for (const FolderEntry& entry : entries) {
    // Invisible means a name with a leading dot. A skipped folder is never visited, so everything
    // below it is left out too.
    if (options.skipInvisible && !entry.name.empty() && entry.name[0] == '.') continue;
    if (options.skipThumbsDb && entry.name == "Thumbs.db") continue;
    CFileSystemObject item;
    item.SetFromURL(JoinPath(path, entry.name), nullptr);
    if (!item.Exists()) continue;
    if (!visit(item, entry.isFolder)) return false;
  }
  return true;
}

bool IsExistingFolder(const CFileSystemObject* object) { return object->Exists() && object->IsFolder(); }

void Collect(const CFileSystemObject* folder, CPtrArray<CFileSystemObject>* list, int32_t mode,
             const ScanOptions& options, int depth) {
  // The mode decides both what is listed and how deep. kCollectFilesAndFolders takes one level
  // including the folders; kCollectFilesDeep descends but lists files only; another mode gives the
  // files of one level. Each entry is a new heap copy, because the visited item lives only until
  // the visit ends.
  ScanFolder(folder, options, [&](CFileSystemObject& item, bool isFolder) {
    if (!isFolder || mode == kCollectFilesAndFolders) list->Append(new CFileSystemObject(item));
    if (isFolder && mode == kCollectFilesDeep && depth < kMaxScanDepth)
      Collect(&item, list, mode, options, depth + 1);
    return true;
  });
}

// Folders are walked but never counted themselves. With a.txt and a folder holding b.txt and
// c.txt, the answer is 1 without recursive and 3 with it.
int32_t Count(const CFileSystemObject* folder, bool recursive, const ScanOptions& options, int depth) {
  int32_t count = 0;
  ScanFolder(folder, options, [&](CFileSystemObject& item, bool isFolder) {
    if (!isFolder)
      ++count;
    else if (recursive && depth < kMaxScanDepth)
      count += Count(&item, recursive, options, depth + 1);
    return true;
  });
  return count;
}

// Adds up file sizes only; a folder contributes what it holds and nothing for itself.
double TotalSize(const CFileSystemObject* folder, bool recursive, const ScanOptions& options, int depth) {
  double total = 0;
  ScanFolder(folder, options, [&](CFileSystemObject& item, bool isFolder) {
    if (!isFolder)
      total += item.GetFileSize();
    else if (recursive && depth < kMaxScanDepth)
      total += TotalSize(&item, recursive, options, depth + 1);
    return true;
  });
  return total;
}

bool NoFiles(const CFileSystemObject* folder, bool recursive, const ScanOptions& options, int depth) {
  // The visit stops at the first file, and the false from ScanFolder travels up through the
  // enclosing levels, so a large tree is left early. Without recursive, subfolders are passed
  // over: a folder holding nothing but folders has no files. Folders beyond the depth limit are
  // taken as holding none.
  return ScanFolder(folder, options, [&](CFileSystemObject& item, bool isFolder) {
    if (!isFolder) return false;
    return !recursive || depth >= kMaxScanDepth || NoFiles(&item, recursive, options, depth + 1);
  });
}

double NewestDate(const CFileSystemObject* folder, int32_t* fileCount, double* byteTotal, bool recursive,
                  const ScanOptions& options, double stopDate, int depth) {
  // Starts from the folder's own date, so adding or removing an entry counts as a change even when
  // the remaining files are old. A subfolder's date takes part only in a recursive scan.
  double latest = folder->GetModificationDate();
  ScanFolder(folder, options, [&](CFileSystemObject& item, bool isFolder) {
    // Catches a folder whose own date is already past stopDate, before its first item is counted.
    // With stopDate 100 and a folder dated 50, a file dated 120 ends the scan through the test at
    // the end of the visit, and the levels above stop in the same way. A stopDate of 0 or less
    // scans everything.
    if (stopDate > 0 && latest > stopDate) return false;
    double date = 0;
    if (!isFolder) {
      date = item.GetModificationDate();
      if (fileCount != nullptr) ++*fileCount;
      if (byteTotal != nullptr) *byteTotal += item.GetFileSize();
    } else if (recursive && depth < kMaxScanDepth) {
      date = NewestDate(&item, fileCount, byteTotal, recursive, options, stopDate, depth + 1);
    }
    if (date > latest) latest = date;
    return !(stopDate > 0 && latest > stopDate);
  });
  return latest;
}

// --- Trash (the desktop's trash folder in the user's data folder) ----------

std::string EscapeTrashPath(const std::string& path) {
  // Works on bytes, not characters: a space (0x20) becomes %20, and a two-byte UTF-8 letter such
  // as C3 A9 becomes %C3%A9. The slash is kept so the path stays readable as a path.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("/-_.~", c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool EnsureFolder(const std::string& path) {
  // Creates first and looks afterwards, so a folder made by another process in between is
  // accepted. Something of that name that is not a folder fails.
  return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectoryEntry(path));
}

// Moves path into the trash once; the trashed item's path into *result.
bool TrashOnce(const std::string& path, std::string* result) {
  result->clear();
  const std::string data = NormalisePath(host::SpecialFolderPath(host::kSpecialFolderAppSupport));
  // The user's data folder must already exist; only the trash folder and its two subfolders are
  // created on demand.
  if (data.empty() || !IsDirectoryEntry(data)) return false;
  const std::string trash = JoinPath(data, "Trash");
  const std::string files = JoinPath(trash, "files");
  const std::string info = JoinPath(trash, "info");
  if (!EnsureFolder(trash) || !EnsureFolder(files) || !EnsureFolder(info)) return false;

  const std::string base = LastComponent(path);
  for (int n = 1; n <= 1000; ++n) {
    // The first try keeps the item's own name, later ones add a number starting at 2: a.txt,
    // a.txt.2, a.txt.3, up to a.txt.1000.
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string infoPath = JoinPath(info, name + ".trashinfo");
    // The information file reserves the name; it is created exclusively.
    const int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const std::string target = JoinPath(files, name);
    // An item can lie here without an information file. rename would replace an existing file, so
    // the reservation is given back and the next number is tried.
    if (EntryExists(target)) {
      close(fd);
      unlink(infoPath.c_str());
      continue;
    }
    // Stays empty if the local time cannot be obtained; the item is trashed all the same.
    char date[32] = "";
    const time_t now = time(nullptr);
    struct tm local;
    if (localtime_r(&now, &local) != nullptr) strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text =
        "[Trash Info]\nPath=" + EscapeTrashPath(path) + "\nDeletionDate=" + date + "\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // The information is written before the item moves, so a trashed item has its record from the
    // start. If the writing or the move fails, the record is removed again, which also frees the
    // name for the next attempt. A rename to another file system fails too, so such an item is not
    // trashed.
    if (!written || rename(path.c_str(), target.c_str()) != 0) {
      unlink(infoPath.c_str());
      return false;
    }
    *result = target;
    return true;
  }
  return false;
}

// A free name for a temporary item in a folder, not yet created.
std::string TemporarySibling(const std::string& folder, const std::string& name, int n) {
  // For a.txt in process 4711 the first name is .a.txt.part-4711-0. It lies in the target's own
  // folder so that the final rename stays within one file system, and its leading dot hides it
  // from scans that skip invisible items.
  return JoinPath(folder, "." + name + ".part-" + std::to_string(getpid()) + "-" + std::to_string(n));
}

// --- Syncing a volume ---------------------------------------------------------

std::atomic<bool> gSyncRunning{false};
// Far enough in the past that the first request always passes the once-a-second test.
std::atomic<double> gLastSyncStart{-1e30};
// Owned by whoever switched gSyncRunning from false to true: SyncVolume fills it, the thread reads
// it, and nobody else may touch it until the flag is false again.
char gSyncPath[4096];

void* SyncVolumeBody(void*) {
  // syncfs needs a descriptor on the volume, and opening its folder gives one. If that fails, this
  // flush is skipped without a report.
  const int fd = open(gSyncPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
  // Must come after the last use of gSyncPath, because from here on another call may overwrite it.
  // The release store pairs with the acquire in SyncVolume.
  gSyncRunning.store(false, std::memory_order_release);
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Unique names

bool CFileSystemObject::SetToUniqueChildOf(const CFileSystemObject* folder, xCFStringHandler* baseName,
                                           int32_t listId, int32_t index) {
  if (folder == nullptr) return false;
  CFileSystemObject folderCopy(folder);  // folder may be this object
  xCFStringHandler base(baseName);
  // Without a base name, the current tick count serves as one.
  if (base.IsEmpty()) base.AppendCString(std::to_string(GetTicks()).c_str());
  xCFStringHandler extension;
  extension.SetResString(listId, index);

  xCFStringHandler chosen;
  bool taken = false;
  // The round with n = -1 tries the plain name, the others append -0 to -99, so at most 101 names
  // are tried: Cache, Cache-0, Cache-1 and so on. On success the new file is on disk and this
  // object names it. After a failure this object may name the last candidate instead of its old
  // item.
  for (int n = -1; n < 100 && !taken; ++n) {
    xCFStringHandler candidateBase(&base);
    if (n >= 0) candidateBase.AppendCString(("-" + std::to_string(n)).c_str());
    xCFStringHandler candidate(&candidateBase);
    if (extension.IsEmpty())
      candidate.AppendSuffixWithinLength(host::UnicodeString(), false, true, 0);
    else
      candidate.AppendSuffixWithinLength(extension.GetCFString(), true, true, 0);
    SetToChildOf(&folderCopy, &candidate);
    // The name is reserved by creating the item exclusively: a name is never
    // checked and then created, and a planted link is never followed.
    std::string path;
    if (!GetPathString(&path)) return false;
    const int error = CreateExclusiveFile(path);
    if (error == 0) {
      taken = true;
      // The caller gets back the base with its number but without the extension.
      chosen.Assign(&candidateBase);
    } else if (error != EEXIST) {
      // Only a taken name is worth another number; any other error would most likely hit the next
      // name as well.
      return false;
    }
  }
  if (taken && baseName != nullptr) baseName->Assign(&chosen);
  return taken;
}

bool CFileSystemObject::SetToUniqueTemporaryItem(int32_t listId, int32_t index) {
  CFileSystemObject folder;
  folder.SetToSpecialFolder(kItemReplacementFolder, this);
  if (!folder.Exists()) return false;
  // A copy is passed because the call writes the chosen name back through this pointer, while also
  // pointing this object at the new item.
  xCFStringHandler name(itsName);
  return SetToUniqueChildOf(&folder, &name, listId, index);
}

// ---------------------------------------------------------------------------
// Folder contents

void CFileSystemObject::CollectItems(CPtrArray<CFileSystemObject>** list, int32_t mode, bool skipInvisible,
                                     bool skipThumbsDb) const {
  // With nothing to scan, *list stays as it was, possibly null, so callers must test it. An
  // existing list is added to, not cleared.
  if (list == nullptr || !IsExistingFolder(this)) return;
  if (*list == nullptr) *list = new CPtrArray<CFileSystemObject>(10, true);
  Collect(this, *list, mode, ScanOptions{skipInvisible, skipThumbsDb}, 0);
}

int32_t CFileSystemObject::CountFiles(bool recursive, bool skipInvisible, bool skipThumbsDb) const {
  if (!Exists()) return 0;
  // A plain file counts as one file. The two skip options apply to items found inside a folder,
  // never to the object itself.
  if (!IsFolder()) return 1;
  return Count(this, recursive, ScanOptions{skipInvisible, skipThumbsDb}, 0);
}

double CFileSystemObject::GetTotalSize(bool recursive, bool skipInvisible, bool skipThumbsDb) const {
  if (!Exists()) return 0;
  if (!IsFolder()) return GetFileSize();
  return TotalSize(this, recursive, ScanOptions{skipInvisible, skipThumbsDb}, 0);
}

bool CFileSystemObject::HasNoFiles(bool recursive, bool skipInvisible, bool skipThumbsDb) const {
  // Also true for a missing item and for a plain file, so true alone does not prove that an empty
  // folder exists.
  if (!IsExistingFolder(this)) return true;
  return NoFiles(this, recursive, ScanOptions{skipInvisible, skipThumbsDb}, 0);
}

double CFileSystemObject::GetNewestModificationDate(int32_t* fileCount, double* byteTotal, bool recursive,
                                                    bool skipInvisible, bool skipThumbsDb, double stopDate) const {
  // Anything but an existing folder answers 0. The two totals are added to and never reset, so the
  // caller sets them to zero first; when stopDate ends the scan early they cover only the items
  // seen so far.
  if (!IsExistingFolder(this)) return 0;
  return NewestDate(this, fileCount, byteTotal, recursive, ScanOptions{skipInvisible, skipThumbsDb}, stopDate, 0);
}

void CFileSystemObject::UnlockAll() {
  std::string path;
  if (!Exists() || !GetPathString(&path)) return;
  UnlockTree(path);
}

ErrorCode CFileSystemObject::DeleteContents(bool skipInvisible, bool skipThumbsDb) {
  if (!IsExistingFolder(this)) return 0;
  CPtrArray<CFileSystemObject>* items = nullptr;
  // One level is enough because Delete removes a folder with its contents. The list is complete
  // before the first deletion, so the scan never runs over a folder that is being emptied.
  CollectItems(&items, kCollectFilesAndFolders, skipInvisible, skipThumbsDb);
  ErrorCode result = 0;
  if (items != nullptr) {
    for (int32_t i = 1; i <= items->GetCount(); ++i) {
      CFileSystemObject* item = items->GetItem(i);
      if (item == nullptr || !item->Exists()) continue;
      const ErrorCode error = item->Delete(true);
      // One failure does not end the loop. The last error is kept, and later successes do not
      // clear it.
      if (error != 0) result = error;
    }
    items->DeleteAll();
    delete items;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Changes on disk

ErrorCode CFileSystemObject::CreateFolder() {
  xCFStringHandler posix;
  const ErrorCode error = GetPOSIXPath(&posix, false);
  if (error != 0) return error;
  const std::string path = ToUTF8(&posix);
  if (path.empty()) return -1;
  // A refused access is passed to DebugMessage, which does nothing, and the work goes on;
  // EndAccess follows in either case. The other changing methods do the same.
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  // mkdir makes one level and fails on an existing item, so a folder that is already there uses up
  // all five attempts and answers -1.
  const bool ok = Settle(
      this, [&] { return mkdir(path.c_str(), 0777) == 0; }, [&] { return EntryExists(path); });
  EndAccess();
  if (!ok) return -1;
  Changed();
  return 0;
}

// Unlike CreateFolder, this succeeds when the file already exists.
ErrorCode CFileSystemObject::CreateEmptyFile() {
  xCFStringHandler posix;
  const ErrorCode error = GetPOSIXPath(&posix, false);
  if (error != 0) return error;
  const std::string path = ToUTF8(&posix);
  if (path.empty()) return -1;
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  const bool ok = Settle(
      this,
      [&] {
        // An existing file is emptied; a link in its place is never followed.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        close(fd);
        return true;
      },
      [&] { return EntryExists(path); });
  EndAccess();
  if (!ok) return -1;
  Changed();
  return 0;
}

ErrorCode CFileSystemObject::RemoveItem() {
  std::string path;
  // Without a path there is nothing to remove, which counts as success. Any failure of the removal
  // itself is reported as the one code -47.
  if (!GetPathString(&path)) return 0;
  return RemoveTree(path) == 0 ? 0 : -47;
}

ErrorCode CFileSystemObject::RemoveItemIfExists() {
  if (!Exists()) return 0;
  return RemoveItem();
}

ErrorCode CFileSystemObject::MoveToTrash() {
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  ErrorCode result = -1;
  std::string path;
  if (GetPathString(&path) && EntryExists(path)) {
    std::string trashed;
    // TrashOnce fills in the trashed path, and the visibility check then looks for that path, not
    // the old one.
    const bool ok = Settle(
        this, [&] { return TrashOnce(path, &trashed); }, [&] { return EntryExists(trashed); });
    if (ok && !trashed.empty()) {
      // The object follows its item into the trash. Delete keeps a copy of the original location
      // for this reason.
      SetFromURL(trashed, nullptr);
      result = 0;
    }
  }
  EndAccess();
  return result;
}

ErrorCode CFileSystemObject::Delete(bool restore) {
  // MoveToTrash may point this object at another path; the copy lets restore undo that.
  const CFileSystemObject kept(this);
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  ErrorCode result = 0;
  if (Exists()) {
    result = -1;
    const double deadline = GetCurrentSeconds() + kDeleteSeconds;
    // Makes the first round try at once. Later tries start more than a second apart, while the
    // rounds between them only watch for the item to vanish.
    double lastAttempt = -1e30;
    for (;;) {
      const double now = GetCurrentSeconds();
      // An item that is gone is deleted, whoever removed it.
      if (!Exists()) {
        result = 0;
        break;
      }
      if (now - lastAttempt > 1.0) {
        lastAttempt = now;
        // Unlocking comes before every try, since a locked item or one inside the tree could block
        // the removal.
        UnlockAll();
        ErrorCode error = RemoveItemIfExists();
        SyncVolume();
        if (error == 0) {
          result = 0;
          break;
        }
        result = error;
        // The trash is the fallback for an item that cannot be removed. Getting it away from its
        // path counts as deleted. If this fails too, its code replaces the one from the removal,
        // so the caller sees -1 and not -47.
        error = MoveToTrash();
        if (error == 0) {
          result = 0;
          break;
        }
        result = error;
      }
      // Tested after the try, so at least one full try is made, and a slow one is never cut short
      // at three seconds.
      if (now > deadline) break;
      YieldIfJobsRunning();
    }
  }
  EndAccess();
  if (restore) {
    CopyFrom(&kept);
    // Back at the original path, the object can check the outcome: an item still or again there
    // turns success into -1.
    if (result == 0 && Exists()) result = -1;
  }
  return result;
}

ErrorCode CFileSystemObject::MoveTo(const CFileSystemObject* folder, const xCFStringHandler* name) {
  if (!Exists()) return -1;
  CFileSystemObject destination;
  // A null folder means the item's own parent, which makes the move a plain rename. An empty or
  // null name keeps the present one.
  if (folder != nullptr)
    destination.CopyFrom(folder);
  else
    destination.SetToParentOf(this);
  if (!destination.Exists()) return -1;
  xCFStringHandler newName(name);
  if (newName.IsEmpty()) newName.Assign(itsName);
  if (newName.IsEmpty()) return -1;
  CFileSystemObject target;
  target.SetToChildOf(&destination, &newName);
  // Moving an item to where it already is answers -1, before the step below could delete the
  // target, which would be the item itself.
  if (!target.DiffersFrom(this)) return -1;

  std::string from, to;
  if (!GetPathString(&from) || !target.GetPathString(&to)) return -1;
  if (target.Exists() && (IsDirectoryEntry(from) || IsDirectoryEntry(to))) {
    // rename(2) cannot put an item in the place of a folder (or a folder in
    // the place of a file): the target goes first.
    target.Delete(true);
    if (target.Exists()) return -1;
  }
  // Otherwise an existing file is replaced in one step by rename(2): it is
  // never removed before the moved item stands in its place.
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  const bool ok = Settle(
      this,
      [&] {
        if (rename(from.c_str(), to.c_str()) == 0) return true;
        // Only the different-file-system error leads to the copy. Other errors fail this attempt
        // and leave the retry to Settle.
        if (errno != EXDEV) return false;
        // Another file system: copy beside the target, put the copy in place, remove the original.
        std::string temporary;
        int error = EEXIST;
        // A temporary name in use gives EEXIST and the next number is tried, up to 100 of them.
        // Any other result, good or bad, ends the loop.
        for (int n = 0; n < 100 && error == EEXIST; ++n) {
          temporary = TemporarySibling(ParentPath(to), LastComponent(to), n);
          error = CopyTree(from, temporary);
        }
        if (error != 0) return false;
        if (rename(temporary.c_str(), to.c_str()) != 0) {
          RemoveTree(temporary);
          return false;
        }
        // The original goes only after the copy stands under its final name, so an earlier failure
        // leaves it in place.
        RemoveTree(from);
        return true;
      },
      [&] { return EntryExists(to); });
  // Done after Settle, so the object keeps its old location if the move failed.
  if (ok) SetFromURL(to, nullptr);
  EndAccess();
  return ok ? 0 : -1;
}

ErrorCode CFileSystemObject::MoveInto(const CFileSystemObject* folder) {
  // A null folder is refused here because MoveTo would take it as the item's own parent.
  if (!Exists() || folder == nullptr || !folder->Exists()) return -1;
  return MoveTo(folder, nullptr);
}

ErrorCode CFileSystemObject::Rename(const xCFStringHandler* name) {
  // A null name is refused here because MoveTo would take it as keeping the present name.
  if (name == nullptr) return -1;
  return MoveTo(nullptr, name);
}

ErrorCode CFileSystemObject::CopyInto(const CFileSystemObject* folder, const xCFStringHandler* name, bool replace) {
  // A missing source or folder answers 0 with nothing copied, unlike MoveTo, which answers -1.
  if (!Exists() || folder == nullptr || !folder->Exists()) return 0;
  xCFStringHandler newName(name);
  if (newName.IsEmpty()) newName.Assign(itsName);
  if (newName.IsEmpty()) return 0;
  CFileSystemObject target;
  target.SetToChildOf(folder, &newName);
  // Compared as text below. The added slash keeps siblings apart: copying /a/b to /a/b/c is
  // refused, copying it to /a/bc is not.
  std::string from, to;
  if (!GetPathString(&from) || !target.GetPathString(&to)) return -1;
  // Onto itself, or into a folder of its own: nothing sensible can result.
  if (from == to || to.compare(0, from.size() + 1, from + "/") == 0) return -1;

  // With the replace flag a file is copied beside the target and renamed over
  // it, so the old target stays until the copy is complete; a folder target
  // is deleted first (rename(2) cannot replace a folder that holds items).
  bool replaceByRename = false;
  if (replace && target.Exists()) {
    if (IsDirectoryEntry(to) || IsDirectoryEntry(from)) {
      target.Delete(true);
      if (target.Exists()) return -1;
    } else {
      replaceByRename = true;
    }
  }
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  const bool ok = Settle(
      this,
      [&] {
        // Without an old file to replace, the copy is written directly under its final name.
        if (!replaceByRename) return CopyTree(from, to) == 0;
        std::string temporary;
        int error = EEXIST;
        // Each attempt starts again at number 0, so a name still taken by a leftover is stepped
        // over.
        for (int n = 0; n < 100 && error == EEXIST; ++n) {
          temporary = TemporarySibling(ParentPath(to), LastComponent(to), n);
          error = CopyTree(from, temporary);
        }
        if (error != 0) return false;
        if (rename(temporary.c_str(), to.c_str()) == 0) return true;
        // The copy is complete but could not take its place; it is removed so that failed attempts
        // do not pile up beside the target.
        RemoveTree(temporary);
        return false;
      },
      [&] { return EntryExists(to); });
  // From here the object names the copy, not the source. A caller that still needs the source must
  // keep its own object.
  if (ok) SetFromURL(to, nullptr);
  EndAccess();
  return ok ? 0 : -1;
}

void CFileSystemObject::SyncVolume() const {
  FileURL volumeURL;
  // The path must fit with its terminating null, so 4095 bytes is the longest accepted. A longer
  // one, or a volume that cannot be found, means no flush.
  if (CopyVolumeURL(&volumeURL, false) != 0 || volumeURL.size() >= sizeof gSyncPath) return;
  CFileSystemObject volume;
  volume.SetFromURL(volumeURL, nullptr);
  if (!volume.Exists()) return;
  // The flush runs on its own thread and nobody waits for it; at most one
  // runs at a time, and a new one starts at most once a second.
  const double now = GetCurrentSeconds();
  // Settle calls this after every attempt, so it has to return quickly. After a start at 10.0 s, a
  // request at 10.4 s is dropped, not queued, and one at 11.0 s may start again.
  if (now - gLastSyncStart.load(std::memory_order_relaxed) < 1.0) return;
  bool idle = false;
  // Several threads can get this far together; only the one that changes the flag goes on to write
  // the shared path.
  if (!gSyncRunning.compare_exchange_strong(idle, true, std::memory_order_acq_rel)) return;
  gLastSyncStart.store(now, std::memory_order_relaxed);
  std::memcpy(gSyncPath, volumeURL.c_str(), volumeURL.size() + 1);
  // If no thread was started, nobody would clear the flag and no later flush could run, so it is
  // cleared here.
  if (LaunchDetachedThread(SyncVolumeBody, nullptr, 5) != 0) gSyncRunning.store(false, std::memory_order_release);
}
