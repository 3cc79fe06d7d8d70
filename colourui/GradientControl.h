#pragma once
// XGradientControl: the gradient mixer's ramp. It draws the stops of its own
// working gradient as a plain left-to-right ramp with a marker above every
// stop and a triangle below every midpoint between differing colours, and
// edits them with the mouse: a click adds a stop (with the colour the ramp
// already shows there) and drags it, a stop or midpoint is dragged, an
// option-drag moves a copy, a stop dragged more than 10 away from the ramp is
// taken out (never below two stops), a double click shows a stop's colour in
// the colour mixer, and a colour dropped on it recolours a stop or adds one.
// It never touches a document: every change goes to the supervisor as 674
// (during a drag, or a stop added by a click) or 654 (an edit ended), and the
// supervisor takes the result with PublishGradient.
//
// All geometry is in the pane's coordinates (y grows downwards).
#include <cstdint>

#include "colour/Gradient.h"
#include "framework/DragObject.h"
#include "host/Graphics.h"
#include "widgets/ImageWell.h"

struct EventModifiers;

// The commands the ramp sends to its supervisor.
enum : CommandNumber {
  kGradientRampEdited = 654,    // an edit is complete
  kGradientRampDragging = 674,  // a change while the mouse is dragging
};

// The cursor shown where a click adds a stop.
inline constexpr int32_t kCursorAddStop = 904;

class XGradientControl : public XThemeImageWell, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  // Geometry, fixed: the marker radius, the ring of a stop marker, how far
  // the marker centre lies above the ramp (radius - drop), the midpoint
  // triangles and their inner triangles, the shadow.
  static constexpr double kMarkerRadius = 5.0;
  static constexpr double kRingWidth = 2.0;
  static constexpr double kMarkerDrop = 2.0;
  static constexpr double kTriangleHeight = 10.0;
  static constexpr double kInnerTriangleInsetV = 1.4433756709481287;
  static constexpr double kBottomGap = 4.0;
  static constexpr double kTriangleHalfWidth = 5.773502700000001;
  static constexpr double kInnerTriangleInsetH = 2.5;
  static constexpr double kShadowOffset = 2.0;
  static constexpr double kShadowBlur = 3.0;
  // Ramp insets from the frame: sides radius + 2, top 2 x radius + 2 - drop,
  // bottom 8.
  static constexpr double kSideInset = kMarkerRadius + 2;
  static constexpr double kTopInset = 2 * kMarkerRadius + 2 - kMarkerDrop;
  static constexpr double kBottomInset = 8.0;
  // Two stops closer than this (in pixels, or as a position) leave no room
  // for a new one between them.
  static constexpr double kPixelTolerance = 5.0;
  static constexpr double kPositionTolerance = 0.01;
  // A stop dragged farther than this above or below the ramp is taken out.
  static constexpr double kRemovalBand = 10.0;
  // The midpoint stays within this share of the span to the next stop.
  static constexpr double kMidpointMinimum = 0.13;
  static constexpr double kMidpointMaximum = 0.87;
  // The light grey of a disabled ramp and its markers (16 bits a channel).
  static constexpr uint16_t kDisabledGrey = 57054;

  XGradientControl(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                   int32_t horizontalSizing, int32_t verticalSizing, bool dropOption);
  ~XGradientControl() override;

  virtual void SetMeasureFormat(int32_t unit, int32_t decimals);
  virtual void SetShowsPercent(int32_t flag);
  // Takes a copy (stops in use only) unless it equals the working one. A
  // drag under way ends first, so that no tracked stop refers into the
  // replaced list.
  virtual void SetGradient(const xGradientObj* gradient, int32_t flag);
  // Sorts the working stops (stable), copies the result into out (when
  // given) and rebuilds the shown gradient; no refresh.
  virtual void PublishGradient(xGradientObj* out);
  virtual xGradientColorPoint* AddStop(const xColorObj* colour, bool duringDrag, const host::Point& point);
  virtual void RestoreFromShown();
  virtual void UpdateShownGradient();
  virtual xGradientColorPoint* FindStopAt(const host::Point& point, int32_t* midpoint, bool checkHeight) const;
  virtual int32_t FindStopIndexAt(const host::Point& point, int32_t* midpoint) const;
  // The position 0..1 at which a click would add a stop, or -1.
  virtual double PositionAt(const host::Point& point) const;
  virtual void GetRampRect(host::Rect* out) const;
  virtual bool IsInRampArea(const host::Point& point, const host::Rect& ramp) const;
  virtual bool CanAcceptColourDrag(const DragEntryList* entries);
  virtual int16_t AcceptColourDrop(const DragEntryList* entries, int32_t item, bool optionKey,
                                   const host::Point& point);
  virtual bool ResetDropMark();
  virtual bool ResetDropMarkAndRefresh();
  virtual bool TrackColourDrag(const DragEntryList* entries, const host::Point& point);

  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  void DrawWellContent() override;

  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  int32_t CanAcceptDragAnywhere(const DragEntryList* entries) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool TracksDropPosition() override { return true; }

  // Draws the ramp into a context whose user space is the pane's drawing
  // space (y up, as BeginDrawing gives it); the root height maps pane
  // coordinates into it.
  void DrawRamp(host::GraphicsContext* c, double rootHeight, bool live, const ThemeRGBA& dropColour);

  const xGradientObj* GetWorkingGradient() const { return itsWorking; }
  const xGradientObj* GetShownGradient() const { return itsShown; }
  int32_t GetDropStopIndex() const { return itsDropStopIndex; }
  double GetDropPosition() const { return itsDropPosition; }
  bool IsTrackingActive() const { return itsTrackingActive; }
  const xGradientColorPoint* GetTrackedStop() const { return itsTrackedStop; }
  const xGradientColorPoint* GetCopiedFromStop() const { return itsCopiedFrom; }
  int32_t GetShowsPercent() const { return itsPercent; }

 private:
  void Notify674();
  static void ShadowedFillAndStroke(host::GraphicsContext* c);
  void EndTrackingState();
  // The marker x of a position on the ramp.
  static double XOf(const host::Rect& ramp, double position) { return ramp.x + position * ramp.width; }

  xGradientObj* itsWorking = nullptr;
  xGradientObj* itsShown = nullptr;
  int32_t itsDropStopIndex = 0;
  double itsDropPosition = -1;
  int32_t itsPercent = 0;
  int32_t itsUnit = 1;
  int32_t itsDecimals = 4;
  xGradientColorPoint* itsTrackedStop = nullptr;
  xGradientColorPoint* itsCopiedFrom = nullptr;
  int32_t itsMidpointDrag = 0;
  bool itsTrackingActive = false;
  ShadingCache itsShading;
};
