// The fields that the kind laws of a setka drive, for every kind that has
// them: a raster image's brightness and contrast (52, 53, with the tone table
// rebuilt after a step), the text fields (60 to 68) and a line set's rotation
// and distance (69, 70). One installer serves
// all of them, as the setka asks one function for every kind.
#include "images/SetkaKindFields.h"

#include "element_kinds/LineSet.h"
#include "element_kinds/TextOnCurve.h"
#include "elements/Setka.h"
#include "foundation/ClassInfo.h"
#include "images/ImageCommon.h"

namespace {

double* KindLawField(XElement* owner, int32_t law) {
  if (law == kSetkaLawBrightness || law == kSetkaLawContrast) {
    auto* image = CheckedCast<XImageCommon>(owner);
    if (image == nullptr) return nullptr;
    return law == kSetkaLawBrightness ? &image->Brightness : &image->Contrast;
  }
  if (double* field = TextKindLawField(owner, law)) return field;
  return LineSetKindLawField(owner, law);
}

void RebuildImageCorrections(XElement* owner) {
  if (auto* image = CheckedCast<XImageCommon>(owner)) image->BuildToneTableAndHistogram();
}

}  // namespace

void InstallSetkaKindFields() {
  SetkaKindServices services;
  services.GetKindLawField = &KindLawField;
  services.RebuildImageCorrections = &RebuildImageCorrections;
  InstallSetkaKindServices(services);
}
