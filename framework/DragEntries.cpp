/*
 * Moves drag contents between the host's payload and a list of typed entries, and answers
 * questions about such a list. ReadDragEntries builds a list from an incoming payload and
 * WriteDragEntries does the reverse; the lookups in between match on item number and type. Several
 * entries may share an item number, each a different representation of one item, so a lookup scans
 * from position 1 and takes the first entry that fits. Entries hold their own copies of their
 * contents, and a list takes over the heap entries appended to it until DeleteDragEntryList frees
 * them.
 */
#include "framework/DragEntries.h"

#include <algorithm>
#include <cstring>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "framework/ImageWrappers.h"

SPIRELLE_REGISTER_CLASS(xDragEntry)

std::string TypeOfFourCharCode(uint32_t code) {
  // Builds the name from the highest byte down: 0x54455854 gives "ostype.TEXT", and 0x50494320
  // gives "ostype.PIC%20", because the space, 0x20, fails the test below. Bytes from 0x80 up fail
  // it too, whether char is signed or not.
  std::string text = "ostype.";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((code >> shift) & 0xFF);
    // Unprintable bytes as two hex digits, so that every code has one name.
    if (c > 0x20 && c < 0x7F) {
      text += c;
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      text += '%';
      text += kHex[(uint8_t(c) >> 4) & 15];
      text += kHex[uint8_t(c) & 15];
    }
  }
  return text;
}

