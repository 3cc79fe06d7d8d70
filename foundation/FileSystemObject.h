#pragma once
// CFileSystemObject: the system's reference to one file, folder or volume.
//
// An item is kept as the folder that holds it plus its own name, a volume as
// its mount point plus its name. Only the holding folder has to exist, so an
// object can name an item that does not exist yet (the target of a save, a
// folder still to be created, a unique temporary name). Every file operation
// of the system goes through this class.
//
// References are absolute POSIX paths (FileURL): file names are UTF-8, and a
// "/" inside a name (which no path component can hold) is written as ":" in
// the path, as the colon-separated form writes a ":" as "/". A volume is a
// mount point; items directly inside a root folder "Volumes" also count as
// volumes. Operations that change the disk never follow a symbolic link in a
// walk: links are removed, counted or copied as links.
//
// Results are ErrorCode values (0 success, -1 any failure unless stated).
// Dates are seconds since 1 January 2001 UTC (0 unknown); sizes are byte
// counts as doubles. No operation throws on a file-system failure.
#include <cstdint>
#include <string>

#include "foundation/ClassInfo.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"

class xCFStringHandler;
struct UniName255;
namespace host {
class Image;
}
template <class T>
class CPtrArray;

// A reference to a file-system location: an absolute POSIX path, no trailing
// "/" except for the root itself. Empty means none.
using FileURL = std::string;

// The record GetAttributes fills and SetAttributes applies.
struct FileAttributes {
  bool hidden = false;
  bool locked = false;
  bool extensionHidden = false;
  int32_t label = 0;
  double creationDate = 0;  // seconds since 1 January 2001 UTC
};

// Kinds of SetToSpecialFolder.
enum SpecialFolderKind : int32_t {
  kPreferencesFolder = 0,       // the user's configuration folder
  kApplicationSupportFolder = 1, // the user's data folder
  kDocumentsFolder = 2,
  kItemReplacementFolder = 3,   // beside the other object (same file system)
};

// Kinds of CompareBy.
enum FileCompareKind : int32_t { kCompareByName = 1, kCompareByPOSIXPath = 4, kCompareByHFSPath = 5 };

// Kinds of NameStartsWith.
enum NamePrefixKind : int32_t { kPrefixGiven = 0, kPrefixDot = 1, kPrefixTilde = 2, kPrefixStarred = 3 };

// Modes of CollectItems.
enum CollectMode : int32_t { kCollectFiles = 0, kCollectFilesDeep = 1, kCollectFilesAndFolders = 2 };

class CFileSystemObject {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  CFileSystemObject();
  explicit CFileSystemObject(const CFileSystemObject* other);
  CFileSystemObject(const CFileSystemObject& other);
  CFileSystemObject& operator=(const CFileSystemObject& other);
  virtual ~CFileSystemObject();

  // Identity, copying and comparison --------------------------------------
  virtual void Clear();
  virtual bool IsEmpty() const;
  // Run after every operation that sets the reference; empty here.
  virtual void Changed();
  virtual void CopyFrom(const CFileSystemObject* other);
  // Compares POSIX paths exactly; false when neither has a path.
  virtual bool DiffersFrom(const CFileSystemObject* other) const;
  virtual bool NameDiffersFrom(const CFileSystemObject* other) const;
  // Loose comparison (case-insensitive, digit runs by value).
  virtual bool NameDiffersFromString(const xCFStringHandler* string) const;
  virtual int CompareBy(const CFileSystemObject* other, int32_t kind) const;
  virtual ErrorCode PrepareForStorage();
  virtual bool BeginAccess();
  virtual void EndAccess();
  // A null reference clears the object; any other value leaves it unchanged.
  virtual void SetFromNativeRef(const void* reference);
  virtual bool IsParentOf(const CFileSystemObject* other) const;
  // A plain text prefix test of the paths: "/a/bc" counts as inside "/a/b".
  virtual bool IsInside(const CFileSystemObject* other) const;
  virtual bool IsOnSameVolume(const CFileSystemObject* other) const;

