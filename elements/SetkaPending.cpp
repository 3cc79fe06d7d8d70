/*
 * Each function here fails on purpose: it hands a message naming its operation to one shared
 * helper, which reports it and throws kMissingObjectError. The arguments are unnamed and never
 * read, so a null setka ends the same way as a real one.
 */
#include "elements/SetkaPending.h"

#include "foundation/Errors.h"

namespace {

// The functions below with a result have no return statement and rely on this never returning; if
// it did, they would run off their end, which is undefined behaviour.
[[noreturn]] void MissingSetkaOperation(const char* message) {
  DebugMessage(message, 1, 1);
  // Comes after the report, since nothing following a throw would run.
  ThrowErrorCode(kMissingObjectError);
}

}  // namespace

GSetka* PendingCopySetka(const GSetka*, XElement*) { MissingSetkaOperation("Setka operation not available: copy"); }

void PendingDeleteSetka(GSetka*) { MissingSetkaOperation("Setka operation not available: delete"); }

int32_t PendingSetkaStepNumber(const GSetka*) { MissingSetkaOperation("Setka operation not available: Num"); }

XElement* PendingSetkaHost(const GSetka*) { MissingSetkaOperation("Setka operation not available: itsHost"); }

void PendingSetSetkaHost(GSetka*, XElement*) { MissingSetkaOperation("Setka operation not available: set host"); }

bool PendingSetkasEqual(const GSetka*, const GSetka*, int32_t*) {
  MissingSetkaOperation("Setka operation not available: IsEqual");
}

bool PendingSetkaHasStartLaw(const GSetka*) { MissingSetkaOperation("Setka operation not available: StartT law"); }

void PendingResolveSetkaHost(GSetka*, int64_t, XElement*) {
  MissingSetkaOperation("Setka operation not available: resolve host");
}
