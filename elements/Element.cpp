/*
 * Builds, resets and tears down the common state of an element, and answers questions that depend
 * on its kind, such as its name, its period and whether its path is open. The constructor and
 * SetDefaults both end in SetDefaultFields, which assigns without freeing, so SetDefaults first
 * runs ReleaseOwnedObjects, as the destructor does. The kind is set through SetType, which also
 * picks the curve functions that ComputePeriod calls later. The geometry kernel and the
 * application's colour tools are reached through installed function tables.
 */
#include "elements/Element.h"
#include "elements/ListRowsStamp.h"

#include <initializer_list>

#include "colour/ColorObj.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "elements/ElementRecord.h"
#include "elements/ElementTransforms.h"
#include "elements/ElementServices.h"
#include "elements/ImageRef.h"
#include "elements/SplineList.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"
#include "geometry/KernelServices.h"
#include "platform/ThumbnailImage.h"

SPIRELLE_REGISTER_CLASS(XElement, CBureaucrat)

namespace {

ElementShellServices gShellServices;

// The coordinate steps and the numismatics block the geometry kernel reads
// through its service table. Installed here, with the class, so that no
// element can reach the kernel before they are in place.
const bool sKernelServicesInstalled = [] {
  KernelServices k;
  k.GetGlobalCenter = [](const XElement* e, double p[2]) { e->GetGlobalCenter(p); };
  k.RemoveRealTransform = [](const XElement* e, double p[2], const double* c) { e->RemoveRealTransform(p, c); };
  k.ApplyRealTransform = [](const XElement* e, double p[2], const double* c) { e->ApplyRealTransform(p, c); };
  k.GetRealTransformSteps = &GetRealTransformSteps;
  k.ApplySizeScale = [](const XElement* e, double p[2]) { e->ApplySizeScale(p); };
  k.RotateAroundCenter = [](const XElement* e, double p[2]) { e->RotateAroundCenter(p); };
  k.AddCenterOffset = [](const XElement* e, double p[2]) { e->AddCenterOffset(p); };
  k.ElementToGlobal = [](const XElement* e, double p[2]) { e->ElementToGlobal(p); };
  // Copies the block out, so later changes to the element do not reach the kernel's copy.
  k.GetNumismaticParams = [](const XElement* e, XNumismaticParams* out) {
    if (out != nullptr) *out = e->NumismaticParams;
  };
  k.IsStopRequested = [](const CDocument* d) { return IsDocumentStopRequested(d); };
  k.IsDrawable = [](const XElement* e) { return e->IsDrawable(1, nullptr, 0); };
  k.IsLayerVisible = [](const XElement* e) { return e->IsLayerVisible(); };
  InstallKernelServices(k);
  return true;
}();

}  // namespace

// A null member leaves the earlier function in place, so the two can be installed by separate
// calls; an installed function cannot be removed this way.
void InstallElementShellServices(const ElementShellServices& services) {
  if (services.GetCurrentColor != nullptr) gShellServices.GetCurrentColor = services.GetCurrentColor;
  if (services.PassColorToMixer != nullptr) gShellServices.PassColorToMixer = services.PassColorToMixer;
}

XElement::XElement()
    : CBureaucrat(nullptr),
      itsSetkas(nullptr),
      itsDependants(nullptr),
      itsDirectedElements(nullptr),
      itsImageExceptions(nullptr),
      itsImageReferences(nullptr),
      itsPaintStyle(nullptr),
      PreviewImage(nullptr),
      ListThumbnail(nullptr),
      ShortSummary(nullptr),
      LongSummary(nullptr),
      ExtraSummaryA(nullptr),
      ExtraSummaryB(nullptr),
      itsUpdateLock(nullptr),
      itsLinkNumbers(nullptr) {
  (void)sKernelServicesInstalled;
  // (Nothing is owned yet, every owned pointer null from the list above:
  // there is nothing for SetDefaults to release first.)
  SetDefaultFields();
}

