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

// The tops of a document's layer rows, top layer first, with each layer's
// element rows under it. Valid while the element row stamp stands still
// (chains, groups, element and layer expansion), the layers array has not
// changed (its change count), the measures are the same and every group
// parent met keeps its expansion (checked by value, as for one layer's
// rows).
struct LayerTops {
  const CPtrArray<XGodFather>* layers = nullptr;
  uint64_t layersChange = 0;
  int32_t count = 0;
  int32_t layerRow = 0;
  RowHeights heights;
  // count + 1 tops: tops[k] the row top of the k-th layer from the top
  // (the layers array's item count - k); tops[count] the total height.
  std::vector<int32_t> tops;
  std::vector<std::pair<const XElement*, int32_t>> groups;
  // Each layer's first place from the top, made on first need.
  std::unordered_map<const XElement*, int32_t> places;
  bool placesMade = false;
};

struct RowsKey {
  const void* owner;  // a layer, or the document of a table of tops
  const XLayersList* list;
  bool operator==(const RowsKey&) const = default;
};
struct RowsKeyHash {
  size_t operator()(const RowsKey& k) const {
    return std::hash<const void*>()(k.owner) * 31 + std::hash<const void*>()(k.list);
  }
};

// Kept per thread (the lists draw on the main thread; a test or a worker on
// another one keeps its own).
struct RowsCache {
  uint64_t stamp = 0;
  std::unordered_map<RowsKey, LayerRows, RowsKeyHash> layers;
  std::unordered_map<RowsKey, LayerTops, RowsKeyHash> tops;
};
thread_local RowsCache tRows;

// Everything kept goes when the element row stamp moved.
void FollowStamp() {
  const uint64_t stamp = GetListRowsStamp();
  if (tRows.stamp != stamp) {
    tRows.layers.clear();
    tRows.tops.clear();
    tRows.stamp = stamp;
  }
}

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
  FollowStamp();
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

// The height of an expanded layer's element rows, as RowHeightsAfter
// answers it, noting the group parents met. One walk along the chain as the
// element walks take it; a chain that is not plain (it meets a layer, or
// ends in a loop) is answered by RowHeightsAfter.
int32_t LayerRowsHeight(const XGodFather* layer, const XLayersList* list, const RowHeights& heights,
                        LayerTops* tops, std::unordered_set<const XElement*>* seenGroups) {
  int32_t sum = 0;
  bool plain = true;
  const XElement* last = nullptr;
  WalkLink(layer->itsNextDrawn, &XElement::itsNextDrawn, [&](const XElement* x) {
    if (x->IsLayer()) plain = false;
    sum += ElementRowHeight(x, heights);
    WalkLink(x->itsGroupParent, &XElement::itsGroupParent, [&](const XElement* group) {
      if (!seenGroups->insert(group).second) return false;  // its parents are noted already
      tops->groups.emplace_back(group, group->Expanded);
      return true;
    });
    last = x;
    return true;
  });
  if (last != nullptr && last->itsNextDrawn != nullptr) plain = false;  // the walk stopped on a loop
  return plain ? sum : RowHeightsAfter(layer, list, nullptr);
}

bool TopsUnchanged(const LayerTops& t, const CPtrArray<XGodFather>* layers, int32_t layerRow,
                   const RowHeights& heights) {
  if (t.layers != layers || t.layersChange != layers->GetChangeCount() || t.count != layers->GetCount() ||
      t.layerRow != layerRow || !(t.heights == heights))
    return false;
  for (const auto& [group, expanded] : t.groups) {
    if (group->Expanded != expanded) return false;
  }
  return true;
}

// The document's table of layer tops for the list, laid out again when
// anything it depends on changed. A null layer in the array has no rows.
LayerTops& TopsOf(const XDoc* doc, const RowMeasures& m, const XLayersList* list) {
  FollowStamp();
  const CPtrArray<XGodFather>* layers = doc->itsLayers;
  const RowHeights heights = HeightsOf(list);
  auto [it, made] = tRows.tops.try_emplace(RowsKey{doc, list});
  LayerTops& t = it->second;
  if (!made && TopsUnchanged(t, layers, m.layerRow, heights)) return t;
  t = LayerTops{};
  t.layers = layers;
  t.layersChange = layers->GetChangeCount();
  t.count = layers->GetCount();
  t.layerRow = m.layerRow;
  t.heights = heights;
  t.tops.reserve(size_t(t.count) + 1);
  std::unordered_set<const XElement*> seenGroups;
  int32_t top = 0;
  for (int32_t i = t.count; i >= 1; --i) {
    t.tops.push_back(top);
    const XGodFather* layer = layers->GetItem(i);
    if (layer == nullptr) continue;
    top += m.layerRow;
    if (layer->IsLayerExpanded()) top += LayerRowsHeight(layer, list, heights, &t, &seenGroups);
  }
  t.tops.push_back(top);
  return t;
}

