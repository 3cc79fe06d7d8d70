/*
 * Remembers a file, folder or application and finds it again later. A record holds a live
 * reference (its base class) beside stored POSIX and colon paths, a parent folder with an item
 * name, and an application identifier; LocateBy tries these in that order and points the reference
 * at the first acceptable hit. The refresh methods then derive the item type, the stored paths and
 * the icon from the reference. CopyRecordData and UpdateFromRecord move the stored fields through
 * a FolderInfoRecord, which the read and write functions turn into keyed settings text. The list
 * functions search lists of records, choose unique names and store whole lists.
 */
#include "framework/FolderInfo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <cstring>
#include <string>

#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObjectPosix.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ImageWrappers.h"
#include "host/Graphics.h"
#include "host/Launch.h"
#include "host/Platform.h"

SPIRELLE_REGISTER_CLASS(XFolderInfo, CFileSystemObject)

namespace {

constexpr char kCR = 13;
// The generic icon of a remembered item.
constexpr int32_t kGenericIconImage = 815;
// The byte forms of the paths are written only up to this length.
constexpr int64_t kMaxPathBytes = 2048;

std::string UTF8(const xCFStringHandler* s) {
  if (s == nullptr) return std::string();
  // Paths are mostly ASCII, which is its own UTF-8: one copy, no encoding.
  const host::UnicodeString& text = s->GetCFString();
  const int32_t length = text.Length();
  const char16_t* units = text.Units();
  std::string out(size_t(length), '\0');
  // Gathers the bits of all units, because the narrowed copy is right only if no unit reaches
  // 0x80. A single é (0xE9) makes seen 0x80 or more, and the copy is dropped for the real
  // encoding.
  char16_t seen = 0;
  for (int32_t i = 0; i < length; ++i) {
    seen |= units[i];
    out[size_t(i)] = static_cast<char>(units[i]);
  }
  return seen < 0x80 ? out : text.ToUTF8();
}

bool Empty(const xCFStringHandler* s) { return s == nullptr || s->IsEmpty(); }

// Makes the slot hold a copy of its own. A null and an empty value both free the slot, so
// afterwards it is either null or filled with text, and passing the slot's own non-empty string
// changes nothing.
void SetOwned(xCFStringHandler** slot, const xCFStringHandler* value) {
  if (Empty(value)) {
    delete *slot;
    *slot = nullptr;
    return;
  }
  if (*slot == nullptr) *slot = new xCFStringHandler();
  if (*slot != value) (*slot)->Assign(value);
}

void SetOwnedUTF8(xCFStringHandler** slot, const std::string& text) {
  xCFStringHandler value;
  value.SetCFString(host::UnicodeString::FromUTF8(text));
  SetOwned(slot, &value);
}

// No item and an item without a path both give an empty string, so two such items look equal by
// path. FindIndexByKey refuses an empty key for that reason.
std::string PathOf(const CFileSystemObject* item) {
  std::string path;
  if (item == nullptr || !item->GetPathString(&path)) return std::string();
  return path;
}

std::string HFSPathOf(const CFileSystemObject* item) {
  xCFStringHandler s;
  item->GetHFSPath(&s);
  return UTF8(&s);
}

// What one lstat says of an item: whether it exists and is a folder (not a
// link to one), as the file reference's own checks read it.
struct ItemState {
  bool exists = false;
  bool folder = false;
};
ItemState StateOfPath(const std::string& path) {
  struct stat st;
  // lstat does not follow links: a link to a folder exists but is no folder, and a link whose
  // target is gone still exists. A failure of any sort, such as a parent that may not be searched,
  // reads as "does not exist".
  if (path.empty() || ::lstat(path.c_str(), &st) != 0) return {};
  return {true, S_ISDIR(st.st_mode)};
}
ItemState StateOf(const CFileSystemObject* item) {
  std::string path;
  if (item == nullptr || item->IsEmpty() || !item->GetPathString(&path)) return {};
  return StateOfPath(path);
}

// The colon path of a folder depends only on its path and on the mounts
// above it (a mount root is named as a volume). Records of one folder ask
// for it again and again: the last answer is kept until the mount table
// changes (the kernel flags /proc/self/mountinfo to poll() then), which is
// asked at most every 50 ms.
class FolderColonPaths {
 public:
  // O_CLOEXEC keeps the descriptor out of programs that this process starts. If the open fails,
  // itsMounts is -1, MountsChanged answers true and each path is built afresh.
  FolderColonPaths() { itsMounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC); }
  ~FolderColonPaths() {
    if (itsMounts >= 0) ::close(itsMounts);
  }
  FolderColonPaths(const FolderColonPaths&) = delete;
  FolderColonPaths& operator=(const FolderColonPaths&) = delete;

  // The colon path of an existing folder.
  const xCFStringHandler& Of(const std::string& folder) {
    // MountsChanged stands last so that the kernel is asked only when the kept answer would
    // otherwise be used. A change still pending after a switch of folders merely costs one more
    // computation on a later call.
    if (!itsValid || folder != itsFolder || MountsChanged()) {
      CFileSystemObject item;
      item.SetFromURL(folder);
      itsColonPath.Clear();
      item.GetHFSPath(&itsColonPath);
      itsFolder = folder;
      // Without the mount table to watch, nothing is kept.
      itsValid = itsMounts >= 0;
    }
    // The reference is good until the next call, which may refill the same string.
    return itsColonPath;
  }

 private:
  bool MountsChanged() {
    if (itsMounts < 0) return true;
    // The coarse clock (a few milliseconds fine) is enough for a 50 ms
    // pause and much cheaper to read for every record.
    struct timespec ts {};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &ts) != 0) return true;
    // Seconds and nanoseconds become milliseconds: 2 s and 345678901 ns give 2345.
    const int64_t now = int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    // After a question at 1000 ms, calls up to 1049 ms trust the kept path and the one at 1050 ms
    // asks again. A new mount can therefore go unnoticed for about that long.
    if (itsAsked >= 0 && now - itsAsked < 50) return false;
    itsAsked = now;
    // The zero timeout below makes poll return at once. An event and a failure (-1) are both
    // non-zero, so an error counts as a change and the path is built anew.
    struct pollfd p {itsMounts, POLLPRI, 0};
    // The kernel reports a change once per reader (poll itself notes it).
    return ::poll(&p, 1, 0) != 0;
  }
  int itsMounts = -1;
  int64_t itsAsked = -1;  // milliseconds of the coarse monotonic clock; none yet
  bool itsValid = false;
  std::string itsFolder;
  xCFStringHandler itsColonPath;
};

