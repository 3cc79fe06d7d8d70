#pragma once
// XFileReplacer saves one file safely. A writer writes into a temporary file
// created exclusively beside the target (in the target's own folder, so that
// it lies on the same file system); only when the writing is finished and the
// data is on the disk is the temporary renamed over the target in one atomic
// step. Until that step the old file is never touched, and a failure at any
// step leaves the old file as it was and removes the temporary.
//
//   XFileReplacer replacer;
//   replacer.SetTarget(&folder, &name);
//   XFileReader writer;
//   if (replacer.BeginWrite(&writer, true, true)) {
//     ... write through writer ...
//     writer.Truncate();               // also delivers the buffered bytes
//     ok = replacer.FinishWrite(true, true, nullptr);
//   }
//
// Destroying the replacer before FinishWrite discards the temporary. A save
// that is killed cannot: its temporary stays behind, no longer locked, and
// the next save of the same target removes it (BeginWrite); a temporary that
// a save in progress holds is left alone.
// FinishWrite also delivers what the attached stream still holds in its
// buffer, so a forgotten Truncate never cuts the end off a committed file.
#include <cstdint>
#include <string>

#include "foundation/ClassInfo.h"

class CDataFile;
class CFileSystemObject;
class XFileReader;
namespace host {
class Image;
}
class xCFStringHandler;

class XFileReplacer {
  SPIRELLE_ROOT_CLASS_INFO

  enum State : int32_t {
    kIdle = 0,
    kTargetSet = 1,
    kTemporaryCreated = 2,
    kTemporaryOpen = 3,
    kFinished = 4,
  };

  XFileReplacer();
  virtual ~XFileReplacer();
  XFileReplacer(const XFileReplacer&) = delete;
  XFileReplacer& operator=(const XFileReplacer&) = delete;

  // Closes the temporary when it is open and removes it when it is a file of
  // its own (or a new target file this replacer created and never committed).
  virtual void DiscardTemporary();
  // With a non-empty name the target is the item of that name in the folder;
  // otherwise a copy of the given file object.
  virtual void SetTarget(const CFileSystemObject* fileOrFolder, const xCFStringHandler* name);
  virtual void GetTarget(CFileSystemObject* object) const;
  virtual void GetTemporary(CFileSystemObject* object) const;
  // Creates and opens the file to write and attaches the reader to it. With
  // useTemporary and an existing target, that file is a new temporary beside
  // the target; otherwise it is the target itself. hidden is kept for the
  // callers: a temporary is always a dot file, which is hidden here.
  virtual bool BeginWrite(XFileReader* reader, bool hidden, bool useTemporary);
  // Commits (puts the written file in the target's place, keeping the old
  // file's permissions and, when asked, its attributes) or discards it. True
  // when committed and the target exists. With an icon, the committed file
  // is given it (CFileSystemObject::SetIcon; a failure there does not undo
  // the save).
  virtual bool FinishWrite(bool commit, bool keepAttributes, const host::Image* icon);

  int32_t GetState() const { return itsState; }

 private:
  bool RemoveTemporaryFile();
  void ReleaseWriter();

  int32_t itsState = kIdle;
  CFileSystemObject* itsTarget = nullptr;
  CDataFile* itsTemporary = nullptr;
  bool itsSeparate = false;      // the temporary is a file of its own
  bool itsCreatedTarget = false; // writing in place into a file this replacer created
  std::string itsTargetPath;     // as bytes, fixed at BeginWrite
  std::string itsTemporaryPath;
  XFileReader* itsWriter = nullptr;  // the stream attached by BeginWrite, while it lives
};

// Test seam: the call that renames the temporary over the target (rename(2)
// unless replaced). Null restores the default.
using FileReplacerRenameFunction = int (*)(const char* from, const char* to);
void SetFileReplacerRenameFunction(FileReplacerRenameFunction function);

// Test seam: asked at each step of a write that can fail (creating the
// temporary or the new file, opening it, delivering the stream's buffered
// bytes, putting the data on the disk, renaming); true makes that step fail
// as its system call would. Null restores no faults.
enum class FileReplacerStep : int32_t { kCreate, kOpen, kFlush, kSync, kRename };
using FileReplacerFaultFunction = bool (*)(FileReplacerStep step);
void SetFileReplacerFaultFunction(FileReplacerFaultFunction function);
