#pragma once
// Templates: native documents kept in a template folder and offered, one set
// per folder, when a document is made. Only a file's header is read here (its
// page set-up and thumbnail); the body is read when a document is made from
// the template. Copies never reopen files: set-ups are copied and preview
// pictures shared.
#include <cstdint>
#include <memory>

#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"
#include "host/Graphics.h"

class CFileSystemObject;
class XDocSetup;
class XFolderInfo;
class XThumbnailCGImage;
class xCFStringHandler;

// Kinds of a set: found under the program's bundled templates, or under the
// user's own.
inline constexpr int32_t kTemplatesBundled = 0;
inline constexpr int32_t kTemplatesUser = 1;

// Scan modes of a set: the folder's own files, or those of its subfolders too.
inline constexpr int32_t kTemplateScanFolder = 0;
inline constexpr int32_t kTemplateScanDeep = 1;

class XTemplateFile {
  SPIRELLE_ROOT_CLASS_INFO

  // Any argument may be null. Copies the file reference (and derives the
  // shown name), the set-up and retains the picture; the file is not opened.
  XTemplateFile(const CFileSystemObject* file, const XDocSetup* setup, const host::Image* image);
  XTemplateFile(const XTemplateFile& other);
  XTemplateFile& operator=(const XTemplateFile&) = delete;
  virtual ~XTemplateFile();

  // An empty reference and name, the default set-up, no picture.
  virtual void Clear();
  // Clear, then the header of the file: a file that is missing, a folder or
  // not a readable native document keeps its reference and name with the
  // default set-up and no picture.
  virtual void ReadFromFile(const CFileSystemObject* file);
  virtual void CopyFrom(const XTemplateFile* other);
  // False only when both have a file, the paths agree and the names are
  // equal: the equality of every template search.
  virtual bool Differs(const XTemplateFile* other) const;
  // Names compared without regard to case, digit runs by value; an empty
  // name first. 0 for none.
  virtual int32_t CompareNames(const XTemplateFile* other) const;

  const XFolderInfo* GetFile() const { return itsFile.get(); }
  const xCFStringHandler* GetName() const { return itsName.get(); }
  const XDocSetup* GetSetup() const { return itsSetup.get(); }
  const XThumbnailCGImage* GetPreview() const { return itsPreview.get(); }

 private:
  void TakeFile(const CFileSystemObject* file);

  std::unique_ptr<XFolderInfo> itsFile;
  std::unique_ptr<xCFStringHandler> itsName;
  std::unique_ptr<XDocSetup> itsSetup;
  std::unique_ptr<XThumbnailCGImage> itsPreview;
};

// The name a template of this file shows: its display name without the
// native document's extensions.
void GetTemplateDisplayName(const CFileSystemObject* file, xCFStringHandler* out);

// Reads the header of a native document: its set-up into setup and its
// thumbnail decoded into *image (left empty without one, or when it does not
// decode within the codecs' limits). False, outputs untouched, for a file
// that is missing, a folder, not a readable native document, or not readable.
bool ReadTemplateHeader(const CFileSystemObject* file, XDocSetup* setup, host::Image* image);

// The 1-based place of the first template whose file does not differ from
// the file; 0 for none or a null argument.
int32_t FindTemplateByFile(const CFileSystemObject* file, const CPtrArray<XTemplateFile>* templates);

class XTemplatesSet {
  SPIRELLE_ROOT_CLASS_INFO

  // Scans the folder (a missing one gives an empty set with its name and
  // kind) and sorts the templates.
  XTemplatesSet(const CFileSystemObject* folder, int32_t scanMode, int32_t kind, const xCFStringHandler* name);
  XTemplatesSet(const XTemplatesSet& other);
  XTemplatesSet& operator=(const XTemplatesSet&) = delete;
  virtual ~XTemplatesSet();

  virtual int32_t CountTemplates() const;
  // 1-based place of the first template not differing from it; 0 for none.
  virtual int32_t IndexOfTemplate(const XTemplateFile* item) const;
  // Passes over adjacent pairs until none swaps: equal names keep their
  // scanning order.
  virtual void SortTemplates();

  const CFileSystemObject* GetFolder() const { return itsFolder.get(); }
  int32_t GetKind() const { return itsKind; }
  const xCFStringHandler* GetName() const { return itsName.get(); }
  const CPtrArray<XTemplateFile>* GetTemplates() const { return itsTemplates.get(); }
  XTemplateFile* GetTemplate(int32_t index) const { return itsTemplates->GetItem(index); }

 private:
  void Scan(int32_t scanMode);

  std::unique_ptr<CFileSystemObject> itsFolder;
  int32_t itsKind = kTemplatesBundled;
  std::unique_ptr<xCFStringHandler> itsName;
  std::unique_ptr<CPtrArray<XTemplateFile>> itsTemplates;
};

// The sets of the template folders, in the folders' order: the bundled and
// the user's root folder each give the set of their own files (named 2006/11
// and 2006/12), a folder directly inside one of them the set of all its
// files, named after its root's set, 3002/12, a word separator and its own
// name. A folder that is missing, or neither root nor directly inside one,
// gives no set. The sets are appended to the list.
void LoadTemplatesSets(const CFileSystemObject* bundleFolder, const CFileSystemObject* userFolder,
                       const CPtrArray<CFileSystemObject>* folders, CPtrArray<XTemplatesSet>* sets);
