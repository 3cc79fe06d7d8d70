// The navigation's sheets on a real desktop (the openbox window manager of
// with_wm.sh), driven by xdotool: the save chooser opens on a document
// window with the accessory shown, and a typed name with spaces and
// non-ASCII letters comes back exactly with its folder; over an existing
// file with the replace question turned off no question appears; an open
// chooser with two files selected hands both; the save-changes alert
// answered by the keyboard runs the hooks in order. Skipped without a
// display.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/DocNavigation.h"
#include "framework/Window.h"
#include "host/Dialogs.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "host/gtk/GtkWindow.h"
#include "platform/NavDelegate.h"
#include "platform/ViewAccessory.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/TempDir.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

std::string PathOf(const CFileSystemObject* file) {
  xCFStringHandler path;
  file->GetPOSIXPath(&path, false);
  return path.GetCFString().ToUTF8();
}

class TestDirector : public CDirector {
 public:
  TestDirector() : CDirector(nullptr, false) {}
};

class Owner : public XDocNavigation {
 public:
  void GetProposedFileName(xCFStringHandler* name) override { name->AppendCString("Plate"); }
  CWindow* GetSheetParentWindow(int32_t, int32_t) override { return window; }
  CView* GetAccessoryView(int32_t, int32_t) override {
    CView* view = accessory;
    accessory = nullptr;
    return view;
  }
  bool HandleChosenFile(CFileSystemObject* file, int32_t, SizedBlock) override {
    log.push_back("file " + PathOf(file));
    return true;
  }
  bool HandleChosenFiles(CPtrArray<CFileSystemObject>* files, int32_t requestId, SizedBlock data) override {
    log.push_back("files " + std::to_string(files->GetCount()));
    return XDocNavigation::HandleChosenFiles(files, requestId, data);
  }
  bool SaveFileChosen(const FileURL& folder, const std::string& name, int32_t requestId, SizedBlock data) override {
    log.push_back("save [" + folder + "] [" + name + "]");
    return XDocNavigation::SaveFileChosen(folder, name, requestId, data);
  }
  void SaveChangesAnswered(int32_t answer) override { log.push_back("answer " + std::to_string(answer)); }
  void EndSheet() override {
    log.push_back("end");
    XDocNavigation::EndSheet();
  }
  void PanelDidEndHook(int32_t, SizedBlock, int32_t result) override {
    log.push_back("hook " + std::to_string(result));
  }
  void RunPendingAction() override {
    log.push_back("pending");
    XDocNavigation::RunPendingAction();
  }
  bool ProceedAfterSheet() override { return false; }
  CWindow* window = nullptr;
  CView* accessory = nullptr;
  std::vector<std::string> log;
};

class SheetGui : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    setenv("NO_AT_BRIDGE", "1", 1);
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "the display cannot be opened";
    host::InstallPlatform(platform.get());
    InstallViewBridge();
    InstallWindowBridge();
    InstallNavDelegate();
    app = std::make_unique<CApplication>();
    window = std::make_unique<CWindow>(IntRect{0, 0, 500, 700}, 1, false, 0, false, &director, 31);
    window->MoveWindowTo(100, 100);
    window->Select();
    ASSERT_TRUE(PumpUntil([&] { return Host()->IsMapped() && Host()->GetXWindowId() != 0; }));
    owner.window = window.get();
  }
  void TearDown() override {
    window.reset();
    app.reset();
    UninstallNavDelegate();
    InstallWindowBridgeServices(nullptr);
    InstallViewBridgeServices(nullptr);
    host::InstallPlatform(nullptr);
    if (platform) platform->DispatchPending();
    platform.reset();
  }
  bool PumpUntil(const std::function<bool()>& condition, int seconds = 15) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!platform->DispatchPending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  host::gtk::GtkHostWindow* Host() const {
    return static_cast<host::gtk::GtkHostWindow*>(
        static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
  }
  // Waits until a window other than the document's has the focus (the
  // sheet), then lets it settle.
  bool WaitForSheet() {
    const std::string parent = std::to_string(Host()->GetXWindowId());
    bool ok = PumpUntil([&] {
      std::string active = RunCommand("xdotool getactivewindow 2>/dev/null");
      while (!active.empty() && (active.back() == '\n' || active.back() == ' ')) active.pop_back();
      return !active.empty() && active != parent;
    });
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    PumpUntil([&] { return std::chrono::steady_clock::now() > settle; });
    return ok;
  }
  // Runs xdotool while the loop keeps turning (the dialog must answer).
  void Xdotool(const std::string& arguments) {
    std::atomic<bool> done{false};
    std::thread worker([arguments, &done] {
      const std::string out = RunCommand("xdotool " + arguments + " 2>&1");
      if (!out.empty()) std::fprintf(stderr, "xdotool %s: %s\n", arguments.c_str(), out.c_str());
      done = true;
    });
    PumpUntil([&] { return done.load(); }, 30);
    worker.join();
  }

  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CApplication> app;
  TestDirector director;
  std::unique_ptr<CWindow> window;
  Owner owner;
  testsupport::TempDir dir;
};

}  // namespace

