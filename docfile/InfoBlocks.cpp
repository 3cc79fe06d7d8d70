// The document-level blocks of the native file: "%InfoBegin" (format version,
// layer count, page set-up, window state) and "%InfoExtraBegin" (version
// saved, description, thumbnail), and the header reader built on them.
#include <cstring>
#include <memory>
#include <string>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "docfile/NativeFile.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/StandardColors.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"

namespace {

constexpr char kCR = 13;
constexpr int64_t kMaxVersionBytes = 255;
constexpr const char* kPageColorPrefix = "%PageColor";

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

void WriteNumberKey(XFileReader* writer, const char* key, double value) {
  writer->WriteText(key, kCR, 0);
  writer->WriteNumber(' ', 0, 10, value);
}

// The window-state keys of the info block, in the order written.
enum class When { kAlways, kNotZero, kAboveZero };
struct IntKey {
  const char* key;
  int32_t DocInfoRecord::*field;
  When when;
};
struct NumberKey {
  const char* key;
  double DocInfoRecord::*field;
  When when;
};
// The record is written as one sequence of integer and number keys; the
// numbers stand between SelectedLayer and ShowPreview (PageZoom) and after
// OpenToView_Has.
constexpr IntKey kIntKeysBeforeZoom[] = {
    {"%LayersShown:", &DocInfoRecord::LayersShown, When::kAlways},
    {"%SwatchListView:", &DocInfoRecord::SwatchListView, When::kAlways},
    {"%SwatchListIsCollapsed:", &DocInfoRecord::SwatchListIsCollapsed, When::kNotZero},
    {"%SwatchLastListHeight:", &DocInfoRecord::SwatchLastListHeight, When::kAboveZero},
    {"%ThumbnailType:", &DocInfoRecord::ThumbnailType, When::kAlways},
    {"%LocalDetails:", &DocInfoRecord::LocalDetails, When::kAlways},
    {"%GlobalDetails:", &DocInfoRecord::GlobalDetails, When::kAlways},
    {"%SPaneAlignment:", &DocInfoRecord::SPaneAlignment, When::kAlways},
    {"%SPaneDirection:", &DocInfoRecord::SPaneDirection, When::kAlways},
    {"%DocIconShown:", &DocInfoRecord::DocIconShown, When::kAlways},
    {"%DocSetupShown:", &DocInfoRecord::DocSetupShown, When::kAlways},
    {"%SelectedLayer:", &DocInfoRecord::SelectedLayer, When::kAlways},
};
constexpr NumberKey kZoomKey = {"%PageZoom:", &DocInfoRecord::PageZoom, When::kAlways};
constexpr IntKey kIntKeysAfterZoom[] = {
    {"%ShowPreview:", &DocInfoRecord::ShowPreview, When::kAlways},
    {"%ShowAntialias:", &DocInfoRecord::ShowAntialias, When::kAlways},
    {"%ShowOverprint:", &DocInfoRecord::ShowOverprint, When::kAlways},
    {"%GridVisible:", &DocInfoRecord::GridVisible, When::kAlways},
    {"%NodesVisible:", &DocInfoRecord::NodesVisible, When::kAlways},
    {"%SnapToGrid:", &DocInfoRecord::SnapToGrid, When::kAlways},
    {"%RulersVisible:", &DocInfoRecord::RulersVisible, When::kAlways},
    {"%TopRuler:", &DocInfoRecord::TopRuler, When::kAlways},
    {"%BottomRuler:", &DocInfoRecord::BottomRuler, When::kAlways},
    {"%LeftRuler:", &DocInfoRecord::LeftRuler, When::kAlways},
    {"%RightRuler:", &DocInfoRecord::RightRuler, When::kAlways},
    {"%OpenToView_Has:", &DocInfoRecord::OpenToView_Has, When::kAlways},
};
constexpr NumberKey kOpenToViewKeys[] = {
    {"%OpenToView_Left:", &DocInfoRecord::OpenToView_Left, When::kAlways},
    {"%OpenToView_Top:", &DocInfoRecord::OpenToView_Top, When::kAlways},
    {"%OpenToView_Width:", &DocInfoRecord::OpenToView_Width, When::kAboveZero},
    {"%OpenToView_Height:", &DocInfoRecord::OpenToView_Height, When::kAboveZero},
    {"%OpenToView_Window_Width:", &DocInfoRecord::OpenToView_Window_Width, When::kAlways},
    {"%OpenToView_Window_Height:", &DocInfoRecord::OpenToView_Window_Height, When::kAlways},
    {"%OpenToView_Window_Top:", &DocInfoRecord::OpenToView_Window_Top, When::kAlways},
    {"%OpenToView_Window_Left:", &DocInfoRecord::OpenToView_Window_Left, When::kAlways},
    {"%OpenToView_GWindow_Width:", &DocInfoRecord::OpenToView_GWindow_Width, When::kAlways},
    {"%OpenToView_GWindow_Height:", &DocInfoRecord::OpenToView_GWindow_Height, When::kAlways},
    {"%OpenToView_GWindow_Top:", &DocInfoRecord::OpenToView_GWindow_Top, When::kAlways},
    {"%OpenToView_GWindow_Left:", &DocInfoRecord::OpenToView_GWindow_Left, When::kAlways},
    {"%OpenToView_LayersWidth:", &DocInfoRecord::OpenToView_LayersWidth, When::kAlways},
    {"%OpenToView_SwatchesHeight:", &DocInfoRecord::OpenToView_SwatchesHeight, When::kAlways},
};
constexpr IntKey kTwoWindowsKey = {"%TwoWindowsOn:", &DocInfoRecord::TwoWindowsOn, When::kAlways};

bool ShouldWrite(double value, When when) {
  switch (when) {
    case When::kNotZero:
      return value != 0;
    case When::kAboveZero:
      return value > 0;
    case When::kAlways:
      break;
  }
  return true;
}

template <class Key>
void WriteRecordKey(XFileReader* writer, const DocInfoRecord& info, const Key& key) {
  const double value = info.*key.field;
  if (ShouldWrite(value, key.when)) WriteNumberKey(writer, key.key, value);
}

void WriteViewKeys(XFileReader* writer, const DocInfoRecord& info) {
  for (const IntKey& key : kIntKeysBeforeZoom) WriteRecordKey(writer, info, key);
  WriteRecordKey(writer, info, kZoomKey);
  for (const IntKey& key : kIntKeysAfterZoom) WriteRecordKey(writer, info, key);
  for (const NumberKey& key : kOpenToViewKeys) WriteRecordKey(writer, info, key);
  WriteRecordKey(writer, info, kTwoWindowsKey);
}

// A view key of the token: its value is read into the record (read and
// dropped without one). False when the token is not a view key.
bool ReadViewKey(XFileReader* reader, const char* token, DocInfoRecord* info) {
  auto readInt = [&](const IntKey& key) {
    if (!Is(token, key.key)) return false;
    const int32_t value = reader->ReadInt(0);
    if (info != nullptr) info->*key.field = value;
    return true;
  };
  auto readNumber = [&](const NumberKey& key) {
    if (!Is(token, key.key)) return false;
    const double value = reader->ReadDouble(0);
    if (info != nullptr) info->*key.field = value;
    return true;
  };
  for (const IntKey& key : kIntKeysBeforeZoom)
    if (readInt(key)) return true;
  if (readNumber(kZoomKey)) return true;
  for (const IntKey& key : kIntKeysAfterZoom)
    if (readInt(key)) return true;
  for (const NumberKey& key : kOpenToViewKeys)
    if (readNumber(key)) return true;
  return readInt(kTwoWindowsKey);
}

// The UTF-16 units of a text as "%...UnicodeLength:" and "%...UnicodeString:"
// keys (the second with bare hexadecimal units).
void WriteLengthAndUnits(XFileReader* writer, const char* lengthKey, const char* unitsKey,
                         const xCFStringHandler* text) {
  if (text == nullptr || text->IsEmpty()) return;
  SizedBlock units = nullptr;
  text->GetUniCharBlock(&units);
  const int64_t count = GetBlockSize(units) / 2;
  try {
    if (count > 0) {
      WriteNumberKey(writer, lengthKey, static_cast<double>(count));
      writer->WriteText(unitsKey, kCR, 0);
      writer->WriteUnicodeHex(count, static_cast<const uint16_t*>(units), false);
    }
  } catch (...) {
    DisposeBlock(units);
    throw;
  }
  DisposeBlock(units);
}

// The bundle version without white space (one token, however it is spelt),
// cut to 255 bytes.
std::string VersionSavedText() {
  if (gApplication == nullptr) return std::string();
  const xCFStringHandler* version = gApplication->GetVersionString();
  if (version == nullptr || version->IsEmpty()) return std::string();
  const std::string utf8 = version->GetCFString().ToUTF8();
  std::string text;
  for (char c : utf8) {
    if (static_cast<int64_t>(text.size()) >= kMaxVersionBytes) break;
    if (!IsPSWhiteSpace(static_cast<unsigned char>(c))) text.push_back(c);
  }
  return text;
}

int HexDigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A "%DocThumbData:" value: hexadecimal byte pairs between "<" and ">", at
// most `expected` bytes. Memory grows with the digits actually present, so a
// damaged length claims nothing: the block holds the bytes read (null when
// none). White space between the digits is skipped; an odd last digit is the
// high half of its byte; any other character ends the value.
SizedBlock ReadThumbnailData(XFileReader* reader, int64_t expected) {
  int c;
  do {
    c = reader->ReadChar();
  } while (c >= 0 && IsPSWhiteSpace(c));
  if (c != '<') return nullptr;
  std::string bytes;
  int high = -1;
  for (;;) {
    c = reader->ReadChar();
    if (c < 0 || c == '>') break;
    if (IsPSWhiteSpace(c)) continue;
    const int digit = HexDigit(c);
    if (digit < 0) break;
    if (high < 0) {
      high = digit;
      continue;
    }
    bytes.push_back(static_cast<char>((high << 4) | digit));
    high = -1;
    if (static_cast<int64_t>(bytes.size()) >= expected) {
      // The rest of the value is not the thumbnail's.
      do {
        c = reader->ReadChar();
      } while (c >= 0 && c != '>');
      break;
    }
  }
  if (high >= 0 && static_cast<int64_t>(bytes.size()) < expected) bytes.push_back(static_cast<char>(high << 4));
  if (bytes.empty()) return nullptr;
  SizedBlock block = NewBlock(static_cast<int64_t>(bytes.size()));
  if (block != nullptr) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// The thumbnail keys, shared by both info blocks. *length is the pending
// "%DocThumbLenght:" value. False when the token is none of them.
bool ReadThumbnailKey(XFileReader* reader, const char* token, int64_t* length, SizedBlock* thumbnail,
                      int32_t* thumbnailType) {
  if (Is(token, "%DocThumbType:")) {
    const int32_t type = reader->ReadInt(0);
    if (thumbnailType != nullptr) *thumbnailType = type;
  } else if (Is(token, "%DocThumbLenght:")) {
    *length = reader->ReadLong();
  } else if (Is(token, "%DocThumbData:")) {
    // Without a length before it the value is met as tokens of its own and
    // skipped.
    if (*length <= 0) return true;
    SizedBlock data = ReadThumbnailData(reader, *length);
    if (thumbnail != nullptr) {
      DisposeBlock(*thumbnail);
      *thumbnail = data;
    } else {
      DisposeBlock(data);
    }
  } else {
    return false;
  }
  return true;
}

// The page set-up's text fields, made when missing.
xCFStringHandler* EnsureText(xCFStringHandler** field) {
  if (*field == nullptr) *field = new xCFStringHandler();
  return *field;
}

// Moves forward to the begin key; false at the end of the data.
bool FindBlock(XFileReader* reader, const char* beginKey) {
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    if (reader->ReadToken(token, 0) != 0) return false;
    if (Is(token, beginKey)) return true;
  }
}

}  // namespace

