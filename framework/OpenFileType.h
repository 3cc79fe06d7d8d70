#pragma once
// Files the application accepts: one entry of the list of file types an open
// panel offers, and the mix-in of objects that take a file handed to them.
#include <cstdint>

#include "foundation/ClassInfo.h"

class xCFStringHandler;
class CFileSystemObject;
namespace host {
class UnicodeString;
}

// A file type as a type string: a four-character type code in single quotes
// ("'SPF1'"), an extension or type given as text, or a localised string.
class XOpenFileTypeItem {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  explicit XOpenFileTypeItem(uint32_t hfsType);
  explicit XOpenFileTypeItem(const char* typeText);
  XOpenFileTypeItem(int32_t listId, int32_t index);
  virtual ~XOpenFileTypeItem();
  XOpenFileTypeItem(const XOpenFileTypeItem&) = delete;
  XOpenFileTypeItem& operator=(const XOpenFileTypeItem&) = delete;

  // The type string; null without one or when it is empty.
  virtual const host::UnicodeString* GetTypeCFString() const;
  virtual bool IsEmpty() const;
  // Each setter drops the current string first.
  virtual void SetHFSType(uint32_t hfsType);
  virtual void SetTypeString(const xCFStringHandler* text);
  virtual void SetTypeCString(const char* text);
  virtual void SetTypeFromResource(int32_t listId, int32_t index);

  const xCFStringHandler* GetTypeString() const { return itsType; }

 private:
  void DropType();
  xCFStringHandler* itsType = nullptr;
};

// Objects that take a file handed to them (a file dropped on a document, a
// file chosen for a preference).
class XFileReceiver {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  XFileReceiver() = default;
  virtual ~XFileReceiver();
  virtual void ReceiveFile(CFileSystemObject* file);
  // Hands the file over and answers whether it was taken (for a drop that
  // must be reported as not taken when nothing came of it); true after
  // ReceiveFile here.
  virtual bool TakeFile(CFileSystemObject* file);
};

// The platform's type string of a four-character code: the code between
// single quotes; empty for 0.
void FormatHFSTypeString(uint32_t hfsType, char out[7]);
