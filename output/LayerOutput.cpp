/*
 * Writes a document's layers as Illustrator records, PDF property lists or PDF marked content, and
 * can also draw a single layer through a screen target. The document-level functions select the
 * exported layers and number them from 0, and the per-layer functions write the framing. LayerWalk
 * does the elements for all outputs: a deep traversal calls Before and After around a container's
 * members and EachElement for elements, and these ask each element to emit itself whole or in
 * parts. Before and After must reach the same decisions about a container, or group and clip
 * brackets no longer pair up.
 */
#include "output/LayerOutput.h"

#include <string>

#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/PaintStyle.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/CompoundSpline.h"
#include "geometry/SplinePoints.h"
#include "output/OutputPrimitives.h"
#include "output/PathOutput.h"

namespace {

// The layer's name as a literal of at most kPSStringLimit bytes: a longer
// name is cut (at a character boundary) rather than dropped.
void WriteLayerName(const XGodFather* layer, XFileReader* s) {
  xCFStringHandler name;
  layer->GetLayerName(&name, false);
  std::string utf8 = name.GetCFString().ToUTF8();
  if (utf8.size() > size_t(kPSStringLimit)) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // on a first byte. If the limit falls on the second byte of a two-byte character, the cut
    // moves back by one and the whole character goes.
    size_t cut = size_t(kPSStringLimit);
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8.resize(cut);
  }
  // A NUL inside the name would end the literal early; the text ends there.
  PSWriteEscapedText(utf8.c_str(), true, true, s, kPSStringLimit);
}

// The layer's live colour in RGB, each component times the factor,
// truncated toward zero.
void LayerColor(const XGodFather* layer, double scale, int32_t rgb[3]) {
  // The conversion goes through the application's colour spaces. A component of 0.5 gives 127 at
  // scale 255 (127.5 truncated) and 16384 at scale 32768.
  xColorObj live;
  layer->GetLayerLiveColor(&live);
  xColorObj converted;
  live.ConvertToModel(&converted, kColorModelRGB, 0, GetAppColorSpaceSet(), false);
  for (int32_t i = 0; i < 3; ++i) rgb[i] = static_cast<int32_t>(converted.itsComponents[i] * scale);
}

// Before and After bracket these kinds as Illustrator groups, and EachElement uses the same test
// to avoid bracketing them a second time.
bool IsGroupLike(const XElement* e) {
  return e->IsPlainGroup() || e->IsArtwork() || e->IsPathsCollection();
}

PenPaintType PaintTypeOf(const XElement* e) {
  xPaintStyleObject style;
  e->GetEffectivePaintStyle(&style);
  return style.itsPaintType;
}

bool HasStroke(PenPaintType t) {
  return t == kPaintStroke || t == kPaintFillAndStroke;
}
bool HasFill(PenPaintType t) {
  return t == kPaintFill || t == kPaintFillAndStroke;
}

// The element walk of one layer with the visitors of one output mode.
class LayerWalk {
 public:
  // Mode, stream and switches are read once here, so changes to the target's settings during a
  // walk have no effect on it. The target must not be null.
  explicit LayerWalk(PathOutputTarget* target)
      : itsTarget(target),
        itsMode(target->GetMode()),
        itsStream(target->GetStream()),
        itsAI(target->GetMode() == PathOutIllustrator),
        itsInvisible(target->Settings().includeInvisiblePaths == 1),
        itsStrokeMasksAsPaths(target->Settings().exportClippingStrokeMasksAsPath == 1) {}

  void Run(XGodFather* layer) {
    // A layer without top-level elements writes nothing at all.
    bool any = false;
    // The search follows the drawing chain and stops at the first element without a group parent.
    for (const XElement* e = layer->itsNextDrawn; e != nullptr && !any; e = e->itsNextDrawn)
      any = e->itsGroupParent == nullptr;
    if (!any) return;
    layer->ForEachMemberDeep([this](XElement* e) { EachElement(e); }, [this](XElement* c) { Before(c); },
                             [this](XElement* c) { After(c); }, true);
  }

 private:
  void Emit(XElement* e, EmitPathsKind kind) {
    e->EmitPaths(itsTarget, itsMode, kSelectWidthPainted, false, kind);
  }

  void EachElement(XElement* e) {
    const bool drawable = e->IsDrawable(1, nullptr, 0);
    if (!drawable && !itsInvisible) return;
    // Cuts are written by the container visitors.
    if (e->IsRasterImage() || e->IsCut()) return;
    const int32_t m = e->GetClippingMaskMode();
    // Masks of mode 1 and 2 are left to their container, which writes them as clips. Two cases are
    // written here as ordinary elements: a hidden mask when invisible paths are included, and a
    // mode 2 mask when stroke masks are exported as paths, which UsableMask refuses for the same
    // reason.
    if ((m == 1 || m == 2) && !((!drawable && itsInvisible) || (m == 2 && itsStrokeMasksAsPaths))) return;
    // In Illustrator output an element of two or more pieces gets a group of its own, so that its
    // pieces stay together.
    if (!itsAI || IsGroupLike(e) || !HasSeveralSplinePieces(e)) {
      Emit(e, kEmitWhole);
      return;
    }
    AIBeginGroup(itsMode, itsStream);
    Emit(e, kEmitWhole);
    AIEndGroup(itsMode, itsStream);
  }