void WriteInfoBlock(XFileReader* writer, int32_t layerCount, const XDocSetup* setup, const DocInfoRecord* info,
                    const void* thumbnail, int64_t thumbnailLength, int32_t thumbnailType, double version) {
  if (writer == nullptr) return;
  writer->WriteText("%InfoBegin", kCR, 0);
  WriteNumberKey(writer, "%EFF:", version);
  if (layerCount > 0) WriteNumberKey(writer, "%Layers:", layerCount);
  if (setup != nullptr) {
    WriteLengthAndUnits(writer, "%PageSizeUnicodeLength:", "%PageSizeUnicodeString:", setup->itsFormatName);
    if (setup->itsPageColor != nullptr) {
      xColorObj reference;
      SetStandardColorDefault(&reference, kStandardPageColor);
      WriteColorKeys(writer, kPageColorPrefix, setup->itsPageColor, &reference, kSpotNameBothForms);
    }
    WriteNumberKey(writer, "%Width:", setup->itsWidth);
    WriteNumberKey(writer, "%Height:", setup->itsHeight);
    WriteNumberKey(writer, "%Orientation:", setup->itsOrientation);
    WriteNumberKey(writer, "%PreviewMargins:", setup->itsPreviewMargins);
    WriteNumberKey(writer, "%GridSize:", setup->itsGridSize);
    WriteNumberKey(writer, "%DefaultStrokeWeight:", setup->itsDefaultStrokeWeight);
  }
  if (info != nullptr) WriteViewKeys(writer, *info);
  writer->WriteText("%InfoEnd", kCR, kCR);

  writer->WriteText("%InfoExtraBegin", kCR, 0);
  const std::string versionSaved = VersionSavedText();
  if (!versionSaved.empty()) {
    writer->WriteText("%VersionSaved:", kCR, ' ');
    writer->WriteBytes(versionSaved.data(), static_cast<int64_t>(versionSaved.size()));
  }
  if (setup != nullptr) writer->WriteUnicodeKey("%DescriptionUnicode:", setup->itsDescription);
  if (thumbnail != nullptr && thumbnailLength > 0) {
    WriteNumberKey(writer, "%DocThumbType:", thumbnailType);
    WriteNumberKey(writer, "%DocThumbLenght:", static_cast<double>(thumbnailLength));
    writer->WriteText("%DocThumbData:", kCR, 0);
    writer->WriteHexBytes(thumbnail, thumbnailLength, true);
  }
  writer->WriteText("%InfoExtraEnd", kCR, kCR);
}

