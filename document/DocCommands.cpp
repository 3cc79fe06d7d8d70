// The document's commands: each number tests its conditions and runs the
// operation that carries it out. A command whose conditions fail does
// nothing and still counts as handled (a few beep), so that a refused
// command never travels on to the application.
#include <cmath>

#include "colour/Paint.h"
#include "colour/SwatchWidgets.h"
#include "document/AppStateSettings.h"
#include "document/Clipboard.h"
#include "document/Doc.h"
#include "document/DocCanvasSide.h"
#include "document/DocColours.h"
#include "document/DocCommands.h"
#include "document/DocViewSide.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementFactory.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/EventModifiers.h"
#include "framework/Window.h"
#include "images/PlacedImage.h"

namespace {

// These numbers are items of the name list that RecordUndoForElement gets as kUndoStepNames, so
// each one must stay in step with that list, not with the command numbers.
constexpr int32_t kStepCut = 8;
constexpr int32_t kStepPaste = 10;
constexpr int32_t kStepClear = 11;
constexpr int32_t kStepDrawingOrder = 20;
constexpr int32_t kStepReloadImage = 57;
constexpr int32_t kStepNameOther = 7;

// The delete step name (and menu title) of an element by its kind.
int32_t DeleteStepItem(const XElement* e) {
  if (e->IsBase()) return 74;
  if (e->IsPlacedImage()) return 78;
  if (e->IsTextObject()) return 95;
  if (e->IsTextOnCurve()) return 98;
  // This kind is known by a mode other than 0 instead of by a test of its own; the paste code
  // below tells it the same way.
  if (e->GetLineSetMode() != 0) return 110;
  if (e->IsRefractionFont()) return 113;
  if (e->IsScreenObject()) return 120;
  if (e->IsCurve()) return 76;
  return kStepNameOther;
}

// The page set-up commands and the names of their undo steps (0: the
// command is not one of them); handled first by the pane for the second set.
struct PageSetupCommand {
  DocCommand command;
  int32_t nameItem;
  // Besides letting the pane act first, this fixes the step's name: for these entries nameItem is
  // used even when the pane reports another field as changed.
  bool paneHandlesFirst;
};
// DoCommand searches the table from the start and stops at the first match, so a command belongs
// here once. The order of the entries has no other effect.
constexpr PageSetupCommand kPageSetupCommands[] = {
    {402, 92, false},  {3001, 104, false}, {3002, 92, false}, {3003, 91, false}, {3004, 90, false},
    {3005, 89, false}, {12027, 92, false}, {3006, 88, true},  {3007, 88, true},  {3008, 89, true},
    {3009, 89, true},  {12039, 87, true}};

}  // namespace

// What every command reads once before it runs.
struct XDoc::CommandContext {
  // Taken from SyncLockState before any condition is tested; both tests below depend on it, so a
  // context must have it set before they are called.
  bool locked = false;
  XElement* p = nullptr;  // the primary selection
  XElement* s = nullptr;  // the second selected element
  XGodFather* layer = nullptr;

  // Accepts null and answers false, so callers write Editable(p) first in a condition and may then
  // read p freely in the tests after it.
  bool Editable(const XElement* e) const {
    return e != nullptr && !e->IsInsideArtwork() && !e->IsInsidePathsCollection() && !e->IsLayerLocked() && !locked;
  }
  // The counterpart for operations that put something into the current layer and need no selected
  // element. Without a current layer the answer is false.
  bool LayerUsable() const { return layer != nullptr && !layer->IsLayerLocked() && !locked; }
};

namespace {

bool IsCurveOrBase(const XElement* e) { return e != nullptr && (e->IsCurve() || e->IsBase()); }

// No element hangs from it, and none of its layer refers to it otherwise.
bool HasNoDependants(XElement* e) {
  // A missing list counts the same as an empty one, as an element need not have a list at all.
  // Cut, delete and join ask this first, because removing an element that others hang from would
  // leave those without their ancestor. The element must not be null.
  return (e->itsDependants == nullptr || e->itsDependants->IsEmpty()) && !e->HasMarkedDependents();
}

// The element can be moved among its ancestor's dependants in that
// direction (the kinds that are not moved do not count).
bool CanMoveAmongSiblings(const XElement* p, bool towardsFirst) {
  return towardsFirst ? !p->IsFirstMovableSibling() : !p->IsLastMovableSibling();
}

}  // namespace

// Reads the selection and the lock state itself, so it can be asked outside DoCommand as well.
// Only the lock is filled into the context here, as that is all Editable needs from it.
bool XDoc::CanStackAmongSiblings(DocCommand command) {
  XElement* p = GetFirstSelected();
  CommandContext c;
  c.locked = SyncLockState();
  if (p == nullptr || !c.Editable(p) || !(IsCurveOrBase(p) || p->IsTextOnCurve())) return false;
  XElement* ancestor = p->itsAncestor;
  // Without a list of dependants on the ancestor there is no order to change.
  if (ancestor == nullptr || ancestor->itsDependants == nullptr || ancestor->itsDependants->IsEmpty()) return false;
  // First and up move towards the start of the list; whatever else is passed is taken as a move
  // towards its end.
  const bool towardsFirst = command == kDocCmdStackingFirst || command == kDocCmdStackingUp;
  return CanMoveAmongSiblings(p, towardsFirst);
}

