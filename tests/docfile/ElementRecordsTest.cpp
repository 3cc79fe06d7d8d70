// Element records in the native text: the key table and its write rules,
// the reader with its look-ahead and older keys, the owned objects, the
// upgrades of older versions, the block's bounds and the sub-records.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "DocfileTestSupport.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ColorRecords.h"
#include "docfile/ElementRecords.h"
#include "element_kinds/BasePath.h"
#include "foundation/Errors.h"
#include "foundation/MemBlock.h"
#include "images/CorrectionSpline.h"

using docfile_test::MemoryText;

namespace {

constexpr double kPi = 3.14159265358979323846;
using F = ElementRecordFields;

std::string Written(const ElementTransferRecord& record) {
  MemoryText text;
  WriteElementRecord(&text.stream, record);
  return text.Written();
}

// The lines of a written record between "%Element" and "%ElementEnd".
std::vector<std::string> KeyLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\r', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line != "%Element" && line != "%ElementEnd") lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// The record read from a text of one record ("%Element" ... "%ElementEnd"),
// upgraded from the version.
ElementTransferRecord ReadOne(const std::string& text, double version = 5.5) {
  MemoryText in("\r%ElementsBegin\r" + text + "\r%ElementsEnd\r");
  std::vector<ElementTransferRecord> records(1);
  EXPECT_EQ(ReadElementsBlock(&in.stream, records, version), 1);
  return std::move(records[0]);
}

ElementTransferRecord Fresh() {
  ElementTransferRecord record;
  InitElementTransferRecord(&record);
  return record;
}

// The code of the error the call throws; 0 when it throws none.
template <class Call>
ErrorCode ThrownCode(Call call) {
  try {
    call();
  } catch (int32_t code) {
    return code;
  }
  return 0;
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Every value key of the table, written out here on its own: the key is the
// field's name.
enum class Kind { kInt, kNumber, kFlag };
struct TableKey {
  std::string key;
  Kind kind;
  int32_t F::*i = nullptr;
  double F::*d = nullptr;
  uint8_t F::*f = nullptr;
};
#define INT_KEY(name) TableKey{"%" #name ":", Kind::kInt, &F::name, nullptr, nullptr}
#define NUM_KEY(name) TableKey{"%" #name ":", Kind::kNumber, nullptr, &F::name, nullptr}
#define FLAG_KEY(name) TableKey{"%" #name ":", Kind::kFlag, nullptr, nullptr, &F::name}

const std::vector<TableKey>& TableKeys() {
  static const std::vector<TableKey> keys = {
      INT_KEY(IsClippingMask), INT_KEY(IsKeyObject), INT_KEY(TypeC), NUM_KEY(Width), NUM_KEY(originalWidth),
      INT_KEY(IsOriginalWidth), NUM_KEY(Height), NUM_KEY(originalHeight), INT_KEY(IsHeight),
      INT_KEY(IsOriginalHeight), NUM_KEY(CenterX), NUM_KEY(originalCenterX), INT_KEY(IsOriginalCenterX),
      NUM_KEY(CenterY), NUM_KEY(originalCenterY), INT_KEY(IsOriginalCenterY), NUM_KEY(RotationGrad),
      NUM_KEY(StartX), NUM_KEY(StartY), NUM_KEY(EndX), NUM_KEY(EndY), NUM_KEY(OffsetBase1),
      INT_KEY(OffsetBase1Type), NUM_KEY(OffsetBase2), INT_KEY(OffsetBase2Type), INT_KEY(IsOffsetBase2),
      NUM_KEY(RealSkewX), NUM_KEY(RealSkewY), INT_KEY(GlobCenterType), NUM_KEY(GlobCenterX), NUM_KEY(GlobCenterY),
      NUM_KEY(PhasaGrad), NUM_KEY(Freq), NUM_KEY(Ratio), NUM_KEY(PovorotGrad), NUM_KEY(RealPovorotGrad),
      NUM_KEY(RastX), NUM_KEY(RastY), NUM_KEY(SdvX), NUM_KEY(SdvY), NUM_KEY(SdvXEnd), NUM_KEY(SdvYEnd),
      INT_KEY(IsSdvXEnd), INT_KEY(IsSdvYEnd), NUM_KEY(RealSdvX), NUM_KEY(RealSdvY), NUM_KEY(RealRastX),
      NUM_KEY(RealRastY), NUM_KEY(RBegin), NUM_KEY(REnd), NUM_KEY(RPower), INT_KEY(RoundCorners_Has),
      INT_KEY(RoundCorners_AllSame), INT_KEY(RoundCorners_TR_Type), NUM_KEY(RoundCorners_TR_Width),
      NUM_KEY(RoundCorners_TR_Height), NUM_KEY(RoundCorners_TR_Comp), NUM_KEY(RoundCorners_TR_Angle),
      INT_KEY(RoundCorners_TL_Type), NUM_KEY(RoundCorners_TL_Width), NUM_KEY(RoundCorners_TL_Height),
      NUM_KEY(RoundCorners_TL_Comp), NUM_KEY(RoundCorners_TL_Angle), INT_KEY(RoundCorners_BL_Type),
      NUM_KEY(RoundCorners_BL_Width), NUM_KEY(RoundCorners_BL_Height), NUM_KEY(RoundCorners_BL_Comp),
      NUM_KEY(RoundCorners_BL_Angle), INT_KEY(RoundCorners_BR_Type), NUM_KEY(RoundCorners_BR_Width),
      NUM_KEY(RoundCorners_BR_Height), NUM_KEY(RoundCorners_BR_Comp), NUM_KEY(RoundCorners_BR_Angle),
      INT_KEY(SquareCorners_Linear), FLAG_KEY(IsSym), INT_KEY(SymType), NUM_KEY(SymFreq), NUM_KEY(SymPhasaGrad),
      FLAG_KEY(SymHas_2), INT_KEY(SymType_2), NUM_KEY(SymFreq_2), NUM_KEY(SymPhasaGrad_2), FLAG_KEY(SymHas_3),
      INT_KEY(SymType_3), NUM_KEY(SymFreq_3), NUM_KEY(SymPhasaGrad_3), INT_KEY(IsFM), NUM_KEY(FMpA),
      NUM_KEY(FMpF), NUM_KEY(FMpPhGrad), INT_KEY(FMpPhRelativeTo), FLAG_KEY(IsLW), NUM_KEY(LWpA), NUM_KEY(LWpF),
      NUM_KEY(LWpPhGrad), INT_KEY(LWType), INT_KEY(LWAllowNegativeStroke), FLAG_KEY(IsLW_Bottom),
      NUM_KEY(LWpA_Bottom), NUM_KEY(LWpF_Bottom), NUM_KEY(LWpPhGrad_Bottom), INT_KEY(LWType_Bottom),
      INT_KEY(LWAllowNegativeStroke_Bottom), INT_KEY(visible), INT_KEY(Expanded), INT_KEY(Closed),
      INT_KEY(Reversed), NUM_KEY(StartT), NUM_KEY(DeltaT), NUM_KEY(StartArc), NUM_KEY(DeltaArc),
      NUM_KEY(Brightness), NUM_KEY(Contrast), INT_KEY(AutoContrast), INT_KEY(Levels), INT_KEY(AutoLevels),
      NUM_KEY(SampleSize), INT_KEY(SampleType), NUM_KEY(Resolution), NUM_KEY(OriginalResolution),
      INT_KEY(ResolutionUseKeyObject), INT_KEY(BlendMode), NUM_KEY(TransparencyValue), INT_KEY(DoAutoFill),
      INT_KEY(AutoFillZeroLevel), INT_KEY(AutoFillInUpDirection), INT_KEY(AutoFillBothDirections),
      INT_KEY(AutoFillPathsBackToFront), INT_KEY(DoAntiAlias), INT_KEY(LineDefinedAs), FLAG_KEY(IsNumismatics),
      INT_KEY(NumType), NUM_KEY(NumOffset), NUM_KEY(NumLineWidth), NUM_KEY(NumTolerance), INT_KEY(NumAngleType),
      NUM_KEY(NumAngleGrad), INT_KEY(NumStartType), NUM_KEY(NumStartWidth), NUM_KEY(NumStartSize),
      INT_KEY(NumEndType), NUM_KEY(NumEndWidth), NUM_KEY(NumEndSize), NUM_KEY(NumIgnoreWidth),
      NUM_KEY(NumFlatWidth), NUM_KEY(NumSampleSize), INT_KEY(NumAllowNegativeStroke), INT_KEY(TilesActive),
      INT_KEY(HorizontalTiles), INT_KEY(VerticalTiles), INT_KEY(HorizontalTilesDirection),
      INT_KEY(VerticalTilesDirection), INT_KEY(TilesActionTile), INT_KEY(TilesActionClip),
      INT_KEY(TilesFrame3Cuts), NUM_KEY(TilesSetWidth), INT_KEY(TilesSetWidthType), NUM_KEY(TilesSetHeight),
      INT_KEY(TilesSetHeightType), INT_KEY(TilesCenterTypeX), INT_KEY(TilesCenterTypeY), INT_KEY(TilesRotateType),
      INT_KEY(GroupHasSameStroke_1), INT_KEY(GroupHasSameStrokeColor), INT_KEY(GroupHasSameFill_1),
      INT_KEY(GroupHasSameFillColor), INT_KEY(GroupHasSameStroke), INT_KEY(GroupJoinOpenPathsDo),
      INT_KEY(GroupJoinOpenPathsType), INT_KEY(GroupJoinOpenPathsClose), NUM_KEY(TextFontSize),
      INT_KEY(TextCharTrackingUnitsType), NUM_KEY(TextCharTrackingEm), NUM_KEY(TextCharTracking),
      NUM_KEY(TextCharRotation), INT_KEY(TextHorAlignment), INT_KEY(TextLineSpacing_UnitsType),
      INT_KEY(TextLineSpacing_Option), NUM_KEY(TextLineSpacing), NUM_KEY(TextLineSpacingEm),
      INT_KEY(TextBaselineOffset_Type), NUM_KEY(TextBaselineOffset), INT_KEY(TextRepeats_Auto),
      NUM_KEY(TextRepeats), INT_KEY(TextFontSizeType), NUM_KEY(TextFontSizeScale), INT_KEY(TextFontRotationType),
      NUM_KEY(LinesRotation), INT_KEY(LinesRotation_Initial_Auto), NUM_KEY(LinesDistance), NUM_KEY(LinesDetails),
      INT_KEY(LinesGroupType), INT_KEY(LinesNum), INT_KEY(LinesSetsType), NUM_KEY(LinesRotation_NextSet),
      INT_KEY(LinesRotation_NextSet_Auto), INT_KEY(LinesRotation_NextSet_IncrementOrRange),
      NUM_KEY(LinesRotation_NextGroup), INT_KEY(LinesRotation_NextGroup_Auto), INT_KEY(UseImageTransparency),
      INT_KEY(DoCropStripe), INT_KEY(ScreenType), NUM_KEY(ScreenResolution), INT_KEY(ScreenIterations),
      NUM_KEY(ScreenParam1), NUM_KEY(ScreenParam2), NUM_KEY(ScreenParam3), NUM_KEY(ScreenParam4),
      NUM_KEY(ScreenParam5), NUM_KEY(ScreenParam6), INT_KEY(Screen_DitherType), INT_KEY(Screen_EDAlgorithm),
      INT_KEY(Screen_OrderedMatrix), NUM_KEY(Screen_Center_X), NUM_KEY(Screen_Center_Y),
      INT_KEY(Screen_Center_IsAbsolute), NUM_KEY(Screen_AngleGrad), INT_KEY(Screen_SpiralDirectionClockwise),
      INT_KEY(ScreenScan), INT_KEY(ScreenSpread), NUM_KEY(Screen_Threshold), NUM_KEY(Screen_CellSize),
      INT_KEY(Screen_CellAlign_Hor), INT_KEY(Screen_CellAlign_Vert), NUM_KEY(Screen_WhitePercent),
      INT_KEY(Screen_WhitePercent_DoRemove), NUM_KEY(Screen_BlackPercent), NUM_KEY(Screen_MinDotSize),
      INT_KEY(Screen_MinDotSize_SameAsCell), NUM_KEY(Screen_MaxDotSize), INT_KEY(Screen_MaxDotSize_SameAsCell),
      INT_KEY(GridType), NUM_KEY(Screen_RandomSeed), INT_KEY(Screen_RandomSeedType),
      INT_KEY(Screen_NumberOfDotsLimit), INT_KEY(Screen_NumberOfDotsLimit_DoSet), INT_KEY(CompensateDotSize),
      INT_KEY(Screen_InvertImage), NUM_KEY(Screen_DotGainCompensation),
  };
  return keys;
}

// The keys whose rule writes only one value other than the default.
const char* const kOnlyZeroKeys[] = {"%IsOriginalWidth:", "%IsHeight:", "%IsOriginalHeight:", "%IsOriginalCenterX:",
                                     "%IsOriginalCenterY:"};

TEST(ElementRecords, ADefaultRecordIsItsTwoLines) {
  EXPECT_EQ(Written(Fresh()), "\r%Element\r%ElementEnd\r");
  MemoryText block;
  std::vector<ElementTransferRecord> none;
  WriteElementsBlock(&block.stream, none);
  EXPECT_EQ(block.Written(), "\r%ElementsBegin\r\r%ElementsEnd\r");
}

// A fresh record with every key of the table set to a value of its own
// (the keys of their own rules to the one value they are written for).
ElementTransferRecord EveryKeySet() {
  ElementTransferRecord record = Fresh();
  int n = 0;
  for (const TableKey& k : TableKeys()) {
    ++n;
    switch (k.kind) {
      case Kind::kInt:
        record.*k.i = 100 + n;
        break;
      case Kind::kNumber:
        record.*k.d = 100.25 + n;
        break;
      case Kind::kFlag:
        record.*k.f = static_cast<uint8_t>(n % 200 + 2);
        break;
    }
  }
  for (const char* key : kOnlyZeroKeys) {
    for (const TableKey& k : TableKeys()) {
      if (k.key == key) record.*k.i = 0;
    }
  }
  return record;
}

TEST(ElementRecords, EveryKeyOfTheTableComesBackFieldForField) {
  ElementTransferRecord record = EveryKeySet();
  record.AutoContrast = 1;
  const std::string text = Written(record);
  for (const TableKey& k : TableKeys()) EXPECT_EQ(Occurrences(text, "\r" + k.key + " "), 1) << k.key;

  const ElementTransferRecord read = ReadOne(text);
  // What the reader derives: the symmetry phases in turns, the line-width
  // phases in radians.
  ElementRecordFields expected = record;
  expected.SymPhasaTurns = record.SymPhasaGrad / 360;
  expected.SymPhasaTurns_2 = record.SymPhasaGrad_2 / 360;
  expected.SymPhasaTurns_3 = record.SymPhasaGrad_3 / 360;
  expected.LWpPhRad = record.LWpPhGrad * (kPi / 180);
  expected.LWpPhRad_Bottom = record.LWpPhGrad_Bottom * (kPi / 180);
  EXPECT_TRUE(static_cast<const ElementRecordFields&>(read) == expected);
  for (const TableKey& k : TableKeys()) {
    switch (k.kind) {
      case Kind::kInt:
        EXPECT_EQ(read.*k.i, record.*k.i) << k.key;
        break;
      case Kind::kNumber:
        EXPECT_EQ(read.*k.d, record.*k.d) << k.key;
        break;
      case Kind::kFlag:
        EXPECT_EQ(read.*k.f, record.*k.f) << k.key;
        break;
    }
  }
  // Written again, the text is the same.
  EXPECT_EQ(Written(read), text);
}

TEST(ElementRecords, WriteRulesOfSingleKeys) {
  struct Case {
    const char* name;
    void (*set)(ElementTransferRecord*);
    const char* expected;  // the lines between "%Element" and "%ElementEnd"
  };
  const Case cases[] = {
      {"DeltaT 100 and DeltaArc 360 are defaults",
       [](ElementTransferRecord* r) {
         r->DeltaT = 100;
         r->DeltaArc = 360;
       },
       ""},
      {"Closed 0", [](ElementTransferRecord* r) { r->Closed = 0; }, "\r%Closed: 0"},
      {"Closed 1", [](ElementTransferRecord* r) { r->Closed = 1; }, "\r%Closed: 1"},
      {"AutoContrast 2 is not written", [](ElementTransferRecord* r) { r->AutoContrast = 2; }, ""},
      {"AutoContrast 1", [](ElementTransferRecord* r) { r->AutoContrast = 1; }, "\r%AutoContrast: 1"},
      {"IsOriginalWidth 5 is not written", [](ElementTransferRecord* r) { r->IsOriginalWidth = 5; }, ""},
      {"TextRepeats_Auto 0 writes both", [](ElementTransferRecord* r) { r->TextRepeats_Auto = 0; },
       "\r%TextRepeats_Auto: 0\r%TextRepeats: 1"},
      {"TextRepeats alone is not written", [](ElementTransferRecord* r) { r->TextRepeats = 3; }, ""},
      {"a number of ten decimals", [](ElementTransferRecord* r) { r->Width = 1.5; }, "\r%Width: 1.5"},
      {"a link to the first record", [](ElementTransferRecord* r) { r->itsAncestor.number = 0; },
       "\r%itsAncestor: 0"},
      {"an exception of the first record",
       [](ElementTransferRecord* r) { r->itsImageExceptions.push_back(ElementRecordLink{nullptr, 0}); },
       "\r%itsImageException: 0"},
      {"a reference",
       [](ElementTransferRecord* r) {
         r->itsImageReferences.push_back(ElementRecordImageReference{ElementRecordLink{nullptr, 2}, 7});
       },
       "\r%itsImageReference: 2 7"},
      {"a stroke colour equal to the default colour",
       [](ElementTransferRecord* r) {
         const xColorObj plain;
         r->itsPaintStyle->itsStrokePaint->SetColor(&plain);
       },
       ""},
      {"the pen's thickness", [](ElementTransferRecord* r) { r->itsPaintStyle->itsThickness = 1; },
       "\r%PenThick: 1"},
  };
  for (const Case& c : cases) {
    ElementTransferRecord record = Fresh();
    c.set(&record);
    EXPECT_EQ(Written(record), std::string("\r%Element") + c.expected + "\r%ElementEnd\r") << c.name;
  }
  // A NaN never equals its default: its key is written.
  ElementTransferRecord record = Fresh();
  record.Freq = std::nan("");
  EXPECT_EQ(Occurrences(Written(record), "\r%Freq: "), 1);
}

TEST(ElementRecords, EveryKeyWithAwkwardValuesIsWrittenExactlyWhenOffItsDefault) {
  // Each key of the table alone on a fresh record, over values near the
  // edges of the "differs from its default" test: negative zero equals 0
  // (its bytes do not), a NaN never equals anything, and tiny, huge and
  // full-precision numbers keep their text. The expected line is the key
  // and the text given here whenever the value is not == the default.
  struct NumberCase {
    double value;
    const char* text;  // null: only that the key is written once
  };
  const NumberCase numbers[] = {
      {-0.0, "0"},
      {0.0, "0"},
      {1e-10, "0.0000000001"},
      {-1e-10, "-0.0000000001"},
      {4e-11, "0"},
      {1e15, "1000000000000000"},
      {-123456789.5, "-123456789.5"},
      {0.1234567891, "0.1234567891"},
      {100, "100"},
      {90, "90"},
      {std::nan(""), nullptr},
  };
  const int32_t ints[] = {0, 1, -1, 2, 1000, 2147483647, -2147483647 - 1};
  const uint8_t flags[] = {0, 1, 255};
  const ElementTransferRecord defaults = Fresh();
  auto expectLine = [](const ElementTransferRecord& record, const std::string& line, const std::string& what) {
    EXPECT_EQ(Written(record), "\r%Element" + line + "\r%ElementEnd\r") << what;
  };
  for (const TableKey& k : TableKeys()) {
    if (k.key == "%TextRepeats:") continue;  // written only with its pair
    bool onlyZero = false;
    for (const char* key : kOnlyZeroKeys) onlyZero = onlyZero || k.key == key;
    switch (k.kind) {
      case Kind::kNumber:
        for (const NumberCase& c : numbers) {
          ElementTransferRecord record = Fresh();
          record.*k.d = c.value;
          const std::string what = k.key + " " + std::to_string(c.value);
          if (c.text == nullptr) {
            EXPECT_EQ(Occurrences(Written(record), "\r" + k.key + " "), 1) << what;
          } else {
            expectLine(record, c.value == defaults.*k.d ? "" : "\r" + k.key + " " + c.text, what);
          }
        }
        break;
      case Kind::kInt:
        for (const int32_t v : ints) {
          ElementTransferRecord record = Fresh();
          record.*k.i = v;
          bool written = v != defaults.*k.i;
          if (onlyZero) written = v == 0;
          if (k.key == "%AutoContrast:") written = v == 1;
          std::string line = written ? "\r" + k.key + " " + std::to_string(v) : "";
          if (written && k.key == "%TextRepeats_Auto:") line += "\r%TextRepeats: 1";
          expectLine(record, line, k.key + " " + std::to_string(v));
        }
        break;
      case Kind::kFlag:
        for (const uint8_t v : flags) {
          ElementTransferRecord record = Fresh();
          record.*k.f = v;
          expectLine(record, v != defaults.*k.f ? "\r" + k.key + " " + std::to_string(v) : "",
                     k.key + " " + std::to_string(v));
        }
        break;
    }
  }
}

TEST(ElementRecords, ARecordMadeOverStaleBytesWritesItsTwoLines) {
  // A record made in memory that held other bytes (a reused record's room)
  // and then initialised writes as a fresh one: only the fields count.
  alignas(ElementTransferRecord) unsigned char room[sizeof(ElementTransferRecord)];
  std::memset(room, 0xA5, sizeof room);
  auto* record = new (room) ElementTransferRecord();
  InitElementTransferRecord(record);
  EXPECT_EQ(Written(*record), "\r%Element\r%ElementEnd\r");
  record->Width = 2;
  EXPECT_EQ(Written(*record), "\r%Element\r%Width: 2\r%ElementEnd\r");
  record->~ElementTransferRecord();
}

// A record used again for the next element read keeps its pen's objects,
// but what it holds after initialising is a new record's pen, field by
// field: a thickness of 0.1 and black stroke and fill, no gradient, no
// names, whatever the last element's pen was.
TEST(ElementRecords, AReusedRecordsPenIsANewRecordsPen) {
  for (bool gradientStroke : {false, true}) {
    ElementTransferRecord record = Fresh();
    xPaintStyleObject& used = *record.itsPaintStyle;
    used.itsFlatness = 2, used.itsFlag = 5, used.itsLineJoin = 2, used.itsLineCap = 1, used.itsMiterLimit = 7;
    used.itsOverprintStroke = 0, used.itsOverprintFill = 0, used.itsFillRule = 0;
    used.itsPaintType = kPaintFillAndStroke, used.itsThickness = 3;
    xColorObj spot;
    spot.SetStandardColor(kPresetCMYKBlack);
    spot.itsIsSpot = 1, spot.itsTint = 0.4, spot.itsComponents[0] = 0.25;
    spot.SetSpotNameC("Spot 1");
    spot.SetSwatchNameC("Swatch 1");
    used.itsFillPaint->SetColor(&spot);
    if (gradientStroke) {
      xGradientObj gradient;
      used.itsStrokePaint->SetGradient(&gradient);
    } else {
      used.itsStrokePaint->SetColor(&spot);
    }
    record.Width = 4;
    InitElementTransferRecord(&record);
    SCOPED_TRACE(gradientStroke);
    EXPECT_EQ(Written(record), "\r%Element\r%ElementEnd\r");
    const xPaintStyleObject& pen = *record.itsPaintStyle;
    xPaintStyleObject fresh;  // the plain definition
    fresh.itsThickness = 0.1;
    EXPECT_EQ(pen.itsFlatness, fresh.itsFlatness);
    EXPECT_EQ(pen.itsFlag, fresh.itsFlag);
    EXPECT_EQ(pen.itsLineJoin, fresh.itsLineJoin);
    EXPECT_EQ(pen.itsLineCap, fresh.itsLineCap);
    EXPECT_EQ(pen.itsMiterLimit, fresh.itsMiterLimit);
    EXPECT_EQ(pen.itsOverprintStroke, fresh.itsOverprintStroke);
    EXPECT_EQ(pen.itsOverprintFill, fresh.itsOverprintFill);
    EXPECT_EQ(pen.itsFillRule, fresh.itsFillRule);
    EXPECT_EQ(pen.itsPaintType, fresh.itsPaintType);
    EXPECT_EQ(pen.itsThickness, 0.1);
    for (const xGradient_or_xColor* paint : {pen.itsStrokePaint, pen.itsFillPaint}) {
      ASSERT_NE(paint, nullptr);
      EXPECT_EQ(paint->itsGradient, nullptr);
      ASSERT_NE(paint->itsColor, nullptr);
      EXPECT_TRUE(paint->itsColor->IsEqual(fresh.itsStrokePaint->itsColor, true));
      EXPECT_EQ(paint->itsColor->itsSpotName, nullptr);
      EXPECT_EQ(paint->itsColor->itsSwatchName, nullptr);
    }
  }
}

TEST(ElementRecords, ALinkStillNamingAnElementIsNotWritten) {
  ElementTransferRecord record = Fresh();
  XElement* element = reinterpret_cast<XElement*>(&record);  // never used but as a name
  record.itsDirective = ElementRecordLink{element, -1};
  MemoryText text;
  EXPECT_EQ(ThrownCode([&] { WriteElementRecord(&text.stream, record); }), kParameterError);
}


// Three points of a closed path, each with values of its own.
XCustomBasePath* MakePath() {
  InstallCustomBasePathServices();
  auto* points = static_cast<XBasePathPoint*>(NewClearedBlock(3 * sizeof(XBasePathPoint)));
  for (int i = 0; i < 3; ++i) {
    XBasePathPoint& q = points[i];
    q.p = {10.5 * i, -2.25 * i};
    q.in = {10.5 * i - 1, -2.25 * i + 0.5};
    q.out = {10.5 * i + 1, -2.25 * i - 0.5};
    q.T = 0.5 * i;
    q.S = 7 + i;
    q.C = i % 2;
  }
  return new XCustomBasePath(points, 3, 1);
}

std::shared_ptr<XCorrectionSpline> MakeCurve(double middle) {
  auto curve = std::make_shared<XCorrectionSpline>();
  curve->InsertPoint(middle, 0.5);
  curve->CurveType = kCurvePolyline;
  return curve;
}

void MakeGradient(xGradientObj* gradient) {
  gradient->itsType = 1;
  gradient->itsAngle = 30;
  gradient->ResetStops(nullptr, true);
}

std::unique_ptr<xGradient_or_xColor> ColourPaint(PresetColor preset) {
  auto paint = std::make_unique<xGradient_or_xColor>();
  paint->SetStandardColor(preset);
  return paint;
}

std::unique_ptr<xGradient_or_xColor> GradientPaint() {
  auto paint = std::make_unique<xGradient_or_xColor>();
  xGradientObj gradient;
  MakeGradient(&gradient);
  paint->SetGradient(&gradient);
  return paint;
}

bool SamePaint(const xGradient_or_xColor* a, const xGradient_or_xColor* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->IsEqual(b, true);
}

TEST(ElementRecords, OwnedObjectsAndListsComeBack) {
  ElementTransferRecord record = Fresh();
  record.itsAncestor.number = 0;
  record.itsAncestor2.number = 1;
  record.itsDirective.number = 2;
  record.itsNextDrawn.number = 3;
  record.itsGroupParent.number = 4;
  record.itsImageExceptions = {ElementRecordLink{nullptr, 0}, ElementRecordLink{nullptr, 5}};
  record.itsImageReferences = {ElementRecordImageReference{ElementRecordLink{nullptr, 0}, 3},
                               ElementRecordImageReference{ElementRecordLink{nullptr, 6}, -2}};
  xPaintStyleObject& pen = *record.itsPaintStyle;
  pen.itsFlatness = 0.5;
  pen.itsFlag = 2;
  pen.itsLineJoin = 1;
  pen.itsLineCap = 2;
  pen.itsMiterLimit = 4;
  pen.itsOverprintStroke = 0;
  pen.itsOverprintFill = 0;
  pen.itsFillRule = 0;
  pen.itsPaintType = kPaintFillAndStroke;
  pen.itsThickness = 0.75;
  pen.itsStrokePaint->SetStandardColor(kPresetCMYKHalfBlack);
  xGradientObj gradient;
  MakeGradient(&gradient);
  pen.itsFillPaint->SetGradient(&gradient);
  record.itsBasePath.reset(MakePath());
  record.itsText = std::make_unique<xCFStringHandler>();
  record.itsText->SetCFString(host::UnicodeString::FromUTF8("Texte \xC3\xA0 lire"));
  record.itsFontName = std::make_unique<xCFStringHandler>();
  record.itsFontName->SetCFString(host::UnicodeString::FromUTF8("DejaVu Sans"));
  record.CorrectionSpline_Original = MakeCurve(0.25);
  record.CorrectionSpline_PostLevels = MakeCurve(0.75);
  record.Screen_CorrectionSpline = MakeCurve(0.6);
  RefractionFontStripeRecord stripe;
  stripe.StripeHeight = 2.5;
  stripe.StrokeType = 2;
  stripe.StrokePaint = ColourPaint(kPresetRGBBlack);
  stripe.StrokePaint_In = GradientPaint();
  stripe.Angle_In = 15;
  stripe.MaskObj = 3;
  record.itsStripes.push_back(std::move(stripe));
  record.itsStripes.emplace_back();  // a default stripe
  ScreenDotTypeRecord dot;
  dot.Position_End = 0.5;
  dot.Shape_Start = 3;
  dot.FillPaint_Start = ColourPaint(kPresetLabBlack);
  dot.FillPaint_End = GradientPaint();
  record.itsDotTypes.push_back(std::move(dot));
  record.itsDotTypes.emplace_back();

  const std::string text = Written(record);
  const ElementTransferRecord read = ReadOne(text);
  EXPECT_TRUE(static_cast<const ElementRecordFields&>(read) == static_cast<const ElementRecordFields&>(record));
  ASSERT_NE(read.itsPaintStyle, nullptr);
  const xPaintStyleObject& p = *read.itsPaintStyle;
  EXPECT_EQ(p.itsFlatness, 0.5);
  EXPECT_EQ(p.itsFlag, 2);
  EXPECT_EQ(p.itsLineJoin, 1);
  EXPECT_EQ(p.itsLineCap, 2);
  EXPECT_EQ(p.itsMiterLimit, 4);
  EXPECT_EQ(p.itsOverprintStroke, 0);
  EXPECT_EQ(p.itsOverprintFill, 0);
  EXPECT_EQ(p.itsFillRule, 0);
  EXPECT_EQ(p.itsPaintType, kPaintFillAndStroke);
  EXPECT_EQ(p.itsThickness, 0.75);
  EXPECT_TRUE(SamePaint(p.itsStrokePaint, pen.itsStrokePaint));
  EXPECT_TRUE(SamePaint(p.itsFillPaint, pen.itsFillPaint));
  ASSERT_NE(read.itsBasePath, nullptr);
  EXPECT_TRUE(read.itsBasePath->IsEqual(record.itsBasePath.get()));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(read.itsBasePath->itsPoints[i].T, record.itsBasePath->itsPoints[i].T);
    EXPECT_EQ(read.itsBasePath->itsPoints[i].S, record.itsBasePath->itsPoints[i].S);
  }
  ASSERT_NE(read.itsText, nullptr);
  EXPECT_EQ(read.itsText->GetCFString().ToUTF8(), "Texte \xC3\xA0 lire");
  ASSERT_NE(read.itsFontName, nullptr);
  EXPECT_EQ(read.itsFontName->GetCFString().ToUTF8(), "DejaVu Sans");
  for (auto [a, b] : {std::pair{read.CorrectionSpline_Original.get(), record.CorrectionSpline_Original.get()},
                      std::pair{read.CorrectionSpline_PostLevels.get(), record.CorrectionSpline_PostLevels.get()},
                      std::pair{read.Screen_CorrectionSpline.get(), record.Screen_CorrectionSpline.get()}}) {
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsDifferent(b));
  }
  ASSERT_EQ(read.itsStripes.size(), 2u);
  const RefractionFontStripeRecord& s = read.itsStripes[0];
  EXPECT_EQ(s.StripeHeight, 2.5);
  EXPECT_EQ(s.StrokeType, 2);
  EXPECT_EQ(s.Angle_In, 15);
  EXPECT_EQ(s.MaskObj, 3);
  EXPECT_TRUE(SamePaint(s.StrokePaint.get(), record.itsStripes[0].StrokePaint.get()));
  EXPECT_TRUE(SamePaint(s.StrokePaint_In.get(), record.itsStripes[0].StrokePaint_In.get()));
  EXPECT_EQ(read.itsStripes[1].StrokePaint, nullptr);
  EXPECT_EQ(read.itsStripes[1].StrokePerCentage, 50);
  ASSERT_EQ(read.itsDotTypes.size(), 2u);
  EXPECT_EQ(read.itsDotTypes[0].Position_End, 0.5);
  EXPECT_EQ(read.itsDotTypes[0].Shape_Start, 3);
  EXPECT_TRUE(SamePaint(read.itsDotTypes[0].FillPaint_Start.get(), record.itsDotTypes[0].FillPaint_Start.get()));
  EXPECT_TRUE(SamePaint(read.itsDotTypes[0].FillPaint_End.get(), record.itsDotTypes[0].FillPaint_End.get()));
  EXPECT_EQ(read.itsDotTypes[1].FillPaint_Start, nullptr);
  EXPECT_EQ(read.itsDotTypes[1].FillPaint_End, nullptr);
  EXPECT_EQ(Written(read), text);
}

