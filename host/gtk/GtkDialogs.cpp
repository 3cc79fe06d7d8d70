// The file choosers and the alert sheets of the gtk backend.
#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "host/gtk/GtkPlatform.h"

namespace host::gtk {

namespace {

// GTK reads a single underscore in a button label as the mark of a mnemonic and a doubled one as a
// plain underscore, so "a_b" is passed as "a__b" and shows as "a_b".
std::string Mnemonic(const std::string& title) {
  std::string out;
  for (char c : title) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

// GTK takes a null parent for a dialog that belongs to no window.
GtkWindow* ParentOf(HostWindow* parent) {
  return parent != nullptr ? GTK_WINDOW(parent->Handle()) : nullptr;
}

// A dialog that answers from its response signal (a sheet) keeps its
// answer here until then.
struct FileSheet {
  // Moved out of the record before the record is deleted, then called at most once.
  FileDialogDone done;
  std::function<bool(const std::string& name)> accepting;
  GtkWidget* accessory = nullptr;  // the native view shown, taken out before the dialog goes
  // The box that holds the accessory; FinishFileDialog takes the accessory out of it again.
  GtkWidget* accessoryBox = nullptr;
  GtkWidget* accessoryFocus = nullptr;  // the view's own widget, which could take the keyboard
  bool accessoryCouldFocus = false;
};

// The alert's counterpart of FileSheet. The number of buttons is kept because the response handler
// has to tell a button's response from GTK's own codes.
struct AlertSheet {
  AlertDone done;
  int buttons = 0;
};

// The chosen files as local paths; a location that is not a local file is
// left out (never fetched).
FileDialogAnswer AnswerOf(GtkWidget* dialog, int response) {
  FileDialogAnswer answer;
  // A cancelled or closed dialog gives the default answer, without paths.
  if (response != GTK_RESPONSE_ACCEPT) return answer;
  GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
  for (GSList* item = files; item != nullptr; item = item->next) {
    auto* file = static_cast<GFile*>(item->data);
    if (g_file_is_native(file)) {
      if (char* path = g_file_get_path(file)) {
        answer.paths.emplace_back(path);
        g_free(path);
      }
    }
  }
  // Both the list and the references to its files belong to the caller, so they are released
  // together.
  g_slist_free_full(files, g_object_unref);
  // An acceptance that yields no local path counts as code 0, not 1: choosing one remote file
  // gives 0, choosing a remote and a local one gives 1 with a single path.
  answer.code = answer.paths.empty() ? 0 : 1;
  return answer;
}

// destroying: the dialog is going already with its parent window: its
// record is freed and nobody is answered (the window the answer would
// reactivate is being deleted).
void FinishFileDialog(GtkWidget* dialog, FileSheet* sheet, int response, bool destroying = false) {
  // Must come first: gtk_widget_destroy below emits "destroy", which would otherwise enter
  // OnFileDestroy with a record that is already deleted.
  g_signal_handlers_disconnect_by_data(dialog, sheet);
  FileDialogAnswer answer = destroying ? FileDialogAnswer{} : AnswerOf(dialog, response);
  // Destroying the dialog destroys the widgets still inside it, and the accessory belongs to a
  // NativeView that may outlive it. It is therefore taken out first, and its ability to take the
  // focus is put back as it was.
  if (sheet->accessory != nullptr && sheet->accessoryBox != nullptr) {
    gtk_container_remove(GTK_CONTAINER(sheet->accessoryBox), sheet->accessory);
    gtk_widget_set_can_focus(sheet->accessoryFocus, sheet->accessoryCouldFocus);
  }
  // The callback is saved before its record goes and called last, when the dialog has gone too, so
  // that it may open another dialog itself.
  FileDialogDone done = std::move(sheet->done);
  delete sheet;
  if (destroying) return;
  gtk_widget_destroy(dialog);
  if (done) done(answer);
}

// The extensions a chooser allows now, kept on the dialog for a later
// change of type.
constexpr const char* kTypesKey = "spirelle-file-types";

// The pointer is borrowed from the dialog and dies at the next KeepTypes on it; null means that no
// types were kept.
const std::vector<std::string>* KeptTypes(GtkWidget* dialog) {
  return static_cast<const std::vector<std::string>*>(g_object_get_data(G_OBJECT(dialog), kTypesKey));
}

// Accepts the dialog again from the main loop, unless it has gone by then.
void AcceptAgain(GtkWidget* dialog) {
  // A small heap cell holds the dialog's address. As a weak pointer it is set to null by GObject
  // when the dialog goes, which is how the idle callback learns that there is nothing left to
  // accept.
  auto** again = new GtkWidget*(dialog);
  g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(again));
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto** again = static_cast<GtkWidget**>(data);
        if (*again != nullptr) {
          // The cell is about to be deleted; a weak pointer still registered would make GObject
          // write into freed memory later.
          g_object_remove_weak_pointer(G_OBJECT(*again), reinterpret_cast<gpointer*>(again));
          gtk_dialog_response(GTK_DIALOG(*again), GTK_RESPONSE_ACCEPT);
        }
        delete again;
        // Runs once; the cell was deleted above and a second run would read it.
        return G_SOURCE_REMOVE;
      },
      again);
}

