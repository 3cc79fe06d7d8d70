// The element block of the native file: the key table of a record with its
// write rules, the record writer, the key reader with its look-ahead over a
// paint's colour key lines, the block reader and the upgrades of records of
// older format versions.
#include "docfile/ElementRecords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ColorRecords.h"
#include "docfile/RecordKeys.h"
#include "element_kinds/BasePath.h"
#include "element_kinds/Cut.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/Element.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileReaderChars.h"
#include "foundation/MemBlock.h"
#include "foundation/Numbers.h"
#include "images/CorrectionSpline.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

using F = ElementRecordFields;
using namespace recordkeys;
using ValueKey = recordkeys::ValueKey<F>;

// What the record writes at the places of the key table that hold no key.
enum PlaceAction : int16_t {
  kPlaceImageCurves = 1,
  kPlacePenPaintPathTexts,
  kPlaceScreenCurve,
};

constexpr ValueKey I(const char* key, int32_t F::*member, WriteRule rule = WriteRule::kDiffers) {
  return IntKey(key, member, rule);
}
constexpr ValueKey N(const char* key, double F::*member, WriteRule rule = WriteRule::kDiffers) {
  return NumberKey(key, member, rule);
}
// Degrees with their radians.
constexpr ValueKey Radians(const char* key, double F::*member, double F::*radians) {
  ValueKey k = NumberKey(key, member);
  k.companion = radians;
  k.factor = kDegToRad;
  return k;
}
// Degrees with their turns.
constexpr ValueKey Turns(const char* key, double F::*member, double F::*turns) {
  ValueKey k = NumberKey(key, member);
  k.companion = turns;
  k.divisor = 360;
  return k;
}
constexpr ValueKey B(const char* key, uint8_t F::*member) { return FlagKey(key, member); }
// An integer read as a number and truncated.
constexpr ValueKey IntAsNumber(const char* key, int32_t F::*member) {
  ValueKey k = IntKey(key, member);
  k.type = ValueType::kIntAsNumber;
  return k;
}
constexpr ValueKey Place(PlaceAction what) { return PlaceKey<F>(what); }

