#pragma once
// The rectangular view of the framework: every control, list, canvas, scroll
// pane and panorama is a pane. A pane has a size, a position in its
// enclosure, sizing rules by which it follows a resized enclosure, a frame
// and an aperture (the visible part of the frame) in its own coordinates, and
// origin offsets: local = window + origin.
//
// Panes draw inside the native view of their window: the view's Draw hands
// each intersecting pane the dirty part, and each pane draws its content and
// then its subviews. Content is drawn between BeginDrawing and EndDrawing,
// which translate the context so that pane point (h, v) lands at (h, H - v),
// H the root content height (the y-up space of the drawing code), and clip to
// the drawable rectangle.
#include <cstdint>

#include "framework/AppearanceServices.h"
#include "framework/View.h"

// Sizing codes, one per direction; a code outside a direction's set leaves
// the pane unchanged in that direction.
enum : int32_t {
  kSizeFollowsLeft = 0,
  kSizeFollowsRight = 1,
  kSizeFollowsTop = 2,
  kSizeFollowsBottom = 3,
  kSizeScrollsWithContent = 4,
  kSizeStretches = 5,
  kSizeStaysCentred = 6,
};

// The colours a pane draws with, built from its look context.
struct ThemeColorTable {
  double backingScale = 0;
  int32_t dark = 0;
  ThemeRGBA ink{0, 0, 0, 0};
  ThemeRGBA faintInk{0, 0, 0, 0};
  ThemeRGBA textBackground{0, 0, 0, 0};  // theme colour 108
  ThemeRGBA text{0, 0, 0, 0};            // theme colour 106
  ThemeRGBA alert{0, 0, 0, 0};
  ThemeRGBA alertLight{0, 0, 0, 0};  // alert lightened by 0.5
  ThemeRGBA theme534{0, 0, 0, 0};
  ThemeRGBA theme535{0, 0, 0, 0};
  ThemeRGBA theme536{0, 0, 0, 0};
};

// Theme colour ids the table reads.
enum : ThemeColorId {
  kThemeColorText = 106,
  kThemeColorTextBackground = 108,
  kThemeColor534 = 534,
  kThemeColor535 = 535,
  kThemeColor536 = 536,
};

// The pane that received the last mouse down, and the pane tracking the
// mouse (between a successful BeginTracking and its EndTracking); kept by the
// view bridge, forgotten by a pane that is deleted.
extern CPane* gClickedPane;
extern CPane* gTrackingPane;

class CPane : public CView {
  SPIRELLE_CLASS_INFO
 public:
  // Adds itself to the enclosure (which must be given) and computes its
  // origin and aperture.
  CPane(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
        int32_t horizontalSizing, int32_t verticalSizing);
  ~CPane() override;

  // ---- Overrides of the view.
  // Final: the subview hit grid of the view tree relies on these answers.
  bool IsVisible() final;
  bool IsShownOnScreen() override;
  void GetOrigin(int32_t* h, int32_t* v) override;
  void GetFrame(IntRect* frame) override;
  void GetAperture(IntRect* aperture) override;
  bool ContainsPoint(const IntPoint& windowPoint) final;
  // What ContainsPoint tests, for the view's hit grid: the aperture and the
  // origin offsets (local = window + origin).
  void GetHitArea(IntRect* aperture, int32_t* originH, int32_t* originV) const {
    *aperture = itsAperture;
    *originH = itsOriginH;
    *originV = itsOriginV;
  }
  void Refresh() override;

