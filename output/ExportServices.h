// What the Illustrator and PDF writers ask of the subsystems above them (the
// application shell and the canvas) and of the document's colour queries.
// The owners install them; until then each member answers as stated.
// Installed once at start-up; read from the export's worker thread.
#pragma once

#include <cstdint>
#include <string>

class XDoc;
class xColorObj;
class xGradientObj;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// The application's texts and settings that the file writers read.
struct ExportAppInfo {
  std::string bundleName = "Spirelle";
  std::string versionText;  // the version string and the bundle version
  std::string userName;
  // The unit setting: 4 gives ruler units "4", 3 "0", 2 "1", others "2".
  int32_t unitSetting = 1;
  double gridRGB[3] = {0.75, 0.75, 0.75};  // the grid colour in RGB
  bool exportAllSwatches = false;          // every swatch goes into the palette
  int32_t swatchUseSetting = 0;            // handed on to the swatch-use question
};
void SetExportAppInfo(const ExportAppInfo& info);
const ExportAppInfo& GetExportAppInfo();

// The canvas's view, as the Illustrator view comment and the PDF art box
// read it. Without a canvas (or the provider) there is none.
struct ExportCanvasView {
  double scrollH = 0, scrollV = 0;  // the scroll position
  double zoomPercent = 100;
  bool rulersShown = false;
  bool leftRuler = false, topRuler = false, anyRuler = false;
  double rulerWidth = 0, rulerHeight = 0;
  double originX = 0, originY = 0;  // the canvas origin
  double margin = 0;                // the canvas margin around the page
  bool preview = true;
  bool gridShown = false;
  bool snapToGrid = false;
  double gridSize = 0;
};

struct ExportDocumentQueries {
  // The canvas's view of the document; false without a canvas.
  bool (*GetCanvasView)(XDoc* document, ExportCanvasView* view) = nullptr;
};
void InstallExportDocumentQueries(const ExportDocumentQueries& queries);
const ExportDocumentQueries& GetExportDocumentQueries();

class PathOutputTarget;

// Before an export: the document's used lists made afresh, then filled by
// the document's colour queries: the gradients, the spot colours (with the
// gradients' stops unless gradients become spots; as CMYK for PDF) and, when
// gradients become spots, the spots that replace them.
void CollectUsedColorLists(XDoc* document, bool gradientsAsSpots, bool forPDF);
// The target names colours and gradients by the document's used lists.
void UseDocumentExportLists(XDoc* document, PathOutputTarget* target);
