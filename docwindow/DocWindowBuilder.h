#pragma once
// Builds a document's window: the left column with the layers list, the
// swatch list and the element cells under their header bars, the canvas in
// its ruler scroll pane between the tool palette and the information bar,
// and optionally a second window that holds the canvas alone. The panes are
// the framework's own, drawn in the window's drawing area.
//
// The panes whose classes come later (the layers list, the colours list, the
// element cells, the page-size and preview panes, the sizers and the header,
// tool and information-bar buttons) are plain panes with their rectangle,
// sizing and command until those classes exist.
#include <cstdint>

#include "docwindow/DocWindowLayout.h"
#include "widgets/Sizer.h"

class CDataFile;
class CFileSystemObject;
class NativeDocumentBridge;
class xGradient_or_xColor;
template <class T>
class CPtrArray;
class CPane;
class CScrollPane;
class CWindow;
class XDoc;
class XGInformPane;
class XGPane;
class XGradientPane;
class XPane;
class XRulerScrollPane;
struct SwatchAreaMetrics;

namespace docwindow {

// The application's side of the building.
struct DocWindowOptions {
  bool rememberWindowsSize = true;  // "%RememberWindowsSize:"
  int32_t rulerUnits = 0;           // "%RulerUnits:"
  bool fullScreen = false;          // the application's full-screen option
  // The application's platform-document option: the document is bound to
  // a platform document object once its window exists (off by default).
  bool platformDocument = false;
  // The document's body was read before its window was made: opening reads
  // the whole file through the file layer, which sits below the windows.
  bool bodyRead = false;
  // The canvas's own window is made by the command that moves the canvas
  // there: it goes beside the document window, tops aligned, wherever a
  // stored layout put it.
  bool canvasBesideWindow = false;
};

// Every pane the building makes, by its role. The window owns them.
struct DocWindowPaneSet {
  CWindow* window = nullptr;
  CWindow* canvasWindow = nullptr;
  DocWindowLayout layout;
  XPane* root = nullptr;
  XPane* leftColumn = nullptr;
  CPane* pageSizePane = nullptr;
  XGradientPane* layersHeader = nullptr;
  XPane* layersArea = nullptr;
  CScrollPane* layersScroll = nullptr;
  CPane* layersList = nullptr;
  XSizer* swatchSizer = nullptr;
  XGradientPane* swatchHeader = nullptr;
  CScrollPane* swatchScroll = nullptr;
  CPane* coloursList = nullptr;
  XSizer* cellsSizer = nullptr;
  CPane* cellsSizerMark = nullptr;
  XPane* cellsArea = nullptr;
  XGradientPane* cellsToolbar = nullptr;
  XPane* layersPart = nullptr;
  XPane* cellsPart = nullptr;
  CScrollPane* cellsScroll = nullptr;
  CPane* cellsPane = nullptr;
  CPane* placardButton = nullptr;
  XSizer* canvasSizer = nullptr;
  XPane* canvasArea = nullptr;
  XGradientPane* toolPalette = nullptr;
  XRulerScrollPane* rulers = nullptr;
  XGradientPane* infoBar = nullptr;
  XGInformPane* informPane = nullptr;
  XGPane* canvas = nullptr;
  CPane* previewPane = nullptr;
  // The sizers' limits (before and after each).
  int32_t canvasSizerBefore = kCanvasSizerFirstLimit;
  int32_t canvasSizerAfter = kCanvasSizerFirstLimit;
  int32_t cellsSizerBefore = 0;
  int32_t cellsSizerAfter = 0;
  // The swatch sizer keeps 0 of the layers scroll before it and 30 after.
  int32_t swatchSizerBefore = 0;
  int32_t swatchSizerAfter = kSwatchSizerAfterLimit;
};

// Builds the window of the document and shows it. With a reader the body of
// the file is read into the document; without one the document gets its
// swatches (a copy of the paint list when one is given, else the colours of
// the palette file when it exists; a missing file is passed over quietly)
// and its first layer. With the platform-document option the given platform
// document is bound to the document, or one is made.
// A pane that cannot be made throws; the panes made stay with the window.
DocWindowPaneSet BuildDocumentWindow(XDoc* document, const DocWindowOptions& options, CDataFile* reader,
                                   CFileSystemObject* palette,
                                   const CPtrArray<xGradient_or_xColor>* paints = nullptr,
                                   NativeDocumentBridge* platformDocument = nullptr);

// The panes last built for the document, or null.
DocWindowPaneSet* FindDocumentWindowPanes(const XDoc* document);

// The window's layout commands: 4209 to 4214 (a sizer's drag by distance;
// the others follow their pane's change of size), 4203 (the layers list
// shown or hidden), 5003 (the page-size pane). False when the document has
// no window panes or the command is not one of them.
bool DoDocumentLayoutCommand(XDoc* document, int32_t command, int32_t distance);
// The placard button in the cells' corner shows whether the layers list is
// shown: icon 6152 and help 23 when it is, 6153 and help 24 when hidden.
void UpdateLayersShowButton(XDoc* document);
// The swatch area of the document's window for its swatch list (false
// without the panes), and its boundary moved by d (negative: up).
bool GetDocumentSwatchArea(XDoc* document, SwatchAreaMetrics* out);
void MoveDocumentSwatchArea(XDoc* document, int32_t d);
// The document window's minimum content size from its sizers' limits and
// the page-size pane; with the canvas in a window of its own also the
// standard width from the two lists.
void UpdateDocumentWindowLimits(XDoc* document);
// Forgets the document's panes (its window is going away).
void ForgetDocumentWindowPanes(const XDoc* document);

// Commands 4107 and 4204: the canvas goes into a window of its own (own)
// or back beside the panes. The document's flag ("%TwoWindowsOn:") changes
// and its windows are built again with it at the next turn of the loop (the
// command may come from the window that goes). Nothing without a canvas or
// when the canvas already is where it is asked to be.
void PlaceCanvasWindow(XDoc* document, bool own);
// The same at once. The canvas's new window is titled (TitleCanvasWindow)
// and placed beside the document window, which is selected.
void RebuildDocumentWindows(XDoc* document, bool ownCanvasWindow);
// The canvas's own window takes the document window's title followed by
// the word for the drawing; nothing with one window.
void TitleCanvasWindow(XDoc* document);

}  // namespace docwindow
