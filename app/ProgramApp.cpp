#include "app/ProgramApp.h"

#include <cstdio>

#include "docwindow/DocWindowBuilder.h"
#include "document/Clipboard.h"
#include "document/Doc.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/EventTimer.h"
#include "inspector/ElemDialoging.h"
#include "inspector/PathPane.h"

SPIRELLE_REGISTER_CLASS(ProgramApp, CApplication)

ProgramApp::ProgramApp() {
  // The shell's defaults (page sizes, strokes, editors, openable types) and
  // its preferences are read here once the shell exists; colour management
  // follows the preferences (chosen profiles, rendering intent), so until
  // then it starts from the generic profiles.
  InitColorManagement();
  FinishStartUp();
}

ProgramApp::~ProgramApp() {
  delete gElementInspector;
  delete GetApplicationClipboard();
  SetApplicationClipboard(nullptr);
}

// The application clipboard is the framework's clipboard: one object over
// the desktop's clipboard, reached as gClipboard and as the documents'
// application clipboard.
void ProgramApp::MakeClipboard() {
  if (gClipboard != nullptr) return;
  auto* clipboard = new XClipboard();
  gClipboard = clipboard;
  SetApplicationClipboard(clipboard);
}

void ProgramApp::StartUp() {
  // The shell opens its floating helper, splash screen, inspector and tool
  // windows and starts its own timers here.
  StartTimers();
  // The element inspector (its window comes with its tabs) follows the
  // selection from the start.
  if (gElementInspector == nullptr) new XElemDialoging(this);
  // The path point editor's window, hidden until asked for.
  if (gPathDirector == nullptr) new XPathDirector(this);
  // The menus follow the chain of command twice a second (stopped while the
  // program is inactive, quiet while it is busy).
  if (CPtrArray<XEventTimer>* timers = GetEventTimers()) {
    auto* timer = new XEventTimer(true);
    timer->SetCallback(this, &CApplication::MenuUpdateTick, 0);
    timer->Install(1, 0.5, 0.5);
    timers->Append(timer);
  }
  // The program opens no files yet, so it starts with a new document.
  if (newDocumentAtStart) DoNew(0);
}

void ProgramApp::DoNew(int32_t) {
  // The shell's preferences ("%RememberWindowsSize:", "%RulerUnits:") and
  // its templates come later; a new document has the default page set-up.
  auto* document = new XDoc();
  try {
    docwindow::BuildDocumentWindow(document, docwindow::DocWindowOptions{}, nullptr, nullptr);
  } catch (...) {
    // The panes made stay with the window; the document goes with it.
    document->CloseDocument();
    throw;
  }
}

int32_t ProgramApp::OpenFile(CFileSystemObject* file, int32_t, void*) {
  if (file == nullptr) return 0;
  xCFStringHandler path;
  file->GetPOSIXPath(&path, false);
  std::fprintf(stderr, "spirelle: %s: cannot be opened yet: this version opens no documents\n",
               path.GetCFString().ToUTF8().c_str());
  return 0;
}