// The groups are tried in a fixed order: the canvas window's commands, tools, zoom presets, page
// set-up, export formats, and then the switch. The first group that knows the number returns, so a
// number that also stood in a later group would not get there. True means handled, including
// refused; a number goes to the base class where the window refuses it or the switch does not know
// it.
bool XDoc::DoCommand(CommandNumber command, void* argument) {
  DocWindowSide* windowSide = GetDocWindowSide();
  DocViewSide* view = GetDocViewSide();
  // Every command but the gradient edit that keeps it ends the canvas's
  // mouse tracking.
  if (command != kDocCmdEditGradientKeep && itsPanes.canvas != nullptr && windowSide != nullptr)
    windowSide->CancelTracking(itsPanes.canvas);

  CommandContext c;
  // The lock and the selection are read once for the whole command. An operation that changes the
  // selection does not change p and s, so code added after such a call must not take them for the
  // current selection.
  c.locked = SyncLockState();
  c.p = GetFirstSelected();
  c.s = GetSelectedAt(1);
  c.layer = itsCurrentLayer;
  XElement* const p = c.p;
  XElement* const s = c.s;

  // The canvas's own window, when it is the front window, takes the three
  // window commands.
  CWindow* canvasWindow = itsPanes.canvasWindow;
  // When another window is in front, the three numbers are not taken here and reach the base class
  // through the default case at the end.
  if (canvasWindow != nullptr && gDesktop != nullptr && gDesktop->GetTopWindow(false) == canvasWindow) {
    switch (command) {
      case kDocCmdClose:
        // A window that cannot do what is asked passes the command on instead of swallowing it, so
        // the base class can still answer it.
        if (!canvasWindow->IsClosable()) return CDocument::DoCommand(command, argument);
        canvasWindow->DoCloseBox();
        return true;
      case kDocCmdZoomWindow:
        // A miniaturized window is not zoomed, even if it could be otherwise.
        if (!canvasWindow->CanZoom() || canvasWindow->IsMiniaturized()) return CDocument::DoCommand(command, argument);
        canvasWindow->Zoom();
        return true;
      case kDocCmdMinimize:
        if (!canvasWindow->CanMiniaturize()) return CDocument::DoCommand(command, argument);
        // The same command brings a miniaturized window back.
        canvasWindow->SetMiniaturized(!canvasWindow->IsMiniaturized());
        return true;
      default:
        break;
    }
  }

  // A refused command that beeps.
  auto refuse = [command]() {
    // Only some numbers beep, but the answer is true either way, so the command ends here.
    if (IsBeepingCommand(command)) Beep();
    return true;
  };

  // The tools.
  if (const int32_t tool = GetToolOfCommand(command); tool != 0) {
    // Stays null when no button in the order list has this tool. The highlight is then called with
    // null, and the tool is set all the same.
    XIconTextButton* button = nullptr;
    for (int32_t i = 0; i < kToolButtonCount; ++i)
      if (kToolButtonOrder[i] == tool) button = itsPanes.toolButtons[i];
    HighlightToolButton(button);
    SetTool(tool);
    return true;
  }

  // The zoom presets.
  if (const double preset = GetZoomPresetValue(command); preset != 0) {
    // A canvas already at the preset is left alone. The zoom is called with false here, whereas
    // the fitting commands pass true together with the point that is to come to the centre.
    if (itsPanes.canvas != nullptr && view->GetZoom(itsPanes.canvas) != preset) ZoomCanvas(false, 0, 0, preset);
    return true;
  }

  // The page set-up, while the page-size pane is shown.
  for (const PageSetupCommand& entry : kPageSetupCommands) {
    if (entry.command != command) continue;
    DocPageSetupSide* pageSide = GetDocPageSetupSide();
    XDocSizeDPane* pane = itsPanes.pageSizePane;
    // With the pane hidden or absent the command still ends here, so nothing is read from fields
    // the user cannot see.
    if (pane == nullptr || pageSide == nullptr || !pageSide->IsPageSizePaneVisible(pane)) return true;
    // The second set (the size buttons, the pop-up, the colour picker) is
    // the pane's own first.
    if (entry.paneHandlesFirst) pageSide->HandleSizeCommand(pane, command);
    // Stays null unless the side gives out the pane's copy; the document's set-up is then left as
    // it is.
    const XDocSetup* setup = nullptr;
    const int32_t changed = pageSide->UpdatePageSizePopup(pane, &setup);
    // A typed value names its step after the field the pane read back as
    // changed, whichever field sent the command.
    const int32_t nameItem = !entry.paneHandlesFirst && changed != 0 ? changed : entry.nameItem;
    // For example, 3001 has the name item 104. If the pane reports 91 as changed, the step is
    // named 91; if it reports 0, it stays 104. With 3008 the name is 89 whatever the pane reports,
    // as that entry is handled by the pane first.
    if (setup != nullptr) ChangePageSetup(setup, nameItem);
    return true;
  }

  // The export accessory's formats, while the save panel is open.
  for (int32_t format = 0; format < kExportFormatCount; ++format) {
    // The position in the table is itself the format number handed on, so reordering the table
    // renumbers the formats.
    if (kExportFormats[format].command != command) continue;
    ChooseExportFormat(format, false);
    return true;
  }

  switch (command) {
    // ---- Edit.
    case kDocCmdUndo:
      Undo();
      return true;
    case kDocCmdRedo:
      Redo();
      return true;
    case kDocCmdCut:
      // Containers are left out here, although clear and delete take them by a way of their own.
      // Editable stands first because the other tests read p.
      if (c.Editable(p) && !p->IsContainer() && HasNoDependants(p)) {
        // The state that BeginChange returns has to go back to the matching EndChange. Conditions
        // are therefore tested before the change is opened, so that a refused command leaves none
        // open.
        const int32_t state = BeginChange();
        CopyCurveToClipboard();
        // The record keeps a copy of the element with its links: undoing
        // makes it again from that copy.
        RecordUndoForElement(p, kUndoElementDeleted, kUndoStepNames, kStepCut, p, p->GetIndexInAncestor(), 0, 0, 0);
        // Comes last: the clipboard copy and the undo record, with the element's index in its
        // ancestor, are both taken while the element still hangs in its place.
        DeleteElement(p);
        EndChange(2, state);
      }
      return true;
    case kDocCmdCopy: {
      // Copying tests neither the lock nor the layer, so it also works in a locked file.
      const int32_t state = BeginChange();
      CopyCurveToClipboard();
      EndChange(1, state);
      return true;
    }
    case kDocCmdPaste:
      PasteClipboardElement(c);
      return true;
    case kDocCmdClear:
    case kDocCmdDelete:
      // With an element selected the command concerns that element alone. Each refusal below
      // returns at once, so an element that may not be deleted does not lead to its layer being
      // deleted instead. The layer goes only when nothing is selected.
      if (p != nullptr) {
        if (p->IsInsideArtwork() || p->IsInsidePathsCollection() || p->IsLayerLocked() || c.locked) return true;
        // Must come before the test for dependants, which is not applied to containers here.
        if (p->IsContainer()) {
          DeleteContainer(p);
          return true;
        }
        if (!HasNoDependants(p)) return true;
        const int32_t state = BeginChange();
        // Clear names its step the same for each kind of element, item 11. Delete takes the name
        // from the kind: for a placed image DeleteStepItem gives 78, so the step reads differently
        // though the operation is the same.
        RecordUndoForElement(p, kUndoElementDeleted, kUndoStepNames,
                             command == kDocCmdClear ? kStepClear : DeleteStepItem(p), p, p->GetIndexInAncestor(), 0,
                             0, 0);
        DeleteElement(p);
        EndChange(2, state);
      } else if (c.layer != nullptr && !c.locked) {
        DeleteCurrentLayer();
      }
      return true;
    case kDocCmdClearUndo:
      ClearUndoStack();
      ClearRedoStack();
      return true;
    case kDocCmdDuplicate:
      // As with delete, the selected element goes first and the current layer is meant only when
      // nothing is selected. An element that may not be edited ends the command without touching
      // the layer.
      if (p != nullptr) {
        if (!c.Editable(p)) return true;
        if (p->IsContainer())
          DuplicateContainer(p);
        else
          DuplicateSelection(p, 1);
      } else if (c.layer != nullptr && !c.locked) {
        DuplicateLayer(c.layer, true, c.layer, true);
      }
      return true;
    case kDocCmdDuplicateSimple:
      // Unlike the command above, this one does not fall back on the layer: without a selection
      // nothing happens.
      if (c.Editable(p)) {
        if (p->IsContainer())
          DuplicateContainer(p);
        else
          DuplicateSelection(p, 0);
      }
      return true;
    case kDocCmdReleaseElement:
      if (c.LayerUsable()) ReleaseSelectedElement();
      return true;

    // ---- Swatches.
    case kDocCmdStoreMixerColor:
      StoreMixerPaintAsSwatch(kColorMixer);
      return true;
    case kDocCmdStoreMixerGradient:
      StoreMixerPaintAsSwatch(kGradientMixer);
      return true;
    // The swatch list's views (choosing the shown one collapses the pane),
    // the swatch nearest to the colour mixer's colour, and the pane's
    // collapsed state from its height. The check marks follow in the
    // mix-in.
    case kDocCmdSwatchGridView:
      SetGridView();
      return true;
    case kDocCmdSwatchListView:
      SetListView();
      return true;
    case kDocCmdClosestToMixer:
      SelectClosestToMixerColor();
      return true;
    case kDocCmdSwatchPaneHeight:
      UpdateForPaneHeight();
      return true;
    case kDocCmdCommitSwatchRename:
      CommitSwatchRename();
      return true;
    case kDocCmdNewSwatch:
    case kDocCmdCopySwatch:
    case kDocCmdDeleteSwatch:
    case kDocCmdSwatchToSpot:
    case kDocCmdSwatchToProcess:
    case kDocCmdRemoveUnusedSwatches:
    case kDocCmdAddUsedPaints:
    case kDocCmdAddUsedSpots:
    case kDocCmdFindFirstUser:
    case kDocCmdFindNextUser:
    case kDocCmdAddUsedGradients:
      // Done before the lock is tested, so the pop-up loses its check mark for a refused command
      // too.
      if (itsActionsPopup != nullptr) itsActionsPopup->UncheckMenuCommand(command);
      // A locked file's swatches stay as they are; finding users reads only.
      if (!c.locked || command == kDocCmdFindFirstUser || command == kDocCmdFindNextUser) RunSwatchCommand(command, p);
      return true;
    case kDocCmdEditGradient:
    case kDocCmdEditGradientKeep:
      // The keeping variant passes 1. It is also the one command that left the canvas's mouse
      // tracking running at the top of this function.
      if (itsPanes.canvas != nullptr)
        view->BeginGradientEdit(itsPanes.canvas, command == kDocCmdEditGradientKeep ? 1 : 0);
      return true;
    case kDocCmdNewFromTemplate:
      // The shell's new-document dialog, this window as the tab host.
      if (GetDocumentShellServices().NewDocumentBeside != nullptr) GetDocumentShellServices().NewDocumentBeside(GetWindow());
      return true;

    // ---- Files.
    case kDocCmdExport:
      PrepareExportName();
      return true;
    case kDocCmdPlaceFile:
    case kDocCmdPlaceImage:
    case kDocCmdReplaceImage:
    case kDocCmdPlacePaths:
      // The open-files sheet (requests 21 to 24) comes with the framework's
      // sheets; OpenChosenFile places the chosen file.
      return true;
    case kDocCmdPasteArtwork:
      PasteIllustratorClipboard();
      return true;
    case kDocCmdHandle12203:
      HandleCommand12203();
      return true;

    // ---- Elements.
    case kDocCmdNewBase:
      if (c.LayerUsable()) NewBaseElement();
      return true;
    case kDocCmdNewTextObject:
      if (c.LayerUsable()) NewTextObject();
      return true;
    case kDocCmdNewLineSet:
      if (c.LayerUsable()) NewLineSet();
      return true;
    case kDocCmdNewRefractionFont:
      if (c.LayerUsable()) NewRefractionFont();
      return true;
    case kDocCmdNewScreenObject:
      if (c.LayerUsable()) NewScreenObject();
      return true;
    case kDocCmdNewCurve:
      // The new curve needs a selected curve or base to start from, so here the element is tested
      // and not just the layer as in the cases above.
      if (c.Editable(p) && IsCurveOrBase(p)) NewCurveElement();
      return true;
    case kDocCmdNewTextOnCurve:
      // A paths collection itself is accepted in addition; Editable turns away only what lies
      // inside one.
      if (c.Editable(p) && (IsCurveOrBase(p) || p->IsPathsCollection())) NewTextOnCurve();
      return true;
    case kDocCmdReloadImage:
      if (c.Editable(p) && p->IsPlacedImage()) {
        const int32_t state = BeginChange();
        // Recorded before the file is read again, so that the step holds the element's parameters
        // from before the reload.
        RecordUndoForElement(p, kUndoParametersWithLinks, kUndoStepNames, kStepReloadImage, p, 0, 0, 0, 0);
        if (auto* image = dynamic_cast<XImage*>(p)) image->ReloadImageFile(false);
        MarkChangedAndInspect(p);
        RefreshElementLayer(p);
        RefreshLayersList(nullptr);
        EndChange(1, state);
      }
      return true;
    case kDocCmdCompoundFromSelection:
      if (c.Editable(p) && (IsCurveOrBase(p) || p->IsText())) NewCompoundFromSelection();
      return true;
    case kDocCmdWrapCut:
      if (c.LayerUsable()) WrapSelection(kWrapCut);
      return true;
    case kDocCmdWrapGroup:
      if (c.LayerUsable()) WrapSelection(kWrapGroup);
      return true;
    case kDocCmdWrapImageGroup:
      if (c.LayerUsable()) WrapSelection(kWrapImageGroup);
      return true;
    case kDocCmdWrapImageMerge:
      if (c.LayerUsable()) WrapSelection(kWrapImageMerge);
      return true;
    case kDocCmdUngroup:
      if (c.LayerUsable()) UngroupContainer();
      return true;
    case kDocCmdJoinFirst:
    case kDocCmdJoinFirst + 1:
    case kDocCmdJoinFirst + 2:
    case kDocCmdJoinFirst + 3:
    case kDocCmdJoinLast: {
      // A cast from null gives null, so testing a and b below also covers a missing p or s before
      // either is read.
      auto* a = dynamic_cast<XBase*>(p);
      auto* b = dynamic_cast<XBase*>(s);
      // Both have to be base paths that are still open, since a closed one has no free end to
      // join. Only the second must be without dependants; the first may have some.
      if (IsPairSelection() && a != nullptr && b != nullptr && !p->IsInsideArtwork() && !s->IsInsideArtwork() &&
          !p->IsInsidePathsCollection() && !c.locked && !s->IsInsidePathsCollection() && !s->IsLayerLocked() &&
          p->IsBasePath() && s->IsBasePath() && !a->IsBasePathClosed() && !b->IsBasePathClosed() &&
          HasNoDependants(s))
        JoinElements(p, s, command);
      return true;
    }
    case kDocCmdHangFromSecond:
      // The pair test stands first because the depth is read from p before Editable has tested it
      // for null.
      if (IsPairSelection() && p->GetAncestorDepth() >= 2 && c.Editable(p) && c.Editable(s) && IsCurveOrBase(s) &&
          !p->DependsOn(s))
        SetAncestor(p, s, true, 0);
      return true;
    case kDocCmdSwapAncestors:
      // With both ancestors the same, a swap would change nothing, so that case is refused like a
      // missing second ancestor.
      if (c.Editable(p) && p->itsAncestor2 != nullptr && p->itsAncestor2 != p->itsAncestor) {
        SwapAncestors(p, true);
        return true;
      }
      return refuse();
    case kDocCmdStackingFirst:
    case kDocCmdStackingUp:
    case kDocCmdStackingDown:
    case kDocCmdStackingLast:
      if (CanStackAmongSiblings(command)) {
        // Turns the command into a direction counted from 1, so kDocCmdStackingFirst gives 1. This
        // relies on the four numbers following one another in the order that ChangeStackingOrder
        // expects.
        ChangeStackingOrder(p, command - kDocCmdStackingFirst + 1, true);
        return true;
      }
      return refuse();
    case kDocCmdSetSecondAncestor:
      // This replaces a second ancestor that is already there and does not add a first one. The
      // new one must differ from both present ancestors, or the element would hang from the same
      // one twice or nothing would change.
      if (IsPairSelection() && IsCurveOrBase(s) && c.Editable(p) && c.Editable(s) && !p->DependsOn(s) &&
          p->itsAncestor2 != nullptr && s != p->itsAncestor2 && s != p->itsAncestor) {
        SetAncestor2(p, s, true);
        return true;
      }
      return refuse();
    case kDocCmdSetDirective:
      // Allowed only while the element has no second ancestor, the opposite of the condition in
      // the case above, so one selection cannot satisfy both commands.
      if (IsPairSelection() && c.Editable(p) && c.Editable(s) && p->itsAncestor2 == nullptr && IsCurveOrBase(s) &&
          !p->DependsOn(s))
        SetDirective(p, s, true);
      return true;
    case kDocCmdDropDirective:
      // A directive that is the element's own ancestor counts as nothing to drop.
      if (c.Editable(p) && p->itsDirective != nullptr && p->itsDirective != p->itsAncestor)
        SetDirective(p, nullptr, true);
      return true;
    case kCommandBringToFront:
    case kCommandBringForward:
    case kCommandSendBackward:
    case kCommandSendToBack:
      if (p != nullptr && p->CanChangeDrawingOrder(command) && !p->IsInsideArtwork() &&
          !p->IsInsidePathsCollection() && !p->IsLayerLocked() && !c.locked) {
        const int32_t state = BeginChange();
        // Both links are read before the order changes, because ChangeDrawingOrder may overwrite
        // them. They are needed twice: in the undo record, to put the element back, and afterwards
        // to recalculate the chain it has left.
        XElement* formerNext = p->itsNextDrawn;
        XElement* formerGroup = p->itsGroupParent;
        // The record has only plain number fields for these values, so the two pointers travel as
        // integers; null becomes a value that stands for no neighbour or no group.
        RecordUndoForElement(p, kUndoDrawingOrder, kUndoStepNames, kStepDrawingOrder, p,
                             reinterpret_cast<intptr_t>(formerNext), reinterpret_cast<intptr_t>(formerGroup),
                             p->GetClippingMaskMode(), p->GetKeyObjectMode());
        p->ChangeDrawingOrder(command);
        RecalcLinkedChain(p, formerNext, formerGroup);
        RefreshLayersList(nullptr);
        EndChange(2, state);
      }
      return true;
    case kDocCmdMaskMode1:
    case kDocCmdMaskMode2:
    case kDocCmdMaskMode3:
    case kDocCmdMaskRelease:
      // The lock and the layer are tested in full here because the container is the selected
      // element itself; one whose mask kind is 0 has no mask mode to set.
      if (!c.locked && p != nullptr && !p->IsInsideArtwork() && !p->IsInsidePathsCollection() &&
          !p->IsLayerLocked() && p->GetMaskKind() != 0) {
        // The three mode commands give 1 to 3, and what remains, the release, gives 0.
        const int32_t mode = command == kDocCmdMaskMode1   ? 1
                             : command == kDocCmdMaskMode2 ? 2
                             : command == kDocCmdMaskMode3 ? 3
                                                           : 0;
        SetContainerMask(p, p, mode, true);
      }
      return true;

    // ---- Layers.
    // A locked file refuses every layer edit (the menus and buttons offer
    // none; a command sent otherwise must not slip through).
    case kDocCmdNewLayer:
      if (!c.locked) NewLayer();
      return true;
    case kDocCmdDuplicateLayer:
      if (c.layer != nullptr && !c.locked) DuplicateLayer(c.layer, true, c.layer, true);
      return true;
    case kDocCmdDeleteLayer:
      if (!c.locked) DeleteCurrentLayer();
      return true;
    case kDocCmdMergeLayerDown:
      if (!c.locked) MergeLayerWithNeighbour();
      return true;
    case kDocCmdMergeAllLayers:
      if (!c.locked) MergeAllLayers();
      return true;
    case kDocCmdEndLayerNameEdit:
      // The layers list's name field comes with the list panes; without it
      // no name is being edited.
      return true;

    // ---- Views of the element cells and the layers list.
    case kDocCmdThumbnailType3:
    case kDocCmdThumbnailType3 + 1:
    case kDocCmdThumbnailType3 + 2:
    case kDocCmdThumbnailType2: {
      // Indexed by the distance from kDocCmdThumbnailType3: that command gives type 3, the next
      // one 0, then 1, and kDocCmdThumbnailType2 gives 2. The four numbers must therefore be
      // consecutive, or the index leaves the table.
      static constexpr int32_t kTypes[4] = {3, 0, 1, 2};
      const int32_t type = kTypes[command - kDocCmdThumbnailType3];
      // Choosing the type already shown costs no refresh.
      if (itsDocInfo.ThumbnailType != type) {
        itsDocInfo.ThumbnailType = type;
        RefreshViews();
      }
      return true;
    }
    case kDocCmdShortSummary:
      // Any value other than 0 counts as on, so a toggle always ends at exactly 0 or 1.
      itsDocInfo.LocalDetails = itsDocInfo.LocalDetails != 0 ? 0 : 1;
      RefreshViews();
      return true;
    case kDocCmdLongSummary:
      itsDocInfo.GlobalDetails = itsDocInfo.GlobalDetails != 0 ? 0 : 1;
      RefreshViews();
      return true;
    case kDocCmdCellsOrientation0:
    case kDocCmdCellsOrientation1: {
      const int32_t orientation = command == kDocCmdCellsOrientation0 ? 0 : 1;
      if (itsDocInfo.SPaneDirection != orientation) {
        itsDocInfo.SPaneDirection = orientation;
        // The alignment belongs to the direction it was chosen for, so each change of direction
        // starts again from 0. The toggle of the orientation below does the same.
        itsDocInfo.SPaneAlignment = 0;
        RefreshViews();
        RenumberAllLayers();
      }
      return true;
    }
    case kDocCmdToggleTreeNumbering:
      itsDocInfo.SPaneAlignment = itsDocInfo.SPaneAlignment != 0 ? 0 : 1;
      RefreshViews();
      // Direction and alignment both affect the numbering, so the commands that change either of
      // them renumber the layers; the summary and thumbnail commands above do not.
      RenumberAllLayers();
      return true;
    case kDocCmdToggleOrientation:
      itsDocInfo.SPaneDirection = itsDocInfo.SPaneDirection != 0 ? 0 : 1;
      itsDocInfo.SPaneAlignment = 0;
      RefreshViews();
      RenumberAllLayers();
      return true;
    // For this group the argument, if there is one, must point to an int32_t, as it is cast
    // without a test. Null stands for a distance of 0.
    case kDocCmdShowLayersList:
    case kDocCmdShowPageSizePane:
    case kDocCmdShowPreviewWindow:
    case kDocCmdCanvasInWindow:
    case kDocCmdCanvasBack:
    case kDocCmdLayoutFirst:
    case kDocCmdLayoutFirst + 1:
    case kDocCmdLayoutLayersList:
    case kDocCmdLayoutFirst + 3:
    case kDocCmdLayoutFirst + 4:
    case kDocCmdLayoutLast:
      // The window's panes move; a sizer's drag comes as the distance.
      view->DoLayoutCommand(this, command, argument != nullptr ? *static_cast<const int32_t*>(argument) : 0);
      return true;

    // ---- Canvas switches.
    case kDocCmdRedrawCanvas:
      RedrawCanvas();
      return true;
    case kDocCmdRecalcAll: {
      // The selection is dropped before the change is opened, so p and s from the top of the
      // function no longer describe it from here on.
      SelectNone(nullptr);
      const int32_t state = BeginChange();
      MarkAllLayersForRecalc();
      RefreshElementLayer(nullptr);
      RefreshLayersList(nullptr);
      EndChange(4, state);
      return true;
    }
    case kDocCmdNodesVisible:
      if (itsPanes.canvas != nullptr) {
        // The switch is set first, so that the redraw already sees the new state. With the preview
        // on the whole document layer is drawn again; with it off, invalidating the layers above
        // it is enough.
        ToggleCanvasSwitch(CanvasSwitch::kNodes);
        if (view->GetSwitch(itsPanes.canvas, CanvasSwitch::kPreview) != 0) {
          RedrawCanvas();
        } else if (DocCanvasSide* canvasSide = GetDocCanvasSide()) {
          canvasSide->InvalidateUpperLayers(itsPanes.canvas);
        }
      }
      return true;
    case kDocCmdShowPreview:
    case kDocCmdShowAntialias:
    case kDocCmdShowOverprint:
    case kDocCmdGridVisible:
      if (itsPanes.canvas != nullptr) {
        // The last branch stands for the grid, so a command added to these case labels without a
        // branch of its own would toggle the grid.
        ToggleCanvasSwitch(command == kDocCmdShowPreview     ? CanvasSwitch::kPreview
                           : command == kDocCmdShowAntialias ? CanvasSwitch::kAntialias
                           : command == kDocCmdShowOverprint ? CanvasSwitch::kOverprint
                                                          : CanvasSwitch::kGrid);
        RedrawCanvas();
      }
      return true;
    case kDocCmdFullRedraw:
      if (itsPanes.canvas != nullptr) {
        // Set before the redraw, which is the one meant to use it.
        view->SetFullRedrawOnce(itsPanes.canvas);
        RedrawCanvas();
      }
      return true;
    case kDocCmdSnapToGrid:
      // Changes how things are placed and not what is shown, so unlike the switches above it asks
      // for no redraw.
      if (itsPanes.canvas != nullptr) ToggleCanvasSwitch(CanvasSwitch::kSnapToGrid);
      return true;
    case kDocCmdRulers:
      if (itsPanes.rulers != nullptr) view->ShowRulers(itsPanes.rulers, !view->AreRulersShown(itsPanes.rulers));
      return true;
    case kDocCmdRulerTop:
    case kDocCmdRulerTop + 1:
    case kDocCmdRulerTop + 2:
    case kDocCmdRulerRight:
      if (itsPanes.rulers != nullptr) {
        // The side is the distance from kDocCmdRulerTop, which itself gives 0. The four commands
        // must stay consecutive for this to hold.
        const int32_t side = command - kDocCmdRulerTop;
        view->ShowRuler(itsPanes.rulers, side, !view->IsRulerShown(itsPanes.rulers, side));
      }
      return true;

    // ---- Zoom.
    case kDocCmdZoomIn:
      // A canvas that stands exactly at the maximum is refused as well, and so is a missing
      // canvas. Zooming out mirrors this with the minimum.
      if (itsPanes.canvas == nullptr || !(view->GetZoom(itsPanes.canvas) < itsMaxZoom)) return refuse();
      view->ZoomIn(itsPanes.canvas);
      return true;
    case kDocCmdZoomOut:
      if (itsPanes.canvas == nullptr || !(view->GetZoom(itsPanes.canvas) > itsMinZoom)) return refuse();
      view->ZoomOut(itsPanes.canvas);
      return true;
    case kDocCmdZoomTyped:
      if (itsPanes.canvas != nullptr) {
        // An answer of 0 means that no zoom was chosen, and the canvas stays as it is.
        const double zoom = view->RunScaleDialog(view->GetZoom(itsPanes.canvas), itsMinZoom, itsMaxZoom);
        if (zoom != 0) ZoomCanvas(false, 0, 0, zoom);
      }
      return true;
    case kDocCmdFitPage:
    case kDocCmdFitWidth:
      FitPage(command == kDocCmdFitWidth);
      return true;
    case kDocCmdFitElements:
    case kDocCmdFitSelection:
      // FitToArea uses the canvas without testing it, so the test belongs here; FitPage above
      // tests it for itself.
      if (itsPanes.canvas != nullptr) FitToArea(command == kDocCmdFitSelection);
      return true;
    case kDocCmdZoomField:
      if (itsPanes.canvas != nullptr && itsPanes.zoomField != nullptr) {
        double zoom = 0;
        // When the field's content gives no value, the canvas keeps its zoom.
        if (view->GetFieldValue(itsPanes.zoomField, &zoom)) ZoomCanvas(false, 0, 0, zoom);
      }
      return true;

    default:
      // Numbers the document enables but does not carry out, and every other
      // number, go on.
      return CDocument::DoCommand(command, argument);
  }
}

