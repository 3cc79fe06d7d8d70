#pragma once
// CFile: a file-system object that can be opened. CDataFile: the CFile
// through which the system reads and writes every file. A CDataFile works on
// a POSIX file descriptor of an existing file, holds an advisory whole-file
// lock while open (shared for reading, exclusive for writing: a second
// writer waits until the first closes), reads and writes at a current
// position, and throws the errno of a failed system call as a CException of
// kind 0. There is no buffering here: the text stream buffers above it.
#include <cstdint>

#include "foundation/FileSystemObject.h"

namespace host {
class UnicodeString;
}

// Open modes.
enum FileOpenMode : int32_t { kOpenRead = 1, kOpenWrite = 2, kOpenReadWrite = 3 };
// Position modes of CDataFile::SetPosition.
enum FilePositionMode : int32_t { kFromStart = 1, kFromEnd = 2, kFromCurrent = 3 };

class CFile : public CFileSystemObject {
  SPIRELLE_CLASS_INFO
 public:
  CFile();
  explicit CFile(const CFileSystemObject* other);
  ~CFile() override;

  // A CFile has no open state of its own: answers 0 and does nothing.
  virtual ErrorCode Open(int32_t mode);
  virtual void Close();
  virtual bool IsOpen() const;
  // Closes, then deletes.
  ErrorCode Delete(bool restore) override;
};

class CDataFile : public CFile {
  SPIRELLE_CLASS_INFO
 public:
  CDataFile();
  explicit CDataFile(const CFileSystemObject* other);
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;
  ~CDataFile() override;

  // Opens an existing file (never creates or truncates it) and takes the
  // lock, waiting for it. Up to 50 attempts; answers the errno of the last
  // one (ENOENT for a missing file). A path that is no regular file (a
  // folder, a pipe, a device) answers kNotAFileError at once, never waiting
  // for a pipe's other end. An open file answers 0 unchanged. A mode other
  // than 1, 2, 3 throws -108.
  ErrorCode Open(int32_t mode) override;
  void Close() override;
  bool IsOpen() const override;

  virtual void TruncateAtPosition();
  // -1 when the seek to the end fails (thrown with throwFlag 1).
  virtual int64_t GetLength(int32_t throwFlag);
  virtual void SetPosition(int64_t offset, int32_t mode);
  virtual int64_t GetPosition();
  virtual int32_t GetFileDescriptor() const;
  virtual void Flush();
  // The whole file in a new block (the caller frees it); null for an empty
  // file or one that cannot be opened. A closed file is opened for reading
  // and closed again.
  virtual SizedBlock ReadAll();
  // Reads at most what lies between the position and the end; answers the
  // number of bytes read.
  virtual int64_t Read(void* buffer, int64_t count);
  virtual void WriteAll(const void* block);
  virtual void Write(const void* bytes, int64_t count);
  virtual void WriteCStr(const char* text);
  virtual void WritePStr(const unsigned char* text);
  virtual void WriteString(const xCFStringHandler* string);
  // The text as UTF-8 (any length); with lineEndsToCR every LF becomes CR.
  virtual void WriteCFString(const host::UnicodeString& text, bool lineEndsToCR);
  virtual ErrorCode CopyFromFile(CDataFile* source);
  // Copies count bytes (-1: all to the end) from offset of the source to
  // this file's position; -1 for every unmet condition, nothing written.
  virtual ErrorCode CopyRangeFromFile(CDataFile* source, int64_t offset, int64_t count);

 private:
  int32_t itsDescriptor = -1;
};