TEST(ElementRecords, AColourRunLeavesTheNextKeyToBeRead) {
  // The last colour key directly followed by another key: the look-ahead
  // gives the key back.
  const ElementTransferRecord r = ReadOne(
      "\r%Element\r%StrokeColor_System: 3\r%StrokeColor_K: 0.5\r%Width: 12\r%FillColor_R: 0.25\r%Height: 4"
      "\r%ElementEnd");
  EXPECT_EQ(r.Width, 12);
  EXPECT_EQ(r.Height, 4);
  ASSERT_NE(r.itsPaintStyle->itsStrokePaint->itsColor, nullptr);
  EXPECT_EQ(r.itsPaintStyle->itsStrokePaint->itsColor->itsComponents[3], 0.5);
  EXPECT_EQ(r.itsPaintStyle->itsFillPaint->itsColor->itsComponents[0], 0.25);
  // A run that ends the data ends the record.
  const ElementTransferRecord end = ReadOne("\r%Element\r%FillColor_K: 0.5");
  EXPECT_EQ(end.itsPaintStyle->itsFillPaint->itsColor->itsComponents[3], 0.5);
  // A gradient record that never comes ends the record; the paint stays.
  MemoryText lost("\r%ElementsBegin\r%Element\r%Width: 1\r%StrokeGradient:\r%%EOF");
  std::vector<ElementTransferRecord> records(2);
  EXPECT_EQ(ReadElementsBlock(&lost.stream, records, 5.5), 1);
  EXPECT_EQ(records[0].Width, 1);
  EXPECT_NE(records[0].itsPaintStyle->itsStrokePaint->itsColor, nullptr);
  // No colour keys: the paint style's own black.
  const ElementTransferRecord plain = ReadOne("\r%Element\r%ElementEnd");
  const xColorObj black;
  EXPECT_TRUE(plain.itsPaintStyle->itsStrokePaint->itsColor->IsEqual(&black, true));
}

