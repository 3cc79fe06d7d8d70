// The compound's part of cutting: its paths cut by a cut into pieces of a
// target element, and its paths copied through a group element.
#include <memory>

#include "colour/PaintStyle.h"
#include "foundation/Errors.h"
#include "foundation/PtrArray.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "geometry/Cutting.h"
#include "geometry/KernelServices.h"
#include "geometry/SplinePoints.h"

namespace {

// A service that was not installed raises an error here instead of being called through a null
// pointer; returning it lets the check and the call share one expression.
template <typename F>
F Require(F service) {
  if (!service) ThrowErrorCode(kMissingObjectError);
  return service;
}

const CompoundSplineServices& Services() {
  return GetCompoundSplineServices();
}

bool IsMarkerMode(int32_t mode) {
  return mode == kCompoundSaveState || mode == kCompoundRestoreState;
}

// Filled pens (fill, fill and stroke, clip) collect their pieces into one
// compound; stroke pens give each piece a compound of its own.
bool CollectsPieces(const xPaintStyleObject* pen) {
  // A missing pen counts as a stroke, so its pieces are not collected.
  const int32_t type = pen ? pen->itsPaintType : kPaintStroke;
  return type == kPaintFill || type == kPaintFillAndStroke || type == 4;
}

// Deletes the curves a list still holds when it goes.
struct OwnedCurves {
  CPtrArray<CurveDataObject> list{10, false};
  ~OwnedCurves() { list.DeleteAll(); }
};

}  // namespace

// Answers 1 when splitting was stopped, otherwise 0 or the nonzero result of adding the pieces. A
// marker is not cut: the target gets a new one of the same mode.
int32_t CompoundSplineObject::LinkToElements(XElement* cutting, XElement* target, int32_t argument,
                                             CDocument* document) {
  if (IsMarkerMode(itsMode)) {
    if (!target) return 0;
    CompoundSplineObject* marker = Require(Services().AppendNewCompoundSpline)(target, itsMode);
    if (marker) marker->itsSourceElement = cutting;
    return 0;
  }
  // A clipper already set means this compound has been dealt with, so a second call does nothing.
  if (!cutting || !target || itsClipper) return 0;
  if (itsMode != kCompoundCutBorder && Require(Services().IsCut)(target)) return 0;
  if (itsMode != kCompoundTestedOnly && Require(Services().IsTextOnCurve)(target)) {
    itsClipper = cutting;
    return 0;
  }

  // The collector is owned here until it is handed to the target, so an early return or an
  // exception deletes it.
  std::unique_ptr<CompoundSplineObject> collector;
  if (CollectsPieces(itsPen)) collector.reset(MakeCollector(itsPen, cutting));
  const XCut* cut = RequireKernelService(GetKernelServices().AsCut)(cutting);
  for (SplinePoints* path = itsFirstPath; path; path = path->itsNext) {
    CurveDataObject* main = path->GetCurveDataObject(1);
    if (!main || !main->HasSegments()) continue;
    main->ComputeControlBounds(nullptr);
    path->UpdateBounds(target, nullptr);
    OwnedCurves pieces;
    CutRequest request;
    request.curve = main;
    request.element = target;
    request.cut = cut;
    request.checkStop = argument != 0;
    request.document = document;
    request.output = &pieces.list;
    // Leaving here skips setting the clipper, so the compound does not count as dealt with.
    if (path->SplitAtLineCrossings(&request) == 1) return 1;
    const int32_t result =
        AddCurvesFromList(&pieces.list, path, CutPieceKind(path->GetPathKind()), cutting, collector.get(),
                          itsPen, cutting, target, argument != 0, document);
    if (result != 0) return result;
  }
  itsClipper = cutting;
  if (collector && !collector->IsEmpty()) Require(Services().AppendSpline)(target, collector.release());
  return 0;
}

// Takes the target before the cutting element, the reverse of LinkToElements. Paths are copied
// whole rather than split, the clipper is neither tested nor set, and true means stopped.
bool CompoundSplineObject::LinkToElementsForMode(XElement* target, XElement* cutting, XElement* group,
                                                 int32_t argument, CDocument* document) {
  if (IsMarkerMode(itsMode)) {
    if (!target) return false;
    CompoundSplineObject* marker = Require(Services().AppendNewCompoundSpline)(target, itsMode);
    if (marker) marker->itsSourceElement = cutting;
    return false;
  }
  if (!target || !cutting || !group) return false;
  // The group's paint is merged into this local pen, so the compound's own pen keeps its values;
  // the merged type then decides whether pieces are collected.
  xPaintStyleObject pen(itsPen);
  Require(Services().MergeSharedGroupPaint)(&pen, group);
  std::unique_ptr<CompoundSplineObject> collector;
  if (CollectsPieces(&pen)) collector.reset(MakeCollector(&pen, cutting));
  for (SplinePoints* path = itsFirstPath; path; path = path->itsNext) {
    CurveDataObject* main = path->GetCurveDataObject(1);
    if (!main || !main->HasSegments()) continue;
    auto copy = std::make_unique<CurveDataObject>();
    copy->CopyFrom(main);
    // Only the copy is mapped through the group; the source curve keeps its points for further
    // use.
    copy->MapControlPoints(group);
    main->ComputeControlBounds(nullptr);
    path->UpdateBounds(target, nullptr);
    const int32_t result =
        AddCurveAsPath(copy.release(), path, TransformedCopyKind(path->GetPathKind()), cutting,
                       collector.get(), &pen, cutting, target, argument != 0, document);
    // Only 1 ends the loop; after any other result the next path is still copied, unlike in
    // LinkToElements.
    if (result == 1) return true;
  }
  // A collector that received nothing is not appended and is deleted on return.
  if (collector && !collector->IsEmpty()) Require(Services().AppendSpline)(target, collector.release());
  return false;
}
