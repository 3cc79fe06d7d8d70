// The one-page PDF 1.4 file around page content written before (the layers'
// marked-content sections): catalog, information, page tree, page,
// resources, the four overprint states, the content stream, a Separation
// space per used spot colour and a shading per used gradient, then the
// cross-reference table with every object's byte offset and the trailer.
// These are operations of the document written through the output
// primitives; they read the document's used-colour and used-gradient lists.
#pragma once

#include <cstdint>

class XDoc;
class XFileReader;
class PathOutputTarget;
class xColorObj;
class xGradientObj;
template <class T>
class CPtrArray;

// Object numbers of the fixed part of the file.
inline constexpr int32_t kPDFCatalogObject = 1;
inline constexpr int32_t kPDFInfoObject = 2;
inline constexpr int32_t kPDFPagesObject = 3;
inline constexpr int32_t kPDFPageObject = 4;
inline constexpr int32_t kPDFResourcesObject = 5;
inline constexpr int32_t kPDFFirstGStateObject = 6;  // 6 to 9: /GSNn /GSYn /GSNy /GSYy
inline constexpr int32_t kPDFContentObject = 10;     // the spot colours' spaces follow it

// The file around the content bytes, into the target's stream (its settings
// say whether gradients are replaced by spots).
void WritePDFDocument(XDoc* document, const void* content, int64_t length, PathOutputTarget* target);

// The objects a gradient's shading needs besides its dictionary, given the
// used colours that number the Separation spaces.
int32_t CountPDFShadingObjects(const xGradientObj* gradient, const CPtrArray<xColorObj>* usedColors);

// A one-page PDF of one 256 by 256 RGB image (256 * 256 * 3 bytes, rows from
// the top). Title and identifier as for a document's file.
inline constexpr int32_t kPDFImageSide = 256;
void WriteImagePDF(XDoc* document, XFileReader* stream, const void* pixels, int64_t length);
