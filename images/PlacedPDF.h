// Placed PDF pages: the program's own structure reader of PDF files (the
// classic cross-reference tables and their /Prev chains, the page tree with
// its inheritance, the first page's boxes and rotation) and the renderer
// that turns page 1 into a placed image's grey data buffers through the
// host's page renderer.
//
// Everything read comes from outside: every position is checked against
// the data, the /Prev chain and the page tree end on a cycle or at a depth
// limit, counts are checked in 64 bits, and the page bitmap is bounded
// (kMaxPDFPageSide a side and the host's pixel limit).
#pragma once

#include <cstdint>

class CFileSystemObject;
class XFileReader;
class XImage;

struct PDFObjectRef {
  int32_t number = -1;
  int32_t generation = -1;
};

struct PDFPageInfo {
  uint8_t flag = 0;
  double mediaBox[4] = {0, 0, 0, 0};
  double cropBox[4] = {0, 0, 0, 0};
  double bleedBox[4] = {0, 0, 0, 0};
  double trimBox[4] = {0, 0, 0, 0};
  double artBox[4] = {0, 0, 0, 0};
  int32_t rotate = 0;  // 0..360
  // The first page's object, and the node of the page tree whose
  // dictionary holds its /Resources (the page or its nearest ancestor with
  // them; number -1 without).
  PDFObjectRef page;
  PDFObjectRef resources;
};

// The largest page bitmap side.
inline constexpr int32_t kMaxPDFPageSide = 32767;

// Empty, or inheriting the parent's mediaBox, cropBox, rotate and
// resources (the other boxes zeroed); flag cleared.
void InitPDFPageInfo(PDFPageInfo* info, const PDFPageInfo* parent);
// A box counts as present when any of its numbers is not 0.
bool IsPDFBoxPresent(const double box[4]);
// /Rotate brought into 0..360 by whole turns.
int32_t NormalizePDFRotation(int64_t rotate);

// The reader must have started reading over the whole file. 1: an accepted
// PDF with at least one page (info holds the first page's); 0: no page;
// -1: a structural failure; -2: not a PDF; -4: encrypted.
int32_t ReadPDFFileInfo(XFileReader* reader, PDFPageInfo* info);
// Where the object's value starts in the data (just after "n g obj"),
// found through the cross-reference sections and /Prev as the page tree's
// nodes are; -1 when it cannot be found.
int64_t FindPDFObject(XFileReader* reader, PDFObjectRef ref);
// The file is a regular file that opens read-only and ReadPDFFileInfo
// answers 1.
bool ReadPDFInfoFromFile(const CFileSystemObject* file, PDFPageInfo* info);
bool IsPDFFile(const CFileSystemObject* file);

// Renders page 1 of the image's file into its data buffers at its
// Resolution, then decodes them: 0 or -1 (the element keeps no data).
int32_t ReadPDFPageImage(XImage* image);
