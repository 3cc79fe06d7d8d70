#pragma once
// The template list of the new-document dialog: one set pane per template
// set stacked from top to bottom, each with a header band (toggle, icon,
// name, count) and, while expanded, a grid of cells (preview with the name
// under it) whose size follows a scale of 0 to 100. One template in one set
// is selected; selection changes, toggles and double clicks go to the
// supervisor as commands. Drawn by the program itself.
#include <cstdint>
#include <memory>

#include "foundation/PtrArray.h"
#include "framework/Panorama.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/WidgetPane.h"

class XTemplateFile;
class XTemplatesSet;
class XTemplatesList;
class xCFStringHandler;

// Commands of the list and its set panes.
inline constexpr CommandNumber kCmdTemplateSelectionCleared = 12201;
inline constexpr CommandNumber kCmdTemplateSelectionChanged = 12202;
inline constexpr CommandNumber kCmdTemplateSetToggled = 12205;
inline constexpr CommandNumber kCmdTemplateSetsExpandAll = 12206;
inline constexpr CommandNumber kCmdTemplateSetsCollapseAll = 12207;
inline constexpr CommandNumber kCmdTemplateSetHeaderDoubleClick = 12208;
inline constexpr CommandNumber kCmdTemplateDoubleClick = 12214;

// ---- The cell geometry, in points.
inline constexpr int32_t kTemplateHeaderBand = 30;       // the band drawn
inline constexpr int32_t kTemplateHeaderPart = 32;       // where the first row starts
inline constexpr int32_t kTemplateCellMargin = 5;        // left of the first column
inline constexpr int32_t kTemplateColumnSpare = 20;      // beside each cell
inline constexpr int32_t kTemplateNameInset = 15;        // names are this much narrower than a pitch
inline constexpr int32_t kTemplateRowGap = 15;           // above each row
inline constexpr int32_t kTemplateBelowRows = 16;        // below the last row
inline constexpr int32_t kTemplatePreviewNameGap = 7;    // between the preview and the name
inline constexpr int32_t kTemplateNameMaxLines = 10;
inline constexpr int32_t kTemplateMinCellContent = 55;

// The preview size S of a scale (0..100): 64 at 0, 128 at 50, 256 at 100.
int32_t TemplatePreviewSize(int32_t scale);
// The cell content width C: the preview, at least 55.
inline int32_t TemplateCellContentWidth(int32_t previewSize) {
  return previewSize > kTemplateMinCellContent ? previewSize : kTemplateMinCellContent;
}
// The columns N that fit a width (0 when not even one does).
int32_t TemplateColumnsThatFit(int32_t width, int32_t cellContentWidth);
// The pitch of n columns over the width W; 10 for none.
int32_t TemplateColumnPitch(int32_t width, int32_t columns);
// The width that n columns take when no set fills a row.
inline int32_t TemplateShortRowWidth(int32_t cellContentWidth, int32_t columns) {
  return (cellContentWidth + kTemplateColumnSpare) * (columns + 1) - 10;
}
// The preview's drawn size for a picture of w x h pixels (none when either
// is not above 0: S x S): the longer side S, the other in proportion.
void FitTemplatePreview(int32_t previewSize, int32_t imageWidth, int32_t imageHeight, double* width, double* height);
// The column of x for the pitch (the first also covers the margin), or -1
// left of the cells.
int32_t TemplateColumnAt(int32_t x, int32_t pitch);

// Arrow keys of a set pane: with n templates, k selected (-1 none) and N
// columns, the new index for the key (the program's key codes). Answers
// false for a key that is not an arrow; an arrow at the edge is taken and
// leaves *index at k.
bool TemplateArrowIndex(uint16_t keyCode, int32_t count, int32_t selected, int32_t columns, int32_t* index);

class XTemplatesList1Pane : public XPane {
  SPIRELLE_CLASS_INFO
 public:
  XTemplatesList1Pane(XTemplatesList* list, int32_t width, int32_t height, int32_t h, int32_t v,
                      int32_t horizontalSizing, int32_t verticalSizing);
  ~XTemplatesList1Pane() override;

