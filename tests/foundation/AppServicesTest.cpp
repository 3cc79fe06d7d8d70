// Application services: alerts through the platform, file types by
// extension, menu-title number suffixes, version texts and web addresses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AppCore.h"
#include "foundation/AppServices.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "host/Alert.h"
#include "host/Launch.h"
#include "host/OpenURL.h"
#include "host/Platform.h"
#include "host/ResourcesDir.h"
#include "tests/foundation/FileReaderTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

xCFStringHandler Text(const char* utf8) {
  xCFStringHandler s;
  s.SetCFString(host::UnicodeString::FromUTF8(utf8));
  return s;
}

std::string UTF8(const xCFStringHandler& s) { return s.GetCFString().ToUTF8(); }

// Packs the first character into the highest byte, so "PDF " gives 0x50444620. It reads exactly
// four characters, so shorter codes are padded with spaces. The cast to uint8_t comes before the
// widening so that a character above 0x7F can't sign-extend into the other bytes.
uint32_t FourCC(const char* t) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint8_t(t[3]);
}

// A platform that records the alerts it is asked to run and answers them.
class AlertRecorder : public host::Platform {
 public:
  const char* Name() const override { return "alert-recorder"; }
  void RunMainLoop() override {}
  void StopMainLoop() override {}
  bool DispatchPending() override { return false; }
  double Now() override { return 0; }
  host::PlatformTimer* CreateTimer(host::TimerProc, void*) override { return nullptr; }
  void ArmTimer(host::PlatformTimer*, double, double) override {}
  void SetTimerDelay(host::PlatformTimer*, double) override {}
  void DestroyTimer(host::PlatformTimer*) override {}
  // Keeps a copy of the request, so a test can look at it after the call has returned, and replies
  // at once with the preset answer.
  int RunAlert(const host::AlertSpec& alert) override {
    alerts.push_back(alert);
    return answer;
  }
  void Beep() override { ++beeps; }
  void ActivateApp() override {}
  bool IsAppActive() override { return true; }

  std::vector<host::AlertSpec> alerts;
  // Set before the call under test. It counts from 1 among the buttons shown, not among the titles
  // passed: with "Save" and "Discard" shown, 2 means "Discard" even though that was the third
  // title. 0 stands for an alert closed without a button.
  int answer = 1;
  int beeps = 0;
};

// An application object, a string bundle of the texts these services use,
// and the recording platform, for one test.
class AppServicesTest : public ::testing::Test {
 protected:
  // Runs before the test body, so the bundle directory and the platform are in place by the time a
  // test constructs its application object.
  void SetUp() override {
    std::filesystem::create_directories(itsResources / "strings");
    // The file receives a backslash followed by s after "Version"; the version tests expect it to
    // read back as a space, as in "Version 1.2.3b5".
    streamtest::WriteWholeFile((itsResources / "strings" / "VUduriri.strings").string(),
                               "{3001-12} = Version\\s\n"
                               "{3002-14} = .\n"
                               "{3010-1} = OK\n"
                               "{3010-2} = Cancel\n"
                               "{3008-3} = tif\n{3008-4} = tiff\n"
                               "{3008-7} = pdf\n{3008-9} = eps\n{3008-11} = ai\n{3008-13} = ps\n"
                               "{3008-15} = ppf\n{3008-19} = png\n{3008-25} = jpg\n{3008-26} = jpeg\n"
                               "{3008-34} = spf\n{3008-39} = jp2\n");
    host::SetMainBundleDir(itsResources.string());
    host::InstallPlatform(&itsPlatform);
  }
  // The host holds a bare pointer to itsPlatform, so it has to be taken out before the fixture is
  // destroyed. The bundle directory is process-wide too and goes back to the normal one, or later
  // tests would look for their strings in this fixture's directory.
  void TearDown() override {
    host::InstallPlatform(nullptr);
    host::SetMainBundleDir(host::ResourcesDir());
  }

  // Must stay declared before itsResources, whose initializer uses it; members are initialized in
  // declaration order.
  testsupport::TempDir itsDir;
  std::filesystem::path itsResources = itsDir / "resources";
  AlertRecorder itsPlatform;
};

