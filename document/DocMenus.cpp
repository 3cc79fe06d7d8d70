// Menu enabling: at every update (each opening of a menu and each tick of
// the framework's control refresh) the document decides again which of its
// commands apply now, and brings its window's controls up to date. Nothing
// is decided once and kept.
#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "document/Doc.h"
#include "document/DocCommands.h"
#include "document/DocViewSide.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/Desktop.h"
#include "framework/Window.h"
#include "images/PlacedImage.h"

namespace {

// Null is answered with false, so callers may pass a missing second selection.
bool IsCurveOrBase(const XElement* e) { return e != nullptr && (e->IsCurve() || e->IsBase()); }
// Unlike IsCurveOrBase this needs a real element: for null the first test is false and the second
// would be called through the null pointer. Callers check p first, usually through pEditable.
bool IsPathKind(const XElement* e) { return IsCurveOrBase(e) || e->IsTextOnCurve(); }

// A missing list and an empty list both count as no dependants. Marked dependents are asked
// separately, and either kind is enough to hold the element.
bool HasNoDependants(XElement* e) {
  return (e->itsDependants == nullptr || e->itsDependants->IsEmpty()) && !e->HasMarkedDependents();
}

// Two base paths with open paths; the second outside artworks and paths
// collections, on an unlocked layer, with nothing depending on it.
bool CanJoin(XElement* p, XElement* s) {
  // dynamic_cast gives null for a null pointer as well as for another kind of element, so the two
  // null tests must stay in front of the calls through p and s.
  auto* a = dynamic_cast<XBase*>(p);
  auto* b = dynamic_cast<XBase*>(s);
  return a != nullptr && b != nullptr && p->IsBasePath() && s->IsBasePath() && !a->IsBasePathClosed() &&
         !b->IsBasePathClosed() && !s->IsInsideArtwork() && !s->IsInsidePathsCollection() && !s->IsLayerLocked() &&
         HasNoDependants(s);
}

std::string Utf8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

// Gives a resource string in the UTF-8 form DocMenuStates keeps, so that it can be joined with
// layer names into one title.
std::string ResText(int32_t list, int32_t item) {
  xCFStringHandler s;
  s.SetResString(list, item);
  return Utf8(s);
}

// A null layer is allowed and leaves the name handler as it was constructed.
std::string LayerName(const XGodFather* layer) {
  xCFStringHandler name;
  if (layer != nullptr) layer->GetLayerName(&name, false);
  return Utf8(name);
}

// The delete and duplicate title items of the primary selection's kind.
struct KindTitles {
  // Both are item numbers in kDocTitlesList, the delete title first.
  int32_t del, dup;
};
// The first matching test wins, so the order decides for an element that answers to more than one.
// A container gives delete 62 and duplicate 63. The fallback is delete 7 and duplicate 6, the pair
// also used when there is neither a selection nor a layer.
KindTitles TitlesOfKind(const XElement* e) {
  if (e->IsContainer()) return {62, 63};
  if (e->IsBase()) return {74, 75};
  if (e->IsPlacedImage()) return {78, 79};
  if (e->IsTextObject()) return {95, 96};
  if (e->IsTextOnCurve()) return {98, 99};
  if (e->GetLineSetMode() != 0) return {110, 111};
  if (e->IsRefractionFont()) return {113, 114};
  if (e->IsScreenObject()) return {120, 121};
  if (e->IsCurve()) return {76, 77};
  return {7, 6};
}

// The second selected element of a pair qualifies for the link commands
// (1101, 1201, 1203 and their menu companions): outside artworks and paths
// collections, on an unlocked layer, a curve or base, and P does not depend
// on it.
bool IsLinkPartner(XElement* p, XElement* s) {
  // The null test on s must come first. P is used unchecked, so the caller has to have a primary
  // selection.
  return s != nullptr && !s->IsInsideArtwork() && !s->IsInsidePathsCollection() && !s->IsLayerLocked() &&
         IsCurveOrBase(s) && !p->DependsOn(s);
}

}  // namespace

// A sheet on this document or a modal run anywhere on the desktop makes it inactive, whatever
// DesktopSaysActive answers. Without a desktop no modal is assumed to run.
bool XDoc::IsActiveForCommands() {
  const bool modal = gDesktop != nullptr && gDesktop->IsModalRunning();
  return !HasSheet() && !modal && DesktopSaysActive();
}

