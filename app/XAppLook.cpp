// The application's look operations: the program keeps the controls' own
// look (the widget toolkit draws them), so the control-styling hooks of the
// framework leave every control as it is; the application answers the
// floating windows' kind, shades the gradient panes and gives the light grey
// levels of its shades.
#include "app/XApp.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DecorativePanes.h"

void XApp::ApplyGradientPaneLook(CPane* pane) {
  // One even grey of shade 43 from start to end, without bands: the
  // widgets' own look.
  ::ApplyGradientPaneLook(dynamic_cast<XGradientPane*>(pane));
}

void XApp::ApplyGradientPaneLookAlt(CPane* pane) {
  // Without an option: shade 1's grey.
  ::ApplyGradientPaneLookAlt(dynamic_cast<XGradientPane*>(pane));
}

// The twelve shades that are light greys; the framework answers 0 for every
// other one.
double XApp::AppearanceShade01() { return GetLightModeGray90(); }
double XApp::AppearanceShade02() { return GetLightModeGray95(); }
double XApp::AppearanceShade25() { return GetLightModeGray82(); }
double XApp::AppearanceShade26() { return GetLightModeGray67(); }
double XApp::AppearanceShade27() { return GetLightModeGray97(); }
double XApp::AppearanceShade28() { return GetLightModeGray70(); }
double XApp::AppearanceShade34() { return GetLightModeGray90(); }
double XApp::AppearanceShade37() { return GetLightModeGray90(); }
double XApp::AppearanceShade38() { return GetLightModeGray90(); }
double XApp::AppearanceShade43(CPane*) { return GetLightModeGray93(); }
double XApp::AppearanceShade44(CPane*) { return GetLightModeGray93(); }
double XApp::AppearanceShade45(CPane*) { return GetLightModeGray93(); }