// The value keys in the order written.
constexpr ValueKey kValueKeys[] = {
    I("%IsClippingMask:", &F::IsClippingMask),
    I("%IsKeyObject:", &F::IsKeyObject),
    I("%TypeC:", &F::TypeC),
    // Size and position
    N("%Width:", &F::Width),
    N("%originalWidth:", &F::originalWidth),
    I("%IsOriginalWidth:", &F::IsOriginalWidth, WriteRule::kOnlyZero),
    N("%Height:", &F::Height),
    N("%originalHeight:", &F::originalHeight),
    I("%IsHeight:", &F::IsHeight, WriteRule::kOnlyZero),
    I("%IsOriginalHeight:", &F::IsOriginalHeight, WriteRule::kOnlyZero),
    N("%CenterX:", &F::CenterX),
    N("%originalCenterX:", &F::originalCenterX),
    I("%IsOriginalCenterX:", &F::IsOriginalCenterX, WriteRule::kOnlyZero),
    N("%CenterY:", &F::CenterY),
    N("%originalCenterY:", &F::originalCenterY),
    I("%IsOriginalCenterY:", &F::IsOriginalCenterY, WriteRule::kOnlyZero),
    N("%RotationGrad:", &F::RotationGrad),
    N("%StartX:", &F::StartX),
    N("%StartY:", &F::StartY),
    N("%EndX:", &F::EndX),
    N("%EndY:", &F::EndY),
    // Base offsets, skew and global centre
    N("%OffsetBase1:", &F::OffsetBase1),
    I("%OffsetBase1Type:", &F::OffsetBase1Type),
    N("%OffsetBase2:", &F::OffsetBase2),
    I("%OffsetBase2Type:", &F::OffsetBase2Type),
    I("%IsOffsetBase2:", &F::IsOffsetBase2),
    N("%RealSkewX:", &F::RealSkewX),
    N("%RealSkewY:", &F::RealSkewY),
    I("%GlobCenterType:", &F::GlobCenterType),
    N("%GlobCenterX:", &F::GlobCenterX),
    N("%GlobCenterY:", &F::GlobCenterY),
    // Curve parameters
    N("%PhasaGrad:", &F::PhasaGrad),
    N("%Freq:", &F::Freq),
    N("%Ratio:", &F::Ratio),
    N("%PovorotGrad:", &F::PovorotGrad),
    N("%RealPovorotGrad:", &F::RealPovorotGrad),
    N("%RastX:", &F::RastX),
    N("%RastY:", &F::RastY),
    N("%SdvX:", &F::SdvX),
    N("%SdvY:", &F::SdvY),
    N("%SdvXEnd:", &F::SdvXEnd),
    N("%SdvYEnd:", &F::SdvYEnd),
    I("%IsSdvXEnd:", &F::IsSdvXEnd),
    I("%IsSdvYEnd:", &F::IsSdvYEnd),
    N("%RealSdvX:", &F::RealSdvX),
    N("%RealSdvY:", &F::RealSdvY),
    N("%RealRastX:", &F::RealRastX),
    N("%RealRastY:", &F::RealRastY),
    N("%RBegin:", &F::RBegin),
    N("%REnd:", &F::REnd),
    N("%RPower:", &F::RPower),
    // Corners
    I("%RoundCorners_Has:", &F::RoundCorners_Has),
    I("%RoundCorners_AllSame:", &F::RoundCorners_AllSame),
    I("%RoundCorners_TR_Type:", &F::RoundCorners_TR_Type),
    N("%RoundCorners_TR_Width:", &F::RoundCorners_TR_Width),
    N("%RoundCorners_TR_Height:", &F::RoundCorners_TR_Height),
    N("%RoundCorners_TR_Comp:", &F::RoundCorners_TR_Comp),
    N("%RoundCorners_TR_Angle:", &F::RoundCorners_TR_Angle),
    I("%RoundCorners_TL_Type:", &F::RoundCorners_TL_Type),
    N("%RoundCorners_TL_Width:", &F::RoundCorners_TL_Width),
    N("%RoundCorners_TL_Height:", &F::RoundCorners_TL_Height),
    N("%RoundCorners_TL_Comp:", &F::RoundCorners_TL_Comp),
    N("%RoundCorners_TL_Angle:", &F::RoundCorners_TL_Angle),
    I("%RoundCorners_BL_Type:", &F::RoundCorners_BL_Type),
    N("%RoundCorners_BL_Width:", &F::RoundCorners_BL_Width),
    N("%RoundCorners_BL_Height:", &F::RoundCorners_BL_Height),
    N("%RoundCorners_BL_Comp:", &F::RoundCorners_BL_Comp),
    N("%RoundCorners_BL_Angle:", &F::RoundCorners_BL_Angle),
    I("%RoundCorners_BR_Type:", &F::RoundCorners_BR_Type),
    N("%RoundCorners_BR_Width:", &F::RoundCorners_BR_Width),
    N("%RoundCorners_BR_Height:", &F::RoundCorners_BR_Height),
    N("%RoundCorners_BR_Comp:", &F::RoundCorners_BR_Comp),
    N("%RoundCorners_BR_Angle:", &F::RoundCorners_BR_Angle),
    I("%SquareCorners_Linear:", &F::SquareCorners_Linear),
    // Symmetry
    B("%IsSym:", &F::IsSym),
    I("%SymType:", &F::SymType),
    N("%SymFreq:", &F::SymFreq),
    Turns("%SymPhasaGrad:", &F::SymPhasaGrad, &F::SymPhasaTurns),
    B("%SymHas_2:", &F::SymHas_2),
    I("%SymType_2:", &F::SymType_2),
    N("%SymFreq_2:", &F::SymFreq_2),
    Turns("%SymPhasaGrad_2:", &F::SymPhasaGrad_2, &F::SymPhasaTurns_2),
    B("%SymHas_3:", &F::SymHas_3),
    I("%SymType_3:", &F::SymType_3),
    N("%SymFreq_3:", &F::SymFreq_3),
    Turns("%SymPhasaGrad_3:", &F::SymPhasaGrad_3, &F::SymPhasaTurns_3),
    // Frequency modulation
    I("%IsFM:", &F::IsFM),
    N("%FMpA:", &F::FMpA),
    N("%FMpF:", &F::FMpF),
    N("%FMpPhGrad:", &F::FMpPhGrad),
    I("%FMpPhRelativeTo:", &F::FMpPhRelativeTo),
    // Line-width modulation
    B("%IsLW:", &F::IsLW),
    N("%LWpA:", &F::LWpA),
    N("%LWpF:", &F::LWpF),
    Radians("%LWpPhGrad:", &F::LWpPhGrad, &F::LWpPhRad),
    I("%LWType:", &F::LWType),
    I("%LWAllowNegativeStroke:", &F::LWAllowNegativeStroke),
    B("%IsLW_Bottom:", &F::IsLW_Bottom),
    N("%LWpA_Bottom:", &F::LWpA_Bottom),
    N("%LWpF_Bottom:", &F::LWpF_Bottom),
    Radians("%LWpPhGrad_Bottom:", &F::LWpPhGrad_Bottom, &F::LWpPhRad_Bottom),
    I("%LWType_Bottom:", &F::LWType_Bottom),
    I("%LWAllowNegativeStroke_Bottom:", &F::LWAllowNegativeStroke_Bottom),
    // State and range
    I("%visible:", &F::visible),
    I("%Expanded:", &F::Expanded),
    I("%Closed:", &F::Closed),
    I("%Reversed:", &F::Reversed),
    N("%StartT:", &F::StartT),
    N("%DeltaT:", &F::DeltaT),
    N("%StartArc:", &F::StartArc),
    N("%DeltaArc:", &F::DeltaArc),
    // Image corrections
    N("%Brightness:", &F::Brightness),
    N("%Contrast:", &F::Contrast),
    I("%AutoContrast:", &F::AutoContrast, WriteRule::kOnlyOne),
    I("%Levels:", &F::Levels),
    I("%AutoLevels:", &F::AutoLevels),
    N("%SampleSize:", &F::SampleSize),
    I("%SampleType:", &F::SampleType),
    N("%Resolution:", &F::Resolution),
    N("%OriginalResolution:", &F::OriginalResolution),
    I("%ResolutionUseKeyObject:", &F::ResolutionUseKeyObject),
    I("%BlendMode:", &F::BlendMode),
    N("%TransparencyValue:", &F::TransparencyValue),
    Place(kPlaceImageCurves),
    // Auto fill
    I("%DoAutoFill:", &F::DoAutoFill),
    I("%AutoFillZeroLevel:", &F::AutoFillZeroLevel),
    I("%AutoFillInUpDirection:", &F::AutoFillInUpDirection),
    I("%AutoFillBothDirections:", &F::AutoFillBothDirections),
    I("%AutoFillPathsBackToFront:", &F::AutoFillPathsBackToFront),
    I("%DoAntiAlias:", &F::DoAntiAlias),
    I("%LineDefinedAs:", &F::LineDefinedAs),
    // Numismatics (the angle's radians follow from the degrees in the element)
    B("%IsNumismatics:", &F::IsNumismatics),
    I("%NumType:", &F::NumType),
    N("%NumOffset:", &F::NumOffset),
    N("%NumLineWidth:", &F::NumLineWidth),
    N("%NumTolerance:", &F::NumTolerance),
    I("%NumAngleType:", &F::NumAngleType),
    N("%NumAngleGrad:", &F::NumAngleGrad),
    I("%NumStartType:", &F::NumStartType),
    N("%NumStartWidth:", &F::NumStartWidth),
    N("%NumStartSize:", &F::NumStartSize),
    I("%NumEndType:", &F::NumEndType),
    N("%NumEndWidth:", &F::NumEndWidth),
    N("%NumEndSize:", &F::NumEndSize),
    N("%NumIgnoreWidth:", &F::NumIgnoreWidth),
    N("%NumFlatWidth:", &F::NumFlatWidth),
    N("%NumSampleSize:", &F::NumSampleSize),
    I("%NumAllowNegativeStroke:", &F::NumAllowNegativeStroke),
    // Tiling
    I("%TilesActive:", &F::TilesActive),
    I("%HorizontalTiles:", &F::HorizontalTiles),
    I("%VerticalTiles:", &F::VerticalTiles),
    I("%HorizontalTilesDirection:", &F::HorizontalTilesDirection),
    I("%VerticalTilesDirection:", &F::VerticalTilesDirection),
    I("%TilesActionTile:", &F::TilesActionTile),
    I("%TilesActionClip:", &F::TilesActionClip),
    I("%TilesFrame3Cuts:", &F::TilesFrame3Cuts),
    N("%TilesSetWidth:", &F::TilesSetWidth),
    I("%TilesSetWidthType:", &F::TilesSetWidthType),
    N("%TilesSetHeight:", &F::TilesSetHeight),
    I("%TilesSetHeightType:", &F::TilesSetHeightType),
    I("%TilesCenterTypeX:", &F::TilesCenterTypeX),
    I("%TilesCenterTypeY:", &F::TilesCenterTypeY),
    I("%TilesRotateType:", &F::TilesRotateType),
    // Group options
    I("%GroupHasSameStroke_1:", &F::GroupHasSameStroke_1),
    I("%GroupHasSameStrokeColor:", &F::GroupHasSameStrokeColor),
    I("%GroupHasSameFill_1:", &F::GroupHasSameFill_1),
    I("%GroupHasSameFillColor:", &F::GroupHasSameFillColor),
    I("%GroupHasSameStroke:", &F::GroupHasSameStroke),
    I("%GroupJoinOpenPathsDo:", &F::GroupJoinOpenPathsDo),
    I("%GroupJoinOpenPathsType:", &F::GroupJoinOpenPathsType),
    I("%GroupJoinOpenPathsClose:", &F::GroupJoinOpenPathsClose),
    Place(kPlacePenPaintPathTexts),
    // Text
    N("%TextFontSize:", &F::TextFontSize),
    I("%TextCharTrackingUnitsType:", &F::TextCharTrackingUnitsType),
    N("%TextCharTrackingEm:", &F::TextCharTrackingEm),
    N("%TextCharTracking:", &F::TextCharTracking),
    N("%TextCharRotation:", &F::TextCharRotation),
    IntAsNumber("%TextHorAlignment:", &F::TextHorAlignment),
    I("%TextLineSpacing_UnitsType:", &F::TextLineSpacing_UnitsType),
    I("%TextLineSpacing_Option:", &F::TextLineSpacing_Option),
    N("%TextLineSpacing:", &F::TextLineSpacing),
    N("%TextLineSpacingEm:", &F::TextLineSpacingEm),
    I("%TextBaselineOffset_Type:", &F::TextBaselineOffset_Type),
    N("%TextBaselineOffset:", &F::TextBaselineOffset),
    I("%TextRepeats_Auto:", &F::TextRepeats_Auto, WriteRule::kRepeatsPair),
    N("%TextRepeats:", &F::TextRepeats, WriteRule::kInPair),
    I("%TextFontSizeType:", &F::TextFontSizeType),
    N("%TextFontSizeScale:", &F::TextFontSizeScale),
    I("%TextFontRotationType:", &F::TextFontRotationType),
    // Line set
    N("%LinesRotation:", &F::LinesRotation),
    I("%LinesRotation_Initial_Auto:", &F::LinesRotation_Initial_Auto),
    N("%LinesDistance:", &F::LinesDistance),
    N("%LinesDetails:", &F::LinesDetails),
    I("%LinesGroupType:", &F::LinesGroupType),
    I("%LinesNum:", &F::LinesNum),
    I("%LinesSetsType:", &F::LinesSetsType),
    N("%LinesRotation_NextSet:", &F::LinesRotation_NextSet),
    I("%LinesRotation_NextSet_Auto:", &F::LinesRotation_NextSet_Auto),
    I("%LinesRotation_NextSet_IncrementOrRange:", &F::LinesRotation_NextSet_IncrementOrRange),
    N("%LinesRotation_NextGroup:", &F::LinesRotation_NextGroup),
    I("%LinesRotation_NextGroup_Auto:", &F::LinesRotation_NextGroup_Auto),
    I("%UseImageTransparency:", &F::UseImageTransparency),
    I("%DoCropStripe:", &F::DoCropStripe),
    // Screen
    I("%ScreenType:", &F::ScreenType),
    N("%ScreenResolution:", &F::ScreenResolution),
    I("%ScreenIterations:", &F::ScreenIterations),
    N("%ScreenParam1:", &F::ScreenParam1),
    N("%ScreenParam2:", &F::ScreenParam2),
    N("%ScreenParam3:", &F::ScreenParam3),
    N("%ScreenParam4:", &F::ScreenParam4),
    N("%ScreenParam5:", &F::ScreenParam5),
    N("%ScreenParam6:", &F::ScreenParam6),
    I("%Screen_DitherType:", &F::Screen_DitherType),
    I("%Screen_EDAlgorithm:", &F::Screen_EDAlgorithm),
    I("%Screen_OrderedMatrix:", &F::Screen_OrderedMatrix),
    N("%Screen_Center_X:", &F::Screen_Center_X),
    N("%Screen_Center_Y:", &F::Screen_Center_Y),
    I("%Screen_Center_IsAbsolute:", &F::Screen_Center_IsAbsolute),
    N("%Screen_AngleGrad:", &F::Screen_AngleGrad),
    I("%Screen_SpiralDirectionClockwise:", &F::Screen_SpiralDirectionClockwise),
    I("%ScreenScan:", &F::ScreenScan),
    I("%ScreenSpread:", &F::ScreenSpread),
    N("%Screen_Threshold:", &F::Screen_Threshold),
    N("%Screen_CellSize:", &F::Screen_CellSize),
    I("%Screen_CellAlign_Hor:", &F::Screen_CellAlign_Hor),
    I("%Screen_CellAlign_Vert:", &F::Screen_CellAlign_Vert),
    N("%Screen_WhitePercent:", &F::Screen_WhitePercent),
    I("%Screen_WhitePercent_DoRemove:", &F::Screen_WhitePercent_DoRemove),
    N("%Screen_BlackPercent:", &F::Screen_BlackPercent),
    N("%Screen_MinDotSize:", &F::Screen_MinDotSize),
    I("%Screen_MinDotSize_SameAsCell:", &F::Screen_MinDotSize_SameAsCell),
    N("%Screen_MaxDotSize:", &F::Screen_MaxDotSize),
    I("%Screen_MaxDotSize_SameAsCell:", &F::Screen_MaxDotSize_SameAsCell),
    I("%GridType:", &F::GridType),
    N("%Screen_RandomSeed:", &F::Screen_RandomSeed),
    I("%Screen_RandomSeedType:", &F::Screen_RandomSeedType),
    I("%Screen_NumberOfDotsLimit:", &F::Screen_NumberOfDotsLimit),
    I("%Screen_NumberOfDotsLimit_DoSet:", &F::Screen_NumberOfDotsLimit_DoSet),
    I("%CompensateDotSize:", &F::CompensateDotSize),
    I("%Screen_InvertImage:", &F::Screen_InvertImage),
    N("%Screen_DotGainCompensation:", &F::Screen_DotGainCompensation),
    Place(kPlaceScreenCurve),
};

