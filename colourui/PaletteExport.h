#pragma once
// A palette's colours written as a comma-separated table, the form the
// palette import's table reader takes back: a header naming the model of the
// first colour, then one row per colour in that model. Gradients are left
// out.
#include <cstdint>

class CFileSystemObject;
class xCFStringHandler;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// The longest name a row holds, in UTF-8 bytes.
inline constexpr int32_t kCSVNameBytes = 255;

// Writes the colours of the list to the file through the safe replacement,
// so a failed write keeps the file that was there. False, with the alert of
// a file that cannot be written, when the file could not be written.
bool ExportSwatchesCSV(const CPtrArray<xGradient_or_xColor>* swatches, const CFileSystemObject* file);

// The text of one row's name field: the paint's swatch or spot name, commas
// as full stops and line ends as spaces, cut at a character boundary to at
// most kCSVNameBytes bytes; "Unknown" for a paint without a name.
void MakeCSVNameField(const xGradient_or_xColor* paint, xCFStringHandler* out);

// The file name proposed for exporting a palette window of this title: the
// title without the native extension (or any other extension), then the
// table's extension, all within 255 characters.
void ProposeCSVExportName(const xCFStringHandler* title, xCFStringHandler* out);