  // The clip brackets: "q" and "Q" in the files, the pane's state on the
  // screen.
  void SaveState() {
    if (itsMode == PathOutScreen)
      itsTarget->SaveScreenState();
    else
      PSSaveGState(itsMode, itsStream);
  }
  void RestoreState() {
    if (itsMode == PathOutScreen)
      itsTarget->RestoreScreenState();
    else
      PSRestoreGState(itsMode, itsStream);
  }

  // The container writes nothing when it is hidden (unless it is the layer
  // or hidden paths are written).
  bool Skipped(const XElement* c) const {
    return !c->IsDrawable(1, nullptr, 0) && !c->IsLayer() && !itsInvisible;
  }

  // The container's clipping mask, when it is drawn as one.
  XElement* UsableMask(const XElement* c) const {
    XElement* m = c->GetClippingMask();
    if (m == nullptr || !m->IsDrawable(1, nullptr, 1)) return nullptr;
    // EachElement already writes such a mask as a path, so the container must not clip with it
    // too.
    if (itsStrokeMasksAsPaths && m->GetClippingMaskMode() == 2) return nullptr;
    return m;
  }

  // Order matters: the cut's group opens first and its fill is painted, then the mask's own paint,
  // then the state is saved and the clip set. The members that follow are drawn inside that clip.
  void Before(XElement* c) {
    if (Skipped(c)) return;
    if (c->IsCut()) {
      AIBeginGroup(itsMode, itsStream);
      // A cut line has no fill to write.
      if (c->TypeC != kKindCutLine && HasFill(PaintTypeOf(c))) Emit(c, kEmitFillPart);
    }
    XElement* m = UsableMask(c);
    if (m == nullptr) {
      // Without a usable mask an Illustrator container gets a plain group bracket; with one, the
      // save and restore pair encloses its members instead.
      if (itsAI && IsGroupLike(c)) AIBeginGroup(itsMode, itsStream);
      return;
    }
    const int32_t mode = m->GetClippingMaskMode();
    const PenPaintType t = PaintTypeOf(m);
    // A mode 1 mask paints its fill now, beneath the members, and its stroke in After, on top of
    // them. A mask of another mode paints its stroke now.
    if (mode == 1 && HasFill(t))
      Emit(m, kEmitFillPart);
    else if (mode != 1 && HasStroke(t))
      Emit(m, kEmitOtherMaskStroke);
    // The clip has to come after the save, because the restore in After is what removes it.
    SaveState();
    Emit(m, mode == 1 ? kEmitMaskClip : kEmitOtherMaskClip);
  }

  // Undoes Before in reverse order and repeats its tests, so nothing in between may change the
  // container's visibility or its mask.
  void After(XElement* c) {
    if (Skipped(c)) return;
    XElement* m = UsableMask(c);
    if (m == nullptr) {
      if (itsAI && IsGroupLike(c)) AIEndGroup(itsMode, itsStream);
    } else {
      // Restoring first lifts the clip. Otherwise the mask's stroke, which straddles the path,
      // would lose its outer half.
      RestoreState();
      if (m->GetClippingMaskMode() == 1 && HasStroke(PaintTypeOf(m))) Emit(m, kEmitStrokePart);
    }
    if (c->IsCut()) {
      // The cut's stroke goes over its contents, still inside the group that Before opened.
      if (HasStroke(PaintTypeOf(c))) Emit(c, kEmitStrokePart);
      AIEndGroup(itsMode, itsStream);
    }
  }

  PathOutputTarget* itsTarget;
  PathOutputMode itsMode;
  XFileReader* itsStream;
  bool itsAI;
  bool itsInvisible;
  bool itsStrokeMasksAsPaths;
};

void WriteFlag(bool on, XFileReader* s) {
  PSWriteCString(on ? "1 " : "0 ", s);
}

void WriteBool(const char* key, bool on, XFileReader* s) {
  PSWriteCString(key, s);
  PSWriteCString(on ? "true " : "false ", s);
}

template <class Fn>
void ForEachExportedLayer(XDoc* document, Fn fn) {
  if (document == nullptr || document->itsLayers == nullptr) return;
  int32_t index = 0;
  for (int32_t i = 1; i <= document->itsLayers->GetCount(); ++i) {
    XGodFather* layer = document->itsLayers->GetItem(i);
    if (layer == nullptr || !IsLayerExported(layer)) continue;
    // The index advances for exported layers only: if the second of three layers is left out, the
    // others get 0 and 1. Both PDF passes number this way, so their names match as long as the
    // exported set does not change between them.
    fn(layer, index++);
  }
}

}  // namespace

