#include "foundation/ResStrings.h"

#include <string>

#include "foundation/AppCore.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "host/ResourcesDir.h"

SPIRELLE_REGISTER_CLASS(xCFStringHandlerResStrings)

namespace {

// No list has this many items; a larger index is a fault of the caller and
// must not make the cache allocate without bound.
constexpr int32_t kMaxResStringIndex = 65535;

// Lists whose texts live in the framework's own table.
bool IsFrameworkList(int32_t listId) {
  return listId < 1000 || (listId >= 3000 && listId <= 3999) || (listId >= 5000 && listId <= 5999);
}

// One table: true when it holds the key with a text other than the key.
bool LookUpInTable(const host::StringBundle* bundle, const char* table, const host::UnicodeString& key,
                   host::UnicodeString* text) {
  *text = host::UnicodeString();
  if (!bundle->Lookup(table, key, text)) return false;
  if (text->Equals(key)) {
    *text = host::UnicodeString();
    return false;
  }
  return true;
}

}  // namespace

bool LookUpResString(int32_t listId, int32_t index, xCFStringHandler* out) {
  if (out) out->Clear();
  if (gApplicationCore == nullptr) return false;
  const host::StringBundle* bundle = host::MainBundle();
  if (bundle == nullptr) return false;
  const std::string keyText = "{" + std::to_string(listId) + "-" + std::to_string(index) + "}";
  const host::UnicodeString key(keyText.c_str());
  host::UnicodeString text;
  bool found;
  if (IsFrameworkList(listId)) {
    found = LookUpInTable(bundle, "VUduriri", key, &text);
  } else {
    found = LookUpInTable(bundle, "Product", key, &text);
    if (text.IsEmpty()) {
      host::UnicodeString other;
      if (LookUpInTable(bundle, "Application", key, &other)) {
        found = true;
        text = other;
      }
    }
  }
  if (out && !text.IsEmpty()) out->SetCFString(text);
  return found;
}

xCFStringHandlerResStrings::xCFStringHandlerResStrings(int32_t listId, int32_t count)
    : itsLoadLock(new XThreadLocker) {
  LoadItems(listId, count);
}

xCFStringHandlerResStrings::~xCFStringHandlerResStrings() {
  if (itsItems) {
    itsItems->DeleteAll();
    delete itsItems;
  }
  delete itsLoadLock;
}

xCFStringHandler* xCFStringHandlerResStrings::LoadItems(int32_t listId, int32_t index) {
  // One loader at a time: two threads asking for the same unloaded items
  // must not append them twice, or every later index would shift.
  XThreadLockerScope lock(itsLoadLock);
  if (itsListId == 0) itsListId = listId;
  if (itsItems == nullptr) itsItems = new CPtrArray<xCFStringHandler>(10, true);
  if (index < 1 || index > kMaxResStringIndex) return nullptr;
  const bool expand = gApplicationCore != nullptr && gApplicationCore->GetTokenList() != nullptr;
  for (int32_t k = itsItems->GetCount() + 1; k <= index; ++k) {
    auto* item = new xCFStringHandler;
    LookUpResString(listId, k, item);
    if (expand) item->ExpandTokens();
    itsItems->Append(item);
  }
  return itsItems->GetItem(index);
}

xCFStringHandler* xCFStringHandlerResStrings::GetItem(int32_t index) {
  if (itsItems && index >= 1 && index <= itsItems->GetCount()) return itsItems->GetItem(index);
  return LoadItems(itsListId, index);
}

void xCFStringHandlerResStrings::CopyItemTo(xCFStringHandler* out, int32_t index) {
  if (out == nullptr) return;
  out->Clear();
  xCFStringHandler* item = GetItem(index);
  if (item) out->Assign(item);
}

CPtrArray<xCFStringHandler>* GetResStringList(int32_t listId, bool throughCache, bool stopAtEmpty,
                                              int32_t minimumCount) {
  CPtrArray<xCFStringHandler>* list = nullptr;
  for (int32_t k = 1; k <= kMaxResStringIndex; ++k) {
    auto* item = new xCFStringHandler;
    bool missing;
    if (throughCache) {
      if (gApplicationCore) gApplicationCore->LoadResString(item, listId, k);
      missing = item->IsEmpty();
    } else {
      missing = !LookUpResString(listId, k, item);
    }
    if ((stopAtEmpty && item->IsEmpty()) || (missing && k > minimumCount)) {
      delete item;
      break;
    }
    if (list == nullptr) list = new CPtrArray<xCFStringHandler>(10, true);
    list->Append(item);
  }
  if (list && minimumCount > 0) {
    for (int32_t n = list->GetCount(); n >= 1; --n) {
      xCFStringHandler* last = list->GetItem(n);
      if (last && !last->IsEmpty()) break;
      list->RemoveAt(n);
      delete last;
    }
  }
  return list;
}

static void DisposeTokenList(CPtrArray<xCFStringHandler>* list) {
  if (list == nullptr) return;
  list->DeleteAll();
  delete list;
}

void LoadTokenList(CApplicationCore* application) {
  if (application == nullptr || application->GetTokenList() != nullptr) return;
  // The list is read before the application holds it, so its own entries
  // are never expanded.
  CPtrArray<xCFStringHandler>* tokens = GetResStringList(kTokenListId, false, false, 20);
  if (tokens) application->SetTokenList(tokens, DisposeTokenList);
}
