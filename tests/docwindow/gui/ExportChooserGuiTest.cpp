// Export through the real program's chooser (the program opening a native
// file named on its command line, on a display with a window manager, driven
// by xdotool): Shift+Control+E, the File menu's Export key, opens the export
// chooser, whose formats accessory is drawn (the label's ink and the
// pop-up's face at the places its panes take, the strip around them bare);
// the pop-up shows the formats, one row of text each, and PDF picked there
// by the pixels of its row, with a name typed without an extension, is
// written as "first.pdf", which qpdf checks. A typed extension that names
// another format chooses it ("second.pdf" is a PDF whatever the pop-up
// shows); one that names none keeps the chosen format and takes its
// extension, and the replace question is asked of that name when a file
// has it. Every wait is for a condition with a deadline of seconds.
// Captures stay in the working folder. Skipped without a display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ProgramMain.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/DocumentText.h"
#include "docwindow/ExportAccessory.h"
#include "document/Doc.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/DocNavigation.h"
#include "framework/EventTimer.h"
#include "framework/PopupMenu.h"
#include "framework/ViewBridge.h"
#include "framework/Window.h"
#include "host/App.h"
#include "host/NativeView.h"
#include "host/PngImage.h"
#include "host/gtk/GtkWindow.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "tests/support/GuiWindow.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"
#include "widgets/PopupPanes.h"
#include "widgets/StringText.h"

namespace {

std::vector<std::string> gLog;
bool gFailed = false;
bool gScriptEnded = false;
std::string gDir;  // the document's folder, where the chooser opens
std::string gCaptures;  // the working folder the test started in
bool Check(bool ok, const std::string& what) {
  gLog.push_back((ok ? "ok: " : "FAILED: ") + what);
  if (!ok) gFailed = true;
  return ok;
}

bool Until(const std::function<bool()>& condition, double seconds = 30) {
  return testsupport::PumpUntil(*host::GetPlatform(), condition, seconds);
}

// Runs the command while the program handles its events, until it has ended
// and the condition holds; false after the deadline. The command's exit
// status goes to *status when asked.
bool RunWhilePumping(const std::vector<std::string>& args, const std::function<bool()>& condition,
                     double seconds = 20, int* status = nullptr) {
  const pid_t pid = testsupport::SpawnCommand(args);
  if (pid < 0) return false;
  bool ended = false;
  int exitStatus = -1;
  const bool ok = Until(
      [&] {
        if (!ended) {
          int s = 0;
          if (waitpid(pid, &s, WNOHANG) == pid) {
            ended = true;
            exitStatus = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
          }
        }
        return ended && condition();
      },
      seconds);
  if (!ended) {
    kill(pid, SIGTERM);
    int s = 0;
    waitpid(pid, &s, 0);
  }
  if (status != nullptr) *status = exitStatus;
  return ok;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

std::vector<std::string> VisibleWindows() {
  std::istringstream lines(Output("xdotool search --onlyvisible --pid " + std::to_string(getpid()) + " 2>/dev/null"));
  std::vector<std::string> ids;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) ids.push_back(line);
  return ids;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

host::gtk::GtkHostWindow* Host(CWindow* window) {
  return static_cast<host::gtk::GtkHostWindow*>(
      static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow());
}

XDoc* TheDocument() {
  CPtrArray<CDirector>* directors = gApplication->GetDirectorList();
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* doc = dynamic_cast<XDoc*>(directors->GetItem(i))) return doc;
  return nullptr;
}

// A page of 300 x 200 points with one black stroked circle of radius 40
// about the page's centre.
void WriteCircle(const std::string& path) {
  XDoc doc;
  doc.itsDocSetup->itsWidth = 300;
  doc.itsDocSetup->itsHeight = 200;
  doc.itsDocInfo.ShowPreview = 0;
  auto* layer = new XGodFather();
  layer->SetDocument(&doc);
  xCFStringHandler name;
  name.AppendCString("Circle");
  layer->SetLayerName(&name);
  layer->SetLayerVisible(1);
  layer->SetLayerEnabled(1);
  layer->SetLayerPreview(1);
  auto* base = new XBase();
  base->AttachToAncestor(layer, nullptr);
  base->SetType(kKindBaseCircle);
  base->Width = base->Height = 80;
  base->visible = 1;
  xPaintStyleObject& pen = *base->itsPaintStyle;
  pen.itsThickness = 2;
  pen.itsPaintType = kPaintStroke;
  xColorObj black;
  black.SetCMYK(0, nullptr, nullptr, 0, 0, 0, 1);
  pen.itsStrokePaint->SetColor(&black);
  doc.itsLayers->Append(layer);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  Check(WriteDocumentFile(&file, &doc, nullptr, 0, 0, true, nullptr) == kDocumentWritten, "the circle was saved");
}

// ---- The chooser and its accessory.

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct Chooser {
  CView* accessory = nullptr;
  XStringText* label = nullptr;
  XNoTitlePopupPane* popup = nullptr;
  ScreenRect strip;  // the accessory's native view on the screen

  // A pane's frame on the screen (the accessory's view coordinates are
  // y-down from its top left corner, as the screen's).
  ScreenRect OnScreen(CPane* pane) const {
    IntRect frame;
    pane->GetFrame(&frame);
    const IntRect w = pane->PaneToWindowRect(frame);
    return {strip.x + w.left, strip.y + w.top, w.right - w.left, w.bottom - w.top};
  }
};

// The chooser open now on the document, its accessory placed on the screen.
bool ChooserShown(XDoc* doc, Chooser* c) {
  if (doc->itsSavePanel == nullptr || doc->itsSavePanel->accessory == nullptr) return false;
  c->accessory = doc->itsSavePanel->accessory;
  c->popup = docwindow::GetExportFormatsPopup(c->accessory);
  c->label = nullptr;
  if (CPtrArray<CView>* views = c->accessory->GetSubviews())
    for (int32_t i = 1; i <= views->GetCount(); ++i)
      if (auto* label = dynamic_cast<XStringText*>(views->GetItem(i))) c->label = label;
  NativeViewBridge* native = c->accessory->GetOwnNSView();
  host::NativeView* view = native != nullptr ? native->GetHostView() : nullptr;
  host::Rect r;
  if (view == nullptr || !view->GetScreenRect(&r) || c->popup == nullptr || c->label == nullptr) return false;
  c->strip = {int(r.x), int(r.y), int(r.width), int(r.height)};
  return c->strip.width > 0 && c->strip.height > 0;
}

std::unique_ptr<host::RasterImage> CaptureScreen(const std::string& what) {
  const std::string path = gCaptures + "/export_chooser_" + what + ".png";
  const std::string command = "import -window root png:" + path + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return nullptr;
  return host::ReadPngFile(path);
}

int Difference(testsupport::Rgb a, testsupport::Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels of the rectangle that stand out from the colour by more than the
// tolerance.
int Marked(const host::RasterImage& image, const ScreenRect& r, testsupport::Rgb from, int tolerance) {
  int n = 0;
  for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, image.height); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, image.width); ++x)
      if (Difference(testsupport::PixelAt(image, x, y), from) > tolerance) ++n;
  return n;
}

