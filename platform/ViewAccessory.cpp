/*
 * Answers a view's size, activity and visibility questions from a stored width and height, and
 * passes the size of its kept native frame on to the host view when there is one. The constructor
 * creates the native view before it sets the frame, since the size can reach the host only once
 * that view exists.
 */
#include "platform/ViewAccessory.h"

#include "host/NativeView.h"

SPIRELLE_REGISTER_CLASS(CView_Accessory, CView)

CView_Accessory::CView_Accessory(CBureaucrat* supervisor, int32_t width, int32_t height)
    : CView(nullptr, supervisor), itsWidth(width), itsHeight(height) {
  CreateNSView(true);
  SetNativeFrame({0, 0, double(width), double(height)});
}

CView_Accessory::~CView_Accessory() = default;

void CView_Accessory::GetFrame(IntRect* frame) {
  if (frame != nullptr) *frame = IntRect{0, 0, itsHeight, itsWidth};
}

void CView_Accessory::GetInterior(IntRect* interior) { GetFrame(interior); }

void CView_Accessory::GetAperture(IntRect* aperture) { GetFrame(aperture); }

void CView_Accessory::GetRootContentSize(int32_t* width, int32_t* height) {
  if (width != nullptr) *width = itsWidth;
  if (height != nullptr) *height = itsHeight;
}

bool CView_Accessory::IsActive() { return true; }

bool CView_Accessory::IsShownOnScreen() { return GetOwnNSView() != nullptr; }

void CView_Accessory::SetAccessorySize(int32_t width, int32_t height) {
  const int32_t oldWidth = itsWidth;
  const int32_t oldHeight = itsHeight;
  itsWidth = width;
  itsHeight = height;
  if ((width == oldWidth && height == oldHeight) || GetOwnNSView() == nullptr) return;
  NativeFrame frame = itsNativeFrame;
  // Growing from 100 to 130 high lowers y by 30, so the top edge, y plus height, stays put.
  frame.y -= double(int32_t(height - oldHeight));
  frame.width = width;
  frame.height = height;
  SetNativeFrame(frame);
}

void CView_Accessory::SetNativeFrame(const NativeFrame& frame) {
  itsNativeFrame = frame;
  // The host view gets the size alone, cut to whole units; x and y are just stored.
  if (NativeViewBridge* native = GetOwnNSView())
    if (host::NativeView* view = native->GetHostView()) view->SetSize(int(frame.width), int(frame.height));
}
