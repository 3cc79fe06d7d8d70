#pragma once
// The pictures of the user interface: XNSImage, a platform picture of a
// size in points with one representation per backing scale; XCGNSImage, a
// picture kept as up to eighteen variants (control state, on state, light or
// dark appearance) that draws the variant fitting a state, falling back to a
// simpler one with a drawing effect; and XCachedCGImage, the entry of the
// application's image cache, an XCGNSImage with an image id.
//
// Variant kinds come in light/dark pairs: 1/2 base, 4/5 normal, 7/8 state 1
// or 2 (pressed, highlighted), 10/11 state 3, 13/14 state 4 (disabled,
// inactive), 16/17 on, 19/20 on in state 1 or 2, 22/23 on in state 3, 25/26
// on in state 4. Group kinds 0, 3, ..., 24 address the pair k + 1 and k + 2
// when setting; kinds 27 (best: 4, 5, 1, 2), 28 (light normal: 4, 1) and 29
// (dark normal: 5, 2, 1) exist for reading. Variants are shared between
// copies. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ClassInfo.h"
#include "host/Graphics.h"

// A platform picture: a size in points and its pixel representations, each
// for a backing scale. Drawing into it goes through LockFocusOnNSImage.
class XNSImage {
 public:
  XNSImage(double width, double height) : itsWidth(width), itsHeight(height) {}

  double GetWidth() const { return itsWidth; }
  double GetHeight() const { return itsHeight; }
  void SetSize(double width, double height) {
    itsWidth = width;
    itsHeight = height;
  }
  void AddRepresentation(const host::Image& image, double scale);
  // The representation of exactly that scale; none when absent.
  host::Image GetRepresentation(double scale) const;
  // The representation to draw at the scale: the smallest whose scale is at
  // least it, else the largest.
  host::Image BestRepresentation(double scale) const;
  int GetRepresentationCount() const { return int(itsReps.size()); }

  // Drawing into the picture (a transparent canvas of its size at scale 1
  // over what it showed); the unlock makes the drawing its representation.
  host::GraphicsContext* LockFocus();
  void UnlockFocus();

 private:
  double itsWidth;
  double itsHeight;
  std::vector<std::pair<double, host::Image>> itsReps;
  std::unique_ptr<host::Bitmap> itsFocusBitmap;
  std::unique_ptr<host::GraphicsContext> itsFocusContext;
};

using XNSImageRef = std::shared_ptr<XNSImage>;

// Sixteen tint colours, for state kinds 4, 5, 7, 8, 10, 11, 13, 14, 16, 17,
// 19, 20, 22, 23, 25, 26 in that order; none where not tinted.
struct xImageStateSet {
  std::array<std::optional<host::RGBA>, 16> tints;
};
// The kind of entry i of the set.
int32_t ImageStateSetKind(int index);

// Appearance record of the painters: backing scale and dark appearance.
struct xImageAppearance {
  double scale = 1;
  bool dark = false;
};
// Layout record: fit mode, state, on flag, rectangle.
struct xImageLayout {
  int32_t fitMode = 0;
  int32_t state = 0;
  bool on = false;
  host::Rect rect;
};

// Fit modes of DrawNSImageTinted.
enum : int32_t {
  kImageFitCentre = 0,       // centred at its own size
  kImageFitScaled = 1,       // rectangle and size times the scale, centred
  kImageFitProportional = 3  // scaled to fit, centred; any other mode stretches
};

class XCGNSImage {
  SPIRELLE_ROOT_CLASS_INFO
 public:
  static constexpr int32_t kBestKind = 27;
  static constexpr int32_t kLightNormalKind = 28;
  static constexpr int32_t kDarkNormalKind = 29;

  XCGNSImage();
  explicit XCGNSImage(const XCGNSImage* other);
  // With any picture given, the base pair from them.
  XCGNSImage(const host::Image& image1x, const host::Image& image2x, const host::Image& dark1x,
             const host::Image& dark2x);
  // The picture as kind 1, the second as kind 2.
  XCGNSImage(XNSImageRef image, XNSImageRef second);
  // A copy of the desktop's named picture (from its icon theme) as kind 1;
  // with a size, that size. Without a theme's picture, a size alone gives a
  // kind 1 of that size without pixels; no size, no variant.
  XCGNSImage(const char* name, const host::Rect* size);
  // A copy of the application's cached picture of the id, when it exists.
  explicit XCGNSImage(int32_t imageId);
  virtual ~XCGNSImage();
  XCGNSImage(const XCGNSImage&) = delete;
  XCGNSImage& operator=(const XCGNSImage&) = delete;

