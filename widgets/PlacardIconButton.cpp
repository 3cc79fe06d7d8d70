/*
 * Draws two kinds of button with an icon and a title: one with a flat, highlighted or custom body,
 * one over a gradient bezel. Icons are borrowed pointers, from the application's cache or from the
 * caller, while title images and the grey picture are copies the button owns. Each DrawContent
 * settles the state first, then picks one picture, measures the title and only then places the
 * icon, because both are centred as a group. The title's position builds on the icon's size, so
 * those steps must stay in this order.
 */
#include "widgets/PlacardIconButton.h"

#include <algorithm>
#include <cmath>

#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ImageWrappers.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"
#include "widgets/IconTextButton.h"

SPIRELLE_REGISTER_CLASS(XPlacardIconButton, XButton)
SPIRELLE_REGISTER_CLASS(XPNGGradientIconButton, XButton)

namespace {

constexpr ThemeColorId kThemePlacardCheckedText = 107;
constexpr ThemeColorId kThemePushButtonText = 114;
constexpr ThemeColorId kThemePlacardHighlight = 501;
constexpr ThemeColorId kThemePlacardFlatFill = 502, kThemePlacardFlatStroke = 503;
// The gap between icon and title.
constexpr double kIconTitleGap = 3;

// The label font once the system has been read at start-up, else the small
// system font.
int16_t ButtonFont() { return gSystemVersion != 0 ? int16_t(host::kThemeFontLabel) : int16_t(host::kThemeFontSmallSystem); }

// An id of 0, or a call before the application exists, gives a null slot. The buttons never delete
// these images.
void LookUpIcons(XCGNSImage* icons[4], int32_t normal, int32_t highlighted, int32_t checked, int32_t checkedHighlighted) {
  const int32_t ids[4] = {normal, highlighted, checked, checkedHighlighted};
  for (int i = 0; i < 4; ++i)
    icons[i] = (ids[i] != 0 && gApplication != nullptr) ? gApplication->GetCachedImage(ids[i]) : nullptr;
}

// A null source leaves the slot as it was, so passing null does not clear an earlier image. An
// existing copy is overwritten in place; otherwise a new one is made, which the button's
// destructor deletes.
void CopyInto(XCGNSImage** slot, const XCGNSImage* from) {
  if (from == nullptr) return;
  if (*slot != nullptr)
    (*slot)->CopyFrom(from);
  else
    *slot = new XCGNSImage(from);
}

bool Usable(const XCGNSImage* image) { return image != nullptr && !image->IsEmpty(); }

host::RGBA ToRGBA(const ThemeRGBA& c) { return host::RGBA{c.red, c.green, c.blue, c.alpha}; }

// Measures the title for the width limit; false without a title.
bool MeasureTitle(XButton* button, host::ThemeTextInfo* info, double limit, double* width, double* height) {
  // Without a title, width and height are not written, so callers set them to 0 beforehand.
  const xCFStringHandler* title = button->GetDisplayText();
  if (title == nullptr || button->IsTextEmpty()) return false;
  bool truncated = false;
  *width = title->MeasureText(info, &truncated, height, limit);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// XPlacardIconButton

XPlacardIconButton::XPlacardIconButton(CView* enclosure, CBureaucrat* supervisor, int16_t kind, int32_t bezelMode,
                                       int32_t titleList, int32_t titleItem, CommandNumber command,
                                       int32_t normalIcon, int32_t highlightedIcon, int32_t checkedIcon,
                                       int32_t checkedHighlightedIcon, int32_t width, int32_t height, int32_t h,
                                       int32_t v, int32_t horizontalSizing, int32_t verticalSizing,
                                       bool alwaysHighlighted, bool iconAboveTitle, bool largeIcon, bool wrapTitle,
                                       bool highlightedWhenPressed)
    : XButton(enclosure, supervisor, kind, command, width, height, h, v, horizontalSizing, verticalSizing),
      itsLargeIcon(largeIcon),
      itsIconAboveTitle(iconAboveTitle),
      itsAlwaysHighlighted(alwaysHighlighted),
      itsHighlightedWhenPressed(highlightedWhenPressed) {
  if (titleList != 0) SetTextFromResource(titleList, titleItem);
  SetThemeFont(ButtonFont());
  SetIcons(normalIcon, highlightedIcon, checkedIcon, checkedHighlightedIcon);
  // This goes by the ids and not by the images found, so the title area keeps room for an icon
  // even if a lookup gave null.
  itsHasIcons = normalIcon != 0 || highlightedIcon != 0 || checkedIcon != 0 || checkedHighlightedIcon != 0;
  itsBezelMode = bezelMode;
  // Hover tracking also changes how DrawContent picks the picture: the highlighted icon then
  // follows the pointer instead of the press.
  SetHoverTracking(bezelMode == kBezelFlat || bezelMode == kBezelFlatFramed);
  if (wrapTitle) SetWrapToWidth(1);
}

XPlacardIconButton::~XPlacardIconButton() {
  // Only the copies are deleted; the four icon slots are borrowed.
  delete itsTitleImage;
  delete itsGreyImage;
}

void XPlacardIconButton::MakeGrey(const XCGNSImage* from) {
  // Without a source the previous grey picture stays in use.
  if (from == nullptr) return;
  CopyInto(&itsGreyImage, from);
  itsGreyImage->MakeGrayVariants();
}

void XPlacardIconButton::SetIcons(int32_t normal, int32_t highlighted, int32_t checked, int32_t checkedHighlighted) {
  LookUpIcons(itsIcons, normal, highlighted, checked, checkedHighlighted);
  MakeGrey(itsIcons[0]);
  Refresh();
}

void XPlacardIconButton::InstallIcons(XCGNSImage* normal, XCGNSImage* highlighted, XCGNSImage* checked,
                                      XCGNSImage* checkedHighlighted) {
  // The pointers are stored as they are, so the images must stay alive for as long as the button
  // can draw them. Only the grey picture is a copy.
  itsIcons[0] = normal;
  itsIcons[1] = highlighted;
  itsIcons[2] = checked;
  itsIcons[3] = checkedHighlighted;
  itsHasIcons = normal != nullptr || highlighted != nullptr || checked != nullptr || checkedHighlighted != nullptr;
  MakeGrey(normal);
  Refresh();
}

void XPlacardIconButton::SetTitleImages(void* image, void*) {
  const auto* from = static_cast<const XCGNSImage*>(image);
  CopyInto(&itsTitleImage, from);
  // The title image takes over the grey picture made from the normal icon, so the disabled button
  // shows the same picture as the enabled one. A later SetIcons or InstallIcons call with a normal
  // icon replaces it again.
  MakeGrey(from);
  Refresh();
}

int32_t XPlacardIconButton::GetTitleAreaWidth() {
  // A 100-wide button with a bezel leaves 84 for the title, then 64 beside a small icon or 48
  // beside a large one. An icon above the title takes no width from it.
  int32_t width = itsBezelMode == kBezelNone ? GetWidth() : GetWidth() - 16;
  if (!itsIconAboveTitle && itsHasIcons) width -= itsLargeIcon ? 36 : 20;
  return width;
}

int32_t XPlacardIconButton::GetContentWidth() {
  int32_t width = GetIconBox();
  host::ThemeTextInfo info;
  GetTitleInfo(&info);
  double tw = 0, th = 0;
  // Takes the wider of icon and title, not their sum. A box of 16 and a title of 40.2 give 41, and
  // 49 with the margin; a width of 0 stays 0 without a margin.
  if (MeasureTitle(this, &info, 0, &tw, &th)) width = std::max(width, int32_t(std::ceil(tw)));
  return width > 0 ? width + 8 : width;
}

int32_t XPlacardIconButton::GetPreferredWidth() {
  // With a title the parts are added up: a box of 16 and a text width of 50 give 16 + 3 + 50 + 8 =
  // 77.
  if (IsTextEmpty()) return itsLargeIcon ? 40 : 24;
  // The title's width (not its line height) decides how wide it must be.
  return GetIconBox() + int32_t(kIconTitleGap) + GetTextWidth() + 8;
}

int32_t XPlacardIconButton::ChooseIconImage(bool highlighted) {
  // Without a normal icon the result is slot 0, which is null, so no icon is drawn whatever the
  // other slots hold. In all other cases the slot returned is known to be filled.
  if (itsIcons[0] == nullptr) return 0;
  const bool checked = GetValue() != 0;
  if (itsIcons[1] != nullptr) {
    // Without a checked icon, or while unchecked with all four present, only the highlight
    // matters.
    if (itsIcons[2] == nullptr || (itsIcons[3] != nullptr && !checked)) return highlighted ? 1 : 0;
    // Here the button is checked and has all four icons, so the choice is between the two checked
    // ones.
    if (itsIcons[3] != nullptr) return highlighted ? 3 : 2;
    // With three icons the highlight is ignored and only the value decides.
    return checked ? 2 : 0;
  }
  return (itsIcons[2] != nullptr && checked) ? 2 : 0;
}

bool XPlacardIconButton::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  IntRect r{0, 0, GetHeight(), GetWidth()};
  // The checked bar hangs below the frame, so the bounds grow downwards to cover it: a height of
  // 24 gives a bottom of 29. This depends on the fill being on, not on the value.
  if (itsNormalFill.on) r.bottom += 5;
  ClipToEnclosure(r, bounds);
  return true;
}

host::Rect XPlacardIconButton::CheckedBarRect() {
  const host::Rect f = GetFrameCGRect();
  // The first rectangle must match the body in DrawContent, as the bar joins its lower edge. A
  // frame at 10,10 of 80 by 20 gives a body at 9.5,10.5 and a bar at 9.5,5.5, 80 wide and 5 high.
  const host::Rect r{f.x - 1 + 0.5, f.y + 0.5, f.width + 1 - 1, f.height - 1};
  return host::Rect{r.x, r.y - 5, r.width, 5};
}

void XPlacardIconButton::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  // The theme colours are built on the first drawing that finds them unset, because they need the
  // appearance state.
  if (!IsThemeColorsSet()) BuildThemeColors(nullptr, &look);
  const bool enabledActive = IsEnabledAndActive();
  const bool pressed = IsHighlighted();
  const bool hoverTracking = IsHoverTracking();
  const bool hovered = hoverTracking && IsHovered();
  const bool checked = GetValue() != 0;
  const bool dark = IsDarkAppearance();

