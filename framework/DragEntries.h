#pragma once
// The items of a drag: lists of xDragEntry, one representation of one item
// each (a type identifier, the item number from 1, and bytes, a colour or a
// string), what drag sources fill and drop targets read; the session record
// a drag source fills; and the functions that build and read entry lists.
//
// From other programs, files arrive as "com.morvanta.converted-pathname" entries
// (one local path each, items 1, 2, ...) and colours as colour entries; the
// program's own types stay inside the program.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ClassInfo.h"
#include "foundation/PtrArray.h"
#include "host/DragData.h"
#include "host/PlatformColor.h"

class CFileSystemObject;
class XNSImage;
class xColorObj;
class xCFStringHandler;

// Type names.
inline constexpr const char* kConvertedPathnameType = "com.morvanta.converted-pathname";
inline constexpr const char* kFileURLType = "public.file-url";
inline constexpr const char* kColorDragType = "com.morvanta.color";
// The identifier of a four-character type code.
std::string TypeOfFourCharCode(uint32_t code);

// Error of the setters: no memory, or no type (or string) to be had.
inline constexpr int32_t kDragEntryError = -108;

class xDragEntry {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  xDragEntry() = default;
  // The setters' forms; the last three use item 1.
  xDragEntry(uint32_t code, const xCFStringHandler* type, const char* cType, const void* bytes, size_t length,
             int32_t index);
  xDragEntry(const std::string& type, const std::vector<uint8_t>& data);
  xDragEntry(const std::string& type, const host::PlatformColor& color);
  xDragEntry(const std::string& type, const xCFStringHandler* string);
  virtual ~xDragEntry();
  xDragEntry(const xDragEntry& other);
  xDragEntry& operator=(const xDragEntry&) = delete;

  // Empties type and contents (the item number stays).
  virtual void Clear();
  // The type from the type text, else the C string when not empty, else the
  // four-character code when not 0; the bytes copied. kDragEntryError
  // without a type.
  virtual int32_t SetFromBytes(uint32_t code, const xCFStringHandler* type, const char* cType, const void* bytes,
                               size_t length, int32_t index);
  virtual int32_t SetFromData(const std::string& type, const std::vector<uint8_t>* data, int32_t index);
  virtual int32_t SetFromObject(const std::string& type, const host::PlatformColor* color, int32_t index);
  virtual int32_t SetFromString(const std::string& type, const xCFStringHandler* string, int32_t index);
  // A type, an item above 0 and some content.
  virtual bool IsValid() const;
  // A type, an item above 0 and bytes.
  virtual bool HasData() const;

  const std::string& GetType() const { return itsType; }
  int32_t GetIndex() const { return itsIndex; }
  void SetIndex(int32_t index) { itsIndex = index; }
  const std::vector<uint8_t>* GetData() const { return itsHasData ? &itsData : nullptr; }
  const host::PlatformColor* GetObject() const { return itsColor.get(); }
  const xCFStringHandler* GetString() const { return itsString; }

 private:
  std::string itsType;
  int32_t itsIndex = 1;
  std::vector<uint8_t> itsData;
  bool itsHasData = false;
  std::unique_ptr<host::PlatformColor> itsColor;
  xCFStringHandler* itsString = nullptr;
};

using DragEntryList = CPtrArray<xDragEntry>;

// A new thread-safe entry list (growth block 10).
DragEntryList* NewDragEntryList();
// Deletes the list and its entries; nothing for null.
void DeleteDragEntryList(DragEntryList* list);
// A copy of the list and its entries (null for null).
DragEntryList* CopyDragEntryList(const DragEntryList* list);

// Makes an entry for item 1 and appends it (the list made when *list is
// null): 1, or 0 for an entry that is not valid (deleted).
int32_t AddDragEntry(DragEntryList** list, uint32_t code, const xCFStringHandler* type, const char* cType,
                     const void* bytes, size_t length);
// The largest item number; 0 for none.
int32_t GetDragItemCount(const DragEntryList* entries);
// The bytes of the item's first entry of the wanted type (the type text,
// else the C string when not empty, else the code) that has bytes: copied
// into buffer (up to *length), or into a new block (*newBlock, made with
// NewBlock); *length receives the copied length. 0, or -1 for none.
int32_t GetDragItemData(const DragEntryList* entries, int32_t item, uint32_t code, const xCFStringHandler* type,
                        const char* cType, void* buffer, int64_t* length, void** newBlock);
// The bytes of the item's first entry of exactly this type that has bytes,
// read in place; null for none.
const std::vector<uint8_t>* FindDragItemBytes(const DragEntryList* entries, int32_t item, const char* type);
// The item's file: a converted path, else its file URL's bytes; the file
// object (when given) is set from it and a symbolic link resolved. Files
// are only named, never opened or run here. 0 or -1.
int32_t GetDraggedFile(const DragEntryList* entries, int32_t item, CFileSystemObject* file);
// The item's colour: the program's own paint record when it names a colour
// of this process's registry (exactly 16 bytes; another process's record,
// an unknown or withdrawn token or a gradient answers -1), else a colour
// entry. 0 or -1.
int32_t GetDraggedPaint(const DragEntryList* entries, int32_t item, xColorObj* color);
// The entries of a drag from the desktop: the file URIs of a URI list as
// converted paths (items 1, 2, ...; other URIs left out); otherwise one
// entry of item 1 per type, colours as colour entries. Invalid entries are
// dropped.
DragEntryList* ReadDragEntries(const host::DragPayload& payload);
// What a drag from this program puts on the desktop's drag: each entry with
// bytes under its type and item number.
host::DragPayload WriteDragEntries(const DragEntryList* entries);

// The record a drag source fills.
struct DragSession {
  DragEntryList* entries = nullptr;  // owned
  std::shared_ptr<XNSImage> image;   // the drag image
  int32_t verticalOffset = 0;        // added to the mouse's y (view coordinates, y down)
  int32_t horizontalOffset = 0;      // added to its x
};
void InitDragSession(DragSession* session);
void FreeDragSession(DragSession* session);
