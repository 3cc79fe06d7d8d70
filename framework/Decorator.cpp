/*
 * Computes where a window's content corner belongs and moves the window there, optionally sizing
 * it. The placements share three small helpers that read the usable area, the insets and the
 * frame; those that align frames work in frame coordinates and add the insets at the end to get
 * the content corner. Moving comes before sizing, because the new size is measured from the new
 * corner. The only state kept between calls is the stagger position, which StaggerWindow uses and
 * advances and ResetStagger clears. Null windows are ignored.
 */
#include "framework/Decorator.h"

#include <algorithm>

#include "framework/Application.h"
#include "framework/Desktop.h"
#include "framework/Window.h"

namespace {

// The smallest step between two staggered windows.
constexpr int32_t kMinStaggerStep = 10;
// How far inside another window's frame PlaceInside puts a window.
constexpr int32_t kInsideStep = 20;

// The rectangle starts as zeros, so the result is defined whatever the call fills in.
IntRect UsableArea(CWindow* window) {
  IntRect area{0, 0, 0, 0};
  window->GetScreenContentRect(&area);
  return area;
}

IntPoint Insets(CWindow* window) {
  IntPoint insets{0, 0};
  window->GetFrameInsetSize(&insets);
  return insets;
}

IntRect Frame(CWindow* window) {
  IntRect frame{0, 0, 0, 0};
  window->GetWindowFrame(&frame);
  return frame;
}

// The window reaches the area's bottom-right corner from (h, v).
void FitToArea(CWindow* window, const IntRect& area, int32_t h, int32_t v) {
  window->SizeWindow(area.right - h, area.bottom - v, false, 0, -1, -1);
}

}  // namespace

// Sets plain zeros, as no area is known here; StaggerWindow then raises them to the left and top
// of the window's area.
void CDecorator::ResetStagger() { itsStaggerH = itsStaggerV = 0; }

void CDecorator::StaggerWindow(CWindow* window, int32_t hCode, int32_t vCode) {
  if (window == nullptr) return;
  const IntRect a = UsableArea(window);
  const IntPoint insets = Insets(window);
  // The window being placed is counted too if it is already on screen and tabbable.
  const bool anyShown = gDesktop != nullptr && gDesktop->CountWindows(true, true, kWindowsDocument) >= 1;
  if (anyShown) {
    itsStaggerV = std::max(itsStaggerV, a.top);
    itsStaggerH = std::max(itsStaggerH, a.left);
  } else {
    itsStaggerH = a.left;
    itsStaggerV = a.top;
  }
  // The room left is measured from this corner, so the position has to be settled before the sizes
  // are worked out.
  window->MoveWindowTo(itsStaggerH, itsStaggerV);

  IntRect content{0, 0, 0, 0};
  window->GetContentRect(&content);
  // Returns -1 to keep a size. With 900 of room and a current size of 600, kStaggerAtMost gives
  // 600, kStaggerHalfRoom 450 and an unlisted code 900.
  auto size = [](int32_t code, int32_t room, int32_t current) {
    switch (code) {
      case kStaggerKeepSize:
        return int32_t(-1);
      case kStaggerAtMost:
        return std::min(room, current);
      case kStaggerHalfRoom:
        return room / 2;
      default:
        return room;
    }
  };
  const int32_t width = size(hCode, a.right - itsStaggerH, content.right - content.left);
  const int32_t height = size(vCode, a.bottom - itsStaggerV, content.bottom - content.top);
  if (width != -1 || height != -1) window->SizeWindow(width, height, false, 0, -1, -1);

  // Tests the position just used, so one window may still land past the third and the next starts
  // over. In an area from 0, 0 to 1200, 900 the limits are 400 and 300: with vertical steps of 28
  // a window at 308 is the last before the corner.
  if (itsStaggerH > (a.right - a.left) / 3 || itsStaggerV > (a.bottom - a.top) / 3) {
    itsStaggerH = a.left;
    itsStaggerV = a.top;
  } else {
    itsStaggerH += std::max(insets.h, kMinStaggerStep);
    itsStaggerV += std::max(insets.v, kMinStaggerStep);
  }
}