// The colon path of an item known to exist: its folder's (kept) and its
// name, as the file reference's own walk builds it.
// The colon path of the item of that name in an existing folder.
void ColonPathInFolder(const FileURL& parent, const host::UnicodeString& nameText, xCFStringHandler* colon) {
  // Each thread has its own cache, which spares a lock and gives each its own reader of the mount
  // table, as the once-per-reader report requires.
  thread_local FolderColonPaths folders;
  const host::UnicodeString& folder = folders.Of(parent).GetCFString();
  // The folder's path, a colon and the name with its colons shown as
  // slashes, put together in one piece (on the stack when short).
  const size_t folderLength = size_t(folder.Length()), nameLength = size_t(nameText.Length());
  // A folder path of 20 units and a name of 8 need 29 units with the colon. Up to 512 units fit
  // the stack buffer; a longer result goes into the string, which must outlive the last use of
  // units.
  const size_t total = folderLength + 1 + nameLength;
  char16_t onStack[512];
  std::u16string onHeap;
  char16_t* units = onStack;
  if (total > sizeof onStack / sizeof onStack[0]) {
    onHeap.resize(total);
    units = onHeap.data();
  }
  // memcpy must not get a null pointer even for zero bytes, so an empty folder path skips the
  // copy.
  if (folderLength > 0) std::memcpy(units, folder.Units(), folderLength * sizeof(char16_t));
  units[folderLength] = u':';
  const char16_t* n = nameText.Units();
  // The colon separates the parts of this form, so one inside a name has to be replaced: the
  // folder "Disk:Docs" and the name "a:b" give "Disk:Docs:a/b".
  for (size_t i = 0; i < nameLength; ++i) units[folderLength + 1 + i] = n[i] == u':' ? u'/' : n[i];
  colon->SetCFString(host::UnicodeString::FromUTF16(units, total));
}

void ColonPathOfExisting(const CFileSystemObject* item, xCFStringHandler* colon) {
  FileURL parent;
  // The kept folder path helps only if the reference can name its parent. Otherwise the reference
  // builds the whole colon path by itself.
  if (item->CopyParentURL(&parent) != 0 || parent.empty()) {
    colon->Clear();
    item->GetHFSPath(colon);
    return;
  }
  xCFStringHandler name;
  item->GetName(&name);
  ColonPathInFolder(parent, name.GetCFString(), colon);
}

// Decodes the bytes of a block (no terminator needed): UTF-8, else the
// program's text encoding.
bool DecodeBlock(SizedBlock block, xCFStringHandler* out) {
  if (block == nullptr) return false;
  int64_t n = GetBlockSize(block);
  const char* bytes = static_cast<const char*>(block);
  while (n > 0 && bytes[n - 1] == 0) --n;
  // With the trailing zeros dropped, a block holding "abc" and a terminator has n = 3, and one of
  // nothing but zeros yields no text.
  if (n <= 0) return false;
  // UTF-8 has to be tried first: MacRoman gives a character to every byte value, so it would take
  // UTF-8 bytes without complaint and show them as wrong text.
  host::UnicodeString text = host::UnicodeString::FromUTF8(std::string_view(bytes, size_t(n)));
  if (text.IsNull()) text = host::UnicodeString::FromBytes(bytes, size_t(n), host::TextEncoding::kMacRoman);
  if (text.IsNull() || text.IsEmpty()) return false;
  out->SetCFString(text);
  return true;
}

// The block has exactly the size of the text, with no terminator, and the caller must dispose of
// it. Empty text or a failed allocation gives null.
SizedBlock BlockOf(const std::string& bytes) {
  if (bytes.empty()) return nullptr;
  SizedBlock block = NewBlock(int64_t(bytes.size()), 0);
  if (block != nullptr) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// "/a/b.txt" gives "b.txt". A path that ends in the separator, such as "/a/b/", has an empty tail
// and comes back whole, so only an empty path gives an empty result.
std::string LastComponent(const std::string& path, char separator) {
  const size_t at = path.rfind(separator);
  std::string tail = at == std::string::npos ? path : path.substr(at + 1);
  return tail.empty() ? path : tail;
}

bool IsEqualPath(const std::string& a, const xCFStringHandler* stored) { return !Empty(stored) && a == UTF8(stored); }

}  // namespace

// Held by pointer in the record: a null pointer means that no icon was found, and DrawIcon then
// falls back to the generic one.
struct XFolderInfo::Icon {
  host::Image image;
};

// ---------------------------------------------------------------------------
// The stored form

void InitFolderInfoRecord(FolderInfoRecord* record) {
  if (record == nullptr) return;
  // The old pointer values are overwritten, not freed. A record already in use must go through
  // FreeFolderInfoRecord first.
  record->fullName = record->fullPath = record->posixPath = nullptr;
  record->hfsPathString = new xCFStringHandler();
  record->posixPathString = new xCFStringHandler();
  ClearUniName255(&record->name);
  record->itemType = 0;
  record->miscFlag = 0;
}

void FreeFolderInfoRecord(FolderInfoRecord* record) {
  if (record == nullptr) return;
  DisposeBlock(record->fullName);
  DisposeBlock(record->fullPath);
  DisposeBlock(record->posixPath);
  record->fullName = record->fullPath = record->posixPath = nullptr;
  delete record->hfsPathString;
  delete record->posixPathString;
  // With the pointers null, CopyRecordData can fill the record again, as it makes missing strings
  // anew.
  record->hfsPathString = record->posixPathString = nullptr;
}

// ---------------------------------------------------------------------------
// Construction

XFolderInfo::XFolderInfo() = default;

XFolderInfo::XFolderInfo(int32_t role, int32_t kind) : itsKind(kind), itsRole(role) {}

XFolderInfo::XFolderInfo(const CFileSystemObject* file, int32_t role, int32_t kind) : itsKind(kind), itsRole(role) {
  // The base's copy, so that the one refresh below does the work.
  CFileSystemObject::CopyFrom(file);
  Refresh(true);
  Locate();
}

XFolderInfo::XFolderInfo(const XFolderInfo& other) : CFileSystemObject() {
  Assign(&other, true);
  // Assign leaves role and kind alone, so a full copy has to take them separately.
  itsRole = other.itsRole;
  itsKind = other.itsKind;
}

XFolderInfo::~XFolderInfo() {
  ReleaseStrings();
  delete itsParentFolder;
  delete itsIcon;
}