  // Setting the reference ---------------------------------------------------
  virtual void SetToChildOf(const CFileSystemObject* folder, const xCFStringHandler* name);
  virtual void SetToChildOfResString(const CFileSystemObject* folder, int32_t listId, int32_t index);
  // With a non-empty name the URL is the folder and the object names its
  // child; without, the URL is the item itself.
  virtual void SetFromURL(const FileURL& url, const xCFStringHandler* name = nullptr);
  virtual ErrorCode CopyURL(FileURL* url) const;
  virtual ErrorCode CopyParentURL(FileURL* url) const;
  virtual ErrorCode CopyVolumeURL(FileURL* url, bool fromParent) const;
  virtual ErrorCode SetFromPOSIXPath(const char* path);
  // The POSIX path as UTF-8 with a terminating 0 into *block (a given block
  // is resized, else a new one is handed out; the caller frees it).
  virtual ErrorCode GetPOSIXPathBlock(SizedBlock* block) const;
  // With the display flag every ":" becomes "/".
  virtual ErrorCode GetPOSIXPath(xCFStringHandler* string, bool display) const;
  virtual void SetToVolumeNamed(const xCFStringHandler* name);
  virtual void GetVolumeName(xCFStringHandler* string) const;
  virtual void GetVolumeDisplayName(xCFStringHandler* string) const;
  virtual void SetToVolumeOfHFSPath(const xCFStringHandler* path);
  // Volume:folder:...:item. Each part is exactly one name (a "/" in it
  // stands for a ":" of the file name); empty parts, ".", ".." and parts
  // holding NUL are refused and leave the object empty. Mode 1 creates
  // missing folders.
  virtual void SetFromHFSPath(const xCFStringHandler* path, int32_t mode);
  // Appends (the string is not cleared) the colon-separated path.
  virtual void GetHFSPath(xCFStringHandler* string) const;
  virtual void SetToParentOf(const CFileSystemObject* other);
  virtual void SetToSpecialFolder(int32_t kind, const CFileSystemObject* other);
  virtual ErrorCode CreateFolder();
  virtual ErrorCode CreateEmptyFile();
  // A symbolic link stands for an alias file: the object is set to the item
  // it leads to.
  virtual bool ResolveAlias();
  // The unique-name operations reserve the name they choose: the item is
  // created as an empty file (exclusively, mode 0600), so that no other
  // process can take or redirect it; callers write into it.
  virtual bool SetToUniqueTemporaryItem(int32_t listId, int32_t index);
  virtual bool SetToUniqueChildOf(const CFileSystemObject* folder, xCFStringHandler* baseName, int32_t listId,
                                  int32_t index);
  virtual double GetVolumeFreeSpace(double* totalCapacity) const;
  virtual bool IsVolumeReadOnly() const;
  virtual bool Exists() const;

  // Names --------------------------------------------------------------------
  virtual ErrorCode GetNameUniChars(UniName255* name) const;
  virtual ErrorCode SetNameUniChars(const UniName255* name);
  virtual ErrorCode GetName(xCFStringHandler* string) const;
  virtual ErrorCode SetName(const xCFStringHandler* string);
  virtual ErrorCode GetNameForDisplay(xCFStringHandler* string) const;
  virtual ErrorCode GetLocalizedName(xCFStringHandler* string) const;
  virtual bool NameHasExtension(int32_t listId, int32_t index, bool withSeparator) const;