void ApplyMenuStates(const DocMenuStates& states, CBartender* bartender) {
  if (bartender == nullptr) return;
  for (const auto& [command, state] : states.All()) {
    // Enabled is tested first, so a command that was disabled and later enabled in the same update
    // ends up enabled: Enable does not clear the disabled flag. A command with neither flag keeps
    // what the framework's update gave it.
    if (state.enabled)
      bartender->EnableCommand(command);
    else if (state.disabled)
      bartender->DisableCommand(command);
    // A value of -1 leaves the menu's mark as it is, so clearing an old mark takes an explicit
    // Check(command, false).
    if (state.checked >= 0) bartender->SetCommandChecked(command, state.checked == 1);
    // A title with text is put together here: the resource string, if a list is given, then the
    // text converted back from UTF-8. List 0 with a text gives the text alone, as for undo and
    // redo. List 0 without a text leaves the title untouched.
    if (state.hasTitleText) {
      xCFStringHandler title;
      if (state.titleList != 0) title.SetResString(state.titleList, state.titleItem);
      xCFStringHandler text;
      text.SetCFString(host::UnicodeString::FromUTF8(state.titleText));
      title.Append(&text);
      bartender->SetCommandTitleFrom(command, &title);
    } else if (state.titleList != 0) {
      bartender->SetCommandTitleFromResource(command, state.titleList, state.titleItem);
    }
  }
}

// A negative cache value means not asked yet. The answer is stored without noting which element it
// was for, so p must be the same primary selection until the cache is reset; another element would
// get the first one's answer.
bool XDoc::IsPrimaryFree(XElement* p) {
  if (itsMenuCache.primaryFree < 0) itsMenuCache.primaryFree = HasNoDependants(p) ? 1 : 0;
  return itsMenuCache.primaryFree == 1;
}

// Cached in the same way as IsPrimaryFree: after the first call p and s are ignored, so the
// selected pair may not change within one update.
bool XDoc::IsLinkPartnerOf(XElement* p, XElement* s) {
  if (itsMenuCache.linkPartner < 0) itsMenuCache.linkPartner = IsLinkPartner(p, s) ? 1 : 0;
  return itsMenuCache.linkPartner == 1;
}

void XDoc::UpdateMenus() {
  // The layer-wide answers are asked once for the menus and the buttons.
  itsMenuCache = MenuUpdateCache{};
  // A depth above zero tells DecideMenuStates that a cache is already open. Without it that call
  // would reset the cache before returning, and the button bar would have to ask the same
  // questions again.
  ++itsMenuCache.depth;
  const bool active = IsActiveForCommands();
  // The base class goes first because the document's states are laid over its result; run later,
  // it could undo an explicit Disable such as the one for Save.
  CDocument::UpdateMenus();
  // The title following the file's name and the recent file of a document
  // bound to a platform document (SetDocumentTitle) wait: the map's pending
  // rows.
  DocMenuStates states;
  DecideMenuStates(&states);
  // The record is complete before the menu bar is touched, so the order of calls while deciding
  // matters just within the record, where the last title or check for a command wins.
  ApplyMenuStates(states, gBartender);
  DocViewSide* view = GetDocViewSide();
  if (itsPanes.pageSizeHolder != nullptr) view->SetPaneEnabled(itsPanes.pageSizeHolder, active);
  if (itsPanes.canvas != nullptr) view->SetCanvasEnabled(itsPanes.canvas, active);
  if (itsPanes.canvasArea != nullptr) view->SetPaneEnabled(itsPanes.canvasArea, active);
  UpdateButtonBar(active);
  UpdateToolButtons(active);
  UpdateZoomControls(active);
  // In an inactive document the swatch menu is not refreshed and keeps its last state, while the
  // controls above are updated with active false.
  if (active) UpdateSwatchActionMenu();
  // Drops the cached answers and sets the depth back, so the next update, or a direct call of
  // DecideMenuStates, asks again about a selection that may have changed.
  itsMenuCache = MenuUpdateCache{};
}

// Serves the separate canvas window, and does nothing unless that window is visible and on top.
// Closing needs an active document; zooming and miniaturizing do not, so they stay available while
// a sheet is up.
void XDoc::UpdateCanvasWindowCommands(DocMenuStates* states, bool active) {
  CWindow* window = itsPanes.canvasWindow;
  if (window == nullptr || gDesktop == nullptr || gDesktop->GetTopWindow(false) != window || !window->IsVisible())
    return;
  const bool miniaturized = window->IsMiniaturized();
  if (active && window->IsClosable()) states->Enable(kDocCmdClose);
  if (window->CanZoom() && !miniaturized) states->Enable(kDocCmdZoomWindow);
  if (window->CanMiniaturize()) {
    states->Enable(kDocCmdMinimize);
    // The same command works both ways, so its title follows the state: item 10 for a miniaturized
    // window, else item 9.
    states->Title(kDocCmdMinimize, kWindowTitlesList, miniaturized ? 10 : 9);
  }
  // A window menu command of 0 means the window has no entry there to check.
  if (!miniaturized && window->GetWindowMenuCommand() != 0) states->Check(window->GetWindowMenuCommand(), true);
}

// Works on its own or inside UpdateMenus. Inside, the open cache is shared with the button bar; on
// its own, the call opens a fresh cache and drops it at the end, so no answer outlives the call.
void XDoc::DecideMenuStates(DocMenuStates* states) {
  if (itsMenuCache.depth > 0) {
    DecideMenuStatesNow(states);
    return;
  }
  itsMenuCache = MenuUpdateCache{};
  ++itsMenuCache.depth;
  DecideMenuStatesNow(states);
  itsMenuCache = MenuUpdateCache{};
}