TEST_F(SheetGui, ATypedNameComesBackExactlyAndAnExistingFileAsksNothing) {
  const std::string folder = (dir / "plates").string();
  CFileSystemObject start;
  start.SetFromPOSIXPath(folder.c_str());
  start.CreateFolder();
  auto* accessory = new CView_Accessory(nullptr, 300, 40);
  owner.accessory = accessory;
  NavSheetRequest request;
  InitNavSheetRequest(&request, 1, 0, 1, 0, 0, 0, nullptr, &start);
  request.replaceConfirmation = kNavDontConfirmReplacement;
  xCFStringHandler proposed;
  proposed.AppendCString("Untitled");
  RunSaveSheet(&owner, &request, &proposed, nullptr);
  ASSERT_TRUE(WaitForSheet());
  host::Rect where;
  EXPECT_TRUE(accessory->GetOwnNSView()->GetHostView()->GetScreenRect(&where));  // shown in the chooser
  const std::string name = "Grüne Rosette 2.spirelle";
  const std::string saved = "save [" + folder + "] [" + name + "]";
  // xdotool types a character the keyboard map lacks by mapping a spare key
  // to it for the moment: on a busy display server the key may reach the
  // chooser before the new map does, and the character is lost on the way
  // in. Such a run is typed again in a new sheet, at most three times; a
  // name the sheet did not give back exactly fails every run.
  bool answered = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) {
      owner.log.clear();
      RunSaveSheet(&owner, &request, &proposed, nullptr);
      ASSERT_TRUE(WaitForSheet());
    }
    Xdotool("key --clearmodifiers ctrl+a");
    Xdotool("type --delay 40 '" + name + "'");
    Xdotool("key --clearmodifiers Return");
    answered = PumpUntil([&] { return !owner.log.empty() && owner.log.back() == "pending"; });
    if (!answered || owner.log.front() == saved) break;
  }
  if (!answered && std::getenv("SHEET_SHOT")) RunCommand("import -window root /tmp/i54shot.png");
  ASSERT_TRUE(answered);
  EXPECT_EQ(owner.log, (std::vector<std::string>{saved, "file " + folder + "/" + name, "end", "hook 11", "pending"}));

  // Over an existing file, the replace question turned off: no question.
  std::ofstream(folder + "/Existing.spirelle") << "x";
  owner.log.clear();
  RunSaveSheet(&owner, &request, &proposed, nullptr);
  ASSERT_TRUE(WaitForSheet());
  Xdotool("key --clearmodifiers ctrl+a");
  Xdotool("type --delay 40 'Existing.spirelle'");
  Xdotool("key --clearmodifiers Return");
  ASSERT_TRUE(PumpUntil([&] { return !owner.log.empty() && owner.log.back() == "pending"; }));
  EXPECT_EQ(owner.log.front(), "save [" + folder + "] [Existing.spirelle]");
}

// A type chosen while the chooser is open (the export's formats): the name
// typed ends in the old extension and takes the new one; a name the user
// gave another ending keeps it.
TEST_F(SheetGui, ARetypedChooserSwapsTheExtensionOfTheNameInItsField) {
  const std::string folder = (dir / "export").string();
  CFileSystemObject start;
  start.SetFromPOSIXPath(folder.c_str());
  start.CreateFolder();
  auto* accessory = new CView_Accessory(nullptr, 300, 40);
  owner.accessory = accessory;
  NavSheetRequest request;
  InitNavSheetRequest(&request, 11, 0, 1, 0, 0, 0, nullptr, &start);
  request.replaceConfirmation = kNavDontConfirmReplacement;
  xCFStringHandler proposed, type;
  proposed.AppendCString("Rosette.ai");
  type.AppendCString("ai");
  RunSaveSheet(&owner, &request, &proposed, &type);
  ASSERT_TRUE(WaitForSheet());
  host::NativeView* shown = accessory->GetOwnNSView()->GetHostView();
  host::RetypeSaveDialog(shown, {"jpg"});
  host::RetypeSaveDialog(shown, {"png"});
  Xdotool("key --clearmodifiers Return");
  ASSERT_TRUE(PumpUntil([&] { return !owner.log.empty() && owner.log.back() == "pending"; }));
  EXPECT_EQ(owner.log.front(), "save [" + folder + "] [Rosette.png]");
}

TEST_F(SheetGui, TwoFilesSelectedInTheOpenSheetComeBackTogether) {
  const std::string folder = (dir / "open").string();
  CFileSystemObject start;
  start.SetFromPOSIXPath(folder.c_str());
  start.CreateFolder();
  std::ofstream(folder + "/a.spirelle") << "a";
  std::ofstream(folder + "/b.spirelle") << "b";
  NavSheetRequest request;
  InitNavSheetRequest(&request, 1, 0, 1, 0, 0, 0, nullptr, &start);
  request.multipleSelection = 1;
  RunOpenFilesSheet(&owner, &request, nullptr, false);
  ASSERT_TRUE(WaitForSheet());
  // The list takes the selection: move into it, select all, accept.
  Xdotool("key --clearmodifiers Down");
  Xdotool("key --clearmodifiers ctrl+a");
  Xdotool("key --clearmodifiers Return");
  ASSERT_TRUE(PumpUntil([&] { return !owner.log.empty() && owner.log.back() == "pending"; }));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"files 2", "file " + folder + "/a.spirelle",
                                                 "file " + folder + "/b.spirelle", "end", "hook 11", "pending"}));
}

TEST_F(SheetGui, TheSaveChangesSheetAnsweredByKeyboardRunsTheHooksInOrder) {
  EXPECT_EQ(RunSaveChangesAlert(&owner, false, kNavKindDocumentWithFile, 1), kNavResultSheet);
  ASSERT_TRUE(WaitForSheet());
  Xdotool("key --clearmodifiers Return");  // the default button: save
  ASSERT_TRUE(PumpUntil([&] { return !owner.log.empty() && owner.log.back() == "pending"; }));
  EXPECT_EQ(owner.log, (std::vector<std::string>{"answer 6", "end", "pending"}));
  EXPECT_FALSE(owner.IsSheetRunning());
}
