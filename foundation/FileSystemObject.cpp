/*
 * Holds a reference to a file, folder or volume and answers questions about it. The reference
 * takes one of two forms: a volume keeps its mount path, and anything else keeps its folder's path
 * plus a name. SetFromURL decides between the forms, and CopyURL turns either back into a path.
 * Properties are read from the disk through that path at each call, so an object may name an item
 * that does not exist, and its answers follow changes on the disk. Setters that take another
 * object or a name copy what they need before clearing, because the argument may belong to the
 * object being set.
 */
#include "foundation/FileSystemObject.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/FileSystemObjectPosix.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "host/FileThumbnail.h"
#include "host/Graphics.h"
#include "host/Platform.h"
#include "host/SpecialFolders.h"

SPIRELLE_REGISTER_CLASS(CFileSystemObject)

namespace {

using namespace fsposix;

// Extended attribute holding a file's four-character type code.
constexpr const char kTypeCodeAttribute[] = "user.spirelle.typecode";

// Resource string of the application extension (a folder ending in it is an application).
constexpr int32_t kAppExtensionList = 3008;
constexpr int32_t kAppExtensionIndex = 1;

// Packs four characters with the first in the top byte, the same order GetHFSType uses, so the two
// can be compared directly: "APPL" becomes 0x4150504C. The array length of 5 counts the
// terminating zero, so a literal of another length does not compile.
constexpr uint32_t FourChars(const char (&text)[5]) {
  return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
         (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

std::string ToUTF8(const xCFStringHandler* string) {
  return string == nullptr ? std::string() : string->GetCFString().ToUTF8();
}

void SetFromUTF8(xCFStringHandler* string, const std::string& text) {
  string->Clear();
  if (!text.empty()) string->SetTextBytes(text.data(), static_cast<int32_t>(text.size()));
}

// Describes a symbolic link itself, not its target, and does not trigger an automount. Success
// does not mean that every requested field was filled in: callers must also test stx_mask.
bool StatxOf(const std::string& path, unsigned int mask, struct statx* sx) {
  return !path.empty() &&
         statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, sx) == 0;
}

// Dates before the kUnixTo2001 offset come out negative. The fraction of a second is kept:
// 500,000,000 ns adds 0.5.
double ToAbsoluteTime(const statx_timestamp& t) {
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9 - kUnixTo2001;
}

// The root folder "Volumes": an item directly inside it is a volume.
bool IsVolumesFolder(const std::string& path) { return path == "/Volumes"; }

}  // namespace

// ---------------------------------------------------------------------------
// Construction, identity, copying and comparison

CFileSystemObject::CFileSystemObject() : itsName(new xCFStringHandler()) {}

CFileSystemObject::CFileSystemObject(const CFileSystemObject* other) : itsName(new xCFStringHandler()) {
  CopyFrom(other);
}

CFileSystemObject::CFileSystemObject(const CFileSystemObject& other) : itsName(new xCFStringHandler()) {
  CopyFrom(&other);
}

CFileSystemObject& CFileSystemObject::operator=(const CFileSystemObject& other) {
  if (this != &other) CopyFrom(&other);
  return *this;
}

CFileSystemObject::~CFileSystemObject() {
  // Not virtual dispatch on purpose: subclasses are gone by now.
  CFileSystemObject::Clear();
  // Must come after Clear, which still uses the string.
  delete itsName;
}

// Empties the name but keeps its string object. Changed is not called here; setters that announce
// a change do so once the new value is in place.
void CFileSystemObject::Clear() {
  if (itsName != nullptr && !itsName->IsEmpty()) itsName->Clear();
  itsIsVolume = 0;
  itsVolumeRef.clear();
  itsParentRef.clear();
}

// A name alone makes the object non-empty, even with no folder behind it. SetToVolumeOfHFSPath
// leaves an object in that state for a volume that is not mounted, so non-empty does not imply
// that a path can be built.
bool CFileSystemObject::IsEmpty() const {
  const bool noName = itsName == nullptr || itsName->IsEmpty();
  return noName && (itsIsVolume ? itsVolumeRef.empty() : itsParentRef.empty());
}

void CFileSystemObject::Changed() {}

// The self test has to come before Clear, which would otherwise wipe the source. A null source
// leaves the object empty.
void CFileSystemObject::CopyFrom(const CFileSystemObject* other) {
  if (other == this) return;
  Clear();
  if (other == nullptr) return;
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->Assign(other->itsName);
  itsIsVolume = other->itsIsVolume;
  itsVolumeRef = other->itsVolumeRef;
  itsParentRef = other->itsParentRef;
}

// Compares path texts without requiring the items to exist, so a link and its target differ. Two
// objects that yield no path count as equal, whatever names they hold; one with a path and one
// without differ.
bool CFileSystemObject::DiffersFrom(const CFileSystemObject* other) const {
  if (other == nullptr) return true;
  xCFStringHandler mine, theirs;
  const bool hasMine = GetPOSIXPath(&mine, false) == 0 && !mine.IsEmpty();
  const bool hasTheirs = other->GetPOSIXPath(&theirs, false) == 0 && !theirs.IsEmpty();
  if (!hasMine && !hasTheirs) return false;
  if (hasMine && hasTheirs) return !mine.IsEqualTo(&theirs);
  return true;
}

bool CFileSystemObject::NameDiffersFrom(const CFileSystemObject* other) const {
  if (other == nullptr) return true;
  return !itsName->IsEqualTo(other->itsName);
}

bool CFileSystemObject::NameDiffersFromString(const xCFStringHandler* string) const {
  return itsName->Compare(string, kLooseCompareOptions) != 0;
}

// Returns 0, the result for equal items, also when there is no other object or the kind is
// unknown. An object without a POSIX path takes part as an empty string.
int CFileSystemObject::CompareBy(const CFileSystemObject* other, int32_t kind) const {
  if (other == nullptr) return 0;
  switch (kind) {
    case kCompareByName:
      return itsName->Compare(other->itsName, kLooseCompareOptions);
    case kCompareByPOSIXPath: {
      xCFStringHandler a, b;
      GetPOSIXPath(&a, false);
      other->GetPOSIXPath(&b, false);
      return a.Compare(&b, kLooseCompareOptions);
    }
    case kCompareByHFSPath: {
      xCFStringHandler a, b;
      GetHFSPath(&a);
      other->GetHFSPath(&b);
      return a.Compare(&b, kLooseCompareOptions);
    }
    default:
      return 0;
  }
}

ErrorCode CFileSystemObject::PrepareForStorage() { return 0; }

// Property setters call this before touching the item. When it returns false they only report it
// through DebugMessage and carry on, and they call EndAccess in either case.
bool CFileSystemObject::BeginAccess() { return true; }

void CFileSystemObject::EndAccess() {}

void CFileSystemObject::SetFromNativeRef(const void* reference) {
  if (reference == nullptr) Clear();
}

// True for the direct parent only, not for folders further up. A volume has no parent, so the
// temporary object stays empty and differs from this existing folder.
bool CFileSystemObject::IsParentOf(const CFileSystemObject* other) const {
  if (other == nullptr || !Exists() || !IsFolder()) return false;
  CFileSystemObject parent;
  parent.SetToParentOf(other);
  return !DiffersFrom(&parent);
}

bool CFileSystemObject::IsInside(const CFileSystemObject* other) const {
  if (other == nullptr || !Exists() || !other->Exists()) return false;
  std::string mine, theirs;
  if (!GetPathString(&mine) || !other->GetPathString(&theirs)) return false;
  return mine.size() > theirs.size() && mine.compare(0, theirs.size(), theirs) == 0;
}

bool CFileSystemObject::IsOnSameVolume(const CFileSystemObject* other) const {
  if (other == nullptr || !Exists() || !other->Exists()) return false;
  xCFStringHandler a, b;
  GetVolumeName(&a);
  other->GetVolumeName(&b);
  return !a.IsEmpty() && !b.IsEmpty() && a.IsEqualTo(&b);
}

// ---------------------------------------------------------------------------
// Setting the reference

void CFileSystemObject::SetFromURL(const FileURL& url, const xCFStringHandler* name) {
  // The arguments may belong to this object: take copies before clearing.
  const std::string path = NormalisePath(url);
  const std::string givenName = ToUTF8(name);
  Clear();
  if (itsName == nullptr) itsName = new xCFStringHandler();
  if (path.empty()) {
    Changed();
    return;
  }
  // With a name, the path is taken as the folder and nothing is looked up on the disk. The item
  // need not exist, and it is stored as folder plus name even if it happens to be a mount point.
  if (!givenName.empty()) {
    SetFromUTF8(itsName, givenName);
    itsParentRef = path;
  } else if (EntryExists(path)) {
    const std::string parent = ParentPath(path);
    bool isVolume = IsMountRoot(path);
    // A directory entry under /Volumes counts as a volume even when nothing is mounted exactly
    // there.
    if (!isVolume && IsVolumesFolder(parent) && IsDirectoryEntry(parent)) isVolume = true;
    if (!isVolume) {
      itsParentRef = parent;
      SetFromUTF8(itsName, LastComponent(path));
    } else {
      itsIsVolume = 1;
      itsVolumeRef = path;
      // The name of a volume is for display and matching only. CopyURL uses the mount path, so
      // this name may differ from the last path component.
      SetFromUTF8(itsName, VolumeNameOfMountPoint(path));
    }
  } else {
    // A path that does not exist is accepted only when its folder does. If /data exists but
    // /data/x does not, "/data/x" is stored, while "/data/x/a.txt" leaves the object empty.
    const std::string parent = ParentPath(path);
    if (!parent.empty() && EntryExists(parent)) {
      SetFromUTF8(itsName, LastComponent(path));
      // An absent entry under /Volumes is still a volume. With nothing mounted to ask for a name,
      // the last path component serves.
      if (IsVolumesFolder(parent)) {
        itsIsVolume = 1;
        itsVolumeRef = path;
      } else {
        itsParentRef = parent;
      }
    }
  }
  Changed();
}

// Returns 0 once the path normalises, even if SetFromURL then leaves the object empty because the
// folder does not exist; callers who need the item must test Exists. On -1 the object keeps its
// old value.
ErrorCode CFileSystemObject::SetFromPOSIXPath(const char* path) {
  if (path == nullptr || *path == 0) return -1;
  const std::string normalised = NormalisePath(path);
  if (normalised.empty()) return -1;
  SetFromURL(normalised, nullptr);
  return 0;
}

// The folder may be this object itself and the name its own name, so both are copied before Clear.
// An empty name yields the folder itself; a folder without a path leaves the object empty.
void CFileSystemObject::SetToChildOf(const CFileSystemObject* folder, const xCFStringHandler* name) {
  FileURL url;
  const bool ok = folder != nullptr && folder->CopyURL(&url) == 0;
  const xCFStringHandler nameCopy(name);
  Clear();
  if (ok) SetFromURL(url, &nameCopy);
}

// Stores both parts as given: no normalising, no look at the disk and no call to Changed. The
// folder should already be in normalised form, because DiffersFrom compares path texts.
void CFileSystemObject::SetToItemInFolder(FileURL folder, const xCFStringHandler* name) {
  const xCFStringHandler nameCopy(name);
  Clear();
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->Assign(&nameCopy);
  itsParentRef = std::move(folder);
}

void CFileSystemObject::SetToChildOfResString(const CFileSystemObject* folder, int32_t listId, int32_t index) {
  xCFStringHandler name;
  name.SetResString(listId, index);
  SetToChildOf(folder, &name);
}

// Works when other is this object, since the folder's path is copied before Clear. The parent of a
// volume is an empty object.
void CFileSystemObject::SetToParentOf(const CFileSystemObject* other) {
  FileURL url;
  const bool ok = other != nullptr && other->CopyParentURL(&url) == 0;
  Clear();
  if (ok) SetFromURL(url, nullptr);
}

// Builds the path from the stored parts without checking that the item exists. An empty name gives
// the folder's own path. On failure the result is left empty.
ErrorCode CFileSystemObject::CopyURL(FileURL* url) const {
  if (url == nullptr) return -1;
  url->clear();
  if (itsIsVolume) return CopyVolumeURL(url, true);
  if (itsParentRef.empty()) return -1;
  const std::string name = ToUTF8(itsName);
  *url = name.empty() ? itsParentRef : JoinPath(itsParentRef, NameToComponent(name));
  return url->empty() ? -1 : 0;
}

// A volume is the top of its tree and reports no parent, which is what ends the recursion in
// GetHFSPath.
ErrorCode CFileSystemObject::CopyParentURL(FileURL* url) const {
  if (url == nullptr) return -1;
  url->clear();
  if (itsIsVolume || itsParentRef.empty()) return -1;
  *url = itsParentRef;
  return 0;
}

ErrorCode CFileSystemObject::CopyVolumeURL(FileURL* url, bool fromParent) const {
  if (url == nullptr) return -1;
  url->clear();
  if (itsIsVolume) {
    *url = itsVolumeRef;
    return url->empty() ? -1 : 0;
  }
  FileURL item;
  // The item itself is asked for its mount point only if it exists; otherwise its folder stands
  // in, so a file about to be created still has a volume. The order of the tests matters: CopyURL
  // fills item before EntryExists reads it.
  if (fromParent || CopyURL(&item) != 0 || !EntryExists(item)) item = itsParentRef;
  if (item.empty()) return -1;
  *url = MountPointOf(item);
  return url->empty() ? -1 : 0;
}

bool CFileSystemObject::GetPathString(std::string* path) const {
  if (path == nullptr) return false;
  FileURL url;
  if (CopyURL(&url) != 0) {
    path->clear();
    return false;
  }
  *path = url;
  return !path->empty();
}

std::string CFileSystemObject::GetNameUTF8() const { return ToUTF8(itsName); }

// The block is resized to fit the path and its terminating zero, so "/data/a.txt" needs 12 bytes.
// An existing block first gets a zero at its start, so that after a failure it reads as an empty
// string rather than as an old path.
ErrorCode CFileSystemObject::GetPOSIXPathBlock(SizedBlock* block) const {
  if (block == nullptr) return -1;
  if (*block != nullptr && GetBlockSize(*block) > 0) static_cast<char*>(*block)[0] = 0;
  std::string path;
  if (Exists()) {
    if (!GetPathString(&path)) return -1;
  } else {
    // For an item that does not exist, the path of its folder is built first. The folder must
    // exist, so the nested call takes the branch above and the recursion is one level deep.
    CFileSystemObject parent;
    parent.SetToParentOf(this);
    if (!parent.Exists()) return -1;
    SizedBlock parentBlock = nullptr;
    const ErrorCode error = parent.GetPOSIXPathBlock(&parentBlock);
    if (error != 0) {
      DisposeBlock(parentBlock);
      return error;
    }
    path = static_cast<const char*>(parentBlock);
    DisposeBlock(parentBlock);
    // The name goes through a 1,024-byte buffer: longer names do not fit.
    const std::string name = NameToComponent(ToUTF8(itsName));
    if (name.size() >= 1024) return -1;
    path = JoinPath(path, name);
  }
  if (path.empty()) return -1;
  if (!ResizeBlock(block, static_cast<int64_t>(path.size()) + 1)) return -108;
  std::memcpy(*block, path.c_str(), path.size() + 1);
  return 0;
}

// An item that does not exist still gets its path, since GetPathString does not look at the disk.
// With display the separators are converted for showing, so that text is not for use in system
// calls. On failure the string is empty.
ErrorCode CFileSystemObject::GetPOSIXPath(xCFStringHandler* string, bool display) const {
  if (string == nullptr) return -1;
  string->Clear();
  ErrorCode error = 0;
  std::string path;
  if (!GetPathString(&path)) {
    SizedBlock block = nullptr;
    error = GetPOSIXPathBlock(&block);
    if (error == 0) path = static_cast<const char*>(block);
    DisposeBlock(block);
  }
  SetFromUTF8(string, path);
  if (display) string->ConvertPathSeparators(false);
  return error;
}

// Takes the first mounted volume whose name matches under the loose comparison, so with two
// volumes of the same name the order of MountedVolumes decides. Without a match the object ends up
// empty.
void CFileSystemObject::SetToVolumeNamed(const xCFStringHandler* name) {
  const xCFStringHandler wanted(name);
  Clear();
  if (!wanted.IsEmpty()) {
    for (const std::string& mountPoint : MountedVolumes()) {
      CFileSystemObject candidate;
      candidate.SetFromURL(mountPoint, nullptr);
      xCFStringHandler volumeName;
      candidate.GetVolumeName(&volumeName);
      if (volumeName.Compare(&wanted, kLooseCompareOptions) == 0 && !volumeName.IsEmpty()) {
        CopyFrom(&candidate);
        break;
      }
    }
  }
  Changed();
}

void CFileSystemObject::GetVolumeName(xCFStringHandler* string) const {
  if (string == nullptr) return;
  string->Clear();
  if (!Exists()) return;
  FileURL volume;
  if (CopyVolumeURL(&volume, false) != 0) return;
  SetFromUTF8(string, VolumeNameOfMountPoint(volume));
}

void CFileSystemObject::GetVolumeDisplayName(xCFStringHandler* string) const {
  GetVolumeName(string);
  if (string != nullptr) string->ConvertPathSeparators(false);
}

void CFileSystemObject::SetToVolumeOfHFSPath(const xCFStringHandler* path) {
  xCFStringHandler volumeName;
  if (path != nullptr) path->GetToken(&volumeName, ":", 0, false, 0);
  SetToVolumeNamed(&volumeName);
  // If the volume is not mounted, its name is kept without any reference. The object can then
  // still show which volume was meant, although Exists is false and CopyURL fails.
  if (IsEmpty()) {
    itsName->Assign(&volumeName);
    Changed();
  }
}

// Walks the path one name at a time. "Disk:Docs:a" finds the volume Disk, then Docs in it, then a,
// and stops at the first part that does not exist. Only a complete walk is copied into this
// object; otherwise it stays empty. In mode 1 absent parts are created as folders, the last one
// included, and those already made remain if a later part fails.
void CFileSystemObject::SetFromHFSPath(const xCFStringHandler* path, int32_t mode) {
  const xCFStringHandler text(path);
  Clear();
  if (text.IsEmpty()) {
    Changed();
    return;
  }
  xCFStringHandler part;
  int32_t next = text.GetToken(&part, ":", 0, false, 0);
  CFileSystemObject current;
  current.SetToVolumeNamed(&part);
  bool ok = current.Exists();
  while (ok && next != 0) {
    next = text.GetToken(&part, ":", next, false, 0);
    // Each part is one name: nothing may step out of the folder it names.
    const std::string name = ToUTF8(&part);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos) {
      ok = false;
      break;
    }
    part.ConvertPathSeparators(true);  // a "/" in a colon-separated name is a ":" of the file name
    CFileSystemObject child;
    child.SetToChildOf(&current, &part);
    // The outcome of CreateFolder is not tested here, because the Exists call that follows decides
    // whether the walk goes on.
    if (mode == 1 && !child.Exists()) child.CreateFolder();
    ok = child.Exists();
    current.CopyFrom(&child);
  }
  if (ok) CopyFrom(&current);
  Changed();
}

