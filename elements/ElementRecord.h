// ElementTransferRecord: the flat record of one element through which the
// native document file reads and writes elements and the document
// duplicates them and moves them through the clipboard
// (XElement::FillElementRecord and XElement::SetFromElementRecord).
//
// A link in a record is either an element (a record filled from an element)
// or an element number: the position of the element's record in the file's
// record array, counted from 0 (a record read from a file); -1 is no link. A
// number is never turned into a pointer: an element read from a record keeps
// its link numbers aside (ElementLinkNumbers) until ResolveLinkNumber names
// the element each one stands for, and ClearLinkPointers drops the numbers
// that named no element, so a damaged or crafted file leaves those links
// empty. A base link (itsAncestor, itsAncestor2, itsDirective) that would
// close a loop of bases stays empty too, as does a next link or group parent
// that would close the drawing chain or the group tree into a loop.
//
// The record carries the fields of every kind (cuts, groups, line sets,
// refraction fonts, texts, images, screens), each kind reading and writing
// its own; the native file stores every field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "colour/Paint.h"
#include "elements/ElementKinds.h"
#include "foundation/PooledBlocks.h"
#include "foundation/StringHandler.h"

class XCorrectionSpline;
class XCustomBasePath;
class XElement;
class xPaintStyleObject;

struct ElementRecordLink {
  XElement* element = nullptr;  // the linked element, when the record was filled from elements
  int64_t number = -1;          // or its number in the record array while a file is read; -1 none

  bool IsNone() const { return element == nullptr && number < 0; }
  friend bool operator==(const ElementRecordLink&, const ElementRecordLink&) = default;
};

struct ElementRecordImageReference {
  ElementRecordLink element;
  int32_t number = 0;
  friend bool operator==(const ElementRecordImageReference&, const ElementRecordImageReference&) = default;
};

// The value fields of a record (everything but the objects it owns), with
// the defaults of a record before it is filled: those of the native file, in
// which a key equal to its default is not written.
struct ElementRecordFields {
  ElementRecordLink itsAncestor;
  ElementRecordLink itsAncestor2;
  ElementRecordLink itsDirective;
  ElementRecordLink itsNextDrawn;
  ElementRecordLink itsGroupParent;
  std::vector<ElementRecordLink> itsImageExceptions;
  std::vector<ElementRecordImageReference> itsImageReferences;
  int32_t IsClippingMask = 0;
  int32_t IsKeyObject = 0;
  ElementTypeCode TypeC = 0;

  double Width = 0;
  double originalWidth = 0;
  int32_t IsOriginalWidth = 1;
  double Height = 0;
  double originalHeight = 0;
  int32_t IsOriginalHeight = 1;
  int32_t IsHeight = 1;
  double CenterX = 0;
  double originalCenterX = 0;
  int32_t IsOriginalCenterX = 1;
  double CenterY = 0;
  double originalCenterY = 0;
  int32_t IsOriginalCenterY = 1;
  double RotationGrad = 0;
  double StartX = 0;
  double StartY = 0;
  double EndX = 0;
  double EndY = 0;
  double RBegin = 0;
  double REnd = 0;
  double RPower = 0;

  int32_t RoundCorners_Has = 0;
  int32_t RoundCorners_AllSame = 1;
  int32_t RoundCorners_TL_Type = 0;
  double RoundCorners_TL_Width = 0;
  double RoundCorners_TL_Height = 0;
  double RoundCorners_TL_Comp = 100;
  double RoundCorners_TL_Angle = 90;
  int32_t RoundCorners_TR_Type = 0;
  double RoundCorners_TR_Width = 0;
  double RoundCorners_TR_Height = 0;
  double RoundCorners_TR_Comp = 100;
  double RoundCorners_TR_Angle = 90;
  int32_t RoundCorners_BR_Type = 0;
  double RoundCorners_BR_Width = 0;
  double RoundCorners_BR_Height = 0;
  double RoundCorners_BR_Comp = 100;
  double RoundCorners_BR_Angle = 90;
  int32_t RoundCorners_BL_Type = 0;
  double RoundCorners_BL_Width = 0;
  double RoundCorners_BL_Height = 0;
  double RoundCorners_BL_Comp = 100;
  double RoundCorners_BL_Angle = 90;
  int32_t SquareCorners_Linear = 0;

