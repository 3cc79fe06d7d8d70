// The names a person meets in the real program (started as it starts, in a
// child process on a display with a window manager, driven by xdotool): the
// first document's window is titled with the string table's untitled word
// and a second one (Ctrl+N) with the word and 2, both as the X server has
// the titles and as the Window menu lists them; the save question asks about
// the untitled name; Save As (Shift+Ctrl+S) proposes it with the native
// extension, and the file typed there names the window and its Window menu
// item at once. Every wait is for a condition with a generous deadline.
// Captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramMain.h"
#include "document/Doc.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/EventTimer.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/gtk/GtkDialogProbe.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 20) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20) {
  return testsupport::RunCommandWhilePumping(*host::GetPlatform(), args, condition, seconds);
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// An item of the string tables as the files hold it, tokens put in.
std::string Text(int32_t list, int32_t item) {
  xCFStringHandler text;
  LookUpResString(list, item, &text);
  text.ExpandTokens();
  return text.GetCFString().ToUTF8();
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

std::string Xid(XDoc* doc) { return std::to_string(Host(doc->GetWindow())->GetXWindowId()); }

// The title the X server has for the document's window (what the window
// manager draws in its frame).
std::string ServerTitle(XDoc* doc) { return Output("xdotool getwindowname " + Xid(doc) + " 2>/dev/null"); }

std::vector<XDoc*> Documents() {
  std::vector<XDoc*> documents;
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) documents.push_back(doc);
  return documents;
}

bool Mapped(XDoc* doc) {
  return doc != nullptr && doc->GetWindow() != nullptr && Host(doc->GetWindow())->IsMapped() &&
         Host(doc->GetWindow())->GetXWindowId() != 0;
}

bool Up(XDoc* doc) { return Mapped(doc) && doc->GetWindow()->IsActive(); }

// The document windows' items at the end of the Window menu of the window's
// menu bar, after the separator that parts them from the menu's own (the
// check mark of the front window's item left out).
std::vector<std::string> WindowItems(XDoc* doc) {
  const std::vector<std::string> all = host::gtk::MenuItemTitles(Host(doc->GetWindow())->Handle(), "Window");
  const std::string mark = "\u2713";
  std::vector<std::string> items;
  for (auto it = all.rbegin(); it != all.rend() && *it != "-"; ++it)
    items.insert(items.begin(), it->rfind(mark, 0) == 0 ? it->substr(mark.size()) : *it);
  return items;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : " | ") + item;
  return joined;
}

// The message dialog shown now (the newest), or none.
bool ShownMessage(host::gtk::ShownDialog* out) {
  for (const host::gtk::ShownDialog& d : host::gtk::ShownDialogs())
    if (!d.fileChooser && d.xid != 0) *out = d;
  return out->xid != 0;
}

bool ShownSaveChooser(host::gtk::ShownDialog* out) {
  for (const host::gtk::ShownDialog& d : host::gtk::ShownDialogs())
    if (d.fileChooser && d.xid != 0) *out = d;
  return out->xid != 0;
}

testsupport::TempDir* gDir = nullptr;