  // 1. Look state.
  look.controlState = !enabledActive                 ? kStateDisabled
                      : pressed                      ? kStatePressed
                      : (hovered && GetValue() == 0) ? kStateHovered
                                                     : kStateEnabled;
  look.value = checked ? 1 : 0;

  // 2. Picture.
  const XCGNSImage* image = nullptr;
  bool highlightVariant = false;
  // The grey picture is used only while disabled; if none was made, the disabled button goes
  // through the normal choice and relies on the disabled image state below.
  if (enabledActive || itsGreyImage == nullptr) {
    if (Usable(itsTitleImage)) {
      image = itsTitleImage;
    } else {
      // With hover tracking a press alone does not select the highlighted icon; the pointer has to
      // be over the button.
      const bool highlighted = hoverTracking ? hovered : pressed;
      image = itsIcons[ChooseIconImage(highlighted)];
      if (image != nullptr && highlighted) highlightVariant = image->HasVariantPair1(dark ? 1 : 0);
    }
  } else {
    image = itsGreyImage;
  }
  itsLastImage = image;

  // 3. Title colour id.
  ThemeColorId id;
  // Pressing an unchecked button gives its title the checked colour. Pressing a checked one keeps
  // that colour, unless one of the two highlight flags is set, which switches it to the bevel text
  // colour.
  if (!enabledActive)
    id = kThemeDisabledText;
  else if (pressed)
    id = (checked && (itsAlwaysHighlighted || itsHighlightedWhenPressed)) ? kThemeBevelText
                                                                           : kThemePlacardCheckedText;
  else
    id = checked ? kThemePlacardCheckedText : kThemeBevelText;
  itsLastTitleColorId = id;

