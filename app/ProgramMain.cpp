#include "app/ProgramMain.h"

#include <cstdio>

#include "app/ProgramApp.h"
#include "host/Bundle.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSDocument.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"

int ProgramMain(int argc, char** argv, const ProgramHooks* hooks) {
  host::BundleInfo info;
  info.name = "Spirelle";
  info.version = SPIRELLE_VERSION;
  info.identifier = "com.morvanta.spirelle";
  info.author = "Morvanta";
  host::SetBundleInfo(info);

  host::gtk::GtkPlatform platform(true, &argc, &argv);
  if (!platform.HasDisplay())
    std::fprintf(stderr, "spirelle: no display could be opened; running without windows\n");
  host::InstallPlatform(&platform);
  // Views get their native views (drawing areas) through the bridge.
  InstallViewBridge();
  // Windows get their toplevels, documents their platform documents.
  InstallWindowBridge();
  InstallDocumentBridge();

  // The application object lives until the process ends.
  auto* app = new ProgramApp;
  if (hooks != nullptr && hooks->beforeRun) hooks->beforeRun();
  app->Run();
  app->ShutDown(false);
  InstallDocumentBridgeServices(nullptr);
  InstallWindowBridgeServices(nullptr);
  InstallViewBridgeServices(nullptr);
  host::InstallPlatform(nullptr);
  return 0;
}
