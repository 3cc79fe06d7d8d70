// Documents on the headless platform, with test doubles for what lies above
// the document model: the window side (windows, canvas, save panel) and the
// layer pictures (offscreen worlds and the canvas's composition). The
// doubles record what the document asks of them; they draw nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "document/AppStateSettings.h"
#include "document/CanvasJob.h"
#include "document/Doc.h"
#include "document/DocCanvasSide.h"
#include "document/DocPanels.h"
#include "document/DocWindowSide.h"
#include "document/LayerPictures.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "geometry/BoundsRect.h"
#include "framework/Window.h"
#include "tests/framework/AppFixture.h"

namespace doc_test {

// Distinct stand-ins for platform objects the document only passes along
// (never looked into).
template <class T>
T* Token(int n) {
  // Each type T gets an array of its own, so Token<CView>(1) and Token<XGPane>(1) are different
  // addresses. Only the addresses count, never the bytes. n must stay within 0 to 7, since 8 would
  // already lie past the array.
  static char tokens[8];
  return reinterpret_cast<T*>(&tokens[n]);
}

// Whether the pointer is one of the stand-ins of its type.
template <class T>
bool IsToken(const T* p) {
  const T* first = Token<T>(0);
  const auto* at = reinterpret_cast<const char*>(p);
  const auto* base = reinterpret_cast<const char*>(first);
  // The range is half-open: Token<T>(7) is the last address that passes. A null pointer or a real
  // object falls outside it.
  return at >= base && at < base + 8;
}

inline std::string Text(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

// A document whose file side is scripted: the native file (saving,
// reverting, the file object) is built with the native file subsystem.
class TestDoc : public XDoc {
 public:
  using XDoc::XDoc;
  // Waiting in the base destructor would come too late: by then the overrides below and the
  // std::function members they call are already destroyed.
  ~TestDoc() override {
    // The jobs call this object's own operations: they end first.
    WaitUntilIdle();
    // Set once the jobs have ended but before the base destructor runs. The bool belongs to the
    // test and must outlive the document.
    if (deleted != nullptr) *deleted = true;
  }
  // The undo steps recorded; with keepUndo they also go on the document's
  // undo stack.
  bool keepUndo = false;
  // Keeps the arguments exactly as passed, with e1 to e4 in extras[0] to extras[3]. The element
  // pointers are not owned, so after an element is deleted they serve only for comparison.
  struct UndoStep {
    XElement* state;
    int32_t kind, nameList, nameItem;
    XElement* element;
    int64_t extras[4];
  };
  std::vector<UndoStep> undoSteps;
  void RecordUndoForElement(XElement* state, int32_t kind, int32_t nameList, int32_t nameItem, XElement* element,
                            int64_t e1, int64_t e2, int64_t e3, int64_t e4) override {
    undoSteps.push_back({state, kind, nameList, nameItem, element, {e1, e2, e3, e4}});
    // The qualified name calls the base version directly; an unqualified call would come back into
    // this override without end.
    if (keepUndo) XDoc::RecordUndoForElement(state, kind, nameList, nameItem, element, e1, e2, e3, e4);
  }
  // The thumbnail job's work, when set (on the worker thread).
  std::function<bool()> previewsReady;
  // With no function set, the document's real answer is used. The function is read without a lock,
  // so set it before the job starts, and guard whatever it shares with the test by an atomic or a
  // mutex.
  bool AllLayerPreviewsReady() override { return previewsReady ? previewsReady() : XDoc::AllLayerPreviewsReady(); }
  std::function<bool()> thumbnailsOutdated;
  bool AnyThumbnailOutdated() override {
    return thumbnailsOutdated ? thumbnailsOutdated() : XDoc::AnyThumbnailOutdated();
  }
  // Writes nothing and answers saveResult, which is false until set: a test that needs a
  // successful save must set it first.
  bool Save() override {
    ++saveCalls;
    return saveResult;
  }
  void Revert() override { ++revertCalls; }
  // Replaces the file object and deletes the former one, so pointers taken from itsFile earlier
  // are invalid afterwards. The first call is fine too, because deleting null does nothing.
  void SetFile(const std::string& path) {
    delete itsFile;
    itsFile = new CFileSystemObject();
    itsFile->SetFromPOSIXPath(path.c_str());
  }
  // Stores the pointer only. A test that lends a window from its own stack sets null again before
  // that window goes away.
  void SetWindow(CWindow* window) { itsWindow = window; }

  bool* deleted = nullptr;
  bool saveResult = false;
  int saveCalls = 0;
  int revertCalls = 0;
};

// Records the window side's calls as text.
class FakeWindowSide : public DocWindowSide {
 public:
  // Has no lock, unlike the list in FakeCanvas, so it suits calls from one thread at a time. The
  // order is kept, which lets a test compare a whole sequence.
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
  // Compares raw addresses. Tokens of XGPane and CView come from separate arrays and never match,
  // so a test that wants true must pass the same address under both types. Two nulls also match.
  bool IsCanvasView(XGPane* canvas, const CView* view) override {
    return static_cast<const void*>(canvas) == static_cast<const void*>(view);
  }
  void CancelTracking(XGPane*) override { calls.push_back("cancel tracking"); }
  CView* MakeExportAccessory(XSavePanel* panel, const xCFStringHandler* title, const int32_t* commands,
                             int32_t count, int32_t chosen) override {
    accessoryTitle = Text(*title);
    // Copies the commands, so the caller's array need not outlive the call; a count of 0 leaves
    // the list empty.
    accessoryCommands.assign(commands, commands + count);
    accessoryChosen = chosen;
    // A save sheet the navigation really shows takes the view and deletes
    // it: only the tests' stand-in panels (tokens) get the token view.
    return IsToken(panel) ? accessory : nullptr;
  }
  void SetAllowedFileType(XSavePanel*, const xCFStringHandler* extension) override {
    allowedType = Text(*extension);
  }
  XWaitSheetDirector* MakeWaitSheet(CWindow* window, const xCFStringHandler* message,
                                    const xCFStringHandler* detail) override {
    // Gives "make sheet on window: M / D" with a window and "make sheet: M / D" without one. The
    // std::string around the choice is needed because two character pointers cannot be added.
    calls.push_back("make sheet" + std::string(window != nullptr ? " on window: " : ": ") + Text(*message) + " / " +
                    Text(*detail));
    // Not null, so the caller has a sheet to hand to the show, stop, end and delete calls, which
    // record their text and never look into it.
    return Token<XWaitSheetDirector>(5);
  }
  void ShowWaitSheet(XWaitSheetDirector*) override { calls.push_back("show sheet"); }
  void StopWaitSheetArrows(XWaitSheetDirector*) override { calls.push_back("stop arrows"); }
  void EndWaitSheet(XWaitSheetDirector*) override { calls.push_back("end sheet"); }
  void DeleteWaitSheet(XWaitSheetDirector*) override { calls.push_back("delete sheet"); }
  void RefreshLayersList(XLayersList*) override { calls.push_back("refresh layers list"); }
  void RefreshCellsPane(XSPane*) override { calls.push_back("refresh cells"); }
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
  // Deletion is only counted and the entry in worlds stays, so the indexes of later worlds do not
  // shift. Equal counts mean as many deletions as worlds made.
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
    // The handle is the number of worlds so far, not a real address: the first world is 1, so no
    // handle is null, and the third is 3, found at index 2. It must never be dereferenced.
    return reinterpret_cast<u_XGWorld*>(worlds.size());
  }
  void GetWorldBounds(u_XGWorld* world, IntRect* bounds) override {
    // The checked at() throws for a handle that was never given out. The height goes before the
    // width in the rectangle: a world 30 wide and 20 high gives {0, 0, 20, 30}.
    const World& w = worlds.at(Index(world));
    *bounds = IntRect{0, 0, w.height, w.width};
  }
  void DeleteWorld(u_XGWorld*) override { ++deletedWorlds; }
  void SetListThumbnail(XElement* element, u_XGWorld* world) override {
    // Stores the index rather than the handle, so a test can look up the size and scale of the
    // thumbnail's world directly in worlds.
    snapshots.emplace_back(element, static_cast<int>(Index(world)));
  }
  void DocumentRectToView(XGPane*, const xBoundsRect* rect, double scale, xBoundsRect* out) override {
    *out = xBoundsRect{rect->top * scale, rect->left * scale, rect->bottom * scale, rect->right * scale};
  }
  int32_t ComposeLayer(u_XGWorld*, const IntRect* pixels, XGPane*, XElement*, double zoom) override {
    // composed and zooms grow together: the same index in both describes one request.
    composed.push_back(*pixels);
    zooms.push_back(zoom);
    return composeResult;
  }
  void DeleteLayerCache(XCachedGraphics* cache) override { deletedCaches.push_back(cache); }
  void DeleteThumbnailHolder(XThumbnailCGImage*) override {}
  // Caches and holders are tokens: those listed here hold something.
  std::vector<XCachedGraphics*> storedCaches;
  std::vector<XThumbnailCGImage*> fullHolders;
  bool CacheHasStorage(XCachedGraphics* cache) override {
    return std::find(storedCaches.begin(), storedCaches.end(), cache) != storedCaches.end();
  }
  void SetCacheImageDirty(XCachedGraphics* cache, bool dirty) override {
    // Canvas jobs can complete caches on several workers, so the list is guarded. A test may read
    // it without the lock once the jobs have ended.
    std::lock_guard<std::mutex> lock(dirtyMutex);
    dirtyCaches.emplace_back(cache, dirty);
    // Runs with dirtyMutex held. The callback must not lock that mutex or call SetCacheImageDirty,
    // or it would deadlock.
    if (onDirty) onDirty();
  }
  bool HolderHasImage(XThumbnailCGImage* holder) override {
    return std::find(fullHolders.begin(), fullHolders.end(), holder) != fullHolders.end();
  }
  std::mutex dirtyMutex;
  std::vector<std::pair<XCachedGraphics*, bool>> dirtyCaches;
  std::function<void()> onDirty;  // on the worker that completed the cache

 private:
  // Undoes the +1 of NewWorld. A null handle wraps round to the largest size_t, which at() then
  // rejects.
  static size_t Index(u_XGWorld* world) { return reinterpret_cast<size_t>(world) - 1; }
};

// The canvas: records what the document asks of it (from any thread); the
// job bodies run the functions given, or answer 0.
class FakeCanvas : public DocCanvasSide {
 public:
  // Called on the worker threads without a lock around the function objects, so assign them before
  // the job starts.
  std::function<int32_t(XGCanvasJob*)> canvasJob, selectionJob, overlayJob;
  std::function<void(int32_t)> recalcJob;
  int32_t outlineSwitch = 0;
  // Keeps the switch's value at the moment of each element hit test; the value left at the end
  // would not show a change that was undone afterwards.
  std::vector<int32_t> outlineSwitchDuringHits;
  std::function<XElement*(XElement*)> hit;  // by layer
  std::function<double(XElement*)> hitParameter;

