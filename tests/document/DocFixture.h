// Documents on the headless platform, with test doubles for what lies above
// the document model: the window side (windows, canvas, save panel) and the
// layer pictures (offscreen worlds and the canvas's composition). The
// doubles record what the document asks of them; they draw nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/AppStateSettings.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "document/LayerPictures.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "geometry/BoundsRect.h"
#include "tests/framework/AppFixture.h"

namespace doc_test {

// Distinct stand-ins for platform objects the document only passes along
// (never looked into).
template <class T>
T* Token(int n) {
  static char tokens[8];
  return reinterpret_cast<T*>(&tokens[n]);
}

inline std::string Text(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

// A document whose file side is scripted: the native file (saving,
// reverting, the file object) is built with the native file subsystem.
class TestDoc : public XDoc {
 public:
  using XDoc::XDoc;
  ~TestDoc() override {
    if (deleted != nullptr) *deleted = true;
  }
  bool Save() override {
    ++saveCalls;
    return saveResult;
  }
  void Revert() override { ++revertCalls; }
  void SetFile(const std::string& path) {
    delete itsFile;
    itsFile = new CFileSystemObject();
    itsFile->SetFromPOSIXPath(path.c_str());
  }
  void SetWindow(CWindow* window) { itsWindow = window; }

  bool* deleted = nullptr;
  bool saveResult = false;
  int saveCalls = 0;
  int revertCalls = 0;
};

// Records the window side's calls as text.
class FakeWindowSide : public DocWindowSide {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> dragTypes;
  bool keyWindow = false;
  bool activeWindow = false;
  bool sheet = false;
  CView* accessory = Token<CView>(7);
  std::vector<int32_t> accessoryCommands;
  int32_t accessoryChosen = -1;
  std::string accessoryTitle;
  std::string allowedType;

  void RegisterDragType(CWindow*, const char* type) override { dragTypes.push_back(type); }
  void SetMiniaturized(CWindow*, bool m) override { calls.push_back(m ? "miniaturize" : "deminiaturize"); }
  void SelectWindow(CWindow*) override { calls.push_back("select"); }
  bool IsKeyWindow(CWindow*) override { return keyWindow; }
  bool IsActiveWindow(CWindow*) override { return activeWindow; }
  void ActivateWindow(CWindow*) override { calls.push_back("activate"); }
  void DeactivateWindow(CWindow*) override { calls.push_back("deactivate"); }
  bool WindowHasSheet(CWindow*) override { return sheet; }
  void CloseWindow(CWindow*) override { calls.push_back("close"); }
  void SetDocumentEdited(CWindow*, bool edited) override { calls.push_back(edited ? "edited" : "unedited"); }
  bool IsCanvasView(XGPane* canvas, const CView* view) override {
    return static_cast<const void*>(canvas) == static_cast<const void*>(view);
  }
  void CancelTracking(XGPane*) override { calls.push_back("cancel tracking"); }
  CView* MakeExportAccessory(XSavePanel*, const xCFStringHandler* title, const int32_t* commands, int32_t count,
                             int32_t chosen) override {
    accessoryTitle = Text(*title);
    accessoryCommands.assign(commands, commands + count);
    accessoryChosen = chosen;
    return accessory;
  }
  void SetAllowedFileType(XSavePanel*, const xCFStringHandler* extension) override {
    allowedType = Text(*extension);
  }
};

// Records the picture requests; the canvas's view rectangle is the document
// rectangle scaled, and the composition answers `composeResult`.
class FakePictures : public LayerPictures {
 public:
  struct World {
    int32_t width, height, format;
    bool clear;
    double scale;
  };
  std::vector<World> worlds;  // every world made
  int deletedWorlds = 0;
  std::vector<std::pair<XElement*, int>> snapshots;  // element, index of the world
  std::vector<IntRect> composed;
  std::vector<double> zooms;
  int32_t composeResult = 0;
  double backingScale = 2;
  std::vector<XCachedGraphics*> deletedCaches;

  double GetBackingScale(XLayersList*) override { return backingScale; }
  u_XGWorld* NewWorld(int32_t width, int32_t height, int32_t format, bool clear, double scale) override {
    worlds.push_back({width, height, format, clear, scale});
    return reinterpret_cast<u_XGWorld*>(worlds.size());
  }
  void GetWorldBounds(u_XGWorld* world, IntRect* bounds) override {
    const World& w = worlds.at(Index(world));
    *bounds = IntRect{0, 0, w.height, w.width};
  }
  void DeleteWorld(u_XGWorld*) override { ++deletedWorlds; }
  void SetListThumbnail(XElement* element, u_XGWorld* world) override {
    snapshots.emplace_back(element, static_cast<int>(Index(world)));
  }
  void DocumentRectToView(XGPane*, const xBoundsRect* rect, double scale, xBoundsRect* out) override {
    *out = xBoundsRect{rect->top * scale, rect->left * scale, rect->bottom * scale, rect->right * scale};
  }
  int32_t ComposeLayer(u_XGWorld*, const IntRect* pixels, XGPane*, XElement*, double zoom) override {
    composed.push_back(*pixels);
    zooms.push_back(zoom);
    return composeResult;
  }
  void DeleteLayerCache(XCachedGraphics* cache) override { deletedCaches.push_back(cache); }
  void DeleteThumbnailHolder(XThumbnailCGImage*) override {}

 private:
  static size_t Index(u_XGWorld* world) { return reinterpret_cast<size_t>(world) - 1; }
};

// A headless application with both doubles installed.
class DocTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallDocWindowSide(&side);
    InstallLayerPictures(&pictures);
  }
  void TearDown() override {
    AppTest::TearDown();
    InstallDocWindowSide(nullptr);
    InstallLayerPictures(nullptr);
    gAppStateSettings = nullptr;
  }

  FakeWindowSide side;
  FakePictures pictures;
};

}  // namespace doc_test
