// The setka block: the keys of the laws in the file's order, the writer, the
// key reader and the upgrade of old files.
#include "docfile/SetkaRecords.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "docfile/RecordBlocks.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"

namespace {

constexpr char kCR = 13;

// The laws in the order their keys stand in a written record: the real
// skews after the base offsets, the shifts before the scales, the pen's law
// after the line-width laws, the line spacing before its em form.
constexpr std::array<int32_t, kSetkaLawCount - 1> kFileOrder = {
    kSetkaLawWidth,        kSetkaLawHeight,         kSetkaLawRotationGrad,    kSetkaLawCenterX,
    kSetkaLawCenterY,      kSetkaLawStartX,         kSetkaLawStartY,          kSetkaLawEndX,
    kSetkaLawEndY,         kSetkaLawOffsetBase1,    kSetkaLawOffsetBase2,     kSetkaLawRealSkewX,
    kSetkaLawRealSkewY,    kSetkaLawPhasaGrad,      kSetkaLawRatio,           kSetkaLawFreq,
    kSetkaLawPovorotGrad,  kSetkaLawSdvX,           kSetkaLawSdvY,            kSetkaLawSdvXEnd,
    kSetkaLawSdvYEnd,      kSetkaLawRastX,          kSetkaLawRastY,           kSetkaLawRealPovorotGrad,
    kSetkaLawRealSdvX,     kSetkaLawRealSdvY,       kSetkaLawRealRastX,       kSetkaLawRealRastY,
    kSetkaLawRBegin,       kSetkaLawREnd,           kSetkaLawRPower,          kSetkaLawSymFreq,
    kSetkaLawSymPhasaGrad, kSetkaLawSymFreq2,       kSetkaLawSymPhasaGrad2,   kSetkaLawSymFreq3,
    kSetkaLawSymPhasaGrad3, kSetkaLawFMpA,          kSetkaLawFMpF,            kSetkaLawFMpPhGrad,
    kSetkaLawLWpA,         kSetkaLawLWpF,           kSetkaLawLWpPhGrad,       kSetkaLawLWpABottom,
    kSetkaLawLWpFBottom,   kSetkaLawLWpPhGradBottom, kSetkaLawPenThick,       kSetkaLawStartT,
    kSetkaLawDeltaT,       kSetkaLawStartArc,       kSetkaLawDeltaArc,        kSetkaLawBrightness,
    kSetkaLawContrast,     kSetkaLawNumOffset,      kSetkaLawNumLineWidth,    kSetkaLawNumTolerance,
    kSetkaLawNumAngleGrad, kSetkaLawNumStartWidth,  kSetkaLawNumEndWidth,     kSetkaLawFontSize,
    kSetkaLawCharTrackingEm, kSetkaLawCharTracking, kSetkaLawCharRotation,    kSetkaLawFontLine,
    kSetkaLawFontLineEm,   kSetkaLawBaselineOffset, kSetkaLawTextRepeats,     kSetkaLawFontSizeScale,
    kSetkaLawLinesRotation, kSetkaLawLinesDistance,
};

// A law's eight fields in their order within the law.
enum LawField : int32_t { kConstant, kValue1, kValue2, kValue3, kValue4, kValue5, kType, kAuto, kFieldCount };
constexpr const char* kFieldTags[kFieldCount] = {"", "1", "2", "3", "4", "5", "T", "Auto"};

double XSetkaLaw::*NumberField(int32_t field) {
  static constexpr double XSetkaLaw::*kFields[6] = {&XSetkaLaw::Value,  &XSetkaLaw::Value1, &XSetkaLaw::Value2,
                                                    &XSetkaLaw::Value3, &XSetkaLaw::Value4, &XSetkaLaw::Value5};
  return kFields[field];
}

// Every law key with its law and field, made once.
struct LawKey {
  std::string key;
  int32_t law;
  int32_t field;
};

struct LawKeyTable {
  LawKeyTable() {
    for (int32_t law : kFileOrder) {
      for (int32_t field = 0; field < kFieldCount; ++field) {
        keys.push_back({SetkaLawFieldKey(law, kFieldTags[field]), law, field});
      }
    }
    for (const LawKey& k : keys) byKey.emplace(k.key, &k);
  }
  std::vector<LawKey> keys;  // in the file's order
  std::unordered_map<std::string_view, const LawKey*> byKey;
};

const LawKeyTable& LawKeys() {
  static const LawKeyTable table;
  return table;
}

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

void WriteKey(XFileReader* w, const char* key) { w->WriteText(key, kCR, 0); }

void WriteIntKey(XFileReader* w, const char* key, double value) {
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 0, value);
}

void WriteNumberKey(XFileReader* w, const char* key, double value) {
  WriteKey(w, key);
  w->WriteNumber(' ', 0, 10, value);
}

}  // namespace

std::string SetkaLawFieldKey(int32_t law, const char* tag) {
  const char* stem = GetSetkaLawKey(law);
  if (stem == nullptr || tag == nullptr) return std::string();
  std::string_view s(stem);
  std::string_view suffix;
  for (std::string_view candidate : {std::string_view("_Bottom"), std::string_view("_2"), std::string_view("_3")}) {
    if (s.size() > candidate.size() && s.substr(s.size() - candidate.size()) == candidate) {
      suffix = candidate;
      break;
    }
  }
  std::string key = "%";
  key += s.substr(0, s.size() - suffix.size());
  key += tag;
  key += suffix;
  key += ':';
  return key;
}

