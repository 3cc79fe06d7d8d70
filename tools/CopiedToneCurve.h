// The tone curve the editors' Copy puts aside and their Paste takes: one for
// the whole application, shared by the image corrector and the screening
// expert. The application keeps it and installs where; the editor makes it
// on its first Copy.
#pragma once

#include <memory>

class XCorrectionSpline;

namespace tone_curve {

// Null removes the slot (Copy and Paste then do nothing).
void SetCopiedCurveSlot(std::unique_ptr<XCorrectionSpline>* slot);
// The copied curve; with create, made in the slot when there is none.
XCorrectionSpline* GetCopiedCurve(bool create);

}  // namespace tone_curve