// The record's defaults, against which values are compared.
const ElementRecordFields kDefaults{};

// Values compare unequal when not ==, so a NaN always differs.
bool Differs(double value, double reset) { return !(value == reset); }

// The value keys in their order, for the writer.
constexpr std::span<const ValueKey> kValueKeyTable(kValueKeys);

// ---------------------------------------------------------------------------
// Writing

// Which value keys a record may write, found from its bytes: a key whose
// field holds the very bytes of its default is never written (a default is
// no NaN, and every key of its own rule is written only off its default), so
// only the keys whose own bytes in an 8-byte word differ from the defaults'
// are tested whole (the bytes of no key, padding among them, are masked
// out). The keys without a field of their own (the
// places of the curves, the pen and paths, and the pair's second key) are
// left to the writer as before.
class KeyFilter {
 public:
  static constexpr size_t kKeys = std::size(kValueKeys);
  static constexpr size_t kSetWords = (kKeys + 63) / 64;
  static constexpr size_t kWords = sizeof(ElementRecordFields) / 8;
  using KeySet = std::array<uint64_t, kSetWords>;

  KeyFilter() {
    const char* base = reinterpret_cast<const char*>(&kDefaults);
    for (size_t n = 0; n < kKeys; ++n) {
      const ValueKey& k = kValueKeys[n];
      if (k.key == nullptr || k.rule == WriteRule::kInPair) {
        if (k.rule != WriteRule::kInPair) Add(&itsAlways, n);
        continue;
      }
      const char* field = nullptr;
      size_t size = 0;
      switch (k.type) {
        case ValueType::kInt:
        case ValueType::kIntAsNumber:
          field = reinterpret_cast<const char*>(&(kDefaults.*k.i));
          size = sizeof(int32_t);
          break;
        case ValueType::kLong:
          field = reinterpret_cast<const char*>(&(kDefaults.*k.l));
          size = sizeof(int64_t);
          break;
        case ValueType::kNumber:
          field = reinterpret_cast<const char*>(&(kDefaults.*k.d));
          size = sizeof(double);
          break;
        case ValueType::kFlag:
          field = reinterpret_cast<const char*>(&(kDefaults.*k.f));
          size = sizeof(uint8_t);
          break;
      }
      const size_t offset = static_cast<size_t>(field - base);
      if (offset + size > kWords * 8) {  // past the last whole word
        Add(&itsAlways, n);
        continue;
      }
      for (size_t byte = offset; byte < offset + size; ++byte) {
        Add(&itsByWord[byte / 8], n);
        itsMask[byte / 8] |= uint64_t{0xFF} << (8 * (byte % 8));
      }
    }
    for (size_t word = 0; word < kWords; ++word)
      if (itsMask[word] != 0) itsWords.push_back(static_cast<uint16_t>(word));
  }

  // The keys to test whole for the record: those whose words differ from
  // the defaults', and the keys without a field.
  KeySet Candidates(const ElementRecordFields& r) const {
    KeySet set = itsAlways;
    const char* a = reinterpret_cast<const char*>(&r);
    const char* b = reinterpret_cast<const char*>(&kDefaults);
    for (const uint16_t word : itsWords) {
      uint64_t x, y;
      std::memcpy(&x, a + word * 8, 8);
      std::memcpy(&y, b + word * 8, 8);
      if (((x ^ y) & itsMask[word]) != 0)
        for (size_t j = 0; j < kSetWords; ++j) set[j] |= itsByWord[word][j];
    }
    return set;
  }

 private:
  static void Add(KeySet* set, size_t n) { (*set)[n / 64] |= uint64_t{1} << (n % 64); }

  KeySet itsAlways{};
  std::array<KeySet, kWords> itsByWord{};
  std::array<uint64_t, kWords> itsMask{};  // the bytes of value keys in each word
  std::vector<uint16_t> itsWords;          // the words holding any
};

const KeyFilter& Filter() {
  static const KeyFilter filter;
  return filter;
}

// A record number as the file stores it; a link that names an element but
// no number has not been numbered for the file and cannot be written.
int64_t LinkNumber(const ElementRecordLink& link) {
  if (link.number < 0 && link.element != nullptr) ThrowErrorCode(kParameterError);
  return link.number;
}

void WriteLink(XFileReader* w, const char* key, const ElementRecordLink& link) {
  const int64_t number = LinkNumber(link);
  if (number >= 0) WriteWholeKey(w, key, static_cast<double>(number));
}

