// The document-level blocks of the native file: "%InfoBegin" (format version,
// layer count, page set-up, window state) and "%InfoExtraBegin" (version
// saved, description, thumbnail), and the header reader built on them.
#include <cstring>
#include <memory>
#include <string>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "docfile/NativeFile.h"
#include "docfile/RecordKeys.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/StandardColors.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/MemBlock.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"

namespace {

using namespace recordkeys;

constexpr int64_t kMaxVersionBytes = 255;
constexpr const char* kPageColorPrefix = "%PageColor";
constexpr const char* kPageSizeUnitsKey = "%PageSizeUnicodeString:";

// The format version and the counts of the info block: the version always
// written, the layers when above 0; the record counts of a file without
// layer blocks are only read.
struct InfoCounts {
  double version = 0;
  int32_t layers = 0;
  int32_t elements = 0;
  int32_t setkas = 0;
  int32_t images = 0;
};
constexpr ValueKey<InfoCounts> kCountKeys[] = {
    NumberKey("%EFF:", &InfoCounts::version, WriteRule::kAlways),
    IntKey("%Layers:", &InfoCounts::layers, WriteRule::kAboveZero),
    IntKey("%Elements:", &InfoCounts::elements, WriteRule::kNever),
    IntKey("%Setkas:", &InfoCounts::setkas, WriteRule::kNever),
    IntKey("%Images:", &InfoCounts::images, WriteRule::kNever),
};

// The page set-up's keys in the order written: the format's name, the page
// colour and the values (always); the other forms of the texts are only
// read (the description is written in the extra block).
enum SetupAction : int16_t {
  kPageSize8 = 1,
  kPageSizeText,
  kPageSizeLength,
  kPageSizeUnits,
  kPageColour,
  kDescriptionLength,
  kDescriptionUnits,
  kDescriptionText,
};
constexpr ValueKey<XDocSetup> kSetupKeys[] = {
    ActionKey<XDocSetup>("%PageSizeUnicodeLength:", kPageSizeLength),
    ActionKey<XDocSetup>(kPageSizeUnitsKey, kPageSizeUnits, WriteRule::kNever),
    PlaceKey<XDocSetup>(kPageColour),
    NumberKey("%Width:", &XDocSetup::itsWidth, WriteRule::kAlways),
    NumberKey("%Height:", &XDocSetup::itsHeight, WriteRule::kAlways),
    IntKey("%Orientation:", &XDocSetup::itsOrientation, WriteRule::kAlways),
    NumberKey("%PreviewMargins:", &XDocSetup::itsPreviewMargins, WriteRule::kAlways),
    NumberKey("%GridSize:", &XDocSetup::itsGridSize, WriteRule::kAlways),
    NumberKey("%DefaultStrokeWeight:", &XDocSetup::itsDefaultStrokeWeight, WriteRule::kAlways),
    ActionKey<XDocSetup>("%PageSize:", kPageSize8, WriteRule::kNever),
    ActionKey<XDocSetup>("%PageSizeUnicode:", kPageSizeText, WriteRule::kNever),
    ActionKey<XDocSetup>("%DescriptionUnicodeLength:", kDescriptionLength, WriteRule::kNever),
    ActionKey<XDocSetup>("%DescriptionUnicodeString:", kDescriptionUnits, WriteRule::kNever),
    ActionKey<XDocSetup>("%DescriptionUnicode:", kDescriptionText, WriteRule::kNever),
};

// The window-state keys of the info block, in the order written.
using V = DocInfoRecord;
constexpr ValueKey<V> kViewKeys[] = {
    IntKey("%LayersShown:", &V::LayersShown, WriteRule::kAlways),
    IntKey("%SwatchListView:", &V::SwatchListView, WriteRule::kAlways),
    IntKey("%SwatchListIsCollapsed:", &V::SwatchListIsCollapsed, WriteRule::kNotZero),
    IntKey("%SwatchLastListHeight:", &V::SwatchLastListHeight, WriteRule::kAboveZero),
    IntKey("%ThumbnailType:", &V::ThumbnailType, WriteRule::kAlways),
    IntKey("%LocalDetails:", &V::LocalDetails, WriteRule::kAlways),
    IntKey("%GlobalDetails:", &V::GlobalDetails, WriteRule::kAlways),
    IntKey("%SPaneAlignment:", &V::SPaneAlignment, WriteRule::kAlways),
    IntKey("%SPaneDirection:", &V::SPaneDirection, WriteRule::kAlways),
    IntKey("%DocIconShown:", &V::DocIconShown, WriteRule::kAlways),
    IntKey("%DocSetupShown:", &V::DocSetupShown, WriteRule::kAlways),
    IntKey("%SelectedLayer:", &V::SelectedLayer, WriteRule::kAlways),
    NumberKey("%PageZoom:", &V::PageZoom, WriteRule::kAlways),
    IntKey("%ShowPreview:", &V::ShowPreview, WriteRule::kAlways),
    IntKey("%ShowAntialias:", &V::ShowAntialias, WriteRule::kAlways),
    IntKey("%ShowOverprint:", &V::ShowOverprint, WriteRule::kAlways),
    IntKey("%GridVisible:", &V::GridVisible, WriteRule::kAlways),
    IntKey("%NodesVisible:", &V::NodesVisible, WriteRule::kAlways),
    IntKey("%SnapToGrid:", &V::SnapToGrid, WriteRule::kAlways),
    IntKey("%RulersVisible:", &V::RulersVisible, WriteRule::kAlways),
    IntKey("%TopRuler:", &V::TopRuler, WriteRule::kAlways),
    IntKey("%BottomRuler:", &V::BottomRuler, WriteRule::kAlways),
    IntKey("%LeftRuler:", &V::LeftRuler, WriteRule::kAlways),
    IntKey("%RightRuler:", &V::RightRuler, WriteRule::kAlways),
    IntKey("%OpenToView_Has:", &V::OpenToView_Has, WriteRule::kAlways),
    NumberKey("%OpenToView_Left:", &V::OpenToView_Left, WriteRule::kAlways),
    NumberKey("%OpenToView_Top:", &V::OpenToView_Top, WriteRule::kAlways),
    NumberKey("%OpenToView_Width:", &V::OpenToView_Width, WriteRule::kAboveZero),
    NumberKey("%OpenToView_Height:", &V::OpenToView_Height, WriteRule::kAboveZero),
    NumberKey("%OpenToView_Window_Width:", &V::OpenToView_Window_Width, WriteRule::kAlways),
    NumberKey("%OpenToView_Window_Height:", &V::OpenToView_Window_Height, WriteRule::kAlways),
    NumberKey("%OpenToView_Window_Top:", &V::OpenToView_Window_Top, WriteRule::kAlways),
    NumberKey("%OpenToView_Window_Left:", &V::OpenToView_Window_Left, WriteRule::kAlways),
    NumberKey("%OpenToView_GWindow_Width:", &V::OpenToView_GWindow_Width, WriteRule::kAlways),
    NumberKey("%OpenToView_GWindow_Height:", &V::OpenToView_GWindow_Height, WriteRule::kAlways),
    NumberKey("%OpenToView_GWindow_Top:", &V::OpenToView_GWindow_Top, WriteRule::kAlways),
    NumberKey("%OpenToView_GWindow_Left:", &V::OpenToView_GWindow_Left, WriteRule::kAlways),
    NumberKey("%OpenToView_LayersWidth:", &V::OpenToView_LayersWidth, WriteRule::kAlways),
    NumberKey("%OpenToView_SwatchesHeight:", &V::OpenToView_SwatchesHeight, WriteRule::kAlways),
    IntKey("%TwoWindowsOn:", &V::TwoWindowsOn, WriteRule::kAlways),
};

// The thumbnail's keys, shared by both info blocks, in the order written
// (when there is a thumbnail): its type, its length and its data.
struct ThumbnailFields {
  int32_t type = 0;
  int64_t length = 0;
};
enum ThumbnailAction : int16_t { kThumbnailData = 1 };
constexpr ValueKey<ThumbnailFields> kThumbnailKeys[] = {
    IntKey("%DocThumbType:", &ThumbnailFields::type, WriteRule::kAlways),
    LongKey("%DocThumbLenght:", &ThumbnailFields::length, WriteRule::kAlways),
    ActionKey<ThumbnailFields>("%DocThumbData:", kThumbnailData),
};

// The UTF-16 units of a text as "%...UnicodeLength:" and "%...UnicodeString:"
// keys (the second with bare hexadecimal units).
void WriteLengthAndUnits(XFileReader* writer, const char* lengthKey, const char* unitsKey,
                         const xCFStringHandler* text) {
  if (text == nullptr || text->IsEmpty()) return;
  SizedBlock block = nullptr;
  text->GetUniCharBlock(&block);
  const BlockHolder units{block};
  const int64_t count = GetBlockSize(units.get()) / 2;
  if (count > 0) {
    WriteNumberKey(writer, lengthKey, static_cast<double>(count));
    writer->WriteText(unitsKey, kCR, 0);
    writer->WriteUnicodeHex(count, static_cast<const uint16_t*>(units.get()), false);
  }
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

// A thumbnail key of the token, read into the fields: the type is handed on
// to *thumbnailType, the data (read only after a length) to *thumbnail.
// False when the token is none of them.
bool ReadThumbnailKey(XFileReader* reader, const char* token, ThumbnailFields* fields, SizedBlock* thumbnail,
                      int32_t* thumbnailType) {
  static const KeyIndex<ThumbnailFields> index(kThumbnailKeys);
  const ValueKey<ThumbnailFields>* k = index.Find(token);
  if (k == nullptr) return false;
  if (k->action == 0) {
    ReadValue(reader, *k, fields);
    if (k->i == &ThumbnailFields::type && thumbnailType != nullptr) *thumbnailType = fields->type;
    return true;
  }
  // Without a length before it the value is met as tokens of its own and
  // skipped.
  if (fields->length <= 0) return true;
  SizedBlock data = ReadThumbnailData(reader, fields->length);
  if (thumbnail != nullptr) {
    DisposeBlock(*thumbnail);
    *thumbnail = data;
  } else {
    DisposeBlock(data);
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
    if (IsToken(token, beginKey)) return true;
  }
}

}  // namespace

void WriteInfoBlock(XFileReader* writer, int32_t layerCount, const XDocSetup* setup, const DocInfoRecord* info,
                    const void* thumbnail, int64_t thumbnailLength, int32_t thumbnailType, double version) {
  if (writer == nullptr) return;
  writer->WriteText("%InfoBegin", kCR, 0);
  InfoCounts counts;
  counts.version = version;
  counts.layers = layerCount;
  WriteRecordKeys<InfoCounts>(writer, kCountKeys, counts, counts);
  if (setup != nullptr) {
    WriteRecordKeys<XDocSetup>(writer, kSetupKeys, *setup, *setup, [&](const ValueKey<XDocSetup>& k) {
      if (k.action == kPageSizeLength) {
        WriteLengthAndUnits(writer, k.key, kPageSizeUnitsKey, setup->itsFormatName);
      } else if (k.action == kPageColour && setup->itsPageColor != nullptr) {
        xColorObj reference;
        SetStandardColorDefault(&reference, kStandardPageColor);
        WriteColorKeys(writer, kPageColorPrefix, setup->itsPageColor, &reference, kSpotNameBothForms);
      }
    });
  }
  if (info != nullptr) WriteRecordKeys<V>(writer, kViewKeys, *info, *info);
  writer->WriteText("%InfoEnd", kCR, kCR);

  writer->WriteText("%InfoExtraBegin", kCR, 0);
  const std::string versionSaved = VersionSavedText();
  if (!versionSaved.empty()) {
    writer->WriteText("%VersionSaved:", kCR, ' ');
    writer->WriteBytes(versionSaved.data(), static_cast<int64_t>(versionSaved.size()));
  }
  if (setup != nullptr) writer->WriteUnicodeKey("%DescriptionUnicode:", setup->itsDescription);
  if (thumbnail != nullptr && thumbnailLength > 0) {
    const ThumbnailFields fields{thumbnailType, thumbnailLength};
    WriteRecordKeys<ThumbnailFields>(writer, kThumbnailKeys, fields, fields,
                                     [&](const ValueKey<ThumbnailFields>& k) {
                                       writer->WriteText(k.key, kCR, 0);
                                       writer->WriteHexBytes(thumbnail, thumbnailLength, true);
                                     });
  }
  writer->WriteText("%InfoExtraEnd", kCR, kCR);
}

int32_t ReadInfoBlock(XFileReader* reader, double* version, int32_t* layerCount, int32_t* elementCount,
                      int32_t* setkaCount, int32_t* imageCount, XDocSetup* setup, DocInfoRecord* info,
                      SizedBlock* thumbnail, int32_t* thumbnailType) {
  if (reader == nullptr || !FindBlock(reader, "%InfoBegin")) return 0;
  // Set-up values read without a set-up to keep them go here, and the view
  // keys read without a record.
  std::unique_ptr<XDocSetup> scratchSetup;
  if (setup == nullptr) scratchSetup = std::make_unique<XDocSetup>();
  XDocSetup* target = setup != nullptr ? setup : scratchSetup.get();
  xColorObj scratchColour;
  xColorObj* pageColour = target->itsPageColor != nullptr ? target->itsPageColor : &scratchColour;
  DocInfoRecord scratchInfo{};
  DocInfoRecord* view = info != nullptr ? info : &scratchInfo;

  static const KeyIndex<InfoCounts> countIndex(kCountKeys);
  static const KeyIndex<XDocSetup> setupIndex(kSetupKeys);
  static const KeyIndex<V> viewIndex(kViewKeys);
  int32_t result = 0;
  InfoCounts counts;
  // (The counts' places in the order of kCountKeys.)
  int32_t* const countsOut[] = {nullptr, layerCount, elementCount, setkaCount, imageCount};
  int64_t pageSizeLength = 0;
  int64_t descriptionLength = 0;
  ThumbnailFields thumbnailFields;
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && !IsToken(token, "%InfoEnd")) {
    if (const ValueKey<InfoCounts>* k = countIndex.Find(token)) {
      ReadValue(reader, *k, &counts);
      if (k->d != nullptr) {
        if (version != nullptr) *version = counts.version;
      } else if (int32_t* out = countsOut[k - kCountKeys]) {
        *out = counts.*k->i;
      }
    } else if (const ValueKey<XDocSetup>* k = setupIndex.Find(token)) {
      switch (k->action) {
        case 0:
          ReadValue(reader, *k, target);
          break;
        case kPageSize8:
          reader->ReadValueToString(EnsureText(&target->itsFormatName));
          break;
        case kPageSizeText:
          reader->ReadUnicodeValue(EnsureText(&target->itsFormatName), 0);
          break;
        case kPageSizeLength:
          pageSizeLength = reader->ReadLong();
          break;
        case kPageSizeUnits:
          reader->ReadUnicodeValue(EnsureText(&target->itsFormatName), pageSizeLength);
          break;
        case kDescriptionLength:
          descriptionLength = reader->ReadLong();
          break;
        case kDescriptionUnits:
          reader->ReadUnicodeValue(EnsureText(&target->itsDescription), descriptionLength);
          break;
        case kDescriptionText:
          reader->ReadUnicodeValue(EnsureText(&target->itsDescription), 0);
          break;
        default:
          break;
      }
      result = 1;
    } else if (ReadColorKey(reader, kPageColorPrefix, token, pageColour)) {
      result = 1;
    } else if (const ValueKey<V>* k = viewIndex.Find(token)) {
      ReadValue(reader, *k, view);
    } else {
      ReadThumbnailKey(reader, token, &thumbnailFields, thumbnail, thumbnailType);
    }
    // Any other token is skipped.
  }
  return result;
}

void ReadInfoExtraBlock(XFileReader* reader, XDocSetup* setup, SizedBlock* thumbnail, int32_t* thumbnailType) {
  if (reader == nullptr || !FindBlock(reader, "%InfoExtraBegin")) return;
  ThumbnailFields thumbnailFields;
  char token[XFileReader::kTokenLimit + 1];
  while (reader->ReadToken(token, 0) == 0 && !IsToken(token, "%InfoExtraEnd")) {
    if (IsToken(token, "%DescriptionUnicode:")) {
      xCFStringHandler description;
      reader->ReadUnicodeValue(&description, 0);
      if (setup != nullptr) EnsureText(&setup->itsDescription)->Assign(&description);
    } else if (ReadThumbnailKey(reader, token, &thumbnailFields, thumbnail, thumbnailType)) {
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