// Recurses up to the volume and appends on the way back: a.txt in the folder data on the volume
// Disk gives "Disk:data:a.txt". The levels share one string, so it is not cleared here and the
// caller must pass an empty one. If the parent does not exist, only the item's own name is
// appended.
void CFileSystemObject::GetHFSPath(xCFStringHandler* string) const {
  if (string == nullptr) return;
  if (!itsIsVolume) {
    CFileSystemObject parent;
    parent.SetToParentOf(this);
    if (parent.Exists()) {
      parent.GetHFSPath(string);
      string->AppendCString(":");
    }
  }
  xCFStringHandler name(itsName);
  name.ConvertPathSeparators(false);
  string->Append(&name);
}

void CFileSystemObject::SetToSpecialFolder(int32_t kind, const CFileSystemObject* other) {
  FileURL otherParent;
  // Read before Clear because other may be this object.
  const bool hasOther = kind == kItemReplacementFolder && other != nullptr && other->CopyParentURL(&otherParent) == 0;
  Clear();
  switch (kind) {
    case kPreferencesFolder: {
      // Taken only when the folder that holds it exists.
      const std::string path = NormalisePath(host::SpecialFolderPath(host::kSpecialFolderPreferences));
      if (!path.empty() && EntryExists(ParentPath(path))) SetFromURL(path, nullptr);
      break;
    }
    case kApplicationSupportFolder:
      SetFromURL(NormalisePath(host::SpecialFolderPath(host::kSpecialFolderAppSupport)), nullptr);
      break;
    case kDocumentsFolder:
      SetFromURL(NormalisePath(host::SpecialFolderPath(host::kSpecialFolderDocuments)), nullptr);
      break;
    case kItemReplacementFolder:
      // The item's own folder: a replacement made there is renamed into place
      // within one file system.
      if (hasOther) SetFromURL(otherParent, nullptr);
      break;
    default:
      break;
  }
}

