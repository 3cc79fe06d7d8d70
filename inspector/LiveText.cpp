#include "inspector/LiveText.h"

#include "colour/SwatchWidgets.h"
#include "framework/View.h"

SPIRELLE_REGISTER_CLASS(XLiveText, XDialogTextWButton)

XLiveText::XLiveText(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
                     int32_t controlSize)
    : XDialogTextWButton(enclosure, supervisor, width, height, h, v, kSizeScrollsWithContent,
                         kSizeScrollsWithContent, false, 2147483647, controlSize, 1) {}

XLiveText::~XLiveText() = default;

// The floating live-value window comes with the application shell; until it
// exists no field is its target and these have nobody to tell.
void XLiveText::SetValue(bool show, double value) { XDialogTextWButton::SetValue(show, value); }

void XLiveText::UpdateLiveWindow(bool) {}

void XLiveText::SetLiveTitleFromResource(int32_t list, int32_t item) {
  itsLiveTitleList = list;
  itsLiveTitleItem = item;
}

void XLiveText::SetLiveCommand(CommandNumber command) { itsLiveCommand = command; }

XLiveText* NewLiveText(CView* pane, int32_t width, int32_t list, int32_t item, int32_t controlSize) {
  auto* field = new XLiveText(pane, pane, width, GetEditTextHeight(controlSize), 0, 0, controlSize);
  field->SetRange(0, 0, kDialogTextDefaultMinimum, kDialogTextDefaultMaximum);
  field->SetNumeric(true);
  field->SetQuietErrors(true);
  field->SetRevertOnError(true);
  field->SetLiveTitleFromResource(list, item);
  return field;
}
