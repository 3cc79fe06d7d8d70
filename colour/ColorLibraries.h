#pragma once
// Readers of foreign colour libraries: the three XML formats of the CxF
// family (CxF, CxF3, CXF sample sets), swatch-book XML, colour books
// ("8BCB") and comma-separated colour tables.
//
// Every format has a probe and a reader:
//   1. The probe is given a stream and a closed data file. It opens the file
//      read-only (failure: false), attaches the stream, starts reading at 0,
//      checks the start of the file and closes it again; true when the file
//      is of its kind.
//   2. The caller opens the file read-only again, attaches the stream, calls
//      StartRead(0, 0, -1) and the reader with its list, then EndRead, and
//      closes the file.
//   3. A reader answers 1 when it read colour data, 0 when the file's
//      structure ended without colours, -1 when the data ended early or the
//      file is unusable. Only 1 counts as success.
// A reader appends, in file order, a new paint holding each colour it reads
// (the colours read before a fault stay in the list). With a null list it
// only looks for colour data: it stops at the first colour it meets and
// answers 1.
//
// The files come from outside: every count and length in them is bounded by
// the bytes present, XML is read by the host's XML reader (which never loads
// anything from outside the file), and a damaged file gives the reader's
// error result, never an exception.
//
// Each probe's check is also offered on its own, for a stream that has just
// started reading at 0 (the probe runs it between opening and closing).
#include <cstdint>

#include "foundation/StringHandler.h"

class CDataFile;
class XFileReader;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

using PaintList = CPtrArray<xGradient_or_xColor>;

// --- CxF (version 1): "CxF:" element names.
bool IsCxF1File(XFileReader* reader, CDataFile* file);
bool CheckCxF1File(XFileReader* reader);
int32_t ReadCxF1Colors(XFileReader* reader, PaintList* list);

// --- CxF3: "cc:" element names.
bool IsCxF3File(XFileReader* reader, CDataFile* file);
bool CheckCxF3File(XFileReader* reader);
int32_t ReadCxF3Colors(XFileReader* reader, PaintList* list);

// --- CXF sample sets.
bool IsCxFSampleSetFile(XFileReader* reader, CDataFile* file);
bool CheckCxFSampleSetFile(XFileReader* reader);
int32_t ReadCxFSampleSetColors(XFileReader* reader, PaintList* list);

// --- Swatch-book XML.
bool IsAdobeSwatchbookFile(XFileReader* reader, CDataFile* file);
bool CheckAdobeSwatchbookFile(XFileReader* reader);
int32_t ReadAdobeSwatchbook(XFileReader* reader, PaintList* list);

// --- Colour books ("8BCB").
bool IsAdobeColorBookFile(XFileReader* reader, CDataFile* file);
bool CheckAdobeColorBookFile(XFileReader* reader);
int32_t ReadAdobeColorBook(XFileReader* reader, PaintList* list);

// --- Comma-separated colour tables.
bool IsColorTableCSVFile(XFileReader* reader, CDataFile* file);
bool CheckColorTableCSVFile(XFileReader* reader);
int32_t ReadColorTableCSV(XFileReader* reader, PaintList* list);

// What the swatch-book and colour-book readers keep while reading.
struct SwatchbookFormat {
  xCFStringHandler prefix;   // put before every colour name (empty at first)
  xCFStringHandler postfix;  // put after every colour name (empty at first)
  // Swatch book: 1 when the format is CMYK with 4 channels. Colour book:
  // 1 CMYK, 2 RGB, 3 Lab. 0 not set.
  int32_t colorSpace = 0;
  // Swatch book: 1 Float, 2 Int8. Colour book: 2 once the colour space is
  // set. 0 not set.
  int32_t encoding = 0;
};

// Empty prefix and postfix (texts that exist, of length 0), both numbers 0.
void InitSwatchbookPrefixPair(SwatchbookFormat* format);

// Colour spaces and encodings of SwatchbookFormat.
inline constexpr int32_t kSwatchbookCMYK = 1;
inline constexpr int32_t kColorBookCMYK = 1;
inline constexpr int32_t kColorBookRGB = 2;
inline constexpr int32_t kColorBookLab = 3;
inline constexpr int32_t kSwatchbookFloat = 1;
inline constexpr int32_t kSwatchbookInt8 = 2;
