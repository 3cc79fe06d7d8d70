// The document written layer by layer into Illustrator 8 text or PDF page
// content. These are operations of the document and of its layers, but they
// write through the output primitives and the path targets, which sit above
// the document model; so they live here as functions over the document's and
// the layer's getters.
//
// Every function writes to the stream of the target handed (nothing without
// one); the target also carries the output mode, the page, the export lists
// and the output settings (the layer walk's two switches among them). Every
// line ends in a CR.
#pragma once

#include <cstdint>

class XDoc;
class XElement;
class XGodFather;
class PathOutputTarget;

// What part of an element the layer walk asks the element to write (the last
// argument of XElement::EmitPaths).
using EmitPathsKind = int32_t;
inline constexpr EmitPathsKind kEmitWhole = 0;           // the element with its paint style
inline constexpr EmitPathsKind kEmitFillPart = 1;        // the fill part only
inline constexpr EmitPathsKind kEmitStrokePart = 2;      // the stroke part only
inline constexpr EmitPathsKind kEmitMaskClip = 3;        // the clipping path of a mask of mode 1
inline constexpr EmitPathsKind kEmitOtherMaskClip = 4;   // the clipping path of a mask of another mode
inline constexpr EmitPathsKind kEmitOtherMaskStroke = 5; // the stroke of such a mask, before its clip group

// The factors of a layer colour's components: Illustrator writes 0..255, PDF
// 0..32768 (each truncated toward zero).
inline constexpr double kAILayerColorScale = 255;
inline constexpr double kPDFLayerColorScale = 32768;

// A layer is exported when it is visible or "%IncludeInvisibleLayers:" is on.
bool IsLayerExported(const XGodFather* layer);

// Each exported layer of the document's list, bottom first:
// WriteIllustratorLayer; WritePDFLayerProperties and WritePDFLayerContent with
// the layer's export index (exported layers only, from 0). Nothing without a
// layer list.
void WriteLayersIllustrator(XDoc* document, PathOutputTarget* target);
void WriteLayersPDFProperties(XDoc* document, PathOutputTarget* target);
void WriteLayersPDF(XDoc* document, PathOutputTarget* target);

// One layer: its Illustrator layer record with its elements; its PDF property
// list "/MC<n>"; its PDF marked-content section with its elements.
void WriteIllustratorLayer(XGodFather* layer, PathOutputTarget* target);
void WritePDFLayerProperties(XGodFather* layer, int32_t index, PathOutputTarget* target);
void WritePDFLayerContent(XGodFather* layer, int32_t index, PathOutputTarget* target);

// The element walk alone, in the target's mode: the layer's elements with
// their group and clip brackets. On the screen the clip brackets save and
// restore the pane's drawing state, so that the walk also draws a layer as
// the files show it.
void EmitLayerElements(XGodFather* layer, PathOutputTarget* target);

// The element's paths hold two or more pieces in all (over its compounds).
bool HasSeveralSplinePieces(const XElement* element);
