#pragma once
// The document window's zoom field and pop-ups: the information bar's zoom
// field and zoom pop-up, which the document's ShowZoom fills and whose
// commands zoom the canvas, and the swatch header's action pop-up, handed
// with the header's buttons to the document's swatch list.
#include <cstdint>

class CView;
class XArrowPopupPane;
class XDialogTextWButton;
class XDoc;

namespace docwindow {

// The zoom field: 50 wide at (28, 6) of the information bar, its value a
// percentage; Return, leaving it and the arrow keys send command 5207.
inline constexpr int32_t kZoomFieldLeft = 28;
inline constexpr int32_t kZoomFieldTop = 6;
inline constexpr int32_t kZoomFieldWidth = 50;
// The zoom pop-up (the zoom steps, menu 206): 12 square at (82, 7).
inline constexpr int32_t kZoomPopupMenu = 206;
inline constexpr int32_t kZoomPopupLeft = 82;
inline constexpr int32_t kZoomPopupTop = 7;
inline constexpr int32_t kZoomPopupSize = 12;
// The swatch actions (menu 301) at the swatch header's right end: 16 from
// it, 2 down, the small-control metric less 1 wide, 22 high.
inline constexpr int32_t kSwatchActionsMenu = 301;
inline constexpr int32_t kSwatchActionsFromRight = 16;
inline constexpr int32_t kSwatchActionsTop = 2;
inline constexpr int32_t kSwatchActionsHeight = 22;

// Makes the zoom field and the zoom pop-up in the information bar and keeps
// them in the document's pane fields. The field is made disabled but drawn
// as enabled until the window's controls are brought up to date.
void BuildZoomControls(XDoc* doc, CView* bar);

// Makes the swatch header's action pop-up (no item current) and gives it to
// the document's swatch list as its pop-up.
XArrowPopupPane* BuildSwatchActions(XDoc* doc, CView* swatchHeader);

// The swatch list's contextual pop-up for the documents (a hidden pop-up
// over the list, without check marks, its menu filled at each context
// click with the items titled as in the list's action pop-up, 4203 as in
// the menu bar). Installed with the window's sides.
void InstallSwatchMenuSide();
void UninstallSwatchMenuSide();

}  // namespace docwindow