  // Properties of the item ---------------------------------------------------
  virtual ErrorCode GetAttributes(FileAttributes* attributes) const;
  virtual ErrorCode SetAttributes(const FileAttributes* attributes);
  // The four-character type kept with the file (0 when none).
  virtual ErrorCode GetHFSType(uint32_t* type) const;
  // The desktop's icon of the item, 16 pixels square, into *icon (no
  // picture when the desktop has none or there is no path).
  virtual void GetIcon(host::Image* icon) const;
  // Gives the item the picture (squared) as its own: the desktop's stored
  // thumbnail of the file. 0, -1 when it cannot be stored; 0 without change
  // for no picture.
  virtual ErrorCode SetIcon(const host::Image& image);
  virtual double GetCreationDate() const;
  virtual ErrorCode SetCreationDate(double date);
  virtual double GetModificationDate() const;
  virtual double GetNewestModificationDate(int32_t* fileCount, double* byteTotal, bool recursive,
                                           bool skipInvisible, bool skipThumbsDb, double stopDate) const;
  virtual double GetFileSize() const;
  virtual double GetTotalSize(bool recursive, bool skipInvisible, bool skipThumbsDb) const;
  virtual int32_t CountFiles(bool recursive, bool skipInvisible, bool skipThumbsDb) const;
  virtual bool HasNoFiles(bool recursive, bool skipInvisible, bool skipThumbsDb) const;
  virtual void CollectItems(CPtrArray<CFileSystemObject>** list, int32_t mode, bool skipInvisible,
                            bool skipThumbsDb) const;
  virtual bool NameStartsWith(int32_t kind, const xCFStringHandler* prefix) const;

  // Changes on disk ------------------------------------------------------------
  virtual ErrorCode DeleteContents(bool skipInvisible, bool skipThumbsDb);
  virtual ErrorCode Delete(bool restore);
  virtual ErrorCode RemoveItem();
  virtual ErrorCode RemoveItemIfExists();
  virtual ErrorCode MoveToTrash();
  virtual ErrorCode MoveInto(const CFileSystemObject* folder);
  virtual ErrorCode CopyInto(const CFileSystemObject* folder, const xCFStringHandler* name, bool replace);
  virtual ErrorCode MoveTo(const CFileSystemObject* folder, const xCFStringHandler* name);
  virtual ErrorCode Rename(const xCFStringHandler* name);
  virtual void ReplaceExtension(int32_t oldListId, int32_t oldIndex, int32_t newListId, int32_t newIndex);
  virtual void UnlockAll();

  // Kinds and flags ------------------------------------------------------------
  virtual bool IsFolder() const;
  virtual bool IsApplication() const;
  virtual bool IsPackage() const;
  virtual void SetPackage(bool flag, bool force);
  virtual bool IsHidden() const;
  virtual void SetHidden(bool flag);
  virtual bool IsThumbsDbFile() const;
  // Locked: the item has no write permission for anyone.
  virtual bool IsLocked() const;
  virtual void SetLocked(bool flag);
  virtual bool IsExtensionHidden() const;
  virtual void SetExtensionHidden(bool flag);
  virtual bool IsAliasFile() const;
  virtual int32_t GetLabel() const;
  virtual void SetLabel(int32_t label);
  virtual void SyncVolume() const;

  // Conveniences of this port (not virtual) ---------------------------------
  // The item's POSIX path (UTF-8); false when none can be made.
  bool GetPathString(std::string* path) const;
  // The name as UTF-8.
  std::string GetNameUTF8() const;
  // The item of that non-empty name in the folder at a normal path (what
  // SetFromURL makes of a folder and a name, with neither normalised nor
  // converted again). Changed() is not run: the caller refreshes.
  void SetToItemInFolder(FileURL folder, const xCFStringHandler* name);
  // Keeps a four-character type code with the file (0 removes it), where
  // GetHFSType reads it: an extended attribute in the user namespace.
  ErrorCode SetHFSType(uint32_t type);

 protected:
  xCFStringHandler* itsName = nullptr;  // owned; created by every constructor
  uint32_t itsIsVolume = 0;
  FileURL itsVolumeRef;                  // mount point of a volume
  FileURL itsParentRef;                  // folder that holds a file or folder
};

void CopyFileSystemObjectArray(CPtrArray<CFileSystemObject>* destination,
                               const CPtrArray<CFileSystemObject>* source);
bool FileSystemObjectArraysDiffer(const CPtrArray<CFileSystemObject>* a, const CPtrArray<CFileSystemObject>* b,
                                  int32_t mode);
