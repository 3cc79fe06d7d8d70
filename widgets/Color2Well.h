#pragma once
// XColor2Well: a colour well holding a second paint beside the first,
// showing either or both (mode 0 nothing and disabled, 1 the first, 2 the
// second, 3 both). In mode 3 the second paint has a part of its own (a
// centred inner square, or the lower half with the stacked layout) and
// clicks, double clicks, drags, drops and drop highlights work per part. A
// switched-off part keeps its swatch with a dashed border and refuses drops;
// clicks still work.
//
// In mode 3 the pane's pressed state holds a part code: 1 first part
// pressed, 2 second part pressed, 3 a drop would change the first part, 4
// the second, 0 none.
#include <cstdint>

#include "widgets/ColorWell.h"

class XColor2Well : public XColorWell {
  SPIRELLE_CLASS_INFO
 public:
  XColor2Well(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing);
  ~XColor2Well() override;

  void DrawWellContent() override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoPaneAction(const EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  bool BeginPaintDrag(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  bool CanAcceptPaintDrop(const DragEntryList* entries) override;
  int16_t AcceptPaintDrop(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool ShowDropHighlight() override;
  void HideDropHighlight() override;
  // Asked on every drag update: the drop location decides the part.
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  bool TracksDropPosition() override { return true; }

  virtual void SetPartsEnabled(int32_t first, int32_t second);
  virtual void SetTwoPaintMode(int32_t mode);
  virtual bool IsSecondColor() const;
  virtual void SetSecondColor(const xColorObj* colour);
  virtual void GetSecondColor(xColorObj* out) const;
  virtual bool IsSecondGradient() const;
  virtual void SetSecondGradient(const xGradientObj* gradient);
  virtual void GetSecondGradient(xGradientObj* out) const;
  virtual void SetSecondPaint(const xGradient_or_xColor* paint);
  virtual bool GetSecondPaint(xGradient_or_xColor* out) const;
  virtual void SetSecondDropCommand(CommandNumber command) { itsSecondDropCommand = command; }
  virtual void SetSecondDoubleClickCommand(CommandNumber command) { itsSecondDoubleClickCommand = command; }
  virtual void TrackDropHighlight(const DragEntryList* entries, const IntPoint& point);

  int32_t GetTwoPaintMode() const { return itsMode; }
  int32_t GetPartCode() const { return itsHighlighted; }
  const xGradient_or_xColor* GetSecondPaintObject() const { return itsSecondPaint; }
  // The part at a point (frame coordinates): 1 first, 2 second, 0 outside.
  int32_t PartAt(const IntPoint& point, const IntRect& well) const;
  // The second part's rectangle inside the well rectangle.
  IntRect SecondPartRect(const IntRect& well) const;
  // What the last drawing did: the borders dashed, and the swatch fills.
  bool LastFirstBorderDashed() const { return itsFirstDashed; }
  bool LastSecondBorderDashed() const { return itsSecondDashed; }
  const ThemeRGBA& GetLastSecondFill() const { return itsLastSecondFill; }

  int32_t itsStacked = 0;

 private:
  // The dragged paint (a colour, or an honoured record's paint) into out;
  // 0, or the read error.
  int32_t DraggedPaint(const DragEntryList* entries, int32_t item, xGradient_or_xColor* out);
  void SetCode(int32_t code);

  xGradient_or_xColor* itsSecondPaint = nullptr;
  CommandNumber itsSecondDropCommand = 0;
  CommandNumber itsSecondDoubleClickCommand = 0;
  int32_t itsMode = 0;
  int32_t itsFirstEnabled = 0;
  int32_t itsSecondEnabled = 0;
  bool itsTwoTracking = false;
  bool itsFirstDashed = false;
  bool itsSecondDashed = false;
  ThemeRGBA itsLastSecondFill{0, 0, 0, 0};
  ShadingCache itsSecondShading{};
};