void XDoc::RedrawCanvas() {
  // Callers need not test the canvas themselves, and without a canvas side nothing is drawn.
  if (itsPanes.canvas == nullptr) return;
  if (DocCanvasSide* canvasSide = GetDocCanvasSide())
    canvasSide->InvalidateDocumentLayer(itsPanes.canvas, kCanvasKindFull, 0);
}

void XDoc::ToggleCanvasSwitch(CanvasSwitch which) {
  DocViewSide* view = GetDocViewSide();
  // The canvas is not tested here, so each caller does that first. Any value other than 0 is
  // switched to 0, and 0 to 1.
  view->SetSwitch(itsPanes.canvas, which, view->GetSwitch(itsPanes.canvas, which) != 0 ? 0 : 1);
}

void XDoc::FitPage(bool widthOnly) {
  if (itsPanes.canvas == nullptr) return;
  DocViewSide* view = GetDocViewSide();
  double w = 0, h = 0, cw = 0, ch = 0;
  view->GetFrameSize(itsPanes.canvas, &w, &h);
  view->GetCanvasSize(itsPanes.canvas, &cw, &ch);
  // The canvas sizes are divisors below; this also catches sizes that the side left at their
  // starting 0.
  if (cw <= 0 || ch <= 0 || w <= 0 || h <= 0) return;
  // Zooms are percentages cut down to whole numbers, so rounding cannot push the page over the
  // edge. A frame 700 wide and a page 900 wide give 77.7, cut to 77. If the height gives 41, the
  // smaller value, 41, is used unless only the width is to fit.
  double zoom = std::trunc(100 * w / cw);
  if (!widthOnly) zoom = std::min(zoom, std::trunc(100 * h / ch));
  // The page's centre is the document's origin. It comes to the view's
  // centre also when the zoom is already the fitting one: a page scrolled
  // out of sight is brought back.
  ZoomCanvas(true, 0, 0, zoom);
}

