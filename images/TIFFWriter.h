// The program's own TIFF writer: a grey pixel buffer (ink densities, with
// optional transparency) as a complete uncompressed little-endian TIFF file
// in memory, in strips of at most 8 KiB, with the resolution, the date and
// time, and the program's name and author. It does not use libtiff.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/MemBlock.h"

class CDataFile;

struct TIFFWriterParams {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerSample = 8;  // 8 or 16
  int32_t photometric = 0;    // PhotometricInterpretation written (0: white is zero)
  double resolution = 72;     // pixels per inch
  // width x height samples of bitsPerSample bits (16-bit little-endian),
  // rows top to bottom; rows rowBytes apart (0: packed).
  const void* pixels = nullptr;
  int64_t rowBytes = 0;
  // Transparency samples (0 opaque) of alphaBits bits, the same
  // arrangement, or none; rows alphaRowBytes apart (0: packed).
  const void* alpha = nullptr;
  int32_t alphaBits = 8;  // 8 or 16
  int64_t alphaRowBytes = 0;
};

// The defaults above.
void InitTIFFWriterParams(TIFFWriterParams* params);

// The whole file in a new block (the caller frees it), with the program's
// name and version as Software and its author as Artist. Null for a
// non-positive size, missing pixels, a file beyond 4 GiB (TIFF offsets are
// 32-bit) or exhausted memory.
SizedBlock WriteTIFFData(const TIFFWriterParams* params);

// The same with the Software and Artist texts given (UTF-8, at most 1023
// bytes kept; an empty text is left out) and the DateTime text (19
// characters "YYYY:MM:DD hh:mm:ss").
SizedBlock WriteTIFFDataWithTexts(const TIFFWriterParams* params, const std::string& software,
                                  const std::string& artist, const std::string& dateTime);

// The same file written to the data file (open for writing) from its
// position on, streamed: the header, then the samples, straight from the
// pixels when they are packed and have no alpha, else through a buffer of
// about 1 MiB. False, with nothing written, for what WriteTIFFData refuses;
// a failing write throws as CDataFile::Write does, the file then cut short.
bool WriteTIFFFile(const TIFFWriterParams* params, CDataFile* file);
bool WriteTIFFFileWithTexts(const TIFFWriterParams* params, CDataFile* file, const std::string& software,
                            const std::string& artist, const std::string& dateTime);

// The current local date and time as TIFF writes it: "YYYY:MM:DD hh:mm:ss".
std::string TIFFDateTimeNow();

// The program's Software and Artist texts (empty when unknown).
void GetTIFFWriterTexts(std::string* software, std::string* artist);

// value as a TIFF rational, numerator then denominator, little-endian
// 32-bit, at destination: whole numbers over 1, others over a power of 8 at
// most 2^28; 0/1 for 0, not a number and magnitudes of 2^28 and more. The
// position after the 8 bytes.
uint8_t* MakeTIFFRational(uint8_t* destination, double value);
