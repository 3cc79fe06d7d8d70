/*
 * Shows a colour in a small button and carries it between the owner's object, the shared colour
 * panel and colour drops. itsTarget points at the owner's colour, while itsShown is a private copy
 * that drawing reads, so there is a swatch even without a target. Picks arrive through itsDelegate
 * as commands in DoCommand, go into itsShown, then itsTarget, then up to the supervisor;
 * AcceptColorDrop takes the same steps. The button's value says whether it wants the panel:
 * OpenColorPanel attaches nothing while it is 0, and ReleaseColorPanel resets it to 0.
 */
#include "widgets/PickerButton.h"

#include "colour/ColorObj.h"
#include "framework/AppearanceServices.h"
#include "framework/DragEntries.h"
#include "host/Graphics.h"
#include "host/Panels.h"
#include "host/PlatformColor.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"
#include "widgets/IconTextButton.h"

SPIRELLE_REGISTER_CLASS(XPickerButton, XButton, CDragObject)

namespace {


constexpr ThemeColorId kOutlineWhite = 401;
constexpr ThemeColorId kOutlineBlack = 400;
// The rounded body of bezel modes 2 and 3: fill and stroke.
constexpr ThemeColorId kFlatFill = 313, kFlatStroke = 314;
constexpr ThemeColorId kFramedFill = 315, kFramedStroke = 316;

// Gray and CMYK keep their own panel mode; every other model falls back to RGB.
host::ColorPanelMode PanelModeFor(host::ColorSpaceModel model) {
  if (model == host::ColorSpaceModel::kGray) return host::ColorPanelMode::kGray;
  if (model == host::ColorSpaceModel::kCMYK) return host::ColorPanelMode::kCMYK;
  return host::ColorPanelMode::kRGB;
}

host::RGBA ToRGBA(const RGBAColor& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

// A negative d grows the rectangle. A 20 by 20 frame at 0,0 inset by 4.5 becomes 11 by 11 at
// 4.5,4.5.
host::Rect Inset(const host::Rect& r, double d) { return host::Rect{r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d}; }

}  // namespace

XPickerButton::XPickerButton(CView* enclosure, CBureaucrat* supervisor, int16_t buttonKind, CommandNumber command,
                             int32_t h, int32_t v, int32_t horizontalSizing, int32_t verticalSizing)
    : XButton(enclosure, supervisor, buttonKind, command, GetPickerButtonWidth(), GetPickerButtonHeight(), h, v,
              horizontalSizing, verticalSizing) {
  SetDragRoles(false, true, 0);
  // The button owns this copy and deletes it; light grey shows until SetColor supplies a colour.
  itsShown = new xColorObj;
  itsShown->SetStandardColor(kPresetRGBLightGray);
  itsBezelMode = kBezelFlatFramed;
  itsCornerStyle = 1;
  SetHoverTracking(true);
  itsDelegate.SetCViewCommandObj(this);
  itsDelegate.SetCViewCmd(kCmdColorPanelChanged);
  itsDelegate.SetCViewClosedCmd(kCmdColorPanelClosed);
}

XPickerButton::~XPickerButton() {
  // The shared panel can outlive the button, so it must stop pointing at itsDelegate before that
  // member is destroyed. The target is not deleted, because the owner holds it.
  if (OwnsColorPanel()) host::SetSharedPanelClient(host::SharedPanel::kColor, GetClosableColorPanelDelegate());
  itsDelegate.SetCViewCommandObj(nullptr);
  delete itsShown;
}

bool XPickerButton::OwnsColorPanel() const {
  return host::GetSharedPanelClient(host::SharedPanel::kColor) == &itsDelegate;
}

// ---------------------------------------------------------------------------
// The colour and the panel

void XPickerButton::SetColor(xColorObj* colour) {
  if (itsShown == nullptr) itsShown = new xColorObj;
  // Only the pointer is kept, so the colour must stay alive until another SetColor call replaces
  // it or the button is gone.
  itsTarget = colour;
  if (colour != nullptr)
    itsShown->CopyFrom(colour);
  else
    itsShown->SetStandardColor(kPresetRGBLightGray);
  Refresh();
  // The argument 1 leaves a panel held by another client alone in both calls. Without a target the
  // value still drops to 0.
  if (itsTarget != nullptr)
    OpenColorPanel(1);
  else
    ReleaseColorPanel(1);
}

void XPickerButton::SetColorDisplayOption(int32_t option) {
  if (option == itsDisplayOption) return;
  itsDisplayOption = option;
  Refresh();
}

void XPickerButton::OpenColorPanel(int32_t updateOnly) {
  // A pick can make the supervisor call SetColor, which leads back here; this test keeps that from
  // setting up the panel again while the delegate's command is still running.
  if (itsDelegate.IsCViewCmdInProgress()) return;
  host::SharedPanelClient* client = host::GetSharedPanelClient(host::SharedPanel::kColor);
  if (updateOnly != 0 && client != nullptr && client != &itsDelegate) return;
  if (GetValue() == 0) {
    // Only a panel this button holds is let go.
    if (client == &itsDelegate || client == nullptr)
      host::SetSharedPanelClient(host::SharedPanel::kColor, GetClosableColorPanelDelegate());
    return;
  }
  if (itsTarget == nullptr) return;
  // The previous owner resigns (it hears its closed command first).
  if (auto* other = dynamic_cast<XNSMyColorPanelDelegate*>(client); other != nullptr && other != &itsDelegate)
    other->ResignNSPanelCommand();
  // The device colour serves only to choose the panel's mode; the colour shown comes from
  // GetScreenRGBA below.
  const host::PlatformColor device = itsTarget->MakeDeviceNSColor();
  host::SetSharedPanelColorMode(PanelModeFor(device.GetModel()));
  // With the command at 0, a change reported during the set-up cannot reach the supervisor as if
  // the user had picked a colour. Any new early return below must restore it first.
  const CommandNumber command = GetCommand();
  SetCommand(0);
  RGBAColor screen{0, 0, 0, 1};
  itsTarget->GetScreenRGBA(&screen, false);
  host::SetSharedPanelColor(host::RGBA{screen.red, screen.green, screen.blue, 1});
  host::SetSharedPanelShowsAlpha(false);
  // This must follow the resignation above: the old owner's closed command runs
  // ReleaseColorPanel(0), which installs the closable delegate as client.
  host::SetSharedPanelClient(host::SharedPanel::kColor, &itsDelegate);
  if (updateOnly == 0) {
    host::ShowSharedPanel(host::SharedPanel::kColor);
    gColorPanelHiddenByApp = false;
  }
  SetCommand(command);
}

void XPickerButton::ReleaseColorPanel(int32_t onlyIfOurs) {
  // The value is cleared before the ownership test, so the button stops looking checked even when
  // another client keeps the panel.
  SetValue(0);
  host::SharedPanelClient* client = host::GetSharedPanelClient(host::SharedPanel::kColor);
  if (onlyIfOurs != 0 && client != nullptr && client != &itsDelegate) return;
  host::SetSharedPanelClient(host::SharedPanel::kColor, GetClosableColorPanelDelegate());
}

bool XPickerButton::DoCommand(CommandNumber command, void* argument) {
  if (command == kCmdColorPanelClosed) {
    ReleaseColorPanel(0);
    return true;
  }
  if (command == kCmdColorPanelChanged) {
    // A button that is not on screen gives the panel up instead of taking the colour.
    if (!IsShownOnScreen()) {
      ReleaseColorPanel(0);
      return true;
    }
    // A late change message is ignored once the target is gone or another client has the panel.
    if (itsTarget != nullptr && OwnsColorPanel()) {
      const host::RGBA picked = host::GetSharedPanelColor();
      const host::PlatformColor colour = host::PlatformColor::DeviceRGB(picked.red, picked.green, picked.blue, 1);
      itsShown->SetFromNSColor(&colour);
      itsTarget->CopyFrom(itsShown);
      Refresh();
      if (GetCommand() != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(GetCommand(), nullptr);
    }
    return true;
  }
  // The test for 0 keeps a zero command from matching a button that has none. The base class runs
  // first, so OpenColorPanel reads the value it leaves behind.
  const bool own = command != 0 && command == GetCommand();
  const bool result = XButton::DoCommand(command, argument);
  if (own) OpenColorPanel(0);
  return result;
}

// ---------------------------------------------------------------------------
// Drawing

void XPickerButton::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  const host::Rect f = GetFrameCGRect();
  RGBAColor swatch{0.75, 0.75, 0.75, 1};
  itsShown->GetScreenRGBA(&swatch, itsDisplayOption != 0);
  const bool live = IsEnabled() && IsActive();
  const bool pressed = IsHighlighted();
  const bool checked = GetValue() != 0;
  const bool hovered = IsHoverTracking() && IsHovered();
  const bool flat = itsBezelMode == kBezelFlat || itsBezelMode == kBezelFlatFramed;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  look.controlState = !live ? kStateDisabled : pressed ? kStatePressed : kStateEnabled;
  look.value = checked ? 1 : 0;
  itsLastBody = PickerBody::none;

  // The body: from the colour sets, the rounded flat body or the theme bezel.
  if (UsesCustomBody()) {
    // The half-unit inset centres the one-wide stroke inside the frame's edge.
    host::Rect d = Inset(f, 0.5);
    c->SetLineWidth(1);
    const ButtonFill fill = SelectFill();
    DrawBevelFrame(c, fill.colour, 0, 0, fill.a, fill.b, d);
    RGBColor16 ring{};
    // Making room for the outset ring keeps it inside the frame. With a 20-wide frame d goes from
    // 19 to 17 wide, and the ring, grown by 1, is 19 again.
    if (GetRingColor(ButtonRing::outset, nullptr)) d = Inset(d, 1);
    const struct {
      ButtonRing ring;
      double inset;
    } rings[3] = {{ButtonRing::outer, 0}, {ButtonRing::outset, -1}, {ButtonRing::inset, 1}};
    for (const auto& r : rings) {
      if (!GetRingColor(r.ring, &ring)) continue;
      const ThemeRGBA colour = ThemeRGBAFrom16(ring);
      SetCGStrokeColorRGBA(c, &colour);
      c->StrokeRect(Inset(d, r.inset));
    }
    itsLastBody = PickerBody::colourSets;
  } else if (flat) {
    // The framed mode always has a body; the plain flat one shows it only while hovered, pressed
    // or checked.
    if (itsBezelMode == kBezelFlatFramed || hovered || pressed || checked) {
      host::Rect r = f;
      if (itsBezelMode == kBezelFlatFramed) SnapCGRectToPixelCentres(&r, false, false, true);
      AppearanceState state = look;
      // A checked button that is not a toggle ignores hovering and pressing here and keeps the
      // enabled look. Otherwise hovering wins over pressing.
      const bool valueLook = !checked || itsButtonKind == kButtonToggle;
      state.controlState = !live                            ? kStateDisabled
                           : (valueLook && hovered)         ? kStateHovered
                           : (valueLook && pressed)         ? kStatePressed
                                                            : kStateEnabled;
      const bool framed = itsBezelMode == kBezelFlatFramed;
      ThemeRGBA fillColour{}, strokeColour{};
      GetThemeColor(framed ? kFramedFill : kFlatFill, &fillColour, &state);
      GetThemeColor(framed ? kFramedStroke : kFlatStroke, &strokeColour, &state);
      c->SetLineWidth(0.5);
      SetCGFillColorRGBA(c, &fillColour);
      SetCGStrokeColorRGBA(c, &strokeColour);
      c->BeginPath();
      AddRoundedRectToPath(c, itsBezelMode == kBezelFlat ? 1 : itsCornerStyle, 4, r);
      c->FillAndStrokePath();
      itsLastBody = PickerBody::rounded;
    }
  } else {
    DrawPickerButtonBezel(c, f, &look);
    itsLastBody = PickerBody::theme;
  }

  // Darkening comes before the outline is chosen, so the outline contrasts with the colour really
  // drawn.
  if (pressed) {
    RGBAColor darker = swatch;
    DarkenColor(&darker, swatch, 0.5);
    swatch = darker;
  }
  // The swatch: outlined, then filled half a pixel inside; rounded over the
  // flat body.
  const bool roundSwatch = !UsesCustomBody() && flat;
  // The outline, one wide and centred 4.5 in, covers 4 to 5 from the edge; the fill then starts at
  // 5, so the two meet without overlapping.
  host::Rect s = Inset(f, 4.5);
  itsLastOutlineWhite = IsColorLuminanceBelow(swatch, 0.5);
  ThemeRGBA outline{0, 0, 0, 1};
  GetThemeColor(itsLastOutlineWhite ? kOutlineWhite : kOutlineBlack, &outline, &look);
  c->SetLineWidth(1);
  c->SetStrokeColor(ToRGBA(outline));
  if (roundSwatch) {
    c->BeginPath();
    AddRoundedRectToPath(c, itsCornerStyle, 3, s);
    c->StrokePath();
  } else {
    c->StrokeRect(s);
  }
  s = Inset(s, 0.5);
  c->SetFillColor(ToRGBA(swatch));
  if (roundSwatch) {
    c->BeginPath();
    AddRoundedRectToPath(c, itsCornerStyle, 3, s);
    c->FillPath();
  } else {
    c->FillRect(s);
  }
  itsLastRoundSwatch = roundSwatch;
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Drops

bool XPickerButton::CanAcceptColorDrop(const DragEntryList* entries) {
  // The colour read here is thrown away; the call only finds out whether the single item yields
  // one, which a result of 0 means.
  if (itsTarget == nullptr || GetDragItemCount(entries) != 1) return false;
  xColorObj colour;
  return GetDraggedPaint(entries, 1, &colour) == 0;
}

int16_t XPickerButton::AcceptColorDrop(const DragEntryList* entries, int32_t item) {
  xColorObj colour;
  // Returns -1 for a refused item and 0 for one taken. The target is tested again, since this
  // method can be called without CanAcceptColorDrop.
  if (itsTarget == nullptr || GetDraggedPaint(entries, item, &colour) != 0) return -1;
  itsShown->CopyFrom(&colour);
  itsTarget->CopyFrom(itsShown);
  Refresh();
  if (GetCommand() != 0 && GetSupervisor() != nullptr) GetSupervisor()->DoCommand(GetCommand(), nullptr);
  return 0;
}

int16_t XPickerButton::ReceiveDropItem(const DragEntryList* entries, int32_t item, bool, const IntPoint&) {
  return AcceptColorDrop(entries, item);
}

bool XPickerButton::AcceptsDragEntries(const DragEntryList* entries) { return CanAcceptColorDrop(entries); }

bool XPickerButton::DragEntered(const DragEntryList*) { return ShowDropHighlight(); }

void XPickerButton::DragExited(bool) { HideDropHighlight(); }

int32_t XPickerButton::CanAcceptDragAnywhere(const DragEntryList*) { return 1; }

bool XPickerButton::ShowDropHighlight() {
  // The drop highlight shares the pressed flag, so DrawContent darkens the swatch during a drag;
  // HideDropHighlight must clear it again.
  SetHighlighted(true);
  PassFlagToWindow(1);
  return true;
}

void XPickerButton::HideDropHighlight() {
  SetHighlighted(false);
  PassFlagToWindow(0);
}
