/*
 * Runs a pop-up button whose face shows the menu's current item, and a variant that draws nothing
 * and serves as the anchor for a contextual menu. A click opens the menu, reads the first checked
 * item back as the current one, brings the title up to date and then sends the chosen command.
 * Titles go through ApplyItemDisplayString, which may swap in a display string stored under the
 * item's number, so itsCurrentItem has to be set before the title is. The menu may be null, and
 * the menu operations then do nothing. Drawing uses the standard bezel unless a custom normal fill
 * or outer frame is on.
 */
#include "widgets/PopupPanes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ColorProfileMenu.h"
#include "framework/ImageWrappers.h"
#include "framework/MacMenu.h"
#include "framework/PopupMenu.h"
#include "platform/DrawingPrimitives.h"
#include "widgets/Appearance.h"

SPIRELLE_REGISTER_CLASS(XNoTitlePopupPane, XPane, XStringHandler)
SPIRELLE_REGISTER_CLASS(XContextualPopupPane, XNoTitlePopupPane)

namespace {

// The separator between the titles of a multiple-choice menu's checked
// items (followed by the word separator).
constexpr int32_t kTitleSeparatorList = 3002;
constexpr int32_t kTitleSeparatorItem = 11;

// The pop-up's menu follows the title's font: regular, small or mini cells.
int16_t ControlSizeOfFont(int16_t themeFont) {
  // Fonts other than the system and mini ones give 1, the small size.
  if (themeFont == host::kThemeFontSystem) return 0;
  if (themeFont == host::kThemeFontMiniSystem) return 2;
  return 1;
}

void StrokeSegment(host::GraphicsContext* c, double x0, double y0, double x1, double y1) {
  c->BeginPath();
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
  c->StrokePath();
}

void StrokeRect(host::GraphicsContext* c, const host::Rect& r) {
  c->BeginPath();
  c->AddRect(r);
  c->StrokePath();
}

host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }

}  // namespace

// A face 100 wide and 22 high at the origin gives x 8, y 2, width 71 and height 18, which leaves
// 21 units at the right for the arrows. The clamps keep a face narrower than 29 or lower than 4
// from giving negative sizes.
host::Rect PopupButtonContentBounds(const host::Rect& face) {
  // Room for the bezel at the left, the arrows' cap at the right, and the
  // bezel's edges above and below.
  return host::Rect{face.x + 8, face.y + 2, std::max(0.0, face.width - 29), std::max(0.0, face.height - 4)};
}

host::Rect PopupButtonBackgroundBounds(const host::Rect& face) {
  // The bezel's body reaches one unit below the face.
  return host::Rect{face.x, face.y - 1, face.width, face.height + 1};
}

// ---------------------------------------------------------------------------
// Construction

// The application's profile menus reach their pop-up panes through these.
void InstallColorProfileMenuPaneHooks() {
  // Each pane constructor calls this, but the hooks are set just once; a getMenu that is already
  // there is left alone.
  if (GetColorProfileMenuPaneHooks().getMenu != nullptr) return;
  ColorProfileMenuPaneHooks hooks;
  hooks.getMenu = [](CPane* pane) -> CPopupMenu* {
    // The cast gives null for a pane of another class, so the hooks ignore such panes and getMenu
    // answers null.
    auto* popup = CheckedCast<XNoTitlePopupPane>(pane);
    return popup != nullptr ? popup->GetMenu() : nullptr;
  };
  hooks.setCurrentItem = [](CPane* pane, int32_t index) {
    if (auto* popup = CheckedCast<XNoTitlePopupPane>(pane)) popup->SetCurrentItem(index);
  };
  hooks.fitWidthToMenu = [](CPane* pane) {
    if (auto* popup = CheckedCast<XNoTitlePopupPane>(pane)) popup->FitWidthToMenu();
  };
  SetColorProfileMenuPaneHooks(hooks);
}

