#pragma once
// CDecorator: places windows on the screen. It staggers document windows
// from a remembered position, centres dialogs and palettes, and places a
// window beside or below another. Every position is the global top-left
// corner of the window's content, inside the usable area of a screen
// (CWindow::GetScreenContentRect: the screen's visible frame less the
// window's frame insets and a small margin). The one decorator is
// gDecorator, made by CApplication::MakeDecorator.
#include <cstdint>

class CWindow;

// Sizing codes of StaggerWindow, per direction.
enum StaggerSizing : int32_t {
  kStaggerKeepSize = 2,   // the size stays
  kStaggerAtMost = 3,     // no larger than now and than the room left
  kStaggerHalfRoom = 4,   // half the room left
  // any other code: the whole room left
};

class CDecorator {
 public:
  CDecorator() = default;
  virtual ~CDecorator() = default;

  // The next staggered window goes to the usable area's top-left corner.
  virtual void ResetStagger();
  // Moves the window to the stagger position and sizes it by the codes
  // (horizontal, vertical); the next position moves by the frame's insets
  // (at least 10 each), and starts again at the area's corner after a third
  // of the area or when no tabbable document window is visible.
  virtual void StaggerWindow(CWindow* window, int32_t hCode, int32_t vCode);
  // Horizontal code 1 left, 3 right, else centred; vertical code 2 top, 4
  // bottom, else the free height divided by the divisor above (0: 3 for a
  // raised window, 2 for others). With fit the window reaches the area's
  // bottom-right corner.
  virtual void CenterWindow(CWindow* window, int32_t hCode, int32_t vCode, int32_t divisor, bool fit);
  // Places the window beside the other: 0 right with tops aligned, 1 right
  // with bottoms aligned, 2 above with lefts aligned, 3 below with rights
  // aligned, 4 left with tops aligned. False when the place could not be
  // taken (it would start above the area's top, or left of it for 4).
  virtual bool PlaceRelativeTo(CWindow* window, CWindow* other, int32_t position, bool fit);
  // Places the window's frame inside the other's: its top-left corner one
  // step (20) in from the other's, moved back towards the other's top-left
  // as far as needed to end within it (to the corner itself for a window as
  // large); never above or left of the area, and (without fit) moved onto
  // the screen where it would leave it. With fit the window reaches the
  // area's bottom-right corner.
  virtual void PlaceInside(CWindow* window, CWindow* other, bool fit);
  // Code 1: the frame's top-left at the other's bottom-right corner; code 0:
  // below the other with rights aligned; never above the area's top.
  virtual void PlaceBelow(CWindow* window, CWindow* other, int32_t code, bool fit);

  int32_t GetStaggerH() const { return itsStaggerH; }
  int32_t GetStaggerV() const { return itsStaggerV; }

 private:
  int32_t itsStaggerH = 0;
  int32_t itsStaggerV = 0;
};
