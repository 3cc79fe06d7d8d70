/*
 * Draws a button made of a theme or flat body, an arrow, an icon and a title, and a small pane
 * that shows a file's icon. The free functions work out arrow geometry and title colour from plain
 * values, without a pane. DrawButton calls them in a fixed order: the body gives a content
 * rectangle, the arrow takes its room from it, and icon and title are centred in what is left. The
 * setters for indent, theme kind, adornment, corners and bezel ignore an unchanged value and
 * otherwise pass through ChangeLookSetting, which measures the text again. In drawing coordinates
 * y grows upwards.
 */
#include "widgets/IconTextButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/ImageWrappers.h"
#include "host/App.h"
#include "platform/DrawingPrimitives.h"
#include "platform/RectConversions.h"
#include "widgets/Appearance.h"
#include "widgets/ControlMetrics.h"

SPIRELLE_REGISTER_CLASS(XIconTextButton, XButton)
SPIRELLE_REGISTER_CLASS(Xics8Pane, XPane)

namespace {

// Title colour ids beside the named ones.
constexpr ThemeColorId kThemeBevelPressedText = 103;
constexpr ThemeColorId kThemePushButtonText = 114;
// Flat-body colours: fill and stroke of mode 2, then of mode 3.
constexpr ThemeColorId kThemeFlatFill = 313, kThemeFlatStroke = 314;
constexpr ThemeColorId kThemeFramedFill = 315, kThemeFramedStroke = 316;
// The system fonts by control size.
constexpr int16_t kThemeFontMiniSystem = 109;
constexpr int16_t kThemeFontPushButton = 105;

// An orientation other than these two is treated as one of the right family in the size tables and
// the shapes.
bool IsDownFamily(uint16_t orientation) { return orientation == kArrowDown || orientation == kArrowUpDown; }

}  // namespace

// ---------------------------------------------------------------------------
// Arrow geometry

bool GetButtonArrowBox(uint16_t orientation, int32_t placement, uint16_t size, int32_t* aw, int32_t* ah) {
  // The box depends on family, placement and size: a down arrow of size 2 is 9 by 4 at the right
  // end but 7 by 5 at the bottom centre. A size missing from the chosen table returns false with
  // the outputs untouched; DrawButton then draws no arrow and keeps the whole content.
  int32_t w = 0, h = 0;
  const bool down = IsDownFamily(orientation);
  // Placements outside 1 to 4 (and the right family's 4) take the box of the
  // family's first column: the arrow then sits at the content origin.
  if (down) {
    if (placement == kArrowRightEnd) {
      switch (size) {
        case 1: w = 5, h = 3; break;
        case 2: w = 9, h = 4; break;
        case 3: w = 11, h = 5; break;
        case 5: w = 4, h = 2; break;
        case 6: w = 7, h = 4; break;
        default: return false;
      }
    } else {
      switch (size) {
        case 1: w = 5, h = 3; break;
        case 2: w = 7, h = placement == kArrowBottomCentre ? 5 : 4; break;
        case 3:
          w = 9, h = (placement == kArrowBottomCentre || placement == kArrowBottomRight) ? 7 : 5;
          break;
        case 5: w = 4, h = 2; break;
        case 6: w = 7, h = 4; break;
        default: return false;
      }
    }
  } else if (placement == kArrowBottomCentre && orientation == kArrowRight) {
    // This table alone has a size 0, and it has no size 3.
    switch (size) {
      case 0: w = 2, h = 3; break;
      case 1: w = 3, h = 5; break;
      case 2: w = 5, h = 7; break;
      case 5: w = 2, h = 4; break;
      case 6: w = 4, h = 7; break;
      default: return false;
    }
  } else {
    switch (size) {
      case 1: w = 3, h = 5; break;
      case 2: w = 4, h = 9; break;
      case 3: w = 5, h = 11; break;
      case 5: w = 2, h = 4; break;
      case 6: w = 4, h = 7; break;
      default: return false;
    }
  }
  *aw = w;
  *ah = h;
  return true;
}

