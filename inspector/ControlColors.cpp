/*
 * Keeps the single installed hook: installing another replaces it, and installing null makes
 * StyleControl do nothing again.
 */
#include "inspector/ControlColors.h"

int32_t gAppearanceMode = 0;

namespace inspector {

namespace {

ControlStyleHook gStyleHook = nullptr;

}  // namespace

void SetControlStyleHook(ControlStyleHook hook) { gStyleHook = hook; }

void StyleControl(ControlStyle style, CPane* control) {
  if (gStyleHook != nullptr && control != nullptr) gStyleHook(style, control, 0);
}

}  // namespace inspector
