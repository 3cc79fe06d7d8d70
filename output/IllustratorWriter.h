// The prolog of an exported Illustrator 8 EPS document: header comments, the
// document's colour comments, the view comments, the named procsets and the
// setup with the gradient definitions and the swatch palette. The layers and
// the trailer follow (LayerOutput.h, AIWriteTrailer). These are operations of
// the document written through the output primitives; they read the
// document's used-colour and used-gradient lists, filled before.
#pragma once

#include <cstdint>

class XDoc;
class XFileReader;
class PathOutputTarget;
class xColorObj;
class xGradientObj;
class xGradient_or_xColor;
template <class T>
class CPtrArray;

// The document's colour comments, one mode per call.
using CustomColorsMode = int32_t;
inline constexpr CustomColorsMode kCustomColorNames = 0;  // "%%DocumentCustomColors:"
inline constexpr CustomColorsMode kCustomColorsCMYK = 1;  // "%%CMYKCustomColor:"
inline constexpr CustomColorsMode kCustomColorsRGB = 2;   // "%%RGBCustomColor:"

// The midpoint of a gradient stop is written as a percentage kept inside
// this range.
inline constexpr double kAIMidpointMin = 13;
inline constexpr double kAIMidpointMax = 87;

// The whole prolog, "%!PS-Adobe-3.0" to "%%EndSetup", into the target's
// stream (the target's settings say whether gradients are replaced by spots).
void WriteIllustratorHeader(XDoc* document, PathOutputTarget* target);
void WriteCustomColorsComment(const CPtrArray<xColorObj>* colors, CustomColorsMode mode, XFileReader* stream);
void WriteIllustratorGradients(XDoc* document, PathOutputTarget* target);
void WriteAIGradientDefinition(const xGradientObj* gradient, XFileReader* stream);
void WriteIllustratorPalette(XDoc* document, PathOutputTarget* target);
void WriteAISwatch(const xGradient_or_xColor* paint, bool gradientsAsSpots, XFileReader* stream);

// The process plates (kPlateCyan ...) used by the elements of the visible
// layers.
int32_t VisibleLayersPlateMask(XDoc* document);
// The Illustrator template-box offset of a page side: 0.5 - g(side / 2) for
// widths, g(side / 2) - 0.5 for heights, where g is the fractional part,
// less 1 above one half.
double TemplateBoxOffset(double side, bool height);
