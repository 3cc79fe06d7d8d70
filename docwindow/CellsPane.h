#pragma once
// The element cells pane of a document window: the elements of the current
// layer as a tree of cells, each element one tree level below its ancestor.
// This part holds the pane, the cell metrics by the document's preview size
// and detail rows, the placement of cells for both growth directions with its
// inverse for hit tests, and the drawing of cells and of the link lines (kept
// off the cells by one even-odd clip); the mouse, the menu and the drags come
// with the rest of the pane.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "docwindow/LayersList.h"
#include "docwindow/ListRowColors.h"
#include "elements/ElementServices.h"
#include "framework/DragObject.h"
#include "framework/Panorama.h"

class XContextualPopupPane;
class xCFStringHandler;
class xGradient_or_xColor;
class XDoc;
class XElement;

// The cells' spacing and the size before the first metrics update.
inline constexpr int32_t kCellSpacing = 12;
inline constexpr int32_t kFirstCellHeight = 139;
inline constexpr int32_t kFirstCellWidth = 110;
// The pane's list shades: black lightened by this, a light grey.
inline constexpr double kCellsPaneShade = 0.95;

// The zones of a cell.
enum ElementCellPart : int32_t {
  kCellPartNone = 0,
  kCellPartKindIcon = 1,
  kCellPartVisibility = 2,
  kCellPartSetka = 3,
  kCellPartLowerSwatch = 4,
  kCellPartUpperSwatch = 5,
  kCellPartModulation = 6,
  kCellPartLocalDetails = 7,
  kCellPartGlobalDetails = 8,
};

// Where a cell's detail rows lie (lines from the cell's top) and how wide
// their texts are, for a cell of width W: the local row's text from L+5,
// W-10 wide, 21 less beside a setka mark; the global row's icon at L+5
// and its text from L+18, W-23 wide, 21 less beside a setka mark when the
// local row does not push it below the mark.
struct CellDetailRows {
  bool local = false, global = false;
  int32_t localLine = 0, globalLine = 0;
  int32_t localWidth = 0, globalWidth = 0;
};
CellDetailRows DetailRowsOf(bool localShown, bool globalShown, bool hasSetkas, int32_t cellWidth);

// The inspector's commands a cell's parts send: its General tab, its
// global-coordinates tab, its special page.
inline constexpr int32_t kInspectorGeneralTab = 427;
inline constexpr int32_t kInspectorGlobalTab = 428;
inline constexpr int32_t kInspectorSpecialPage = 429;

// Frequency modulation, symmetry, numismatics or line-width modulation
// switched on: the cell shows the modulation mark.
bool IsModulated(const XElement* element);

