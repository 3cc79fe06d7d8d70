// XTabGlobCoord: the global coordinates tab of the element inspector: the
// element's real transform (shift, scale, skew, rotation), its global
// centre, and for cuts the tile set's size, whether a size or a per cent is
// the given value on each axis, and the tiles' three reference choices.
//
// Two layouts: one for cuts (the tile-set size rows, the special per-cent
// pop-ups and the three arrow pop-ups; no diagram, no centre rows) and one
// for every other element and for nothing inspected (the diagram, the
// centre type and the global centre). The diagram highlights the part of
// the transform whose field is the command target after every command.
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"
#include "inspector/ElTab.h"

class XArrowPopupPane;
class XDegsPopupPane;
class XGlobPicturePane;
class XLiveText;
class XNoTitlePopupPane;
class XPercentsPopupPane;
class XSpecialPercentsPopupPane;
class XStringText;

// The centre-type pop-up's items: inherited, own.
enum : int32_t {
  kGlobCenterInheritedItem = 2201,
  kGlobCenterOwnItem = 2202,
};

// The tab's own commands: the special per-cent items (the size is given)
// and the relays a special pop-up sends before a preset (the per cent is
// given again), per axis; the tiles' centre references by axis (0, 1) and
// the rotation reference (without, with the cut's own rotation).
enum : int32_t {
  kSetWidthGivenCommand = 475,
  kSetHeightGivenCommand = 476,
  kRastXGivenCommand = 477,
  kRastYGivenCommand = 478,
  kTilesCenterX0Item = 480,
  kTilesCenterX1Item = 481,
  kTilesCenterY0Item = 482,
  kTilesCenterY1Item = 483,
  kTilesRotate0Item = 484,
  kTilesRotate1Item = 485,
};

// The rows of the tab.
inline constexpr int32_t kGlobCoordRowCount = 7;

class XTabGlobCoord : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabGlobCoord(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h,
                int32_t v, int32_t horizontalSizing, int32_t verticalSizing);
  ~XTabGlobCoord() override;

  // Fills the fields from the element (none: zeros and the inherited
  // centre).
  virtual void ShowValues(XElement* element);
  // Writes what differs into the element; answers whether anything changed.
  virtual bool ApplyValues(XElement* element);
  // The layout for any element but a cut, and for nothing inspected
  // (enabled false: everything disabled).
  virtual void ArrangeForOtherElement(bool enabled);
  virtual void ArrangeForCut(bool enabled);
  // Hands every control to the application's colour hook of its kind.
  virtual void ApplyControlColors();

  // Enables the tab unless the element is edit-locked (then every control
  // is drawn enabled and disabled), and lays it out for the element.
  void ArrangeForElement() override;
  // The special per-cent items and their relays, the tile references, the
  // rotation reference and the centre type; every other command goes to
  // the inspector. The diagram follows the command target after each.
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  XLiveText* GetField(InspectorField field) const;
  // Whether the tile set's size (true) or its per cent (false) is the given
  // value on the axis, as the tab holds it until the next apply.
  bool IsWidthGiven() const { return itsWidthGiven; }
  bool IsHeightGiven() const { return itsHeightGiven; }

  XLiveText* itsSetWidthText = nullptr;
  XLiveText* itsSetHeightText = nullptr;
  XLiveText* itsRealRastXText = nullptr;
  XLiveText* itsRealRastYText = nullptr;
  XLiveText* itsRealSkewXText = nullptr;
  XLiveText* itsRealSkewYText = nullptr;
  XLiveText* itsRealPovorotGradText = nullptr;
  XLiveText* itsRealSdvXText = nullptr;
  XLiveText* itsRealSdvYText = nullptr;
  XLiveText* itsGlobCenterXText = nullptr;
  XLiveText* itsGlobCenterYText = nullptr;

  XStringText* itsSetWidthLabel = nullptr;
  XStringText* itsSetHeightLabel = nullptr;
  XStringText* itsRealRastXLabel = nullptr;
  XStringText* itsRealRastYLabel = nullptr;
  XStringText* itsRealSkewXLabel = nullptr;
  XStringText* itsRealSkewYLabel = nullptr;
  XStringText* itsRealPovorotGradLabel = nullptr;
  XStringText* itsRealSdvXLabel = nullptr;
  XStringText* itsRealSdvYLabel = nullptr;
  XStringText* itsGlobCenterTypeLabel = nullptr;
  XStringText* itsGlobCenterXLabel = nullptr;
  XStringText* itsGlobCenterYLabel = nullptr;

  XPercentsPopupPane* itsRealRastXPopup = nullptr;
  XSpecialPercentsPopupPane* itsRealRastXSpecialPopup = nullptr;
  XPercentsPopupPane* itsRealRastYPopup = nullptr;
  XSpecialPercentsPopupPane* itsRealRastYSpecialPopup = nullptr;
  XDegsPopupPane* itsRealSkewXPopup = nullptr;
  XDegsPopupPane* itsRealSkewYPopup = nullptr;
  XDegsPopupPane* itsRealPovorotGradPopup = nullptr;
  XArrowPopupPane* itsTilesRotateTypePopup = nullptr;
  XArrowPopupPane* itsTilesCenterTypeXPopup = nullptr;
  XArrowPopupPane* itsTilesCenterTypeYPopup = nullptr;
  XNoTitlePopupPane* itsGlobCenterTypePopup = nullptr;
  XGlobPicturePane* itsGlobPicture = nullptr;

  // The layout grid (pixels), as the General tab's: the row tops (row 1
  // first), a preset pop-up's offset within its row, the left edges of the
  // preset pop-ups and the value fields, and the edge the labels end at.
  int32_t itsRowTops[kGlobCoordRowCount] = {};
  int32_t itsPopupTop = 0;
  int32_t itsPopupLeft = 0;
  int32_t itsFieldLeft = 0;
  int32_t itsLabelLeft = 0;
  // An arrow pop-up's offset within its row.
  int32_t itsArrowTop = 0;

 private:
  // Sends the inspector its apply (402) and answers what it answers.
  bool Apply();
  // The command's own work; false for a command that is not the tab's.
  bool DoOwnCommand(CommandNumber command, bool* result);
  // The diagram shows the part of the field that is the command target.
  void HighlightTarget();
  // The field's value, 0 when it holds none.
  static double Read(XLiveText* field);

  // The size-or-per-cent choice per axis: set by the cut layout from the
  // element and by the special items and their relays, written into the
  // element by the next apply. (Kept here, not read from whether the
  // per-cent field is enabled: an edit-locked cut disables every field.)
  bool itsWidthGiven = false;
  bool itsHeightGiven = false;
};
