// The update check against a loopback HTTPS server (Python's http.server
// with a certificate made by openssl and trusted through the test-only
// setting): the reply table, the alerts and their buttons, the request's
// header, and the requests that must fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"
#include "framework/FrameworkCommands.h"
#include "framework/WebDownloader.h"
#include "host/HttpClient.h"
#include "host/OpenURL.h"
#include "host/ResourcesDir.h"
#include "tests/framework/AppFixture.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

// Runs the application's update check from the command to the alert against a local HTTPS server
// that is started once for the suite and shared through gServer. Each test writes the address to
// ask into a private copy of the product strings, starts a check, and pumps the platform's queue
// until the held download is gone. Alerts are collected and answered by a handler, and web
// addresses are recorded in gOpened instead of being opened. The server logs the client header of
// its requests, which also serves to count them. This declaration supplies the environment handed
// to the server process.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Global because the opener is installed as a plain function pointer and cannot carry the fixture
// with it.
std::vector<std::string> gOpened;
int RecordAddress(const std::string& address) {
  gOpened.push_back(address);
  return 0;
}

// A file that cannot be opened reads as an empty string, so a log not yet written simply has no
// lines.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A final newline does not produce an extra empty line, so the number of lines equals the number
// of log entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// The server and its certificates, made once for the suite.
struct Server {
  testsupport::TempDir dir;
  // Values above 0 mean a process to stop; -1 means there is none.
  pid_t pid = -1;
  int port = 0;
  std::string ca;

  // Makes the certificates, starts the script and waits for its port. On false a process may still
  // be running, so the caller has to call Stop.
  bool Start() {
    const std::string d = dir.Str();
    const std::string make =
        "cd '" + d +
        "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Test CA' "
        "&& openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' "
        "&& printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > ext.cnf "
        "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf) >/dev/null 2>&1";
    // The steps are joined by &&, so the first that fails makes the result non-zero.
    if (std::system(("(" + make).c_str()) != 0) return false;
    ca = (dir / "ca.pem").string();
    const std::string script = testsupport::SourcePath("tests/framework/support/update_server.py");
    const std::string cert = (dir / "server.pem").string(), key = (dir / "server.key").string();
    const std::string portFile = (dir / "port").string(), agents = (dir / "agents").string();
    // The array only borrows the strings' buffers, so they are named locals that outlive the
    // spawn. The null at the end is required.
    std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()),
                               const_cast<char*>(cert.c_str()), const_cast<char*>(key.c_str()),
                               const_cast<char*>(portFile.c_str()), const_cast<char*>(agents.c_str()), nullptr};
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The port file is the sign that the server is ready. It is looked for every 20 ms, for at
    // most 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(portFile)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port = std::stoi(ReadAll(portFile));
    return port > 0;
  }
  void Stop() {
    // The test matters beyond tidiness: kill with -1 would signal every process this user may
    // signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Collects the ended child so that it does not remain as a zombie.
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  // The address must match the certificate's alternative name, or the client would reject the
  // connection.
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
  std::vector<std::string> Agents() const { return Lines(ReadAll(dir / "agents")); }
};

// Null when the server could not be started; SetUp then fails each test with a message.
Server* gServer = nullptr;