namespace {

std::string TypeText(const xCFStringHandler* type) {
  if (type == nullptr || type->IsEmpty()) return {};
  return type->GetCFString().ToUTF8();
}

// The wanted type of a reading: the text, else the C string, else the code.
std::string WantedType(uint32_t code, const xCFStringHandler* type, const char* cType) {
  // Storing and searching both derive the type here, so an entry stored under a bare code is found
  // again by that code, and also by its "ostype." text.
  std::string wanted = TypeText(type);
  if (wanted.empty() && cType != nullptr && cType[0] != 0) wanted = cType;
  if (wanted.empty() && code != 0) wanted = TypeOfFourCharCode(code);
  return wanted;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entries

xDragEntry::xDragEntry(uint32_t code, const xCFStringHandler* type, const char* cType, const void* bytes,
                       size_t length, int32_t index) {
  // The setter's error is lost in a constructor, so callers have to test IsValid afterwards.
  SetFromBytes(code, type, cType, bytes, length, index);
}

xDragEntry::xDragEntry(const std::string& type, const std::vector<uint8_t>& data) { SetFromData(type, &data, 1); }

xDragEntry::xDragEntry(const std::string& type, const host::PlatformColor& color) { SetFromObject(type, &color, 1); }

xDragEntry::xDragEntry(const std::string& type, const xCFStringHandler* string) { SetFromString(type, string, 1); }

xDragEntry::xDragEntry(const xDragEntry& other)
    : itsType(other.itsType), itsIndex(other.itsIndex), itsData(other.itsData), itsHasData(other.itsHasData) {
  // The colour and the string are duplicated rather than shared, since each entry deletes its own.
  if (other.itsColor) itsColor = std::make_unique<host::PlatformColor>(*other.itsColor);
  if (other.itsString != nullptr) itsString = new xCFStringHandler(other.itsString);
}

xDragEntry::~xDragEntry() { Clear(); }

void xDragEntry::Clear() {
  itsType.clear();
  itsData.clear();
  itsHasData = false;
  itsColor.reset();
  delete itsString;
  itsString = nullptr;
}

int32_t xDragEntry::SetFromBytes(uint32_t code, const xCFStringHandler* type, const char* cType, const void* bytes,
                                 size_t length, int32_t index) {
  // Clearing first means a failed call leaves no old type behind, and without a type the entry is
  // not valid.
  Clear();
  if (bytes == nullptr && length > 0) return kDragEntryError;
  if (length > 0) itsData.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + length);
  // Set for a length of 0 as well: an entry with a type and no bytes is valid, although
  // GetDragItemData passes over it.
  itsHasData = true;
  itsType = WantedType(code, type, cType);
  if (itsType.empty()) return kDragEntryError;
  itsIndex = index;
  return 0;
}

int32_t xDragEntry::SetFromData(const std::string& type, const std::vector<uint8_t>* data, int32_t index) {
  Clear();
  // Null data is not an error here. With a type the answer is still 0, but the entry has no
  // content and IsValid is false.
  if (data != nullptr) {
    itsData = *data;
    itsHasData = true;
  }
  if (type.empty()) return kDragEntryError;
  itsType = type;
  itsIndex = index;
  return 0;
}

int32_t xDragEntry::SetFromObject(const std::string& type, const host::PlatformColor* color, int32_t index) {
  Clear();
  if (color != nullptr) itsColor = std::make_unique<host::PlatformColor>(*color);
  if (type.empty()) return kDragEntryError;
  itsType = type;
  itsIndex = index;
  return 0;
}

int32_t xDragEntry::SetFromString(const std::string& type, const xCFStringHandler* string, int32_t index) {
  Clear();
  // Unlike the other setters, a null string is refused even when a type is given.
  if (string == nullptr) return kDragEntryError;
  itsString = new xCFStringHandler(string);
  if (type.empty()) return kDragEntryError;
  itsType = type;
  itsIndex = index;
  return 0;
}

bool xDragEntry::IsValid() const {
  return !itsType.empty() && itsIndex > 0 && (itsHasData || itsColor != nullptr || itsString != nullptr);
}

bool xDragEntry::HasData() const { return !itsType.empty() && itsIndex > 0 && itsHasData; }

// ---------------------------------------------------------------------------
// Lists

DragEntryList* NewDragEntryList() { return new DragEntryList(10, true); }

void DeleteDragEntryList(DragEntryList* list) {
  if (list == nullptr) return;
  list->DeleteAll();
  delete list;
}

DragEntryList* CopyDragEntryList(const DragEntryList* list) {
  if (list == nullptr) return nullptr;
  DragEntryList* copy = NewDragEntryList();
  // List positions run from 1 to GetCount. Null slots are skipped, so the copy can be shorter than
  // the source.
  for (int32_t i = 1; i <= list->GetCount(); ++i)
    if (const xDragEntry* entry = list->GetItem(i)) copy->Append(new xDragEntry(*entry));
  return copy;
}

int32_t AddDragEntry(DragEntryList** list, uint32_t code, const xCFStringHandler* type, const char* cType,
                     const void* bytes, size_t length) {
  auto entry = std::make_unique<xDragEntry>(code, type, cType, bytes, length, 1);
  // Checked before the list is made, so a failed call leaves a null *list null. The unique_ptr
  // deletes the rejected entry; release hands over ownership only on the append.
  if (!entry->IsValid() || list == nullptr) return 0;
  if (*list == nullptr) *list = NewDragEntryList();
  (*list)->Append(entry.release());
  return 1;
}

int32_t GetDragItemCount(const DragEntryList* entries) {
  int32_t count = 0;
  if (entries == nullptr) return 0;
  for (int32_t i = 1; i <= entries->GetCount(); ++i)
    if (const xDragEntry* entry = entries->GetItem(i)) count = std::max(count, entry->GetIndex());
  return count;
}

int32_t GetDragItemData(const DragEntryList* entries, int32_t item, uint32_t code, const xCFStringHandler* type,
                        const char* cType, void* buffer, int64_t* length, void** newBlock) {
  if (entries == nullptr) return -1;
  const std::string wanted = WantedType(code, type, cType);
  if (wanted.empty()) return -1;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* entry = entries->GetItem(i);
    if (entry == nullptr || entry->GetIndex() != item || entry->GetType() != wanted) continue;
    const std::vector<uint8_t>* data = entry->GetData();
    // An entry without bytes does not end the search; a later one of the same type may still have
    // some.
    if (data == nullptr || data->empty()) continue;
    int64_t copied = int64_t(data->size());
    if (buffer != nullptr) {
      // On entry *length is the buffer's capacity, and on return the number of bytes copied. With
      // 10 bytes stored and a capacity of 4, 4 are copied and reported; a negative capacity counts
      // as 0.
      if (length != nullptr) copied = std::clamp<int64_t>(*length, 0, copied);
      std::memcpy(buffer, data->data(), size_t(copied));
    } else if (newBlock != nullptr) {
      // Used only when no buffer is given. The caller owns the block and frees it with
      // DisposeBlock. With neither destination, the call just reports the size through *length.
      void* block = NewBlock(copied);
      if (block == nullptr) continue;
      std::memcpy(block, data->data(), size_t(copied));
      *newBlock = block;
    }
    if (length != nullptr) *length = copied;
    return 0;
  }
  return -1;
}