bool PlaceButtonArrow(uint16_t orientation, int32_t placement, uint16_t size, const host::Rect& content,
                      double offsetX, double offsetY, ButtonArrowPlace* out) {
  int32_t aw = 0, ah = 0;
  if (!GetButtonArrowBox(orientation, placement, size, &aw, &ah)) return false;
  const bool down = IsDownFamily(orientation);
  // An orientation outside these three keeps its arrow at the content origin and takes no room
  // from the content.
  const bool placed = orientation == kArrowDown || orientation == kArrowRight || orientation == kArrowUpDown;
  host::Rect c = content;
  double x = c.x, y = c.y;
  if (placed) {
    switch (placement) {
      case kArrowAlone:
        // Centred both ways: in a content 20 wide from 0, a box 5 wide gets 10.5 - 3 = 7.5, cut to
        // 7 below. The arrow claims the content's whole width.
        x = c.x + (c.width + 1) / 2 - (aw + 1) / 2.0;
        y = c.y + (c.height + 1) / 2 - (ah + 1) / 2.0;
        c.width = 0;
        break;
      case kArrowBottomCentre: {
        const double cx = c.x + (c.width + 1) / 2;
        if (down) {
          // How far the box reaches right of the centre. For size 2, 7 wide, in a content 20 wide
          // from 0, the centre is 10.5 and x is 10.5 + 3 - 7 = 6.5, cut to 6.
          const int32_t dx = size == 1 ? 2 : size == 2 ? 3 : size == 3 ? 4 : size == 5 ? 1 : 3;
          x = cx + dx - aw;
          y = c.y + 1;
          c.height -= ah;
        } else {
          const int32_t dx = (size == 2 || size == 6) ? 3 : 1;
          x = cx + dx - aw;
          y = c.y + 1;
          // Raising the lower edge and shortening the height by the same amount leaves the upper
          // edge in place, so only the arrow's strip is lost.
          c.y += ah;
          c.height -= ah;
        }
        break;
      }
      case kArrowRightEnd:
        // The arrow ends 3 pixels before the right edge. In a content 100 wide, a down arrow 9
        // wide starts at 88 and the content ends there too; a right arrow 4 wide starts at 93 and
        // the content ends at 90, leaving a gap of 3.
        x = c.x + c.width - 3 - aw;
        y = c.y + (c.height + 1) / 2 - (ah + 1) / 2.0;
        c.width -= aw + (down ? 3 : 6);
        break;
      case kArrowBottomRight:
        if (down) {
          // With a content 100 wide and a box 5 wide the arrow starts at 94 and the content ends
          // at 93.
          x = c.x + c.width - 1 - aw;
          y = c.y + 1;
          c.width -= aw + 2;
        }
        break;
      default:
        break;
    }
  }
  // Only the computed place is cut to whole pixels; the offset is added afterwards and keeps its
  // fraction.
  out->x = std::trunc(x) + offsetX;
  out->y = std::trunc(y) + offsetY;
  out->aw = aw;
  out->ah = ah;
  out->content = c;
  return true;
}

// Turns an arrow box into one or two open three-point lines with their stroke width. The switch
// first trims the box for each size, and a size without a case keeps the full box and a width of
// 1. A down arrow of size 2 with a box of 7 by 4 at 0, 0 is trimmed to 5 by 3 and runs through (0,
// 3), (2.5, -0.5) and (5, 3).
void ComputeButtonChevron(uint16_t orientation, int32_t placement, uint16_t size, double x, double y, int32_t aw,
                          int32_t ah, ButtonChevron* out) {
  const bool down = IsDownFamily(orientation);
  double w = aw, h = ah;
  double lineWidth = 1;
  switch (size) {
    case 0:
      if (down) h -= 1;
      else w -= 1, y += 1;
      break;
    case 1:
      if (down) {
        h -= 1;
        if (placement == kArrowBottomRight) y += 1;
      } else {
        w -= 1;
      }
      break;
    case 2:
      lineWidth = 1.5;
      if (down) h -= 1, w -= 2;
      break;
    case 3:
      lineWidth = 1.5;
      if (down) h -= 1, w -= 2, x += 1;
      break;
    case 5:
      lineWidth = 1.1;
      if (!down) w -= 1, y += 1;
      break;
    case 6:
      lineWidth = 1.01;
      break;
    default:
      break;
  }
  out->lineWidth = lineWidth;
  // The tip is the lowest point, half a pixel below the box, since y grows upwards.
  if (orientation == kArrowDown) {
    out->roundCaps = false;
    out->count = 1;
    out->points[0][0] = {x, y + h};
    out->points[0][1] = {x + w / 2, y - 0.5};
    out->points[0][2] = {x + w, y + h};
  } else if (orientation == kArrowUpDown) {
    // g is the space between the two chevrons, d how far each tip reaches past its box.
    double g = 3, d = 0.5;
    out->roundCaps = true;
    if (size == 5 || size == 6) {
      g = 2, d = 0;
      out->roundCaps = false;
    }
    // Moves the pair down so that it stays about the middle of a single chevron. With h 3 and g 3
    // the shift is -3: the upper chevron runs from y + 3 to y + 6.5 and the lower from y to y -
    // 3.5, both around y + 1.5.
    const double e = std::trunc(-(h + g) / 2);
    out->count = 2;
    out->points[0][0] = {x, y + h + g + e};
    out->points[0][1] = {x + w / 2, y + 2 * h + g + d + e};
    out->points[0][2] = {x + w, y + h + g + e};
    out->points[1][0] = {x, y + h + e};
    out->points[1][1] = {x + w / 2, y - d + e};
    out->points[1][2] = {x + w, y + h + e};
  } else {
    out->roundCaps = true;
    out->count = 1;
    out->points[0][0] = {x, y + h};
    out->points[0][1] = {x + w + 0.5, y + h / 2};
    out->points[0][2] = {x, y};
  }
}

// The filled form DrawButton uses while marks are on. The tip reaches one pixel past the box: a
// down box of 9 by 4 at 0, 0 gives (0, 4), (9, 4) and (4.5, -1).
void ComputeButtonArrowTriangle(uint16_t orientation, double x, double y, int32_t aw, int32_t ah,
                                host::Point out[3]) {
  if (IsDownFamily(orientation)) {
    out[0] = {x, y + ah};
    out[1] = {x + aw, y + ah};
    out[2] = {x + aw / 2.0, y - 1};
  } else {
    out[0] = {x, y};
    out[1] = {x, y + ah};
    out[2] = {x + aw + 1, y + ah / 2.0};
  }
}

