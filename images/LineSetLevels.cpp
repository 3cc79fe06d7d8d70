// The image levels below a line set: each image adds its levels, and the
// list is sorted with close entries merged. Installed here, beside the
// images, for the line set of the element kinds below.
#include <memory>

#include "element_kinds/LineSet.h"
#include "foundation/PtrArray.h"
#include "images/ImageCommon.h"
#include "images/ImageLevels.h"
#include "images/LineSetLevels.h"

ImageLevelList* GatherImageLevels(CPtrArray<XElement>* images) {
  if (images == nullptr) return nullptr;
  ImageLevelList* list = new ImageLevelList();
  std::unique_ptr<ImageLevelList, void (*)(ImageLevelList*)> guard(list, [](ImageLevelList* l) {
    DeleteImageLevels(&l);
  });
  for (int32_t i = 1; i <= images->GetCount(); ++i) {
    if (auto* image = CheckedCast<XImageCommon>(images->GetItem(i))) image->CopyLevelsTo(list);
  }
  if (list->GetCount() == 0) return nullptr;  // the guard deletes the empty list
  SortImageLevels(list);
  MergeCloseImageLevels(list);
  return guard.release();
}

namespace {

const bool sInstalled = [] {
  LineSetImageServices services;
  services.GatherImageLevels = &GatherImageLevels;
  InstallLineSetImageServices(services);
  return true;
}();

}  // namespace

// Called by the document's start-up so that this file is linked.
bool LineSetImageLevelsInstalled() {
  return sInstalled;
}
