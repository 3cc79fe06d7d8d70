#pragma once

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
