#pragma once
// The appearance module: the cache of the desktop's named colours, the theme
// colours derived from them for a control's state, the colour arithmetic,
// and the painters of the recurring control shapes. Every painter draws in
// the pane's y-up space with the rectangle it is given and leaves the
// graphics state as it found it.
#include <cstdint>
#include <memory>

#include "framework/AppearanceServices.h"
#include "framework/ImageWrappers.h"
#include "host/Graphics.h"
#include "host/SystemColors.h"

class CPane;

// Control states of AppearanceState::controlState.
enum : int32_t {
  kStateDisabled = 0,
  kStateEnabled = 1,
  kStatePressed = 2,
  kStateHovered = 6,
};

// Theme colour ids with a name of their own.
enum : ThemeColorId {
  kThemeBevelText = 100,
  kThemeDisabledText = 101,
  kThemeAccentText = 102,
  kThemeLabelText = 104,
  kThemeDisabledLabelText = 105,
  kThemeEditText = 106,
  kThemeSelectedTextBackground = 109,
  kThemePlaceholderText = 112,
  kThemeLinkText = 113,
  kThemeBevelFace = 200,
  kThemeDisabledBevelFace = 201,
  kThemeAccentFace = 202,
  kThemeBevelRing = 300,
  kThemeDisabledBevelRing = 301,
  kThemeListHeaderFace = 302,
  kThemeListRing = 303,
  kThemeListOuterRing = 304,
  kThemeSquareFace = 305,
  kThemeDisabledSquareFace = 306,
  kThemeSquareRing = 307,
  kThemeDisabledSquareRing = 308,
  kThemeImageWellFace = 504,
  kThemeImageWellInnerRing = 505,
  kThemeImageWellOuterRing = 506,
  kThemeTrackLine = 507,
  kThemeTrack = 508,
  kThemeThumbOutline = 509,
  kThemeThumb = 510,
  kThemeSliderTrack = 511,
  kThemeSliderThumbOutline = 512,
  kThemeSliderThumbFace = 513,
  kThemeEditFrame = 519,
  kThemePaneBackground = 528,
  kThemeBackground529 = 529,
  kThemeWindowBackground = 530,
  kThemeWhite = 531,
  kThemeFocusRing = 538,
  kThemeRed = 540,
};

// Bevel ids of MakeBevelColors.
enum : int32_t {
  kBevelPushButton = 100,
  kBevelDefaultButton = 101,
  kBevelGradientIcon = 102,
  kBevelPopupBody = 200,
  kBevelPopupCap = 201,
  kBevelSquare = 301,
  kBevelRounded = 302,
  kBevelList = 303,
  kBevelCheckBox = 304,
  kBevelImageWell = 305,
};

// The colours of one bevel and the two shade amounts of its face ramp.
struct BevelColors {
  ThemeRGBA text;
  ThemeRGBA ring1;
  ThemeRGBA ring2;
  ThemeRGBA ring3;
  ThemeRGBA highlight;
  ThemeRGBA shadow;
  ThemeRGBA face;
  double startAmount;
  double endAmount;
};

// What DrawBevel and the shape functions draw: a null colour is not drawn.
struct BevelRecord {
  host::Rect rect;
  int32_t cornerStyle = 1;
  const host::Rect* clip = nullptr;
  const host::Rect* faceRect = nullptr;  // null: the inset outline
  double lineWidth = 1;
  double radius = 4;
  double outset = -0.5;
  const ThemeRGBA* ring1 = nullptr;
  const ThemeRGBA* ring2 = nullptr;
  const ThemeRGBA* ring3 = nullptr;
  const ThemeRGBA* highlight = nullptr;
  const ThemeRGBA* shadow = nullptr;
  const ThemeRGBA* face = nullptr;
  double startAmount = 0;
  double endAmount = 0;
  double systemVersion = 0;
  int32_t dark = 0;
  double backingScale = 1;
};

// What the track painters draw.
struct TrackDrawInfo {
  int32_t horizontal;
  int32_t small;
  int32_t enabled;
  int32_t thumbKind;
  host::Rect track;
  host::Rect thumb;
};
// Horizontal 0, small 0, enabled 1, thumb kind 0; rectangles (1, 1, -1, -1).
void ClearTrackDrawInfo(TrackDrawInfo* info);

