/*
 * Keeps the page-size and stroke presets in memory and carries them to and from the settings text.
 * MakeDefaultPresets builds the starting lists, the sort functions reorder a list through the
 * presets' own Compare, and the block functions write and read whole lists. A preset owns its name
 * string, which stays null until first needed, so Differs treats null and empty alike. Writing
 * leaves out a number equal to the default and reading relies on a new preset already holding it,
 * so the defaults in the classes, in SetDefaults and in the write functions have to agree.
 */
#include "document/Presets.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "document/SettingsText.h"
#include "foundation/FileReader.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "framework/FolderInfo.h"

SPIRELLE_REGISTER_CLASS(XPageSize)
SPIRELLE_REGISTER_CLASS(XStroke)

namespace {

constexpr int32_t kPageSizeNames = 2015;
// Names compared case-insensitively, numbers in them by value.
constexpr uint32_t kNameCompareOptions = 65;
constexpr int32_t kStrokeDecimals = 4;

bool IsEmptyName(const xCFStringHandler* name) { return name == nullptr || name->IsEmpty(); }

// With an empty side the texts are not compared: two empty names are equal, and an empty one
// differs from one with text. Past that test both pointers are non-null, so IsEqualTo can be
// called.
bool NamesDiffer(const xCFStringHandler* a, const xCFStringHandler* b) {
  if (IsEmptyName(a) || IsEmptyName(b)) return IsEmptyName(a) != IsEmptyName(b);
  return !a->IsEqualTo(b);
}

int32_t CompareNames(const xCFStringHandler* a, const xCFStringHandler* b) {
  // A null name has no object to call Compare on, so it is decided here: equal to null or empty,
  // before anything else.
  if (a == nullptr) return IsEmptyName(b) ? 0 : -1;
  return a->Compare(b, kNameCompareOptions);
}

// Exact, without the tolerance Differs allows: widths 595.3 and 596 give -1 here, yet Differs
// counts them as the same.
int32_t CompareValues(double a, double b) {
  if (a > b) return 1;
  if (a == b) return 0;
  return -1;  // less, or unordered
}

// Afterwards *target points to a string object even for a null name, which becomes empty text. An
// existing object is reused, so a pointer obtained from GetName stays valid.
void AssignName(xCFStringHandler** target, const xCFStringHandler* name) {
  if (*target == nullptr) *target = new xCFStringHandler();
  if (name == nullptr)
    (*target)->Clear();
  else
    (*target)->Assign(name);
}

template <class T>
bool SortPasses(CPtrArray<T>* list, int32_t kind, int32_t order) {
  if (list == nullptr || kind == 0 || list->GetCount() < 2) return false;
  bool moved = false;
  for (bool swapped = true; swapped;) {
    swapped = false;
    // The array counts from 1, so the last pair is GetCount() - 1 and GetCount().
    for (int32_t i = 1; i < list->GetCount(); ++i) {
      const int32_t c = list->GetItem(i)->Compare(list->GetItem(i + 1), kind);
      // Equal neighbours stay put, which keeps the sort stable. Widths 612, 420, 516 in ascending
      // order become 420, 516, 612 after two swaps in the first pass; the second pass swaps
      // nothing and ends the loop.
      if (order == 1 ? c < 0 : c > 0) {
        list->Swap(i, i + 1);
        swapped = moved = true;
      }
    }
  }
  return moved;
}

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

// "%NameUnicode:" or the older "%Name:" (application text encoding).
bool ReadNameKey(XFileReader* reader, const char* token, xCFStringHandler** name) {
  // True means the key and its value are consumed. On false nothing has been read, so the caller
  // can try the token against its other keys.
  if (Is(token, "%NameUnicode:")) {
    if (*name == nullptr) *name = new xCFStringHandler();
    (*name)->Clear();
    reader->ReadUnicodeValue(*name, 0);
    return true;
  }
  if (Is(token, "%Name:")) {
    if (*name == nullptr) *name = new xCFStringHandler();
    (*name)->Clear();
    reader->ReadValueToString(*name);
    return true;
  }
  return false;
}

// Steps shared by both blocks: find the begin key unless positioned, then
// one preset per record until the end key.
template <class T, class ReadKey>
int32_t ReadPresetsBlock(XFileReader* reader, CPtrArray<T>* list, bool positioned, const char* begin,
                         const char* end, const char* recordBegin, const char* recordEnd, ReadKey readKey) {
  if (reader == nullptr) return 1;
  // A positioned reader already stands behind the begin key, and searching again would run past
  // this block.
  if (!positioned && !settings_text::FindKey(reader, begin)) return 1;
  char token[XFileReader::kTokenLimit + 1];
  while (ReadSettingsToken(reader, token)) {
    if (Is(token, "%%EOF")) return 1;
    if (Is(token, end)) return 0;
    // Anything between records that does not begin one is skipped.
    if (!Is(token, recordBegin)) continue;
    auto preset = std::make_unique<T>();
    while (ReadSettingsToken(reader, token) && !Is(token, recordEnd)) readKey(preset.get(), token);
    // Ownership passes to the list. Without a list the unique_ptr frees the preset and the block
    // is merely read past. A record cut off by the end of the data is appended too, and presets
    // appended before a result of 1 stay in the list.
    if (list != nullptr) list->Append(preset.release());
  }
  return 1;
}

}  // namespace