// A chevron 7 wide and 4 high near the right end. In a frame 100 by 17 at 0, 0 it starts at 87, 6;
// ascending puts its tip at 90.5, 10, pointing up, and descending swaps the heights.
void ComputeSortChevron(const host::Rect& frame, bool ascending, host::Point out[3]) {
  const double x0 = std::trunc(frame.x + frame.width - 12.5);
  const double y0 = std::trunc(frame.y + (frame.height - 4) / 2);
  if (ascending) {
    out[0] = {x0, y0};
    out[1] = {x0 + 3.5, y0 + 4};
    out[2] = {x0 + 7, y0};
  } else {
    out[0] = {x0, y0 + 4};
    out[1] = {x0 + 3.5, y0};
    out[2] = {x0 + 7, y0 + 4};
  }
}

host::Rect ComputeTitleDotRect(const host::Rect& title, const host::Rect& content) {
  // The dot sits 2 pixels after the title, but a long title can't push it out of the content. With
  // a title ending at 100 in a content ending at 100, it is held at 93 and ends at 97.
  const double x = std::min(title.x + title.width + 2, content.x + content.width - 7);
  const double t = title.y + title.height;
  return host::Rect{x, t - 4, 4, 4};
}

ThemeColorId IconButtonTitleColorId(ButtonDrawState state, int32_t themeKind, int32_t value, uint16_t adornment) {
  const bool push = IsThemePushKind(themeKind);
  const bool bevel = IsThemeBevelKind(themeKind) || themeKind == kThemeListHeaderButton;
  // Kinds that are neither push, bevel nor list header keep the label colour in all states, even
  // disabled.
  if (!push && !bevel) return kThemeLabelText;
  switch (state) {
    case ButtonDrawState::disabled:
      return kThemeDisabledText;
    case ButtonDrawState::pressed:
      return push ? kThemePushButtonText : kThemeBevelPressedText;
    case ButtonDrawState::normal:
      // A default push button that is up and off shares the text colour of a pressed one.
      if (push && value == 0 && adornment == kThemeAdornmentDefault) return kThemePushButtonText;
      return kThemeBevelText;
  }
  return kThemeBevelText;
}

// ---------------------------------------------------------------------------
// XIconTextButton

XIconTextButton::XIconTextButton(CView* enclosure, CBureaucrat* supervisor, int16_t buttonKind, int32_t bezelMode,
                                 int32_t titleList, int32_t titleItem, CommandNumber command, int32_t normalIcon,
                                 int32_t highlightedIcon, int32_t checkedIcon, int32_t checkedHighlightedIcon,
                                 int32_t width, int32_t height, int32_t h, int32_t v, int32_t horizontalSizing,
                                 int32_t verticalSizing, int32_t themeCode, uint16_t adornment, bool rounded,
                                 bool iconAboveTitle, int32_t controlSize)
    : XButton(enclosure, supervisor, buttonKind, command, width, height, h, v, horizontalSizing, verticalSizing),
      itsControlSize(controlSize),
      itsIconAboveTitle(iconAboveTitle) {
  // Sizes other than 1 and 2 count as the regular one. Adding the index to the push kind relies on
  // the three push kinds being numbered in a row. Theme codes 0 to 2 choose a family to be sized
  // this way; another code is used as the theme kind itself.
  const int32_t sizeIndex = controlSize == 1 ? 1 : controlSize == 2 ? 2 : 0;
  if (themeCode == 0)
    itsThemeKind = uint16_t(kThemePushButton + sizeIndex);
  else if (themeCode == 1)
    itsThemeKind = uint16_t(sizeIndex == 0 ? kThemeCheckBox : sizeIndex == 1 ? kThemeCheckBoxSmall : kThemeCheckBoxMini);
  else if (themeCode == 2)
    itsThemeKind =
        uint16_t(sizeIndex == 0 ? kThemeRadioButton : sizeIndex == 1 ? kThemeRadioButtonSmall : kThemeRadioButtonMini);
  else
    itsThemeKind = uint16_t(themeCode);
  itsAdornment = adornment;
  if (titleList != 0) SetTextFromResource(titleList, titleItem);
  SetIcons(normalIcon, highlightedIcon, checkedIcon, checkedHighlightedIcon);
  // Taken from the ids, not from the images, because SetIcons leaves this flag alone. A button
  // given an id therefore keeps room for an icon even when no application was there to supply the
  // image.
  itsHasIcons = normalIcon != 0 || highlightedIcon != 0 || checkedIcon != 0 || checkedHighlightedIcon != 0;
  if (IsThemePushKind(itsThemeKind) && controlSize == 0) SetThemeFont(kThemeFontPushButton);
  // Comes after the kind is chosen, as it replaces it: only small and large bevels of button kind
  // 0 can become the rounded bevel.
  if ((itsThemeKind == kThemeSmallBevelButton || itsThemeKind == kThemeLargeBevelButton) && buttonKind == 0 &&
      rounded)
    itsThemeKind = kThemeRoundedBevelButton;
  itsBezelMode = bezelMode;
  // Only the flat bezels follow the pointer; ChooseIconImage and DrawButton read this setting to
  // decide whether hovering counts.
  SetHoverTracking(bezelMode == kBezelFlat || bezelMode == kBezelFlatFramed);
  itsShowsArrow = false;
  itsCornerStyle = 0;
  itsTitleIndent = 0;
  itsPulsePhase = 0;
}

// Only the title images are the button's own. The four icons belong to the application's cache or
// to whoever installed them.
XIconTextButton::~XIconTextButton() {
  delete itsTitleImage;
  delete itsHoverTitleImage;
}

