// Fuzz target: a file in a template folder, read as templates read it: the
// header only (the page set-up and the thumbnail, decoded within the image
// codecs' limits), as one template and through a folder's scan, flat and
// deep. Whatever is read is read the same again, a copy finds its original,
// and a picture never exceeds the decoders' side limit.
#include <filesystem>
#include <string>

#include "docfile/TemplateFiles.h"
#include "document/DocSetup.h"
#include "foundation/Errors.h"
#include "foundation/FileSystemObject.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/ThumbnailImage.h"

namespace {

constexpr int kMaxSide = 32767;

template <class Step>
void Guarded(Step step) {
  try {
    step();
  } catch (int32_t) {
  } catch (const CException&) {
  }
}

void CheckPreview(const XTemplateFile& item) {
  int32_t w = 0, h = 0;
  if (item.GetPreview()->GetSize(&w, &h)) FUZZ_CHECK(w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folderPath = fuzzsupport::ScratchDir() + "/templates";
  std::error_code ignored;
  std::filesystem::create_directories(folderPath + "/sub", ignored);
  const std::string path = fuzzsupport::ScratchFile("templates/sub/Card.spirelle", data, size);
  CFileSystemObject file;
  file.SetFromPOSIXPath(path.c_str());
  CFileSystemObject folder;
  folder.SetFromPOSIXPath(folderPath.c_str());

  Guarded([&] {
    XTemplateFile item(nullptr, nullptr, nullptr);
    item.ReadFromFile(&file);
    CheckPreview(item);
    XTemplateFile again(nullptr, nullptr, nullptr);
    again.ReadFromFile(&file);
    FUZZ_CHECK(!again.Differs(&item));
    FUZZ_CHECK(!again.GetSetup()->DiffersFrom(item.GetSetup(), nullptr));
    FUZZ_CHECK(again.GetPreview()->HasImage() == item.GetPreview()->HasImage());

    // The flat scan sees no file of the folder itself; the deep one takes
    // the file exactly when its header reads.
    const bool readable = ReadTemplateHeader(&file, nullptr, nullptr);
    const XTemplatesSet flat(&folder, kTemplateScanFolder, kTemplatesUser, nullptr);
    FUZZ_CHECK(flat.CountTemplates() == 0);
    const XTemplatesSet deep(&folder, kTemplateScanDeep, kTemplatesUser, nullptr);
    FUZZ_CHECK(deep.CountTemplates() == (readable ? 1 : 0));
    if (readable) {
      const XTemplatesSet copy(deep);
      FUZZ_CHECK(deep.IndexOfTemplate(copy.GetTemplate(1)) == 1);
      FUZZ_CHECK(!deep.GetTemplate(1)->GetSetup()->DiffersFrom(item.GetSetup(), nullptr));
      CheckPreview(*deep.GetTemplate(1));
    }
  });
  return 0;
}