  // ---- Geometry.
  int32_t GetWidth() const { return itsWidth; }
  int32_t GetHeight() const { return itsHeight; }
  void GetPosition(int32_t* h, int32_t* v) const;
  void GetSizing(int32_t* horizontal, int32_t* vertical) const;
  virtual host::Rect GetFrameCGRect();
  virtual void SetSizing(int32_t horizontal, int32_t vertical);
  virtual void Show();
  virtual void Hide();
  // Whether the pane is shown on screen may have changed: it or a pane
  // enclosing it was shown or hidden. Here it is passed on to every subpane;
  // a pane keeping something native over its frame (a text entry) follows
  // it, as nothing of a hidden enclosure may stay on screen.
  virtual void ShownOnScreenChanged();
  virtual void SetEnabled(bool enabled);
  virtual bool IsEnabled();
  virtual bool IsEnabledAndActive();
  virtual void SetEnabledAll(bool enabled);
  virtual void SetDrawsEnabled(int32_t drawsEnabled);
  virtual void SetDrawsEnabledAll(int32_t drawsEnabled);
  virtual void SyncDrawsEnabledAll();
  int32_t GetDrawsEnabled() const { return itsDrawsEnabled; }
  virtual void MoveTo(int32_t h, int32_t v, bool refresh);
  virtual bool PlaceAt(int32_t h, int32_t v, bool refresh);
  virtual void Offset(int32_t dh, int32_t dv, bool refresh);
  // change: deltas of top, left, bottom, right.
  virtual void ChangeSize(const IntRect& change, bool refresh);
  virtual void SetSize(int32_t width, int32_t height);
  virtual void AdjustToEnclosure(const IntRect& enclosureChange, bool refresh);
  virtual void CalcHorizontalAdjustment(const IntRect& enclosureChange, IntRect* ownChange, int32_t* dh,
                                        bool* move, bool* resize);
  virtual void CalcVerticalAdjustment(const IntRect& enclosureChange, IntRect* ownChange, int32_t* dv, bool* move,
                                      bool* resize);
  virtual void ApplyStickyOffset(int32_t dh, int32_t dv);
  virtual void FitToEnclosureInterior(bool horizontal, bool vertical);
  virtual void FitToEnclosureFrame(bool horizontal, bool vertical);

  // ---- Drawing.
  // The pane's own content (pane rectangle); empty here.
  virtual void DrawContent(const IntRect& rect);
  // Window rectangle: the content, then the subviews, bounded by it.
  virtual void DrawPane(const IntRect& rect);
  virtual void InvalidatePaneRect(const IntRect& rect);
  virtual void DisplayNow(bool onlyIfNeeded);
  // The context of the drawing in progress, translated and clipped for the
  // pane (state saved), or null outside drawing.
  virtual host::GraphicsContext* BeginDrawing();
  virtual void EndDrawing(host::GraphicsContext* context);

  // ---- Internal geometry and conversions.
  virtual void CalcOrigin();
  virtual void ResizeFrame(const IntRect& change);
  virtual void CalcAperture();
  virtual IntPoint WindowToPanePoint(const IntPoint& point);
  virtual IntRect WindowToPaneRect(const IntRect& rect);
  virtual IntPoint PaneToWindowPoint(const IntPoint& point);
  virtual IntRect PaneToWindowRect(const IntRect& rect);
  virtual void PaneToPanePoint(const IntPoint& point, IntPoint* out, CPane* other);
  virtual void EnclosureToPanePoint(IntPoint* point);
  virtual void EnclosureToPaneRect(IntRect* rect);
  virtual void PaneToEnclosurePoint(IntPoint* point);
  virtual void PaneToEnclosureRect(IntRect* rect);
  virtual IntPoint PaneToGlobalPoint(const IntPoint& point);
  virtual void PaneToCocoaPointInt(const IntPoint& point, int32_t* h, int32_t* v);
  virtual IntPoint CocoaToPanePoint(double x, double y);
  virtual host::Point PaneToCocoaPoint(const IntPoint& point);
  virtual IntRect CocoaToPaneRect(const host::Rect& rect);
  virtual host::Rect PaneToCocoaRect(const IntRect& rect);
  virtual host::Rect PaneToCocoaWindowRect(const IntRect& rect, bool flip);
  virtual bool ClipToDrawable(const IntRect& rect, IntRect* out);
  virtual void ClipToEnclosure(const IntRect& rect, IntRect* out);
  virtual bool IntersectsDrawable(const IntRect& rect);
  virtual void PassFlagToWindow(bool flag);

