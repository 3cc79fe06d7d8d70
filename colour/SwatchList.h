#pragma once
// XColorsDoc_MixIn: the list of swatches (colours and gradients) that a
// document or a swatch palette window offers the user. It is a second base
// of the document and of the palette window, which override its hooks.
//
// All swatches are in itsSwatches, which owns them. A name filter shows only
// the swatches whose names contain its text (ignoring case): the visible list
// is then itsFilteredSwatches, which holds copies of them. Every index below
// is a 1-based index into the visible list; lookups walk it in order, first
// match first, skipping null entries.
//
// The widgets that show the list (SwatchWidgets.h) belong to the owner: the
// mix-in only holds them.
#include <cstdint>

#include "foundation/ClassInfo.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"

class CPane;
class CScrollPane;
class SwatchButton;
class SwatchCommandMenu;
class SwatchControl;
class SwatchListWidget;
class XContextualPopupPane;
class XElement;
class xColorObj;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// How a swatch list is shown; kept in the settings block
// "%ColorsListOptionsBegin".
struct ColorsListOptions {
  int32_t ViewType;  // 0 grid of tiles, 1 list of rows
  int32_t OpenOnStart;
  int32_t LastListHeight;
  int32_t IsCollapsed;
};
inline constexpr int32_t kSwatchGridView = 0;
inline constexpr int32_t kSwatchListView = 1;

// ViewType 1 (list), the other three 0. Nothing for null.
void InitColorsListOptions(ColorsListOptions* options);

// The undo kind of a swatch rename.
inline constexpr int32_t kUndoSwatchRename = 1008;

// The swatch commands of the action pop-up whose states the list sets.
enum : int32_t {
  kSwatchCmdGridView = 600,
  kSwatchCmdListView = 601,
  kSwatchCmdOpenOnStart = 602,
  kSwatchCmdCopy = 604,
  kSwatchCmdDelete = 605,
  kSwatchCmdToSpot = 606,
  kSwatchCmdToProcess = 607,
  kSwatchCmdRemoveUnused = 608,
  kSwatchCmdClosestToMixer = 614,
  kSwatchCmdFindFirstUser = 615,
  kSwatchCmdFindNextUser = 616,
};
// The smallest row height of the list view.
inline constexpr int32_t kSwatchMinimumRowHeight = 20;

class XColorsDoc_MixIn {
  SPIRELLE_ROOT_CLASS_INFO

  // Every widget reference null, both lists empty, default list options.
  XColorsDoc_MixIn();
  // Deletes the filter text and both lists with their paints.
  virtual ~XColorsDoc_MixIn();
  XColorsDoc_MixIn(const XColorsDoc_MixIn&) = delete;
  XColorsDoc_MixIn& operator=(const XColorsDoc_MixIn&) = delete;

  // With a paint: the entry after it, null when it is last or not in the
  // list. With none: the first entry when wrap is set, else null.
  virtual xGradient_or_xColor* GetNextSwatch(const xGradient_or_xColor* paint, bool wrap) const;
  // With a paint: the entry before it, null when it is first or not in the
  // list. With none: the last entry when wrap is set, else null.
  virtual xGradient_or_xColor* GetPreviousSwatch(const xGradient_or_xColor* paint, bool wrap) const;
  // Moves a paint of the visible list to just after the position paint (to
  // the first place when there is none). Nothing when either is not in it.
  virtual void InsertSwatchAfter(xGradient_or_xColor* paint, const xGradient_or_xColor* position);
  // Moves it to just before the position paint (to the last place when
  // there is none).
  virtual void InsertSwatchBefore(xGradient_or_xColor* paint, const xGradient_or_xColor* position);
  // The visible list holds this very paint.
  virtual bool ContainsSwatch(const xGradient_or_xColor* paint) const;
  // Appends a uniquely named copy of the paint to all swatches and moves it
  // before (flag set) or after the position paint. While a filter is active
  // the copy is not visible and stays at the end. The new swatch, or null
  // (no swatch list or no paint).
  virtual xGradient_or_xColor* AddSwatchCopy(const xGradient_or_xColor* paint,
                                             const xGradient_or_xColor* position, bool before);
  // The selected swatch when it equals the paint (names compared), else the
  // first such entry, else null.
  virtual xGradient_or_xColor* FindMatchingSwatch(const xGradient_or_xColor* paint) const;
  // The swatch whose colour lies nearest to the colour (CIE 1976 colour
  // difference); entries without a colour are passed over; ties keep the
  // earlier entry. Null for a null colour or no colour swatch.
  virtual xGradient_or_xColor* FindClosestSwatch(const xColorObj* color) const;

