#pragma once
// XColorPatch: a small framed swatch showing one paint (a colour, a gradient
// or nothing). It can be a drag source of its paint, a drop target for one
// colour and a double-click target; the floating helper makes patches that
// are neither and only draw.
//
// Drops: exactly one dragged item carrying a colour (the program's own
// paint record of this process naming a colour, or a desktop colour);
// gradients are never taken. The patch takes its own drags too (a patch
// dropped on itself is told the drop like any other); its roles say so with
// the drops-on-self option.
#include <cstdint>

#include "colour/Paint.h"
#include "framework/DragObject.h"
#include "widgets/WidgetPane.h"

class xColorObj;
struct RGBColor16;

class XColorPatch : public XPane, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  // The grey of a disabled or inactive patch, in every channel.
  static constexpr uint16_t kDisabledGrey16 = 57054;  // 222/255

  XColorPatch(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
              int32_t horizontalSizing, int32_t verticalSizing, bool dragEnabled, bool mouseSensitive);
  ~XColorPatch() override;

  virtual void SetStandardColor(PresetColor index);
  virtual void SetColor(const xColorObj* colour);
  virtual void CopyColorTo(xColorObj* out) const;
  virtual void SetStyleValue(int32_t value);
  // Null is ignored; an equal paint (names compared) changes nothing.
  virtual void SetPaint(const xGradient_or_xColor* paint);
  virtual void SetFrameColor(const RGBColor16& colour, bool on);
  virtual void SetDropCommand(CommandNumber command) { itsDropCommand = command; }
  virtual void SetDoubleClickCommand(CommandNumber command) { itsDoubleClickCommand = command; }
  virtual bool BeginPaintDrag(DragSession* session, const IntPoint& point, const EventModifiers* modifiers);
  virtual bool CanAcceptDrop(const DragEntryList* entries);
  // -1 without a drop command; else 0 (the colour taken when there is one).
  virtual int16_t AcceptPaintDrop(const DragEntryList* entries, int32_t item);
  virtual bool ShowDropHighlight();
  virtual void HideDropHighlight();
  virtual int32_t AcceptsDrops() { return 1; }

  void DrawContent(const IntRect& rect) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoPaneAction(const EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;

  const xGradient_or_xColor* GetPaintObject() const { return itsPaint; }
  CommandNumber GetDropCommand() const { return itsDropCommand; }
  CommandNumber GetDoubleClickCommand() const { return itsDoubleClickCommand; }
  int32_t GetStyleValue() const { return itsStyleValue; }
  bool HasCustomFrame() const { return itsCustomFrame != 0; }
  const PaintDragRecord& GetDragRecord() const { return itsDragRecord; }

 private:
  xGradient_or_xColor* itsPaint = nullptr;
  CommandNumber itsDropCommand = 0;
  CommandNumber itsDoubleClickCommand = 0;
  int32_t itsStyleValue = 0;
  ThemeRGBA itsFrameColour{0, 0, 0, 1};
  int32_t itsCustomFrame = 0;
  PaintDragRecord itsDragRecord{};
};
