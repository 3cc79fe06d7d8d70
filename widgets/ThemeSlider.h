#pragma once
// The horizontal slider of the inspectors and tool windows: a track with an
// 11 x 11 round thumb, a range and value held as doubles, optional whole
// numbers, a double-click reset value, and two callbacks through which the
// owner follows the value while the thumb moves and when the drag ends. It
// never sends a command.
#include <cstdint>

#include "widgets/ThemeScrollBar.h"

class XThemeSlider;
using SliderCallback = void (*)(void* userData, XThemeSlider* slider, double value);

// The thumb's side and the follow zone around the track.
inline constexpr double kSliderThumbSize = 11;
inline constexpr int32_t kSliderFollowZone = 20;

class XThemeSlider : public XButton {
  SPIRELLE_CLASS_INFO
 public:
  XThemeSlider(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing);
  ~XThemeSlider() override;

  // ---- Overrides.
  void DrawContent(const IntRect& rect) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  // The modifiers' click count: 2 or more for a double click.
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTrackingClicks(const IntPoint& point, int32_t clickCount);
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool abandon) override;
  bool GetDrawBounds(IntRect* bounds) override;

  // ---- Own operations.
  virtual void SetTrackCallbacks(void* userData, SliderCallback live, SliderCallback end);
  virtual void SetAlignment(int32_t alignment);
  virtual void SetThumbDirection(int32_t direction);
  virtual int32_t FitTrackWidth(int32_t width);
  virtual void SetRange(double minimum, double maximum);
  using XButton::SetValue;
  virtual void SetValue(bool pressed, bool redraw, double value);
  virtual double GetSliderValue();
  virtual void SetDoubleClickValue(bool on, double value);
  virtual void ValueDidChange();
  virtual void GetTrackDrawInfo(PlatformTrackRecord* record, bool pressed);
  virtual bool HitTestTrack(const PlatformTrackRecord* record, const host::Point& point, int16_t* part);
  virtual double GetTrackLiveValue(const PlatformTrackRecord* record, double offset);
  virtual double GetThumbPositionFromOffset(const PlatformTrackRecord* record, double offset);
  virtual void GetTrackDragRect(const PlatformTrackRecord* record, host::Rect* rect);
  virtual void GetThumbBounds(const PlatformTrackRecord* record, host::Rect* rect, double growth);

  void SetThemeLook(bool on) { itsThemeLook = on; }
  void SetWholeNumbers(bool on) { itsWholeNumbers = on; }
  double GetMinimum() const { return itsMinimum; }
  double GetMaximum() const { return itsMaximum; }
  int32_t GetAlignment() const { return itsAlignment; }

 protected:
  IntRect CocoaToPane(const host::Rect& rect) { return CocoaToPaneRect(rect); }

  bool itsThemeLook = true;
  double itsMinimum = 0, itsSliderValue = 0, itsMaximum = 0;
  double itsDoubleClickValue = 0;
  bool itsDoubleClickReset = false;
  bool itsWholeNumbers = false;
  int32_t itsAlignment = 0;
  int32_t itsThumbDirection = 1;
  void* itsUserData = nullptr;
  IntPoint itsTrackStart;
  PlatformTrackRecord itsTrackRecord;
  SliderCallback itsLiveCallback = nullptr;
  SliderCallback itsEndCallback = nullptr;
};
