// What the kernel asks of the layers above it: element coordinate steps, the
// numismatics block and cut tiling of the element engine, and the canvas
// markers of the document canvas. Those subsystems sit above the kernel, so
// they install their functions here; the translation unit that defines the
// class that gets passed in (XElement, XCut, XGPane, XGDrawContext) must
// install them, so that no such object can reach the kernel before its
// services are in place.
//
// A call with a null object never touches these. A call with an object while
// the matching service is missing throws 'nilP' (a required object is missing).
#pragma once

#include <cstdint>

class XElement;
class XCut;
class XGDrawContext;
class XGPane;
struct XNumismaticParams;
struct xBoundsRect;
struct PathSegment;
struct RealTransformSteps;

struct KernelServices {
  // XElement::GetGlobalCenter (out point).
  void (*GetGlobalCenter)(const XElement* element, double point[2]) = nullptr;
  // XElement::RemoveRealTransform / ApplyRealTransform (point in place, centre or null).
  void (*RemoveRealTransform)(const XElement* element, double point[2], const double* centre) = nullptr;
  void (*ApplyRealTransform)(const XElement* element, double point[2], const double* centre) = nullptr;
  // The element's real transform as the constants of its steps, for mapping a
  // whole path (RealTransformSteps.h).
  void (*GetRealTransformSteps)(const XElement* element, RealTransformSteps* steps) = nullptr;
  // XElement::ApplySizeScale, RotateAroundCenter, AddCenterOffset, ElementToGlobal (point in place).
  void (*ApplySizeScale)(const XElement* element, double point[2]) = nullptr;
  void (*RotateAroundCenter)(const XElement* element, double point[2]) = nullptr;
  void (*AddCenterOffset)(const XElement* element, double point[2]) = nullptr;
  void (*ElementToGlobal)(const XElement* element, double point[2]) = nullptr;
  // Copies the element's numismatics block.
  void (*GetNumismaticParams)(const XElement* element, XNumismaticParams* out) = nullptr;
  // XCut::MapSegmentToTile and XCut::NeedsPathInvertion.
  void (*MapSegmentToTile)(const XCut* cut, PathSegment* segment, int32_t side, int32_t along, int32_t across) = nullptr;
  bool (*NeedsPathInvertion)(const XCut* cut, int32_t side, int32_t along, int32_t across) = nullptr;
  // The document area of a drawing context.
  void (*GetDocumentArea)(const XGDrawContext* context, xBoundsRect* out) = nullptr;
  // XGPane::DrawHandleMarker (context, document point, highlighted).
  void (*DrawHandleMarker)(XGPane* pane, XGDrawContext* context, const double point[2], bool highlighted) = nullptr;
  // XGDrawContext::ResetPath.
  void (*ResetPath)(XGDrawContext* context) = nullptr;
};

// Installs the services whose pointers are non-null (the others stay as they
// are), so that each subsystem can install its own part.
void InstallKernelServices(const KernelServices& services);
const KernelServices& GetKernelServices();

[[noreturn]] void ThrowMissingKernelService();

// The service, or a 'nilP' throw when it has not been installed.
template <typename F>
F RequireKernelService(F service) {
  if (!service) ThrowMissingKernelService();
  return service;
}
