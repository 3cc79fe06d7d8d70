#pragma once
// XGodFather: a layer of a document. A layer is an element of kind 1000 that
// is never drawn itself: it heads the drawing chain of its elements (its
// itsNextDrawn is the first element drawn) and the tree of its top-level
// elements (its dependants), owns its XLayerInfoObj (switches, colours,
// name) and the canvas's two caches of the layer, and draws its own
// thumbnail for the layers list.
#include <cstdint>

#include "elements/Element.h"
#include "foundation/Toolbox.h"
#include "geometry/BoundsRect.h"

class XCachedGraphics;
class XDoc;
class XLayerInfoObj;

// The kind code of a layer.
inline constexpr ElementTypeCode kLayerKind = 1000;

class XGodFather : public XElement {
  SPIRELLE_CLASS_INFO
 public:
  // The element, then CreateLayerInfo. A failure in between leaves no layer
  // behind (the element part is destroyed).
  XGodFather();
  // The first cache deleted and its mark cleared, then DeleteLayerCacheB,
  // then the layer information; then the element part.
  ~XGodFather() override;

  // Overrides of the element's operations, in the element's order.

  // The element's parameter copy, then CopyLayerFrom.
  void CopyParametersFrom(const XElement* other, int32_t copyMode) override;
  // A layer answers for its own enabled and visible switches.
  bool IsLayerVisible() const override;
  bool IsLayerLocked() const override;
  CDocument* GetDocument() const override;
  bool IsLayer() const override;
  // A range of the layers list's rows: the layer's own chain first when the
  // layer is expanded; then the range starts here when the layer is its
  // first element; the layer's row is drawn; the range ends here when the
  // layer is its last element. Nothing once the range has ended.
  void DrawListRowsInRange(const XElement* first, const XElement* last, bool* started, bool* done,
                           XGDrawContext* context) const override;
  // A layer has no paint of its own.
  XElement* UsesColor(const xGradient_or_xColor* paint, const XElement* start, int32_t* state,
                      int32_t scope) override;
  XElement* UsesColorName(const xCFStringHandler* name, xGradient_or_xColor* out, const XElement* start,
                          int32_t* state) override;
  int32_t GetUsedPlates() const override;
  // Nothing to compute.
  int32_t RecalcCurveItself(const XElement* imageElement, int32_t mode, bool stopAllowed) override;
  // The counts start from 0 and the layer counts as one element; then every
  // top-level element adds its own counts.
  void CountForExport(ElementExportCounts* counts, int32_t mode) const override;
  int32_t EstimatePointCount(const LineWidthRecord* record) override;
  // The paints of the layer's chain from its first element; false for an
  // empty layer.
  bool AddPaintsToSwatchesFromHere(int32_t type, SwatchDocument* document) override;
  void CollectSpotColors(CPtrArray<xColorObj>* list, int32_t flag, bool toCMYK) const override;
  void CollectGradients(CPtrArray<xGradientObj>* list) const override;
  // A layer has no preview picture and a 48-point thumbnail.
  int32_t GetPreviewImageSize() const override;
  int32_t GetListThumbnailSize() const override;
  // Deletes the cache when there is one; the cache and its mark to 0.
  void DeleteLayerCacheA() override;
  void DeleteLayerCacheB() override;

  // Operations added by the layer, in slot order.

  // No document; a new layer information; no caches; kind 1000; the element
  // itself not visible.
  virtual void CreateLayerInfo();
  // The layer's document (null allowed); with a document the canvas, the
  // element-cells pane and the layers list are taken from it.
  virtual void SetDocument(XDoc* document);
  // Copies the layer information of another layer: only for an element that
  // is a layer and whose class is exactly XGodFather.
  virtual void CopyLayerFrom(const XElement* other);
  virtual void SetLayerName(const xCFStringHandler* name);
  // Nothing for null; cleared first unless append is set.
  virtual void GetLayerName(xCFStringHandler* out, bool append) const;

  // WriteIllustratorLayer, WritePDFLayerProperties and WritePDFLayerContent are
  // the output's (output/LayerOutput.h), over the getters here.

  // Copies the information handed into the layer's own (made when missing);
  // nothing for null.
  virtual void SetLayerInfo(const XLayerInfoObj* info);
  // Copies the layer's own information into the one handed; nothing for null.
  virtual void GetLayerInfo(XLayerInfoObj* out) const;
  // The switches and colours, forwarded to the layer information: getters
  // answer false without one, setters then do nothing. Printing, dimming and
  // multi-layer masks change through GetLayerInfo and SetLayerInfo.
  virtual bool IsLayerExpanded() const;
  virtual bool IsLayerEnabled() const;
  virtual bool IsLayerPreview() const;
  virtual bool IsLayerPrinting() const;
  virtual bool IsLayerDimmed() const;
  virtual bool LayerHasMultiLayerMasks() const;
  virtual void SetLayerExpanded(uint8_t flag);
  virtual void SetLayerEnabled(uint8_t flag);
  virtual void SetLayerVisible(uint8_t flag);
  virtual void SetLayerPreview(uint8_t flag);
  virtual bool GetLayerLiveColor(xColorObj* out) const;
  virtual bool GetLayerSelectionColor(xColorObj* out) const;
  virtual bool GetLayerSecondarySelectionColor(xColorObj* out) const;
  virtual void SetLayerLiveColor(const xColorObj* colour);
  virtual void SetLayerSelectionColor(const xColorObj* colour);
  virtual void SetLayerSecondarySelectionColor(const xColorObj* colour);

  // The layers list's thumbnail of the layer, drawn by the canvas into an
  // offscreen world (LayerPictures): blank for a layer with nothing painted;
  // otherwise the layer's painted bounds fitted and centred in the square.
  // A composition that does not complete keeps the previous thumbnail.
  // Nothing without a canvas or without the drawing services. (The element's
  // own thumbnail operation, once built, is this one's base.)
  void RenderListThumbnail() override;

  // Fields added to the element's, in order.
  XDoc* itsDocument = nullptr;                  // not owned
  XLayerInfoObj* itsLayerInfo = nullptr;        // owned
  XCachedGraphics* itsLayerCacheA = nullptr;    // owned; made and filled by the canvas
  XCachedGraphics* itsLayerCacheB = nullptr;    // owned
  int32_t itsLayerCacheAMark = 0;  // 1: the kept cache is brought up to date at the next composition
  int32_t itsLayerCacheBMark = 0;
};

// The square pixel rectangle in which a thumbnail shows a view rectangle:
// the view rectangle taken outward to whole pixels, then its shorter side
// widened on both sides by half the difference (truncated).
IntRect SquareThumbnailRect(const xBoundsRect& view);