// True only when the object now refers to a different path. realpath follows the whole chain,
// including links among the parent folders, and fails on a broken link, which leaves the object
// unchanged. It allocates the result, which must be released with free.
bool CFileSystemObject::ResolveAlias() {
  std::string path;
  if (!GetPathString(&path) || !IsSymlinkEntry(path)) return false;
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return false;
  const std::string target = resolved;
  free(resolved);
  if (target == path) return false;
  SetFromURL(target, nullptr);
  return true;
}

// Counts are in units of f_frsize, and f_bavail is the space open to ordinary users: 1,000 such
// blocks of 4,096 bytes give 4,096,000. The product is formed in double to avoid integer overflow.
// On failure the result is -1 and totalCapacity is not written.
double CFileSystemObject::GetVolumeFreeSpace(double* totalCapacity) const {
  FileURL volume;
  struct statvfs sv;
  if (CopyVolumeURL(&volume, false) != 0 || statvfs(volume.c_str(), &sv) != 0) return -1;
  if (totalCapacity != nullptr) *totalCapacity = double(sv.f_blocks) * double(sv.f_frsize);
  return double(sv.f_bavail) * double(sv.f_frsize);
}

// False also when the volume cannot be determined, so false does not prove that it can be written
// to.
bool CFileSystemObject::IsVolumeReadOnly() const {
  FileURL volume;
  struct statvfs sv;
  if (CopyVolumeURL(&volume, false) != 0 || statvfs(volume.c_str(), &sv) != 0) return false;
  return (sv.f_flag & ST_RDONLY) != 0;
}

