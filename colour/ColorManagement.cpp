/*
 * Wraps the host's colour spaces and transforms for use on colours and pixel rows. A profile holds
 * a platform space and its name, a colour space takes its platform space from a profile, and a
 * transform is built from two colour spaces. Build makes two converters from the same pair of
 * profiles, a 16-bit one for single colours and an 8-bit one for pixels. Conversions of single
 * colours change the colour in place. A failed step is reported as -1, null or an empty optional,
 * and a transform that was not built refuses to convert.
 */
#include "colour/ColorManagement.h"

#include <algorithm>
#include <cstring>

#include "colour/ColorObj.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

SPIRELLE_REGISTER_CLASS(XColorSyncProfile)
SPIRELLE_REGISTER_CLASS(XColorSpace)
SPIRELLE_REGISTER_CLASS(XColorSyncTransform)

using host::ColorEncoding;
using host::ColorSpaceModel;
using host::PlatformColor;
using host::PlatformColorSpace;

namespace {

// v x 65535 truncated, limited to the 16-bit range (a colour outside 0..1
// must not wrap around).
uint16_t Encode16(double v) {
  const double scaled = v * 65535;
  // The negated test sends a NaN to 0 together with negative values. As for the rest, 0.5 becomes
  // 32767 (from 32767.5) and 1.2 is held at 65535.
  if (!(scaled > 0)) return 0;
  if (scaled >= 65535) return 65535;
  return static_cast<uint16_t>(scaled);
}

}  // namespace

// -1 leaves the choice to the profile; 0, 1 and unknown indexes all mean perceptual.
host::RenderingIntent RenderingIntentFromIndex(RenderingIntentIndex index) {
  switch (index) {
    case -1:
      return host::RenderingIntent::kProfileDefault;
    case 2:
      return host::RenderingIntent::kSaturation;
    case 3:
      return host::RenderingIntent::kRelativeColorimetric;
    case 4:
      return host::RenderingIntent::kAbsoluteColorimetric;
    default:
      return host::RenderingIntent::kPerceptual;
  }
}

// The 8-bit layouts of pixel rows. Any other kind counts as CMYK, the same default that
// ConvertColor uses when it packs and unpacks components; the defaults must stay the same.
ColorEncoding PixelEncodingOfKind(ColorSpaceKind kind) {
  switch (kind) {
    case kColorSpaceKindLab:
      return ColorEncoding::kLab8;
    case kColorSpaceKindRGB:
      return ColorEncoding::kXRGB8;
    case kColorSpaceKindGray:
      return ColorEncoding::kGray8;
    default:
      return ColorEncoding::kCMYK8;
  }
}

// The 16-bit layouts for single colours. ConvertColor fills and reads its four-value buffers by
// these, so a change here needs the matching change in both of its switches.
ColorEncoding ColorEncodingOfKind(ColorSpaceKind kind) {
  switch (kind) {
    case kColorSpaceKindLab:
      return ColorEncoding::kLab16;
    case kColorSpaceKindRGB:
      return ColorEncoding::kRGB16;
    case kColorSpaceKindGray:
      return ColorEncoding::kGray16;
    default:
      return ColorEncoding::kCMYK16;
  }
}

// ---------------------------------------------------------------------------
// XColorSyncProfile

XColorSyncProfile::~XColorSyncProfile() { XColorSyncProfile::Clear(); }

void XColorSyncProfile::Clear() {
  PrepareColorSpace();
  itsColorSpace.reset();
  // The profile owns its name; setting it to null afterwards lets Clear run again, as it does in
  // each setter and in the destructor.
  delete itsName;
  itsName = nullptr;
}

// Clears first, so an unknown kind, or a platform space that could not be made, leaves the profile
// without a space and a name.
void XColorSyncProfile::SetGenericSpace(ColorSpaceKind kind) {
  Clear();
  std::optional<PlatformColorSpace> space;
  switch (kind) {
    case kColorSpaceKindLab:
      space = PlatformColorSpace::Lab();
      break;
    case kColorSpaceKindRGB:
      space = PlatformColorSpace::CalibratedRGB();
      break;
    case kColorSpaceKindCMYK:
      space = PlatformColorSpace::WithProfile(host::GenericProfile(ColorSpaceModel::kCMYK));
      break;
    case kColorSpaceKindGray:
      space = PlatformColorSpace::WithProfile(host::GenericProfile(ColorSpaceModel::kGray));
      break;
    default:
      return;
  }
  if (space) SetColorSpace(&*space);
}

void XColorSyncProfile::SetColorSpace(const PlatformColorSpace* space) {
  // This empties itsColorSpace before the copy below, so the argument must not point at this
  // profile's own space.
  Clear();
  if (space == nullptr) return;
  itsColorSpace = *space;
  if (itsName == nullptr) itsName = new xCFStringHandler;
  itsName->SetCFString(host::UnicodeString::FromUTF8(space->GetName()));
  itsName->TrimTrailing(true);
}