  // ---- Presentation: where swatches are shown. Points are the list
  // widget's (v down, h right).
  // Grid view: the cell origin of the swatch (1-based place i, n columns of
  // (W - 1) / s): (s ((i - 1) / n), s ((i - 1) mod n)); for none, the
  // bottom of the grid plus 1 beside the last swatch. (0, 0) in the list
  // view, for an empty list or a swatch not in it.
  virtual void GetSwatchGridPosition(const xGradient_or_xColor* paint, IntPoint* point) const;
  // Grid view: the swatch of the cell under the point (a point right of the
  // last column wraps into the next row), or null.
  virtual xGradient_or_xColor* SwatchAtGridPosition(const IntPoint& point) const;
  // List view: the top of the swatch's row; for none, the list's height; 0
  // in the grid view or for an empty list.
  virtual int32_t GetSwatchListOffset(const xGradient_or_xColor* paint) const;
  // List view: the swatch of the row under the point, or null.
  virtual xGradient_or_xColor* SwatchAtListPosition(const IntPoint& point) const;
  // Draws the swatches from first to last (0 or beyond: the last one) as
  // rows or tiles; the drawing is the widget's, passed through.
  virtual void DrawSwatchRange(int32_t first, int32_t last, void* drawing);
  // Makes the swatch (or none) the selected one: its old and new cells
  // drawn again, kept in view, the action pop-up's commands updated.
  virtual void SelectSwatch(xGradient_or_xColor* paint);
  // Opens the name field over the row under the point (list view only);
  // false when the point is not on a row's name.
  virtual bool BeginSwatchRename(const IntPoint& point);
  // The widget scrolls to the selected swatch.
  virtual void ScrollToSelectedSwatch();
  // The swatch's row or tile is drawn again.
  virtual void InvalidateSwatchCell(const xGradient_or_xColor* paint);
  // The whole list is drawn again.
  virtual void RedrawSwatchList();

  // Hook: the owner's contextual pop-up over the pane; none by default.
  virtual XContextualPopupPane* CreateContextualPopup(CPane* pane);
  // Hook: the owner adds its swatch commands; nothing by default.
  virtual void BuildSwatchContextMenu(XContextualPopupPane* popup);

  // The widget's bounds follow the extent of the list (bottom) and its
  // content width (right); true when they changed.
  virtual bool UpdateListBounds();

  // Ends the editing of a swatch name in the list widget's name field: an
  // empty text or the swatch's own name changes nothing; a name that another
  // swatch has is refused (ReportNameInUse); any other name is taken, with an
  // undo step, the mixers told and the uses of the swatch updated. The field
  // is hidden in every case. Nothing without a widget or renaming swatch.
  virtual void CommitSwatchRename();
  // The first entry named exactly so, or null.
  virtual xGradient_or_xColor* FindSwatchByName(const xCFStringHandler* name) const;
  // The first entry equal to the paint, names not compared, or null.
  virtual xGradient_or_xColor* FindSwatchEqualTo(const xGradient_or_xColor* paint) const;
  // The name of a duplicate: the name with the copy suffix, numbered from 2
  // on until no visible swatch has it ("Red" -> "Red copy", "Red copy" ->
  // "Red copy 2", "Red copy 4" -> "Red copy 2").
  virtual void MakeCopyName(xCFStringHandler* out, const xCFStringHandler* name) const;
  // The paint's base name when no visible swatch has it, else the base name
  // followed by 2, 3 ... (after the word separator), the first that none has.
  virtual void MakeUniqueSwatchName(xCFStringHandler* out, const xGradient_or_xColor* paint) const;
  // The paint's name, or its default name when it has none.
  virtual void GetSwatchBaseName(xCFStringHandler* out, const xGradient_or_xColor* paint) const;
  // A gradient's default swatch name, a colour's component description.
  virtual void GetDefaultSwatchName(xCFStringHandler* out, const xGradient_or_xColor* paint) const;
  // Hook: the owner applies a paint to an element (or its selection when
  // none), fill first when the flag is set; answers the change (0 none).
  virtual int32_t ReplaceSwatchEverywhere(xGradient_or_xColor* paint, XElement* element, int32_t fillFirst);

