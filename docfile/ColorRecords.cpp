#include "docfile/ColorRecords.h"

#include <cstring>
#include <memory>
#include <span>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "docfile/RecordKeys.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

using namespace recordkeys;
using G = xGradientObj;
using Stop = xGradientColorPoint;

void WriteEndKey(XFileReader* reader, const char* key) { reader->WriteText(key, kCR, kCR); }

// Reads one token; false at the end of the data.
bool NextToken(XFileReader* reader, char* token) { return reader->ReadToken(token, 0) == 0; }

enum GradientAction : int16_t { kName8 = 1, kNameText, kStop };

// A gradient's keys in the order written, each when it differs from a new
// gradient's: the common ones, then the geometry of the page-relative
// placement and that of the placement on the object (only the placement in
// use is written), the name; the stops and the 8-bit name of older files are
// only read here.
constexpr ValueKey<G> kGradientKeys[] = {
    IntKey("%GradientType:", &G::itsType),
    NumberKey("%GradientAngle:", &G::itsAngle),
    IntKey("%GradientPage_Yes:", &G::itsIsPageRelative),
    IntKey("%GradientHeightSameAsWidth:", &G::itsHeightSameAsWidth),
    NumberKey("%GradientPage_Width:", &G::itsPageWidth),
    NumberKey("%GradientPage_Height:", &G::itsPageHeight),
    NumberKey("%GradientPage_CenterX:", &G::itsPageCenterX),
    NumberKey("%GradientPage_CenterY:", &G::itsPageCenterY),
    NumberKey("%GradientObject_Width:", &G::itsObjectWidth),
    NumberKey("%GradientObject_Height:", &G::itsObjectHeight),
    ActionKey<G>("%GradientNameUnicode:", kNameText),
    ActionKey<G>("%GradientName:", kName8, WriteRule::kNever),
    ActionKey<G>("%GradientPoint", kStop, WriteRule::kNever),
};
constexpr std::span<const ValueKey<G>> kGradientAll(kGradientKeys);
constexpr std::span<const ValueKey<G>> kGradientCommon = kGradientAll.subspan(0, 4);
constexpr std::span<const ValueKey<G>> kGradientOnPage = kGradientAll.subspan(4, 4);
constexpr std::span<const ValueKey<G>> kGradientOnObject = kGradientAll.subspan(8, 2);
constexpr std::span<const ValueKey<G>> kGradientName = kGradientAll.subspan(10, 1);

const G& NewGradient() {
  static const G gradient;
  return gradient;
}

enum StopAction : int16_t { kStopColour = 1 };

// A stop's keys in the order written, each when it differs from a new
// stop's; its colour record follows.
constexpr ValueKey<Stop> kStopKeys[] = {
    NumberKey("%GradientPoint_Ramp:", &Stop::itsPosition),
    NumberKey("%GradientPoint_Mid:", &Stop::itsMidpoint),
    ActionKey<Stop>("%GradientColor", kStopColour, WriteRule::kNever),
};

const Stop& NewStop() {
  static const Stop stop;
  return stop;
}

}  // namespace

void WriteColorRecord(XFileReader* reader, const xColorObj* colour, bool gradientPoint) {
  if (reader == nullptr || colour == nullptr) return;
  WriteKey(reader, gradientPoint ? "%GradientColor" : "%Color");
  const xColorObj reference;  // the default colour
  WriteColorKeys(reader, kColorRecordPrefix, colour, &reference, kSpotNameBothForms);
  WriteKey(reader, "%ColorEnd");
}

void WriteGradientRecord(XFileReader* reader, const xGradientObj* gradient) {
  if (reader == nullptr || gradient == nullptr) return;
  WriteKey(reader, "%GradientBegin");
  WriteRecordKeys(reader, kGradientCommon, *gradient, NewGradient());
  WriteRecordKeys(reader, gradient->itsIsPageRelative != 0 ? kGradientOnPage : kGradientOnObject, *gradient,
                  NewGradient());
  WriteRecordKeys<G>(reader, kGradientName, *gradient, NewGradient(), [&](const ValueKey<G>& k) {
    reader->WriteUnicodeKey(k.key, gradient->itsName);  // nothing for an empty name
  });
  const int32_t count = gradient->GetStopCount();
  for (int32_t i = 1; i <= count; ++i) {
    const xGradientColorPoint* stop = gradient->GetStop(i);
    if (stop == nullptr) continue;
    WriteKey(reader, "%GradientPoint");
    WriteRecordKeys<Stop>(reader, kStopKeys, *stop, NewStop());
    WriteColorRecord(reader, stop, true);
    WriteEndKey(reader, "%GradientPointEnd");
  }
  WriteEndKey(reader, "%GradientEnd");
}

void WriteColorList(XFileReader* reader, const CPtrArray<xGradient_or_xColor>* list) {
  if (reader == nullptr || list == nullptr) return;
  WriteEndKey(reader, "%ColorsBegin");
  const int32_t count = list->GetCount();
  for (int32_t i = 1; i <= count; ++i) {
    const xGradient_or_xColor* entry = list->GetItem(i);
    if (entry == nullptr) continue;
    if (entry->itsColor != nullptr)
      WriteColorRecord(reader, entry->itsColor, false);
    else if (entry->itsGradient != nullptr)
      WriteGradientRecord(reader, entry->itsGradient);
  }
  WriteEndKey(reader, "%ColorsEnd");
}

