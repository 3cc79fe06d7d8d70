#pragma once
// XNSWebDownloader: one web GET made for a framework object, which is told
// by a command number when the request has ended in any way and then
// collects the result. The request runs on a worker thread over the host's
// HTTP client (https only, verified, nothing kept, the body capped at
// 64 KiB); its end command reaches the receiver on the main thread.
//
// Result states: 0 pending, 1 finished with a reply (its text when the body
// is UTF-8), 2 the request was not made (not an absolute https address),
// 3 failed (transport error, timeout, untrusted peer, too long a body).
//
// The downloader lives in the framework beside the application that holds
// it: it needs only the host's client and the chain of command.
#include <cstdint>

#include "host/HttpClient.h"

class CBureaucrat;
class xCFStringHandler;

class XNSWebDownloader {
 public:
  XNSWebDownloader(CBureaucrat* receiver, int32_t command, double timeoutSeconds);
  XNSWebDownloader(const XNSWebDownloader&) = delete;
  XNSWebDownloader& operator=(const XNSWebDownloader&) = delete;

  // Starts the request with the identification as "User-Agent" (none when
  // empty or null). A request that cannot be made sends the end command
  // before this returns.
  void StartUpdateConnection(const xCFStringHandler* address, const xCFStringHandler* userAgent);
  // Stops a running request; no command is sent.
  void CancelUpdate();
  // The state; for state 1 the reply text is put into the string (which is
  // emptied first; it stays empty for a body that is not UTF-8).
  int32_t GetFinalResults(xCFStringHandler* text) const;
  // The HTTP status of the reply (0 without one).
  int32_t GetResponseStatus() const { return itsResponseStatus; }
  void SendEndCommand();
  // Forgets the receiver, cancels a running request and deletes the
  // downloader; called from inside the start call (a request that could not
  // be made), the deletion waits until that call returns.
  void Release();

 private:
  ~XNSWebDownloader();
  void TaskDidEnd(const host::HttpResult& result);

  CBureaucrat* itsReceiver = nullptr;
  int32_t itsCommand = 0;
  double itsTimeout = 0;
  int32_t itsResult = 0;
  bool itsHasText = false;
  std::string itsText;
  int32_t itsResponseStatus = 0;
  bool itsInStart = false;
  bool itsReleasePending = false;
  host::HttpFetch itsFetch;
};
