// The report of a parameter comparison of two elements
// (XElement::CompareParameters): what differs besides the parameters that
// decide the answer. Nine int32 words, 0 or 1. The element base fills the
// first six; the cut, group and image kinds set the last three for their own
// parameters.
#pragma once

#include <cstdint>

struct ElementDifference {
  int32_t PenDiffers = 0;          // anything of the pen and paint differs
  int32_t PaintsDiffer = 0;        // the stroke or fill paint differs
  int32_t SetkaNoteDiffers = 0;    // set by a setka comparison when only a note (Auto flag, name) differs
  int32_t KindDiffers = 0;         // the kinds differ
  int32_t StrokeStyleDiffers = 0;  // thickness, miter limit, line join or line cap differ
  int32_t PaintTypeDiffers = 0;    // the paint types differ
  int32_t CutDiffers = 0;          // a cut's own parameters differ
  int32_t GroupDiffers = 0;        // a group's own parameters differ
  int32_t ImageDiffers = 0;        // an image's own parameters differ
};

// Every word to 0; nothing for null.
void ClearElementDiffFlags(ElementDifference* report);
