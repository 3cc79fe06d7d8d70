// The on-screen target of path output over a drawing context: the paths are
// built in document coordinates in the context's current path (its transform
// maps them to the device) and painted with the element's pen. The canvas
// draws through its own pane; pictures of paths drawn away from the canvas,
// and the tests, draw through this one.
#pragma once

#include <cstdint>

#include "foundation/Toolbox.h"
#include "output/PathOutput.h"

namespace host {
class GraphicsContext;
}

class GraphicsOutputPane : public OutputPane {
 public:
  GraphicsOutputPane(host::GraphicsContext* context, double pageWidth, double pageHeight);
  ~GraphicsOutputPane() override;

  // The drawing pass and what it marks (editing passes mark points).
  void SetDrawMode(int32_t mode) { itsDrawMode = mode; }
  void SetPointMarkFlags(int32_t flags) { itsMarkFlags = flags; }
  void SetDocumentArea(const xBoundsRect& area) { itsArea = area; }
  void SetZoom(double percent, double backingScale) {
    itsZoom = percent;
    itsBackingScale = backingScale;
  }
  // Point markers drawn so far.
  int32_t GetMarkerCount() const { return itsMarkers; }

  void GetPageSize(double* width, double* height) const override;
  void PathMoveTo(const PathPoint& p) override;
  void PathLineTo(const PathPoint& p) override;
  void PathCurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p) override;
  void CloseSubpath() override;
  void ResetPath() override;
  void SaveState() override;
  void RestoreState() override;
  void DrawContextPath(XElement* element, int32_t closed, PathPaintKind kind,
                       const xPaintStyleObject* pen) override;
  int32_t GetDrawMode() const override { return itsDrawMode; }
  int32_t GetPointMarkFlags() const override { return itsMarkFlags; }
  void GetDocumentArea(xBoundsRect* area) const override;
  double GetZoomPercent() const override { return itsZoom; }
  double GetBackingScale() const override { return itsBackingScale; }
  void DrawHandleMarker(const PathPoint& p, int32_t highlight) override;

 private:
  void Extend(const PathPoint& p);

  host::GraphicsContext* itsContext;
  double itsPageWidth;
  double itsPageHeight;
  int32_t itsDrawMode = 0;
  int32_t itsMarkFlags = 0;
  xBoundsRect itsArea{};
  double itsZoom = 100;
  double itsBackingScale = 1;
  int32_t itsMarkers = 0;
  // The box of the points of the path built so far (gradients span it).
  bool itsHasPoints = false;
  double itsMinX = 0, itsMinY = 0, itsMaxX = 0, itsMaxY = 0;
};
