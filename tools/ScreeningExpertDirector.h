// XScreeningExpertDirector: the screening expert, one floating window for
// the application that shows and edits the screening settings of the screen
// object the element inspector inspects. Its panorama stacks five
// collapsible sections (grid, dot types, dithering, extra, tone range); the
// window holds no element: the inspector's General tab hands it the working
// copy to show and to apply into (through the core's link), and every value
// changed here reaches the inspector as its apply command.
//
// The director's views mirror its core (ScreeningExpertCore): the core
// keeps the values, the rows and the flags, the views show them and hand
// their values back before every apply.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/PtrArray.h"
#include "framework/Director.h"

class CPanorama;
class CPane;
class CScrollPane;
class XCorrectionSpline;
class XCheckBox;
class XCurvesAllPanes;
class XDisclosureTriangle;
class XEventTimer;
class XIconTextButton;
class XLiveText;
class XNoTitlePopupPane;
class XValuePopupPane;
class XScreenDotTypeListPane;
class XScreenDotTypePane;
class XScreenObject;
class XStringText;
class XThemeSeparator;
struct ScreeningExpertSettings;

namespace screening {
class ScreeningExpertCore;
class ScreeningExpertSides;
}  // namespace screening

// One collapsible section: a disclosure triangle with its title, a
// separator to the right margin and the content pane below them.
class XInspector_Section {
 public:
  // content: the section's own pane when null.
  XInspector_Section(CView* encloser, CBureaucrat* supervisor, int32_t width, int32_t margin, int32_t top,
                     CommandNumber command, int32_t titleItem, CPane* content);
  virtual ~XInspector_Section();
  XInspector_Section(const XInspector_Section&) = delete;
  XInspector_Section& operator=(const XInspector_Section&) = delete;

  // Moves the section's views to the top (content height < 0: unchanged);
  // answers its bottom: the content shown when expanded, hidden otherwise.
  virtual int32_t PlaceAt(int32_t top, int32_t contentHeight);
  virtual void SetContentHeight(int32_t height);
  virtual bool IsExpanded() const;
  virtual void SetExpanded(bool expanded);

  CPane* GetContent() const { return itsContent; }
  XDisclosureTriangle* GetTriangle() const { return itsTriangle; }
  int32_t GetHeaderHeight() const { return itsHeaderHeight; }
  int32_t GetTop() const { return itsTop; }

 private:
  int32_t itsHeaderHeight = 0;
  int32_t itsTop = 0;
  int32_t itsMargin = 0;
  int32_t itsWidth = 0;
  XDisclosureTriangle* itsTriangle = nullptr;
  XThemeSeparator* itsSeparator = nullptr;
  CPane* itsContent = nullptr;
};

// The views of the four parameter sections.
struct ScreeningExpertViews {
  // Grid.
  XNoTitlePopupPane* gridPopup = nullptr;
  XLiveText* cellSizeField = nullptr;
  XNoTitlePopupPane* scanPopup = nullptr;
  XNoTitlePopupPane* spiralPopup = nullptr;
  XNoTitlePopupPane* alignPopup = nullptr;
  XLiveText* centreXField = nullptr;
  XNoTitlePopupPane* centreKindPopup = nullptr;
  XLiveText* centreYField = nullptr;
  XLiveText* angleField = nullptr;
  XValuePopupPane* anglePresets = nullptr;
  XStringText* gridLabel = nullptr;
  XStringText* cellSizeLabel = nullptr;
  XStringText* scanLabel = nullptr;
  XStringText* spiralLabel = nullptr;
  XStringText* alignLabel = nullptr;
  XStringText* centreXLabel = nullptr;
  XStringText* centreYLabel = nullptr;
  XStringText* angleLabel = nullptr;
  // Range.
  XCurvesAllPanes* toneEditor = nullptr;
  XCheckBox* invertBox = nullptr;
  XCheckBox* compensateBox = nullptr;  // made hidden, never shown
  XLiveText* dotGainField = nullptr;
  XLiveText* whiteField = nullptr;
  XLiveText* blackField = nullptr;
  XCheckBox* removeWhiteBox = nullptr;
  XValuePopupPane* dotGainPresets = nullptr;
  XValuePopupPane* whitePresets = nullptr;
  XValuePopupPane* blackPresets = nullptr;
  XStringText* dotGainLabel = nullptr;
  XStringText* whiteLabel = nullptr;
  XStringText* blackLabel = nullptr;
  // Dither.
  XNoTitlePopupPane* ditherPopup = nullptr;
  XLiveText* thresholdField = nullptr;
  XValuePopupPane* thresholdPresets = nullptr;
  XNoTitlePopupPane* matrixPopup = nullptr;
  XNoTitlePopupPane* diffusionPopup = nullptr;
  XNoTitlePopupPane* seedKindPopup = nullptr;
  XIconTextButton* newRandomButton = nullptr;
  XIconTextButton* clockButton = nullptr;
  XLiveText* seedField = nullptr;
  XCheckBox* dotLimitBox = nullptr;
  XLiveText* dotLimitField = nullptr;
  XStringText* dotCountLine = nullptr;
  XStringText* ditherLabel = nullptr;
  XStringText* thresholdLabel = nullptr;
  XStringText* matrixLabel = nullptr;
  XStringText* diffusionLabel = nullptr;
  XStringText* seedKindLabel = nullptr;
  XStringText* seedLabel = nullptr;
  // Extra.
  XNoTitlePopupPane* spreadPopup = nullptr;
  XStringText* spreadLabel = nullptr;
};