// Passes the click on in the enclosure's coordinates. The point is copied because the conversion
// changes it in place.
void XIconTextButton::DoContextClick(const IntPoint& point, const EventModifiers& modifiers) {
  IntPoint p = point;
  PaneToEnclosurePoint(&p);
  if (CView* enclosure = GetEnclosure()) enclosure->DoContextClick(p, modifiers);
}

void XIconTextButton::DrawContent(const IntRect&) {
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  // The theme colours are built here if nothing has set them before the first drawing.
  if (!IsThemeColorsSet()) {
    AppearanceState look{};
    FillAppearanceStateForPane(&look, this);
    BuildThemeColors(nullptr, &look);
  }
  DrawButton(c);
  EndDrawing(c);
}

// Serves measuring, not drawing: the value is fixed at 1 and the pressed state never appears, so
// the bounds don't shift with a click. DrawButton fills its own record with the real state.
ThemeButtonDrawInfo XIconTextButton::MakeDrawInfo() {
  ThemeButtonDrawInfo info;
  info.state = IsEnabledAndActive() ? 1 : 0;
  info.value = 1;
  info.adornment = itsAdornment;
  return info;
}

// The area the drawing may touch, which can be larger than the frame. The theme's outsets and the
// outer frame's 2 pixels are added first and the sum is clipped to the enclosure last. If the
// theme has no outsets for the kind, the frame itself is the start.
bool XIconTextButton::GetDrawBounds(IntRect* bounds) {
  if (bounds == nullptr) return false;
  IntRect r = itsFrame;
  // The regular push button takes the outsets of the small one.
  const int16_t kind = itsThemeKind == kThemePushButton ? int16_t(kThemePushButtonSmall) : int16_t(itsThemeKind);
  ThemeButtonInsets out;
  if (GetThemeButtonBackgroundOutsets(kind, MakeDrawInfo(), &out)) {
    r.left -= out.left;
    r.right += out.right;
    r.top -= out.top;
    r.bottom += out.bottom;
  }
  // A list header at rest gives up its leftmost column; a checked, tracked or highlighted one
  // covers it.
  if (itsThemeKind == kThemeListHeaderButton && !IsChecked() && !IsTracking() && !IsHighlighted()) r.left += 1;
  if (itsOuterFrame.on) {
    r.left -= 2;
    r.top -= 2;
    r.right += 2;
    r.bottom += 2;
  }
  ClipToEnclosure(r, bounds);
  return true;
}

void XIconTextButton::SetIcons(int32_t normal, int32_t highlighted, int32_t checked, int32_t checkedHighlighted) {
  const int32_t ids[4] = {normal, highlighted, checked, checkedHighlighted};
  // An id of 0, or a missing application, empties the slot, so a call replaces all four icons.
  for (int i = 0; i < 4; ++i)
    itsIcons[i] = (ids[i] != 0 && gApplication != nullptr) ? gApplication->GetCachedImage(ids[i]) : nullptr;
  Refresh();
}

// Keeps the pointers without copying, so the images must live as long as the button shows them.
// Unlike SetIcons it also updates the flag that reserves room for an icon.
void XIconTextButton::InstallIcons(XCGNSImage* normal, XCGNSImage* highlighted, XCGNSImage* checked,
                                   XCGNSImage* checkedHighlighted) {
  itsIcons[0] = normal;
  itsIcons[1] = highlighted;
  itsIcons[2] = checked;
  itsIcons[3] = checkedHighlighted;
  itsHasIcons = normal != nullptr || highlighted != nullptr || checked != nullptr || checkedHighlighted != nullptr;
  Refresh();
}

void XIconTextButton::GetTitleInfo(host::ThemeTextInfo* info) {
  if (info == nullptr) return;
  XButton::GetTitleInfo(info);
  // The font goes by control size and replaces the one the base class filled in.
  info->fontId = itsControlSize == 2   ? kThemeFontMiniSystem
                 : itsControlSize == 1 ? int16_t(host::kThemeFontSmallSystem)
                                       : int16_t(host::kThemeFontSystem);
}

// Copies the images, so the caller keeps its own. A null leaves the earlier image in place rather
// than removing it. Both pointers must really be XCGNSImage objects, as the casts don't check.
void XIconTextButton::SetTitleImages(void* image, void* hoverImage) {
  auto copy = [](XCGNSImage** slot, const XCGNSImage* from) {
    if (from == nullptr) return;
    if (*slot != nullptr)
      (*slot)->CopyFrom(from);
    else
      *slot = new XCGNSImage(from);
  };
  copy(&itsTitleImage, static_cast<const XCGNSImage*>(image));
  copy(&itsHoverTitleImage, static_cast<const XCGNSImage*>(hoverImage));
  Refresh();
}

void XIconTextButton::SetIconFromImage(const char* name, double width, double height) {
  if (name == nullptr) return;
  const host::Rect size{0, 0, width, height};
  XCGNSImage* image = new XCGNSImage(name, &size);
  SetTitleImages(image, nullptr);
  itsHasIcons = true;
  // Can go at once, because SetTitleImages made a copy.
  delete image;
}

// Called after the setter has stored its new value, so the text is measured with the new look,
// between the two notices of the change.
void XIconTextButton::ChangeLookSetting() {
  WillChangeLook();
  XStringHandler::MeasureText();
  DidChangeLook();
}

