/*
 * Keeps pictures as pixel representations per backing scale, groups them into light and dark
 * variants for control states, and draws the one that suits a state. A draw request turns state,
 * on flag and appearance into an ordered list of kinds; the first variant present is placed by fit
 * mode and painted from its best representation. Tinted and grey variants are rendered by the same
 * drawing code into off-screen canvases at scales 1 and 2, then stored as variants. Copies share
 * the variant pictures through reference counts, so drawing into one shows in the others.
 */
#include "framework/ImageWrappers.h"

#include <algorithm>
#include <cmath>

#include "framework/Application.h"
#include "host/Platform.h"

SPIRELLE_REGISTER_CLASS(XCGNSImage)
SPIRELLE_REGISTER_CLASS(XCachedCGImage, XCGNSImage)

// ---------------------------------------------------------------------------
// XNSImage

void XNSImage::AddRepresentation(const host::Image& image, double scale) {
  // An empty image is passed over, so PictureOf can hand in both scales without testing which
  // exist. An entry of the same scale is not replaced; lookups keep finding the earlier one.
  if (!image) return;
  itsReps.emplace_back(scale, image);
}

host::Image XNSImage::GetRepresentation(double scale) const {
  for (const auto& [s, image] : itsReps)
    if (s == scale) return image;
  return host::Image();
}

// With representations at 1 and 2, scale 1.5 gives the one at 2, and so does scale 3, as the
// largest there is. The image is empty only when nothing was found to choose from.
host::Image XNSImage::BestRepresentation(double scale) const {
  const std::pair<double, host::Image>* best = nullptr;
  const std::pair<double, host::Image>* largest = nullptr;
  for (const auto& rep : itsReps) {
    if (rep.first >= scale && (best == nullptr || rep.first < best->first)) best = &rep;
    if (largest == nullptr || rep.first > largest->first) largest = &rep;
  }
  if (best != nullptr) return best->second;
  return largest != nullptr ? largest->second : host::Image();
}

host::GraphicsContext* XNSImage::LockFocus() {
  // A drawing still open is finished and kept first, so the new canvas starts from its result.
  UnlockFocus();
  const int w = int(std::trunc(itsWidth)), h = int(std::trunc(itsHeight));
  itsFocusBitmap = host::Bitmap::Create(w, h, host::PixelLayout::kPremultipliedARGB);
  if (!itsFocusBitmap) return nullptr;
  itsFocusContext = std::make_unique<host::GraphicsContext>(*itsFocusBitmap);
  // What the picture showed stays under the drawing.
  const host::Image shown = BestRepresentation(1);
  if (shown) itsFocusContext->DrawImage(shown, host::Rect{0, 0, double(w), double(h)});
  return itsFocusContext.get();
}