  int32_t RenderCanvasJob(XGPane*, XGCanvasJob* job) override { return Run("canvas job", canvasJob, job); }
  int32_t RenderSelectionJob(XGPane*, XGCanvasJob* job) override { return Run("selection job", selectionJob, job); }
  int32_t RenderOverlayJob(XGPane*, XGCanvasJob* job) override { return Run("overlay job", overlayJob, job); }
  bool RecalcAllAndRefresh(XGPane*, int32_t kind) override {
    Record("recalc " + std::to_string(kind));
    // Runs after the call is recorded. Its outcome does not matter to the caller, which gets true
    // in either case.
    if (recalcJob) recalcJob(kind);
    return true;
  }
  void InvalidateDocumentLayer(XGPane*, int32_t kind, int32_t flag) override {
    Record("invalidate " + std::to_string(kind) + " " + std::to_string(flag));
  }
  void InvalidateUpperLayers(XGPane*) override { Record("upper layers"); }
  void SetForceRefresh(XGPane*) override { Record("force refresh"); }
  void RefreshCanvas(XGPane*) override { Record("refresh"); }
  XElement* HitTestElementList(XGPane*, XElement* layer, double, double) override {
    outlineSwitchDuringHits.push_back(outlineSwitch);
    return hit ? hit(layer) : nullptr;
  }
  double HitTestPathParameter(XGPane*, XElement* layer, int32_t, double, double) override {
    // Without a function the answer is -1, as HitTestElementList answers null.
    return hitParameter ? hitParameter(layer) : -1;
  }
  int32_t GetOutlineHitSwitch(XGPane*) override { return outlineSwitch; }
  void SetOutlineHitSwitch(XGPane*, int32_t value) override { outlineSwitch = value; }