// ---- States and colours.
void FillAppearanceStateForPane(AppearanceState* state, CPane* pane);
void GetThemeColor(ThemeColorId id, ThemeRGBA* out, const AppearanceState* state);
void GetSystemBaseColor(host::SystemColor base, ThemeRGBA* out, const AppearanceState* state);
void RefreshSystemColorCache(const AppearanceState* state);
void MarkSystemColorsStale();
bool AreSystemColorsStale();
// Reports false and leaves the colour for an unknown kind.
bool GetBackgroundKindColor(int32_t kind, ThemeRGBA* out, const AppearanceState* state);

// One id's colours for value 0 and 1 in the states enabled, hovered,
// pressed and disabled, light and (when asked) dark.
struct ThemeColorSet {
  ThemeRGBA light[2][4];
  ThemeRGBA dark[2][4];
  bool hasDark;
};
void MakeThemeColorSet(ThemeColorSet* set, ThemeColorId id, bool withDark);
// The same as tints of a picture's state kinds: normal, pressed, hovered
// (the third state) and disabled, off then on, each light then dark (the
// dark ones left out unless asked).
void MakeThemeNSColorSet(xImageStateSet* set, ThemeColorId id, bool withDark);

// ---- Colour arithmetic (each clamps its result to 0..1).
void ClampColor(ThemeRGBA* colour);
void LightenColor(ThemeRGBA* out, const ThemeRGBA& in, double amount);
void DarkenColor(ThemeRGBA* out, const ThemeRGBA& in, double amount);
void FadeColor(ThemeRGBA* out, const ThemeRGBA& in, double amount);
bool IsColorLuminanceBelow(const ThemeRGBA& colour, double level);
bool AreColorsClose(const ThemeRGBA& a, const ThemeRGBA& b, double tolerance);

// ---- Bevels and painters.
void MakeBevelColors(BevelColors* set, const AppearanceState* state, int32_t bevelId, double startAmount,
                     double endAmount);
void DrawBevel(host::GraphicsContext* context, const BevelRecord* record);
void DrawShadedBar(host::GraphicsContext* context, const ThemeRGBA* base, int direction, int edges,
                   double startAmount, double endAmount, const host::Rect& rect);

void DrawPushButtonBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawGradientIconBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawSquareBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawRoundedBezel(host::GraphicsContext* context, const host::Rect& rect, int cornerStyle,
                      const AppearanceState* state);
void DrawPickerButtonBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawListHeaderBezel(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawListBoxFrame(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawCheckBoxSquare(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawRadioButton(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
// With a kept drawing, the frame comes from its picture where the context
// gives the same pixels that way (a plain opaque background).
void DrawImageWellFrame(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state,
                        host::KeptOpaqueDrawing* kept = nullptr);
void DrawPopupButton(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawScrollBar(host::GraphicsContext* context, const TrackDrawInfo* bar, const AppearanceState* state);
// DrawScrollBar through a kept picture of the bar: a wheel step moves the
// thumb by a fraction of a pixel, so most redraws find the bar's drawn
// pixels unchanged. The picture is drawn by DrawScrollBar at the target's
// own device pixels and laid on them one to one; it is used only where that
// gives the same pixels (a device transform of whole pixels at scale 1 or 2,
// full alpha, the normal blend, no shadow) and redrawn whenever the drawn
// geometry, the state, the theme colours or the device placement change.
class ScrollBarPicture {
 public:
  ScrollBarPicture();
  ~ScrollBarPicture();
  ScrollBarPicture(const ScrollBarPicture&) = delete;
  ScrollBarPicture& operator=(const ScrollBarPicture&) = delete;
  void Draw(host::GraphicsContext* context, const TrackDrawInfo* bar, const AppearanceState* state);

 private:
  struct Kept;
  std::unique_ptr<Kept> itsKept;
};
void DrawSliderTrack(host::GraphicsContext* context, const TrackDrawInfo* slider, const AppearanceState* state);
void DrawPlacard(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawEditTextFrame(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);
void DrawFocusRing(host::GraphicsContext* context, const host::Rect& rect, const AppearanceState* state);

void DrawListHeaderShape(host::GraphicsContext* context, const BevelRecord* record, int32_t controlState);
void DrawListBoxShape(host::GraphicsContext* context, const BevelRecord* record);
void DrawCheckBoxShape(host::GraphicsContext* context, const BevelRecord* record);
void DrawRadioShape(host::GraphicsContext* context, const BevelRecord* record);
void DrawImageWellShape(host::GraphicsContext* context, const BevelRecord* record);

// The scroll-bar thumb as DrawScrollBar fills it (after insets, snapping
// and clamping); exposed for the widgets that hit-test it.
host::Rect ScrollBarThumbRect(const TrackDrawInfo& bar, const AppearanceState& state);

// Installs this module into the framework's appearance hooks.
void InstallAppearanceModule();
