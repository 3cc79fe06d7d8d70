// The layers list's drawing: the pane over the visible rows only, the four
// row kinds with their switches, thumbnails, icons, names, status icons and
// tree lines, and the drop marker. Rows are drawn in the list's own
// coordinates, y down (the pane's drawing is flipped once in DrawContent).
#include <algorithm>
#include <vector>

#include "colour/ColorObj.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/CachedImage.h"
#include "framework/ImageWrappers.h"
#include "host/Text.h"
#include "platform/DrawingPrimitives.h"
#include "platform/ThumbnailImage.h"
#include "widgets/Appearance.h"
#include "widgets/ChasingArrows.h"
#include "widgets/ShadedBarKept.h"
#include "widgets/CheckBox.h"
#include "widgets/ControlMetrics.h"

using namespace docwindow;

namespace {

// Images of the switches, marks and status icons, by number.
enum : int32_t {
  kImageVisible = 3001,
  kImagePressed = 2996,
  kImageLocked = 2997,
  kImageTilesOn = 3002,
  kImagePreviewOn = 2995,
  kImagePreviewOff = 2994,
  kImagePreviewPressed = 2993,
  kImageLinkAdd = 2992,
  kImageLinkRemove = 2991,
  kImageLinkMaskCan = 2981,
  kImageLinkMaskIs = 2982,
  kImageCutClip = 14671,
};

// Switches, marks and most icons share this side. The switch column stacks up to three such boxes
// at top + 4, + 20 and + 36, each offset being 16 more than the last.
constexpr int32_t kBox = 16;
constexpr double kNameFontSize = 11;

host::RGBA H(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

// Turns edges into origin and size: left 5, top 4, right 21, bottom 20 becomes x 5, y 4, 16 wide
// and 16 high.
host::Rect R(const IntRect& r) {
  return host::Rect{double(r.left), double(r.top), double(r.right - r.left), double(r.bottom - r.top)};
}

IntRect Box(int32_t left, int32_t top, int32_t w = kBox, int32_t h = kBox) {
  IntRect r;
  SetIntRect(r, left, top, left + w, top + h);
  return r;
}

// Draws with y up inside the rectangle (pictures and painters made for the
// platform's upright coordinates).
template <class Fn>
void Upright(host::GraphicsContext* c, const host::Rect& r, Fn&& fn) {
  // The two transforms send y to 2 * r.y + r.height - y, so the rectangle lands on itself with its
  // ends swapped. With r.y 20 and height 16, 20 goes to 36 and 36 to 20. That is why callers draw
  // inside fn with the same r they passed in. Colours set inside fn are undone by the restore, so
  // ink has to be set before the call or again after it.
  c->SaveGState();
  c->TranslateCTM(0, r.y * 2 + r.height);
  c->ScaleCTM(1, -1);
  fn();
  c->RestoreGState();
}

void StrokeLine(host::GraphicsContext* c, double x0, double y0, double x1, double y1) {
  c->BeginPath();
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
  c->StrokePath();
}

ThemeRGBA ScreenColour(const xColorObj& colour) {
  // Opaque black is the result if the call leaves the value untouched.
  RGBAColor rgba{0, 0, 0, 1};
  colour.GetScreenRGBA(&rgba, false);
  return rgba;
}

// The link mark's image of a link mode (1 to 6), swapped while pressed.
int32_t LinkImage(int32_t mode, bool pressed) {
  // While the mark is held down it shows the image of the opposite state. A mode outside 1 to 6
  // gives 0, which DrawSwitchImage treats as nothing to draw.
  switch (mode) {
    case 1: return pressed ? kImageLinkRemove : kImageLinkAdd;
    case 2: return pressed ? kImageLinkAdd : kImageLinkRemove;
    case 4:
    case 6: return pressed ? kImageLinkMaskIs : kImageLinkMaskCan;
    case 3:
    case 5: return pressed ? kImageLinkMaskCan : kImageLinkMaskIs;
    default: return 0;
  }
}

bool IsContainerRow(const XElement* e) { return e->IsImageGroup() || e->IsImageMerge() || e->IsGroup(); }

// The status icons of a cut, left to right, with their widths.
struct StatusIcon {
  int32_t image;
  int32_t width;
};
// Push order is drawing order, as the caller advances to the right by each width plus 4. A line
// cut with tiling on and a horizontal direction yields 14701 then 14731; with tiling off it yields
// 14711 alone. An empty result matters too: the caller then centres the kind icon and name on the
// full row height instead of the upper half.
std::vector<StatusIcon> CutStatusIcons(const XCut* cut) {
  std::vector<StatusIcon> icons;
  const int32_t kind = cut->TypeC;
  const bool known = kind == kKindCutSquare || kind == kKindCutLine || kind == kKindCutTriangle60 ||
                     kind == kKindCutTriangle90 || kind == 3203;
  // Other kinds get no status icons, even when their clip flag is set.
  if (!known) return icons;
  if (cut->TilesActionClip != 0) icons.push_back({kImageCutClip, 16});
  const bool tile = cut->TilesActionTile != 0;
  const bool h = cut->HorizontalTilesDirection != 0, v = cut->VerticalTilesDirection != 0;
  if (kind == kKindCutLine) {
    if (tile) icons.push_back({14701, 16});
    // A line cut has a direction icon whether or not it tiles, so its list is never empty.
    icons.push_back({tile ? (h ? 14731 : 14741) : (h ? 14711 : 14721), 16});
  } else if (tile) {
    icons.push_back({14661, 16});
    icons.push_back({h ? 13011 : 13001, 16});
    icons.push_back({v ? 13031 : 13021, 16});
  } else if (kind == 3203) {
    // This icon is 18 wide, which is why widths travel with the images instead of being taken as
    // kBox.
    icons.push_back({v ? 14681 : 14691, 18});
  }
  return icons;
}

}  // namespace

// ---------------------------------------------------------------------------
// The pane.

void XLayersList::DrawContent(const IntRect& rect) {
  host::GraphicsContext* c = BeginDrawing();
  // Without a context nothing has been begun, so EndDrawing is skipped as well.
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  ThemeColorTable table;
  BuildThemeColors(&table, &look);
  ListRowColors record;
  record.context = c;
  record.forDragImage = 0;
  record.look = &table;
  record.appearanceDark = table.dark != 0 ? 1 : 0;
  InitListRowColors(this, &record, nullptr);

  // The list's own coordinates, y down.
  const host::Point p0 = PaneToCocoaPoint(IntPoint{0, 0});
  // Two points one unit apart give both the origin and the scale per axis. If (0,0) maps to
  // (0,400) and (1,1) to (1,399), the scale is 1 by -1, which makes y run down for everything
  // drawn until the restore.
  const host::Point p1 = PaneToCocoaPoint(IntPoint{1, 1});
  c->SaveGState();
  c->TranslateCTM(p0.x, p0.y);
  c->ScaleCTM(p1.x - p0.x, p1.y - p0.y);

  // The area shrinks in steps: visible part, then drawable part, then the part asked for. A step
  // whose call returns false leaves the area as it was, so an update rectangle that misses it
  // leads to the wider area being redrawn, not to an empty one.
  IntRect area = GetVisibleRect();
  IntRect drawable;
  if (ClipToDrawable(area, &drawable)) area = drawable;
  IntRect update;
  if (IntersectIntRects(area, rect, &update)) area = update;
  c->ClipToRect(R(area));
  c->SetFillColor(H(record.background));
  c->FillRect(R(area));
  // DrawVisibleRows takes its vertical limits from this field, so it must be set before that call.
  itsDrawArea = area;
  DrawVisibleRows(&record);
  // Drawn after the rows, whose opaque backgrounds would otherwise cover the marker.
  DrawDropIndicator(&record);
  c->RestoreGState();
  EndDrawing(c);
}

void XLayersList::DrawVisibleRows(ListRowColors* record) {
  // Restarted on each pass, ahead of the early returns, so a pass without a document leaves 0.
  // DrawItemRow does the counting.
  itsRowsDrawn = 0;
  if (itsDoc == nullptr || itsDoc->itsLayers == nullptr) return;
  const int32_t from = itsDrawArea.top, to = itsDrawArea.bottom;
  CPtrArray<XGodFather>* layers = itsDoc->itsLayers;
  // The layers above the area are passed over by the row geometry's kept
  // table of layer tops: the walk starts at the first layer reaching the
  // area.
  int32_t start = 0, top = 0;
  // On success start is the layer's number and top is its row's y in list coordinates. The walk
  // adds heights to that top, so a wrong start value would shift all the rows below it.
  if (!FindFirstLayerReaching(itsDoc, GetMeasures(), this, from, &start, &top)) return;
  std::vector<XElement*> rows;
  // Layers are numbered from 1 and the highest number is listed first, so the walk counts down
  // while top grows.
  for (int32_t i = start; i >= 1 && top < to; --i) {
    XGodFather* layer = layers->GetItem(i);
    if (layer == nullptr) continue;
    // Rows ending at or above the area are skipped, but top still moves on. With from 100, a row
    // at 40 that is 56 high ends at 96 and is not drawn; the next one starts at 96 and is.
    if (top + itsLayerRowHeight > from) DrawItemRowAt(layer, top, record);
    top += itsLayerRowHeight;
    // A collapsed layer takes up its own row only. The check on top also saves collecting members
    // that would start below the area.
    if (!layer->IsLayerExpanded() || top >= to) continue;
    // The rows run from the chain's end up.
    rows.clear();
    // The chain is followed forwards but listed backwards, so the members are collected first.
    // Collecting stops at the layer's last drawn element, at the next layer or at the chain's end,
    // whichever comes first, which keeps another layer's elements out.
    const XElement* last = layer->GetLastDrawn();
    for (XElement* x = layer->itsNextDrawn; x != nullptr && !x->IsLayer(); x = x->itsNextDrawn) {
      rows.push_back(x);
      if (x == last) break;
    }
    for (auto it = rows.rbegin(); it != rows.rend() && top < to; ++it) {
      XElement* x = *it;
      // Such an item adds no height, so the rows after it close up.
      if (!x->IsExpandedChain()) continue;
      // Heights differ between items, so each one is asked for instead of multiplying a fixed
      // height.
      const int32_t h = GetRowHeight(x);
      if (top + h > from) DrawItemRowAt(x, top, record);
      top += h;
    }
  }
}

void XLayersList::DrawItemRowAt(XElement* item, int32_t top, ListRowColors* record) {
  // The walk knows the row's top: no row model walk per row.
  itsKnownRowTop = top;
  itsKnownRowItem = item;
  DrawItemRow(item, record);
  // Cleared at once, because the stored top is right for this one draw only. Any later drawing of
  // the item then gets its place from RowRect.
  itsKnownRowItem = nullptr;
}

// Picks the row painter and loads the colours of the owning layer into the record first, since the
// painters read their sets and line colours from it. Calls from outside the walk are covered too:
// an item whose layer is missing or collapsed is not drawn.
void XLayersList::DrawItemRow(XElement* item, ListRowColors* record) {
  if (item == nullptr || record == nullptr) return;
  ++itsRowsDrawn;
  if (item->IsLayer()) {
    auto* layer = static_cast<XGodFather*>(item);
    SetListRowColorsForElement(record, layer);
    DrawLayerRow(layer, record);
    return;
  }
  XElement* layer = item->GetLayer();
  // IsLayer is tested before the cast, so the cast is only made on an object that reports itself
  // as a layer.
  if (layer == nullptr || !layer->IsLayer() || !static_cast<XGodFather*>(layer)->IsLayerExpanded()) return;
  SetListRowColorsForElement(record, static_cast<XGodFather*>(layer));
  if (item->IsCut())
    DrawCutRow(item, record);
  else if (IsContainerRow(item))
    DrawContainerRow(item, record);
  else
    DrawElementRow(item, record);
}

bool XLayersList::IsPressed(const XElement* item, int32_t part) const {
  // Part 0 stands for no part, so it never counts as pressed even if the item matches.
  return itsHotItem == item && itsHotPart == part && part != 0;
}

void XLayersList::DrawSwitchImage(host::GraphicsContext* c, int32_t imageId, const IntRect& box) {
  if (imageId == 0 || gApplication == nullptr) return;
  // Remembered images came from one application object, so the list is emptied when that object
  // changes.
  if (itsSwitchImagesApp != gApplication) {
    itsSwitchImages.clear();
    itsSwitchImagesApp = gApplication;
  }
  const XCachedCGImage* image = nullptr;
  bool known = false;
  for (const SwitchImage& s : itsSwitchImages)
    if (s.id == imageId) {
      image = s.image;
      known = true;
      break;
    }
  if (!known) {
    image = gApplication->GetCachedImage(imageId);
    // A null answer is remembered as well, so an id without an image is not looked up again for
    // every row.
    itsSwitchImages.push_back(SwitchImage{imageId, image});
  }
  if (image == nullptr) return;
  const host::Rect r = R(box);
  Upright(c, r, [&] { image->DrawVariant(c, 0, 1, false, IsDarkAppearance(), 1, 1, r); });
}

// DrawRowBackground is told of the arrows by this answer and DrawThumbnail asks again. Both must
// be given the same pending value within a row, or the row's picture and the thumbnail step would
// disagree.
bool XLayersList::ShowsArrows(const XElement* item, bool pending) const {
  const XThumbnailCGImage* thumbnail = item->ListThumbnail;
  return pending || thumbnail == nullptr || !thumbnail->HasImage();
}

void XLayersList::DrawThumbnailFrame(host::GraphicsContext* c, const IntRect& square, ListRowColors* record) {
  // A 48 square gets a white field of 50 and edges around 52, so the frame reaches 2 beyond the
  // square. DrawRowBackground relies on that 2 when it checks whether the frame fits in the row.
  IntRect grown = square;
  InsetIntRect(grown, -1, -1);
  c->SetFillColor(host::RGBA{1, 1, 1, 1});
  c->FillRect(R(grown));
  InsetIntRect(grown, -1, -1);
  // The edges come from the normal set even in a selected row, so the frame looks the same there.
  const ListRowColorSet& n = record->normal;
  StrokeCellEdges(&n.lightEdge, &n.darkEdge, &n.lightEdge, &n.darkEdge, c, false, R(grown), nullptr);
  c->SetStrokeColor(host::RGBA{0, 0, 0, 1});
}

// Draws the frame and then either the thumbnail or the waiting arrows. When drawnWithRow is set,
// DrawRowBackground has already painted both and only the context state is brought into line, so
// later strokes behave the same on either path.
void XLayersList::DrawThumbnail(host::GraphicsContext* c, XElement* item, const IntRect& square, bool pending,
                                ListRowColors* record, bool drawnWithRow) {
  if (drawnWithRow) {
    // Frame and arrows are in the row's picture: the context as drawing
    // them here leaves it (the arrows from their own picture change none).
    c->SetFillColor(host::RGBA{1, 1, 1, 1});
    c->SetLineWidth(1);
    c->SetStrokeColor(host::RGBA{0, 0, 0, 1});
    return;
  }
  DrawThumbnailFrame(c, square, record);
  if (!ShowsArrows(item, pending)) {
    const XThumbnailCGImage* thumbnail = item->ListThumbnail;
    const host::Rect r = R(square);
    Upright(c, r, [&] { thumbnail->DrawInRect(c, r); });
  } else {
    const host::Rect r = R(square);
    DrawChasingArrowsKept(c, &r, 0, kArrowsFit, host::RGBA{0, 0, 0, 1});
  }
}

void XLayersList::DrawName(host::GraphicsContext* c, const xCFStringHandler& name, const IntRect& box,
                           const ThemeRGBA& colour) {
  if (box.right - box.left <= 0 || name.IsEmpty()) return;
  c->SaveGState();
  // Names are laid out without truncation, so this clip is what cuts a long one at the box's edge.
  c->ClipToRect(R(box));
  // Made on first use and then shared by all later names.
  static const host::Font font = host::Font::System(kNameFontSize);
  itsNameLayouts.Draw(*c, name.GetCFString(), font, box.right - box.left, host::kTruncateNone, 1, R(box),
                      host::kTextFlushLeft, host::kTextFlushMiddle, H(colour));
  c->RestoreGState();
}

IntRect XLayersList::RowRectForDrawing(const XElement* item, ListRowColors* record) const {
  IntRect r;
  // During the walk the top is already known, so RowRect is not needed. The right edge stays at
  // the row width whatever the depth: at depth 2 with an indent step of 16, a member row runs from
  // 32 to itsRowWidth.
  if (item == itsKnownRowItem && item != nullptr) {
    const int32_t left = item->IsLayer() ? 0 : item->GetGroupDepth() * itsIndentStep;
    SetIntRect(r, left, itsKnownRowTop, itsRowWidth, itsKnownRowTop + GetRowHeight(item));
  } else {
    r = RowRect(item);
  }
  // A drag image holds one row, so the row moves to the origin with its size kept. In the dark
  // appearance it starts at 1, leaving room for the second frame that DrawRowBackground strokes
  // half a unit outside the row.
  if (record->forDragImage != 0) {
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    const int32_t d = record->appearanceDark != 0 ? 1 : 0;
    SetIntRect(r, d, d, d + w, d + h);
  }
  return r;
}

// The order decides: the first selected item wins over the other selected ones, and a cut or
// container is shaded only when it is not selected itself but the first selected item lies under
// it. This makes a selection visible on its parent's row. Drag images use the normal set.
const ListRowColorSet& XLayersList::ChooseRowSet(const XElement* item, ListRowColors* record) const {
  if (record->forDragImage != 0 || itsDoc == nullptr) return record->normal;
  XElement* first = itsDoc->GetFirstSelected();
  if (first == item) return record->primary;
  if (itsDoc->IsSecondarySelected(item)) return record->secondary;
  if ((item->IsCut() || IsContainerRow(item)) && first != nullptr && first != item && first->IsUnderGroup(item))
    return record->shaded;
  return record->normal;
}

// Shared painter of element (0), container (1) and cut (2) rows. The background goes down first
// because the later parts are drawn over it; the frames come last so that nothing covers them.
void XLayersList::DrawElementCommon(XElement* element, ListRowColors* record, int32_t kindRow) {
  host::GraphicsContext* c = record->context;
  const IntRect row = RowRectForDrawing(element, record);
  const ListRowColorSet& set = ChooseRowSet(element, record);
  const int32_t x = row.left, top = row.top, h = row.bottom - row.top;
  const bool cut = kindRow == 2, container = kindRow == 1;
  // Outside cuts the square follows the row: a height of 40 gives a side of 34 with 3 above and
  // below. Cuts have a fixed 48, placed 4 below the top.
  const int32_t side = cut ? 48 : h - 6;
  const IntRect square = Box(x + 27, cut ? top + 4 : top + (h - side) / 2, side, side);
  bool pending = element->NeedsUpdate(true, true, true);
  // A container also waits for its members, so its arrows stay until none of them needs an update.
  // The members are asked only if the container itself is up to date.
  if (container) pending = pending || element->AnyMemberNeedsUpdate(true, true, true);
  const bool withRow = DrawRowBackground(row, record, set, ShowsArrows(element, pending) ? &square : nullptr);
  // Tree lines are placed by indent from the list's left edge. A drag image's row has been moved
  // to the origin, so they would fall inside it.
  if (record->forDragImage == 0) DrawTreeLines(row, element, record);

  // Switches.
  if (cut) {
    const auto* k = static_cast<const XCut*>(element);
    const bool pv = IsPressed(element, kRowPartCutVisible), pt = IsPressed(element, kRowPartCutTiles);
    // The pressed image replaces the state's image, and a switch that is off passes 0 and leaves
    // its box empty.
    DrawSwitchImage(c, pv ? kImagePressed : (element->visible != 0 ? kImageVisible : 0), Box(x + 5, top + 4));
    DrawSwitchImage(c, pt ? kImagePressed : (k->TilesActive != 0 ? kImageTilesOn : 0), Box(x + 5, top + 20));
  } else {
    const int32_t part = container ? kRowPartContainerVisible : kRowPartElementVisible;
    const int32_t v = container ? top + 4 : top + (h - kBox) / 2;
    const bool pressed = IsPressed(element, part);
    DrawSwitchImage(c, pressed ? kImagePressed : (element->visible != 0 ? kImageVisible : 0), Box(x + 5, v));
  }
  if (cut || container) {
    const int32_t part = cut ? kRowPartCutExpand : kRowPartContainerExpand;
    const IntRect box = Box(x + 5, cut ? top + 36 : top + 20);
    const int32_t th = GetDisclosureButtonHeight();
    // The triangle is centred vertically in its box: with a button height of 10 it starts 3 below
    // the box's top.
    const host::Rect r{box.left + 0.0, box.top + (kBox - th) / 2.0, double(kBox), double(th)};
    const ThemeRGBA ink = IsPressed(element, part) ? set.pressedThemeText : set.themeText;
    c->SetFillColor(H(ink));
    c->SetStrokeColor(H(ink));
    Upright(c, r, [&] { DrawDisclosureTriangle(c, r, element->Expanded != 0, false); });
  }

  // Thumbnail.
  DrawThumbnail(c, element, square, pending, record, withRow);

  // Status icons of a cut, the kind icon and the name's band.
  int32_t iconX = square.right + 6;
  int32_t bandTop = top, bandHeight = h;
  if (cut) {
    const std::vector<StatusIcon> icons = CutStatusIcons(static_cast<const XCut*>(element));
    if (!icons.empty()) {
      iconX = x + 81;
      // With status icons present the row splits in half: kind icon and name above, status icons
      // below. At a height of 56 the band is 28 high and the status icons start at top + 28 + 6.
      bandHeight = h / 2;
      int32_t sx = x + 81;
      for (const StatusIcon& icon : icons) {
        DrawSwitchImage(c, icon.image, Box(sx, top + h / 2 + (h / 2 - kBox) / 2, icon.width, kBox));
        sx += icon.width + 4;
      }
    } else {
      iconX = x + 81;
    }
  }
  DrawSwitchImage(c, element->GetKindIconID(), Box(iconX, bandTop + (bandHeight - kBox) / 2));
  // The icon's 16 plus a gap of 6.
  const int32_t nameStart = iconX + 22;

  // Link mark at the right end, then the name before it.
  int32_t nameEnd = itsRowWidth - 5;
  const int32_t mode = itsDoc != nullptr && record->forDragImage == 0 ? itsDoc->GetLinkModeWith(element) : 0;
  if (mode >= 1 && mode <= 6) {
    // The mark normally sits 22 before the right edge: at a row width of 240 it starts at 218 and
    // the name ends at 212. In a very narrow list it stops at nameStart, which puts nameEnd to its
    // left, and the name is then left out.
    const int32_t markX = std::max(nameStart, itsRowWidth - 22);
    DrawSwitchImage(c, LinkImage(mode, IsPressed(element, kRowPartLink)), Box(markX, top + (h - kBox) / 2));
    nameEnd = markX - 6;
  } else if (record->forDragImage != 0) {
    // The moved row no longer ends at itsRowWidth, so the name's end is taken from the row itself.
    nameEnd = row.right - 5;
  }
  xCFStringHandler name;
  GetElementRowName(element, &name);
  // Stored even when there is no room for the name, so its right edge can lie left of its left
  // edge.
  SetIntRect(itsLastNameBox, nameStart, bandTop, nameEnd, bandTop + bandHeight);
  if (nameEnd - nameStart > 0) {
    // Only text elements are asked about their font. A missing one shows in the pressed text
    // colour.
    const bool missingFont = element->IsText() && TextFontIsMissing(element);
    DrawName(c, name, itsLastNameBox, missingFont ? set.pressedThemeText : set.text);
  }

  if (!cut && record->forDragImage == 0) {
    const int32_t maskMode = element->GetClippingMaskMode();
    if (maskMode >= 1 && maskMode <= 3) DrawClippingMaskFrame(row, maskMode, record);
  }
  if (itsFramedItem == element && record->forDragImage == 0) DrawRowFrame(row, record);
}

void XLayersList::DrawElementRow(XElement* element, ListRowColors* record) { DrawElementCommon(element, record, 0); }
void XLayersList::DrawContainerRow(XElement* container, ListRowColors* record) {
  DrawElementCommon(container, record, 1);
}
void XLayersList::DrawCutRow(XElement* cut, ListRowColors* record) { DrawElementCommon(cut, record, 2); }

void XLayersList::DrawLayerRow(XGodFather* layer, ListRowColors* record) {
  host::GraphicsContext* c = record->context;
  const IntRect row = RowRectForDrawing(layer, record);
  // The current layer gets the primary set, but not in its drag image.
  const bool current = itsDoc != nullptr && itsDoc->itsCurrentLayer == layer && record->forDragImage == 0;
  const ListRowColorSet& set = current ? record->primary : record->normal;
  const IntRect square = Box(row.left + 27, row.top + 4, 48, 48);
  // A layer's arrows depend on more than its own state, as the check covers what follows from the
  // layer on.
  const bool pending = layer->AnyNeedsUpdateFromHereAll();
  const bool withRow = DrawRowBackground(row, record, set, ShowsArrows(layer, pending) ? &square : nullptr);
  const int32_t top = row.top, left = row.left;
  const int32_t gap = GetSmallGapH(itsControlSize);

  // The switch column.
  DrawSwitchImage(c, IsPressed(layer, kRowPartLayerVisible) ? kImagePressed
                     : layer->IsLayerVisible()                ? kImageVisible
                                                              : 0,
                  Box(left + 5, top + 4));
  DrawSwitchImage(c, IsPressed(layer, kRowPartLayerLock) ? kImagePressed
                     : !layer->IsLayerEnabled()            ? kImageLocked
                                                           : 0,
                  Box(left + 5, top + 20));
  {
    const IntRect box = Box(left + 5, top + 36);
    const int32_t th = GetDisclosureButtonHeight();
    const host::Rect r{box.left + 0.0, box.top + (kBox - th) / 2.0, double(kBox), double(th)};
    const ThemeRGBA ink = IsPressed(layer, kRowPartLayerExpand) ? set.pressedThemeText : set.themeText;
    c->SetFillColor(H(ink));
    c->SetStrokeColor(H(ink));
    Upright(c, r, [&] { DrawDisclosureTriangle(c, r, layer->IsLayerExpanded(), false); });
  }

  // Thumbnail.
  DrawThumbnail(c, layer, square, pending, record, withRow);

  // Name, in the upper band.
  xCFStringHandler name;
  layer->GetLayerName(&name, false);
  const int32_t nameLeft = left + 81 + gap;
  // For a row at left 0 the right edge works out as itsRowWidth - gap - 5, because the 81 + gap in
  // nameLeft cancels against the 86 and one of the gaps. The height is half the layer row,
  // starting 4 below its top.
  SetIntRect(itsLastNameBox, nameLeft, top + 4, nameLeft + itsRowWidth - 2 * gap - 86,
             top + itsLayerRowHeight / 2 - 8 + 12);
  const ThemeRGBA ink = IsPressed(layer, kRowPartLayerVisible) ? set.pressedThemeText : set.text;
  DrawName(c, name, itsLastNameBox, ink);

  // Lower band: preview switch and the three colour swatches.
  const int32_t band = top + itsLayerRowHeight - 4 - kBox;
  const bool pp = IsPressed(layer, kRowPartLayerPreview);
  DrawSwitchImage(c, pp ? kImagePreviewPressed : layer->IsLayerPreview() ? kImagePreviewOn : kImagePreviewOff,
                  Box(left + 85, band));
  // The cells are 16 apart, as wide as kBox, so they touch without overlapping.
  const int32_t swatchX[3] = {106, 122, 138};
  for (int32_t s = 0; s < 3; ++s) {
    xColorObj colour;
    if (s == 0)
      layer->GetLayerLiveColor(&colour);
    else if (s == 1)
      layer->GetLayerSelectionColor(&colour);
    else
      layer->GetLayerSecondarySelectionColor(&colour);
    ThemeRGBA fill = ScreenColour(colour);
    const bool highlighted = itsDropSwatchLayer[s] == layer && record->forDragImage == 0;
    // The sum needs the three colour parts to be numbered in a row, in the order live, selection,
    // secondary selection. itsDropSwatchLayer uses the same order for its index.
    if (highlighted || IsPressed(layer, kRowPartLayerLiveColor + s)) {
      ThemeRGBA dark;
      DarkenColor(&dark, fill, 0.33);
      fill = dark;
    }
    const host::Rect cell{double(left + swatchX[s]), double(band), double(kBox), double(kBox)};
    // The 16 wide cell holds a 9 wide square. The half unit puts its edges at 109.5 and 118.5 for
    // the cell at 106, so a line of width 1 covers whole units.
    const host::Rect square{cell.x + 3.5, cell.y + 3.5, cell.width - 7, cell.height - 7};
    c->SetFillColor(H(fill));
    c->FillRect(square);
    c->SetLineWidth(1);
    c->SetStrokeColor(H(record->lineColor));
    c->StrokeRect(square);
    if (highlighted) {
      c->SetLineWidth(2);
      c->SetStrokeColor(H(record->layerSelectionRGBA));
      c->StrokeRect(host::Rect{cell.x + 1.5, cell.y + 1.5, cell.width - 3, cell.height - 3});
      // Back to 1, the width that the other strokes of the row expect.
      c->SetLineWidth(1);
    }
  }
}

// ---------------------------------------------------------------------------
// Decorations.

void XLayersList::DrawTreeLines(const IntRect& row, const XElement* item, ListRowColors* record) {
  host::GraphicsContext* c = record->context;
  if (item == nullptr || c == nullptr) return;
  const int32_t d = item->GetGroupDepth();
  if (d < 1) return;
  c->SetLineWidth(1);
  c->SetStrokeColor(H(record->lineColor));
  const double middle = (row.top + row.bottom) / 2.0 + 0.5;
  const double x = itsIndentStep * (d - 1) + 12.5;
  // The group's first item ends the line at the branch; for the others it runs on to the row
  // below.
  StrokeLine(c, x, row.top, x, item->IsFirstInGroupParent() ? middle : double(row.bottom));
  StrokeLine(c, x, middle, row.left, middle);
  // Starts one level out and moves left with each parent. With a step of 16 an item at depth 3 has
  // its own line at 44.5, then 28.5 and 12.5 for its parents. A parent that is first in its own
  // group has nothing further below, so its column stays empty.
  double px = itsIndentStep * (d - 2) + 12.5;
  for (const XElement* g = item->itsGroupParent; g != nullptr && px > 0; g = g->itsGroupParent, px -= itsIndentStep)
    if (!g->IsFirstInGroupParent()) StrokeLine(c, px, row.top, px, row.bottom);
}

// Returns true only when the thumbnail's frame and arrows were painted along with the bar, so that
// DrawThumbnail does not paint them again. The caller passes a null square when a real thumbnail
// will be shown.
bool XLayersList::DrawRowBackground(const IntRect& row, ListRowColors* record, const ListRowColorSet& set,
                                    const IntRect* arrowsSquare) {
  host::GraphicsContext* c = record->context;
  if (c == nullptr) return false;
  c->SetLineWidth(1);
  c->SetStrokeColor(H(record->lineColor));
  // Only indented rows need this line; at left 0 it would fall outside the list.
  if (row.left > 0) StrokeLine(c, row.left - 0.5, row.top, row.left - 0.5, row.bottom);
  StrokeLine(c, row.left - 0.5, row.top - 0.5, row.right - 0.5, row.top - 0.5);
  if (record->forDragImage == 0) {
    // Light edge on the upper and left sides (the painter is y up). A
    // thumbnail's white square, edges and arrows, drawn next over the bar
    // (nothing drawn in between reaches them), come in the same picture
    // where it is laid as one (every pixel of the row then ends opaque).
    IntRect frame = arrowsSquare != nullptr ? *arrowsSquare : IntRect{};
    // Grown by 2, the reach of DrawThumbnailFrame. Without a square this works on an empty
    // rectangle whose result is not used, as the null test fails first.
    InsetIntRect(frame, -2, -2);
    const bool inside = arrowsSquare != nullptr && frame.left >= row.left && frame.top >= row.top &&
                        frame.right <= row.right && frame.bottom <= row.bottom;
    // The joint picture needs the whole frame within the row and an opaque fill, as anything
    // outside or see-through would depend on what lies beneath.
    if (itsKeepsRowPictures && inside && set.fill.alpha == 1 && KeptPictures::Applies(c, R(row))) {
      const ListRowColorSet& n = record->normal;
      PictureKey key;
      // Positions are kept relative to the row, so rows at different heights can share a picture.
      // The normal set's edge colours are added because the frame uses them, while the bar is
      // described by the row's own set.
      key.Add(frame.left - row.left).Add(frame.top - row.top).Add(arrowsSquare->right - arrowsSquare->left);
      key.Add(arrowsSquare->bottom - arrowsSquare->top);
      for (const ThemeRGBA* e : {&n.lightEdge, &n.darkEdge}) key.Add(e->red).Add(e->green).Add(e->blue).Add(e->alpha);
      DrawShadedBarWithEdgesKept(c, &set.fill, 0, record->shadeAmount1, record->shadeAmount2, R(row), &set.lightEdge,
                                 &set.darkEdge, &set.lightEdge, &set.darkEdge, key, [&](host::GraphicsContext* g) {
                                   DrawThumbnailFrame(g, *arrowsSquare, record);
                                   const host::Rect r = R(*arrowsSquare);
                                   DrawChasingArrowsKept(g, &r, 0, kArrowsFit, host::RGBA{0, 0, 0, 1});
                                 });
      return true;
    }
    DrawShadedBarWithEdgesKept(c, &set.fill, 0, record->shadeAmount1, record->shadeAmount2, R(row), &set.lightEdge,
                               &set.darkEdge, &set.lightEdge, &set.darkEdge);
    return false;
  }
  DrawShadedBarKept(c, &set.fill, 0, 0, record->shadeAmount1, record->shadeAmount2, R(row));
  c->SetStrokeColor(H(record->dragFrameDark));
  c->StrokeRect(host::Rect{row.left + 0.5, row.top + 0.5, row.right - row.left - 1.0, row.bottom - row.top - 1.0});
  if (record->appearanceDark != 0) {
    c->SetStrokeColor(H(record->dragFrameLight));
    // Half a unit outside the row; RowRectForDrawing shifts dark drag images by 1 to make room for
    // it.
    c->StrokeRect(host::Rect{row.left - 0.5, row.top - 0.5, row.right - row.left + 1.0, row.bottom - row.top + 1.0});
  }
  return false;
}

void XLayersList::DrawClippingMaskFrame(const IntRect& row, int32_t mode, ListRowColors* record) {
  host::GraphicsContext* c = record->context;
  if (c == nullptr || mode < 1 || mode > 3) return;
  host::Rect r{row.left + 0.5, row.top + 0.5, row.right - row.left - 2.0, row.bottom - row.top - 2.0};
  // The dash pattern is confined by this pair, so the inner frame of mode 2 and later strokes come
  // out solid.
  c->SaveGState();
  c->SetLineWidth(1);
  c->SetStrokeColor(H(record->lineColor));
  const double dash[2] = {4, 3};
  c->SetLineDash(0, dash, 2);
  c->StrokeRect(r);
  c->RestoreGState();
  if (mode == 2) {
    ThemeRGBA faded;
    FadeColor(&faded, record->lineColor, 0.5);
    c->SetStrokeColor(H(faded));
    // Sits 1 inside the dashed frame on each side, in the line colour at reduced strength.
    c->StrokeRect(host::Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2});
  }
}

