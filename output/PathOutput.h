// The output targets of computed paths: an on-screen path built on a drawing
// context, Illustrator 8 text and PDF page content. A compound path decides
// which operators a target gets and in which order (geometry/PathEmitter.h);
// a target writes each path's geometry (centre line, variable-width outline
// with its joins and caps, or stroked subpaths) and then its paint.
//
// The kernel's paths sit below this subsystem, so the operations that write a
// path are members of the target and take the path as their first argument;
// they are virtual, so that a target can redirect any one of them. They keep
// no state outside their arguments and the target's stream: export tasks
// write different paths on several threads at once, each through its own
// target over its own memory stream (MakeTaskTarget).
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/PathEmitter.h"
#include "geometry/PathSegment.h"
#include "output/OutputPrimitives.h"

class XFileReader;
class xColorObj;
class xGradientObj;
class xGradient_or_xColor;
struct xBoundsRect;
template <class T>
class CPtrArray;

// What is emitted of a path (the flag a compound path hands to EmitPath).
using PathEmitVariant = int32_t;
inline constexpr PathEmitVariant EmitCentreLine = 0;
inline constexpr PathEmitVariant EmitWidthOutline = 1;
inline constexpr PathEmitVariant EmitSubpathStrokes = 2;

// How the paths just emitted are painted (the final flag of EmitPathPaint).
using PathPaintKind = int32_t;
inline constexpr PathPaintKind PaintPlain = 0;
inline constexpr PathPaintKind PaintWidthOutline = 1;  // an outline filled with the stroke paint
inline constexpr PathPaintKind PaintPenOnly = 2;       // pen and colours; the caller strokes

// The handle length of a Bezier quarter circle of radius 1; scaled by an
// arc's share of 90 degrees it draws the round joins and caps of outlines.
inline constexpr double kBezierArcHandle = 0.552285;

// What path output asks of the canvas pane and its drawing context: the page
// (PDF output moves every point by half its width and height, gradients of
// elements without bounds span it), the on-screen path and its painting, and
// the point marks of editing passes. The canvas implements it over its pane;
// GraphicsOutputPane (output/GraphicsOutputPane.h) over a drawing context.
class OutputPane {
 public:
  OutputPane() = default;
  OutputPane(const OutputPane&) = delete;
  OutputPane& operator=(const OutputPane&) = delete;
  virtual ~OutputPane();

  // The page in document units (the document's origin is its centre).
  virtual void GetPageSize(double* width, double* height) const = 0;

  // The on-screen path, in document coordinates.
  virtual void PathMoveTo(const PathPoint& p) = 0;
  virtual void PathLineTo(const PathPoint& p) = 0;
  virtual void PathCurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p) = 0;
  virtual void CloseSubpath() = 0;
  virtual void ResetPath() = 0;
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  // Paints the path built so far with the pen, as the paint kind says.
  virtual void DrawContextPath(XElement* element, int32_t closed, PathPaintKind kind,
                               const xPaintStyleObject* pen) = 0;

  // The drawing context's draw mode, its point-mark flags (non-zero: the
  // pass marks points), the document area it draws, the zoom in percent and
  // the backing scale, and the marker of one point (-1: a plain point).
  virtual int32_t GetDrawMode() const = 0;
  virtual int32_t GetPointMarkFlags() const = 0;
  virtual void GetDocumentArea(xBoundsRect* area) const = 0;
  virtual double GetZoomPercent() const = 0;
  virtual double GetBackingScale() const = 0;
  virtual void DrawHandleMarker(const PathPoint& p, int32_t highlight) = 0;
};

// The application's output settings that emission reads; the shell fills them
// from its preferences.
struct OutputSettings {
  bool splitPaths = true;                  // "%ExportSplitPaths:"
  int32_t splitPathsLimit = 32000;         // "%ExportSplitPathsNum:": points of one Illustrator path
  bool replaceGradientsWithSpots = false;  // "%ReplaceGradientsWithSpots:"
  // While 0, gradient strokes are written as a separate stroke.
  int32_t outputGradientSetting = 0;
  // The layer walk's switches, kept as read: only the value 1 turns them on.
  int32_t includeInvisiblePaths = 0;            // "%IncludeInvisiblePaths:"
  int32_t exportClippingStrokeMasksAsPath = 0;  // "%ExportClippingStrokeMasksAsPath:"
};

// The settings every new output target starts from: the shell sets them
// from its preferences (before exports start); these defaults until then.
void SetDefaultOutputSettings(const OutputSettings& settings);
const OutputSettings& GetDefaultOutputSettings();

// The document's export lists, filled by the export before any path is
// written: they number the PDF colour spaces "/CS" and shadings "/Sh" (from
// 1) and name the Illustrator gradients.
struct ExportLists {
  const CPtrArray<xColorObj>* usedColors = nullptr;
  const CPtrArray<xGradientObj>* usedGradients = nullptr;
};

// The corner angle in degrees below which a miter becomes a bevel: 180 for a
// limit of 1, 10 for a limit not above 0, NaN (always a bevel) between 0 and 1.
double MiterLimitToAngle(double miterLimit);

class PathOutputTarget : public PathEmitter {
 public:
  // Screen output builds paths through the pane; Illustrator and PDF output
  // write to the stream (null: nothing is written) and read the page of the
  // pane (null: no PDF shift, an empty page). The drawing context is handed
  // back to compound paths as it is (the canvas's; null for file output).
  PathOutputTarget(PathOutputMode mode, XFileReader* stream, OutputPane* pane,
                   XGDrawContext* context = nullptr);
  ~PathOutputTarget() override;