TEST(ElementRecords, OlderAndUnknownKeys) {
  const ElementTransferRecord r = ReadOne(
      "\r%Element\r%IsWidth: 0\r%PathPoints_Width: 7.5\r%PathPoints_Height: 8.5\r%GroupHasSameColor: 1"
      "\r%GroupHasSameImage: 1\r%PathPoints_HandlesFixed: 1\r%SomethingNew: 12 13\r%TextHorAlignment: 2.7"
      "\r%TilesLineAction: 1\r%Freq: 3\r%ElementEnd");
  EXPECT_EQ(r.IsOriginalWidth, 0);
  EXPECT_EQ(r.originalWidth, 7.5);
  EXPECT_EQ(r.originalHeight, 8.5);
  EXPECT_EQ(r.GroupHasSameStroke_1, 1);
  EXPECT_EQ(r.GroupHasSameStrokeColor, 1);
  EXPECT_EQ(r.GroupHasSameFill_1, 1);
  EXPECT_EQ(r.GroupHasSameFillColor, 1);
  EXPECT_EQ(r.GroupHasSameStroke, 0);
  EXPECT_EQ(r.TextHorAlignment, 2);
  EXPECT_EQ(r.TilesActionTile, 0);
  EXPECT_EQ(r.TilesActionClip, 1);
  EXPECT_EQ(r.Freq, 3);
  const ElementTransferRecord other = ReadOne("\r%Element\r%TilesLineAction: 0\r%ElementEnd");
  EXPECT_EQ(other.TilesActionTile, 1);
  EXPECT_EQ(other.TilesActionClip, 0);
}