// A save chooser accepted: the owner hears the name first (it may retype
// the chooser, or take the name as it stands), then a name without an
// allowed extension takes the first one. The chooser has asked about
// replacing a file of the name typed; for a new name the acceptance stops
// here and is made again, so that it asks about that name.
void OnSaveAccepted(GtkDialog* dialog, int response, gpointer data) {
  // Cancel and the other responses pass on to the handlers connected later.
  if (response != GTK_RESPONSE_ACCEPT) return;
  auto* sheet = static_cast<FileSheet*>(data);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  GFile* file = gtk_file_chooser_get_file(chooser);
  if (file == nullptr) return;
  // The parent folder is kept because the name typed may lead to another folder than the one
  // shown.
  GFile* folder = g_file_get_parent(file);
  char* base = g_file_get_basename(file);
  const std::string name = base != nullptr ? base : "";
  g_free(base);
  g_object_unref(file);
  // The owner is asked before the types are read, as its callback may call RetypeSaveDialog. That
  // replaces the kept vector, and a pointer fetched earlier would then refer to a deleted one.
  const bool stands = sheet->accepting && sheet->accepting(name);
  const std::vector<std::string>* types = KeptTypes(GTK_WIDGET(dialog));
  const std::string allowed = types != nullptr && !stands ? NameWithAllowedExtension(name, *types) : name;
  // An unchanged name lets the response go on to the final handler. This also ends the repetition:
  // the second acceptance arrives here with the corrected name and passes when that needs no
  // further change.
  if (allowed != name && folder != nullptr) {
    // Keeps this acceptance from the handlers connected after this one, OnFileResponse or the one
    // of gtk_dialog_run, so the dialog stays open with its record intact.
    g_signal_stop_emission_by_name(dialog, "response");
    GFile* shown = gtk_file_chooser_get_current_folder_file(chooser);
    // The name field gets a bare name below, so the chooser must first stand in the folder the
    // user's file was in.
    if (shown == nullptr || !g_file_equal(shown, folder))
      gtk_file_chooser_set_current_folder_file(chooser, folder, nullptr);
    if (shown != nullptr) g_object_unref(shown);
    gtk_file_chooser_set_current_name(chooser, allowed.c_str());
    // Deferred to the main loop, so that the emission being stopped here is over before the next
    // one starts.
    AcceptAgain(GTK_WIDGET(dialog));
  }
  if (folder != nullptr) g_object_unref(folder);
}

// The end of a sheet's normal path; in a save dialog OnSaveAccepted has run before it and may have
// stopped the response.
void OnFileResponse(GtkDialog* dialog, int response, gpointer data) {
  FinishFileDialog(GTK_WIDGET(dialog), static_cast<FileSheet*>(data), response);
}

// Reached when the dialog goes without a response, for instance with its parent. The response
// passed is not looked at, since destroying is true.
void OnFileDestroy(GtkWidget* dialog, gpointer data) {
  FinishFileDialog(dialog, static_cast<FileSheet*>(data), GTK_RESPONSE_CANCEL, true);
}