// Replaces the whole list by the one drawing at scale 1, so a picture that also had a scale 2 form
// is afterwards drawn from scale 1 pixels on every screen. Without an open lock nothing changes.
void XNSImage::UnlockFocus() {
  if (!itsFocusContext) return;
  // The context draws into the bitmap, so it ends before the snapshot is taken and before the
  // bitmap goes.
  itsFocusContext.reset();
  itsReps.clear();
  itsReps.emplace_back(1.0, itsFocusBitmap->Snapshot());
  itsFocusBitmap.reset();
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

// Entry of a draw list: the kind and whether the state's effect applies.
struct DrawEntry {
  int32_t kind;
  bool effect;
};

// The draw list of a state (Algorithms of the picture's drawing): the first
// present variant is drawn.
std::vector<DrawEntry> DrawList(int32_t state, bool on, bool dark) {
  // States 1 and 2 share the pressed kinds and differ only in the effect. The on kinds go in front
  // and the off kinds follow, so an on control without on pictures still shows its off look: state
  // 1, on and light, gives 19, 16, 7, 4, 1.
  const bool pressed = state == 1 || state == 2;
  std::vector<DrawEntry> list;
  if (!dark) {
    if (on) {
      if (pressed) list = {{19, false}, {16, true}};
      else if (state == 3) list = {{22, false}, {19, false}, {16, true}};
      else if (state == 4) list = {{25, false}, {16, true}};
      else list = {{16, true}};
    }
    if (pressed) list.insert(list.end(), {{7, false}, {4, true}, {1, true}});
    else if (state == 3) list.insert(list.end(), {{10, false}, {7, false}, {4, true}, {1, true}});
    else if (state == 4) list.insert(list.end(), {{13, false}, {4, true}, {1, true}});
    else list.insert(list.end(), {{4, true}, {1, true}});
  } else {
    // Each dark kind stands before its light partner, so a picture without dark forms still draws.
    // The light pressed kinds 19 and 7 take the effect here, while the exact dark ones, 20 and 8,
    // do not. Entries marked true for state 3 look unchanged, because EffectOfState(3) is 0.
    if (on) {
      if (pressed) list = {{20, false}, {19, true}, {17, true}, {16, true}};
      else if (state == 3) list = {{23, false}, {22, true}, {20, false}, {19, true}, {17, true}, {16, true}};
      else if (state == 4) list = {{26, false}, {25, false}, {17, true}, {16, true}};
      else list = {{17, true}, {16, true}};
    }
    if (pressed)
      list.insert(list.end(), {{8, false}, {7, true}, {5, true}, {4, true}, {2, true}, {1, true}});
    else if (state == 3)
      list.insert(list.end(),
                  {{11, false}, {10, true}, {8, false}, {7, true}, {5, true}, {4, true}, {2, true}, {1, true}});
    else if (state == 4)
      list.insert(list.end(), {{14, false}, {13, false}, {5, true}, {4, true}, {2, true}, {1, true}});
    else
      list.insert(list.end(), {{5, true}, {4, true}, {2, true}, {1, true}});
  }
  return list;
}

// The drawing effect of a state: 1 darkens, 2 at 0.75, 4 at 0.5; others none.
int32_t EffectOfState(int32_t state) {
  return state == 1 || state == 2 || state == 4 ? state : 0;
}

// The light variant's kind of a stored kind's pair.
bool IsDarkKind(int32_t kind) {
  // Stored kinds leave remainder 1 when light and 2 when dark: 7 is light, 8 is dark. Group kinds
  // leave 0 and answer false.
  return kind % 3 == 2;
}

XNSImageRef PictureOf(const host::Image& a, const host::Image& b, double width, double height) {
  // Null instead of a picture without pixels keeps the variant absent, so drawing moves on to the
  // next kind of the list.
  if (!a && !b) return nullptr;
  auto picture = std::make_shared<XNSImage>(width, height);
  picture->AddRepresentation(a, 1);
  picture->AddRepresentation(b, 2);
  return picture;
}

// Grey of premultiplied colour bytes: trunc(0.3 r + 0.59 g + 0.11 b), at
// most 255; the alpha stays.
void ConvertBitmapToGray(host::Bitmap* bitmap) {
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap->GetData() + size_t(y) * size_t(bitmap->GetStride()));
    for (int x = 0; x < bitmap->GetWidth(); ++x) {
      const uint32_t p = row[x];
      // The weights add up to 1 and the result is cut down, so the grey stays within the alpha as
      // premultiplied pixels require. For example 0x80402010 gives 19.2 + 18.88 + 1.76 = 39.84, so
      // 39, and the pixel becomes 0x80272727.
      const double g = std::min(255.0, std::trunc((0.3 * (p >> 16 & 255) + 0.59 * (p >> 8 & 255)) +
                                                  0.11 * (p & 255)));
      const uint32_t v = uint32_t(g);
      row[x] = (p & 0xFF000000u) | v << 16 | v << 8 | v;
    }
  }
}

// A cleared premultiplied canvas of the size in points at the scale.
std::unique_ptr<host::Bitmap> Canvas(double width, double height, double scale) {
  return host::Bitmap::Create(int(std::trunc(width * scale)), int(std::trunc(height * scale)),
                              host::PixelLayout::kPremultipliedARGB);
}

// The icon theme's names of the application's named pictures.
const char* IconNameOf(const std::string& name) {
  if (name == "user") return "avatar-default";
  if (name == "action") return "emblem-system";
  // Points into the caller's string, so the result must be used while that string lives. The
  // constructor below does so: its temporary string lasts until the full expression with
  // LoadNamedIcon ends.
  return name.c_str();
}

}  // namespace

// Two entries make a pair and each pair moves on by three kinds, stepping over the group kinds:
// entry 3 is 4 + 3 + 1 = 8, entry 15 is 4 + 21 + 1 = 26.
int32_t ImageStateSetKind(int index) {
  // 4, 5, 7, 8, ..., 25, 26.
  return 4 + (index / 2) * 3 + (index % 2);
}

// ---------------------------------------------------------------------------
// XCGNSImage

