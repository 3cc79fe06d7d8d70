/*
 * Runs one web request at a time through itsFetch and reduces its ending to a state and, for a
 * UTF-8 reply, a text. StartUpdateConnection clears the previous outcome and TaskDidEnd records
 * the new one; both a refused start and an ended request go through SendEndCommand, after which
 * the receiver can read GetFinalResults. A request cancelled while it runs sends no command and
 * leaves the state at 0.
 */
#include "framework/WebDownloader.h"

#include "foundation/StringHandler.h"
#include "framework/Bureaucrat.h"

namespace {
constexpr int64_t kMaxReplyBytes = 64 * 1024;
}

XNSWebDownloader::XNSWebDownloader(CBureaucrat* receiver, int32_t command, double timeoutSeconds)
    : itsReceiver(receiver), itsCommand(command), itsTimeout(timeoutSeconds) {}

XNSWebDownloader::~XNSWebDownloader() { itsFetch.Cancel(); }

void XNSWebDownloader::Release() {
  itsReceiver = nullptr;
  itsFetch.Cancel();
  // StartUpdateConnection still uses its members after the end command returns, so deletion is
  // only noted here and carried out there.
  if (itsInStart) {
    itsReleasePending = true;
    return;
  }
  delete this;
}

void XNSWebDownloader::StartUpdateConnection(const xCFStringHandler* address, const xCFStringHandler* userAgent) {
  itsFetch.Cancel();
  itsResult = 0;
  itsHasText = false;
  itsText.clear();
  itsResponseStatus = 0;
  host::HttpRequest request;
  if (address != nullptr) request.address = address->GetCFString().ToUTF8();
  if (userAgent != nullptr) request.userAgent = userAgent->GetCFString().ToUTF8();
  request.timeoutSeconds = itsTimeout;
  request.maxBodyBytes = kMaxReplyBytes;
  itsInStart = true;
  const bool started = itsFetch.Start(request, [this](const host::HttpResult& result) { TaskDidEnd(result); });
  if (!started) {
    itsResult = 2;
    SendEndCommand();
  }
  itsInStart = false;
  // Has to stay the last statement: no member may be touched after it.
  if (itsReleasePending) delete this;
}

void XNSWebDownloader::CancelUpdate() { itsFetch.Cancel(); }

void XNSWebDownloader::TaskDidEnd(const host::HttpResult& result) {
  itsResponseStatus = result.status;
  if (result.outcome == host::kHttpFinished) {
    itsResult = 1;
    // A body that is not UTF-8 gives no text.
    itsHasText = !host::UnicodeString::FromUTF8(result.body).IsNull();
    if (itsHasText) itsText = result.body;
  } else {
    itsResult = 3;
  }
  SendEndCommand();
}

int32_t XNSWebDownloader::GetFinalResults(xCFStringHandler* text) const {
  if (text != nullptr) {
    text->Clear();
    if (itsResult == 1 && itsHasText) text->SetCFString(host::UnicodeString::FromUTF8(itsText));
  }
  return itsResult;
}

void XNSWebDownloader::SendEndCommand() {
  if (itsReceiver != nullptr) itsReceiver->DoCommand(itsCommand, nullptr);
}
