#pragma once
// The node of the view tree. Every window and every pane is a view: a view
// has an enclosure, an ordered list of subviews (later ones lie on top) and
// optionally a native view of its own, through which the desktop delivers
// drawing and events; views without one draw through the nearest enclosure
// that has one.
//
// Coordinates (all integer): window coordinates start at the top-left of the
// window's content with v growing downward; the native (drawing) window
// coordinates start at the bottom-left with y growing upward, v = H - y with
// H the root content height; global coordinates are screen coordinates with
// v measured downward from the top of the union of all screens. Conversions
// from doubles truncate toward zero, and a rectangle's far edge is computed
// from the already truncated near edge.
#include <cstdint>

#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "framework/Bureaucrat.h"
#include "framework/ViewBridge.h"
#include "host/Graphics.h"

class CPane;
class CWindow;
struct EventModifiers;
struct SubviewHitIndex;

// Called by everything that moves, resizes, shows, hides, adds, removes or
// reorders a view (origins, apertures, visibility, subview lists): the
// subview hit grids made before it are rebuilt on their next use.
void NoteViewLayoutChanged();

// View background kinds: 0 none, -151 transparent, other negative values
// theme backgrounds of the appearance module.
inline constexpr int32_t kBackgroundNone = 0;
inline constexpr int32_t kBackgroundClear = -151;

// Hit-test event kinds.
enum : int32_t {
  kHitMouseMoved = 1,
  kHitMouseDown = 2,
  kHitRightMouseDown = 3,
  kHitScrollWheel = 4,
  kHitMagnify = 5,
};

// How IsDrawnActive answers: 0 follows IsActive, 1 always active, 2 as the
// enclosure, any other value never.
enum : int32_t {
  kActivityFollowsView = 0,
  kActivityAlways = 1,
  kActivityAsEnclosure = 2,
};

// Selects the whole text of a view when it is an editable text pane (the
// platform's pane installs it); answers whether it was one.
using TextPaneSelectHook = bool (*)(CView* view);
void InstallTextPaneSelectHook(TextPaneSelectHook hook);

class CView : public CBureaucrat {
  SPIRELLE_CLASS_INFO
 public:
  // Does not add itself to the enclosure's subviews (panes do that).
  CView(CView* enclosure, CBureaucrat* supervisor);
  // Deletes the subviews, leaves the enclosure, detaches and releases the
  // native view, deletes the drag types.
  ~CView() override;

  CView* GetEnclosure() const { return itsEnclosure; }
  // The subviews (null before the first AddSubview).
  CPtrArray<CView>* GetSubviews() const { return itsSubviews; }
  int32_t CountSubviews() const { return itsSubviews != nullptr ? itsSubviews->GetCount() : 0; }

  // ---- Activity and visibility.
  virtual bool IsVisible();
  virtual bool IsActive();
  virtual bool IsShownOnScreen();
  virtual bool IsDrawnActive();
  void SetActive(bool active) { itsActive = active; }
  void SetActivityMode(int32_t mode) { itsActivityMode = mode; }
  int32_t GetActivityMode() const { return itsActivityMode; }

  // ---- The native view.
  // Makes the own native view once (through the installed view bridge;
  // nothing without one). The add-filler flag is handed to the bridge.
  virtual void CreateNSView(bool addFiller = false);
  // Own native view, else the enclosure's, else null.
  virtual NativeViewBridge* GetNSView();
  NativeViewBridge* GetOwnNSView() const { return itsNSView; }
  // The view whose native view draws this one: itself with one, else the
  // enclosure's owner.
  virtual CView* GetNSViewOwner();
  // The window (a window answers itself); the enclosure's, null at the top.
  virtual CWindow* GetWindow();
  // The window as a view (a window answers itself); the enclosure's, null at
  // the top.
  virtual CView* GetWindowView();
  virtual bool IsInWindow(CWindow* window);
  virtual CView* GetKeyLoopRoot();

  // ---- Drawing state.
  virtual host::GraphicsContext* GetDrawContext();
  virtual double GetBackingScale();
  virtual void BackingScaleChanged();
  virtual bool WantsScaleChangeNotice();
  virtual bool IsDrawingOffscreen();
  // 1.0 or 2.0.
  virtual double GetBackingScaleFactor();
  void SetBackingScale(double scale) { itsBackingScale = scale; }
  double GetDrawnBackingScale() const { return itsDrawnBackingScale; }
  void SetDrawnBackingScale(double scale) { itsDrawnBackingScale = scale; }

  // ---- Appearance.
  virtual bool IsDarkAppearance();
  // 1 dark, any other kind light.
  virtual void SetAppearance(int32_t kind);
  virtual void AppearanceDidChange(bool refresh);
  virtual void BroadcastAppearanceChange();
  virtual void AppearanceChanged();

  // ---- Invalidation and drawing.
  // Window rectangle; with an own native view it asks for it to be drawn.
  virtual void InvalidateRect(const IntRect& rect);
  // rect: the dirty part in window coordinates; context: y-up native window
  // coordinates. Exceptions are dropped; the context is forgotten at the end.
  virtual void Draw(const IntRect& rect, host::GraphicsContext* context);
  virtual void DrawBackground(const IntRect& rect, host::GraphicsContext* context);
  // Draws the window rectangle into another context whose origin is the
  // rectangle's bottom-left corner (drag images and snapshots); with
  // frameIt a half-transparent black frame round it.
  virtual void DrawInContext(const IntRect* rect, host::GraphicsContext* context, bool frameIt);
  virtual void Refresh();
  virtual void RefreshNativeViews();
  virtual void RefreshNativeView();

