#pragma once
// The application's settings record (gAppSettings) and its block of the
// preferences text, "%SpirelleSettingsBegin": every field with its key and
// default; a key is written only when its value differs from its default,
// except the version stamp, which is always written.
#include <cstdint>

class XFileReader;
class xColorObj;

inline constexpr int32_t kAppSettingsVersionStamp = 14032602;

struct AppSettings {
  int32_t PrefVersion = kAppSettingsVersionStamp;
  int32_t Units = 1;        // length unit of fields (the framework's length units)
  int32_t RulerUnits = 1;   // rulers and page sizes
  int32_t StrokeUnits = 1;  // stroke widths
  int32_t Digits = 4;       // decimals of numeric fields
  xColorObj* GridColor = nullptr;            // owned
  xColorObj* BackgroundColor = nullptr;      // owned
  xColorObj* GridDarkColor = nullptr;        // owned; none when the system has no dark look
  xColorObj* BackgroundDarkColor = nullptr;  // owned; likewise
  int32_t GridIsInFront = 1;
  int32_t ThickRetinaSelectedPaths = 1;
  int32_t RememberOpenedDocs = 0;
  int32_t RememberWindowsSize = 1;
  int32_t ShowNewDocWindow = 1;
  int32_t AutoCheckForUpdate = 1;
  int32_t UseColorSyncGrayToCMYK = 0;
  int32_t ColorSyncRenderingIntent = 3;
  int32_t SortPageSizesMenuBy = 1;
  int32_t SortStrokesMenuBy = 2;
  int32_t OpenAfterExport = 1;
  int32_t OpenAfterExportPreview = 1;
  int32_t IncludeInvisiblePaths = 0;
  int32_t IncludeInvisibleLayers = 1;
  int32_t IncludeUnusedSwatches = 1;
  int32_t ReplaceGradientsWithSpots = 0;
  int32_t ExportClippingStrokeMasksAsPath = 0;
  // Long paths split on export, and the points per piece: set by the
  // defaults, kept out of the text.
  int32_t ExportSplitPaths = 1;
  int32_t ExportSplitPathsNum = 32000;
  double PreviewResolution = 72;
  int32_t ImageBoundsMargins = 0;
  int32_t ImagePageBackground = 0;
  int32_t ImageAlphaChannel = 0;
  int32_t TabBarToggleOn = 0;  // left alone by SetAppSettingsDefaults

  // Settings other parts read that the stored record does not hold, at
  // those parts' defaults. Only the speed has a key ("%DemoRecalcSpeed:",
  // steps per second, written after the table's keys when not 10); the
  // others stay out of the text.
  int32_t DemoRecalcSpeed = 10;
  int32_t LiveRecalcDisplay = 0;
  int32_t ProgressiveDrawing = 0;
  int32_t ContinuousRefresh = 0;
  int32_t OfferCanvasCommand1070 = 0;  // the canvas's context-menu offer with nothing selected
  // The elements' drawing loops: resumable canvas drawing (draw mode 0) and
  // drawing with intermediate display (draw modes 8, 9); plain when off.
  int32_t ResumableCanvasDrawing = 0;
  int32_t FlushedCanvasDrawing = 0;
};

extern AppSettings* gAppSettings;

// Makes the four colours (the dark ones when the system has a dark look:
// always here), sets the defaults and the tab-bar switch off.
void InitAppSettings(AppSettings* record);
// Every field but the tab-bar switch back to its default (the colours too).
void SetAppSettingsDefaults(AppSettings* record);
// Every field; the colours copied into the target's own, the dark ones only
// when the target has them.
void CopyAppSettings(AppSettings* target, const AppSettings* source);
void FreeAppSettingsColors(AppSettings* record);

void WriteAppSettingsBlock(XFileReader* writer, const AppSettings* record);
// 0 read (the end key or the end of the data ended it), 1 the block was not
// found before "%%EOF" or the end of the data.
int32_t ReadAppSettingsBlock(XFileReader* reader, AppSettings* record, bool positioned);
