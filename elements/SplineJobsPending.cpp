/*
 * Both entry points hand their message to one helper that throws kMissingObjectError; because it
 * is [[noreturn]], they need no return statement and yield no result.
 */
#include "elements/SplineJobsPending.h"

#include "foundation/Errors.h"

namespace {

[[noreturn]] void MissingSplineJob(const char* message) {
  DebugMessage(message, 1, 1);
  ThrowErrorCode(kMissingObjectError);
}

}  // namespace

int32_t PendingRunSplineJobsParallel(XElement*, bool) {
  MissingSplineJob("Spline jobs not available: RunSplineJobsParallel");
}

int32_t PendingClipSplinesBy(XElement*, XElement*) {
  MissingSplineJob("Spline jobs not available: ClipSplinesBy");
}