// ---- XPageSize

XPageSize::~XPageSize() { delete itsName; }

void XPageSize::SetDefaults() {
  if (itsName != nullptr) itsName->Clear();
  itsWidth = 300;
  itsHeight = 300;
}

bool XPageSize::HasName() const { return !IsEmptyName(itsName); }

void XPageSize::SetFromResource(int32_t listId, int32_t index, int32_t unit, double width, double height) {
  if (itsName == nullptr) itsName = new xCFStringHandler();
  itsName->SetResString(listId, index);
  itsWidth = ConvertLength(unit, kLengthPoint, width);
  itsHeight = ConvertLength(unit, kLengthPoint, height);
}

void XPageSize::CopyFrom(const XPageSize* other) {
  // Copying onto itself would hand AssignName the same string as source and target.
  if (other == nullptr || other == this) return;
  AssignName(&itsName, other->itsName);
  itsWidth = other->itsWidth;
  itsHeight = other->itsHeight;
}

bool XPageSize::Differs(const XPageSize* other) const {
  if (other == nullptr) return true;
  // Against 596 x 842, a page of 595.3 x 841.9 has the same size, while 612 x 792 does not.
  return NamesDiffer(itsName, other->itsName) || !IsWithinTolerance(itsWidth, other->itsWidth, 1) ||
         !IsWithinTolerance(itsHeight, other->itsHeight, 1);
}

void XPageSize::SetName(const xCFStringHandler* name) { AssignName(&itsName, name); }

int32_t XPageSize::Compare(const XPageSize* other, int32_t kind) const {
  // A missing partner counts as equal, so no order is claimed.
  if (other == nullptr) return 0;
  switch (kind) {
    case kSortPresetsByName: return CompareNames(itsName, other->itsName);
    case kSortPresetsBySize: return CompareValues(itsWidth, other->itsWidth);
    case kSortPresetsByHeight: return CompareValues(itsHeight, other->itsHeight);
    default: return 0;
  }
}

// ---- XStroke

XStroke::~XStroke() { delete itsName; }

void XStroke::SetDefaults() {
  if (itsName != nullptr) itsName->Clear();
  itsWeight = 0.1;
}

bool XStroke::HasName() const { return !IsEmptyName(itsName); }

void XStroke::SetWeight(double points) {
  itsWeight = points;
  if (itsName == nullptr) itsName = new xCFStringHandler();
  // The name is rebuilt from the weight and an earlier one is lost; a caller with its own name
  // calls SetName after this.
  itsName->Clear();
  itsName->AppendMeasure(kLengthPoint, kStrokeDecimals, false, true, points);
}

void XStroke::CopyFrom(const XStroke* other) {
  if (other == nullptr || other == this) return;
  AssignName(&itsName, other->itsName);
  itsWeight = other->itsWeight;
}

bool XStroke::Differs(const XStroke* other) const {
  if (other == nullptr) return true;
  // Weights are small, so the tolerance is far finer than for pages: at 1 pt, 0.1 and 0.25 would
  // count as equal.
  return NamesDiffer(itsName, other->itsName) || !IsWithinTolerance(itsWeight, other->itsWeight, 0.001);
}

void XStroke::SetName(const xCFStringHandler* name) { AssignName(&itsName, name); }

int32_t XStroke::Compare(const XStroke* other, int32_t kind) const {
  if (other == nullptr) return 0;
  switch (kind) {
    case kSortPresetsByName: return CompareNames(itsName, other->itsName);
    case kSortPresetsBySize: return CompareValues(itsWeight, other->itsWeight);
    default: return 0;
  }
}

// ---- Lists

CPtrArray<XPageSize>* NewPageSizeList() { return new CPtrArray<XPageSize>(10, true); }
CPtrArray<XStroke>* NewStrokeList() { return new CPtrArray<XStroke>(10, true); }

bool SortPageSizes(CPtrArray<XPageSize>* list, int32_t kind, int32_t order) { return SortPasses(list, kind, order); }
bool SortStrokes(CPtrArray<XStroke>* list, int32_t kind, int32_t order) { return SortPasses(list, kind, order); }