  // Returns a copy made under the lock, so a test can compare it while workers go on recording.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
  }
  // Matches whole entries only: counting "refresh" leaves out "force refresh".
  int Count(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
  }

 private:
  int32_t Run(const std::string& name, const std::function<int32_t(XGCanvasJob*)>& body, XGCanvasJob* job) {
    Record(name);
    // The name is recorded first, so a job shows in the list while it still runs. The lock is free
    // again by now, so the body may call Record or Count itself. The answer 0 asks for no refresh.
    return body ? body(job) : 0;
  }
  std::mutex mutex;
  std::vector<std::string> calls;
};

// The element inspector: shows what it is given unless told to refuse.
class FakeInspector : public DocInspectorSide {
 public:
  XElement* inspected = nullptr;
  XElement* working[2] = {nullptr, nullptr};
  bool refuses = false;
  CBureaucrat* supervisor = nullptr;
  std::vector<std::string> calls;

  XElement* GetInspectedElement() override { return inspected; }
  XElement* GetWorkingElement(int32_t which) override { return working[which]; }
  int32_t InspectElement(XElement* element, int32_t flag) override {
    calls.push_back("inspect " + std::to_string(flag));
    // A refused request is still recorded, but inspected keeps its former element.
    if (refuses) return 0;
    inspected = element;
    return 1;
  }
  void EndInspection() override {
    calls.push_back("end");
    inspected = nullptr;
  }
  void RefreshInspector() override { calls.push_back("refresh"); }
  void UpdateTabControls() override { calls.push_back("tab controls"); }
  void SelectWindow() override { calls.push_back("forward"); }
  CBureaucrat* GetSupervisor() override { return supervisor; }
  void SetSupervisor(CBureaucrat* s) override { supervisor = s; }
};