// The layer's first place from the top in the table, or -1.
int32_t PlaceOf(LayerTops& t, const XElement* layer) {
  if (layer == nullptr) return -1;
  if (!t.placesMade) {
    t.places.reserve(size_t(t.count));
    for (int32_t k = 0; k < t.count; ++k) {
      const XGodFather* l = t.layers->GetItem(t.count - k);
      if (l != nullptr) t.places.try_emplace(l, k);
    }
    t.placesMade = true;
  }
  const auto found = t.places.find(layer);
  return found != t.places.end() ? found->second : -1;
}

}  // namespace

int32_t GetRowTop(XDoc* doc, const RowMeasures& m, const XLayersList* list, const XElement* item) {
  LayerTops& t = TopsOf(doc, m, list);
  if (item == nullptr) return t.tops.back();
  const XElement* itemLayer = item->GetLayer();
  const int32_t own = item->IsLayer() ? PlaceOf(t, item) : -1;  // only layers stand in the array
  const int32_t layerPlace = itemLayer != item ? PlaceOf(t, itemLayer) : own;
  // The first of the two from the top answers: the item's own layer row, or
  // the rows of its layer.
  if (own >= 0 && (layerPlace < 0 || own <= layerPlace)) return t.tops[size_t(own)];
  if (layerPlace < 0) return t.tops.back();
  auto* layer = t.layers->GetItem(t.count - layerPlace);
  const int32_t top = t.tops[size_t(layerPlace)] + m.layerRow;
  if (!layer->IsLayerExpanded()) return top;
  // The rows run from the chain's end up: above the item are the rows of
  // the elements drawn after it.
  return top + RowHeightsAfter(layer, list, item);
}

XElement* GetItemAtRowY(XDoc* doc, const RowMeasures& m, const XLayersList* list, int32_t y, bool clamp,
                        bool layersOnly) {
  LayerTops& t = TopsOf(doc, m, list);
  if (t.count == 0) return nullptr;
  const std::vector<int32_t>& tops = t.tops;
  if (!layersOnly) {
    // The first layer whose rows (its own and its elements') reach down to
    // y; a y at or above the top answers the top layer.
    const auto end = std::lower_bound(tops.begin() + 1, tops.end(), y);
    if (end != tops.end()) {
      const int32_t k = static_cast<int32_t>(end - tops.begin()) - 1;
      XGodFather* layer = t.layers->GetItem(t.count - k);
      const int32_t offset = y - tops[size_t(k)] - m.layerRow;
      if (offset <= 0 || layer == nullptr) return layer;
      return ElementAtOffset(layer, list, offset);
    }
  } else {
    // The first layer whose own row reaches down to y (a y among a layer's
    // element rows answers the layer below).
    const auto row = std::lower_bound(tops.begin(), tops.end() - 1, y - m.layerRow);
    if (row != tops.end() - 1) return t.layers->GetItem(t.count - static_cast<int32_t>(row - tops.begin()));
  }
  // Below every row.
  XGodFather* bottom = t.layers->GetItem(1);
  if (!clamp || bottom == nullptr) return nullptr;
  if (!bottom->IsLayerExpanded()) return bottom;
  if (layersOnly) return nullptr;
  // The last shown row: the element at the end of the rows.
  const int32_t e = tops[size_t(t.count)] - tops[size_t(t.count) - 1] - m.layerRow;
  return e > 0 ? ElementAtOffset(bottom, list, e) : nullptr;
}

bool FindFirstLayerReaching(XDoc* doc, const RowMeasures& m, const XLayersList* list, int32_t y, int32_t* index,
                            int32_t* top) {
  const LayerTops& t = TopsOf(doc, m, list);
  // The first layer whose rows end below y.
  const auto end = std::upper_bound(t.tops.begin() + 1, t.tops.end(), y);
  if (end == t.tops.end()) return false;
  const int32_t k = static_cast<int32_t>(end - t.tops.begin()) - 1;
  *index = t.count - k;
  *top = t.tops[size_t(k)];
  return true;
}

void ForgetLayerTops(const XDoc* doc, const XLayersList* list) { tRows.tops.erase(RowsKey{doc, list}); }

}  // namespace docwindow
