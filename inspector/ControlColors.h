// The application's appearance as the inspector's tabs and panes meet it:
// the appearance mode they choose their metrics, images and shades by, and
// the colour hooks that give a control the application's own colours.
//
// gAppearanceMode: 1 is the application's dark appearance; any other value
// follows the system's (0 at start; the shell sets it). The hooks are the
// shell's; each does nothing outside the dark appearance, and nothing at all
// while the shell has installed none.
#pragma once

#include <cstdint>

class CPane;

extern int32_t gAppearanceMode;

namespace inspector {

inline constexpr int32_t kDarkAppearance = 1;
inline bool IsDarkAppearance() { return gAppearanceMode == kDarkAppearance; }

// The kinds of control a hook styles.
enum class ControlStyle : int32_t {
  kStaticText,
  kEditText,
  kCheckBox,
  kArrowPopup,
  kNoTitlePopup,
  kCommandButton,
  kIconButton,
  kWell,
};

// The shell's hook: styles the control as the kind (the flag is the second
// argument of the shell's hooks, 0 here).
using ControlStyleHook = void (*)(ControlStyle style, CPane* control, int32_t flag);
void SetControlStyleHook(ControlStyleHook hook);
// Hands the control to the hook (nothing without one, or without a control).
void StyleControl(ControlStyle style, CPane* control);

}  // namespace inspector