  // Colours, line widths and the shadow set below are undone by the restore at the end, so a
  // return between the two would leave the context unbalanced.
  c->SaveGState();
  const host::Rect frame = GetFrameCGRect();
  host::Rect content = frame;
  itsDrewBody = false;
  itsDrewBar = false;
  if (UsesCustomBody()) {
    // 4. The custom body.
    const host::Rect r{frame.x - 1 + 0.5, frame.y + 0.5, frame.width + 1 - 1, frame.height - 1};
    c->SetLineWidth(1);
    if (itsNormalFill.on) {
      const ButtonFill fill = SelectFill();
      DrawBevelFrame(c, fill.colour, 0, 0, fill.a, fill.b, r);
      // The bar marks a checked button at rest and disappears while it is pressed.
      if (!pressed && checked) {
        const ButtonDrawState state = FillState();
        const ButtonFillSet& set = state == ButtonDrawState::pressed    ? itsPressedFill
                                   : state == ButtonDrawState::disabled ? itsDisabledFill
                                                                        : itsNormalFill;
        // The bar's colour comes from the fill set that matches the present state, lightened from
        // its two checked colours.
        const ThemeRGBA bar = ThemeRGBAFrom16(LightenRGBColor(set.checked, set.checkedB));
        SetCGFillColorRGBA(c, &bar);
        c->FillRect(CheckedBarRect());
        itsDrewBar = true;
      }
      c->SetLineWidth(1);
    }
    RGBColor16 ring{};
    if (GetRingColor(ButtonRing::outer, &ring)) {
      const ThemeRGBA colour = ThemeRGBAFrom16(ring);
      SetCGStrokeColorRGBA(c, &colour);
      // No left edge is stroked, because neighbours share a line: at x 10 and width 80 the right
      // edge lies at 89.5, which is also where the body of a button starting at 90 begins.
      const double right = r.x + r.width, top = r.y + r.height;
      c->BeginPath();
      c->MoveTo(right, r.y);
      c->LineTo(right, top);
      c->MoveTo(r.x, r.y + 1);
      c->LineTo(right, r.y + 1);
      // A checked button leaves its top edge open.
      if (!checked) {
        c->MoveTo(r.x, top);
        c->LineTo(right, top);
      }
      c->StrokePath();
    }
    if (GetRingColor(ButtonRing::inset, &ring)) {
      const ThemeRGBA colour = ThemeRGBAFrom16(ring);
      SetCGStrokeColorRGBA(c, &colour);
      c->BeginPath();
      // This line runs just above the outer ring's bottom line and stops one unit short at both
      // ends.
      c->MoveTo(r.x + 1, r.y + 2);
      c->LineTo(r.x + r.width - 1, r.y + 2);
      c->StrokePath();
    }
    // The content moves up past the two bottom lines. Its top edge stays where it was, since the
    // height shrinks by the same 2.
    content.y += 2;
    content.height -= 2;
    itsDrewBody = true;
  } else if (itsBezelMode != kBezelNone &&
             (checked || (hoverTracking && (hovered || pressed)) ||
              (!hoverTracking && pressed && itsHighlightedWhenPressed) || itsAlwaysHighlighted)) {
    // 5. The highlight body.
    if (itsBezelMode == kBezelFlat) {
      // Only kBezelFlat gets the rounded, stroked body; the other modes that reach this point fill
      // the whole frame with one colour.
      host::Rect r = frame;
      SnapCGRectToPixelCentres(&r, false, false, true);
      ThemeRGBA fill{}, stroke{};
      GetThemeColor(kThemePlacardFlatFill, &fill, &look);
      GetThemeColor(kThemePlacardFlatStroke, &stroke, &look);
      SetCGFillColorRGBA(c, &fill);
      SetCGStrokeColorRGBA(c, &stroke);
      c->SetLineWidth(0.5);
      c->BeginPath();
      AddRoundedRectToPath(c, 1, 4, r);
      c->FillAndStrokePath();
    } else {
      ThemeRGBA fill{};
      GetThemeColor(kThemePlacardHighlight, &fill, &look);
      SetCGFillColorRGBA(c, &fill);
      c->FillRect(frame);
    }
    itsDrewBody = true;
  }

