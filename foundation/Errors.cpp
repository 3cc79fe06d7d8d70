/*
 * Reports failures by throwing either a CException or a plain int32_t, and turns whatever is being
 * handled back into one record. ThrowException stores its four values in a single shared record
 * before throwing, and LastThrownException copies that record out under the same mutex.
 * ThrowErrorCode bypasses the record, so integer errors never appear there.
 */
#include "foundation/Errors.h"

#include <exception>
#include <mutex>
#include <new>

SPIRELLE_REGISTER_CLASS(CException)

namespace {

// Several worker threads may throw at once: the record of the last thrown
// error is copied in and out under this mutex.
std::mutex& LastThrownMutex() {
  // Built on first use, so a throw during static initialisation still finds a constructed mutex.
  static std::mutex mutex;
  return mutex;
}

CException gLastThrownException;

}  // namespace

CException::~CException() = default;

void CException::Set(int32_t kind, ErrorCode code, int32_t stringListID, int32_t stringIndex) {
  itsKind = kind;
  itsCode = code;
  itsStringListID = stringListID;
  itsStringIndex = stringIndex;
}

void CException::SetMessageRef(int32_t stringListID, int32_t stringIndex) {
  itsStringListID = stringListID;
  itsStringIndex = stringIndex;
}

void ThrowException(int32_t kind, ErrorCode code, int32_t stringListID, int32_t stringIndex) {
  {
    // The inner block releases the lock before the throw starts unwinding.
    std::lock_guard<std::mutex> lock(LastThrownMutex());
    gLastThrownException.Set(kind, code, stringListID, stringIndex);
  }
  throw CException(kind, code, stringListID, stringIndex);
}

void ThrowErrorCode(ErrorCode code) {
  throw static_cast<int32_t>(code);
}

CException LastThrownException() {
  std::lock_guard<std::mutex> lock(LastThrownMutex());
  return gLastThrownException;
}

void DebugMessage(const unsigned char* /*message*/, int32_t /*value1*/, int32_t /*value2*/) {}
void DebugMessage(const char* /*message*/, int32_t /*value1*/, int32_t /*value2*/) {}
void DebugMessage(std::nullptr_t, int32_t /*value1*/, int32_t /*value2*/) {}

CException CurrentExceptionAsRecord() {
  std::exception_ptr current = std::current_exception();
  if (!current) return CException(0, kParameterError);
  try {
    // Rethrowing lets the catch clauses below sort the exception by type.
    std::rethrow_exception(current);
  } catch (const CException& e) {
    return e;
  } catch (int32_t code) {
    return CException(0, code);
  } catch (const std::bad_alloc&) {
    return CException(0, kOutOfMemoryError);
  } catch (...) {
    return CException(0, kParameterError);
  }
}