XNoTitlePopupPane::XNoTitlePopupPane(int16_t menuId, CView* encloser, CBureaucrat* supervisor, int32_t width,
                                     int32_t height, int32_t h, int32_t v, int32_t fitMode, int32_t widthLimit,
                                     int32_t fontMode, int32_t horizontalSizing, int32_t verticalSizing)
    : XPane(encloser, supervisor, width, height, h, v, horizontalSizing, verticalSizing),
      itsFitMode(fitMode),
      itsConstructedWidth(width),
      itsWidthLimit(widthLimit) {
  // The fit at the end of this constructor measures the menu and the title font, so the menu, the
  // font and the control size must be in place before it runs.
  InstallColorProfileMenuPaneHooks();
  SetMouseSensitive(true);
  SetClickTakesTarget(true);
  try {
    itsMenu = new CPopupMenu(menuId, this, false);
  } catch (const CException&) {
    // A menu the description does not give: the pane works without one and
    // every menu operation does nothing.
    itsMenu = nullptr;
  }
  if (fontMode == 0)
    SetThemeFont(host::kThemeFontSystem);
  else if (fontMode == 2)
    SetThemeFont(host::kThemeFontMiniSystem);
  // Font modes other than 0 and 2 keep the font the pane already has, so the size is read back
  // from the pane and not taken from fontMode.
  if (itsMenu != nullptr) itsMenu->SetControlSize(ControlSizeOfFont(GetThemeFont()));
  SetWrapToWidth(1);
  FitWidthToMenu();
}

