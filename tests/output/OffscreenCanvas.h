// A stand-in for the canvas's drawing context over an offscreen world, for
// the tests of what draws through ElementCanvasServices (element pictures,
// image groups): the
// real screen output target over the world's own graphics, view coordinates
// = document coordinates x scale, the view rectangle's corner at the world's
// origin. DrawElementInContext draws a container's members' paths as they
// are, polling the stop flag between members. The stop flag of the test
// document is offscreen_canvas::gStop. The benches use it too (it needs no
// test framework).
#pragma once

#include <atomic>
#include <memory>

#include "elements/Element.h"
#include "elements/ElementServices.h"
#include "geometry/BoundsRect.h"
#include "geometry/CompoundSpline.h"
#include "geometry/KernelServices.h"
#include "host/Graphics.h"
#include "output/GraphicsOutputPane.h"
#include "output/PathOutput.h"
#include "platform/OffscreenWorld.h"
#include "platform/RectConversions.h"

namespace offscreen_canvas {

inline char gCanvasTag;
inline char gDocumentTag;
inline XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
inline CDocument* const kDocument = reinterpret_cast<CDocument*>(&gDocumentTag);
inline std::atomic<bool> gStop{false};

struct Context {
  u_XGWorldContext* world = nullptr;
  IntRect rect{};
  std::unique_ptr<GraphicsOutputPane> pane;
  std::unique_ptr<PathOutputTarget> target;
};

inline Context* Of(XGDrawContext* c) {
  return reinterpret_cast<Context*>(c);
}

inline void Install() {
  ElementDocumentServices documents;
  documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? kDocument : nullptr; };
  documents.GetStopFlag = [](const CDocument* d) { return d == kDocument && gStop.load(); };
  InstallElementDocumentServices(documents);

  KernelServices kernel;
  kernel.GetDocumentArea = [](const XGDrawContext*, xBoundsRect* out) { *out = {-1e9, -1e9, 1e9, 1e9}; };
  InstallKernelServices(kernel);

  ElementCanvasServices canvas;
  canvas.DocumentRectToView = [](XGPane*, xBoundsRect* rect, double scale) { ScaleRect(rect, scale); };
  canvas.InitDrawContext = [](XGPane*, u_XGWorld* world, const IntRect& rect, int32_t) -> XGDrawContext* {
    auto* c = new Context;
    c->world = world->CreateContext(nullptr);
    if (c->world == nullptr) {
      delete c;
      return nullptr;
    }
    c->rect = rect;
    c->pane = std::make_unique<GraphicsOutputPane>(c->world->GetGraphics(), 1000, 1000);
    c->pane->SetDocumentArea({-1e9, -1e9, 1e9, 1e9});
    c->target = std::make_unique<PathOutputTarget>(PathOutScreen, nullptr, c->pane.get(),
                                                   reinterpret_cast<XGDrawContext*>(c));
    c->world->GetGraphics()->SaveGState();
    return reinterpret_cast<XGDrawContext*>(c);
  };
  canvas.SetDrawParams = [](XGDrawContext* context, int32_t drawMode, int32_t, double zoom, XGPane*) {
    Context* c = Of(context);
    host::GraphicsContext* g = c->world->GetGraphics();
    g->RestoreGState();
    g->SaveGState();
    g->TranslateCTM(-c->rect.left, -c->rect.top);
    g->ScaleCTM(zoom / 100, zoom / 100);
    c->pane->SetDrawMode(drawMode);
    c->pane->SetZoom(zoom, 1);
  };
  canvas.GetPathTarget = [](XGDrawContext* context) -> PathEmitter* { return Of(context)->target.get(); };
  canvas.GetGraphics = [](XGDrawContext* context) { return Of(context)->world->GetGraphics(); };
  canvas.ReleaseDrawContext = [](XGDrawContext* context) {
    Context* c = Of(context);
    c->world->GetGraphics()->RestoreGState();
    u_XGWorld::ReleaseContext(&c->world);
    delete c;
  };
  canvas.DrawElementInContext = [](XGDrawContext* context, XElement* container, int32_t,
                                   int32_t interruptible) {
    Context* c = Of(context);
    for (XElement* m = container->GetFirstMemberOf(container); m != nullptr;
         m = m->FindNextWithGroupParent(container)) {
      if (interruptible != 0 && gStop.load()) return 1;
      if (!m->IsDrawable(1, container, 0)) continue;
      m->EmitPaths(c->target.get(), kOutputScreen, kSelectWidthPainted, true, 0);
    }
    return 0;
  };
  InstallElementCanvasServices(canvas);
}

}  // namespace offscreen_canvas
