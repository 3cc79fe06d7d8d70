// The resource-string members of the application object: a cache of loaded
// string lists, one xCFStringHandlerResStrings per list id.
#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"

namespace {

void DisposeResStringCache(CPtrArray<xCFStringHandlerResStrings>* cache) {
  if (cache == nullptr) return;
  cache->DeleteAll();
  delete cache;
}

}  // namespace

xCFStringHandler* CApplicationCore::GetResString(int32_t listId, int32_t index) {
  if (listId == 0 || index == 0) return nullptr;
  xCFStringHandlerResStrings* list = nullptr;
  {
    // Finding or adding the list is serialised, so that a list id is cached
    // once; its items load under the list's own lock.
    XThreadLockerScope lock(GetResStringLocker());
    ResStringCache* cache = GetResStringCache();
    if (cache == nullptr) {
      cache = new ResStringCache(10, true);
      SetResStringCache(cache, DisposeResStringCache);
    }
    const int32_t count = cache->GetCount();
    for (int32_t i = 1; i <= count && list == nullptr; ++i) {
      xCFStringHandlerResStrings* candidate = cache->GetItem(i);
      if (candidate && candidate->GetListId() == listId) list = candidate;
    }
    if (list == nullptr) {
      list = new xCFStringHandlerResStrings(listId, 0);
      cache->Append(list);
    }
  }
  return list->GetItem(index);
}

void CApplicationCore::LoadResString(xCFStringHandler* out, int32_t listId, int32_t index) {
  if (out == nullptr) return;
  out->Clear();
  xCFStringHandler* text = GetResString(listId, index);
  if (text) out->Assign(text);
}
