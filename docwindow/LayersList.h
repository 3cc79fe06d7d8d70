#pragma once
// The layers list of a document window: one row per layer and, under an
// expanded layer, one row per shown element, each with its switches, a
// thumbnail, a kind icon, the name and the link mark. The document's layers
// and their chains are the row model; the list owns the row heights, the
// indentation, the width and the drawing of each row, and it answers the
// clicks, keys, the contextual menu and the drags of rows and paints.
//
// Rows are drawn only over the visible part: the rows above it are counted,
// never drawn.
#include <cstdint>
#include <vector>

#include "docwindow/ListRowColors.h"
#include "docwindow/RowGeometry.h"
#include "elements/ElementWalks.h"
#include "framework/DragObject.h"
#include "framework/Panorama.h"
#include "host/Text.h"

class XCachedCGImage;
class XContextualPopupPane;
class XDialogTextWButton;
class XDoc;
class XElement;
class XGodFather;
class xCFStringHandler;
class xColorObj;

// The clickable parts of a row (the same numbers as the row geometry's).
enum LayersRowPart : int32_t {
  kRowPartNone = 0,
  kRowPartLayerExpand = 1,
  kRowPartLayerVisible = 2,
  kRowPartLayerPreview = 3,
  kRowPartLayerLiveColor = 4,
  kRowPartLayerSelectionColor = 5,
  kRowPartLayerSecondaryColor = 6,
  kRowPartLayerLock = 7,
  kRowPartElementVisible = 8,
  kRowPartLink = 9,
  kRowPartCutVisible = 10,
  kRowPartCutTiles = 11,
  kRowPartCutExpand = 12,
  kRowPartContainerVisible = 13,
  kRowPartContainerExpand = 14,
};

// Row heights and the indentation step.
inline constexpr int32_t kLayerRowHeight = 56;
inline constexpr int32_t kElementRowHeight = 24;
inline constexpr int32_t kCutRowHeight = 56;
inline constexpr int32_t kContainerRowHeight = 40;
inline constexpr int32_t kLayersIndentStep = 24;
// The row width before the first resize: this less the scroll bar's width.
inline constexpr int32_t kLayersFirstRowWidth = 180;
// The contextual menu (of the pop-up menus' descriptions) and the rename
// field's command.
inline constexpr int16_t kLayersContextMenuId = 93;
inline constexpr int32_t kLayerRenameCommand = 1502;

// Drop positions next to the target row, and the target kinds of an element
// drag.
enum : int32_t { kDropAfter = 0, kDropBefore = 1, kDropInto = 2 };
enum : int32_t { kDropOnRow = 0, kDropOwnLayerEnd = 1, kDropOwnLayerRow = 2 };

// One contextual menu: commands in order (0 a separator), each with its
// enabling and, when not empty, a title of its own (else the menu bar's).
struct LayersMenuItem {
  int32_t command = 0;
  bool enabled = false;
  int32_t titleList = 0, titleItem = 0;
};

// The contextual menu of a list of the window (the layers list, the element
// cells pane): the owner's popup is hidden and emptied, then filled with the
// items that build makes (an item of command 0 marks a separator, put only
// between items; a title from its string list, else the command's own),
// each enabled as it says, shown at the point and clicked; afterwards the
// popup takes the target unless it has it, while the owner is active.
// Nothing without a popup, or a menu to fill.
void ShowListContextMenu(CView* owner, XContextualPopupPane* popup, const IntPoint& point,
                         const EventModifiers& modifiers, FunctionRef<std::vector<LayersMenuItem>()> build);

using docwindow::ListRowColors;
using docwindow::ListRowColorSet;
using docwindow::RowMeasures;

