#pragma once
// XOpenedTabbedDoc: one member of a remembered tab group: the window of the
// document while it is open (not owned) and a copy of its file (kind 2,
// role 0, owned), so that the group can be rebuilt at the next start.
#include "foundation/ClassInfo.h"

class CWindow;
class CFileSystemObject;
class XFolderInfo;

class XOpenedTabbedDoc {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  // The file is copied when given.
  XOpenedTabbedDoc(CWindow* window, const CFileSystemObject* file);
  // A member rebuilt from a stored record: no window.
  explicit XOpenedTabbedDoc(const XFolderInfo* record);
  virtual ~XOpenedTabbedDoc();
  XOpenedTabbedDoc(const XOpenedTabbedDoc&) = delete;
  XOpenedTabbedDoc& operator=(const XOpenedTabbedDoc&) = delete;

  // Replaces the file with a copy (none for null).
  virtual void SetFile(const CFileSystemObject* file);
  CWindow* GetWindow() const { return itsWindow; }
  XFolderInfo* GetFile() const { return itsFile; }

 private:
  CWindow* itsWindow = nullptr;
  XFolderInfo* itsFile = nullptr;
};