void Script() {
  const std::string untitled = Text(3001, 1);
  const std::string extension = Text(2006, 14);
  if (!Check(!untitled.empty() && !extension.empty(), "the string table names untitled documents and the native type"))
    return;

  // 1. The document the program starts with.
  XDoc* first = nullptr;
  if (!Check(Until([&] {
               const std::vector<XDoc*> docs = Documents();
               first = docs.empty() ? nullptr : docs.front();
               return Up(first);
             }),
             "the program's document window is up and active"))
    return;
  bool named = Until([&] { return ServerTitle(first) == untitled; }, 5);
  Check(named, "the first window is titled \"" + untitled + "\" (the server has \"" + ServerTitle(first) + "\")");
  testsupport::Capture(Host(first->GetWindow())->GetXWindowId(), "names_first_window.png");

  // 2. Ctrl+N: a second one, numbered.
  XDoc* second = nullptr;
  const bool opened = RunWhilePumping({"xdotool", "key", "ctrl+n"}, [&] {
    const std::vector<XDoc*> docs = Documents();
    second = nullptr;
    for (XDoc* doc : docs)
      if (doc != first) second = doc;
    return docs.size() == 2 && Mapped(second);
  });
  if (!Check(opened, "Ctrl+N opens a second document window (" + std::to_string(Documents().size()) + " documents)"))
    return;
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", Xid(second)}, [&] { return Up(second); }),
        "the second window is active");
  const std::string secondName = untitled + " 2";
  named = Until([&] { return ServerTitle(second) == secondName; }, 5);
  Check(named, "the second window is titled \"" + secondName + "\" (the server has \"" + ServerTitle(second) + "\")");
  const std::vector<std::string> both = {untitled, secondName};
  const bool listed = Until([&] { return WindowItems(second) == both && WindowItems(first) == both; }, 5);
  Check(listed, "the Window menu lists both by name: " + Joined(WindowItems(second)));

  // 3. The save question of the second, changed document (Ctrl+W) asks
  // about its name; Escape keeps it open.
  second->SetDirty(true, true);
  host::gtk::ShownDialog question;
  if (!Check(RunWhilePumping({"xdotool", "key", "ctrl+w"}, [&] { return ShownMessage(&question); }),
             "closing the changed document asks whether to save it"))
    return;
  const std::string asked = Text(3009, 8) + secondName + Text(3009, 9);
  Check(question.message == asked, "the question is \"" + question.message + "\", expected \"" + asked + "\"");
  Until([] { return false; }, 0.5);  // drawn
  testsupport::Capture(question.xid, "names_save_question.png");
  Check(RunWhilePumping({"xdotool", "key", "Escape"},
                        [&] {
                          host::gtk::ShownDialog left;
                          return !ShownMessage(&left);
                        }),
        "Escape answers the question");
  second->SetDirty(false, true);

  // 4. Save As from the first window proposes the untitled name with the
  // native extension; the file typed there names the window at once.
  Check(RunWhilePumping({"xdotool", "windowactivate", "--sync", Xid(first)}, [&] { return Up(first); }),
        "the first window is active again");
  host::gtk::ShownDialog chooser;
  if (!Check(RunWhilePumping({"xdotool", "key", "shift+ctrl+s"}, [&] { return ShownSaveChooser(&chooser); }),
             "Shift+Ctrl+S shows the save chooser"))
    return;
  const std::string proposed = untitled + "." + extension;
  const bool proposes = Until([&] { return ShownSaveChooser(&chooser) && chooser.name == proposed; }, 5);
  Check(proposes, "Save As proposes \"" + chooser.name + "\", expected \"" + proposed + "\"");
  Until([] { return false; }, 0.5);  // drawn
  testsupport::Capture(chooser.xid, "names_save_as.png");
  const std::string fileName = "Rosette plate." + extension;
  const std::string path = (gDir->Path() / fileName).string();
  const bool saved = RunWhilePumping(
      {"sh", "-c",
       "xdotool key --clearmodifiers ctrl+a; sleep 0.2; xdotool type --delay 20 '" + path +
           "'; sleep 0.3; xdotool key Return"},
      [&] { return first->GetFile() != nullptr && !first->IsExportJobBusy(); }, 30);
  if (!Check(saved && std::filesystem::exists(path), "the document is saved as " + path)) return;
  named = Until([&] { return ServerTitle(first) == fileName; }, 5);
  Check(named, "the window is titled by the file: \"" + ServerTitle(first) + "\"");
  const std::vector<std::string> renamed = {fileName, secondName};
  const bool relisted = Until([&] { return WindowItems(first) == renamed; }, 5);
  Check(relisted, "the Window menu lists the file's name: " + Joined(WindowItems(first)));
  xCFStringHandler name;
  first->GetProposedFileName(&name);
  Check(name.GetCFString().ToUTF8() == fileName, "the questions and sheets name it by the file");
  testsupport::Capture(Host(first->GetWindow())->GetXWindowId(), "names_saved_window.png");
  gScriptEnded = true;
}

int RunProgram() {
  testsupport::TempDir dir;
  gDir = &dir;
  ProgramHooks hooks;
  hooks.beforeRun = [] {
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer* timer) {
      timer->Stop();
      Script();
      // The documents go without questions.
      for (XDoc* doc : Documents()) doc->SetDirty(false, true);
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string program = "spirelle";
  char* argv[] = {program.data(), nullptr};
  const int status = ProgramMain(1, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

TEST(NamesGui, DocumentsAreUntitledUntilSavedAndThenNamedByTheirFileInTitleMenuQuestionAndSaveAs) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) GTEST_SKIP() << "no display";
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(RunProgram()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