// Finds the size and centre of the selected element or of the document's bounds, then zooms so
// that this area fits the frame. The canvas must exist.
void XDoc::FitToArea(bool selection) {
  DocViewSide* view = GetDocViewSide();
  double width = 0, height = 0;
  double centre[2] = {0, 0};
  if (selection) {
    // Starts inside out, with the bottom and right edges below the top and left ones. If the side
    // answered true without filling it, width and height would both be -2 and the size test below
    // would end the command.
    xBoundsRect r{1, 1, -1, -1};
    if (!view->GetSelectedElementRect(itsPanes.canvas, &r)) return;
    width = r.right - r.left;
    height = r.bottom - r.top;
    centre[0] = (r.left + r.right) / 2;
    centre[1] = (r.top + r.bottom) / 2;
  } else if (!GetBoundsSize(&width, &height, centre)) {
    return;
  }
  // Both values are divisors below, so an area without width or height is not fitted.
  if (width <= 0 || height <= 0) return;
  double w = 0, h = 0;
  view->GetFrameSize(itsPanes.canvas, &w, &h);
  // The tighter direction decides. A frame of 800 by 600 and an area of 300 by 250 give 266 and
  // 240, so the zoom is 240: the area is then 720 by 600 and fits.
  const double zoom = std::min(std::trunc(100 * w / width), std::trunc(100 * h / height));
  // The order is top, left, bottom, right, so the second coordinate of the centre comes first.
  // Built from centre and size, it serves both the selection and the whole document.
  const xBoundsRect area{centre[1] - height / 2, centre[0] - width / 2, centre[1] + height / 2,
                         centre[0] + width / 2};
  // Unlike FitPage, which centres in any case, this leaves the view where it is when the zoom is
  // right and the area already in sight.
  if (zoom == view->GetZoom(itsPanes.canvas) && view->IsDocumentRectVisible(itsPanes.canvas, &area)) return;
  ZoomCanvas(true, centre[0], centre[1], zoom);
}

