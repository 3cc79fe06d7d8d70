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

class CDocument;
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
  // The same for a run of segments of one tile (the tile's constants once).
  void (*MapSegmentsToTile)(const XCut* cut, PathSegment* segments, int32_t count, int32_t side, int32_t along,
                            int32_t across) = nullptr;
  bool (*NeedsPathInvertion)(const XCut* cut, int32_t side, int32_t along, int32_t across) = nullptr;
  // The document area of a drawing context.
  void (*GetDocumentArea)(const XGDrawContext* context, xBoundsRect* out) = nullptr;
  // XGPane::DrawHandleMarker (context, document point, highlighted).
  void (*DrawHandleMarker)(XGPane* pane, XGDrawContext* context, const double point[2], bool highlighted) = nullptr;
  // XGDrawContext::ResetPath.
  void (*ResetPath)(XGDrawContext* context) = nullptr;

  // What cutting reads of a cut (the cut kinds install these with XCut):
  // XCut::GetSideCount, GetSide (side, start and end out, limit flags out;
  // 1 when the side cuts), GetTiledSideCount, GetTileCountOnSide,
  // GetTileCountAcrossSide, GetTiledPartCount and GetTiledSide (side, part,
  // start and end out, flags out; 1 when the line cuts).
  int32_t (*GetCutSideCount)(const XCut* cut) = nullptr;
  int32_t (*GetCutSide)(const XCut* cut, int32_t side, double start[2], double end[2], int32_t* limitStart,
                        int32_t* limitEnd) = nullptr;
  int32_t (*GetCutTiledSideCount)(const XCut* cut) = nullptr;
  int32_t (*GetCutTileCountOnSide)(const XCut* cut, int32_t side) = nullptr;
  int32_t (*GetCutTileCountAcrossSide)(const XCut* cut, int32_t side) = nullptr;
  int32_t (*GetCutTiledPartCount)(const XCut* cut, int32_t side) = nullptr;
  int32_t (*GetCutTiledSide)(const XCut* cut, int32_t side, int32_t part, double start[2], double end[2],
                             int32_t* limitStart, int32_t* limitEnd) = nullptr;
  // The third frame kind, whose tile copies are cut again at the corner lines.
  bool (*IsCornerCutFrame)(const XCut* cut) = nullptr;
  // The element as a cut; null for any other element.
  const XCut* (*AsCut)(const XElement* element) = nullptr;

  // The document's stop flag (installed by the element engine); missing: no
  // stop is ever requested.
  bool (*IsStopRequested)(const CDocument* document) = nullptr;

  // Hit tests. The element engine answers XElement::IsDrawable (1, none, 0)
  // and IsLayerVisible; the element inspector whether an element is the one
  // it shows or its working copy (missing: none is). The canvas gives
  // XGPane::GetZoom (percent), ViewToDocument and DocumentToView (point in
  // place) and its two view options (by the document commands 4104 and 4105
  // that toggle them).
  bool (*IsDrawable)(const XElement* element) = nullptr;
  bool (*IsLayerVisible)(const XElement* element) = nullptr;
  bool (*IsInspectedElement)(const XElement* element) = nullptr;
  double (*GetPaneZoom)(const XGPane* pane) = nullptr;
  void (*ViewToDocument)(const XGPane* pane, double point[2]) = nullptr;
  void (*DocumentToView)(const XGPane* pane, double point[2]) = nullptr;
  bool (*GetPaneViewOption)(const XGPane* pane, int32_t command) = nullptr;
};

// The canvas view options the hit tests read, by the document commands that
// toggle them: the first fixes the hit tolerance at 1, the second keeps
// tolerances below 1.
enum : int32_t { kViewOptionFixedHitTolerance = 4104, kViewOptionFineHitTolerance = 4105 };

// The most tiles one cut draws and replicates its members into. A cut whose
// tile counts (read from a file, say) ask for more draws its shape and border
// without tiles and reports the shortfall; its members are cut by the shape
// and not replicated.
inline constexpr int64_t kMaxCutTiles = 16000;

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
