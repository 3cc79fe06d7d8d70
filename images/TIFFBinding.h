// The binding of libtiff to the system's own files: libtiff reads a TIFF
// through client procedures over a CDataFile, and every message it would
// print is discarded (no TIFF message ever reaches the user).
//
// Sizes and offsets are 64-bit throughout. A seek takes its offset as a
// signed 64-bit value, so that a relative seek backwards moves backwards and
// offsets beyond 4 GiB stay what they are. Every handle opened here carries
// libtiff's limit on a single allocation (kTIFFMaxSingleAllocation): a file
// whose directory asks for more fails inside libtiff instead of exhausting
// memory. libtiff's own allocator is used as it is.
#pragma once

#include <tiffio.h>

#include <cstdint>

class CDataFile;

// The largest block libtiff may allocate at once for a handle of ours.
inline constexpr int64_t kTIFFMaxSingleAllocation = int64_t(256) << 20;

// Opens the data file for reading (shared lock) and a TIFF handle on it,
// named by the file's name (at most 255 bytes, in the application's text
// encoding, or UTF-8 when the name has no form there). Null when the file
// cannot be opened or libtiff does not take it; the data file then stays
// open (the caller closes it). The caller releases the handle with
// ReleaseTIFF and closes the data file.
TIFF* OpenTIFFOnDataFile(CDataFile* dataFile);

// libtiff's open through the client procedures below, with the data file
// as the client data (libtiff's descriptor value is an int and cannot hold
// it). Null when libtiff does not take the file.
TIFF* OpenTIFFClient(CDataFile* dataFile, const char* name, const char* mode);

// Releases a handle without running the close procedure (the data file
// belongs to the caller). Null does nothing.
void ReleaseTIFF(TIFF* tiff);

// Switches libtiff's process-wide warning and error printing off (once; the
// handles of the binding discard their messages themselves).
void SilenceTIFFMessages();

// The client procedures; the client data is the CDataFile. Each catches
// every failure of the data file and answers libtiff's failure value.
namespace tiffclient {
// Up to size bytes at the position; the count read, -1 on failure.
tmsize_t Read(thandle_t file, void* buffer, tmsize_t size);
// Always -1: the binding only reads.
tmsize_t Write(thandle_t file, void* buffer, tmsize_t size);
// whence 0 (SEEK_SET): position = offset; 1 (SEEK_CUR): moves by offset;
// 2 (SEEK_END): length + offset; any other whence: no move. The offset is
// a signed 64-bit value. The new position, or (toff_t)-1 on failure
// (a position before the start included). Only a move from the end asks
// for the file's length.
toff_t Seek(thandle_t file, toff_t offset, int whence);
// Closes the data file; 0.
int Close(thandle_t file);
// The file's length, or (toff_t)-1 on failure.
toff_t Size(thandle_t file);
// No mapping: 0.
int Map(thandle_t file, void** base, toff_t* size);
void Unmap(thandle_t file, void* base, toff_t size);
}  // namespace tiffclient
