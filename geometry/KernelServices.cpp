#include "geometry/KernelServices.h"

#include "foundation/Errors.h"

namespace {
KernelServices gKernelServices;
}

void InstallKernelServices(const KernelServices& s) {
  auto set = [](auto& to, auto from) {
    if (from) to = from;
  };
  set(gKernelServices.GetGlobalCenter, s.GetGlobalCenter);
  set(gKernelServices.RemoveRealTransform, s.RemoveRealTransform);
  set(gKernelServices.ApplyRealTransform, s.ApplyRealTransform);
  set(gKernelServices.GetRealTransformSteps, s.GetRealTransformSteps);
  set(gKernelServices.ApplySizeScale, s.ApplySizeScale);
  set(gKernelServices.RotateAroundCenter, s.RotateAroundCenter);
  set(gKernelServices.AddCenterOffset, s.AddCenterOffset);
  set(gKernelServices.ElementToGlobal, s.ElementToGlobal);
  set(gKernelServices.GetNumismaticParams, s.GetNumismaticParams);
  set(gKernelServices.MapSegmentToTile, s.MapSegmentToTile);
  set(gKernelServices.NeedsPathInvertion, s.NeedsPathInvertion);
  set(gKernelServices.GetDocumentArea, s.GetDocumentArea);
  set(gKernelServices.DrawHandleMarker, s.DrawHandleMarker);
  set(gKernelServices.ResetPath, s.ResetPath);
}

const KernelServices& GetKernelServices() { return gKernelServices; }

void ThrowMissingKernelService() {
  ThrowErrorCode(kMissingObjectError);
}
