// The setka block: the keys of the laws in the file's order, the writer, the
// key reader and the upgrade of old files.
#include "docfile/SetkaRecords.h"

#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "docfile/RecordBlocks.h"
#include "docfile/RecordKeys.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"

namespace {

using namespace recordkeys;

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

// A law's eight fields in their order within the law, each written when
// not 0.
enum LawField : int32_t { kConstant, kValue1, kValue2, kValue3, kValue4, kValue5, kType, kAuto, kFieldCount };
constexpr const char* kFieldTags[kFieldCount] = {"", "1", "2", "3", "4", "5", "T", "Auto"};
constexpr ValueKey<XSetkaLaw> kLawFields[kFieldCount] = {
    NumberKey<XSetkaLaw>(nullptr, &XSetkaLaw::Value, WriteRule::kNotZero),
    NumberKey<XSetkaLaw>(nullptr, &XSetkaLaw::Value1, WriteRule::kNotZero),
    NumberKey<XSetkaLaw>(nullptr, &XSetkaLaw::Value2, WriteRule::kNotZero),
    NumberKey<XSetkaLaw>(nullptr, &XSetkaLaw::Value3, WriteRule::kNotZero),
    NumberKey<XSetkaLaw>(nullptr, &XSetkaLaw::Value4, WriteRule::kNotZero),
    NumberKey<XSetkaLaw>(nullptr, &XSetkaLaw::Value5, WriteRule::kNotZero),
    IntKey<XSetkaLaw>(nullptr, &XSetkaLaw::T, WriteRule::kNotZero),
    IntKey<XSetkaLaw>(nullptr, &XSetkaLaw::Auto, WriteRule::kNotZero),
};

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

using R = SetkaTransferRecord;

enum SetkaAction : int16_t { kHost = 1, kNameText, kName8, kLaws };

// The record's keys in the order written, the laws at their place; the
// 8-bit name of older files is only read.
constexpr ValueKey<R> kSetkaKeys[] = {
    ActionKey<R>("%itsHost:", kHost),
    ActionKey<R>("%NameUnicode:", kNameText),
    ActionKey<R>("%Name:", kName8, WriteRule::kNever),
    IntKey("%Num:", &R::Num, WriteRule::kNotZero),
    PlaceKey<R>(kLaws),
    IntKey("%itsContur:", &R::itsContur, WriteRule::kNotZero),
    NumberKey("%timeBeg:", &R::timeBeg, WriteRule::kNotZero),
    NumberKey("%timeDelta:", &R::timeDelta, WriteRule::kNotZero),
};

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
  // (Every value key is written when not 0: no default record is needed.)
  WriteRecordKeys<R>(writer, kSetkaKeys, record, record, [&](const ValueKey<R>& k) {
    switch (k.action) {
      case kHost:
        WriteWholeKey(writer, k.key, static_cast<double>(record.itsHost.number));
        break;
      case kNameText:
        writer->WriteUnicodeKey(k.key, record.Name.get());  // nothing for an empty name
        break;
      case kLaws:
        for (const LawKey& law : LawKeys().keys) {
          const XSetkaLaw& values = SetkaRecordLaw(record, law.law);
          const ValueKey<XSetkaLaw>& field = kLawFields[law.field];
          if (WritesValue(field, values, values)) WriteValue(writer, law.key.c_str(), field, values);
        }
        break;
      default:
        break;
    }
  });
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
  if (IsToken(token, "%SetkaEnd")) return 0;
  static const KeyIndex<R> index(kSetkaKeys);
  if (const ValueKey<R>* k = index.Find(token)) {
    switch (k->action) {
      case 0:
        ReadValue(reader, *k, record);
        // More states than a setka can make: the file is damaged (a series of
        // them would grow until memory ran out).
        if (k->i == &R::Num && record->Num > kMaxSetkaSteps - 1) ThrowErrorCode(kMalformedDataError);
        break;
      case kHost:
        record->itsHost = ElementRecordLink{nullptr, static_cast<int64_t>(reader->ReadInt(0))};
        break;
      case kName8:
      case kNameText:
        if (record->Name == nullptr) record->Name = std::make_unique<xCFStringHandler>();
        if (k->action == kName8)
          reader->ReadValueToString(record->Name.get());
        else
          ReadUnicodeText(reader, record->Name.get());
        break;
      default:
        break;
    }
    return 1;
  }
  const auto& byKey = LawKeys().byKey;
  const auto found = byKey.find(std::string_view(token));
  if (found != byKey.end()) {
    XSetkaLaw& law = SetkaRecordLaw(*record, found->second->law);
    ReadValue(reader, kLawFields[found->second->field], &law);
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
  while (reader->ReadToken(token, 0) == 0 && !IsToken(token, "%SetkasEnd")) {
    if (!IsToken(token, "%Setka")) continue;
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