  // 6. Icon.
  host::ThemeTextInfo info;
  GetTitleInfo(&info);
  // The code below centres the title itself, so the text must start at the left of its box or it
  // would be shifted twice.
  info.horizontalFlush = host::kTextFlushLeft;
  double tw = 0, th = 0;
  // Measured before the icon is placed, because the icon moves aside or upwards to make room for
  // the title.
  const bool hasTitle = MeasureTitle(this, &info, GetTitleAreaWidth(), &tw, &th);
  const double box = GetIconBox();
  const double contentTop = content.y + content.height;
  double iconWidth = 0;
  if (image != nullptr) {
    iconWidth = box;
    double ix, iy;
    // Y grows upwards here. With content 60 high from 0 and a box of 32, the icon sits at 24 above
    // a title and at 14 without one.
    if (itsIconAboveTitle) {
      ix = content.x + (content.width - box) / 2;
      iy = hasTitle ? contentTop - 4 - box : content.y + (content.height - box) / 2;
    } else {
      // Icon, gap and title are centred together: in a width of 100, a box of 16 and a title of 41
      // put the icon at (100 - 16 - 44) / 2 = 20.
      ix = content.x + (content.width - box - (hasTitle ? kIconTitleGap + tw : 0)) / 2;
      iy = content.y + (content.height - box) / 2;
    }
    int32_t state = 0;
    // The order matters: disabled wins over everything, and a custom fill keeps the icon in its
    // plain state even while pressed.
    if (!enabledActive) state = 4;
    else if (itsNormalFill.on) state = 0;
    else if (highlightVariant) state = 1;
    else if (pressed) state = dark ? 2 : 1;
    xImageAppearance appearance;
    appearance.dark = dark;
    appearance.scale = GetBackingScaleFactor();
    image->DrawWithOptions(&appearance, c, kImageFitProportional, state, 1,
                           host::Rect{std::trunc(ix), std::trunc(iy), box, box});
  }

