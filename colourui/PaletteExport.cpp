/*
 * Writes the solid colours of a swatch list as rows of text separated by commas, and proposes a
 * file name for the result. ExportSwatchesCSV opens the replacement file, WriteTable walks the
 * list, and WriteRow puts out one name and its numbers. The first solid colour fixes the model of
 * the header, and later colours are converted to it so that the columns keep one meaning.
 */
#include "colourui/PaletteExport.h"

#include <string>

#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/Paint.h"
#include "foundation/AppServices.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

constexpr int32_t kExtensionList = 3008;
constexpr int32_t kNativeExtension = 41;  // removed from a window title
constexpr int32_t kTableExtension = 42;   // the comma-separated table's
constexpr int32_t kAlertCannotWrite = 704;
constexpr int kDecimals = 10;

// The longest prefix of the UTF-8 text of at most max bytes that ends at a
// character boundary.
std::string CutAtCharacter(const std::string& text, size_t max) {
  if (text.size() <= max) return text;
  // Steps back while the first byte left out is a continuation byte. With max 255 and a two-byte
  // character at offsets 254 and 255, end moves to 254 and the whole character is dropped.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void WriteHeader(XFileReader* writer, ColorModelCode model) {
  writer->WriteCString("Name,");
  switch (model) {
    case kColorModelCMYK: writer->WriteCString("C,M,Y,K"); break;
    case kColorModelRGB: writer->WriteCString("R,G,B"); break;
    case kColorModelGray: writer->WriteCString("Gray"); break;
    default: writer->WriteCString("L,a,b"); break;
  }
  writer->WriteCString("\r\n");
}

void WriteRow(XFileReader* writer, const xGradient_or_xColor* paint, const xColorObj& colour) {
  xCFStringHandler name;
  MakeCSVNameField(paint, &name);
  writer->WriteCString(name.GetCFString().ToUTF8().c_str());
  // A CMYK component of 0.25 is written as 25 and an RGB one of 1.0 as 255, while Lab values go
  // out unscaled. Gray has its value in the fourth component, not the first.
  const double* v = colour.itsComponents;
  switch (colour.GetModel()) {
    case kColorModelCMYK:
      for (int i = 0; i < 4; ++i) writer->WriteNumber(',', 0, kDecimals, v[i] * 100);
      break;
    case kColorModelRGB:
      for (int i = 0; i < 3; ++i) writer->WriteNumber(',', 0, kDecimals, v[i] * 255);
      break;
    case kColorModelGray: writer->WriteNumber(',', 0, kDecimals, v[3] * 100); break;
    default:
      for (int i = 0; i < 3; ++i) writer->WriteNumber(',', 0, kDecimals, v[i]);
      break;
  }
  writer->WriteCString("\r\n");
}

void WriteTable(XFileReader* writer, const CPtrArray<xGradient_or_xColor>* swatches) {
  bool headed = false;
  ColorModelCode model = kColorModelRGB;
  // Items count from 1. A null list, or one of gradients alone, gets no header either and gives an
  // empty file.
  for (int32_t i = 1; swatches != nullptr && i <= swatches->GetCount(); ++i) {
    const xGradient_or_xColor* paint = swatches->GetItem(i);
    if (paint == nullptr || !paint->IsColor() || paint->itsColor == nullptr) continue;
    xColorObj colour(*paint->itsColor);
    if (!headed) {
      model = colour.GetModel();
      WriteHeader(writer, model);
      headed = true;
    } else if (colour.GetModel() != model) {
      xColorObj converted;
      colour.ConvertToModel(&converted, model, 0, GetAppColorSpaceSet(), false);
      colour = converted;
    }
    WriteRow(writer, paint, colour);
  }
}

}  // namespace

void MakeCSVNameField(const xGradient_or_xColor* paint, xCFStringHandler* out) {
  if (out == nullptr) return;
  xCFStringHandler name;
  if (paint != nullptr) paint->GetSwatchOrSpotName(&name);
  if (name.IsEmpty()) {
    out->SetCFString("Unknown");
    return;
  }
  // The field is written without quotes, so a comma in it would shift the columns: "Red, dark"
  // becomes "Red. dark".
  name.ReplaceAll(",", ".", false);
  // A line end inside a field would start a new row.
  name.ReplaceAll("\r", " ", false);
  name.ReplaceAll("\n", " ", false);
  std::string bytes = CutAtCharacter(name.GetCFString().ToUTF8(), kCSVNameBytes);
  if (bytes.empty()) bytes = "Unknown";
  out->SetCFString(host::UnicodeString::FromUTF8(bytes));
}

bool ExportSwatchesCSV(const CPtrArray<xGradient_or_xColor>* swatches, const CFileSystemObject* file) {
  if (file == nullptr) return false;
  XFileReplacer replacer;
  replacer.SetTarget(file, nullptr);
  XFileReader writer;
  bool written = replacer.BeginWrite(&writer, false, true);
  if (written) {
    try {
      WriteTable(&writer, swatches);
      writer.FlushWrites();
    } catch (...) {
      written = false;
    }
    // FinishWrite stands left of && so that it also runs after a failed table and is told of the
    // failure; a failure of its own makes the result false too.
    written = replacer.FinishWrite(written, true, nullptr) && written;
  }
  if (!written) {
    xCFStringHandler path;
    file->GetPOSIXPath(&path, true);
    RunApplicationAlert(kAlertCannotWrite, &path, nullptr, nullptr, false, nullptr);
  }
  return written;
}

void ProposeCSVExportName(const xCFStringHandler* title, xCFStringHandler* out) {
  if (out == nullptr) return;
  // The title must be another object than out, which is cleared before the title is copied.
  out->Clear();
  if (title != nullptr) out->Assign(title);
  // Only a title without the native extension goes on to SplitOffExtension, so one call takes off
  // one extension at most.
  if (!out->RemoveResSuffix(kExtensionList, kNativeExtension)) out->SplitOffExtension(nullptr);
  out->AppendResSuffixWithinLength(kExtensionList, kTableExtension, true, true, 0);
}