  // ---- Mouse handling. The view bridge finds the pane under the mouse and
  // calls these with the point in pane coordinates.
  // A click on a pane that does not track the mouse; nothing here.
  virtual void DoClick(const IntPoint& point, const EventModifiers* modifiers);
  // Only a window-moving pane tracks, while active and enabled (controls
  // override).
  virtual bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers);
  // The rectangle a press must stay in; the frame here.
  virtual void GetHitRect(const IntPoint& point, IntRect* rect);
  // Starts tracking: a window-moving pane remembers where the press and the
  // window were; any other highlights when the point is in the hit
  // rectangle. Answers whether tracking runs.
  virtual bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers);
  // Moves the window, or lets the highlight follow the hit rectangle
  // (refreshing only on a change).
  virtual void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers);
  // Ends tracking; a highlighted pane acts unless cancelled.
  virtual void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled);
  // The pane was pressed and released inside; nothing here.
  virtual void DoPaneAction(const EventModifiers* modifiers);
  // Wheel deltas in lines, positive up and left; nothing here.
  virtual void DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY);
  // A zoom gesture step; nothing here.
  virtual void DoMagnify(const IntPoint& point, const EventModifiers* modifiers, double magnification);
  // The mouse moved over the pane: the arrow cursor here.
  virtual void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers);
  void SetMovesWindow(bool moves) { itsMovesWindow = moves ? 1 : 0; }
  bool MovesWindow() const { return itsMovesWindow != 0; }
  bool IsTracking() const { return itsTracking != 0; }
  bool IsPaneHighlighted() const { return itsHighlighted != 0; }
  // Whether a drag may start from the pane while it tracks the mouse (1
  // after construction).
  void SetDragsWhileTracking(bool drags) { itsDragsWhileTracking = drags ? 1 : 0; }
  bool DragsWhileTracking() const { return itsDragsWhileTracking != 0; }

  // ---- Drag images, theme colours, look context.
  virtual void DrawForDragImage(const IntRect& rect, host::GraphicsContext* context, bool frameIt, bool wholeWindow);
  virtual void BuildThemeColors(ThemeColorTable* table, AppearanceState* look);
  virtual void SetThemeColors(const ThemeColorTable* table);
  virtual ThemeColorTable* GetThemeColors(ThemeColorTable* table);
  virtual void SetLookContext(const AppearanceState* look);
  virtual void GetLookContext(AppearanceState* look);
  // A rectangle larger than the aperture for panes that draw outside their
  // frame; false here.
  virtual bool GetDrawBounds(IntRect* bounds);
  // The pane's widened aperture while a drag image is drawn (the panorama's
  // bounds for panoramas); the frame here.
  virtual void GetDragImageAperture(IntRect* aperture);

  bool IsThemeColorsSet() const { return itsThemeColorsSet != 0; }
  bool IsLookContextSet() const { return itsLookContextSet != 0; }

  // The drawable rectangle: GetDrawBounds when it answers true, else the
  // aperture.
  IntRect GetDrawableRect();

 protected:
  void RecalcSubviewApertures();

  int32_t itsWidth, itsHeight;
  int32_t itsPositionH, itsPositionV;
  int32_t itsHorizontalSizing, itsVerticalSizing;
  IntRect itsFrame;
  IntRect itsAperture;
  int32_t itsOriginH = 0, itsOriginV = 0;
  bool itsVisible = true;
  bool itsEnabled = true;
  int32_t itsDrawsEnabled = 0;
  int32_t itsHighlighted = 0;
  int32_t itsTracking = 0;
  int32_t itsDragsWhileTracking = 1;
  int32_t itsMovesWindow = 0;
  IntPoint itsTrackStart{0, 0};  // global point of the press (window-moving panes)
  int32_t itsTrackWindowTop = 0, itsTrackWindowLeft = 0;
  AppearanceState itsLookContext;
  int32_t itsLookContextSet = 0;
  ThemeColorTable itsThemeColors;
  int32_t itsThemeColorsSet = 0;
};
