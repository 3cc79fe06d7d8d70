#pragma once
// The theme's button metrics: where a button kind's content (title and icon)
// lies inside its frame, and how far its painted background reaches outside
// it. The platform we run on has no theme to ask, so these are our own
// numbers, kept in one table that every widget asking for them reads.
// Rectangles are in the pane's drawing space, y up (a rectangle's y is its
// bottom edge).
#include <cstdint>

#include "host/Graphics.h"

// Theme button kinds the widgets use.
enum : int16_t {
  kThemeCheckBox = 1,
  kThemeRadioButton = 2,
  kThemeSmallBevelButton = 3,
  kThemePopupButton = 5,
  kThemeLargeBevelButton = 8,
  kThemeListHeaderButton = 10,
  kThemeCheckBoxSmall = 13,
  kThemeRadioButtonSmall = 14,
  kThemeRoundedBevelButton = 15,
  kThemeCheckBoxMini = 19,
  kThemeRadioButtonMini = 20,
  kThemePushButton = 25,
  kThemePushButtonSmall = 26,
  kThemePushButtonMini = 27,
};

// Theme button adornments.
enum : uint16_t {
  kThemeAdornmentNone = 0,
  kThemeAdornmentDefault = 1,
  kThemeAdornmentFocus = 32,
  kThemeAdornmentHeaderAscending = 256,
};

// What a measurement depends on besides the kind.
struct ThemeButtonDrawInfo {
  int32_t state = 1;  // 0 inactive, 1 active, 2 pressed
  int32_t value = 0;  // 0 off, 1 on
  uint16_t adornment = kThemeAdornmentNone;
};

// Distances from the frame's edges, in pixels; top and bottom as seen on
// screen.
struct ThemeButtonInsets {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
};

struct ThemeButtonMetrics {
  int16_t kind;
  ThemeButtonInsets content;     // inward from the frame
  ThemeButtonInsets background;  // outward from the frame
};

// The row of the kind; null for a kind the table does not know.
const ThemeButtonMetrics* FindThemeButtonMetrics(int16_t kind);

// Content room the list header keeps for its sort chevron when sorted.
inline constexpr int32_t kListHeaderSortRoom = 13;
// How far the default ring and the focus ring reach past the background.
inline constexpr int32_t kDefaultAdornmentOutset = 1;
inline constexpr int32_t kFocusAdornmentOutset = 3;

// The background's outsets for the kind and draw information (adornments
// included); false for an unknown kind.
bool GetThemeButtonBackgroundOutsets(int16_t kind, const ThemeButtonDrawInfo& info, ThemeButtonInsets* out);
// The content's insets; false for an unknown kind.
bool GetThemeButtonContentInsets(int16_t kind, const ThemeButtonDrawInfo& info, ThemeButtonInsets* out);

// The rectangles for a frame; false (and the frame unchanged in out) for an
// unknown kind.
bool GetThemeButtonContentBounds(const host::Rect& frame, int16_t kind, const ThemeButtonDrawInfo& info,
                                 host::Rect* out);
bool GetThemeButtonBackgroundBounds(const host::Rect& frame, int16_t kind, const ThemeButtonDrawInfo& info,
                                    host::Rect* out);

// Kind families.
bool IsThemePushKind(int32_t kind);   // 0, 25, 26, 27
bool IsThemeBevelKind(int32_t kind);  // 3, 8, 15