// What the accessory shows in the capture: the strip's own colour (sampled
// beside the label, where no pane lies), the label's ink and the pop-up's
// marks (its face and bevel, its title).
struct AccessoryProbe {
  testsupport::Rgb bare{};
  int labelInk = 0, popupMarks = 0, gapMarks = 0;
  bool Drawn() const { return labelInk >= 20 && popupMarks >= 200 && gapMarks == 0; }
  std::string Describe() const {
    return "label ink " + std::to_string(labelInk) + ", pop-up marks " + std::to_string(popupMarks) +
           ", marks between them " + std::to_string(gapMarks);
  }
};

AccessoryProbe Probe(const host::RasterImage& shot, const Chooser& c) {
  AccessoryProbe p;
  const ScreenRect label = c.OnScreen(c.label), popup = c.OnScreen(c.popup);
  // The strip to the label's left holds no pane.
  const ScreenRect left{c.strip.x + 2, label.y, label.x - c.strip.x - 4, label.height};
  p.bare = testsupport::PixelAt(shot, left.x + left.width / 2, left.y + left.height / 2);
  p.gapMarks = Marked(shot, left, p.bare, 24);
  // Text is dark on the bare strip.
  p.labelInk = Marked(shot, label, p.bare, 96);
  p.popupMarks = Marked(shot, popup, p.bare, 16);
  return p;
}

// ---- The script.

std::string Xid(XDoc* doc) { return std::to_string(Host(doc->GetWindow())->GetXWindowId()); }

// Opens the export chooser with the File menu's key (the menus follow the
// document's state twice a second, so a key that came before the item was
// enabled is pressed again).
bool OpenChooser(XDoc* doc, Chooser* c) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (RunWhilePumping({"xdotool", "windowactivate", "--sync", Xid(doc), "key", "--clearmodifiers", "shift+ctrl+e"},
                        [&] { return ChooserShown(doc, c); }, 6))
      return true;
  }
  return false;
}