XElement::~XElement() {
  // The links go first, while the lists and owned objects still exist.
  ReleaseLinksForDestruction();
  ReleaseOwnedObjects();
}

// Also runs from SetDefaults, after which the element lives on, so pointers are set to null once
// their objects are deleted and a later release finds nothing to delete twice.
void XElement::ReleaseOwnedObjects() {
  // Dependants are owned: the whole tree built on this element goes with it.
  // Each is taken out of the list before it is deleted.
  if (itsDependants != nullptr) {
    while (itsDependants->GetCount() > 0) {
      // The list counts from 1, so the count is also the index of the last item. It is read anew
      // on each turn, which keeps the loop right even if deleting one dependant shortens the list
      // further.
      const int32_t last = itsDependants->GetCount();
      XElement* dependant = itsDependants->GetItem(last);
      itsDependants->RemoveAt(last);
      delete dependant;
    }
    // The list may be the element's built-in itsDependantsRoom, which must not be deleted as a
    // heap object; DisposeList therefore gets the room as well.
    DisposeList(&itsDependants, &itsDependantsRoom);
  }
  DeleteSetkas();
  delete itsDirectedElements;
  itsDirectedElements = nullptr;
  delete itsImageExceptions;
  itsImageExceptions = nullptr;
  if (itsImageReferences != nullptr) {
    // The references go with their list, unlike the directed elements and image exceptions above,
    // where no DeleteAll is called.
    itsImageReferences->DeleteAll();
    delete itsImageReferences;
    itsImageReferences = nullptr;
  }
  delete itsPaintStyle;
  itsPaintStyle = nullptr;
  delete PreviewImage;
  PreviewImage = nullptr;
  delete ListThumbnail;
  ListThumbnail = nullptr;
  for (xCFStringHandler** field : {&ShortSummary, &LongSummary, &ExtraSummaryA, &ExtraSummaryB}) {
    // A summary lives either in its built-in room or on the heap. The room is part of the element
    // and may only be cleared; anything else is deleted.
    xCFStringHandler* room = SummaryRoomFor(field);
    if (*field == room)
      room->Clear();
    else
      delete *field;
    *field = nullptr;
  }
  itsSummariesPending = 0;
  delete itsUpdateLock;
  itsUpdateLock = nullptr;
  delete itsLinkNumbers;
  itsLinkNumbers = nullptr;
  // The computed geometry is the element's own.
  DeleteSplines(false);
}

void XElement::ResetRadiusLawAndCorners() {
  RBegin = 0;
  REnd = 100;
  RPower = 0;
  RoundCorners_Has = 0;
  // Matches the values below, which give all four corners the same type, size, Comp and angle; a
  // default that differs for one corner would need 0 here.
  RoundCorners_AllSame = 1;
  RoundCorners_TL_Type = RoundCorners_TR_Type = RoundCorners_BR_Type = RoundCorners_BL_Type = 0;
  RoundCorners_TL_Width = RoundCorners_TR_Width = RoundCorners_BR_Width = RoundCorners_BL_Width = 0;
  RoundCorners_TL_Height = RoundCorners_TR_Height = RoundCorners_BR_Height = RoundCorners_BL_Height = 0;
  RoundCorners_TL_Comp = RoundCorners_TR_Comp = RoundCorners_BR_Comp = RoundCorners_BL_Comp = 100;
  RoundCorners_TL_Angle = RoundCorners_TR_Angle = RoundCorners_BR_Angle = RoundCorners_BL_Angle = 90;
  SquareCorners_Linear = 0;
}

void XElement::InitSymmetryParams(XSymmetryParams* params) {
  if (params != nullptr) *params = XSymmetryParams{};
}

void XElement::InitLineWidthModParams(XLineWidthModParams* params) {
  if (params == nullptr) return;
  *params = XLineWidthModParams{};
  // Set after the blanket reset, which would otherwise wipe both flags.
  params->LWAllowNegativeStroke = 1;
  params->LWAllowNegativeStroke_Bottom = 1;
}

