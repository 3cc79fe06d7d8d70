#pragma once
// What the document's colour operations, page set-up changes and panel
// requests ask of the layers above the document model: the colour windows
// (the colour and gradient mixers), the swatch area's panes and contextual
// menu, the canvas's geometry and the page-size pane, and the shell's file
// placing and editor icon. Each side is installed by the subsystem that
// implements it and may be absent; the document then does what each
// comment says.
#include <cstdint>
#include <vector>

class CFileSystemObject;
class CPane;
class XContextualPopupPane;
class XDoc;
class XDocSetup;
class XDocSizeDPane;
class XGPane;
class XIconTextButton;
class xCFStringHandler;
class xColorObj;
class xGradient_or_xColor;

// The mixers by number, as the store command passes them.
inline constexpr int32_t kGradientMixer = 0;
inline constexpr int32_t kColorMixer = 1;

// The colour windows. Without them no mixer exists, and the colour mixer's
// colour is the application's default colour (CMYK black).
class DocColourMixers {
 public:
  virtual ~DocColourMixers();
  virtual bool MixerExists(int32_t mixer) = 0;
  // The mixer's window is shown and its pane shows a paint.
  virtual bool IsShowingPaint(int32_t mixer) = 0;
  virtual void GetPaint(int32_t mixer, xGradient_or_xColor* out) = 0;
  // The text of the mixer's name field.
  virtual void GetPaintName(int32_t mixer, xCFStringHandler* out) = 0;
  // The colour mixer's current colour.
  virtual void GetColor(xColorObj* out) = 0;
  // An undone or redone swatch step that came from a mixer: that mixer
  // shows the swatch's paint again (without sending it back); nothing here.
  virtual void FollowSwatch(const xGradient_or_xColor* swatch) { (void)swatch; }
};
void InstallDocColourMixers(DocColourMixers* mixers);
DocColourMixers* GetDocColourMixers();

// The swatch area of a document window, from top to bottom: the layers
// list's scroll pane, the sizer, the swatch header, the swatch scroll pane
// and a line at the sizer's position.
struct SwatchAreaMetrics {
  int32_t contentHeight = 0;       // the window's content pane
  int32_t sizerTop = 0;            // the sizer's vertical position
  int32_t layersScrollHeight = 0;  // the layers list's scroll pane
  int32_t layersMinimum = 0;       // the sizer's minimum on the layers side
};
class DocSwatchAreaSide {
 public:
  virtual ~DocSwatchAreaSide();
  // False without a sizer or a content pane.
  virtual bool GetSwatchArea(XDoc* document, SwatchAreaMetrics* out) = 0;
  // Moves the boundary by d (negative: upwards): the layers list's bottom,
  // the swatch scroll pane's top, the header and the sizer, and the line.
  virtual void MoveSwatchArea(XDoc* document, int32_t d) = 0;
};
void InstallDocSwatchAreaSide(DocSwatchAreaSide* side);
DocSwatchAreaSide* GetDocSwatchAreaSide();

// One item of the swatch list's contextual menu: a command (titled as in
// the action pop-up; 4203 as in the menu bar) or a separator (command 0).
struct SwatchMenuItem {
  int32_t command = 0;
  bool enabled = false;
};
inline constexpr int32_t kSwatchContextPopupId = 93;
// The pop-up menus of the widget toolkit. Without it there is no contextual
// pop-up.
class DocSwatchMenuSide {
 public:
  virtual ~DocSwatchMenuSide();
  // A hidden contextual pop-up over the pane, without check marks.
  virtual XContextualPopupPane* MakeContextualPopup(CPane* pane, int32_t id) = 0;
  // Hides the pop-up and fills its menu anew: each item whose title is not
  // empty, and the separators.
  virtual void FillContextMenu(XContextualPopupPane* popup, const std::vector<SwatchMenuItem>& items) = 0;
};
void InstallDocSwatchMenuSide(DocSwatchMenuSide* side);
DocSwatchMenuSide* GetDocSwatchMenuSide();
// The items of the contextual menu for the document's current state.
std::vector<SwatchMenuItem> GetSwatchContextMenuItems(XDoc* document);

// The canvas and the page-size pane as far as the page set-up needs them.
// Without it the set-up is shown nowhere and nothing typed is taken.
class DocPageSetupSide {
 public:
  virtual ~DocPageSetupSide();
  // True when anything changed.
  virtual bool SetCanvasGeometry(XGPane* canvas, double width, double height, double margin, double grid) = 0;
  virtual bool IsPageSizePaneVisible(XDocSizeDPane* pane) = 0;
  virtual void SetDocSetup(XDocSizeDPane* pane, const XDocSetup* setup) = 0;
  // The pane or a field inside it is the current command target.
  virtual bool IsPageSizePaneInCommandChain(XDocSizeDPane* pane) = 0;
  // Takes the typed values into the pane's set-up copy (given out) and
  // answers the name item of the changed field (89, 91, 104, 92, 90), 0 when
  // nothing changed.
  virtual int32_t UpdatePageSizePopup(XDocSizeDPane* pane, const XDocSetup** setup) = 0;
  // The pane's own handling of its size buttons, pop-up and colour picker
  // (3006 to 3009, 12039) before the document reads it back; true when
  // handled. Without the pane nothing is handled.
  virtual bool HandleSizeCommand(XDocSizeDPane* pane, int32_t command);
};
void InstallDocPageSetupSide(DocPageSetupSide* side);
DocPageSetupSide* GetDocPageSetupSide();

// The page set-up names of list 2022 (the field that changed).
inline constexpr int32_t kStepPageSize = 89;
inline constexpr int32_t kStepPageDescription = 90;
inline constexpr int32_t kStepPageMargin = 91;
inline constexpr int32_t kStepStrokeWeight = 92;
inline constexpr int32_t kStepGridSize = 104;

// The shell and the native file, as far as the panel requests need them;
// a missing member does nothing (placing answers -1).
struct DocPanelServices {
  // Places a file into the document (mode 0 to 3).
  int32_t (*PlaceFile)(XDoc* document, CFileSystemObject* file, int32_t mode) = nullptr;
  // The application's dark appearance; off without it.
  bool (*IsDarkAppearance)() = nullptr;
  // Puts the external editor's icon on the button (mode 0).
  void (*FindExternalEditors)(XIconTextButton* button, int32_t mode) = nullptr;
};
void InstallDocPanelServices(const DocPanelServices& services);
void ResetDocPanelServices();
const DocPanelServices& GetDocPanelServices();

// The export button of the window's bar, which shows the external editor.
inline constexpr int32_t kExternalEditorCommand = 501;
