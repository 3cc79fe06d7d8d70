// Documents for the file writers' tests: a document on the headless
// platform, layers of stand-in elements that report which part of them the
// layer walk asks for, and the text written by one writer.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "OutputTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/PathEmitter.h"
#include "output/ExportServices.h"
#include "output/OutputPrimitives.h"
#include "output/PathOutput.h"
#include "tests/framework/AppFixture.h"

namespace output_test {

inline xCFStringHandler Str(const std::string& text) {
  xCFStringHandler s;
  s.AppendCString(text.c_str());
  return s;
}

// An element that writes "<name>:<kind>" and a CR where it is asked to write
// itself, and answers the walk's questions as set.
class Probe : public XCurve {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  bool cut = false;
  bool group = false;
  bool shown = true;
  int32_t maskMode = 0;        // as the mask of its container
  XElement* mask = nullptr;    // its own clipping mask
  PenPaintType paintType = kPaintFillAndStroke;
  int32_t plates = 0;

  bool IsCut() const override { return cut; }
  bool IsContainer() const override { return cut || group; }
  bool IsGroup() const override { return group; }
  bool IsPlainGroup() const override { return group; }
  bool IsDrawable(int32_t, const XElement*, int32_t) const override { return shown; }
  int32_t GetClippingMaskMode() const override { return maskMode; }
  XElement* GetClippingMask() const override { return mask; }
  void GetEffectivePaintStyle(xPaintStyleObject* style) const override { style->itsPaintType = paintType; }
  int32_t GetUsedPlates() const override { return plates; }
  int32_t EmitPaths(PathEmitter* target, int32_t, int32_t selector, bool, int32_t kind) override {
    EXPECT_EQ(selector, 22);
    const std::string text = name + ":" + std::to_string(kind) + "\r";
    PSWriteCString(text.c_str(), target->GetOutputStream());
    return 0;
  }
};

class ExportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    doc = std::make_unique<XDoc>();
    doc->itsDocSetup->itsWidth = 596;
    doc->itsDocSetup->itsHeight = 842;
  }
  void TearDown() override {
    doc.reset();
    ResetDocumentShellServices();
    InstallExportDocumentQueries(ExportDocumentQueries{});
    AppTest::TearDown();
  }

  XGodFather* AddLayer(const std::string& name, double r = 0, double g = 0, double b = 1) {
    auto* layer = new XGodFather();
    layer->SetDocument(doc.get());
    xCFStringHandler n = Str(name);
    layer->SetLayerName(&n);
    xColorObj live;
    live.SetRGB(0, nullptr, nullptr, r, g, b);
    layer->SetLayerLiveColor(&live);
    doc->itsLayers->Append(layer);
    return layer;
  }

  // The elements joined to the layer and drawn in the order given.
  template <class T>
  void Fill(XGodFather* layer, std::initializer_list<T*> elements) {
    XElement* last = layer;
    for (T* e : elements) {
      e->AttachToAncestor(layer, nullptr);
    }
    for (T* e : elements) {
      last->itsNextDrawn = e;
      last = e;
    }
    last->itsNextDrawn = nullptr;
  }

  // What the writer puts into a stream of the mode.
  template <class Fn>
  std::string Written(PathOutputMode mode, Fn fn, OutputSettings settings = {}) {
    MemoryStream s;
    RecordingPane pane(596, 842);
    PathOutputTarget target(mode, s.get(), &pane);
    target.Settings() = settings;
    UseDocumentExportLists(doc.get(), &target);
    fn(&target);
    return s.Text();
  }

  static void HiddenLayersExported(bool on) {
    DocumentShellServices shell;
    shell.IncludeInvisibleLayers = on ? +[]() { return true; } : +[]() { return false; };
    InstallDocumentShellServices(shell);
  }

  std::unique_ptr<XDoc> doc;
};

}  // namespace output_test