// The leading :: is needed: without it the name would find this member again and the call would
// never end.
void XElement::InitNumismaticParams(XNumismaticParams* params) { ::InitNumismaticParams(params); }

void XElement::SetDefaults() {
  // Must come first: SetDefaultFields overwrites the pointers and allocates a new paint style, so
  // whatever was still held would leak.
  ReleaseOwnedObjects();
  SetDefaultFields();
}

void XElement::SetDefaultFields() {
  // Links and lists.
  itsAncestor = nullptr;
  itsAncestor2 = nullptr;
  itsDirective = nullptr;
  itsNextDrawn = nullptr;
  itsGroupParent = nullptr;
  Expanded = 0;
  NoteListRowsChanged();
  NeedsRecalc = NeedsRebuild = NeedsRedraw = DrawState = Mark = 0;
  JobState = 0;
  CellColumn = CellRow = 0;
  TypeC = kKindNone;
  UndoCopy = 0;
  // Both lists start in their built-in rooms, without a heap allocation; ReleaseOwnedObjects has
  // to tell these from heap lists.
  itsSetkas = &itsSetkasRoom;
  itsDependants = &itsDependantsRoom;
  itsClippingMask = nullptr;
  IsClippingMask = 0;
  itsKeyObject = nullptr;
  IsKeyObject = 0;
  PointCount = 0;
  Period = 0;
  itsSplines = XElementSplineList{};

  // Geometry.
  Width = originalWidth = 0;
  IsOriginalWidth = 1;
  Height = originalHeight = 0;
  IsOriginalHeight = 1;
  IsHeight = 0;
  CenterX = originalCenterX = 0;
  IsOriginalCenterX = 1;
  CenterY = originalCenterY = 0;
  IsOriginalCenterY = 1;
  RotationGrad = 0;
  // Sine and cosine are stored beside the angle and must agree with it: 0 and 1 for angle 0. A
  // different default angle needs all three changed, here and for Povorot and RealPovorot.
  RotationSin = 0;
  RotationCos = 1;
  StartX = StartY = EndX = EndY = 0;
  ResetRadiusLawAndCorners();
  OffsetBase1 = 0;
  OffsetBase1Type = 0;
  OffsetBase2 = 0;
  OffsetBase2Type = 0;
  IsOffsetBase2 = 0;
  OffsetDistance = 0;

  // Wave parameters.
  PhasaGrad = PhasaRad = 0;
  Freq = 1;
  Ratio = 0;
  PovorotGrad = 0;
  PovorotSin = 0;
  PovorotCos = 1;
  RastX = 0;
  RastY = 1;
  SdvX = SdvY = 0;
  SdvXEnd = SdvYEnd = 0;
  IsSdvXEnd = IsSdvYEnd = 1;

  // Frequency modulation and the parameter blocks.
  IsFM = 0;
  FMpA = FMpF = 0;
  FMpPhRad = FMpPhGrad = 0;
  FMpPhRelativeTo = 0;
  InitSymmetryParams(&SymmetryParams);
  InitLineWidthModParams(&LineWidthModParams);
  InitNumismaticParams(&NumismaticParams);

  // Paint style: thickness 0.1 and always a stroke paint.
  itsPaintStyle = new xPaintStyleObject();
  itsPaintStyle->itsThickness = 0.1;
  itsPaintStyle->EnsurePaint(&itsPaintStyle->itsStrokePaint);

  // Range.
  Closed = -1;
  Reversed = 0;
  StartT = 0;
  DeltaT = 100;
  StartArc = 0;
  // Together with StartArc 0 this is the whole circle that IsOpenPath tests for.
  DeltaArc = 360;
  LineDefinedAs = 2;
  visible = 1;

  // Caches and curve functions.
  itsCanvas = nullptr;
  itsCellsPane = nullptr;
  itsLayersList = nullptr;
  PreviewImage = ListThumbnail = nullptr;
  itsCurveFunctionSet = CurveFunctionSet{};

  ResetRealTransform();
  itsUpdateLock = nullptr;
  IsolatedRecalc = 0;
}

