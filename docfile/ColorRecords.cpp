#include "docfile/ColorRecords.h"

#include <cstring>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

constexpr char kCR = 13;

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

// A value differs from the reset value unless it is equal (a NaN always
// differs).
bool Differs(double value, double reset) { return !(value == reset); }

void WriteKey(XFileReader* reader, const char* key) { reader->WriteText(key, kCR, 0); }
void WriteEndKey(XFileReader* reader, const char* key) { reader->WriteText(key, kCR, kCR); }

void WriteNumberKeyIfDiffers(XFileReader* reader, const char* key, double value, double reset) {
  if (!Differs(value, reset)) return;
  WriteKey(reader, key);
  reader->WriteNumber(' ', 0, 10, value);
}

// Reads one token; false at the end of the data.
bool NextToken(XFileReader* reader, char* token) { return reader->ReadToken(token, 0) == 0; }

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
  WriteNumberKeyIfDiffers(reader, "%GradientType:", gradient->itsType, 0);
  WriteNumberKeyIfDiffers(reader, "%GradientAngle:", gradient->itsAngle, 0);
  WriteNumberKeyIfDiffers(reader, "%GradientPage_Yes:", gradient->itsIsPageRelative, 0);
  WriteNumberKeyIfDiffers(reader, "%GradientHeightSameAsWidth:", gradient->itsHeightSameAsWidth, 0);
  // Only the geometry of the placement in use.
  if (gradient->itsIsPageRelative != 0) {
    WriteNumberKeyIfDiffers(reader, "%GradientPage_Width:", gradient->itsPageWidth, 100);
    WriteNumberKeyIfDiffers(reader, "%GradientPage_Height:", gradient->itsPageHeight, 100);
    WriteNumberKeyIfDiffers(reader, "%GradientPage_CenterX:", gradient->itsPageCenterX, 0);
    WriteNumberKeyIfDiffers(reader, "%GradientPage_CenterY:", gradient->itsPageCenterY, 0);
  } else {
    WriteNumberKeyIfDiffers(reader, "%GradientObject_Width:", gradient->itsObjectWidth, 1);
    WriteNumberKeyIfDiffers(reader, "%GradientObject_Height:", gradient->itsObjectHeight, 1);
  }
  reader->WriteUnicodeKey("%GradientNameUnicode:", gradient->itsName);  // nothing for an empty name
  const int32_t count = gradient->GetStopCount();
  for (int32_t i = 1; i <= count; ++i) {
    const xGradientColorPoint* stop = gradient->GetStop(i);
    if (stop == nullptr) continue;
    WriteKey(reader, "%GradientPoint");
    WriteNumberKeyIfDiffers(reader, "%GradientPoint_Ramp:", stop->itsPosition, 0);
    WriteNumberKeyIfDiffers(reader, "%GradientPoint_Mid:", stop->itsMidpoint, 0.5);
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
  if (reader == nullptr || !NextToken(reader, token) || Is(token, "%ColorEnd")) return false;
  ReadColorKey(reader, kColorRecordPrefix, token, colour);
  return true;
}

bool ReadGradientPoint(XFileReader* reader, xGradientColorPoint* stop) {
  char token[XFileReader::kTokenLimit + 1];
  if (reader == nullptr || !NextToken(reader, token) || Is(token, "%GradientPointEnd")) return false;
  if (Is(token, "%GradientColor")) {
    while (ReadColorRecordLine(reader, stop)) {
    }
  } else if (Is(token, "%GradientPoint_Ramp:")) {
    const double value = reader->ReadDouble(0);
    if (stop != nullptr) stop->itsPosition = value;
  } else if (Is(token, "%GradientPoint_Mid:")) {
    const double value = reader->ReadDouble(0);
    if (stop != nullptr) stop->itsMidpoint = value;
  }
  return true;
}