// The result tells whether anything changed; an equal value causes no measuring.
bool XIconTextButton::SetTitleIndent(int32_t x) {
  if (x == itsTitleIndent) return false;
  itsTitleIndent = x;
  ChangeLookSetting();
  return true;
}

bool XIconTextButton::SetThemeButtonKind(uint16_t kind) {
  if (kind == itsThemeKind) return false;
  itsThemeKind = kind;
  ChangeLookSetting();
  return true;
}

bool XIconTextButton::SetAdornment(uint16_t adornment) {
  if (adornment == itsAdornment) return false;
  itsAdornment = adornment;
  ChangeLookSetting();
  return true;
}

void XIconTextButton::SetCornerStyle(int32_t style) {
  if (style == itsCornerStyle) return;
  itsCornerStyle = style;
  ChangeLookSetting();
}

void XIconTextButton::SetBezelMode(int32_t mode) {
  // Stands before the comparison so that setting the same mode again still restores the hover
  // tracking that belongs to it.
  SetHoverTracking(mode == kBezelFlat || mode == kBezelFlatFramed);
  if (mode == itsBezelMode) return;
  itsBezelMode = mode;
  ChangeLookSetting();
}

// The width a title may take before it is shortened. A flat button 100 wide with an icon beside
// the title and no indent leaves 100 - 4 - 19 = 77. An icon above the title costs no width.
int32_t XIconTextButton::GetTitleAreaWidth() {
  int32_t width = GetWidth();
  if (itsBezelMode == kBezelFlat || itsBezelMode == kBezelFlatFramed) {
    width = GetWidth() - 4;
  } else if (itsBezelMode == kBezelTheme) {
    host::Rect content;
    const host::Rect frame{0, 0, double(GetWidth()), double(GetHeight())};
    GetThemeButtonContentBounds(frame, int16_t(itsThemeKind), MakeDrawInfo(), &content);
    width = int32_t(content.width);
    if (itsThemeKind == kThemeRoundedBevelButton) width -= 2 * GetPushButtonInnerGap();
  }
  width -= itsTitleIndent;
  if (itsHasIcons && !itsIconAboveTitle) width -= 19;
  return width;
}

// Returns an index into itsIcons. Without a normal icon the answer is 0, an empty slot, so no icon
// is drawn even if others are set. Missing highlighted icons fall back to the plain one of the
// same checked state.
int32_t XIconTextButton::ChooseIconImage(bool highlighted) {
  if (itsIcons[0] == nullptr) return 0;
  const int32_t withoutChecked = (highlighted && itsIcons[1] != nullptr) ? 1 : 0;
  if (itsIcons[2] == nullptr) return withoutChecked;
  if (GetValue() != 0) return (highlighted && itsIcons[3] != nullptr) ? 3 : 2;
  // Past this test the button is a flat one of kind 0, off, with a checked icon, and pressing
  // previews the checked state. With all four icons, pressed under the pointer gives 3, pressed
  // with the pointer away 2, hovered only 1, and neither 0.
  if (itsButtonKind != 0 || !IsHoverTracking() || (itsBezelMode != kBezelFlat && itsBezelMode != kBezelFlatFramed))
    return withoutChecked;
  const bool pressed = IsHighlighted();
  if (!IsHovered()) return pressed ? 2 : 0;
  if (pressed) return itsIcons[3] != nullptr ? 3 : 2;
  return itsIcons[1] != nullptr ? 1 : 0;
}

// While the conditions hold, each call asks for a redraw, but the start time is kept from the
// first. As soon as one fails the phase returns to 0, so the next pulse starts afresh.
void XIconTextButton::PulseDefaultButton() {
  if (itsAdornment == kThemeAdornmentDefault && IsThemePushKind(itsThemeKind) && IsEnabledAndActive() &&
      !IsHighlighted()) {
    // A clock reading of 0 (a clock just started) would read as no pulse.
    if (itsPulsePhase == 0) itsPulsePhase = std::max(host::MonotonicSeconds(), std::numeric_limits<double>::min());
    Refresh();
  } else if (itsPulsePhase > 0) {
    itsPulsePhase = 0;
  }
}

namespace {

void StrokePolyline(host::GraphicsContext* c, const host::Point p[3]) {
  c->BeginPath();
  c->MoveTo(p[0].x, p[0].y);
  c->LineTo(p[1].x, p[1].y);
  c->LineTo(p[2].x, p[2].y);
  c->StrokePath();
}

}  // namespace

