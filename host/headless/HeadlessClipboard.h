#pragma once
// The in-memory clipboard of the headless backend. Tests play the other
// programs: OtherProgramCopies takes the clipboard with contents of its
// own, and SetAnswering(false) makes the owner never answer (a read then
// fails as a timeout would).
#include <map>
#include <string>

#include "host/Clipboard.h"

namespace host::headless {

class HeadlessClipboard : public Clipboard {
 public:
  bool Clear() override;
  void Synchronize() override {}
  uint64_t GetForeignChangeCount() const override { return foreignChanges_; }
  bool IsOwner() const override { return owner_; }
  bool Put(const std::string& target, const void* bytes, size_t length) override;
  std::optional<std::vector<std::string>> GetTargets(double timeout) override;
  std::optional<std::string> GetContents(const std::string& target, double timeout, size_t maxBytes) override;

  // ---- Test controls
  void OtherProgramCopies(std::map<std::string, std::string> contents);
  void SetAnswering(bool answering) { answering_ = answering; }
  const std::map<std::string, std::string>& Contents() const { return contents_; }
  int ReadCount() const { return reads_; }

 private:
  std::map<std::string, std::string> contents_;
  uint64_t foreignChanges_ = 0;
  bool owner_ = false;
  bool answering_ = true;
  int reads_ = 0;
};

}  // namespace host::headless