bool ReadGradientRecordLine(XFileReader* reader, xGradientObj* gradient) {
  char token[XFileReader::kTokenLimit + 1];
  if (reader == nullptr || !NextToken(reader, token) || Is(token, "%GradientEnd")) return false;
  // Names and stops are read whether or not there is a gradient to keep them.
  xGradientObj scratch;
  xGradientObj* target = gradient != nullptr ? gradient : &scratch;
  if (Is(token, "%GradientName:") || Is(token, "%GradientNameUnicode:")) {
    if (target->itsName == nullptr) target->itsName = new xCFStringHandler();
    if (Is(token, "%GradientName:"))
      reader->ReadValueToString(target->itsName);
    else
      reader->ReadUnicodeValue(target->itsName, 0);
  } else if (Is(token, "%GradientPoint")) {
    auto* stop = new xGradientColorPoint();
    try {
      while (ReadGradientPoint(reader, stop)) {
      }
      if (target->itsStops == nullptr) target->itsStops = new CPtrArray<xGradientColorPoint>(10, true);
      target->itsStops->Append(stop);
    } catch (...) {
      delete stop;
      throw;
    }
  } else if (Is(token, "%GradientType:")) {
    target->itsType = reader->ReadInt(0);
  } else if (Is(token, "%GradientPage_Yes:")) {
    target->itsIsPageRelative = reader->ReadInt(0);
  } else if (Is(token, "%GradientHeightSameAsWidth:")) {
    target->itsHeightSameAsWidth = reader->ReadInt(0);
  } else if (Is(token, "%GradientAngle:")) {
    target->itsAngle = reader->ReadDouble(0);
  } else if (Is(token, "%GradientObject_Width:")) {
    target->itsObjectWidth = reader->ReadDouble(0);
  } else if (Is(token, "%GradientObject_Height:")) {
    target->itsObjectHeight = reader->ReadDouble(0);
  } else if (Is(token, "%GradientPage_Width:")) {
    target->itsPageWidth = reader->ReadDouble(0);
  } else if (Is(token, "%GradientPage_Height:")) {
    target->itsPageHeight = reader->ReadDouble(0);
  } else if (Is(token, "%GradientPage_CenterX:")) {
    target->itsPageCenterX = reader->ReadDouble(0);
  } else if (Is(token, "%GradientPage_CenterY:")) {
    target->itsPageCenterY = reader->ReadDouble(0);
  }
  return true;
}

namespace {

// Reads tokens up to the key: true there; false at the end of the data or at
// "%%EOF".
bool SearchRecord(XFileReader* reader, const char* key) {
  char token[XFileReader::kTokenLimit + 1];
  while (NextToken(reader, token)) {
    if (Is(token, key)) return true;
    if (Is(token, "%%EOF")) return false;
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
    if (Is(token, "%ColorsBegin")) break;
    // What only comes after the colour list: there is none. "%%EOF" ends the
    // search too, so that nothing behind a trailer is taken for a list.
    if (Is(token, "%EOF") || Is(token, "%%EOF") || Is(token, "%LayerBegin") || Is(token, "%ElementsBegin") ||
        Is(token, "%SetkasBegin"))
      return kColorListMissing;
  }

  int32_t result = kColorListEmpty;
  xColorObj colour;
  xGradientObj gradient;
  for (;;) {
    if (!NextToken(reader, token)) return kColorListMissing;
    if (Is(token, "%ColorsEnd")) return result;
    if (Is(token, "%Color")) {
      colour.SetStandardColor(kPresetGrayBlack);
      while (ReadColorRecordLine(reader, &colour)) {
      }
      if (list == nullptr) return kColorListWithRecords;
      auto* entry = new xGradient_or_xColor();
      entry->SetColor(&colour);
      list->Append(entry);
      result = kColorListWithRecords;
    } else if (Is(token, "%GradientBegin")) {
      gradient.Clear();
      while (ReadGradientRecordLine(reader, &gradient)) {
      }
      if (gradientsWanted) {
        if (list == nullptr) return kColorListWithRecords;
        // As ReadGradientRecord: stops of the default ramp, the rest as read.
        if (gradient.itsStops == nullptr) gradient.ResetStops(nullptr, true);
        auto* entry = new xGradient_or_xColor();
        entry->SetGradient(&gradient);
        list->Append(entry);
      }
      result = kColorListWithRecords;
    }
  }
}
