/*
 * Lets libtiff read a TIFF out of a CDataFile. OpenTIFFOnDataFile opens the file, works out a name
 * and passes both to OpenTIFFClient, which hands libtiff the procedures in tiffclient with the
 * CDataFile pointer as client data. From then on libtiff calls back into those procedures, so the
 * data file must outlive the handle. No exception may leave them, as libtiff is C code and cannot
 * unwind.
 */
#include "images/TIFFBinding.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <mutex>

#include "foundation/DataFile.h"
#include "foundation/StringHandler.h"
#include "host/UnicodeString.h"

namespace {

// The cast is unchecked: it relies on OpenTIFFClient passing exactly a CDataFile pointer as the
// client data.
CDataFile* FileOf(thandle_t handle) {
  return static_cast<CDataFile*>(handle);
}

// Every message of a handle of ours ends here, handled (libtiff then does
// not pass it on to its process-wide handlers).
int DiscardMessage(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

}  // namespace

namespace tiffclient {

tmsize_t Read(thandle_t file, void* buffer, tmsize_t size) {
  try {
    if (size < 0) return -1;
    return static_cast<tmsize_t>(FileOf(file)->Read(buffer, static_cast<int64_t>(size)));
  } catch (...) {
    return -1;
  }
}

tmsize_t Write(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t Seek(thandle_t file, toff_t offset, int whence) {
  try {
    CDataFile* data = FileOf(file);
    // libtiff hands the offset over unsigned; a relative move backwards is
    // a negative number in two's complement.
    const auto signedOffset = static_cast<int64_t>(offset);
    switch (whence) {
      case SEEK_SET:
        // libtiff seeks once for every strip it reads: one system call, the
        // position being the offset once the move succeeded.
        if (signedOffset < 0) return static_cast<toff_t>(-1);
        data->SetPosition(signedOffset, kFromStart);
        return static_cast<toff_t>(signedOffset);
      case SEEK_CUR: data->SetPosition(signedOffset, kFromCurrent); break;
      case SEEK_END: {
        const int64_t length = data->GetLength(1);
        int64_t target = 0;
        // A sum past the 64-bit range fails here, before the position is touched.
        if (__builtin_add_overflow(length, signedOffset, &target)) return static_cast<toff_t>(-1);
        data->SetPosition(target, kFromStart);
        break;
      }
      default: break;
    }
    // Relative and end moves report where the file really stands, which also answers a seek of 0
    // from the current position.
    const int64_t position = data->GetPosition();
    if (position < 0) return static_cast<toff_t>(-1);
    return static_cast<toff_t>(position);
  } catch (...) {
    return static_cast<toff_t>(-1);
  }
}

int Close(thandle_t file) {
  try {
    FileOf(file)->Close();
  } catch (...) {
  }
  return 0;
}

toff_t Size(thandle_t file) {
  try {
    const int64_t length = FileOf(file)->GetLength(1);
    if (length >= 0) return static_cast<toff_t>(length);
  } catch (...) {
  }
  std::string name;
  try {
    name = FileOf(file)->GetNameUTF8();
  } catch (...) {
  }
  // This call carries the client data, not the TIFF handle, so it reaches the process-wide
  // handlers and not DiscardMessage; SilenceTIFFMessages is what keeps it quiet. A name that
  // cannot be fetched is left empty.
  TIFFErrorExt(file, "_tiffSizeProc", "%s: Cannot get file size", name.c_str());
  return static_cast<toff_t>(-1);
}

int Map(thandle_t, void**, toff_t*) {
  // Answering 0 makes libtiff fall back on Read and Seek.
  return 0;
}

void Unmap(thandle_t, void*, toff_t) {}

}  // namespace tiffclient

void SilenceTIFFMessages() {
  // The handlers are global to the process, so call_once keeps threads opening files together from
  // setting them at the same time.
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
  });
}

TIFF* OpenTIFFClient(CDataFile* dataFile, const char* name, const char* mode) {
  if (dataFile == nullptr) return nullptr;
  SilenceTIFFMessages();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (options == nullptr) return nullptr;
  // The limit and handlers must be in the options before the open, because opening for reading
  // already loads the first directory.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kTIFFMaxSingleAllocation));
  TIFFOpenOptionsSetErrorHandlerExtR(options, &DiscardMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, &DiscardMessage, nullptr);
  TIFF* tiff = TIFFClientOpenExt(name != nullptr ? name : "", mode, dataFile, &tiffclient::Read,
                                 &tiffclient::Write, &tiffclient::Seek, &tiffclient::Close,
                                 &tiffclient::Size, &tiffclient::Map, &tiffclient::Unmap, options);
  // libtiff has copied the settings by now, so the options are freed whether or not the open
  // succeeded.
  TIFFOpenOptionsFree(options);
  return tiff;
}

TIFF* OpenTIFFOnDataFile(CDataFile* dataFile) {
  if (dataFile == nullptr) return nullptr;
  try {
    if (dataFile->Open(kOpenRead) != 0) return nullptr;
  } catch (...) {
    return nullptr;
  }
  char name[256] = {};
  try {
    xCFStringHandler fileName;
    dataFile->GetName(&fileName);
    if (!fileName.GetCString(name, sizeof name, host::kAppTextEncoding)) {
      const std::string utf8 = dataFile->GetNameUTF8();
      // At most 255 bytes, cut before a continuation byte.
      size_t n = std::min<size_t>(utf8.size(), sizeof name - 1);
      while (n > 0 && n < utf8.size() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
      std::memcpy(name, utf8.data(), n);
      name[n] = 0;
    }
  } catch (...) {
    // Failing to get a name does not stop the open; it goes on with an empty one.
    name[0] = 0;
  }
  return OpenTIFFClient(dataFile, name, "r");
}

void ReleaseTIFF(TIFF* tiff) {
  if (tiff != nullptr) TIFFCleanup(tiff);
}