void WritePen(XFileReader* w, const xPaintStyleObject& pen) {
  if (Differs(pen.itsFlatness, 0)) WriteNumberKey(w, "%PenFlatness:", pen.itsFlatness);
  if (pen.itsFlag != 0) WriteWholeKey(w, "%PenFlag:", pen.itsFlag);
  if (pen.itsLineJoin != 0) WriteWholeKey(w, "%PenLineJoin:", pen.itsLineJoin);
  if (pen.itsLineCap != 0) WriteWholeKey(w, "%PenLineCap:", pen.itsLineCap);
  if (Differs(pen.itsMiterLimit, kDefaultMiterLimit)) WriteNumberKey(w, "%PenMiterLimit:", pen.itsMiterLimit);
  if (pen.itsOverprintStroke != 1) WriteWholeKey(w, "%PenOverprintStroke:", pen.itsOverprintStroke);
  if (pen.itsOverprintFill != 1) WriteWholeKey(w, "%PenOverprintFill:", pen.itsOverprintFill);
  if (pen.itsFillRule != 1) WriteWholeKey(w, "%PenFillRule:", pen.itsFillRule);
  if (pen.itsPaintType != kPaintStroke) WriteWholeKey(w, "%PenPaintType:", pen.itsPaintType);
  if (Differs(pen.itsThickness, 0.1)) WriteNumberKey(w, "%PenThick:", pen.itsThickness);
}

void WritePaints(XFileReader* w, const xPaintStyleObject& pen) {
  const xColorObj reference;  // the default colour: nothing of it is written
  const xGradient_or_xColor* stroke = pen.itsStrokePaint;
  const xGradient_or_xColor* fill = pen.itsFillPaint;
  if (stroke != nullptr && stroke->itsColor != nullptr)
    WriteColorKeys(w, "%StrokeColor", stroke->itsColor, &reference, kSpotNameBothForms);
  if (fill != nullptr && fill->itsColor != nullptr)
    WriteColorKeys(w, "%FillColor", fill->itsColor, &reference, kSpotNameBothForms);
  if (stroke != nullptr && stroke->itsColor == nullptr && stroke->itsGradient != nullptr) {
    WriteKey(w, "%StrokeGradient:");
    WriteGradientRecord(w, stroke->itsGradient);
  }
  if (fill != nullptr && fill->itsColor == nullptr && fill->itsGradient != nullptr) {
    WriteKey(w, "%FillGradient:");
    WriteGradientRecord(w, fill->itsGradient);
  }
}

void WriteMiddle(XFileReader* w, const ElementTransferRecord& r) {
  if (r.itsPaintStyle != nullptr) {
    WritePen(w, *r.itsPaintStyle);
    WritePaints(w, *r.itsPaintStyle);
  }
  const XCustomBasePath* path = r.itsBasePath.get();
  if (path != nullptr && path->itsPoints != nullptr && path->itsCount > 0) {
    if (path->IsClosed()) WriteWholeKey(w, "%PathPoints_Closed:", 1);
    WritePathPoints(w, path->itsPoints, path->itsCount);
  }
  w->WriteUnicodeKey("%TextObjectTextUnicode:", r.itsText.get());  // nothing for none or empty
  w->WriteUnicodeKey("%TextFontNameUnicode:", r.itsFontName.get());
}

// ---------------------------------------------------------------------------
// Reading

// What a key of the record stands for.
enum class KeyAction : uint8_t {
  kValue,  // an entry of kValueKeys
  kLink,
  kImageException,
  kImageReference,
  kStripe,
  kDotType,
  kPathClosed,
  kPathPoints,
  kText,
  kFontName,
  kCurveOriginal,
  kCurvePostLevels,
  kCurveScreen,
  kStrokeGradient,
  kFillGradient,
  kPen,
  kTilesLineAction,
  kGroupHasSameColor,
  kDropValue,
  kEnd,  // %ElementEnd
};

enum PenField : uint8_t {
  kPenFlatness,
  kPenFlag,
  kPenLineJoin,
  kPenLineCap,
  kPenMiterLimit,
  kPenOverprintStroke,
  kPenOverprintFill,
  kPenFillRule,
  kPenPaintType,
  kPenThick,
};

struct KeyEntry {
  KeyAction action;
  int16_t index;  // the value key, the link or the pen field
};

constexpr ElementRecordLink F::*kLinks[] = {&F::itsAncestor, &F::itsAncestor2, &F::itsDirective, &F::itsNextDrawn,
                                             &F::itsGroupParent};
constexpr const char* kLinkKeys[] = {"%itsAncestor:", "%itsAncestor2:", "%itsDirective:", "%itsNextDrawn:",
                                     "%itsGroupParent:"};

std::unordered_map<std::string_view, KeyEntry> MakeKeyMap() {
  {
    std::unordered_map<std::string_view, KeyEntry> m;
    int16_t index = 0;
    for (const ValueKey& k : kValueKeys) {
      if (k.key != nullptr) m.emplace(k.key, KeyEntry{KeyAction::kValue, index});
      ++index;
    }
    auto valueIndex = [&](const char* key) { return m.at(key).index; };
    // Older names of some fields.
    m.emplace("%IsWidth:", KeyEntry{KeyAction::kValue, valueIndex("%IsOriginalWidth:")});
    m.emplace("%PathPoints_Width:", KeyEntry{KeyAction::kValue, valueIndex("%originalWidth:")});
    m.emplace("%PathPoints_Height:", KeyEntry{KeyAction::kValue, valueIndex("%originalHeight:")});
    for (int16_t i = 0; i < 5; ++i) m.emplace(kLinkKeys[i], KeyEntry{KeyAction::kLink, i});
    m.emplace("%itsImageException:", KeyEntry{KeyAction::kImageException, 0});
    m.emplace("%itsImageReference:", KeyEntry{KeyAction::kImageReference, 0});
    m.emplace("%RefractionFontStripeBegin", KeyEntry{KeyAction::kStripe, 0});
    m.emplace("%ScreenDotBegin", KeyEntry{KeyAction::kDotType, 0});
    m.emplace("%PathPoints_Closed:", KeyEntry{KeyAction::kPathClosed, 0});
    m.emplace("%PathPoints:", KeyEntry{KeyAction::kPathPoints, 0});
    m.emplace("%TextObjectTextUnicode:", KeyEntry{KeyAction::kText, 0});
    m.emplace("%TextFontNameUnicode:", KeyEntry{KeyAction::kFontName, 0});
    m.emplace("%CorrectionSpline_Original:", KeyEntry{KeyAction::kCurveOriginal, 0});
    m.emplace("%CorrectionSpline_PostLevels:", KeyEntry{KeyAction::kCurvePostLevels, 0});
    m.emplace("%Screen_CorrectionSpline:", KeyEntry{KeyAction::kCurveScreen, 0});
    m.emplace("%StrokeGradient:", KeyEntry{KeyAction::kStrokeGradient, 0});
    m.emplace("%FillGradient:", KeyEntry{KeyAction::kFillGradient, 0});
    m.emplace("%PenFlatness:", KeyEntry{KeyAction::kPen, kPenFlatness});
    m.emplace("%PenFlag:", KeyEntry{KeyAction::kPen, kPenFlag});
    m.emplace("%PenLineJoin:", KeyEntry{KeyAction::kPen, kPenLineJoin});
    m.emplace("%PenLineCap:", KeyEntry{KeyAction::kPen, kPenLineCap});
    m.emplace("%PenMiterLimit:", KeyEntry{KeyAction::kPen, kPenMiterLimit});
    m.emplace("%PenOverprintStroke:", KeyEntry{KeyAction::kPen, kPenOverprintStroke});
    m.emplace("%PenOverprintFill:", KeyEntry{KeyAction::kPen, kPenOverprintFill});
    m.emplace("%PenFillRule:", KeyEntry{KeyAction::kPen, kPenFillRule});
    m.emplace("%PenPaintType:", KeyEntry{KeyAction::kPen, kPenPaintType});
    m.emplace("%PenThick:", KeyEntry{KeyAction::kPen, kPenThick});
    m.emplace("%TilesLineAction:", KeyEntry{KeyAction::kTilesLineAction, 0});
    m.emplace("%GroupHasSameColor:", KeyEntry{KeyAction::kGroupHasSameColor, 0});
    m.emplace("%GroupHasSameImage:", KeyEntry{KeyAction::kDropValue, 0});
    m.emplace("%PathPoints_HandlesFixed:", KeyEntry{KeyAction::kDropValue, 0});
    m.emplace("%ElementEnd", KeyEntry{KeyAction::kEnd, 0});
    return m;
  }
}