  // ---- Geometry (panes and windows override).
  virtual void GetOrigin(int32_t* h, int32_t* v);
  virtual void GetFrame(IntRect* frame);
  virtual void GetInterior(IntRect* interior);
  virtual void GetAperture(IntRect* aperture);
  virtual bool ContainsPoint(const IntPoint& windowPoint);

  // ---- Mouse and keys.
  virtual void SetMouseSensitive(bool sensitive);
  virtual bool GetMouseSensitiveFlag();
  virtual void ReservedHook();
  virtual bool IsMouseSensitive();
  virtual bool AcceptsFirstMouse(void* event);
  virtual void SetClickTakesTarget(bool takes);
  virtual bool ClickTakesTarget();
  virtual void SetIsTabTarget(bool isTarget);
  virtual bool IsTabTarget();
  virtual bool TabToNextTarget(bool forward);
  virtual CView* SelectFirstTabTarget();
  virtual CView* FindNextTabTarget(CView* current);
  virtual CView* FindPreviousTabTarget(CView* current);
  virtual void DoContextClick(const IntPoint& panePoint, const EventModifiers& modifiers);

  // ---- The tree.
  virtual void AddSubview(CView* view);
  virtual void RemoveSubview(CView* view);
  // The front-most visible subview containing the point, null when that one
  // is not mouse-sensitive. Many subviews that are all panes are found through
  // a grid of their window rectangles, built when the layout has held still
  // between two look-ups and rebuilt after NoteViewLayoutChanged.
  virtual CView* FindSubviewAt(const IntPoint& windowPoint);
  virtual CPane* HitTest(const IntPoint& windowPoint, int32_t eventKind);
  virtual void LocalToWindow(int32_t* h, int32_t* v);
  using ViewPredicate = bool (*)(CView* view, void* value);
  virtual CView* FindView(ViewPredicate predicate, void* value);
  virtual bool IsMiniaturized();

  // ---- Window rectangles and conversions.
  virtual void GetWindowContentRect(IntRect* rect);
  virtual void GetWindowFrame(IntRect* rect);
  virtual void GetWindowContentSize(int32_t* width, int32_t* height);
  virtual void GetRootContentSize(int32_t* width, int32_t* height);
  virtual IntPoint ConvertFromCocoaPoint(const host::Point& point, bool flip);
  virtual host::Rect ConvertToCocoaRect(const IntRect& rect, bool flip);
  virtual IntRect ConvertFromCocoaRect(const host::Rect& rect, bool flip);
  virtual host::Rect ConvertPaneRectToCocoa(const IntRect& rect, bool flip);
  // Screen rectangles of the native side (y-up from the bottom of the
  // screens' union) and global ones.
  virtual IntRect ConvertFromScreenRect(const host::Rect& rect);
  virtual host::Rect ConvertToScreenRect(const IntRect& rect);

  // ---- Background and drag types.
  virtual void SetBackgroundKinds(int32_t activeKind, int32_t inactiveKind);
  void GetBackgroundKinds(int32_t* activeKind, int32_t* inactiveKind) const;
  // The view that takes part in the drag (source search with source set,
  // drop search otherwise); passThrough 1 lets the keeps-... flags stop the
  // descent.
  virtual CView* FindDragObjectAt(const IntPoint& windowPoint, bool source, int32_t passThrough);
  // Whether this view is a drag object with the source (or target) role;
  // false here (drag objects answer their roles).
  virtual bool HasDragRole(bool source);
  // Accepted drop types: a copy of the text, or the C string when not empty;
  // an empty one is dropped.
  virtual void AddDragType(const xCFStringHandler* type);
  virtual void AddDragType(const char* type);
  CPtrArray<xCFStringHandler>* GetDragTypes() const { return itsDragTypes; }

  bool KeepsScrollWheel() const { return itsKeepsScrollWheel; }
  bool KeepsDragSource() const { return itsKeepsDragSource; }
  bool KeepsDropTarget() const { return itsKeepsDropTarget; }
  // A view that hands drops over it to its enclosure (a part of a larger
  // drop target).
  void SetKeepsDropTarget(bool keeps) { itsKeepsDropTarget = keeps; }
  bool IsKeyLoopRoot() const { return itsKeyLoopRoot; }
  int32_t GetCachedAppearance() const { return itsAppearance; }

 protected:
  // Asks the enclosure chain for the root content height.
  int32_t GetRootContentHeight();

  CView* itsEnclosure;
  CPtrArray<CView>* itsSubviews = nullptr;
  struct SubviewHitIndex* itsHitIndex = nullptr;  // made by FindSubviewAt, owned
  bool itsActive = false;
  bool itsMouseSensitive = false;
  bool itsClickTakesTarget = false;
  bool itsTabTarget = false;
  bool itsKeyLoopRoot = false;
  bool itsKeepsDragSource = false;
  bool itsKeepsDropTarget = false;
  bool itsKeepsScrollWheel = false;
  int32_t itsBackgroundKinds[2] = {0, 0};
  int32_t itsActivityMode = kActivityAsEnclosure;
  NativeViewBridge* itsNSView = nullptr;
  CPtrArray<xCFStringHandler>* itsDragTypes = nullptr;
  host::GraphicsContext* itsDrawContext = nullptr;
  double itsBackingScale = 0;
  double itsDrawnBackingScale = 0;
  bool itsDrawingOffscreen = false;
  bool itsDeletedWithNSView = false;
  int32_t itsAppearance = -1;

  friend class CPane;
};
