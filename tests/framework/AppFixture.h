#pragma once
// A headless platform and a test application standing in for the
// application shell's class, for the framework tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/Director.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

// Stands in for the shell's application class: records what reaches it and
// lets a test script its hooks.
class TestApp : public CApplication {
 public:
  std::vector<CommandNumber> commands;
  std::function<void()> startUp;
  std::function<bool()> quitHook;
  int32_t confirmAnswer = 1;
  int saveSettingsCalls = 0;
  int initializeCalls = 0;

  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    commands.push_back(command);
    return CApplication::DoCommand(command, argument);
  }
  void StartUp() override {
    if (startUp) startUp();
  }
  bool QuitHook() override { return quitHook ? quitHook() : true; }
  int32_t ConfirmQuit(int32_t) override { return confirmAnswer; }
  void SaveSettings(int32_t, int32_t) override { ++saveSettingsCalls; }
  void Initialize() override {
    ++initializeCalls;
    CApplication::Initialize();
  }
  // The controls handed to the look hook, in order (the hook itself leaves
  // them alone, as the shell's does).
  std::vector<void*> styled;
  void ApplyLookToButton(void* control) override { styled.push_back(control); }
  // The clipboard is a director of the application's list; the tests that
  // count directors start without it and the clipboard tests make it.
  void MakeClipboard() override {}
  // Quits resumed and cancelled.
  int resumedQuits = 0, cancelledQuits = 0;
  void ResumeQuit() override {
    ++resumedQuits;
    CApplication::ResumeQuit();
  }
  void CancelQuit() override {
    ++cancelledQuits;
    CApplication::CancelQuit();
  }
  // The numbered alerts shown (RunApplicationAlert), in order.
  std::vector<int32_t> alertIds;
  void ErrorHook(int32_t alertId, int32_t answer, const xCFStringHandler* value1, const xCFStringHandler* value2,
                 const xCFStringHandler* value3) override {
    alertIds.push_back(alertId);
    CApplication::ErrorHook(alertId, answer, value1, value2, value3);
  }
  // Files asked to open ("path mode"), the answer given, and the files
  // added to the recent ones.
  std::vector<std::string> opened;
  int32_t openAnswer = 0;
  std::vector<std::string> recent;
  int32_t OpenFile(CFileSystemObject* file, int32_t mode, void*) override {
    opened.push_back(PathText(file) + " " + std::to_string(mode));
    return openAnswer;
  }
  // With realRecentFiles the application's own recent-files list is kept
  // as well.
  bool realRecentFiles = false;
  void AddRecentFile(CFileSystemObject* file, int32_t kind) override {
    recent.push_back(PathText(file) + " " + std::to_string(kind));
    if (realRecentFiles) CApplication::AddRecentFile(file, kind);
  }
  // The windows the shell would answer for open files, by path.
  std::function<CWindow*(CFileSystemObject*)> findWindow;
  CWindow* FindDirectorForFile(CFileSystemObject* file) override {
    return findWindow ? findWindow(file) : nullptr;
  }
  static std::string PathText(const CFileSystemObject* file) {
    xCFStringHandler path;
    file->GetPOSIXPath(&path, false);
    return path.GetCFString().ToUTF8();
  }
};

// A document-like director whose close asks a question first: the first
// close answers "question shown" (3); once the test answers, the next close
// deletes it (answer "save"/"discard") or refuses (answer "cancel").
class QuestionDocument : public CDirector {
 public:
  enum Answer { kNone, kDiscard, kCancel };
  Answer answer = kNone;
  bool asked = false;
  bool* deletedFlag = nullptr;
  int closeCalls = 0;

  explicit QuestionDocument(CBureaucrat* supervisor) : CDirector(supervisor, false) {
    SetDirty(true, false);
  }
  ~QuestionDocument() override {
    if (deletedFlag) *deletedFlag = true;
  }
  int32_t Close(bool, bool force) override {
    ++closeCalls;
    if (force || answer == kDiscard) {
      itsClosing = true;
      delete this;
      return kCloseDocumentClosed;
    }
    if (answer == kCancel) {
      answer = kNone;
      asked = false;
      return kCloseRefused;
    }
    asked = true;
    return kCloseQuestionShown;
  }
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::BundleInfo info;
    info.name = "Spirelle Test";
    info.version = "1.2.3";
    info.identifier = "org.example.spirelle-test";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<TestApp>();
    app->FinishStartUp();
  }
  void TearDown() override {
    app.reset();
    host::InstallPlatform(nullptr);
    host::SetBundleInfo(host::BundleInfo());
  }

  host::headless::HeadlessPlatform platform;
  std::unique_ptr<TestApp> app;
};