// With a null context the button opens and closes its own drawing. A context passed in stays open
// for the caller, and its graphics state is saved and restored around the work.
void XIconTextButton::DrawButton(host::GraphicsContext* context) {
  host::GraphicsContext* c = context;
  if (c == nullptr) {
    c = BeginDrawing();
    if (c == nullptr) return;
  }
  const bool enabledActive = IsEnabledAndActive();
  const bool pressed = IsHighlighted();
  const bool hoverTracking = IsHoverTracking();
  const bool hovered = hoverTracking && IsHovered();
  const bool flat = itsBezelMode == kBezelFlat || itsBezelMode == kBezelFlatFramed;
  const bool dark = IsDarkAppearance();
  const bool checked = GetValue() != 0;

  // 1. The picture.
  const XCGNSImage* image = nullptr;
  bool pressedVariant = false, highlightVariant = false;
  // On a flat button, tracking alone is enough, so the hover picture stays while a held press
  // leaves the button.
  const bool hoverLook = hoverTracking && (hovered || pressed || (IsTracking() && flat));
  // The hover picture comes first, then the title image, then the icons; an empty image counts as
  // absent and lets the next one through.
  if (hoverLook && itsHoverTitleImage != nullptr && !itsHoverTitleImage->IsEmpty()) {
    image = itsHoverTitleImage;
  } else if (itsTitleImage != nullptr && !itsTitleImage->IsEmpty()) {
    image = itsTitleImage;
  } else {
    // Without hover tracking only a press highlights the icon.
    const bool highlighted = hoverTracking ? (hovered || pressed) : pressed;
    image = itsIcons[ChooseIconImage(highlighted)];
    if (image != nullptr) {
      const int32_t which = dark ? 1 : 0;
      pressedVariant = pressed && image->HasVariantPair2(which);
      highlightVariant = highlighted && image->HasVariantPair1(which);
    }
  }

  // 2. Title record.
  c->SaveGState();
  host::ThemeTextInfo info;
  GetTitleInfo(&info);
  // The place of the text is worked out below, so the record must not align it a second time.
  info.horizontalFlush = host::kTextFlushLeft;

  // 3. Title colour.
  const ButtonDrawState drawState = GetDrawState();
  ThemeRGBA titleColour{0, 0, 0, 1};
  AppearanceState look{};
  GetLookContext(&look);
  // Marks outrank a highlight colour, which outranks the theme's. Only the highlight is lightened
  // here when disabled, since the theme lookup already goes by state.
  if (itsMarks.on) {
    titleColour = GetMarkColor();
  } else if (itsHighlightState != kHighlightNone) {
    ThemeRGBA base = itsHighlightColor;
    if (itsHighlightState == kHighlightDefault) GetThemeColor(kThemeAccentText, &base, &look);
    titleColour = base;
    if (!enabledActive) LightenColor(&titleColour, base, 0.25);
  } else {
    GetThemeColor(IconButtonTitleColorId(drawState, itsThemeKind, GetValue(), itsAdornment), &titleColour, &look);
  }

  // 4. Body.
  const host::Rect frame = GetFrameCGRect();
  const bool push = IsThemePushKind(itsThemeKind);
  ThemeButtonDrawInfo drawInfo;
  drawInfo.state = !enabledActive ? 0 : pressed ? 2 : 1;
  drawInfo.value = checked ? 1 : 0;
  drawInfo.adornment = itsAdornment;
  // Reset before the body step, so that a flat button at rest, which draws no body, doesn't report
  // the body of an earlier drawing.
  itsDrewBody = false;
  itsLastBody = host::Rect{};
  if (itsBezelMode == kBezelTheme) {
    const bool isDefault = itsAdornment == kThemeAdornmentDefault && !pressed;
    if (UsesCustomBody()) {
      host::Rect r = frame;
      // Grows a push body by one pixel at the bottom; the half pixel below then centres the
      // 1-pixel line. A frame of 80 by 20 at 0, 0 becomes 79 by 20 at 0.5, -0.5.
      if (push) r.y -= 1, r.height += 1;
      r = host::Rect{r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1};
      c->SetLineWidth(1);
      const ButtonFill fill = SelectFill();
      DrawBevelFrame(c, fill.colour, 0, 0, fill.a, fill.b, r);
      c->SetLineWidth(1);
      RGBColor16 ring{};
      if (GetRingColor(ButtonRing::outer, &ring)) {
        const ThemeRGBA colour = ThemeRGBAFrom16(ring);
        SetCGStrokeColorRGBA(c, &colour);
        c->StrokeRect(r);
      }
      // An unpressed header shows its inner rings as two upright lines, 2 pixels in from the
      // sides, instead of a full rectangle.
      const bool header = itsThemeKind == kThemeListHeaderButton && !pressed;
      for (ButtonRing which : {ButtonRing::outset, ButtonRing::inset}) {
        if (!GetRingColor(which, &ring)) continue;
        const ThemeRGBA colour = ThemeRGBAFrom16(ring);
        SetCGStrokeColorRGBA(c, &colour);
        if (header) {
          const double top = r.y + r.height - 2, bottom = r.y + 2;
          const double xs[2] = {r.x + 2, r.x + r.width - 2};
          for (double x : xs) {
            c->BeginPath();
            c->MoveTo(x, top);
            c->LineTo(x, bottom);
            c->StrokePath();
          }
        } else {
          // The outset ring lies one pixel outside the body and the inset one pixel inside: a body
          // 79 wide gets rings 81 and 77 wide.
          const double d = which == ButtonRing::outset ? 1 : -1;
          c->StrokeRect(host::Rect{r.x - d, r.y - d, r.width + 2 * d, r.height + 2 * d});
        }
      }
      itsLastBody = r;
    } else {
      // Changed on a copy, so that look stays as it was fetched.
      AppearanceState state = look;
      state.controlState = drawInfo.state;
      state.value = drawInfo.value;
      state.isDefault = isDefault ? 1 : 0;
      if (push) {
        DrawPushButtonBezel(c, frame, &state);
      } else if (itsThemeKind == kThemeListHeaderButton) {
        // The bezel is drawn as unchecked; the sort chevron in step 7 shows the checked state.
        state.value = 0;
        DrawListHeaderBezel(c, frame, &state);
      } else if (itsCornerStyle == 0) {
        DrawSquareBezel(c, frame, &state);
      } else {
        DrawRoundedBezel(c, frame, itsCornerStyle, &state);
      }
      itsLastBody = frame;
    }
    itsDrewBody = true;
  } else if (flat && (hovered || pressed || checked || itsBezelMode == kBezelFlatFramed)) {
    host::Rect r = frame;
    if (itsBezelMode == kBezelFlatFramed) SnapCGRectToPixelCentres(&r, false, false, true);
    c->SetLineWidth(0.5);
    ThemeRGBA fill{}, stroke{};
    if (IsCustomColorSetOn()) {
      fill = stroke = GetCustomColor(GetCustomColorIndex());
    } else {
      AppearanceState state = look;
      // Hover and press show only while the value is off or the button is of kind 1. Another kind
      // that is on keeps the enabled look, and its value of 1 tells the theme it is on.
      const bool valueLook = GetValue() == 0 || itsButtonKind == 1;
      state.controlState = !enabledActive                  ? kStateDisabled
                           : (valueLook && hovered && !pressed) ? kStateHovered
                           : (valueLook && pressed)        ? kStatePressed
                                                           : kStateEnabled;
      state.value = checked ? 1 : 0;
      const bool framed = itsBezelMode == kBezelFlatFramed;
      GetThemeColor(framed ? kThemeFramedFill : kThemeFlatFill, &fill, &state);
      GetThemeColor(framed ? kThemeFramedStroke : kThemeFlatStroke, &stroke, &state);
    }
    SetCGFillColorRGBA(c, &fill);
    SetCGStrokeColorRGBA(c, &stroke);
    c->BeginPath();
    AddRoundedRectToPath(c, itsBezelMode == kBezelFlat ? 1 : itsCornerStyle, 4, r);
    c->FillAndStrokePath();
    itsLastBody = r;
    itsDrewBody = true;
  }

  // 5. Content rectangle.
  host::Rect content = frame;
  if (itsBezelMode == kBezelTheme) {
    // Uses the real draw state, unlike GetTitleAreaWidth, which asks for the same bounds with the
    // fixed record of MakeDrawInfo.
    GetThemeButtonContentBounds(frame, int16_t(itsThemeKind), drawInfo, &content);
    if (itsThemeKind == kThemePushButtonSmall) content.y -= 1, content.height -= 2;
  } else if (flat) {
    content = host::Rect{frame.x + 2, frame.y + 2, frame.width - 4, frame.height - 4};
  }

  // 6. Arrow.
  if (itsShowsArrow) {
    ButtonArrowPlace place;
    if (PlaceButtonArrow(itsArrowOrientation, itsArrowPlacement, itsArrowSize, content, itsArrowOffset.x,
                         itsArrowOffset.y, &place)) {
      // From here icon and title are centred in what the arrow left over.
      content = place.content;
      if (itsMarks.on) {
        host::Point p[3];
        ComputeButtonArrowTriangle(itsArrowOrientation, place.x, place.y, place.aw, place.ah, p);
        SetCGFillColorRGBA(c, &titleColour);
        c->BeginPath();
        c->MoveTo(p[0].x, p[0].y);
        c->LineTo(p[1].x, p[1].y);
        c->LineTo(p[2].x, p[2].y);
        c->ClosePath();
        c->FillPath();
      } else {
        ButtonChevron chevron;
        ComputeButtonChevron(itsArrowOrientation, itsArrowPlacement, itsArrowSize, place.x, place.y, place.aw,
                             place.ah, &chevron);
        // Keeps the round caps and joins from reaching the sort chevron drawn next.
        c->SaveGState();
        c->SetLineWidth(chevron.lineWidth);
        if (chevron.roundCaps) {
          c->SetLineCap(host::LineCap::kRound);
          c->SetLineJoin(host::LineJoin::kRound);
        }
        SetCGStrokeColorRGBA(c, &titleColour);
        for (int i = 0; i < chevron.count; ++i) StrokePolyline(c, chevron.points[i]);
        c->RestoreGState();
      }
    }
  }

  // 7. Sort indicator.
  if (itsThemeKind == kThemeListHeaderButton && checked) {
    host::Point p[3];
    // Placed from the frame, not the content, so an arrow doesn't move it.
    ComputeSortChevron(frame, itsAdornment == kThemeAdornmentHeaderAscending, p);
    c->SetLineWidth(1.5);
    SetCGStrokeColorRGBA(c, &titleColour);
    StrokePolyline(c, p);
    c->SetLineWidth(1);
  }

  // 8. Icon.
  int32_t iw = 0, ih = 0;
  // Without a picture both sizes stay 0 and drop out of the sums below.
  if (image != nullptr) image->GetVariantSize(&iw, &ih, XCGNSImage::kBestKind);
  const xCFStringHandler* title = GetDisplayText();
  const bool hasTitle = title != nullptr && !IsTextEmpty();
  double tw = 0, th = 0;
  if (hasTitle) {
    bool truncated = false;
    tw = title->MeasureText(&info, &truncated, &th, GetTitleAreaWidth());
  }
  const double gap = itsControlSize == 0 ? 6 : 3;
  if (image != nullptr) {
    double iy = content.y + (content.height - ih) / 2;
    // Above the title the icon moves up (towards larger y) to leave it room.
    if (itsIconAboveTitle && hasTitle) iy += 4;
    double ix;
    if (itsIconAboveTitle)
      ix = content.x + (content.width - iw) / 2;
    else if (itsTitleIndent != 0)
      ix = itsTitleIndent;
    else if (!hasTitle)
      ix = content.x + (content.width - iw) / 2;
    else
      ix = content.x + (content.width - tw - gap - iw) / 2;
    // Icon, gap and title are centred as one group. With a content 96 wide from 2, a title of 40,
    // an icon of 16 and a gap of 6, the icon starts at 2 + 34 / 2 = 19 and the title, in step 9,
    // at 2 + 28 + 11 = 41, just after icon and gap.
    ix = std::trunc(ix) + itsIconOffset.x;
    iy = std::trunc(iy) + itsIconOffset.y;
    int32_t state;
    // The first match wins: disabled beats everything, and a variant the image really has beats
    // the general pressed state, which applies only without hover tracking.
    if (!enabledActive) state = 4;
    else if (itsMarks.on) state = 0;
    else if (pressedVariant) state = 3;
    else if (highlightVariant) state = 1;
    else if (!pressed || hoverTracking) state = 0;
    else state = dark ? 2 : 1;
    xImageAppearance appearance;
    appearance.dark = dark;
    appearance.scale = GetBackingScaleFactor();
    xImageLayout layout;
    layout.fitMode = kImageFitCentre;
    layout.state = state;
    layout.on = checked;
    layout.rect = host::Rect{ix, iy, double(iw), double(ih)};
    image->DrawWithLayout(&appearance, c, &layout, 1);
  }

  // 9. Title.
  host::Rect titleRect;
  if (hasTitle) {
    double tx, ty;
    if (itsIconAboveTitle) {
      host::Rect area = content;
      // Leaves the title the part below the icon: in a content 60 high with an icon of 32 that is
      // 17 high, starting 4 above the bottom.
      if (itsHasIcons) area.y += 4, area.height -= ih + 11;
      ty = area.y + (area.height - th) / 2;
      tx = itsTitleIndent != 0 ? itsTitleIndent : content.x + (content.width - tw) / 2;
    } else {
      ty = content.y + (content.height - th) / 2;
      if (itsTitleIndent != 0)
        tx = itsTitleIndent + (itsHasIcons ? gap + iw : 0);
      else
        tx = content.x + (content.width - tw) / 2 + (itsHasIcons ? (gap + iw) / 2 : 0);
    }
    // Only the height is rounded to whole pixels; x keeps its fraction.
    ty = std::round(ty) + itsTitleOffset.y;
    tx += itsTitleOffset.x;
    titleRect = host::Rect{tx, ty, tw, th};
    const host::RGBA colour{titleColour.red, titleColour.green, titleColour.blue, titleColour.alpha};
    c->SetFillColor(colour);
    title->DrawInBox(c, &info, tx, ty + th / 2, tw);
  } else {
    // An empty rectangle that gives the dot a place when there is no title. In a content 20 by 20
    // at 0, 0 with an icon of 16 it lies at 18, 10, and the dot is then held back to 13.
    double x = std::trunc(content.x + content.width / 2);
    if (itsHasIcons) x += iw / 2.0;
    titleRect = host::Rect{x, std::trunc(content.y + content.height / 2 + 0.5), 0, 0};
  }
  itsLastContent = content;

  // 10. Title dot.
  if (itsTitleDot && !itsMarks.on) {
    c->SetFillColor(dark ? host::RGBA{1, 1, 1, 0.5} : host::RGBA{0, 0, 0, 0.5});
    c->FillEllipseInRect(ComputeTitleDotRect(titleRect, content));
  }

  // 11.
  c->RestoreGState();
  if (context == nullptr) EndDrawing(c);
}

