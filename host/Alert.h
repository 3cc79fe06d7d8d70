#pragma once
// Modal alerts and the alert sound, as the platform offers them. The texts
// are UTF-8. The answer is the 1-based number of the button pressed, the
// first button being the default one (shown rightmost); 0 means the alert
// was dismissed without a button (its window closed), which callers treat as
// their own default.
#include <string>
#include <vector>

namespace host {

// Style of an alert; the values are those the application's alert callers
// pass (0 critical, 2 warning, anything else informational).
enum AlertKind : int { kAlertCritical = 0, kAlertWarning = 2, kAlertInformational = 1 };

struct AlertSpec {
  int kind = kAlertInformational;
  std::string message;      // the main text; not shown when empty
  std::string informative;  // the smaller text below it; not shown when empty
  // Button titles, first (default) button first; at most three are shown.
  // An empty list shows one button titled "OK".
  std::vector<std::string> buttons;
};

// Runs the alert modally and answers the button pressed (1 to 3), or 0.
// Without an installed platform nothing is shown and the answer is 1.
int RunAlert(const AlertSpec& alert);

// The system alert sound; nothing without a platform or a display.
void Beep();

}  // namespace host
