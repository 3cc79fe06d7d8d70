/*
 * Gives the inspector's tabs their shared state and defaults: an element pointer that setting and
 * clearing merely overwrite, and show and hide calls passed on to the paired pane.
 */
#include "inspector/ElTab.h"

#include "framework/Application.h"
#include "inspector/LiveText.h"

SPIRELLE_REGISTER_CLASS(XElTab, XPane)

XElTab::XElTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsControlSize(gApplication != nullptr ? gApplication->GetControlSize() : 0) {
  SetMouseSensitive(true);
}

XElTab::~XElTab() = default;

void XElTab::SetElement(XElement* element) { itsElement = element; }

void XElTab::ClearElement() { itsElement = nullptr; }

void XElTab::ArrangeForElement() {}

void XElTab::Show() {
  XPane::Show();
  // Null until a pane is paired, so an unpaired tab shows alone.
  if (itsSubPane != nullptr) itsSubPane->Show();
}

void XElTab::Hide() {
  XPane::Hide();
  if (itsSubPane != nullptr) itsSubPane->Hide();
}

XLiveText* XElTab::NewLiveText(CView* encloser, int32_t width, int32_t titleList, int32_t titleItem, int32_t h,
                               int32_t v, int32_t controlSize) {
  // The :: reaches the free function; the bare name would find this member, whose parameters
  // differ.
  XLiveText* field = ::NewLiveText(encloser, width, titleList, titleItem, controlSize);
  field->PlaceWithButton(h, v, false);
  return field;
}
