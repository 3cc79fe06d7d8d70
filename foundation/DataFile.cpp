#include "foundation/DataFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "foundation/Errors.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(CFile, CFileSystemObject)
SPIRELLE_REGISTER_CLASS(CDataFile, CFile)

namespace {

constexpr int kOpenAttempts = 50;
constexpr int64_t kWritePiece = int64_t(1) << 28;  // 256 MiB
constexpr int64_t kReadPiece = int64_t(1) << 28;
constexpr int64_t kCopyBufferSize = 10240;

[[noreturn]] void ThrowErrno(int error) { ThrowException(0, error != 0 ? error : -1, 0, 0); }

}  // namespace

// ---------------------------------------------------------------------------
// CFile

CFile::CFile() = default;

CFile::CFile(const CFileSystemObject* other) : CFileSystemObject(other) {}

CFile::~CFile() = default;

ErrorCode CFile::Open(int32_t) { return 0; }

void CFile::Close() {}

bool CFile::IsOpen() const { return false; }

ErrorCode CFile::Delete(bool restore) {
  Close();
  return CFileSystemObject::Delete(restore);
}

// ---------------------------------------------------------------------------
// CDataFile

CDataFile::CDataFile() = default;

CDataFile::CDataFile(const CFileSystemObject* other) : CFile(other) {}

CDataFile::~CDataFile() { CDataFile::Close(); }

ErrorCode CDataFile::Open(int32_t mode) {
  if (IsOpen()) return 0;
  if (!BeginAccess()) DebugMessage(nullptr, 1, 1);
  SizedBlock path = nullptr;
  const ErrorCode pathError = GetPOSIXPathBlock(&path);
  if (pathError != 0) {
    DisposeBlock(path);
    return pathError;
  }
  int flags;
  switch (mode) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenWrite: flags = O_WRONLY; break;
    case kOpenReadWrite: flags = O_RDWR; break;
    default:
      DisposeBlock(path);
      ThrowException(0, kOutOfMemoryError, 0, 0);
  }
  ErrorCode last = 0;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // Never created and never truncated here: a file exists before it is
    // opened. Opened without waiting, and kept only when it is a regular
    // file: a pipe would hold the open (and every read after it) until some
    // other process writes, a device or socket is no document, and a folder
    // reads as an error.
    const int fd = open(static_cast<const char*>(path), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      struct stat st;
      const int status = fcntl(fd, F_GETFL);
      if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status == -1 ||
          fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        DisposeBlock(path);
        return kNotAFileError;
      }
      // Waits until the lock is granted: readers share, a writer is alone.
      while (flock(fd, mode == kOpenRead ? LOCK_SH : LOCK_EX) != 0 && errno == EINTR) {
      }
      itsDescriptor = fd;
      DisposeBlock(path);
      return 0;
    }
    last = errno;
    // A pipe opened for writing without a reader answers ENXIO at once, a
    // folder opened for writing EISDIR: no attempt changes that.
    if (last == ENXIO || last == EISDIR) {
      DisposeBlock(path);
      return kNotAFileError;
    }
    SyncVolume();
  }
  DisposeBlock(path);
  return last;
}

void CDataFile::Close() {
  if (itsDescriptor == -1) return;
  close(itsDescriptor);  // a failure of the close is of no use to anyone here
  itsDescriptor = -1;
  EndAccess();
}

bool CDataFile::IsOpen() const { return itsDescriptor != -1; }

int32_t CDataFile::GetFileDescriptor() const { return itsDescriptor; }

int64_t CDataFile::GetPosition() {
  const off_t position = lseek(itsDescriptor, 0, SEEK_CUR);
  if (position < 0) ThrowErrno(errno);
  return position;
}

void CDataFile::SetPosition(int64_t offset, int32_t mode) {
  int whence;
  switch (mode) {
    case kFromStart: whence = SEEK_SET; break;
    case kFromEnd: whence = SEEK_END; break;
    case kFromCurrent: whence = SEEK_CUR; break;
    default: ThrowException(0, kOutOfMemoryError, 0, 0);
  }
  if (lseek(itsDescriptor, offset, whence) < 0) ThrowErrno(errno);
}

int64_t CDataFile::GetLength(int32_t throwFlag) {
  const int64_t position = GetPosition();
  const off_t end = lseek(itsDescriptor, 0, SEEK_END);
  if (end < 0) {
    const int error = errno;
    if (throwFlag == 1) ThrowErrno(error);
    return -1;
  }
  SetPosition(position, kFromStart);
  return end;
}

void CDataFile::TruncateAtPosition() {
  const int64_t position = GetPosition();
  if (ftruncate(itsDescriptor, position) != 0) ThrowErrno(errno);
}

void CDataFile::Flush() {
  if (IsOpen()) fsync(itsDescriptor);
}

