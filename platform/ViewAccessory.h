#pragma once
// CView_Accessory: a view that stands alone, outside any window, with a
// native view (a drawing area) of its own of a fixed size. It hosts the
// framework's panes inside a platform panel: a document places a pop-up of
// export formats and its label in one and the save dialog shows it below
// its chooser. With no window to ask, it answers a view's window questions
// (frame, interior, aperture, content size, activity) from its own size,
// and counts as shown on the screen while it has its native view.
//
// The frame it keeps is the one the panel lays it out by, in the panel's
// y-up coordinates: a new size keeps its top edge where it was.
#include <cstdint>

#include "framework/View.h"

class CView_Accessory : public CView {
  SPIRELLE_CLASS_INFO

  CView_Accessory(CBureaucrat* supervisor, int32_t width, int32_t height);
  ~CView_Accessory() override;

  void GetFrame(IntRect* frame) override;
  void GetInterior(IntRect* interior) override;
  void GetAperture(IntRect* aperture) override;
  void GetRootContentSize(int32_t* width, int32_t* height) override;
  bool IsActive() override;
  // Shown wherever its native view is: a view of a window asks the window,
  // and without this answer none of the accessory's panes would draw or ask
  // to be drawn again.
  bool IsShownOnScreen() override;

  // Stores the size; when it differs and the native view exists, the frame
  // keeps its x, its y goes down by the growth in height (its top edge
  // stays) and it takes the new size.
  virtual void SetAccessorySize(int32_t width, int32_t height);

  // The native frame (x, y up from the panel's bottom, width, height).
  struct NativeFrame {
    double x = 0, y = 0, width = 0, height = 0;
  };
  const NativeFrame& GetNativeFrame() const { return itsNativeFrame; }
  void SetNativeFrame(const NativeFrame& frame);

 private:
  int32_t itsWidth;
  int32_t itsHeight;
  NativeFrame itsNativeFrame;
};