TEST_F(AppServicesTest, AlertButtons) {
  CApplicationCore app;
  xCFStringHandler message = Text("Save changes?"), save = Text("Save"), none, discard = Text("Discard");

  EXPECT_EQ(RunAlertDialog(kAlertKindWarning, &message, nullptr, nullptr, nullptr, nullptr), 1);
  ASSERT_EQ(itsPlatform.alerts.size(), 1u);
  EXPECT_EQ(itsPlatform.alerts[0].kind, host::kAlertWarning);
  EXPECT_EQ(itsPlatform.alerts[0].message, "Save changes?");
  EXPECT_EQ(itsPlatform.alerts[0].informative, "");
  EXPECT_EQ(itsPlatform.alerts[0].buttons, std::vector<std::string>{"OK"});

  // An empty second title leaves the button out; the answer still names the
  // third title.
  itsPlatform.answer = 2;
  EXPECT_EQ(RunAlertDialog(kAlertKindCritical, &message, &message, &save, &none, &discard), 3);
  EXPECT_EQ(itsPlatform.alerts[1].kind, host::kAlertCritical);
  EXPECT_EQ(itsPlatform.alerts[1].buttons, (std::vector<std::string>{"Save", "Discard"}));

  itsPlatform.answer = 0;  // closed without a button
  // A kind of 7 is shown as informational, and the answer 0 comes back as 1, the same as the first
  // button.
  EXPECT_EQ(RunAlertDialog(7, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(itsPlatform.alerts[2].kind, host::kAlertInformational);
}

// Supplies the alert texts through one override and records the outcome through the other, so a
// test can follow one alert through the application in both directions.
class AlertingApp : public CApplicationCore {
 public:
  // Kind 0 is what the test expects to reach the platform as a critical alert. The id goes into
  // the message and the first value becomes the informative text, which shows that both arrive
  // here unchanged.
  void GetErrorMessageStrings(int16_t* kind, xCFStringHandler* message, xCFStringHandler* informative,
                              int32_t alertId, const xCFStringHandler* value1, const xCFStringHandler*,
                              const xCFStringHandler*) override {
    *kind = 0;
    message->SetCFString(host::UnicodeString::FromUTF8("Alert " + std::to_string(alertId)));
    informative->Assign(value1);
  }
  // Receives the button number, not the result of RunApplicationAlert: for alert 721 it records 2
  // while the caller gets 0.
  void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler*, const xCFStringHandler*,
                 const xCFStringHandler*) override {
    hooked.push_back({alertId, answer});
  }
  std::vector<std::pair<int32_t, int32_t>> hooked;
};

TEST_F(AppServicesTest, ApplicationAlertAsksTheApplication) {
  AlertingApp app;
  xCFStringHandler name = Text("Cyan");
  itsPlatform.answer = 2;
  // The application isn't passed in, yet its overrides are used, so app has to be alive here. The
  // true argument adds "Cancel" as second button, and answer 2 therefore returns 0.
  EXPECT_EQ(RunApplicationAlert(721, &name, nullptr, nullptr, true, nullptr), 0);
  ASSERT_EQ(itsPlatform.alerts.size(), 1u);
  EXPECT_EQ(itsPlatform.alerts[0].kind, host::kAlertCritical);
  EXPECT_EQ(itsPlatform.alerts[0].message, "Alert 721");
  EXPECT_EQ(itsPlatform.alerts[0].informative, "Cyan");
  EXPECT_EQ(itsPlatform.alerts[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));

  itsPlatform.answer = 1;
  xCFStringHandler replace = Text("Replace");
  // Without the cancel button the given title replaces "OK" as the sole button, and answer 1
  // returns 1.
  EXPECT_EQ(RunApplicationAlert(704, nullptr, nullptr, nullptr, false, &replace), 1);
  EXPECT_EQ(itsPlatform.alerts[1].buttons, std::vector<std::string>{"Replace"});
  EXPECT_EQ(app.hooked, (std::vector<std::pair<int32_t, int32_t>>{{721, 2}, {704, 1}}));
}

TEST_F(AppServicesTest, FileTypesByExtension) {
  CApplicationCore app;
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {
      {"drawing.spf", "SPF1"}, {"scan.tiff", "TIFF"}, {"scan.tif", "TIFF"}, {"page.pdf", "PDF "},
      {"art.eps", "EPSF"},     {"art.ai", "AIgr"},    {"doc.ps", "PS  "},   {"p.ppf", "PPF "},
      {"x.png", "PNG "},       {"y.jpeg", "JPEG"},    {"z.jp2", "JP2 "},    {"notes.txt", "????"},
      {"spf", "????"},  // the dot before the extension is required
  };
  testsupport::TempDir dir;
  CFileSystemObject folder;
  ASSERT_EQ(folder.SetFromPOSIXPath(dir.Str().c_str()), 0);
  // None of these files is created on disk, so the type can come only from the name.
  for (const Case& c : cases) {
    CFileSystemObject file;
    xCFStringHandler name = Text(c.name);
    file.SetToChildOf(&folder, &name);
    EXPECT_EQ(GetFileTypeCodeByExtension(&file), FourCC(c.type)) << c.name;
  }
  EXPECT_EQ(GetFileTypeCodeByExtension(nullptr), FourCC("????"));

  // A stored type wins over the extension, where the file system keeps one.
  streamtest::WriteWholeFile((dir / "typed.txt").string(), "x");
  CFileSystemObject typed;
  xCFStringHandler typedName = Text("typed.txt");
  typed.SetToChildOf(&folder, &typedName);
  EXPECT_EQ(GetFileTypeCode(&typed), FourCC("????"));
  if (typed.SetHFSType(FourCC("PNG ")) == 0) {
    EXPECT_EQ(GetFileTypeCode(&typed), FourCC("PNG "));
  }
}

// The split is at the last # and needs a positive number after it: "x#12#5" leaves "x#12" and
// gives 5. With zero, a sign or nothing after the #, the text stays whole and the result is 0.
// "#7" leaves an empty text.
TEST(AppServicesTexts, SplitNumberSuffix) {
  struct Case {
    const char* text;
    const char* rest;
    int32_t number;
  } cases[] = {
      {"Layer#3", "Layer", 3}, {"A#B#0", "A#B#0", 0}, {"Plain", "Plain", 0}, {"", "", 0},
      {"x#12#5", "x#12", 5},   {"Layer#", "Layer#", 0}, {"#7", "", 7},       {"Menu#-2", "Menu#-2", 0},
  };
  for (const Case& c : cases) {
    xCFStringHandler s = Text(c.text);
    EXPECT_EQ(SplitNumberSuffix(&s), c.number) << c.text;
    EXPECT_EQ(UTF8(s), c.rest) << c.text;
  }
  EXPECT_EQ(SplitNumberSuffix(nullptr), 0);
}

// Traced for 0x01236005: the top byte is the major number 1, the next two hex digits are 2 and 3,
// 0x60 gives the letter b and the last byte is 5, so "1.2.3b5". The major byte is read as binary,
// as 0x0A gives 10. A zero third number is dropped but a zero second one is kept, as in "3.0a1".
// Stage 0x80 adds no letter, and a zero last byte adds no digit, as in "10.5d".
TEST_F(AppServicesTest, VersionTexts) {
  CApplicationCore app;
  struct Case {
    uint32_t packed;
    bool prefix;
    const char* text;
  } cases[] = {
      {0x01236005, false, "1.2.3b5"}, {0x02108000, false, "2.1"},   {0x03004001, false, "3.0a1"},
      {0x0A502000, false, "10.5d"},   {0x01236005, true, "Version 1.2.3b5"},
  };
  for (const Case& c : cases) {
    // The leftover text shows that FormatNumVersion replaces the contents, with or without the
    // prefix.
    xCFStringHandler s = Text("old text");
    FormatNumVersion(c.packed, &s, c.prefix);
    EXPECT_EQ(UTF8(s), c.text);
  }
  // Here the flag decides between replacing and appending: with the prefix "was " disappears,
  // without it the version is added after "v".
  xCFStringHandler version = Text("4.2 (build 17)"), s = Text("was ");
  FormatVersionString(&version, &s, true);
  EXPECT_EQ(UTF8(s), "Version 4.2 (build 17)");
  s = Text("v");
  FormatVersionString(&version, &s, false);
  EXPECT_EQ(UTF8(s), "v4.2 (build 17)");
}

// RecordOpen has no parameter for a context, so it reaches the test's vector through this pointer,
// which must be set before the opener is installed.
std::vector<std::string>* gOpened = nullptr;
int RecordOpen(const std::string& address) {
  gOpened->push_back(address);
  return 0;
}
// Returns a code other than -50, so the test can tell an opener's own failure from a refused
// address.
int FailOpen(const std::string&) { return -1; }

TEST(AppServicesWeb, OnlyAbsoluteWebAddressesAreOpened) {
  std::vector<std::string> opened;
  gOpened = &opened;
  host::SetWebAddressOpener(RecordOpen);

  for (const char* ok : {"https://example.org/update?v=1", "HTTP://Example.org"}) {
    xCFStringHandler s = Text(ok);
    EXPECT_EQ(OpenURLString(&s), 0) << ok;
  }
  // Opened as given: the secure scheme is kept.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/update?v=1", "HTTP://Example.org"}));

  // Each entry breaks the form in its own way, such as another scheme, a leading space, an empty
  // host, a space in the host or no scheme at all. The count of 2 checked further down proves that
  // none of them reached the opener.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", " https://x.org",
                              "https:///path", "http://a b", "example.org", "https:"}) {
    xCFStringHandler s = Text(refused);
    EXPECT_EQ(OpenURLString(&s), -50) << refused;
  }
  // Having no address counts as success, not as a refusal, and the opener isn't called.
  xCFStringHandler empty;
  EXPECT_EQ(OpenURLString(&empty), 0);
  EXPECT_EQ(OpenURLString(nullptr), 0);
  EXPECT_EQ(opened.size(), 2u);

  host::SetWebAddressOpener(FailOpen);
  xCFStringHandler s = Text("https://example.org");
  EXPECT_EQ(OpenURLString(&s), -1);

  host::SetWebAddressOpener(nullptr);
  gOpened = nullptr;
}

