/*
 * Gives a pane its default behaviour as a drag source and drop target, and holds the image drawn
 * for a drag until a session takes it over. By default a drag may start, but no data is provided
 * and no entries are accepted, so a subclass has to override ProvideDragData or AcceptsDragEntries
 * to take part. BeginDragImage locks a fresh image for drawing and EndDragImage moves it into the
 * session. The globals name the objects in the current drag, and the destructor clears those that
 * point to the dying object.
 */
#include "framework/DragObject.h"

#include "framework/EventModifiers.h"
#include "framework/ImageWrappers.h"
#include "framework/View.h"
#include "host/Graphics.h"

SPIRELLE_REGISTER_CLASS(CDragObject)

CDragObject* gDragObject = nullptr;
CDragObject* gDragSessionSource = nullptr;
CDragObject* gDropTarget = nullptr;
bool gDropTargetEntered = false;

// The cast goes sideways through the complete object and is resolved at run time; a null view
// gives null.
CDragObject* DragObjectOf(CView* view) { return dynamic_cast<CDragObject*>(view); }

CDragObject::~CDragObject() {
  if (gDragObject == this) gDragObject = nullptr;
  if (gDragSessionSource == this) gDragSessionSource = nullptr;
  if (gDropTarget == this) {
    gDropTarget = nullptr;
    gDropTargetEntered = false;
  }
  // In a destructor this call runs the version of this class, even where a subclass overrides it.
  ReleaseDragImage();
}

void CDragObject::SetDragRoles(bool source, bool target, uint8_t options) {
  itsDropsItemByItem = false;
  itsDropsInReverseOrder = false;
  if (source) itsRoles |= kDragRoleSource;
  if (target) itsRoles |= kDragRoleTarget;
  itsRoles |= options;
}

bool CDragObject::CanStartDrag(const IntPoint&, const EventModifiers*) { return true; }

bool CDragObject::ProvideDragData(DragSession*, const IntPoint&, const EventModifiers*) { return false; }

int16_t CDragObject::ReceiveDropItem(const DragEntryList*, int32_t, bool, const IntPoint&) { return 0; }

bool CDragObject::DragEntered(const DragEntryList*) { return true; }

void CDragObject::DragExited(bool) {}

int32_t CDragObject::CanAcceptDrag(const DragEntryList*, const IntPoint&) { return kDragAcceptGeneric; }

int32_t CDragObject::CanAcceptDragAnywhere(const DragEntryList*) { return kDragAcceptGeneric; }

bool CDragObject::AcceptsDragEntries(const DragEntryList*) { return false; }

bool CDragObject::IsCurrentDragSource() {
  return (gDragObject == this || gDragSessionSource == this) && (itsRoles & kDragOptionDropsOnSelf) == 0;
}

bool CDragObject::TracksDropPosition() { return (itsRoles & kDragOptionTracksPosition) != 0; }

void CDragObject::DragHook() {}

void CDragObject::ReleaseDragImage() {
  // The focus has to be given back before the reset below, which may destroy the image.
  if (itsImageContext != nullptr && itsImage) itsImage->UnlockFocus();
  itsImageContext = nullptr;
  itsImage.reset();
}

host::GraphicsContext* CDragObject::BeginDragImage(const IntRect& rect) {
  ReleaseDragImage();
  int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return nullptr;
  // Odd sides are raised by one.
  width += width & 1;
  // For a side of 15, 15 & 1 is 1 and the result is 16; a side of 16 stays 16.
  height += height & 1;
  itsImage = std::make_shared<XNSImage>(width, height);
  itsImageContext = itsImage->LockFocus();
  if (itsImageContext == nullptr) {
    itsImage.reset();
    return nullptr;
  }
  itsImageContext->SetAlpha(kDragImageAlpha);
  return itsImageContext;
}

void CDragObject::EndDragImage(DragSession* session, bool unlock, int32_t horizontalOffset, int32_t verticalOffset) {
  if (!itsImage || session == nullptr) return;
  if (unlock && itsImageContext != nullptr) {
    itsImage->UnlockFocus();
    itsImageContext = nullptr;
  }
  session->horizontalOffset = horizontalOffset;
  session->verticalOffset = verticalOffset;
  // From here the session holds the image, so a later ReleaseDragImage finds none to unlock or
  // drop.
  session->image = std::move(itsImage);
  itsImage.reset();
}

std::shared_ptr<XNSImage> CDragObject::GetDragImage(DragSession* session) {
  return session != nullptr ? session->image : nullptr;
}

void CDragObject::SetDropsItemByItem(bool byItem) { itsDropsItemByItem = byItem; }

void CDragObject::SetDropsInReverseOrder(bool reverse) { itsDropsInReverseOrder = reverse; }