class XLayersList : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XLayersList(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
              int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t controlSize);
  ~XLayersList() override;

  XDoc* GetDocument() const { return itsDoc; }

  // ---- Rows.
  // 0 for none; a layer 56, a cut 56, a container 40, any other element 24.
  int32_t GetRowHeight(const XElement* item) const;
  int32_t GetRowWidth() const { return itsRowWidth; }
  int32_t GetIndentStep() const { return itsIndentStep; }
  RowMeasures GetMeasures() const;
  // The row model over the document.
  int32_t GetRowTop(const XElement* item) const;
  XElement* GetItemAtRowY(int32_t v, bool clamp, bool layersOnly) const;
  // As GetItemAtRowY, but none left of the item's indentation.
  XElement* GetItemAtRowIndex(const IntPoint& point, bool clamp, bool layersOnly) const;
  // The part's 16 x 16 box in the list; false without the item or part.
  bool GetRowPartRect(IntRect* out, int32_t part, const XElement* item) const;
  // The layer whose colour swatch (part 4, 5 or 6) holds the point.
  XGodFather* HitLayerSwatch(const IntPoint& point, int32_t part) const;
  // An element whose layer is collapsed has no row.
  bool HasRow(const XElement* item) const;
  void InvalidateItemRow(XElement* item, const IntRect* clip);
  // The bounds follow the rows' total height and the pane's width; true
  // when they changed.
  bool UpdateBoundsFromRows();
  // The rows changed (the document refreshed the list): the row tops kept
  // for the lookups and the drawing are laid out again (they also follow
  // every change by themselves; this is the document's word for it).
  void RowsChanged() { docwindow::ForgetLayerTops(itsDoc, this); }

  // ---- Drawing.
  void DrawContent(const IntRect& rect) override;
  // A row's bar with the frame and arrows of its thumbnail from one kept
  // picture (on); off, they are drawn each time, as the tests compare.
  void SetKeepsRowPictures(bool on) { itsKeepsRowPictures = on; }
  // Draws the rows that meet the visible area (the document's row walk).
  void DrawVisibleRows(ListRowColors* record);
  void DrawItemRow(XElement* item, ListRowColors* record);
  // The same with the row's top known (the row walk of DrawVisibleRows).
  void DrawItemRowAt(XElement* item, int32_t top, ListRowColors* record);
  void DrawLayerRow(XGodFather* layer, ListRowColors* record);
  void DrawElementRow(XElement* element, ListRowColors* record);
  void DrawCutRow(XElement* cut, ListRowColors* record);
  void DrawContainerRow(XElement* container, ListRowColors* record);
  void DrawTreeLines(const IntRect& row, const XElement* item, ListRowColors* record);
  // With the square of a thumbnail that shows the chasing arrows, its frame
  // and arrows may come with the row's bar in one kept picture: true when
  // they were drawn so (DrawThumbnail is then told).
  bool DrawRowBackground(const IntRect& row, ListRowColors* record, const ListRowColorSet& set,
                         const IntRect* arrowsSquare = nullptr);
  void DrawClippingMaskFrame(const IntRect& row, int32_t mode, ListRowColors* record);
  void DrawRowFrame(const IntRect& row, ListRowColors* record);
  void DrawDropIndicator(ListRowColors* record);
  // Rows drawn by the last DrawVisibleRows.
  int32_t GetRowsDrawn() const { return itsRowsDrawn; }
  // The name's box of the last row drawn (empty when not drawn).
  const IntRect& GetLastNameBox() const { return itsLastNameBox; }
  // The area DrawVisibleRows covers (set by DrawContent).
  void SetDrawArea(const IntRect& area) { itsDrawArea = area; }

  // ---- Pane overrides.
  void ChangeSize(const IntRect& change, bool refresh) override;
  void ScrollBy(bool refresh, bool flag1, bool flag2, double dh, double dv) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  double GetListBackingScale();

  // ---- Clicks.
  // The part pressed now (0 none), and the one drawn pressed.
  int32_t GetPressedPart() const { return itsPressedPart; }
  int32_t GetHotPart() const { return itsHotPart; }
  const XElement* GetHotItem() const { return itsHotItem; }
  // Moves the selection one row up (-1) or down (1); true when it changed.
  bool SelectNeighbourRow(int32_t direction);
  // The hover help texts (list 2404) of the part under the point: help and
  // second item, 0 for none.
  void GetHoverHelp(const IntPoint& point, int32_t* help, int32_t* second) const;

  // ---- The contextual menu.
  // The items for the selection or the clicked item (the click's selection
  // already made), in order, with their enabling.
  std::vector<LayersMenuItem> BuildContextMenu(bool clickedLayer, bool option);
  // The clipping-mask items of an element; true when one was added.
  bool AddClippingMaskItems(std::vector<LayersMenuItem>* menu, const XElement* element, bool separatorFirst);
  XContextualPopupPane* GetContextPopup() const { return itsContextPopup; }
  XDialogTextWButton* GetNameEditor() const { return itsNameEditor; }

  // ---- Renaming a layer in place.
  // A double click at the point on the current layer's name opens the name
  // field over the name; true when it did.
  bool BeginLayerRename(const IntPoint& point);
  // True when the point lies in the current layer's name area.
  bool IsInLayerNameArea(const IntPoint& point) const;
  // The field's text for the layer: an empty text answers 0 and puts the
  // old name into restored; an unchanged one 1; a changed one renames the
  // layer with an undo step and answers 2.
  int32_t CommitLayerName(XGodFather* layer, const xCFStringHandler* text, xCFStringHandler* restored);

  // ---- Drags (the mix-in's operations).
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool DragEntered(const DragEntryList* entries) override;
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  void DragExited(bool dropped) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool TracksDropPosition() override { return true; }

  // The dragged item of a drag that starts at the point (the first
  // selected element, else the row's item), or null.
  XElement* GetDraggedItem(const IntPoint& point) const;
  // The target row of an element drag: the row item (null for none), the
  // target kind and the position.
  XElement* FindElementDropTarget(XElement* dragged, const IntPoint& point, int32_t* kind, int32_t* position) const;
  // The insertion place of a layer drag at the point: the layer, and
  // whether the drop goes before it (upper half); null for no place.
  XGodFather* FindLayerDropTarget(XGodFather* dragged, const IntPoint& point, bool* before) const;
  // Which paint of the element a paint drop goes to: 1 stroke, 2 fill, 0
  // none (its kind or state takes none).
  int32_t GetPaintDropSide(const XElement* element, bool optionKey) const;
  void SetDropTarget(bool show, int32_t position, int32_t kind);
  void SetHighlightedItems(bool show, int32_t swatch);
  void ClearFramedRow(bool keep);

  // The drop state, for the window and tests.
  XElement* GetDropItem() const { return itsDropItem; }
  int32_t GetDropPosition() const { return itsDropPosition; }
  int32_t GetDropTargetKind() const { return itsDropIntoLayer; }
  XElement* GetFramedItem() const { return itsFramedItem; }
  XGodFather* GetDropSwatchLayer(int32_t swatch) const { return itsDropSwatchLayer[swatch]; }
  int32_t GetDropOperation() const { return itsDropOperation; }
  // The marker's line (y) and left end; false when none is shown.
  bool GetDropMarker(int32_t* y, int32_t* left) const;

  virtual void ReservedHook1() {}
  virtual void ReservedHook2() {}

 private:
  void ClearDropState();
  // The rename field is the command target (a rename is under way).
  bool IsNameEditorTarget() const;
  void DrawSwitchImage(host::GraphicsContext* c, int32_t imageId, const IntRect& box);
  void DrawThumbnail(host::GraphicsContext* c, XElement* item, const IntRect& square, bool pending,
                     ListRowColors* record, bool drawnWithRow = false);
  // The thumbnail's white square and edges, and the arrows in it.
  void DrawThumbnailFrame(host::GraphicsContext* c, const IntRect& square, ListRowColors* record);
  bool ShowsArrows(const XElement* item, bool pending) const;
  bool itsKeepsRowPictures = true;
  void DrawName(host::GraphicsContext* c, const xCFStringHandler& name, const IntRect& box, const ThemeRGBA& colour);
  void DrawElementCommon(XElement* element, ListRowColors* record, int32_t kindRow);
  IntRect RowRectForDrawing(const XElement* item, ListRowColors* record) const;
  const ListRowColorSet& ChooseRowSet(const XElement* item, ListRowColors* record) const;
  IntRect RowRect(const XElement* item) const;
  // The pressed flag of a part of a row.
  bool IsPressed(const XElement* item, int32_t part) const;
  void PerformPartAction(int32_t part, XElement* item, XGodFather* layer, const EventModifiers* modifiers);
  bool IsEditable(const XElement* element) const;
  int32_t HitPart(XElement* item, const IntPoint& point) const;
  int16_t DropElement(XElement* element, const IntPoint& point);
  int16_t DropLayer(XDoc* from, XGodFather* layer, const IntPoint& point);
  int16_t DropPaint(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point);
  bool UpdatePaintFeedback(const DragEntryList* entries, const IntPoint& point, bool optionKey);

  XDoc* itsDoc = nullptr;
  XDialogTextWButton* itsNameEditor = nullptr;  // a subview
  XGodFather* itsRenamedLayer = nullptr;
  XContextualPopupPane* itsContextPopup = nullptr;
  // Drop state.
  XElement* itsDropItem = nullptr;
  XElement* itsDraggedItem = nullptr;
  int32_t itsDropPosition = 0;
  int32_t itsDropIntoLayer = 0;
  int32_t itsDropOperation = 0;
  bool itsPaintDrag = false;
  XGodFather* itsDropSwatchLayer[3] = {nullptr, nullptr, nullptr};
  XElement* itsFramedItem = nullptr;
  bool itsMarkerShown = false;
  // Pressed drawing and tracking.
  XElement* itsHotItem = nullptr;
  int32_t itsHotPart = 0;
  int32_t itsTracking = 0;
  XElement* itsClickedItem = nullptr;
  XGodFather* itsClickedLayer = nullptr;
  int32_t itsPressedPart = 0;
  int32_t itsPressClickCount = 0;
  // Measures.
  int32_t itsLayerRowHeight = kLayerRowHeight;
  int32_t itsElementRowHeight = kElementRowHeight;
  int32_t itsCutRowHeight = kCutRowHeight;
  int32_t itsContainerRowHeight = kContainerRowHeight;
  int32_t itsRowWidth = 0;
  int32_t itsInitialRowWidth = 0;
  int32_t itsIndentStep = kLayersIndentStep;
  int32_t itsControlSize = 0;
  int32_t itsRowsDrawn = 0;
  IntRect itsDrawArea{};     // the area of the drawing under way
  const XElement* itsKnownRowItem = nullptr;  // the row being drawn by the walk, and its top
  int32_t itsKnownRowTop = 0;
  IntRect itsLastNameBox{};  // the name box of the last row drawn
  // The switch images asked of the application, found or missing (a
  // missing one is not looked for on disk again at every row); kept for
  // one application.
  struct SwitchImage {
    int32_t id;
    const XCachedCGImage* image;
  };
  std::vector<SwitchImage> itsSwitchImages;
  // The rows' names laid out once and kept while the name, font and width
  // stay (a screenful of rows and those scrolled past lately).
  host::KeptTextLayouts itsNameLayouts{512};
  const void* itsSwitchImagesApp = nullptr;
};

namespace docwindow {

// The name a row shows for an element: its kind's name.
void GetElementRowName(const XElement* element, xCFStringHandler* out);
// A text element whose font is missing (a system font stands in): its last
// glyph layout did not find the font by its name. The layers list draws its
// name, the element cells its summaries, in the dimmed colour.
bool TextFontIsMissing(const XElement* element);

// The list of a document, when one is open (the open documents of the
// drag records are those with a list).
XLayersList* FindLayersListOf(const XDoc* document);
// Installs the element engine's pane services of the layers list (row
// heights, row drawing, backing scale); done by every list's construction.
void InstallLayersListServices();

}  // namespace docwindow