// A NUL inside a key's token ends the key, as it ends a C string; a token
// that is a key whole is found without measuring it.
TEST(ElementRecords, AKeyTokenEndsAtANul) {
  const ElementTransferRecord r = ReadOne(std::string("\r%Element\r%Freq:") + '\0' + "tail 7\r%Ratio: 9\r%ElementEnd");
  EXPECT_EQ(r.Freq, 7);
  EXPECT_EQ(r.Ratio, 9);
  const ElementTransferRecord s = ReadOne(std::string("\r%Element\r%Fre") + '\0' + "q: 7\r%Ratio: 9\r%ElementEnd");
  EXPECT_EQ(s.Freq, Fresh().Freq);  // "%Fre" is no key: its value is skipped
  EXPECT_EQ(s.Ratio, 9);
}

// Keys and their numbers are read in one step where they lie whole in the
// reader's buffer, and by the reader's token and number reading where they
// cross its end. Each row's record is read whole in the buffer and sliding
// across the buffer's end a byte at a time: every reading gives the same
// record, and the field holds what the reader's own number reading makes of
// the text after the key.
TEST(ElementRecords, KeysAndNumbersReadInPlaceAreTheReadersOwn) {
  constexpr int64_t kBuffer = XFileReader::kBufferSize;
  enum class As { kInt, kNumber, kFlag, kIntAsNumber, kLink };
  struct Key {
    const char* key;
    As as;
  };
  const Key keys[] = {{"%TypeC:", As::kInt},  {"%Freq:", As::kNumber},           {"%SymPhasaGrad:", As::kNumber},
                      {"%IsSym:", As::kFlag}, {"%TextHorAlignment:", As::kIntAsNumber}, {"%itsAncestor:", As::kLink}};
  const std::string values[] = {"7", "0", "-0", "+5", "--3", "-+4", "+-4", "007", "42.", "1e5", "1E-3", "2e", "0x10",
                                "1,5", "-1,25", ".5", "-.5", "1.5.2", "5x", "x5", "12345678901234567890",
                                "1234567890123456789", "9007199254740992", "9007199254740993",
                                "0.1234567890123456789", "3000000000", "-3000000000", "2147483647.5",
                                "-2147483648.9", "9223372036854775808", "1e400", "nan", "inf", "%", "(7)", "[7]",
                                std::string("1\0" "2", 3), std::string("\0" "5", 2), "\t\n\f 8", "",
                                std::string(XFileReader::kTokenLimit, '1'), std::string(XFileReader::kTokenLimit + 1, '2')};

  // The record of the text with pad blanks before it, and the field's bits.
  struct Read {
    std::string written;
    uint64_t field = 0;
    double ratio = 0;
    double turns = 0;
    bool operator==(const Read&) const = default;
  };
  auto read = [&](const Key& k, const std::string& record, int64_t pad) {
    MemoryText in(std::string(static_cast<size_t>(pad), ' ') + "\r%ElementsBegin\r" + record);
    std::vector<ElementTransferRecord> records(1);
    EXPECT_EQ(ReadElementsBlock(&in.stream, records, 5.5), 1);
    const ElementTransferRecord& r = records[0];
    Read out{Written(r), 0, r.Ratio, r.SymPhasaTurns};
    switch (k.as) {
      case As::kInt:
        out.field = static_cast<uint32_t>(r.TypeC);
        break;
      case As::kNumber:
        out.field = std::bit_cast<uint64_t>(k.key[1] == 'F' ? r.Freq : r.SymPhasaGrad);
        break;
      case As::kFlag:
        out.field = r.IsSym;
        break;
      case As::kIntAsNumber:
        out.field = static_cast<uint32_t>(r.TextHorAlignment);
        break;
      case As::kLink:
        out.field = static_cast<uint64_t>(r.itsAncestor.number);
        break;
    }
    return out;
  };
  // What the reader's number reading gives for the text after the key.
  auto expected = [&](const Key& k, const std::string& after) -> uint64_t {
    MemoryText ref(after);
    switch (k.as) {
      case As::kNumber:
        return std::bit_cast<uint64_t>(ref.stream.ReadDouble(0));
      case As::kFlag:
        return static_cast<uint64_t>(ref.stream.ReadInt(0) & 0xFF);
      case As::kLink:
        return static_cast<uint64_t>(ref.stream.ReadLong());
      default:
        return static_cast<uint32_t>(ref.stream.ReadInt(0));
    }
  };

  for (const Key& k : keys) {
    for (const std::string& value : values) {
      // The record goes on after the value, or the data ends right after it.
      for (const bool ends : {false, true}) {
        const std::string after = value + (ends ? "" : "\r%Ratio: 9\r%ElementEnd\r%ElementsEnd\r");
        const std::string record = std::string("%Element\r%Ratio: 3\r") + k.key + " " + after;
        const Read whole = read(k, record, 0);
        EXPECT_EQ(whole.field, expected(k, after)) << k.key << " [" << value.substr(0, 40) << "] " << ends;
        if (k.as == As::kNumber && k.key[1] == 'S') {
          EXPECT_EQ(whole.turns, std::bit_cast<double>(whole.field) / 360) << value.substr(0, 40);
        }
        const int64_t start = static_cast<int64_t>(std::strlen("\r%ElementsBegin\r"));
        const int64_t length = static_cast<int64_t>(record.size());
        for (int64_t pad = kBuffer - start - length - 1; pad <= kBuffer - start + 1; ++pad) {
          // (Inside an over-long value the buffer's end falls alike at
          // every byte: only its ends are tried.)
          const int64_t cut = kBuffer - start - pad;  // the record's bytes in the first buffer
          if (cut > 64 && cut < length - 64) continue;
          if (!(read(k, record, pad) == whole)) {
            ADD_FAILURE() << k.key << " [" << value.substr(0, 40) << "] " << ends << " pad " << pad;
            break;
          }
        }
      }
    }
  }

  // Odd key texts: a NUL inside, near misses, a colour run; the record is
  // the same wherever the buffer ends.
  const std::string oddKeys[] = {std::string("%Freq:\0tail 7", 13), std::string("%Fre\0q: 7", 9), "%freq: 7",
                                 "Freq: 7", "%Freq 7", "%Freq:: 7", "%StrokeColorGray: 0.5", "%FillColorGray: 0.25",
                                 "%PenThick: 2.5", "%itsImageReference: 3 4", "%ElementEnd 7"};
  for (const std::string& key : oddKeys) {
    const std::string record = "%Element\r%Ratio: 3\r" + key + "\r%Freq: 9\r%ElementEnd\r%ElementsEnd\r";
    const Read whole = read(keys[1], record, 0);
    const int64_t start = static_cast<int64_t>(std::strlen("\r%ElementsBegin\r"));
    const int64_t length = static_cast<int64_t>(record.size());
    for (int64_t pad = kBuffer - start - length - 1; pad <= kBuffer - start + 1; ++pad) {
      if (!(read(keys[1], record, pad) == whole)) {
        ADD_FAILURE() << key << " pad " << pad;
        break;
      }
    }
  }
}

