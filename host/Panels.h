#pragma once
// The desktop's shared colour and font panels: one of each for the whole
// program, non-modal, hidden rather than destroyed when closed. A client
// hears of every change the user makes and of the panel being closed by
// the user (not of a hide asked by the program).
#include <string>

#include "host/Graphics.h"

namespace host {

enum class SharedPanel { kColor, kFont };

// How the colour panel offers colours: by grey, RGB or CMYK components (the
// desktop's chooser shows a palette of that space).
enum class ColorPanelMode { kGray = 0, kRGB = 1, kCMYK = 2 };

class SharedPanelClient {
 public:
  virtual ~SharedPanelClient() = default;
  virtual void SharedPanelChanged(SharedPanel panel) = 0;
  virtual void SharedPanelClosedByUser(SharedPanel panel) = 0;
};

// The client (not owned; null for none) that hears of the panel from now on.
void SetSharedPanelClient(SharedPanel panel, SharedPanelClient* client);
SharedPanelClient* GetSharedPanelClient(SharedPanel panel);
// Shows (makes on first use) or hides the panel; nothing without a platform.
void ShowSharedPanel(SharedPanel panel);
void HideSharedPanel(SharedPanel panel);
bool IsSharedPanelVisible(SharedPanel panel);
// The colour panel's colour and the font panel's font description.
RGBA GetSharedPanelColor();
void SetSharedPanelColor(const RGBA& color);
std::string GetSharedPanelFont();
// Shows that font in the font panel (a description: family, style words and
// size); its client hears nothing of it.
void SetSharedPanelFont(const std::string& font);
// The colour panel's mode and whether it edits opacity; its client hears
// nothing of either.
void SetSharedPanelColorMode(ColorPanelMode mode);
ColorPanelMode GetSharedPanelColorMode();
void SetSharedPanelShowsAlpha(bool on);
bool GetSharedPanelShowsAlpha();

}  // namespace host