void XDoc::DecideMenuStatesNow(DocMenuStates* states) {
  const bool active = IsActiveForCommands();
  // Has to come before the test for active, since some window commands also apply in an inactive
  // document. Everything below is left out of the record in that case.
  UpdateCanvasWindowCommands(states, active);
  if (!active) return;

  DocViewSide* view = GetDocViewSide();
  const bool locked = SyncLockState();
  XElement* const p = GetFirstSelected();
  XElement* const s = GetSelectedAt(1);
  XGodFather* const layer = itsCurrentLayer;
  const int32_t selected = itsSelection != nullptr ? itsSelection->GetCount() : 0;
  const int32_t layerCount = itsLayers != nullptr ? itsLayers->GetCount() : 0;
  // Needs a current layer that is not locked itself, in a document that is not locked. Layer
  // commands further down ask just for the document's lock.
  const bool layerUsable = layer != nullptr && !layer->IsLayerLocked() && !locked;
  // True implies that p is not null, which the code under pEditable relies on when it calls
  // through p without a test of its own.
  const bool pEditable =
      p != nullptr && !p->IsInsideArtwork() && !p->IsInsidePathsCollection() && !p->IsLayerLocked() && !locked;
  auto enable = [states](std::initializer_list<int32_t> commands) {
    for (int32_t c : commands) states->Enable(c);
  };

  // File and edit.
  if (layer != nullptr && locked) states->Disable(kDocCmdSave);
  states->Enable(kDocCmdHandle12203);
  if (layerUsable && CanPaste(0)) states->Enable(kDocCmdPaste);
  if (p != nullptr && !p->IsContainer()) states->Enable(kDocCmdCopy);
  xCFStringHandler title;
  // The undo title comes as finished text, so it is passed with list 0 and becomes the whole
  // title. Clearing the history is offered when either undo or redo has something, hence its
  // Enable in both branches.
  if (GetUndoTitle(&title)) {
    states->Enable(kDocCmdUndo);
    states->Enable(kDocCmdClearUndo);
    states->Title(kDocCmdUndo, 0, 0, Utf8(title));
  }
  if (GetRedoTitle(&title)) {
    states->Enable(kDocCmdRedo);
    states->Enable(kDocCmdClearUndo);
    states->Title(kDocCmdRedo, 0, 0, Utf8(title));
  }

  // Creation on the current layer.
  if (layerUsable) {
    enable({kDocCmdNewBase, kDocCmdCreateGroup1007, kDocCmdPlaceImage, kDocCmdCommand1011, kDocCmdPlacePaths,
            kDocCmdCommand1060, kDocCmdNewTextObject, kDocCmdNewLineSet, kDocCmdNewRefractionFont,
            kDocCmdNewScreenObject});
    // 1013 also needs artwork data on the system clipboard, asked of the
    // clipboard of other programs once it exists.
  }

  // The view commands.
  enable({kDocCmdShowPageSizePane, kDocCmdNodesVisible, kDocCmdShowPreview, kDocCmdShowAntialias,
          kDocCmdShowOverprint, kDocCmdGridVisible, kDocCmdSnapToGrid, kDocCmdCanvasInWindow, kDocCmdZoomGroup,
          kDocCmdZoomActual, kDocCmdFitPage, kDocCmdFitWidth, kDocCmdRulersGroup, kDocCmdRulers,
          kDocCmdCellViewsGroup, kDocCmdShowLayersList, kDocCmdToggleOrientation, kDocCmdShortSummary,
          kDocCmdLongSummary});
  if (HasLayerMatching(true)) states->Enable(kDocCmdRecalcAll);
  if (HasLayerMatching(false)) enable({kDocCmdRedrawCanvas, kDocCmdExport});
  if (GetBoundsSize(nullptr, nullptr, nullptr)) states->Enable(kDocCmdFitElements);
  // The rectangle is needed just for the call; here the returned bool alone decides whether
  // fitting the selection is offered.
  xBoundsRect selectionRect{1, 1, -1, -1};
  if (itsPanes.canvas != nullptr && view->GetSelectedElementRect(itsPanes.canvas, &selectionRect))
    states->Enable(kDocCmdFitSelection);

  // The canvas switches' titles.
  auto on = [&](CanvasSwitch which) {
    // Without a canvas each switch reads as off, so the titles and the grid check still get a
    // defined state.
    return itsPanes.canvas != nullptr && view->GetSwitch(itsPanes.canvas, which) != 0;
  };
  // The order of the item pairs is not uniform: preview takes the lower number when on (7, else
  // 8), while antialias takes the higher one (32, else 31). Check each pair before reusing the
  // pattern.
  states->Title(kDocCmdShowPreview, kMenuTitlesList, on(CanvasSwitch::kPreview) ? 7 : 8);
  states->Title(kDocCmdShowAntialias, kMenuTitlesList, on(CanvasSwitch::kAntialias) ? 32 : 31);
  states->Title(kDocCmdShowOverprint, kMenuTitlesList, on(CanvasSwitch::kOverprint) ? 34 : 33);
  states->Title(kDocCmdNodesVisible, kMenuTitlesList, on(CanvasSwitch::kNodes) ? 26 : 25);
  states->Title(kDocCmdGridVisible, kMenuTitlesList, on(CanvasSwitch::kGrid) ? 24 : 23);
  states->Check(kDocCmdSnapToGrid, on(CanvasSwitch::kSnapToGrid));
  states->Title(kDocCmdCanvasInWindow, kMenuTitlesList, itsPanes.canvasWindow != nullptr ? 36 : 35);

  // The views' titles.
  states->Title(kDocCmdShowLayersList, kDocTitlesList, itsDocInfo.LayersShown != 0 ? 23 : 24);
  states->Title(kDocCmdToggleOrientation, kDocTitlesList, itsDocInfo.SPaneDirection == 1 ? 72 : 73);
  states->Title(kDocCmdShortSummary, kDocTitlesList, itsDocInfo.LocalDetails != 0 ? 53 : 52);
  states->Title(kDocCmdLongSummary, kDocTitlesList, itsDocInfo.GlobalDetails != 0 ? 55 : 54);

  // Zoom: the preset equal to the zoom is checked, else the typed zoom.
  const double zoom = itsPanes.canvas != nullptr ? view->GetZoom(itsPanes.canvas) : 100;
  // Each preset is unchecked explicitly because an untouched command would keep the mark of the
  // last update, and two zooms could then show as checked. The loop needs the preset commands to
  // be numbered without gaps.
  for (int32_t c = kDocCmdZoomPresetFirst; c <= kDocCmdZoomPresetLast; ++c) {
    states->Enable(c);
    states->Check(c, false);
  }
  states->Check(kDocCmdZoomTyped, true);
  if (const DocCommand preset = FindZoomPresetCommand(zoom); preset != 0) {
    states->Check(preset, true);
    states->Check(kDocCmdZoomTyped, false);
  }
  for (int32_t c = kDocCmdZoomActual; c <= kDocCmdFitSelection; ++c) states->Check(c, false);
  // The comparisons are strict: at exactly itsMinZoom there is no zooming out, and at exactly
  // itsMaxZoom no zooming in.
  if (zoom > itsMinZoom) states->Enable(kDocCmdZoomOut);
  if (zoom < itsMaxZoom) states->Enable(kDocCmdZoomIn);

  // Rulers.
  const bool rulers = itsPanes.rulers != nullptr && view->AreRulersShown(itsPanes.rulers);
  states->Title(kDocCmdRulers, kMenuTitlesList, rulers ? 28 : 27);
  // The four side commands must follow kDocCmdRulerTop in the order of the view's side numbers 0
  // to 3. A side can be switched just while the rulers are shown, but its check is set either way.
  for (int32_t side = 0; side < 4; ++side) {
    if (rulers) states->Enable(kDocCmdRulerTop + side);
    states->Check(kDocCmdRulerTop + side, itsPanes.rulers != nullptr && view->IsRulerShown(itsPanes.rulers, side));
  }

  // The delete and duplicate titles.
  if (p != nullptr) {
    // The titles follow the kind of p even when it is not editable and the commands themselves
    // stay disabled.
    const KindTitles t = TitlesOfKind(p);
    states->Title(kDocCmdDelete, kDocTitlesList, t.del);
    states->Title(kDocCmdDuplicate, kDocTitlesList, t.dup);
  } else {
    // With nothing selected, delete and duplicate stand for the current layer, which is why they
    // get titles 40 and 39 here and are enabled below when selected is 0.
    states->Title(kDocCmdDelete, kDocTitlesList, layer != nullptr ? 40 : 7);
    states->Title(kDocCmdDuplicate, kDocTitlesList, layer != nullptr ? 39 : 6);
  }

  // Layers.
  if (layer != nullptr) {
    const std::string name = LayerName(layer);
    // The lock of the layer itself is not asked here: on a locked layer in an unlocked document a
    // new layer can still be made or this one duplicated.
    if (!locked) enable({kDocCmdPlaceFile, kDocCmdLayerCommand1500, kDocCmdNewLayer, kDocCmdDuplicateLayer});
    states->Title(kDocCmdDuplicateLayer, kMenuTitlesList, 16, name);
    if (selected == 0) states->Enable(kDocCmdDuplicate);
    states->Title(kDocCmdDeleteLayer, kMenuTitlesList, 14, name);
    // At least two layers are required, so the last remaining one cannot be deleted by either
    // command.
    if (layerCount >= 2 && !locked) {
      states->Enable(kDocCmdDeleteLayer);
      if (selected == 0) states->Enable(kDocCmdDelete);
    }
    // The layer after this one is preferred as merge partner and the one before is the fallback. A
    // single layer has neither, and the merge command is then not enabled. The title joins item 9,
    // this layer's name, item 10 and the partner's name.
    XGodFather* neighbour = GetLayerAfter(layer);
    if (neighbour == nullptr) neighbour = GetLayerBefore(layer);
    if (neighbour != nullptr) {
      states->Enable(kDocCmdMergeLayerDown);
      states->Title(kDocCmdMergeLayerDown, 0, 0,
                    ResText(kMenuTitlesList, 9) + name + ResText(kMenuTitlesList, 10) + LayerName(neighbour));
    }
    if (itsPanes.layersActionPopup != nullptr) {
      xCFStringHandler popupTitle;
      // The popup's entry for the same command gets the fixed item 11 instead of the title with
      // both layer names.
      popupTitle.SetResString(kMenuTitlesList, 11);
      view->SetPopupItemTitle(itsPanes.layersActionPopup, kDocCmdMergeLayerDown, &popupTitle);
    }
  }
  if (layerCount >= 2) states->Enable(kDocCmdMergeAllLayers);

  // The primary selection.
  if (p != nullptr) states->Enable(kDocCmdCommand1302);
  if (pEditable) {
    const bool single = selected == 1;
    const bool pair = selected == 2;
    states->Enable(kDocCmdCommand1030);
    if (CanWrapSelection()) enable({kDocCmdWrapGroup, kDocCmdWrapCut, kDocCmdWrapImageGroup});
    if (CanWrapSelection2()) states->Enable(kDocCmdWrapImageMerge);
    if (p->IsContainer()) states->Enable(kDocCmdUngroup);
    if (p->IsPlacedImage()) {
      states->Enable(kDocCmdReplaceImage);
      // Reloading is offered when the image's file no longer counts as unchanged; replacing it is
      // offered regardless.
      if (auto* image = dynamic_cast<XImage*>(p); image != nullptr && !image->IsFileUnchanged())
        states->Enable(kDocCmdReloadImage);
    }
    // The group entry is enabled once at least one of its orders is possible, so it does not open
    // on commands that are all disabled.
    bool anyOrder = false;
    for (int32_t c = kCommandBringToFront; c <= kCommandSendToBack; ++c) {
      if (!p->CanChangeDrawingOrder(c)) continue;
      states->Enable(c);
      anyOrder = true;
    }
    if (anyOrder) states->Enable(kDocCmdDrawingOrderGroup);
    if (IsCurveOrBase(p)) states->Enable(kDocCmdNewCurve);
    if (IsCurveOrBase(p) || p->IsPathsCollection()) {
      enable({kDocCmdCommand1060, kDocCmdNewTextOnCurve, kDocCmdDuplicateSimple});
      // Releasing needs a single selection and uses a narrower question than HasNoDependants: just
      // the marked dependents of the element itself.
      if (single && !p->HasMarkedDependentsOfSelf()) states->Enable(kDocCmdReleaseElement);
    }
    states->Enable(kDocCmdDuplicate);
    states->Enable(kDocCmdMaskGroup);
    // Kinds 1, 2 and 3 each allow the mode of the same number, kind 4 allows modes 1 and 2, and
    // kind 0 offers nothing. The mode already set is left out: kind 4 in mode 1 enables release
    // and mode 2, while kind 4 in mode 0 enables modes 1 and 2 without release.
    if (const int32_t m = p->GetMaskKind(); m != 0) {
      const int32_t mode = p->GetClippingMaskMode();
      if (mode != 0) states->Enable(kDocCmdMaskRelease);
      if ((m == 1 || m == 4) && mode != 1) states->Enable(kDocCmdMaskMode1);
      if ((m == 2 || m == 4) && mode != 2) states->Enable(kDocCmdMaskMode2);
      if (m == 3 && mode != 3) states->Enable(kDocCmdMaskMode3);
    }
    if (IsCurveOrBase(p) || p->IsText()) states->Enable(kDocCmdCompoundFromSelection);
    // A directive that is the same element as the ancestor does not count as one of its own, so
    // there is nothing to drop.
    if (p->itsDirective != nullptr && p->itsDirective != p->itsAncestor)
      enable({kDocCmdCommand1103, kDocCmdDropDirective});
    if (single) {
      // A container is judged by CanRemoveElement and gets no Cut; other elements must have no
      // dependants. With two or more elements selected none of delete, cut and clear is enabled
      // here.
      if (p->IsContainer()) {
        if (CanRemoveElement(p)) enable({kDocCmdDelete, kDocCmdClear});
      } else if (IsPrimaryFree(p)) {
        enable({kDocCmdDelete, kDocCmdCut, kDocCmdClear});
      }
    }
    // Swapping needs two different ancestors; with the same one in both places it would change
    // nothing.
    if (p->itsAncestor2 != nullptr && p->itsAncestor2 != p->itsAncestor) states->Enable(kDocCmdSwapAncestors);
    if (IsPathKind(p)) {
      for (int32_t c = kDocCmdStackingFirst; c <= kDocCmdStackingLast; ++c) {
        if (!CanStackAmongSiblings(c)) continue;
        states->Enable(c);
        states->Enable(kDocCmdStackingGroup);
      }
    }
    // S is never offered as the ancestor it already is. With a second ancestor on p the pair can
    // replace it; without one it can set a directive, so those two exclude each other. Hanging
    // from s is separate: p at depth 2 with no second ancestor, and s not its ancestor, gets both
    // that and the directive.
    if (pair && IsLinkPartnerOf(p, s)) {
      if (p->GetAncestorDepth() >= 2 && s != p->itsAncestor && s != p->itsAncestor2)
        states->Enable(kDocCmdHangFromSecond);
      if (p->itsAncestor2 != nullptr && s != p->itsAncestor2 && s != p->itsAncestor)
        enable({kDocCmdCommand1102, kDocCmdSetSecondAncestor});
      if (p->itsAncestor2 == nullptr && s != p->itsAncestor) enable({kDocCmdCommand1103, kDocCmdSetDirective});
    }
    if (pair && CanJoin(p, s)) {
      states->Enable(kDocCmdJoinGroup);
      for (int32_t c = kDocCmdJoinFirst; c <= kDocCmdJoinLast; ++c) states->Enable(c);
    }
  } else if (p == nullptr && layerUsable) {
    // With nothing selected the wrap commands depend on the layer alone and CanWrapSelection is
    // not asked. A selection that is not editable reaches neither branch.
    enable({kDocCmdCommand1030, kDocCmdWrapGroup, kDocCmdWrapCut, kDocCmdWrapImageGroup, kDocCmdWrapImageMerge});
  }

  // The page-size pane's button and command title.
  if (itsPanes.pageSizePane != nullptr && view->IsPageSizePaneShown(itsPanes.pageSizePane))
    states->Title(kDocCmdShowPageSizePane, kHelpTextsList, 44);
  else
    states->Title(kDocCmdShowPageSizePane, kHelpTextsList, 43);
}

