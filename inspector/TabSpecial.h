// XTabSpecial: the Special tab of the element inspector, which shows one of
// four sections at a time (1 frequency modulation, 2 symmetry, 3
// numismatics, 4 line-width modulation). The inspector makes it in its
// place and chooses its section; the sections' controls, their reading and
// applying come with the tab's own work (until then it shows and applies
// nothing).
#pragma once

#include <cstdint>

#include "inspector/ElTab.h"

// The sections of the Special tab (shared with the Special setka tab).
enum : int32_t {
  kSpecialSectionFrequencyModulation = 1,
  kSpecialSectionSymmetry = 2,
  kSpecialSectionNumismatics = 3,
  kSpecialSectionLineWidthModulation = 4,
};

class XTabSpecial : public XElTab {
  SPIRELLE_CLASS_INFO
 public:
  using XElTab::XElTab;
  ~XTabSpecial() override;

  virtual void SelectSection(int32_t section);
  // Shows the element's values (none: the empty state).
  virtual void ReadElement(XElement* element);
  // Writes the controls into the element; true when anything changed.
  virtual bool ApplyToElement(XElement* element);

  int32_t GetSection() const { return itsSection; }

 protected:
  int32_t itsSection = kSpecialSectionFrequencyModulation;
};