int64_t CDataFile::Read(void* buffer, int64_t count) {
  // The system's read never goes past the end of the file: reading until it
  // answers 0 gives min(count, length - position) bytes without asking for
  // the length and the position first (the text stream refills its buffer
  // through here, one call per refill).
  if (count <= 0 || buffer == nullptr) return 0;
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = read(itsDescriptor, static_cast<char*>(buffer) + done,
                           static_cast<size_t>(std::min(count - done, kReadPiece)));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == 0) return -1;
      ThrowErrno(errno);
    }
    if (n == 0) break;  // the end of the file
    done += n;
  }
  return done;
}

void CDataFile::Write(const void* bytes, int64_t count) {
  if (count <= 0 || bytes == nullptr) return;
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t n = write(itsDescriptor, p, static_cast<size_t>(std::min(count, kWritePiece)));
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == 0) return;
      ThrowErrno(errno);
    }
    if (n == 0) ThrowErrno(EIO);  // no progress: never loop forever
    p += n;
    count -= n;
  }
}

SizedBlock CDataFile::ReadAll() {
  bool openedHere = false;
  if (!IsOpen()) {
    Open(kOpenRead);
    if (!IsOpen()) return nullptr;
    openedHere = true;
  }
  SizedBlock block = nullptr;
  try {
    const int64_t length = GetLength(1);
    if (length >= 1) {
      block = NewBlock(length);
      ThrowIfNull(block);
      SetPosition(0, kFromStart);
      const int64_t got = Read(block, length);
      if (got < length) {
        // The file became shorter while it was read: hand out what was read.
        if (got <= 0) {
          DisposeBlock(block);
          block = nullptr;
        } else {
          ResizeBlock(&block, got);
        }
      }
    }
  } catch (...) {
    DisposeBlock(block);
    if (openedHere) Close();
    throw;
  }
  if (openedHere) Close();
  return block;
}

void CDataFile::WriteAll(const void* block) {
  if (block == nullptr) return;
  SetPosition(0, kFromStart);
  Write(block, GetBlockSize(block));
  TruncateAtPosition();
  Flush();
}

void CDataFile::WriteCStr(const char* text) {
  if (text == nullptr) return;
  Write(text, static_cast<int64_t>(std::strlen(text)));
}

void CDataFile::WritePStr(const unsigned char* text) {
  if (text == nullptr) return;
  Write(text + 1, text[0]);
}

void CDataFile::WriteString(const xCFStringHandler* string) {
  if (string == nullptr || string->IsEmpty()) return;
  WriteCFString(string->GetCFString(), false);
}

void CDataFile::WriteCFString(const host::UnicodeString& text, bool lineEndsToCR) {
  std::string bytes = text.ToUTF8();
  if (bytes.empty()) return;
  if (lineEndsToCR) std::replace(bytes.begin(), bytes.end(), '\n', '\r');
  Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

ErrorCode CDataFile::CopyFromFile(CDataFile* source) { return CopyRangeFromFile(source, 0, -1); }

ErrorCode CDataFile::CopyRangeFromFile(CDataFile* source, int64_t offset, int64_t count) {
  if (source == nullptr || !Exists() || !source->Exists()) return -1;

  // Puts both files back as they were found, also when a read or write throws.
  struct Restore {
    CDataFile* source;
    CDataFile* target;
    bool sourceOpenedHere = false;
    bool restorePosition = false;
    int64_t sourcePosition = 0;
    bool targetOpenedHere = false;
    char* buffer = nullptr;
    ~Restore() {
      delete[] buffer;
      if (targetOpenedHere) target->Close();
      if (sourceOpenedHere) source->Close();
      if (restorePosition) {
        try {
          source->SetPosition(sourcePosition, kFromStart);
        } catch (...) {
        }
      }
    }
  } restore{source, this};

  if (source->IsOpen()) {
    restore.sourcePosition = source->GetPosition();
    restore.restorePosition = true;
  } else {
    source->Open(kOpenRead);
    if (!source->IsOpen()) return -1;
    restore.sourceOpenedHere = true;
  }
  const int64_t length = source->GetLength(1);
  const int64_t start = std::max<int64_t>(offset, 0);
  source->SetPosition(start, kFromStart);
  if (length <= start) return -1;
  const int64_t available = length - start;
  int64_t n;
  if (count == -1)
    n = available;
  else if (count <= available)
    n = count;
  else
    return -1;
  if (n <= 0) return -1;

  if (!IsOpen()) {
    Open(kOpenWrite);
    if (!IsOpen()) return -1;
    restore.targetOpenedHere = true;
  }
  restore.buffer = new (std::nothrow) char[kCopyBufferSize];
  if (restore.buffer == nullptr) return -1;
  while (n > 0) {
    const int64_t got = source->Read(restore.buffer, std::min(kCopyBufferSize, n));
    if (got <= 0) return -1;  // the source became shorter meanwhile
    Write(restore.buffer, got);
    n -= got;
  }
  return 0;
}
