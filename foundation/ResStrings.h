#pragma once
// Localised resource strings. Every text the system shows is addressed by a
// string-list id and a 1-based item index and lives in the string tables of
// the bundle under the key "{" list id "-" item "}". Lists below 1000, 3000
// to 3999 and 5000 to 5999 are looked up in the table "VUduriri"; all others
// in "Product" and, when empty there, in "Application". Loaded lists are
// cached by the application object, one xCFStringHandlerResStrings per list.
#include <cstdint>

#include "foundation/ClassInfo.h"

class xCFStringHandler;
class XThreadLocker;
class CApplicationCore;
template <class T>
class CPtrArray;

struct ResStringRef {
  int32_t listId = 0;
  int32_t index = 0;  // from 1; 0 addresses nothing
};

// One cached list: item k at index k, empty texts for missing items.
class xCFStringHandlerResStrings {
  SPIRELLE_ROOT_CLASS_INFO

  // Loads items 1 to count of the list.
  xCFStringHandlerResStrings(int32_t listId, int32_t count);
  xCFStringHandlerResStrings(const xCFStringHandlerResStrings&) = delete;
  xCFStringHandlerResStrings& operator=(const xCFStringHandlerResStrings&) = delete;

  virtual ~xCFStringHandlerResStrings();
  // Makes sure items 1 to index are loaded and answers item index (owned by
  // the list); null for an index below 1.
  virtual xCFStringHandler* LoadItems(int32_t listId, int32_t index);
  virtual xCFStringHandler* GetItem(int32_t index);
  virtual void CopyItemTo(xCFStringHandler* out, int32_t index);

  int32_t GetListId() const { return itsListId; }

 private:
  int32_t itsListId = 0;
  CPtrArray<xCFStringHandler>* itsItems = nullptr;
  XThreadLocker* itsLoadLock = nullptr;  // one loader at a time
};

// Looks up one item directly in the bundle's tables (no cache, no tokens).
// False when no table consulted holds it; the text is then empty.
bool LookUpResString(int32_t listId, int32_t index, xCFStringHandler* out);

// A whole list, item by item from 1, through the cache (tokens expanded) or
// directly. Ends at an empty item when stopAtEmpty is set, or at a missing
// item above minimumCount; with minimumCount above 0 trailing empty items
// are dropped. A new array the caller owns with its strings; null when
// nothing was appended.
CPtrArray<xCFStringHandler>* GetResStringList(int32_t listId, bool throughCache, bool stopAtEmpty,
                                              int32_t minimumCount);

// Loads the token list (list 10000: entries 1 to 20 kept even when missing,
// ending at the first missing entry after them) into the application object,
// which keeps it for its lifetime. The application's constructor calls it
// once; texts loaded before it are not expanded.
void LoadTokenList(CApplicationCore* application);

// Item roles of the framework's own lists used by the foundation.
inline constexpr ResStringRef kResEmptyPairPlaceholder{3002, 1};
inline constexpr ResStringRef kResWordSeparator{3002, 5};
inline constexpr ResStringRef kResNumberSuffix{3002, 7};
inline constexpr ResStringRef kResPairSeparator{3002, 10};
inline constexpr ResStringRef kResExtensionSeparator{3002, 14};
inline constexpr ResStringRef kResTruncationMark{3002, 15};
inline constexpr int32_t kTokenListId = 10000;
