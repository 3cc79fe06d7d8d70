#include "geometry/ImageWidths.h"

#include <memory>

#include "foundation/PtrArray.h"
#include "geometry/CurveData.h"
#include "geometry/ImageSampling.h"
#include "geometry/NumismaticParams.h"
#include "geometry/SplinePoints.h"

namespace {

// Constant-initialised: the installers run from other files' static
// initialisers, which may come before this file's own.
constinit ImageWidthServices gImageWidthServices{.RunVariant = &RunImageWidthVariant};

bool HasMainSegments(const SplinePoints* path) {
  const CurveDataObject* main = path->GetCurveDataObject(1);
  return main && main->GetSegmentCount() > 0 && main->GetSegments();
}

}  // namespace

void InstallImageWidthServices(const ImageWidthServices& s) {
  if (s.GetLineSetMode) gImageWidthServices.GetLineSetMode = s.GetLineSetMode;
  if (s.IsRefractionFont) gImageWidthServices.IsRefractionFont = s.IsRefractionFont;
  if (s.RunVariant) gImageWidthServices.RunVariant = s.RunVariant;
}

const ImageWidthServices& GetImageWidthServices() {
  return gImageWidthServices;
}

ImageWidthVariant ChooseImageWidthVariant(const SplinePoints* path, const XElement* element) {
  if (!path || !HasMainSegments(path)) return ImageWidthVariant::kNone;
  const ImageWidthServices& s = gImageWidthServices;
  if (element) {
    // Line sets and refraction-font stripes need only the main segments.
    if (s.GetLineSetMode && s.GetLineSetMode(element) != 0) return ImageWidthVariant::kLineSet;
    if (s.IsRefractionFont && s.IsRefractionFont(element)) return ImageWidthVariant::kLineSet;
  }
  const XNumismaticParams& params = path->GetNumismaticParams();
  if (!IsNumismaticsActive(&params)) return ImageWidthVariant::kNone;
  // Without an element there are no images below it, and a path without an
  // image under it keeps no work buffer.
  if (!element) return ImageWidthVariant::kNone;
  return (params.NumType == 1 || params.NumType == 2) ? ImageWidthVariant::kSmooth
                                                      : ImageWidthVariant::kPlain;
}

int32_t SplinePoints::CreateOfImageForElement(const XElement* parameterElement, const XElement* element,
                                              const XElement* imageOwner, bool close, bool stopFlagInUse,
                                              CDocument* document) {
  if (!HasMainSegments(this)) return 0;
  if (parameterElement) SetParametersFromElement(parameterElement, &GetRangeRecord());
  const ImageWidthVariant variant = ChooseImageWidthVariant(this, element);

  // Every run starts from an empty work buffer: a stale modulated copy must
  // never outlive a change of the main buffer or of the parameters.
  ClearBuffer(2);
  AllocateBuffer(2, 0);
  if (variant == ImageWidthVariant::kNone) return 0;

  // Until the image subsystem installs the sampling variants no image can lie
  // below an element: the path stays unmodulated.
  const ImageWidthServices& s = gImageWidthServices;
  if (!s.RunVariant) return 0;
  return s.RunVariant(variant, this, element, imageOwner, close, stopFlagInUse, document) == 1 ? 1 : 0;
}

int32_t GetImageWidthLineSetMode(const XElement* element) {
  if (!element || !gImageWidthServices.GetLineSetMode) return 0;
  return gImageWidthServices.GetLineSetMode(element);
}

int32_t RunImageWidthVariant(ImageWidthVariant variant, SplinePoints* path, const XElement* element,
                             const XElement*, bool close, bool stopFlagInUse, CDocument* document) {
  if (!path || variant == ImageWidthVariant::kNone) return 0;
  const ImageSamplingServices& s = GetImageSamplingServices();
  // The list is the caller's: emptied and deleted here, never its elements.
  std::unique_ptr<CPtrArray<XElement>> images;
  if (element) {
    const bool stripe = variant == ImageWidthVariant::kLineSet && GetImageWidthLineSetMode(element) == 0 &&
                        gImageWidthServices.IsRefractionFont && gImageWidthServices.IsRefractionFont(element);
    if (stripe) {
      if (s.GetStripeMaskList) images.reset(s.GetStripeMaskList(element, path->GetRangeRecord().stripeNumber));
    } else if (s.CollectImagesBelowElement) {
      images.reset(s.CollectImagesBelowElement(element));
    }
  }
  int32_t answer = 0;
  switch (variant) {
    case ImageWidthVariant::kPlain:
      answer = path->CreateOfImageWorking(element, images.get(), close, stopFlagInUse, document);
      break;
    case ImageWidthVariant::kSmooth:
      answer = path->CreateOfImageSmooth(element, images.get(), close, stopFlagInUse, document);
      break;
    case ImageWidthVariant::kLineSet:
      answer = path->CreateOfImageLineSet(element, images.get(), close, stopFlagInUse, document);
      break;
    default:
      break;
  }
  return answer;
}
