/*
 * Passes calls from the inspector and the document on to the expert's core and to the
 * refraction-font functions. One object registers itself as both links when it is made and
 * withdraws when it goes. Elements arrive as the general element type and are narrowed to screen
 * objects on the way.
 */
#include "tools/ScreeningExpertSides.h"

#include "images/ScreenObject.h"
#include "tools/RefractionFontDirector.h"
#include "tools/ScreeningExpertCore.h"

namespace screening {

namespace {
// Null for a null element or one of another kind; the core is then called with null.
XScreenObject* AsScreenObject(XElement* element) {
  return dynamic_cast<XScreenObject*>(element);
}
}  // namespace

ScreeningExpertSides::ScreeningExpertSides(ScreeningExpertCore* core) : itsCore(core) {
  inspector::SetScreeningExpertLink(this);
  InstallDocToolWindowsSide(this);
}

ScreeningExpertSides::~ScreeningExpertSides() {
  // Each link is cleared only while it still points here, so another instance installed since
  // keeps its place.
  if (inspector::GetScreeningExpertLink() == this) inspector::SetScreeningExpertLink(nullptr);
  if (GetDocToolWindowsSide() == this) InstallDocToolWindowsSide(nullptr);
}

void ScreeningExpertSides::DisableControls() {
  itsCore->DisableControls();
}

void ScreeningExpertSides::EnableControls() {
  itsCore->EnableControls();
}

void ScreeningExpertSides::ShowScreenObject(XElement* element) {
  itsCore->ShowScreenObject(AsScreenObject(element));
}

bool ScreeningExpertSides::ApplyToScreenObject(XElement* element) {
  return itsCore->ApplyToScreenObject(AsScreenObject(element));
}

void ScreeningExpertSides::ReceiveGeneralTabValue(inspector::ScreeningSharedValue which, double value) {
  itsCore->ReceiveGeneralTabValue(which, value);
}

int32_t ScreeningExpertSides::GetChosenDotType() {
  return itsCore->GetSelectedDotTypeIndex();
}

void ScreeningExpertSides::ShowDotTypeEntry(int32_t number) {
  // Numbers count from 1 and rows from 0: with three rows, 3 selects row 2, while 0 and 4 are
  // ignored.
  if (number < 1 || number > static_cast<int32_t>(itsCore->Rows().size())) return;
  if (itsChoose) {
    itsChoose(number);
  } else {
    itsCore->SelectRow(number - 1);
  }
}

bool ScreeningExpertSides::IsRefractionFontWindowOpen() {
  return refraction_font::IsWindowOpen();
}

int32_t ScreeningExpertSides::GetChosenStripe() {
  return refraction_font::GetChosenStripe();
}

void ScreeningExpertSides::ChooseStripe(int32_t number) {
  refraction_font::ChooseStripe(number);
}

}  // namespace screening
