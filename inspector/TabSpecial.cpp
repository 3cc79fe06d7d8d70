#include "inspector/TabSpecial.h"

SPIRELLE_REGISTER_CLASS(XTabSpecial, XElTab)

XTabSpecial::~XTabSpecial() = default;

void XTabSpecial::SelectSection(int32_t section) {
  if (section >= kSpecialSectionFrequencyModulation && section <= kSpecialSectionLineWidthModulation)
    itsSection = section;
}

void XTabSpecial::ReadElement(XElement* element) { SetElement(element); }

bool XTabSpecial::ApplyToElement(XElement*) { return false; }