bool CFileSystemObject::Exists() const {
  if (IsEmpty()) return false;
  std::string path;
  return GetPathString(&path) && EntryExists(path);
}

// ---------------------------------------------------------------------------
// Names

ErrorCode CFileSystemObject::GetNameUniChars(UniName255* name) const {
  if (name != nullptr) itsName->GetUniStr255(name);
  return 0;
}

ErrorCode CFileSystemObject::SetNameUniChars(const UniName255* name) {
  if (name != nullptr) itsName->SetUniStr255(name);
  return 0;
}

ErrorCode CFileSystemObject::GetName(xCFStringHandler* string) const {
  if (string != nullptr) string->Assign(itsName);
  return 0;
}

// Changes only the name held here and renames nothing on the disk. Afterwards CopyURL points at
// the new name in the same folder, but the path of a volume stays as it was. A null string is
// ignored.
ErrorCode CFileSystemObject::SetName(const xCFStringHandler* string) {
  if (itsName == nullptr) itsName = new xCFStringHandler();
  if (string != nullptr) itsName->Assign(string);
  return 0;
}

ErrorCode CFileSystemObject::GetNameForDisplay(xCFStringHandler* string) const {
  GetName(string);
  if (string != nullptr) string->ConvertPathSeparators(false);
  return 0;
}