void XElement::ResetRealTransform() {
  RealPovorotGrad = 0;
  RealPovorotSin = 0;
  RealPovorotCos = 1;
  RealSdvX = RealSdvY = 0;
  RealRastX = RealRastY = 100;
  RealSkewX = RealSkewY = 0;
  GlobCenterType = 0;
  GlobCenterX = GlobCenterY = 0;
}

// Here 0 means the stroke paint and any other value the fill paint. The mixer gets the colour even
// when the element has no style or no such paint to change.
void XElement::ApplyCurrentColorToPaint(int32_t which) {
  if (gShellServices.GetCurrentColor == nullptr) return;  // no application colour to take
  xColorObj colour;
  if (!gShellServices.GetCurrentColor(&colour)) return;
  if (gShellServices.PassColorToMixer != nullptr) gShellServices.PassColorToMixer(&colour);
  if (itsPaintStyle == nullptr) return;
  xGradient_or_xColor* paint = which == 0 ? itsPaintStyle->itsStrokePaint : itsPaintStyle->itsFillPaint;
  if (paint != nullptr) paint->SetColor(&colour);
}

// The kind and its curve functions must change together: writing TypeC alone would leave
// ComputePeriod calling the function of the previous kind.
void XElement::SetType(ElementTypeCode kind) {
  TypeC = kind;
  InstallCurveFunctionSet(&itsCurveFunctionSet, kind);
  UpdateSummaries();
}

int32_t XElement::GetKindIconID() const { return GetKindIconIDFor(TypeC, itsAncestor2 != nullptr); }

void XElement::SetKindCode(ElementTypeCode kind) {
  TypeC = kind;
  SetType(kind);
}

// Writes a length byte followed by the characters, with no closing zero: a four-letter name fills
// five bytes, the first being 4. A kind without a name leaves the buffer untouched, so the caller
// should set it beforehand.
void XElement::GetKindName(unsigned char* out) const {
  if (out == nullptr) return;
  const char* name = GetKindNameText(TypeC);
  if (name == nullptr) return;
  const int32_t length = CStrLength(name);  // every kind name is far below 255 bytes
  out[0] = static_cast<unsigned char>(length);
  for (int32_t i = 0; i < length; ++i) out[i + 1] = static_cast<unsigned char>(name[i]);
}

bool XElement::IsOpenPath() const {
  // Tested before the kind, so a numismatic offset makes even a full circle open; only images,
  // containers and layers are exempt.
  if (HasNumismaticOffset() && !IsRasterImage() && !IsContainer() && !IsLayer()) return true;
  switch (TypeC) {
    case kKindBasePath:
      return true;
    case kKindBaseCircle:
    case kKindBaseSquare:
      // Only the exact pair 0 and 360 counts as whole: a DeltaArc of 180 is open anywhere, while a
      // whole circle or square is open only inside a group.
      if (StartArc != 0 || DeltaArc != 360) return true;
      return IsInsideAnyGroup();
    case kKindBaseLine:
    case kKindBaseSpiral:
    case kKindBaseSpline:
    case kKindText:
      return IsInsideAnyGroup();
    default:
      return false;
  }
}

// Empties the chosen pictures but keeps the objects, which stay owned by the element until
// ReleaseOwnedObjects.
void XElement::InvalidateImages(bool preview, bool thumbnail) {
  // (A picture job may make a picture while this runs: each is read once.)
  if (XThumbnailCGImage* image = PreviewImage; preview && image != nullptr) image->Clear();
  if (XThumbnailCGImage* image = ListThumbnail; thumbnail && image != nullptr) image->Clear();
}



// A kind without a period function gets 0. The result depends on the set SetType installed, so it
// has to be computed again after the kind changes.
void XElement::ComputePeriod() {
  Period = itsCurveFunctionSet.Period != nullptr ? itsCurveFunctionSet.Period(this) : 0;
}
