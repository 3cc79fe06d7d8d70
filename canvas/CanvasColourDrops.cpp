// Colours dropped on the canvas's gradient guides. While the guides of the
// gradient the mixer edits are shown, a colour dragged over them marks the
// stop or the axis position under the pointer (the guide drawing shows the
// mark), and dropped there it recolours the stop or adds a stop; the mixer
// takes the gradient and applies it. Only a single colour is taken: several
// items, gradients and anything else are refused.
#include <memory>

#include "canvas/Canvas.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "foundation/PtrArray.h"
#include "framework/DragEntries.h"

namespace {

// No second stop this close to another.
constexpr double kDropStopTolerance = 0.01;

}  // namespace

bool XGPane::CanAcceptDrop(const DragEntryList* entries) {
  if (GetDragItemCount(entries) != 1) return false;
  xColorObj colour;
  return GetDraggedPaint(entries, 1, &colour) == 0;
}

bool XGPane::DragEntered(const DragEntryList*) {
  itsDropTarget = 0;
  itsDropFlag = -1;
  itsDropGradient.reset();
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (mixer != nullptr && mixer->IsEditingGradient()) {
    itsDropGradient = std::make_unique<xGradientObj>();
    mixer->GetGradient(itsDropGradient.get());
  }
  return true;
}

void XGPane::DragExited(bool) {
  itsDropTarget = 0;
  itsDropFlag = -1;
  itsDropGradient.reset();
  InvalidateWholeView();
}

int32_t XGPane::DragMoved(const DragEntryList* entries, const IntPoint& framePoint) {
  xColorObj colour;
  if (GetDraggedPaint(entries, 1, &colour) != 0) return kDragAcceptGeneric;
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (itsHandleState[kGradientGuidesRequested] == 0 || itsHandleState[kGradientGuidesDrawn] == 0 ||
      mixer == nullptr || !mixer->IsEditingGradient())
    return kDragAcceptGeneric;
  // The gradient taken when the drag entered, else a copy of the mixer's.
  std::unique_ptr<xGradientObj> copy;
  const xGradientObj* gradient = itsDropGradient.get();
  if (gradient == nullptr) {
    copy = std::make_unique<xGradientObj>();
    mixer->GetGradient(copy.get());
    gradient = copy.get();
  }
  int32_t stop = 0, midpoint = 0, handle = 0;
  double position = -1;
  int32_t target = 0;
  double at = -1;
  if (HitTestGradientPoint(gradient, framePoint, &stop, &midpoint, &position, &handle)) {
    if (stop == 0 || midpoint != 0) {
      at = position >= 0 && position <= 1 ? position : -1;
    } else {
      // A stop is marked whole: the mark keeps the stop's own place, so
      // that moving within its marker does not redraw the view again.
      const xGradientColorPoint* hit = gradient->GetStop(stop);
      const bool differs = hit != nullptr && !hit->IsEqual(&colour, false);
      target = differs ? stop : 0;
      at = differs ? hit->itsPosition : position;
    }
  }
  // The mark is redrawn only when it changes.
  if (target != itsDropTarget || at != itsDropFlag) {
    itsDropTarget = target;
    itsDropFlag = at;
    InvalidateWholeView();
  }
  return kDragAcceptGeneric;
}

int32_t XGPane::AcceptDrop(const DragEntryList* entries, int32_t item, int32_t, const IntPoint& framePoint) {
  xColorObj colour;
  const int32_t read = GetDraggedPaint(entries, item, &colour);
  if (read != 0) return read;
  CanvasGradientMixer* mixer = GetCanvasGradientMixer();
  if (itsHandleState[kGradientGuidesRequested] == 0 || itsHandleState[kGradientGuidesDrawn] == 0 ||
      mixer == nullptr || !mixer->IsEditingGradient())
    return -1;
  xGradientObj gradient;
  mixer->GetGradient(&gradient);
  int32_t stop = 0, midpoint = 0, handle = 0;
  double position = -1;
  if (!HitTestGradientPoint(&gradient, framePoint, &stop, &midpoint, &position, &handle)) return -1;
  if (stop == 0 || midpoint != 0) {
    // On the axis (a midpoint's marker too): a new stop where the pointer
    // is, unless one is already there.
    if (!(position >= 0 && position <= 1) || gradient.itsStops == nullptr ||
        gradient.FindStopAt(position, kDropStopTolerance) != nullptr)
      return -1;
    auto* added = new xGradientColorPoint(1, &colour, position, 0.5);
    added->SetSwatchName(nullptr);
    gradient.itsStops->Append(added);
    gradient.SortStops();
    mixer->SetGradient(&gradient, 2);
    return 0;
  }
  xGradientColorPoint* hit = gradient.GetStop(stop);
  if (hit == nullptr || hit->IsEqual(&colour, false)) return -1;
  hit->CopyFrom(&colour);
  hit->SetSwatchName(nullptr);
  mixer->SetGradient(&gradient, 2);
  return 0;
}