ErrorCode CFileSystemObject::GetLocalizedName(xCFStringHandler* string) const {
  // Names are shown as they are: there is no localised form of a file name.
  return GetName(string);
}

bool CFileSystemObject::NameHasExtension(int32_t listId, int32_t index, bool withSeparator) const {
  if (itsName->IsEmpty()) return false;
  return itsName->HasResSuffix(listId, index, withSeparator);
}

bool CFileSystemObject::NameStartsWith(int32_t kind, const xCFStringHandler* prefix) const {
  host::UnicodeString text;
  switch (kind) {
    case kPrefixGiven:
      if (prefix == nullptr) return false;
      text = prefix->GetCFString();
      break;
    case kPrefixDot:
      text = ".";
      break;
    case kPrefixTilde:
      text = "~";
      break;
    case kPrefixStarred:
      text = "_*_";
      break;
    default:
      return false;
  }
  // An empty prefix matches nothing, rather than every name.
  if (text.IsEmpty()) return false;
  return itsName->HasPrefix(text);
}

bool CFileSystemObject::IsThumbsDbFile() const { return GetNameUTF8() == "Thumbs.db"; }

// A name that already has the new extension is left alone, so the extension is never doubled. The
// new name is built in a copy because itsName must still describe the existing file when Rename is
// called.
void CFileSystemObject::ReplaceExtension(int32_t oldListId, int32_t oldIndex, int32_t newListId, int32_t newIndex) {
  if (itsName->HasResSuffix(newListId, newIndex, true)) return;
  xCFStringHandler name(itsName);
  name.RemoveResSuffix(oldListId, oldIndex);
  name.AppendResSuffixWithinLength(newListId, newIndex, true, true, 0);
  Rename(&name);
}

