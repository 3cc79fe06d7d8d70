/*
 * Holds the clipboard as a map from target name to bytes, with a flag for ownership: Clear takes
 * it, Put needs it, and a copy by another program replaces the contents and ends it.
 */
#include "host/headless/HeadlessClipboard.h"

namespace host::headless {

bool HeadlessClipboard::Clear() {
  contents_.clear();
  owner_ = true;
  return true;
}

bool HeadlessClipboard::Put(const std::string& target, const void* bytes, size_t length) {
  if (!owner_) return false;
  contents_[target] = length > 0 ? std::string(static_cast<const char*>(bytes), length) : std::string();
  return true;
}

std::optional<std::vector<std::string>> HeadlessClipboard::GetTargets(double) {
  ++reads_;
  if (!answering_) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& [target, bytes] : contents_) out.push_back(target);
  return out;
}

std::optional<std::string> HeadlessClipboard::GetContents(const std::string& target, double, size_t maxBytes) {
  ++reads_;
  if (!answering_) return std::nullopt;
  auto it = contents_.find(target);
  // Contents over maxBytes are refused whole, not cut: 10 bytes against a limit of 8 give nullopt,
  // as a missing target does.
  if (it == contents_.end() || it->second.size() > maxBytes) return std::nullopt;
  return it->second;
}

void HeadlessClipboard::OtherProgramCopies(std::map<std::string, std::string> contents) {
  contents_ = std::move(contents);
  owner_ = false;
  ++foreignChanges_;
}

}  // namespace host::headless
