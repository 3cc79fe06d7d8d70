// The update check: one request to the update service (command 270 by the
// user, 272 by the shell's automatic check), its reply parsed and compared
// with the program's own version, and an alert that can open the download
// or information page.
//
// Safe form: the address and the pages opened from a reply must be absolute
// https addresses (no downgrade to plain http); nothing downloaded is stored
// or run; a page is opened only on the user's button, by the desktop's web
// handler.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/FrameworkCommands.h"
#include "framework/UpdateReply.h"
#include "framework/WebDownloader.h"
#include "host/Alert.h"
#include "host/HttpClient.h"
#include "host/OpenURL.h"

namespace {

constexpr int32_t kStrListProduct = 4001;
constexpr int32_t kStrUpdateAddress = 12;
constexpr int32_t kStrClientName = 18;
constexpr int32_t kStrWebSite = 2;
constexpr int32_t kStrListUpdateAlerts = 3011;
constexpr double kUpdateTimeoutSeconds = 5;

// Splits a version into its numbers; false when a part is not a number.
bool VersionNumbers(const std::string& text, std::vector<long>* numbers) {
  numbers->clear();
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('.', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    numbers->push_back(std::stol(part));
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

std::string ResText(int32_t list, int32_t index) {
  xCFStringHandler s;
  s.SetResString(list, index);
  return s.GetCFString().ToUTF8();
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

// Opens a page only when it is an absolute https address.
void OpenSecureAddress(const std::string& address) {
  if (!host::IsHttpsAddress(address) || !host::IsOpenableWebAddress(address)) return;
  host::OpenWebAddress(address);
}

std::string Text(const xCFStringHandler* s) { return s != nullptr ? s->GetCFString().ToUTF8() : std::string(); }

}  // namespace

// Keys count only at the start of a field: "version=" inside another value
// is not a field of its own.
std::string UpdateReplyField(const std::string& text, const std::string& key) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(',', start);
    const std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (field.compare(0, key.size(), key) == 0) return field.substr(key.size());
    if (end == std::string::npos) return std::string();
    start = end + 1;
  }
}

bool IsOlderVersion(const std::string& offered, const std::string& own) {
  std::vector<long> a, b;
  if (!VersionNumbers(offered, &a) || !VersionNumbers(own, &b)) return false;
  const size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  return a < b;
}

UpdateOutcome EvaluateUpdateReply(int32_t status, const std::string& text, const std::string& ownVersion,
                                  UpdateReply* reply) {
  UpdateReply local;
  UpdateReply& r = reply != nullptr ? *reply : local;
  r = UpdateReply();
  if (!text.empty()) {
    r.product = UpdateReplyField(text, "product=");
    r.version = UpdateReplyField(text, "version=");
    r.info = UpdateReplyField(text, "info=");
    r.download = UpdateReplyField(text, "download=");
    if (r.product.empty() || r.version.empty()) status = 3;
  } else if (status == 1) {
    // An empty body (or one that is not UTF-8) says nothing about a version.
    status = 3;
  }
  if (status == 3) return UpdateOutcome::kFailed;
  if (status != 1) return UpdateOutcome::kOther;
  if (r.version == ownVersion || IsOlderVersion(r.version, ownVersion)) return UpdateOutcome::kUpToDate;
  if (!r.download.empty() && !r.info.empty()) return UpdateOutcome::kNewBoth;
  if (!r.download.empty()) return UpdateOutcome::kNewDownload;
  if (!r.info.empty()) return UpdateOutcome::kNewInfo;
  return UpdateOutcome::kNewNone;
}

void CApplication::BuildClientIdentification(xCFStringHandler* string, int32_t mode) {
  if (string == nullptr) return;
  string->Clear();
  xCFStringHandler client;
  client.SetResString(kStrListProduct, kStrClientName);
  if (client.IsEmpty()) return;
  string->Append(&client);
  string->AppendCString("/");
  string->Append(GetVersionString());
  if (mode != 0) {
    string->AppendCString(" (");
    string->Append(GetAppName());
    string->AppendCString("; ");
    string->Append(GetVersionString());
    string->AppendCString(")");
  }
}

void CApplication::DownloadHook() {}

void CApplication::StartUpdateCheck(int32_t answerCommand, bool identify) {
  if (itsDownload != nullptr) return;
  auto* download = new XNSWebDownloader(this, answerCommand, kUpdateTimeoutSeconds);
  itsDownload = download;
  xCFStringHandler address, identification;
  address.SetResString(kStrListProduct, kStrUpdateAddress);
  if (identify) BuildClientIdentification(&identification, 1);
  // A request that cannot be made answers before this call returns; the
  // downloader then puts off its own release until it has left the call.
  download->StartUpdateConnection(&address, identify ? &identification : nullptr);
}

bool CApplication::FinishUpdateCheck(int32_t command) {
  XNSWebDownloader* download = itsDownload;
  if (download == nullptr) return true;
  xCFStringHandler reply;
  int32_t status = download->GetFinalResults(&reply);
  const int32_t httpStatus = download->GetResponseStatus();
  itsDownload = nullptr;
  download->Release();
  // An error status is a failed check, whatever its body says.
  if (status == 1 && (httpStatus < 200 || httpStatus > 299)) status = 3;
  HandleUpdateReply(status, &reply, command == kCmdUpdateAnswerAutomatic);
  return true;
}

void CApplication::HandleUpdateReply(int32_t status, const xCFStringHandler* replyText, bool quiet) {
  using Outcome = UpdateOutcome;
  const std::string ownVersion = Text(GetVersionString());
  UpdateReply reply;
  const Outcome outcome = EvaluateUpdateReply(status, Text(replyText), ownVersion, &reply);
  const bool isNew = outcome == Outcome::kNewBoth || outcome == Outcome::kNewDownload ||
                     outcome == Outcome::kNewInfo || outcome == Outcome::kNewNone;
  if (quiet && !isNew) return;

  int32_t message = 5, informative = 12;
  std::vector<int32_t> buttons;
  host::AlertSpec alert;
  alert.kind = host::kAlertInformational;
  switch (outcome) {
    case Outcome::kFailed:
      message = 11, informative = 12, buttons = {4, 2};
      break;
    case Outcome::kUpToDate:
      message = 9, informative = 10, buttons = {1};
      break;
    case Outcome::kNewBoth:
      informative = 6, buttons = {3, 2, 4};
      break;
    case Outcome::kNewDownload:
      informative = 7, buttons = {3, 2};
      break;
    case Outcome::kNewInfo:
      informative = 8, buttons = {4, 2};
      break;
    case Outcome::kNewNone:
      informative = 12, buttons = {4, 2};
      break;
    case Outcome::kOther:
      message = 13, informative = 14, buttons = {1};
      alert.kind = host::kAlertCritical;
      break;
  }
  auto fill = [&](int32_t index) {
    std::string s = ResText(kStrListUpdateAlerts, index);
    ReplaceAll(&s, "^1", reply.product);
    ReplaceAll(&s, "^2", reply.version);
    ReplaceAll(&s, "^3", Text(GetAppName()));
    ReplaceAll(&s, "^4", ownVersion);
    return s;
  };
  alert.message = fill(message);
  alert.informative = fill(informative);
  for (int32_t b : buttons) alert.buttons.push_back(ResText(kStrListUpdateAlerts, b));
  const int pressed = host::RunAlert(alert);
  const std::string site = ResText(kStrListProduct, kStrWebSite);
  switch (outcome) {
    case Outcome::kFailed:
    case Outcome::kNewNone:
      if (pressed == 1) OpenSecureAddress(site);
      break;
    case Outcome::kNewBoth:
      if (pressed == 1) OpenSecureAddress(reply.download);
      if (pressed == 3) OpenSecureAddress(reply.info);
      break;
    case Outcome::kNewDownload:
      if (pressed == 1) OpenSecureAddress(reply.download);
      break;
    case Outcome::kNewInfo:
      if (pressed == 1) OpenSecureAddress(reply.info);
      break;
    default:
      break;
  }
}