// Builds one filter for all the types together. GTK's glob patterns distinguish case, so each
// letter becomes a pair: "mp3" gives "*.[mM][pP]3", which matches "A.MP3" too.
void AddFilters(GtkFileChooser* chooser, const std::vector<std::string>& types) {
  // A type code between single quotes names no extension: files here carry
  // no type codes.
  auto isCode = [](const std::string& type) { return type.size() >= 2 && type.front() == '\'' && type.back() == '\''; };
  bool any = false;
  for (const std::string& type : types) any = any || !isCode(type);
  // Without a real extension no filter is added and the chooser shows every file; a filter without
  // patterns would match none.
  if (!any) return;
  GtkFileFilter* filter = gtk_file_filter_new();
  std::string name;
  for (const std::string& type : types) {
    if (isCode(type)) continue;
    std::string pattern = "*.";
    for (char c : type) {
      // A character without case, such as a digit, has equal lower and upper forms and goes in as
      // it is.
      const char lower = char(g_ascii_tolower(c)), upper = char(g_ascii_toupper(c));
      if (lower != upper) {
        pattern += '[';
        pattern += lower;
        pattern += upper;
        pattern += ']';
      } else {
        pattern += c;
      }
    }
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    // The name shown to the user lists the extensions: "txt" and "rtf" give "txt, rtf".
    name += (name.empty() ? "" : ", ") + type;
  }
  gtk_file_filter_set_name(filter, name.c_str());
  // The chooser takes over the filter's floating reference, so there is nothing to release here.
  gtk_file_chooser_add_filter(chooser, filter);
}

