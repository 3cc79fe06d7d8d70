/*
 * Turns folders of native documents into named, sorted lists of templates. LoadTemplatesSets
 * matches each folder against the bundled and the user root and makes one set for each folder it
 * accepts. The set's constructor scans the folder, and a file whose header can be read becomes a
 * template with its display name, document setup and preview. Positions in these lists count from
 * 1, so a search answers 0 for not found.
 */
#include "docfile/TemplateFiles.h"

#include "docfile/DocumentOpen.h"
#include "docfile/NativeFile.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "foundation/DataFile.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"
#include "platform/ImageFiles.h"
#include "platform/ThumbnailImage.h"

SPIRELLE_REGISTER_CLASS(XTemplateFile)
SPIRELLE_REGISTER_CLASS(XTemplatesSet)

namespace {

constexpr int32_t kDocumentNames = 2006;
constexpr int32_t kFirstExtension = 14;
constexpr int32_t kSecondExtension = 16;
// Case-insensitive, digit runs by value: "a1" < "B2" < "b10".
constexpr uint32_t kNameOrder = host::kCompareCaseInsensitive | host::kCompareNumerically;

bool IsPlainFile(const CFileSystemObject* file) { return file != nullptr && file->Exists() && !file->IsFolder(); }

}  // namespace

void GetTemplateDisplayName(const CFileSystemObject* file, xCFStringHandler* out) {
  if (out == nullptr) return;
  out->Clear();
  if (file == nullptr) return;
  file->GetLocalizedName(out);
  // At most one ending comes off: the second is tried only when removing the first answers false.
  if (!out->RemoveResSuffix(kDocumentNames, kFirstExtension)) out->RemoveResSuffix(kDocumentNames, kSecondExtension);
}

// Both outputs are optional and are written only once the whole header has been read, so a false
// answer leaves them as they were. A true answer does not promise a picture: without a thumbnail
// the image is not touched.
bool ReadTemplateHeader(const CFileSystemObject* file, XDocSetup* setup, host::Image* image) {
  if (!IsPlainFile(file)) return false;
  CDataFile data(file);
  ErrorCode openError = 0;
  if (ProbeNativeDocument(&data, &openError) != 0) return false;
  // The header goes into a local setup first, so a read that fails halfway cannot leave the
  // caller's setup partly changed.
  XDocSetup read;
  DocInfoRecord info{};
  SizedBlock thumbnail = nullptr;
  int32_t thumbnailType = 0;
  if (ReadDocumentHeader(&data, &read, &info, &thumbnail, &thumbnailType) != 0) {
    // The thumbnail may have been filled before the failure, so it is released on this path as
    // well.
    DisposeBlock(thumbnail);
    return false;
  }
  if (setup != nullptr) setup->CopyFrom(&read);
  if (thumbnail != nullptr) {
    // The decoders keep to their own size and inflation limits; a picture
    // that does not decode leaves the preview empty.
    if (image != nullptr) *image = CreateCGImageFromData(thumbnail, 0, GetBlockSize(thumbnail));
    DisposeBlock(thumbnail);
  }
  return true;
}