// A block of many records reads as each record's keys read one call of
// ReadElementKey at a time, wherever the reader's buffer ends fall: the runs
// of plain keys are broken by keys the reader reads itself (pen keys, colour
// runs, image links, an unknown key, numbers of other forms) and by the
// buffer's refills, and the reader is left just after the block either way.
TEST(ElementRecords, ABlockReadsAsItsKeysOneByOne) {
  constexpr int64_t kBuffer = XFileReader::kBufferSize;
  const std::string lines[] = {"%Freq: 7",        "%Ratio: 1.5",          "%RastX: -2.25",      "%TypeC: 3",
                               "%itsAncestor: 4", "%itsNextDrawn: 12",    "%IsSym: 1",          "%SymPhasaGrad: 45",
                               "%Freq: 1e2",      "%Ratio: 007",          "%RastY: .5",         "%Unknown: 5",
                               "%PenThick: 2.5",  "%StrokeColorGray: 0.5", "%FillColorGray: 0.25",
                               "%itsImageReference: 3 4", "%itsImageException: 2"};
  constexpr size_t kLines = sizeof lines / sizeof lines[0];
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::string body;
  int32_t records = 0;
  while (body.size() < 3 * static_cast<size_t>(kBuffer)) {
    body += "\r%Element";
    // Mostly plain keys, as a file's records hold them.
    const uint32_t keys = next() % 14;
    for (uint32_t i = 0; i < keys; ++i) body += "\r" + lines[next() % 4 == 0 ? next() % kLines : next() % 8];
    body += "\r%ElementEnd";
    ++records;
  }
  body += "\r%ElementsEnd\r%After\r";

  for (int pad = 0; pad < 200; ++pad) {
    const std::string text = std::string(static_cast<size_t>(pad), ' ') + "\r%ElementsBegin" + body;
    MemoryText block(text);
    std::vector<ElementTransferRecord> read;
    ASSERT_EQ(ReadElementsBlock(&block.stream, records, &read, 5.5), records) << "pad " << pad;

    MemoryText keys(text);
    char token[XFileReader::kTokenLimit + 1];
    int32_t k = 0;
    while (keys.stream.ReadToken(token, 0) == 0 && std::strcmp(token, "%ElementsEnd") != 0) {
      if (std::strcmp(token, "%Element") != 0) continue;
      ElementTransferRecord r;
      InitElementTransferRecord(&r);
      while (ReadElementKey(&keys.stream, &r) != 0) {
      }
      UpgradeElementRecord(&r, 5.5);
      ASSERT_LT(k, records) << "pad " << pad;
      ASSERT_EQ(Written(read[static_cast<size_t>(k)]), Written(r)) << "pad " << pad << " record " << k;
      ++k;
    }
    EXPECT_EQ(k, records);
    ASSERT_EQ(block.stream.ReadToken(token, 0), 0);
    EXPECT_STREQ(token, "%After") << "pad " << pad;
  }
}