// The lock is not tested here: DoCommand lets only the two finding commands through in a locked
// file. The element p matters to finding the next user alone and may be null for the rest.
void XDoc::RunSwatchCommand(DocCommand command, XElement* p) {
  switch (command) {
    case kDocCmdNewSwatch:
      NewSwatchFromMixer();
      break;
    case kDocCmdCopySwatch:
      CopySelectedSwatch();
      break;
    case kDocCmdDeleteSwatch:
      DeleteSelectedSwatch();
      break;
    case kDocCmdSwatchToSpot:
      ConvertSwatchToSpot();
      break;
    case kDocCmdSwatchToProcess:
      ConvertSwatchToProcess();
      break;
    case kDocCmdRemoveUnusedSwatches:
      RemoveUnusedSwatches();
      break;
    case kDocCmdAddUsedPaints:
      // The three adding commands share one operation, told apart by its argument: 0 for paints, 1
      // for spots, 2 for gradients.
      AddUsedPaintsToSwatches(0);
      break;
    case kDocCmdAddUsedSpots:
      AddUsedPaintsToSwatches(1);
      break;
    case kDocCmdAddUsedGradients:
      AddUsedPaintsToSwatches(2);
      break;
    case kDocCmdFindFirstUser:
    case kDocCmdFindNextUser: {
      xGradient_or_xColor* swatch = itsSelectedSwatch;
      // Finding the next user needs a selected element to go on from; finding the first does not.
      if (swatch == nullptr || (command == kDocCmdFindNextUser && p == nullptr)) break;
      // Null starts the search from the beginning, while p continues it from the selected element.
      XElement* found = IsSwatchUsed(swatch, command == kDocCmdFindNextUser ? p : nullptr, 1, 1);
      if (found != nullptr) UpdateDependents(found, nullptr, swatch);
      break;
    }
    default:
      break;
  }
}

