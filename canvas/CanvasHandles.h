// What the canvas's handle and gradient-guide drawing share with the rest of
// the canvas: the look of the handles, the way the canvas reaches the
// gradient and colour mixers (the colour windows install them), and a
// recorder of the painted pieces that the tests read back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "colour/Gradient.h"
#include "host/Graphics.h"

class xColorObj;

// The values the handle drawing reads, in their stored order.
struct CanvasHandleStyle {
  double openDotInner[3] = {1, 1, 1};  // inner colour of open dots
  double strokeLighten = 0;            // lightening of the stroke colour
  double strokeAlpha = 1;              // alpha of strokes, filled dots and the angle guide
  double fillLighten = 0;              // lightening of the fill colour
  double fillAlpha = 0.5;              // alpha of glyph bodies
  double centreAlpha = 0.66;           // alpha of the centre handle
  double glyphLineWidth = 0.5;         // outlines of glyph bodies and guide lines
  double dotLineWidth = 1;             // dots and the centre handle
  double openDotRadius = 2.5;
  double filledDotRadius = 2;
  double spare = 1.5;
  double size = 5;                 // S: centre circle, double arrow, dart
  double directionSize = 6.5;      // the direction triangle
  double faintDirectionSize = 5.5; // the faint direction triangle
  double arrowSize = 3.5;          // A: plus, parallel and curved arrows
  double fourWayHeadSize = 3.5;    // the four-way handle's heads
  double shaftWidth = 1;           // W
  double arrowOffset = 5;          // O
  int32_t glyphShadow = 1;         // shadows under glyph bodies
  int32_t dotShadow = 0;           // shadows under dots and the centre handle
  double shadowOffset[2] = {2, -2};
  double shadowBlur = 3;
};

// The gradient and colour mixers as the canvas reaches them. The colour
// windows install theirs; without one (none installed) the canvas shows no
// gradient guides and presses go to the tools.
class CanvasGradientMixer {
 public:
  virtual ~CanvasGradientMixer() = default;
  // The gradient mixer's window is shown and edits a gradient.
  virtual bool IsEditingGradient() = 0;
  // The mixer's gradient (its stops in use) copied into out.
  virtual void GetGradient(xGradientObj* out) = 0;
  // A gradient edited on the canvas: mode 1 while dragging, 2 at the end of
  // the press; the mixer applies it.
  virtual void SetGradient(const xGradientObj* gradient, int32_t mode) = 0;
  // The colour mixer: whether it exists, a stop's colour shown in it for
  // editing, its window brought to the front.
  virtual bool HasColorMixer() = 0;
  virtual void ShowColor(const xColorObj* color) = 0;
  virtual void SelectColorMixerWindow() = 0;
};
// Null removes it. The mixer is not owned.
void InstallCanvasGradientMixer(CanvasGradientMixer* mixer);
CanvasGradientMixer* GetCanvasGradientMixer();

// One piece painted by the handle and guide drawing, in the draw context's
// pixels (y up).
struct HandlePaintRecord {
  enum Op : int32_t { kFill = 1, kStroke = 2, kFillStroke = 3 };
  int32_t op = kFill;
  host::Path path;
  host::RGBA fill{0, 0, 0, 0};
  host::RGBA stroke{0, 0, 0, 0};
  double lineWidth = 0;
  bool shadow = false;
  double dashPhase = 0;
  std::vector<double> dash;  // empty: solid
};
// While a list is set, every piece the handle and guide drawing paints is
// also appended to it (main thread only; null stops the recording).
void SetHandlePaintRecorder(std::vector<HandlePaintRecord>* list);

// The entries of the canvas's itsHandleState.
enum : int32_t {
  kHandlesPlaced = 0,
  kHandlesCreating = 1,
  kGradientGuidesDrawn = 2,
  kGradientGuidesRequested = 3,
};