namespace {

void SetFileFromPath(CFileSystemObject* file, const std::string& path) {
  // Callers may pass no file object merely to learn whether the item names a file.
  if (file == nullptr) return;
  file->SetFromPOSIXPath(path.c_str());
  if (file->IsAliasFile()) file->ResolveAlias();
}

}  // namespace

const std::vector<uint8_t>* FindDragItemBytes(const DragEntryList* entries, int32_t item, const char* type) {
  if (entries == nullptr) return nullptr;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* e = entries->GetItem(i);
    // An entry holding zero bytes matches here, unlike in GetDragItemData. The returned pointer
    // belongs to the entry and lasts only until that entry is changed or deleted.
    if (e != nullptr && e->GetIndex() == item && e->GetType() == type && e->GetData() != nullptr)
      return e->GetData();
  }
  return nullptr;
}

int32_t GetDraggedFile(const DragEntryList* entries, int32_t item, CFileSystemObject* file) {
  // Every entry is tried for a converted path before the file URL is considered, so the path wins
  // whatever the order in the list.
  if (entries == nullptr) return -1;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* entry = entries->GetItem(i);
    if (entry == nullptr || entry->GetIndex() != item || entry->GetType() != kConvertedPathnameType) continue;
    if (entry->GetString() == nullptr) continue;
    SetFileFromPath(file, entry->GetString()->GetCFString().ToUTF8());
    return 0;
  }
  void* block = nullptr;
  int64_t length = 0;
  const int32_t result = GetDragItemData(entries, item, 0, nullptr, kFileURLType, nullptr, &length, &block);
  if (result == 0 && block != nullptr) {
    // The block has no terminating zero, so its length has to be passed along. The path is a
    // separate string, which lets the block be disposed of before the path is used.
    const std::string path = host::FilePathOfUri(std::string_view(static_cast<const char*>(block), size_t(length)));
    DisposeBlock(block);
    if (path.empty()) return -1;
    SetFileFromPath(file, path);
  }
  return result;
}

int32_t GetDraggedPaint(const DragEntryList* entries, int32_t item, xColorObj* color) {
  if (entries == nullptr) return -1;
  // Remembers that the item offered the program's own paint type. If none of those entries had
  // bytes, the answer is -1 and the plain colour entries are not tried.
  bool ownType = false;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* entry = entries->GetItem(i);
    if (entry == nullptr || entry->GetIndex() != item || entry->GetType() != kPaintDragType) continue;
    ownType = true;
    const std::vector<uint8_t>* data = entry->GetData();
    if (data == nullptr) continue;
    // Exactly one record of this process's registry, naming a colour.
    auto held = FindOfferedItem(data->data(), data->size(), OfferedKind::kPaint);
    // The cast relies on the kind asked for above. The raw pointer is borrowed from held, which
    // has to stay in scope while paint is used.
    const auto* paint = static_cast<const xGradient_or_xColor*>(held.get());
    if (paint == nullptr || !paint->IsColor()) return -1;
    if (color != nullptr) paint->CopyColorTo(color);
    return 0;
  }
  if (ownType) return -1;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* entry = entries->GetItem(i);
    if (entry == nullptr || entry->GetIndex() != item || entry->GetType() != kColorDragType) continue;
    if (entry->GetObject() == nullptr) continue;
    if (color != nullptr) color->SetFromNSColor(entry->GetObject());
    return 0;
  }
  return -1;
}

