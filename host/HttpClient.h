#pragma once
// One web GET on a worker thread, over libcurl, in the one safe form the
// program uses: https only, for the request and for every redirect; the
// peer's certificate and host name verified; nothing kept between requests
// (no cookies, no cache, no connection reuse); the body capped; a total
// timeout. The result is handed to a callback on the main thread (through
// PostToMainLoop); cancelling stops the transfer and the callback is not
// made.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

struct HttpRequest {
  std::string address;
  // The "User-Agent" header; none when empty. CR and LF are removed.
  std::string userAgent;
  double timeoutSeconds = 5;
  // A longer body fails the request.
  int64_t maxBodyBytes = 64 * 1024;
};

enum HttpOutcome : int32_t {
  kHttpFinished = 1,   // a reply came, with its status and body
  kHttpNotMade = 2,    // the address is not an absolute https address
  kHttpFailed = 3,     // transport error, timeout, verification, too long a body
};

struct HttpResult {
  HttpOutcome outcome = kHttpFailed;
  int32_t status = 0;  // the HTTP status of the final reply
  std::string body;
};

// True for an absolute https:// address libcurl can parse, with a host.
bool IsHttpsAddress(const std::string& address);

class HttpFetch {
 public:
  using Done = std::function<void(const HttpResult&)>;
  // Starts the request on a worker thread; done runs on the main thread
  // once it has ended (never from inside Start, never after Cancel or the
  // destructor). Answers false, starting nothing, for an address that is
  // not https.
  bool Start(const HttpRequest& request, Done done);
  // Stops a running request and waits for its thread; no callback follows.
  void Cancel();
  bool IsRunning() const;
  HttpFetch();
  ~HttpFetch();
  HttpFetch(const HttpFetch&) = delete;
  HttpFetch& operator=(const HttpFetch&) = delete;

  struct State;

 private:
  std::shared_ptr<State> itsState;
};

// Test-only: the certificate authorities trusted in place of the system's
// (a PEM file); empty restores the system's.
void SetHttpTrustedCAFileForTests(const std::string& path);

}  // namespace host
