#pragma once
// XFolderInfo: a remembered file, folder or application that has to be found
// again in later runs even when it moved or got another name: the recent
// files, the folders of the preferences, the external editors, the
// templates. Besides the file reference it keeps independent ways back to
// the item (its stored POSIX path, its stored colon-separated path, its
// parent folder and name, and for an application the desktop-entry id),
// a role saying which items are acceptable, a name shown in place of the
// file name, a small icon and a flat stored form that the settings text
// writes as a "%FolderInfoBegin" block.
//
// Applications: the desktop has no application bundles. An application is
// its desktop entry (the ".desktop" file); the bundle identifier is the
// entry's id ("org.example.Editor.desktop" or without the suffix), found
// through GIO's application registry. A creator code names nothing here.
#include <cstdint>

#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Toolbox.h"

class XFileReader;
class xCFStringHandler;
namespace host {
class GraphicsContext;
struct Rect;
}  // namespace host

// Roles: which items a record accepts.
enum FolderInfoRole : int32_t {
  kFolderInfoFile = 0,    // a file or a package (documents, applications)
  kFolderInfoFolder = 1,  // a folder (packages included)
  kFolderInfoAnyItem = 2, // any other value: every item
};

// Kind 1: identified by the stored paths, which locating never changes.
inline constexpr int32_t kFolderInfoFixedPaths = 1;
// The kind recent files and remembered documents use.
inline constexpr int32_t kFolderInfoRemembered = 2;

// Item types.
enum FolderInfoItemType : int32_t { kItemUnknown = 0, kItemFile = 1, kItemFolder = 2, kItemPackage = 3 };

// Locating modes of LocateBy.
enum FolderInfoLocateMode : int32_t { kLocateByRole = 0, kLocateAnyExisting = 1, kLocateStored = 2 };

// Sort kinds of CompareForSort.
enum FolderInfoSortKind : int32_t {
  kSortByFileName = 1,
  kSortByPOSIXPath = 4,
  kSortByHFSPath = 5,
  kSortByStoredPath = 6,
};

// The flat stored form.
struct FolderInfoRecord {
  SizedBlock fullName = nullptr;   // only read from older settings
  SizedBlock fullPath = nullptr;   // the colon-separated path as bytes
  SizedBlock posixPath = nullptr;  // the POSIX path as bytes
  xCFStringHandler* hfsPathString = nullptr;
  xCFStringHandler* posixPathString = nullptr;
  UniName255 name;
  int32_t itemType = 0;
  int32_t miscFlag = 0;
};
void InitFolderInfoRecord(FolderInfoRecord* record);
void FreeFolderInfoRecord(FolderInfoRecord* record);

class XFolderInfo : public CFileSystemObject {
  SPIRELLE_CLASS_INFO
 public:
  // An empty record of kind 0 and role 1.
  XFolderInfo();
  XFolderInfo(int32_t role, int32_t kind);
  // Copies the reference, refreshes with names and locates.
  XFolderInfo(const CFileSystemObject* file, int32_t role, int32_t kind);
  XFolderInfo(const XFolderInfo& other);
  XFolderInfo& operator=(const XFolderInfo&) = delete;
  ~XFolderInfo() override;

  // Overrides of the file reference.
  void Clear() override;
  bool IsEmpty() const override;
  void Changed() override;
  void CopyFrom(const CFileSystemObject* other) override;
  void GetVolumeName(xCFStringHandler* string) const override;

