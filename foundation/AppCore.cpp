/*
 * Registers the application object in gApplicationCore, keeps its job count under a mutex, and
 * holds three resources that other code creates. Each resource is stored as a pointer paired with
 * the function that frees it, so this class never needs to know how the object is torn down. The
 * setters only store the pair; the disposers run in the destructor.
 */
#include "foundation/AppCore.h"

#include "foundation/PtrArray.h"

CApplicationCore* gApplicationCore = nullptr;
double gSystemVersion = 0.0;

CApplicationCore::CApplicationCore()
    : itsThreadLocker(new XThreadLocker),
      itsResStringLocker(new XThreadLocker),
      itsTextConverterLocker(new XThreadLocker) {
  gApplicationCore = this;
}

CApplicationCore::~CApplicationCore() {
  // The constructor overwrites the global unconditionally, so this test keeps a newer object
  // registered when an older one is destroyed. Clearing comes first, so a disposer that consults
  // the global no longer finds this object.
  if (gApplicationCore == this) gApplicationCore = nullptr;
  if (itsResStringCache != nullptr && itsResStringCacheDisposer != nullptr)
    itsResStringCacheDisposer(itsResStringCache);
  itsResStringCache = nullptr;
  if (itsTokenList != nullptr && itsTokenListDisposer != nullptr) itsTokenListDisposer(itsTokenList);
  itsTokenList = nullptr;
  if (itsTextConverter != nullptr && itsTextConverterDisposer != nullptr)
    itsTextConverterDisposer(itsTextConverter);
  itsTextConverter = nullptr;
  delete itsTextConverterLocker;
  delete itsResStringLocker;
  delete itsThreadLocker;
}

void CApplicationCore::BeginJob() {
  XThreadLockerScope lock(itsThreadLocker);
  ++itsJobCount;
}

int32_t CApplicationCore::EndJob() {
  XThreadLockerScope lock(itsThreadLocker);
  // Read under the same lock as the decrement, so the caller that gets 1 knows it ended the last
  // job. A call at 0 answers 0 and changes nothing.
  int32_t old = itsJobCount;
  if (itsJobCount > 0) --itsJobCount;
  return old;
}

int32_t CApplicationCore::GetJobCount() const {
  XThreadLockerScope lock(itsThreadLocker);
  return itsJobCount;
}

void CApplicationCore::GetErrorMessageStrings(int16_t* /*kind*/, xCFStringHandler* /*message*/,
                                              xCFStringHandler* /*informative*/, int32_t /*alertId*/,
                                              const xCFStringHandler* /*value1*/,
                                              const xCFStringHandler* /*value2*/,
                                              const xCFStringHandler* /*value3*/) {}

void CApplicationCore::ReportError(const CException* /*exception*/) {}

void CApplicationCore::ErrorHook(int32_t /*alertId*/, int32_t /*answer*/, const xCFStringHandler* /*value1*/,
                                 const xCFStringHandler* /*value2*/, const xCFStringHandler* /*value3*/) {}

// Takes no lock itself: GetResString calls it while already holding the resource string mutex. A
// previous cache is overwritten, not disposed.
void CApplicationCore::SetResStringCache(ResStringCache* cache, ResStringCacheDisposer disposer) {
  itsResStringCache = cache;
  itsResStringCacheDisposer = disposer;
}

void CApplicationCore::SetTokenList(TokenList* list, TokenListDisposer disposer) {
  itsTokenList = list;
  itsTokenListDisposer = disposer;
}

void CApplicationCore::SetTextConverter(void* converter, TextConverterDisposer disposer) {
  itsTextConverter = converter;
  itsTextConverterDisposer = disposer;
}
