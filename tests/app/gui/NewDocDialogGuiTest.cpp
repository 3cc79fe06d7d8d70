// The new-document dialog in the real program (started as it starts, in a
// child process on a display with a window manager, driven by xdotool), over
// a templates folder of two sets whose documents the program's writer saved
// with thumbnails: the dialog opens by itself half a second after the start;
// its capture shows each template's preview where the cell formulas put it;
// a template double-clicked makes an untitled document of its page size and
// colours; New while the dialog is open brings that same dialog forward.
// Every wait is for a condition with a deadline. Captures stay in the working
// folder. Skipped without a display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/NewDocDirector.h"
#include "app/ProgramMain.h"
#include "app/TemplatesList.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "docfile/TemplateFiles.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "platform/ImageFiles.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

// Drives the running program from inside its own event loop: RunProgram starts it with a hook that
// writes the template files and queues a timer, and the timer's callback runs Script while the
// program is live. Script's waits pump that same loop, so the program keeps working underneath it.
// Checks do not abort; they add to a log and a failure flag, which RunProgram turns into the
// child's exit code for the test to judge. The globals carry state between these parts because the
// hook and callback lambdas capture nothing.
std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
// Logs passes as well as failures and returns ok, so a caller can carry on after a plain failure
// or return early when later steps depend on what was checked. gFailed is not reset, so one
// failure decides the whole run.
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

// Handles the program's events while it waits. With a condition that stays false it serves as a
// pumped pause, which Script uses to let drawing finish before a capture.
bool Until(const std::function<bool()>& condition, double seconds = 20) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

// The casts are unchecked: window must be non-null, its bridge an XNSWindow and the host window a
// GTK one. Mapped tests for null before calling this.
host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

bool Mapped(CWindow* window) {
  return window != nullptr && Host(window)->IsMapped() && Host(window)->GetXWindowId() != 0;
}

// Builds a fresh list at each call, so polled conditions see documents come and go. Directors
// count from 1; the cast drops those that are not documents, such as the dialog, and a null
// director list gives an empty result.
std::vector<XDoc*> Documents() {
  std::vector<XDoc*> documents;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
  return documents;
}

// Counts in the director list itself, since GetOpen returns a single pointer and could not reveal
// a duplicate dialog.
int DialogCount() {
  int count = 0;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (dynamic_cast<XNewDocDirector_Templates*>(directors->GetItem(i)) != nullptr) ++count;
  return count;
}

// The thumbnails' colours: the same read as RGB or BGR.
constexpr testsupport::Rgb kGreen{0, 255, 0};
constexpr testsupport::Rgb kMagenta{255, 0, 255};

// A document of one layer with its colours and a 4 x 4 thumbnail of one
// colour, saved by the program's writer.
void SaveTemplate(const std::filesystem::path& path, double width, double height, testsupport::Rgb colour,
                  const std::vector<std::string>& swatches) {
  std::filesystem::create_directories(path.parent_path());
  XDoc doc;
  doc.itsDocSetup->SetFormat("custom", 0, width, height);
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  doc.itsLayers->Append(layer);
  for (const std::string& name : swatches) {
    xColorObj c;
    xCFStringHandler n;
    n.AppendCString(name.c_str());
    c.SetCMYK(0, nullptr, &n, 0.1, 0.7, 0.2, 0);
    c.SetSwatchName(&n);
    auto* paint = new xGradient_or_xColor();
    paint->SetColor(&c);
    doc.itsSwatches->Append(paint);
  }
  // 4 rows of 4 pixels at 3 bytes make 48 bytes, with a row stride of 12; pixel 5, for example,
  // starts at byte 15.
  SizedBlock pixels = NewClearedBlock(4 * 3 * 4);
  auto* p = static_cast<uint8_t*>(pixels);
  for (int i = 0; i < 16; ++i) {
    p[i * 3] = uint8_t(colour.r);
    p[i * 3 + 1] = uint8_t(colour.g);
    p[i * 3 + 2] = uint8_t(colour.b);
  }
  SizedBlock bmp = WriteBMPData(pixels, 4, 4, 12, 3);
  SizedBlock deflated = CompressBlock(bmp, 0, true, -1);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.string().c_str());
  // The size passed is that of the compressed block, to match kThumbnailCompressed. The blocks are
  // disposed of only after this call, which is given deflated.
  const int32_t written = WriteDocumentFile(&file, &doc, deflated, GetBlockSize(deflated), kThumbnailCompressed, true,
                                            nullptr);
  Check(written == kDocumentWritten, "the template " + path.filename().string() + " is written");
  DisposeBlock(deflated);
  DisposeBlock(bmp);
  DisposeBlock(pixels);
}

