/*
 * Runs one HTTPS GET on a worker thread and hands its result to a callback on the main thread.
 * Start makes a shared State and launches Run, which performs the transfer, files the State under
 * a number in Pending and posts that number; Deliver looks it up on the main thread, joins the
 * worker and calls back. Cancel raises a flag that Progress polls, joins the worker, then removes
 * what was filed. The State is shared by the fetch, the worker and the pending map, so it outlives
 * whichever lets go first.
 */
#include "host/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "host/App.h"

namespace host {

namespace {

std::once_flag gCurlInit;
// Results on their way to the main thread, by number: what is posted is the
// number alone, so that nothing is lost when the loop goes away first.
std::mutex gPendingMutex;
uint64_t gNextPending = 0;
// The map is allocated once and never freed, so a worker still running while the process exits
// cannot touch a destroyed map.
std::map<uint64_t, std::shared_ptr<HttpFetch::State>>& Pending() {
  static auto* pending = new std::map<uint64_t, std::shared_ptr<HttpFetch::State>>;
  return *pending;
}
std::mutex gCAMutex;
std::string gTestCAFile;

std::string TestCAFile() {
  std::lock_guard lock(gCAMutex);
  return gTestCAFile;
}

std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  return out;
}

}  // namespace

struct HttpFetch::State {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> running{false};
  // Read and written on the main thread only: cleared when the fetch is
  // cancelled or destroyed, so that a result already posted is dropped.
  bool wanted = true;
  Done done;
  HttpResult result;
  int64_t limit = 0;
  bool tooLong = false;
  std::thread worker;
};

namespace {

// Body bytes are added while the total stays within the limit: with 65536 allowed and 60000 held,
// 5536 more fit and 5537 do not. Any return other than n makes libcurl fail the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<HttpFetch::State*>(user);
  const size_t n = size * count;
  if (int64_t(state->result.body.size() + n) > state->limit) {
    state->tooLong = true;
    return 0;  // stops the transfer
  }
  state->result.body.append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<HttpFetch::State*>(user)->cancelled.load() ? 1 : 0;
}

// A number no longer in the map means Cancel took the entry out, and nothing is done. Otherwise
// the worker has already posted and is about to end, so the join is short; it is needed because
// destroying a joinable std::thread ends the program.
void Deliver(void* data) {
  std::shared_ptr<HttpFetch::State> state;
  {
    std::lock_guard lock(gPendingMutex);
    auto it = Pending().find(reinterpret_cast<uintptr_t>(data));
    if (it == Pending().end()) return;
    state = std::move(it->second);
    Pending().erase(it);
  }
  if (state->worker.joinable()) state->worker.join();
  state->running = false;
  if (!state->wanted || state->cancelled.load()) return;
  state->wanted = false;
  // The callback is moved to a local, and the local state keeps the result alive, so done may
  // start the same fetch again or destroy it.
  HttpFetch::Done done = std::move(state->done);
  if (done) done(state->result);
}

void Run(std::shared_ptr<HttpFetch::State> state, HttpRequest request) {
  CURL* curl = curl_easy_init();
  state->result = HttpResult();
  if (curl == nullptr) {
    state->result.outcome = kHttpFailed;
  } else {
    const long timeoutMs = long(request.timeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Without this libcurl may use signals for its timeouts, which does not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // Refuses a reply that declares a larger size at the start; Collect catches one that grows
    // past the limit without declaring it.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, state.get());
    // Progress is called only while this option is off, and without it Cancel would wait for the
    // transfer to end by itself.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, state.get());
    const std::string agent = WithoutLineBreaks(request.userAgent);
    if (!agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    const std::string ca = TestCAFile();
    if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    state->limit = request.maxBodyBytes;
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    state->result.status = int32_t(status);
    if (code == CURLE_OK && !state->tooLong) {
      state->result.outcome = kHttpFinished;
    } else {
      state->result.outcome = kHttpFailed;
      state->result.body.clear();
    }
    curl_easy_cleanup(curl);
  }
  // The result goes to the main thread, unless the fetch was cancelled.
  if (state->cancelled.load()) return;
  uint64_t id = 0;
  {
    std::lock_guard lock(gPendingMutex);
    id = ++gNextPending;
    // Filed before it is posted, since the main thread may run Deliver before PostToMainLoop
    // returns.
    Pending()[id] = state;
  }
  if (!PostToMainLoop(&Deliver, reinterpret_cast<void*>(uintptr_t(id)))) {
    // No main loop to hand it to: nobody will take the result.
    std::lock_guard lock(gPendingMutex);
    Pending().erase(id);
  }
}

}  // namespace

bool IsHttpsAddress(const std::string& address) {
  if (address.rfind("https://", 0) != 0) return false;
  // The host follows the scheme at once: the parser's leniency about
  // further slashes ("https:///name") is not taken.
  if (address.size() <= 8 || address[8] == '/' || address[8] == '?' || address[8] == '#' || address[8] == '\\')
    return false;
  // The character is unsigned so that bytes of 128 and above pass; as negative values they would
  // count as control characters.
  for (unsigned char c : address)
    if (c <= ' ' || c == 127) return false;
  CURLU* url = curl_url();
  if (url == nullptr) return false;
  bool ok = curl_url_set(url, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK;
  char* host = nullptr;
  if (ok) ok = curl_url_get(url, CURLUPART_HOST, &host, 0) == CURLUE_OK && host != nullptr && host[0] != 0;
  curl_free(host);
  curl_url_cleanup(url);
  return ok;
}

HttpFetch::HttpFetch() = default;

HttpFetch::~HttpFetch() { Cancel(); }

bool HttpFetch::Start(const HttpRequest& request, Done done) {
  std::call_once(gCurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // The earlier request ends here even when the new address is then refused.
  Cancel();
  if (!IsHttpsAddress(request.address)) return false;
  itsState = std::make_shared<State>();
  itsState->done = std::move(done);
  itsState->running = true;
  itsState->worker = std::thread(&Run, itsState, request);
  return true;
}

// The flag must be up before the join, or the join lasts as long as the transfer. The map is
// searched after it, when the worker can file nothing more; a number already posted then finds no
// entry in Deliver.
void HttpFetch::Cancel() {
  if (itsState == nullptr) return;
  itsState->wanted = false;
  itsState->cancelled = true;
  // The worker ends at its next progress call; a result it already posted
  // is dropped.
  if (itsState->worker.joinable()) itsState->worker.join();
  {
    std::lock_guard lock(gPendingMutex);
    for (auto it = Pending().begin(); it != Pending().end(); ++it)
      if (it->second == itsState) {
        Pending().erase(it);
        break;
      }
  }
  itsState.reset();
}

bool HttpFetch::IsRunning() const { return itsState != nullptr && itsState->running.load(); }

void SetHttpTrustedCAFileForTests(const std::string& path) {
  std::lock_guard lock(gCAMutex);
  gTestCAFile = path;
}

}  // namespace host