void MakeDefaultPresets(CPtrArray<XPageSize>** pageSizes, CPtrArray<XStroke>** strokes) {
  if (pageSizes != nullptr) {
    if (*pageSizes != nullptr) (*pageSizes)->DeleteAll();
    // The old list is gone from here on, so callers must fetch the pointer again and not keep the
    // earlier one.
    delete *pageSizes;
    *pageSizes = NewPageSizeList();
    CPtrArray<XPageSize>* list = *pageSizes;
    // The preset joins the list first and is filled in afterwards through the returned pointer.
    auto add = [list] {
      auto* preset = new XPageSize();
      list->Append(preset);
      return preset;
    };
    // The second argument picks the name from the string list, so its entries and these lines must
    // keep the same order.
    add()->SetFromResource(kPageSizeNames, 1, kLengthPoint, 420, 596);
    add()->SetFromResource(kPageSizeNames, 2, kLengthPoint, 516, 729);
    add()->SetFromResource(kPageSizeNames, 3, kLengthPoint, 596, 842);
    add()->SetFromResource(kPageSizeNames, 4, kLengthPoint, 612, 792);
    add()->SetFromResource(kPageSizeNames, 5, kLengthPoint, 612, 1008);
    // Given in millimetres but stored in points: at 72 points to the inch, 86 mm becomes about
    // 243.8 and 54 mm about 153.1.
    add()->SetFromResource(kPageSizeNames, 6, kLengthMillimetre, 86, 54);
    add()->SetFromResource(kPageSizeNames, 7, kLengthMillimetre, 83, 59);
    add()->SetFromResource(kPageSizeNames, 8, kLengthMillimetre, 89, 61);
  }
  if (strokes != nullptr) {
    if (*strokes != nullptr) (*strokes)->DeleteAll();
    delete *strokes;
    *strokes = NewStrokeList();
    for (double weight : {0.1, 0.25, 0.5, 1.0, 2.0}) {
      auto* stroke = new XStroke();
      // SetWeight also makes the name, so strokes need no string list.
      stroke->SetWeight(weight);
      (*strokes)->Append(stroke);
    }
  }
}

// ---- Blocks

void WritePageSizesBlock(XFileReader* writer, const CPtrArray<XPageSize>* list) {
  if (writer == nullptr) return;
  using namespace settings_text;
  // Both block markers are written even for a null or empty list, so the reader finds a complete
  // block with no records.
  WriteEndKey(writer, "%PageSizesBegin");
  if (list != nullptr) {
    list->ForEach([&](XPageSize* preset) {
      WriteBeginKey(writer, "%PageSize_Begin");
      writer->WriteUnicodeKey("%NameUnicode:", preset->itsName);
      // A preset of 300 x 842 gets only the height key; its width comes back from the new preset's
      // initial 300.
      if (preset->itsWidth != 300) WriteNumberKey(writer, "%Width:", preset->itsWidth);
      if (preset->itsHeight != 300) WriteNumberKey(writer, "%Height:", preset->itsHeight);
      WriteEndKey(writer, "%PageSize_End");
    });
  }
  WriteEndKey(writer, "%PageSizesEnd");
}

int32_t ReadPageSizesBlock(XFileReader* reader, CPtrArray<XPageSize>* list, bool positioned) {
  return ReadPresetsBlock(reader, list, positioned, "%PageSizesBegin", "%PageSizesEnd", "%PageSize_Begin",
                          "%PageSize_End", [reader](XPageSize* preset, const char* token) {
                            if (ReadNameKey(reader, token, &preset->itsName)) return;
                            // The keys of a record may come in any order, and a missing one leaves
                            // the default.
                            if (Is(token, "%Width:")) preset->itsWidth = reader->ReadDouble(0);
                            else if (Is(token, "%Height:")) preset->itsHeight = reader->ReadDouble(0);
                          });
}

void WriteStrokesBlock(XFileReader* writer, const CPtrArray<XStroke>* list) {
  if (writer == nullptr) return;
  using namespace settings_text;
  WriteEndKey(writer, "%StrokesBegin");
  if (list != nullptr) {
    list->ForEach([&](XStroke* preset) {
      WriteBeginKey(writer, "%Stroke_Begin");
      writer->WriteUnicodeKey("%NameUnicode:", preset->itsName);
      // Compared exactly, so 0.1004 is written although Differs would not tell it from 0.1.
      if (preset->itsWeight != 0.1) WriteNumberKey(writer, "%Weight:", preset->itsWeight);
      WriteEndKey(writer, "%Stroke_End");
    });
  }
  WriteEndKey(writer, "%StrokesEnd");
}

int32_t ReadStrokesBlock(XFileReader* reader, CPtrArray<XStroke>* list, bool positioned) {
  return ReadPresetsBlock(reader, list, positioned, "%StrokesBegin", "%StrokesEnd", "%Stroke_Begin", "%Stroke_End",
                          [reader](XStroke* preset, const char* token) {
                            if (ReadNameKey(reader, token, &preset->itsName)) return;
                            // The field is set directly because SetWeight would replace the name
                            // read from the record.
                            if (Is(token, "%Weight:")) preset->itsWeight = reader->ReadDouble(0);
                          });
}
