// The inspector's command table: what each command of its controls (and of
// other windows through gElementInspector) does, and the updating of its
// pop-up menu.
#include <initializer_list>

#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/SwatchWidgets.h"
#include "document/Doc.h"
#include "element_kinds/TextCommon.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "elements/ElementKinds.h"
#include "framework/PopupMenu.h"
#include "inspector/ElemDialoging.h"
#include "inspector/InspectorCommands.h"
#include "inspector/SetkaList.h"
#include "widgets/ArrowPopupPane.h"

namespace {

// The pop-up menu's texts: 2405/3 "always show" and 2405/4 "hide while one".
constexpr int32_t kMenuTexts = 2405;
constexpr int32_t kAutoHideOffTitle = 3;
constexpr int32_t kAutoHideOnTitle = 4;

// Both ends are inclusive, so a single command is written as a range with equal ends, such as
// {403, 403}.
struct Range {
  CommandNumber first, last;
};
// Commands committed once the window gives back its pending entry.
constexpr Range kApplyTypeCommands[] = {
    {403, 403},   {410, 411},   {413, 415},   {418, 419},   {431, 431},   {442, 442},   {463, 463},
    {474, 474},   {521, 526},   {528, 533},   {558, 558},   {560, 560},   {901, 907},   {950, 955},
    {972, 972},   {975, 975},   {7200, 7201}, {7210, 7214}, {7220, 7224}, {7230, 7232}, {7240, 7242},
    {9500, 9500}, {9600, 9600}, {10509, 10509}, {40101, 40101},
};

}  // namespace

// Translates a kind command into the element's kind code, with 0 for a number that has none. The
// first block is a plain offset (2005 gives 5), the switch holds the irregular ones (2101 gives
// 102 but 2102 gives 101), and the last two blocks are offsets again: 2163 gives 3203 and 2172
// gives 1101.
int32_t XElemDialoging::KindOfCommand(CommandNumber command) {
  if (command >= 2001 && command <= 2022) return command - 2000;
  switch (command) {
    case 2099: return 99;
    case 2101: return 102;
    case 2102: return 101;
    case 2103: return 903;
    case 2104: return 103;
    case 2105: return 904;
    case 2106: return 950;
    case 2151: return 3001;
    case 2152: return 3002;
    case 2153: return 3010;
    case 2154: return 3011;
    case 2156: return 3101;
    default: break;
  }
  if (command >= 2161 && command <= 2166) return 3201 + (command - 2161);
  if (command >= 2171 && command <= 2174) return 1100 + (command - 2171);
  return 0;
}

// A linear scan with both ends counted: 411 and 413 match, while 412 falls between two ranges and
// does not.
bool XElemDialoging::IsApplyTypeCommand(CommandNumber command) const {
  for (const Range& r : kApplyTypeCommands)
    if (command >= r.first && command <= r.last) return true;
  return false;
}

// True means the command was handled, even if nothing changed; false lets DoCommand offer it to
// the next handler.
bool XElemDialoging::DoKindCommand(CommandNumber command) {
  using namespace inspector_commands;
  if (command < kFirstKindCommand || command > kLastKindCommand) return false;
  const int32_t kind = KindOfCommand(command);
  // A number without a kind, a missing working copy or the kind already shown ends here as
  // handled, so none of them causes a commit.
  if (kind == 0 || itsWorkingCopy == nullptr || kind == gInspectedKind) return true;
  // The point index belonged to the former path; -1 means that no point is selected.
  itsCurrentPathPoint = -1;
  gInspectedKind = kind;
  itsWorkingCopy->SetKindCode(kind);
  // A custom base path keeps the shape the element had: its outline becomes
  // the editable path.
  if (kind == kKindBasePath) {
    auto* base = dynamic_cast<XBase*>(itsWorkingCopy);
    const SplinePoints* outline = itsWorkingCopy->FindNextPathOfCategory(2, nullptr, nullptr);
    if (base != nullptr && outline != nullptr) base->SetBasePathFromSplinePoints(outline, 1, 0, nullptr);
  }
  // The tabs are brought up to date before the commit, because ApplyChanges starts by collecting
  // their values into the working copy. Fields still showing the former kind would be written back
  // over the new one.
  ApplyTabChange();
  ShowCurrentSetka();
  ArrangeTabs();
  ShowSetkaTabs();
  ApplyChanges(kInspectorApplyAfterKindChange);
  return true;
}