// ---------------------------------------------------------------------------
// Xics8Pane

Xics8Pane::Xics8Pane(CView* enclosure, CBureaucrat* supervisor, int32_t h, int32_t v, int32_t horizontalSizing,
                     int32_t verticalSizing)
    : XPane(enclosure, supervisor, 16, 16, h, v, horizontalSizing, verticalSizing),
      itsFile(new CFileSystemObject()) {}

Xics8Pane::~Xics8Pane() {
  delete itsIcon;
  delete itsFile;
}

// Takes a picture of the file's icon at this moment; the file isn't kept, so a later change of its
// icon needs another call. A null file leaves the current icon.
void Xics8Pane::SetIconFrom(CFileSystemObject* file) {
  if (file == nullptr) return;
  host::Image icon;
  file->GetIcon(&icon);
  delete itsIcon;
  itsIcon = new XCGNSImage(icon, host::Image(), host::Image(), host::Image());
  Refresh();
}

void Xics8Pane::DrawContent(const IntRect&) {
  // Nothing is drawn until an icon has been set.
  if (itsIcon == nullptr) return;
  host::GraphicsContext* c = BeginDrawing();
  if (c == nullptr) return;
  // Disabled or inactive outranks highlighted, as in the button's own icon step.
  const int32_t state = (!IsEnabled() || !IsActive()) ? 4 : IsHighlighted() ? 1 : 0;
  xImageAppearance appearance;
  appearance.dark = IsDarkAppearance();
  appearance.scale = GetBackingScaleFactor();
  itsIcon->DrawWithOptions(&appearance, c, kImageFitCentre, state, 1, GetFrameCGRect());
  EndDrawing(c);
}
