#include "elements/DeferredSummaries.h"

namespace {

thread_local int tDeferredDepth = 0;

}  // namespace

DeferSummariesScope::DeferSummariesScope() { ++tDeferredDepth; }

DeferSummariesScope::~DeferSummariesScope() { --tDeferredDepth; }

bool AreSummariesDeferred() { return tDeferredDepth > 0; }