  PathOutputMode GetMode() const { return itsMode; }
  XFileReader* GetStream() const { return itsStream; }
  OutputPane* GetPane() const { return itsPane; }
  OutputSettings& Settings() { return itsSettings; }
  const OutputSettings& Settings() const { return itsSettings; }
  ExportLists& Lists() { return itsLists; }
  const ExportLists& Lists() const { return itsLists; }

  // A target like this one (mode, page, settings, lists) that writes into
  // the given stream: an export task's own target over its memory writer,
  // used on a worker thread while this one goes on. It keeps a copy of the
  // page and shares nothing but the export lists, which no one changes while
  // paths are written; it has no pane and no drawing context.
  virtual std::unique_ptr<PathOutputTarget> MakeTaskTarget(XFileReader* stream) const;

  // The page: the pane's, or the copy a task target keeps.
  void GetPageSize(double* width, double* height) const;

  // --- the kernel's emitter seam
  XGDrawContext* GetDrawContext() const override { return itsContext; }
  int32_t GetDrawMode() const override;
  int32_t GetOutputGradientSetting() const override { return itsSettings.outputGradientSetting; }
  void ResetScreenPath() override;
  void SaveScreenState() override;
  void RestoreScreenState() override;
  void AIBeginGroup() override;
  void AIEndGroup() override;
  void AIBeginCompound() override;
  void AIEndCompound() override;
  void PSSaveGState() override;
  void PSRestoreGState() override;
  // The stream of Illustrator and PDF output (null on the screen), and an
  // export task's own target over its memory stream (MakeTaskTarget).
  XFileReader* GetOutputStream() const override;
  std::unique_ptr<PathEmitter> NewStreamEmitter(XFileReader* stream) const override;
  // The compound's pane argument is the canvas it belongs to; the target
  // reaches the canvas through its own OutputPane.
  int32_t EmitPath(SplinePoints* path, XElement* owner, XGPane* pane, int32_t outputMode, int32_t flag,
                   bool severalPaths, const xPaintStyleObject* workingPen,
                   const xPaintStyleObject* compoundPen) override;
  void EmitPathPaint(XElement* owner, XGPane* pane, int32_t finalFlag, int32_t outputMode,
                     const xPaintStyleObject* pen) override;

  // --- path emission
  // Writes the path's geometry as the variant asks; in Illustrator output
  // each piece is painted here. Answers the segments added to the on-screen
  // path by the centre-line variants, else 0.
  virtual int32_t EmitSplinePath(const SplinePoints* path, XElement* owner, PathOutputMode mode,
                                 PathEmitVariant variant, bool inCompound, const xPaintStyleObject* paint,
                                 const xPaintStyleObject* pen);
  // Connects the end of the offset segment b to the start of c by the path
  // pen's line join; side 1 joins at the centre segment's end, side 2 at its
  // start; side 0 writes nothing.
  virtual void EmitOffsetJoin(const SplinePoints* path, const PathSegment& centre, const PathSegment& b,
                              const PathSegment& c, int16_t side, PathOutputMode mode);
  virtual void EmitSegment(const PathSegment& segment, PathOutputMode mode);
  virtual void EmitClosePath(PathOutputMode mode);
  virtual void EmitMoveTo(const PathPoint& p, PathOutputMode mode);
  virtual void EmitStroke(PathOutputMode mode);
  // Connects the end of b (one side) to the start of c (the other side) by
  // the cap kind (0 butt, 1 round, 2 square); side 0 writes nothing.
  virtual void EmitOffsetCap(const SplinePoints* path, const PathSegment& centre, const PathSegment& b,
                             const PathSegment& c, int16_t side, int32_t capKind, PathOutputMode mode);

  // --- paint emission: overprint, pen, colours or gradients, and the
  // painting or clipping operator, once for the paths just emitted.
  virtual void EmitPaint(XElement* owner, int32_t closed, PathPaintKind kind, PathOutputMode mode,
                         const xPaintStyleObject* paint);

 protected:
  // The PDF page shift (zero in the other modes).
  PathPoint PageShift(PathOutputMode mode) const;
  void WritePoint(const PathPoint& p, const PathPoint& shift);
  void LineTo(const PathPoint& p, PathOutputMode mode);
  void CurveTo(const PathPoint& c1, const PathPoint& c2, const PathPoint& p, PathOutputMode mode);

 private:
  int32_t EmitCentreLinePath(const SplinePoints* path, XElement* owner, PathOutputMode mode, bool split,
                             const xPaintStyleObject* paint, const xPaintStyleObject* pen);
  int32_t EmitSubpaths(const SplinePoints* path, XElement* owner, PathOutputMode mode, bool split,
                       const xPaintStyleObject* paint);
  void EmitOutline(const SplinePoints* path, XElement* owner, PathOutputMode mode, bool split,
                   const xPaintStyleObject* paint);
  void DrawPointMarks(const SplinePoints* path);
  // Paint emission, step by step.
  struct GradientBox;
  void ComputeGradientBoxes(XElement* owner, PathOutputMode mode, const xPaintStyleObject* paint,
                            GradientBox* fillBox, GradientBox* strokeBox) const;
  void WriteColor(const xGradient_or_xColor* paint, bool stroke, PathOutputMode mode);
  void WriteShading(const xGradientObj* gradient, const GradientBox& box);
  void WriteGradientInstance(const xGradientObj* gradient, const GradientBox& box);
  bool IsGradientPaint(const xGradient_or_xColor* paint) const;
  bool IsColorPaint(const xGradient_or_xColor* paint) const;

  PathOutputMode itsMode;
  XFileReader* itsStream;
  OutputPane* itsPane;
  XGDrawContext* itsContext;
  OutputSettings itsSettings;
  ExportLists itsLists;
  double itsPageWidth = 0;  // the page of a target without a pane
  double itsPageHeight = 0;
};
