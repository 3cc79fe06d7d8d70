#pragma once
// The native view: one drawing surface per window on which the framework's
// panes draw themselves. Panes are never toolkit widgets; the native view
// hands its client a drawing context for the part that needs drawing, takes
// requests to redraw parts of it, and reports changes of its device scale and
// of the desktop's light or dark appearance.
//
// Coordinates of the view are y-down from its top-left corner (the window
// coordinates of the framework). The context given to the client is already
// flipped to y-up: the origin is the view's bottom-left corner and y grows
// upward (translate by the height, scale y by -1), so pane code draws in the
// y-up space it assumes; text and pictures drawn into it stay upright.
//
// The gtk backend makes it a drawing area; the headless backend draws into a
// bitmap of its own and records every invalidation.
#include <cstdint>
#include <string>
#include <vector>

#include "host/DragData.h"
#include "host/Graphics.h"

namespace host {

// A pointer event of a native view, in the view's y-down coordinates.
enum class PointerEventKind {
  kDown,       // the primary button pressed (one event per click, count 1, 2 or 3)
  kUp,         // the primary button released
  kDragged,    // moved with the primary button held
  kRightDown,  // the secondary button pressed
  kMoved,      // moved with no button held
  kScroll,     // wheel or smooth scroll: deltas in lines, positive up and left
  kMagnify,    // a zoom gesture step: scale / previous scale - 1
};

struct PointerEvent {
  PointerEventKind kind = PointerEventKind::kMoved;
  double x = 0, y = 0;
  // The motion since the previous event of the view (drags and moves), or
  // the scroll amounts.
  double deltaX = 0, deltaY = 0;
  double magnification = 0;
  uint32_t modifiers = 0;  // Keyboard.h's modifier bits
  int32_t clickCount = 0;
};

// A key pressed over a native view.
struct KeyEvent {
  int32_t keyCode = -1;     // Keyboard.h's codes
  std::u16string characters;  // what the key types with its modifiers (may be empty)
  bool isRepeat = false;
  uint32_t modifiers = 0;
};

// The first character of the Backspace key: DEL, as the program's text
// handling expects of the key that deletes backward.
inline constexpr char16_t kBackspaceCharacter = 127;

class NativeViewClient {
 public:
  virtual ~NativeViewClient() = default;
  // Draws the dirty part (y-down view coordinates) into the context, which
  // is clipped to it and flipped to y-up.
  virtual void DrawNativeView(GraphicsContext& context, const Rect& dirty) = 0;
  // The device scale of the view changed (the new one).
  virtual void NativeViewScaleChanged(double scale) { (void)scale; }
  // The view's effective appearance (light or dark) may have changed.
  virtual void NativeViewAppearanceChanged() {}
  // The view's size changed (from the old one; the new one is the view's).
  virtual void NativeViewResized(int oldWidth, int oldHeight) { (void)oldWidth, (void)oldHeight; }
  // A pointer event over the view (or grabbed by it while a button is held).
  virtual void NativeViewPointerEvent(const PointerEvent& event) { (void)event; }
  // A key pressed while the view's window has the keyboard.
  virtual void NativeViewKeyEvent(const KeyEvent& event) { (void)event; }
  // A drag over the view (entering or moving; x, y in view coordinates):
  // the drop answer (kDragOperation...).
  virtual int NativeViewDragUpdated(const DragPayload& payload, double x, double y) {
    (void)payload, (void)x, (void)y;
    return kDragOperationNone;
  }
  // The drag left the view without a drop.
  virtual void NativeViewDragExited() {}
  // The drop: whether something was taken.
  virtual bool NativeViewDragDropped(const DragPayload& payload, double x, double y) {
    (void)payload, (void)x, (void)y;
    return false;
  }
  // A drag this view began has ended (dropped or not).
  virtual void NativeViewDragSessionEnded() {}
};

class NativeView {
 public:
  virtual ~NativeView() = default;

  // The client receives the drawing and the notices; null detaches it (the
  // view then draws nothing).
  virtual void SetClient(NativeViewClient* client) = 0;

  // Size in view units (not device pixels).
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  // Reported to the client as a resize once the view has its new size.
  virtual void SetSize(int width, int height) = 0;

  // Asks for the part (y-down view coordinates) to be drawn again; parts
  // outside the view are ignored.
  virtual void Invalidate(const Rect& rect) = 0;
  // Draws now: what was invalidated (onlyIfNeeded), or the whole view.
  virtual void Display(bool onlyIfNeeded) = 0;

  // Device pixels per view unit (1, 2, ...).
  virtual double GetScaleFactor() const = 0;
  // The effective appearance: the one set with SetAppearance, else the
  // desktop's.
  virtual bool IsDarkAppearance() const = 0;
  // 1 dark, 0 light, -1 follow the desktop again. A change of the effective
  // appearance is reported to the client.
  virtual void SetAppearance(int kind) = 0;

  // The view's rectangle on the screen (y-down screen coordinates); false
  // when it is not placed on a screen (the rectangle then starts at 0, 0).
  virtual bool GetScreenRect(Rect* rect) const = 0;

  // The types of drags the view takes from other programs.
  virtual void SetDropTypes(const std::vector<std::string>& types) { (void)types; }
  // Begins a drag of the payload from the press in progress, the image
  // (may be none) with its top-left corner at (imageX, imageY) in view
  // coordinates. False when no drag began; otherwise the client hears of
  // its end (NativeViewDragSessionEnded).
  virtual bool BeginDrag(const DragPayload& payload, const Image& image, double imageX, double imageY) {
    (void)payload, (void)image, (void)imageX, (void)imageY;
    return false;
  }

  // Host code only: the toolkit object (the GtkWidget), or null.
  virtual void* Handle() const = 0;
  // Host code only: the toolkit object to put in a window or a box: the
  // view's own, or a container that holds it and the text entries laid over
  // it.
  virtual void* ContainerHandle() const { return Handle(); }
};

}  // namespace host
