#pragma once
// The inspector of the canvas benches: it shows one element, which is its
// own working copy, at a current path point the bench sets.
#include <cstdint>

#include "document/DocPanels.h"
#include "elements/Element.h"

namespace benchsupport {

class ShownElementInspector : public DocInspectorSide {
 public:
  XElement* shown = nullptr;
  int32_t current = 0;
  XElement* GetInspectedElement() override { return shown; }
  XElement* GetWorkingElement(int32_t which) override { return which == 0 ? shown : nullptr; }
  int32_t InspectElement(XElement* e, int32_t) override {
    shown = e;
    return 1;
  }
  void EndInspection() override {}
  void RefreshInspector() override {}
  void UpdateTabControls() override {}
  void SelectWindow() override {}
  CBureaucrat* GetSupervisor() override { return nullptr; }
  void SetSupervisor(CBureaucrat*) override {}
  int32_t GetCurrentPathPoint() override { return current; }
};

}  // namespace benchsupport