  // 7. Title.
  ThemeRGBA colour{0, 0, 0, 1};
  // Marks replace the theme colour chosen above. Their entries are normal, pressed and disabled,
  // in that order, and pressed is tested first.
  if (itsMarks.on)
    colour = ThemeRGBAFrom16(itsMarks.colours[pressed ? 1 : enabledActive ? 0 : 2]);
  else
    GetThemeColor(id, &colour, &look);
  host::Rect titleRect;
  if (hasTitle) {
    double tx, ty;
    if (itsIconAboveTitle) {
      tx = content.x + (content.width - tw) / 2;
      // The title goes 3 below the icon: with a content top of 60, a box of 32 and a title height
      // of 14 it starts at 60 - 39 - 14 = 7.
      ty = contentTop - (4 + box + 3) - th;
    } else {
      // Centring the title and then moving it by half of icon and gap agrees with the icon's
      // position: 29.5 + 9.5 = 39, which is 20 + 16 + 3.
      tx = content.x + (content.width - tw) / 2 + (itsHasIcons ? (iconWidth + kIconTitleGap) / 2 : 0);
      ty = content.y + (content.height - th) / 2;
    }
    ty = std::round(ty);
    titleRect = host::Rect{tx, ty, tw, th};
    if (itsTitleBackdrop) {
      // The backdrop: the title's box grown a little, in a faint ink.
      c->SetFillColor(dark ? host::RGBA{1, 1, 1, 0.18} : host::RGBA{0, 0, 0, 0.12});
      c->BeginPath();
      AddRoundedRectToPath(c, 1, 3, host::Rect{tx - 4, ty - 1, tw + 8, th + 2});
      c->FillPath();
    }
    // This inner save keeps the shadow of a pressed title from also falling on the title dot.
    c->SaveGState();
    if (pressed) {
      const ThemeRGBA shadow{colour.red, colour.green, colour.blue, colour.alpha / 2};
      c->SetShadowWithColor(0, 0, 1, ToRGBA(shadow));
    }
    c->SetFillColor(ToRGBA(colour));
    // DrawInBox is given the vertical middle of the title, not its lower edge.
    GetDisplayText()->DrawInBox(c, &info, tx, ty + th / 2, tw);
    c->RestoreGState();
  } else {
    // Without a title an empty rectangle still gives the dot a position: the middle, or the right
    // edge of a centred icon if there are icons.
    double x = std::trunc(content.x + content.width / 2);
    if (itsHasIcons) x += box / 2;
    titleRect = host::Rect{x, std::trunc(content.y + content.height / 2 + 0.5), 0, 0};
  }

