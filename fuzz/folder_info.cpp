// Fuzz target: the remembered-file blocks of the settings text: one
// "%FolderInfoBegin" record, a list of them, the recent-files block and the
// colour-management block. Answers stay within -1..1; a record read is
// written and read back until the text settles; the recent files never
// exceed their maximum; the profile names read are written and read back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/FolderInfo.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"

namespace {

using Text = fuzzsupport::MemoryText;

// A concrete application for the harness; the clipboard step is overridden to do nothing.
class FuzzApp : public CApplication {
 public:
  void MakeClipboard() override {}
};

// Both objects are made on the first call and kept for the life of the process, so whatever one
// input leaves in the application is still there for the next.
CApplication* App() {
  // The platform and the bundle info must be in place before the application is constructed and
  // started, so this static has to stay ahead of the one for the application.
  static host::headless::HeadlessPlatform* platform = [] {
    auto* p = new host::headless::HeadlessPlatform;
    host::InstallPlatform(p);
    host::BundleInfo info;
    info.name = "Spirelle Fuzz";
    info.version = "1.0";
    host::SetBundleInfo(info);
    return p;
  }();
  static FuzzApp* app = [] {
    auto* a = new FuzzApp;
    a->FinishStartUp();
    return a;
  }();
  (void)platform;
  return app;
}

std::string Written(XFolderInfo* record) {
  Text out;
  WriteFolderInfoRecord(&out.stream, record, 1);
  return out.Written();
}

// The flag also picks the role and kind the record starts with. A result other than 0 ends the
// check, as only a record that was read can be written again.
void OneRecord(const std::string& text, bool startsHere) {
  Text in(text);
  XFolderInfo record(startsHere ? kFolderInfoFolder : kFolderInfoFile, startsHere ? 0 : kFolderInfoFixedPaths);
  const ErrorCode result = ReadFolderInfoRecord(&in.stream, &record, startsHere);
  FUZZ_CHECK(result >= -1 && result <= 1);
  if (result != 0) return;
  std::string previous = Written(&record);
  // Each pass reads the last text and writes it anew. The first two rewrites may still differ from
  // the text before them; the third must match, or the check on the pass number fails.
  for (int pass = 0; pass < 3; ++pass) {
    Text again(previous);
    // The copy takes its role and kind from the record after reading, not from the starting values
    // above.
    XFolderInfo copy(record.GetRole(), record.GetKind());
    FUZZ_CHECK(ReadFolderInfoRecord(&again.stream, &copy, false) == 0);
    const std::string text2 = Written(&copy);
    if (text2 == previous) return;
    FUZZ_CHECK(pass < 2);
    previous = text2;
  }
}

// The 16 in the bound below is the length of "%FolderInfoBegin": three records need at least 48
// bytes of text.
void List(const std::string& text, bool startsHere) {
  Text in(text);
  CPtrArray<XFolderInfo> list(10, false);
  const ErrorCode result = ReadFolderInfoList(&in.stream, startsHere, &list, "%FolderInfo_OpenRecentBegin",
                                              "%FolderInfo_OpenRecentEnd", kFolderInfoRemembered, kFolderInfoFile);
  FUZZ_CHECK(result >= -1 && result <= 1);
  // Every record takes at least its begin key.
  FUZZ_CHECK(size_t(list.GetCount()) * 16 <= text.size());
  list.DeleteAll();
}

void Recent(const std::string& text, bool startsHere) {
  CApplication* app = App();
  Text in(text);
  const ErrorCode result = app->ReadRecentFiles(&in.stream, startsHere);
  FUZZ_CHECK(result >= -1 && result <= 1);
  FUZZ_CHECK(app->GetRecentFiles()->GetCount() <= app->GetMaxRecentCount());
  // The application is shared between inputs, so the list is emptied to keep these files out of
  // the next run.
  app->ClearRecentFiles();
}

void ColourPrefs(const std::string& text, bool startsHere) {
  CApplication* app = App();
  Text in(text);
  const ErrorCode result = app->ReadColorSyncPrefs(&in.stream, startsHere);
  FUZZ_CHECK(result >= -1 && result <= 1);
  if (result != 0) return;
  std::string names[3];
  // Models count from 1 and the array from 0. The names are copied out as strings because the read
  // below goes into the same application.
  for (int model = 1; model <= 3; ++model) names[model - 1] = app->GetChosenProfileName(model)->GetCFString().ToUTF8();
  Text out;
  app->WriteColorSyncPrefs(&out.stream);
  Text back(out.Written());
  FUZZ_CHECK(app->ReadColorSyncPrefs(&back.stream, false) == 0);
  for (int model = 1; model <= 3; ++model)
    FUZZ_CHECK(app->GetChosenProfileName(model)->GetCFString().ToUTF8() == names[model - 1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  const std::string text(input.Rest());
  // Bits 0 and 1 pick the block and bit 2 the flag; higher bits are ignored. A mode of 6 runs the
  // recent files with the flag set.
  const bool startsHere = (mode & 4) != 0;
  switch (mode & 3) {
    case 0:
      OneRecord(text, startsHere);
      break;
    case 1:
      List(text, startsHere);
      break;
    case 2:
      Recent(text, startsHere);
      break;
    default:
      ColourPrefs(text, startsHere);
      break;
  }
  return 0;
}