bool XColorSyncProfile::GetName(xCFStringHandler* out) const {
  if (out == nullptr) return false;
  out->Clear();
  if (itsName == nullptr || itsName->IsEmpty()) return false;
  out->Assign(itsName);
  return true;
}

ErrorCode XColorSyncProfile::ValidateColorSpace() {
  PrepareColorSpace();
  return HasColorSpace() ? 0 : -1;
}

int XColorSyncProfile::CompareName(const XColorSyncProfile* other) const {
  const xCFStringHandler* otherName = other != nullptr ? other->itsName : nullptr;
  // A profile without a name sorts before named ones and is equal to a missing profile or an empty
  // name.
  if (itsName == nullptr) return otherName != nullptr && !otherName->IsEmpty() ? -1 : 0;
  return itsName->Compare(otherName, kLooseCompareOptions);
}

void SortColorSyncProfiles(CPtrArray<XColorSyncProfile>* list) {
  if (list == nullptr || list->GetCount() <= 1) return;
  // A bubble sort over the list's 1-based items that stops after a pass without swaps: C, A, B
  // becomes A, B, C in the first pass, and the second confirms it. Swapping only on a strictly
  // greater name keeps equal names in their order and guarantees an end.
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 1; i < list->GetCount(); ++i) {
      if (list->GetItem(i)->CompareName(list->GetItem(i + 1)) > 0) {
        list->Swap(i, i + 1);
        swapped = true;
      }
    }
  }
}