// Compares files alone, not names, and answers the first match. Scan uses it to keep a file from
// entering a set twice.
int32_t FindTemplateByFile(const CFileSystemObject* file, const CPtrArray<XTemplateFile>* templates) {
  if (file == nullptr || templates == nullptr) return 0;
  for (int32_t i = 1; i <= templates->GetCount(); ++i) {
    const XTemplateFile* item = templates->GetItem(i);
    if (item != nullptr && !item->GetFile()->DiffersFrom(file)) return i;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// One template

XTemplateFile::XTemplateFile(const CFileSystemObject* file, const XDocSetup* setup, const host::Image* image)
    : itsFile(std::make_unique<XFolderInfo>(0, 0)),
      itsName(std::make_unique<xCFStringHandler>()),
      itsSetup(std::make_unique<XDocSetup>()),
      itsPreview(std::make_unique<XThumbnailCGImage>()) {
  if (file != nullptr) TakeFile(file);
  if (setup != nullptr) itsSetup->CopyFrom(setup);
  if (image != nullptr) itsPreview->SetImage(*image, 0);
}

// Delegating with nulls creates the four member objects first, because CopyFrom clears and fills
// them without testing for null.
XTemplateFile::XTemplateFile(const XTemplateFile& other) : XTemplateFile(nullptr, nullptr, nullptr) {
  CopyFrom(&other);
}

XTemplateFile::~XTemplateFile() = default;

// File and name are set together, since the name shown is derived from the file and not from the
// document's content.
void XTemplateFile::TakeFile(const CFileSystemObject* file) {
  itsFile->CopyFrom(file);
  GetTemplateDisplayName(file, itsName.get());
}

void XTemplateFile::Clear() {
  itsFile->Clear();
  itsName->Clear();
  itsSetup->SetDefaults();
  itsPreview->Clear();
}

// A file whose header cannot be read still keeps its file and name here, with the default setup
// and an empty preview.
void XTemplateFile::ReadFromFile(const CFileSystemObject* file) {
  Clear();
  if (file == nullptr) return;
  TakeFile(file);
  host::Image image;
  if (ReadTemplateHeader(file, itsSetup.get(), &image) && image) itsPreview->SetImage(image, 0);
}

void XTemplateFile::CopyFrom(const XTemplateFile* other) {
  Clear();
  if (other == nullptr || other == this) return;
  itsFile->Assign(other->itsFile.get(), true);
  itsName->Assign(other->itsName.get());
  itsSetup->CopyFrom(other->itsSetup.get());
  itsPreview->SetFromSource(other->itsPreview.get());
}

// A template without a file differs from everything, itself included, so IndexOfTemplate cannot
// find one. Setup and preview are not compared.
bool XTemplateFile::Differs(const XTemplateFile* other) const {
  if (other == nullptr || itsFile->IsEmpty() || other->itsFile->IsEmpty()) return true;
  if (itsFile->DiffersFrom(other->itsFile.get())) return true;
  return !itsName->IsEqualTo(other->itsName.get());
}

// An empty name sorts before any other, and two empty names are equal.
int32_t XTemplateFile::CompareNames(const XTemplateFile* other) const {
  if (other == nullptr) return 0;
  if (itsName->IsEmpty()) return other->itsName->IsEmpty() ? 0 : -1;
  return itsName->Compare(other->itsName.get(), kNameOrder);
}

// ---------------------------------------------------------------------------
// One folder's set

XTemplatesSet::XTemplatesSet(const CFileSystemObject* folder, int32_t scanMode, int32_t kind,
                             const xCFStringHandler* name)
    : itsFolder(std::make_unique<CFileSystemObject>()),
      itsKind(kind),
      itsName(std::make_unique<xCFStringHandler>()),
      itsTemplates(std::make_unique<CPtrArray<XTemplateFile>>(10, true)) {
  if (name != nullptr) itsName->Assign(name);
  if (folder != nullptr) {
    itsFolder->CopyFrom(folder);
    Scan(scanMode);
  }
  SortTemplates();
}

// Each template is duplicated rather than shared, because every set deletes its own templates when
// it is destroyed.
XTemplatesSet::XTemplatesSet(const XTemplatesSet& other)
    : itsFolder(std::make_unique<CFileSystemObject>(other.itsFolder.get())),
      itsKind(other.itsKind),
      itsName(std::make_unique<xCFStringHandler>()),
      itsTemplates(std::make_unique<CPtrArray<XTemplateFile>>(10, true)) {
  itsName->Assign(other.itsName.get());
  for (int32_t i = 1; i <= other.itsTemplates->GetCount(); ++i)
    if (const XTemplateFile* item = other.itsTemplates->GetItem(i)) itsTemplates->Append(new XTemplateFile(*item));
  SortTemplates();
}

XTemplatesSet::~XTemplatesSet() { itsTemplates->DeleteAll(); }

void XTemplatesSet::Scan(int32_t scanMode) {
  if (!itsFolder->Exists()) return;
  CPtrArray<CFileSystemObject>* items = nullptr;
  // The collected array and its entries belong to this method, which deletes both at the end.
  itsFolder->CollectItems(&items, scanMode == kTemplateScanDeep ? kCollectFilesDeep : kCollectFiles, true, true);
  if (items == nullptr) return;
  for (int32_t i = 1; i <= items->GetCount(); ++i) {
    const CFileSystemObject* item = items->GetItem(i);
    // The duplicate test comes before the header is read, so a file already in the set is not
    // opened again.
    if (!IsPlainFile(item) || FindTemplateByFile(item, itsTemplates.get()) != 0) continue;
    // No extension or type test: whatever passes the native probe is a
    // template.
    XDocSetup setup;
    host::Image image;
    // Unlike ReadFromFile, an unreadable header leaves the file out altogether.
    if (!ReadTemplateHeader(item, &setup, &image)) continue;
    itsTemplates->Append(new XTemplateFile(item, &setup, image ? &image : nullptr));
  }
  items->DeleteAll();
  delete items;
}

int32_t XTemplatesSet::CountTemplates() const { return itsTemplates != nullptr ? itsTemplates->GetCount() : 0; }

int32_t XTemplatesSet::IndexOfTemplate(const XTemplateFile* item) const {
  if (item == nullptr) return 0;
  for (int32_t i = 1; i <= itsTemplates->GetCount(); ++i) {
    const XTemplateFile* entry = itsTemplates->GetItem(i);
    if (entry != nullptr && !entry->Differs(item)) return i;
  }
  return 0;
}

// Passes over neighbours until one makes no swap. From "b10", "B2", "a1" the first pass gives
// "B2", "a1", "b10", the second "a1", "B2", "b10", and the third ends the loop. The test must stay
// strictly above 0: swapping equal names would never finish.
void XTemplatesSet::SortTemplates() {
  const int32_t n = itsTemplates->GetCount();
  if (n < 2) return;
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 1; i < n; ++i) {
      if (itsTemplates->GetItem(i)->CompareNames(itsTemplates->GetItem(i + 1)) > 0) {
        itsTemplates->Swap(i, i + 1);
        swapped = true;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The sets of the template folders

namespace {

constexpr int32_t kBundledSetName = 11;
constexpr int32_t kUserSetName = 12;
constexpr int32_t kSeparators = 3002;
constexpr int32_t kSetNameSeparator = 12;
constexpr int32_t kWordSeparator = 5;

bool IsFolder(const CFileSystemObject* folder) { return folder != nullptr && folder->Exists() && folder->IsFolder(); }

}  // namespace

// Sets are appended in the order of the folders, and those already in the array stay, so a second
// call adds to them.
void LoadTemplatesSets(const CFileSystemObject* bundleFolder, const CFileSystemObject* userFolder,
                       const CPtrArray<CFileSystemObject>* folders, CPtrArray<XTemplatesSet>* sets) {
  if (folders == nullptr || sets == nullptr) return;
  for (int32_t i = 1; i <= folders->GetCount(); ++i) {
    const CFileSystemObject* folder = folders->GetItem(i);
    if (!IsFolder(folder)) continue;
    int32_t kind = kTemplatesBundled, scan = kTemplateScanFolder;
    bool root = true;
    // The tests for a root itself come before those for a folder beneath one. A root is scanned
    // without its subfolders, while a folder beneath it is scanned deep and gets a set of its own.
    // Duplicates are dropped only within one set, so listing a folder and its subfolder shows the
    // inner files in both.
    if (IsFolder(bundleFolder) && !bundleFolder->DiffersFrom(folder)) {
      kind = kTemplatesBundled;
    } else if (IsFolder(userFolder) && !userFolder->DiffersFrom(folder)) {
      kind = kTemplatesUser;
    } else if (IsFolder(bundleFolder) && bundleFolder->IsParentOf(folder)) {
      kind = kTemplatesBundled, scan = kTemplateScanDeep, root = false;
    } else if (IsFolder(userFolder) && userFolder->IsParentOf(folder)) {
      kind = kTemplatesUser, scan = kTemplateScanDeep, root = false;
    } else {
      // A folder that is neither a root nor beneath one gets no set.
      continue;
    }
    xCFStringHandler name;
    name.SetResString(kDocumentNames, kind == kTemplatesUser ? kUserSetName : kBundledSetName);
    // A root's set carries the resource name alone; any other adds the separators and its folder's
    // own name, which tells apart sets of the same kind.
    if (!root) {
      name.AppendResString(kSeparators, kSetNameSeparator);
      name.AppendResString(kSeparators, kWordSeparator);
      xCFStringHandler own;
      folder->GetName(&own);
      name.Append(&own);
    }
    sets->Append(new XTemplatesSet(folder, scan, kind, &name));
  }
}