class XScreeningExpertDirector : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  explicit XScreeningExpertDirector(CBureaucrat* supervisor);
  ~XScreeningExpertDirector() override;

  virtual void SetWindowSize();
  virtual void LayoutSections();
  // The General tab's calls (also reached through the installed link).
  virtual void ShowScreenObject(const XScreenObject* object);
  virtual bool ApplyToScreenObject(XScreenObject* object);
  virtual void ShowDotCount(const XScreenObject* object);
  virtual void GetSectionStates(ScreeningExpertSettings* states);
  virtual void SetSectionStates(const ScreeningExpertSettings& states);
  virtual void DisableControls();
  virtual void EnableControls();
  // The rows' own operations (the row that asks).
  virtual void DuplicateDotTypePane(XScreenDotTypePane* row);
  virtual void RemoveDotTypePane(XScreenDotTypePane* row);
  virtual void ArrangeDotTypes();
  virtual int32_t GetSelectedDotTypeIndex();
  virtual void SelectDotType(int32_t n);

  bool IsFrontmost() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  void PrepareWindow(CWindow* window) override;

  // Where forwarded commands go: the element inspector.
  virtual CBureaucrat* GetInspector();

  // The rows in a new order (their old indices), after a drop: stored so
  // at the next apply.
  virtual void ReorderDotTypes(const std::vector<int32_t>& order);
  // A command of a row (its shape items, colour boxes, wells).
  bool DoRowCommand(XScreenDotTypePane* row, CommandNumber command);
  // The rows' selection follows the command chain; reported when changed.
  void UpdateRowSelection();
  // Deletes the rows removed by their own buttons (after their event).
  void DeleteRemovedRows();

  // ---- What the application and tests look at.
  screening::ScreeningExpertCore* GetCore() const { return itsCore.get(); }
  const ScreeningExpertViews& GetViews() const { return itsViews; }
  // In display order: grid, dots, dither, extra, range.
  XInspector_Section* GetSection(int32_t displayIndex) const;
  CPtrArray<XScreenDotTypePane>* GetRowPanes() const { return itsRows; }
  XScreenDotTypeListPane* GetDotList() const { return itsDotList; }
  CPanorama* GetPanorama() const { return itsPanorama; }
  int32_t GetWindowWidth() const { return itsWindowWidth; }
  int32_t GetMinimumWindowHeight() const { return itsMinimumHeight; }
  int32_t CountRemovedRows() const { return itsRemovedRows.GetCount(); }
  bool IsLoading() const { return itsLoading != 0; }

 private:
  void BuildGridSection(CPane* pane);
  void BuildRangeSection(CPane* pane);
  void BuildDitherSection(CPane* pane);
  void BuildExtraSection(CPane* pane);
  XScreenDotTypePane* NewRow(int32_t width);
  // The core's values into the views, and back.
  void ShowViews();
  void ReadViews();
  void ShowRowViews();
  void ApplyVisibility();
  int32_t RowIndex(const XScreenDotTypePane* row) const;

  std::unique_ptr<screening::ScreeningExpertCore> itsCore;
  std::unique_ptr<screening::ScreeningExpertSides> itsSides;
  ScreeningExpertViews itsViews;
  int32_t itsControlSize = 1;
  int32_t itsRowTop[7] = {};
  int32_t itsContentHeight[7] = {};
  // The range section: the tone-curve editor above its five rows.
  int32_t itsRangeHeight = 0;
  // The editor's curve as the core reads it.
  std::unique_ptr<XCorrectionSpline> itsCurve;
  CScrollPane* itsScrollPane = nullptr;
  CPanorama* itsPanorama = nullptr;
  // In saved-state order: grid, range, dither, extra, dots.
  XInspector_Section* itsGrid = nullptr;
  XInspector_Section* itsRange = nullptr;
  XInspector_Section* itsDither = nullptr;
  XInspector_Section* itsExtra = nullptr;
  XInspector_Section* itsDots = nullptr;
  CPtrArray<XInspector_Section> itsSections;  // display order, owned
  XScreenDotTypeListPane* itsDotList = nullptr;
  CPtrArray<XScreenDotTypePane>* itsRows = nullptr;
  CPtrArray<XScreenDotTypePane> itsRemovedRows;
  XEventTimer* itsDeleteTimer = nullptr;
  int32_t itsWindowWidth = 300;
  int32_t itsMinimumHeight = 100;
  int32_t itsLoading = 1;
  int32_t itsBuilt = 0;
};

// The one screening expert, made by the application at start-up; null
// before and after.
extern XScreeningExpertDirector* gScreeningExpert;
