#pragma once
// A headless program with one document whose canvas fills a square window,
// and one visible, enabled, previewed layer made current: the world of the
// benches that edit elements on the canvas through the inspector. The bench
// adds its elements (and its inspector, which goes before the document).
#include <cstdint>
#include <memory>

#include "bench/support/BenchViews.h"
#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace benchsupport {

class CanvasWindowWorld {
 public:
  CanvasWindowWorld(int32_t window, double page) : root(window, window) {
    host::BundleInfo info;
    info.name = "Spirelle Bench";
    info.identifier = "org.example.spirelle-bench";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<App>();
    app->FinishStartUp();
    InstallCanvasServices();
    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = doc->itsDocSetup->itsHeight = page;
    canvas = new XGPane(&root, nullptr, window, window, 0, 0, 0, 0, page, page, 0, 10, doc.get(), nullptr);
    doc->itsPanes.canvas = canvas;
    layer = new XGodFather();
    layer->SetDocument(doc.get());
    layer->itsCanvas = canvas;
    layer->SetLayerVisible(1);
    layer->SetLayerEnabled(1);
    layer->SetLayerPreview(1);
    doc->itsLayers->Append(layer);
    doc->itsCurrentLayer = layer;
  }
  // (A bench's own members, its inspector among them, are gone by now.)
  ~CanvasWindowWorld() {
    doc->itsPanes.canvas = nullptr;
    doc.reset();
    app.reset();
    host::InstallPlatform(nullptr);
  }
  CanvasWindowWorld(const CanvasWindowWorld&) = delete;
  CanvasWindowWorld& operator=(const CanvasWindowWorld&) = delete;

  host::headless::HeadlessPlatform platform;
  WindowRoot root;
  std::unique_ptr<CApplication> app;
  std::unique_ptr<XDoc> doc;
  XGPane* canvas = nullptr;
  XGodFather* layer = nullptr;

 private:
  class App : public CApplication {
   public:
    void StartUp() override {}
  };
};

}  // namespace benchsupport