// ---------------------------------------------------------------------------
// Properties of the item

bool CFileSystemObject::IsFolder() const {
  std::string path;
  return GetPathString(&path) && IsDirectoryEntry(path);
}

// A folder is judged by its extension alone and anything else by its stored type code. A file
// without a code reads as type 0 and is not an application.
bool CFileSystemObject::IsApplication() const {
  if (IsFolder()) return itsName->HasResSuffix(kAppExtensionList, kAppExtensionIndex, true);
  uint32_t type = 0;
  if (GetHFSType(&type) != 0) return false;
  return type == FourChars("APPL") || type == FourChars("acdp") || type == FourChars("adrp") ||
         type == FourChars("fapa");
}

// Packages, hidden flags, hidden extensions and labels are properties of a
// desktop this system does not run on: they read as not set and writing
// them changes nothing. A name starting with "." is hidden.
bool CFileSystemObject::IsPackage() const { return false; }

void CFileSystemObject::SetPackage(bool, bool) {
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  EndAccess();
}

bool CFileSystemObject::IsHidden() const { return NameStartsWith(kPrefixDot, nullptr); }

void CFileSystemObject::SetHidden(bool) {
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  EndAccess();
}

bool CFileSystemObject::IsExtensionHidden() const { return false; }

void CFileSystemObject::SetExtensionHidden(bool) {
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  EndAccess();
}

