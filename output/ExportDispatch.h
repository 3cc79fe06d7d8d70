#pragma once
// The one road of every write of a document to a file: the native saves
// (types -1 to -3) and the exports (Illustrator EPS, PDF and the raster
// types), in the foreground or as the document's export job.
//
// No write ever touches the old file before the new one is complete: a
// native save goes through WriteDocumentFile, an export is written into an
// exclusive temporary beside the target (XFileReplacer) that replaces the
// target in one step when the writer succeeded, and is removed otherwise.
#include <cstdint>

#include "document/ExportCodes.h"

class CFileSystemObject;
class XDoc;
class XFileReader;
class u_XGWorld;

// The longest PDF content written: ten digits of byte offsets less the room
// of the file around it.
inline constexpr int64_t kMaxPDFContentLength = 9999999999LL - 104857601LL;
// The growth step of the memory texts of the vector exports.
inline constexpr int64_t kExportTextGrowthStep = 1048576;
// The resolution of a raster export whose setting is not positive.
inline constexpr double kDefaultExportResolution = 72;

// What the dispatch asks of the subsystems above it. Installed once; read
// from the export's worker thread.
struct ExportDispatchServices {
  // The page rendered at the resolution into a new offscreen world (owned
  // by the caller); null when it cannot be rendered. The canvas installs it
  // (XGPane::RenderPageBitmap); without it a raster export answers -5.
  u_XGWorld* (*RenderPageBitmap)(XDoc* document, double dpi) = nullptr;
  // "%ExportResolution:" in dots per inch; 72 without it or when not
  // positive.
  double (*GetExportResolution)() = nullptr;
  // "%ReplaceGradientsWithSpots:"; off without it.
  bool (*ReplaceGradientsWithSpots)() = nullptr;
  // The longest PDF content written (kMaxPDFContentLength without it).
  int64_t (*GetPDFContentLimit)() = nullptr;
};
// Installs the members that are not null; a default record removes them.
void InstallExportDispatchServices(const ExportDispatchServices& services);

// The writers into an open stream (the caller's temporary): 0 or -4; the
// PDF also -6 (nothing written); the raster types 0 or -5 (nothing written).
int32_t WriteIllustratorExport(XDoc* document, XFileReader* out);
int32_t WritePDFExport(XDoc* document, XFileReader* out);
int32_t WriteImageExport(XDoc* document, XFileReader* out, int32_t type);
// The image file type of a raster export type ("public.tiff" ...); null
// for the other types.
const char* RasterExportFileType(int32_t type);

// The dispatcher (DocumentFileServices::ExportToFile): nothing without a
// file (0). In the foreground the window state is stored first and a native
// save of type -1 or -2 adopts the file at once; in the background (the
// export job) the result, type and a copy of the file are left for the job's
// end on the main thread, which adopts, opens or alerts. Alerts of the
// foreground run at once.
int32_t ExportDocumentToFile(XDoc* document, CFileSystemObject* file, int32_t type, int32_t background);

// Installs the dispatcher as the document's ExportToFile, together with the
// native file's services (InstallNativeDocumentFile).
void InstallDocumentExport();
