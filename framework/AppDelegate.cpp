/*
 * Passes the platform's callbacks on to gApplication and turns exceptions escaping from it into
 * error reports. Each callback first checks that an application exists, then does its work inside
 * Guarded, so after a reported exception it still returns its answer to the main loop.
 */
#include "framework/AppDelegate.h"

#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "framework/Application.h"

namespace {
// Exceptions must not cross the platform's main loop.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
    // With no application left there is nobody to report to, and the exception is dropped.
    if (gApplication != nullptr) {
      CException e = CurrentExceptionAsRecord();
      gApplication->ReportError(&e);
    }
  }
}
}  // namespace

int XNSMyApplicationDelegate::ShouldTerminate() {
  if (gApplication == nullptr) return kTerminateNow;
  int answer = kTerminateCancel;  // a failing quit procedure keeps the program running
  Guarded([&] {
    gApplication->PrepareTermination();
    int32_t r = gApplication->ProcessQuit(false);
    answer = r == kQuitCancel ? kTerminateCancel : r == kQuitLater ? kTerminateLater : kTerminateNow;
  });
  return answer;
}

void XNSMyApplicationDelegate::DidBecomeActive() {
  if (gApplication != nullptr) Guarded([] { gApplication->AppDidBecomeActive(); });
}

void XNSMyApplicationDelegate::DidResignActive() {
  if (gApplication != nullptr) Guarded([] { gApplication->AppDidResignActive(); });
}

void XNSMyApplicationDelegate::WillFinishLaunching() {
  if (gApplication != nullptr) Guarded([] { gApplication->WillFinishLaunching(); });
}

bool XNSMyApplicationDelegate::OpenFile(const std::string& path) {
  if (path.empty() || gApplication == nullptr) return false;
  Guarded([&] {
    CFileSystemObject file;
    // This return leaves only the lambda, so OpenFile still answers true for a path that cannot be
    // converted.
    if (file.SetFromPOSIXPath(path.c_str()) != kNoError) return;
    // Done before opening, because the same object goes to both OpenFile and AddRecentFile.
    if (file.IsAliasFile()) file.ResolveAlias();
    if (gApplication->OpenFile(&file, kOpenFileFromOutside, nullptr) == kOpenFileOpened)
      gApplication->AddRecentFile(&file, 1);
  });
  return true;
}
