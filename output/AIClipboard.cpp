/*
 * Writes the fixed text that stands before and after a copied element's paths. The header puts the
 * document comments first, then the setup section with the gradient definitions and a palette of
 * at most two swatches, and ends by opening a layer, which the trailer closes with LB. The header
 * takes its stream from the target while the trailer is handed one, so both must be given the same
 * stream.
 */
#include "output/AIClipboard.h"

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "elements/Element.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"
#include "output/IllustratorWriter.h"
#include "output/OutputPrimitives.h"
#include "output/PathOutput.h"

namespace {

bool HasName(const xGradient_or_xColor* paint) {
  if (paint == nullptr) return false;
  xCFStringHandler name;
  paint->GetName(&name);
  return name.GetLength() > 0;
}

}  // namespace

void AIWriteClipboardHeader(const XElement* element, PathOutputTarget* target) {
  XFileReader* s = target != nullptr ? target->GetStream() : nullptr;
  if (s == nullptr) return;
  PSWriteCString("%!PS-Adobe-3.0\r", s);
  PSWriteCString("%%Creator:  Adobe Illustrator(R) 8.0\r", s);
  PSWriteCString("%%BoundingBox: -109 -109 109 109\r", s);
  PSWriteCString("%%HiResBoundingBox: -108.694 -108.694 108.694 108.694\r", s);
  PSWriteCString("%AI5_FileFormat 3.0\r", s);
  PSWriteCString("%AI3_TemplateBox: 0 0 0 0\r", s);
  PSWriteCString("%%EndComments\r", s);
  PSWriteCString("%%BeginProlog\r", s);
  PSWriteCString("%%EndProlog\r", s);
  PSWriteCString("%%BeginSetup\r", s);
  XDoc* document = element != nullptr ? dynamic_cast<XDoc*>(element->GetDocument()) : nullptr;
  if (document != nullptr) {
    xPaintStyleObject style;
    style.SetUnlockedCopies(true);
    element->GetEffectivePaintStyle(&style);
    WriteIllustratorGradients(document, target);
    // Both paints are borrowed from the local style and hold only until this block ends. A paint
    // that is not painted or has no name counts as absent; with both absent the palette is left
    // out.
    const xGradient_or_xColor* stroke = style.PaintsStroke() && HasName(style.itsStrokePaint) ? style.itsStrokePaint
                                                                                              : nullptr;
    const xGradient_or_xColor* fill = style.PaintsFill() && HasName(style.itsFillPaint) ? style.itsFillPaint : nullptr;
    if (stroke != nullptr || fill != nullptr) {
      const bool spots = target->Settings().replaceGradientsWithSpots;
      PSWriteCString("%AI5_BeginPalette\r", s);
      PSWriteCString("0 0 Pb\r", s);
      PSWriteCString("Pn\r", s);
      PSWriteCString("Pc\r", s);
      if (stroke != nullptr) WriteAISwatch(stroke, spots, s);
      // Equal stroke and fill paints share one swatch. The null test must come first, since a fill
      // without a stroke has nothing to be compared with.
      if (fill != nullptr && (stroke == nullptr || !fill->IsEqual(stroke, true))) WriteAISwatch(fill, spots, s);
      PSWriteCString("PB\r", s);
      PSWriteCString("%AI5_EndPalette\r", s);
    }
  }
  PSWriteCString("%%EndSetup\r", s);
  PSWriteCString("%AI5_BeginLayer\r", s);
  AIResetGroupDepth(s);
}

void AIWriteClipboardTrailer(XFileReader* s) {
  if (s == nullptr) return;
  PSWriteCString("LB\r", s);
  PSWriteCString("%AI5_EndLayer--\r", s);
  PSWriteCString("%%Trailer\r", s);
  PSWriteCString("%%EOF\r", s);
  AIResetGroupDepth(s);
}