  double OffsetBase1 = 0;
  int32_t OffsetBase1Type = 0;
  double OffsetBase2 = 0;
  int32_t OffsetBase2Type = 0;
  int32_t IsOffsetBase2 = 0;

  double PhasaGrad = 0;
  double Freq = 0;
  double Ratio = 0;
  double PovorotGrad = 0;
  double RastX = 0;
  double RastY = 0;
  double SdvX = 0;
  double SdvY = 0;
  double SdvXEnd = 0;
  double SdvYEnd = 0;
  int32_t IsSdvXEnd = 1;
  int32_t IsSdvYEnd = 1;
  double RealPovorotGrad = 0;
  double RealSdvX = 0;
  double RealSdvY = 0;
  double RealRastX = 0;
  double RealRastY = 0;
  double RealSkewX = 0;
  double RealSkewY = 0;
  int32_t GlobCenterType = 0;
  double GlobCenterX = 0;
  double GlobCenterY = 0;

  int32_t IsFM = 0;
  double FMpA = 0;
  double FMpF = 0;
  double FMpPhGrad = 0;
  int32_t FMpPhRelativeTo = 0;

  // Symmetry; the turns are carried and recomputed from the degrees when
  // read.
  uint8_t IsSym = 0;
  int32_t SymType = 0;
  double SymFreq = 0;
  double SymPhasaGrad = 0;
  double SymPhasaTurns = 0;
  uint8_t SymHas_2 = 0;
  int32_t SymType_2 = 0;
  double SymFreq_2 = 0;
  double SymPhasaGrad_2 = 0;
  double SymPhasaTurns_2 = 0;
  uint8_t SymHas_3 = 0;
  int32_t SymType_3 = 0;
  double SymFreq_3 = 0;
  double SymPhasaGrad_3 = 0;
  double SymPhasaTurns_3 = 0;

  // Line-width modulation; the radians are carried and recomputed when read.
  uint8_t IsLW = 0;
  double LWpA = 0;
  double LWpF = 0;
  double LWpPhRad = 0;
  double LWpPhGrad = 0;
  int32_t LWType = 0;
  int32_t LWAllowNegativeStroke = 1;
  uint8_t IsLW_Bottom = 0;
  double LWpA_Bottom = 0;
  double LWpF_Bottom = 0;
  double LWpPhRad_Bottom = 0;
  double LWpPhGrad_Bottom = 0;
  int32_t LWType_Bottom = 0;
  int32_t LWAllowNegativeStroke_Bottom = 1;

  // Numismatics; the radians are recomputed when read.
  uint8_t IsNumismatics = 0;
  int32_t NumType = 0;
  double NumOffset = 2;
  double NumLineWidth = 0.5;
  double NumTolerance = 5;
  int32_t NumAngleType = 0;
  double NumAngleRad = 1.0471975511965976;  // 60 degrees
  double NumAngleGrad = 60;
  int32_t NumStartType = 0;
  double NumStartWidth = 1;
  double NumStartSize = 1;
  int32_t NumEndType = 0;
  double NumEndWidth = 1;
  double NumEndSize = 1;
  double NumIgnoreWidth = 2;
  double NumFlatWidth = 2;
  double NumSampleSize = 5;
  int32_t NumAllowNegativeStroke = 1;

  int32_t visible = 0;  // the element's byte as an integer
  int32_t Expanded = 0;
  int32_t Closed = -1;
  int32_t Reversed = 0;
  double StartT = 0;
  double DeltaT = 100;
  double StartArc = 0;
  double DeltaArc = 360;