// Decides by the kind of the clipboard element what the copy will hang from, and only then opens a
// change. Each refusal returns before BeginChange, so it leaves neither an open change nor an undo
// step.
void XDoc::PasteClipboardElement(const CommandContext& c) {
  XElement* source = GetClipboardElement();
  if (source == nullptr || !c.LayerUsable()) return;
  XElement* ancestor = nullptr;
  XElement* ancestor2 = nullptr;
  if (source->IsCut() || source->IsPlacedImage() || source->IsImageGroup() || source->IsImageMerge() ||
      source->IsTextObject() || source->GetLineSetMode() != 0 || source->IsRefractionFont() ||
      source->IsScreenObject() || source->IsBase()) {
    // These kinds hang directly from the current layer, so the selection plays no part in where
    // they go.
    ancestor = c.layer;
  } else if (source->IsCurve() || source->IsTextOnCurve()) {
    // A curve or a text on a curve cannot hang from the layer: it needs the selected curve or base
    // as its ancestor, and that has to be editable.
    if (!c.Editable(c.p) || !IsCurveOrBase(c.p)) return;
    ancestor = c.p;
    // A source with two ancestors wants two again. The second selected element becomes the second
    // one if it is an editable curve or base. Otherwise the paste goes on without a second
    // ancestor only for a single selection and a source whose TypeC is not 4; in the remaining
    // cases nothing is pasted.
    if (source->itsAncestor2 != nullptr) {
      if (IsPairSelection() && c.Editable(c.s) && IsCurveOrBase(c.s))
        ancestor2 = c.s;
      else if (!(IsSingleSelection() && source->TypeC != 4))
        return;
    }
  } else {
    // Any kind not named above, such as other containers, is not pasted.
    return;
  }
  const int32_t state = BeginChange();
  XElement* copy = CreateElementOfSameClass(source);
  if (copy != nullptr) {
    // The copy gets its own ancestors from the selection; the parameters and the expanded data
    // then come from the clipboard element, which stays as it is and can be pasted again.
    copy->AttachToAncestor(ancestor, ancestor2);
    copy->CopyParametersFrom(source, 5);
    copy->CopyExpandedFrom(source);
    // The first argument is null because no element existed before this step; the new one is
    // passed as the one created, once it is filled.
    RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, kStepPaste, copy, 0, 0, 0, 0);
    MakePrimarySelection(copy, 1);
    CommitInspectorAndMarkChanged(copy);
    RefreshElementLayer(copy);
    RefreshLayersList(nullptr);
  }
  // Stands outside the test so that the change is closed even when no copy could be made.
  EndChange(1, state);
}

