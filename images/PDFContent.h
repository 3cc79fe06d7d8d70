// The drawing work of a placed PDF page, measured by the program's own
// reading of the page's content before the page renderer draws it: the
// renderer offers no way to stop a page once it is drawing, and a page of
// forms that draw each other ten times a level costs ten times more per
// level (a page of 1.8 KB strokes a million lines in a million form
// drawings, each of which costs the renderer some 50 microseconds). The
// content streams and every form they draw are read and their operators
// counted, each stream once; the operators drawn count a form's again each
// time it is drawn, and so do the form drawings. A page draws when what
// repetition adds stays within kMaxPDFRepeatedOperators operators and
// kMaxPDFRepeatedFormDraws form drawings (about a second): a page of any
// size draws its own operators, a symbol placed thousands of times draws as
// well, and nothing draws millions of times more than the file holds.
//
// Read: the page's /Contents (one stream or an array of them), its
// resources (inherited through the page tree), each stream's /Length
// (direct or indirect; one that does not end at "endstream" makes the
// page unreadable: the renderer then reads on past it into the next
// objects), the filters FlateDecode, LZWDecode, ASCIIHexDecode,
// ASCII85Decode and RunLengthDecode (and their short names), the form
// XObjects named by Do in the resources of the form (or of what draws it,
// when it has none). What cannot be read (a missing object, another
// filter, a predictor, a stream decoding to more than kMaxPDFStreamBytes, a
// form that draws itself, forms nested deeper than kMaxPDFFormDepth, a
// dictionary that is not one, an inline image whose data length is not
// known) makes the page unreadable, and it is not drawn: wherever the
// renderer's reading could differ from this one, the page is not drawn. Patterns, glyph procedures of
// Type 3 fonts and the appearances of annotations are not counted.
#pragma once

#include <cstdint>

#include "foundation/MemBlock.h"

struct PDFPageInfo;

inline constexpr int64_t kMaxPDFRepeatedOperators = 2000000;
inline constexpr int64_t kMaxPDFRepeatedFormDraws = 20000;
inline constexpr int64_t kMaxPDFStreamBytes = int64_t(1) << 28;
inline constexpr int32_t kMaxPDFFormDepth = 32;

struct PDFDrawingWork {
  bool readable = false;
  int64_t streamOperators = 0;  // the operators of the streams reached, each once
  int64_t drawnOperators = 0;   // those drawn (saturating at INT64_MAX)
  int64_t forms = 0;            // the form XObjects drawn, each once
  int64_t formDraws = 0;        // their drawings (saturating)
};

// The work of drawing the page ReadPDFFileInfo found in the file's bytes.
PDFDrawingWork MeasurePDFPageDrawing(SizedBlock file, const PDFPageInfo& info);
// Readable, and repetition adds at most kMaxPDFRepeatedOperators operators
// and kMaxPDFRepeatedFormDraws form drawings.
bool IsPDFPageDrawable(const PDFDrawingWork& work);
