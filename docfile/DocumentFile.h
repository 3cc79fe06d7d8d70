#pragma once
// The document's file operations over the native layout: the layers of a
// document turned into records for saving, the records of a layer's blocks
// turned back into a layer for opening, and the copy of a layer through its
// records.
#include <cstdint>

#include "docfile/DocumentText.h"

class CFileSystemObject;
class XDoc;
class XFileReader;
class XGodFather;

// The most setka and image records one layer is read with: their arrays are
// made from the announced counts before the blocks are read, so a crafted
// count may not claim more; a layer holding more is refused as damaged.
inline constexpr int64_t kMostLayerSetkas = 4096;
inline constexpr int64_t kMostLayerImages = 4096;

// Installs what the layout and the document ask of the element records:
// LayerRecordServices (counting and writing a layer's element, setka and
// image blocks; a layer's own record goes first in its element block) and
// DocumentFileServices::InsertLayerRecords. Installed once by the program
// and by the tests that save documents with elements.
void InstallNativeDocumentFile();

// One layer of a text, the stream right behind its information block: its
// element, setka and image blocks are read and the layer built from them
// (CreateElementsFromRecords with the document; a layer with no element
// records is a new empty layer). The layer takes the entry's information.
// A layer holding a record of a kind the factory cannot make is refused:
// *rejected is set (when given) and null answered, so that no save can
// shrink the file. A block that holds more records than the layer announced
// is damage: kMalformedDataError is thrown (the document-damaged alert).
XGodFather* ReadLayerContent(XDoc* document, XFileReader* reader, const NativeLayerEntry& entry, bool* rejected);

// The results of ReadDocumentBody.
struct NativeBodyResult {
  int32_t layersRead = 0;
  int32_t layersRejected = 0;
  // The layers the info block announced; read and rejected ones together
  // fall short of it when the text lost layers.
  int32_t layersAnnounced = 0;
  double version = 0;
};

// The body of a native text into the document, from where the stream
// stands: every layer read (ReadDocumentLayers, ReadLayerContent) is
// appended to the document's layers and made current (opening: mode 1). A
// damaged layer throws as ReadLayerContent does; the layers appended before
// it stay with the document, which the caller then discards.
NativeBodyResult ReadDocumentBody(XDoc* document, XFileReader* reader);

// After a save to the file: the document keeps a copy of it as its file
// object (a new one when the file differs from the one it holds) and is
// marked clean (SetDirty with false and the value). -1, nothing changed, for
// a missing file or one that does not exist; else 0. The window's title and
// represented file and the recent files come with the windows and the shell.
int32_t AdoptSavedFile(XDoc* document, const CFileSystemObject* file, int32_t value);