  // 8. Title dot.
  if (itsTitleDot && !itsMarks.on) {
    c->SetFillColor(dark ? host::RGBA{1, 1, 1, 0.5} : host::RGBA{0, 0, 0, 0.5});
    c->FillEllipseInRect(ComputeTitleDotRect(titleRect, frame));
  }
  c->RestoreGState();
  EndDrawing(c);
}

// ---------------------------------------------------------------------------
// XPNGGradientIconButton

XPNGGradientIconButton::XPNGGradientIconButton(CView* enclosure, CBureaucrat* supervisor, int32_t titleList,
                                               int32_t titleItem, CommandNumber command, int32_t normalIcon,
                                               int32_t highlightedIcon, int32_t checkedIcon,
                                               int32_t checkedHighlightedIcon, int32_t width, int32_t height,
                                               int32_t h, int32_t v, int32_t horizontalSizing,
                                               int32_t verticalSizing)
    : XButton(enclosure, supervisor, kButtonToggle, command, width, height, h, v, horizontalSizing,
              verticalSizing) {
  if (titleList != 0) SetTextFromResource(titleList, titleItem);
  SetThemeFont(ButtonFont());
  SetIcons(normalIcon, highlightedIcon, checkedIcon, checkedHighlightedIcon);
  itsHasIcons = normalIcon != 0 || highlightedIcon != 0 || checkedIcon != 0 || checkedHighlightedIcon != 0;
}

XPNGGradientIconButton::~XPNGGradientIconButton() {
  delete itsTitleImage;
  delete itsHoverTitleImage;
}

void XPNGGradientIconButton::SetIcons(int32_t normal, int32_t highlighted, int32_t checked,
                                      int32_t checkedHighlighted) {
  // No grey picture is made in this class; a disabled button draws its usual picture in the
  // disabled image state.
  LookUpIcons(itsIcons, normal, highlighted, checked, checkedHighlighted);
  Refresh();
}

void XPNGGradientIconButton::InstallIcons(XCGNSImage* normal, XCGNSImage* highlighted, XCGNSImage* checked,
                                          XCGNSImage* checkedHighlighted) {
  // Borrowed as in XPlacardIconButton: the caller's images must outlive their use here.
  itsIcons[0] = normal;
  itsIcons[1] = highlighted;
  itsIcons[2] = checked;
  itsIcons[3] = checkedHighlighted;
  itsHasIcons = normal != nullptr || highlighted != nullptr || checked != nullptr || checkedHighlighted != nullptr;
  Refresh();
}

void XPNGGradientIconButton::SetTitleImages(void* image, void* hoverImage) {
  // The two copies are independent, so passing null for one replaces only the other.
  CopyInto(&itsTitleImage, static_cast<const XCGNSImage*>(image));
  CopyInto(&itsHoverTitleImage, static_cast<const XCGNSImage*>(hoverImage));
  Refresh();
}

// A 100-wide button leaves 64 for the title with icons and 84 without.
int32_t XPNGGradientIconButton::GetTitleAreaWidth() { return GetWidth() - (itsHasIcons ? 36 : 16); }

int32_t XPNGGradientIconButton::GetPreferredWidth() {
  if (IsTextEmpty()) return 24;
  // The title's width (not its line height) with the icon, gap and margins.
  return GetTextWidth() + 27;
}

int32_t XPNGGradientIconButton::ChooseIconImage(bool highlighted) {
  if (itsIcons[0] == nullptr) return 0;
  const bool checked = GetValue() != 0;
  if (itsIcons[1] != nullptr) {
    // The slots are laid out so that the sum finds the icon: checked and highlighted gives 2 + 1 =
    // 3. If the last icon is missing, the next line ignores the highlight.
    if (itsIcons[2] != nullptr && itsIcons[3] != nullptr) return (checked ? 2 : 0) + (highlighted ? 1 : 0);
    if (itsIcons[2] != nullptr) return checked ? 2 : 0;
    return highlighted ? 1 : 0;
  }
  return (itsIcons[2] != nullptr && checked) ? 2 : 0;
}