int XCGNSImage::StoredIndex(int32_t kind) {
  // Packs the kinds into 0 to 17 by leaving out the group ones: 1 becomes 0, 4 becomes 2, 26
  // becomes 8 * 2 + 1 = 17. Slot uses the result unchecked, so a kind has to be tested before it
  // gets there.
  if (kind < 1 || kind > 26 || kind % 3 == 0) return -1;
  return (kind / 3) * 2 + (kind % 3 - 1);
}

XCGNSImage::XCGNSImage() = default;

XCGNSImage::XCGNSImage(const XCGNSImage* other) {
  // A virtual call made during construction runs this class's version, even when a derived object
  // is being built.
  CopyFrom(other);
}

XCGNSImage::XCGNSImage(const host::Image& image1x, const host::Image& image2x, const host::Image& dark1x,
                       const host::Image& dark2x) {
  if (image1x || image2x || dark1x || dark2x) SetVariantFromCGImages(image1x, image2x, dark1x, dark2x, 0);
}

XCGNSImage::XCGNSImage(XNSImageRef image, XNSImageRef second) {
  Slot(1) = std::move(image);
  Slot(2) = std::move(second);
}

XCGNSImage::XCGNSImage(const char* name, const host::Rect* size) {
  if (name == nullptr) return;
  host::Platform* platform = host::GetPlatform();
  // The longer side decides: a size of 16 by 12 asks for an icon of 32 pixels, no size for one of
  // 64.
  const int pixels = size != nullptr ? std::max(1, int(std::lround(std::max(size->width, size->height)))) : 32;
  // Loaded at twice the size for double-resolution screens.
  const host::Image image = platform != nullptr ? platform->LoadNamedIcon(IconNameOf(name), 2 * pixels) : host::Image();
  // Without a desktop theme (headless runs) a picture of the size asked
  // stands in, without pixels: it draws nothing.
  if (!image && size == nullptr) return;
  // The pixels are meant for scale 2, so the size in points is half of them: 64 pixels make 32
  // points.
  auto picture = std::make_shared<XNSImage>(image.GetWidth() / 2.0, image.GetHeight() / 2.0);
  if (image) picture->AddRepresentation(image, 2);
  // The size asked for wins over the icon's own; the pixels stay as loaded.
  if (size != nullptr) picture->SetSize(size->width, size->height);
  Slot(1) = std::move(picture);
}

XCGNSImage::XCGNSImage(int32_t imageId) {
  if (gApplication == nullptr) return;
  const XCGNSImage* cached = gApplication->GetCachedImage(imageId);
  // Takes over references to the variant pictures but keeps its own table, so releasing them here
  // leaves the cache entry whole.
  if (cached != nullptr) CopyFrom(cached);
}

XCGNSImage::~XCGNSImage() {
  ReleaseAll();
}

void XCGNSImage::ReleaseAll() {
  for (XNSImageRef& v : itsVariants) v.reset();
}

bool XCGNSImage::IsEmpty() const {
  return !GetVariant(1) && !GetVariant(2) && !GetVariant(4) && !GetVariant(5);
}

void XCGNSImage::CopyFrom(const XCGNSImage* other) {
  // Without this test, copying an object onto itself would release the variants before they are
  // read.
  if (other == this) return;
  ReleaseAll();
  if (other != nullptr) itsVariants = other->itsVariants;
}

void XCGNSImage::SetVariantFromCGImages(const host::Image& image1x, const host::Image& image2x,
                                        const host::Image& dark1x, const host::Image& dark2x, int32_t kind) {
  if (kind < 0 || kind > 26) return;
  const bool group = kind % 3 == 0;
  // The targets are cleared before the images are looked at, so a call without a usable image
  // removes the variants.
  if (group) {
    Slot(kind + 1).reset();
    Slot(kind + 2).reset();
  } else {
    Slot(kind).reset();
  }
  double width = 0, height = 0;
  // One size serves both appearances, from the first image present in the order light 1x, dark 1x,
  // light 2x, dark 2x. Double-resolution images count half: a 2x image 48 pixels wide, given
  // alone, makes 24 points.
  if (image1x) {
    width = image1x.GetWidth();
    height = image1x.GetHeight();
  } else if (dark1x) {
    width = dark1x.GetWidth();
    height = dark1x.GetHeight();
  } else if (image2x) {
    width = image2x.GetWidth() / 2.0;
    height = image2x.GetHeight() / 2.0;
  } else if (dark2x) {
    width = dark2x.GetWidth() / 2.0;
    height = dark2x.GetHeight() / 2.0;
  }
  if (width < 1 || height < 1) return;
  const bool light = image1x || image2x;
  if (group) {
    Slot(kind + 1) = PictureOf(image1x, image2x, width, height);
    Slot(kind + 2) = PictureOf(dark1x, dark2x, width, height);
  } else if (!IsDarkKind(kind) || light) {
    // A single dark kind also takes its pixels from the light arguments, which is how
    // SetTintedVariant fills kinds such as 5 or 8. The dark arguments count for it only when no
    // light image is given.
    Slot(kind) = PictureOf(image1x, image2x, width, height);
  } else {
    Slot(kind) = PictureOf(dark1x, dark2x, width, height);
  }
}

