#pragma once
// The default colours of the application's settings, page set-ups and
// layers, by kind. They belong to the application's settings; they are
// defined here, at the lowest subsystem that uses them (layers and page
// set-ups), so that the document model and the shell share one table.
#include <cstdint>

class xColorObj;

using StandardColorKind = int32_t;
inline constexpr StandardColorKind kStandardPageColor = 0;                 // Lab 99/0/-1
inline constexpr StandardColorKind kStandardGridColor = 1;                 // RGB 0.75/0.75/0.75
inline constexpr StandardColorKind kStandardBackgroundColor = 2;           // Lab 95/0/0
inline constexpr StandardColorKind kStandardGridDarkColor = 3;             // RGB 0.75/0.75/0.75
inline constexpr StandardColorKind kStandardBackgroundDarkColor = 4;       // Lab 10/0/0
inline constexpr StandardColorKind kStandardLayerLiveColor = 5;            // RGB 1/0.3/0.3
inline constexpr StandardColorKind kStandardLayerSelectionColor = 6;       // RGB 0.3/0.5/1
inline constexpr StandardColorKind kStandardLayerSecondarySelectionColor = 7;  // RGB 0.6/0.6/0.6

// Sets the colour to the default of the kind: a process colour with tint 1
// and no names. Any other kind (or a null colour) changes nothing.
void SetStandardColorDefault(xColorObj* colour, StandardColorKind kind);
