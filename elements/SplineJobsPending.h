// What the update pass needs of the parallel spline jobs (widths computed
// compound by compound and members clipped by a clipping element), which are
// not built yet. Each reports the missing operation and
// throws 'nilP'. When the jobs are linked in, the update pass calls the
// element's own operations (RunSplineJobsParallel, ClipSplinesBy) and this
// file goes.
#pragma once

#include <cstdint>

class XElement;

// The image-driven widths of every compound of the element; 1 when stopped.
int32_t PendingRunSplineJobsParallel(XElement* element, bool stopAllowed);
// The element's compounds clipped by the clipper, once per setka state of
// the clipper (argument 0, from the first compound); 1 when stopped.
int32_t PendingClipSplinesBy(XElement* element, XElement* clipper);