  virtual void ReleaseAll();
  // Kinds 1, 2, 4 and 5 all absent.
  virtual bool IsEmpty() const;
  virtual void CopyFrom(const XCGNSImage* other);
  virtual void SetVariantFromCGImages(const host::Image& image1x, const host::Image& image2x,
                                      const host::Image& dark1x, const host::Image& dark2x, int32_t kind);
  // A new empty picture of the size (points) as the stored kind's variant,
  // answered (owned by this object); null for another kind or a size below 1.
  virtual XNSImage* CreateBlankVariant(double width, double height, int32_t kind);
  virtual void SetTintedVariant(const host::RGBA& tint, int32_t kind, bool onlyIfMissing);
  // The size in points (truncated) of GetVariant(kind); 0 and 0 when absent.
  virtual int32_t GetVariantSize(int32_t* width, int32_t* height, int32_t kind) const;
  // Kinds 7/8, 10/11, 16/17: which 0 the light one, 1 the dark one, other
  // either.
  virtual bool HasVariantPair1(int32_t which) const;
  virtual bool HasVariantPair2(int32_t which) const;
  virtual bool HasVariantPair3(int32_t which) const;
  // Kind 2 or 5 present: the picture has a dark form.
  virtual bool HasAlternateVariant() const;
  virtual void DrawVariant(host::GraphicsContext* context, int32_t fitMode, int32_t state, bool on, bool dark,
                           double scale, double opacity, const host::Rect& rect) const;
  virtual void DrawWithOptions(const xImageAppearance* appearance, host::GraphicsContext* context, int32_t fitMode,
                               int32_t state, double opacity, const host::Rect& rect) const;
  virtual void DrawWithLayout(const xImageAppearance* appearance, host::GraphicsContext* context,
                              const xImageLayout* layout, double opacity) const;
  // The stored variant of a kind 1 to 26, or the first present of the list
  // of kinds 27 to 29; null when absent or for any other kind.
  virtual XNSImageRef GetVariant(int32_t kind) const;
  virtual void MakeGrayVariants();

 private:
  static int StoredIndex(int32_t kind);  // -1 for a kind that is not stored
  XNSImageRef& Slot(int32_t kind) { return itsVariants[size_t(StoredIndex(kind))]; }

  std::array<XNSImageRef, 18> itsVariants;
};

class XCachedCGImage : public XCGNSImage {
  SPIRELLE_CLASS_INFO
 public:
  XCachedCGImage(int32_t id, const host::Image& image1x, const host::Image& image2x, const host::Image& dark1x,
                 const host::Image& dark2x);
  XCachedCGImage(int32_t id, const char* name, const host::Rect* size);
  ~XCachedCGImage() override;

  virtual int32_t GetImageId() const { return itsId; }
  int32_t GetId() const { return itsId; }
  // Size in points of the best variant.
  void GetSize(double* width, double* height) const;

 private:
  int32_t itsId;
};

// Draws the picture into the rectangle: placement by fit mode, then effect
// 1 plus-darker at full strength, 4 at 0.5, 2 at 0.75, any other at the
// opacity; with a tint, the drawn rectangle filled with it source-atop.
void DrawNSImageTinted(const XNSImage* image, host::GraphicsContext* context, int32_t fitMode, int32_t effect,
                       const host::RGBA* tint, double scale, double opacity, const host::Rect& rect);
host::GraphicsContext* LockFocusOnNSImage(XNSImage* image);
void UnlockFocusOnNSImage(XNSImage* image, host::GraphicsContext* context);
void SetNSImageSize(XNSImage* image, double width, double height);
// The picture's light normal look (state 0, not on, opacity 1) drawn into
// the target at the rectangle.
void DrawXCGNSImageIntoNSImage(XNSImage* target, const XCGNSImage* picture, int32_t fitMode, double scale,
                               const host::Rect& rect);
void ClearImageStateSet(xImageStateSet* set);
void TintApplicationImage(int32_t imageId, const xImageStateSet* set);
// Each tint of the set as its kind's variant, where that variant is missing.
void TintImageVariants(XCGNSImage* picture, const xImageStateSet* set);
