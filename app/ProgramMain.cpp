#include "app/ProgramMain.h"

#include <cstdio>

#include "app/ProgramApp.h"
#include "host/Bundle.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/XNSView.h"
#include "widgets/Appearance.h"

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
  // Panes and widgets take their colours from the appearance module.
  InstallAppearanceModule();

  // The application object lives until the process ends.
  auto* app = new ProgramApp;
  app->InitBackgroundKinds();
  if (hooks != nullptr && hooks->beforeRun) hooks->beforeRun();
  app->Run();
  app->ShutDown(false);
  InstallAppearanceServices(nullptr);
  InstallViewBridgeServices(nullptr);
  host::InstallPlatform(nullptr);
  return 0;
}
