// XRefractionFontPane: the editor of one stripe of a refraction font in the
// refraction-font window. The left column holds the stripe's own line values
// (height, active flag, angle, distance, stroke override with a width or a
// percentage of the distance, and a paint), the right column the inner
// side's. The pane reads a stripe into its controls and writes them back
// into a stripe; it never changes an element itself: after every edit it
// sends the inspector's apply command up the chain, and the inspector's
// apply brings the values into its working copy through the director.
//
// The add and remove buttons sit on the pane's edges in the list (they are
// views of the list and follow the pane when it moves). The pane draws a
// rounded background that shows whether it is the selected pane, and can be
// dragged within its list (the list decides where it goes).
#pragma once

#include <cstdint>

#include "foundation/OfferedItems.h"
#include "framework/DragObject.h"
#include "widgets/WidgetPane.h"

class XRefractionFontDirector;
class XRefractionFontStripe;
class XLiveText;
class XCheckBox;
class XStringText;
class XDegsPopupPane;
class XStrokesPopupPane;
class XPercentsPopupPane;
class XNoTitlePopupPane;
class XIconTextButton;
class XThemeSeparator;
class XElement;
class XStripePaintWell;

// One side's controls (the stripe's own, or its inner side's).
struct StripeSideControls {
  XCheckBox* activeBox = nullptr;  // the inner side's active box; the stripe's own box for the outer side
  XStringText* distanceLabel = nullptr;
  XLiveText* distanceField = nullptr;
  XStringText* angleLabel = nullptr;
  XLiveText* angleField = nullptr;
  XDegsPopupPane* anglePopup = nullptr;
  XStringText* overrideLabel = nullptr;
  XNoTitlePopupPane* overridePopup = nullptr;
  XLiveText* widthField = nullptr;
  XStrokesPopupPane* widthPopup = nullptr;
  XLiveText* percentField = nullptr;
  XPercentsPopupPane* percentPopup = nullptr;
  XStripePaintWell* paintWell = nullptr;
  XIconTextButton* paintIcon = nullptr;
  XStringText* paintName = nullptr;
  XStringText* paintPlaceholder = nullptr;
};

class XRefractionFontPane : public XPane, public CDragObject {
  SPIRELLE_CLASS_INFO
 public:
  // The window passes the list as encloser and supervisor; the pane sizes
  // itself.
  XRefractionFontPane(XRefractionFontDirector* director, CView* encloser, CBureaucrat* supervisor, int32_t width,
                      int32_t height, int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XRefractionFontPane() override;

  // Shows the stripe (or zeros and disabled controls for none); several
  // shows the remove button. The index is not used.
  virtual void ShowStripe(const XRefractionFontStripe* stripe, int32_t index, bool several);
  // Writes the controls into the stripe (nothing for none), keeping width
  // and percentage consistent with the distance.
  virtual void ApplyToStripe(XRefractionFontStripe* stripe);
  virtual void SetControlsEnabled(bool on);
  virtual void UpdatePaintLabels();
  virtual void PlaceRowButtons(bool refresh);
  virtual void ShowRemoveButton(bool on);
  virtual bool IsSelectedRow() const { return itsSelected != 0; }
  virtual bool CanDragRow();
  virtual bool ProvideRowDrag(DragSession* session, const IntPoint& point);
  virtual void HideButtonsForDragImage();
  virtual void RestoreButtonsAfterDragImage();

  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  bool BecomeTarget() override;
  void Notify(CBureaucrat* sender, NoticeCode code, intptr_t value1 = 0, intptr_t value2 = 0,
              intptr_t value3 = 0) override;
  void DrawContent(const IntRect& rect) override;
  void Offset(int32_t dh, int32_t dv, bool refresh) override;
  bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers) override;
  bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers) override;

  // Set and cleared by the list.
  void SetSelected(bool on) { itsSelected = on ? 1 : 0; }
  void SetDirector(XRefractionFontDirector* director) { itsDirector = director; }

  // ---- What tests and the list look at.
  const StripeSideControls& GetOuter() const { return itsOuter; }
  const StripeSideControls& GetInner() const { return itsInner; }
  XLiveText* GetHeightField() const { return itsHeightField; }
  XIconTextButton* GetAddButton() const { return itsAddButton; }
  XIconTextButton* GetRemoveButton() const { return itsRemoveButton; }
  int32_t GetFullHeight() const { return itsFullHeight; }
  // The override kind the side's pop-up shows (0 without a current item).
  int32_t GetOverrideKind(bool inner) const;
  // 1: the side's width is given as a percentage of the distance.
  int32_t GetStrokeType(bool inner) const;
  // The background's look: 0 inactive or disabled, 1 selected, 2 plain.
  int32_t GetBackgroundState();

 protected:
  void BuildSide(StripeSideControls* side, bool inner);
  void ShowSide(StripeSideControls* side, bool present, int32_t active, double distance, double angle,
                int32_t overrideKind, int32_t strokeType, double width, double percentage, const void* paint);
  void EnableSide(StripeSideControls* side, bool on);
  void SetStrokeType(StripeSideControls* side, int32_t type);

  XRefractionFontDirector* itsDirector;
  XIconTextButton* itsAddButton = nullptr;
  XIconTextButton* itsRemoveButton = nullptr;
  XLiveText* itsHeightField = nullptr;
  XThemeSeparator* itsSeparator = nullptr;
  StripeSideControls itsOuter;
  StripeSideControls itsInner;
  int32_t itsFullHeight = 0;
  int32_t itsSavedButtonFlags[2] = {0, 0};
  XElement* itsMaskElement = nullptr;  // not owned: written back unchanged
  int32_t itsSelected = 0;
  int32_t itsControlSize = 1;
  int32_t itsFieldWidth = 60;
};

// The record of a dragged pane: the offer of the pane, named by a fresh
// token of this process (never an address).
struct StripePaneDragItem {
  const XRefractionFontPane* pane;
  const void* list;
};
