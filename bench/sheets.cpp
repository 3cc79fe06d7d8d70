// 100 save-changes alerts shown as sheets on a document window through the
// navigation mix-in (its texts, the presenter, the GtkMessageDialog made
// transient and modal to the window, the answer through the hooks and the
// end of the sheet) beside the same GtkMessageDialog made, shown and
// answered directly. Each dialog is answered as soon as it is found among
// the toplevels, the same way on both sides. Needs a display (run under
// xvfb-run); skipped without one.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>

#include "framework/Application.h"
#include "framework/Director.h"
#include "framework/DocNavigation.h"
#include "framework/Window.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"
#include "platform/NavDelegate.h"
#include "platform/XNSView.h"
#include "platform/XNSWindow.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kSheets = 100;

host::gtk::GtkPlatform* Platform() {
  static host::gtk::GtkPlatform* platform = [] {
    setenv("NO_AT_BRIDGE", "1", 1);
    auto* p = new host::gtk::GtkPlatform(std::getenv("DISPLAY") != nullptr);
    if (p->HasDisplay()) {
      host::InstallPlatform(p);
      InstallViewBridge();
      InstallWindowBridge();
      InstallNavDelegate();
    }
    return p;
  }();
  return platform;
}

class BenchDirector : public CDirector {
 public:
  BenchDirector() : CDirector(nullptr, false) {}
};

class Owner : public XDocNavigation {
 public:
  void GetProposedFileName(xCFStringHandler* name) override { name->AppendCString("Plate"); }
  CWindow* GetSheetParentWindow(int32_t, int32_t) override { return window; }
  void SaveChangesAnswered(int32_t) override { ++answers; }
  CWindow* window = nullptr;
  int answers = 0;
};

// The message dialog shown now, answered with the first button.
bool AnswerShownDialog() {
  GList* toplevels = gtk_window_list_toplevels();
  bool answered = false;
  for (GList* item = toplevels; item != nullptr && !answered; item = item->next) {
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      gtk_dialog_response(GTK_DIALOG(item->data), 1);
      answered = true;
    }
  }
  g_list_free(toplevels);
  return answered;
}

void AnswerWhenShown() {
  while (!AnswerShownDialog()) g_main_context_iteration(nullptr, TRUE);
}

void OnDirectResponse(GtkDialog* dialog, int, gpointer answered) {
  ++*static_cast<int*>(answered);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void BM_AlertSheets(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  CApplication app;
  BenchDirector director;
  auto* window = new CWindow(IntRect{0, 0, 400, 500}, 1, false, 0, false, &director, 31);
  window->Select();
  platform->DispatchPending();
  GtkWindow* parent = GTK_WINDOW(static_cast<XNSWindow*>(window->GetNSWindowBridge())->GetHostWindow()->Handle());
  Owner owner;
  owner.window = window;

  auto ours = [&] {
    for (int i = 0; i < kSheets; ++i) {
      if (RunSaveChangesAlert(&owner, false, kNavKindDocumentWithFile, 1) != kNavResultSheet) std::abort();
      AnswerWhenShown();
      while (owner.itsSheetNesting != 0) g_main_context_iteration(nullptr, TRUE);
    }
  };
  auto anchor = [&] {
    for (int i = 0; i < kSheets; ++i) {
      GtkWidget* dialog =
          gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                 GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s",
                                 "Do you want to save the changes made to the document “Plate”?");
      gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                               "Your changes will be lost if you don’t save them.");
      gtk_dialog_add_button(GTK_DIALOG(dialog), "Don’t Save", 3);
      gtk_dialog_add_button(GTK_DIALOG(dialog), "Cancel", 2);
      gtk_dialog_add_button(GTK_DIALOG(dialog), "Save", 1);
      gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
      int answered = 0;
      g_signal_connect(dialog, "response", G_CALLBACK(OnDirectResponse), &answered);
      gtk_window_present(GTK_WINDOW(dialog));
      AnswerWhenShown();
      while (answered == 0) g_main_context_iteration(nullptr, TRUE);
    }
  };
  state.counters["ratio"] = benchsupport::MedianRatio(state, ours, anchor);
  delete window;
  platform->DispatchPending();
}
BENCHMARK(BM_AlertSheets)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