class XSPane : public CPanorama, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  XSPane(XDoc* document, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
         int32_t v, int32_t horizontalSizing, int32_t verticalSizing, int32_t creatorValue);
  ~XSPane() override;

  XDoc* GetDocument() const { return itsDoc; }
  int32_t GetCellHeight() const { return itsCellHeight; }
  int32_t GetCellWidth() const { return itsCellWidth; }
  // The creator's value, kept for it.
  int32_t GetCreatorValue() const { return itsCreatorValue; }

  // The cell size from the document's preview size code (0 to 3, others as
  // 0) and its detail rows; the scroll steps follow.
  virtual void UpdateCellMetrics();
  // The bottom-right corner of the cell at a tree position (depth, column in
  // half cell steps).
  virtual IntPoint CellOrigin(int32_t depth, int32_t column) const;
  // The inverse for hit tests: the tree index (depth + 1) under the point,
  // and the half-step position; 0 (nothing stored) without a document.
  virtual int32_t CellAtPoint(const IntPoint& point, int32_t* halfStep) const;
  // The element's cell rectangle in the pane.
  IntRect CellRect(const XElement* element) const;
  virtual void InvalidateElementCell(XElement* element, const IntRect* clip);
  // The bottom-right of the current layer's whole tree: the spacing plus
  // the tree's width in cells across the growth direction and its depth
  // along it, each times its step.
  IntPoint TreeExtent() const;
  // The bounds become (0, 0) to the tree's extent; true when they changed.
  bool UpdateBoundsFromTree();

  void DrawContent(const IntRect& rect) override;
  // The element at a tree position in the current layer, or null.
  XElement* ElementAtCell(ElementCell cell) const;
  // The cell rectangle of a tree position.
  IntRect CellRectAt(ElementCell cell) const;
  // Drawing requests of the element engine's tree walks (the drawing under
  // way carries the record).
  void AddElementCellToPath(ElementCell cell);
  void DrawCellBackground(ElementCell cell);
  void DrawCell(ElementCell cell);
  // Links: kind 1 normal, 2 highlighted; directive links in their colour.
  void DrawLinkStubAtElement(ElementCell cell, int32_t kind);
  void DrawLinkStubAtAncestor(ElementCell cell, int32_t kind);
  void DrawAncestorLink(ElementCell dependant, ElementCell ancestor, int32_t kind);
  void DrawSecondAncestorLink(ElementCell from, ElementCell to, int32_t kind);
  void DrawCellLink(ElementCell from, ElementCell to, int32_t kind);
  // The selected element's links drawn again, highlighted.
  void DrawAncestorLinks(XElement* element);
  // Whether nothing of the element's subtree (its cell, its dependants'
  // cells, the links they draw) reaches the area being drawn, by the kept
  // subtree extents (false outside drawing, or for an element not kept).
  bool IsSubtreeOutsideDrawArea(const XElement* element) const;
  // The walks pass by subtrees outside the area (on); off, every element is
  // walked, as the tests compare.
  void SetSkipsOutsideSubtrees(bool on) { itsSkipsOutside = on; }
  // A wholly visible cell's shadow, bar and frame come from one kept
  // picture (on); off, they are drawn each time, as the tests compare.
  void SetKeepsCellPictures(bool on) { itsKeepsCellPictures = on; }
  // ---- The mouse.
  // The element whose cell holds the point, or null.
  XElement* HitElementInCurrentLayer(const IntPoint& point) const;
  // The rectangle of a cell part (1 to 8) of the element; false when the
  // element has no such part.
  bool GetCellPartRect(IntRect* out, int32_t part, const XElement* element) const;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  int32_t GetHotPart() const { return itsHotPart; }
  // ---- Help tags: what the floating helper shows for the point.
  struct HoverHelp {
    int32_t title = 0;                  // item of the hover texts, 0 none
    std::vector<int32_t> features;      // items of the feature names after the title
    int32_t description = 0;            // item of the hover texts, 0 none
    std::shared_ptr<const xGradient_or_xColor> paint;  // a swatch's paint (a copy) instead of a text
  };
  HoverHelp GetHoverHelp(const IntPoint& point) const;
  // The tag's text: the title, the feature names joined, and the
  // description on a line of its own.
  static void ComposeHoverText(const HoverHelp& help, xCFStringHandler* out);
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  // ---- The contextual menu: the items for the selection (the click's
  // selection already made), in order (0 a separator), with their enabling.
  std::vector<LayersMenuItem> BuildContextMenu(bool option);
  void DoContextClick(const IntPoint& point, const EventModifiers& modifiers) override;

  // ---- Drags of cells and drops of cells and paints.
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;
  bool AcceptsDragEntries(const DragEntryList* entries) override;
  bool DragEntered(const DragEntryList* entries) override;
  int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point) override;
  void DragExited(bool dropped) override;
  int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point) override;
  bool TracksDropPosition() override { return true; }
  // Kind 0 forgets the target; the hot swatch becomes 4 for kind 2, 5 for
  // kind 3, else none; the target's cell is redrawn.
  void TakeDropTargetCell(int32_t kind);
  XElement* GetDropTarget() const { return itsDropTarget; }
  bool IsCopyDrag() const { return itsCopyDrag != 0; }
  // Elements that take part in no tree but are copied into the current
  // layer: bases, placed images, image groups and merges, text objects,
  // line sets, refraction fonts, screen objects and cuts.
  static bool IsRootKind(const XElement* element);
  // Cells drawn by the last DrawContent.
  int32_t GetCellsDrawn() const { return itsCellsDrawn; }
  // The elements' previews are drawn again at the new scale.
  void BackingScaleChanged() override;
  bool WantsScaleChangeNotice() override { return true; }

  virtual void ReservedHook1() {}
  virtual void ReservedHook2() {}

 private:
  bool GrowsRight() const;

  XDoc* itsDoc = nullptr;
  int32_t itsCellHeight = kFirstCellHeight;
  int32_t itsCellWidth = kFirstCellWidth;
  int32_t itsCellSpacingV = kCellSpacing;
  int32_t itsCellSpacingH = kCellSpacing;
  int32_t itsCreatorValue = 0;
  void StrokeLink(double x0, double y0, double x1, double y1, int32_t kind, bool directive);
  // The current layer's top elements (its dependants).
  std::vector<XElement*> TopElements() const;

  XContextualPopupPane* itsContextPopup = nullptr;
  int32_t itsTracking = 0;
  XElement* itsTrackedElement = nullptr;
  int32_t itsTrackedPart = 0;
  XElement* itsHotItem = nullptr;
  int32_t itsHotPart = 0;
  XElement* itsDropTarget = nullptr;
  XElement* itsLastDropTarget = nullptr;
  int32_t itsLastDropPart = 0;
  int32_t itsCopyDrag = 0;
  // The target a moved or copied element may take (null: none).
  XElement* CheckElementTarget(XElement* dragged, XElement* candidate, bool copy) const;
  XElement* CandidateAt(const IntPoint& point) const;
  // The drawing under way: its record and area (null outside drawing).
  docwindow::ListRowColors* itsRecord = nullptr;
  IntRect itsDrawArea{};
  int32_t itsCellsDrawn = 0;
  // Each element's subtree extent in tree positions: its own cell, its
  // dependants' cells and the cells its links and theirs reach. Kept while
  // the element change counter stands still (it notes the dependants lists,
  // the cell numbers and the links); an element missing from the table (a
  // tree too deep to follow) is always walked.
  struct CellExtent {
    int32_t minColumn, maxColumn, minRow, maxRow;
  };
  void KeepCellExtents(const XElement* layer);
  bool GatherCellExtent(const XElement* element, CellExtent* out, int32_t depth);
  int32_t itsKeptDepth = 0;  // the deepest element met in keeping the extents
  // During a drawing (the tree stands still), the search of FindElementAtCell
  // with each element's span counted once: the search asks every element on
  // its way for its span, itself a walk of the element's subtree.
  bool itsSpansKept = false;
  mutable std::unordered_map<const XElement*, int32_t> itsSpans;
  int32_t SpanOf(const XElement* element) const;
  XElement* FindCellIn(const XElement* element, int32_t column, int32_t row, int32_t mode) const;
  std::unordered_map<const XElement*, CellExtent> itsCellExtents;
  std::vector<XElement*> itsKeptTops;  // the layer's dependants, in order, as the extents were kept
  uint64_t itsCellExtentsStamp = 0;
  const XElement* itsCellExtentsLayer = nullptr;
  bool itsSkipsOutside = true;
  // The cells' texts from layouts kept between drawings, and the images the
  // cells ask of the application by number (found or missing), kept for one
  // application.
  host::KeptTextLayouts itsTextLayouts{512};
  struct KeptImage {
    int32_t id;
    const XCachedCGImage* image;
  };
  std::vector<KeptImage> itsImages;
  const void* itsImagesApp = nullptr;
  const XCachedCGImage* CachedImage(int32_t id);
  // A cell's background (its shadow and underlay), held from the walk's
  // background request until the cell itself is drawn.
  bool itsKeepsCellPictures = true;
  bool itsBackgroundPending = false;
  ElementCell itsPendingBackground{};
  void FlushCellBackground();
  void PaintCellBackground(host::GraphicsContext* c, const IntRect& r);
  // How far a cell's shadow reaches beyond it (offset, blur and margin).
  static constexpr int32_t kCellShadowReach = 8;
};

namespace docwindow {
// Installs the element engine's cell services of the pane (done by every
// pane's construction).
void InstallCellsPaneServices();
}  // namespace docwindow