  virtual void SetCommands(CommandNumber cleared, CommandNumber changed);
  // Holds a copy of the set (none clears it).
  virtual void SetSet(const XTemplatesSet* set);
  virtual int32_t GetRowCount();
  virtual int32_t GetFullRowCount();
  // The height of row r (0-based), and of its name block (tallest name + 7).
  virtual int32_t GetRowHeight(int32_t row, int32_t* nameBlock);
  virtual void SetScale(int32_t scale);
  virtual void LayoutColumns(int32_t scale);
  // The 0-based index of the template under the point; -1 for none.
  virtual int32_t HitTestCell(const IntPoint& point);
  virtual bool HandleArrowKey(const KeyEventRecord* key, const EventModifiers* modifiers);
  // Lays the pane out at top y; answers y + its height.
  virtual int32_t LayoutAt(int32_t y, int32_t scale);
  virtual const XTemplateFile* GetSelectedTemplate();
  virtual bool SelectTemplate(const XTemplateFile* item);
  virtual int32_t SelectIndex(int32_t index, bool notifyOld, bool notifyNew);
  // The band of the selected row, 15 above and below it; empty without one.
  virtual IntRect GetSelectionRect();
  virtual bool GetToggleRect(IntRect* rect);

  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;
  bool CanTrackMouse(const IntPoint& point, const EventModifiers* modifiers) override;
  bool BeginTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void ContinueTracking(const IntPoint& point, const EventModifiers* modifiers) override;
  void EndTracking(const IntPoint& point, const EventModifiers* modifiers, bool cancelled) override;
  void DoScrollWheel(const IntPoint& point, const EventModifiers* modifiers, double deltaX, double deltaY) override;
  void DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) override;

  const XTemplatesSet* GetSet() const { return itsSet; }
  int32_t GetSelectedIndex() const { return itsSelectedIndex; }
  bool IsExpanded() const { return itsExpanded != 0; }
  void SetExpanded(bool expanded) { itsExpanded = expanded ? 1 : 0; }
  void SetLastPane(bool last) { itsLastPane = last ? 1 : 0; }
  int32_t GetPreviewSize() const { return itsPreviewSize; }
  int32_t GetColumns() const { return itsColumns; }
  int32_t GetPitch() const { return itsPitch; }
  int32_t GetHeaderPart() const;
  // Where the pane stands in the list.
  int32_t GetTop() const { return itsPositionV; }

 private:
  bool Reacts();
  int32_t CountTemplates() const;
  void SendUp(CommandNumber command);
  void DrawHeader(host::GraphicsContext* c, bool dimmed);
  void DrawCells(host::GraphicsContext* c, const IntRect& rect, bool dimmed);

  XTemplatesList* itsList;
  int32_t itsSelectedIndex = -1;
  XTemplatesSet* itsSet = nullptr;
  CommandNumber itsClearedCommand = 0;
  CommandNumber itsChangedCommand = 0;
  int32_t itsLastPane = 0;
  int32_t itsExpanded = 1;
  int32_t itsTrackingHeader = 0;
  int32_t itsTogglePressed = 0;
  // Layout values.
  int32_t itsPreviewSize = 128;
  int32_t itsCellContent = 128;
  int32_t itsColumns = 0;
  int32_t itsPitch = 10;
};

class XTemplatesList : public CPanorama {
  SPIRELLE_CLASS_INFO
 public:
  XTemplatesList(CView* scrollPane, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                 int32_t horizontalSizing, int32_t verticalSizing);
  ~XTemplatesList() override;

  virtual void BuildPanes(const CPtrArray<XTemplatesSet>* sets);
  // Both null: the preferences' colours when the list follows them (a
  // redraw otherwise); else the light one given and the dark one or a copy.
  virtual void SetBackgroundColors(const ThemeRGBA* light, const ThemeRGBA* dark);
  virtual void Relayout();
  virtual const XTemplateFile* GetSelectedTemplate();
  virtual bool SelectTemplate(const XTemplateFile* item);
  virtual bool SetCurrentPane(XTemplatesList1Pane* pane);
  virtual void ScrollToSelection();
  virtual bool HasFullRow(int32_t scale);
  virtual int32_t GetLargestSetCount();
  // Shows the set of that name alone; a name that matches none is cleared
  // and every set shown.
  virtual void ShowSet(xCFStringHandler* name);
  virtual void ApplyCollapsedNames(const CPtrArray<xCFStringHandler>* names);
  virtual void CollectCollapsedNames(CPtrArray<xCFStringHandler>* names);
  virtual void SetAllExpanded(bool expanded);

  void DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) override;
  void ChangeSize(const IntRect& change, bool refresh) override;
  void DrawContent(const IntRect& rect) override;
  void DoClick(const IntPoint& point, const EventModifiers* modifiers) override;

  int32_t GetScale() const { return itsScale; }
  void SetScale(int32_t scale) { itsScale = scale < 0 ? 0 : (scale > 100 ? 100 : scale); }
  void SetMargins(int32_t horizontalInset, int32_t verticalMargin, int32_t paneGap) {
    itsHorizontalInset = horizontalInset;
    itsVerticalMargin = verticalMargin;
    itsPaneGap = paneGap;
  }
  bool IsSingleSetMode() const { return itsSingleSetMode != 0; }
  XTemplatesList1Pane* GetCurrentPane() const { return itsCurrentPane; }
  const CPtrArray<XTemplatesList1Pane>* GetSetPanes() const { return itsSetPanes.get(); }
  XTemplatesList1Pane* GetSetPane(int32_t index) const { return itsSetPanes->GetItem(index); }
  const ThemeRGBA& GetBackgroundColor() const;
  void SetFollowsPreferences(bool follows) { itsFollowsPreferences = follows; }
  // Where the list's preferences colours come from (the application sets
  // it); without one, the defaults.
  using PreferenceColors = void (*)(ThemeRGBA* light, ThemeRGBA* dark);
  static void SetPreferenceColorsSource(PreferenceColors source);

 private:
  void TakePreferenceColors();

  XTemplatesList1Pane* itsCurrentPane = nullptr;
  std::unique_ptr<CPtrArray<XTemplatesList1Pane>> itsSetPanes;
  int32_t itsScale = 50;
  int32_t itsHorizontalInset = 0;
  int32_t itsVerticalMargin = 1;
  int32_t itsPaneGap = 0;
  int32_t itsSingleSetMode = 0;
  ThemeRGBA itsBackground{0.25, 0.25, 0.25, 0.75};
  ThemeRGBA itsDarkBackground{0.25, 0.25, 0.25, 0.75};
  bool itsFollowsPreferences = true;
  int32_t itsLayoutDepth = 0;
};