testsupport::TempDir* gDir = nullptr;
CPtrArray<XTemplatesSet>* gSets = nullptr;
// Registered as the source of sets by MakeSets; it reads gSets at each call, so the array must
// outlive the registration.
const CPtrArray<XTemplatesSet>* Sets() { return gSets; }
std::chrono::steady_clock::time_point gStart;

// Order matters: Plates is appended first, so Script takes it as pane 1 and expects green in cell
// 0 and magenta in cell 1. Ink is given to the first template alone and the three page sizes
// differ, so a new document shows which file it came from.
void MakeSets() {
  SaveTemplate(gDir->Path() / "Plates" / "a plate.spirelle", 595, 842, kGreen, {"Ink"});
  SaveTemplate(gDir->Path() / "Plates" / "b plate.spirelle", 842, 595, kMagenta, {});
  SaveTemplate(gDir->Path() / "Notes" / "note.spirelle", 300, 150, kGreen, {});
  gSets = new CPtrArray<XTemplatesSet>(10);
  for (const char* name : {"Plates", "Notes"}) {
    CFileSystemObject folder;
    folder.SetFromPOSIXPath((gDir->Path() / name).string().c_str());
    xCFStringHandler shown;
    shown.AppendCString(name);
    gSets->Append(new XTemplatesSet(&folder, kTemplateScanFolder, kTemplatesUser, &shown));
  }
  SetTemplateSetsSource(&Sets);
}