// Records taken one at a time through one reused record are the records
// the array reader reads: owned lists and objects of one record never leak
// into the next.
TEST(ElementRecords, RecordsTakenOneAtATimeAreTheArraysRecords) {
  const std::string text =
      "\r%ElementsBegin"
      "\r%Element\r%TypeC: 1000\r%itsNextDrawn: 1\r%ElementEnd"
      "\r%Element\r%TypeC: 3\r%Freq: 5\r%itsImageException: 0\r%itsImageReference: 0 4\r%PenThick: 2\r%ElementEnd"
      "\r%Element\r%TypeC: 4\r%itsAncestor: 0\r%ElementEnd"
      "\r%Element\r%TypeC: 5\r%ElementEnd"
      "\r%ElementsEnd\r";
  MemoryText array(text);
  std::vector<ElementTransferRecord> records;
  int32_t surplus = -1;
  ASSERT_EQ(ReadElementsBlock(&array.stream, 3, &records, 5.5, &surplus), 3);
  EXPECT_EQ(surplus, 1);
  MemoryText each(text);
  std::vector<std::string> taken;
  std::vector<int32_t> positions;
  surplus = -1;
  EXPECT_EQ(ReadElementsBlockEach(&each.stream, 3, 5.5, &surplus,
                                  [&](int32_t index, const ElementTransferRecord& r) {
                                    positions.push_back(index);
                                    taken.push_back(Written(r));
                                  }),
            3);
  EXPECT_EQ(surplus, 1);
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 2}));
  ASSERT_EQ(taken.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(taken[i], Written(records[i])) << i;
  EXPECT_EQ(taken[2].find("%itsImage"), std::string::npos);
}

