#include "docwindow/RowGeometry.h"

#include <algorithm>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"

namespace docwindow {

namespace {

constexpr int32_t kBox = 16;

void Box(IntRect* out, int32_t top, int32_t left) { SetIntRect(*out, left, top, left + kBox, top + kBox); }

int32_t RowHeightOf(const RowMeasures& m, RowKind kind) {
  switch (kind) {
    case RowKind::layer: return m.layerRow;
    case RowKind::cut: return m.cutRow;
    case RowKind::container: return m.containerRow;
    default: return m.elementRow;
  }
}

}  // namespace

int32_t CutLinkMarkerK(int32_t kind, int32_t tile, int32_t clip) {
  const int32_t c = clip != 0 ? 20 : 0;
  switch (kind) {
    case kKindCutSquare:
    case kKindCutTriangle60:
    case kKindCutTriangle90:
      return tile != 0 ? 62 + c : (clip != 0 ? 22 : 0);
    case kKindCutLine:
      return 22 + (tile != 0 ? 20 : 0) + c;
    case 3203:
      return (tile != 0 ? 62 : 24) + c;
    default:
      return 0;
  }
}

bool RowPartRect(const RowMeasures& m, const RowItem& item, int32_t part, IntRect* out) {
  SetIntRect(*out, 1, 1, -1, -1);
  const int32_t o = item.top;
  const int32_t x = item.depth * m.indent + 5;
  const int32_t g = m.gap;
  const int32_t hl = o + m.layerRow / 2, he = o + m.elementRow / 2, hc = o + m.cutRow / 2,
                hg = o + m.containerRow / 2;
  const bool layer = item.kind == RowKind::layer;
  switch (part) {
    case 1: if (!layer) return false; Box(out, hl + 8, 5); return true;
    case 2: if (!layer) return false; Box(out, hl - 24, 5); return true;
    case 7: if (!layer) return false; Box(out, hl - 8, 5); return true;
    case 3: if (!layer) return false; Box(out, hl + 8, g + 81); return true;
    case 4: if (!layer) return false; Box(out, hl + 8, g + 102); return true;
    case 5: if (!layer) return false; Box(out, hl + 8, g + 118); return true;
    case 6: if (!layer) return false; Box(out, hl + 8, g + 134); return true;
    case 8: if (item.kind != RowKind::element) return false; Box(out, he - 8, x); return true;
    case 10: if (item.kind != RowKind::cut) return false; Box(out, hc - 24, x); return true;
    case 11: if (item.kind != RowKind::cut) return false; Box(out, hc - 8, x); return true;
    case 12: if (item.kind != RowKind::cut) return false; Box(out, hc + 8, x); return true;
    case 13: if (item.kind != RowKind::container) return false; Box(out, hg - 16, x); return true;
    case 14: if (item.kind != RowKind::container) return false; Box(out, hg, x); return true;
    case 9: {
      if (layer || item.linkMode < 1 || item.linkMode > 6) return false;
      const int32_t h = RowHeightOf(m, item.kind);
      int32_t x0 = item.depth * m.indent + h + 49;
      if (item.kind == RowKind::cut) {
        const int32_t k = CutLinkMarkerK(item.cutKind, item.tilesActionTile, item.tilesActionClip);
        if (k >= 23) x0 += k - 22;
      }
      Box(out, o + h / 2 - 8, std::max(m.width - 22, x0));
      return true;
    }
    default: return false;
  }
}

bool CellPartRect(const CellMeasures& m, const CellItem& c, int32_t part, IntRect* out) {
  SetIntRect(*out, 1, 1, -1, -1);
  const int32_t v = c.v, h = c.h, W = m.width, H = m.height;
  const int32_t right = h + W - 21;
  switch (part) {
    case 1: Box(out, v + 5, h + 5); return true;
    case 2: Box(out, v + 5, right); return true;
    case 3: Box(out, v + 21, right); return true;
    case 4: Box(out, v + H - 18, right); return true;
    case 5: Box(out, v + H - 43, right); return true;
    case 6: {
      const int32_t k = c.paintType == 3 ? -43 : -18;
      Box(out, v + H + k - 25, right);
      return true;
    }
    case 7:
      if (!c.shortShown || c.shortEmpty) return false;
      SetIntRect(*out, h + 5, v + 26, h + W - 16, v + 36);
      return true;
    case 8: {
      if (!c.longShown || c.longEmpty) return false;
      const int32_t t = c.shortShown ? 38 : 26;
      SetIntRect(*out, h + 5, v + t, h + W - 16, v + t + 10);
      return true;
    }
    default: return false;
  }
}

int32_t GetRowTop(XDoc* doc, const RowMeasures& m, const XLayersList* list, const XElement* item) {
  int32_t top = 0;
  CPtrArray<XGodFather>* layers = doc->itsLayers;
  const XElement* itemLayer = item != nullptr ? item->GetLayer() : nullptr;
  for (int32_t i = layers->GetCount(); i >= 1; --i) {
    XGodFather* layer = layers->GetItem(i);
    if (layer == item) return top;
    if (layer == itemLayer) {
      if (!layer->IsLayerExpanded()) return top + m.layerRow;
      // The rows run from the chain's end up: above the item are the rows of
      // the elements drawn after it.
      return top + m.layerRow + layer->GetListRowHeightsBetween(list, item);
    }
    top += m.layerRow;
    if (layer->IsLayerExpanded()) top += layer->GetListRowHeightsBetween(list, nullptr);
  }
  return top;
}

XElement* GetItemAtRowY(XDoc* doc, const RowMeasures& m, const XLayersList* list, int32_t y, bool clamp,
                        bool layersOnly) {
  CPtrArray<XGodFather>* layers = doc->itsLayers;
  for (int32_t i = layers->GetCount(); i >= 1; --i) {
    XGodFather* layer = layers->GetItem(i);
    const bool bottom = i == 1;
    y -= m.layerRow;
    if (y <= 0) return layer;
    if (layer->IsLayerExpanded()) {
      const int32_t e = layer->GetListRowHeightsBetween(list, nullptr);
      if (!layersOnly) {
        if (y <= e) return layer->FindAtListOffset(y, list);
        // The last shown row: the element at the end of the rows.
        if (bottom && clamp && e > 0) return layer->FindAtListOffset(e, list);
      }
      y -= e;
    } else if (bottom && clamp) {
      return layer;
    }
  }
  return nullptr;
}

}  // namespace docwindow
