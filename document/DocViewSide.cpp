/*
 * Keeps the one DocViewSide that the document talks to and supplies the neutral answers of its
 * base class. InstallDocViewSide stores a pointer, and GetDocViewSide returns it or, when it is
 * null, the shared gNoViewSide, so callers need no null test. A derived side that leaves a member
 * out inherits the answer given here.
 */
#include "document/DocViewSide.h"


namespace {
DocViewSide gNoViewSide;
// Not owned: nothing here deletes it, so an installed side must outlive its use or be uninstalled
// first.
DocViewSide* gViewSide = nullptr;
}  // namespace

DocViewSide::~DocViewSide() = default;


// 100 per cent is a factor of 1, so scaling by it changes nothing.
double DocViewSide::GetZoom(XGPane*) { return 100; }
void DocViewSide::ZoomIn(XGPane*) {}
void DocViewSide::ZoomOut(XGPane*) {}
void DocViewSide::SetZoom(XGPane*, bool, double, double, double) {}
// Both outputs are written without a test, so neither pointer may be null.
void DocViewSide::GetCanvasSize(XGPane*, double* width, double* height) {
  *width = 0;
  *height = 0;
}
void DocViewSide::GetFrameSize(XGPane*, double* width, double* height) {
  *width = 0;
  *height = 0;
}
bool DocViewSide::IsDocumentRectVisible(XGPane*, const xBoundsRect*) { return false; }
// The rectangle is not written, so callers must check the result before reading it.
bool DocViewSide::GetSelectedElementRect(XGPane*, xBoundsRect*) { return false; }
void DocViewSide::InvalidateEditedElementLayer(XGPane*) {}
void DocViewSide::BeginGradientEdit(XGPane*, int32_t) {}
int32_t DocViewSide::GetSwitch(XGPane*, CanvasSwitch) { return 0; }
void DocViewSide::SetSwitch(XGPane*, CanvasSwitch, int32_t) {}
void DocViewSide::SetFullRedrawOnce(XGPane*) {}
void DocViewSide::ShowOnInfoBar(XGPane*, Readout, double, double) {}

bool DocViewSide::AreRulersShown(XRulerScrollPane*) { return false; }
void DocViewSide::ShowRulers(XRulerScrollPane*, bool) {}
bool DocViewSide::IsRulerShown(XRulerScrollPane*, int32_t) { return false; }
void DocViewSide::ShowRuler(XRulerScrollPane*, int32_t, bool) {}

void DocViewSide::SetSavedEnabled(XIconTextButton*, bool) {}
void DocViewSide::RestoreEnabled(XIconTextButton*) {}
void DocViewSide::SetEnabled(XIconTextButton*, bool) {}
void DocViewSide::SetValue(XIconTextButton*, int32_t) {}
void DocViewSide::SetHelpTextFromResource(XIconTextButton*, int32_t, int32_t) {}

void DocViewSide::SetPaneEnabled(XPane*, bool) {}
void DocViewSide::SetCanvasEnabled(XGPane*, bool) {}
void DocViewSide::SetFieldEnabled(XDialogTextWButton*, bool) {}
void DocViewSide::SetFieldUnit(XDialogTextWButton*, double, double) {}
void DocViewSide::SetFieldValue(XDialogTextWButton*, double) {}
// As above, false leaves the value as the caller set it.
bool DocViewSide::GetFieldValue(XDialogTextWButton*, double*) { return false; }
void DocViewSide::SetPopupEnabled(XArrowPopupPane*, bool) {}
void DocViewSide::SelectPopupItemByCommand(XArrowPopupPane*, int32_t, double) {}
void DocViewSide::SetPopupCurrentItem(XArrowPopupPane*, int32_t, double) {}
void DocViewSide::SetPopupItemTitle(XArrowPopupPane*, int32_t, const xCFStringHandler*) {}
void DocViewSide::SetFieldText(CPane*, const xCFStringHandler*) {}
bool DocViewSide::IsPageSizePaneShown(XDocSizeDPane*) { return false; }
void DocViewSide::SetPageSizeReadOnly(XDocSizeDPane*, bool) {}

double DocViewSide::RunScaleDialog(double, double, double) { return 0; }

void InstallDocViewSide(DocViewSide* side) { gViewSide = side; }

DocViewSide* GetDocViewSide() { return gViewSide != nullptr ? gViewSide : &gNoViewSide; }
