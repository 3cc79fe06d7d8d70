#include "inspector/SetkaTabs.h"

#include "framework/Application.h"

SPIRELLE_REGISTER_CLASS(XSeTab, XPane)
SPIRELLE_REGISTER_CLASS(XSeTabGeneral, XSeTab)
SPIRELLE_REGISTER_CLASS(XSeTabGlobCoord, XSeTab)
SPIRELLE_REGISTER_CLASS(XSeTabSpecial, XSeTab)
SPIRELLE_REGISTER_CLASS(XSeTabPath, XSeTab)

namespace {

// Where the value column of the setka tabs begins: after a caption column.
constexpr int32_t kValueColumnOffset = 60;

}  // namespace

XSeTab::XSeTab(CView* enclosure, CBureaucrat* supervisor, int32_t width, int32_t height, int32_t h, int32_t v,
               int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(enclosure, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsControlSize(gApplication != nullptr ? gApplication->GetControlSize() : 0) {
  SetMouseSensitive(true);
}

XSeTab::~XSeTab() = default;

void XSeTab::SetElement(XElement* element) { itsElement = element; }

void XSeTab::SetSetka(GSetka* setka) { itsSetka = setka; }

void XSeTab::ShowSetka() {}

void XSeTab::ClearSetka() {
  itsSetka = nullptr;
  itsElement = nullptr;
}

XSeTabGeneral::~XSeTabGeneral() = default;

XSeTabGlobCoord::~XSeTabGlobCoord() = default;

int32_t XSeTabGlobCoord::GetValueColumnOffset() const { return kValueColumnOffset; }

XSeTabSpecial::~XSeTabSpecial() = default;

XSeTabPath::~XSeTabPath() = default;

void XSeTabPath::SetElement(XElement* element, int32_t clipMode) {
  XSeTab::SetElement(element);
  itsClipMode = element != nullptr ? clipMode : 0;
}