TEST(ElementRecords, UpgradesOfOlderVersions) {
  struct Case {
    const char* name;
    double version;
    const char* keys;
    void (*check)(const ElementTransferRecord&);
  };
  const Case cases[] = {
      {"4.2 circle: the global scale becomes the size", 4.2,
       "\r%TypeC: 102\r%RealRastX: 30\r%RealRastY: 20\r%RealSdvX: 5\r%RealSdvY: 6\r%RealPovorotGrad: 45"
       "\r%RBegin: 0.5\r%REnd: 2",
       [](const ElementTransferRecord& r) {
         EXPECT_EQ(r.Width, 60);
         EXPECT_EQ(r.Height, 40);
         EXPECT_EQ(r.CenterX, 5);
         EXPECT_EQ(r.CenterY, 6);
         EXPECT_EQ(r.RotationGrad, 45);
         EXPECT_EQ(r.RealRastX, 100);
         EXPECT_EQ(r.RealRastY, 100);
         EXPECT_EQ(r.RealSdvX, 0);
         EXPECT_EQ(r.RealPovorotGrad, 0);
         EXPECT_EQ(r.RBegin, 50);
         EXPECT_EQ(r.REnd, 200);
       }},
      {"4.2 line", 4.2, "\r%TypeC: 101\r%RealRastX: 30\r%RealSdvY: 6\r%LineDefinedAs: 2",
       [](const ElementTransferRecord& r) {
         EXPECT_EQ(r.Width, 30);
         EXPECT_EQ(r.StartY, 6);
         EXPECT_EQ(r.LineDefinedAs, 0);
         EXPECT_EQ(r.RealRastX, 100);
       }},
      {"4.2 square: a ratio of 1 is a square of the scale's diagonal", 4.2,
       "\r%TypeC: 903\r%Ratio: 1\r%RealRastX: 10\r%RealRastY: 10",
       [](const ElementTransferRecord& r) {
         EXPECT_NEAR(r.Width, 20 * std::sqrt(0.5), 1e-12);
         EXPECT_NEAR(r.Height, 20 * std::sqrt(0.5), 1e-12);
         EXPECT_EQ(r.Ratio, 0);
       }},
      {"4.2 wave ratio in hundredths", 4.2, "\r%TypeC: 1\r%Ratio: 0.5",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.Ratio, 50); }},
      {"4.3 keeps the circle", 4.3, "\r%TypeC: 102\r%RealRastX: 30",
       [](const ElementTransferRecord& r) {
         EXPECT_EQ(r.Width, 0);
         EXPECT_EQ(r.RealRastX, 30);
       }},
      {"5.0 phase moves back", 5.0, "\r%IsLW: 1\r%LWpPhGrad: 90",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.LWpPhGrad, 0); }},
      {"5.5 phase stays", 5.5, "\r%IsLW: 1\r%LWpPhGrad: 90",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.LWpPhGrad, 90); }},
      {"5.0 phase without modulation stays", 5.0, "\r%LWpPhGrad: 90",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.LWpPhGrad, 90); }},
      {"a cut has no modulation", 5.5, "\r%TypeC: 3001\r%IsLW: 1",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.IsLW, 0); }},
      {"a group has no modulation", 5.5, "\r%TypeC: 1100\r%IsLW: 1",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.IsLW, 0); }},
      {"4.8 free path moves by its original centre", 4.8,
       "\r%TypeC: 950\r%originalCenterX: 3\r%originalCenterY: -4\r%PathPoints: 1\r%in: [1 1 ]\r%p: [2 2 ]"
       "\r%out: [3 3 ]\r%T: 0\r%C: 1\r%PathPointsEnd",
       [](const ElementTransferRecord& r) {
         const XBasePathPoint& q = r.itsBasePath->itsPoints[0];
         EXPECT_EQ(q.in.x, 4);
         EXPECT_EQ(q.in.y, -3);
         EXPECT_EQ(q.p.x, 5);
         EXPECT_EQ(q.out.y, -1);
       }},
      {"4.9 free path stays", 4.9,
       "\r%TypeC: 950\r%originalCenterX: 3\r%PathPoints: 1\r%in: [1 1 ]\r%p: [2 2 ]\r%out: [3 3 ]\r%T: 0\r%C: 1"
       "\r%PathPointsEnd",
       [](const ElementTransferRecord& r) { EXPECT_EQ(r.itsBasePath->itsPoints[0].p.x, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(ReadOne(std::string("\r%Element") + c.keys + "\r%ElementEnd", c.version));
  }
}

TEST(ElementRecords, TheBlockStoresNothingPastItsArray) {
  const std::string block =
      "\r%ElementsBegin\r%Element\r%Width: 1\r%ElementEnd\rstray\r%Element\r%Width: 2\r%ElementEnd"
      "\r%Element\r%Width: 3\r%ElementEnd\r%ElementsEnd\r%Element\r%Width: 4\r%ElementEnd";
  {
    // Two announced, three in the block: the third is read and dropped.
    MemoryText in(block);
    std::vector<ElementTransferRecord> records(2);
    EXPECT_EQ(ReadElementsBlock(&in.stream, records, 5.5), 2);
    EXPECT_EQ(records[0].Width, 1);
    EXPECT_EQ(records[1].Width, 2);
    // The stream stands behind the block.
    EXPECT_EQ(in.NextToken(), "%Element");
  }
  {
    // Four announced: the fourth stays as it was, zero-filled with kind 0.
    MemoryText in(block);
    std::vector<ElementTransferRecord> records(4);
    EXPECT_EQ(ReadElementsBlock(&in.stream, records, 5.5), 3);
    EXPECT_EQ(records[2].Width, 3);
    EXPECT_EQ(records[3].TypeC, 0);
    EXPECT_EQ(records[3].itsPaintStyle, nullptr);
  }
  {
    // No block at all.
    MemoryText in("\r%SetkasBegin\r%SetkasEnd\r");
    std::vector<ElementTransferRecord> records(1);
    EXPECT_EQ(ReadElementsBlock(&in.stream, records, 5.5), 0);
  }
  {
    // A damaged record past the array still fails the read.
    MemoryText in("\r%ElementsBegin\r%Element\r%ElementEnd\r%Element\r%PathPoints: 2\r%PathPointsEnd");
    std::vector<ElementTransferRecord> records(1);
    EXPECT_EQ(ThrownCode([&] { ReadElementsBlock(&in.stream, records, 5.5); }), kMalformedDataError);
  }
}

// Records beyond the layer's count are counted for its reader, which refuses
// such a layer instead of opening it with records shifted or dropped.
TEST(ElementRecords, RecordsBeyondTheCountAreReported) {
  const std::string a = "\r%Element\r%TypeC: 102\r%Width: 10\r%ElementEnd";
  const std::string b = "\r%Element\r%TypeC: 2\r%itsAncestor: 0\r%ElementEnd";
  const std::string c = "\r%Element\r%TypeC: 7\r%itsAncestor: 0\r%ElementEnd";
  struct Case {
    const char* name;
    std::string records;
    size_t announced;
    int32_t read;
    int32_t surplus;
  };
  const Case cases[] = {
      {"as announced", a + b + c, 3, 3, 0},
      {"one record written twice", a + b + b + c, 3, 3, 1},
      {"a count one short", a + b + c, 2, 2, 1},
      {"a count of none", a + b + c, 0, 0, 3},
      {"a count beyond the records", a + b, 3, 2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string text = "\r%ElementsBegin" + k.records + "\r%ElementsEnd\r%LayerEnd\r";
    MemoryText in(text);
    std::vector<ElementTransferRecord> records(k.announced);
    int32_t surplus = -1;
    EXPECT_EQ(ReadElementsBlock(&in.stream, records, 5.5, &surplus), k.read);
    EXPECT_EQ(surplus, k.surplus);
    // The records gathered as they come: the same, and no more than read.
    MemoryText again(text);
    std::vector<ElementTransferRecord> gathered;
    surplus = -1;
    EXPECT_EQ(ReadElementsBlock(&again.stream, static_cast<int32_t>(k.announced), &gathered, 5.5, &surplus),
              k.read);
    EXPECT_EQ(surplus, k.surplus);
    ASSERT_EQ(gathered.size(), static_cast<size_t>(k.read));
    for (int32_t i = 0; i < k.read; ++i) EXPECT_EQ(gathered[i].TypeC, records[i].TypeC);
  }
  // A count from a damaged layer allocates nothing for itself.
  MemoryText in("\r%ElementsBegin" + a + "\r%ElementsEnd\r");
  std::vector<ElementTransferRecord> gathered;
  EXPECT_EQ(ReadElementsBlock(&in.stream, INT32_MAX, &gathered, 5.5), 1);
  EXPECT_EQ(gathered.size(), 1u);
  EXPECT_LE(gathered.capacity(), 4u);
}

// A layer's element block ends with the layer: a layer whose block is
// missing or unfinished never takes the next layer's records, and the
// layer's end is left for the readers of its other blocks.
TEST(ElementRecords, TheBlockEndsWithItsLayer) {
  const std::string next = "\r%LayerBegin\r%LayerInfoBegin\r%Elements: 1\r%LayerInfoEnd"
                            "\r%ElementsBegin\r%Element\r%Width: 9\r%ElementEnd\r%ElementsEnd\r%LayerEnd\r";
  struct Case {
    const char* name;
    std::string layer;
    int32_t read;
    const char* after;
  };
  const Case cases[] = {
      {"no block", "\r%LayerInfoBegin\r%Elements: 2\r%LayerInfoEnd\r%LayerEnd", 0, "%LayerEnd"},
      {"no block and no end", "\r%LayerInfoBegin\r%Elements: 2\r%LayerInfoEnd", 0, "%LayerBegin"},
      {"a block without its end", "\r%ElementsBegin\r%Element\r%Width: 1\r%ElementEnd\r%LayerEnd", 1,
       "%LayerEnd"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MemoryText in(k.layer + next);
    std::vector<ElementTransferRecord> records(2);
    int32_t surplus = -1;
    EXPECT_EQ(ReadElementsBlock(&in.stream, records, 5.5, &surplus), k.read);
    EXPECT_EQ(surplus, 0);
    EXPECT_NE(records[0].Width, 9);
    EXPECT_NE(records[1].Width, 9);
    EXPECT_EQ(in.NextToken(), k.after);
  }
}

TEST(ElementRecords, PointLists) {
  const std::string point = "\r%in: [1 2 ]\r%p: [3 4 ]\r%out: [5 6 ]\r%T: 0.5";
  struct Case {
    const char* name;
    std::string text;  // after "%PathPoints:"
    ErrorCode thrown;
  };
  const Case cases[] = {
      {"count 3 with 2 points", " 3" + point + "\r%S: 4\r%C: 1" + point + "\r%C: 0\r%PathPointsEnd",
       kMalformedDataError},
      {"no %C:", " 1" + point + "\r%S: 4\r%PathPointsEnd", kMalformedDataError},
      {"points out of order", " 1\r%p: [3 4 ]\r%in: [1 2 ]\r%out: [5 6 ]\r%T: 0\r%C: 1\r%PathPointsEnd",
       kMalformedDataError},
      {"no end", " 1" + point + "\r%C: 1", kMalformedDataError},
      {"a point too many", " 1" + point + "\r%C: 1" + point + "\r%C: 1\r%PathPointsEnd", kMalformedDataError},
      {"%S: missing, %ST: dropped", " 2" + point + "\r%C: 1" + point + "\r%S: 3\r%ST: 9\r%C: 0\r%PathPointsEnd",
       0},
  };
  for (const Case& c : cases) {
    const std::string text = "\r%ElementsBegin\r%Element\r%PathPoints:" + c.text + "\r%ElementEnd\r%ElementsEnd";
    MemoryText in(text);
    std::vector<ElementTransferRecord> records(1);
    EXPECT_EQ(ThrownCode([&] { ReadElementsBlock(&in.stream, records, 5.5); }), c.thrown) << c.name;
    if (c.thrown != 0) continue;
    const XCustomBasePath* path = records[0].itsBasePath.get();
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->itsCount, 2);
    EXPECT_EQ(path->itsPoints[0].S, 1);
    EXPECT_EQ(path->itsPoints[0].C, 1);
    EXPECT_EQ(path->itsPoints[1].S, 3);
    EXPECT_EQ(path->itsPoints[1].in.y, 2);
    EXPECT_EQ(path->itsPoints[1].p.x, 3);
    EXPECT_EQ(path->itsPoints[1].out.y, 6);
    EXPECT_EQ(path->itsPoints[1].T, 0.5);
    EXPECT_FALSE(path->IsClosed());
  }
  // A count far beyond the data allocates nothing for it and fails.
  MemoryText in("\r%ElementsBegin\r%Element\r%PathPoints: 2000000000" + point + "\r%C: 1\r%PathPointsEnd");
  std::vector<ElementTransferRecord> records(1);
  EXPECT_EQ(ThrownCode([&] { ReadElementsBlock(&in.stream, records, 5.5); }), kMalformedDataError);
}

TEST(ElementRecords, StripeAndDotBlocks) {
  MemoryText plain;
  WriteStripeRecord(&plain.stream, RefractionFontStripeRecord{});
  WriteScreenDotRecord(&plain.stream, ScreenDotTypeRecord{});
  EXPECT_EQ(plain.Written(),
            "\r%RefractionFontStripeBegin\r\r%RefractionFontStripeEnd\r\r%ScreenDotBegin\r\r%ScreenDotEnd\r");

  RefractionFontStripeRecord stripe;
  stripe.StrokeType = 2;
  MemoryText typed;
  WriteStripeRecord(&typed.stream, stripe);
  EXPECT_EQ(typed.Written(), "\r%RefractionFontStripeBegin\r\r%StrokeType: 2\r%RefractionFontStripeEnd\r");

  // A colour record after its key gives the start paint; the end paint stays
  // empty; a gradient key whose record never comes leaves its paint.
  MemoryText in(
      "\r%Position_Start: 0.25\r%FillColor_Start:\r%Color\r%Color_System: 3\r%Color_K: 0.5\r%ColorEnd"
      "\r%DoColor_End: 1\r%ScreenDotEnd\r%Width: 3");
  ScreenDotTypeRecord dot;
  EXPECT_EQ(ReadScreenDotRecord(&in.stream, &dot), 0);
  EXPECT_EQ(dot.Position_Start, 0.25);
  EXPECT_EQ(dot.DoColor_End, 1);
  ASSERT_NE(dot.FillPaint_Start, nullptr);
  ASSERT_NE(dot.FillPaint_Start->itsColor, nullptr);
  EXPECT_EQ(dot.FillPaint_Start->itsColor->itsComponents[3], 0.5);
  EXPECT_EQ(dot.FillPaint_End, nullptr);
  EXPECT_EQ(in.NextToken(), "%Width:");

  MemoryText noGradient("\r%StrokeGradient_In:\r%RefractionFontStripeEnd\r%%EOF");
  RefractionFontStripeRecord read;
  ReadStripeRecord(&noGradient.stream, &read);
  EXPECT_EQ(read.StrokePaint_In, nullptr);
}

// Every value of a stripe and of a dot type off its reset: each key is
// written once in the record's order, each paint at its colour key's place
// under the key of its kind (a gradient as its own record, whose text the
// gradient writer gives), and everything reads back.
TEST(ElementRecords, StripeAndDotRecordsWithEveryValueSet) {
  const xColorObj colour;  // the default colour writes no keys of its own
  const xGradientObj gradient;
  std::string gradientText;
  {
    xGradient_or_xColor paint;
    paint.SetGradient(&gradient);
    MemoryText out;
    WriteGradientRecord(&out.stream, paint.itsGradient);
    gradientText = out.Written();
  }
  auto colourPaint = [&] {
    auto paint = std::make_unique<xGradient_or_xColor>();
    paint->SetColor(&colour);
    return paint;
  };
  auto gradientPaint = [&] {
    auto paint = std::make_unique<xGradient_or_xColor>();
    paint->SetGradient(&gradient);
    return paint;
  };

  RefractionFontStripeRecord stripe;
  stripe.StripeHeight = 2.5;
  stripe.IsActive = 0;
  stripe.DistanceBetween = 1.25;
  stripe.Angle = 30;
  stripe.StrokeOverride = 1;
  stripe.StrokeType = 2;
  stripe.StrokeWidth = 0.5;
  stripe.StrokePerCentage = 40;
  stripe.StrokePaint = colourPaint();
  stripe.IsActive_In = 1;
  stripe.DistanceBetween_In = 2;
  stripe.Angle_In = -15;
  stripe.StrokeOverride_In = 1;
  stripe.StrokeType_In = 3;
  stripe.StrokeWidth_In = 0.25;
  stripe.StrokePerCentage_In = 60;
  stripe.StrokePaint_In = gradientPaint();
  stripe.MaskObj = 4;
  const std::string stripeText =
      "\r%RefractionFontStripeBegin\r"
      "\r%StripeHeight: 2.5\r%IsActive: 0\r%DistanceBetween: 1.25\r%Angle: 30\r%StrokeOverride: 1"
      "\r%StrokeType: 2\r%StrokeWidth: 0.5\r%StrokePerCentage: 40"
      "\r%StrokeColor:\r%Color\r%ColorEnd"
      "\r%IsActive_In: 1\r%DistanceBetween_In: 2\r%Angle_In: -15\r%StrokeOverride_In: 1\r%StrokeType_In: 3"
      "\r%StrokeWidth_In: 0.25\r%StrokePerCentage_In: 60"
      "\r%StrokeGradient_In:" +
      gradientText +
      "\r%MaskObj: 4"
      "\r%RefractionFontStripeEnd\r";
  MemoryText stripeOut;
  WriteStripeRecord(&stripeOut.stream, stripe);
  EXPECT_EQ(stripeOut.Written(), stripeText);

  MemoryText stripeIn(stripeText);
  EXPECT_EQ(stripeIn.NextToken(), "%RefractionFontStripeBegin");
  RefractionFontStripeRecord readStripe;
  ReadStripeRecord(&stripeIn.stream, &readStripe);
  EXPECT_EQ(readStripe.StripeHeight, 2.5);
  EXPECT_EQ(readStripe.IsActive, 0);
  EXPECT_EQ(readStripe.DistanceBetween, 1.25);
  EXPECT_EQ(readStripe.Angle, 30);
  EXPECT_EQ(readStripe.StrokeOverride, 1);
  EXPECT_EQ(readStripe.StrokeType, 2);
  EXPECT_EQ(readStripe.StrokeWidth, 0.5);
  EXPECT_EQ(readStripe.StrokePerCentage, 40);
  ASSERT_NE(readStripe.StrokePaint, nullptr);
  EXPECT_NE(readStripe.StrokePaint->itsColor, nullptr);
  EXPECT_EQ(readStripe.IsActive_In, 1);
  EXPECT_EQ(readStripe.DistanceBetween_In, 2);
  EXPECT_EQ(readStripe.Angle_In, -15);
  EXPECT_EQ(readStripe.StrokeOverride_In, 1);
  EXPECT_EQ(readStripe.StrokeType_In, 3);
  EXPECT_EQ(readStripe.StrokeWidth_In, 0.25);
  EXPECT_EQ(readStripe.StrokePerCentage_In, 60);
  ASSERT_NE(readStripe.StrokePaint_In, nullptr);
  EXPECT_NE(readStripe.StrokePaint_In->itsGradient, nullptr);
  EXPECT_EQ(readStripe.MaskObj, 4);

  ScreenDotTypeRecord dot;
  dot.Position_Start = 0.25;
  dot.Position_End = 0.75;
  dot.Size_Start = 2;
  dot.Size_End = 3;
  dot.Shape_Start = 1;
  dot.Shape_End = 2;
  dot.DoColor_Start = 1;
  dot.DoColor_End = 1;
  dot.FillPaint_Start = gradientPaint();
  dot.FillPaint_End = colourPaint();
  const std::string dotText =
      "\r%ScreenDotBegin\r"
      "\r%Position_Start: 0.25\r%Position_End: 0.75\r%Size_Start: 2\r%Size_End: 3\r%Shape_Start: 1"
      "\r%Shape_End: 2\r%DoColor_Start: 1\r%DoColor_End: 1"
      "\r%FillGradient_Start:" +
      gradientText +
      "\r%FillColor_End:\r%Color\r%ColorEnd"
      "\r%ScreenDotEnd\r";
  MemoryText dotOut;
  WriteScreenDotRecord(&dotOut.stream, dot);
  EXPECT_EQ(dotOut.Written(), dotText);

  MemoryText dotIn(dotText);
  EXPECT_EQ(dotIn.NextToken(), "%ScreenDotBegin");
  ScreenDotTypeRecord readDot;
  ReadScreenDotRecord(&dotIn.stream, &readDot);
  EXPECT_EQ(readDot.Position_Start, 0.25);
  EXPECT_EQ(readDot.Position_End, 0.75);
  EXPECT_EQ(readDot.Size_Start, 2);
  EXPECT_EQ(readDot.Size_End, 3);
  EXPECT_EQ(readDot.Shape_Start, 1);
  EXPECT_EQ(readDot.Shape_End, 2);
  EXPECT_EQ(readDot.DoColor_Start, 1);
  EXPECT_EQ(readDot.DoColor_End, 1);
  ASSERT_NE(readDot.FillPaint_Start, nullptr);
  EXPECT_NE(readDot.FillPaint_Start->itsGradient, nullptr);
  ASSERT_NE(readDot.FillPaint_End, nullptr);
  EXPECT_NE(readDot.FillPaint_End->itsColor, nullptr);
}

}  // namespace

// The reader tries the key that followed the last one before it looks a
// key up: every key of the table is found in the writer's order (read
// twice, so that each guess holds), in the reverse order (each guess
// fails), and after near misses of itself where it is guessed (a byte
// changed at its end or in its middle, one byte fewer or more, its case),
// which are no keys: the record is the one written each time.
TEST(ElementRecords, KeysFoundInAnyOrderAfterTheirNearMissesAreTheTablesKeys) {
  ElementTransferRecord record = EveryKeySet();
  record.itsAncestor = ElementRecordLink{nullptr, 7};
  const std::string text = Written(record);
  const std::vector<std::string> lines = KeyLinesOf(text);
  ASSERT_GE(lines.size(), TableKeys().size());
  auto join = [](const std::vector<std::string>& body) {
    std::string out = "%Element\r";
    for (const std::string& line : body) out += line + "\r";
    return out + "%ElementEnd";
  };
  EXPECT_EQ(Written(ReadOne(join(lines))), text);
  EXPECT_EQ(Written(ReadOne(join(lines))), text);
  const std::vector<std::string> reversed(lines.rbegin(), lines.rend());
  EXPECT_EQ(Written(ReadOne(join(reversed))), text);
  EXPECT_EQ(Written(ReadOne(join(lines))), text);
  std::vector<std::string> missed;
  for (const std::string& line : lines) {
    const std::string key = line.substr(0, line.find(' '));
    std::string changedEnd = key;
    changedEnd.back() = changedEnd.back() == ':' ? ';' : '#';
    std::string changedMiddle = key;
    changedMiddle[key.size() / 2] ^= 0x20;
    std::string otherCase = key;
    otherCase[1] ^= 0x20;
    for (const std::string& miss :
         {changedEnd, changedMiddle, otherCase, key.substr(0, key.size() - 1), key + ":", key + "x"})
      missed.push_back(miss + " 5");
    missed.push_back(line);
  }
  EXPECT_EQ(Written(ReadOne(join(missed))), text);
}

// A key guessed to follow the last one is taken only as a whole token: a
// token that starts with the guessed key's bytes and goes on is no key (its
// value is skipped as an unknown key's), whatever follows in the record.
TEST(ElementRecords, AGuessedKeyIsTakenOnlyAsAWholeToken) {
  const double defaultRatio = Fresh().Ratio;
  // (Read twice: the key after "%Freq:" is guessed to be "%Ratio:".)
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ReadOne("%Element\r%Freq: 7\r%Ratio: 3\r%ElementEnd").Ratio, 3);
  const std::string tokens[] = {"%Ratio:x", "%Ratio::", "%Ratio:%Freq:", std::string("%Ratio:\x01", 8),
                                "%Ratio:3"};
  for (const std::string& token : tokens) {
    const ElementTransferRecord read = ReadOne("%Element\r%Freq: 8\r" + token + " 4\r%ElementEnd");
    EXPECT_EQ(read.Freq, 8) << token;
    EXPECT_EQ(read.Ratio, defaultRatio) << token;
    // The guess holds again for the whole key.
    EXPECT_EQ(ReadOne("%Element\r%Freq: 7\r%Ratio: 3\r%ElementEnd").Ratio, 3) << token;
  }
}

