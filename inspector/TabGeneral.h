// XTabGeneral: the General tab of the element inspector. It shows and
// applies the element's main parameters. The value fields and mode pop-ups
// that the canvas's drags write are made here (the kind layouts, the other
// controls and the tab's commands join them).
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"
#include "inspector/ElTab.h"

class CDocument;
class XDegsPopupPane;
class XLiveText;
class XNoTitlePopupPane;
class XStringText;

// The mode pop-up items: the reference value or the element's own.
enum : int32_t {
  kWidthOriginalItem = 454,
  kWidthOwnItem = 455,
  kHeightOriginalItem = 456,
  kHeightOwnItem = 457,
  kCenterXOriginalItem = 6901,
  kCenterXOwnItem = 6902,
  kCenterYOriginalItem = 6903,
  kCenterYOwnItem = 6904,
  // The height link: the height equals the width, or is given.
  kHeightEqualsWidthItem = 440,
  kHeightGivenItem = 441,
  // A Base-Line's form: items 2251 to 2254 for LineDefinedAs 0 to 3.
  kLineDefinedAsFirstItem = 2251,
  kLineByStartPointItem = 2251,
  kLineByEndPointItem = 2252,
  kLineByCenterItem = 2253,
  kLineByEndPointsItem = 2254,
};

// The standard control rows of the tab.
inline constexpr int32_t kGeneralRowCount = 8;

class XTabGeneral : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                 int32_t horizontalSizing, int32_t verticalSizing);
  ~XTabGeneral() override;

  // Fills the fields from the element (none: fixed defaults).
  virtual void ShowAllValues(XElement* element, CDocument* document, int32_t setkaIndex);
  // Writes every field that differs from the element's value into it;
  // answers whether anything changed.
  virtual bool ApplyValues(XElement* element, int32_t setkaIndex);
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  // Chooses the layout of the inspected kind (so far the Base-Line's; the
  // other kinds keep the controls as they stand).
  void ArrangeForElement() override;
  // The Base-Line layout and its four sub-layouts, one per line form.
  virtual void ArrangeBaseLine();
  virtual void ArrangeLineByStartPoint();
  virtual void ArrangeLineByEndPoint();
  virtual void ArrangeLineByCenter();
  virtual void ArrangeLineByEndPoints();
  // The sub-layout of a line-form item (2251 to 2254); any other item
  // lays out nothing.
  virtual void ArrangeLineForm(int32_t item);
  virtual void HideEndPointControls();

  // The field that shows the parameter, or null (the global coordinates
  // tab's fields are not here).
  XLiveText* GetField(InspectorField field) const;
  XNoTitlePopupPane* GetModePopup(InspectorPopup popup) const;
  // The command the field sends when edited; 0 for a field that sends the
  // tab's general one.
  static CommandNumber GetFieldCommand(InspectorField field);

  XLiveText* itsCenterXText = nullptr;
  XLiveText* itsCenterYText = nullptr;
  XLiveText* itsStartXText = nullptr;
  XLiveText* itsStartYText = nullptr;
  XLiveText* itsEndXText = nullptr;
  XLiveText* itsEndYText = nullptr;
  XLiveText* itsRotationGradText = nullptr;
  XLiveText* itsWidthText = nullptr;
  XLiveText* itsHeightText = nullptr;
  XLiveText* itsRBeginText = nullptr;
  XLiveText* itsREndText = nullptr;
  XLiveText* itsStartTText = nullptr;
  XLiveText* itsDeltaTText = nullptr;
  XLiveText* itsStartArcText = nullptr;
  XLiveText* itsDeltaArcText = nullptr;
  XLiveText* itsSdvXText = nullptr;
  XLiveText* itsSdvYText = nullptr;
  XLiveText* itsRastXText = nullptr;
  XLiveText* itsRastYText = nullptr;
  XLiveText* itsFontSizeText = nullptr;
  XNoTitlePopupPane* itsCenterXModePopup = nullptr;
  XNoTitlePopupPane* itsCenterYModePopup = nullptr;
  XNoTitlePopupPane* itsWidthModePopup = nullptr;
  XNoTitlePopupPane* itsHeightModePopup = nullptr;
  XNoTitlePopupPane* itsHeightLinkPopup = nullptr;
  XNoTitlePopupPane* itsLineDefinedAsPopup = nullptr;
  XDegsPopupPane* itsRotationGradPopup = nullptr;
  XDegsPopupPane* itsRotationGradPopup2 = nullptr;

  XStringText* itsWidthLabel = nullptr;
  XStringText* itsHeightLabel = nullptr;
  XStringText* itsRotationGradLabel = nullptr;
  XStringText* itsCenterXLabel = nullptr;
  XStringText* itsCenterYLabel = nullptr;
  XStringText* itsStartXLabel = nullptr;
  XStringText* itsStartYLabel = nullptr;
  XStringText* itsEndXLabel = nullptr;
  XStringText* itsEndYLabel = nullptr;
  XStringText* itsLineDefinedAsLabel = nullptr;

  // The layout grid (pixels): the tops of the standard rows (row 1 first),
  // a preset pop-up's offset within its row, the left edges of the preset
  // pop-ups and the value fields, and the right edge the labels end at.
  int32_t itsRowTops[kGeneralRowCount] = {};
  int32_t itsPopupTop = 0;
  int32_t itsPopupLeft = 0;
  int32_t itsFieldLeft = 0;
  int32_t itsLabelLeft = 0;

  CDocument* itsInspectedDocument = nullptr;

 private:
  // What a layout shows in one row.
  struct RowSpec {
    XStringText* label;
    int32_t labelText;  // 0: the label keeps its text
    XLiveText* field;
    XLiveText* after;  // the field it follows in tabbing; null: not moved
    int32_t liveTitle;  // 0: none set
    bool ranged;
    double minimum, maximum;
    XDegsPopupPane* popup;
  };
  void ShowRow(int32_t row, const RowSpec& spec);
  // A Base-Line sub-layout: the four rows from row 2 down.
  void ArrangeLineRows(const RowSpec (&rows)[4]);
  // Puts the values the new line form shows into its fields (from the
  // element's geometry in its current form).
  void FillLineFormFields(const XElement* element, int32_t form);
};
