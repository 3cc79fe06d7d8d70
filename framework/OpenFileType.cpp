/*
 * Holds one accepted file type as an owned string, or null for none, whichever form it was given
 * in. Each setter frees the old string before looking at its argument, so a 0, null or empty C
 * string clears the type. The file receiver here is a base whose ReceiveFile does nothing.
 */
#include "framework/OpenFileType.h"

#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XOpenFileTypeItem)
SPIRELLE_REGISTER_CLASS(XFileReceiver)
SPIRELLE_REGISTER_NAME_ONLY(gFileEntryClassInfo, "xFileEntry", 0)

void FormatHFSTypeString(uint32_t hfsType, char out[7]) {
  if (hfsType == 0) {
    out[0] = 0;
    return;
  }
  out[0] = '\'';
  // The highest byte comes first: 0x53504631 gives S, P, F, 1, so out holds 'SPF1' in quotes, six
  // characters and the final 0.
  for (int i = 0; i < 4; ++i) out[1 + i] = char((hfsType >> (24 - 8 * i)) & 0xFF);
  out[5] = '\'';
  out[6] = 0;
}

XOpenFileTypeItem::XOpenFileTypeItem(uint32_t hfsType) { SetHFSType(hfsType); }

XOpenFileTypeItem::XOpenFileTypeItem(const char* typeText) { SetTypeCString(typeText); }

XOpenFileTypeItem::XOpenFileTypeItem(int32_t listId, int32_t index) {
  SetTypeFromResource(listId, index);
}

XOpenFileTypeItem::~XOpenFileTypeItem() { DropType(); }

void XOpenFileTypeItem::DropType() {
  delete itsType;
  itsType = nullptr;
}

const host::UnicodeString* XOpenFileTypeItem::GetTypeCFString() const {
  // A string object can exist and still be empty, for instance after copying an empty one, so both
  // cases answer null.
  if (itsType == nullptr || itsType->IsEmpty()) return nullptr;
  return &itsType->GetCFString();
}

bool XOpenFileTypeItem::IsEmpty() const { return itsType == nullptr || itsType->IsEmpty(); }

void XOpenFileTypeItem::SetHFSType(uint32_t hfsType) {
  DropType();
  if (hfsType == 0) return;
  char text[7];
  FormatHFSTypeString(hfsType, text);
  itsType = new xCFStringHandler;
  // Type codes are Mac Roman bytes.
  itsType->SetBytes(text, 6, host::kAppTextEncoding);
}

void XOpenFileTypeItem::SetTypeString(const xCFStringHandler* text) {
  DropType();
  if (text == nullptr) return;
  itsType = new xCFStringHandler(*text);
}

void XOpenFileTypeItem::SetTypeCString(const char* text) {
  DropType();
  if (text == nullptr || *text == 0) return;
  itsType = new xCFStringHandler;
  itsType->AppendCString(text);
}

void XOpenFileTypeItem::SetTypeFromResource(int32_t listId, int32_t index) {
  DropType();
  if (listId == 0 || index == 0) return;
  itsType = new xCFStringHandler;
  itsType->SetResString(listId, index);
}

XFileReceiver::~XFileReceiver() = default;

void XFileReceiver::ReceiveFile(CFileSystemObject*) {}

bool XFileReceiver::TakeFile(CFileSystemObject* file) {
  ReceiveFile(file);
  return true;
}