// Records read one after another through the one reused record are each the
// record of their own text read alone: a record of a few keys after one of
// many (the fields the last one wrote put back, companions among them), one
// with a pen or an image link between them, and a block of a version that
// the upgrades change.
TEST(ElementRecords, EachRecordOfABlockIsItsTextReadAlone) {
  ElementTransferRecord every = EveryKeySet();
  every.itsAncestor = ElementRecordLink{nullptr, 7};
  every.itsNextDrawn = ElementRecordLink{nullptr, 3};
  const std::string text = Written(every);
  const std::vector<std::string> lines = KeyLinesOf(text);
  ASSERT_GT(lines.size(), 20u);
  uint32_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  std::vector<std::string> records;
  records.push_back("%Element\r" + [&] {
    std::string all;
    for (const std::string& line : lines) all += line + "\r";
    return all;
  }() + "%ElementEnd");
  for (int n = 0; n < 40; ++n) {
    std::string record = "%Element\r";
    const size_t keep = n % 3 == 0 ? lines.size() : 1 + next() % 6;
    for (size_t k = 0; k < keep; ++k) record += lines[next() % lines.size()] + "\r";
    if (n % 7 == 3) record += "%PenThick: 2.5\r";
    if (n % 11 == 5) record += "%itsImageException: 2\r";
    records.push_back(record + "%ElementEnd");
  }
  records.push_back("%Element\r%TypeC: 3\r%ElementEnd");
  for (const double version : {5.5, 5.0, 4.2}) {
    std::string block = "\r%ElementsBegin\r";
    for (const std::string& record : records) block += record + "\r";
    MemoryText each(block + "%ElementsEnd\r");
    std::vector<std::string> taken;
    int32_t surplus = -1;
    EXPECT_EQ(ReadElementsBlockEach(&each.stream, static_cast<int32_t>(records.size()), version, &surplus,
                                    [&](int32_t, const ElementTransferRecord& r) { taken.push_back(Written(r)); }),
              static_cast<int32_t>(records.size()));
    ASSERT_EQ(taken.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
      EXPECT_EQ(taken[i], Written(ReadOne(records[i], version))) << version << " record " << i;
  }
}