// The capture once the accessory shows what is asked (captured again until
// then, within the deadline); the last one.
std::unique_ptr<host::RasterImage> CaptureWhen(const std::string& what,
                                               const std::function<bool(const host::RasterImage&)>& shows,
                                               double seconds = 15) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
  std::unique_ptr<host::RasterImage> shot;
  do {
    for (int i = 0; i < 50; ++i) host::GetPlatform()->DispatchPending();
    shot = CaptureScreen(what);
    if (shot != nullptr && shows(*shot)) break;
  } while (std::chrono::steady_clock::now() < deadline);
  return shot;
}

// ---- Picking a format in the pop-up's menu by its pixels.

// The menu runs a loop of its own, which the script (a timer of the
// program) cannot pump: a thread beside it finds the menu's window, reads
// the rows of text in its capture and clicks the asked one (or Escape when
// it cannot, so that the loop ends).
struct MenuPick {
  std::atomic<bool> done{false};
  int rows = 0;        // rows of text the menu showed
  bool clicked = false;
  std::string note;
};

// The rows of dark text (runs of lines holding ink, at least five bare
// lines apart: the strokes of a letter may leave thinner gaps), as pairs of
// first and last line.
std::vector<std::pair<int, int>> TextRows(const host::RasterImage& image) {
  std::vector<std::pair<int, int>> rows;
  int bare = 99;
  for (int y = 0; y < image.height; ++y) {
    bool ink = false;
    for (int x = 0; x < image.width && !ink; ++x) {
      const testsupport::Rgb c = testsupport::PixelAt(image, x, y);
      ink = std::max({c.r, c.g, c.b}) < 140;
    }
    if (ink) {
      if (bare >= 5 || rows.empty())
        rows.emplace_back(y, y);
      else
        rows.back().second = y;
      bare = 0;
    } else {
      ++bare;
    }
  }
  return rows;
}

// A window's place on the screen.
ScreenRect WindowGeometry(const std::string& id) {
  ScreenRect r;
  std::istringstream geometry(Output("xdotool getwindowgeometry --shell " + id + " 2>/dev/null"));
  for (std::string line; std::getline(geometry, line);) {
    if (line.rfind("X=", 0) == 0) r.x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) r.y = std::atoi(line.c_str() + 2);
    if (line.rfind("WIDTH=", 0) == 0) r.width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) r.height = std::atoi(line.c_str() + 7);
  }
  return r;
}

// A new window of the program's that is a menu by its kind (the floating
// helper's window may come up over the pop-up too).
std::string MenuWindow(const std::vector<std::string>& before) {
  for (const std::string& id : VisibleWindows()) {
    if (std::find(before.begin(), before.end(), id) != before.end()) continue;
    if (Output("xprop -id " + id + " _NET_WM_WINDOW_TYPE 2>/dev/null").find("MENU") != std::string::npos) return id;
  }
  return {};
}

void PickRow(int row, std::vector<std::string> before, MenuPick* pick) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  auto give_up = [pick](const std::string& why) {
    pick->note = why;
    std::system("xdotool key Escape");
    pick->done = true;
  };
  std::string menu;
  while (menu.empty() && std::chrono::steady_clock::now() < deadline) {
    menu = MenuWindow(before);
    if (menu.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (menu.empty()) return give_up("no menu window appeared");
  const ScreenRect where = WindowGeometry(menu);
  // The pointer off the menu, so that no row is highlighted; captured until
  // the rows are steady (the menu may still be drawing).
  std::system(("xdotool mousemove " + std::to_string(where.x + where.width + 40) + " " +
               std::to_string(where.y + where.height / 2))
                  .c_str());
  std::vector<std::pair<int, int>> rows, last;
  const std::string shotPath = gCaptures + "/export_chooser_menu.png";
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::system(("import -window " + menu + " 'png:" + shotPath + "' 2>/dev/null").c_str()) == 0)
      if (auto shot = host::ReadPngFile(shotPath)) rows = TextRows(*shot);
    if (!rows.empty() && rows == last) break;
    last = rows;
  }
  pick->rows = int(rows.size());
  if (row < 1 || row > int(rows.size())) return give_up("the menu shows " + std::to_string(rows.size()) + " rows");
  const int at = where.y + (rows[size_t(row - 1)].first + rows[size_t(row - 1)].second) / 2;
  pick->clicked = std::system(("xdotool mousemove " + std::to_string(where.x + where.width / 2) + " " +
                               std::to_string(at) + " sleep 0.1 click 1")
                                  .c_str()) == 0;
  pick->done = true;
}