// Answers from the fields the test sets and records what the document chooses. A choice does not
// feed back: after ChooseStripe(3), GetChosenStripe still answers the value in stripe.
class FakeToolWindows : public DocToolWindowsSide {
 public:
  bool fontWindowOpen = false;
  int32_t stripe = 0;
  std::vector<int32_t> chosenStripes;
  bool IsRefractionFontWindowOpen() override { return fontWindowOpen; }
  int32_t GetChosenStripe() override { return stripe; }
  void ChooseStripe(int32_t number) override { chosenStripes.push_back(number); }
  bool expertOpen = false;
  int32_t dotType = 0;
  std::vector<int32_t> shownDotTypes;
  bool IsScreeningExpertOpen() override { return expertOpen; }
  int32_t GetChosenDotType() override { return dotType; }
  void ShowDotTypeEntry(int32_t number) override { shownDotTypes.push_back(number); }
};

// The file side's services, recorded (from any thread).
struct FileSideLog {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::function<void(XDoc*)> preview;  // the preview job's work
  void Record(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
  }
  int Count(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};
// The service lambdas capture nothing and reach the log through this pointer, so one log is in use
// at a time.
inline FileSideLog* gFileSideLog = nullptr;

inline void InstallFileSideLog(FileSideLog* log) {
  // The lambdas use the pointer unchecked, so no document job may still be running when null is
  // installed. The reset stands before the null check so that null also removes the services of
  // the former log.
  gFileSideLog = log;
  ResetDocumentFileServices();
  if (log == nullptr) return;
  DocumentFileServices services;
  services.StoreWindowState = [](XDoc*) { gFileSideLog->Record("store window state"); };
  services.ExportToFile = [](XDoc*, CFileSystemObject*, int32_t type, int32_t flag) {
    gFileSideLog->Record("export " + std::to_string(type) + " " + std::to_string(flag));
    // Answers 0, the result that counts as a successful export, though no file is written.
    return 0;
  };
  services.SaveCopyTo = [](XDoc*, CFileSystemObject*, int32_t) { gFileSideLog->Record("save copy"); };
  services.UpdatePreviewWindow = [](XDoc* doc, int32_t flag) {
    gFileSideLog->Record("update preview " + std::to_string(flag));
    // Called after Record has released its lock, so the preview function may record calls of its
    // own.
    if (gFileSideLog->preview) gFileSideLog->preview(doc);
  };
  services.ClosePreviewWindow = [](XDoc*) { gFileSideLog->Record("close preview"); };
  InstallDocumentFileServices(services);
}

// A headless application with the doubles installed (the inspector and the
// tool windows too: a test uninstalls them to have none).
class DocTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The installers receive addresses of fixture members, so TearDown has to take them out again
    // before the fixture is destroyed.
    InstallDocWindowSide(&side);
    InstallLayerPictures(&pictures);
    InstallDocCanvasSide(&canvas);
    InstallDocInspectorSide(&inspector);
    InstallDocToolWindowsSide(&toolWindows);
    InstallFileSideLog(&fileSide);
  }
  void TearDown() override {
    // Runs while the doubles are still installed, so document code set off by the application's
    // teardown still finds them.
    AppTest::TearDown();
    InstallDocWindowSide(nullptr);
    InstallLayerPictures(nullptr);
    InstallDocCanvasSide(nullptr);
    InstallDocInspectorSide(nullptr);
    InstallDocToolWindowsSide(nullptr);
    InstallFileSideLog(nullptr);
    ResetDocumentShellServices();
    // Drops only the pointer and deletes nothing: settings that a test installed stay its own, and
    // the next test does not inherit them.
    gAppStateSettings = nullptr;
  }

  // GoogleTest builds a new fixture for each test, so the records start out empty and the answers
  // at their defaults.
  FakeWindowSide side;
  FakePictures pictures;
  FakeCanvas canvas;
  FakeInspector inspector;
  FakeToolWindows toolWindows;
  FileSideLog fileSide;
};

}  // namespace doc_test
