// The menu update of a bar of 10 menus of 30 items (every mark reset by the
// update modes, the chain enabling and checking half of the commands, the
// marks applied and the GTK items following through the model's observers)
// beside setting the same sensitivity and check states on the same GTK items
// directly. Needs a display (run under xvfb-run); skipped without one.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Bureaucrat.h"
#include "framework/MacMenu.h"
#include "host/Platform.h"
#include "host/ResourcesDir.h"
#include "host/gtk/GtkMenus.h"
#include "host/gtk/GtkPlatform.h"

namespace {

constexpr int kMenus = 10;
constexpr int kItems = 30;

host::gtk::GtkPlatform* Platform() {
  static host::gtk::GtkPlatform* platform = [] {
    setenv("NO_AT_BRIDGE", "1", 1);
    auto* p = new host::gtk::GtkPlatform(std::getenv("DISPLAY") != nullptr);
    if (p->HasDisplay()) host::InstallPlatform(p);
    return p;
  }();
  return platform;
}

// The bar's description in a resources folder of the bench's own.
void WriteDescription(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "strings");
  std::ofstream out(dir / "strings" / "Menus.strings");
  out << "{0-items} = " << kMenus << "\n";
  for (int m = 1; m <= kMenus; ++m) {
    out << "{0-" << m << "} = " << m << "\n";
    out << "{" << m << "-items} = " << kItems << "\n{" << m << "-title} = Menu " << m << "\n";
    for (int k = 1; k <= kItems; ++k) out << "{" << m << "-" << k << "} = Item " << k << "#" << (m * 100 + k) << "\n";
  }
}

// Enables the commands of one parity and checks every third.
class PatternTarget : public CBureaucrat {
 public:
  PatternTarget() : CBureaucrat(nullptr) {}
  int phase = 0;
  void UpdateMenus() override {
    for (int m = 1; m <= kMenus; ++m)
      for (int k = 1; k <= kItems; ++k) {
        const int c = m * 100 + k;
        if ((c + phase) % 2 == 0) gBartender->EnableCommand(c);
        if ((c + phase) % 3 == 0) gBartender->SetCommandChecked(c, true);
      }
  }
};

struct GtkItem {
  GtkWidget* item;
  GtkWidget* check;
  int command;
};

// The rendered items of the bar, with their check labels.
std::vector<GtkItem> ItemsOf(GtkWidget* bar) {
  std::vector<GtkItem> items;
  GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
  int m = 0;
  for (GList* t = tops; t != nullptr; t = t->next) {
    ++m;
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
    if (menu == nullptr) continue;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    int k = 0;
    for (GList* c = children; c != nullptr; c = c->next) {
      ++k;
      GtkWidget* box = gtk_bin_get_child(GTK_BIN(c->data));
      GList* parts = gtk_container_get_children(GTK_CONTAINER(box));
      items.push_back({GTK_WIDGET(c->data), GTK_WIDGET(parts->data), m * 100 + k});
      g_list_free(parts);
    }
    g_list_free(children);
  }
  g_list_free(tops);
  return items;
}

void BM_UpdateMenuBarBesideGtk(benchmark::State& state) {
  host::gtk::GtkPlatform* platform = Platform();
  if (!platform->HasDisplay()) {
    state.SkipWithError("no display");
    return;
  }
  const std::filesystem::path dir = std::filesystem::path(benchsupport::TempPath("menus")).replace_extension("");
  WriteDescription(dir);
  host::SetMainBundleDir(dir.string());
  gBartender = new CBartender;
  gBartender->BuildMenuBar(0);
  GtkWidget* bar = host::gtk::NewMainMenuBar();
  g_object_ref_sink(bar);
  PatternTarget target;
  gCommandTarget = &target;
  std::vector<GtkItem> items = ItemsOf(bar);
  if (items.size() != size_t(kMenus * kItems)) {
    state.SkipWithError("the bar was not rendered");
    return;
  }

  int phase = 0;
  const double ratio = benchsupport::MedianRatio(
      state,
      [&] {
        target.phase = ++phase;
        gBartender->UpdateMenuBar();
      },
      [&] {
        ++phase;
        for (const GtkItem& i : items) {
          gtk_widget_set_sensitive(i.item, (i.command + phase) % 2 == 0);
          gtk_label_set_text(GTK_LABEL(i.check), (i.command + phase) % 3 == 0 ? "\u2713" : "");
        }
      });
  state.counters["ratio"] = ratio;
  state.SetItemsProcessed(state.iterations() * kMenus * kItems);

  gCommandTarget = nullptr;
  gtk_widget_destroy(bar);
  g_object_unref(bar);
  delete gBartender;
  gBartender = nullptr;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_UpdateMenuBarBesideGtk)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
