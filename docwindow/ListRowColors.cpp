/*
 * Turns pane settings, the look's dark flag and a layer's selection colours into finished row
 * colours. InitListRowColors builds the normal set first, because the shaded set, the theme texts
 * and the selection sets all start from it, and ends by calling SetListRowColorsForElement. That
 * function can then be called alone for each row, since madeFor lets it skip a layer it has just
 * handled. Two separate dark flags steer the shades: the look's own, and appearanceDark.
 */
#include "docwindow/ListRowColors.h"

#include "colour/ColorObj.h"
#include "colour/PlatformColorBridge.h"
#include "document/GodFather.h"
#include "framework/Pane.h"
#include "framework/Panorama.h"
#include "widgets/Appearance.h"

namespace docwindow {

namespace {

constexpr ThemeRGBA kWhite{1, 1, 1, 1};
constexpr ThemeRGBA kBlack{0, 0, 0, 1};
constexpr ThemeRGBA kGreen{0, 1, 0, 1};
// Theme colours of the black and white theme texts.
constexpr ThemeColorId kThemeTextBlack = 400;
constexpr ThemeColorId kThemeTextWhite = 401;

ThemeRGBA Darken(const ThemeRGBA& c, double amount) {
  ThemeRGBA out;
  DarkenColor(&out, c, amount);
  return out;
}
ThemeRGBA Lighten(const ThemeRGBA& c, double amount) {
  ThemeRGBA out;
  LightenColor(&out, c, amount);
  return out;
}
ThemeRGBA Fade(const ThemeRGBA& c, double amount) {
  ThemeRGBA out;
  FadeColor(&out, c, amount);
  return out;
}
bool IsDark(const ThemeRGBA& c) { return IsColorLuminanceBelow(c, 0.5); }
ThemeRGBA FromSetting(const RGBColor16& c) {
  ThemeRGBA out;
  RGBColor16ToRGBA(&c, &out);
  return out;
}

// Text and mark judged on the fill.
void TextAndMark(ListRowColorSet* set) {
  if (IsDark(set->fill)) {
    set->text = Fade(kWhite, 0.05);
    set->mark = ThemeRGBA{1, 1, 1, 0.5};
  } else {
    set->text = Fade(kBlack, 0.1);
    set->mark = ThemeRGBA{0, 0, 0, 0.7};
  }
}

// The black or white theme text for states 1 and 2, judged on the fill.
void ThemeTexts(ListRowColorSet* set, const ThemeRGBA& fill) {
  // Chosen once, so both control states ask for the same theme colour and differ only in
  // controlState.
  const ThemeColorId id = IsDark(fill) ? kThemeTextWhite : kThemeTextBlack;
  AppearanceState state;
  state.controlState = 1;
  GetThemeColor(id, &set->themeText, &state);
  state.controlState = 2;
  GetThemeColor(id, &set->pressedThemeText, &state);
}

ThemeRGBA ScreenColour(const xColorObj& colour) {
  RGBAColor rgba{0, 0, 0, 1};
  colour.GetScreenRGBA(&rgba, false);
  return rgba;
}

}  // namespace

void InitListRowColors(CPanorama* pane, ListRowColors* c, const XGodFather* layer) {
  // Without a look the light shades are used.
  const bool D = c->look != nullptr && c->look->dark != 0;
  const PanoramaGradientSpec& fillSetting = pane->itsGradientSpecs[0];
  const PanoramaSixColors& darkSetting = pane->itsSixColors[0];
  const PanoramaSixColors& lightSetting = pane->itsSixColors[1];
  const PanoramaThreeColors& textSetting = pane->itsThreeColors[0];
  const PanoramaThreeColors& backgroundSetting = pane->itsThreeColors[1];

  // Forces the call at the end to derive the selection sets again even for the same layer, as the
  // normal fill they depend on may have changed.
  c->madeFor = nullptr;
  // With neither a setting nor a look, background keeps the value it had.
  if (backgroundSetting.enabled != 0)
    c->background = FromSetting(backgroundSetting.colours[0]);
  else if (c->look != nullptr)
    c->background = c->look->textBackground;

  ListRowColorSet& n = c->normal;
  if (fillSetting.enabled != 0) {
    n.fill = FromSetting(fillSetting.colour1);
    c->shadeAmount1 = fillSetting.value1;
    c->shadeAmount2 = fillSetting.value2;
  } else {
    c->shadeAmount1 = 0;
    n.fill = D ? Darken(kWhite, 0.75) : Lighten(kBlack, 0.9);
    c->shadeAmount2 = D ? 0.05 : 0.3;
  }
  // Each edge has its own setting; a missing one is derived from the fill, so the fill must be
  // final here.
  n.darkEdge = darkSetting.enabled != 0 ? FromSetting(darkSetting.colours[0]) : Darken(n.fill, D ? 0.9 : 0.33);
  n.lightEdge = lightSetting.enabled != 0 ? FromSetting(lightSetting.colours[0]) : Lighten(n.fill, D ? 0.2 : 0.8);
  if (textSetting.enabled != 0) {
    n.text = n.mark = FromSetting(textSetting.colours[0]);
  } else {
    TextAndMark(&n);
  }

  // The shaded set: a darker copy.
  double fillAmount = 0.07, edgeAmount = 0.07;
  // With the pane's own fill both amounts stay 0.07; without it a light look gives 0.1 for the
  // fill and 0.05 for the edges, a dark look 0.25 for both.
  if (fillSetting.enabled == 0) {
    fillAmount = D ? 0.25 : 0.1;
    edgeAmount = D ? 0.25 : 0.05;
  }
  ListRowColorSet& s = c->shaded;
  s.fill = Darken(n.fill, fillAmount);
  s.darkEdge = Darken(n.darkEdge, edgeAmount);
  s.lightEdge = Darken(n.lightEdge, edgeAmount);
  s.mark = n.mark;
  s.text = n.text;

  c->dragFrameLight = Fade(kWhite, 0.5);
  c->dragFrameDark = Fade(kBlack, 0.5);
  c->lineColor = textSetting.enabled != 0 ? FromSetting(textSetting.colours[0]) : Lighten(kBlack, D ? 0.55 : 0.45);
  c->linkColor = Darken(kGreen, D ? 0.33 : 0.25);
  if (c->look != nullptr) c->markedFrameColor = c->look->theme535;

  if (textSetting.enabled != 0) {
    n.themeText = FromSetting(textSetting.colours[0]);
    n.pressedThemeText = FromSetting(textSetting.colours[1]);
  } else {
    ThemeTexts(&n, n.fill);
  }
  // Outside the dark appearance, black or white is judged anew, since the darker shaded fill can
  // fall on the other side of the 0.5 threshold from the normal one.
  if (c->appearanceDark == 1) {
    s.themeText = n.themeText;
    s.pressedThemeText = n.pressedThemeText;
  } else {
    ThemeTexts(&s, s.fill);
  }

  SetListRowColorsForElement(c, layer);
}

void SetListRowColorsForElement(ListRowColors* c, const XGodFather* layer) {
  // Compares the pointer only: a layer whose colours changed keeps its old sets until madeFor is
  // cleared or another layer comes between.
  if (layer == c->madeFor) return;
  c->madeFor = layer;
  if (layer == nullptr) return;
  ++c->derivations;
  const bool A = c->appearanceDark == 1;
  // Judged on the actual fill rather than on a dark flag, so a dark fill set for the pane also
  // gets the dark row shades.
  const bool normalDark = IsDark(c->normal.fill);

  xColorObj selection;
  layer->GetLayerSelectionColor(&selection);
  const ThemeRGBA P = ScreenColour(selection);
  c->layerSelectionRGBA = P;
  ListRowColorSet& p = c->primary;
  if (normalDark) {
    p.fill = A ? Darken(P, 0.75) : Darken(P, 0.5);
    p.darkEdge = Darken(p.fill, A ? 0.33 : 0.9);
    p.lightEdge = Lighten(p.fill, A ? 0.5 : 0.2);
  } else {
    p.fill = Lighten(P, 0.5);
    p.darkEdge = Darken(p.fill, 0.33);
    p.lightEdge = Lighten(p.fill, A ? 0.5 : 0.8);
  }
  TextAndMark(&p);

  xColorObj secondary;
  layer->GetLayerSecondarySelectionColor(&secondary);
  const ThemeRGBA S = ScreenColour(secondary);
  c->layerSecondaryRGBA = S;
  ListRowColorSet& g = c->secondary;
  if (normalDark) {
    g.fill = A ? Darken(S, 0.75) : Darken(S, 0.5);
    // A secondary fill within 0.05 of the normal one would hardly show, so it is moved away before
    // the edges and text are derived from it.
    if (AreColorsClose(g.fill, c->normal.fill, 0.05)) g.fill = A ? Darken(g.fill, 0.5) : Lighten(g.fill, 0.15);
    g.darkEdge = Darken(g.fill, A ? 0.33 : 0.9);
    g.lightEdge = Lighten(g.fill, A ? 0.5 : 0.2);
  } else {
    g.fill = Lighten(S, 0.5);
    // On light rows the shift goes darker, whichever appearance is set.
    if (AreColorsClose(g.fill, c->normal.fill, 0.05)) g.fill = Darken(g.fill, 0.15);
    g.darkEdge = Darken(g.fill, 0.33);
    g.lightEdge = Lighten(g.fill, A ? 0.5 : 0.8);
  }
  TextAndMark(&g);

  if (A) {
    p.themeText = g.themeText = c->normal.themeText;
    p.pressedThemeText = g.pressedThemeText = c->normal.pressedThemeText;
  } else {
    ThemeTexts(&p, p.fill);
    ThemeTexts(&g, g.fill);
  }
  // The layer's unshaded screen colour, not the primary fill derived from it.
  c->layerColor = P;
  c->layerColorDark = Darken(P, 0.25);
}

}  // namespace docwindow
