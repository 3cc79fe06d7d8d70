#pragma once
// The column headers of a list panorama. XListInfoBar is the header bar: a
// row of column buttons, side by side with one pixel of overlap, and a
// filler after the last; it follows the list's horizontal scrolling, keeps
// the sort column and its direction, and resizes columns when their right
// edge is dragged (clamped to the bar, or absorbed by the next column).
// XSizerListButton is one column header with its kind, sort direction,
// width limits and resize zone. XListScrollPane keeps the bar in step with
// the list's scrolling and its vertical scroll bar.
#include <cstdint>

#include "framework/DragObject.h"
#include "widgets/IconTextButton.h"
#include "widgets/ListPanorama.h"
#include "widgets/ScrollPane.h"
#include "widgets/WidgetPane.h"

template <class T>
class CPtrArray;

// Sort directions of a column: the order the sort leaves, and reversed.
inline constexpr int32_t kSortAscending = 1;
inline constexpr int32_t kSortDescending = 2;
// The width of a column's resize zone, at its right edge.
inline constexpr int32_t kColumnResizeZone = 5;
// The drag type of a column header; its bytes are an offer record
// (foundation/OfferedItems.h) naming the column by a token, never by an
// address.
inline constexpr const char* kListColumnDragType = "com.morvanta.VUduriri.listbutton";
// The cursor of the resize zone (left-right).
inline constexpr int32_t kCursorResizeLeftRight = 17;

class XSizerListButton : public XIconTextButton, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XSizerListButton(CView* enclosure, CBureaucrat* supervisor, CView* limitView, int16_t buttonKind,
                   int32_t bezelMode, int32_t titleList, int32_t titleItem, CommandNumber command, int32_t normalIcon,
                   int32_t highlightedIcon, int32_t checkedIcon, int32_t checkedHighlightedIcon, int32_t width,
                   int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                   uint8_t unused, int32_t themeCode, uint16_t adornment, bool rounded);
  ~XSizerListButton() override;

  virtual int32_t GetColumnKind();
  virtual void SetColumnKind(int32_t kind);
  virtual int32_t GetSortDirection();
  // The adornment shows the direction: 1 down, 256 up.
  virtual void SetSortDirection(int32_t direction);
  virtual void ToggleSortDirection();
  // The column's last pixel in the enclosure's coordinates.
  virtual int32_t GetRightEdge();
  // A column drag may start here (not from the resize zone).
  virtual bool CanDrag(const IntPoint& point);
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  // The drag of the column: one entry of the column drag type (an offer
  // record of this process naming the column) and the button's picture
  // under the mouse. False when no entry could be made.
  virtual bool BeginColumnDrag(DragSession* session, const IntPoint& point);
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;

  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool abandon) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  // Owners set these directly after construction.
  int32_t itsMinimumWidth = 20;
  int32_t itsMaximumWidth = 200;  // -1: no maximum
  int32_t itsResizeDelta = 0;
  CommandNumber itsResizeCommand = 0;
  int32_t itsColumnKind = 0;
  int32_t itsSortDirection = kSortAscending;
  int32_t itsCanDrag = 0;
  int32_t itsNextColumnAbsorbs = 0;

  bool IsResizing() const { return itsResizing != 0; }
  const IntRect& GetLimitRect() const { return itsLimitRect; }

 private:
  bool InResizeZone(const IntPoint& point) const;

  CView* itsLimitView;
  int32_t itsResizing = 0;
  int32_t itsColumnTracking = 0;
  IntPoint itsTrackStartPoint;
  IntRect itsLimitRect;
};

class XListInfoBar : public XPane, public CDragObject, public ListColumnsSide {
  SPIRELLE_CLASS_INFO
 public:
  XListInfoBar(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing);
  ~XListInfoBar() override;

  // ---- Overrides.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  void DrawPane(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  // ---- Own operations.
  virtual void SetColumnsNormalFillColors(const RGBColor16& colour, bool on, double a, double b);
  virtual void SetColumnsPressedFillColors(const RGBColor16& colour, bool on, double a, double b);
  virtual void SetColumnsDisabledFillColors(const RGBColor16& colour, bool on, double a, double b);
  virtual void SetColumnsOuterFrameColors(const RGBColor16& normal, const RGBColor16& pressed,
                                          const RGBColor16& disabled, bool on);
  virtual void SetColumnsOutsetFrameColors(const RGBColor16& normal, const RGBColor16& pressed,
                                           const RGBColor16& disabled, bool on);
  virtual void SetColumnsInsetFrameColors(const RGBColor16& normal, const RGBColor16& pressed,
                                          const RGBColor16& disabled, bool on);
  virtual void SetColumnsMarkColors(const RGBColor16& normal, const RGBColor16& pressed,
                                    const RGBColor16& disabled, bool on);
  virtual void SetScrollOffset(int32_t offset);
  virtual void SetFillerHidden(bool hidden);
  virtual void LayoutColumns();
  virtual void StretchFiller();
  virtual XSizerListButton* ColumnOfKind(int32_t kind);
  virtual int32_t IndexOfColumnKind(int32_t kind);
  // direction -1 keeps the column's own.
  virtual void SetSortColumn(int32_t kind, int32_t direction);
  virtual XSizerListButton* ColumnAtPosition(const IntPoint& point, bool draggableOnly);
  virtual void DrawOverColumns(host::GraphicsContext* context);

  // ---- What the list reads (ListColumnsSide).
  int32_t CountColumns() override;
  CPane* GetColumn(int32_t index) override;
  int32_t GetColumnLeft(int32_t index) override;
  int32_t GetColumnWidth(int32_t index) override;
  int32_t GetSortColumnKind() override { return itsSortColumnKind; }
  int32_t GetScrollOffset() override { return itsScrollOffset; }
  int32_t GetBarHeight() override { return GetHeight(); }

  // Owners set these directly.
  XListPanorama* itsList = nullptr;
  CPtrArray<XSizerListButton>* itsColumns = nullptr;  // owned, with the buttons
  XButton* itsFiller = nullptr;
  int32_t itsClampToBar = 0;

 private:
  template <class F>
  void ForColumnsAndFiller(F f);

  int32_t itsSortColumnKind = 0;
  int32_t itsScrollOffset = 0;
};

class XListScrollPane : public CScrollPane {
  SPIRELLE_CLASS_INFO
 public:
  XListScrollPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                  int32_t horizontalSizing, int32_t verticalSizing, bool horizontalBar, bool verticalBar,
                  int32_t cornerBoxMode, int32_t barKind, bool autoHide, XListInfoBar* infoBar);
  ~XListScrollPane() override;

  void Calibrate() override;
  bool SetVerticalBarShown(bool hide) override;
  virtual void ScrollInfoBar();

  XListInfoBar* itsInfoBar;
};
