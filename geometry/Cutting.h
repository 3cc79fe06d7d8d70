// Cutting paths by the shapes of cuts: what a cut keeps of another element's
// path (the stretches inside its sides), and the copies of those pieces in
// every tile of the cut. The operations are members of SplinePoints (the
// path that does the evaluating); this header holds the request they share.
//
// The cut is read through the kernel's cut services (KernelServices.h),
// which the cut kinds install with their class.
#pragma once

#include <cstdint>

class CDocument;
class CurveDataObject;
class XCut;
class XElement;
template <class T>
class CPtrArray;

struct CutRequest {
  CurveDataObject* curve = nullptr;   // the path to cut (a main curve); its control bounds computed
  void* reserved = nullptr;           // not read by the cutting
  const XElement* element = nullptr;  // the element of width evaluation and bounds
  const XCut* cut = nullptr;          // the cutting shape
  int32_t checkStop = 0;              // non-zero (with a document): poll the stop flag
  const CDocument* document = nullptr;
  CPtrArray<CurveDataObject>* output = nullptr;  // receives the replicated pieces (may be null)
};

// Moves every curve of the source list, in order, to the end of the
// destination list; nothing when either is missing.
void MoveCurvesToList(CPtrArray<CurveDataObject>* destination, CPtrArray<CurveDataObject>* source);
