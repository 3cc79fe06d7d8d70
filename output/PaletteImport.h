#pragma once
// The one entry for taking colours from a file outside a document: palette
// windows, the preferences' palettes and new documents read their swatches
// through it. The kind of file is recognised by its content, never by its
// name, and the readers are tried in a fixed order:
//   1. the native file's colour list (with gradients when asked);
//   2. swatch-book XML, colour books, CxF, CxF3, CXF sample sets;
//   3. PostScript: an Illustrator palette (and gradients) in the setup, else
//      the custom-colour comments of the header;
//   4. comma-separated colour tables.
#include <cstdint>

class CDataFile;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// Results of ReadSwatchesFromFile and of each reader (-2 also: a PostScript
// file holding neither an Illustrator palette nor custom colours).
inline constexpr int32_t kPaletteRead = 0;             // recognised and read (the list may be unchanged)
inline constexpr int32_t kPaletteNotRecognised = -1;   // no reader knows the file
inline constexpr int32_t kPaletteUnsupported = -2;     // a native file of a version not accepted
inline constexpr int32_t kPaletteNothingRead = -3;     // recognised, but nothing read
inline constexpr int32_t kPalettePostScriptError = -4; // an error while reading PostScript

// Reads the colours of the (closed) file and appends them to the list; with
// no list the file is only examined. The file is closed again.
int32_t ReadSwatchesFromFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list, bool includeGradients);

// The readers, each (file, list) with the same results.
int32_t ReadNativePaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list, bool includeGradients);
int32_t ReadSwatchbookPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
int32_t ReadColorBookPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
int32_t ReadCxFPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
int32_t ReadCxF3PaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
int32_t ReadCxFSampleSetPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
int32_t ReadIllustratorPaletteEPS(CDataFile* file, CPtrArray<xGradient_or_xColor>* list, bool includeGradients);
int32_t ReadEPSCustomColors(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
int32_t ReadCSVPaletteFile(CDataFile* file, CPtrArray<xGradient_or_xColor>* list);