std::vector<std::pair<std::string, std::string>>* gLaunched = nullptr;
int RecordLaunch(const std::string& path, const std::string& application) {
  gLaunched->push_back({path, application});
  return 0;
}

TEST(AppServicesFiles, OpeningFilesHandsTheirPathsOver) {
  testsupport::TempDir dir;
  const std::string doc = (dir / "page.pdf").string(), tool = (dir / "viewer").string();
  streamtest::WriteWholeFile(doc, "%PDF");
  // RecordLaunch takes the call, so this script is never run; only its path matters.
  streamtest::WriteWholeFile(tool, "#!/bin/sh\n");
  chmod(tool.c_str(), 0755);
  CFileSystemObject file, application, missing;
  ASSERT_EQ(file.SetFromPOSIXPath(doc.c_str()), 0);
  ASSERT_EQ(application.SetFromPOSIXPath(tool.c_str()), 0);
  // A path can be set even though no file is there; the absence matters only when opening.
  ASSERT_EQ(missing.SetFromPOSIXPath((dir / "gone.pdf").string().c_str()), 0);

  std::vector<std::pair<std::string, std::string>> launched;
  gLaunched = &launched;
  host::SetFileOpener(RecordLaunch);
  EXPECT_EQ(OpenFileWithApplication(&file, &application), 0);
  // A null application reaches the opener as an empty string, the same as OpenFileURL sends.
  EXPECT_EQ(OpenFileWithApplication(&file, nullptr), 0);
  EXPECT_EQ(OpenFileURL(&file), 0);
  EXPECT_EQ(OpenFileWithApplication(&missing, &application), 0);  // nothing to open
  EXPECT_EQ(OpenFileURL(&missing), 0);
  host::SetFileOpener(nullptr);
  gLaunched = nullptr;
  EXPECT_EQ(launched, (std::vector<std::pair<std::string, std::string>>{{doc, tool}, {doc, ""}, {doc, ""}}));
}