void XFolderInfo::ReleaseStrings() {
  for (xCFStringHandler** s : {&itsBundleIdentifier, &itsCustomName, &itsHFSPath, &itsPOSIXPath, &itsItemName}) {
    delete *s;
    *s = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Overrides of the reference

void XFolderInfo::Clear() {
  // Drops the reference, the stored paths and the icon. Type, flags, names, parent folder and
  // identifier survive; Reset drops those and in turn leaves the reference alone.
  CFileSystemObject::Clear();
  ClearHFSPath();
  ClearPOSIXPath();
  ClearIcon();
}

// A record whose reference is gone but which still has a stored path is not empty, since LocateBy
// can search by that path.
bool XFolderInfo::IsEmpty() const { return CFileSystemObject::IsEmpty() && Empty(itsHFSPath) && Empty(itsPOSIXPath); }

void XFolderInfo::Changed() { Refresh(true); }

void XFolderInfo::CopyFrom(const CFileSystemObject* other) {
  CFileSystemObject::CopyFrom(other);
  Refresh(true);
}

void XFolderInfo::GetVolumeName(xCFStringHandler* string) const {
  if (string == nullptr) return;
  string->Clear();
  // Locating may re-point the record; a copy keeps this one as it is.
  XFolderInfo probe(*this);
  probe.itsRole = itsRole;
  probe.itsKind = itsKind;
  if (probe.Locate() == 0) {
    // The qualified call is essential: the override would build another probe from this one and
    // recurse without end.
    probe.CFileSystemObject::GetVolumeName(string);
  } else if (!Empty(itsHFSPath)) {
    // When the item cannot be found, its stored colon path can still tell the volume it was on.
    CFileSystemObject volume;
    volume.SetToVolumeOfHFSPath(itsHFSPath);
    volume.GetName(string);
  }
}

// ---------------------------------------------------------------------------
// Fields

void XFolderInfo::Reset(int32_t role, int32_t kind) {
  itsRole = role;
  itsKind = kind;
  itsItemType = kItemUnknown;
  itsMiscFlag = 0;
  itsIsApplication = 0;
  itsCreatorCode = 0;
  ReleaseStrings();
  delete itsParentFolder;
  itsParentFolder = nullptr;
  ClearIcon();
}

void XFolderInfo::Refresh(bool withNames) {
  const ItemState state = StateOf(this);
  // For a missing item nothing is touched. Its stored paths in particular must stay, because they
  // are what a later search starts from.
  if (state.exists) RefreshExisting(state.folder, withNames);
}

void XFolderInfo::AdoptKeepingStoredPaths(CFileSystemObject* item) {
  xCFStringHandler* hfs = itsHFSPath;
  xCFStringHandler* posix = itsPOSIXPath;
  // The two strings are parked outside the record so that nothing set off by the base copy can
  // free or overwrite them. Whatever that copy stores is cleared before they return, or it would
  // leak.
  itsHFSPath = itsPOSIXPath = nullptr;
  CFileSystemObject::CopyFrom(item);
  ClearHFSPath();
  ClearPOSIXPath();
  itsHFSPath = hfs;
  itsPOSIXPath = posix;
}

// The caller must have made sure that the item exists and whether it is a folder; neither is
// checked again. knownPath is the item's POSIX path when the caller already has it, which saves
// building it for the stored path and the icon.
void XFolderInfo::RefreshExisting(bool folder, bool withNames, const std::string* knownPath) {
  if (folder)
    itsItemType = IsPackage() ? kItemPackage : kItemFolder;
  else
    itsItemType = kItemFile;
  if (withNames) StorePathsOfExisting(knownPath);
  LoadIconOfExisting(knownPath);
}

void XFolderInfo::SetCreatorCode(uint32_t code) {
  itsCreatorCode = code;
  itsIsApplication = 1;
}

void XFolderInfo::SetBundleIdentifier(const xCFStringHandler* identifier) {
  SetOwned(&itsBundleIdentifier, identifier);
  // The record counts as an application even when the identifier is empty. LocateBy then reaches
  // its registry step, but LookUpApplication finds nothing.
  itsIsApplication = 1;
}

void XFolderInfo::SetParentFolder(const CFileSystemObject* folder) {
  // The folder is copied, so the caller keeps its own. The old copy goes first, which means that
  // the argument must not be this record's own parent folder.
  delete itsParentFolder;
  itsParentFolder = folder != nullptr ? new CFileSystemObject(folder) : nullptr;
}

void XFolderInfo::SetItemName(const xCFStringHandler* name) { SetOwned(&itsItemName, name); }

void XFolderInfo::SetItemNameFromResource(int32_t listId, int32_t index) {
  xCFStringHandler name;
  // A list or index of 0 leaves the name empty, and SetItemName then removes the stored item name.
  if (listId != 0 && index != 0) name.SetResString(listId, index);
  SetItemName(&name);
}

void XFolderInfo::SetCustomName(const xCFStringHandler* name) { SetOwned(&itsCustomName, name); }

void XFolderInfo::GetShownName(xCFStringHandler* string) const {
  if (string == nullptr) return;
  if (!Empty(itsCustomName))
    string->Assign(itsCustomName);
  else
    GetName(string);
}

void XFolderInfo::GetShownNameForDisplay(xCFStringHandler* string) const {
  GetShownName(string);
  if (string != nullptr) string->ConvertPathSeparators(false);
}

void XFolderInfo::GetItemName(xCFStringHandler* string) const {
  if (string == nullptr) return;
  string->Clear();
  // The search for a name goes from the localized one over the display form to the last part of a
  // stored path. The last step names an item that the reference cannot: a stored
  // "/srv/Docs/Notes.txt" gives "Notes.txt".
  GetLocalizedName(string);
  if (string->IsEmpty()) GetNameForDisplay(string);
  if (!string->IsEmpty()) return;
  if (!Empty(itsPOSIXPath))
    string->SetCFString(host::UnicodeString::FromUTF8(LastComponent(UTF8(itsPOSIXPath), '/')));
  else if (!Empty(itsHFSPath))
    string->SetCFString(host::UnicodeString::FromUTF8(LastComponent(UTF8(itsHFSPath), ':')));
}

void XFolderInfo::ClearHFSPath() {
  delete itsHFSPath;
  itsHFSPath = nullptr;
}

void XFolderInfo::ClearPOSIXPath() {
  delete itsPOSIXPath;
  itsPOSIXPath = nullptr;
}

void XFolderInfo::SetHFSPath(const xCFStringHandler* path) { SetOwned(&itsHFSPath, path); }

void XFolderInfo::SetPOSIXPath(const xCFStringHandler* path) { SetOwned(&itsPOSIXPath, path); }

void XFolderInfo::StoreCurrentPaths() {
  // Cleared before the check, so a missing item ends up without stored paths. Refresh differs
  // here: it leaves them as they were.
  ClearHFSPath();
  ClearPOSIXPath();
  if (!Exists()) return;
  StorePathsOfExisting();
}

void XFolderInfo::StorePathsOfExisting(const std::string* knownPath) {
  xCFStringHandler colon;
  // The folder and the name read in place (what CopyParentURL and GetName
  // would copy).
  if (!itsIsVolume && !itsParentRef.empty() && itsName != nullptr)
    ColonPathInFolder(itsParentRef, itsName->GetCFString(), &colon);
  else
    ColonPathOfExisting(this, &colon);
  SetOwned(&itsHFSPath, &colon);
  // A known path is passed when itsPOSIXPath already holds that text, so writing it again would be
  // wasted work.
  if (knownPath != nullptr && !Empty(itsPOSIXPath)) return;
  SetOwnedUTF8(&itsPOSIXPath, PathOf(this));
}

ErrorCode XFolderInfo::GetStoredPath(xCFStringHandler* string, bool locateFirst, bool convert) {
  if (string == nullptr) return -1;
  string->Clear();
  // With locateFirst an item that cannot be found gives -1 even if a path is stored for it.
  if (locateFirst && Locate() != 0) return -1;
  // The POSIX path wins over the colon path, and convert affects only the latter.
  if (!Empty(itsPOSIXPath)) {
    string->Assign(itsPOSIXPath);
  } else if (!Empty(itsHFSPath)) {
    string->Assign(itsHFSPath);
    if (convert) string->ConvertPathSeparators(false);
  }
  return string->IsEmpty() ? -1 : 0;
}

ErrorCode XFolderInfo::GetStoredPOSIXPath(xCFStringHandler* string) const {
  // A null string is allowed and merely asks whether a POSIX path is stored.
  if (Empty(itsPOSIXPath)) return -1;
  if (string != nullptr) string->Assign(itsPOSIXPath);
  return 0;
}

// ---------------------------------------------------------------------------
// Copying and comparing

void XFolderInfo::Assign(const XFolderInfo* other, bool withIcon) {
  if (other == this) return;
  if (other == nullptr) {
    Clear();
    return;
  }
  // Locating may re-point the other record: it is the caller's record, and
  // the design lets it follow its item.
  const_cast<XFolderInfo*>(other)->Locate();
  // The reference is copied before the fields below, so the other record's stored paths replace
  // anything this copy has written.
  CFileSystemObject::CopyFrom(other);
  itsItemType = other->itsItemType;
  itsMiscFlag = other->itsMiscFlag;
  itsIsApplication = other->itsIsApplication;
  itsCreatorCode = other->itsCreatorCode;
  SetOwned(&itsBundleIdentifier, other->itsBundleIdentifier);
  SetOwned(&itsCustomName, other->itsCustomName);
  SetOwned(&itsItemName, other->itsItemName);
  SetParentFolder(other->itsParentFolder);
  SetOwned(&itsHFSPath, other->itsHFSPath);
  SetOwned(&itsPOSIXPath, other->itsPOSIXPath);
  // Has to come after the paths, the parent folder and the identifier are in place, because the
  // search works with them.
  Locate();
  if (withIcon && Exists()) LoadIcon();
}

void XFolderInfo::CopyFrom(const XFolderInfo* other) {
  // A null other clears this record but keeps its role and kind.
  Assign(other, true);
  if (other != nullptr) {
    itsRole = other->itsRole;
    itsKind = other->itsKind;
  }
}

bool XFolderInfo::Differs(XFolderInfo* other, bool skipLocate, bool pathsOnly) {
  if (other == nullptr) return true;
  // Unless skipLocate is set, both records may be re-pointed by the comparison. Role, kind, item
  // type and custom name do not count as differences.
  if (!skipLocate) {
    LocateAnyExisting();
    other->LocateAnyExisting();
  }
  if (PathOf(this) != PathOf(other)) return true;
  if (itsMiscFlag != other->itsMiscFlag || itsIsApplication != other->itsIsApplication ||
      itsCreatorCode != other->itsCreatorCode)
    return true;
  if (UTF8(itsBundleIdentifier) != UTF8(other->itsBundleIdentifier)) return true;
  if (UTF8(itsHFSPath) != UTF8(other->itsHFSPath)) return true;
  // With pathsOnly the item name and the parent folder are left out, which is how
  // FindFolderInfoIndex compares.
  if (pathsOnly) return false;
  if (UTF8(itsItemName) != UTF8(other->itsItemName)) return true;
  const std::string a = itsParentFolder != nullptr ? PathOf(itsParentFolder) : std::string();
  const std::string b = other->itsParentFolder != nullptr ? PathOf(other->itsParentFolder) : std::string();
  // No parent folder and a parent without a path both give empty text; the second test tells these
  // two apart.
  return a != b || (itsParentFolder == nullptr) != (other->itsParentFolder == nullptr);
}

int XFolderInfo::CompareForSort(XFolderInfo* other, int32_t sortKind) {
  if (other == nullptr) return 0;
  xCFStringHandler a, b;
  // For the two path orders a stored path is preferred to the live one, so an item that is gone
  // still sorts by where it was. An unknown sort kind gives 0, as does a null other, and the two
  // then count as equal.
  switch (sortKind) {
    case kSortByFileName:
      GetName(&a);
      other->GetName(&b);
      break;
    case kSortByPOSIXPath:
      if (!Empty(itsPOSIXPath)) a.Assign(itsPOSIXPath); else GetPOSIXPath(&a, false);
      if (!Empty(other->itsPOSIXPath)) b.Assign(other->itsPOSIXPath); else other->GetPOSIXPath(&b, false);
      break;
    case kSortByHFSPath:
      if (!Empty(itsHFSPath)) a.Assign(itsHFSPath); else GetHFSPath(&a);
      if (!Empty(other->itsHFSPath)) b.Assign(other->itsHFSPath); else other->GetHFSPath(&b);
      break;
    case kSortByStoredPath:
      GetStoredPath(&a, false, true);
      other->GetStoredPath(&b, false, true);
      break;
    default:
      return 0;
  }
  return a.Compare(&b, kLooseCompareOptions);
}

// ---------------------------------------------------------------------------
// Finding the item

bool XFolderInfo::IsAcceptableItem(const CFileSystemObject* item, int32_t mode) const {
  const ItemState state = StateOf(item);
  return state.exists && IsAcceptableState(item, state.folder, mode);
}

bool XFolderInfo::IsAcceptableState(const CFileSystemObject* item, bool folder, int32_t mode) const {
  if (mode == kLocateAnyExisting) return true;
  // A package is a folder on disk but passes as a file here. It also passes for the folder role,
  // which looks at nothing but the folder flag; a role that is neither takes whatever exists.
  if (itsRole == kFolderInfoFile) return !folder || item->IsPackage();
  if (itsRole == kFolderInfoFolder) return folder;
  return true;
}

bool XFolderInfo::LookUpApplication(CFileSystemObject* candidate) const {
  // A creator code names nothing on this desktop: only the entry id.
  if (Empty(itsBundleIdentifier)) return false;
  const std::string file = host::FindDesktopApplication(UTF8(itsBundleIdentifier));
  return !file.empty() && candidate->SetFromPOSIXPath(file.c_str()) == 0;
}

// Each source is tried on a candidate kept apart from the record, and the first acceptable one is
// adopted. If none is found the result is -1 and the reference and stored paths stay as they were,
// though with create set a folder or file may have been made on the way.
ErrorCode XFolderInfo::LocateBy(int32_t mode, bool create) {
  // A reference that still leads to an acceptable item ends the search before a stored path is
  // read.
  if (IsAcceptableItem(this, mode)) return 0;
  CFileSystemObject candidate;
  bool found = false;
  // 1. The stored POSIX path. A file (not a folder, which may be a mount
  // root) is taken from one look at it: the reference the path makes is its
  // folder and its name.
  bool knownFile = false;
  std::string stored, normalised;
  // The stored path itself when it is normal already (most are).
  const std::string* pathOf = &stored;
  xCFStringHandler name;
  std::string parent;
  if (!Empty(itsPOSIXPath)) {
    stored = UTF8(itsPOSIXPath);
    if (!fsposix::IsNormalPath(stored)) {
      normalised = fsposix::NormalisePath(stored);
      pathOf = &normalised;
    }
    const std::string& path = *pathOf;
    const ItemState state = StateOfPath(path);
    parent = fsposix::ParentPath(path);
    // Folders, items without a parent and anything directly in /Volumes take the general route
    // through SetFromPOSIXPath further down.
    if (state.exists && !state.folder && !parent.empty() && parent != "/Volumes") {
      name.SetCFString(host::UnicodeString::FromUTF8(fsposix::LastComponent(path)));
      if (itsKind == kFolderInfoFixedPaths) {
        candidate.SetFromURL(parent, &name);
        knownFile = IsAcceptableState(&candidate, false, mode);
        // A record with fixed paths takes the item only if its path equals the stored text itself,
        // not the normalised form. knownFile can therefore be true while found stays false.
        found = knownFile && PathOf(&candidate) == stored;
      } else {
        // Set straight from the folder and the name below (as the candidate
        // would be): only the role decides, the item being no folder.
        knownFile = found = IsAcceptableState(this, false, mode);
      }
    } else if (candidate.SetFromPOSIXPath(stored.c_str()) == 0 && IsAcceptableItem(&candidate, mode)) {
      found = itsKind != kFolderInfoFixedPaths || PathOf(&candidate) == stored;
    }
  }
  // Both flags are needed: after a failed comparison of fixed paths knownFile is still true, and
  // the search must go on with the colon path.
  if (found && knownFile) {
    if (itsKind == kFolderInfoFixedPaths) {
      // The reference follows the item; the stored paths stay as they were.
      AdoptKeepingStoredPaths(&candidate);
      RefreshExisting(false, false);
    } else {
      // The stored POSIX path is the item's own when it was normalised
      // already: it stays, the rest is refreshed.
      xCFStringHandler* posix = *pathOf == stored ? itsPOSIXPath : nullptr;
      // Detached so that SetToItemInFolder cannot free or replace it. It is put back before the
      // refresh, which sees it filled and leaves it alone.
      if (posix != nullptr) itsPOSIXPath = nullptr;
      // The text of parent is given away here and must not be read afterwards.
      SetToItemInFolder(std::move(parent), &name);
      ClearPOSIXPath();
      itsPOSIXPath = posix;
      RefreshExisting(false, true, posix != nullptr ? pathOf : nullptr);
    }
    return 0;
  }
  // 2. The stored colon-separated path.
  if (!found && !Empty(itsHFSPath)) {
    // Reached when there is no POSIX path, when it leads to nothing acceptable, or when it fails
    // the test for fixed paths.
    candidate.SetFromHFSPath(itsHFSPath, 0);
    if (IsAcceptableItem(&candidate, mode))
      found = itsKind != kFolderInfoFixedPaths || IsEqualPath(HFSPathOf(&candidate), itsHFSPath);
  }
  // 3. The parent folder and the item's name.
  if (!found && itsParentFolder != nullptr && !Empty(itsItemName)) {
    if (create && !itsParentFolder->Exists()) itsParentFolder->CreateFolder();
    if (itsParentFolder->Exists()) {
      candidate.SetToChildOf(itsParentFolder, itsItemName);
      // The role decides what is made: a folder, or an empty file unless the record is an
      // application, which an empty file could not stand for. With another role nothing is made,
      // and a missing item fails the test below.
      if (create && !candidate.Exists()) {
        if (itsRole == kFolderInfoFolder)
          candidate.CreateFolder();
        else if (itsRole == kFolderInfoFile && !itsIsApplication)
          candidate.CreateEmptyFile();
      }
      found = IsAcceptableItem(&candidate, mode);
    }
  }
  // 4. An application through the desktop's registry.
  if (!found && itsIsApplication) found = LookUpApplication(&candidate) && IsAcceptableItem(&candidate, mode);
  if (!found || !candidate.Exists()) return -1;
  if (itsKind == kFolderInfoFixedPaths) {
    // The reference follows the item; the stored paths stay as they were.
    AdoptKeepingStoredPaths(&candidate);
    // False keeps the stored paths; only the item type and the icon are brought up to date.
    Refresh(false);
  } else {
    // The candidate is a plain CFileSystemObject, so this picks the overload that refreshes type,
    // paths and icon from the new item and leaves role and kind alone.
    CopyFrom(&candidate);
  }
  return 0;
}

bool XFolderInfo::FindDefaultApplication(const xCFStringHandler* extension, bool) {
  // Cleared up front, so that an extension without a known application does not leave the previous
  // one in the record.
  Clear();
  if (Empty(extension)) return false;
  const std::string file = host::FindDefaultApplicationForExtension(UTF8(extension));
  if (file.empty()) return false;
  SetFromPOSIXPath(file.c_str());
  if (!Exists()) return false;
  itsIsApplication = 1;
  return true;
}

ErrorCode XFolderInfo::OpenFileInApplication(const CFileSystemObject* file) {
  // The result 1 means that no attempt was made, 0 that the file was opened, and -1 that both this
  // application and the default one failed.
  if (file == nullptr || Locate() != 0 || !file->Exists()) return 1;
  const std::string path = PathOf(file);
  const std::string application = PathOf(this);
  // The suffix has 8 characters. The size test comes first because compare throws when its start
  // lies beyond the end, and size() - 8 would wrap around for a shorter path.
  const bool entry = application.size() > 8 && application.compare(application.size() - 8, 8, ".desktop") == 0;
  const int opened = entry ? host::OpenFileWithDesktopEntry(path, application)
                           : host::OpenFileWithApplication(path, application);
  if (opened == 0) return 0;
  // Failing that, the file's own default application.
  return host::OpenFileWithDefaultApplication(path) == 0 ? 0 : -1;
}

int32_t XFolderInfo::GetBundleVersion() { return -1; }

bool XFolderInfo::LocateApplication() {
  const std::string path = PathOf(this);
  if (path.empty() || !Exists()) return false;
  const std::string suffix = ".desktop";
  if (path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    xCFStringHandler id;
    // The identifier is the entry's file name with its suffix:
    // "/usr/share/applications/editor.desktop" gives "editor.desktop". LookUpApplication later
    // hands this text to the desktop's registry.
    id.SetCFString(host::UnicodeString::FromUTF8(LastComponent(path, '/')));
    SetBundleIdentifier(&id);
    return true;
  }
  if (IsApplication()) {
    // No identifier is set on this branch, so the registry step of LocateBy gains nothing new and
    // the program is found again by its paths.
    itsIsApplication = 1;
    return true;
  }
  return false;
}

void XFolderInfo::GetDisplayText(xCFStringHandler* string) {
  if (string == nullptr) return;
  string->Clear();
  if (!Empty(itsCustomName)) {
    string->Assign(itsCustomName);
  } else {
    GetItemName(string);
  }
  xCFStringHandler stored;
  if (GetStoredPath(&stored, false, true) != 0) return;
  std::string folder = UTF8(&stored);
  const size_t at = folder.rfind('/');
  // The stored path "/data/Docs/a.txt" leaves "/data/Docs", and the text becomes "a.txt
  // (/data/Docs)". For "/a.txt" the slash is at 0, the folder stays empty and the name stands
  // alone.
  folder = at == std::string::npos || at == 0 ? std::string() : folder.substr(0, at);
  if (string->IsEmpty() || folder.empty()) return;
  string->AppendCString(" (");
  string->AppendCFString(host::UnicodeString::FromUTF8(folder));
  string->AppendCString(")");
}

void XFolderInfo::GetIdentifierText(xCFStringHandler* string) {
  if (string == nullptr) return;
  string->Clear();
  if (itsIsApplication && !Empty(itsBundleIdentifier)) {
    string->Assign(itsBundleIdentifier);
    return;
  }
  GetStoredPath(string, false, true);
}

int32_t XFolderInfo::GetWriteProtection() {
  // Three answers are possible: -1 when the item is not found, 1 when it is locked or on a
  // read-only volume, and 0 otherwise.
  if (Locate() != 0) return -1;
  return IsVolumeReadOnly() || IsLocked() ? 1 : 0;
}

ErrorCode XFolderInfo::LocateOrCreateFolder() {
  if (Locate() == 0) return 0;
  return CreateFolder();
}

bool XFolderInfo::FindAliasTargetInPackage(CFileSystemObject*) { return false; }

ErrorCode XFolderInfo::CopyIntoFolder(const CFileSystemObject* folder) {
  return CopyInto(folder, itsCustomName, false);
}

ErrorCode XFolderInfo::ApplyCustomName() {
  if (Empty(itsCustomName)) return 0;
  const ErrorCode result = Exists() ? Rename(itsCustomName) : ErrorCode(-1);
  // The custom name is dropped even if the rename failed or the item is missing, so a second call
  // has nothing left to do and returns 0.
  SetCustomName(nullptr);
  return result;
}

// ---------------------------------------------------------------------------
// Icon

void XFolderInfo::ClearIcon() {
  delete itsIcon;
  itsIcon = nullptr;
}

void XFolderInfo::LoadIcon() {
  ClearIcon();
  if (!Exists()) return;
  LoadIconOfExisting();
}

void XFolderInfo::LoadIconOfExisting(const std::string* knownPath) {
  ClearIcon();
  host::Image image;
  if (knownPath == nullptr) {
    GetIcon(&image);
  } else if (host::Platform* platform = host::GetPlatform()) {
    // What GetIcon asks, with the path already at hand.
    image = platform->LoadFileIcon(*knownPath, 16);
  }
  // An empty image leaves itsIcon null instead of wrapping it, which is what sends DrawIcon to the
  // generic icon.
  if (!image) return;
  itsIcon = new Icon;
  itsIcon->image = image;
}

void XFolderInfo::DrawIcon(host::GraphicsContext* context, const host::Rect& rect) {
  if (context == nullptr) return;
  if (itsIcon == nullptr) {
    DrawGenericIcon(context, rect);
    return;
  }
  context->DrawImage(itsIcon->image, rect);
}

void XFolderInfo::DrawGenericIcon(host::GraphicsContext* context, const host::Rect& rect) {
  // If the application, the cached image, its variant or the picture is missing, nothing is drawn.
  if (context == nullptr || gApplication == nullptr) return;
  XCachedCGImage* image = gApplication->GetCachedImage(kGenericIconImage);
  if (image == nullptr) return;
  XNSImageRef variant = image->GetVariant(0);
  if (variant == nullptr) return;
  const host::Image picture = variant->BestRepresentation(1.0);
  if (picture) context->DrawImage(picture, rect);
}

// ---------------------------------------------------------------------------
// Stored form

void XFolderInfo::CopyRecordData(FolderInfoRecord* record) {
  if (record == nullptr) return;
  record->itemType = itsItemType;
  record->miscFlag = itsMiscFlag;
  if (record->hfsPathString == nullptr) record->hfsPathString = new xCFStringHandler();
  if (record->posixPathString == nullptr) record->posixPathString = new xCFStringHandler();
  // Old content is removed first so that a record can be filled repeatedly. Each path is then
  // stored twice, as a string and as a block of UTF-8 bytes, and a path that this object lacks
  // stays empty in both forms.
  record->hfsPathString->Clear();
  record->posixPathString->Clear();
  DisposeBlock(record->fullPath);
  DisposeBlock(record->posixPath);
  DisposeBlock(record->fullName);
  record->fullPath = record->posixPath = record->fullName = nullptr;
  if (!Empty(itsHFSPath)) {
    record->hfsPathString->Assign(itsHFSPath);
    record->fullPath = BlockOf(UTF8(itsHFSPath));
  }
  if (!Empty(itsPOSIXPath)) {
    record->posixPathString->Assign(itsPOSIXPath);
    record->posixPath = BlockOf(UTF8(itsPOSIXPath));
  }
  UniName255 name;
  // If the name cannot be read, the record keeps the name it had before the call.
  if (GetNameUniChars(&name) == 0) record->name = name;
}

void XFolderInfo::UpdateFromRecord(const FolderInfoRecord* record) {
  Clear();
  if (record == nullptr) return;
  itsItemType = record->itemType;
  itsMiscFlag = record->miscFlag;
  xCFStringHandler hfs;
  // The Unicode string comes first, then the bytes of the full path, and the bytes of the full
  // name only if those are missing or cannot be decoded.
  if (!Empty(record->hfsPathString))
    hfs.Assign(record->hfsPathString);
  else if (!DecodeBlock(record->fullPath, &hfs))
    DecodeBlock(record->fullName, &hfs);
  SetHFSPath(&hfs);
  xCFStringHandler posix;
  if (!Empty(record->posixPathString))
    posix.Assign(record->posixPathString);
  else
    DecodeBlock(record->posixPath, &posix);
  SetPOSIXPath(&posix);
  // No search is made here: the record now has its stored fields, and ReadFolderInfoRecord calls
  // LocateStored to find the item.
  if (record->name.length > 0) SetNameUniChars(&record->name);
}

// ---------------------------------------------------------------------------
// The settings text's record block

namespace {

void WriteBytesKey(XFileReader* writer, const char* lengthKey, const char* key, SizedBlock bytes) {
  if (bytes == nullptr) return;
  const int64_t n = GetBlockSize(bytes);
  // A block of more than 2048 bytes is left out together with both keys; such a path is then
  // carried by its Unicode key alone.
  if (n <= 0 || n > kMaxPathBytes) return;
  writer->WriteText(lengthKey, kCR, 0);
  writer->WriteNumber(' ', 0, 0, double(n));
  writer->WriteText(key, kCR, 0);
  writer->WriteBytesAsPSString(bytes, n);
}

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

}  // namespace

// The buffer must hold kTokenLimit + 1 characters, as the callers declare it. False means an empty
// token, which the reading loops treat as the end of the input.
bool ReadSettingsToken(XFileReader* reader, char* token) {
  int length = 0;
  reader->ReadTokenCounted(token, 0, &length);
  return length > 0;
}

ErrorCode WriteFolderInfoRecord(XFileReader* writer, XFolderInfo* info, int32_t force) {
  if (writer == nullptr || info == nullptr) return 0;
  // Without force a record whose item is not found is skipped, and this still counts as success.
  // With force it is written from its stored fields without a search.
  if (force == 0 && info->Locate() != 0) return 0;
  FolderInfoRecord record;
  InitFolderInfoRecord(&record);
  try {
    info->CopyRecordData(&record);
    writer->WriteText("%FolderInfoBegin", kCR, 0);
    // The key texts, spelling included, are the stored format. ReadFolderInfoRecord compares the
    // path keys letter by letter and passes over the length keys and their numbers as unknown
    // tokens.
    WriteBytesKey(writer, "%FullPathLenght:", "%FullPath:", record.fullPath);
    writer->WriteUnicodeKey("%FullPathUnicode:", record.hfsPathString);
    WriteBytesKey(writer, "%POSIXPathLenght:", "%POSIXPath:", record.posixPath);
    writer->WriteUnicodeKey("%POSIXPathUnicode:", record.posixPathString);
    if (record.name.length > 0) {
      writer->WriteText("%UnicodeName:", kCR, 0);
      writer->WriteUnicodeHex(record.name.length, record.name.unicode, true);
    }
    if (record.itemType != 0) {
      writer->WriteText("%ActualFileFolderType:", kCR, 0);
      writer->WriteNumber(' ', 0, 0, record.itemType);
    }
    if (record.miscFlag != 0) {
      writer->WriteText("%MiscOrInActiveFlag:", kCR, 0);
      writer->WriteNumber(' ', 0, 0, record.miscFlag);
    }
    writer->WriteText("%FolderInfoEnd", kCR, kCR);
  } catch (...) {
    // The record holds plain pointers that nothing frees by itself, so they must go before the
    // exception travels on.
    FreeFolderInfoRecord(&record);
    throw;
  }
  FreeFolderInfoRecord(&record);
  return 0;
}

ErrorCode ReadFolderInfoRecord(XFileReader* reader, XFolderInfo* info, bool startsHere) {
  if (reader == nullptr || info == nullptr) return -1;
  char token[XFileReader::kTokenLimit + 1];
  // With startsHere the caller has already consumed "%FolderInfoBegin", as ReadFolderInfoList
  // does; searching for it again would skip to the next block.
  if (!startsHere) {
    for (;;) {
      if (!ReadSettingsToken(reader, token) || Is(token, "%%EOF")) return 1;
      if (Is(token, "%FolderInfoBegin")) break;
    }
  }
  FolderInfoRecord record;
  InitFolderInfoRecord(&record);
  // Stays 1 if the input or "%%EOF" comes before the end key. The end key makes it 0, and an
  // exception makes it -1.
  ErrorCode result = 1;
  try {
    while (ReadSettingsToken(reader, token)) {
      if (Is(token, "%FolderInfoEnd")) {
        result = 0;
        break;
      }
      if (Is(token, "%%EOF")) break;
      if (Is(token, "%UnicodeName:")) {
        xCFStringHandler name;
        reader->ReadUnicodeValue(&name, 0);
        const host::UnicodeString& text = name.GetCFString();
        ClearUniName255(&record.name);
        // The name is cut to 255 units: one of 300 keeps its first 255, copied as 510 bytes.
        const int32_t n = text.Length() < 255 ? text.Length() : 255;
        if (n > 0) std::memcpy(record.name.unicode, text.Units(), size_t(n) * 2);
        record.name.length = uint16_t(n);
      } else if (Is(token, "%FullName:")) {
        reader->ReadValueToBlock(&record.fullName);
      } else if (Is(token, "%FullPath:")) {
        reader->ReadValueToBlock(&record.fullPath);
      } else if (Is(token, "%POSIXPath:")) {
        reader->ReadValueToBlock(&record.posixPath);
      } else if (Is(token, "%FullPathUnicode:")) {
        reader->ReadUnicodeValue(record.hfsPathString, 0);
      } else if (Is(token, "%POSIXPathUnicode:")) {
        reader->ReadUnicodeValue(record.posixPathString, 0);
      } else if (Is(token, "%ActualFileFolderType:")) {
        record.itemType = reader->ReadInt(0);
      } else if (Is(token, "%MiscOrInActiveFlag:")) {
        record.miscFlag = reader->ReadInt(0);
      } else if (Is(token, "%FSSpec.name:")) {
        reader->ReadValueToBlock(nullptr);
      }
      // "%BookmarkDataLenght:" and "%BookmarkData:" with their values (a
      // number, one run of hexadecimal digits) are skipped as unknown.
    }
    // The values are gathered in the local record and handed over only after the end key, so a
    // block that is cut off leaves info unchanged.
    if (result == 0) {
      info->UpdateFromRecord(&record);
      info->LocateStored();
    }
  } catch (...) {
    // Malformed data (a count beyond the bytes present) ends the block.
    result = -1;
  }
  FreeFolderInfoRecord(&record);
  return result;
}

// ---------------------------------------------------------------------------
// Lists

int32_t FindFolderInfoIndex(XFolderInfo* record, CPtrArray<XFolderInfo>* list) {
  // Positions count from 1, which frees 0 for "not found". Each comparison may locate and re-point
  // both records, so a search can alter items of the list.
  if (record == nullptr || list == nullptr) return 0;
  for (int32_t i = 1; i <= list->GetCount(); ++i)
    if (XFolderInfo* item = list->GetItem(i); item != nullptr && !record->Differs(item, false, true)) return i;
  return 0;
}

int32_t FindIndexByKey(const CFileSystemObject* key, CPtrArray<XFolderInfo>* list) {
  if (key == nullptr || list == nullptr) return 0;
  const std::string path = PathOf(key);
  // An empty key would match the first item that has no path.
  if (path.empty()) return 0;
  for (int32_t i = 1; i <= list->GetCount(); ++i)
    if (XFolderInfo* item = list->GetItem(i); item != nullptr && PathOf(item) == path) return i;
  return 0;
}

XFolderInfo* FindItemByKey(const CFileSystemObject* key, CPtrArray<XFolderInfo>* list) {
  const int32_t index = FindIndexByKey(key, list);
  return index > 0 ? list->GetItem(index) : nullptr;
}

void MakeUniqueFolderInfoName(XFolderInfo* record, CPtrArray<XFolderInfo>* list, bool splitExtension) {
  if (record == nullptr) return;
  xCFStringHandler base, extension;
  record->GetName(&base);
  if (splitExtension) {
    xCFStringHandler separator;
    separator.SetResString(kStrListSeparators, 14);
    const std::string text = UTF8(&base);
    const std::string dot = UTF8(&separator);
    const size_t at = dot.empty() ? std::string::npos : text.rfind(dot);
    // The split is at the last separator: if that is ".", "a.tar.gz" becomes "a.tar" and ".gz".
    // One at position 0 does not count, so ".profile" stays whole.
    if (at != std::string::npos && at > 0) {
      extension.SetCFString(host::UnicodeString::FromUTF8(text.substr(at)));
      base.SetCFString(host::UnicodeString::FromUTF8(text.substr(0, at)));
    }
  }
  xCFStringHandler candidate(&base);
  candidate.Append(&extension);
  int32_t counter = 0;
  bool clash = true;
  // After a clash the whole list is searched again, because the new candidate may equal an item
  // already passed. If "Notes.txt" and its form numbered 1 are both taken, the second round ends
  // with the number 2 and a third confirms it.
  while (clash && list != nullptr) {
    clash = false;
    for (int32_t i = 1; i <= list->GetCount(); ++i) {
      XFolderInfo* item = list->GetItem(i);
      // The record itself may be in the list and would otherwise clash with its own name.
      if (item == nullptr || item == record) continue;
      xCFStringHandler shown;
      item->GetShownName(&shown);
      if (shown.IsEqualTo(&candidate)) {
        ++counter;
        // Starts from the base again, so that the numbers of earlier rounds do not pile up in the
        // name.
        candidate.Assign(&base);
        candidate.AppendResString(kStrListSeparators, 5);
        candidate.AppendNumber(0, false, counter);
        candidate.Append(&extension);
        clash = true;
        break;
      }
    }
  }
  // Set even when there was no clash. The file keeps its name on disk until ApplyCustomName is
  // called.
  record->SetCustomName(&candidate);
}

ErrorCode WriteFolderInfoList(XFileReader* writer, CPtrArray<XFolderInfo>* list, int32_t force,
                              const char* beginKey, const char* endKey) {
  if (writer == nullptr || beginKey == nullptr || endKey == nullptr) return 0;
  // Both keys are written even for a null or empty list, so that ReadFolderInfoList finds the pair
  // and empties its list.
  writer->WriteText(beginKey, kCR, 0);
  ErrorCode result = 0;
  if (list != nullptr)
    for (int32_t i = 1; i <= list->GetCount(); ++i) result = WriteFolderInfoRecord(writer, list->GetItem(i), force);
  writer->WriteText(endKey, kCR, 0);
  return result;
}

ErrorCode ReadFolderInfoList(XFileReader* reader, bool startsHere, CPtrArray<XFolderInfo>* list,
                             const char* beginKey, const char* endKey, int32_t kind, int32_t role) {
  if (reader == nullptr || beginKey == nullptr || endKey == nullptr) return 1;
  char token[XFileReader::kTokenLimit + 1];
  if (!startsHere) {
    for (;;) {
      if (!ReadSettingsToken(reader, token) || Is(token, "%%EOF")) return 1;
      if (Is(token, beginKey)) break;
    }
  }
  // The old items go only once the start of the list is reached; input without the begin key
  // leaves them in place.
  if (list != nullptr) list->DeleteAll();
  for (;;) {
    if (!ReadSettingsToken(reader, token) || Is(token, "%%EOF")) return 1;
    if (Is(token, endKey)) return 0;
    if (!Is(token, "%FolderInfoBegin")) continue;
    auto* record = new XFolderInfo(role, kind);
    const ErrorCode result = ReadFolderInfoRecord(reader, record, true);
    // A bad record ends the reading with its result, and the records appended before it stay in
    // the list.
    if (result != 0) {
      delete record;
      return result;
    }
    // The list takes over the new record. Without a list the blocks are still read, which moves
    // the reader past them to the end key.
    if (list != nullptr)
      list->Append(record);
    else
      delete record;
  }
}