  // Tiling of cuts (XCut reads and writes them), in the record's order.
  int32_t TilesActive = 0;
  int32_t HorizontalTiles = 1;
  int32_t VerticalTiles = 1;
  int32_t HorizontalTilesDirection = 0;
  int32_t VerticalTilesDirection = 0;
  int32_t TilesActionTile = 0;
  int32_t TilesActionClip = 0;
  int32_t TilesFrame3Cuts = 0;
  double TilesSetWidth = 0;
  int32_t TilesSetWidthType = 0;
  double TilesSetHeight = 0;
  int32_t TilesSetHeightType = 0;
  int32_t TilesCenterTypeX = 0;
  int32_t TilesCenterTypeY = 0;
  int32_t TilesRotateType = 0;
  // Group options (XGroupObject reads and writes them).
  int32_t GroupHasSameStroke_1 = 0;
  int32_t GroupHasSameStrokeColor = 0;
  int32_t GroupHasSameFill_1 = 0;
  int32_t GroupHasSameFillColor = 0;
  int32_t GroupHasSameStroke = 0;
  int32_t GroupJoinOpenPathsDo = 0;
  int32_t GroupJoinOpenPathsType = 0;
  int32_t GroupJoinOpenPathsClose = 0;

  int32_t LineDefinedAs = 0;

  // Raster images: the parameters that turn pixels into tone levels (the
  // two tone curves travel beside the record as copies).
  double Brightness = 0;
  double Contrast = 0;
  int32_t AutoContrast = 0;
  int32_t Levels = 2;
  int32_t AutoLevels = 0;
  double SampleSize = 1;
  int32_t SampleType = 0;
  double Resolution = 150;
  double OriginalResolution = -1;
  int32_t ResolutionUseKeyObject = 0;
  int32_t BlendMode = 0;
  double TransparencyValue = 1;
  int32_t DoAutoFill = 0;
  int32_t AutoFillZeroLevel = 0;
  int32_t AutoFillInUpDirection = 1;
  int32_t AutoFillBothDirections = 0;
  int32_t AutoFillPathsBackToFront = 1;
  int32_t DoAntiAlias = 1;

  // Texts on a curve (the text kinds read and write them).
  double TextFontSize = 12;
  int32_t TextCharTrackingUnitsType = 0;
  double TextCharTrackingEm = 0;
  double TextCharTracking = 0;
  double TextCharRotation = 0;
  int32_t TextHorAlignment = 0;
  int32_t TextLineSpacing_UnitsType = 0;
  int32_t TextLineSpacing_Option = 1;
  double TextLineSpacingEm = 120;
  double TextLineSpacing = 0;
  int32_t TextBaselineOffset_Type = 0;
  double TextBaselineOffset = 0;
  int32_t TextRepeats_Auto = 1;
  double TextRepeats = 1;
  int32_t TextFontSizeType = 0;
  double TextFontSizeScale = 100;
  int32_t TextFontRotationType = 0;

  // Line sets and refraction fonts.
  double LinesRotation = 0;
  int32_t LinesRotation_Initial_Auto = 1;
  double LinesDistance = 1;
  double LinesDetails = 0.1;
  int32_t DoCropStripe = 0;
  int32_t LinesGroupType = 0;
  int32_t LinesNum = 4;
  int32_t LinesSetsType = 1;
  double LinesRotation_NextSet = 45;
  int32_t LinesRotation_NextSet_Auto = 1;
  int32_t LinesRotation_NextSet_IncrementOrRange = 0;
  double LinesRotation_NextGroup = 0;
  int32_t LinesRotation_NextGroup_Auto = 1;

