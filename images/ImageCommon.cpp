/*
 * Manages a raster image element from stored pixels to the resampled gray steps and the
 * four-corner outline. The parameters arrive from a record or another image, and the pixel buffers
 * are copied along only for some copy kinds. RecalcCurveItself then derives a pixel scale, renders
 * a gray step at that scale, widens the bounds by it and rebuilds the outline path. Geometry
 * queries share pixelBounds, sourceResolution and the two original-size flags, so a change to any
 * of these leaves existing steps and bounds stale until ResetBounds and a new recalculation.
 * Resolution queries and the rectangle getters read what the last recalculation left behind.
 */
#include "images/ImageCommon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "colour/PaintStyle.h"
#include "elements/ElementDifference.h"
#include "elements/ElementRecord.h"
#include "elements/Recalc.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "geometry/BoundsRect.h"
#include "geometry/CurveData.h"
#include "geometry/SplinePoints.h"
#include "images/CorrectionSpline.h"
#include "platform/ThumbnailImage.h"

SPIRELLE_REGISTER_CLASS(XImageCommon, XElement)

namespace {

// The pen of an image's outline: a guide, never painted as artwork.
constexpr double kImageOutlineThickness = 0.001;
constexpr double kJoinTolerance = kNearlyEqualTolerance;

// Takes the address of the field so that it can be nulled, which makes a second call harmless. The
// items are deleted before the array, because the array holds the pointers to them.
void DeleteSteps(CPtrArray<XImage_GraySRStep>** steps) {
  if (steps == nullptr || *steps == nullptr) return;
  (*steps)->DeleteAll();
  delete *steps;
  *steps = nullptr;
}

double* DuplicateTable(const double* table) {
  if (table == nullptr) return nullptr;
  return static_cast<double*>(DuplicateBlock(table));
}

// Replaces the destination curve by a copy of the source (mode 0: the spot
// search too); a missing source deletes it.
void CopyCurve(XCorrectionSpline** destination, const XCorrectionSpline* source) {
  if (source == nullptr) {
    delete *destination;
    *destination = nullptr;
    return;
  }
  if (*destination == nullptr) {
    *destination = new XCorrectionSpline(*source);
  } else {
    (*destination)->CopyFrom(source, 0);
  }
}

std::shared_ptr<XCorrectionSpline> CurveCopyForRecord(const XCorrectionSpline* curve) {
  if (curve == nullptr) return nullptr;
  return std::make_shared<XCorrectionSpline>(*curve);
}

// Two missing curves count as equal and one missing curve as a difference. The first test leaves
// both null or both present, so testing a alone is enough before b is used.
bool CurvesDiffer(const XCorrectionSpline* a, const XCorrectionSpline* b) {
  if ((a == nullptr) != (b == nullptr)) return true;
  return a != nullptr && a->IsDifferent(b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Life cycle

XImageCommon::XImageCommon()
    : CorrectionSpline_Original(nullptr),
      CorrectionSpline_PostLevels(nullptr),
      levels(nullptr),
      explicitLevels(nullptr),
      pixels(nullptr),
      transparency(nullptr),
      detectedLevels(nullptr),
      correctedLevels(nullptr),
      curveTable(nullptr),
      toneTable(nullptr),
      graySteps(nullptr) {
  // A virtual call from a constructor runs this class's version, not a derived override. The
  // pointers must already be null here, because the initialisation reaches DeleteSteps through
  // ResetBounds.
  InitImageParameters();
}

// Virtual calls made here also resolve to this class, so buffers added by a derived class must be
// released in that class's own destructor.
XImageCommon::~XImageCommon() {
  FreePixels();
  DeleteSteps(&graySteps);
  // The member function, not the global one of the same name: it deletes the levels in use.
  // FreePixels has already dealt with the explicit levels and both detected lists.
  DeleteDetectedLevels();
  delete CorrectionSpline_Original;
  CorrectionSpline_Original = nullptr;
  delete CorrectionSpline_PostLevels;
  CorrectionSpline_PostLevels = nullptr;
  DisposeBlock(curveTable);
  curveTable = nullptr;
  DisposeBlock(toneTable);
  toneTable = nullptr;
}

// Sets the buffer lengths to 0 without freeing the buffers, so pixels still held would fail
// ArePixelsReadable while HasPixels still answers true. The parameters come first because the tone
// table and histogram are built from the state set here.
void XImageCommon::InitImageParameters() {
  Brightness = 0;
  Contrast = 0;
  AutoContrast = 0;
  Levels = 2;
  AutoLevels = kAutoLevelsEven;
  autoFillStepCount = -1;
  SampleSize = 1.0;
  SampleType = kSampleBox;
  Resolution = 150;
  OriginalResolution = -1;
  ResolutionUseKeyObject = 0;
  BlendMode = 0;
  TransparencyValue = 1.0;
  DoAutoFill = 0;
  AutoFillZeroLevel = 0;
  AutoFillInUpDirection = 1;
  AutoFillBothDirections = 0;
  AutoFillPathsBackToFront = 1;
  DoAntiAlias = 1;
  pixelLength = pixelRowBytes = 0;
  depth = 1;
  transparencyLength = transparencyRowBytes = 0;

  Width = Height = 100;
  IsOriginalWidth = IsOriginalHeight = 1;
  if (itsPaintStyle != nullptr) itsPaintStyle->itsThickness = kImageOutlineThickness;
  ResetImageData();
  BuildToneTableAndHistogram();
  // An existing lock is kept, so repeated initialisation does not replace one that is in use.
  if (itsUpdateLock == nullptr) itsUpdateLock = new XThreadLocker();
}

// Leaves neutral statistics for an image without pixels: the range 0 to 1 with its middle as the
// mean, all fractions of full scale. A sourceResolution of 72 makes one pixel one point and keeps
// the divisions by it defined.
void XImageCommon::ResetImageData() {
  sourceResolution = 72;
  minimum = 0;
  maximum = 1.0;
  mean = 0.5;
  std::fill(std::begin(histogram), std::end(histogram), 0.0);
  pixelRowBytes = 0;
  transparencyRowBytes = 0;
  pixelBounds = IntRect{};
  ResetBounds();
}

// Nulls the pointers along with the lengths, so the function can be called repeatedly. The level
// lists go too, since they would otherwise describe pixels that no longer exist; a caller that
// wants to keep the explicit levels has to restore them afterwards.
void XImageCommon::FreePixels() {
  DisposeBlock(pixels);
  pixels = nullptr;
  pixelLength = pixelRowBytes = 0;
  DisposeBlock(transparency);
  transparency = nullptr;
  transparencyLength = transparencyRowBytes = 0;
  DeleteLevels();
  ::DeleteDetectedLevels(&detectedLevels);
  ::DeleteDetectedLevels(&correctedLevels);
}

bool XImageCommon::HasPixels() const {
  return pixels != nullptr;
}

// Guards against bounds, row bytes and lengths that disagree, checking both the recorded length
// and the real block size. HasPixels only tests the pointer, so code that indexes the buffer needs
// this check instead.
bool XImageCommon::ArePixelsReadable() const {
  if (pixels == nullptr) return false;
  // 64-bit values keep the products below from overflowing, since each factor can come close to
  // the 32-bit limit.
  const int64_t columns = GetColumns();
  const int64_t rows = GetRows();
  if (columns <= 0 || rows <= 0 || (depth != 1 && depth != 2)) return false;
  if (pixelRowBytes < columns * depth) return false;
  // The last row needs no padding. With 10 columns, 3 rows, depth 2 and 24 row bytes the buffer
  // must hold 2 * 24 + 20 = 68 bytes, not 72.
  const int64_t needed = (rows - 1) * pixelRowBytes + columns * depth;
  return needed <= pixelLength && needed <= GetBlockSize(pixels);
}

bool XImageCommon::IsTransparencyReadable() const {
  if (transparency == nullptr) return false;
  const int64_t columns = GetColumns();
  const int64_t rows = GetRows();
  if (columns <= 0 || rows <= 0 || transparencyRowBytes < columns) return false;
  const int64_t needed = (rows - 1) * transparencyRowBytes + columns;
  return needed <= transparencyLength && needed <= GetBlockSize(transparency);
}

// Rectangles and gray steps are dropped together, because the rectangles are unions over the steps
// built since the last reset. Clearing one without the other would leave bounds that match no
// step.
void XImageCommon::ResetBounds() {
  SetBoundsRectEmpty(&imageRect);
  SetBoundsRectEmpty(&clipRect);
  SetBoundsRectEmpty(&stepRect);
  DeleteSteps(&graySteps);
}

// ---------------------------------------------------------------------------
// Records, copies and comparison

void XImageCommon::SetFromElementRecord(const ElementTransferRecord* record) {
  XElement::SetFromElementRecord(record);
  if (record == nullptr) return;
  Brightness = record->Brightness;
  Contrast = record->Contrast;
  AutoContrast = record->AutoContrast;
  Levels = record->Levels;
  AutoLevels = record->AutoLevels;
  SampleSize = record->SampleSize;
  SampleType = record->SampleType;
  Resolution = record->Resolution;
  OriginalResolution = record->OriginalResolution;
  ResolutionUseKeyObject = record->ResolutionUseKeyObject;
  BlendMode = record->BlendMode;
  TransparencyValue = record->TransparencyValue;
  // The curves are copied rather than shared, so the record and the image can be changed or
  // destroyed independently.
  CopyCurve(&CorrectionSpline_Original, record->CorrectionSpline_Original.get());
  CopyCurve(&CorrectionSpline_PostLevels, record->CorrectionSpline_PostLevels.get());
  DoAutoFill = record->DoAutoFill;
  AutoFillZeroLevel = record->AutoFillZeroLevel;
  AutoFillInUpDirection = record->AutoFillInUpDirection;
  AutoFillBothDirections = record->AutoFillBothDirections;
  AutoFillPathsBackToFront = record->AutoFillPathsBackToFront;
  DoAntiAlias = record->DoAntiAlias;
}

void XImageCommon::FillElementRecord(ElementTransferRecord* record, bool all) const {
  XElement::FillElementRecord(record, all);
  if (record == nullptr) return;
  record->Brightness = Brightness;
  record->Contrast = Contrast;
  record->AutoContrast = AutoContrast;
  record->Levels = Levels;
  record->AutoLevels = AutoLevels;
  record->SampleSize = SampleSize;
  record->SampleType = SampleType;
  record->Resolution = Resolution;
  record->OriginalResolution = OriginalResolution;
  record->ResolutionUseKeyObject = ResolutionUseKeyObject;
  record->BlendMode = BlendMode;
  record->TransparencyValue = TransparencyValue;
  // The record receives a fresh copy under shared ownership, so it can outlive this image and
  // later edits to the image's curve do not reach it.
  record->CorrectionSpline_Original = CurveCopyForRecord(CorrectionSpline_Original);
  record->CorrectionSpline_PostLevels = CurveCopyForRecord(CorrectionSpline_PostLevels);
  record->DoAutoFill = DoAutoFill;
  record->AutoFillZeroLevel = AutoFillZeroLevel;
  record->AutoFillInUpDirection = AutoFillInUpDirection;
  record->AutoFillBothDirections = AutoFillBothDirections;
  record->AutoFillPathsBackToFront = AutoFillPathsBackToFront;
  record->DoAntiAlias = DoAntiAlias;
}

// The summaries come last because they show values that the two copies have just changed, such as
// the level count.
void XImageCommon::CopyParametersFrom(const XElement* other, int32_t copyMode) {
  XElement::CopyParametersFrom(other, copyMode);
  CopyImageStateFrom(other, copyMode);
  UpdateSummaries();
}

void XImageCommon::CopyImageStateFrom(const XElement* element, int32_t copyKind) {
  const XImageCommon* other = CheckedCast<const XImageCommon>(element);
  if (other == nullptr || other == this) return;
  // The old steps were rendered from the previous parameters and pixels. They are dropped and not
  // copied, so the next recalculation has to build new ones.
  DeleteSteps(&graySteps);

  // Must be evaluated before the assignments below, which make both sides equal.
  bool changed =
      Brightness != other->Brightness || Contrast != other->Contrast || AutoContrast != other->AutoContrast;
  Brightness = other->Brightness;
  Contrast = other->Contrast;
  AutoContrast = other->AutoContrast;
  Levels = other->Levels;
  AutoLevels = other->AutoLevels;
  autoFillStepCount = other->autoFillStepCount;
  SampleSize = other->SampleSize;
  SampleType = other->SampleType;
  Resolution = other->Resolution;
  OriginalResolution = other->OriginalResolution;
  ResolutionUseKeyObject = other->ResolutionUseKeyObject;
  BlendMode = other->BlendMode;
  TransparencyValue = other->TransparencyValue;

  // The curves: a neutral one is as good as none.
  bool firstCurveChanged = false;
  // Replaces one curve and answers whether the correction really changed. Dropping an identity
  // curve when the other image has none is no change, while replacing a bent curve by none is one.
  auto copyCurve = [&](XCorrectionSpline** own, const XCorrectionSpline* theirs) {
    bool curveChanged;
    if (theirs == nullptr || theirs->IsIdentity(1, false)) {
      curveChanged = *own != nullptr && !(*own)->IsIdentity(1, false);
      delete *own;
      *own = nullptr;
    } else {
      curveChanged = *own == nullptr || (*own)->IsDifferent(theirs);
      CopyCurve(own, theirs);
    }
    return curveChanged;
  };
  firstCurveChanged = copyCurve(&CorrectionSpline_Original, other->CorrectionSpline_Original);
  // The copy stands to the left of the || on purpose: with the operands swapped, a true value in
  // changed would short-circuit the call and the second curve would not be copied.
  changed = copyCurve(&CorrectionSpline_PostLevels, other->CorrectionSpline_PostLevels) || changed;

  // Each list is deleted before its copy is stored, since this image owns both lists and gets its
  // own copies.
  DeleteImageLevels(&levels);
  levels = CopyImageLevelList(other->levels);
  DeleteImageLevels(&explicitLevels);
  explicitLevels = CopyImageLevelList(other->explicitLevels);
  DoAutoFill = other->DoAutoFill;
  AutoFillZeroLevel = other->AutoFillZeroLevel;
  AutoFillInUpDirection = other->AutoFillInUpDirection;
  AutoFillBothDirections = other->AutoFillBothDirections;
  AutoFillPathsBackToFront = other->AutoFillPathsBackToFront;
  DoAntiAlias = other->DoAntiAlias;
  imageRect = other->imageRect;
  clipRect = other->clipRect;
  stepRect = other->stepRect;
  sourceResolution = other->sourceResolution;
  minimum = other->minimum;
  maximum = other->maximum;
  mean = other->mean;
  std::copy(std::begin(other->histogram), std::end(other->histogram), std::begin(histogram));
  pixelBounds = other->pixelBounds;

  // Kinds below 4 and kind 5 replace the pixel buffers and detected levels. Other kinds, such as
  // 4, 6 and 7, keep this image's own, although the parameters, statistics and pixelBounds above
  // are taken over in either case.
  if (copyKind < 4 || copyKind == 5) {
    FreePixels();
    // Freeing the pixels drops the explicit levels, which a copy keeps: they
    // were copied above and decide the levels in use of the copy.
    explicitLevels = CopyImageLevelList(other->explicitLevels);
    if (other->pixels != nullptr) {
      pixels = DuplicateBlock(other->pixels);
      // The length is set only when the duplicate exists. After a failed allocation it stays at
      // the 0 left by FreePixels, and the image counts as having no pixels.
      if (pixels != nullptr) pixelLength = other->pixelLength;
    }
    pixelRowBytes = other->pixelRowBytes;
    depth = other->depth;
    if (other->transparency != nullptr) {
      transparency = DuplicateBlock(other->transparency);
      if (transparency != nullptr) transparencyLength = other->transparencyLength;
    }
    transparencyRowBytes = other->transparencyRowBytes;
    detectedLevels = CopyDetectedLevelList(other->detectedLevels);
    correctedLevels = CopyDetectedLevelList(other->correctedLevels);
  }
  DisposeBlock(curveTable);
  curveTable = DuplicateTable(other->curveTable);
  DisposeBlock(toneTable);
  toneTable = DuplicateTable(other->toneTable);

  // Comes before the preview copy, so that the invalidation concerns the old images and not the
  // preview taken from the other element.
  InvalidateImages(true, true);
  if (other->PreviewImage != nullptr && other->PreviewImage->HasImage()) {
    PreviewImage.GetOrMake()->SetFromSource(other->PreviewImage);
  }
  // The tables and the histogram were copied above, so a rebuild is needed only when brightness,
  // contrast, auto contrast or a curve changed. A different level count alone does not cause one,
  // and kind 7 leaves the rebuild out altogether.
  if (copyKind != 7 && (changed || firstCurveChanged)) BuildToneTableAndHistogram();
}

bool XImageCommon::CompareParameters(const XElement* element, ElementDifference* report) const {
  // The base comparison runs first even when the image part will differ, so the report also
  // receives the base class's findings.
  const bool base = XElement::CompareParameters(element, report);
  const XImageCommon* other = CheckedCast<const XImageCommon>(element);
  if (other == nullptr) return base;
  // Numbers are compared exactly, without a tolerance. Pixels, level lists and autoFillStepCount
  // take no part, so two images with different pixels can compare as equal here.
  const bool same =
      Brightness == other->Brightness && Contrast == other->Contrast && AutoContrast == other->AutoContrast &&
      Levels == other->Levels && AutoLevels == other->AutoLevels && SampleSize == other->SampleSize &&
      SampleType == other->SampleType && Resolution == other->Resolution &&
      OriginalResolution == other->OriginalResolution &&
      ResolutionUseKeyObject == other->ResolutionUseKeyObject && BlendMode == other->BlendMode &&
      TransparencyValue == other->TransparencyValue && DoAutoFill == other->DoAutoFill &&
      AutoFillZeroLevel == other->AutoFillZeroLevel &&
      AutoFillInUpDirection == other->AutoFillInUpDirection &&
      AutoFillBothDirections == other->AutoFillBothDirections &&
      AutoFillPathsBackToFront == other->AutoFillPathsBackToFront && DoAntiAlias == other->DoAntiAlias &&
      !CurvesDiffer(CorrectionSpline_Original, other->CorrectionSpline_Original) &&
      !CurvesDiffer(CorrectionSpline_PostLevels, other->CorrectionSpline_PostLevels);
  if (!same) {
    // The flag is only ever set here, not cleared, so the caller has to start with a clean report.
    if (report != nullptr) report->ImageDiffers = 1;
    return false;
  }
  return base;
}

// ---------------------------------------------------------------------------
// Small overrides

void XImageCommon::MarkForRecalc() {
  // Dropping the steps means that GetGrayStepTotal and GetGrayStepValue answer 0 until the image
  // is recalculated.
  XElement::MarkForRecalc();
  ResetBounds();
}

bool XImageCommon::IsRasterImage() const {
  return true;
}

int32_t XImageCommon::EstimatePointCount(const LineWidthRecord*) {
  return 0;
}

int32_t XImageCommon::GetListThumbnailSize() const {
  return 72;
}

double XImageCommon::GetReferenceWidth() const {
  // Gives the width in points at the source resolution: 300 columns at 150 pixels per inch are 300
  // * 72 / 150 = 144.
  return GetColumns() * 72 / sourceResolution;
}

double XImageCommon::GetReferenceHeight() const {
  return GetRows() * 72 / sourceResolution;
}

void XImageCommon::GetGlobalCenter(double out[2]) const {
  if (GlobCenterType != 0) {
    out[0] = GlobCenterX;
    out[1] = GlobCenterY;
  } else {
    out[0] = CenterX;
    out[1] = CenterY;
  }
}

void XImageCommon::UpdateShortSummary() {
  xCFStringHandler text;
  text.AppendResString(2302, 5);
  text.AppendNumber(0, true, Levels);
  text.AppendSpace();
  // Lengths are shown in points until the application's length unit
  // arrives with the shell.
  text.AppendMeasure(kLengthPoint, -1, true, false, Width);
  if (Height != Width) {
    text.AppendResString(3002, 10);
    text.AppendMeasure(kLengthPoint, -1, true, false, Height);
  }
  if (ShortSummary == nullptr) ShortSummary = new xCFStringHandler();
  ShortSummary->Assign(&text);
}

// ---------------------------------------------------------------------------
// Key objects and resolution ranges

bool XImageCommon::GetKeyObjectLevels(int32_t* fromKeyObject, int32_t* levelCount,
                                      const ImageLevelList** list) const {
  const XImageCommon* key = CheckedCast<const XImageCommon>(GetKeyObject());
  if (key == nullptr) return false;
  // The flag describes this image's own setting, while the count and the list come from the key
  // object. The outputs are filled even when this image does not use key object levels, so callers
  // must look at the flag.
  if (fromKeyObject != nullptr) *fromKeyObject = AutoLevels == kAutoLevelsKeyObject ? 1 : 0;
  if (levelCount != nullptr) *levelCount = key->Levels;
  // The list is lent, not copied: it still belongs to the key object and is valid only as long as
  // that object keeps it.
  if (list != nullptr) *list = key->levels;
  return true;
}

bool XImageCommon::GetKeyObjectResolution(int32_t* useKeyObject, double* resolution) const {
  const XImageCommon* key = CheckedCast<const XImageCommon>(GetKeyObject());
  if (key == nullptr) return false;
  if (useKeyObject != nullptr) *useKeyObject = ResolutionUseKeyObject;
  if (resolution != nullptr) *resolution = key->Resolution;
  return true;
}

// Widens a range that the caller accumulates over several images, where 0 stands for a bound not
// yet set. With Resolution 150 and step scales 1 and 3, the steps give 72 and 216, so an unset
// range becomes 72 to 216. Without steps both ends are Resolution.
void XImageCommon::WidenResolutionRange(double* low, double* high) const {
  double smallest = 0;
  // Step scales are pixels per point, so 72 turns them into pixels per inch. The smallest value
  // must enter the call as 0, or it would be taken for an earlier minimum.
  const double largest = GetGrayStepValue(&smallest) * 72;
  smallest *= 72;
  double l = Resolution;
  if (smallest > 0 && Resolution - smallest > kNearlyEqualTolerance) l = smallest;
  double h = Resolution;
  if (largest > 0 && largest - Resolution > kNearlyEqualTolerance) h = largest;
  if (low != nullptr && (*low == 0 || *low > l)) *low = l;
  if (high != nullptr && (*high == 0 || *high < h)) *high = h;
}

void XImageCommon::GetLayerImageResolutionRange(double* low, double* high) const {
  // Both bounds must start at 0, which WidenResolutionRange reads as unset. They remain 0 when no
  // visible image is found.
  if (low != nullptr) *low = 0;
  if (high != nullptr) *high = 0;
  const XElement* first = GetFirstDrawn();
  if (first == nullptr) return;
  first->ForEachFromHereInDrawingOrder([&](const XElement* element) {
    if (!element->IsImageVisible(nullptr)) return;
    if (const XImageCommon* image = CheckedCast<const XImageCommon>(element))
      image->WidenResolutionRange(low, high);
  });
}

// Sums columns times rows over the steps, in doubles because the product can exceed 32 bits. The
// array counts from 1.
double XImageCommon::GetGrayStepTotal() const {
  double total = 0;
  if (graySteps == nullptr) return 0;
  for (int32_t i = 1; i <= graySteps->GetCount(); ++i) {
    const XImage_GraySRStep* step = graySteps->GetItem(i);
    total += double(step->columns) * double(step->rows);
  }
  return total;
}

// Answers the largest step scale and merges the least one into the caller's value, so one variable
// can be carried across several images. Without steps it answers 0 and leaves that variable
// untouched.
double XImageCommon::GetGrayStepValue(double* smallest) const {
  if (graySteps == nullptr || graySteps->GetCount() == 0) return 0;
  double largest = 0;
  double least = 0;
  for (int32_t i = 1; i <= graySteps->GetCount(); ++i) {
    const double s = graySteps->GetItem(i)->scale;
    if (i == 1 || s > largest) largest = s;
    if (i == 1 || s < least) least = s;
  }
  if (smallest != nullptr && (*smallest == 0 || *smallest > least)) *smallest = least;
  return largest;
}

bool XImageCommon::CopyFirstGrayStepFrom(const XElement* element) {
  const XImageCommon* other = CheckedCast<const XImageCommon>(element);
  // An image awaiting an update is refused because its steps may no longer match its state. All
  // refusals come before this image's own steps are deleted, so a false answer leaves them intact.
  if (other == nullptr || other == this || other->NeedsUpdate(true, true, true)) return false;
  if (other->graySteps == nullptr || other->graySteps->GetCount() == 0) return false;
  auto copy = std::make_unique<XImage_GraySRStep>(*other->graySteps->GetItem(1));
  DeleteSteps(&graySteps);
  graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
  graySteps->Append(copy.release());
  return true;
}

// ---------------------------------------------------------------------------
// Geometry

double XImageCommon::GetPixelScale() const {
  const double natural = sourceResolution / 72;
  double scale;
  if (IsOriginalWidth == 1 && IsOriginalHeight == 1) {
    scale = natural;
  } else {
    const double horizontal = IsOriginalWidth == 1 ? natural : (Width != 0 ? GetColumns() / Width : natural);
    const double vertical = IsOriginalHeight == 1 ? natural : (Height != 0 ? GetRows() / Height : natural);
    scale = std::max(horizontal, vertical);
  }
  if (RealRastX > 0 && RealRastY > 0 && RealRastX != 100 && RealRastY != 100) {
    // With RealRastX 200 and RealRastY 150, a scale of 4 becomes 4 * 100 / 200 = 2.
    scale = scale * 100 / std::max(RealRastX, RealRastY);
  }
  return scale;
}

void XImageCommon::MapPointToPixels(double x, double y, double* column, double* row) const {
  double p[2] = {x, y};
  // The transforms are undone in the reverse of the order in which PixelToDocumentPoint applies
  // them; the two sequences must be changed together.
  RemoveRealTransform(p, nullptr);
  RemoveCenterOffset(p);
  UnrotateAroundCenter(p);
  const double columns = GetColumns();
  const double rows = GetRows();
  const double kx = IsOriginalWidth == 1 ? sourceResolution / 72 : columns / Width;
  const double ky = IsOriginalHeight == 1 ? sourceResolution / 72 : rows / Height;
  if (column != nullptr) *column = columns / 2 + p[0] * kx;
  if (row != nullptr) *row = pixelBounds.bottom - (rows / 2 + p[1] * ky);
}

bool XImageCommon::HitTestPixels(double x, double y) const {
  if (!ArePixelsReadable()) return false;
  double column = 0, row = 0;
  MapPointToPixels(x, y, &column, &row);
  const double columns = GetColumns(), rows = GetRows();
  // (Also false for a point that maps to no number.)
  if (!(column >= 0 && column < columns && row >= 0 && row < rows)) return false;
  if (!IsTransparencyReadable()) return true;
  // The range check above guarantees indices from 0 to the last column and row, so rounding down
  // cannot leave the buffer.
  const int64_t c = int64_t(std::floor(column)), r = int64_t(std::floor(row));
  return static_cast<const uint8_t*>(transparency)[r * transparencyRowBytes + c] != 255;
}

// Measures from the middle of the image, so rotation turns it around its centre. With 100 columns
// over Width 50, column 0 lies at -25 and column 100 at 25 before the transforms. An axis without
// pixels stays at the centre instead of dividing by zero.
void XImageCommon::PixelToDocumentPoint(double column, double row, double* x, double* y) const {
  const double columns = GetColumns();
  const double rows = GetRows();
  double p[2] = {0, 0};
  if (columns != 0)
    p[0] = (column - columns / 2) * (IsOriginalWidth == 1 ? 72 / sourceResolution : Width / columns);
  if (rows != 0) p[1] = (row - rows / 2) * (IsOriginalHeight == 1 ? 72 / sourceResolution : Height / rows);
  RotateAroundCenter(p);
  AddCenterOffset(p);
  ApplyRealTransform(p, nullptr);
  if (x != nullptr) *x = p[0];
  if (y != nullptr) *y = p[1];
}

// The point is both input and output: its incoming value matters only for kinds outside 1 to 4.
void XImageCommon::ComputeCorners(double point[2], int32_t cornerKind, int32_t outset) const {
  double column = point[0];
  double row = point[1];
  switch (cornerKind) {
    case 1:
      column = pixelBounds.left;
      row = pixelBounds.top;
      break;
    case 2:
      column = pixelBounds.right;
      row = pixelBounds.top;
      break;
    case 3:
      column = pixelBounds.left;
      row = pixelBounds.bottom;
      break;
    case 4:
      column = pixelBounds.right;
      row = pixelBounds.bottom;
      break;
    default:
      break;
  }
  PixelToDocumentPoint(column, row, &point[0], &point[1]);
  if (outset != 1) return;
  double h = SampleSize / 2;
  // Only whole pixels beyond the centre pixel count: a window of 3 gives 1.5 and then 1, a window
  // of 1 gives 0, and a window of 4 keeps 2.
  if (h != std::floor(h)) h -= 0.5;
  const double scale = GetPixelScale();
  if (scale > 0) h /= scale;
  // The outset follows the document axes and is added after the transforms, so on a rotated image
  // it does not run along the image's sides.
  const double dx = cornerKind == 2 || cornerKind == 4 ? h : -h;
  const double dy = cornerKind == 3 || cornerKind == 4 ? h : -h;
  if (cornerKind >= 1 && cornerKind <= 4) {
    point[0] += dx;
    point[1] += dy;
  }
}

void XImageCommon::GetTransformedBounds(xBoundsRect* out) const {
  if (out == nullptr) return;
  SetBoundsRectEmpty(out);
  for (int32_t corner = 1; corner <= 4; ++corner) {
    double p[2] = {0, 0};
    ComputeCorners(p, corner, 1);
    ExtendBoundsByPoint(out, p[0], p[1]);
  }
}

void XImageCommon::GetPageRect(xBoundsRect* out) const {
  if (out == nullptr) return;
  GetTransformedBounds(out);
  const double scale = GetPixelScale();
  // Written as a negation so that a scale that is not a number is turned away as well.
  if (!(scale > 0) || IsBoundsRectEmpty(out, 0)) return;
  // Snaps outward to the pixel grid, so the result covers the whole image. At scale 2 a left edge
  // of 10.3 becomes 10 and a right edge of 20.3 becomes 20.5.
  out->top = std::floor(out->top * scale) / scale;
  out->left = std::floor(out->left * scale) / scale;
  out->bottom = std::ceil(out->bottom * scale) / scale;
  out->right = std::ceil(out->right * scale) / scale;
}

void XImageCommon::GetImageRect(xBoundsRect* out) const {
  if (out != nullptr) *out = imageRect;
}

void XImageCommon::GetClipRect(xBoundsRect* out) const {
  // Hands out the pixel-snapped stepRect; the field named clipRect is reached through
  // GetClipBoundsFor with no pen or a zero width.
  if (out != nullptr) *out = stepRect;
}

void XImageCommon::GetClipBoundsFor(xBoundsRect* out, const xPaintStyleObject* pen) const {
  if (out == nullptr) return;
  const double w = pen != nullptr ? pen->itsThickness : 0;
  double grow;
  if (w > 0) {
    grow = w / 2;
  } else if (w < 0) {
    // Half the pen width, converted from source pixels to points: a width of -2 at 144 pixels per
    // inch grows the rectangle by 36 * 2 / 144 = 0.5 on each side.
    grow = -36 * w / sourceResolution;
  } else {
    *out = clipRect;
    return;
  }
  *out = stepRect;
  out->top -= grow;
  out->left -= grow;
  out->bottom += grow;
  out->right += grow;
}

// ---------------------------------------------------------------------------
// Recalculation

int32_t XImageCommon::RecalcCurveItself(const XElement* /*imageElement*/, int32_t mode, bool resetBounds) {
  // Without the reset, the new step is appended to the existing ones and the rectangles grow, so
  // repeated calls collect several steps for one image.
  if (resetBounds) ResetBounds();
  if (HasPixels()) {
    const double s = GetPixelScale();
    xBoundsRect r;
    GetTransformedBounds(&r);
    UnionBoundsRects(&imageRect, &r, &imageRect);
    clipRect = imageRect;
    const int32_t w = RoundByMode(1, (r.right - r.left) * s);
    const int32_t h = RoundByMode(1, (r.bottom - r.top) * s);
    if (s > 0) {
      // The rectangle is derived from the rounded pixel counts, so it matches the step's raster
      // exactly: at scale 2, a step 21 pixels wide covers 10.5 points, whatever the unrounded
      // width was.
      const xBoundsRect step{r.top, r.left, r.top + h / s, r.left + w / s};
      UnionBoundsRects(&stepRect, &step, &stepRect);
    }
    // Inside an image merge the step carries alpha even when the image has no transparency buffer
    // of its own.
    const bool withAlpha = transparency != nullptr || IsInsideImageMerge();
    auto step = std::make_unique<XImage_GraySRStep>(w, h, depth, withAlpha, r.left, r.top, s);
    // The order is fixed: rendering reads the tone lookup prepared here, and the lookup may be
    // released only once all bands are done. The step joins the list last, already complete.
    PrepareStepTones(step.get());
    RenderStepInBands(step.get());
    ReleaseStepTones(step.get());
    if (graySteps == nullptr) graySteps = new CPtrArray<XImage_GraySRStep>(10, false);
    graySteps->Append(step.release());
  }

  // The outline: corner 1 to 2, 2 to 4, 4 to 3 and 3 back to 1.
  PointCount = 4;
  auto path = std::make_unique<SplinePoints>(this, 4, mode, itsPaintStyle);
  PathSegment* segments = path->GetSegments(1);
  double corners[5][2] = {};
  // No outset here: the outline follows the edge of the pixels, while the bounds above include the
  // reach of the sampling window. Index 0 of the array stays unused so that indices equal corner
  // kinds.
  for (int32_t k = 1; k <= 4; ++k) ComputeCorners(corners[k], k, 0);
  // Corners are numbered row by row, so walking 1, 2, 3, 4 would cross the image diagonally; 4
  // before 3 keeps to the edge.
  const int32_t order[5] = {1, 2, 4, 3, 1};
  for (int32_t i = 0; i < 4; ++i) {
    PathSegment& segment = segments[i];
    segment = PathSegment{};
    const double* a = corners[order[i]];
    const double* b = corners[order[i + 1]];
    // Control points that coincide with the end points make each curve segment a straight line.
    segment.p0 = segment.p1 = PathPoint{a[0], a[1]};
    segment.p2 = segment.p3 = PathPoint{b[0], b[1]};
  }
  path->SetSegmentCount(4, 1);
  path->CloseCurve(-1, 1, kJoinTolerance);
  path->UpdateBounds(this, nullptr);
  // Ownership of the path passes on with this call, so the path must be closed and its bounds
  // updated beforehand.
  NewSplineFromPoints(path.release());
  return 0;
}