// Every key of a record in one open-addressed table: a token is found (or
// found missing) by one hash of its bytes and a comparison of two words.
// The places hold two bytes each (the key's row, 0 for none), so that they
// stay in the cache whatever else the reading touches; each row holds its
// key's first and last eight bytes, which settle keys of up to 16 bytes
// without reading the key's text.
class KeyTable {
 public:
  KeyTable() {
    for (const auto& [key, entry] : MakeKeyMap()) {
      Row row;
      row.key = key.data();
      row.length = static_cast<uint32_t>(key.size());
      row.entry = entry;
      // (The key is copied to room of its own first: a literal shorter than
      // eight bytes cannot be read as a word.)
      std::string padded(key);
      padded.resize(key.size() + kShortest, '\0');
      Words(padded.data(), key.size(), &row.head, &row.tail);
      itsRows.push_back(row);
    }
    for (size_t i = 0; i < itsRows.size(); ++i) {
      uint32_t place = Place(itsRows[i].head, itsRows[i].tail, itsRows[i].length);
      while (itsPlaces[place] != 0) place = (place + 1) & kMask;
      itsPlaces[place] = static_cast<uint16_t>(i + 1);
    }
  }

  // The token's bytes from its start, at least eight of them readable
  // whatever its length.
  const KeyEntry* Find(const char* token, size_t length) const {
    uint64_t head;
    uint64_t tail;
    Words(token, length, &head, &tail);
    const uint16_t at = FindRow(token, length, head, tail);
    return at != 0 ? &itsRows[at - 1].entry : nullptr;
  }

  // Find, trying first the key that followed the last key found this way on
  // this thread the last time that one was found: a file's records write
  // their keys in one order, so the guess mostly holds and the look-up is
  // one comparison with a row at hand. The guess is tested as Find tests a
  // row (the whole key), so the answer is Find's.
  [[gnu::always_inline]] const KeyEntry* FindFollowing(const char* token, size_t length) const {
    uint64_t head;
    uint64_t tail;
    Words(token, length, &head, &tail);
    Following& f = tFollowing;
    const uint16_t guess = f.last != 0 ? f.next[f.last - 1] : 0;
    if (guess != 0 && Matches(itsRows[guess - 1], token, length, head, tail)) {
      f.last = guess;
      return &itsRows[guess - 1].entry;
    }
    const uint16_t at = FindRow(token, length, head, tail);
    if (at == 0) return nullptr;
    // (Rows beyond the room for guesses are found but never guessed.)
    if (at <= kMostRows) {
      if (f.last != 0) f.next[f.last - 1] = at;
      f.last = at;
    } else {
      f.last = 0;
    }
    return &itsRows[at - 1].entry;
  }

  // FindFollowing's guess alone, tried before the token's end is looked for:
  // when the bytes at token are the guessed key and the byte after it, within
  // room, is white space, that key is the whole token (no key holds white
  // space), and is answered as FindFollowing would, with its length in
  // *length. Null with nothing changed otherwise.
  [[gnu::always_inline]] const KeyEntry* GuessAt(const char* token, int64_t room, size_t* length) const {
    using namespace filereader_chars;
    Following& f = tFollowing;
    const uint16_t guess = f.last != 0 ? f.next[f.last - 1] : 0;
    if (guess == 0) return nullptr;
    const Row& row = itsRows[guess - 1];
    if (static_cast<int64_t>(row.length) >= room ||
        !(kCharClass[static_cast<unsigned char>(token[row.length])] & kWhite))
      return nullptr;
    uint64_t head;
    uint64_t tail;
    Words(token, row.length, &head, &tail);
    if (!Matches(row, token, row.length, head, tail)) return nullptr;
    f.last = guess;
    *length = row.length;
    return &row.entry;
  }

 private:
  // Some eight times the keys: nearly every key sits at its own place, so
  // that a look-up is mostly one probe (4 KB of places; only those of the
  // keys in use are touched).
  static constexpr int kBits = 11;
  static constexpr uint32_t kSize = uint32_t{1} << kBits;
  static constexpr uint32_t kMask = kSize - 1;
  static constexpr size_t kShortest = 8;

  struct Row {
    uint64_t head = 0;
    uint64_t tail = 0;
    const char* key = nullptr;  // the literal of the key table
    uint32_t length = 0;
    KeyEntry entry{};
  };

  // The first and the last eight bytes (for a shorter text its bytes, the
  // rest zero): with the length they are the text of up to 16 bytes.
  static void Words(const char* s, size_t n, uint64_t* head, uint64_t* tail) {
    std::memcpy(head, s, kShortest);
    if (n >= kShortest) {
      std::memcpy(tail, s + n - kShortest, kShortest);
    } else {
      *head &= n == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * n);
      *tail = 0;
    }
  }

  static bool Matches(const Row& row, const char* token, size_t length, uint64_t head, uint64_t tail) {
    return row.head == head && row.tail == tail && row.length == length &&
           (length <= 2 * kShortest ||
            std::memcmp(row.key + kShortest, token + kShortest, length - 2 * kShortest) == 0);
  }

  // The key's row + 1, 0 for a token that is no key.
  uint16_t FindRow(const char* token, size_t length, uint64_t head, uint64_t tail) const {
    uint32_t place = Place(head, tail, length);
    for (;;) {
      const uint16_t at = itsPlaces[place];
      if (at == 0 || Matches(itsRows[at - 1], token, length, head, tail)) return at;
      place = (place + 1) & kMask;
    }
  }

  static uint32_t Place(uint64_t head, uint64_t tail, size_t n) {
    const uint64_t h = (head ^ std::rotl(tail, 29) ^ n) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(h >> (64 - kBits)) & kMask;
  }

  std::vector<Row> itsRows;
  uint16_t itsPlaces[kSize] = {};

 public:
  // The rows' room for FindFollowing's guesses (rows + 1, 0 for none).
  static constexpr size_t kMostRows = 512;

 private:
  struct Following {
    uint16_t last = 0;
    uint16_t next[kMostRows] = {};
  };
  static thread_local Following tFollowing;
};

thread_local KeyTable::Following KeyTable::tFollowing;

const KeyTable kKeyTable;

const KeyTable& Keys() { return kKeyTable; }

bool StartsWith(const char* token, const char* prefix) {
  return std::strncmp(token, prefix, std::strlen(prefix)) == 0;
}

// Goes back to a reading position passed a token ago.
void ReturnTo(XFileReader* reader, int64_t position) {
  while (reader->GetReadPosition() > position) {
    if (reader->ReadCharBackward() == XFileReader::kEndOfData) break;
  }
}

xPaintStyleObject* PenOf(ElementTransferRecord* record) {
  if (record->itsPaintStyle == nullptr) {
    record->itsPaintStyle = std::make_unique<xPaintStyleObject>();
    record->itsPaintStyle->itsThickness = 0.1;
  }
  return record->itsPaintStyle.get();
}

// A run of colour key lines of one paint, the first token read: the paint
// becomes a colour (black when it was none or a gradient), and every line
// of the run goes into a working copy of it. The token that ends the run is
// left unread for the next call.
void ReadColorRun(XFileReader* reader, const char* prefix, char* token, xGradient_or_xColor** slot) {
  if (*slot == nullptr) *slot = new xGradient_or_xColor();
  xGradient_or_xColor* paint = *slot;
  if (paint->itsColor == nullptr) paint->SetStandardColor(kPresetGrayBlack);
  xColorObj working;
  paint->CopyColorTo(&working);
  for (;;) {
    ReadColorKey(reader, prefix, token, &working);
    const int64_t mark = reader->GetReadPosition();
    if (reader->ReadToken(token, 0) != 0 || !StartsWith(token, prefix)) {
      ReturnTo(reader, mark);
      break;
    }
  }
  paint->SetColor(&working);
}

int32_t ReadGradientInto(XFileReader* reader, xGradient_or_xColor** slot) {
  xGradientObj gradient;
  if (ReadGradientRecord(reader, &gradient, false) != 0) return 0;
  if (*slot == nullptr) *slot = new xGradient_or_xColor();
  (*slot)->SetGradient(&gradient);
  return 1;
}

