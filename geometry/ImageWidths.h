// Image-driven line widths: the images placed below an element with
// numismatics switched on shift and widen its lines. The entry point is
// SplinePoints::CreateOfImageForElement (declared with SplinePoints); it
// rebuilds a path's work buffer from its main buffer, which stays as
// computed. This file holds what the entry point shares with the variants
// that do the sampling (plain, smooth and line-set).
#pragma once

#include <cstdint>

#include "geometry/PathSegment.h"

class CDocument;
class SplinePoints;
class XElement;

// A ramp of the plain variant (a width point): how the image value changes
// from its start to its end along the path. Line-set switches use the same
// record with start and end at one place.
struct WidthRamp {
  double startValue;
  double startDistance;
  double startT;
  int32_t startSegment;
  int32_t startFlags;
  double endValue;
  double endDistance;
  double endT;
  int32_t endSegment;
  int32_t endFlags;
};

// The node types of the smooth variant.
enum : int32_t {
  kNodeTransitionStart = 0,
  kNodeShortGapEnd = 1,   // transition end in the middle of a short gap
  kNodeLongGapEnd = 2,    // transition end before a long gap
  kNodeMiddle = 3,        // at the sample itself
  kNodeShoulderBefore = 4,
  kNodeShoulderAfter = 6,
  kNodeFirstPlain = -1,   // the first node: the walk starts at node 1
  kNodeFirstSkip3 = -3,   // the first node: the seam transition is repeated at the end, start at node 3
};

// A transition node of the smooth variant.
struct WidthNode {
  double value;
  double distance;
  double t;
  int32_t segment;
  int32_t type;
};

// From the y coordinates of an aligned cubic: the smaller extremum, the
// inflection and the larger extremum when the derivative has two distinct
// roots; the single root first when the cubic term is 0. -1 for each one
// that is missing or not strictly inside (0, 1). The points are aligned
// with AlignSegmentToAxis (LineCrossings.h).
void CubicExtremaParameters(const PathPoint points[4], double results[3]);

// The variants of image-driven widths, chosen by the element's kind and the
// path's numismatics block.
enum class ImageWidthVariant : int32_t {
  kNone = 0,     // nothing to do: the work buffer stays empty
  kPlain = 1,    // CreateOfImageWorking over the images below the element
  kSmooth = 2,   // CreateOfImageSmooth (NumType 1 or 2)
  kLineSet = 3,  // CreateOfImageLineSet (line sets and refraction-font stripes)
};

// What the entry point asks of the layers above the kernel. The element
// engine installs the kind questions; the image subsystem installs the
// sampling variants together with the images they read. Until a variant is
// installed no element has images below it, and a path is drawn unmodulated
// (no work buffer, answer 0), as for any path with no image under it.
struct ImageWidthServices {
  // XElement::GetLineSetMode and XElement::IsRefractionFont.
  int32_t (*GetLineSetMode)(const XElement* element) = nullptr;
  bool (*IsRefractionFont)(const XElement* element) = nullptr;
  // Runs a variant on a path whose work buffer has just been emptied:
  // collects the images (or the stripe masks) below the element, samples
  // them and writes the work buffer. 0, or 1 when stopped.
  int32_t (*RunVariant)(ImageWidthVariant variant, SplinePoints* path, const XElement* element,
                        const XElement* imageOwner, bool close, bool stopFlagInUse,
                        CDocument* document) = nullptr;
};

// The kernel's own variants: collects the images (or the stripe masks)
// through the image sampling services and runs the variant. Installed as
// RunVariant unless another one is installed.
int32_t RunImageWidthVariant(ImageWidthVariant variant, SplinePoints* path, const XElement* element,
                             const XElement* imageOwner, bool close, bool stopFlagInUse, CDocument* document);

// XElement::GetLineSetMode through the services (0 without them or an element).
int32_t GetImageWidthLineSetMode(const XElement* element);

// Installs the services whose pointers are non-null; the others stay.
void InstallImageWidthServices(const ImageWidthServices& services);
const ImageWidthServices& GetImageWidthServices();

// The variant that the entry point runs for a path (after it took the
// parameter element's numismatics block) on behalf of the element: line sets
// and refraction fonts the line-set variant; otherwise, while the path's
// numismatics is active (switched on, with an offset or a line width) and
// there is an element to take images from, the smooth variant for NumType 1
// and 2 and the plain one for the others; else none.
ImageWidthVariant ChooseImageWidthVariant(const SplinePoints* path, const XElement* element);