DragEntryList* ReadDragEntries(const host::DragPayload& payload) {
  DragEntryList* list = NewDragEntryList();
  const auto uriList = std::find_if(payload.entries.begin(), payload.entries.end(),
                                    [](const host::DragPayload::Entry& e) { return e.type == host::kUriListType; });
  // A URI list takes over the whole reading: the other entries are ignored, even when the list
  // yields no file path.
  if (uriList != payload.entries.end()) {
    const std::string_view text(reinterpret_cast<const char*>(uriList->bytes.data()), uriList->bytes.size());
    int32_t item = 0;
    for (const std::string& path : host::FilePathsOfUriList(text)) {
      xCFStringHandler string;
      string.SetCFString(host::UnicodeString::FromUTF8(path));
      auto entry = std::make_unique<xDragEntry>(kConvertedPathnameType, &string);
      // The counter moves only after an entry proves valid, so numbers have no gaps: if the second
      // of three paths is dropped, the third becomes item 2.
      entry->SetIndex(item + 1);
      if (!entry->IsValid()) continue;
      ++item;
      list->Append(entry.release());
    }
    return list;
  }
  for (const host::DragPayload::Entry& e : payload.entries) {
    std::unique_ptr<xDragEntry> entry;
    if (e.type == host::kColorType) {
      // Red, green, blue, alpha: four 16-bit numbers.
      if (e.bytes.size() != 8) continue;
      // Copied out because the byte vector need not be aligned for 16-bit reads. The numbers are
      // taken in the machine's own byte order, and dividing by 65535 maps 0 to 0.0 and 65535 to
      // 1.0.
      uint16_t c[4];
      std::memcpy(c, e.bytes.data(), sizeof c);
      entry = std::make_unique<xDragEntry>(
          kColorDragType, host::PlatformColor::DeviceRGB(c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0,
                                                          c[3] / 65535.0));
    } else {
      // The program's own types only from the program itself.
      if (!payload.fromThisProgram || e.bytes.empty()) continue;
      entry = std::make_unique<xDragEntry>(e.type, e.bytes);
      entry->SetIndex(e.item);
    }
    // This also drops entries whose item number from the payload is below 1.
    if (entry->IsValid()) list->Append(entry.release());
  }
  return list;
}

host::DragPayload WriteDragEntries(const DragEntryList* entries) {
  host::DragPayload payload;
  // Set even for an empty payload. ReadDragEntries accepts the program's own types only when it
  // finds this flag.
  payload.fromThisProgram = true;
  if (entries == nullptr) return payload;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* entry = entries->GetItem(i);
    // Only bytes travel: entries that hold just a colour or a string are left out.
    if (entry == nullptr || !entry->HasData()) continue;
    payload.entries.push_back(host::DragPayload::Entry{entry->GetIndex(), entry->GetType(), *entry->GetData()});
  }
  return payload;
}

// ---------------------------------------------------------------------------
// Session records

void InitDragSession(DragSession* session) {
  if (session == nullptr) return;
  // The old pointer is overwritten, not freed, so a session that already holds a list must go
  // through FreeDragSession.
  session->entries = nullptr;
  session->image.reset();
  session->verticalOffset = 0;
  session->horizontalOffset = 0;
}

void FreeDragSession(DragSession* session) {
  if (session == nullptr) return;
  DeleteDragEntryList(session->entries);
  // Resetting the record after the delete leaves entries null, so a second call finds nothing to
  // free and the record can be filled again.
  InitDragSession(session);
}
