// What another program can put on a drag reaching the program's windows: a
// URI list (only local file URIs become path entries, numbered from 1), a
// colour payload (only exactly four 16-bit numbers), and the program's own
// type names (taken only from the program itself), read into entry lists
// and then by the item readers: item counts, data by type, files (named,
// never opened) and paints (the registry's 16-byte records, never an
// address). The same entries, and files holding the entries' bytes under
// picture names, go to the inspector's picture well: it takes exactly one
// regular image file, and only what it takes reaches its receiver. The
// preferences' palette list takes only a regular file it does not list.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "framework/DragEntries.h"
#include "framework/OpenFileType.h"
#include "host/DragData.h"
#include "images/PlacedImage.h"
#include "inspector/ImageWellPane.h"
#include "app/FolderLists.h"
#include "framework/FolderInfo.h"
#include "images/PlacedImage.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

const char* const kTypes[] = {host::kUriListType, host::kColorType, kPaintDragType, kFileURLType,
                              kConvertedPathnameType, "com.morvanta.spirelle.xelement", "text/plain"};

void ReadAll(const DragEntryList* entries) {
  const int32_t count = GetDragItemCount(entries);
  FUZZ_CHECK(count >= 0);
  for (int32_t item = 0; item <= count + 1 && item <= 64; ++item) {
    CFileSystemObject file;
    GetDraggedFile(entries, item, &file);
    xColorObj colour;
    GetDraggedPaint(entries, item, &colour);
    for (const char* type : kTypes) {
      uint8_t buffer[32];
      int64_t length = sizeof buffer;
      if (GetDragItemData(entries, item, 0, nullptr, type, buffer, &length, nullptr) == 0)
        FUZZ_CHECK(length >= 0 && length <= int64_t(sizeof buffer));
      void* block = nullptr;
      length = 0;
      if (GetDragItemData(entries, item, 0, nullptr, type, nullptr, &length, &block) == 0) {
        FUZZ_CHECK(block != nullptr && GetBlockSize(block) == length);
        DisposeBlock(block);
      }
    }
  }
}

class CountingReceiver : public XFileReceiver {
 public:
  int taken = 0;
  bool TakeFile(CFileSystemObject*) override {
    ++taken;
    return true;
  }
};

XImagePicturePane* Well() {
  static XImagePicturePane* well = new XImagePicturePane(nullptr, nullptr, 64, 64, 0, 0, 0, 0);
  return well;
}

// The well's acceptance and drop over the entries: it takes exactly one
// regular image file, and only a taken file reaches the receiver.
void OfferToWell(const DragEntryList* entries) {
  XImagePicturePane* well = Well();
  CountingReceiver receiver;
  well->SetDropReceiver(&receiver);
  const bool accepted = well->AcceptsDragEntries(entries);
  CFileSystemObject file;
  const bool named = GetDraggedFile(entries, 1, &file) == 0;
  if (accepted) FUZZ_CHECK(GetDragItemCount(entries) == 1 && named && IsRegularFile(&file));
  const int16_t result = well->ReceiveDropItem(entries, 1, false, IntPoint{});
  FUZZ_CHECK(result == 0 || result == -1);
  FUZZ_CHECK(receiver.taken <= 1);
  if (receiver.taken == 1) FUZZ_CHECK(named && well->AcceptsFile(&file));
  if (!named) FUZZ_CHECK(result == -1 && receiver.taken == 0);
  well->SetDropReceiver(nullptr);
}

// The entries' bytes as a file under a picture's name (or a native
// document's, or none), offered to the well through a URI list.
void OfferFileToWell(uint8_t selector, std::string_view bytes) {
  static const char* const kNames[] = {"drop.png", "drop.tif", "drop.pdf", "drop.jpg", "drop.spirelle", "drop"};
  const std::string path = fuzzsupport::ScratchDir() + "/" + kNames[(selector >> 1) % 6];
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  std::vector<std::string> paths = {path};
  if ((selector & 0x80) != 0) paths.push_back(path);  // two files are never taken
  host::DragPayload payload;
  const std::string list = host::UriListOfPaths(paths);
  payload.entries.push_back({1, host::kUriListType, std::vector<uint8_t>(list.begin(), list.end())});
  DragEntryList* entries = ReadDragEntries(payload);
  OfferToWell(entries);
  if (paths.size() == 2) FUZZ_CHECK(!Well()->AcceptsDragEntries(entries));
  DeleteDragEntryList(entries);
}

