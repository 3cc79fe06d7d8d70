// XGDrawContext: the drawing environment the canvas hands to everything that
// draws on it. It says where drawing goes (a graphics context over an
// offscreen world, a layer cache or the view), which area is drawn in view
// pixels and in document units, at which zoom and backing scale, how paths
// are painted (the draw mode), which pass draws, and the outline colour. It
// is a plain record made on the stack of the function that draws, filled by
// one of the initialisers and released when drawing ends.
//
// The path under construction is the graphics context's own current path;
// elements reach it through the context's screen path target (GetTarget),
// whose pane converts document points to context pixels and paints by draw
// mode (XGCanvasOutputPane). Element drawing receives the context
// itself, never a holder of it: nothing nested replaces it.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/Toolbox.h"

namespace host {
class GraphicsContext;
}
class PathOutputTarget;
class XCachedGraphics;
class XGCanvasOutputPane;
class XGPane;
class u_XGWorld;
class u_XGWorldContext;

// Draw modes.
enum : int32_t {
  kDrawModePaint = 0,
  kDrawModeOutline = 1,
  kDrawModeOverlayPainted = 2,
  kDrawModeOverlayOutline = 3,
  kDrawModeEditedFirstPainted = 13,
  kDrawModeEditedFirstOutline = 15,
  kDrawModePaintMinimumPixel = 16,
  kDrawModePaintQuality = 17,
};

// Draw passes of the context (not the layer passes of the walks).
enum : int32_t {
  kDrawPassPlain = 0,
  kDrawPassPreview = 3,
  kDrawPassPageBitmap = 4,
  kDrawPassEditedCache = 7,
  kDrawPassSelectionCache = 8,
  kDrawPassOverlayCache = 9,
  kDrawPassView = 10,
};

class XGDrawContext {
 public:
  XGDrawContext();
  ~XGDrawContext();
  XGDrawContext(const XGDrawContext&) = delete;
  XGDrawContext& operator=(const XGDrawContext&) = delete;

  host::GraphicsContext* context = nullptr;
  IntRect pixelArea{1, 1, -1, -1};
  xBoundsRect documentArea{};
  u_XGWorld* world = nullptr;
  XCachedGraphics* cache = nullptr;
  double backingScale = 1;
  bool hasPath = false;  // something was added since the last reset
  int32_t quality = 0;
  int32_t drawMode = 0;
  int32_t antialias = 1;
  int32_t overprintPreview = 0;
  int32_t showPoints = 0;
  double outlineColor[4] = {0, 0, 0, 1};
  double zoom = 100;
  int32_t drawPass = 0;
  // The canvas whose conversions the context uses.
  XGPane* pane = nullptr;
  // The world context the graphics belong to (made here or asked of the
  // cache), handed back at Release.
  u_XGWorldContext* worldContext = nullptr;

  // Init: context, the rect (or empty), the world, no cache, scale 1,
  // defaults; the document area from the pane; without a graphics context
  // but with a world and a non-empty area, a context over the world
  // ('nilP' when none can be made). Nothing for a null record.
  static void Init(XGDrawContext* ctx, host::GraphicsContext* graphics, const IntRect* pixelRect, u_XGWorld* world,
                   int32_t quality, XGPane* pane);
  // As Init over the cache's bounds, world and scale; the context asked of
  // the cache only with wantContext and a non-empty area ('nilP' when the
  // cache has no storage). Nothing for a null record or cache.
  static void InitForCache(XGDrawContext* ctx, XCachedGraphics* cache, int32_t quality, bool wantContext,
                           XGPane* pane);
  // The four drawing values, pass and zoom; the outline colour back to
  // opaque black; the document area again.
  static void SetParams(XGDrawContext* ctx, int32_t drawMode, int32_t antialias, int32_t overprint,
                        int32_t showPoints, int32_t drawPass, double zoom, XGPane* pane);
  // The path, then the context handed back to its cache or world.
  static void Release(XGDrawContext* ctx);
  // The document area from the pixel area at the context's zoom.
  static void UpdateDocumentArea(XGDrawContext* ctx);

  // The path and the graphics state; nothing without a graphics context.
  static void ResetPath(XGDrawContext* ctx);
  static void CloseSubpath(XGDrawContext* ctx);
  static void SaveGState(XGDrawContext* ctx);
  static void RestoreGState(XGDrawContext* ctx);

  // The world context handed back (what it drew comes into the world's
  // pixels), so that the pixels can be written directly; and a new one
  // opened over them afterwards (its graphics state starts afresh). Only a
  // context that was open is opened again.
  static void CloseWorldContext(XGDrawContext* ctx);
  static void ReopenWorldContext(XGDrawContext* ctx);

  // The screen path target over the context (made on first use).
  PathOutputTarget* GetTarget();

 private:
  std::unique_ptr<XGCanvasOutputPane> itsOutputPane;
  std::unique_ptr<PathOutputTarget> itsTarget;
};
