// The canvas as the pane of screen path output: one per draw context, it
// hands the paths of elements to the canvas's path callbacks (document
// points to the context's pixels) and their painting to the canvas's
// DrawContextPath, and answers the context's draw mode, area, zoom and
// backing scale.
#pragma once

#include "output/PathOutput.h"

class XGDrawContext;

class XGCanvasOutputPane : public OutputPane {
 public:
  explicit XGCanvasOutputPane(XGDrawContext* context) : itsContext(context) {}

  void GetPageSize(double* width, double* height) const override;
  void PathMoveTo(const PathPoint& p) override;
  void PathLineTo(const PathPoint& p) override;
  void PathCurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p) override;
  void CloseSubpath() override;
  void ResetPath() override;
  void SaveState() override;
  void RestoreState() override;
  void DrawContextPath(XElement* element, int32_t closed, PathPaintKind kind, const xPaintStyleObject* pen) override;
  int32_t GetDrawMode() const override;
  int32_t GetPointMarkFlags() const override;
  void GetDocumentArea(xBoundsRect* area) const override;
  double GetZoomPercent() const override;
  double GetBackingScale() const override;
  void DrawHandleMarker(const PathPoint& p, int32_t highlight) override;

 private:
  XGDrawContext* itsContext;
};