class UpdateCheckTest : public AppTest {
 protected:
  static void SetUpTestSuite() {
    gServer = new Server;
    if (!gServer->Start()) {
      // A start that timed out leaves its process behind, so it is stopped before the object goes.
      gServer->Stop();
      delete gServer;
      gServer = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (gServer != nullptr) gServer->Stop();
    delete gServer;
    gServer = nullptr;
  }

  // The strings and the address are in place before the base SetUp makes the application, so its
  // first look at them already finds the test's values.
  void SetUp() override {
    ASSERT_NE(gServer, nullptr) << "the loopback server did not start";
    fs::create_directories(bundle.Path() / "strings");
    for (const auto& entry : fs::directory_iterator(host::ResourcesDir() + "/strings"))
      if (entry.path().extension() == ".strings")
        fs::copy_file(entry.path(), bundle.Path() / "strings" / entry.path().filename());
    // The untouched text is kept so that each SetAddress edits the original, not the result of an
    // earlier edit.
    product = ReadAll(bundle.Path() / "strings" / "Product.strings");
    SetAddress("/reply/200?product=Spirelle,version=1.2.3");
    AppTest::SetUp();
    host::SetHttpTrustedCAFileForTests(gServer->ca);
    host::SetWebAddressOpener(&RecordAddress);
    gOpened.clear();
    // The returned number is the button pressed, counted from 1 in the order of the alert's button
    // list.
    platform.alertHandler = [this](const host::AlertSpec& alert) {
      alerts.push_back(alert);
      return answer;
    };
  }
  void TearDown() override {
    AppTest::TearDown();
    // The authority, the opener and the bundle folder are set for the whole process, so they are
    // put back for the tests that follow.
    host::SetHttpTrustedCAFileForTests("");
    host::SetWebAddressOpener(nullptr);
    host::SetMainBundleDir(host::ResourcesDir());
  }

  // Points string 4001/12 at the server's path (or at the address as
  // given when it does not start with "/"), and sets the client name 4001/18.
  void SetAddress(const std::string& path, const std::string& client = "SpirelleUpdateCheck") {
    const std::string address = !path.empty() && path[0] == '/' ? gServer->Url(path) : path;
    std::string text = product;
    auto replace = [&](const std::string& key, const std::string& value) {
      const size_t at = text.find(key);
      // A failed assertion leaves only this lambda, not SetAddress, but it does keep replace from
      // being called with an invalid position.
      ASSERT_NE(at, std::string::npos);
      // Replaces everything from the key to the end of its line. On a last line without a newline
      // the count is too large, and replace stops at the end of the text.
      text.replace(at, text.find('\n', at) - at, key + value);
    };
    replace("{4001-12} = ", address);
    replace("{4001-18} = ", client.empty() ? "" : client);
    std::ofstream(bundle.Path() / "strings" / "Product.strings", std::ios::binary) << text;
    host::SetMainBundleDir(bundle.Str());
    // The application keeps the lists it has read: they are read again.
    if (app != nullptr) {
      if (auto* cache = app->GetResStringCache()) {
        // The entries are deleted before the array, and the application's pointer is reset below
        // so that it does not refer to freed memory.
        cache->DeleteAll();
        delete cache;
      }
      app->SetResStringCache(nullptr, nullptr);
    }
  }

  // Runs one check and waits (generously) until its answer was handled.
  double Check(int32_t answerCommand = kCmdUpdateAnswerManual) {
    const auto start = std::chrono::steady_clock::now();
    // A manual check goes through the menu command as a user's would; other answer commands are
    // handed to the start directly.
    if (answerCommand == kCmdUpdateAnswerManual)
      app->DoCommand(kCmdCheckForUpdates);
    else
      app->StartUpdateCheck(answerCommand);
    const auto deadline = start + std::chrono::seconds(30);
    while (app->GetHeldDownload() != nullptr && std::chrono::steady_clock::now() < deadline) {
      // The result is delivered through the platform's queue, so without this call the download
      // would stay held until the deadline.
      platform.DispatchPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reports a check that ran into the 30 seconds; the elapsed time is returned in either case.
    EXPECT_EQ(app->GetHeldDownload(), nullptr);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  static std::string Res(int32_t index) {
    xCFStringHandler s;
    s.SetResString(3011, index);
    return s.GetCFString().ToUTF8();
  }
  // The texts of the last alert: message list index, informative index
  // (with the offered product and version in their places), and the
  // buttons as list indices.
  void ExpectAlert(int32_t message, int32_t informative, std::vector<int32_t> buttons,
                   const std::string& offeredProduct = "Spirelle", const std::string& offeredVersion = "2.0") {
    ASSERT_FALSE(alerts.empty());
    const host::AlertSpec& a = alerts.back();
    // Fills the placeholders the way the application should. The search goes on behind the
    // inserted text, so a value that contains its own placeholder cannot loop forever.
    auto fill = [&](std::string text) {
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"^1", offeredProduct}, {"^2", offeredVersion},
                                     {"^3", "Spirelle Test"}, {"^4", "1.2.3"}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
          text.replace(at, from.size(), to);
      return text;
    };
    EXPECT_EQ(a.message, fill(Res(message)));
    EXPECT_EQ(a.informative, fill(Res(informative)));
    std::vector<std::string> expected;
    for (int32_t b : buttons) expected.push_back(Res(b));
    // Compares the order too, since a button is pressed by its position.
    EXPECT_EQ(a.buttons, expected);
  }

  testsupport::TempDir bundle;
  std::string product;
  std::vector<host::AlertSpec> alerts;
  int answer = 1;
};

// What the reply offers decides the buttons. With download and info, {3, 2, 4} puts download at 1
// and info at 3; with only one of them, that one is at 1. With neither, button 1 opens the
// product's own page. Button 2 opens nothing.
TEST_F(UpdateCheckTest, ReplyTableRowsAndTheirButtons) {
  // The reply is sent as the query and returned by the server as the body; the other fields are
  // resource indices, the pressed position and the addresses expected to open.
  struct Row {
    std::string reply;
    int32_t message, informative;
    std::vector<int32_t> buttons;
    int press;
    std::vector<std::string> opened;
  } rows[] = {
      {"product=Spirelle,version=2.0,info=https://i.example/,download=https://d.example/", 5, 6, {3, 2, 4}, 1,
       {"https://d.example/"}},
      {"product=Spirelle,version=2.0,info=https://i.example/,download=https://d.example/", 5, 6, {3, 2, 4}, 3,
       {"https://i.example/"}},
      {"download=https://d.example/x,version=2.0,product=Spirelle", 5, 7, {3, 2}, 1, {"https://d.example/x"}},
      {"product=Spirelle,version=2.0,info=https://i.example/", 5, 8, {4, 2}, 1, {"https://i.example/"}},
      {"product=Spirelle,version=2.0", 5, 12, {4, 2}, 1, {"https://spirelle.example.org/"}},
      {"product=Spirelle,version=2.0", 5, 12, {4, 2}, 2, {}},
      // Failed: a field missing or empty.
      {"product=Spirelle", 11, 12, {4, 2}, 1, {"https://spirelle.example.org/"}},
      {"product=,version=2.0", 11, 12, {4, 2}, 2, {}},
      // Up to date: the same version, and (judgement) an older one.
      {"product=Spirelle,version=1.2.3", 9, 10, {1}, 1, {}},
      {"product=Spirelle,version=1.0.9", 9, 10, {1}, 1, {}},
      // A key inside another value is not a field.
      {"product=Spirelle,info=https://i.example/?version=9,version=1.2.3", 9, 10, {1}, 1, {}},
      // An empty body is a failed check, not a new version.
      {"", 11, 12, {4, 2}, 2, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply + " press " + std::to_string(row.press));
    SetAddress("/reply/200?" + row.reply);
    // Emptied for each row, so that the alert and the addresses compared below belong to this
    // reply.
    alerts.clear();
    gOpened.clear();
    answer = row.press;
    Check();
    ExpectAlert(row.message, row.informative, row.buttons);
    EXPECT_EQ(gOpened, row.opened);
  }
  // The placeholders are filled.
  SetAddress("/reply/200?product=Spirelle%20Pro,version=3.1,download=https://d.example/");
  // The last row left the answer at 2, so this check opens nothing.
  Check();
  EXPECT_NE(alerts.back().message.find("Spirelle Pro"), std::string::npos);
  EXPECT_NE(alerts.back().informative.find("3.1"), std::string::npos);
  EXPECT_NE(alerts.back().informative.find("1.2.3"), std::string::npos);
}

TEST_F(UpdateCheckTest, AutomaticChecksSpeakOnlyOfNewVersions) {
  SetAddress("/reply/200?product=Spirelle,version=1.2.3");
  Check(kCmdUpdateAnswerAutomatic);
  // Being up to date, and below a failed request, would both raise an alert in a manual check;
  // here they stay silent.
  EXPECT_TRUE(alerts.empty());
  SetAddress("/reply/404?nothing");
  Check(kCmdUpdateAnswerAutomatic);
  EXPECT_TRUE(alerts.empty());
  SetAddress("/reply/200?product=Spirelle,version=1.3");
  answer = 2;
  Check(kCmdUpdateAnswerAutomatic);
  // Version 1.3 is newer than 1.2.3 as its second number is higher, so this one does speak.
  ExpectAlert(5, 12, {4, 2});
}

TEST_F(UpdateCheckTest, TheIdentificationGoesInTheHeaderWhenThereIsOne) {
  xCFStringHandler identification;
  app->BuildClientIdentification(&identification, 0);
  EXPECT_EQ(identification.GetCFString().ToUTF8(), "SpirelleUpdateCheck/1.2.3");
  // The log grows over the whole suite, so only the difference from this count says anything about
  // this test.
  const size_t before = gServer->Agents().size();
  Check();
  SetAddress("/reply/200?product=Spirelle,version=1.2.3", "");
  app->BuildClientIdentification(&identification, 1);
  // An empty client name leaves the identification empty and also removes the text left from the
  // first call.
  EXPECT_TRUE(identification.IsEmpty());
  Check();
  const std::vector<std::string> agents = gServer->Agents();
  ASSERT_EQ(agents.size(), before + 2);
  EXPECT_EQ(agents[before], "SpirelleUpdateCheck/1.2.3 (Spirelle Test; 1.2.3)");
  EXPECT_EQ(agents[before + 1], "<none>");
}

TEST_F(UpdateCheckTest, UnsafeOrBrokenRequestsFail) {
  struct Case {
    std::string address;
    // 11 is the failed check, after a request was made; 13 is for an address refused before any
    // request.
    int32_t message;
  } cases[] = {
      {"/reply/500?product=Spirelle,version=2.0,download=https://d.example/", 11},  // an error status
      {"/big", 11},                                                                 // past the cap
      {"/redirect?http://127.0.0.1:1/reply/200", 11},                                // redirect to http
      {"http://127.0.0.1:1/update", 13},                                             // not https: not made
      {"file:///etc/hostname", 13},
      {"https://", 13},
      {"https:///127.0.0.1:1/update", 13},  // no host right after the scheme
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    SetAddress(c.address);
    alerts.clear();
    answer = 2;
    Check();
    // A failure must be told exactly once, also when it happens after a redirect.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.back().message, Res(c.message));
  }
  // A redirect to https is followed.
  SetAddress("/redirect?" + gServer->Url("/reply/200?product=Spirelle,version=1.2.3"));
  Check();
  // The reply names the running version, 1.2.3, so this text shows that the redirected answer was
  // read.
  EXPECT_EQ(alerts.back().informative, "Spirelle Test 1.2.3 is the newest version available.");
  // Without the test's authority the server's certificate is not trusted.
  host::SetHttpTrustedCAFileForTests("");
  SetAddress("/reply/200?product=Spirelle,version=2.0");
  Check();
  // The server would have offered 2.0. The failure message instead of the new-version one shows
  // that the reply was not used.
  EXPECT_EQ(alerts.back().message, Res(11));
}

TEST_F(UpdateCheckTest, ReplyAddressesOpenOnlyWhenHttps) {
  SetAddress("/reply/200?product=Spirelle,version=2.0,info=http://i.example/,download=file:///etc/passwd");
  // Button 1 stands for the download and 3 for the information page, so both addresses are tried.
  for (int press : {1, 3}) {
    answer = press;
    Check();
  }
  EXPECT_TRUE(gOpened.empty());
}

TEST_F(UpdateCheckTest, NoAnswerFailsAfterTheTimeoutAndASecondStartDoesNothing) {
  SetAddress("/silent");
  const size_t before = gServer->Agents().size();
  app->DoCommand(kCmdCheckForUpdates);
  XNSWebDownloader* held = app->GetHeldDownload();
  ASSERT_NE(held, nullptr);
  // Starting again while a download is held must neither replace it nor send a second request.
  app->DoCommand(kCmdCheckForUpdates);
  EXPECT_EQ(app->GetHeldDownload(), held);
  const auto start = std::chrono::steady_clock::now();
  while (app->GetHeldDownload() != nullptr &&
         std::chrono::steady_clock::now() < start + std::chrono::seconds(30)) {
    platform.DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(app->GetHeldDownload(), nullptr);
  // The lower bound shows that the check really waited; the upper one lies below the loop's 30
  // seconds, so the request's own timeout must have ended it.
  EXPECT_GT(seconds, 4.0);
  EXPECT_LT(seconds, 20.0);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.back().message, Res(11));
  // One new log entry for two commands: the second never reached the server.
  EXPECT_EQ(gServer->Agents().size(), before + 1);
}

TEST_F(UpdateCheckTest, ReleasingARunningDownloaderCancelsIt) {
  SetAddress("/silent");
  app->DoCommand(kCmdCheckForUpdates);
  ASSERT_NE(app->GetHeldDownload(), nullptr);
  // The answer command before the end: the running request is dropped and
  // nothing more arrives.
  app->DoCommand(kCmdUpdateAnswerManual);
  EXPECT_EQ(app->GetHeldDownload(), nullptr);
  // Counted after the drop, as the answer command may show an alert itself; only later ones would
  // be wrong.
  const size_t shown = alerts.size();
  // Pumps the queue for about 100 ms (20 times 5) to give a late callback from the dropped request
  // the chance to appear.
  for (int i = 0; i < 20; ++i) {
    platform.DispatchPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(alerts.size(), shown);
}

}  // namespace