  // Screens.
  int32_t ScreenType = 10;
  double ScreenResolution = 150;
  int32_t ScreenIterations = 5;
  double ScreenParam1 = 0;
  double ScreenParam2 = 0;
  double ScreenParam3 = 0;
  double ScreenParam4 = 0;
  double ScreenParam5 = 0;
  double ScreenParam6 = 0;
  int32_t Screen_DitherType = 0;
  int32_t Screen_EDAlgorithm = 1;
  int32_t Screen_OrderedMatrix = 2;
  double Screen_Center_X = 0;
  double Screen_Center_Y = 0;
  int32_t Screen_Center_IsAbsolute = 0;
  double Screen_AngleGrad = 0;
  int32_t Screen_SpiralDirectionClockwise = 0;
  int32_t ScreenScan = 0;
  int32_t ScreenSpread = 0;
  double Screen_Threshold = 50;
  double Screen_CellSize = 1;
  int32_t Screen_CellAlign_Hor = 2;
  int32_t Screen_CellAlign_Vert = 2;
  double Screen_WhitePercent = 0;
  int32_t Screen_WhitePercent_DoRemove = 0;
  double Screen_BlackPercent = 0;
  double Screen_MinDotSize = 1;
  int32_t Screen_MinDotSize_SameAsCell = 1;
  double Screen_MaxDotSize = 1;
  int32_t Screen_MaxDotSize_SameAsCell = 1;
  int32_t GridType = 0;
  int32_t CompensateDotSize = 1;
  int32_t Screen_InvertImage = 0;
  double Screen_DotGainCompensation = 0;
  double Screen_RandomSeed = -1;
  int32_t Screen_RandomSeedType = 0;
  int32_t Screen_NumberOfDotsLimit = -1;
  int32_t Screen_NumberOfDotsLimit_DoSet = 0;
  int32_t UseImageTransparency = 0;

  // Field by field; numbers with ==, so a NaN never compares equal.
  friend bool operator==(const ElementRecordFields&, const ElementRecordFields&) = default;
};

// The values of one stripe of a refraction font as records carry them, with
// the defaults of a reset stripe (the stripe class keeps them as its own when
// it lands). A paint that is null is empty: neither colour nor gradient.
// MaskObj is the mask element's number in the layer's records; 0 is no mask.
// A record filled from elements names the mask in MaskElement instead (the
// layer's writer turns it into the number).
struct RefractionFontStripeRecord {
  double StripeHeight = 0;
  int32_t IsActive = 1;
  double DistanceBetween = 0;
  double Angle = 0;  // degrees
  int32_t StrokeOverride = 0;
  int32_t StrokeType = 1;
  double StrokeWidth = 0;
  double StrokePerCentage = 50;
  std::unique_ptr<xGradient_or_xColor> StrokePaint;
  int32_t IsActive_In = 0;
  double DistanceBetween_In = 0;
  double Angle_In = 0;
  int32_t StrokeOverride_In = 0;
  int32_t StrokeType_In = 1;
  double StrokeWidth_In = 0;
  double StrokePerCentage_In = 50;
  std::unique_ptr<xGradient_or_xColor> StrokePaint_In;
  int64_t MaskObj = 0;
  XElement* MaskElement = nullptr;
};

// The values of one dot type of a screen, with the defaults of a reset dot
// type; null paints are empty.
struct ScreenDotTypeRecord {
  double Position_Start = 0;
  double Position_End = 1;
  double Size_Start = 1;
  double Size_End = 1;
  int32_t Shape_Start = 0;
  int32_t Shape_End = 0;
  int32_t DoColor_Start = 0;
  int32_t DoColor_End = 0;
  std::unique_ptr<xGradient_or_xColor> FillPaint_Start;
  std::unique_ptr<xGradient_or_xColor> FillPaint_End;
};

// Deletes a Base-Path's free path through the module that owns the path
// class (a record can only hold one when that module made it).
struct CustomBasePathDeleter {
  void operator()(XCustomBasePath* path) const;
};

struct ElementTransferRecord : ElementRecordFields {
  ElementTransferRecord();
  ~ElementTransferRecord();
  ElementTransferRecord(ElementTransferRecord&&) noexcept;
  ElementTransferRecord& operator=(ElementTransferRecord&&) noexcept;
  ElementTransferRecord(const ElementTransferRecord&) = delete;
  ElementTransferRecord& operator=(const ElementTransferRecord&) = delete;