// ---- The files written.

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The first bytes each format's file begins with, from the formats' own
// definitions.
bool LooksLike(int32_t format, const std::string& bytes) {
  switch (format) {
    case 0: return StartsWith(bytes, "%!PS-Adobe");
    case 1: return StartsWith(bytes, "%PDF-");
    case 2: return StartsWith(bytes, std::string("II*\0", 4)) || StartsWith(bytes, std::string("MM\0*", 4));
    case 3: return StartsWith(bytes, "\xFF\xD8\xFF");
    case 4: return StartsWith(bytes, std::string("\0\0\0\x0CjP  \r\n\x87\n", 12));
    case 5: return StartsWith(bytes, "\x89PNG\r\n\x1A\n");
    case 6: return StartsWith(bytes, "BM");
  }
  return false;
}

std::string ExtensionOf(int32_t format) {
  xCFStringHandler text;
  text.SetResString(kExtensionsList, kExportFormats[format].extensionItem);
  return text.GetCFString().ToUTF8();
}

// Return in the chooser, and the export of the name to its end.
bool Exported(XDoc* doc, const std::filesystem::path& written, const std::string& extraKeys = "") {
  std::vector<std::string> keys = {"sh", "-c", "xdotool key --clearmodifiers Return" + extraKeys};
  int status = -1;
  const bool ended = RunWhilePumping(keys, [&] {
    return doc->itsSavePanel == nullptr && !doc->IsExportJobBusy() && std::filesystem::exists(written);
  }, 60, &status);
  return ended && status == 0;
}

// ---- The script.

void ExportScript() {
  XDoc* doc = nullptr;
  if (!Check(Until([&] {
               doc = TheDocument();
               return doc != nullptr && doc->GetWindow() != nullptr && Host(doc->GetWindow())->IsMapped() &&
                      !doc->IsRecalcJobBusy() && !doc->IsCanvasJobBusy();
             }, 60),
             "the document's window opened"))
    return;
  doc->GetWindow()->Select();
  const std::filesystem::path dir = gDir;

  // The chooser of the File menu's key, its accessory drawn.
  Chooser c;
  if (!Check(OpenChooser(doc, &c), "Shift+Control+E opened the export chooser with its accessory")) return;
  auto opened = CaptureWhen("opened", [&](const host::RasterImage& i) { return Probe(i, c).Drawn(); });
  if (!Check(opened != nullptr, "captured the chooser")) return;
  const AccessoryProbe drawn = Probe(*opened, c);
  if (!Check(drawn.Drawn(), "the accessory is drawn: " + drawn.Describe())) return;
  const int32_t first = doc->itsExportFormat;
  Check(first != 1, "the chooser did not open at PDF (format " + std::to_string(first) + ")");

  // A name typed without an extension; PDF picked in the pop-up by its row.
  int status = -1;
  RunWhilePumping({"xdotool", "key", "--clearmodifiers", "ctrl+a", "type", "first"}, [] { return true; }, 20,
                  &status);
  Check(status == 0, "typed the name");
  const ScreenRect popup = c.OnScreen(c.popup);
  MenuPick pick;
  const std::vector<std::string> before = VisibleWindows();
  std::thread picker(PickRow, 2, before, &pick);
  RunWhilePumping({"xdotool", "mousemove", std::to_string(popup.x + popup.width / 2),
                   std::to_string(popup.y + popup.height / 2), "click", "1"},
                  [&] { return pick.done.load(); }, 40);
  picker.join();
  CPopupMenu* menu = c.popup->GetMenu();
  Check(menu != nullptr && pick.rows == menu->CountItems() && pick.rows == kExportFormatCount,
        "the pop-up's menu shows a row for each of the " + std::to_string(kExportFormatCount) + " formats (" +
            std::to_string(pick.rows) + " rows) " + pick.note);
  if (!Check(pick.clicked && Until([&] { return doc->itsExportFormat == 1; }, 10),
             "the second row chose PDF (format " + std::to_string(doc->itsExportFormat) + ")"))
    return;
  // The pop-up's title is drawn again: its pixels change from the first
  // capture's.
  auto changed = [&](const host::RasterImage& i) {
    int differ = 0;
    for (int y = popup.y; y < popup.y + popup.height; ++y)
      for (int x = popup.x; x < popup.x + popup.width; ++x)
        if (Difference(testsupport::PixelAt(i, x, y), testsupport::PixelAt(*opened, x, y)) > 60) ++differ;
    return differ >= 20;
  };
  auto picked = CaptureWhen("pdf_picked", [&](const host::RasterImage& i) { return Probe(i, c).Drawn() && changed(i); });
  Check(picked != nullptr && Probe(*picked, c).Drawn() && changed(*picked), "the pop-up shows the new format");

  // Return: the name takes the chosen format's extension; qpdf checks it.
  const auto firstPdf = dir / "first.pdf";
  if (!Check(Exported(doc, firstPdf), "Return exported first.pdf")) return;
  Check(!std::filesystem::exists(dir / "first"), "no file of the name without its extension");
  Check(std::system(("qpdf --check '" + firstPdf.string() + "' >/dev/null 2>&1").c_str()) == 0,
        "qpdf --check passes first.pdf");

  // A typed extension that names a format chooses it, whatever the pop-up
  // shows: the chooser opens at the format remembered (or the first), and
  // the name names another.
  if (!Check(OpenChooser(doc, &c), "the chooser opened again")) return;
  const int32_t shown = doc->itsExportFormat;
  const int32_t named = shown == 1 ? 2 : 1;
  const std::string second = "second." + ExtensionOf(named);
  RunWhilePumping({"xdotool", "key", "--clearmodifiers", "ctrl+a", "type", second}, [] { return true; }, 20, &status);
  if (!Check(Exported(doc, dir / second), "Return exported " + second)) return;
  Check(LooksLike(named, ReadAll(dir / second)), second + " is written in the format its extension names");
  if (named == 1)
    Check(std::system(("qpdf --check '" + (dir / second).string() + "' >/dev/null 2>&1").c_str()) == 0,
          "qpdf --check passes " + second);

  // An extension that names no format keeps the chosen one and takes its
  // extension; a file of that name is asked about before it is replaced.
  if (!Check(OpenChooser(doc, &c), "the chooser opened a third time")) return;
  const int32_t kept = doc->itsExportFormat;
  const auto third = dir / ("third.txt." + ExtensionOf(kept));
  RunWhilePumping({"xdotool", "key", "--clearmodifiers", "ctrl+a", "type", "third.txt"}, [] { return true; }, 20,
                  &status);
  // Made once the name is typed, so that the name field has not offered to
  // complete it.
  std::ofstream(third) << "the previous contents";
  const int windows = int(VisibleWindows().size());
  // The question is a window more; Return in it replaces the file.
  const std::string question = "; for i in $(seq 300); do [ $(xdotool search --onlyvisible --pid " +
                               std::to_string(getpid()) + " 2>/dev/null | wc -l) -gt " + std::to_string(windows) +
                               " ] && exec xdotool key --clearmodifiers Return; sleep 0.05; done; exit 1";
  if (!Check(Exported(doc, third, question) && ReadAll(third).find("previous") == std::string::npos,
             "Return asked about replacing " + third.filename().string() + " and replaced it"))
    return;
  Check(!std::filesystem::exists(dir / "third.txt"), "no file of the name as typed");
  Check(LooksLike(kept, ReadAll(third)), third.filename().string() + " is written in the chosen format");
  gScriptEnded = true;
}

