#pragma once
// What a swatch list asks of the widgets and windows that show it. The
// widget toolkit, the document window's colour list and the colour windows
// are built above the colour model, so the swatch list reaches them through
// these interfaces: the widgets that a document or a palette window gives
// its swatch list implement them, and the colour windows install
// SwatchMixers.
#include <cstdint>

#include "foundation/Toolbox.h"

class xCFStringHandler;
class xColorObj;
class xGradient_or_xColor;

// Control sizes of the widget toolkit.
inline constexpr int32_t kControlSizeRegular = 0;
inline constexpr int32_t kControlSizeSmall = 1;
inline constexpr int32_t kControlSizeMini = 2;

// Layout metrics of the toolkit that the swatch list places its name field
// with. Until the application has read the system version at start-up
// (gSystemVersion still 0) the toolkit's early values apply. Any size other
// than small and mini counts as regular.
// The small horizontal gap after a label or field: 4 (3 before start-up).
int32_t GetSmallGapH(int32_t controlSize);
// The height of an editable text field: 22 regular, 19 small, 16 mini
// (before start-up 20 regular, else 18).
int32_t GetEditTextHeight(int32_t controlSize);
// The offset of an icon button beside a value field: 3.
int32_t GetIconButtonOffset(int32_t controlSize);

// A control the swatch list enables and disables.
class SwatchControl {
 public:
  virtual ~SwatchControl();
  virtual void SetEnabled(bool enabled) = 0;
};

// A two-state button (the grid-view and list-view buttons).
class SwatchButton : public SwatchControl {
 public:
  // The on (1) or off (0) value; redraws on change.
  virtual void SetValue(int32_t value) = 0;
};

// The pop-up menu button that carries the swatch commands. Each operation
// does nothing when no item has the command.
class SwatchCommandMenu {
 public:
  virtual ~SwatchCommandMenu();
  virtual void EnableMenuCommand(int32_t command, bool enabled) = 0;
  virtual void CheckMenuCommand(int32_t command) = 0;
  virtual void UncheckMenuCommand(int32_t command) = 0;
  virtual void SetMenuItemTitleFromResource(int32_t command, int32_t listId, int32_t item) = 0;
  virtual void SetMenuItemTitle(int32_t command, const xCFStringHandler* title) = 0;
};

// The in-place name field of the list view: a text field with a button.
class SwatchNameField {
 public:
  virtual ~SwatchNameField();
  virtual void GetText(xCFStringHandler* out) const = 0;
  virtual void SetText(const xCFStringHandler* text) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Moves the field (and its button) to a position in its enclosure.
  virtual void PlaceWithButton(int32_t h, int32_t v, bool redraw) = 0;
  // Sets the field's width, keeping room for its button.
  virtual void ResizeWidthBy(int32_t width, bool redraw) = 0;
  // Whether the field is the current command target, and making it so.
  virtual bool IsTarget() const = 0;
  virtual void TakeTarget() = 0;
};

// The colour-list widget that shows a swatch list. Coordinates are the
// widget's: v down, h right. The defaults are those of a widget that shows
// nothing.
class SwatchListWidget {
 public:
  virtual ~SwatchListWidget();
  // Its name field (owned by the widget), or null.
  virtual SwatchNameField* GetNameField() = 0;
  // The height of a row of the list view (the list takes at least 20).
  virtual int32_t GetRowHeight() { return 20; }
  // The size of a tile of the grid view.
  virtual int32_t GetTileSize() { return 15; }
  // The widget's frame width, and the width of its content (the list less
  // the scroll bar).
  virtual int32_t GetFrameWidth() { return 0; }
  virtual int32_t GetContentWidth() { return 0; }
  // The extent of the list (top, left, bottom, right).
  virtual void GetListBounds(IntRect* bounds) { *bounds = IntRect{}; }
  virtual void SetListBounds(const IntRect& bounds) { (void)bounds; }
  // Scrolls so that the selected swatch can be seen.
  virtual void ScrollSelectionIntoView() {}
  // Draws the swatch at the 1-based index as a row or a tile; the context
  // and areas of the drawing are the widget's own, passed through.
  virtual void DrawSwatchRow(const xGradient_or_xColor* paint, int32_t index, void* drawing) {
    (void)paint, (void)index, (void)drawing;
  }
  virtual void DrawSwatchTile(const xGradient_or_xColor* paint, int32_t index, bool selected, void* drawing) {
    (void)paint, (void)index, (void)selected, (void)drawing;
  }
  // Asks for the swatch's row or tile to be drawn again.
  virtual void InvalidateItemRow(const xGradient_or_xColor* paint) { (void)paint; }
  virtual void InvalidateItemTile(const xGradient_or_xColor* paint) { (void)paint; }
  // Asks for the whole list to be drawn again.
  virtual void Redraw() {}
};

// The colour windows, as far as swatch lists need them: the colour mixer and
// the gradient mixer, each of which may exist or not.
class SwatchMixers {
 public:
  virtual ~SwatchMixers();
  virtual bool ColorMixerExists() const = 0;
  // The colour mixer's current colour; false (out untouched) without one.
  virtual bool GetColorMixerColor(xColorObj* out) const {
    (void)out;
    return false;
  }
  // A swatch of a list was renamed: the mixer updates what it shows of it.
  virtual void ColorSwatchRenamed(const xGradient_or_xColor* oldSwatch, const xCFStringHandler* newName) = 0;
  virtual bool GradientMixerExists() const = 0;
  virtual void GradientSwatchRenamed(const xGradient_or_xColor* oldSwatch,
                                     const xCFStringHandler* newName) = 0;
  // A paint opened for editing (a double click on a swatch): a gradient is
  // set in the gradient mixer, a colour in the colour mixer, and that
  // mixer's window is brought forward; false when that mixer does not exist.
  virtual bool OpenPaintInMixer(const xGradient_or_xColor* paint) {
    (void)paint;
    return false;
  }
};

// The colour windows install themselves once they exist; null removes them.
// Until then no mixer exists.
void InstallSwatchMixers(SwatchMixers* mixers);
SwatchMixers* GetSwatchMixers();
