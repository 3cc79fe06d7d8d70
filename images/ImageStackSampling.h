// The image side of sampling below an element: which images an element may
// sample, and the stacked value of those images at a document point. The
// spline kernel reaches these through its image sampling services, which
// this subsystem installs.
#pragma once

#include "geometry/ImageSampling.h"

class XElement;
template <class T>
class CPtrArray;

// The raster images before the element in its layer's drawing order that it
// may sample: none inside an image merge (the merge itself counts), none of
// its image exceptions. Null when none qualifies; the caller deletes the list
// (not its elements).
CPtrArray<XElement>* CollectImagesBelowElement(const XElement* element);

// Stacks the images of the stack at (x, y): each image's own sample rounded
// to a multiple of q and laid over the value so far by its coverage; values
// within q of 0 or 1 become 0 or 1. Writes result (when given) and the
// stack's result; answers the stacked value.
double SampleImageStack(ImageSampleStack* stack, ImageSample* result, double x, double y, double q);

// True as soon as one image of the stack (brought up to date first, under
// its update lock) reaches into the rectangle.
bool ImageStackHitsRect(ImageSampleStack* stack, const xBoundsRect* rect);

// SampleImageStack's answers for the points of a row, for a caller that
// samples many points of one stack while nothing of it changes (the
// screening's rows). What is the same at every point is worked out once: the
// images of the stack and their gray steps, each step's window and scale,
// and the quantum's reciprocal where that divides alike; what depends only
// on a point's step row or on the overlaps of its window is kept from the
// point before while it stays the same. Every answer is the stacked value
// SampleImageStack gives at that point, to the last bit; the stack's result
// is not written. It stands for XImageCommon's SamplePixel and SampleStepAt,
// which are final for that reason. One sampler per thread.
class ImageStackRowSampler {
 public:
  ImageStackRowSampler(const ImageSampleStack* stack, double q);
  ~ImageStackRowSampler();
  ImageStackRowSampler(const ImageStackRowSampler&) = delete;
  ImageStackRowSampler& operator=(const ImageStackRowSampler&) = delete;

  // out[k] = SampleImageStack(stack, nullptr, x[k], y[k], q) for k < count.
  void SampleRow(const double* x, const double* y, int64_t count, double* out);

  struct Plan;

 private:
  Plan* itsPlan;
};