bool HasSeveralSplinePieces(const XElement* element) {
  int32_t pieces = 0;
  for (const CompoundSplineObject* c = element->itsSplines.head; c != nullptr; c = c->itsNext) {
    for (const SplinePoints* p = c->itsFirstPath; p != nullptr; p = p->itsNext) {
      // Stops at the second piece. One compound with two paths and two compounds with one path
      // each both qualify.
      if (++pieces >= 2) return true;
    }
  }
  return false;
}

bool IsLayerExported(const XGodFather* layer) {
  if (layer->IsLayerVisible()) return true;
  const DocumentShellServices& shell = GetDocumentShellServices();
  // A missing callback counts as the switch being on, so invisible layers are then exported.
  return shell.IncludeInvisibleLayers == nullptr || shell.IncludeInvisibleLayers();
}

void WriteLayersIllustrator(XDoc* document, PathOutputTarget* target) {
  ForEachExportedLayer(document, [&](XGodFather* layer, int32_t) { WriteIllustratorLayer(layer, target); });
}

void WriteLayersPDFProperties(XDoc* document, PathOutputTarget* target) {
  ForEachExportedLayer(document,
                       [&](XGodFather* layer, int32_t n) { WritePDFLayerProperties(layer, n, target); });
}

void WriteLayersPDF(XDoc* document, PathOutputTarget* target) {
  ForEachExportedLayer(document, [&](XGodFather* layer, int32_t n) { WritePDFLayerContent(layer, n, target); });
}

void EmitLayerElements(XGodFather* layer, PathOutputTarget* target) {
  if (layer != nullptr && target != nullptr && layer->itsNextDrawn != nullptr) LayerWalk(target).Run(layer);
}

void WriteIllustratorLayer(XGodFather* layer, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  if (layer == nullptr || s == nullptr) return;
  // The group depth is reset here and again after the record, so no count carries over from one
  // layer to the next.
  AIResetGroupDepth(s);
  PSWriteCString("%AI5_BeginLayer\r", s);
  WriteFlag(layer->IsLayerVisible(), s);
  WriteFlag(layer->IsLayerPreview(), s);
  WriteFlag(layer->IsLayerEnabled(), s);
  WriteFlag(layer->IsLayerPrinting(), s);
  WriteFlag(layer->IsLayerDimmed(), s);
  WriteFlag(layer->LayerHasMultiLayerMasks(), s);
  PSWriteCString("-1 ", s);
  int32_t rgb[3];
  LayerColor(layer, kAILayerColorScale, rgb);
  for (int32_t v : rgb) PSWriteNumber(1, s, v);
  PSWriteCString("Lb\r", s);
  WriteLayerName(layer, s);
  PSWriteCString(" Ln\r", s);
  // The frame is written even for an empty layer; only the walk is skipped.
  if (layer->itsNextDrawn != nullptr) LayerWalk(target).Run(layer);
  PSWriteCString("LB\r", s);
  PSWriteCString("%AI5_EndLayer--\r", s);
  AIResetGroupDepth(s);
}

void WritePDFLayerProperties(XGodFather* layer, int32_t index, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  if (layer == nullptr || s == nullptr) return;
  // This name must equal the one WritePDFLayerContent puts before BDC, so both must be given the
  // same index.
  PSWriteCString("/MC", s);
  PSWriteNumber(1, s, index);
  PSWriteCString("<<", s);
  int32_t rgb[3];
  LayerColor(layer, kPDFLayerColorScale, rgb);
  PSWriteCString("/Color [", s);
  PSWriteNumber(1, s, rgb[0]);
  PSWriteNumber(1, s, rgb[1]);
  PSWriteCString(" ", s);
  PSWriteNumber(0, s, rgb[2]);
  PSWriteCString("] ", s);
  WriteBool("/Visible ", layer->IsLayerVisible(), s);
  WriteBool("/Preview ", layer->IsLayerPreview(), s);
  WriteBool("/Editable ", layer->IsLayerEnabled(), s);
  WriteBool("/Printed ", layer->IsLayerPrinting(), s);
  WriteBool("/Dimmed ", layer->IsLayerDimmed(), s);
  PSWriteCString("/Title ", s);
  WriteLayerName(layer, s);
  PSWriteCString(">>\r", s);
}

void WritePDFLayerContent(XGodFather* layer, int32_t index, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  if (layer == nullptr || s == nullptr) return;
  PSWriteCString("/Layer /MC", s);
  PSWriteNumber(1, s, index);
  PSWriteCString("BDC\r", s);
  // The q and Q pair confines the layer's changes to the graphics state, so the next layer starts
  // from the same state.
  PSWriteCString("q\r", s);
  if (layer->itsNextDrawn != nullptr) LayerWalk(target).Run(layer);
  PSWriteCString("Q\r", s);
  PSWriteCString("EMC\r", s);
}
