#include "colour/ColorSpaceSet.h"

#include <atomic>

namespace {

std::atomic<const ColorSpaceSet*> gAppColorSpaceSet{nullptr};
std::atomic<bool> gUseColorSyncGrayToCMYK{false};
std::atomic<ModelIconHook> gMixerIconHook{nullptr};
std::atomic<CachedImageHook> gCachedImageHook{nullptr};

bool IsModel(int code) { return code >= kColorModelCMYK && code <= kColorModelLab; }

}  // namespace

XColorSyncTransform* ColorSpaceSet::GetTransform(ColorModelCode from, int to) const {
  if (!IsModel(from) || from == to || (!IsModel(to) && to != kColorSpaceDisplay)) return nullptr;
  // Per source: the three other models in model order, then the display.
  const int slot = to == kColorSpaceDisplay ? 3 : (to < from ? to : to - 1);
  return transforms[from * 4 + slot];
}

const ColorSpaceSet* GetAppColorSpaceSet() { return gAppColorSpaceSet.load(std::memory_order_acquire); }

void SetAppColorSpaceSet(const ColorSpaceSet* set) { gAppColorSpaceSet.store(set, std::memory_order_release); }

bool GetUseColorSyncGrayToCMYK() { return gUseColorSyncGrayToCMYK.load(std::memory_order_relaxed); }

void SetUseColorSyncGrayToCMYK(bool on) { gUseColorSyncGrayToCMYK.store(on, std::memory_order_relaxed); }

// The transform and space classes come with colour management through
// profiles. Until they exist no set holds a usable transform or space, so
// these steps report failure and the conversions take their formulas.
// Pending: transform->IsValid() && transform->ConvertColor(color) == 0, and
// from->ConvertColorToSpace(color, to) == 0.
bool ConvertColorWithTransform(const XColorSyncTransform* transform, xColorObj* color) {
  (void)transform;
  (void)color;
  return false;
}

bool ConvertColorBetweenSpaces(const XColorSpace* from, const XColorSpace* to, xColorObj* color) {
  (void)from;
  (void)to;
  (void)color;
  return false;
}

void SetColorIconHooks(ModelIconHook mixerIcon, CachedImageHook cachedImage) {
  gMixerIconHook.store(mixerIcon);
  gCachedImageHook.store(cachedImage);
}

XCachedCGImage* GetMixerModelIcon(ColorModelCode model, int32_t isSpot, bool* mixerExists) {
  bool exists = false;
  XCachedCGImage* icon = nullptr;
  if (ModelIconHook hook = gMixerIconHook.load()) icon = hook(model, isSpot, &exists);
  if (mixerExists != nullptr) *mixerExists = exists;
  return exists ? icon : nullptr;
}

XCachedCGImage* GetCachedIconImage(int32_t iconID) {
  CachedImageHook hook = gCachedImageHook.load();
  return hook != nullptr ? hook(iconID) : nullptr;
}
