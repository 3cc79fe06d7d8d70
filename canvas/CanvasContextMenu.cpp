// The canvas's contextual menu: the commands that fit the selection,
// enabled by what the document allows, popped up at the click.
#include <vector>

#include "canvas/Canvas.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Element.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Bartender.h"
#include "framework/EventModifiers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "elements/ElementWalks.h"
#include "widgets/PopupPanes.h"

namespace {

// The ancestor items titled by resource texts (undo-name list items).
constexpr int32_t kAncestorTitleList = 2022;
constexpr int32_t kSetAncestorTitle = 14;
constexpr int32_t kSetDirectiveTitle = 15;

// Both vectors grow together, so index i names one entry in each. Entries start disabled, and
// enabling is a second step once the whole list stands.
struct MenuBuild {
  std::vector<int32_t> commands;  // 0 a separator
  std::vector<bool> enabled;
  bool Has(int32_t c) const {
    for (int32_t x : commands)
      if (x == c) return true;
    return false;
  }
  // A command goes in only when a menu-bar item carries a title for it.
  bool Add(int32_t c) {
    // An empty title, or no bartender at all, leaves the list unchanged and returns false, which
    // lets callers decide whether a separator is due.
    xCFStringHandler title;
    if (gBartender != nullptr) gBartender->GetCommandTitle(c, &title);
    if (title.IsEmpty()) return false;
    commands.push_back(c);
    enabled.push_back(false);
    return true;
  }
  // Skips the title check: 1203 and 1204 take their titles from the resource list when the menu is
  // filled.
  void AddTitled(int32_t c) {
    commands.push_back(c);
    enabled.push_back(false);
  }
  void Separator() {
    commands.push_back(0);
    enabled.push_back(false);
  }
  // A command that was not added is passed over silently, so callers can enable by rule without
  // asking what the list holds.
  void Enable(int32_t c, bool on) {
    for (size_t i = 0; i < commands.size(); ++i)
      if (commands[i] == c) enabled[i] = on;
  }
};

bool InsideLocked(const XElement* e) {
  return e->IsInsideArtwork() || e->IsInsidePathsCollection() || e->IsLayerLocked();
}

}  // namespace