// Repeats many of the conditions of DecideMenuStatesNow for the buttons, so a rule changed there
// has to be changed here too, or a button and its menu command will disagree.
void XDoc::UpdateButtonBar(bool active) {
  DocViewSide* view = GetDocViewSide();
  const bool locked = SyncLockState();
  XElement* const p = GetFirstSelected();
  XElement* const s = GetSelectedAt(1);
  XGodFather* const layer = itsCurrentLayer;
  const int32_t selected = itsSelection != nullptr ? itsSelection->GetCount() : 0;
  const int32_t layerCount = itsLayers != nullptr ? itsLayers->GetCount() : 0;
  const bool layerUsable = layer != nullptr && !layer->IsLayerLocked() && !locked;
  // Deliberately weaker than layerUsable: the document's lock counts, the layer's own lock does
  // not.
  const bool layerUnlocked = layer != nullptr && !locked;
  const bool pEditable =
      p != nullptr && !p->IsInsideArtwork() && !p->IsInsidePathsCollection() && !p->IsLayerLocked() && !locked;
  // The editable test stands first because it guards the calls through p. The single selection
  // matches the condition for the menu's Delete.
  const bool pDeletable =
      pEditable && selected == 1 && (p->IsContainer() ? CanRemoveElement(p) : IsPrimaryFree(p));
  const bool pair = selected == 2 && pEditable && IsLinkPartnerOf(p, s);

  for (int32_t i = 0; i < kBarButtonCount; ++i) {
    XIconTextButton* button = itsPanes.barButtons[i];
    if (button == nullptr) continue;
    // The marks are collected first and applied together by RestoreEnabled at the end. All start
    // as false, so in an inactive document each button ends up disabled by the early continue.
    view->SetSavedEnabled(button, false);
    if (!active) continue;
    // Buttons and kBarButtonCommands run in parallel by index, and since a command can occur
    // twice, the index tells the two apart. Moving entries across 16 changes their rules.
    const bool pathPair = i >= 16;  // the second 1003 and 1004 stand for paths
    bool enabled = false;
    switch (kBarButtonCommands[i]) {
      case kDocCmdShowPageSizePane:
        enabled = true;
        break;
      case kDocCmdSave:
      case kDocCmdNewLayer:
        enabled = layerUnlocked;
        break;
      case kDocCmdExport:
        enabled = HasLayerMatching(false);
        break;
      case kDocCmdNewBase:
      case kDocCmdPlaceImage:
      case kDocCmdNewTextObject:
      case kDocCmdNewLineSet:
      case kDocCmdNewRefractionFont:
      case kDocCmdNewScreenObject:
        enabled = layerUsable;
        break;
      case kDocCmdWrapGroup:
      case kDocCmdWrapCut:
        // An empty selection falls back to the layer, as in the menu; otherwise the selection
        // itself must be fit for wrapping.
        enabled = p == nullptr ? layerUsable : pEditable && CanWrapSelection();
        break;
      case kDocCmdNewCurve:
      case kDocCmdNewTextOnCurve:
        enabled = pEditable && IsCurveOrBase(p);
        break;
      case kDocCmdDuplicate:
        enabled = pathPair ? pEditable && IsPathKind(p) : (p == nullptr ? layerUnlocked : pEditable);
        break;
      case kDocCmdDelete:
        // The path button needs a deletable path. The general one deletes the layer when nothing
        // is selected: with one layer it is disabled, with two in an unlocked document it is
        // enabled.
        enabled = pathPair ? pDeletable && IsPathKind(p)
                           : (p == nullptr ? layerUnlocked && layerCount >= 2 : pDeletable);
        break;
      case kDocCmdDropDirective:
        enabled = pEditable && p->itsDirective != nullptr && p->itsDirective != p->itsAncestor;
        break;
      case kDocCmdHangFromSecond:
        enabled = pair && p->GetAncestorDepth() >= 2 && s != p->itsAncestor && s != p->itsAncestor2;
        break;
      case kDocCmdSetSecondAncestor:
        enabled = pair && p->itsAncestor2 != nullptr && s != p->itsAncestor && s != p->itsAncestor2;
        break;
      case kDocCmdSetDirective:
        enabled = pair && p->itsAncestor2 == nullptr && s != p->itsAncestor;
        break;
      default:
        break;
    }
    if (enabled) view->SetSavedEnabled(button, true);
  }

  // The look of the page-size pane's button.
  if (XIconTextButton* button = itsPanes.barButtons[0]) {
    XDocSizeDPane* pane = itsPanes.pageSizePane;
    const bool shown = pane != nullptr && view->IsPageSizePaneShown(pane);
    view->SetValue(button, shown ? 1 : 0);
    // Three help texts: 46 while the pane is shown, 45 when it exists but is hidden, 42 when there
    // is no pane.
    view->SetHelpTextFromResource(button, kHelpTextsList, shown ? 46 : pane != nullptr ? 45 : 42);
  }
  if (itsPanes.pageSizePane != nullptr)
    view->SetPageSizeReadOnly(itsPanes.pageSizePane, layer != nullptr && locked);

  // Each button applies its mark: one whose state did not change is not
  // redrawn.
  for (XIconTextButton* button : itsPanes.barButtons)
    if (button != nullptr) view->RestoreEnabled(button);
}