XColorSyncProfile* FindColorSyncProfileByName(const xCFStringHandler* name,
                                              const CPtrArray<XColorSyncProfile>* list) {
  if (list == nullptr) return nullptr;
  xCFStringHandler candidate;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    XColorSyncProfile* profile = list->GetItem(i);
    // GetName empties the candidate even when the profile has no name, so the name of the previous
    // profile is never compared again.
    profile->GetName(&candidate);
    if (candidate.IsEqualTo(name)) return profile;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// XColorSpace

XColorSpace::~XColorSpace() { XColorSpace::Clear(); }

// Drops the platform space but leaves itsKind as it was.
void XColorSpace::Clear() { itsNSColorSpace.reset(); }

void XColorSpace::CopyFrom(const XColorSpace* other) {
  // Clearing comes before the copy, so the other space must not be this object.
  Clear();
  if (other == nullptr) return;
  itsNSColorSpace = other->itsNSColorSpace;
  itsKind = other->itsKind;
}

// Sets the platform space only. Build chooses its encodings by itsKind, so the kind has to be set
// to match the profile separately.
ErrorCode XColorSpace::SetFromProfile(const XColorSyncProfile* profile) {
  Clear();
  if (profile == nullptr || !profile->itsColorSpace) return -1;
  itsNSColorSpace = profile->itsColorSpace;
  return 0;
}

const PlatformColorSpace* XColorSpace::GetCGColorSpace() const {
  // Points into this object, so the result must not be used after the space is cleared or
  // replaced.
  return itsNSColorSpace ? &*itsNSColorSpace : nullptr;
}

std::shared_ptr<const host::ColorProfile> XColorSpace::CreateColorSyncProfile() const {
  return itsNSColorSpace ? itsNSColorSpace->GetConversionProfile() : nullptr;
}

std::optional<PlatformColor> XColorSpace::ConvertNSColor(const PlatformColor* color) const {
  if (color == nullptr || !itsNSColorSpace) return std::nullopt;
  return color->ConvertedTo(*itsNSColorSpace);
}

ErrorCode XColorSpace::ConvertColorToSpace(xColorObj* color, const XColorSpace* target) const {
  if (color == nullptr || target == nullptr || !itsNSColorSpace) return -1;
  // The colour is not written until the target space has delivered a result, so this step leaves
  // its components as they were when the conversion fails.
  const PlatformColor inThisSpace = color->MakeNSColorInSpace(&*itsNSColorSpace);
  const std::optional<PlatformColor> converted = target->ConvertNSColor(&inThisSpace);
  if (!converted) return -1;
  color->SetFromNSColorComponents(&*converted);
  return 0;
}

// ---------------------------------------------------------------------------
// XColorSyncTransform

XColorSyncTransform::XColorSyncTransform(const XColorSpace* source, const XColorSpace* target,
                                         RenderingIntentIndex intent, bool blackPointCompensation) {
  XColorSyncTransform::Build(source, target, intent, blackPointCompensation);
}

XColorSyncTransform::~XColorSyncTransform() { XColorSyncTransform::Release(); }

// Each conversion needs just one of the converters, but a transform counts as valid only with
// both.
bool XColorSyncTransform::IsValid() const { return itsPixelConverter != nullptr && itsColorConverter != nullptr; }

void XColorSyncTransform::Build(const XColorSpace* source, const XColorSpace* target, RenderingIntentIndex intent,
                                bool blackPointCompensation) {
  // Released first, so a build that fails leaves no converter from an earlier one. The kinds are
  // recorded before the profiles are known to exist; IsValid, not the kinds, tells whether the
  // build succeeded.
  Release();
  if (source == nullptr || target == nullptr) return;
  itsSourceKind = source->itsKind;
  itsTargetKind = target->itsKind;
  auto from = source->CreateColorSyncProfile();
  auto to = target->CreateColorSyncProfile();
  if (from == nullptr || to == nullptr) return;

  auto link = std::make_shared<ColorSyncLink>();
  link->source = std::move(from);
  link->target = std::move(to);
  link->intent = RenderingIntentFromIndex(intent);
  link->blackPointCompensation = blackPointCompensation;
  itsTransform = link;

  itsPixelConverter = host::ColorTransform::Create(*link->source, PixelEncodingOfKind(itsSourceKind), *link->target,
                                                   PixelEncodingOfKind(itsTargetKind), link->intent,
                                                   blackPointCompensation);
  itsColorConverter = host::ColorTransform::Create(*link->source, ColorEncodingOfKind(itsSourceKind), *link->target,
                                                   ColorEncodingOfKind(itsTargetKind), link->intent,
                                                   blackPointCompensation, true);
}

void XColorSyncTransform::Release() {
  itsTransform.reset();
  itsPixelConverter.reset();
  itsColorConverter.reset();
  itsSourceKind = -1;
  itsTargetKind = -1;
}

void XColorSyncTransform::CopyFrom(const XColorSyncTransform* other) {
  // As with the colour space, copying a transform onto itself would empty it.
  Release();
  if (other == nullptr) return;
  itsTransform = other->itsTransform;
  itsPixelConverter = other->itsPixelConverter;
  itsColorConverter = other->itsColorConverter;
  itsSourceKind = other->itsSourceKind;
  itsTargetKind = other->itsTargetKind;
}

// The components are packed by the kind of the source space; the colour's own model is not looked
// at, so the caller must pass a colour that is already in that model.
int32_t XColorSyncTransform::ConvertColor(xColorObj* color) const {
  if (itsColorConverter == nullptr || color == nullptr) return -1;
  const double* c = color->itsComponents;
  uint16_t in[4] = {0, 0, 0, 0};
  switch (itsSourceKind) {
    case kColorSpaceKindLab:
      // L runs from 0 to 100, while a and b are shifted by 128 and divided by 256, so a neutral a
      // of 0 sits at the middle: L 50 and a 0 both encode to 32767.
      in[0] = c[0] > 0 ? Encode16(c[0] / 100) : 0;
      in[1] = Encode16((c[1] + 128) / 256);
      in[2] = Encode16((c[2] + 128) / 256);
      break;
    case kColorSpaceKindRGB:
      for (int i = 0; i < 3; ++i) in[i] = Encode16(c[i]);
      break;
    case kColorSpaceKindGray:
      in[0] = Encode16(c[3]);
      break;
    default:
      for (int i = 0; i < 4; ++i) in[i] = Encode16(c[i]);
      break;
  }
  uint16_t out[4] = {0, 0, 0, 0};
  itsColorConverter->Convert(in, out, 1);
  double* d = color->itsComponents;
  // Undoes the packing and sets the model along with the components. Encoding truncates, so an a
  // of 0 that the converter leaves unchanged comes back as about -0.002. Components the target
  // does not use keep their source values; ConvertToModel overwrites them afterwards.
  switch (itsTargetKind) {
    case kColorSpaceKindLab:
      color->itsModel = kColorModelLab;
      d[0] = out[0] * 100.0 / 65535;
      d[1] = out[1] * 256.0 / 65535 - 128;
      d[2] = out[2] * 256.0 / 65535 - 128;
      break;
    case kColorSpaceKindRGB:
      color->itsModel = kColorModelRGB;
      for (int i = 0; i < 3; ++i) d[i] = std::min(1.0, out[i] / 65535.0);
      break;
    case kColorSpaceKindGray:
      color->itsModel = kColorModelGray;
      d[3] = out[0] / 65535.0;
      break;
    default:
      color->itsModel = kColorModelCMYK;
      for (int i = 0; i < 4; ++i) d[i] = out[i] / 65535.0;
      break;
  }
  return 0;
}

int32_t XColorSyncTransform::ConvertPixels(const void* source, void* target, int32_t height, int32_t width,
                                           int32_t rowBytes) const {
  if (source == nullptr || target == nullptr || height <= 0 || width <= 0 || rowBytes <= 0 ||
      itsPixelConverter == nullptr)
    return -1;
  // Both formats must fit a row in the shared row bytes.
  const int64_t widest = std::max(host::BytesPerPixel(itsPixelConverter->GetInput()),
                                  host::BytesPerPixel(itsPixelConverter->GetOutput()));
  // Multiplied in 64 bits so that a large width cannot overflow: 1000 pixels of a 4-byte format
  // need at least 4000 row bytes, even if the other format is narrower.
  if (int64_t(width) * widest > rowBytes) return -1;
  // The host takes width before height, the reverse of this method's own parameters.
  itsPixelConverter->ConvertRows(source, target, width, height, size_t(rowBytes), size_t(rowBytes));
  return 0;
}