int32_t ReadInfoBlock(XFileReader* reader, double* version, int32_t* layerCount, int32_t* elementCount,
                      int32_t* setkaCount, int32_t* imageCount, XDocSetup* setup, DocInfoRecord* info,
                      SizedBlock* thumbnail, int32_t* thumbnailType) {
  if (reader == nullptr || !FindBlock(reader, "%InfoBegin")) return 0;
  // Set-up values read without a set-up to keep them go here.
  std::unique_ptr<XDocSetup> scratchSetup;
  if (setup == nullptr) scratchSetup = std::make_unique<XDocSetup>();
  XDocSetup* target = setup != nullptr ? setup : scratchSetup.get();
  xColorObj scratchColour;
  xColorObj* pageColour = target->itsPageColor != nullptr ? target->itsPageColor : &scratchColour;

  int32_t result = 0;
  int64_t pageSizeLength = 0;
  int64_t descriptionLength = 0;
  int64_t thumbnailLength = 0;
  char token[XFileReader::kTokenLimit + 1];
  auto storeInt = [&](int32_t* out) {
    const int32_t value = reader->ReadInt(0);
    if (out != nullptr) *out = value;
  };
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%InfoEnd")) {
    if (Is(token, "%EFF:")) {
      const double value = reader->ReadDouble(0);
      if (version != nullptr) *version = value;
    } else if (Is(token, "%Layers:")) {
      storeInt(layerCount);
    } else if (Is(token, "%Elements:")) {
      storeInt(elementCount);
    } else if (Is(token, "%Setkas:")) {
      storeInt(setkaCount);
    } else if (Is(token, "%Images:")) {
      storeInt(imageCount);
    } else if (Is(token, "%PageSize:")) {
      reader->ReadValueToString(EnsureText(&target->itsFormatName));
      result = 1;
    } else if (Is(token, "%PageSizeUnicode:")) {
      reader->ReadUnicodeValue(EnsureText(&target->itsFormatName), 0);
      result = 1;
    } else if (Is(token, "%PageSizeUnicodeLength:")) {
      pageSizeLength = reader->ReadLong();
      result = 1;
    } else if (Is(token, "%PageSizeUnicodeString:")) {
      reader->ReadUnicodeValue(EnsureText(&target->itsFormatName), pageSizeLength);
      result = 1;
    } else if (Is(token, "%DescriptionUnicodeLength:")) {
      descriptionLength = reader->ReadLong();
      result = 1;
    } else if (Is(token, "%DescriptionUnicodeString:")) {
      reader->ReadUnicodeValue(EnsureText(&target->itsDescription), descriptionLength);
      result = 1;
    } else if (Is(token, "%DescriptionUnicode:")) {
      reader->ReadUnicodeValue(EnsureText(&target->itsDescription), 0);
      result = 1;
    } else if (ReadColorKey(reader, kPageColorPrefix, token, pageColour)) {
      result = 1;
    } else if (Is(token, "%Width:")) {
      target->itsWidth = reader->ReadDouble(0);
      result = 1;
    } else if (Is(token, "%Height:")) {
      target->itsHeight = reader->ReadDouble(0);
      result = 1;
    } else if (Is(token, "%Orientation:")) {
      target->itsOrientation = reader->ReadInt(0);
      result = 1;
    } else if (Is(token, "%PreviewMargins:")) {
      target->itsPreviewMargins = reader->ReadDouble(0);
      result = 1;
    } else if (Is(token, "%GridSize:")) {
      target->itsGridSize = reader->ReadDouble(0);
      result = 1;
    } else if (Is(token, "%DefaultStrokeWeight:")) {
      target->itsDefaultStrokeWeight = reader->ReadDouble(0);
      result = 1;
    } else if (ReadViewKey(reader, token, info)) {
    } else {
      ReadThumbnailKey(reader, token, &thumbnailLength, thumbnail, thumbnailType);
    }
    // Any other token is skipped.
  }
  return result;
}

