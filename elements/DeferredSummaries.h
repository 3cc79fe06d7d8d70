#pragma once

#include <cstddef>
#include <cstdint>

#include "host/UnicodeString.h"

class xCFStringHandler;

// Elements made in bulk (a layer built from its records) get their parameter
// summaries once, from their complete values: the summaries a constructor
// would make for its defaults are thrown away at once. While a scope of
// this kind is open on a thread, UpdateSummaries on that thread does
// nothing; whoever opens one leaves the summaries of every element it made
// pending (XElement::MarkSummariesPending) or makes them, once it is
// closed. Other threads are not affected.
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
// The same text without a copy of its own: the batch's kept text, or, with
// no batch open, *scratch set to it. (Every copy of a text counts it once
// more, and the count is shared between threads: a summary asks for a few
// such texts, and a layer read makes the summaries of thousands.) The
// answer is good until the next call on this thread.
const host::UnicodeString& SummaryResStringRef(int32_t listId, int32_t index, host::UnicodeString* scratch);

// The text of these code units. While a batch is open on this thread a text
// equal to one it made before is that same text, shared (texts are never
// changed in place): thousands of elements read in a row state the same few
// values.
host::UnicodeString SummaryTextOfUnits(const char16_t* units, size_t count);
// The same text without a copy of its own: the one the batch keeps, or
// *scratch set to the text made (no batch open, or one that keeps no more).
// The answer is good until the batch closes or *scratch changes.
const host::UnicodeString& SummaryTextOfUnitsRef(const char16_t* units, size_t count, host::UnicodeString* scratch);

// The code units of a number's summary text (what FormatNumberPStr gives
// with the default decimals and the locale's separator, in ASCII), kept
// while a batch is open on this thread: the elements of a layer state the
// same few values again and again. A text is kept for its value's bits and
// the separator it was made with.
struct SummaryNumberText {
  static constexpr size_t kMostUnits = 32;
  uint64_t bits = 0;
  char separator = 0;
  uint8_t count = 0;  // 0: nothing kept here
  char16_t units[kMostUnits];
};
// The text kept for the value and separator; null when none is or no batch
// is open on this thread.
const SummaryNumberText* FindSummaryNumber(double value, char separator);
// Keeps the text (count code units, 1 to kMostUnits) while the batch is
// open; nothing without one.
void KeepSummaryNumber(double value, char separator, const char16_t* units, size_t count);

// The two extra summaries (scale and rotation, shift and skew) are made
// from the element's real transform alone: while a batch is open the last
// texts made are kept with the values they came from. A text is null where
// the summary got nothing appended.
struct SummaryTransformTexts {
  static constexpr size_t kInputs = 7;
  uint64_t inputs[kInputs] = {};
  host::UnicodeString texts[2];
};
// The texts kept for these inputs (their bits compared); null when none are
// or no batch is open on this thread.
const SummaryTransformTexts* FindSummaryTransformTexts(const double (&inputs)[SummaryTransformTexts::kInputs]);
void KeepSummaryTransformTexts(const double (&inputs)[SummaryTransformTexts::kInputs], const host::UnicodeString& a,
                               const host::UnicodeString& b);
