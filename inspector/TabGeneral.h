// XTabGeneral: the General tab of the element inspector. It shows and
// applies the element's main parameters. The value fields and mode pop-ups
// that the canvas's drags write are made here (the kind layouts, the other
// controls and the tab's commands join them).
#pragma once

#include <cstdint>

#include "document/InspectorFields.h"
#include "inspector/ElTab.h"

class CDocument;
class XLiveText;
class XNoTitlePopupPane;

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
};

class XTabGeneral : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  XTabGeneral(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t controlSize);
  ~XTabGeneral() override;

  // Fills the fields from the element (none: fixed defaults).
  virtual void ShowAllValues(XElement* element, CDocument* document, int32_t setkaIndex);
  // Writes every field that differs from the element's value into it;
  // answers whether anything changed.
  virtual bool ApplyValues(XElement* element, int32_t setkaIndex);
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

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

  CDocument* itsInspectedDocument = nullptr;
};