// Each early return leaves gScriptEnded false, and RunProgram reports that as a failure of its
// own.
void Script() {
  // 1. The dialog by itself, not before half a second.
  XNewDocDirector_Templates* dialog = nullptr;
  if (!Check(Until([&] {
               dialog = XNewDocDirector_Templates::GetOpen();
               return dialog != nullptr && Mapped(dialog->GetWindow());
             }),
             "the new-document dialog opens at the start"))
    return;
  // gStart is taken before ProgramMain, so start-up time counts too, and a slow machine lengthens
  // the figure rather than failing the lower bound.
  const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - gStart).count();
  Check(after >= 0.5, "it opened " + std::to_string(after) + " s after the start, not before 0.5 s");
  Check(Documents().empty(), "no document beside it");
  XTemplatesList* list = dialog->GetTemplatesList();
  if (!Check(list->GetSetPanes()->GetCount() == 2, "the list shows the two sets")) return;
  XTemplatesList1Pane* plates = list->GetSetPane(1);
  // Two sets shorter than a row at scale 50: S = 128, the pitch
  // ((128 + 20) x 3 - 20) / 2 = 212; the first row's previews (square
  // thumbnails) start 32 + 15 below the pane's top and 5 + (212 - 128) / 2
  // right of each cell's left.
  Check(plates->GetPitch() == 212, "the pitch is 212 (" + std::to_string(plates->GetPitch()) + ")");
  Until([] { return false; }, 0.5);  // drawn
  const uint64_t xid = Host(dialog->GetWindow())->GetXWindowId();
  Check(testsupport::Capture(xid, "new_document_dialog.png"), "captured the dialog");
  std::unique_ptr<host::RasterImage> shot = host::ReadPngFile("new_document_dialog.png");
  if (!Check(shot != nullptr, "read the capture")) return;
  // Pixels are looked up in a capture of the window, so positions inside the list need its window
  // origin added.
  const IntPoint listOrigin = list->PaneToWindowPoint(IntPoint{0, 0});
  const int top = plates->GetTop() + kTemplateHeaderPart + kTemplateRowGap;
  const testsupport::Rgb expected[2] = {kGreen, kMagenta};
  for (int j = 0; j < 2; ++j) {
    // Measured from the list's left edge: 5 + 0 + 42 = 47 for cell 0, and 5 + 212 + 42 = 259 for
    // cell 1.
    const int left = kTemplateCellMargin + j * 212 + (212 - 128) / 2;
    // The probes lie at the centre and just inside two opposite corners of the 128-pixel square. A
    // preview 5 pixels too far right would start at 5 and miss the probe at 4; one 5 too far left
    // would end at 122 and miss the one at 123.
    for (const auto& [dx, dy] : {std::pair{4, 4}, std::pair{64, 64}, std::pair{123, 123}}) {
      const int x = listOrigin.h + left + dx;
      const int y = listOrigin.v + top + dy;
      if (x < 0 || y < 0 || x >= int(shot->width) || y >= int(shot->height)) {
        Check(false, "probe outside the capture");
        continue;
      }
      Check(bool(testsupport::Within(testsupport::PixelAt(*shot, x, y), expected[j], 8)),
            "cell " + std::to_string(j) + " preview at " + std::to_string(x) + "," + std::to_string(y));
    }
  }

  // 1b. Disabled, the list draws everything at half opacity: a preview's
  // pixel is half its colour over the background beside it.
  list->SetEnabled(false);
  list->Refresh();
  Until([] { return false; }, 0.5);  // drawn
  Check(testsupport::Capture(xid, "new_document_dialog_disabled.png"), "captured the disabled list");
  std::unique_ptr<host::RasterImage> dim = host::ReadPngFile("new_document_dialog_disabled.png");
  if (!Check(dim != nullptr, "read the disabled capture")) return;
  {
    // The first preview's centre is 5 + 42 + 64 = 111 right of the list's origin. The background
    // probe is at 5 + 212 = 217, midway between the first preview's end at 175 and the second's
    // start at 259.
    const int x = listOrigin.h + kTemplateCellMargin + (212 - 128) / 2 + 64;
    const int y = listOrigin.v + top + 64;
    // Between the two cells' previews: the list's background alone.
    const testsupport::Rgb back = testsupport::PixelAt(*dim, listOrigin.h + kTemplateCellMargin + 212, y);
    // Over white, for example, green would give 127, 255, 127; the tolerance of 8 absorbs the
    // integer division's rounding.
    const testsupport::Rgb half{(kGreen.r + back.r) / 2, (kGreen.g + back.g) / 2, (kGreen.b + back.b) / 2};
    Check(bool(testsupport::Within(testsupport::PixelAt(*dim, x, y), half, 8)),
          "a disabled preview is drawn at half opacity over the background");
  }
  // Undone here because the double click below is meant for an enabled list.
  list->SetEnabled(true);
  list->Refresh();
  Until([] { return false; }, 0.3);

  // 2. The first template double-clicked: an untitled document of its size
  // and colours, the dialog gone.
  const IntPoint cell = plates->PaneToGlobalPoint(
      IntPoint{kTemplateHeaderPart + kTemplateRowGap + 64, kTemplateCellMargin + (212 - 128) / 2 + 64});
  // xdotool moves the pointer in screen coordinates, hence the global point. IntPoint takes the
  // vertical value first: 32 + 15 + 64 = 111 down and 5 + 42 + 64 = 111 across, the first
  // preview's centre.
  const bool made = RunWhilePumping(
      {"sh", "-c",
       "xdotool mousemove " + std::to_string(cell.h) + " " + std::to_string(cell.v) +
           " && sleep 0.3 && xdotool click --repeat 2 --delay 120 1"},
      [] { return Documents().size() == 1 && Mapped(Documents()[0]->GetWindow()); }, 30);
  // Without this return, the indexing below could read an empty vector.
  if (!Check(made, "the double click makes a document")) return;
  XDoc* doc = Documents()[0];
  // The pointers dialog, list and plates came from the dialog that has now closed, so later steps
  // fetch a new one.
  Check(XNewDocDirector_Templates::GetOpen() == nullptr, "the dialog is gone");
  Check(doc->GetFile() == nullptr, "the document is untitled");
  Check(doc->itsDocSetup->itsWidth == 595 && doc->itsDocSetup->itsHeight == 842,
        "its page is the template's 595 x 842 (" + std::to_string(doc->itsDocSetup->itsWidth) + " x " +
            std::to_string(doc->itsDocSetup->itsHeight) + ")");
  bool ink = false;
  // Searches all swatches instead of expecting a position, and passes over paints with no colour
  // or no swatch name.
  for (int32_t i = 1; i <= doc->itsSwatches->GetCount(); ++i) {
    const xGradient_or_xColor* paint = doc->itsSwatches->GetItem(i);
    if (paint->itsColor != nullptr && paint->itsColor->itsSwatchName != nullptr &&
        paint->itsColor->itsSwatchName->GetCFString().ToUTF8() == "Ink")
      ink = true;
  }
  Check(ink, "its swatches are the template's");
  testsupport::Capture(Host(doc->GetWindow())->GetXWindowId(), "new_document_from_template.png");

  // 3. New twice: one dialog, brought forward the second time.
  gApplication->DoNew(0);
  XNewDocDirector_Templates* again = nullptr;
  if (!Check(Until([&] {
               again = XNewDocDirector_Templates::GetOpen();
               return again != nullptr && Mapped(again->GetWindow());
             }),
             "New opens the dialog"))
    return;
  // Makes the document's window the active one first; otherwise the dialog could still be active
  // from opening, and the check that New brings it forward would prove nothing.
  doc->GetWindow()->Select();
  Until([&] { return doc->GetWindow()->IsActive(); }, 5);
  gApplication->DoNew(0);
  // The same pointer shows the dialog was not replaced, and the count shows that no second one
  // stands beside it.
  Check(XNewDocDirector_Templates::GetOpen() == again && DialogCount() == 1, "a second New keeps the one dialog");
  Check(Until([&] { return again->GetWindow()->IsActive(); }, 10), "and brings it forward");
  again->DoCommand(kCmdCancel);
  Check(Until([] { return XNewDocDirector_Templates::GetOpen() == nullptr; }, 5), "Cancel closes it");
  Check(Documents().size() == 1, "and makes nothing");
  gScriptEnded = true;
}

