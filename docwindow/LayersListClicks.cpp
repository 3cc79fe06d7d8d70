// The layers list's clicks on row parts and their actions with undo, the
// arrow keys, the hover help texts, the contextual menu and the in-place
// rename of a layer.
#include <vector>

#include "docwindow/ElementDragRecords.h"
#include "docwindow/LayersList.h"
#include "elements/ListRowsStamp.h"
#include "document/Doc.h"
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "document/GodFather.h"
#include "document/LayerInfo.h"
#include "document/UndoObject.h"
#include "element_kinds/Cut.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/EventModifiers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "widgets/ControlMetrics.h"
#include "widgets/DialogTextWButton.h"
#include "widgets/PopupPanes.h"
#include "widgets/WidgetPane.h"

using namespace docwindow;

namespace {

// Names of the undo steps (list 2022) and the hover texts (list 2404).
constexpr int32_t kStepElementState = 2;
constexpr int32_t kStepLayerShown = 41;
constexpr int32_t kStepLayerHidden = 42;
constexpr int32_t kStepLayerOptions = 43;
constexpr int32_t kStepLayerRenamed = 44;
constexpr int32_t kStepSetAncestor = 14;
constexpr int32_t kStepSetDirective = 15;
constexpr int32_t kStepWrapFrame = 61;
constexpr int32_t kStepWrapCompound = 65;
constexpr int32_t kHoverTexts = 2404;

// Kinds whose rows carry the plain element parts, visibility and link. Both callers test for cuts
// and containers first, since those rows have part sets of their own.
bool IsPartKind(const XElement* e) {
  return e->IsCurveOrBase() || e->IsPlacedImage() || e->IsTextObject() || e->IsTextOnCurve() ||
         e->GetLineSetMode() != 0 || e->IsRefractionFont() || e->IsScreenObject();
}
bool IsContainerRow(const XElement* e) { return e->IsImageGroup() || e->IsImageMerge() || e->IsGroup(); }

// Builds a menu: an item goes in only when a title can be had for it.
struct MenuMaker {
  std::vector<LayersMenuItem>* items;
  // Returns whether an item went in, so callers can decide if a separator should follow the group.
  // With a title list given, the title is not looked up here and the item goes in unconditionally;
  // otherwise gBartender must supply a non-empty title, and without gBartender the command is left
  // out.
  bool Add(int32_t command, int32_t titleList = 0, int32_t titleItem = 0) {
    // Items titled by a text of their own always go in.
    if (titleList == 0) {
      xCFStringHandler title;
      if (gBartender != nullptr) gBartender->GetCommandTitle(command, &title);
      if (title.IsEmpty()) return false;
    }
    LayersMenuItem item;
    item.command = command;
    item.titleList = titleList;
    item.titleItem = titleItem;
    items->push_back(item);
    return true;
  }
  // A default item stands for a separator: ShowListContextMenu reads command 0 that way and drops
  // the ones that would lead, trail or double, so callers may add them freely.
  void Separator() { items->push_back(LayersMenuItem{}); }
  // Sets the state on the items that carry this command and does nothing when the command was left
  // out. BuildContextMenu can therefore enable commands without checking whether they were added.
  void Enable(int32_t command, bool on) {
    for (LayersMenuItem& item : *items)
      if (item.command == command) item.enabled = on;
  }
  // 1031, 1020, 1033 when the selection can be wrapped, then 1035; a
  // separator after any.
  void WrapBlock(XDoc* doc) {
    bool any = false;
    if (doc->CanWrapSelection()) {
      // The call stands left of a plain |, so each item is added even after an earlier one has
      // succeeded. With || and any on the left, the items after the first success would be
      // skipped.
      any = Add(1031) | any;
      any = Add(1020) | any;
      any = Add(1033) | any;
    }
    if (doc->CanWrapSelection2()) any = Add(1035) | any;
    if (any) Separator();
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Tracking.

bool XLayersList::CanTrackMouse(const IntPoint&, const EventModifiers*) {
  return itsDoc != nullptr && IsActive() && IsEnabled();
}

// The guard for changes made through an element's row. The expand parts do not ask it, so a
// container in a locked layer can still be opened and closed.
bool XLayersList::IsEditable(const XElement* e) const {
  return e != nullptr && !e->IsInsideArtwork() && !e->IsInsidePathsCollection() && !e->IsLayerLocked() &&
         !e->IsDocumentLocked();
}

// Finds the part of the row under the point, or 0. The parts are tried in the order listed and the
// first whose rectangle contains the point wins; a part without a rectangle for this row is passed
// over.
int32_t XLayersList::HitPart(XElement* item, const IntPoint& point) const {
  if (item == nullptr) return 0;
  std::vector<int32_t> order;
  if (item->IsLayer()) {
    order = {kRowPartLayerVisible, kRowPartLayerLock, kRowPartLayerExpand, kRowPartLayerPreview,
             kRowPartLayerLiveColor, kRowPartLayerSelectionColor, kRowPartLayerSecondaryColor};
  } else {
    const bool editable = IsEditable(item);
    if (item->IsCut()) {
      if (editable) order = {kRowPartCutVisible, kRowPartCutTiles, kRowPartLink};
      // Expanding changes how the list looks and not the drawing, so this part is offered for rows
      // that are not editable too. In that case it is the one part in the list.
      order.push_back(kRowPartCutExpand);
    } else if (IsContainerRow(item)) {
      if (editable) order = {kRowPartContainerVisible, kRowPartLink};
      order.push_back(kRowPartContainerExpand);
    } else if (IsPartKind(item) && editable) {
      order = {kRowPartElementVisible, kRowPartLink};
    }
  }
  IntRect r;
  for (int32_t part : order)
    if (GetRowPartRect(&r, part, item) && IsIntPointInRect(point, r)) return part;
  return 0;
}

bool XLayersList::BeginTracking(const IntPoint& point, const EventModifiers* modifiers) {
  // The state of the previous press is cleared before the first early return, so a refused press
  // cannot leave an old item or part behind for ContinueTracking and EndTracking.
  itsTracking = 0;
  itsClickedItem = nullptr;
  itsClickedLayer = nullptr;
  itsPressedPart = 0;
  if (!CanTrackMouse(point, modifiers)) return false;
  IntRect hit;
  GetHitRect(point, &hit);
  if (!IsIntPointInRect(point, hit)) return false;
  XElement* item = GetItemAtRowIndex(point, false, false);
  itsPressClickCount = modifiers != nullptr ? modifiers->clickCount : 0;
  if (item != nullptr) {
    // The clicked row is kept in one of two fields by its kind and the other stays null.
    // ContinueTracking and EndTracking choose between them by the part number, which for layer
    // parts goes up to kRowPartLayerLock.
    if (item->IsLayer())
      itsClickedLayer = static_cast<XGodFather*>(item);
    else
      itsClickedItem = item;
    const int32_t part = HitPart(item, point);
    if (part != 0) {
      // The hot item and part describe what is under the mouse now, while the pressed part stays
      // fixed until the release. Both start out equal because the press happened on the part.
      itsHotItem = item;
      itsHotPart = part;
      InvalidateItemRow(item, nullptr);
      itsPressedPart = part;
      // Returning true after setting this starts the tracking. On the paths below it stays 0, so
      // later tracking calls return at once.
      itsTracking = 1;
      return true;
    }
  }
  // No part: a double click on the current layer's name renames it;
  // otherwise the row (or nothing) is selected.
  if (item != nullptr && item == itsDoc->itsCurrentLayer && itsPressClickCount > 1 && BeginLayerRename(point))
    return false;
  const bool wasTarget = gCommandTarget == this;
  // If the list was the command target before the click, it takes that role again after a
  // selection that succeeded, so the arrow keys go on working. A list that was not the target does
  // not claim it here.
  if (itsDoc->ClickSelect(item, modifiers) != 0 && wasTarget) BecomeTarget();
  return false;
}

// Switches the pressed part between hot and not hot as the mouse leaves and re-enters its
// rectangle. Redrawing happens on a change of state and not on each move.
void XLayersList::ContinueTracking(const IntPoint& point, const EventModifiers*) {
  if (itsTracking == 0) return;
  XElement* item = itsPressedPart <= kRowPartLayerLock ? static_cast<XElement*>(itsClickedLayer) : itsClickedItem;
  IntRect r;
  if (item == nullptr || !GetRowPartRect(&r, itsPressedPart, item)) return;
  const bool inside = IsIntPointInRect(point, r);
  if (inside && itsHotPart == 0) {
    itsHotItem = item;
    itsHotPart = itsPressedPart;
  } else if (!inside && itsHotPart != 0) {
    itsHotItem = nullptr;
    itsHotPart = 0;
  } else {
    return;
  }
  InvalidatePaneRect(r);
}

void XLayersList::EndTracking(const IntPoint&, const EventModifiers* modifiers, bool cancelled) {
  if (itsTracking == 0) return;
  XElement* item = itsPressedPart <= kRowPartLayerLock ? static_cast<XElement*>(itsClickedLayer) : itsClickedItem;
  IntRect r;
  // The row or its part may have gone while the button was down. The tracking state is then
  // dropped and no action is performed.
  if (item == nullptr || !GetRowPartRect(&r, itsPressedPart, item)) {
    itsTracking = 0;
    itsHotItem = nullptr;
    itsHotPart = 0;
    return;
  }
  // Must be worked out before the hot part is reset below. Releasing outside the part leaves
  // itsHotPart at 0 and so cancels the click, just as the cancelled flag does.
  const bool act = !cancelled && itsHotPart != 0;
  itsHotItem = nullptr;
  itsHotPart = 0;
  InvalidatePaneRect(r);
  // Tracking ends before the action runs, because the action can change the rows and refresh the
  // list. Nothing that happens then can find a press still under way.
  itsTracking = 0;
  if (act) PerformPartAction(itsPressedPart, itsClickedItem, itsClickedLayer, modifiers);
}

// Carries out a click on a part. Layer parts use layer and the others use item, each checked
// before use. Cases that change the document themselves run between BeginChange and EndChange and
// record the undo step before they touch the object; expanding records none.
void XLayersList::PerformPartAction(int32_t part, XElement* item, XGodFather* layer,
                                    const EventModifiers* modifiers) {
  XDoc* doc = itsDoc;
  if (doc == nullptr) return;
  switch (part) {
    case kRowPartLayerExpand:
      if (layer == nullptr) return;
      // The rows below move when a layer opens or closes, so after the toggle the views are
      // refreshed, the list is told that its rows changed, and the list is then refreshed.
      layer->SetLayerExpanded(layer->IsLayerExpanded() ? 0 : 1);
      doc->RefreshViews();
      RowsChanged();
  doc->RefreshLayersList(nullptr);
      return;
    case kRowPartLayerVisible: {
      if (layer == nullptr) return;
      const int32_t state = doc->BeginChange();
      const bool visible = layer->IsLayerVisible();
      // Recorded while the layer still has its old state. The step is named after what the click
      // does: a layer visible now gets the name for hiding, a hidden one the name for showing.
      doc->RecordUndoForElement(layer, kUndoLayerOptions, kUndoStepNames, visible ? kStepLayerHidden : kStepLayerShown,
                                layer, 0, 0, 0, 0);
      layer->SetLayerVisible(visible ? 0 : 1);
      doc->EndChange(kChangeRefreshFull, state);
      return;
    }
    case kRowPartLayerPreview: {
      if (layer == nullptr) return;
      const int32_t state = doc->BeginChange();
      doc->RecordUndoForElement(layer, kUndoLayerOptions, kUndoStepNames, kStepLayerOptions, layer, 0, 0, 0, 0);
      layer->SetLayerPreview(layer->IsLayerPreview() ? 0 : 1);
      // Both layer caches were made under the old preview setting, so they are deleted before
      // EndChange asks for the full refresh.
      layer->DeleteLayerCacheA();
      layer->DeleteLayerCacheB();
      doc->EndChange(kChangeRefreshFull, state);
      return;
    }
    case kRowPartLayerLiveColor:
    case kRowPartLayerSelectionColor:
    case kRowPartLayerSecondaryColor: {
      // A double click hands the colour to the colour mixer, which comes
      // to the front; the layer does not change.
      if (layer == nullptr || modifiers == nullptr || modifiers->clickCount < 2) return;
      XLayerInfoObj info;
      layer->GetLayerInfo(&info);
      xColorObj colour;
      if (part == kRowPartLayerLiveColor)
        info.GetLiveColor(&colour);
      else if (part == kRowPartLayerSelectionColor)
        info.GetSelectionColor(&colour);
      else
        info.GetSecondarySelectionColor(&colour);
      // The mixer takes a paint and not a bare colour, so the colour is wrapped first. When there
      // are no mixers the double click has no effect.
      xGradient_or_xColor paint;
      paint.SetColor(&colour);
      if (SwatchMixers* mixers = GetSwatchMixers()) mixers->OpenPaintInMixer(&paint);
      return;
    }
    case kRowPartLayerLock: {
      if (layer == nullptr) return;
      const int32_t state = doc->BeginChange();
      doc->RecordUndoForElement(layer, kUndoLayerOptions, kUndoStepNames, kStepLayerOptions, layer, 0, 0, 0, 0);
      // The lock part works on the layer's enabled state. The selection is inspected again
      // afterwards, because what may be done with selected elements depends on whether their layer
      // is locked.
      layer->SetLayerEnabled(layer->IsLayerEnabled() ? 0 : 1);
      doc->InspectSelection(doc->GetFirstSelected());
      doc->EndChange(kChangeRefreshChanged, state);
      return;
    }
    case kRowPartElementVisible:
    case kRowPartCutVisible:
    case kRowPartContainerVisible: {
      if (!IsEditable(item)) return;
      const int32_t state = doc->BeginChange();
      doc->RecordUndoForElement(item, kUndoParameters, kUndoStepNames, kStepElementState, item, 0, 0, 0, 0);
      item->visible = item->visible != 0 ? 0 : 1;
      doc->MarkChangedWithImages(item, false);
      // An element in a hidden layer does not show in the drawing, so the change then needs the
      // smaller refresh. The full one is used when the layer exists and is visible.
      doc->EndChange(item->GetLayer() != nullptr && item->GetLayer()->IsLayerVisible() ? kChangeRefreshFull
                                                                                       : kChangeRefreshChanged,
                     state);
      return;
    }
    // Links the clicked row with the first selected element. A refraction font goes through its
    // selected stripe, an image merge tries the key object first, and the rest toggles an image
    // exception. Without a selection nothing happens.
    case kRowPartLink: {
      if (!IsEditable(item)) return;
      XElement* s = doc->GetFirstSelected();
      if (s == nullptr) return;
      if (s->IsRefractionFont()) {
        XElement* stripe = nullptr;
        XElement* font = nullptr;
        const int32_t number = doc->GetSelectedStripeElement(&stripe, &font);
        // The reference belongs to the selected stripe when there is one; otherwise the selected
        // font element itself stands in for it.
        doc->ToggleImageReference(stripe != nullptr ? stripe : s, item, number, true);
      } else if (s->IsImageMerge() && doc->ToggleKeyObject(s, item) != 0) {
        // The key object changed.
      } else if (item->IsRasterImage()) {
        // The two arguments trade places by kind: a clicked raster image is passed second, with
        // the selected element first. In the other case the clicked row is first and the selection
        // second.
        doc->ToggleImageException(s, item, true);
      } else {
        doc->ToggleImageException(item, s, true);
      }
      return;
    }
    case kRowPartCutTiles: {
      if (!IsEditable(item) || !item->IsCut()) return;
      auto* cut = static_cast<XCut*>(item);
      const int32_t state = doc->BeginChange();
      doc->RecordUndoForElement(item, kUndoParameters, kUndoStepNames, kStepElementState, item, 0, 0, 0, 0);
      cut->TilesActive = cut->TilesActive != 0 ? 0 : 1;
      // The flag is written directly to the cut, so what depends on it must be told here: the
      // group parent, the images above it and both layer caches. The element is redrawn after
      // that, so that it does not come from an old cache.
      item->NotifyGroupParentChanged();
      item->InvalidateImagesUpwards();
      item->DeleteLayerCacheA();
      item->DeleteLayerCacheB();
      doc->RedrawElementNow(item);
      // The result of the inspection chooses the refresh: nonzero asks for the full one, zero for
      // the changed parts.
      const bool redraw = doc->InspectSelection(doc->GetFirstSelected());
      doc->EndChange(redraw ? kChangeRefreshFull : kChangeRefreshChanged, state);
      return;
    }
    case kRowPartCutExpand:
    case kRowPartContainerExpand:
      if (item == nullptr) return;
      item->Expanded = item->Expanded != 0 ? 0 : 1;
      // Expanded is a plain field with no setter to announce the change, so the change of rows is
      // noted here, before the refreshes that lay the list out again.
      NoteListRowsChanged();
      doc->RefreshViews();
      RowsChanged();
  doc->RefreshLayersList(nullptr);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Keys and hover help.

bool XLayersList::SelectNeighbourRow(int32_t direction) {
  if (itsDoc == nullptr) return false;
  XElement* reference = itsDoc->GetFirstSelected();
  if (reference == nullptr) reference = itsDoc->itsCurrentLayer;
  if (reference == nullptr) return false;
  int32_t y = GetRowTop(reference);
  // Aims 5 beyond the edge of the reference row to land in its neighbour. For a row at 40 with
  // height 20, up looks at 35 and down at 65. The next line keeps the value at 1 or more, for a
  // reference at the very top.
  y = direction < 0 ? y - 5 : y + GetRowHeight(reference) + 5;
  XElement* item = GetItemAtRowY(y < 1 ? 1 : y, true, false);
  // The row is selected as if by a click without modifier keys, so keys held together with the
  // arrow do not alter the kind of selection.
  const EventModifiers none;
  if (itsDoc->ClickSelect(item, &none) == 0) return false;
  BecomeTarget();
  return true;
}

void XLayersList::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  const uint16_t ch = key != nullptr ? key->firstCharacter : 0;
  if ((ch == kCharUpArrow || ch == kCharDownArrow) && itsDoc != nullptr) {
    // With a document, the arrow keys end here even when the list is not the target or not active.
    // They are not passed on to CPanorama, which gets the other keys.
    if (IsFrontmost() && gCommandTarget == this && IsEnabled() && IsActive())
      SelectNeighbourRow(ch == kCharUpArrow ? -1 : 1);
    return;
  }
  CPanorama::DoKeyDown(key, modifiers);
}

// Gives the numbers of the two hover texts for the part under the point, as items of list 2404. A
// help of 0 means no text. The table for the row's kind supplies the pair, except for the link
// part, whose texts depend on the selection.
void XLayersList::GetHoverHelp(const IntPoint& point, int32_t* help, int32_t* second) const {
  *help = *second = 0;
  XElement* item = GetItemAtRowIndex(point, false, false);
  if (item == nullptr) return;
  struct Entry {
    int32_t part, help, second;
  };
  std::vector<Entry> entries;
  if (item->IsLayer()) {
    entries = {{2, 5, 3}, {7, 8, 3}, {1, 7, 4}, {3, 9, 4}, {4, 11, 10}, {5, 12, 10}, {6, 13, 10}};
  } else if (item->IsCut()) {
    // The link part stands with zeros because its texts are chosen further down. The other numbers
    // are the part, its main text and its second text.
    entries = {{10, 5, 3}, {11, 6, 3}, {12, 7, 4}, {9, 0, 0}};
  } else if (IsContainerRow(item)) {
    entries = {{13, 5, 3}, {14, 7, 4}, {9, 0, 0}};
  } else if (IsPartKind(item)) {
    entries = {{8, 5, 3}, {9, 0, 0}};
  }
  IntRect r;
  for (const Entry& e : entries) {
    if (!GetRowPartRect(&r, e.part, item) || !IsIntPointInRect(point, r)) continue;
    if (e.part != kRowPartLink) {
      *help = e.help;
      *second = e.second;
      return;
    }
    XElement* s = itsDoc->GetFirstSelected();
    if (s != nullptr && s->IsRefractionFont()) {
      // The stripe link mode: 4 can be a mask, 3 is one.
      const int32_t mode = itsDoc->GetLinkModeWith(item);
      if (mode == 4) *help = 24, *second = 25;
      if (mode == 3) *help = 24, *second = 26;
    } else if (s != nullptr && s->IsImageMerge() && itsDoc->GetLinkModeWith(item) != 0) {
      // Any link mode makes an image merge use this branch, but texts exist for modes 5 and 6
      // alone. With another nonzero mode both outputs stay 0 and no help is shown.
      const int32_t mode = itsDoc->GetLinkModeWith(item);
      if (mode == 6) *help = 27, *second = 28;
      if (mode == 5) *help = 27, *second = 29;
    } else {
      *help = 21;
      *second = item->IsRasterImage() ? 22 : 23;
    }
    return;
  }
}

void XLayersList::DoMouseMoved(const IntPoint& point, int32_t flag, const EventModifiers* modifiers) {
  CPanorama::DoMouseMoved(point, flag, modifiers);
  // Only a plain move over a live list, and only with the floating helper.
  if (flag != 0 || itsDoc == nullptr || !IsEnabled() || !IsActive() || !HasFloatingHelper()) return;
  int32_t help = 0, second = 0;
  GetHoverHelp(point, &help, &second);
  // Checked before the strings are loaded: a point outside the parts, or a link mode without a
  // text, shows nothing. A second text of 0 is passed on as an empty string.
  if (help == 0) return;
  xCFStringHandler text, secondText;
  text.SetResString(kHoverTexts, help);
  if (second != 0) secondText.SetResString(kHoverTexts, second);
  ShowFloatingHoverHelp(&text, PaneToGlobalPoint(point), this, &secondText);
}

// ---------------------------------------------------------------------------
// The contextual menu.

bool XLayersList::AddClippingMaskItems(std::vector<LayersMenuItem>* menu, const XElement* element,
                                       bool separatorFirst) {
  if (menu == nullptr || element == nullptr) return false;
  const int32_t kind = element->GetMaskKind();
  const int32_t mode = element->GetClippingMaskMode();
  if (kind == 0) return false;
  MenuMaker m{menu};
  bool added = false;
  auto add = [&](int32_t command, int32_t titleItem) {
    // The separator waits for the first item that is really added, so an element with no fitting
    // command leaves no separator behind.
    if (!added && separatorFirst) m.Separator();
    added = m.Add(command, kUndoStepNames, titleItem) || added;
  };
  if (mode != 1 && (kind == 1 || kind == 4)) add(1541, 107);
  if (mode != 2 && (kind == 2 || kind == 4)) add(1542, 108);
  if (mode != 3 && kind == 3) add(1544, 118);
  if (mode != 0) add(1543, 106);
  return added;
}

// Works in two passes. The first adds items by what is selected or clicked: an element comes
// first, then a layer, then the empty list. The second sets their states by command number, in
// branches that match those of the first pass.
std::vector<LayersMenuItem> XLayersList::BuildContextMenu(bool clickedLayer, bool option) {
  std::vector<LayersMenuItem> items;
  if (itsDoc == nullptr) return items;
  XDoc* doc = itsDoc;
  // The menus are brought up to date before the first item is added, because the titles are then
  // asked from gBartender.
  doc->UpdateMenus();
  const bool locked = doc->SyncLockState();
  XElement* s = doc->GetFirstSelected();
  XElement* t = doc->GetSelectedAt(1);
  XGodFather* current = doc->itsCurrentLayer;
  const bool editableLayer = doc->itsLayers != nullptr && doc->itsLayers->GetCount() > 0 && current != nullptr &&
                             !current->IsLayerLocked() && !locked;
  MenuMaker m{&items};
  // The lambda reads s, so it may be called only where an element is selected. The curve and
  // text-on-curve branches below meet that condition.
  auto curveLinks = [&] {
    m.Separator();
    m.Add(1101);
    // A second ancestor decides which link commands appear: with one there are 1201 and 1104,
    // without one 1203 and 1204 under titles of their own.
    if (s->itsAncestor2 != nullptr) {
      m.Add(1201);
      m.Add(1104);
    } else {
      m.Add(1203, kUndoStepNames, kStepSetAncestor);
      m.Add(1204, kUndoStepNames, kStepSetDirective);
    }
  };
  auto editItems = [&] {
    m.Add(1004);
    m.Add(1003);
    m.Separator();
    m.Add(18);
    m.Add(19);
    m.Add(20);
  };
  if (s != nullptr) {
    if (s->IsContainer()) {
      m.WrapBlock(doc);
      m.Add(1004);
      m.Add(1003);
      m.Separator();
      m.Add(1032, kUndoStepNames, s->IsCompoundPath() ? kStepWrapCompound : kStepWrapFrame);
    } else if (s->IsPlacedImage()) {
      if (doc->CanWrapSelection2() && m.Add(1035)) m.Separator();
      editItems();
      m.Separator();
      m.Add(1009);
      m.Add(1010);
    } else if (s->IsCurveOrBase() || s->IsPathsCollection()) {
      // The two calls are kept in separate variables so that 1069 is added whether or not 1002
      // went in. A separator follows if either did.
      const bool a = s->IsCurveOrBase() && m.Add(1002);
      const bool b = m.Add(1069);
      if (a || b) m.Separator();
      m.WrapBlock(doc);
      // The option key exchanges two commands in place: 1005 stands for 1004 and 1006 for 1003.
      m.Add(option ? 1005 : 1004);
      m.Add(option ? 1006 : 1003);
      m.Separator();
      m.Add(18);
      m.Add(19);
      m.Add(20);
      if (s->IsCurve()) curveLinks();
    } else if (s->IsTextOnCurve()) {
      m.WrapBlock(doc);
      editItems();
      curveLinks();
    } else if (s->IsTextObject() || s->GetLineSetMode() != 0 || s->IsRefractionFont() || s->IsScreenObject()) {
      m.WrapBlock(doc);
      editItems();
    }
    AddClippingMaskItems(&items, s, true);
  } else if (clickedLayer && current != nullptr) {
    for (int32_t c : {1001, 1070, 1801, 1802, 1803, 1008}) m.Add(c);
    m.Separator();
    bool any = false;
    for (int32_t c : {1031, 1020, 1033, 1035}) any = m.Add(c) || any;
    if (any) m.Separator();
    m.Add(1004);
    m.Add(1003);
    m.Separator();
    m.Add(1505);
    m.Add(1506);
  } else if (clickedLayer) {
    for (int32_t c : {1001, 1070, 1801, 1802, 1803, 1008}) m.Add(c);
  } else {
    m.Add(1501);
    m.Separator();
    m.Add(4203);
  }

  // Enabling.
  if (s != nullptr) {
    m.Enable(19, !s->IsContainer());
    m.Enable(20, editableLayer && doc->CanPaste(1));
    // When the element is inside artwork or a paths collection, or its layer or the document is
    // locked, the commands in the block below are not touched. Just 19 and 20 have been decided by
    // then.
    const bool blocked = s->IsInsideArtwork() || s->IsInsidePathsCollection() || s->IsLayerLocked() || locked;
    if (!blocked) {
      m.Enable(1002, true);
      m.Enable(1069, true);
      const bool tEditable = t != nullptr && !t->IsInsideArtwork() && !t->IsInsidePathsCollection() &&
                             !t->IsLayerLocked() && t->IsCurveOrBase();
      // Links need exactly the pair s and t, with t an editable curve or base and s->DependsOn(t)
      // false. Each command then also refuses a t that is already the ancestor it would set.
      if (doc->IsPairSelection() && tEditable && !s->DependsOn(t)) {
        m.Enable(1101, s->GetAncestorDepth() > 1 && t != s->itsAncestor && t != s->itsAncestor2);
        if (s->itsAncestor2 != nullptr)
          m.Enable(1201, t != s->itsAncestor && t != s->itsAncestor2);
        else
          m.Enable(1203, t != s->itsAncestor);
      }
      m.Enable(1204, s->itsDirective != nullptr && s->itsDirective != s->itsAncestor);
      m.Enable(1104, s->itsAncestor2 != nullptr && s->itsAncestor2 != s->itsAncestor);
      m.Enable(1004, true);
      m.Enable(1005, s->IsCurveOrBase());
      const bool single = doc->IsSingleSelection();
      if (single && s->IsContainer()) {
        m.Enable(1003, doc->CanRemoveElement(s));
      } else {
        bool derived = false;
        // Looks for another element that has s as its direct ancestor. One such element is enough
        // to turn off 18 and 1003, as are marked dependents or a selection of more than one.
        s->ForEachDependantThenSelf([&](XElement* e) {
          if (e != s && e->itsAncestor == s) derived = true;
        });
        const bool free = single && !derived && !s->HasMarkedDependents();
        m.Enable(18, free);
        m.Enable(1003, free);
      }
      if (s->IsCurveOrBase()) m.Enable(1006, single && !s->HasMarkedDependentsOfSelf());
      m.Enable(1032, s->IsContainer());
      if (s->IsPlacedImage()) {
        m.Enable(1009, true);
        m.Enable(1010, true);
      }
      const bool wrap = doc->CanWrapSelection();
      for (int32_t c : {1031, 1020, 1033}) m.Enable(c, wrap);
      m.Enable(1035, doc->CanWrapSelection2());
      const bool mask = s->GetMaskKind() != 0;
      for (int32_t c : {1541, 1542, 1544, 1543}) m.Enable(c, mask);
    }
  } else if (clickedLayer && current != nullptr) {
    for (int32_t c : {1001, 1070, 1008, 1801, 1802, 1803, 1031, 1020, 1033, 1035}) m.Enable(c, editableLayer);
    if (!locked) {
      const int32_t count = doc->itsLayers != nullptr ? doc->itsLayers->GetCount() : 0;
      m.Enable(1004, true);
      // The last remaining layer can be neither removed by 1003 nor handled by 1506, so both need
      // a count of at least two.
      m.Enable(1003, count > 1);
      m.Enable(1506, count > 1);
      m.Enable(1505, doc->GetLayerAfter(current) != nullptr || doc->GetLayerBefore(current) != nullptr);
    }
  } else if (clickedLayer) {
    for (int32_t c : {1001, 1070, 1801, 1802, 1803}) m.Enable(c, editableLayer);
  } else {
    m.Enable(1501, !locked);
    m.Enable(4203, !locked);
  }
  return items;
}

void XLayersList::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  if (itsDoc == nullptr || !IsActive() || !IsEnabled()) return;
  XElement* item = GetItemAtRowIndex(point, false, false);
  // A row that is not the first selected element is selected before the menu is built, so
  // BuildContextMenu sees the clicked row as the selection. The click's own modifiers are left
  // out, since the option key here chooses menu items.
  if (item != nullptr && item != itsDoc->GetFirstSelected()) {
    const bool wasTarget = gCommandTarget == this;
    const EventModifiers none;
    if (itsDoc->ClickSelect(item, &none) != 0 && wasTarget) BecomeTarget();
  }
  ShowListContextMenu(this, itsContextPopup, point, modifiers,
                      [&] { return BuildContextMenu(item != nullptr && item->IsLayer(), modifiers.option != 0); });
}

void ShowListContextMenu(CView* owner, XContextualPopupPane* popup, const IntPoint& point,
                         const EventModifiers& modifiers, FunctionRef<std::vector<LayersMenuItem>()> build) {
  if (popup == nullptr) return;
  popup->Hide();
  CPopupMenu* menu = popup->GetMenu();
  if (menu == nullptr) return;
  // The old items are removed before build runs and the menu is filled afresh for each click.
  // Without a popup, a menu or its native menu, the function returns before calling build.
  menu->RemoveItemsFrom(1, -1);
  if (menu->GetMacMenu() == nullptr) return;
  const std::vector<LayersMenuItem> items = build();
  // A separator only between items (those whose title is missing are
  // left out).
  bool pendingSeparator = false, any = false;
  for (const LayersMenuItem& entry : items) {
    if (entry.command == 0) {
      // A separator is remembered only when an item has already gone in, and it is added just
      // before the next item. Separator, 1004, separator, separator, 18, separator thus becomes
      // 1004, separator, 18.
      pendingSeparator = any;
      continue;
    }
    if (pendingSeparator) menu->AppendSeparator(9999);
    pendingSeparator = false;
    any = true;
    xCFStringHandler title;
    if (entry.titleList != 0)
      LookUpResString(entry.titleList, entry.titleItem, &title);
    else if (gBartender != nullptr)
      gBartender->GetCommandTitle(entry.command, &title);
    menu->InsertItem(entry.command, &title, 9999, 0, nullptr);
  }
  // States are set in a second pass, after the items exist in the menu, because they are addressed
  // by command number.
  for (const LayersMenuItem& entry : items)
    if (entry.command != 0) popup->EnableMenuCommand(entry.command, entry.enabled);
  popup->MoveTo(point.h, point.v, false);
  popup->Show();
  popup->DoClick(point, &modifiers);
  // The popup becomes the target after the click is handled only if it is not so already and the
  // owner is still active, since the chosen command may have changed that.
  if (gCommandTarget != popup && owner->IsActive()) popup->BecomeTarget();
}

// ---------------------------------------------------------------------------
// Renaming a layer in place.

bool XLayersList::IsInLayerNameArea(const IntPoint& point) const {
  if (itsDoc == nullptr || itsDoc->itsCurrentLayer == nullptr) return false;
  const int32_t gap = GetSmallGapH(itsControlSize);
  const int32_t top = GetRowTop(itsDoc->itsCurrentLayer);
  // The name's band: the upper half of the row, centred 8 above the middle.
  const int32_t middle = top + itsLayerRowHeight / 2 - 8;
  const int32_t half = GetEditTextHeight(itsControlSize) / 2;
  // Leaves out the left 81 plus the gap and the right 5 plus the gap. With a row width of 300 and
  // a gap of 4, the name lies between 85 and 291. BeginLayerRename places the editor by the same
  // numbers, so change them together.
  return point.v >= middle - half && point.v <= middle + half && point.h > 81 + gap &&
         point.h < itsRowWidth - gap - 5;
}

// Puts the name editor over the current layer's name and makes it the target. The name area test
// also proves that there is a document and a current layer, which the next line relies on.
bool XLayersList::BeginLayerRename(const IntPoint& point) {
  if (itsNameEditor == nullptr || !IsInLayerNameArea(point)) return false;
  XGodFather* layer = itsDoc->itsCurrentLayer;
  xCFStringHandler name;
  layer->GetLayerName(&name, false);
  itsNameEditor->SetText(&name);
  const int32_t gap = GetSmallGapH(itsControlSize);
  // The width is that of the name area: with a row of 300 and a gap of 4, 300 - 8 - 86 gives 206,
  // which is 291 - 85.
  itsNameEditor->SetTotalWidth(itsRowWidth - 2 * gap - 86, false);
  const int32_t height = GetEditTextHeight(itsControlSize);
  const int32_t middle = GetRowTop(layer) + itsLayerRowHeight / 2 - 8;
  itsNameEditor->PlaceWithButton(gap + 81, middle - height / 2, false);
  // The layer is kept apart from the document's current layer, which may be another one by the
  // time DoCommand commits the text.
  itsRenamedLayer = layer;
  itsNameEditor->Show();
  itsNameEditor->BecomeTarget();
  return true;
}

// Returns 2 when the layer was renamed, 1 when there was nothing to do and 0 when the text was
// empty, with the old name then placed in restored. An unchanged name leaves no undo step.
int32_t XLayersList::CommitLayerName(XGodFather* layer, const xCFStringHandler* text, xCFStringHandler* restored) {
  if (layer == nullptr || itsDoc == nullptr) return 1;
  xCFStringHandler old;
  layer->GetLayerName(&old, false);
  if (text == nullptr || text->IsEmpty()) {
    if (restored != nullptr) restored->SetCFString(old.GetCFString());
    return 0;
  }
  if (text->Compare(&old, 0) == 0) return 1;
  const int32_t state = itsDoc->BeginChange();
  itsDoc->RecordUndoForElement(layer, kUndoLayerOptions, kUndoStepNames, kStepLayerRenamed, layer, 0, 0, 0, 0);
  layer->SetLayerName(text);
  itsDoc->RefreshLayersList(layer);
  itsDoc->EndChange(kChangeRefreshChanged, state);
  return 2;
}

bool XLayersList::DoCommand(CommandNumber command, void* argument) {
  if (command != kLayerRenameCommand || itsNameEditor == nullptr) return CPanorama::DoCommand(command, argument);
  // The field was left or confirmed: an empty text puts the old name back,
  // a changed one renames; the field goes and the layer is forgotten.
  XGodFather* layer = itsRenamedLayer;
  // Forgotten before the commit. If the same command arrives again while the name is set or the
  // field is hidden, it finds no layer and commits nothing twice.
  itsRenamedLayer = nullptr;
  // The layer may have been removed while the field was open, so the document is asked whether it
  // still holds it before the pointer is used for the rename.
  if (layer != nullptr && DocumentHoldsItem(itsDoc, layer)) {
    xCFStringHandler text, restored;
    itsNameEditor->GetText(&text);
    if (CommitLayerName(layer, &text, &restored) == 0) itsNameEditor->SetText(&restored);
  }
  if (itsNameEditor->IsVisible()) itsNameEditor->Hide();
  InvalidateItemRow(layer, nullptr);
  return true;
}