void WriteSetkaRecord(XFileReader* writer, const SetkaTransferRecord& record) {
  if (writer == nullptr) return;
  if (record.itsHost.element != nullptr && record.itsHost.number < 0) ThrowErrorCode(kParameterError);
  WriteKey(writer, "%Setka");
  WriteIntKey(writer, "%itsHost:", static_cast<double>(record.itsHost.number));
  writer->WriteUnicodeKey("%NameUnicode:", record.Name.get());  // nothing for an empty name
  if (record.Num != 0) WriteIntKey(writer, "%Num:", record.Num);
  for (const LawKey& k : LawKeys().keys) {
    const XSetkaLaw& law = SetkaRecordLaw(record, k.law);
    if (k.field == kType) {
      if (law.T != 0) WriteIntKey(writer, k.key.c_str(), law.T);
    } else if (k.field == kAuto) {
      if (law.Auto != 0) WriteIntKey(writer, k.key.c_str(), law.Auto);
    } else {
      const double value = law.*NumberField(k.field);
      if (value != 0) WriteNumberKey(writer, k.key.c_str(), value);
    }
  }
  if (record.itsContur != 0) WriteIntKey(writer, "%itsContur:", record.itsContur);
  if (record.timeBeg != 0) WriteNumberKey(writer, "%timeBeg:", record.timeBeg);
  if (record.timeDelta != 0) WriteNumberKey(writer, "%timeDelta:", record.timeDelta);
  writer->WriteText("%SetkaEnd", kCR, kCR);
}

void WriteSetkasBlock(XFileReader* writer, std::span<const SetkaTransferRecord> records) {
  if (writer == nullptr) return;
  writer->WriteText("%SetkasBegin", kCR, kCR);
  for (const SetkaTransferRecord& record : records) WriteSetkaRecord(writer, record);
  writer->WriteText("%SetkasEnd", kCR, kCR);
}

int32_t ReadSetkaKey(XFileReader* reader, SetkaTransferRecord* record) {
  if (reader == nullptr || record == nullptr) return 0;
  char token[XFileReader::kTokenLimit + 1];
  if (reader->ReadToken(token, 0) != 0) return 0;
  if (Is(token, "%SetkaEnd")) return 0;
  if (Is(token, "%itsHost:")) {
    record->itsHost = ElementRecordLink{nullptr, static_cast<int64_t>(reader->ReadInt(0))};
    return 1;
  }
  if (Is(token, "%Name:") || Is(token, "%NameUnicode:")) {
    if (record->Name == nullptr) record->Name = std::make_unique<xCFStringHandler>();
    if (Is(token, "%Name:")) {
      reader->ReadValueToString(record->Name.get());
    } else {
      ReadUnicodeText(reader, record->Name.get());
    }
    return 1;
  }
  if (Is(token, "%Num:")) {
    record->Num = reader->ReadInt(0);
    // More states than a setka can make: the file is damaged (a series of
    // them would grow until memory ran out).
    if (record->Num > kMaxSetkaSteps - 1) ThrowErrorCode(kMalformedDataError);
    return 1;
  }
  if (Is(token, "%itsContur:")) {
    record->itsContur = reader->ReadInt(0);
    return 1;
  }
  if (Is(token, "%timeBeg:")) {
    record->timeBeg = reader->ReadDouble(0);
    return 1;
  }
  if (Is(token, "%timeDelta:")) {
    record->timeDelta = reader->ReadDouble(0);
    return 1;
  }
  const auto& byKey = LawKeys().byKey;
  const auto found = byKey.find(std::string_view(token));
  if (found != byKey.end()) {
    XSetkaLaw& law = SetkaRecordLaw(*record, found->second->law);
    switch (found->second->field) {
      case kType:
        law.T = reader->ReadInt(0);
        break;
      case kAuto:
        law.Auto = reader->ReadInt(0);
        break;
      default:
        law.*NumberField(found->second->field) = reader->ReadDouble(0);
        break;
    }
  }
  // Any other token is skipped; the values of an unknown key follow as
  // tokens that match nothing.
  return 1;
}

void UpgradeSetkaRecord(SetkaTransferRecord* record, double version) {
  if (record == nullptr || version >= 4.3) return;
  XSetkaLaw& ratio = SetkaRecordLaw(*record, kSetkaLawRatio);
  switch (ratio.T) {
    case kSetkaLawConstant:
      ratio.Value *= 100;
      break;
    case kSetkaLawLinear:
    case kSetkaLawLinearAdded:
      ratio.Value2 *= 100;
      if (ratio.Value2 != 0) ratio.Value = ratio.Value1 / ratio.Value2;
      break;
    case kSetkaLawQuadratic:
    case kSetkaLawQuadraticFromBase:
      ratio.Value2 *= 100;
      ratio.Value3 *= 100;
      break;
    case kSetkaLawRoot:
    case kSetkaLawSine:
    case kSetkaLawRootFromBase:
    case kSetkaLawSineFromBase:
      ratio.Value3 *= 100;
      break;
    default:
      break;
  }
}

int32_t ReadSetkasBlock(XFileReader* reader, std::span<SetkaTransferRecord> records, double version) {
  if (!FindRecordBlockInLayer(reader, "%SetkasBegin")) return 0;
  char token[XFileReader::kTokenLimit + 1];
  int32_t held = 0;
  SetkaTransferRecord beyond;  // records past the span are read here and dropped
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%SetkasEnd")) {
    if (!Is(token, "%Setka")) continue;
    const bool inSpan = static_cast<size_t>(held) < records.size();
    SetkaTransferRecord* record = inSpan ? &records[static_cast<size_t>(held)] : &beyond;
    InitSetkaTransferRecord(record);
    while (ReadSetkaKey(reader, record) != 0) {
    }
    UpgradeSetkaRecord(record, version);
    if (held < INT32_MAX) ++held;
  }
  return held;
}