// The numbers after a key. While the key lies in the reader's buffer, a
// plain number right after it whose end lies there too is parsed where it
// is, as ReadDouble would find and parse it; anything else (and every value
// after the first that is not) is left to the reader's own number reading,
// from the cursor the key's reading leaves. Reader() hands the reader over
// with its cursor past what was taken in place.
class KeyValues {
 public:
  explicit KeyValues(XFileReader* reader) : itsReader(reader) {}
  KeyValues(XFileReader* reader, const char* data, const char* at, const char* end)
      : itsReader(reader), itsData(data), itsAt(at), itsEnd(end) {}
  KeyValues(const KeyValues&) = delete;
  KeyValues& operator=(const KeyValues&) = delete;
  ~KeyValues() { Sync(); }

  double Double() {
    double value;
    if (InPlace(&value)) return value;
    return Reader()->ReadDouble(0);
  }
  int32_t Int() {
    double value;
    if (InPlace(&value)) return XFileReader::IntOfNumber(value);
    return Reader()->ReadInt(0);
  }
  int64_t Long() {
    double value;
    if (InPlace(&value)) return XFileReader::LongOfNumber(value);
    return Reader()->ReadLong();
  }
  XFileReader* Reader() {
    Sync();
    return itsReader;
  }

 private:
  // PlainNumberInBuffer of the reader, on the bytes from itsAt.
  bool InPlace(double* value) {
    using namespace filereader_chars;
    if (itsAt == nullptr) return false;
    const char* p = itsAt;
    const char* after = PlainNumberFrom(&p, itsEnd, kWhite, value);
    if (after == nullptr) {
      Sync();
      return false;
    }
    itsAt = after + 1;
    return true;
  }
  void Sync() {
    if (itsAt == nullptr) return;
    itsReader->SkipBuffered(itsAt - itsData);
    itsAt = nullptr;
  }

  XFileReader* itsReader;
  const char* itsData = nullptr;  // the cursor's byte when the key was found
  const char* itsAt = nullptr;    // the next byte to take in place (null: none)
  const char* itsEnd = nullptr;   // the end of the buffered bytes
};

void ReadPenValue(KeyValues& values, xPaintStyleObject* pen, int16_t field) {
  switch (field) {
    case kPenFlatness:
      pen->itsFlatness = values.Double();
      break;
    case kPenFlag:
      pen->itsFlag = values.Int();
      break;
    case kPenLineJoin:
      pen->itsLineJoin = values.Int();
      break;
    case kPenLineCap:
      pen->itsLineCap = values.Int();
      break;
    case kPenMiterLimit:
      pen->itsMiterLimit = values.Double();
      break;
    case kPenOverprintStroke:
      pen->itsOverprintStroke = values.Int();
      break;
    case kPenOverprintFill:
      pen->itsOverprintFill = values.Int();
      break;
    case kPenFillRule:
      pen->itsFillRule = values.Int();
      break;
    case kPenPaintType:
      pen->itsPaintType = static_cast<PenPaintType>(values.Int());
      break;
    case kPenThick:
      pen->itsThickness = values.Double();
      break;
    default:
      break;
  }
}

XCorrectionSpline* CurveSlot(std::shared_ptr<XCorrectionSpline>* slot) {
  if (*slot == nullptr) *slot = std::make_shared<XCorrectionSpline>();
  return slot->get();
}

XCustomBasePath* PathOf(ElementTransferRecord* record) {
  if (record->itsBasePath == nullptr) {
    InstallCustomBasePathServices();  // the record's deleter goes through them
    record->itsBasePath.reset(new XCustomBasePath());
  }
  return record->itsBasePath.get();
}

xCFStringHandler* TextSlot(std::unique_ptr<xCFStringHandler>* slot) {
  if (*slot == nullptr) *slot = std::make_unique<xCFStringHandler>();
  return slot->get();
}

// The kinds that have no line-width modulation.
bool KindWithoutLineWidth(ElementTypeCode kind) {
  switch (kind) {
    case kKindCutSquare:
    case kKindCutLine:
    case kKindCutTriangle60:
    case kKindCutTriangle90:
    case kKindCutHex:
    case kKindCutSquare2:
      return true;
    default:
      return (kind >= kKindCutFrameFirst && kind <= kKindCutFrameLast) ||
             (kind >= kKindGroup && kind <= kKindPathsCollection);
  }
}

}  // namespace

// ---------------------------------------------------------------------------

namespace {

// Writes what the value key at n of the table stands for, by its rule.
void WriteValueKeyAt(XFileReader* w, const ElementTransferRecord& r, size_t n) {
  WriteRecordKeyAt<F>(w, kValueKeyTable, n, r, kDefaults, [&](const ValueKey& k) {
    switch (k.action) {
      case kPlaceImageCurves:
        WriteCorrectionSpline(w, "%CorrectionSpline_Original:", r.CorrectionSpline_Original.get());
        WriteCorrectionSpline(w, "%CorrectionSpline_PostLevels:", r.CorrectionSpline_PostLevels.get());
        break;
      case kPlacePenPaintPathTexts:
        WriteMiddle(w, r);
        break;
      case kPlaceScreenCurve:
        WriteCorrectionSpline(w, "%Screen_CorrectionSpline:", r.Screen_CorrectionSpline.get());
        break;
      default:
        break;
    }
  });
}

}  // namespace

void WriteElementRecord(XFileReader* w, const ElementTransferRecord& r) {
  if (w == nullptr) return;
  WriteKey(w, "%Element");
  for (int i = 0; i < 5; ++i) WriteLink(w, kLinkKeys[i], r.*kLinks[i]);
  for (const ElementRecordLink& link : r.itsImageExceptions) WriteLink(w, "%itsImageException:", link);
  for (const ElementRecordImageReference& ref : r.itsImageReferences) {
    const int64_t number = LinkNumber(ref.element);
    if (number < 0) continue;
    WriteWholeKey(w, "%itsImageReference:", static_cast<double>(number));
    w->WriteNumber(' ', 0, 0, ref.number);
  }
  for (const RefractionFontStripeRecord& stripe : r.itsStripes) WriteStripeRecord(w, stripe);
  for (const ScreenDotTypeRecord& dot : r.itsDotTypes) WriteScreenDotRecord(w, dot);

  // The value keys in the table's order; only those the filter leaves can
  // be written.
  const KeyFilter::KeySet candidates = Filter().Candidates(r);
  for (size_t j = 0; j < candidates.size(); ++j)
    for (uint64_t bits = candidates[j]; bits != 0; bits &= bits - 1)
      WriteValueKeyAt(w, r, j * 64 + static_cast<size_t>(std::countr_zero(bits)));
  w->WriteText("%ElementEnd", kCR, kCR);
}

void WriteElementsBlock(XFileReader* w, std::span<const ElementTransferRecord> records) {
  if (w == nullptr) return;
  w->WriteText("%ElementsBegin", kCR, kCR);
  for (const ElementTransferRecord& record : records) WriteElementRecord(w, record);
  w->WriteText("%ElementsEnd", kCR, kCR);
}

void WriteElementsBlock(XFileReader* w, size_t count,
                        FunctionRef<void(size_t, ElementTransferRecord*)> fill) {
  if (w == nullptr) return;
  w->WriteText("%ElementsBegin", kCR, kCR);
  ElementTransferRecord record;
  for (size_t i = 0; i < count; ++i) {
    fill(i, &record);
    WriteElementRecord(w, record);
  }
  w->WriteText("%ElementsEnd", kCR, kCR);
}