// Keeps a copy, since the caller's vector may go before the dialog does. Setting the key again
// runs the deleter on the previous vector, and the dialog's end runs it on the last.
void KeepTypes(GtkWidget* dialog, const std::vector<std::string>& types) {
  g_object_set_data_full(G_OBJECT(dialog), kTypesKey, new std::vector<std::string>(types),
                         [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
}

// Buttons answer from 1 up to their number; the rest becomes 0. With two buttons, 2 stays 2, while
// 3 and GTK's negative codes, such as that of a closed window, give 0.
int AlertButton(int response, int buttons) { return response >= 1 && response <= buttons ? response : 0; }

// Follows the order of FinishFileDialog: disconnect, save what is needed from the record, delete
// it, destroy the dialog and answer last. A dialog going with its parent answers nobody.
void FinishAlert(GtkWidget* dialog, AlertSheet* sheet, int response, bool destroying) {
  g_signal_handlers_disconnect_by_data(dialog, sheet);
  AlertDone done = std::move(sheet->done);
  const int button = destroying ? 0 : AlertButton(response, sheet->buttons);
  delete sheet;
  if (destroying) return;
  gtk_widget_destroy(dialog);
  if (done) done(button);
}

void OnAlertResponse(GtkDialog* dialog, int response, gpointer data) {
  FinishAlert(GTK_WIDGET(dialog), static_cast<AlertSheet*>(data), response, false);
}

void OnAlertDestroy(GtkWidget* dialog, gpointer data) {
  FinishAlert(dialog, static_cast<AlertSheet*>(data), 0, true);
}

// Indexed by the SharedPanel value: slot 0 is used as the colour chooser and slot 1 as the font
// chooser. A slot is null until Panel first creates its dialog.
GtkWidget* gPanels[2] = {nullptr, nullptr};
// Raised around the setters below. GTK sends the property notification inside the setter, so
// PanelChanged still sees the flag up.
bool gPanelQuiet = false;  // a change made by the program is not the user's

void PanelChanged(SharedPanel panel) {
  if (gPanelQuiet) return;
  // The client is looked up at each change, so a new one takes effect without reconnecting
  // signals.
  if (SharedPanelClient* client = GetSharedPanelClient(panel)) client->SharedPanelChanged(panel);
}

void PanelClosed(SharedPanel panel) {
  // Hidden before the client hears of it, so that a client asking IsSharedPanelVisible gets false.
  gtk_widget_hide(gPanels[int(panel)]);
  if (SharedPanelClient* client = GetSharedPanelClient(panel)) client->SharedPanelClosedByUser(panel);
}

// The panel's number travels in the data pointer itself, so there is no allocation to free.
SharedPanel PanelOf(gpointer data) { return SharedPanel(GPOINTER_TO_INT(data)); }

void OnPanelNotify(GObject*, GParamSpec*, gpointer data) { PanelChanged(PanelOf(data)); }

// Whatever the button, the response closes the panel; the choice itself has been reported by the
// notifications as it was made.
void OnPanelResponse(GtkDialog*, int, gpointer data) { PanelClosed(PanelOf(data)); }

gboolean OnPanelDelete(GtkWidget*, GdkEvent*, gpointer data) {
  PanelClosed(PanelOf(data));
  // TRUE stops GTK's default handling, which would destroy the window and leave a dangling pointer
  // in gPanels.
  return TRUE;  // hidden, never destroyed
}

// The palettes the colour chooser shows for each mode, nine to a row.
constexpr int kPaletteRow = 9;

void AddPalette(GtkWidget* chooser, const std::vector<GdkRGBA>& colours) {
  // The cast merely meets GTK's signature, which takes a pointer to non-const colours.
  gtk_color_chooser_add_palette(GTK_COLOR_CHOOSER(chooser), GTK_ORIENTATION_HORIZONTAL, kPaletteRow,
                                int(colours.size()), const_cast<GdkRGBA*>(colours.data()));
}

std::vector<GdkRGBA> GreyRow() {
  std::vector<GdkRGBA> row;
  for (int i = 0; i < kPaletteRow; ++i) {
    // Divides by 8, so that the row reaches both ends: i = 0 gives white (1.0), i = 4 gives 0.5
    // and i = 8 gives black (0.0).
    const double v = 1.0 - double(i) / (kPaletteRow - 1);
    row.push_back(GdkRGBA{v, v, v, 1});
  }
  return row;
}

void ApplyColorMode(GtkWidget* chooser, ColorPanelMode mode) {
  // A null array removes the palettes added before; without this call each change of mode would
  // add its rows below the old ones.
  gtk_color_chooser_add_palette(GTK_COLOR_CHOOSER(chooser), GTK_ORIENTATION_HORIZONTAL, 0, 0, nullptr);
  if (mode == ColorPanelMode::kCMYK) {
    // Tints of the four process inks, full strength first.
    std::vector<GdkRGBA> tints;
    const GdkRGBA inks[4] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 0, 0, 1}};
    for (const GdkRGBA& ink : inks)
      for (int i = 0; i < kPaletteRow; ++i) {
        const double t = 1.0 - double(i) / kPaletteRow;  // 100 % down to 11 %
        // Blends from white towards the ink. For the first ink, red is 0 at t = 1 and about 0.89
        // at t = 1/9, while green and blue stay 1.
        tints.push_back(GdkRGBA{1 - t * (1 - ink.red), 1 - t * (1 - ink.green), 1 - t * (1 - ink.blue), 1});
      }
    AddPalette(chooser, tints);
  } else if (mode == ColorPanelMode::kRGB) {
    // Nine hues, full, dark and light.
    std::vector<GdkRGBA> hues;
    const GdkRGBA base[kPaletteRow] = {{1, 0, 0, 1},   {1, 0.5, 0, 1}, {1, 1, 0, 1},   {0, 1, 0, 1}, {0, 1, 1, 1},
                                       {0, 0, 1, 1},   {0.5, 0, 1, 1}, {1, 0, 1, 1},   {0.5, 0.25, 0, 1}};
    // Scaling towards black: pure red stays (1, 0, 0) at 1.0 and becomes (0.5, 0, 0) at 0.5.
    for (double shade : {1.0, 0.5})
      for (const GdkRGBA& c : base) hues.push_back(GdkRGBA{c.red * shade, c.green * shade, c.blue * shade, 1});
    // Halfway to white: pure red becomes (1, 0.5, 0.5). With the two shades above this makes 27
    // colours, three full rows.
    for (const GdkRGBA& c : base) hues.push_back(GdkRGBA{0.5 + c.red / 2, 0.5 + c.green / 2, 0.5 + c.blue / 2, 1});
    AddPalette(chooser, hues);
  }
  // Added in every mode; a mode other than the two above shows just this row.
  AddPalette(chooser, GreyRow());
}