bool ReadColorRecordLine(XFileReader* reader, xColorObj* colour) {
  char token[XFileReader::kTokenLimit + 1];
  if (reader == nullptr || !NextToken(reader, token) || IsToken(token, "%ColorEnd")) return false;
  ReadColorKey(reader, kColorRecordPrefix, token, colour);
  return true;
}

bool ReadGradientPoint(XFileReader* reader, xGradientColorPoint* stop) {
  char token[XFileReader::kTokenLimit + 1];
  if (reader == nullptr || !NextToken(reader, token) || IsToken(token, "%GradientPointEnd")) return false;
  static const KeyIndex<Stop> index(kStopKeys);
  const ValueKey<Stop>* k = index.Find(token);
  if (k == nullptr) return true;
  if (k->action == kStopColour) {
    while (ReadColorRecordLine(reader, stop)) {
    }
  } else if (stop != nullptr) {
    ReadValue(reader, *k, stop);
  } else {
    reader->ReadDouble(0);  // read and dropped
  }
  return true;
}

bool ReadGradientRecordLine(XFileReader* reader, xGradientObj* gradient) {
  char token[XFileReader::kTokenLimit + 1];
  if (reader == nullptr || !NextToken(reader, token) || IsToken(token, "%GradientEnd")) return false;
  static const KeyIndex<G> index(kGradientKeys);
  const ValueKey<G>* k = index.Find(token);
  if (k == nullptr) return true;
  // Names and stops are read whether or not there is a gradient to keep them.
  xGradientObj scratch;
  xGradientObj* target = gradient != nullptr ? gradient : &scratch;
  switch (k->action) {
    case 0:
      ReadValue(reader, *k, target);
      break;
    case kName8:
    case kNameText:
      if (target->itsName == nullptr) target->itsName = new xCFStringHandler();
      if (k->action == kName8)
        reader->ReadValueToString(target->itsName);
      else
        reader->ReadUnicodeValue(target->itsName, 0);
      break;
    case kStop: {
      auto stop = std::make_unique<xGradientColorPoint>();
      while (ReadGradientPoint(reader, stop.get())) {
      }
      if (target->itsStops == nullptr) target->itsStops = new CPtrArray<xGradientColorPoint>(10, true);
      target->itsStops->Append(stop.get());
      stop.release();  // the gradient's now
      break;
    }
    default:
      break;
  }
  return true;
}

namespace {

// Reads tokens up to the key: true there; false at the end of the data or at
// "%%EOF".
bool SearchRecord(XFileReader* reader, const char* key) {
  char token[XFileReader::kTokenLimit + 1];
  while (NextToken(reader, token)) {
    if (IsToken(token, key)) return true;
    if (IsToken(token, "%%EOF")) return false;
  }
  return false;
}

}  // namespace

int32_t ReadColorRecord(XFileReader* reader, xColorObj* colour, bool positioned) {
  if (reader == nullptr || colour == nullptr) return 0;
  colour->SetStandardColor(kPresetGrayBlack);
  if (!positioned && !SearchRecord(reader, "%Color")) return -1;
  while (ReadColorRecordLine(reader, colour)) {
  }
  return 0;
}

int32_t ReadGradientRecord(XFileReader* reader, xGradientObj* gradient, bool positioned) {
  if (reader == nullptr || gradient == nullptr) return 0;
  gradient->Clear();
  if (!positioned && !SearchRecord(reader, "%GradientBegin")) return -1;
  while (ReadGradientRecordLine(reader, gradient)) {
  }
  // The default ramp for a gradient that came without stops; what was read
  // of its type, placement and name stays.
  if (gradient->itsStops == nullptr) gradient->ResetStops(nullptr, true);
  return 0;
}

int32_t ReadColorList(XFileReader* reader, CPtrArray<xGradient_or_xColor>* list, bool gradientsWanted) {
  if (reader == nullptr) return kColorListMissing;
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    if (!NextToken(reader, token)) return kColorListMissing;
    if (IsToken(token, "%ColorsBegin")) break;
    // What only comes after the colour list: there is none. "%%EOF" ends the
    // search too, so that nothing behind a trailer is taken for a list.
    if (IsToken(token, "%EOF") || IsToken(token, "%%EOF") || IsToken(token, "%LayerBegin") ||
        IsToken(token, "%ElementsBegin") || IsToken(token, "%SetkasBegin"))
      return kColorListMissing;
  }

  int32_t result = kColorListEmpty;
  xColorObj colour;
  xGradientObj gradient;
  for (;;) {
    if (!NextToken(reader, token)) return kColorListMissing;
    if (IsToken(token, "%ColorsEnd")) return result;
    if (IsToken(token, "%Color")) {
      colour.SetStandardColor(kPresetGrayBlack);
      while (ReadColorRecordLine(reader, &colour)) {
      }
      if (list == nullptr) return kColorListWithRecords;
      auto entry = std::make_unique<xGradient_or_xColor>();
      entry->SetColor(&colour);
      list->Append(entry.get());
      entry.release();  // the list's now
      result = kColorListWithRecords;
    } else if (IsToken(token, "%GradientBegin")) {
      gradient.Clear();
      while (ReadGradientRecordLine(reader, &gradient)) {
      }
      if (gradientsWanted) {
        if (list == nullptr) return kColorListWithRecords;
        // As ReadGradientRecord: stops of the default ramp, the rest as read.
        if (gradient.itsStops == nullptr) gradient.ResetStops(nullptr, true);
        auto entry = std::make_unique<xGradient_or_xColor>();
        entry->SetGradient(&gradient);
        list->Append(entry.get());
        entry.release();  // the list's now
      }
      result = kColorListWithRecords;
    }
  }
}
