#pragma once
// A document as one native text: the header, the body (info blocks, colour
// list, one wrapped block per layer) and the trailer, built in memory and
// written to its file in one piece through a safe replacement; and the
// reading pass that walks a text's layers.
//
// What lies inside a layer's wrapper besides its information block (the
// element, setka and image record blocks) belongs to the element records,
// which install LayerRecordServices. Until they do, a layer that holds
// elements cannot be written: the write fails with 'nilP' rather than leave
// the elements out of the file.
#include <cstdint>

#include "elements/ElementTrees.h"
#include "elements/ElementWalks.h"

class CFileSystemObject;
class XDoc;
class XFileReader;
class XGodFather;
class XLayerInfoObj;
namespace host {
class Image;
}

// What the layout asks of the element records.
struct LayerRecordServices {
  // The numbers of element, setka and image records of the layer.
  void (*CountLayerRecords)(const XGodFather* layer, ElementExportCounts* counts) = nullptr;
  // Writes the layer's element, setka and image blocks, each when its count
  // is above 0.
  void (*WriteLayerRecords)(XFileReader* writer, const XGodFather* layer, const ElementExportCounts& counts) =
      nullptr;
};
// Installs the members that are not null; a default record removes them.
void InstallLayerRecordServices(const LayerRecordServices& services);

// The record counts of a layer: those of the element records when installed;
// without them 0 for a layer with no elements, and 'nilP' thrown for one
// with elements.
ElementExportCounts CountLayerRecords(const XGodFather* layer);

// The body: nothing without layers (0). Otherwise the info blocks (the layer
// count, the page set-up, the document information, the thumbnail bytes and
// version 5.5), the colour list, then per layer (a missing entry skipped)
// "%LayerBegin", the layer's information block with its counts, its record
// blocks and "%LayerEnd". Answers the number of layers.
int32_t WriteDocumentBody(XFileReader* writer, const XDoc* document, const void* thumbnail, int64_t thumbnailLength,
                          int32_t thumbnailType);
// The whole text: header, body and trailer (the data cut behind the trailer).
void WriteDocumentText(XFileReader* writer, const XDoc* document, const void* thumbnail, int64_t thumbnailLength,
                       int32_t thumbnailType);

// The results of WriteDocumentFile.
inline constexpr int32_t kDocumentWritten = 0;
inline constexpr int32_t kDocumentNotWrittenTargetKept = -2;  // the target is still there
inline constexpr int32_t kDocumentNotWrittenNoTarget = -3;    // the target is gone or could not be prepared
// The growth step of the memory text.
inline constexpr int64_t kDocumentTextGrowthStep = 65536;

// Saves the document: the text is built in memory first, then written in one
// piece into a hidden temporary beside the target (with useTemporary and an
// existing target; otherwise into the target itself) and cut there, and the
// temporary replaces the target keeping its attributes, with the icon as its
// custom icon when given. Any failure leaves an existing target as it was.
// 0 written; -2 not written and the target exists; -3 not written and no
// target.
int32_t WriteDocumentFile(const CFileSystemObject* target, const XDoc* document, const void* thumbnail,
                          int64_t thumbnailLength, int32_t thumbnailType, bool useTemporary, const host::Image* icon);

// One layer of a text as the reading pass hands it on: its information (reset
// for a file without layer blocks), its record counts (never below 0), the
// file's format version and the layer's place from 1.
struct NativeLayerEntry {
  const XLayerInfoObj* info = nullptr;
  ElementExportCounts counts;
  double version = 0;
  int32_t index = 0;
  bool withoutLayerBlocks = false;  // the counts came from the info block
};

// Reads the body's layers from where the stream stands: the info block gives
// the version and the counts. A block without "%Layers:" is one layer with
// the info block's counts; otherwise each layer's information block is read.
// Every layer goes to readLayer with the stream right behind its information
// block (the info block for a file without layer blocks), where its record
// blocks begin. The walk ends early where the data holds no further layer
// information block, so a damaged layer count never runs on. Answers the
// number of layers handed on; *version (when given) gets the file's version
// and *announced (when given) the number of layers the info block announced
// (1 for a file without layer blocks): a text handing on fewer has lost
// some.
int32_t ReadDocumentLayers(XFileReader* reader, FunctionRef<void(XFileReader*, const NativeLayerEntry&)> readLayer,
                           double* version, int32_t* announced = nullptr);
