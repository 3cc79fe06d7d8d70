// The framework's clipboard on a real X display, with xclip playing the
// other program: what the program puts is what xclip reads under the target
// names, xclip's copy takes the clipboard (invalidating the availability
// cache and the program's ownership), and text xclip copies is found by the
// type code 'TEXT'. xclip runs as a child while the main loop answers it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GuiWindow.h"
#include "tests/support/TempDir.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "framework/Clipboard.h"
#include "host/Platform.h"
#include "host/gtk/GtkPlatform.h"

extern char** environ;

namespace {

constexpr uint32_t kText = MakeFourCharCode("TEXT");
constexpr uint32_t kAICB = MakeFourCharCode("AICB");
constexpr const char* kElementId = "com.morvanta.spirelle.xelement";

class ClipboardGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::DisplayForTests()) GTEST_SKIP() << "no display";
    platform = std::make_unique<host::gtk::GtkPlatform>(true);
    if (!platform->HasDisplay()) GTEST_SKIP() << "display did not open";
    host::InstallPlatform(platform.get());
    clipboard = std::make_unique<CClipboard>();
  }
  void TearDown() override {
    clipboard.reset();
    if (platform) host::InstallPlatform(nullptr);
    platform.reset();
  }

  // Runs xclip on the clipboard selection with the arguments, stdin from
  // the file (when given) and stdout into the string, pumping the main loop
  // so that the program can answer it; its exit status.
  int RunXclip(std::vector<std::string> args, const std::string& input, std::string* output) {
    std::vector<std::string> all = {"xclip", "-selection", "clipboard"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string outPath = (dir.Path() / "xclip.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    const bool ended = testsupport::PumpUntil(*platform, [&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    if (output != nullptr) {
      std::ifstream in(outPath, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      *output = s.str();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
  }

  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = (dir.Path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // xclip copies the file under the target and keeps serving it from a
  // child of its own, which takes the clipboard after xclip returned: the
  // wait is until the desktop serves the new contents.
  void OtherProgramCopies(const std::string& target, const std::string& bytes) {
    host::Clipboard* desk = platform->GetClipboard();
    ASSERT_EQ(RunXclip({"-t", target, "-i"}, WriteFile("in", bytes), nullptr), 0);
    ASSERT_TRUE(testsupport::PumpUntil(*platform, [&] {
      desk->Synchronize();
      return !desk->IsOwner() && desk->GetContents(target, 1, host::kClipboardMaxBytes) == bytes;
    }));
  }

  ErrorCode CodeOfPut(uint32_t type, const char* name, const std::string& bytes) {
    try {
      clipboard->PutData(type, name, bytes.data(), int32_t(bytes.size()));
    } catch (const CException& e) {
      return e.GetCode();
    }
    return kNoError;
  }

  testsupport::TempDir dir;
  std::unique_ptr<host::gtk::GtkPlatform> platform;
  std::unique_ptr<CClipboard> clipboard;
};

TEST_F(ClipboardGui, AnotherProgramReadsWhatThePutCopies) {
  clipboard->Clear();
  const std::string text = "Guilloch\xc3\xa9 line";
  const std::string element("\x00\x01zz\xff", 5);
  ASSERT_EQ(CodeOfPut(kText, nullptr, text), kNoError);
  ASSERT_EQ(CodeOfPut(0, kElementId, element), kNoError);
  EXPECT_EQ(clipboard->GetNextItemID(), 3);

  std::string out;
  EXPECT_EQ(RunXclip({"-t", "UTF8_STRING", "-o"}, "", &out), 0);
  EXPECT_EQ(out, text);
  EXPECT_EQ(RunXclip({"-t", "text/plain;charset=utf-8", "-o"}, "", &out), 0);
  EXPECT_EQ(out, text);
  EXPECT_EQ(RunXclip({"-t", kElementId, "-o"}, "", &out), 0);
  EXPECT_EQ(out, element);
  EXPECT_EQ(RunXclip({"-t", "TARGETS", "-o"}, "", &out), 0);
  EXPECT_NE(out.find(kElementId), std::string::npos);
  EXPECT_NE(out.find("UTF8_STRING"), std::string::npos);
}

TEST_F(ClipboardGui, AnotherProgramsCopyEndsOwnershipAndTheCache) {
  EXPECT_EQ(CodeOfPut(kText, nullptr, "x"), kClipboardNotOwnerError);
  clipboard->Clear();
  ASSERT_EQ(CodeOfPut(kText, nullptr, "ours"), kNoError);
  EXPECT_TRUE(clipboard->HasDataOfType(kText, ""));
  EXPECT_FALSE(clipboard->HasDataOfType(kAICB, ""));
  EXPECT_FALSE(clipboard->HasChanged());

  OtherProgramCopies("dyn.ostype.AICB", "their art");
  EXPECT_TRUE(clipboard->HasDataOfType(kAICB, ""));
  EXPECT_FALSE(clipboard->HasDataOfType(kText, ""));
  SizedBlock block = nullptr;
  ASSERT_TRUE(clipboard->GetData(kAICB, nullptr, &block));
  EXPECT_EQ(std::string(static_cast<char*>(block), size_t(GetBlockSize(block))), "their art");
  DisposeBlock(block);

  // Ownership passed to the other program: writing needs a new Clear.
  EXPECT_EQ(CodeOfPut(kText, nullptr, "x"), kClipboardNotOwnerError);
}

TEST_F(ClipboardGui, WritingAfterAnotherProgramTookItSaysSo) {
  clipboard->Clear();
  ASSERT_EQ(CodeOfPut(kText, nullptr, "ours"), kNoError);
  OtherProgramCopies("UTF8_STRING", "theirs");
  EXPECT_EQ(CodeOfPut(kText, nullptr, "again"), kClipboardModifiedError);
  EXPECT_EQ(CodeOfPut(kText, nullptr, "again"), kClipboardNotOwnerError);
  clipboard->Clear();
  EXPECT_EQ(CodeOfPut(kText, nullptr, "again"), kNoError);
}

TEST_F(ClipboardGui, TextAnotherProgramCopiedIsFoundByItsTypeCode) {
  OtherProgramCopies("UTF8_STRING", "copied elsewhere \xe2\x9c\x93");
  SizedBlock block = clipboard->GetDataCopy(kText, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(block), size_t(GetBlockSize(block))), "copied elsewhere \xe2\x9c\x93");
  DisposeBlock(block);
  EXPECT_TRUE(clipboard->GetData(0, "public.utf8-plain-text", nullptr));
  EXPECT_FALSE(clipboard->GetData(0, kElementId, nullptr));
}

TEST_F(ClipboardGui, ContentsAboveTheLimitAreRefusedAndLargeOnesArriveWhole) {
  // 3 MB travel in pieces between the programs (the desktop's incremental
  // transfer); a limit below the size refuses them.
  std::string big(3 << 20, 'a');
  for (size_t i = 0; i < big.size(); i += 997) big[i] = char('0' + i % 10);
  OtherProgramCopies("dyn.ostype.BIGG", big);
  host::Clipboard* desk = platform->GetClipboard();
  EXPECT_FALSE(desk->GetContents("dyn.ostype.BIGG", host::kClipboardTimeoutSeconds, big.size() - 1).has_value());
  const std::optional<std::string> whole =
      desk->GetContents("dyn.ostype.BIGG", host::kClipboardTimeoutSeconds, big.size());
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(*whole == big);
  SizedBlock block = clipboard->GetDataCopy(MakeFourCharCode("BIGG"), nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size_t(GetBlockSize(block)), big.size());
  DisposeBlock(block);
}

}  // namespace
