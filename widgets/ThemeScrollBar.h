#pragma once
// The scroll bar of every scroll pane: horizontal or vertical, with a
// minimum, maximum, value and view size, a proportional thumb and two page
// areas (no arrow buttons: line steps come from the wheel). Clicks and drags
// become part codes handed to the supervisor, which scrolls. A page area
// scrolls once when pressed and once more per drag event over it; holding
// the mouse still never repeats.
//
// Geometry works in the drawing space (y up) with a vertical bar's
// coordinate mirrored within its bounds, so that along a vertical bar
// positions grow from the top as the value does.
#include <cstdint>

#include "host/Graphics.h"
#include "widgets/Appearance.h"
#include "widgets/Button.h"

// Control part codes.
enum : int16_t {
  kPartNone = 0,
  kPartLineUp = 20,
  kPartLineDown = 21,
  kPartPageUp = 22,
  kPartPageDown = 23,
  kPartThumb = 129,
};

// Enable states of a track record.
enum : int32_t { kTrackActive = 0, kTrackInactive = 1, kTrackNothingToScroll = 2 };

// The platform's track record, captured at mouse down and reused while
// tracking.
struct PlatformTrackRecord {
  int32_t version = 0;
  int32_t kind = 0;
  host::Rect bounds{0, 0, 0, 0};
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t value = 0;
  int32_t reserved = 0;
  int32_t attributes = 0;
  int32_t enableState = 0;
  int32_t viewSize = 0;
  int32_t pressState = 0;
};

// What a scroll bar's supervisor does with its parts: the scroll pane
// implements it.
class ScrollBarReceiver {
 public:
  virtual ~ScrollBarReceiver() = default;
  virtual void DoHorizontalScroll(int16_t part) = 0;
  virtual void DoVerticalScroll(int16_t part) = 0;
  // A press on the thumb, before its drag: the receiver notes the bar's
  // value, from which the drag's part-129 calls measure.
  virtual void ThumbPressed(bool /*horizontal*/) {}
};

class XThemeScrollBar : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XThemeScrollBar(CView* enclosure, CBureaucrat* supervisor, bool horizontal, int32_t barKind, int32_t length,
                  int32_t h, int32_t v);
  ~XThemeScrollBar() override;

  // ---- Overrides.
  void SetValue(int32_t value) override;
  int32_t GetValue() override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool abandon) override;
  // One line toward the wheel's direction.
  void DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) override;
  bool GetDrawBounds(IntRect* bounds) override;
  void DrawContent(const IntRect& rect) override;

  // ---- Own operations.
  virtual int32_t GetBarWidth();
  virtual void SetMaximum(int32_t maximum);
  virtual int32_t GetMaximum();
  virtual void SetMinimum(int32_t minimum);
  virtual int32_t GetMinimum();
  virtual void SetViewSize(int32_t viewSize);
  virtual void GetTrackDrawInfo(PlatformTrackRecord* record);
  virtual bool HitTestScrollBar(const PlatformTrackRecord* record, const host::Point& point, int16_t* part);
  virtual void GetTrackDragRect(const PlatformTrackRecord* record, host::Rect* rect);
  virtual void GetThumbBounds(const PlatformTrackRecord* record, host::Rect* rect);

  void SetThemeLook(bool on) { itsThemeLook = on; }
  bool IsHorizontal() const { return itsHorizontal; }
  int32_t GetPressedPart() const { return itsPressedPart; }
  int16_t GetHitPart() const { return itsHitPart; }
  int32_t GetViewSize() const { return static_cast<int32_t>(itsViewSize); }
  const PlatformTrackRecord& GetTrackRecord() const { return itsTrackRecord; }
  // A pane point in the bar's geometry space (drawing space, a vertical
  // bar's y mirrored within the bounds).
  host::Point TrackPoint(const IntPoint& panePoint);
  // The thumb as drawn: GetThumbBounds with a vertical bar's y mirrored
  // back into the drawing space.
  host::Rect DrawnThumbRect(const PlatformTrackRecord& record);

 protected:
  void SendPart(int16_t part);
  double AlongBar(const host::Point& point) const { return itsHorizontal ? point.x : point.y; }

  bool itsThemeLook = true;
  int32_t itsBarKind = 0;
  bool itsHorizontal = false;
  int32_t itsPressedPart = 0;
  double itsMinimum = 0, itsBarValue = 0, itsMaximum = 0, itsViewSize = 0;
  int16_t itsHitPart = 0;
  PlatformTrackRecord itsTrackRecord;
  int32_t itsThumbAnchor = 0;
  ScrollBarPicture itsBarPicture;  // the theme look's drawn bar, kept between redraws
};