// The preferences' palette list over the entries: it accepts only a regular
// file that it does not list yet (it has no rows of its own on this drag),
// and the insertion marker only ever stands beside one of its entries.
// Nothing is dropped: a drop reads the file.
void OfferToPaletteList(const DragEntryList* entries, fuzzsupport::FuzzInput* input) {
  static CPtrArray<XFolderInfo>* items = [] {
    auto* list = new CPtrArray<XFolderInfo>();
    for (int i = 0; i < 3; ++i) list->Append(new XFolderInfo());
    return list;
  }();
  static XSwatchPalettesList* palettes = [] {
    auto* list = new XSwatchPalettesList(nullptr, nullptr, 200, 0, 0, 0, 0, 0);
    list->SetItems(items);
    return list;
  }();
  bool regular = false;
  for (int32_t item = 1; item <= GetDragItemCount(entries); ++item) {
    CFileSystemObject file;
    if (GetDraggedFile(entries, item, &file) == 0 && file.Exists() && !file.IsFolder() && IsRegularFile(&file))
      regular = true;
  }
  if (palettes->AcceptsDragEntries(entries)) FUZZ_CHECK(regular);
  palettes->DragEntered(entries);
  for (int i = 0; i < 3 && !input->Empty(); ++i) {
    FUZZ_CHECK(palettes->DragMoved(entries, IntPoint{int32_t(input->Byte()) - 40, 60}) == 1);
    const XFolderInfo* target = palettes->GetDropTarget();
    FUZZ_CHECK(target == nullptr || items->Contains(target));
  }
  palettes->DragExited(false);
  FUZZ_CHECK(palettes->GetDropTarget() == nullptr && items->GetCount() == 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t selector = input.Byte();
  host::DragPayload payload;
  payload.fromThisProgram = (selector & 1) != 0;
  // Entries: a type chosen from the list or given, an item number, bytes.
  while (!input.Empty() && payload.entries.size() < 16) {
    host::DragPayload::Entry entry;
    const uint8_t typeByte = input.Byte();
    if (typeByte < sizeof kTypes / sizeof kTypes[0])
      entry.type = kTypes[typeByte];
    else
      entry.type = std::string(input.ShortBytes());
    entry.item = int32_t(int8_t(input.Byte()));
    const uint16_t length = uint16_t(input.Byte()) << 8 | input.Byte();
    const std::string_view bytes = input.Bytes(length);
    entry.bytes.assign(bytes.begin(), bytes.end());
    payload.entries.push_back(std::move(entry));
  }
  DragEntryList* entries = ReadDragEntries(payload);
  FUZZ_CHECK(entries != nullptr);
  bool uriList = false;
  for (const auto& e : payload.entries) uriList = uriList || e.type == host::kUriListType;
  for (int32_t i = 1; i <= entries->GetCount(); ++i) {
    const xDragEntry* entry = entries->GetItem(i);
    FUZZ_CHECK(entry != nullptr && entry->IsValid());
    // From a URI list only path entries; from elsewhere no own type.
    if (uriList) FUZZ_CHECK(entry->GetType() == kConvertedPathnameType && entry->GetIndex() == i);
    if (!payload.fromThisProgram) FUZZ_CHECK(entry->GetType() == kColorDragType || uriList);
  }
  ReadAll(entries);
  OfferToWell(entries);
  fuzzsupport::FuzzInput listInput(data, size);
  OfferToPaletteList(entries, &listInput);
  if (!payload.entries.empty()) {
    const auto& first = payload.entries.front().bytes;
    OfferFileToWell(selector, std::string_view(reinterpret_cast<const char*>(first.data()), first.size()));
  }
  // The same bytes as the program's own paint records and raw entries.
  for (const auto& e : payload.entries) {
    PaintDragRecord record;
    FUZZ_CHECK(ReadDraggedPaint(e.bytes.data(), e.bytes.size(), &record) == nullptr);  // nothing was offered
    DragEntryList* raw = nullptr;
    AddDragEntry(&raw, 0, nullptr, kPaintDragType, e.bytes.data(), e.bytes.size());
    if (raw != nullptr) {
      xColorObj colour;
      FUZZ_CHECK(GetDraggedPaint(raw, 1, &colour) == -1);  // nothing was offered
      DeleteDragEntryList(raw);
    }
  }
  DragEntryList* copy = CopyDragEntryList(entries);
  FUZZ_CHECK(GetDragItemCount(copy) == GetDragItemCount(entries));
  const host::DragPayload written = WriteDragEntries(copy);
  for (const auto& e : written.entries) FUZZ_CHECK(e.item > 0 && !e.type.empty());
  DeleteDragEntryList(copy);
  DeleteDragEntryList(entries);
  return 0;
}