XNSImage* XCGNSImage::CreateBlankVariant(double width, double height, int32_t kind) {
  // The negated comparisons turn away NaN as well as sizes below 1.
  if (StoredIndex(kind) < 0 || !(width >= 1) || !(height >= 1)) return nullptr;
  Slot(kind) = std::make_shared<XNSImage>(width, height);
  // The slot keeps ownership, so the pointer holds only while this object or a copy still refers
  // to the picture. It has no representation yet and draws nothing until it is drawn into.
  return Slot(kind).get();
}

void XCGNSImage::SetTintedVariant(const host::RGBA& tint, int32_t kind, bool onlyIfMissing) {
  // Kinds 1 and 2 are the sources of tinting, so they are not overwritten here.
  if (StoredIndex(kind) < 0 || kind <= 2) return;
  if (onlyIfMissing && GetVariant(kind)) return;
  // A dark kind is tinted from the dark base when there is one, else from the light base. Derived
  // kinds are not used as sources, so the order in which kinds are tinted does not matter.
  XNSImageRef source = IsDarkKind(kind) && GetVariant(2) ? GetVariant(2) : GetVariant(1);
  if (!source || std::trunc(source->GetWidth()) < 1 || std::trunc(source->GetHeight()) < 1) return;
  const double w = source->GetWidth(), h = source->GetHeight();
  host::Image made[2];
  for (int i = 0; i < 2; ++i) {
    const double scale = i + 1;
    std::unique_ptr<host::Bitmap> canvas = Canvas(w, h, scale);
    if (!canvas) return;
    {
      // This fit mode multiplies rectangle and size by the scale, so a 24 by 24 picture fills the
      // 48 by 48 canvas at scale 2. The inner block ends the context before the snapshot.
      host::GraphicsContext context(*canvas);
      DrawNSImageTinted(source.get(), &context, kImageFitScaled, 0, &tint, scale, 1, host::Rect{0, 0, w, h});
    }
    made[i] = canvas->Snapshot();
  }
  // Reached only when both canvases could be made; a failure above leaves the existing variant in
  // place.
  SetVariantFromCGImages(made[0], made[1], host::Image(), host::Image(), kind);
}

int32_t XCGNSImage::GetVariantSize(int32_t* width, int32_t* height, int32_t kind) const {
  const XNSImageRef v = GetVariant(kind);
  const int32_t w = v ? int32_t(std::trunc(v->GetWidth())) : 0;
  const int32_t h = v ? int32_t(std::trunc(v->GetHeight())) : 0;
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  return h;
}

namespace {
bool PairPresent(const XCGNSImage& picture, int32_t light, int32_t which) {
  const bool l = bool(picture.GetVariant(light)), d = bool(picture.GetVariant(light + 1));
  return which == 0 ? l : which == 1 ? d : (l || d);
}
}  // namespace

bool XCGNSImage::HasVariantPair1(int32_t which) const {
  return PairPresent(*this, 7, which);
}
bool XCGNSImage::HasVariantPair2(int32_t which) const {
  return PairPresent(*this, 10, which);
}
bool XCGNSImage::HasVariantPair3(int32_t which) const {
  return PairPresent(*this, 16, which);
}

bool XCGNSImage::HasAlternateVariant() const {
  return GetVariant(2) || GetVariant(5);
}

void XCGNSImage::DrawVariant(host::GraphicsContext* context, int32_t fitMode, int32_t state, bool on, bool dark,
                             double scale, double opacity, const host::Rect& rect) const {
  if (context == nullptr) return;
  // A picture holding only kind 1, drawn light in state 4, passes over 13 and 4 and draws kind 1
  // with effect 4, at half alpha. When no listed kind is present nothing is drawn.
  for (const DrawEntry& entry : DrawList(state, on, dark)) {
    const XNSImageRef v = GetVariant(entry.kind);
    if (!v) continue;
    DrawNSImageTinted(v.get(), context, fitMode, entry.effect ? EffectOfState(state) : 0, nullptr, scale, opacity,
                      rect);
    return;
  }
}

