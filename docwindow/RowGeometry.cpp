#include "docwindow/RowGeometry.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "elements/ElementWalks.h"
#include "elements/ListRowsStamp.h"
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

namespace {

// The three element row heights of a list (plain, cut, container) as the
// element engine asks them.
struct RowHeights {
  int32_t plain = 0, cut = 0, container = 0;
  bool operator==(const RowHeights&) const = default;
};

RowHeights HeightsOf(const XLayersList* list) {
  const ElementPaneServices& s = GetElementPaneServices();
  RowHeights h;
  if (s.GetPlainRowHeight != nullptr) h.plain = s.GetPlainRowHeight(list);
  if (s.GetCutRowHeight != nullptr) h.cut = s.GetCutRowHeight(list);
  if (s.GetContainerRowHeight != nullptr) h.container = s.GetContainerRowHeight(list);
  return h;
}

int32_t ElementRowHeight(const XElement* x, const RowHeights& h) {
  if (x->IsLayer() || !x->IsExpandedChain()) return 0;
  return x->IsCut() ? h.cut : x->IsContainer() ? h.container : h.plain;
}

// One layer's rows laid out once: its chain after the layer in drawing
// order and, for each place, the sum of the row heights from there to the
// chain's end. Valid while the element row stamp and the list's heights
// stand still, and while every group parent met keeps its expansion (a
// plain field that callers also set directly: checked by value, one number
// per group). A chain that runs into a loop or into another layer is left to
// the element walks, which have their own rules for it.
struct LayerRows {
  RowHeights heights;
  bool regular = true;
  std::vector<const XElement*> chain;
  std::vector<int32_t> fromHere;  // chain.size() + 1 sums; the last is 0
  std::unordered_map<const XElement*, int32_t> place;
  std::vector<std::pair<const XElement*, int32_t>> groups;  // group parents and their expansion
};

bool GroupsUnchanged(const LayerRows& rows) {
  for (const auto& [group, expanded] : rows.groups) {
    if (group->Expanded != expanded) return false;
  }
  return true;
}

struct RowsKey {
  const XElement* layer;
  const XLayersList* list;
  bool operator==(const RowsKey&) const = default;
};
struct RowsKeyHash {
  size_t operator()(const RowsKey& k) const {
    return std::hash<const void*>()(k.layer) * 31 + std::hash<const void*>()(k.list);
  }
};

// Kept per thread (the lists draw on the main thread; a test or a worker on
// another one keeps its own).
struct RowsCache {
  uint64_t stamp = 0;
  std::unordered_map<RowsKey, LayerRows, RowsKeyHash> layers;
};
thread_local RowsCache tRows;

void LayOut(const XElement* layer, const RowHeights& heights, LayerRows* rows) {
  rows->heights = heights;
  std::vector<int32_t> own;
  std::unordered_set<const XElement*> seenGroups;
  WalkLink(layer->itsNextDrawn, &XElement::itsNextDrawn, [&](const XElement* x) {
    if (x->IsLayer() || !rows->place.emplace(x, static_cast<int32_t>(rows->chain.size())).second) {
      rows->regular = false;
      return false;
    }
    rows->chain.push_back(x);
    own.push_back(ElementRowHeight(x, heights));
    WalkLink(x->itsGroupParent, &XElement::itsGroupParent, [&](const XElement* group) {
      if (!seenGroups.insert(group).second) return false;  // its parents are noted already
      rows->groups.emplace_back(group, group->Expanded);
      return true;
    });
    return true;
  });
  if (!rows->regular) {
    rows->chain.clear();
    rows->place.clear();
    return;
  }
  rows->fromHere.assign(own.size() + 1, 0);
  for (size_t i = own.size(); i-- > 0;) rows->fromHere[i] = rows->fromHere[i + 1] + own[i];
}

// The layer's rows, laid out again when anything they depend on changed;
// null for a chain the element walks answer.
const LayerRows* RowsOf(const XElement* layer, const XLayersList* list) {
  const uint64_t stamp = GetListRowsStamp();
  if (tRows.stamp != stamp) {
    tRows.layers.clear();
    tRows.stamp = stamp;
  }
  const RowHeights heights = HeightsOf(list);
  auto [it, made] = tRows.layers.try_emplace(RowsKey{layer, list});
  LayerRows& rows = it->second;
  if (!made && (!(rows.heights == heights) || !GroupsUnchanged(rows))) {
    rows = LayerRows{};
    made = true;
  }
  if (made) LayOut(layer, heights, &rows);
  return rows.regular ? &rows : nullptr;
}

// The sum of the row heights of the layer's elements drawn after from (all
// of them for null); 0 for an element not in the chain.
int32_t RowHeightsAfter(const XGodFather* layer, const XLayersList* list, const XElement* from) {
  const LayerRows* rows = RowsOf(layer, list);
  if (rows == nullptr) return layer->GetListRowHeightsBetween(list, from);
  if (from == nullptr || from == layer) return rows->fromHere.front();
  const auto found = rows->place.find(from);
  return found != rows->place.end() ? rows->fromHere[static_cast<size_t>(found->second) + 1] : 0;
}

// The element whose row holds offset, counted from the end of the layer's
// chain up; null past the rows.
XElement* ElementAtOffset(const XGodFather* layer, const XLayersList* list, int32_t offset) {
  const LayerRows* rows = offset > 0 ? RowsOf(layer, list) : nullptr;
  if (rows == nullptr) return layer->FindAtListOffset(offset, list);
  const std::vector<int32_t>& sums = rows->fromHere;
  if (rows->chain.empty() || sums.front() < offset) return nullptr;
  // The last place whose sum from there on still reaches offset (the sums
  // fall along the chain).
  const auto after = std::upper_bound(sums.begin(), sums.end() - 1, offset,
                                      [](int32_t value, int32_t sum) { return sum < value; });
  return const_cast<XElement*>(rows->chain[static_cast<size_t>(after - sums.begin()) - 1]);
}

}  // namespace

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
      return top + m.layerRow + RowHeightsAfter(layer, list, item);
    }
    top += m.layerRow;
    if (layer->IsLayerExpanded()) top += RowHeightsAfter(layer, list, nullptr);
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
      const int32_t e = RowHeightsAfter(layer, list, nullptr);
      if (!layersOnly) {
        if (y <= e) return ElementAtOffset(layer, list, y);
        // The last shown row: the element at the end of the rows.
        if (bottom && clamp && e > 0) return ElementAtOffset(layer, list, e);
      }
      y -= e;
    } else if (bottom && clamp) {
      return layer;
    }
  }
  return nullptr;
}

}  // namespace docwindow