namespace {

// The action of a key, its value read through values. A token not in the
// table (token, NUL-terminated, in a buffer of kTokenLimit + 1 bytes that
// the colour run may reuse) is skipped or starts a run of colour keys.
int32_t TakeKey(ElementTransferRecord* r, const KeyEntry* found, KeyValues& values, char* token) {
  if (found == nullptr) {
    // No key of the table starts as a paint's colour keys do.
    if (StartsWith(token, "%StrokeColor")) {
      ReadColorRun(values.Reader(), "%StrokeColor", token, &PenOf(r)->itsStrokePaint);
    } else if (StartsWith(token, "%FillColor")) {
      ReadColorRun(values.Reader(), "%FillColor", token, &PenOf(r)->itsFillPaint);
    }
    return 1;
  }
  const KeyEntry entry = *found;
  switch (entry.action) {
    case KeyAction::kEnd:
      return 0;
    case KeyAction::kValue:
      StoreValue<F>(kValueKeys[entry.index], r, values.Double());
      break;
    case KeyAction::kLink:
      r->*kLinks[entry.index] = ElementRecordLink{nullptr, values.Long()};
      break;
    case KeyAction::kImageException:
      r->itsImageExceptions.push_back(ElementRecordLink{nullptr, values.Long()});
      break;
    case KeyAction::kImageReference: {
      const int64_t number = values.Long();
      const int32_t referenceNumber = values.Int();
      r->itsImageReferences.push_back(ElementRecordImageReference{ElementRecordLink{nullptr, number}, referenceNumber});
      break;
    }
    case KeyAction::kStripe: {
      RefractionFontStripeRecord stripe;
      ReadStripeRecord(values.Reader(), &stripe);
      r->itsStripes.push_back(std::move(stripe));
      break;
    }
    case KeyAction::kDotType: {
      ScreenDotTypeRecord dot;
      ReadScreenDotRecord(values.Reader(), &dot);
      r->itsDotTypes.push_back(std::move(dot));
      break;
    }
    case KeyAction::kPathClosed: {
      const int32_t closed = values.Int();
      PathOf(r)->SetClosed(closed);
      break;
    }
    case KeyAction::kPathPoints: {
      const int32_t count = std::max(values.Int(), 0);
      XBasePathPoint* points = ReadPathPoints(values.Reader(), count);
      if (points == nullptr && count > 0) break;  // no memory for them: the path stays as it was
      PathOf(r)->AdoptPoints(points, count);
      break;
    }
    case KeyAction::kText:
      values.Reader()->ReadUnicodeValue(TextSlot(&r->itsText), 0);
      break;
    case KeyAction::kFontName:
      values.Reader()->ReadUnicodeValue(TextSlot(&r->itsFontName), 0);
      break;
    case KeyAction::kCurveOriginal:
    case KeyAction::kCurvePostLevels:
    case KeyAction::kCurveScreen: {
      std::shared_ptr<XCorrectionSpline>* slot = entry.action == KeyAction::kCurveOriginal ? &r->CorrectionSpline_Original
                                                 : entry.action == KeyAction::kCurvePostLevels
                                                     ? &r->CorrectionSpline_PostLevels
                                                     : &r->Screen_CorrectionSpline;
      XCorrectionSpline* curve = CurveSlot(slot);
      const int32_t count = values.Int();
      ReadCorrectionSpline(values.Reader(), curve, count);
      break;
    }
    case KeyAction::kStrokeGradient:
      return ReadGradientInto(values.Reader(), &PenOf(r)->itsStrokePaint);
    case KeyAction::kFillGradient:
      return ReadGradientInto(values.Reader(), &PenOf(r)->itsFillPaint);
    case KeyAction::kPen:
      ReadPenValue(values, PenOf(r), entry.index);
      break;
    case KeyAction::kTilesLineAction:
      ReadLegacyTilesLineAction(r, values.Int());
      break;
    case KeyAction::kGroupHasSameColor:
      ReadLegacyGroupHasSameColor(r, values.Int());
      break;
    case KeyAction::kDropValue:
      values.Int();
      break;
  }
  return 1;
}

// A key found in the table where it lies (at least eight bytes from its
// start readable), or a token measured again up to a NUL inside it.
const KeyEntry* FindKey(const char* token, int length) {
  // (A NUL inside the token ends the key, as it ends a C string. No key
  // holds a NUL, so a token found whole holds none and is its own key; only
  // a token not found is measured again.)
  const KeyEntry* found = Keys().Find(token, static_cast<size_t>(length));
  if (found == nullptr && std::memchr(token, 0, static_cast<size_t>(length)) != nullptr)
    found = Keys().Find(token, strnlen(token, static_cast<size_t>(length)));
  return found;
}

// Where the next token starts among the buffer's count bytes (count when
// only white space is left).
inline int64_t TokenStartInBuffer(const char* data, int64_t count) {
  using namespace filereader_chars;
  int64_t b = 0;
  while (b < count && (kCharClass[static_cast<unsigned char>(data[b])] & kWhite)) ++b;
  return b;
}

// The token starting at begin (from TokenStartInBuffer) when it lies whole in
// the buffer's count bytes with the white space that ends it, as the
// reader's token reading would take it there: *stop ends it.
inline bool TokenEndInBuffer(const char* data, int64_t count, int64_t begin, int64_t* stop) {
  if (begin >= count) return false;
  const int64_t e = filereader_chars::FindWhiteSpace(data, begin + 1, count);
  if (e >= count || e - begin > XFileReader::kTokenLimit) return false;
  *stop = e;
  return true;
}

// The next token when it lies whole in the buffer: *begin and *stop bound it.
inline bool KeyInBuffer(const char* data, int64_t count, int64_t* begin, int64_t* stop) {
  *begin = TokenStartInBuffer(data, count);
  return TokenEndInBuffer(data, count, *begin, stop);
}

// Most keys of a record hold a plain number or a link, and each record ends
// with its end key: those are taken here in one step where they lie, the
// key looked up in place and the number parsed as ReadDouble would parse it
// there. Answers the buffer position after what was taken (*ended set for
// the record's end), or -1 with nothing taken for any other key, a number
// of another form, or what does not lie whole in the buffer.
[[gnu::always_inline]] inline int64_t TakeCommonKey(const char* data, int64_t count, ElementTransferRecord* r,
                                                   bool* ended) {
  using namespace filereader_chars;
  // (The key that followed the last one the last time is looked for first,
  // where it would lie: a record's keys mostly come in that order, and then
  // the token's end need not be searched for.)
  const int64_t begin = TokenStartInBuffer(data, count);
  size_t length = 0;
  const KeyEntry* found = begin < count ? Keys().GuessAt(data + begin, count - begin, &length) : nullptr;
  int64_t stop = begin + static_cast<int64_t>(length);
  if (found == nullptr) {
    if (!TokenEndInBuffer(data, count, begin, &stop) || data[begin] != '%') return -1;
    found = Keys().FindFollowing(data + begin, static_cast<size_t>(stop - begin));
    if (found == nullptr) return -1;
  }
  if (found->action == KeyAction::kEnd) {
    *ended = true;
    return stop + 1;
  }
  if (found->action != KeyAction::kValue && found->action != KeyAction::kLink) return -1;
  const char* p = data + stop + 1;
  double value;
  const char* after = PlainNumberFromInlined(&p, data + count, kWhite, &value);
  if (after == nullptr) return -1;
  if (found->action == KeyAction::kValue)
    StoreValue<F>(kValueKeys[found->index], r, value);
  else
    r->*kLinks[found->index] = ElementRecordLink{nullptr, XFileReader::LongOfNumber(value)};
  return after + 1 - data;
}

// A key that TakeCommonKey did not take, read with its value.
int32_t ReadOtherKey(XFileReader* reader, ElementTransferRecord* r) {
  char token[XFileReader::kTokenLimit + 1];
  // A key lying whole in the buffer is looked up where it lies (the
  // reader's own token reading would take it from there just so).
  int64_t count = 0;
  const char* data = reader->BufferedAhead(&count);
  int64_t begin;
  int64_t stop;
  if (KeyInBuffer(data, count, &begin, &stop)) {
    const char* inPlace = data + begin;
    const int length = static_cast<int>(stop - begin);
    if (inPlace[0] != '%') {  // a value of a key not known, skipped
      reader->SkipBuffered(stop + 1);
      return 1;
    }
    const KeyEntry* found = FindKey(inPlace, length);
    if (found == nullptr) {
      std::memcpy(token, inPlace, static_cast<size_t>(length));
      token[length] = 0;
    }
    KeyValues values(reader, data, data + stop + 1, data + count);
    return TakeKey(r, found, values, token);
  }
  int length = 0;
  if (reader->ReadTokenCounted(token, 0, &length) != 0) return 0;
  if (token[0] != '%') return 1;  // a value of a key not known, skipped
  KeyValues values(reader);
  return TakeKey(r, FindKey(token, length), values, token);
}

}  // namespace

