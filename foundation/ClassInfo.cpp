/*
 * Keeps a linked list of class records and answers questions about kinship from the base lists
 * those records hold. Static initialisers push each record through RegisterClassInfo, after
 * CheckOffset has vetted its base offsets. Lookups by name walk the list, while kinship tests and
 * offset searches never touch it and climb recursively from a record through its bases.
 * CastToClass builds on both climbs to move a pointer between parts of one object.
 */
#include "foundation/ClassInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Head of the registry, newest first. Records are pushed by static
// initialisers, which run one at a time before main; the list never changes
// afterwards.
const ClassInfo* gClassInfoHead = nullptr;

}  // namespace

void RegisterClassInfo(ClassInfo* record, const char* name, uint64_t instanceSize,
                       const ClassInfo* const* bases, const int16_t* baseOffsets) {
  if (record == nullptr) return;
  // Shared empty list, so that a registered record without bases still has a terminated array to
  // walk.
  static const ClassInfo* const kNoBases[1] = {nullptr};
  record->name = name;
  record->instanceSize = instanceSize;
  record->bases = bases != nullptr ? bases : kNoBases;
  record->baseOffsets = baseOffsets;
  record->reserved = 0;
  // A record may be pushed only once: pushing the head again would link it to itself, and a walk
  // of the list would never end.
  record->next = gClassInfoHead;
  gClassInfoHead = record;
}

void ReleaseClassInfo() {}

const ClassInfo* GetClassInfoListHead() {
  return gClassInfoHead;
}

const ClassInfo* FindClassInfoByName(const char* name) {
  if (name == nullptr) return nullptr;
  // Of two records with the same name, the one registered later is found.
  for (const ClassInfo* r = gClassInfoHead; r != nullptr; r = r->next)
    if (r->name != nullptr && std::strcmp(r->name, name) == 0) return r;
  return nullptr;
}

bool IsClassDerivedFrom(const ClassInfo* record, const ClassInfo* target) {
  if (record == nullptr || target == nullptr) return false;
  if (record == target) return true;
  if (record->bases == nullptr) return false;
  for (const ClassInfo* const* b = record->bases; *b != nullptr; ++b)
    if (IsClassDerivedFrom(*b, target)) return true;
  return false;
}

bool GetBaseClassOffset(const ClassInfo* record, const ClassInfo* target, int16_t* offset) {
  if (record == nullptr || target == nullptr) return false;
  if (record == target) {
    if (offset != nullptr) *offset = 0;
    return true;
  }
  if (record->bases == nullptr) return false;
  for (int i = 0; record->bases[i] != nullptr; ++i) {
    int16_t below = 0;
    if (GetBaseClassOffset(record->bases[i], target, &below)) {
      // Offsets add up along the path: a base at 32 whose own base lies at 16 within it gives 48.
      // A missing offset table counts as 0.
      int32_t sum = (record->baseOffsets != nullptr ? record->baseOffsets[i] : 0) + below;
      if (sum > INT16_MAX) return false;  // cannot be stored; never a wrong pointer
      if (offset != nullptr) *offset = static_cast<int16_t>(sum);
      return true;
    }
  }
  return false;
}

void* CastToClass(const ClassInfo* dynamicRecord, void* pointer, const ClassInfo* staticClass,
                  const ClassInfo* targetClass) {
  if (pointer == nullptr) return nullptr;
  if (staticClass == targetClass && IsClassDerivedFrom(dynamicRecord, staticClass)) return pointer;
  int16_t targetOffset = 0;
  int16_t staticOffset = 0;
  if (!GetBaseClassOffset(dynamicRecord, targetClass, &targetOffset)) return nullptr;
  if (!GetBaseClassOffset(dynamicRecord, staticClass, &staticOffset)) return nullptr;
  // Subtracting the static offset leads back to the object's start, so casts go up, down or
  // sideways. With the target at 16 and the static part at 48, the pointer moves by -32.
  return static_cast<unsigned char*>(pointer) + (targetOffset - staticOffset);
}

namespace classinfo_detail {

// Must run before the offset is narrowed to int16_t: 40000 would otherwise be stored as -25536 and
// casts would miss the part.
void CheckOffset(const char* className, std::ptrdiff_t offset) {
  if (offset < 0 || offset > INT16_MAX) {
    std::fprintf(stderr, "class %s: base offset %td does not fit its class record\n",
                 className != nullptr ? className : "?", offset);
    std::abort();
  }
}

}  // namespace classinfo_detail

// Class names the registry knows although no code of these classes exists and
// no object of them is ever made; their size is recorded as 0.
SPIRELLE_REGISTER_NAME_ONLY(gXDegsXCutPopupPaneRecord, "XDegsXCutPopupPane", 0)
SPIRELLE_REGISTER_NAME_ONLY(gXSessionLogDirectorRecord, "XSessionLogDirector", 0)
SPIRELLE_REGISTER_NAME_ONLY(gxFileActionObjectRecord, "xFileActionObject", 0)
SPIRELLE_REGISTER_NAME_ONLY(gCFileSystemObjectWDatesRecord, "CFileSystemObjectWDates", 0)
SPIRELLE_REGISTER_NAME_ONLY(gXLoupeDirectorRecord, "XLoupeDirector", 0)
SPIRELLE_REGISTER_NAME_ONLY(gXLoupePaneRecord, "XLoupePane", 0)
SPIRELLE_REGISTER_NAME_ONLY(gXLoupeDirectorPaneRecord, "XLoupeDirectorPane", 0)
SPIRELLE_REGISTER_NAME_ONLY(gXCGPathRecord, "XCGPath", 0)
