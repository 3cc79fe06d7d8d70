/*
 * Moves byte blocks to and from the platform clipboard, turning a type code or name into target
 * names first. Clear has to come before PutData, which refuses to write when the program is not
 * the owner. Synchronize compares the foreign change count with the last one seen, and
 * HasDataOfType uses it to decide whether its single cached answer still holds.
 */
#include "framework/Clipboard.h"

#include <cstring>
#include <string>

#include "framework/Application.h"
#include "framework/ClipboardTargets.h"
#include "host/Platform.h"

SPIRELLE_REGISTER_CLASS(CClipboard, CDirector)

CClipboard::CClipboard() : CDirector(gApplication, false) {
  if (host::Platform* p = host::GetPlatform()) itsPasteboard = p->GetClipboard();
  if (itsPasteboard != nullptr) itsSeenChanges = itsPasteboard->GetForeignChangeCount();
}

CClipboard::~CClipboard() {
  if (gClipboard == this) gClipboard = nullptr;
  itsPasteboard = nullptr;
}

// Stores the new count as it compares, so a foreign change is answered true once and the next
// call, without a further change, answers false.
bool CClipboard::Synchronize() {
  if (itsPasteboard == nullptr) return false;
  itsPasteboard->Synchronize();
  const uint64_t now = itsPasteboard->GetForeignChangeCount();
  const bool modified = now != itsSeenChanges;
  itsSeenChanges = now;
  return modified;
}

void CClipboard::ResetCache() {
  itsCacheValid = false;
  cachedAnswer = 0;
  cachedType = 0;
  cachedName[0] = '\0';
}

void CClipboard::PutData(uint32_t typeCode, const char* name, const void* bytes, int32_t length) {
  if (bytes == nullptr) {
    ResetCache();
    return;
  }
  ErrorCode status = kNoError;
  if (itsPasteboard != nullptr) {
    if (Synchronize())
      status = kClipboardModifiedError;
    else if (!itsPasteboard->IsOwner())
      status = kClipboardNotOwnerError;
    else {
      const std::vector<std::string> targets = ClipboardTargetsOf(typeCode, name);
      if (targets.empty() || targets.front().empty()) {
        status = kClipboardNoFlavourError;
      } else {
        const size_t n = length > 0 ? size_t(length) : 0;
        bool ok = true;
        // Once one target is refused the rest are not tried. Text goes to two targets but raises
        // nextItemID by one.
        for (const std::string& t : targets) ok = ok && itsPasteboard->Put(t, bytes, n);
        if (ok)
          ++nextItemID;
        else
          status = Synchronize() ? kClipboardModifiedError : kClipboardNotOwnerError;
      }
    }
  }
  // Done before the throw, so a failed write drops the cached answer too.
  ResetCache();
  ThrowIfError(status);
}

bool CClipboard::GetData(uint32_t typeCode, const char* name, SizedBlock* out) {
  if (itsPasteboard == nullptr) return false;
  Synchronize();
  const std::optional<std::vector<std::string>> offered = itsPasteboard->GetTargets(host::kClipboardTimeoutSeconds);
  if (!offered || offered->empty()) return false;
  // The wanted targets in order; a code alone also finds any target whose
  // own code it is.
  std::vector<std::string> wanted = ClipboardTargetsOf(typeCode, name);
  const bool byCode = name == nullptr || name[0] == '\0';
  std::string match;
  // The order of the wanted list decides, not the order offered: for 'TEXT', UTF8_STRING wins even
  // when text/plain;charset=utf-8 is offered ahead of it.
  for (const std::string& w : wanted)
    for (const std::string& o : *offered)
      if (match.empty() && o == w) match = o;
  // Catches names the wanted list lacks: 'PNGf' wants image/png, yet an offered public.png maps
  // back to 'PNGf' and matches.
  if (match.empty() && byCode)
    for (const std::string& o : *offered)
      if (match.empty() && ClipboardTypeCodeOfTarget(o) == typeCode) match = o;
  if (match.empty()) return false;
  const std::optional<std::string> data =
      itsPasteboard->GetContents(match, host::kClipboardTimeoutSeconds, host::kClipboardMaxBytes);
  if (!data) return false;
  int64_t length = int64_t(data->size());
  // Empty contents leave the caller's block untouched and answer false.
  if (length > 0 && out != nullptr) {
    DisposeBlock(*out);
    *out = NewBlock(length);
    if (*out == nullptr)
      length = 0;
    else
      std::memcpy(*out, data->data(), size_t(length));
  }
  return length != 0;
}

void CClipboard::Clear() {
  if (itsPasteboard == nullptr) return;
  const bool ok = itsPasteboard->Clear();
  // Takes in the foreign changes counted so far, so that the next PutData does not report them as
  // a new modification.
  Synchronize();
  if (!ok) ThrowIfError(kClipboardNotOwnerError);
}

bool CClipboard::HasChanged() { return Synchronize(); }

void CClipboard::PutScrap(uint32_t typeCode, const char* name, const void* bytes, int32_t length) {
  PutData(typeCode, name, bytes, length);
}

SizedBlock CClipboard::GetDataCopy(uint32_t typeCode, const char* name) {
  SizedBlock block = nullptr;
  try {
    GetData(typeCode, name, &block);
  } catch (...) {
    DisposeBlock(block);
    throw;
  }
  return block;
}

bool CClipboard::HasDataOfType(uint32_t typeCode, const char* name) {
  const char* n = name != nullptr ? name : "";
  // Strictly less, which leaves room for the terminating zero in cachedName.
  const bool cacheable = std::strlen(n) < size_t(kCachedNameSize);
  // HasChanged comes last, so the clipboard is asked only when the code and name match the cache.
  if (cacheable && itsCacheValid && typeCode == cachedType && std::strcmp(n, cachedName) == 0 && !HasChanged())
    return cachedAnswer != 0;
  bool answer = false;
  try {
    answer = GetData(typeCode, n, nullptr);
  } catch (...) {
    answer = false;
  }
  if (cacheable) {
    cachedType = typeCode;
    std::memcpy(cachedName, n, std::strlen(n) + 1);
    cachedAnswer = answer ? 1 : 0;
    itsCacheValid = true;
  } else {
    ResetCache();
  }
  return answer;
}