// The mode and the alpha switch are kept apart from the widget, so that they can be set before the
// chooser exists; Panel applies them when it creates it.
ColorPanelMode gColorMode = ColorPanelMode::kRGB;
bool gColorAlpha = true;

GtkWidget* Panel(SharedPanel panel) {
  // A reference to the slot, so that the assignments below store the new dialog in gPanels.
  GtkWidget*& widget = gPanels[int(panel)];
  if (widget != nullptr) return widget;
  const gpointer data = GINT_TO_POINTER(int(panel));
  if (panel == SharedPanel::kColor) {
    widget = gtk_color_chooser_dialog_new("Colours", nullptr);
    ApplyColorMode(widget, gColorMode);
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(widget), gColorAlpha ? TRUE : FALSE);
    g_signal_connect(widget, "notify::rgba", G_CALLBACK(OnPanelNotify), data);
  } else {
    widget = gtk_font_chooser_dialog_new("Fonts", nullptr);
    g_signal_connect(widget, "notify::font", G_CALLBACK(OnPanelNotify), data);
  }
  // The user goes on working in the other windows while a panel is open.
  gtk_window_set_modal(GTK_WINDOW(widget), FALSE);
  g_signal_connect(widget, "response", G_CALLBACK(OnPanelResponse), data);
  g_signal_connect(widget, "delete-event", G_CALLBACK(OnPanelDelete), data);
  return widget;
}

}  // namespace

void GtkPlatform::ShowSharedPanel(SharedPanel panel) {
  if (hasDisplay_) gtk_window_present(GTK_WINDOW(Panel(panel)));
}

void GtkPlatform::HideSharedPanel(SharedPanel panel) {
  // A panel that was not created yet is not created merely to be hidden.
  if (gPanels[int(panel)] != nullptr) gtk_widget_hide(gPanels[int(panel)]);
}

bool GtkPlatform::IsSharedPanelVisible(SharedPanel panel) {
  return gPanels[int(panel)] != nullptr && gtk_widget_get_visible(gPanels[int(panel)]);
}

RGBA GtkPlatform::GetSharedPanelColor() {
  // Asking does not create the chooser; before its first use the answer is the default colour.
  if (gPanels[0] == nullptr) return RGBA{};
  GdkRGBA color;
  gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(gPanels[0]), &color);
  return RGBA{color.red, color.green, color.blue, color.alpha};
}

void GtkPlatform::SetSharedPanelColor(const RGBA& color) {
  if (!hasDisplay_) return;
  const GdkRGBA rgba{color.red, color.green, color.blue, color.alpha};
  gPanelQuiet = true;
  // Creates the chooser if needed, without showing it. The quiet flag keeps the program's own
  // change from coming back to the client.
  gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(Panel(SharedPanel::kColor)), &rgba);
  gPanelQuiet = false;
}

void GtkPlatform::SetSharedPanelFont(const std::string& font) {
  if (font.empty()) return;
  gPanelQuiet = true;
  gtk_font_chooser_set_font(GTK_FONT_CHOOSER(Panel(SharedPanel::kFont)), font.c_str());
  gPanelQuiet = false;
}

void GtkPlatform::SetSharedPanelColorMode(ColorPanelMode mode) {
  // The base class hears of the mode even when it is unchanged; the palettes are rebuilt just for
  // a real change.
  Platform::SetSharedPanelColorMode(mode);
  if (mode == gColorMode) return;
  gColorMode = mode;
  if (gPanels[0] != nullptr) ApplyColorMode(gPanels[0], mode);
}

void GtkPlatform::SetSharedPanelShowsAlpha(bool on) {
  Platform::SetSharedPanelShowsAlpha(on);
  gColorAlpha = on;
  if (gPanels[0] != nullptr) gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(gPanels[0]), on ? TRUE : FALSE);
}

std::string GtkPlatform::GetSharedPanelFont() {
  if (gPanels[1] == nullptr) return {};
  gchar* font = gtk_font_chooser_get_font(GTK_FONT_CHOOSER(gPanels[1]));
  std::string answer = font != nullptr ? font : "";
  g_free(font);
  return answer;
}