void XCGNSImage::DrawWithOptions(const xImageAppearance* appearance, host::GraphicsContext* context,
                                 int32_t fitMode, int32_t state, double opacity, const host::Rect& rect) const {
  if (appearance == nullptr) return;
  DrawVariant(context, fitMode, state, false, appearance->dark, appearance->scale, opacity, rect);
}

void XCGNSImage::DrawWithLayout(const xImageAppearance* appearance, host::GraphicsContext* context,
                                const xImageLayout* layout, double opacity) const {
  if (appearance == nullptr || layout == nullptr) return;
  DrawVariant(context, layout->fitMode, layout->state, layout->on, appearance->dark, appearance->scale, opacity,
              layout->rect);
}

XNSImageRef XCGNSImage::GetVariant(int32_t kind) const {
  const int index = StoredIndex(kind);
  // A stored kind gets no substitute here; falling back between states is the work of DrawList.
  // Group kinds and numbers out of range leave the order empty and end in null.
  if (index >= 0) return itsVariants[size_t(index)];
  std::vector<int32_t> order;
  if (kind == kBestKind) order = {4, 5, 1, 2};
  if (kind == kLightNormalKind) order = {4, 1};
  if (kind == kDarkNormalKind) order = {5, 2, 1};
  for (int32_t k : order)
    if (itsVariants[size_t(StoredIndex(k))]) return itsVariants[size_t(StoredIndex(k))];
  return nullptr;
}

void XCGNSImage::MakeGrayVariants() {
  const XNSImageRef best = GetVariant(kBestKind);
  if (!best || best->GetWidth() < 1 || best->GetHeight() < 1) return;
  const double w = best->GetWidth(), h = best->GetHeight();
  const bool dark = HasAlternateVariant();
  host::Image made[2][2];  // appearance, scale
  for (int appearance = 0; appearance < (dark ? 2 : 1); ++appearance) {
    for (int i = 0; i < 2; ++i) {
      const double scale = i + 1;
      std::unique_ptr<host::Bitmap> canvas = Canvas(w, h, scale);
      if (!canvas) return;
      {
        host::GraphicsContext context(*canvas);
        // Draws the normal look, so an existing kind 4 or 5 is what turns grey, else the base. The
        // result goes to 4 and 5, which drawing prefers to 1 and 2, so the base pictures keep
        // their colours behind it.
        DrawVariant(&context, kImageFitScaled, 0, false, appearance == 1, scale, 1, host::Rect{0, 0, w, h});
      }
      ConvertBitmapToGray(canvas.get());
      made[appearance][i] = canvas->Snapshot();
    }
  }
  // Kind 3 replaces 4 and 5 together. Without a dark form only 4 is made, and dark drawing falls
  // back to it.
  if (dark) {
    SetVariantFromCGImages(made[0][0], made[0][1], made[1][0], made[1][1], 3);
  } else {
    SetVariantFromCGImages(made[0][0], made[0][1], host::Image(), host::Image(), 4);
  }
}

// ---------------------------------------------------------------------------
// XCachedCGImage

XCachedCGImage::XCachedCGImage(int32_t id, const host::Image& image1x, const host::Image& image2x,
                               const host::Image& dark1x, const host::Image& dark2x)
    : XCGNSImage(image1x, image2x, dark1x, dark2x), itsId(id) {}

XCachedCGImage::XCachedCGImage(int32_t id, const char* name, const host::Rect* size)
    : XCGNSImage(name, size), itsId(id) {}

XCachedCGImage::~XCachedCGImage() = default;

void XCachedCGImage::GetSize(double* width, double* height) const {
  const XNSImageRef best = GetVariant(kBestKind);
  if (width != nullptr) *width = best ? best->GetWidth() : 0;
  if (height != nullptr) *height = best ? best->GetHeight() : 0;
}

// ---------------------------------------------------------------------------
// Free functions