  // ---- Presentation: controls, views and collapsing.
  // 614 enabled while the visible list is not empty and the colour mixer
  // exists.
  virtual void UpdateClosestSwatchButton();
  // Selects the swatch nearest to the colour mixer's colour (expanding a
  // collapsed pane first); 614 unchecked.
  virtual void SelectClosestToMixerColor();
  // The check marks and buttons as the view and the options say.
  virtual void UpdateSwatchControls(bool updateButtons);
  // Shows the grid (list) view; the view that is shown already collapses
  // the pane instead, and a collapsed pane expands.
  virtual void SetGridView();
  virtual void SetListView();
  // The collapsed state from the pane's height; answers the height.
  virtual int32_t UpdateForPaneHeight();
  virtual void ExpandSwatchPane();
  virtual void CollapseSwatchPane();

  // Hooks: the owner lays its window out again; nothing by default.
  virtual void OnSwatchPaneExpanded();
  virtual void OnSwatchPaneCollapsed();

  virtual void RememberSwatchPaneHeight();

  // Hook: the current height of the swatch pane; 0 by default.
  virtual int32_t GetSwatchPaneHeight();
  // Hook: the owner records an undo step of a swatch operation; nothing by
  // default.
  virtual void RecordSwatchUndo(const xGradient_or_xColor* paint, int32_t undoKind, int64_t index,
                                int64_t value, int32_t textList, int32_t textItem);
  // RecordSwatchUndo with the two integers widened.
  virtual void RecordSwatchUndoAt(const xGradient_or_xColor* paint, int32_t undoKind, int32_t index,
                                  int32_t value, int32_t textList, int32_t textItem);
  // Hook: the owner puts the new paint in place of the old one wherever an
  // element uses it; nothing by default.
  virtual void UpdateSwatchUses(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint);

  // The visible list and its entries.
  virtual int32_t GetSwatchCount() const;
  virtual xGradient_or_xColor* GetSwatchAt(int32_t index) const;
  virtual CPtrArray<xGradient_or_xColor>* GetVisibleSwatchList() const;
  // Makes the filtered list anew: copies of the swatches whose names contain
  // the filter text, in order (empty without a filter text).
  virtual void RebuildFilteredSwatches();
  // Hook: a rename to a name in use was refused; the owner shows its alert
  // and answers its button. A beep and 0 by default.
  virtual int32_t ReportNameInUse(const xCFStringHandler* name);

  // Fields, in order. The widgets are the owner's; the mix-in never deletes
  // them.
  CScrollPane* itsScrollPane = nullptr;          // encloses the list widget
  SwatchListWidget* itsColorsList = nullptr;     // shows the visible swatches
  CPane* itsSwatchAreaPane = nullptr;            // used by the owner
  SwatchCommandMenu* itsActionsPopup = nullptr;  // carries the swatch commands
  SwatchControl* itsCommand603Control = nullptr;
  SwatchControl* itsSelectionControls[2] = {nullptr, nullptr};  // enabled while a swatch is selected
  SwatchButton* itsListViewButton = nullptr;
  SwatchButton* itsGridViewButton = nullptr;
  xCFStringHandler* itsFilterText = nullptr;                      // owned; none or empty: no filter
  xGradient_or_xColor* itsRenamingSwatch = nullptr;               // of the visible list
  xGradient_or_xColor* itsSelectedSwatch = nullptr;               // of the visible list
  CPtrArray<xGradient_or_xColor>* itsSwatches = nullptr;          // owned, owning its paints
  CPtrArray<xGradient_or_xColor>* itsFilteredSwatches = nullptr;  // owned, owning its copies
  ColorsListOptions itsListOptions;
  int32_t itsMinimumPaneHeight = 0;  // at or below it the swatch pane counts as collapsed

 private:
  bool HasFilter() const;
  // The action pop-up's checks of 600 and 601 and the view buttons for the
  // view (or none when collapsed).
  void ShowViewState(bool collapsed, bool updateButtons);
  void SetView(int32_t viewType);
  // The swatch of the full list that a filtered copy was made from (equal
  // to it, names compared); the paint itself when it is in the full list.
  xGradient_or_xColor* FindFullListSwatch(const xGradient_or_xColor* paint) const;
};