int32_t CFileSystemObject::GetLabel() const { return 0; }

void CFileSystemObject::SetLabel(int32_t) {
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  EndAccess();
}

// Locked means that no one has write permission: mode 0444 is locked, 0464 is not. Links and items
// that cannot be examined count as unlocked.
bool CFileSystemObject::IsLocked() const {
  std::string path;
  struct stat st;
  if (!GetPathString(&path) || lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

void CFileSystemObject::SetLocked(bool flag) {
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  std::string path;
  struct stat st;
  // Links are skipped because chmod follows them and would change the target's permissions
  // instead.
  if (IsLocked() != flag && GetPathString(&path) && lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    const mode_t mode = st.st_mode & 07777;
    // Locking removes all three write bits, but unlocking gives back only the owner's: 0664
    // becomes 0444 and then 0644. The mask above keeps the set-ID and sticky bits.
    chmod(path.c_str(), flag ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR));
  }
  EndAccess();
}

bool CFileSystemObject::IsAliasFile() const {
  std::string path;
  return GetPathString(&path) && IsSymlinkEntry(path);
}

// The result tells only whether the path could be obtained. A file without a type code still gives
// success, with type 0.
ErrorCode CFileSystemObject::GetHFSType(uint32_t* type) const {
  xCFStringHandler path;
  const ErrorCode error = GetPOSIXPath(&path, false);
  if (type == nullptr) return error;
  *type = 0;
  unsigned char code[4];
  const std::string p = ToUTF8(&path);
  // Exactly four bytes are accepted: a shorter value fails the comparison, and a longer one makes
  // lgetxattr fail because it does not fit.
  if (!p.empty() && lgetxattr(p.c_str(), kTypeCodeAttribute, code, sizeof code) == 4)
    *type = (uint32_t(code[0]) << 24) | (uint32_t(code[1]) << 16) | (uint32_t(code[2]) << 8) | code[3];
  return error;
}

ErrorCode CFileSystemObject::SetHFSType(uint32_t type) {
  std::string path;
  if (!GetPathString(&path) || !EntryExists(path)) return -1;
  // Type 0 means no code, so the attribute is removed. ENODATA says there was none to remove,
  // which is the wanted state already.
  if (type == 0) return lremovexattr(path.c_str(), kTypeCodeAttribute) == 0 || errno == ENODATA ? 0 : -1;
  // Written top byte first, whatever the machine's byte order, to match GetHFSType.
  const unsigned char code[4] = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
  return lsetxattr(path.c_str(), kTypeCodeAttribute, code, sizeof code, 0) == 0 ? 0 : -1;
}

void CFileSystemObject::GetIcon(host::Image* icon) const {
  if (icon == nullptr) return;
  *icon = host::Image();
  std::string path;
  host::Platform* platform = host::GetPlatform();
  if (platform == nullptr || !GetPathString(&path)) return;
  *icon = platform->LoadFileIcon(path, 16);
}

// An empty image succeeds without doing anything, so it cannot be used to take an icon away.
ErrorCode CFileSystemObject::SetIcon(const host::Image& image) {
  if (!image) return 0;
  std::string path;
  if (!GetPathString(&path)) return -1;
  return host::SetFileThumbnail(path, image) == 0 ? 0 : -1;
}

// Returns 0 for "not known". The stx_mask test is needed because statx can succeed on a file
// system that records no birth time.
double CFileSystemObject::GetCreationDate() const {
  std::string path;
  struct statx sx;
  if (!GetPathString(&path) || !StatxOf(path, STATX_BTIME, &sx) || (sx.stx_mask & STATX_BTIME) == 0) return 0;
  return ToAbsoluteTime(sx.stx_btime);
}

ErrorCode CFileSystemObject::SetCreationDate(double date) {
  if (date == 0) return 0;
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  // The birth time of a file cannot be set here; only an unchanged date succeeds.
  const double current = GetCreationDate();
  EndAccess();
  // The stored date must lie less than one second from the wanted one: for a wanted 1000, a
  // current 1000.4 succeeds and 1001 fails. An unknown current date of 0 fails as well. A wanted
  // date of 0 returned early, since GetAttributes records an unknown date that way.
  return current != 0 && current > date - 1 && current < date + 1 ? 0 : -1;
}

double CFileSystemObject::GetModificationDate() const {
  std::string path;
  struct statx sx;
  if (GetPathString(&path) && StatxOf(path, STATX_MTIME, &sx) && (sx.stx_mask & STATX_MTIME) != 0)
    return ToAbsoluteTime(sx.stx_mtime);
  // Used when the modification time is not available; this too gives 0 if the birth time is
  // unknown.
  return GetCreationDate();
}

// Folders and items that cannot be examined give 0, and a link gives its own size, not that of its
// target.
double CFileSystemObject::GetFileSize() const {
  std::string path;
  struct stat st;
  if (!GetPathString(&path) || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return double(st.st_size);
}

// Folders are refused and leave the structure untouched. An item that does not exist is not
// refused: it reads as unlocked with creation date 0.
ErrorCode CFileSystemObject::GetAttributes(FileAttributes* attributes) const {
  if (attributes == nullptr || IsFolder()) return -1;
  attributes->hidden = IsHidden();
  attributes->locked = IsLocked();
  attributes->extensionHidden = IsExtensionHidden();
  attributes->label = GetLabel();
  attributes->creationDate = GetCreationDate();
  return 0;
}

// Of the calls made here, only SetLocked alters the file. The result of SetCreationDate is not
// passed on, so 0 does not mean that the date matches.
ErrorCode CFileSystemObject::SetAttributes(const FileAttributes* attributes) {
  if (attributes == nullptr || IsFolder()) return -1;
  SetHidden(attributes->hidden);
  SetLocked(attributes->locked);
  SetExtensionHidden(attributes->extensionHidden);
  SetLabel(attributes->label);
  SetCreationDate(attributes->creationDate);
  return 0;
}

// ---------------------------------------------------------------------------
// Lists of file objects

void CopyFileSystemObjectArray(CPtrArray<CFileSystemObject>* destination,
                               const CPtrArray<CFileSystemObject>* source) {
  if (destination == nullptr) return;
  // Runs before the source is read, so the two lists must be different objects. A null source
  // leaves the destination empty.
  destination->DeleteAll();
  if (source == nullptr) return;
  // Positions in these lists start at 1. Null entries are skipped, so the copy can be shorter than
  // the source.
  for (int32_t i = 1; i <= source->GetCount(); ++i)
    if (const CFileSystemObject* item = source->GetItem(i)) destination->Append(new CFileSystemObject(item));
}

// A null list and an empty one count as the same. Order matters: the same files in a different
// order differ.
bool FileSystemObjectArraysDiffer(const CPtrArray<CFileSystemObject>* a, const CPtrArray<CFileSystemObject>* b,
                                  int32_t mode) {
  if (a == nullptr || a->IsEmpty()) return b != nullptr && !b->IsEmpty();
  if (b == nullptr || a->GetCount() != b->GetCount()) return true;
  // Any other mode compares only the counts, which are equal at this point.
  if (mode != 0 && mode != -1) return false;
  // Mode -1 looks at the first item alone and mode 0 at all of them: for lists (a, b) and (a, c),
  // mode -1 returns false and mode 0 returns true.
  const int32_t last = mode == -1 ? 1 : a->GetCount();
  for (int32_t i = 1; i <= last; ++i) {
    const CFileSystemObject* x = a->GetItem(i);
    const CFileSystemObject* y = b->GetItem(i);
    bool differ;
    if (x == nullptr || y == nullptr)
      differ = x != y;
    else
      differ = x->DiffersFrom(y);
    if (mode == -1 || differ) return differ;
  }
  return false;
}
