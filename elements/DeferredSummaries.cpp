#include "elements/DeferredSummaries.h"

#include <vector>

#include "foundation/AppCore.h"
#include "foundation/StringHandler.h"
#include "host/UnicodeString.h"

namespace {

thread_local int tDeferredDepth = 0;

struct KeptString {
  int32_t listId;
  int32_t index;
  host::UnicodeString text;  // null for a string that is missing
};

thread_local int tBatchDepth = 0;
thread_local std::vector<KeptString>* tKept = nullptr;

}  // namespace

DeferSummariesScope::DeferSummariesScope() { ++tDeferredDepth; }

DeferSummariesScope::~DeferSummariesScope() { --tDeferredDepth; }

bool AreSummariesDeferred() { return tDeferredDepth > 0; }

SummaryStringsBatch::SummaryStringsBatch() {
  if (tBatchDepth++ == 0) tKept = new std::vector<KeptString>();
}

SummaryStringsBatch::~SummaryStringsBatch() {
  if (--tBatchDepth == 0) {
    delete tKept;
    tKept = nullptr;
  }
}

host::UnicodeString SummaryResString(int32_t listId, int32_t index) {
  if (tKept != nullptr) {
    for (const KeptString& k : *tKept) {
      if (k.listId == listId && k.index == index) return k.text;
    }
  }
  // What AppendResString looks up: the application's string, null when it
  // is missing or there is no application object.
  host::UnicodeString found;
  if (gApplicationCore != nullptr) {
    if (const xCFStringHandler* s = gApplicationCore->GetResString(listId, index)) found = s->GetCFString();
  }
  if (tKept != nullptr) tKept->push_back(KeptString{listId, index, found});
  return found;
}

void AppendSummaryResString(xCFStringHandler* text, int32_t listId, int32_t index) {
  if (text == nullptr) return;
  if (tKept == nullptr) {
    text->AppendResString(listId, index);
    return;
  }
  const host::UnicodeString kept = SummaryResString(listId, index);
  if (kept) text->AppendCFString(kept);
}
