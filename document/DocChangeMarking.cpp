// The follow-ups every change of an element needs: marking it for
// recalculation, showing it in the inspector, renumbering and redrawing its
// layer and the lists; the test whether moving a layer changes the picture,
// the marking after an element moved in the drawing chain, and selection by a
// click in the lists.
#include "document/Doc.h"
#include "document/DocCanvasSide.h"
#include "document/DocPanels.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "element_kinds/RefractionFont.h"
#include "elements/Element.h"
#include "elements/ElementWalks.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/EventModifiers.h"
#include "geometry/BoundsRect.h"
#include "images/ScreenObject.h"

namespace {

// A raster image, or an element whose output depends on images.
bool IsImageLike(const XElement* e) { return e->IsRasterImage() || e->HasImageReferences(); }

// An image group or merge, or an element inside one, that still uses its
// images: it is marked changed and tells its group parents.
void MarkImageGroupChanged(XElement* g) {
  if (g == nullptr) return;
  const bool inImages = g->IsImageGroup() || g->IsInsideImageGroup() || g->IsImageMerge() || g->IsInsideImageMerge();
  if (!inImages || !g->IsImageUsed()) return;
  g->MarkChanged(0);
  g->NotifyGroupParentChanged();
}

// The painted area of a layer's elements.
xBoundsRect LayerPaintedArea(const XElement* layer) {
  xBoundsRect r;
  SetBoundsRectEmpty(&r);
  layer->UnionLayerPaintedBounds(&r);
  return r;
}

// The element accepts being shown: an inspector that is there may refuse;
// without one nothing refuses.
bool InspectorAccepts(XElement* element) {
  DocInspectorSide* inspector = GetDocInspectorSide();
  return inspector == nullptr || inspector->InspectElement(element, 1) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Marking and showing a changed element.

void XDoc::MarkChangedAndSelect(XElement* element) {
  if (element != nullptr) element->MarkChanged(0);
  MakePrimarySelection(element, 1);
  if (element != nullptr) element->UpdateGroupSummariesUpwards();
}

void XDoc::CommitInspectorAndMarkChanged(XElement* element) {
  if (element == nullptr) return;
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector != nullptr) inspector->EndInspection();
  element->MarkChanged(0);
  InspectSelection(nullptr);
}

void XDoc::MarkChangedAndInspect(XElement* element) {
  if (element == nullptr) return;
  element->MarkChanged(0);
  InspectSelection(element);
}

void XDoc::MarkChangedWithImages(XElement* element, bool paintOnly) {
  if (element == nullptr) return;
  if ((element->IsInsideImageGroup() || element->IsInsideImageMerge()) && element->IsImageUsed()) {
    element->MarkChanged(0);
    element->NotifyGroupParentChanged();
  }
  if (paintOnly) {
    element->ReapplyPaintStyle();
  } else {
    element->NotifyGroupParentChanged();
    element->InvalidateImagesUpwards();
    element->DeleteLayerCacheA();
    element->DeleteLayerCacheB();
  }
  InspectSelection(element);
}

void XDoc::RedrawElementNow(XElement* element) {
  if (element == nullptr) return;
  element->MarkForRedrawWithMembers();
  // The redraw marked in the layer is carried out: the splines that wait to
  // be cut or clipped again are dropped and reset.
  element->ResetRedrawingSplinesInLayer();
}

void XDoc::SetCurrentLayer(XGodFather* layer) { itsCurrentLayer = layer; }

bool XDoc::HitTestLayer(XElement* element, XElement* other) {
  if (element == nullptr || itsLayers == nullptr) return false;
  XElement* layer = element->GetLayer();
  if (layer == nullptr || !layer->IsLayerVisible()) return false;
  const xBoundsRect area = LayerPaintedArea(layer);
  if (IsBoundsRectEmpty(&area, 0)) return false;

  const int32_t p = itsLayers->GetIndexOf(layer);
  XElement* otherLayer = other != nullptr ? other->GetLayer() : nullptr;
  const int32_t q = other != nullptr ? (otherLayer != nullptr ? itsLayers->GetIndexOf(otherLayer) : 0)
                                     : itsLayers->GetCount();
  if (p <= 0 || q <= 0 || p == q) return false;

  // The layers passed over: up, those above the layer up to the other;
  // down, those from the other up to the one below the layer (never the
  // layer itself, whose own area would always meet it).
  xBoundsRect passed;
  SetBoundsRectEmpty(&passed);
  const int32_t from = p < q ? p + 1 : q;
  const int32_t to = p < q ? q : p - 1;
  for (int32_t i = from; i <= to; ++i) {
    XGodFather* l = itsLayers->GetItem(i);
    if (l != nullptr && l->IsLayerVisible()) {
      const xBoundsRect a = LayerPaintedArea(l);
      UnionBoundsRects(&passed, &a, &passed);
    }
  }
  return !IsBoundsRectEmpty(&passed, 0) && IntersectBoundsRects(&passed, &area, nullptr, 0);
}

void XDoc::RecalcLinkedChain(XElement* element, XElement* formerNext, XElement* formerGroup) {
  if (element == nullptr) return;
  XElement* layer = element->GetLayer();

  // The elements between the element's new place and its former successor
  // (none: the end of the chain), in whichever order they now lie.
  const bool nowBefore = formerNext == nullptr || element->IsDrawnBefore(formerNext);
  XElement* from = nowBefore ? element->itsNextDrawn : formerNext;
  const XElement* until = nowBefore ? formerNext : element;
  if (!nowBefore && !formerNext->IsDrawnBefore(element)) from = nullptr;  // not in one chain

  bool marked = false;
  bool changed = false;
  auto between = [&](auto&& fn) {
    WalkLink(from, &XElement::itsNextDrawn, [&](XElement* x) {
      if (x == until) return false;
      fn(x);
      return true;
    });
  };
  if (IsImageLike(element)) {
    between([&](XElement* x) {
      marked = true;
      if (x->MarkForRebuild(nullptr) != 0) changed = true;
    });
  } else {
    bool imageBetween = false;
    between([&](XElement* x) { imageBetween = imageBetween || IsImageLike(x); });
    if (imageBetween) {
      marked = true;
      changed = element->MarkForRebuild(nullptr) != 0;
    }
  }
  // Whichever element's marking reported a change, the rebuilds of the layer
  // are redrawn.
  if (changed && layer != nullptr) layer->MarkRebuildsForRedraw();

  XElement* group = element->itsGroupParent;
  if (group != formerGroup) {
    MarkImageGroupChanged(group);
    MarkImageGroupChanged(formerGroup);
    if (element->IsContainer())
      element->MarkGroupForRecalc();
    else
      element->MarkForRecalc();
    if (formerGroup != nullptr) formerGroup->UpdateGroupSummariesUpwards();
    if (group != nullptr) group->UpdateGroupSummariesUpwards();
    InspectSelection(element);
    return;
  }
  MarkImageGroupChanged(group);
  if (marked) InspectSelection(element);
}

// ---------------------------------------------------------------------------
// Refreshing the layer and the lists.

void XDoc::RefreshElementLayer(XElement* element) {
  XElement* layer = element != nullptr ? element->GetLayer() : nullptr;
  if (layer != nullptr) layer->UpdateTreeNumbering(itsDocInfo.SPaneAlignment);
  RefreshViews();
  DocWindowSide* side = GetDocWindowSide();
  if ((layer == nullptr || layer == itsCurrentLayer) && itsPanes.cellsPane != nullptr && side != nullptr)
    side->RefreshCellsPane(itsPanes.cellsPane);
}

void XDoc::RefreshLayersList(XElement*) {
  DocWindowSide* side = GetDocWindowSide();
  if (itsPanes.layersList != nullptr && side != nullptr) side->RefreshLayersList(itsPanes.layersList);
}

bool XDoc::RefreshLayersAndSwatches() {
  // The layers list's bounds follow the height of all its rows and the
  // width of the pane.
  DocWindowSide* side = GetDocWindowSide();
  return itsPanes.layersList != nullptr && side != nullptr && side->UpdateLayersListBounds(itsPanes.layersList);
}

void XDoc::RefreshViews() {
  RefreshLayersAndSwatches();
  ScrollToSelectedSwatch();
  // The element cells' bounds follow the extent of the current layer's
  // tree.
  if (DocWindowSide* side = GetDocWindowSide(); side != nullptr && itsPanes.cellsPane != nullptr)
    side->UpdateCellsPaneBounds(itsPanes.cellsPane);
  // The window's minimum content size (no maximum) from its panes and
  // sizers, and, while the canvas has a window of its own, the standard
  // width of the document window from the two list panes.
  if (DocWindowSide* side = GetDocWindowSide()) side->UpdateWindowSizeLimits(this);
}

// ---------------------------------------------------------------------------
// Selection by a click.

void XDoc::MakePrimarySelection(XElement* element, int32_t inspectorFlag) {
  if (element == GetFirstSelected()) return;
  SelectOnly(element);
  XElement* primary = GetFirstSelected();
  if (gCommandTarget != nullptr && gBartender != nullptr) gBartender->UpdateMenuBar();
  DocInspectorSide* inspector = GetDocInspectorSide();
  if (inspector != nullptr && inspector->GetInspectedElement() != primary)
    inspector->InspectElement(primary, inspectorFlag);
  UpdatePaintPanels(primary);
}

int32_t XDoc::ClickSelect(XElement* element, const EventModifiers* modifiers) {
  int32_t result = 0;
  // The same ending on every road.
  struct Refresh {
    XDoc* doc;
    ~Refresh() {
      doc->RefreshElementLayer(nullptr);
      doc->RefreshLayersList(nullptr);
    }
  } refresh{this};

  XElement* primary = GetFirstSelected();
  if (element == nullptr) {
    MakePrimarySelection(nullptr, 1);
    return 0;
  }
  XElement* layerElement = element->GetLayer();
  auto* layer = CheckedCast<XGodFather>(layerElement);
  if (layer == nullptr) return 0;

  if (layerElement == element) {
    MakePrimarySelection(nullptr, 1);
    if (layer != itsCurrentLayer) {
      SetCurrentLayer(layer);
      result = 1;
    }
    return result;
  }

  // The double-click rule: the inspector comes forward with its tab's
  // controls refreshed.
  auto doubleClick = [&] {
    DocInspectorSide* inspector = GetDocInspectorSide();
    if (modifiers != nullptr && modifiers->clickCount >= 2 && inspector != nullptr) {
      inspector->SelectWindow();
      inspector->UpdateTabControls();
    }
  };

  const bool extending = modifiers != nullptr && (modifiers->shift != 0 || modifiers->command != 0);
  if (primary != nullptr && extending && layer == itsCurrentLayer) {
    if (element == primary || element->IsPlacedImage() || primary->IsPlacedImage() || IsRelatedToSelection(element))
      return 0;
    if (IsSecondarySelected(element))
      Deselect(element);
    else
      AddToSelection(element);
    DocCanvasSide* canvas = GetDocCanvasSide();
    if (itsPanes.canvas != nullptr && canvas != nullptr) canvas->InvalidateUpperLayers(itsPanes.canvas);
    return 0;
  }

  if (element == primary) {
    if (layer != itsCurrentLayer) {
      SetCurrentLayer(layer);
      return 1;
    }
    doubleClick();
    return 0;
  }

  if (InspectorAccepts(element)) {
    UpdatePaintPanels(element);
    if (layer != itsCurrentLayer) SetCurrentLayer(layer);
    MakePrimarySelection(element, 1);
    return 1;
  }
  doubleClick();
  return 0;
}

void XDoc::UpdateDependents(XElement* element, const XElement* related, const xGradient_or_xColor* swatch) {
  auto refresh = [this] {
    RefreshElementLayer(nullptr);
    RefreshLayersList(nullptr);
  };
  if (element == nullptr) {
    MakePrimarySelection(nullptr, 1);
    refresh();
    return;
  }
  XElement* layerElement = element->GetLayer();
  auto* layer = CheckedCast<XGodFather>(layerElement);
  if (layer == nullptr || layerElement == element || element == GetFirstSelected()) {
    refresh();
    return;
  }
  // The refraction font's stripe that refers to the related object (its
  // mask, or the swatch as its paint); the screen's dot type whose enabled
  // colour is the swatch.
  auto* refraction = CheckedCast<XRefractionFontObject>(element);
  int32_t stripe = 0;
  if (refraction != nullptr)
    stripe = swatch != nullptr ? refraction->FindStripeUsingColor(swatch) : refraction->FindStripeWithMask(related);
  auto* screen = CheckedCast<XScreenObject>(element);
  const int32_t dotType = screen != nullptr && swatch != nullptr ? screen->FindDotTypeUsingPaint(swatch) : 0;
  if (InspectorAccepts(element)) {
    DocToolWindowsSide* windows = GetDocToolWindowsSide();
    if (windows != nullptr && stripe != 0 && windows->IsRefractionFontWindowOpen()) windows->ChooseStripe(stripe);
    if (windows != nullptr && dotType != 0 && windows->IsScreeningExpertOpen()) windows->ShowDotTypeEntry(dotType);
    UpdatePaintPanels(element);
    if (layer != itsCurrentLayer) SetCurrentLayer(layer);
    MakePrimarySelection(element, 1);
  }
  refresh();
}
