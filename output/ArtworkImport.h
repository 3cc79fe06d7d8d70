// Taking artwork into a document: the paths of an Illustrator import made
// into groups and Base-Path elements of the current layer, the application
// clipboard's Illustrator text pasted, and files placed by kind (artwork,
// native documents, images). These are operations of the document written
// beside the reader, above the document model.
#pragma once

#include <cstdint>

class CFileSystemObject;
class XDoc;
struct AIImportResult;

// Undo titles of the import (in the undo step names).
inline constexpr int32_t kStepImportedElement = 3;
inline constexpr int32_t kStepImportedPaths = 47;
inline constexpr int32_t kStepPlacedImage = 48;
inline constexpr int32_t kStepReplacedImage = 56;
// The alert of what cannot be placed or imported.
inline constexpr int32_t kAlertCannotPlace = 703;

// Place kinds of the open sheet (requests 21 to 24 less 21).
inline constexpr int32_t kPlaceKindReplaceImage = 2;
inline constexpr int32_t kPlaceKindNoDocuments = 1;

// One group per import layer, nested groups for "u", "*u" (a compound path)
// and "q" (a clip group whose first member becomes its mask), a Base-Path
// per path, the whole centred on the origin, every created element recorded
// for undo and the layer's step recorded last. 1 taken (also with no path),
// 0 for an empty result or a document without a current layer.
int32_t InsertImportedPaths(XDoc* document, AIImportResult* result);

// The application clipboard's 'AICB' text into the document; alert 703 when
// it yields no layer. The change is ended either way.
void PasteIllustratorClipboardInto(XDoc* document);

// Places the file by its kind; 0 when something was placed, -1 otherwise.
int32_t PlaceFileInto(XDoc* document, CFileSystemObject* file, int32_t placeKind);

// Installs the document's clipboard writer and pasting (DocumentFileServices)
// and placing (DocPanelServices).
void InstallArtworkImport();