  // Role and kind set, every field of this class cleared (the reference
  // stays).
  virtual void Reset(int32_t role, int32_t kind);
  virtual void Refresh(bool withNames);
  virtual void SetRole(int32_t role) { itsRole = role; }
  virtual void SetKind(int32_t kind) { itsKind = kind; }
  int32_t GetRole() const { return itsRole; }
  int32_t GetKind() const { return itsKind; }
  int32_t GetItemType() const { return itsItemType; }
  int32_t GetMiscFlag() const { return itsMiscFlag; }
  void SetMiscFlag(int32_t flag) { itsMiscFlag = flag; }
  bool IsApplicationRecord() const { return itsIsApplication != 0; }
  uint32_t GetCreatorCode() const { return itsCreatorCode; }
  const xCFStringHandler* GetBundleIdentifier() const { return itsBundleIdentifier; }
  const xCFStringHandler* GetCustomName() const { return itsCustomName; }
  const CFileSystemObject* GetParentFolder() const { return itsParentFolder; }
  // Both set the application flag.
  virtual void SetCreatorCode(uint32_t code);
  virtual void SetBundleIdentifier(const xCFStringHandler* identifier);
  // Assign with the icon, then the other's role and kind.
  virtual void CopyFrom(const XFolderInfo* other);
  virtual void Assign(const XFolderInfo* other, bool withIcon);
  virtual bool Differs(XFolderInfo* other, bool skipLocate, bool pathsOnly);
  virtual int CompareForSort(XFolderInfo* other, int32_t sortKind);
  // The desktop's default application for files of the extension (with
  // editorOnly, one that declares it edits them is not told apart: the
  // desktop records no roles). Answers whether it exists.
  virtual bool FindDefaultApplication(const xCFStringHandler* extension, bool editorOnly);
  virtual void SetParentFolder(const CFileSystemObject* folder);
  virtual void SetItemName(const xCFStringHandler* name);
  virtual void SetItemNameFromResource(int32_t listId, int32_t index);
  virtual void SetCustomName(const xCFStringHandler* name);
  virtual void GetShownName(xCFStringHandler* string) const;
  virtual void GetShownNameForDisplay(xCFStringHandler* string) const;
  virtual ErrorCode CopyIntoFolder(const CFileSystemObject* folder);
  virtual ErrorCode ApplyCustomName();
  virtual void GetItemName(xCFStringHandler* string) const;
  virtual void ClearHFSPath();
  virtual void ClearPOSIXPath();
  virtual void SetHFSPath(const xCFStringHandler* path);
  virtual void SetPOSIXPath(const xCFStringHandler* path);
  virtual ErrorCode GetStoredPath(xCFStringHandler* string, bool locateFirst, bool convert);
  virtual ErrorCode GetStoredPOSIXPath(xCFStringHandler* string) const;
  const xCFStringHandler* StoredHFSPath() const { return itsHFSPath; }
  const xCFStringHandler* StoredPOSIXPath() const { return itsPOSIXPath; }

  // 0 when found, -1 when not.
  virtual ErrorCode Locate() { return LocateBy(kLocateByRole, false); }
  virtual ErrorCode LocateAnyExisting() { return LocateBy(kLocateAnyExisting, false); }
  virtual ErrorCode LocateOrCreate() { return LocateBy(kLocateByRole, true); }
  virtual ErrorCode LocateStored() { return LocateBy(kLocateStored, false); }
  virtual ErrorCode LocateBy(int32_t mode, bool create);
  virtual bool IsAcceptableItem(const CFileSystemObject* item, int32_t mode) const;
  virtual void StoreCurrentPaths();

  virtual void ClearIcon();
  virtual void LoadIcon();
  bool HasIcon() const { return itsIcon != nullptr; }
  // The icon in the rect, or the generic icon without one.
  virtual void DrawIcon(host::GraphicsContext* context, const host::Rect& rect);
  virtual void DrawGenericIcon(host::GraphicsContext* context, const host::Rect& rect);
  // Applications are desktop entries, not bundles: there is no bundle
  // version to read, -1 always.
  virtual int32_t GetBundleVersion();
  // Opens the file with this record's application: 1 when either cannot be
  // found, 0 when it was opened, -1 when nothing could open it.
  virtual ErrorCode OpenFileInApplication(const CFileSystemObject* file);
  virtual int32_t GetWriteProtection();
  virtual ErrorCode LocateOrCreateFolder();
  // No alias files inside application folders here: false.
  virtual bool FindAliasTargetInPackage(CFileSystemObject* target);