void XDoc::DoKeyDown(KeyEventRecord* key, EventModifiers* modifiers) {
  DocWindowSide* windowSide = GetDocWindowSide();
  if (itsPanes.canvas != nullptr && windowSide != nullptr) windowSide->CancelTracking(itsPanes.canvas);
  // Tool keys are tried before the base class sees the key; a key that picks a tool goes no
  // further.
  if (key != nullptr && HandleToolShortcut(key->firstCharacter, modifiers)) return;
  CDocument::DoKeyDown(key, modifiers);
}

bool XDoc::HandleToolShortcut(char16_t character, const EventModifiers* modifiers) {
  // With any of the four modifiers held the key is left to others. No modifiers record at all
  // counts as none held.
  if (modifiers != nullptr &&
      (modifiers->option != 0 || modifiers->shift != 0 || modifiers->command != 0 || modifiers->control != 0))
    return false;
  // Without shift a capital letter comes only from the caps lock: the same
  // key.
  if (character >= u'A' && character <= u'Z') character = static_cast<char16_t>(character - u'A' + u'a');
  for (const ToolShortcut& shortcut : kToolShortcuts) {
    if (shortcut.key != character) continue;
    // Goes through DoCommand, so a key has the same effect as the command sent from elsewhere,
    // with the button highlighted too. Its answer is not used: a key found in the table counts as
    // handled.
    DoCommand(shortcut.command, nullptr);
    return true;
  }
  return false;
}
