#pragma once

#include <cstddef>
#include <cstdint>

#include "host/UnicodeString.h"

class xCFStringHandler;

// Elements made in bulk (a layer built from its records) get their parameter
// summaries once, when every element is complete: the summaries a
// constructor would make for its defaults are thrown away at once. While a
// scope of this kind is open on a thread, UpdateSummaries on that thread
// does nothing; whoever opens one makes the summaries of every element it
// made once it is closed. Other threads are not affected.
class DeferSummariesScope {
 public:
  DeferSummariesScope();
  ~DeferSummariesScope();
  DeferSummariesScope(const DeferSummariesScope&) = delete;
  DeferSummariesScope& operator=(const DeferSummariesScope&) = delete;
};

// Whether a DeferSummariesScope is open on this thread.
bool AreSummariesDeferred();

// While a scope of this kind is open on a thread, the resource strings the
// summaries append on that thread (separators, units, signs) are looked up
// once each and kept: making the summaries of thousands of elements in a
// row asks for the same few strings again and again. Nothing is kept once
// the outermost scope closes.
class SummaryStringsBatch {
 public:
  SummaryStringsBatch();
  ~SummaryStringsBatch();
  SummaryStringsBatch(const SummaryStringsBatch&) = delete;
  SummaryStringsBatch& operator=(const SummaryStringsBatch&) = delete;
};

// text->AppendResString(listId, index), from the batch's strings when one is
// open on this thread.
void AppendSummaryResString(xCFStringHandler* text, int32_t listId, int32_t index);

// The text AppendSummaryResString appends (null: nothing), from the batch's
// strings when one is open on this thread.
host::UnicodeString SummaryResString(int32_t listId, int32_t index);

// The text of these code units. While a batch is open on this thread a text
// equal to one it made before is that same text, shared (texts are never
// changed in place): thousands of elements read in a row state the same few
// values.
host::UnicodeString SummaryTextOfUnits(const char16_t* units, size_t count);