void ReadInfoExtraBlock(XFileReader* reader, XDocSetup* setup, SizedBlock* thumbnail, int32_t* thumbnailType) {
  if (reader == nullptr || !FindBlock(reader, "%InfoExtraBegin")) return;
  int64_t thumbnailLength = 0;
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%InfoExtraEnd")) {
    if (Is(token, "%DescriptionUnicode:")) {
      xCFStringHandler description;
      reader->ReadUnicodeValue(&description, 0);
      if (setup != nullptr) EnsureText(&setup->itsDescription)->Assign(&description);
    } else if (ReadThumbnailKey(reader, token, &thumbnailLength, thumbnail, thumbnailType)) {
    } else {
      reader->SkipUnicodeValue(token);  // other Unicode values whole; anything else token by token
    }
  }
}

ErrorCode ReadDocumentHeader(CDataFile* file, XDocSetup* setup, DocInfoRecord* info, SizedBlock* thumbnail,
                             int32_t* thumbnailType) {
  if (file == nullptr) return kNoError;
  const ErrorCode error = file->Open(1);
  if (error != kNoError) return error;
  XDocSetup readSetup;
  DocInfoRecord readInfo;
  InitDocInfoRecord(&readInfo);
  SizedBlock data = nullptr;
  int32_t type = 0;
  int32_t found = 0;
  XFileReader reader;
  try {
    reader.AttachFile(file);
    reader.StartRead(0, 0, -1);
    found = ReadInfoBlock(&reader, nullptr, nullptr, nullptr, nullptr, nullptr, &readSetup, &readInfo, &data, &type);
    if (found == 1) ReadInfoExtraBlock(&reader, &readSetup, &data, &type);
    reader.AttachFile(nullptr);
  } catch (...) {
    reader.AttachFile(nullptr);
    file->Close();
    DisposeBlock(data);
    throw;
  }
  file->Close();

  if (data != nullptr && type == kThumbnailCompressed) {
    SizedBlock inflated = DecompressBlock(data, true, 0, 0);
    DisposeBlock(data);
    data = inflated;
  }
  if (found == 1 && setup != nullptr) setup->CopyFrom(&readSetup);
  if (info != nullptr) *info = readInfo;
  if (thumbnail != nullptr) {
    DisposeBlock(*thumbnail);
    *thumbnail = data;
  } else {
    DisposeBlock(data);
  }
  if (thumbnailType != nullptr) *thumbnailType = type;
  return kNoError;
}