// dir and hooks are locals that must last until ProgramMain returns, since gDir and the program
// refer to them during the run.
int RunProgram() {
  testsupport::TempDir dir;
  gDir = &dir;
  gStart = std::chrono::steady_clock::now();
  ProgramHooks hooks;
  hooks.newDocumentDialog = true;
  hooks.beforeRun = [] {
    // The sets are registered before the main loop runs, so the dialog that opens by itself
    // already lists them.
    MakeSets();
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer* timer) {
      // Stopped first because Script pumps the event loop from within this callback, where a timer
      // still running could fire again.
      timer->Stop();
      Script();
      // Script may have returned early with the dialog open or a document changed; both are
      // cleared so that nothing holds up the exit.
      if (XNewDocDirector_Templates* open = XNewDocDirector_Templates::GetOpen()) open->DoCommand(kCmdCancel);
      for (XDoc* doc : Documents()) doc->SetDirty(false, true);
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string program = "spirelle";
  char* argv[] = {program.data(), nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  // The source is withdrawn before the sets are deleted, so Sets cannot hand out a freed array.
  // gSets is still null if the hook did not run.
  SetTemplateSetsSource(nullptr);
  if (gSets != nullptr) {
    gSets->DeleteAll();
    delete gSets;
  }
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(NewDocDialogGui, OpensAtStartShowsTheCellsAndMakesTheDoubleClickedTemplatesDocument) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  // The final 0 keeps a value already set in the environment, so a caller's own setting wins.
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  // In this style the child re-executes the test binary and runs this test from its top, instead
  // of carrying on from a fork of the parent's state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
