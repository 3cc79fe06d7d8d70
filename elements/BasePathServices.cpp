/*
 * Keeps the one table of function pointers through which the engine reaches the free path class.
 * Installing merges a table into it, and BasePathCall fetches a slot from it and throws when that
 * slot is still null, so installation has to come before the first such call.
 */
#include "elements/BasePathServices.h"

#include "foundation/Errors.h"

namespace {

// Constant-initialised with null slots, so an install run from another file's static initialiser
// is not overwritten later.
BasePathServices gServices;

// Skipping null lets partial installs add up: a slot can be replaced but not cleared.
template <typename F>
void Take(F* slot, F value) {
  if (value != nullptr) *slot = value;
}

}  // namespace

// A member added to the struct needs its own line here, or its slot stays null.
void InstallBasePathServices(const BasePathServices& s) {
  Take(&gServices.New, s.New);
  Take(&gServices.NewCopy, s.NewCopy);
  Take(&gServices.Delete, s.Delete);
  Take(&gServices.CopyFrom, s.CopyFrom);
  Take(&gServices.IsEqual, s.IsEqual);
  Take(&gServices.AdoptPoints, s.AdoptPoints);
  Take(&gServices.GetPoints, s.GetPoints);
  Take(&gServices.ReadPoints, s.ReadPoints);
  Take(&gServices.GetPointsStamp, s.GetPointsStamp);
  Take(&gServices.GetCount, s.GetCount);
  Take(&gServices.IsClosed, s.IsClosed);
  Take(&gServices.GetState, s.GetState);
  Take(&gServices.SetClosed, s.SetClosed);
  Take(&gServices.GetTotalLength, s.GetTotalLength);
  Take(&gServices.GetMaxSegmentLength, s.GetMaxSegmentLength);
  Take(&gServices.RemoveDuplicatePoints, s.RemoveDuplicatePoints);
  Take(&gServices.UpdateCornerFlags, s.UpdateCornerFlags);
  Take(&gServices.UpdateLengths, s.UpdateLengths);
  Take(&gServices.GetBounds, s.GetBounds);
  Take(&gServices.DeletePoint, s.DeletePoint);
  Take(&gServices.KeepRange, s.KeepRange);
  Take(&gServices.AppendPoint, s.AppendPoint);
  Take(&gServices.InsertPoint, s.InsertPoint);
  Take(&gServices.SubdivideAll, s.SubdivideAll);
  Take(&gServices.CloseByAppending, s.CloseByAppending);
  Take(&gServices.GetSegmentParameterAt, s.GetSegmentParameterAt);
  Take(&gServices.CopyPoint, s.CopyPoint);
  Take(&gServices.CloseBySnapping, s.CloseBySnapping);
  Take(&gServices.SetPoint, s.SetPoint);
  Take(&gServices.GetPoint, s.GetPoint);
  Take(&gServices.GetPointPosition, s.GetPointPosition);
  Take(&gServices.FindPointAtPosition, s.FindPointAtPosition);
  Take(&gServices.UpdatePointSmoothness, s.UpdatePointSmoothness);
  Take(&gServices.MergeCoincidentPointFlags, s.MergeCoincidentPointFlags);
}

// Returns the live table, so a held reference sees later installs.
const BasePathServices& GetBasePathServices() {
  return gServices;
}

void ThrowMissingBasePathService() {
  DebugMessage("BWAHAHAHA!!! Base path services not installed", 1, 1);
  // Must not return, since the function is declared noreturn.
  ThrowErrorCode(kMissingObjectError);
}

void DeleteCustomBasePath(XCustomBasePath* path) {
  // Only the module of the path class can create a path, and it installs the
  // destructor with it.
  if (path != nullptr && gServices.Delete != nullptr) gServices.Delete(path);
}