int RunProgram(const std::string& dir) {
  gDir = dir;
  gCaptures = std::filesystem::current_path().string();
  // The chooser opens in the working folder.
  std::filesystem::current_path(dir);
  const std::string path = dir + "/circle.spirelle";
  ProgramHooks hooks;
  hooks.beforeRun = [&] {
    WriteCircle(path);
    auto* once = new XEventTimer(false);
    once->SetCallback(nullptr, [](void*, int32_t, XEventTimer*) {
      ExportScript();
      host::StopMainLoop();
    }, 0);
    once->Install(0, 0.1, -1);
    gApplication->GetEventTimers()->Append(once);
  };
  std::string name = "spirelle", file = path;
  char* argv[] = {name.data(), file.data(), nullptr};
  const int status = ProgramMain(2, argv, &hooks);
  Check(status == 0, "program status");
  Check(gScriptEnded, "the script ran to its end");
  for (const std::string& line : gLog) std::fprintf(stderr, "%s\n", line.c_str());
  return gFailed ? 1 : 0;
}

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == 0) return false;
  setenv("LSAN_OPTIONS", testsupport::kLeakSanitizerOptions, 0);
  setenv("NO_AT_BRIDGE", "1", 0);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  return true;
}

TEST(ExportChooserGui, TheFormatsAccessoryIsDrawnAndAPickedOrTypedFormatIsTheOneWritten) {
  if (!HaveDisplay()) GTEST_SKIP() << "no display";
  testsupport::TempDir dir;
  EXPECT_EXIT(std::exit(RunProgram(dir.Path().string())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