// Rebuilds a text's glyph lines, then previews or commits. On an element that is not a text the
// command counts as handled and does nothing.
bool XElemDialoging::DoTextCommand(CommandNumber command) {
  using namespace inspector_commands;
  if (command < kTextGlyphsCommit || command > kTextGlyphsPreviewAlt) return false;
  XElement* w = itsWorkingCopy;
  if (w == nullptr || !w->IsText()) return true;
  if (auto* text = dynamic_cast<XTextCommon*>(w); text != nullptr && w->IsTextObject()) text->BuildGlyphLinesHook();
  // A text on a curve takes its baseline from the element when it is
  // recalculated (its baseline base comes with the text kinds).
  ApplyTabChange();
  ShowCurrentSetka();
  // A preview recalculates only the working copy; the commit also writes the document's element
  // and may record an undo entry.
  if (command == kTextGlyphsPreview || command == kTextGlyphsPreviewAlt)
    PreviewChanges();
  else
    ApplyChanges(kInspectorApply);
  return true;
}

bool XElemDialoging::DoMixerCommand(CommandNumber command) {
  using namespace inspector_commands;
  if (command != kEditStrokePaint && command != kEditFillPaint) return false;
  SwatchMixers* mixers = GetSwatchMixers();
  if (itsWorkingCopy == nullptr || mixers == nullptr) return true;
  xPaintStyleObject style;
  itsWorkingCopy->GetEffectivePaintStyle(&style);
  // The check at the top leaves only two commands, so anything but the stroke command means the
  // fill. The pointer comes from the local style and is used only while that is in scope.
  const xGradient_or_xColor* paint = command == kEditStrokePaint ? style.itsStrokePaint : style.itsFillPaint;
  // A gradient goes to the gradient mixer, a colour to the colour mixer.
  if (paint != nullptr && (paint->GetGradientPlacement() != 0 || paint->IsColor())) mixers->OpenPaintInMixer(paint);
  return true;
}

// Exact numbers come first, then the commit ranges, then the handlers in turn; the first to return
// true ends the search, and what is left goes to CDirector.
bool XElemDialoging::DoCommand(CommandNumber command, void* argument) {
  using namespace inspector_commands;
  switch (command) {
    case kInspectorApplyLive: PreviewChanges(); return true;
    case kInspectorApply:
    case kInspectorApplyFromField: ApplyChanges(command); return true;
    case kRecalcAndRefresh: RecalcAndRefresh(); return true;
    case 9601:
    case 9602:
    case 10525:
      if (auto* doc = dynamic_cast<XDoc*>(GetInspectedDocument())) doc->UpdatePaintPanels(itsInspectedElement);
      return true;
    case 10524:
      if (auto* doc = dynamic_cast<XDoc*>(GetInspectedDocument())) {
        doc->RefreshLayersList(nullptr);
        doc->UpdatePaintPanels(itsInspectedElement);
        RecalcAndRefresh();
      }
      return true;
    default: break;
  }
  if (IsApplyTypeCommand(command)) {
    // If the window refuses to give up its pending entry, nothing is committed, yet the command
    // still counts as handled.
    if (itsWorkingCopy != nullptr && CanCloseWindow()) return ApplyChanges(command) != 0;
    return true;
  }
  if (DoTabCommand(command)) return true;
  if (DoPathCommand(command)) return true;
  if (DoSetkaCommand(command)) return true;
  if (DoKindCommand(command)) return true;
  if (DoTextCommand(command)) return true;
  if (DoMixerCommand(command)) return true;
  return CDirector::DoCommand(command, argument);
}

void XElemDialoging::UpdateMenu(XMacMenu* menu, CPane* popupPane) {
  using namespace inspector_commands;
  XArrowPopupPane* popup = itsMenuPopup;
  // Another pop-up, or a menu that is not this pop-up's own, is left to the base class. The menus
  // are compared only when both exist.
  if (popup == nullptr || popupPane != popup ||
      (menu != nullptr && popup->GetMenu() != nullptr && popup->GetMenu()->GetMacMenu() != menu)) {
    CBureaucrat::UpdateMenu(menu, popupPane);
    return;
  }
  popup->UncheckAllItems();
  popup->SetMenuItemTitleFromResource(kToggleSetkaListHiding, kMenuTexts,
                                      itsAutoHideSetkaList != 0 ? kAutoHideOnTitle : kAutoHideOffTitle);
  // Without an editable working copy the three setka commands are disabled, while the auto-hide
  // title set above stays current.
  if (itsWorkingCopy == nullptr || itsWorkingCopy->IsEditLocked()) {
    for (CommandNumber c : {kAddSetka, kRemoveSetka, kExpandSetka}) popup->EnableMenuCommand(c, false);
    return;
  }
  // Removing and expanding act on the current setka and so need one; adding depends only on
  // CanTakeSetkas.
  popup->EnableMenuCommand(kRemoveSetka, itsCurrentSetka != nullptr);
  popup->EnableMenuCommand(kExpandSetka, itsCurrentSetka != nullptr);
  popup->EnableMenuCommand(kAddSetka, CanTakeSetkas());
}
