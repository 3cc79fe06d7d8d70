/*
 * Borrows the address of a slot owned elsewhere and builds the curve inside it on request, so the
 * slot's owner frees it.
 */
#include "tools/CopiedToneCurve.h"

#include "images/CorrectionSpline.h"

namespace tone_curve {

namespace {
std::unique_ptr<XCorrectionSpline>* gSlot = nullptr;
}

void SetCopiedCurveSlot(std::unique_ptr<XCorrectionSpline>* slot) { gSlot = slot; }

XCorrectionSpline* GetCopiedCurve(bool create) {
  if (gSlot == nullptr) return nullptr;
  if (*gSlot == nullptr && create) *gSlot = std::make_unique<XCorrectionSpline>();
  return gSlot->get();
}

}  // namespace tone_curve
