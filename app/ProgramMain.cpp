#include "app/ProgramMain.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/XApp.h"
#include "canvas/Canvas.h"
#include "docwindow/DocWindowSides.h"
#include "framework/AboutBoxHook.h"
#include "foundation/PtrArray.h"
#include "framework/Document.h"
#include "framework/EventTimer.h"
#include "host/App.h"
#include "output/ExportDispatch.h"
#include "host/Bundle.h"
#include "host/Launch.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/NavDelegate.h"
#include "platform/XNSDocument.h"
#include "platform/Cursors.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "widgets/AboutBox.h"
#include "widgets/Appearance.h"

namespace {

constexpr const char* kProgramName = "spirelle";

bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
        std::strcmp(argv[i], "--version") == 0)
      return true;
  }
  return false;
}

struct HandedFiles {
  std::vector<std::string> paths;
};

std::vector<std::string> AbsolutePaths(const std::vector<std::string>& files) {
  std::vector<std::string> paths;
  std::string here;
  if (char* cwd = ::getcwd(nullptr, 0)) {
    here = cwd;
    std::free(cwd);
  }
  for (const std::string& file : files) {
    if (file.empty()) continue;
    paths.push_back(file[0] == '/' || here.empty() ? file : here + "/" + file);
  }
  return paths;
}

void HandOverFiles(void* data, int32_t, XEventTimer* timer) {
  timer->Stop();
  auto* handed = static_cast<HandedFiles*>(data);
  std::vector<std::string> paths = std::move(handed->paths);
  handed->paths.clear();
  for (const std::string& path : paths) {
    // The application answers a missing file with nothing; the command line
    // names it.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      std::fprintf(stderr, "%s: %s: no such file\n", kProgramName, path.c_str());
      continue;
    }
    if (host::AppDelegate* delegate = host::GetAppDelegate()) delegate->OpenFile(path);
  }
  // When none of them opened, the start-up timer makes a new document.
}

void WaitForDocumentJobs() {
  CPtrArray<CDirector>* directors = gApplication != nullptr ? gApplication->GetDirectorList() : nullptr;
  for (int32_t i = 1; directors != nullptr && i <= directors->GetCount(); ++i)
    if (auto* document = dynamic_cast<CDocument*>(directors->GetItem(i)); document != nullptr) document->WaitUntilIdle();
}

int Report(const ProgramArguments& arguments) {
  for (const std::string& line : arguments.messages) std::fprintf(stderr, "%s\n", line.c_str());
  return arguments.status;
}

}  // namespace

ProgramArguments ReadProgramArguments(int argc, char** argv) {
  ProgramArguments answer;
  const std::string name = kProgramName;
  bool options = true;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "--help" || argument == "-h")) {
      return {{"usage: " + name + " [--help] [--version] [file...]"}, false, 0};
    } else if (options && argument == "--version") {
      return {{name + " " + SPIRELLE_VERSION}, false, 0};
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      answer.messages.push_back(name + ": unknown option " + argument + " ignored (see --help)");
    } else {
      answer.files.push_back(argument);
    }
  }
  return answer;
}

int ProgramMain(int argc, char** argv, const ProgramHooks* hooks) {
  // Help and the version are answered before any display is looked for.
  if (AsksForHelpOrVersion(argc, argv)) {
    const ProgramArguments arguments = ReadProgramArguments(argc, argv);
    if (!arguments.run) return Report(arguments);
  }

  host::BundleInfo info;
  info.name = "Spirelle";
  info.version = SPIRELLE_VERSION;
  info.identifier = "com.morvanta.spirelle";
  info.author = "Morvanta";
  host::SetBundleInfo(info);

  // The toolkit takes its own options (--display and the like) out of the
  // arguments here; what remains is ours.
  host::gtk::GtkPlatform platform(true, &argc, &argv);
  const ProgramArguments arguments = ReadProgramArguments(argc, argv);
  Report(arguments);
  if (!arguments.run) return arguments.status;
  if (!platform.HasDisplay())
    std::fprintf(stderr, "%s: no display could be opened; running without windows\n", kProgramName);
  host::InstallPlatform(&platform);
  // Views get their native views (drawing areas) through the bridge.
  InstallViewBridge();
  InstallCursorBridge();
  // Panes and widgets take their colours from the appearance module.
  InstallAppearanceModule();
  // The about command shows the widgets' about box.
  InstallAboutBox();
  // Windows get their toplevels, documents their platform documents.
  InstallWindowBridge();
  InstallDocumentBridge();
  // Documents draw through the canvas.
  InstallCanvasServices();
  // Documents are saved, reverted, duplicated and exported through the
  // native file and the export writers.
  InstallDocumentExport();
  // The document's controls and canvas answer through its window's panes.
  docwindow::InstallDocumentWindowSides();
  // Questions and file choosers hang on the windows as sheets.
  InstallNavDelegate();

  // The application object lives until the process ends.
  auto* app = new XApp;
  if (hooks != nullptr) {
    if (!hooks->newDocumentAtStart) app->GetSettings().showNewDocWindow = 0;
    app->SetNewDocumentDialogOn(hooks->newDocumentDialog);
    app->SetSplashMayComeToFront(hooks->splashMayComeToFront);
    if (!hooks->desktopOpensFiles) host::SetFileOpener([](const std::string&, const std::string&) { return 0; });
  }
  if (hooks != nullptr && hooks->beforeRun) hooks->beforeRun();
  // The documents of the command line are handed over at the loop's first
  // turn, once the program has started up and before its start-up timer
  // (half a second later) looks whether anything is open.
  HandedFiles handed{AbsolutePaths(arguments.files)};
  XEventTimer handOver(false);
  if (!handed.paths.empty()) {
    handOver.SetCallback(&handed, &HandOverFiles, 0);
    handOver.Install(0, 0, -1);
  }
  app->Run();
  handOver.Remove();
  // Documents still open at the end may have background jobs running on the
  // worker pool; they draw through services whose objects are destroyed with
  // the process, so every job ends before the program does.
  WaitForDocumentJobs();
  app->ShutDown(false);
  UninstallNavDelegate();
  InstallAppearanceServices(nullptr);
  InstallAboutBoxCommand(nullptr);
  InstallDocumentBridgeServices(nullptr);
  InstallWindowBridgeServices(nullptr);
  InstallViewBridgeServices(nullptr);
  host::InstallPlatform(nullptr);
  return 0;
}
