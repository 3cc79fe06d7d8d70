// XCurvesPane: the graph of the tone-curve editor. It shows one tone curve
// over a grid and lets the user select, drag, add and delete its points
// and drag the curve's two limits (the forced minimum on the left edge, the
// zero-to-zero cut-off on the bottom edge). It holds the editor's working
// copy of the curve and reports every selection change and drag to its
// supervisor by command.
//
// Curve values have y growing upwards. Two conversions serve everything:
// ValueToDrawPoint into the drawing context (y up, as the panes draw) and
// ValueToPanePoint / PanePointToValue for the pane's own y-down points.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/ScaledNumbers.h"
#include "widgets/ImageWell.h"

class XContextualPopupPane;
class XCorrectionSpline;
namespace host {
class GraphicsContext;
}

class XCurvesPane : public XThemeImageWell {
  SPIRELLE_CLASS_INFO
 public:
  XCurvesPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing);
  ~XCurvesPane() override;

  virtual void SetToolMode(int32_t mode);
  virtual void DrawGrid(host::GraphicsContext* c);
  virtual void DrawCurve(host::GraphicsContext* c);
  virtual void AddCurvePath(host::GraphicsContext* c, bool ignoreLimits);
  virtual void DrawPointMark(host::GraphicsContext* c, int32_t index);
  virtual void ValueToDrawPoint(double x, double y, double* X, double* Y);
  virtual void ValueToPanePoint(double x, double y, int32_t* h, int32_t* v);
  virtual void PanePointToValue(int32_t h, int32_t v, double* x, double* y);
  virtual int32_t HitTestPoint(const IntPoint& point);
  virtual void SetGrid(int32_t xCount, int32_t yCount, const NumberFormat* xFormat, const NumberFormat* yFormat,
                       double xStep, double xRemainder, double yStep, double yRemainder);
  virtual void SetCurve(const XCorrectionSpline* curve);
  virtual void GetCurve(XCorrectionSpline* curve);
  virtual void RemoveSelectedPoint();
  virtual void InsertPointAt(double x, double y);
  virtual bool CanInsertAt(double x);
  virtual bool CanMovePointTo(int32_t index, double x);
  virtual int32_t FindPointAtX(double x, double* y);
  virtual int32_t GetSelectedPoint();
  virtual void SelectPoint(int32_t index, bool commit, bool notify);
  virtual void CommitSelectedValues();
  virtual void SetSelectedValues(double x, double y);
  virtual bool GetSelectedPointValues(double* x, double* y, int32_t* endFlag);
  virtual bool GetSelectedMarkerValue(double* value, int32_t* code);
  virtual void SelectPrevious();
  virtual void SelectNext();
  virtual void GetDragLimits(int32_t* leftH, int32_t* rightH);
  virtual void SetCommands(CommandNumber commit, CommandNumber selection, CommandNumber pointDrag,
                           CommandNumber markerDrag);

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  void DrawWellContent() override;

  // The mode an event works in: the tool mode, delete with option, add with
  // shift.
  int32_t ModeFor(bool option, bool shift);
  // The cursor the pointer at the point asks for (0: the default).
  int32_t CursorFor(const IntPoint& point, bool option, bool shift);

  const XCorrectionSpline* GetCurveRef() const { return itsCurve.get(); }
  int32_t GetSelection() const { return itsSelection; }
  int32_t GetToolMode() const { return itsToolMode; }
  bool HasFormats() const { return itsFormatFlag != 0; }
  const NumberFormat& GetXFormat() const { return itsXFormat; }
  const NumberFormat& GetYFormat() const { return itsYFormat; }
  XContextualPopupPane* GetContextPopup() const { return itsContextPopup; }
  int32_t GetPlotLeft() const { return itsPlotLeft; }
  int32_t GetPlotBottom() const { return itsPlotBottom; }
  int32_t GetPlotWidth() const { return itsPlotWidth; }
  int32_t GetPlotHeight() const { return itsPlotHeight; }

  // Set directly by the owner of the editor (0 = none).
  CommandNumber itsEndDragCommand = 0;

 private:
  bool HasCurve() const;
  void Send(CommandNumber command);
  double RoundX(double x) const;
  double RoundY(double y) const;
  void MarkerPosition(int32_t index, double* x, double* y) const;

  int32_t itsPlotBottom = 0, itsPlotLeft = 0, itsPlotWidth = 0, itsPlotHeight = 0;
  double itsFrameX = 0, itsFrameY = 0;
  std::unique_ptr<XCorrectionSpline> itsCurve;
  double itsSelectedX = 0, itsSelectedY = 0;
  int32_t itsSelection = -1;
  CommandNumber itsCommitCommand = 0, itsSelectionCommand = 0, itsPointDragCommand = 0, itsMarkerDragCommand = 0;
  double itsXStep = -1, itsXRemainder = 0;
  int32_t itsXCount = 0;
  double itsYStep = -1, itsYRemainder = 0;
  int32_t itsYCount = 0;
  int32_t itsFormatFlag = 0;
  NumberFormat itsXFormat, itsYFormat;
  XContextualPopupPane* itsContextPopup = nullptr;
  IntPoint itsRememberedClick{0, 0};
  int32_t itsToolMode = -1;
};
