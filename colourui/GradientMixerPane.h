#pragma once
// XGradientMixerPane: the gradient mixer window's content. It holds the
// edited gradient and shows it in a well, in fields (type, angle, object
// size or page geometry, name), on the ramp (XGradientControl) and in the
// stop rows; every change goes up the chain as 672 (the canvas redraws its
// guides) and, while the gradient is linked to the document swatch of its
// name, as 673 (the document replaces that swatch) - never during a ramp
// drag, only when the edit ends.
#include <cstdint>

#include "colour/Gradient.h"
#include "colourui/GradientColorPane.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "widgets/WidgetPane.h"

class XArrowPopupPane;
class XButton;
class XCheckBox;
class XColorWell;
class XDegsPopupPane;
class XDialogTextWButton;
class XDisclosureTriangle;
class XDottedLineBox;
class XGradientControl;
class XLiveText;
class XNoTitlePopupPane;
class XPercentsPopupPane;
class XStringText;
class CScrollPane;
class xGradient_or_xColor;

// The gradient mixer's commands.
enum : CommandNumber {
  kGradientLiveValue = 401,
  kGradientWellDrop = 558,
  kGradientValueCommitted = 651,
  kGradientDisclosure = 655,
  kGradientTypeLinear = 657,
  kGradientTypeRadial = 658,
  kGradientObjectRelative = 659,
  kGradientPageRelative = 660,
  kGradientShowOptions = 661,
  kGradientPercent = 662,
  kGradientReverse = 663,
  kGradientLiveWindow = 664,
  kGradientShowStopList = 665,
  kGradientNamed = 667,
  kGradientGuides = 668,
  kGradientLink = 669,
  kGradientPageWidth = 670,
  kGradientGuidesOff = 671,
  kGradientChanged = 672,
  kGradientStoreSwatch = 673,
  kGradientHeightPresets = 679,
  kGradientHeightFollows = 680,
  kGradientOwnHeight = 681,
};

// The mixer's texts and menus.
inline constexpr int32_t kGradientMixerStrings = 5002;
inline constexpr int16_t kGradientTypeMenu = 99;
inline constexpr int16_t kGradientAngleMenu = 212;
inline constexpr int16_t kGradientWidthMenu = 215;
inline constexpr int16_t kGradientPageHeightMenu = 349;
inline constexpr int16_t kGradientHeightMenu = 350;
inline constexpr int16_t kGradientOptionsMenu = 351;

class XGradientMixerPane : public CPane {
  SPIRELLE_CLASS_INFO
 public:
  // The ramp's height.
  static constexpr int32_t kRampHeight = 34;