void XLayersList::DrawRowFrame(const IntRect& row, ListRowColors* record) {
  host::GraphicsContext* c = record->context;
  if (c == nullptr) return;
  c->SetLineWidth(2);
  c->SetStrokeColor(H(record->layerSelectionRGBA));
  // A line of width 2 centred 1 inside the edge covers the outer 2 units of the row and does not
  // spill into its neighbours.
  c->StrokeRect(host::Rect{row.left + 1.0, row.top + 1.0, row.right - row.left - 2.0, row.bottom - row.top - 2.0});
  c->SetLineWidth(1);
}

void XLayersList::DrawDropIndicator(ListRowColors* record) {
  host::GraphicsContext* c = record != nullptr ? record->context : nullptr;
  int32_t y = 0, left = 0;
  // When no marker is set, y and left are not used.
  if (c == nullptr || !GetDropMarker(&y, &left)) return;
  c->SaveGState();
  c->SetLineWidth(2);
  c->SetStrokeColor(H(record->layerSelectionRGBA));
  c->BeginPath();
  // The ring is 6 across and centred on the marker's point. The line starts 7 to the right of that
  // point, leaving a gap after the ring, and stops 1 before the row's right edge.
  c->AddEllipseInRect(host::Rect{left - 3.0, y - 3.0, 6, 6});
  c->StrokePath();
  StrokeLine(c, left + 7.0, y, itsRowWidth - 1.0, y);
  c->RestoreGState();
}
