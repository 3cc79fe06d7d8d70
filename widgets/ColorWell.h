#pragma once
// XColorWell: one paint (a colour or a gradient) as a swatch inside a well.
// A drag started on the well carries its paint; a colour or paint dropped
// on it replaces the paint and sends the well's drop command up the chain;
// a double click sends a second command.
//
// Paint drags inside the program go through the registry of offered paints
// (colour/Paint.h): a drop is honoured only for a 16-byte record of this
// process whose token names a paint still registered. The well registers
// its paint when its drag starts and forgets the previous one then and when
// it goes. A drop the tests refuse answers -1 to the drag source.
#include <cstdint>

#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PlatformColorBridge.h"
#include "framework/DragObject.h"
#include "widgets/ImageWell.h"

class xColorObj;
class xGradientObj;
struct AppearanceState;
namespace host {
class GraphicsContext;
struct Rect;
}  // namespace host

// Fills the rectangle with the paint: its colour's screen value (darkened by
// the amount when it is above 0) or its gradient (even-odd); nothing for an
// empty paint. Answers the colour filled (alpha 0 for a gradient or
// nothing).
// A gradient's samples come from the cache (rebuilt when the gradient
// changed; null: made for this drawing alone).
ThemeRGBA FillPaintSwatch(host::GraphicsContext* context, const xGradient_or_xColor* paint, const host::Rect& rect,
                          double darken, ShadingCache* cache = nullptr);

class XColorWell : public XThemeImageWell, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XColorWell(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
             int32_t horizontalSizing, int32_t verticalSizing, int32_t dragOption);
  ~XColorWell() override;

  void DrawWellContent() override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  void DoPaneAction(const EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool DragEntered(const DragEntryList* entries) override;
  void DragExited(bool dropped) override;
  int32_t CanAcceptDragAnywhere(const DragEntryList* entries) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;

  virtual bool IsColor() const;
  // endTracking clears the pressed look.
  virtual void SetColor(const xColorObj* colour, int32_t endTracking);
  virtual void GetColor(xColorObj* out) const;
  virtual bool IsGradient() const;
  virtual void SetGradient(const xGradientObj* gradient, int32_t endTracking);
  virtual void GetGradient(xGradientObj* out) const;
  virtual void SetPaint(const xGradient_or_xColor* paint, int32_t endTracking);
  // False when out is null or already equal; else copies the paint.
  virtual bool GetPaint(xGradient_or_xColor* out) const;
  virtual void SetDropCommand(CommandNumber command) { itsDropCommand = command; }
  virtual void SetDoubleClickCommand(CommandNumber command) { itsDoubleClickCommand = command; }
  virtual bool CanAcceptDrop();
  virtual bool BeginPaintDrag(DragSession* session, const IntPoint& point, const EventModifiers* modifiers);
  virtual bool CanAcceptPaintDrop(const DragEntryList* entries);
  virtual int16_t AcceptPaintDrop(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point);
  virtual bool ShowDropHighlight();
  virtual void HideDropHighlight();
  virtual bool AcceptsDrops() { return true; }
  // With on zero both empty swatch colours return to their defaults.
  virtual void SetEmptySwatchColor(const RGBColor16& colour, int32_t on);

  const xGradient_or_xColor* GetPaintObject() const { return itsPaint; }
  CommandNumber GetDropCommand() const { return itsDropCommand; }
  CommandNumber GetDoubleClickCommand() const { return itsDoubleClickCommand; }
  const ThemeRGBA& GetEmptySwatchColor(bool dark) const { return dark ? itsEmptyDark : itsEmptyLight; }
  // The swatch colour the last drawing filled with (alpha 0: none).
  const ThemeRGBA& GetLastSwatchFill() const { return itsLastFill; }
  const PaintDragRecord& GetDragRecord() const { return itsDragRecord; }

  // Set by the owning panes after construction.
  int32_t itsGradientMode = 0;
  int32_t itsColorsOnly = 0;
  int32_t itsAcceptsGradients = 1;

 protected:
  // The swatch border's colour: the outer ring's (normal when live, else
  // disabled) when it is on, else theme white (dark look) or black.
  ThemeRGBA SwatchBorderColour(const AppearanceState& look, bool dark, bool live);
  // Starts a drag of that paint (the well's own or a part's).
  bool BeginDragOfPaint(DragSession* session, const IntPoint& point, const xGradient_or_xColor* paint);

  // The honoured paint of item's record (owned by the registry), or null;
  // *error gets the read error (0 when a record was read).
  const xGradient_or_xColor* RecordPaint(const DragEntryList* entries, int32_t item, int32_t* error);

  xGradient_or_xColor* itsPaint = nullptr;
  ThemeRGBA itsEmptyDark{0, 0, 0, 0.25};
  ThemeRGBA itsEmptyLight{1, 1, 1, 0.25};
  CommandNumber itsDropCommand = 0;
  CommandNumber itsDoubleClickCommand = 0;
  PaintDragRecord itsDragRecord{};
  ThemeRGBA itsLastFill{0, 0, 0, 0};
  // The samples of the gradient last drawn; its kept swatch is this well's
  // kept content (border, swatch and ring), dropped with the samples.
  ShadingCache itsShading{};
};