  XGradientMixerPane(int32_t embedded, CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height,
                     int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XGradientMixerPane() override;

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  virtual int32_t QueryHook();
  virtual void ResetFromColour(const xColorObj* colour);
  // Source 0: loaded from elsewhere; 1: a canvas drag under way; 2: a
  // canvas edit ended.
  virtual void SetGradient(const xGradientObj* gradient, int32_t source);
  // Shows the gradient as SetGradient does from elsewhere, but sends no
  // swatch change back (an undone swatch step that came from the mixer).
  virtual void ShowGradientQuietly(const xGradientObj* gradient);
  virtual void CopyGradientTo(xGradientObj* out);
  virtual void CopyGradientToPaint(xGradient_or_xColor* paint, int32_t flag);
  virtual void GetPreviousName(xCFStringHandler* out);
  virtual void TakeSwatchRename(const xGradient_or_xColor* paint, const xCFStringHandler* name);
  virtual void SetShowsPercent(int32_t flag);
  virtual void UpdateControls(bool well, bool ramp, bool fields, bool hideRowsFirst, bool quiet, int32_t source);
  virtual void NotifyGradientChanged();
  virtual void NotifySwatchChange(const xCFStringHandler* oldName);
  virtual bool AreGuidesShown();
  virtual bool IsSwatchLinkActive();
  virtual bool ApplyStopRows();
  virtual void Collapse(bool withOthers);
  virtual XDialogTextWButton* NewTextField(int32_t width, int32_t h, int32_t v, int32_t controlSize);
  virtual void ApplyAppearance();

  // Flags (defaults as the pane is built; the application sets them from
  // its state at start-up).
  int32_t itsPercent = 0;
  int32_t itsGuides = 0;
  int32_t itsOptions = 1;
  int32_t itsLink = 0;
  int32_t itsNamed = 0;
  int32_t itsStopList = 1;
  int32_t itsDisclosure = 1;

  const xGradientObj* GetGradient() const { return itsGradient; }
  bool IsCollapsed() const { return itsCollapsed != 0; }
  void ClearCollapsed() { itsCollapsed = 0; }
  int32_t GetHeaderHeight() const { return itsHeaderHeight; }
  int32_t GetPaneWidth() const { return itsPaneWidth; }
  int32_t GetPaneHeight() const { return itsPaneHeight; }
  int32_t GetRampBottom() const { return itsRampBottom; }
  int32_t GetListTop() const { return itsListTop; }
  // The content height the pane last asked its window for.
  int32_t GetWantedHeight() const { return itsWantedHeight; }
  XGradientControl* GetRamp() const { return itsRamp; }
  XColorWell* GetWell() const { return itsWell; }
  XCheckBox* GetNamedBox() const { return itsNamedBox; }
  XCheckBox* GetLinkBox() const { return itsLinkBox; }
  XDialogTextWButton* GetNameField() const { return itsNameField; }
  XLiveText* GetAngleField() const { return itsAngleField; }
  XLiveText* GetWidthField() const { return itsWidthField; }
  XLiveText* GetHeightField() const { return itsHeightField; }
  XLiveText* GetPageWidthField() const { return itsPageWidthField; }
  XLiveText* GetPageHeightField() const { return itsPageHeightField; }
  XDisclosureTriangle* GetDisclosureTriangle() const { return itsDisclosureTriangle; }
  XDottedLineBox* GetListBox() const { return itsListBox; }
  XGradientColorListPane* GetStopList() const { return itsList; }
  CPtrArray<XGradientColorPane>* GetRows() const { return itsRows; }
  XArrowPopupPane* GetOptionsPopup() const { return itsOptionsPopup; }
  XButton* GetObjectButton() const { return itsObjectButton; }
  XDegsPopupPane* GetAnglePresets() const { return itsAnglePresets; }
  XPercentsPopupPane* GetWidthPresets() const { return itsWidthPresets; }
  XButton* GetPageButton() const { return itsPageButton; }
  CPane* GetSection(int32_t index) const { return itsSections[index - 1]; }

 private:
  void ReadFields(bool live);
  void PlaceSections();
  void FillStopRows(bool hideRowsFirst);
  void SizeWindowTo(int32_t height);
  bool TakePlacement(bool pageRelative, XButton* button, CPane* firstLabel);
  CWindow* GetMixerWindow();
  XStringText* NewLabel(CView* in, int32_t item, int32_t h, int32_t v);

  xGradientObj* itsGradient = nullptr;
  xCFStringHandler* itsPreviousName = nullptr;
  int32_t itsBuildH = 0;
  int32_t itsSectionsTop = 0;
  int32_t itsListTop = 0;
  int32_t itsRampBottom = 0;
  int32_t itsHeightWithList = 0;
  int32_t itsHeaderHeight = 0;
  int32_t itsCollapsed = 0;
  int32_t itsControlSize = 0;

  XPane* itsHeader = nullptr;
  XButton* itsObjectButton = nullptr;
  XButton* itsPageButton = nullptr;
  XArrowPopupPane* itsOptionsPopup = nullptr;
  CPane* itsSections[4] = {nullptr, nullptr, nullptr, nullptr};
  XCheckBox* itsNamedBox = nullptr;
  XDialogTextWButton* itsNameField = nullptr;
  XStringText* itsNameLabel = nullptr;
  XCheckBox* itsLinkBox = nullptr;
  XColorWell* itsWell = nullptr;
  XNoTitlePopupPane* itsTypePopup = nullptr;
  XLiveText* itsAngleField = nullptr;
  XDegsPopupPane* itsAnglePresets = nullptr;
  XStringText* itsWidthLabel = nullptr;
  XLiveText* itsWidthField = nullptr;
  XPercentsPopupPane* itsWidthPresets = nullptr;
  XStringText* itsHeightLabel = nullptr;
  XLiveText* itsHeightField = nullptr;
  XPercentsPopupPane* itsHeightPresets = nullptr;
  XStringText* itsPageWidthLabel = nullptr;
  XLiveText* itsPageWidthField = nullptr;
  XStringText* itsPageHeightLabel = nullptr;
  XLiveText* itsPageHeightField = nullptr;
  XArrowPopupPane* itsPageHeightPopup = nullptr;
  XLiveText* itsCentreXField = nullptr;
  XLiveText* itsCentreYField = nullptr;
  XGradientControl* itsRamp = nullptr;
  XDisclosureTriangle* itsDisclosureTriangle = nullptr;
  XStringText* itsDisclosureLabel = nullptr;
  XStringText* itsDisclosureLabel2 = nullptr;
  CPane* itsDisclosureSeparator = nullptr;
  XDottedLineBox* itsListBox = nullptr;
  CScrollPane* itsListScroll = nullptr;
  XGradientColorListPane* itsList = nullptr;
  CPtrArray<XGradientColorPane>* itsRows = nullptr;
  int32_t itsRowWidth = 0;
  int32_t itsRowHeight = 0;
  int32_t itsPaneWidth = 0;
  int32_t itsPaneHeight = 0;
  int32_t itsEmbedded = 0;
  int32_t itsWantedHeight = 0;
};