void DrawNSImageTinted(const XNSImage* image, host::GraphicsContext* context, int32_t fitMode, int32_t effect,
                       const host::RGBA* tint, double scale, double opacity, const host::Rect& rect) {
  if (image == nullptr || context == nullptr) return;
  const double iw = std::trunc(image->GetWidth()), ih = std::trunc(image->GetHeight());
  // Both sizes are divisors below, so a picture under one point on either side is not drawn.
  if (iw < 1 || ih < 1) return;
  host::Rect to = rect;
  switch (fitMode) {
    case kImageFitProportional: {
      // The tighter side sets the ratio: 32 by 16 in a 64 by 64 rectangle gives min(2, 4) = 2, so
      // 64 by 32, placed 16 down.
      const double ratio = std::min(rect.width / iw, rect.height / ih);
      const double w = iw * ratio, h = ih * ratio;
      to = host::Rect{std::trunc(rect.x + (rect.width - w) / 2), std::trunc(rect.y + (rect.height - h) / 2), w, h};
      break;
    }
    case kImageFitScaled: {
      // The rectangle is in points and the result in pixels: a 16 by 16 picture in {10, 10, 20,
      // 20} at scale 2 lands at 20 + (40 - 32) / 2 = 24, 32 wide.
      const host::Rect r{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
      const double w = iw * scale, h = ih * scale;
      to = host::Rect{std::trunc(r.x + (r.width - w) / 2), std::trunc(r.y + (r.height - h) / 2), w, h};
      break;
    }
    case kImageFitCentre:
      to = host::Rect{std::trunc(rect.x + (rect.width - iw) / 2), std::trunc(rect.y + (rect.height - ih) / 2), iw,
                      ih};
      break;
    default:
      break;
  }
  // The scale picks the representation in every fit mode, though only kImageFitScaled multiplies
  // coordinates by it.
  const host::Image picture = image->BestRepresentation(scale);
  if (!picture) return;
  context->SaveGState();
  // Effects 1, 2 and 4 take the place of the opacity and are not combined with it.
  if (effect == 1) {
    context->SetBlendMode(host::BlendMode::kPlusDarker);
  } else {
    context->SetAlpha(effect == 4 ? 0.5 : effect == 2 ? 0.75 : std::clamp(opacity, 0.0, 1.0));
  }
  context->DrawImage(picture, to);
  if (tint != nullptr) {
    // Source-atop colours only what the rectangle already covers. On a cleared canvas, as in
    // SetTintedVariant, that is the picture's own shape; over an opaque background it would be the
    // whole rectangle.
    context->SetAlpha(1);
    context->SetBlendMode(host::BlendMode::kSourceAtop);
    context->SetFillColor(*tint);
    context->FillRect(to);
  }
  context->RestoreGState();
}

host::GraphicsContext* LockFocusOnNSImage(XNSImage* image) {
  return image != nullptr ? image->LockFocus() : nullptr;
}

void UnlockFocusOnNSImage(XNSImage* image, host::GraphicsContext* context) {
  // The context only tells that the lock succeeded; the picture ends the one it owns.
  if (image != nullptr && context != nullptr) image->UnlockFocus();
}

void SetNSImageSize(XNSImage* image, double width, double height) {
  if (image != nullptr) image->SetSize(width, height);
}

void DrawXCGNSImageIntoNSImage(XNSImage* target, const XCGNSImage* picture, int32_t fitMode, double scale,
                               const host::Rect& rect) {
  host::GraphicsContext* context = LockFocusOnNSImage(target);
  if (context == nullptr) return;
  if (picture != nullptr) picture->DrawVariant(context, fitMode, 0, false, false, scale, 1, rect);
  // Only the unlock turns the canvas into the target's representation, so it follows each
  // successful lock, even with no picture to draw.
  UnlockFocusOnNSImage(target, context);
}

void ClearImageStateSet(xImageStateSet* set) {
  if (set == nullptr) return;
  for (auto& tint : set->tints) tint.reset();
}

void TintApplicationImage(int32_t imageId, const xImageStateSet* set) {
  if (gApplication == nullptr) return;
  // Changes the cache entry itself. Objects copied from it earlier have their own variant table
  // and do not gain the new kinds.
  TintImageVariants(gApplication->GetCachedImage(imageId), set);
}

void TintImageVariants(XCGNSImage* picture, const xImageStateSet* set) {
  if (picture == nullptr || set == nullptr) return;
  // Variants already present stay, whether supplied or tinted before, so a second set with other
  // colours does not recolour them.
  for (int i = 0; i < 16; ++i)
    if (set->tints[size_t(i)]) picture->SetTintedVariant(*set->tints[size_t(i)], ImageStateSetKind(i), true);
}