void XDoc::UpdateToolButtons(bool active) {
  DocViewSide* view = GetDocViewSide();
  const bool locked = SyncLockState();
  XGodFather* const layer = itsCurrentLayer;
  const bool layerUsable = layer != nullptr && !layer->IsLayerLocked() && !locked;
  const bool layerUnlocked = layer != nullptr && !locked;
  XIconTextButton* current = nullptr;
  bool highlight = false;
  for (int32_t i = 0; i < kToolButtonCount; ++i) {
    const XGCanvasTool tool = kToolButtonOrder[i];
    XIconTextButton* button = itsPanes.toolButtons[i];
    // Noted before the null test below, so a current tool without a button still leads to the
    // highlight call, with null. If the tool is not in the order table at all, the highlight is
    // left as it was.
    if (tool == itsTool) {
      current = button;
      highlight = true;
    }
    if (button == nullptr) continue;
    bool enabled = false;
    if (active) {
      // Three levels: zoom, measure and hand work without a layer; select and tool 5 need a layer
      // but accept one that is locked itself; the remaining tools need a layer that is not locked.
      if (tool == kToolZoom || tool == kToolMeasure || tool == kToolHand)
        enabled = true;
      else if (tool == kToolSelect || tool == 5)
        enabled = layerUnlocked;
      else
        enabled = layerUsable;
    }
    view->SetEnabled(button, enabled);
  }
  if (highlight) HighlightToolButton(current);
}

