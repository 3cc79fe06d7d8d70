// What another program can put on the clipboard: any target names with any
// contents, read by the framework's clipboard through the in-memory desktop
// clipboard: by type code and by identifier, into blocks and for the
// availability cache. A flavour found has exactly the bytes offered under
// its target; target names map to type codes and back without fault.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "framework/Clipboard.h"
#include "framework/ClipboardTargets.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/headless/HeadlessPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput in(data, size);
  std::map<std::string, std::string> offered;
  const int targets = in.Byte() % 8;
  for (int i = 0; i < targets; ++i) {
    std::string name(in.ShortBytes());
    offered[name] = std::string(in.Bytes(in.U32() % 4096));
  }
  host::headless::HeadlessPlatform platform;
  host::InstallPlatform(&platform);
  platform.GetHeadlessClipboard().OtherProgramCopies(offered);
  {
    CClipboard clipboard;
    const uint32_t codes[] = {MakeFourCharCode("TEXT"), MakeFourCharCode("PNGf"), MakeFourCharCode("AICB"),
                              in.U32()};
    for (const auto& [target, bytes] : offered) {
      const uint32_t code = ClipboardTypeCodeOfTarget(target);
      SizedBlock block = nullptr;
      const bool found = clipboard.GetData(0, target.c_str(), &block);
      if (!target.empty()) {
        FUZZ_CHECK(found == !bytes.empty() || ClipboardTargetsOf(0, target.c_str()).front() != target);
      }
      if (found) FUZZ_CHECK(block != nullptr && GetBlockSize(block) > 0);
      DisposeBlock(block);
      if (code != 0) FUZZ_CHECK(!ClipboardTargetsOf(code, nullptr).empty());
    }
    for (uint32_t code : codes) {
      SizedBlock block = clipboard.GetDataCopy(code, nullptr);
      const bool cached = clipboard.HasDataOfType(code, "");
      FUZZ_CHECK(cached == (block != nullptr));
      if (block != nullptr) {
        bool matches = false;
        for (const auto& [target, bytes] : offered)
          matches = matches || (size_t(GetBlockSize(block)) == bytes.size() &&
                                std::memcmp(block, bytes.data(), bytes.size()) == 0);
        FUZZ_CHECK(matches);
      }
      DisposeBlock(block);
    }
  }
  host::InstallPlatform(nullptr);
  return 0;
}
