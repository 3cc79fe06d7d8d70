/*
 * Keeps one table of function pointers for the whole program, through which lower code calls into
 * higher layers without linking to them. Installs merge into the table field by field, and readers
 * fetch it by reference. A pointer has to be installed before the call that needs it, or the
 * required-service check ends in a throw.
 */
#include "geometry/KernelServices.h"

#include "foundation/Errors.h"

namespace {
// Starts as all nulls by constant initialization, so an install made from another unit's static
// initializer is not wiped later.
KernelServices gKernelServices;
}

// Each field needs its own line here: a pointer added to the struct alone would stay null after
// every install.
void InstallKernelServices(const KernelServices& s) {
  auto set = [](auto& to, auto from) {
    // Passing a table with only AsCut set replaces AsCut and keeps an earlier IsDrawable; null
    // therefore cannot uninstall a service.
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
  set(gKernelServices.MapSegmentsToTile, s.MapSegmentsToTile);
  set(gKernelServices.NeedsPathInvertion, s.NeedsPathInvertion);
  set(gKernelServices.GetDocumentArea, s.GetDocumentArea);
  set(gKernelServices.DrawHandleMarker, s.DrawHandleMarker);
  set(gKernelServices.ResetPath, s.ResetPath);
  set(gKernelServices.GetCutSideCount, s.GetCutSideCount);
  set(gKernelServices.GetCutSide, s.GetCutSide);
  set(gKernelServices.GetCutTiledSideCount, s.GetCutTiledSideCount);
  set(gKernelServices.GetCutTileCountOnSide, s.GetCutTileCountOnSide);
  set(gKernelServices.GetCutTileCountAcrossSide, s.GetCutTileCountAcrossSide);
  set(gKernelServices.GetCutTiledPartCount, s.GetCutTiledPartCount);
  set(gKernelServices.GetCutTiledSide, s.GetCutTiledSide);
  set(gKernelServices.IsCornerCutFrame, s.IsCornerCutFrame);
  set(gKernelServices.AsCut, s.AsCut);
  set(gKernelServices.IsStopRequested, s.IsStopRequested);
  set(gKernelServices.IsDrawable, s.IsDrawable);
  set(gKernelServices.IsLayerVisible, s.IsLayerVisible);
  set(gKernelServices.IsInspectedElement, s.IsInspectedElement);
  set(gKernelServices.GetPaneZoom, s.GetPaneZoom);
  set(gKernelServices.ViewToDocument, s.ViewToDocument);
  set(gKernelServices.DocumentToView, s.DocumentToView);
  set(gKernelServices.GetPaneViewOption, s.GetPaneViewOption);
}

// The reference is to the live table, so later installs show through it, but a pointer copied out
// keeps its old value.
const KernelServices& GetKernelServices() { return gKernelServices; }

void ThrowMissingKernelService() {
  ThrowErrorCode(kMissingObjectError);
}