void XDoc::UpdateZoomControls(bool active) {
  DocViewSide* view = GetDocViewSide();
  const double zoom = itsPanes.canvas != nullptr ? view->GetZoom(itsPanes.canvas) : 100;
  double w = 0, h = 0;
  xBoundsRect selectionRect{1, 1, -1, -1};
  const bool hasBounds = GetBoundsSize(&w, &h, nullptr);
  const bool hasSelection =
      itsPanes.canvas != nullptr && view->GetSelectedElementRect(itsPanes.canvas, &selectionRect);
  if (itsPanes.zoomOutButton != nullptr) view->SetEnabled(itsPanes.zoomOutButton, active && zoom > itsMinZoom);
  if (itsPanes.zoomInButton != nullptr) view->SetEnabled(itsPanes.zoomInButton, active && zoom < itsMaxZoom);
  if (itsPanes.zoomField != nullptr) view->SetFieldEnabled(itsPanes.zoomField, active);
  if (itsPanes.zoomPopup != nullptr) view->SetPopupEnabled(itsPanes.zoomPopup, active);
  // The entries follow the order of fitButtons: index 3 needs bounds and index 4 a selection
  // rectangle, the first three just an active document.
  const bool fitEnabled[kFitButtonCount] = {active, active, active, active && hasBounds, active && hasSelection};
  for (int32_t i = 0; i < kFitButtonCount; ++i)
    if (itsPanes.fitButtons[i] != nullptr) view->SetEnabled(itsPanes.fitButtons[i], fitEnabled[i]);
  if (XIconTextButton* preview = itsPanes.previewButton) {
    const bool shown = active && itsPreviewWindow != nullptr && itsPreviewWindow->IsVisible();
    // The button needs an existing preview window, not a visible one; its value and help text tell
    // whether the window is showing.
    view->SetEnabled(preview, active && itsPreviewWindow != nullptr);
    view->SetValue(preview, shown ? 1 : 0);
    view->SetHelpTextFromResource(preview, kHelpTextsList, shown ? 48 : 47);
  }
  for (XIconTextButton* fit : itsPanes.fitButtons)
    if (fit != nullptr) view->SetValue(fit, 0);
}