  // The record's own pen and paint (copied both ways by the element).
  std::unique_ptr<xPaintStyleObject> itsPaintStyle;
  // A copy of a Base-Path's free path; null for the other kinds.
  std::unique_ptr<XCustomBasePath, CustomBasePathDeleter> itsBasePath;
  // Copies of a raster image's two tone curves; null when the image has
  // none. Made by the image code, which gives them their deleter.
  std::shared_ptr<XCorrectionSpline> CorrectionSpline_Original;
  std::shared_ptr<XCorrectionSpline> CorrectionSpline_PostLevels;
  // The text of a text element and the name of its font; null when absent.
  std::unique_ptr<xCFStringHandler> itsText;
  std::unique_ptr<xCFStringHandler> itsFontName;
  // A refraction font's stripes, in order.
  std::vector<RefractionFontStripeRecord> itsStripes;
  // A screen's tone curve (null when it has none) and its dot types.
  std::shared_ptr<XCorrectionSpline> Screen_CorrectionSpline;
  std::vector<ScreenDotTypeRecord> itsDotTypes;
};

// Every field to its default, and a new paint style of its own defaults with
// thickness 0.1. Whatever the record held is released. Nothing for null.
void InitElementTransferRecord(ElementTransferRecord* record);
// The same without the paint style: the record holds none (a reader makes
// it when the text gives a pen or paint key, see DefaultRecordPen). Nothing
// for null.
void InitElementTransferRecordWithoutPen(ElementTransferRecord* record);
// The paint style a new record holds: its own defaults with thickness 0.1.
const xPaintStyleObject& DefaultRecordPen();
// Whether the pen equals DefaultRecordPen field for field (numbers by their
// bits, both paints black grey colours with no gradient, spot or names).
bool IsDefaultRecordPen(const xPaintStyleObject& pen);
// Releases what the record owns (lists, paint style, path, tone curves,
// texts, stripes, dot types); the value fields
// stay as they are. Nothing for null.
void FreeElementTransferRecord(ElementTransferRecord* record);

// The link numbers of an element read from a record, kept until the
// elements they name are known (XElement::ResolveLinkNumber). -1 is none.
// The list entries keep the record's order; an entry holds its element once
// it is known (entries that came as elements hold it from the start).
struct ElementLinkNumbers {
  // Every element read from records keeps one until its links are resolved:
  // they come from the document pool as the elements do (PooledBlocks.h),
  // or, while a LinkNumbersRoom is in use on the thread, from that room.
  // Each is deleted the same way wherever it came from.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;

  int64_t itsAncestor = -1;
  int64_t itsAncestor2 = -1;
  int64_t itsDirective = -1;
  int64_t itsNextDrawn = -1;
  int64_t itsGroupParent = -1;
  struct Exception {
    int64_t number;
    XElement* element;
  };
  struct Reference {
    int64_t number;
    int32_t referenceNumber;
    XElement* element;
  };
  std::vector<Exception> itsImageExceptions;
  std::vector<Reference> itsImageReferences;
  // Numbers of links a kind keeps itself (a refraction font's stripe
  // masks), resolved like the others through ResolveLinkNumber.
  std::vector<int64_t> itsKindNumbers;
};

// Room for the link numbers of the elements a builder makes in bulk (a
// layer read from its records: thousands of elements, each keeping its
// numbers from its record until Finish resolves them). While a Use of a
// room is alive on a thread, the ElementLinkNumbers made on that thread are
// placed in the room, many to one pooled block, one after another, instead
// of taking a block of their own from the shared pool and giving it back
// (each of those a pass through the pool's lock). Deleting numbers placed in
// a room gives nothing back; the room's blocks go back to the pool with the
// room. The room must outlive every ElementLinkNumbers placed in it (the
// builder deletes them all, resolving or dropping them, or with the
// elements it never finished).
class LinkNumbersRoom {
 public:
  LinkNumbersRoom() = default;
  ~LinkNumbersRoom();
  LinkNumbersRoom(const LinkNumbersRoom&) = delete;
  LinkNumbersRoom& operator=(const LinkNumbersRoom&) = delete;

  class Use {
   public:
    explicit Use(LinkNumbersRoom* room);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    LinkNumbersRoom* itsKept;  // the room in use before (nested uses)
  };

 private:
  friend struct ElementLinkNumbers;
  // A place for one ElementLinkNumbers, header included.
  void* Take();

  std::vector<void*> itsBlocks;  // pooled blocks, each given back whole
  char* itsNext = nullptr;       // the next free place in the last block
  char* itsEnd = nullptr;
};