int32_t ReadElementKey(XFileReader* reader, ElementTransferRecord* r) {
  if (reader == nullptr || r == nullptr) return 0;
  int64_t count = 0;
  const char* data = reader->BufferedAhead(&count);
  bool ended = false;
  const int64_t after = TakeCommonKey(data, count, r, &ended);
  if (after < 0) return ReadOtherKey(reader, r);
  reader->SkipBuffered(after);
  return ended ? 0 : 1;
}

namespace {

// ReadElementKey until it answers 0, the keys that TakeCommonKey takes taken
// one after another from the buffer as it stands: the reader's cursor is
// moved once for the run of them, before any other key is read (by the
// reader's own reading) and at the end. (The reader and its buffer are
// untouched in between, so each key is taken from where ReadElementKey
// would find it.)
void ReadElementKeys(XFileReader* reader, ElementTransferRecord* r) {
  int64_t count = 0;
  const char* data = reader->BufferedAhead(&count);
  for (;;) {
    bool ended = false;
    const int64_t after = TakeCommonKey(data, count, r, &ended);
    if (after < 0) {
      if (ReadOtherKey(reader, r) == 0) return;
      data = reader->BufferedAhead(&count);
      continue;
    }
    reader->SkipBuffered(after);
    if (ended) return;
    data += after;
    count -= after;
  }
}

}  // namespace

void UpgradeElementRecord(ElementTransferRecord* r, double version) {
  if (r == nullptr) return;
  // Before 4.3 the waves, circles and ellipses kept their size and place in
  // the global transform.
  if (version < 4.3) {
    auto takeTransform = [r] {
      r->RotationGrad = r->RealPovorotGrad;
      r->RealRastX = r->RealRastY = 100;
      r->RealSdvX = r->RealSdvY = 0;
      r->RealPovorotGrad = 0;
      r->RBegin *= 100;
      r->REnd *= 100;
    };
    switch (r->TypeC) {
      case kKindCurveSin:
      case kKindCurveSup:
        r->Ratio *= 100;
        break;
      case kKindBaseLine:
        r->Width = r->RealRastX;
        r->Height = r->RealRastY;
        r->StartX = r->RealSdvX;
        r->StartY = r->RealSdvY;
        r->LineDefinedAs = kLineFromStart;
        takeTransform();
        break;
      case kKindBaseCircle:
      case kKindBaseSpiral:
        r->Width = 2 * r->RealRastX;
        r->Height = 2 * r->RealRastY;
        r->CenterX = r->RealSdvX;
        r->CenterY = r->RealSdvY;
        takeTransform();
        break;
      case kKindBaseSquare: {
        const double t = 0.25 - std::atan(r->Ratio) / (2 * kPi);
        r->Width = 2 * r->RealRastX * std::cos(2 * kPi * t);
        r->Height = 2 * r->RealRastY * std::sin(2 * kPi * t);
        r->Ratio = 0;
        r->CenterX = r->RealSdvX;
        r->CenterY = r->RealSdvY;
        takeTransform();
        break;
      }
      default:
        break;
    }
  }
  // Up to 4.8 the points of a free path were kept around its original centre.
  if (version <= 4.8 && r->TypeC == kKindBasePath && r->itsBasePath != nullptr) {
    XCustomBasePath* path = r->itsBasePath.get();
    path->NotePointsChanged();
    const double dx = r->originalCenterX;
    const double dy = r->originalCenterY;
    for (int32_t i = 0; path->itsPoints != nullptr && i < path->itsCount; ++i) {
      XBasePathPoint& point = path->itsPoints[i];
      for (PathPoint* q : {&point.p, &point.in, &point.out}) {
        q->x += dx;
        q->y += dy;
      }
    }
  }
  if (KindWithoutLineWidth(r->TypeC)) r->IsLW = 0;
  // Up to 5.0 the modulation's phase was counted from a quarter turn later;
  // the element derives the radians from the degrees.
  if (version <= 5.0 && r->IsLW != 0) r->LWpPhGrad -= 90;
}

namespace {

// A layer's own end, or the start of the next layer: an element block never
// reaches past them.
bool EndsTheLayer(const char* token) {
  return std::strcmp(token, "%LayerEnd") == 0 || std::strcmp(token, "%LayerBegin") == 0;
}

// The block's records, each read into the place that slotFor gives for its
// index (a scratch record where it gives none). Answers the number of
// records read; *surplus gets the number of those that had no place.
// Records start without a pen when withoutPen is set (the reader makes the
// default pen when a pen or paint key comes).
template <class SlotFor, class Taken>
int32_t ReadElementRecords(XFileReader* reader, double version, int32_t* surplus, bool withoutPen, SlotFor&& slotFor,
                           Taken&& taken) {
  if (surplus != nullptr) *surplus = 0;
  if (reader == nullptr) return 0;
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    if (reader->ReadToken(token, 0) != 0) return 0;
    if (std::strcmp(token, "%ElementsBegin") == 0) break;
    if (std::strcmp(token, "%%EOF") == 0) return 0;
    if (EndsTheLayer(token)) {
      // The layer holds no element block; the token is left for the readers
      // of the layer's other blocks.
      reader->ReadTokenBackward(token);
      return 0;
    }
  }
  int32_t read = 0;
  int32_t beyond = 0;
  ElementTransferRecord extra;
  while (reader->ReadToken(token, 0) == 0 && std::strcmp(token, "%ElementsEnd") != 0) {
    if (EndsTheLayer(token)) {
      reader->ReadTokenBackward(token);
      break;
    }
    if (std::strcmp(token, "%Element") != 0) continue;
    ElementTransferRecord* record = slotFor(read);
    const bool placed = record != nullptr;
    if (!placed) record = &extra;
    if (withoutPen)
      InitElementTransferRecordWithoutPen(record);
    else
      InitElementTransferRecord(record);
    ReadElementKeys(reader, record);
    UpgradeElementRecord(record, version);
    if (placed)
      taken(read++, *record);
    else if (beyond < INT32_MAX)
      ++beyond;
  }
  if (surplus != nullptr) *surplus = beyond;
  return read;
}

}  // namespace

int32_t ReadElementsBlock(XFileReader* reader, std::span<ElementTransferRecord> records, double version,
                          int32_t* surplus) {
  return ReadElementRecords(
      reader, version, surplus, false,
      [&](int32_t index) -> ElementTransferRecord* {
        return static_cast<size_t>(index) < records.size() ? &records[static_cast<size_t>(index)] : nullptr;
      },
      [](int32_t, ElementTransferRecord&) {});
}

int32_t ReadElementsBlock(XFileReader* reader, int32_t announced, std::vector<ElementTransferRecord>* records,
                          double version, int32_t* surplus) {
  if (records != nullptr) records->clear();
  // Room for the records the data can hold, made once, so that gathering
  // them never moves the ones read: no more than the announced count, nor
  // than the bytes left hold of the smallest record ("%Element", a blank and
  // "%ElementEnd"), so that a count the data does not back reserves no more
  // than a text of that length could fill.
  constexpr int64_t kSmallestRecord = 20;
  if (records != nullptr && reader != nullptr && announced > 0)
    records->reserve(static_cast<size_t>(std::min<int64_t>(announced, reader->BytesLeft() / kSmallestRecord)));
  return ReadElementRecords(
      reader, version, surplus, false,
      [&](int32_t index) -> ElementTransferRecord* {
        if (records == nullptr || index >= announced) return nullptr;
        records->emplace_back();
        return &records->back();
      },
      [](int32_t, ElementTransferRecord&) {});
}

int32_t ReadElementsBlockEach(XFileReader* reader, int32_t announced, double version, int32_t* surplus,
                              FunctionRef<void(int32_t, ElementTransferRecord&)> take) {
  ElementTransferRecord record;
  return ReadElementRecords(
      reader, version, surplus, true, [&](int32_t index) { return index < announced ? &record : nullptr; },
      [&](int32_t index, ElementTransferRecord& r) { take(index, r); });
}