// The hooks below are lambdas without captures, so they report through these globals.
CWindow* gDeactivated = nullptr;
CWindow* gActivated = nullptr;
int gCalls = 0;

TEST(AppServicesDesktop, SuspendAndResumeGoThroughTheInstalledHooks) {
  // A marker address to compare later. It points at no window, so a hook must not dereference it.
  CWindow* window = reinterpret_cast<CWindow*>(0x1000);
  DeactivateWindowOrDesktop(window);  // nothing installed: nothing happens
  DesktopActivationHooks hooks;
  hooks.deactivate = [](CWindow* w) { gDeactivated = w, ++gCalls; };
  hooks.activate = [](CWindow* w) { gActivated = w, ++gCalls; };
  InstallDesktopActivationHooks(hooks);
  DeactivateWindowOrDesktop(window);
  ActivateWindowOrDesktop(nullptr);
  // Empty hooks put back the uninstalled state, so later tests don't reach these lambdas.
  InstallDesktopActivationHooks(DesktopActivationHooks{});
  // gActivated starts out null and is activated with null, so it is this count that proves the
  // activate hook ran.
  EXPECT_EQ(gCalls, 2);
  EXPECT_EQ(gDeactivated, window);
  EXPECT_EQ(gActivated, nullptr);
}

TEST(AppServicesProcess, OwnProcessID) { EXPECT_EQ(GetOwnProcessID(), static_cast<int32_t>(getpid())); }

TEST(AppServicesProcessDeathTest, QuitImmediatelyEndsWithStatusZeroWithoutCleanUp) {
  // This style starts the test program afresh for the child process instead of continuing from a
  // bare fork, which matters if other threads are running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A clean exit would run the static destructor and print its text.
  EXPECT_EXIT(
      {
        static struct Noisy {
          // The death test matches the child's stderr against "^$", which accepts only empty
          // output, so this text would fail the test even with exit status 0.
          ~Noisy() { std::fputs("cleaned up", stderr); }
        } noisy;
        (void)noisy;
        QuitImmediately();
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
