#pragma once
// The mix-in that makes a pane a drag source, a drop target or both. A pane
// class inherits it beside its pane base and sets its roles in its
// constructor; the view bridge finds drag objects under the mouse, asks the
// source for the dragged items and an image, and asks the target whether and
// how it takes the items and hands them over on the drop.
#include <cstdint>
#include <memory>

#include "foundation/ClassInfo.h"
#include "foundation/Toolbox.h"
#include "framework/DragEntries.h"

class XNSImage;
struct EventModifiers;
namespace host {
class GraphicsContext;
}

// Role and option bits.
enum : uint8_t {
  kDragRoleSource = 1,
  kDragRoleTarget = 2,
  kDragOptionStored = 4,         // accepted and kept, not acted on
  kDragOptionDropsOnSelf = 8,    // drops from itself are accepted
  kDragOptionTracksPosition = 16,  // acceptance depends on the position
};

// Acceptance answers.
enum : int32_t {
  kDragAcceptGeneric = 1,  // may be dropped here (moved inside the program)
  kDragAcceptCopy = 2,     // may be dropped as a copy
};

// The drag image's opacity.
inline constexpr double kDragImageAlpha = 0.75;

class CDragObject {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  CDragObject() = default;
  virtual ~CDragObject();
  CDragObject(const CDragObject&) = delete;
  CDragObject& operator=(const CDragObject&) = delete;

  // Adds the roles and option bits (never removes any) and clears the two
  // drop options.
  void SetDragRoles(bool source, bool target, uint8_t options);
  uint8_t GetDragRoles() const { return itsRoles; }
  bool HasDragObjectRole(bool source) const {
    return (itsRoles & (source ? kDragRoleSource : kDragRoleTarget)) != 0;
  }

  virtual bool CanStartDrag(const IntPoint& point, const EventModifiers* modifiers);
  // Fills the session's entries (AddDragEntry) and usually its image
  // (BeginDragImage ... EndDragImage); false: no drag.
  virtual bool ProvideDragData(DragSession* session, const IntPoint& point, const EventModifiers* modifiers);
  // Takes one item (or all); 0 means taken.
  virtual int16_t ReceiveDropItem(const DragEntryList* entries, int32_t item, bool optionKey, const IntPoint& point);
  virtual bool DragEntered(const DragEntryList* entries);
  virtual void DragExited(bool dropped);
  virtual int32_t CanAcceptDrag(const DragEntryList* entries, const IntPoint& point);
  virtual int32_t CanAcceptDragAnywhere(const DragEntryList* entries);
  // Whether the object is a target for these entries at all; false here.
  virtual bool AcceptsDragEntries(const DragEntryList* entries);
  // This object is starting the current drag and does not take drops from
  // itself.
  virtual bool IsCurrentDragSource();
  virtual bool TracksDropPosition();
  virtual void DragHook();
  virtual void ReleaseDragImage();
  // A new image of the rectangle's size (odd sides raised by one) and a
  // context drawing into it at the drag image's opacity; null without one.
  virtual host::GraphicsContext* BeginDragImage(const IntRect& rect);
  // Moves the image into the session with the offsets (unlocking it first
  // when asked); nothing without an image or a session.
  virtual void EndDragImage(DragSession* session, bool unlock, int32_t horizontalOffset, int32_t verticalOffset);
  virtual std::shared_ptr<XNSImage> GetDragImage(DragSession* session);
  virtual void SetDropsItemByItem(bool byItem);
  virtual void SetDropsInReverseOrder(bool reverse);

  bool DropsItemByItem() const { return itsDropsItemByItem; }
  bool DropsInReverseOrder() const { return itsDropsInReverseOrder; }
  const std::shared_ptr<XNSImage>& GetImage() const { return itsImage; }

 private:
  std::shared_ptr<XNSImage> itsImage;
  uint8_t itsRoles = 0;
  bool itsDropsItemByItem = false;
  bool itsDropsInReverseOrder = false;
  host::GraphicsContext* itsImageContext = nullptr;  // while the image is drawn
};

// The drag object starting a drag, while its items and image are gathered.
extern CDragObject* gDragObject;
// The source of the drag session this program runs (from its start until
// the desktop ends it): it does not take drops from itself either.
extern CDragObject* gDragSessionSource;
// The drop target the incoming drag was last told it entered, and whether
// it is inside it now (a drag object being deleted forgets itself here).
extern CDragObject* gDropTarget;
extern bool gDropTargetEntered;

// The drag object of a view (a pane with the mix-in), or null.
class CView;
CDragObject* DragObjectOf(CView* view);
