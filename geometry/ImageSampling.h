// Sampling the images below an element along its paths. The kernel sets up
// an ImageSampleStack, walks a path and asks the image subsystem for the
// composited value under each point; it records only the places where that
// value changes. The image side (collecting the images below an element,
// sampling the stack, the hit test and the gray-step scale) and the stripe
// masks of refraction fonts sit above the kernel, so they reach it through
// ImageSamplingServices, installed by the subsystems that define them.
#pragma once

#include <cstdint>

#include "foundation/Toolbox.h"

class CDocument;
class XElement;
template <class T>
class CPtrArray;
struct ZRangeRecord;

// The answer for one point.
struct ImageSample {
  double value = 0;            // density 0..1; -1 when every sampled pixel was fully transparent
  int32_t allTransparent = 0;  // every sampled pixel was fully transparent
  double coverage = 0;         // share of the window covered by pixels that are not fully transparent
  double topValue = 0;         // density after stacking
  // Where the stacked value cannot change: a document rectangle around the
  // point inside which every image was sampled at the same pixels (point
  // samples only). Empty (left > right) when there is none.
  double sameLeft = 1, sameRight = -1, sameTop = 1, sameBottom = -1;
};

// The record through which all image sampling goes. The kernel fills it
// (InitImageSampleStack); the image subsystem reads it.
struct ImageSampleStack {
  CPtrArray<XElement>* images = nullptr;  // lowest first, not owned
  double largestGrayStep = 0;             // largest gray-step scale of the images (0 without any)
  int32_t mode = 0;                       // 0 plain widths, 1 line sets, 2 smooth widths
  // The sampling window: 0 in modes 0 and 1; in mode 2 the negated step
  // argument (a negative value counts in step pixels).
  double stepValue = 0;
  int32_t stepCount = 0;  // mode 2: the integer part of a positive step argument
  int32_t refine = 0;     // point samples, and a refined walk along the path
  int32_t rangeFlag = 0;  // the path's range flag: only with it can a point be reported transparent
  int32_t imagesCurrent = 0;  // set by the image side once every image of the stack is up to date
  ImageSample result;     // the last answer of SampleImageStack
};

// What the kernel asks of the image subsystem and the element kinds. A
// missing service: no image lies below any element, and no stripe has masks.
struct ImageSamplingServices {
  // A new list of the images below the element that it may sample, or null;
  // the caller deletes the list (not its elements).
  CPtrArray<XElement>* (*CollectImagesBelowElement)(const XElement* element) = nullptr;
  // Composites the stack at a document point with quantisation step q; the
  // answer goes to result (may be null) and the stack's result; returns the
  // stacked value.
  double (*SampleImageStack)(ImageSampleStack* stack, ImageSample* result, double x, double y, double q) = nullptr;
  // Some image of the stack reaches into the rectangle (the image may be
  // brought up to date first, under its own update lock).
  bool (*ImageStackHitsRect)(ImageSampleStack* stack, const xBoundsRect* rect) = nullptr;
  // The largest gray-step scale of an image.
  double (*GetGrayStepValue)(const XElement* image) = nullptr;
  // The mask elements of a refraction-font stripe, or null.
  CPtrArray<XElement>* (*GetStripeMaskList)(const XElement* element, int32_t stripe) = nullptr;
  // LinesGroupType of a line set (0 for other elements).
  int32_t (*GetLinesGroupType)(const XElement* element) = nullptr;
};

void InstallImageSamplingServices(const ImageSamplingServices& services);
const ImageSamplingServices& GetImageSamplingServices();

// Fills the stack: mode 0 and 1 sample points, mode 2 windows of the step
// argument (refined only when it is exactly 1). Nothing without a stack.
void InitImageSampleStack(ImageSampleStack* stack, CPtrArray<XElement>* images, int32_t mode, int32_t rangeFlag,
                          double step);
// Hooks at the end of use and before sampling with several steps.
void ReleaseImageSampleStack(ImageSampleStack* stack);
void PrepareMultiStepSampling();

// The stacked value at a point through the installed service (0 without it).
double SampleStackAt(ImageSampleStack* stack, double x, double y, double q);
// Some image of the stack reaches the rectangle (false without the service).
bool StackHitsRect(ImageSampleStack* stack, const xBoundsRect* rect);

// One place along a path where the sampled value changes.
struct ImageSampleRecord {
  double value;     // quantised image value; for line sets 1 inside a range, else 0
  double distance;  // arc length from the start of the path
  double t;         // parameter within the segment
  int32_t segment;
};

// 1 when the value lies inside one of the record's value ranges, else 0;
// caches the interval found.
int32_t FindSampleRange(ZRangeRecord* range, double value);

// The quantisation steps of sampling.
inline constexpr double kWidthSampleQuantum = 1.0 / 256;
inline constexpr double kLineSetSampleQuantum = 1.0 / 1024;
// The smallest walking step of line sets.
inline constexpr double kMinLineSetStep = 0.0028;