// Has two ways to answer. With a parent it returns at once and the response or destroy handler
// finishes the dialog later; without one it blocks in gtk_dialog_run and calls done before it
// returns. Without a display, done gets an empty answer right away.
void GtkPlatform::ShowFileDialog(const FileDialogSpec& spec, HostWindow* parent, FileDialogDone done) {
  if (!hasDisplay_) {
    if (done) done(FileDialogAnswer{});
    return;
  }
  const GtkFileChooserAction action = spec.kind == FileDialogKind::kSave ? GTK_FILE_CHOOSER_ACTION_SAVE
                                      : spec.kind == FileDialogKind::kChooseFolder
                                          ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                          : GTK_FILE_CHOOSER_ACTION_OPEN;
  // The caller's prompt is escaped by Mnemonic; the built-in labels keep their underscore as a
  // real mnemonic.
  const std::string accept = !spec.prompt.empty()                 ? Mnemonic(spec.prompt)
                             : spec.kind == FileDialogKind::kSave ? "_Save"
                                                                  : "_Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(spec.title.empty() ? nullptr : spec.title.c_str(),
                                                  ParentOf(parent), action, "_Cancel", GTK_RESPONSE_CANCEL,
                                                  accept.c_str(), GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  // A save dialog may create folders whatever the spec says.
  gtk_file_chooser_set_create_folders(chooser, spec.canCreateFolders || spec.kind == FileDialogKind::kSave);
  if (spec.kind == FileDialogKind::kOpen) gtk_file_chooser_set_select_multiple(chooser, spec.multiple);
  if (spec.kind == FileDialogKind::kSave) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, !spec.dontConfirmReplacement);
  }
  if (!spec.directory.empty()) gtk_file_chooser_set_current_folder(chooser, spec.directory.c_str());
  if (spec.kind == FileDialogKind::kSave && !spec.proposedName.empty())
    gtk_file_chooser_set_current_name(chooser, spec.proposedName.c_str());
  AddFilters(chooser, spec.fileTypes);
  KeepTypes(dialog, spec.fileTypes);

  auto* sheet = new FileSheet;
  sheet->done = std::move(done);
  // Before every other answer to the response, the modal run's included.
  if (spec.kind == FileDialogKind::kSave) {
    sheet->accepting = spec.accepting;
    // GTK runs handlers in the order they were connected, so this one must be connected before
    // OnFileResponse and before gtk_dialog_run adds its own; otherwise it could not stop the
    // response in time.
    g_signal_connect(dialog, "response", G_CALLBACK(OnSaveAccepted), sheet);
  }
  // The message above, the accessory below: one extra widget.
  GtkWidget* accessory =
      spec.accessory != nullptr ? static_cast<GtkWidget*>(spec.accessory->ContainerHandle()) : nullptr;
  // A GTK widget has one parent at a time, so a view still placed elsewhere is left there and the
  // dialog opens without it.
  if (accessory != nullptr && gtk_widget_get_parent(accessory) != nullptr) accessory = nullptr;
  if (!spec.message.empty() || accessory != nullptr) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    if (!spec.message.empty()) gtk_box_pack_start(GTK_BOX(box), gtk_label_new(spec.message.c_str()), FALSE, FALSE, 0);
    if (accessory != nullptr) {
      gtk_widget_set_size_request(accessory, spec.accessory->GetWidth(), spec.accessory->GetHeight());
      gtk_box_pack_start(GTK_BOX(box), accessory, FALSE, FALSE, 0);
      // The name field keeps the keyboard: the accessory's panes are
      // worked with the mouse.
      GtkWidget* focus = static_cast<GtkWidget*>(spec.accessory->Handle());
      sheet->accessoryFocus = focus;
      sheet->accessoryCouldFocus = gtk_widget_get_can_focus(focus);
      gtk_widget_set_can_focus(focus, FALSE);
      // Set together with the box, and just when the view was really packed, so that
      // FinishFileDialog does not remove a widget it never put in.
      sheet->accessory = accessory;
      sheet->accessoryBox = box;
    }
    gtk_widget_show_all(box);
    gtk_file_chooser_set_extra_widget(chooser, box);
  }

  if (parent != nullptr) {
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    // When the parent goes, GTK destroys the dialog as well, and OnFileDestroy frees the record.
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_type_hint(GTK_WINDOW(dialog), GDK_WINDOW_TYPE_HINT_DIALOG);
    g_signal_connect(dialog, "response", G_CALLBACK(OnFileResponse), sheet);
    g_signal_connect(dialog, "destroy", G_CALLBACK(OnFileDestroy), sheet);
    gtk_window_present(GTK_WINDOW(dialog));
    return;
  }
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // No handler of this path has freed the record, so the same finishing step is called directly.
  FinishFileDialog(dialog, sheet, response);
}

