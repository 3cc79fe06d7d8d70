#pragma once
// The numbers of the one road that writes a document to a file: the types
// an export job is started with (the native saves and the export formats)
// and the results it leaves for the wait sheet, with the alert each failure
// shows. The document starts the job and reads its end; the writers are the
// output's (output/ExportDispatch.h).
#include <cstdint>

// The export types. 0 to 6 are the formats of the save panel's accessory,
// in its order (kExportFormats); any other non-negative type is written as
// Illustrator EPS. The negative ones are native saves.
inline constexpr int32_t kExportIllustrator = 0;
inline constexpr int32_t kExportPDF = 1;
inline constexpr int32_t kExportTIFF = 2;
inline constexpr int32_t kExportJPEG = 3;
inline constexpr int32_t kExportJPEG2000 = 4;
inline constexpr int32_t kExportPNG = 5;
inline constexpr int32_t kExportBMP = 6;
inline constexpr int32_t kExportNativeOwnFile = -1;  // the document's own file
inline constexpr int32_t kExportNativeChosen = -2;   // a file chosen in the save sheet
inline constexpr int32_t kExportNativeInPlace = -3;  // written straight into the given file
// The raster types, TIFF to BMP (their file opens as a preview).
constexpr bool IsRasterExportType(int32_t type) { return type >= kExportTIFF && type <= kExportBMP; }

// The results.
inline constexpr int32_t kExportWritten = 0;
inline constexpr int32_t kExportCannotReplace = -1;  // the target cannot be replaced
inline constexpr int32_t kExportTargetKept = -2;     // not written; the target is still there
inline constexpr int32_t kExportNoTarget = -3;       // not written; no target
inline constexpr int32_t kExportFailed = -4;         // the writer failed (or threw)
inline constexpr int32_t kExportNoPage = -5;         // nothing rendered or encoded
inline constexpr int32_t kExportPDFTooLarge = -6;    // the PDF content is too long
inline constexpr int32_t kExportLastFailure = kExportPDFTooLarge;

// The application alert of each result, by its negation (0: success, no
// alert).
inline constexpr int32_t kExportAlertFor[-kExportLastFailure + 1] = {
    0,    // kExportWritten
    724,  // kExportCannotReplace
    704,  // kExportTargetKept
    725,  // kExportNoTarget
    704,  // kExportFailed
    709,  // kExportNoPage
    711,  // kExportPDFTooLarge
};
// Whether a result is a failure with an alert.
constexpr bool IsExportFailure(int32_t result) { return result >= kExportLastFailure && result < kExportWritten; }