void CDecorator::CenterWindow(CWindow* window, int32_t hCode, int32_t vCode, int32_t divisor, bool fit) {
  if (window == nullptr) return;
  // The divisor sets the share of free height above the window. With 600 free, 2 leaves 300 above
  // it and 3 leaves 200, so a raised window sits higher.
  if (divisor == 0) divisor = window->IsRaisedLevel() ? 3 : 2;
  const IntRect a = UsableArea(window);
  IntRect c{0, 0, 0, 0};
  window->GetContentRect(&c);
  const int32_t width = c.right - c.left, height = c.bottom - c.top;
  int32_t h, v;
  if (hCode == 1)
    h = a.left;
  else if (hCode == 3)
    h = a.right - width;
  else
    h = a.left + (a.right - a.left - width) / 2;
  // In each vertical case a window taller than the area starts at the area's top, which keeps its
  // upper edge in reach.
  if (vCode == 2)
    v = a.top;
  else if (vCode == 4)
    v = std::max(a.bottom - height, a.top);
  else
    v = a.top + std::max((a.bottom - a.top - height) / divisor, 0);
  window->MoveWindowTo(h, v);
  if (fit) FitToArea(window, a, h, v);
}

// Aligns the outer frames, then adds the window's insets, because MoveWindowTo expects the content
// corner. The area is that of the other window's screen, not of the window being moved.
bool CDecorator::PlaceRelativeTo(CWindow* window, CWindow* other, int32_t position, bool fit) {
  if (window == nullptr || other == nullptr) return false;
  const IntRect a = UsableArea(other);
  const IntPoint insets = Insets(window);
  const IntRect f = Frame(window), o = Frame(other);
  const int32_t frameWidth = f.right - f.left, frameHeight = f.bottom - f.top;
  int32_t h = 0, v = 0;
  switch (position) {
    case 0:
      h = o.right + insets.h, v = o.top + insets.v;
      break;
    case 1:
      h = o.right + insets.h, v = o.bottom - frameHeight + insets.v;
      break;
    case 2:
      h = o.left + insets.h, v = o.top - frameHeight + insets.v;
      break;
    case 3:
      h = o.right - frameWidth + insets.h, v = o.bottom + insets.v;
      break;
    case 4:
      h = o.left - frameWidth + insets.h, v = o.top + insets.v;
      break;
    default:
      break;
  }
  bool taken = true;
  if (v < a.top) {
    if (position == 4 && !fit) {
      taken = h >= a.left;
      if (h < a.left) v = a.top;
    } else {
      v = a.top;
      taken = false;
    }
  }
  // The window moves even when the result is false, so a caller can try another position or accept
  // this one.
  window->MoveWindowTo(h, v);
  if (fit) FitToArea(window, a, h, v);
  return taken;
}

void CDecorator::PlaceInside(CWindow* window, CWindow* other, bool fit) {
  if (window == nullptr || other == nullptr) return;
  const IntRect a = UsableArea(other);
  const IntPoint insets = Insets(window);
  const IntRect f = Frame(window), o = Frame(other);
  const int32_t width = f.right - f.left, height = f.bottom - f.top;
  // First steps in, then pulls back if the far edge sticks out. With the other from 100 to 500 and
  // a width of 390, left starts at 120, would end at 510, and becomes 110.
  int32_t left = o.left + kInsideStep, top = o.top + kInsideStep;
  if (left + width > o.right) left = std::max(o.left, o.right - width);
  if (top + height > o.bottom) top = std::max(o.top, o.bottom - height);
  // The area limits the content corner while left and top are frame coordinates, hence the insets
  // are subtracted. This comes last, so the area wins over staying inside the other.
  left = std::max(left, a.left - insets.h);
  top = std::max(top, a.top - insets.v);
  const int32_t h = left + insets.h, v = top + insets.v;
  window->MoveWindowTo(h, v);
  if (fit) {
    FitToArea(window, a, h, v);
    return;
  }
  // An other at the screen's edge leaves no room on that side: the window
  // stays on the screen, as a placement put back would.
  window->FitOnScreen(false);
}

// Unlike PlaceInside, this takes the area from the window itself. A code other than 0 or 1 starts
// from 0, 0, and only the top is then limited to the area.
void CDecorator::PlaceBelow(CWindow* window, CWindow* other, int32_t code, bool fit) {
  if (window == nullptr || other == nullptr) return;
  const IntRect a = UsableArea(window);
  const IntPoint insets = Insets(window);
  const IntRect f = Frame(window), o = Frame(other);
  int32_t h = 0, v = 0;
  if (code == 1) {
    h = o.right + insets.h, v = o.bottom + insets.v;
  } else if (code == 0) {
    h = o.right - (f.right - f.left) + insets.h, v = o.bottom + insets.v;
  }
  v = std::max(v, a.top);
  window->MoveWindowTo(h, v);
  if (fit) FitToArea(window, a, h, v);
}