// Changes the types of an open save dialog, found as the toplevel that holds the accessory. It
// does nothing when the accessory is not inside a save chooser at that moment.
void GtkPlatform::RetypeSaveDialog(NativeView* accessory, const std::vector<std::string>& fileTypes) {
  if (!hasDisplay_ || accessory == nullptr) return;
  auto* widget = static_cast<GtkWidget*>(accessory->Handle());
  GtkWidget* dialog = widget != nullptr ? gtk_widget_get_toplevel(widget) : nullptr;
  if (dialog == nullptr || !GTK_IS_FILE_CHOOSER(dialog)) return;
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (gtk_file_chooser_get_action(chooser) != GTK_FILE_CHOOSER_ACTION_SAVE) return;
  const std::vector<std::string>* kept = KeptTypes(dialog);
  // Copied, because KeepTypes below deletes the kept vector while the old extensions are still
  // needed to change the name.
  const std::vector<std::string> old = kept != nullptr ? *kept : std::vector<std::string>{};
  // The list is the caller's own copy, so removing filters from the chooser does not disturb the
  // walk.
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* f = filters; f != nullptr; f = f->next) gtk_file_chooser_remove_filter(chooser, GTK_FILE_FILTER(f->data));
  g_slist_free(filters);
  AddFilters(chooser, fileTypes);
  KeepTypes(dialog, fileTypes);
  if (gchar* name = gtk_file_chooser_get_current_name(chooser); name != nullptr) {
    const std::string swapped = SwapNameExtension(name, old, fileTypes.empty() ? std::string() : fileTypes[0]);
    if (swapped != name) gtk_file_chooser_set_current_name(chooser, swapped.c_str());
    g_free(name);
  }
}

void GtkPlatform::ShowAlertSheet(const AlertSpec& alert, HostWindow* parent, AlertDone done) {
  if (parent == nullptr || !hasDisplay_) {
    // Without a window to attach to, the alert runs to its end here and done is called before the
    // return.
    const int button = RunAlert(alert);
    if (done) done(button);
    return;
  }
  const GtkMessageType type = alert.kind == kAlertCritical  ? GTK_MESSAGE_ERROR
                              : alert.kind == kAlertWarning ? GTK_MESSAGE_WARNING
                                                            : GTK_MESSAGE_INFO;
  // The text goes in as an argument of "%s", so that a percent sign in it is shown and not read as
  // a format.
  GtkWidget* dialog = gtk_message_dialog_new(ParentOf(parent), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             type, GTK_BUTTONS_NONE, "%s", alert.message.c_str());
  if (!alert.informative.empty())
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", alert.informative.c_str());
  std::vector<std::string> titles = alert.buttons;
  if (titles.empty()) titles.push_back("OK");
  if (titles.size() > 3) titles.resize(3);
  // Adds the titles from last to first, each with its position from 1 as the response. Three
  // titles are added as 3, 2, 1, which puts the first title at the end of the row while its answer
  // is still 1.
  for (size_t i = titles.size(); i-- > 0;)
    gtk_dialog_add_button(GTK_DIALOG(dialog), Mnemonic(titles[i]).c_str(), int(i + 1));
  // Enter chooses the first title.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
  auto* sheet = new AlertSheet{std::move(done), int(titles.size())};
  g_signal_connect(dialog, "response", G_CALLBACK(OnAlertResponse), sheet);
  g_signal_connect(dialog, "destroy", G_CALLBACK(OnAlertDestroy), sheet);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace host::gtk