  // When the item is an application (a desktop entry, or an executable
  // file), records it as one: the application flag and, for an entry, its
  // id as the bundle identifier. Answers whether it is one.
  virtual bool LocateApplication();
  // The remembered name to show (the item's name, else the last part of a
  // stored path), followed by the folder of the stored path in
  // parentheses when one is stored; empty when nothing is known.
  virtual void GetDisplayText(xCFStringHandler* string);
  // The application's bundle identifier, else the stored path (":" shown as
  // "/"); empty when neither is known.
  virtual void GetIdentifierText(xCFStringHandler* string);

  virtual void UpdateFromRecord(const FolderInfoRecord* record);
  virtual void CopyRecordData(FolderInfoRecord* record);

 private:
  // Refresh, StoreCurrentPaths, LoadIcon and IsAcceptableItem for an item
  // already looked at (it exists; whether it is a folder).
  // With the item's path at hand (knownPath), the stored POSIX path is
  // already the item's and the icon is asked for that path.
  void RefreshExisting(bool folder, bool withNames, const std::string* knownPath = nullptr);
  // Takes the located item as the reference while the stored paths stay as
  // they were (records of fixed paths).
  void AdoptKeepingStoredPaths(CFileSystemObject* item);
  void StorePathsOfExisting(const std::string* knownPath = nullptr);
  void LoadIconOfExisting(const std::string* knownPath = nullptr);
  bool IsAcceptableState(const CFileSystemObject* item, bool folder, int32_t mode) const;

  void ReleaseStrings();
  bool LookUpApplication(CFileSystemObject* candidate) const;

  int32_t itsKind = 0;
  int32_t itsRole = kFolderInfoFolder;
  int32_t itsItemType = kItemUnknown;
  int32_t itsMiscFlag = 0;
  uint8_t itsIsApplication = 0;
  uint32_t itsCreatorCode = 0;
  xCFStringHandler* itsBundleIdentifier = nullptr;
  xCFStringHandler* itsCustomName = nullptr;
  xCFStringHandler* itsHFSPath = nullptr;
  xCFStringHandler* itsPOSIXPath = nullptr;
  xCFStringHandler* itsItemName = nullptr;
  CFileSystemObject* itsParentFolder = nullptr;
  struct Icon;
  Icon* itsIcon = nullptr;
};

// The next token of a settings text into token (XFileReader::kTokenLimit + 1
// bytes); false at the end of the data. A last token that runs to the very
// end of the data counts.
bool ReadSettingsToken(XFileReader* reader, char* token);

// ---- The settings text's record block.
// Writes "%FolderInfoBegin" ... "%FolderInfoEnd"; without force only when the
// item can be located. Answers 0.
ErrorCode WriteFolderInfoRecord(XFileReader* writer, XFolderInfo* info, int32_t force);
// Reads one block into the record (skipping to "%FolderInfoBegin" unless
// startsHere) and locates it from its stored paths. 0 when the block was
// read to its end, 1 when the text ended first, -1 for malformed data.
ErrorCode ReadFolderInfoRecord(XFileReader* reader, XFolderInfo* info, bool startsHere);

// ---- Lists (1-based indices; null lists answer 0 or none).
template <class T>
class CPtrArray;
int32_t FindFolderInfoIndex(XFolderInfo* record, CPtrArray<XFolderInfo>* list);
int32_t FindIndexByKey(const CFileSystemObject* key, CPtrArray<XFolderInfo>* list);
XFolderInfo* FindItemByKey(const CFileSystemObject* key, CPtrArray<XFolderInfo>* list);
void MakeUniqueFolderInfoName(XFolderInfo* record, CPtrArray<XFolderInfo>* list, bool splitExtension);
// Writes the begin key, every record (force as given), the end key; nothing
// when a key is missing.
ErrorCode WriteFolderInfoList(XFileReader* writer, CPtrArray<XFolderInfo>* list, int32_t force,
                              const char* beginKey, const char* endKey);
// Empties the list and reads the records of a block into it (new records of
// that kind and role). 0 at the end key, 1 when the text ends first, or the
// failing record's result.
ErrorCode ReadFolderInfoList(XFileReader* reader, bool startsHere, CPtrArray<XFolderInfo>* list,
                             const char* beginKey, const char* endKey, int32_t kind, int32_t role);
