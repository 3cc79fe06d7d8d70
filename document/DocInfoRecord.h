#pragma once
// DocInfoRecord: the view state of a document window as the native file keeps
// it in its "%InfoBegin" block (layers list, swatch list, element cells,
// preview and set-up panes, canvas switches, rulers, the frames to open to).
// The document embeds one; the native file's info block reads and writes it.
// Fields are named after their file keys ("%LayersShown:" is LayersShown).
#include <cstdint>

struct DocInfoRecord {
  int32_t LayersShown;
  int32_t SwatchListView;
  int32_t SwatchListIsCollapsed;
  int32_t SwatchLastListHeight;
  int32_t ThumbnailType;
  int32_t LocalDetails;
  int32_t GlobalDetails;
  int32_t SPaneAlignment;
  int32_t SPaneDirection;
  int32_t DocIconShown;
  int32_t DocSetupShown;
  int32_t SelectedLayer;  // from 1; below 1 the first layer
  double PageZoom;        // per cent
  int32_t ShowPreview;
  int32_t ShowAntialias;
  int32_t ShowOverprint;
  int32_t GridVisible;
  int32_t NodesVisible;
  int32_t SnapToGrid;
  int32_t RulersVisible;
  int32_t TopRuler;
  int32_t BottomRuler;
  int32_t LeftRuler;
  int32_t RightRuler;
  int32_t OpenToView_Has;
  double OpenToView_Left;
  double OpenToView_Top;
  double OpenToView_Width;
  double OpenToView_Height;
  double OpenToView_Window_Width;
  double OpenToView_Window_Height;
  double OpenToView_Window_Top;
  double OpenToView_Window_Left;
  double OpenToView_GWindow_Width;
  double OpenToView_GWindow_Height;
  double OpenToView_GWindow_Top;
  double OpenToView_GWindow_Left;
  double OpenToView_LayersWidth;
  double OpenToView_SwatchesHeight;
  // The canvas area's size and origin, kept for the window building and not
  // stored in the file.
  int32_t CanvasAreaWidth;
  int32_t CanvasAreaHeight;
  int32_t CanvasAreaLeft;
  int32_t CanvasAreaTop;
  int32_t TwoWindowsOn;
};

// The defaults of a new document: layers list and rulers (top and left)
// shown, antialiasing on, zoom 100, the swatch view and the two-window switch
// from the application state (gAppStateSettings; its defaults without one),
// everything else 0. Nothing for null.
void InitDocInfoRecord(DocInfoRecord* record);