// Works in two passes: the first selected element p decides which commands are listed, then the
// document's state decides which are enabled. On refusal the count is 0 and the arrays are
// untouched.
bool XGPane::BuildContextMenu(bool option, int32_t* commands, bool* enabled, int32_t capacity, int32_t* count) {
  *count = 0;
  if (itsDocument == nullptr || !IsActive() || !IsEnabled()) return false;
  XDoc* doc = itsDocument;
  doc->UpdateMenus();
  const bool fileLocked = doc->SyncLockState();
  XElement* p = doc->GetFirstSelected();
  XElement* s = doc->GetSelectedAt(1);
  const bool canCreate = doc->itsLayers != nullptr && doc->itsCurrentLayer != nullptr &&
                         !doc->itsCurrentLayer->IsLayerLocked() && !fileLocked;
  MenuBuild m;
  // Reads p without a null check, so it may be called only from branches where p exists.
  auto ancestorItems = [&] {
    m.Add(1101);
    if (p->itsAncestor2 == nullptr) {
      m.AddTitled(1203);
      m.AddTitled(1204);
    } else {
      m.Add(1201);
      m.Add(1104);
    }
    m.Separator();
  };
  auto editItems = [&](int32_t a, int32_t b) {
    m.Add(a);
    m.Add(b);
    m.Separator();
    m.Add(18);
    m.Add(19);
    m.Add(20);
    m.Separator();
  };
  if (p == nullptr) {
    m.Add(1001);
    if (GetCanvasSettings().offerCommand1070) m.Add(1070);
    m.Add(1801);
    m.Add(1802);
    m.Add(1803);
    m.Separator();
  } else if (p->IsCurveOrBase() || p->IsPathsCollection()) {
    const bool added1002 = p->IsCurveOrBase() && m.Add(1002);
    // Add(1069) must stand first in the condition: after added1002 the || would skip the call, and
    // 1069 would be missing whenever 1002 was listed.
    if (m.Add(1069) || added1002) m.Separator();
    if (option)
      editItems(1005, 1006);
    else
      editItems(1004, 1003);
    if (p->IsCurve()) ancestorItems();
  } else if (p->IsTextOnCurve()) {
    editItems(1004, 1003);
    ancestorItems();
  } else if (p->IsTextObject() || p->GetLineSetMode() != 0 || p->IsRefractionFont() || p->IsScreenObject()) {
    editItems(1004, 1003);
  }
  // Narrower than the branches above: a paths collection gets editing items but no ordering items.
  const bool orderKinds = p != nullptr && (p->IsCurveOrBase() || p->IsTextObject() || p->IsTextOnCurve() ||
                                           p->GetLineSetMode() != 0 || p->IsRefractionFont() || p->IsScreenObject());
  if (orderKinds) {
    for (int32_t c : {1401, 1402, 1403, 1404}) m.Add(c);
    m.Separator();
  }
  // Both results are stored before the test so that neither Add is short-circuited away.
  const bool a4101 = m.Add(4101);
  const bool a4102 = m.Add(4102);
  if (a4102 || a4101) m.Separator();
  const bool a4104 = m.Add(4104);
  const bool a4105 = m.Add(4105);
  const bool a4106 = m.Add(4106);
  if (a4106 || a4104 || a4105) m.Separator();
  m.Add(4201);
  m.Add(4103);
  {
    // The title is looked up ahead of Add because the separator has to precede 4107; without a
    // title the menu would end in a stray separator.
    xCFStringHandler title;
    if (gBartender != nullptr) gBartender->GetCommandTitle(4107, &title);
    if (!title.IsEmpty()) {
      m.Separator();
      m.Add(4107);
    }
  }

  if (p == nullptr) {
    for (int32_t c : {1001, 1070, 1801, 1802, 1803}) m.Enable(c, canCreate);
  } else {
    // 19 and 20 are settled outside the lock test: a locked p can still have 19, and 20 depends on
    // the current layer rather than on p's.
    m.Enable(19, !p->IsContainer());
    m.Enable(20, canCreate && doc->CanPaste(1));
    if (InsideLocked(p) || fileLocked) {
      // Every editing item stays disabled.
    } else {
      m.Enable(1002, true);
      m.Enable(1069, true);
      if (doc->IsPairSelection() && s != nullptr && !InsideLocked(s) && s->IsCurveOrBase()) {
        // The commands that pair p with s stay disabled when p already depends on s or s is
        // already one of its ancestors.
        const bool depends = p->DependsOn(s);
        m.Enable(1101, p->GetAncestorDepth() > 1 && !depends && s != p->itsAncestor && s != p->itsAncestor2);
        if (p->itsAncestor2 == nullptr)
          m.Enable(1203, !depends && s != p->itsAncestor);
        else
          m.Enable(1201, !depends && s != p->itsAncestor && s != p->itsAncestor2);
      }
      m.Enable(1204, p->itsDirective != nullptr && p->itsDirective != p->itsAncestor);
      m.Enable(1104, p->itsAncestor2 != nullptr && p->itsAncestor2 != p->itsAncestor);
      m.Enable(1004, true);
      m.Enable(1005, true);
      const bool single = doc->IsSingleSelection();
      bool derived = false;
      // The walk also visits p and indirect dependants; only another element whose itsAncestor is
      // p itself counts as derived.
      p->ForEachDependantThenSelf([&](XElement* e) {
        if (e != p && e->itsAncestor == p) derived = true;
      });
      const bool free = single && !derived && !p->HasMarkedDependents();
      m.Enable(18, free);
      m.Enable(1003, free);
      // Looser than 18 and 1003: elements derived from p do not disable 1006.
      m.Enable(1006, single && !p->HasMarkedDependentsOfSelf());
    }
    for (int32_t c : {1401, 1402, 1403, 1404}) m.Enable(c, orderKinds && p->CanChangeDrawingOrder(c));
  }
  m.Enable(4102, doc->HasLayerMatching(true));
  m.Enable(4101, doc->HasLayerMatching(false));
  for (int32_t c : {4104, 4105, 4106, 4201, 4103, 4107}) m.Enable(c, true);

  // A list longer than the capacity is cut at its end, and count reports only what was written.
  const int32_t n = std::min<int32_t>(capacity, static_cast<int32_t>(m.commands.size()));
  for (int32_t i = 0; i < n; ++i) {
    commands[i] = m.commands[i];
    enabled[i] = m.enabled[i];
  }
  *count = n;
  return true;
}

void XGPane::DoContextClick(const IntPoint& panePoint, const EventModifiers& modifiers) {
  XContextualPopupPane* popup = itsContextualPopup;
  if (popup == nullptr || itsDocument == nullptr || !IsActive() || !IsEnabled()) return;
  popup->Hide();
  CPopupMenu* menu = popup->GetMenu();
  if (menu == nullptr) return;
  menu->RemoveItemsFrom(1, -1);
  if (menu->GetMacMenu() == nullptr) return;
  // 96 leaves ample room: the longest list, for a curve, has 30 entries with separators (14 from
  // its own branch, 5 for ordering, 11 common to every selection).
  int32_t commands[96];
  bool enabled[96];
  int32_t count = 0;
  if (!BuildContextMenu(modifiers.option != 0, commands, enabled, 96, &count)) return;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t c = commands[i];
    if (c == 0) {
      menu->AppendSeparator(9999);
      continue;
    }
    xCFStringHandler title;
    if (c == 1203 || c == 1204)
      LookUpResString(kAncestorTitleList, c == 1203 ? kSetAncestorTitle : kSetDirectiveTitle, &title);
    else if (gBartender != nullptr)
      gBartender->GetCommandTitle(c, &title);
    menu->InsertItem(c, &title, 9999, 0, nullptr);
  }
  // Enabling goes by command number, so it waits until the items are in the menu; separators have
  // no command and are skipped.
  for (int32_t i = 0; i < count; ++i)
    if (commands[i] != 0) popup->EnableMenuCommand(commands[i], enabled[i]);
  IntPoint at = panePoint;
  popup->MoveTo(at.h, at.v, false);
  popup->Show();
  popup->DoClick(at, &modifiers);
  if (gCommandTarget != popup && IsActive()) popup->BecomeTarget();
}