bool XPNGGradientIconButton::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  ClipToEnclosure(IntRect{0, 0, GetHeight(), GetWidth()}, bounds);
  return true;
}

ThemeColorId XPNGGradientIconButton::GetTitleColorId() {
  // Pressing has no influence on the title's colour; only the enabled state and the value count.
  if (!IsEnabledAndActive()) return kThemeLabelText;
  return GetValue() != 0 ? kThemePushButtonText : kThemeBevelText;
}

void XPNGGradientIconButton::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  AppearanceState look{};
  FillAppearanceStateForPane(&look, this);
  if (!IsThemeColorsSet()) BuildThemeColors(nullptr, &look);
  const bool enabledActive = IsEnabled() && IsActive();
  const bool pressed = IsHighlighted();
  const bool hoverTracking = IsHoverTracking();
  const bool hovered = hoverTracking && IsHovered();
  const bool dark = IsDarkAppearance();
  const host::Rect frame = GetFrameCGRect();

  // 1. Body.
  AppearanceState state = look;
  // The bezel gets its own copy of the state, so the title colour below is still looked up with
  // the unchanged one.
  state.controlState = !enabledActive ? kStateDisabled : pressed ? kStatePressed : kStateEnabled;
  state.value = GetValue() != 0 ? 1 : 0;
  DrawGradientIconBezel(c, frame, &state);

  // 2. Picture.
  const XCGNSImage* image = nullptr;
  bool highlightVariant = false;
  if (hoverTracking && Usable(itsHoverTitleImage)) {
    image = itsHoverTitleImage;
  } else if (Usable(itsTitleImage)) {
    image = itsTitleImage;
  } else {
    const bool highlighted = hoverTracking ? hovered : pressed;
    image = itsIcons[ChooseIconImage(highlighted)];
    if (image != nullptr && highlighted) highlightVariant = image->HasVariantPair1(dark ? 1 : 0);
  }

  host::ThemeTextInfo info;
  GetTitleInfo(&info);
  info.horizontalFlush = host::kTextFlushLeft;
  double tw = 0, th = 0;
  const bool hasTitle = MeasureTitle(this, &info, GetTitleAreaWidth(), &tw, &th);

  // 3. Icon.
  int32_t iw = 0, ih = 0;
  // The icon keeps the picture's own size instead of an icon box; without a picture both sizes
  // stay 0.
  if (image != nullptr) image->GetVariantSize(&iw, &ih, XCGNSImage::kBestKind);
  const double groupRest = hasTitle ? tw + kIconTitleGap : 0;
  // In a frame 120 wide, an icon of 16 and a title of 41 give (120 - 16 - 44) / 2 = 30. The title
  // then starts at 30 + 16 + 3 = 49 and ends at 90, leaving 30 on each side.
  const double ix = std::trunc(frame.x + (frame.width - iw - groupRest) / 2);
  if (image != nullptr) {
    // The icon sits one unit below the exact middle: 16 high in a frame of 24 gives 3 instead of
    // 4.
    const double iy = std::trunc(frame.y + (frame.height - ih) / 2 - 1);
    int32_t iconState = 0;
    if (!enabledActive) iconState = 4;
    else if (itsNormalFill.on) iconState = 0;
    else if (highlightVariant) iconState = 1;
    else if (pressed) iconState = dark ? 2 : 1;
    xImageAppearance appearance;
    appearance.dark = dark;
    appearance.scale = GetBackingScaleFactor();
    image->DrawWithOptions(&appearance, c, kImageFitCentre, iconState, 1,
                           host::Rect{ix, iy, double(iw), double(ih)});
  }

  // 4. Title.
  if (hasTitle) {
    ThemeRGBA colour{0, 0, 0, 1};
    GetThemeColor(GetTitleColorId(), &colour, &look);
    // The title starts from the icon's truncated position, so the gap between them stays exactly
    // 3.
    const double tx = image != nullptr ? ix + iw + kIconTitleGap : ix;
    c->SetFillColor(ToRGBA(colour));
    GetDisplayText()->DrawInBox(c, &info, tx, frame.y + frame.height / 2, tw);
  }
  EndDrawing(c);
}