XNoTitlePopupPane::~XNoTitlePopupPane() {
  delete itsMenu;
  itsMenu = nullptr;
  if (itsDisplayStrings != nullptr) {
    // The strings belong to this pane along with the list, so they are deleted before the list
    // that holds their pointers.
    itsDisplayStrings->DeleteAll();
    delete itsDisplayStrings;
    itsDisplayStrings = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Title area, look and font

int32_t XNoTitlePopupPane::GetTitleAreaWidth() {
  return int32_t(std::trunc(PopupButtonContentBounds(GetFrameCGRect()).width));
}

void XNoTitlePopupPane::WillChangeLook() { Refresh(); }
void XNoTitlePopupPane::DidChangeLook() { Refresh(); }
int32_t XNoTitlePopupPane::GetTextWidthLimit() { return GetTitleAreaWidth(); }
void XNoTitlePopupPane::TextWillChange() { Refresh(); }
void XNoTitlePopupPane::TextDidChange() { Refresh(); }
void XNoTitlePopupPane::FontDidChange() { ApplyMenuFont(); }

// A new font changes the size of the menu's cells and so its measured width, which is why the fit
// follows the control size.
void XNoTitlePopupPane::ApplyMenuFont() {
  if (itsMenu != nullptr) itsMenu->SetControlSize(ControlSizeOfFont(GetThemeFont()));
  FitWidthToMenu();
}

// ---------------------------------------------------------------------------
// Menu operations

bool XNoTitlePopupPane::FindMenuCommand(int32_t command) {
  // Items count from 1, so index 0 means not found. Command 0 is refused before the search and
  // never matches.
  return command != 0 && itsMenu != nullptr && itsMenu->FindItemByCommand(command) != 0;
}

void XNoTitlePopupPane::SetMenuItemTitleFromResource(int32_t command, int32_t listId, int32_t item) {
  if (itsMenu != nullptr) itsMenu->SetCommandTitleFromResource(command, listId, item);
}

void XNoTitlePopupPane::SetMenuItemTitle(int32_t command, const xCFStringHandler* title) {
  if (itsMenu != nullptr) itsMenu->SetCommandTitle(command, title);
}

void XNoTitlePopupPane::SetItemTitleFromResourceAt(int32_t index, int32_t listId, int32_t item) {
  if (itsMenu != nullptr) itsMenu->SetItemTitleFromResource(index, listId, item);
}

void XNoTitlePopupPane::EnableMenuCommand(int32_t command, bool enabled) {
  if (itsMenu != nullptr) itsMenu->SetCommandEnabled(command, enabled);
}

void XNoTitlePopupPane::EnableMenuItem(int32_t index, bool enabled) {
  if (itsMenu != nullptr) itsMenu->SetItemEnabled(index, enabled);
}

void XNoTitlePopupPane::SetMenuItemImage(int32_t command, int32_t imageId) {
  if (itsMenu != nullptr) itsMenu->SetCommandImageId(command, imageId);
}

bool XNoTitlePopupPane::IsMenuCommandChecked(int32_t command) {
  return itsMenu != nullptr && itsMenu->IsCommandChecked(command);
}

// Only the menu's mark changes here; itsCurrentItem and the title on the face stay as they are.
// UncheckMenuCommand works the same way.
void XNoTitlePopupPane::CheckMenuCommand(int32_t command) {
  if (itsMenu != nullptr) itsMenu->CheckCommand(command, 0);
}

void XNoTitlePopupPane::UncheckMenuCommand(int32_t command) {
  if (itsMenu != nullptr) itsMenu->CheckCommand(command, 2);
}

// Forgets the current item as well as the marks, so GetCurrentCommand answers 0 afterwards. The
// title text is not touched.
void XNoTitlePopupPane::UncheckAllItems() {
  itsCurrentItem = 0;
  if (itsMenu != nullptr) itsMenu->UncheckAll();
}

void XNoTitlePopupPane::SelectItemByTitle(const xCFStringHandler* title) {
  if (title == nullptr || itsMenu == nullptr) return;
  SetCurrentItem(itsMenu->FindItemWithTitle(title));
}

void XNoTitlePopupPane::SelectItemByCommand(int32_t command) {
  if (itsMenu == nullptr) return;
  // A command that is not in the menu gives index 0, which clears the current choice.
  SetCurrentItem(itsMenu->FindItemByCommand(command));
}

// Makes an item current, checks it and shows its title. Index 0 means no item: the first checked
// item loses its mark and the title becomes empty. No command is sent, unlike a choice made by a
// click.
void XNoTitlePopupPane::SetCurrentItem(int32_t index) {
  if (itsMenu == nullptr) return;
  if (index == itsCurrentItem) {
    // Something may have unchecked it: check it again, the title stays.
    if (index != 0 && !itsMenu->IsItemChecked(index)) itsMenu->CheckItem(index, 0);
    return;
  }
  // Must come before ApplyItemDisplayString, which looks up the display string by itsCurrentItem.
  itsCurrentItem = index;
  xCFStringHandler title;
  if (index > 0) {
    itsMenu->CheckItem(index, 0);
    itsMenu->GetItemTitle(index, &title);
  } else if (const int32_t checked = itsMenu->GetFirstCheckedItem(1); checked != 0) {
    itsMenu->SetItemChecked(checked, false);
  }
  ApplyItemDisplayString(&title);
  if (title.IsEmpty()) Refresh();
}

void XNoTitlePopupPane::GetCurrentItemTitle(xCFStringHandler* title) {
  // With no current item the caller's string is left unchanged. The title comes from the menu,
  // even where the face shows a display string instead.
  if (title == nullptr || itsMenu == nullptr || itsCurrentItem <= 0) return;
  itsMenu->GetItemTitle(itsCurrentItem, title);
}

int32_t XNoTitlePopupPane::GetCurrentCommand() {
  if (itsMenu == nullptr || itsCurrentItem <= 0) return 0;
  return itsMenu->GetItemCommand(itsCurrentItem);
}

int32_t XNoTitlePopupPane::GetCurrentItem() { return itsCurrentItem; }

void XNoTitlePopupPane::RemoveMenuCommand(int32_t command) {
  if (itsMenu != nullptr) itsMenu->RemoveCommandItem(command);
}

// Rebuilds the title from the menu: the joined titles of all checked items in a multiple-choice
// menu, otherwise the current item's title.
void XNoTitlePopupPane::UpdateTitleFromSelection() {
  if (itsMenu == nullptr) return;
  xCFStringHandler collected;
  if (itsMenu->IsMultiCheck()) {
    for (int32_t i = 1; i <= itsMenu->CountItems(); ++i) {
      if (!itsMenu->IsItemChecked(i)) continue;
      xCFStringHandler title;
      itsMenu->GetItemTitle(i, &title);
      // Trimming comes before the test, so a title of blanks is skipped and leaves no stray
      // separator behind.
      title.Trim(false);
      if (title.IsEmpty()) continue;
      // The separator goes in front of a title, and only when something was collected before it,
      // so the text neither starts nor ends with one.
      if (!collected.IsEmpty()) {
        collected.AppendResString(kTitleSeparatorList, kTitleSeparatorItem);
        collected.AppendSpace();
      }
      collected.Append(&title);
    }
  } else if (itsCurrentItem > 0) {
    itsMenu->GetItemTitle(itsCurrentItem, &collected);
  }
  // If the current item has a display string, that is shown in place of the collected text.
  ApplyItemDisplayString(&collected);
  if (collected.IsEmpty()) Refresh();
}

// Fit mode 0 keeps the size, mode 1 fits width and height, and other modes fit the width only. The
// differences are current size minus wanted size, so a positive one shrinks the pane.
void XNoTitlePopupPane::FitWidthToMenu() {
  if (itsFitMode == 0 || itsMenu == nullptr) return;
  const host::Rect content = PopupButtonContentBounds(GetFrameCGRect());
  int32_t menuWidth = 0, menuHeight = 0;
  itsMenu->MeasurePopUp(&menuWidth, &menuHeight);
  int32_t dw = GetWidth() - menuWidth;
  const int32_t dh = itsFitMode == 1 ? int32_t(std::trunc(content.height - GetLineHeight(true))) : 0;
  // Never wider than constructed while the limit holds.
  if (itsWidthLimit != 0 && dw < 0) dw = std::max(dw, GetWidth() - itsConstructedWidth);
  if (dw == 0 && dh == 0) return;
  IntRect change;
  // The signs turn round here because ChangeSize takes the movement of the right and bottom edges.
  change.right = -dw;
  change.bottom = -dh;
  ChangeSize(change, false);
}

int32_t XNoTitlePopupPane::GetMenuWidth() {
  if (itsMenu != nullptr) {
    int32_t width = 0, height = 0;
    itsMenu->MeasurePopUp(&width, &height);
    return width;
  }
  const host::Rect content = PopupButtonContentBounds(host::Rect{0, 0, double(GetWidth()), double(GetHeight())});
  return int32_t(std::trunc(GetWidth() - (2 * content.x + content.width)));
}

// Replaces the whole list, and the pane owns the new one. The title on the face keeps its text
// until it is next applied.
void XNoTitlePopupPane::LoadItemDisplayStrings(int32_t listId) {
  if (itsDisplayStrings != nullptr) {
    itsDisplayStrings->DeleteAll();
    delete itsDisplayStrings;
  }
  itsDisplayStrings = GetResStringList(listId, true, false, 0);
}

// Gives the item with this command its own text for the face, while the menu keeps its title. The
// list is matched to the menu by item number, so entry n has to belong to item n.
void XNoTitlePopupPane::SetItemDisplayString(int32_t command, const xCFStringHandler* text) {
  if (itsMenu == nullptr) return;
  const int32_t n = itsMenu->FindItemByCommand(command);
  if (n == 0) return;
  if (itsDisplayStrings == nullptr) itsDisplayStrings = new CPtrArray<xCFStringHandler>(10);
  if (itsDisplayStrings->GetCount() >= n) {
    itsDisplayStrings->GetItem(n)->Assign(text);
    return;
  }
  // The entries below n keep their items' titles.
  for (int32_t i = itsDisplayStrings->GetCount() + 1; i < n; ++i) {
    // If the list holds 1 entry and the command is item 4, entries 2 and 3 are filled with the
    // menu's titles so that the new text lands at position 4.
    auto* title = new xCFStringHandler;
    itsMenu->GetItemTitle(i, title);
    itsDisplayStrings->Append(title);
  }
  itsDisplayStrings->Append(new xCFStringHandler(text));
}

int32_t XNoTitlePopupPane::ApplyItemDisplayString(const xCFStringHandler* text) {
  const xCFStringHandler* shown = text;
  if (itsDisplayStrings != nullptr && itsCurrentItem > 0 && itsCurrentItem <= itsDisplayStrings->GetCount())
    shown = itsDisplayStrings->GetItem(itsCurrentItem);
  // The call names the base class because this class's SetText leads back here; an unqualified
  // call would recurse without end.
  return XStringHandler::SetText(shown);
}

int32_t XNoTitlePopupPane::SetText(const xCFStringHandler* text) { return ApplyItemDisplayString(text); }

// ---------------------------------------------------------------------------
// Colour sets (stored only; the caller redraws)

namespace {

// Switching a set off puts it back to its defaults, so colours given in that call are dropped. The
// result repeats the on flag.
bool StoreFill(ButtonFillSet* set, const RGBColor16& unchecked, const RGBColor16& checked, bool on, double ua,
               double ub, double ca, double cb) {
  *set = on ? ButtonFillSet{true, unchecked, ua, ub, checked, ca, cb} : ButtonFillSet{};
  return on;
}

bool StoreFrame(ButtonFrameSet* set, const RGBColor16 colours[6], bool on) {
  *set = ButtonFrameSet{};
  // The set was cleared first, so a null array leaves it off just as the flag does. Otherwise the
  // array must hold six colours, since all six are copied.
  if (!on || colours == nullptr) return false;
  set->on = true;
  std::copy(colours, colours + 6, set->colours);
  return true;
}

}  // namespace

// Switching this set on is enough to make DrawContent use the custom face. The pressed and
// disabled fills count only while this one is on, and the face takes the checked colour and its
// two values from whichever set it uses.
bool XNoTitlePopupPane::SetNormalFillColors(const RGBColor16& u, const RGBColor16& c, bool on, double ua, double ub,
                                            double ca, double cb) {
  return StoreFill(&itsNormalFill, u, c, on, ua, ub, ca, cb);
}
bool XNoTitlePopupPane::SetPressedFillColors(const RGBColor16& u, const RGBColor16& c, bool on, double ua, double ub,
                                             double ca, double cb) {
  return StoreFill(&itsPressedFill, u, c, on, ua, ub, ca, cb);
}
bool XNoTitlePopupPane::SetDisabledFillColors(const RGBColor16& u, const RGBColor16& c, bool on, double ua,
                                              double ub, double ca, double cb) {
  return StoreFill(&itsDisabledFill, u, c, on, ua, ub, ca, cb);
}
// This frame also switches DrawContent to the custom face by itself. The outset and inset frames
// do not; they add rings to a custom face that is already in use.
bool XNoTitlePopupPane::SetOuterFrameColors(const RGBColor16 colours[6], bool on) {
  return StoreFrame(&itsOuterFrame, colours, on);
}
bool XNoTitlePopupPane::SetOutsetFrameColors(const RGBColor16 colours[6], bool on) {
  return StoreFrame(&itsOutsetFrame, colours, on);
}
bool XNoTitlePopupPane::SetInsetFrameColors(const RGBColor16 colours[6], bool on) {
  return StoreFrame(&itsInsetFrame, colours, on);
}
// The title takes these colours with either kind of face. The arrows take them only on the custom
// face, as the standard bezel is not given the arrow colour.
bool XNoTitlePopupPane::SetMarkColors(const RGBColor16& normal, const RGBColor16& pressed,
                                      const RGBColor16& disabled, bool on) {
  itsMarks = ButtonMarkSet{};
  if (!on) return false;
  itsMarks.on = true;
  itsMarks.colours[0] = normal;
  itsMarks.colours[1] = pressed;
  itsMarks.colours[2] = disabled;
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

int32_t XNoTitlePopupPane::GetDrawState() {
  // Gives 0 for disabled or inactive, 1 for normal and 2 for pressed. The first test wins, so a
  // highlighted pane in an inactive window still counts as disabled.
  if (!IsEnabled() || !IsActive()) return 0;
  return IsHighlighted() ? 2 : 1;
}

void XNoTitlePopupPane::ChooseColors(ThemeRGBA* title, ThemeRGBA* arrows) {
  const bool live = IsEnabledAndActive();
  if (itsMarks.on) {
    // The marks are stored as normal, pressed, disabled, an order that differs from the draw state
    // numbers, hence the mapping.
    const int32_t index = !live ? 2 : GetDrawState() == 2 ? 1 : 0;
    *title = ThemeRGBAFrom16(itsMarks.colours[index]);
    *arrows = *title;
    return;
  }
  AppearanceState state;
  FillAppearanceStateForPane(&state, this);
  // The title colour has to be fetched first, because the arrows copy it when the pane is not
  // live.
  GetThemeColor(live ? kThemeBevelText : kThemeDisabledText, title, &state);
  *arrows = live ? ThemeRGBA{1, 1, 1, 1} : *title;
}

// When the set is off, out is left alone and the caller's preset colour stands. Otherwise entry 1
// serves the normal state, 3 the pressed and 5 the disabled one.
bool XNoTitlePopupPane::RingColor(const ButtonFrameSet& set, int32_t state, RGBColor16* out) const {
  if (!set.on) return false;
  // The checked entry of the state: normal, pressed or disabled.
  *out = set.colours[state == 0 ? 5 : state == 2 ? 3 : 1];
  return true;
}

void XNoTitlePopupPane::DrawCustomFace(host::GraphicsContext* c, int32_t state, const ThemeRGBA& arrows) {
  const host::Rect f = GetFrameCGRect();
  // Takes in the unit below the face, then moves in by half a unit so that one-unit lines run
  // along pixel centres. A face of 100 by 20 at the origin gives x 0.5, y -0.5, width 99 and
  // height 20.
  const host::Rect r = Inset(host::Rect{f.x, f.y - 1, f.width, f.height + 1}, 0.5);
  c->SetLineWidth(1);
  if (itsNormalFill.on) {
    // A pressed or disabled fill that is off falls back to the normal fill.
    const ButtonFillSet& fill = (state == 2 && itsPressedFill.on)   ? itsPressedFill
                                : (state == 0 && itsDisabledFill.on) ? itsDisabledFill
                                                                     : itsNormalFill;
    DrawBevelFrame(c, fill.checked, 0, 0, fill.checkedA, fill.checkedB, r);
  }
  // Black is the preset, so the outer ring is drawn in black when only the fill is on.
  RGBColor16 outer{0, 0, 0};
  RingColor(itsOuterFrame, state, &outer);
  const ThemeRGBA outerColour = ThemeRGBAFrom16(outer);
  SetCGStrokeColorRGBA(c, &outerColour);
  StrokeRect(c, r);
  RGBColor16 outset{0, 0, 0};
  const bool hasOutset = RingColor(itsOutsetFrame, state, &outset);
  const ThemeRGBA outsetColour = ThemeRGBAFrom16(outset);
  if (hasOutset) {
    SetCGStrokeColorRGBA(c, &outsetColour);
    // A negative inset grows the rectangle, which puts this ring one unit outside the outer one.
    StrokeRect(c, Inset(r, -1));
  }
  if (RGBColor16 inset{0, 0, 0}; RingColor(itsInsetFrame, state, &inset)) {
    const ThemeRGBA insetColour = ThemeRGBAFrom16(inset);
    SetCGStrokeColorRGBA(c, &insetColour);
    StrokeRect(c, Inset(r, 1));
  }
  // The arrows: two small triangles right of a divider.
  const double x0 = f.x + f.width - 15, ax = x0 + 5;
  // For a face 20 high at y 0, m is 21 * 0.5 - 2 = 8.5. The lower triangle points down from 8.5 to
  // 4.5 and the upper one up from 10.5 to 14.5, evenly about 9.5, the middle of the body that
  // spans -1 to 20.
  const double m = (f.height + 1) * 0.5 + f.y - 2;
  SetCGFillColorRGBA(c, &arrows);
  c->BeginPath();
  c->MoveTo(ax, m);
  c->LineTo(ax + 5, m);
  c->LineTo(ax + 2.5, m - 4);
  c->ClosePath();
  c->MoveTo(ax, m + 2);
  c->LineTo(ax + 5, m + 2);
  c->LineTo(ax + 2.5, m + 6);
  c->ClosePath();
  c->FillPath();
  // The outset and inset rings may have changed the stroke colour, so the outer colour is set
  // again for the divider.
  SetCGStrokeColorRGBA(c, &outerColour);
  StrokeSegment(c, x0 + 0.5, f.y + 1, x0 + 0.5, f.y + f.height - 2);
  if (hasOutset) {
    SetCGStrokeColorRGBA(c, &outsetColour);
    StrokeSegment(c, x0 - 0.5, f.y + 1, x0 - 0.5, f.y + f.height - 2);
    StrokeSegment(c, x0 + 1.5, f.y + 1, x0 + 1.5, f.y + f.height - 2);
  }
}

void XNoTitlePopupPane::DrawContent(const IntRect&) {
  const host::Rect frame = GetFrameCGRect();
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState state;
  FillAppearanceStateForPane(&state, this);
  BuildThemeColors(nullptr, &state);
  const int32_t drawState = GetDrawState();
  // The bezel reads its state from here, so the pane's 0, 1 and 2 are translated before
  // DrawPopupButton is called.
  state.controlState = drawState == 0 ? kStateDisabled : drawState == 2 ? kStatePressed : kStateEnabled;
  ThemeRGBA titleColour, arrowColour;
  ChooseColors(&titleColour, &arrowColour);

  c->SaveGState();
  // Either set alone brings in the custom face, which then covers for the missing one: no fill, or
  // a black outer ring.
  if (itsNormalFill.on || itsOuterFrame.on)
    DrawCustomFace(c, drawState, arrowColour);
  else
    DrawPopupButton(c, frame, &state);
  c->RestoreGState();

  host::Rect content = PopupButtonContentBounds(frame);
  // The current item's picture: the application's cached image of its id,
  // else the item's own picture.
  if (itsMenu != nullptr && itsCurrentItem > 0 && itsMenu->GetMacMenu() != nullptr) {
    XMacMenu* menu = itsMenu->GetMacMenu();
    std::unique_ptr<XCGNSImage> image;
    // An image id takes precedence over the item's own picture. The wrapper made here lives only
    // for this drawing, while the menu item keeps its picture.
    if (const int32_t id = menu->GetItemImageId(itsCurrentItem); id > 0) {
      image = std::make_unique<XCGNSImage>(id);
    } else if (host::Image own = menu->GetItemImage(itsCurrentItem); own) {
      image = std::make_unique<XCGNSImage>(own, host::Image(), host::Image(), host::Image());
    }
    int32_t w = 0, h = 0;
    if (image != nullptr && !image->IsEmpty()) image->GetVariantSize(&w, &h, XCGNSImage::kBestKind);
    // An item without a picture, or with an empty one, leaves the content area whole for the
    // title.
    if (w > 0 && h > 0) {
      xImageAppearance appearance;
      appearance.scale = GetBackingScale();
      appearance.dark = IsDarkAppearance();
      xImageLayout layout;
      layout.state = drawState == 0 ? 4 : drawState == 2 ? 1 : 0;
      // Centred in height and cut to whole units: a picture 16 high in an area at y 2 and 18 high
      // goes to y 3.
      layout.rect = host::Rect{std::trunc(content.x), std::trunc(content.y + (content.height - h) / 2), double(w),
                               double(h)};
      c->SaveGState();
      image->DrawWithLayout(&appearance, c, &layout, 1.0);
      c->RestoreGState();
      // The title starts 4 units after the picture. With a picture 16 wide, an area at x 8 and 71
      // wide becomes one at x 28 and 51 wide.
      content.x += w + 4;
      content.width -= w + 4;
    }
  }

  xCFStringHandler display;
  CopyText(&display, 0);
  if (!display.IsEmpty()) {
    host::ThemeTextInfo info;
    GetThemeTextInfo(&info);
    const double d = GetThemeFont() == host::kThemeFontSystem ? -1 : 0;
    // For an area at y 2 and 18 high, the system font gives 2 + trunc(8.5 + 1) = 11 and the other
    // fonts 2 + trunc(8.5) = 10, so system font text sits one unit higher.
    const double centreY = std::trunc(content.y + std::trunc((content.height - 1) * 0.5 - d));
    c->SaveGState();
    SetCGFillColorRGBA(c, &titleColour);
    display.DrawInBox(c, &info, content.x, centreY, content.width);
    c->RestoreGState();
  }
  EndDrawing(c);
}

bool XNoTitlePopupPane::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return true;
  if (itsFrame.right <= itsFrame.left || itsFrame.bottom <= itsFrame.top) {
    *bounds = IntRect{};
    // An empty frame reports an empty rectangle, without the extra row that is added below.
    return true;
  }
  // The bezel's body reaches one pixel below the face.
  IntRect r = itsFrame;
  r.bottom += 1;
  ClipToEnclosure(r, bounds);
  return true;
}

void XNoTitlePopupPane::GetPopUpFrame(double frame[4]) {
  const IntRect window = PaneToWindowRect(itsFrame);
  // The checked item opens over the face: the menu's cell is a little
  // wider than the pane and starts left of it.
  const bool systemFont = GetThemeFont() == host::kThemeFontSystem;
  // The four values are left, top, width and height. A pane at 50, 10 in the window, 100 wide and
  // 20 high, gives 48, 11, 107, 20 with the system font and 46, 9, 107, 20 with the others.
  frame[0] = window.left + (systemFont ? -2 : -4);
  frame[1] = window.top + (systemFont ? 1 : -1);
  frame[2] = (window.right - window.left) + 7;
  frame[3] = window.bottom - window.top;
}

void XNoTitlePopupPane::DoClick(const IntPoint&, const EventModifiers*) {
  // Tested before the busy flag and the highlight are set, so a refused click has nothing to undo.
  if (itsMenu == nullptr || !IsActive() || !IsEnabled()) return;
  if (gApplication != nullptr) gApplication->SetBusy(true);
  SetHighlighted(true);
  Refresh();
  int32_t command = 0;
  if (NativeViewBridge* view = GetNSView(); view != nullptr) {
    double frame[4];
    GetPopUpFrame(frame);
    command = itsMenu->PopUp(view, frame, 1, false, this);
  }
  const int32_t old = itsCurrentItem;
  // The menu's check marks decide the current item, not the returned command. This also runs when
  // there was no view to open the menu in.
  itsCurrentItem = itsMenu->GetFirstCheckedItem(1);
  if (itsCurrentItem == old) {
    // The current item again: nothing to send in a single choice.
    if (itsMenu->ShowsChecks() && !itsMenu->IsMultiCheck()) command = 0;
  } else if (itsAutoTitle != 0) {
    UpdateTitleFromSelection();
  }
  SetHighlighted(false);
  Refresh();
  // Sent last, when the current item is set and the highlight is off, so a handler that asks for
  // the current item or command gets the new choice. The application stays busy until the handler
  // returns.
  if (command != 0) DoCommand(command);
  if (gApplication != nullptr) gApplication->SetBusy(false);
}

// ---------------------------------------------------------------------------
// Contextual pop-up

XContextualPopupPane::XContextualPopupPane(int16_t menuId, CView* encloser, CBureaucrat* supervisor)
    : XNoTitlePopupPane(menuId, encloser, supervisor, 16, 16, 0, 0, 0, 0, 1, kSizeScrollsWithContent,
                        kSizeScrollsWithContent) {
  // The supervisor updates the items when it offers the menu.
  if (itsMenu != nullptr) itsMenu->SetPrepareBeforePopUp(false);
}

XContextualPopupPane::~XContextualPopupPane() = default;

// Overrides the bezel drawing with nothing: the pane only marks the place where its menu opens.
void XContextualPopupPane::DrawContent(const IntRect&) {}

// Follows the same course as the base class, but without a highlight, with the title applied
// regardless of itsAutoTitle, and with the pane hidden at the end.
void XContextualPopupPane::DoClick(const IntPoint&, const EventModifiers*) {
  if (!IsActive() || !IsEnabled()) return;
  if (gApplication != nullptr) gApplication->SetBusy(true);
  int32_t command = 0;
  NativeViewBridge* view = GetNSView();
  if (itsMenu != nullptr && view != nullptr) {
    // The menu opens beside the pane and not over a face showing the current item, so no item is
    // selected beforehand.
    itsMenu->SetNoPreselection(true);
    const IntRect window = PaneToWindowRect(itsFrame);
    const double frame[4] = {window.left + 10.0, window.top - 3.0, double(window.right - window.left),
                             double(window.bottom - window.top)};
    command = itsMenu->PopUp(view, frame, -1, false, this);
    const int32_t old = itsCurrentItem;
    // Set before the title is applied, since the display string is looked up by this number. If
    // nothing is checked any more, the empty title clears the text.
    itsCurrentItem = itsMenu->GetFirstCheckedItem(1);
    if (itsCurrentItem != old) {
      xCFStringHandler title;
      if (itsCurrentItem > 0) itsMenu->GetItemTitle(itsCurrentItem, &title);
      ApplyItemDisplayString(&title);
    } else if (itsMenu->ShowsChecks() && !itsMenu->IsMultiCheck()) {
      // Picking the item that is already current in a single-choice menu sends no command.
      command = 0;
    }
  }
  if (command != 0) DoCommand(command);
  // Reached whether or not something was chosen, and only after the command has been handled, so
  // the pane has to be shown again before its next use.
  Hide();
  if (gApplication != nullptr) gApplication->SetBusy(false);
}
