#pragma once
// What panes ask of the appearance module of the widget toolkit: the look
// context a pane draws with, theme colours and background colours, lightening
// a colour, and the stale mark of the system colour cache. The module
// installs AppearanceServices when it is built; until then a look context is
// filled from the pane itself (control state 0, the activity, the system
// version, the pane's dark appearance and backing scale), theme colours and
// theme backgrounds are not known (the theme entries of a pane's colour table
// stay cleared and theme backgrounds are not drawn).
#include <cstdint>

#include "colour/PlatformColorBridge.h"

class CPane;
struct xImageStateSet;

// Red, green, blue and alpha, each 0..1.
using ThemeRGBA = RGBAColor;
using ThemeColorId = int32_t;

// The values a widget draws by.
struct AppearanceState {
  int32_t controlState = 0;
  int32_t value = 0;
  int32_t isDefault = 0;
  int32_t windowActive = 0;
  double systemVersion = 0;
  int32_t dark = 0;
  double backingScale = 1;
};

struct AppearanceServices {
  // Fills the record for the pane, or with defaults for null.
  void (*fillAppearanceState)(AppearanceState* state, CPane* pane) = nullptr;
  // The theme colour of the id for the state; false when unknown.
  bool (*getThemeColor)(ThemeColorId id, ThemeRGBA* out, const AppearanceState& state) = nullptr;
  // The colour of a theme background kind; false when unknown.
  bool (*getBackgroundKindColor)(int32_t kind, ThemeRGBA* out, const AppearanceState& state) = nullptr;
  // The colour lightened toward white by the amount.
  void (*lightenColor)(ThemeRGBA* out, const ThemeRGBA& colour, double amount) = nullptr;
  // Marks the cache of system colours stale (an appearance change).
  void (*markSystemColorsStale)() = nullptr;
  // The tints of one theme colour for every state kind of a picture (light,
  // and dark when asked).
  void (*makeThemeImageStateSet)(xImageStateSet* set, ThemeColorId id, bool withDark) = nullptr;
  // Whether controls are painted by the program's own painters rather than
  // the platform theme.
  bool (*useOwnControlDrawing)() = nullptr;
};

// Installs the services (copied); null uninstalls.
void InstallAppearanceServices(const AppearanceServices* services);
const AppearanceServices& GetAppearanceServices();

// Through the module when installed; otherwise from the pane (see above).
void FillAppearanceState(AppearanceState* state, CPane* pane);
