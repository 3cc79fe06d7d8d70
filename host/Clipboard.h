#pragma once
// The desktop's clipboard (on X11 the CLIPBOARD selection). The program
// offers data by taking ownership and adding targets (named data formats)
// one by one; it reads another program's data by asking for a target's
// contents. Reading waits for the owner's answer on a nested main loop, for
// at most a given time.
//
// Contents come from other programs: a read refuses contents above the
// caller's size limit, and what the program offers is always bytes it
// copied, never an address.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What a read of the clipboard may wait and take at most.
inline constexpr double kClipboardTimeoutSeconds = 5.0;
inline constexpr size_t kClipboardMaxBytes = size_t(256) << 20;

class Clipboard {
 public:
  virtual ~Clipboard();

  // Takes ownership, offering nothing. False when the desktop refused.
  virtual bool Clear() = 0;
  // Runs the clipboard's pending events (ownership changes) now.
  virtual void Synchronize() = 0;
  // Counts the times another program took the clipboard (or changed it
  // while the program did not own it); our own writes do not count.
  virtual uint64_t GetForeignChangeCount() const = 0;
  // Whether the program owns the clipboard since its last Clear.
  virtual bool IsOwner() const = 0;
  // Adds a target with a copy of the bytes to what the program offers; a
  // target offered before is replaced. False when the program is not the
  // owner.
  virtual bool Put(const std::string& target, const void* bytes, size_t length) = 0;
  // The targets offered now; nothing when the owner does not answer in time.
  virtual std::optional<std::vector<std::string>> GetTargets(double timeout) = 0;
  // The contents of the target; nothing when it is not offered, the owner
  // does not answer in time or the contents are longer than maxBytes.
  virtual std::optional<std::string> GetContents(const std::string& target, double timeout, size_t maxBytes) = 0;
};

}  // namespace host
