#pragma once
// The update service's reply, read: comma-separated fields "product=",
// "version=", "info=", "download=" (a key counts only at a field's start;
// the first such field wins), and what it means for a program of the given
// version.
#include <cstdint>
#include <string>

struct UpdateReply {
  std::string product, version, info, download;
};

enum class UpdateOutcome : int32_t {
  kFailed,        // status 3, a field missing, an empty body
  kUpToDate,      // the offered version is ours or (compared number by number) older
  kNewBoth,       // new, with download and information addresses
  kNewDownload,   // new, download address only
  kNewInfo,       // new, information address only
  kNewNone,       // new, no address
  kOther,         // the request was not made or did not end (status 0 or 2)
};

// Status: the downloader's (1 reply text, 2 not made, 3 failed, 0 not
// finished).
UpdateOutcome EvaluateUpdateReply(int32_t status, const std::string& text, const std::string& ownVersion,
                                  UpdateReply* reply);

// The value of the first field that starts with the key; empty when none.
std::string UpdateReplyField(const std::string& text, const std::string& key);

// True when both versions are dot-separated numbers and the offered one is
// the older (missing trailing numbers count as 0).
bool IsOlderVersion(const std::string& offered, const std::string& own);