void XDoc::UpdateSwatchActionMenu() {
  SwatchCommandMenu* menu = itsActionsPopup;
  if (menu == nullptr) return;
  const bool locked = SyncLockState();
  const bool layerUnlocked = itsCurrentLayer != nullptr && !locked;
  const bool exported = HasLayerMatching(true);
  XElement* const p = GetFirstSelected();
  // Both find commands start disabled and are enabled further down once a user of the swatch is
  // found, so the early return without a selected swatch leaves them off.
  menu->EnableMenuCommand(kDocCmdFindFirstUser, false);
  menu->EnableMenuCommand(kDocCmdFindNextUser, false);
  menu->EnableMenuCommand(kDocCmdRemoveUnusedSwatches,
                          layerUnlocked && GetSwatchCount() > 0);
  for (int32_t c : {kDocCmdAddUsedPaints, kDocCmdAddUsedSpots, kDocCmdAddUsedGradients})
    menu->EnableMenuCommand(c, exported && layerUnlocked);
  menu->EnableMenuCommand(kDocCmdNewSwatch, layerUnlocked);
  // 614 while there are swatches and the colour mixer exists.
  UpdateClosestSwatchButton();
  xGradient_or_xColor* w = itsSelectedSwatch;
  if (w == nullptr) {
    // Relies on the swatch commands from copy to process conversion being numbered without gaps.
    // The return leaves the item titles as they were.
    for (int32_t c = kDocCmdCopySwatch; c <= kDocCmdSwatchToProcess; ++c) menu->EnableMenuCommand(c, false);
    return;
  }
  menu->EnableMenuCommand(kDocCmdCopySwatch, layerUnlocked);
  menu->EnableMenuCommand(kDocCmdDeleteSwatch, layerUnlocked);
  // A process colour can become a spot colour and a spot colour a process colour. A spot colour
  // with a tint other than 1.0 can also become a new spot: tint 0.5 enables both, tint 1.0 just
  // the process conversion. Anything that is not a colour gets neither.
  bool toSpot = false, toProcess = false;
  if (w->IsColor() && layerUnlocked) {
    if (w->IsProcessColor()) {
      toSpot = true;
    } else if (w->IsSpotColor()) {
      toProcess = true;
      xColorObj colour;
      w->CopyColorTo(&colour);
      toSpot = colour.itsTint != 1.0;
    }
  }
  menu->EnableMenuCommand(kDocCmdSwatchToSpot, toSpot);
  menu->EnableMenuCommand(kDocCmdSwatchToProcess, toProcess);
  if (exported) {
    // Finding the first user is pointless when it is the primary selection and the search passing
    // that element finds no other, so the command stays disabled then. If another is found, it is
    // enabled even with the first user selected.
    XElement* first = IsSwatchUsed(w, nullptr, 1, 1);
    if (first != nullptr && (first != p || IsSwatchUsed(w, first, 1, 1) != nullptr))
      menu->EnableMenuCommand(kDocCmdFindFirstUser, true);
    if (p != nullptr && IsSwatchUsed(w, p, 1, 1) != nullptr) menu->EnableMenuCommand(kDocCmdFindNextUser, true);
  }
  xCFStringHandler name;
  w->GetName(&name);
  // A nameless swatch takes the plain titles 18 and 20; a named one takes 19 and 21 with the name
  // appended.
  if (name.IsEmpty()) {
    menu->SetMenuItemTitleFromResource(kDocCmdCopySwatch, kMenuTitlesList, 18);
    menu->SetMenuItemTitleFromResource(kDocCmdDeleteSwatch, kMenuTitlesList, 20);
  } else {
    for (auto [command, item] : {std::pair{kDocCmdCopySwatch, 19}, std::pair{kDocCmdDeleteSwatch, 21}}) {
      xCFStringHandler t;
      t.SetResString(kMenuTitlesList, item);
      t.Append(&name);
      menu->SetMenuItemTitle(command, &t);
    }
  }
}
