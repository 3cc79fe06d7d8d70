// Error codes and the thrown error record.
//
// The program reports failures in one way: a 32-bit ErrorCode that is either
// returned or thrown. Thrown codes travel either inside a CException thrown by
// value (caught by reference) or as a plain int32_t. The run loop, command
// dispatch, timer callbacks and worker-thread bodies catch them; nothing is
// logged. Internal consistency failures name themselves in a message handed to
// DebugMessage (which does nothing) and then throw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/ClassInfo.h"

using ErrorCode = int32_t;

// A four-character code such as 'nilP' as one big-endian 32-bit value.
constexpr ErrorCode MakeFourCharCode(const char (&text)[5]) {
  return static_cast<ErrorCode>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                                (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                                static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}

inline constexpr ErrorCode kNoError = 0;
inline constexpr ErrorCode kGeneralFailure = -1;
inline constexpr ErrorCode kEndOfFileError = -39;
inline constexpr ErrorCode kRemoveFailedError = -47;
// Parameter error; also the code of any caught exception that is neither a
// CException nor an integer.
inline constexpr ErrorCode kParameterError = -50;
// Out of memory: every failed allocation.
inline constexpr ErrorCode kOutOfMemoryError = -108;
// A required object is missing, or a pixel buffer or table could not be made.
inline constexpr ErrorCode kMissingObjectError = MakeFourCharCode("nilP");
// Malformed or over-long data.
inline constexpr ErrorCode kMalformedDataError = MakeFourCharCode("asrt");
// The path names something other than a regular file (a folder, a pipe, a
// device, a socket): it is never read or written as a file.
inline constexpr ErrorCode kNotAFileError = -1302;
// (errno values of POSIX file calls are passed on unchanged.)

class CException {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  CException() = default;
  CException(int32_t kind, ErrorCode code, int32_t stringListID = 0, int32_t stringIndex = 0)
      : itsKind(kind), itsCode(code), itsStringListID(stringListID), itsStringIndex(stringIndex) {}
  CException(const CException&) = default;
  CException& operator=(const CException&) = default;
  virtual ~CException();

  // 0 for ordinary errors; -1 marks an error that must not be reported.
  int32_t GetKind() const { return itsKind; }
  ErrorCode GetCode() const { return itsCode; }
  // Message text reference (list id, 1-based item); 0 when none.
  int32_t GetStringListID() const { return itsStringListID; }
  int32_t GetStringIndex() const { return itsStringIndex; }

  void Set(int32_t kind, ErrorCode code, int32_t stringListID, int32_t stringIndex);
  void SetMessageRef(int32_t stringListID, int32_t stringIndex);
  // Kind 0 and code -108.
  bool IsOutOfMemory() const { return itsKind == 0 && itsCode == kOutOfMemoryError; }

 private:
  int32_t itsKind = 0;
  ErrorCode itsCode = kNoError;
  int32_t itsStringListID = 0;
  int32_t itsStringIndex = 0;
};

// Records the four values as the last thrown exception, then throws a
// CException holding them.
[[noreturn]] void ThrowException(int32_t kind, ErrorCode code, int32_t stringListID = 0,
                                 int32_t stringIndex = 0);

// After every allocation: a null pointer throws ThrowException(0, -108, 0, 0).
inline void ThrowIfNull(const void* pointer) {
  if (pointer == nullptr) ThrowException(0, kOutOfMemoryError, 0, 0);
}

// After calls that return codes: a non-zero code throws ThrowException(0, code, 0, 0).
inline void ThrowIfError(ErrorCode code) {
  if (code != kNoError) ThrowException(0, code, 0, 0);
}

// Throws the code as a plain int32_t (the form of 'nilP' and 'asrt').
[[noreturn]] void ThrowErrorCode(ErrorCode code);

// A copy of the four values of the exception thrown last through
// ThrowException (all 0 before the first). Safe to call from any thread.
CException LastThrownException();

// Report entry point for internal consistency failures: a length-prefixed
// message (first byte the length) naming the failure and the method, in the
// form "BWAHAHAHA!!! Bad Object in XElement::Check1Object()", and two values
// (usually 1 and 1). Does nothing. The C-string form takes the same texts
// written as ordinary literals; mutex and converter failures pass no message.
void DebugMessage(const unsigned char* message, int32_t value1, int32_t value2);
void DebugMessage(const char* message, int32_t value1, int32_t value2);
void DebugMessage(std::nullptr_t, int32_t value1, int32_t value2);

// Inside a catch block: the exception being handled as a CException record.
// A CException is returned as it is; a thrown integer becomes kind 0 with that
// code; std::bad_alloc becomes kind 0 code -108; anything else kind 0 code -50.
// Outside a catch block: kind 0, code -50.
CException CurrentExceptionAsRecord();
