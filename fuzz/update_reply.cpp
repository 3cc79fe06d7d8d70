// Fuzz target: the update service's reply as the update check reads it:
// any body (kept only when it is UTF-8, as the downloader keeps it) with any
// status and own version. The outcome is one of the table's; a field never
// holds a comma; a new version is never the program's own nor empty; the
// addresses the alert may open are https or ignored.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/UpdateReply.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/HttpClient.h"
#include "host/OpenURL.h"
#include "host/UnicodeString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const int32_t status = input.Byte() % 4;
  const std::string own(input.ShortBytes());
  std::string body(input.Rest());
  if (host::UnicodeString::FromUTF8(body).IsNull()) body.clear();
  UpdateReply reply;
  const UpdateOutcome outcome = EvaluateUpdateReply(status, body, own, &reply);
  FUZZ_CHECK(int32_t(outcome) >= 0 && int32_t(outcome) <= int32_t(UpdateOutcome::kOther));
  for (const std::string* field : {&reply.product, &reply.version, &reply.info, &reply.download})
    FUZZ_CHECK(field->find(',') == std::string::npos);
  const bool isNew = outcome == UpdateOutcome::kNewBoth || outcome == UpdateOutcome::kNewDownload ||
                     outcome == UpdateOutcome::kNewInfo || outcome == UpdateOutcome::kNewNone;
  if (isNew) {
    FUZZ_CHECK(status == 1);
    FUZZ_CHECK(!reply.version.empty() && !reply.product.empty());
    FUZZ_CHECK(reply.version != own);
    FUZZ_CHECK(!IsOlderVersion(reply.version, own));
  }
  if (outcome == UpdateOutcome::kNewDownload) FUZZ_CHECK(!reply.download.empty() && reply.info.empty());
  if (body.empty() && status == 1) FUZZ_CHECK(outcome == UpdateOutcome::kFailed);
  // What the alert's buttons would open must pass the https test.
  for (const std::string* address : {&reply.info, &reply.download})
    if (host::IsHttpsAddress(*address)) FUZZ_CHECK(host::IsOpenableWebAddress(*address));
  return 0;
}
