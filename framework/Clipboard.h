#pragma once
// CClipboard: the framework's access to the desktop clipboard. It writes
// byte blocks under a flavour named by a type code or an identifier
// (ClipboardTargets.h), reads them back from whatever program owns the
// clipboard, and caches whether a flavour is there until the clipboard
// changes. The application makes one (CApplication::MakeClipboard) and
// reaches it through gClipboard.
//
// Writing needs ownership: Clear takes it; each PutData adds one flavour
// (one item of the next item identifier). Reading waits for the owner on a
// nested loop for at most host::kClipboardTimeoutSeconds and refuses
// contents above host::kClipboardMaxBytes.
#include <cstdint>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "framework/Director.h"

namespace host {
class Clipboard;
}

// Status codes of writing.
inline constexpr ErrorCode kClipboardModifiedError = -25130;  // another program took it since
inline constexpr ErrorCode kClipboardNotOwnerError = -25135;  // Clear was not called first
inline constexpr ErrorCode kClipboardNoFlavourError = -1;

class CClipboard : public CDirector {
  SPIRELLE_CLASS_INFO
 public:
  // Over the platform's clipboard; without one nothing is written and
  // nothing is found.
  CClipboard();
  ~CClipboard() override;

  // Writes the bytes under the flavour (the name when not empty, else the
  // code); a null pointer only clears the cache. Throws -25130, -25135, -1
  // or the desktop's refusal.
  virtual void PutData(uint32_t typeCode, const char* name, const void* bytes, int32_t length);
  // True when the flavour is there with at least one byte; with a block
  // pointer the old block is freed and a new one receives the bytes (left
  // null, and the answer false, when it cannot be had). Never throws.
  virtual bool GetData(uint32_t typeCode, const char* name, SizedBlock* out);
  // Takes ownership, offering nothing.
  virtual void Clear();
  // Whether another program changed the clipboard since the last look.
  virtual bool HasChanged();
  virtual void PutScrap(uint32_t typeCode, const char* name, const void* bytes, int32_t length);
  // A new block with the data, null when there is none.
  virtual SizedBlock GetDataCopy(uint32_t typeCode, const char* name);
  // GetData's answer, cached until the clipboard changes or PutData runs.
  virtual bool HasDataOfType(uint32_t typeCode, const char* name);

  int32_t GetNextItemID() const { return nextItemID; }
  // False when the program runs without a desktop clipboard (nothing is
  // written and nothing is found).
  bool HasDesktopClipboard() const { return itsPasteboard != nullptr; }

  // Flavour names this long or longer are answered but not cached.
  static constexpr int kCachedNameSize = 1024;

 private:
  bool Synchronize();
  void ResetCache();

  host::Clipboard* itsPasteboard = nullptr;
  int32_t nextItemID = 1;
  int32_t cachedAnswer = 0;
  uint32_t cachedType = 0;
  char cachedName[kCachedNameSize] = {};
  bool itsCacheValid = false;
  uint64_t itsSeenChanges = 0;
};
