/*
 * Keeps the application's colour set, the Gray to CMYK option and two icon hooks in atomics, and
 * wraps the calls that use them. The conversion helpers turn a missing object or a failing call
 * into false, and the icon getters turn a missing hook into null, so callers can run before
 * anything is installed. The set is held by pointer and never deleted here, so it must stay alive
 * while it is installed.
 */
#include "colour/ColorSpaceSet.h"

#include <atomic>

#include "colour/ColorManagement.h"

namespace {

std::atomic<const ColorSpaceSet*> gAppColorSpaceSet{nullptr};
std::atomic<bool> gUseColorSyncGrayToCMYK{false};
std::atomic<ModelIconHook> gMixerIconHook{nullptr};
std::atomic<CachedImageHook> gCachedImageHook{nullptr};

bool IsModel(int code) { return code >= kColorModelCMYK && code <= kColorModelLab; }

}  // namespace

XColorSyncTransform* ColorSpaceSet::GetTransform(ColorModelCode from, int to) const {
  // A model has no transform to itself, so the slot index skips the source: RGB (1) to Lab (3)
  // gives slot 2 and entry 6, Gray (2) to CMYK (0) slot 0 and entry 8.
  if (!IsModel(from) || from == to || (!IsModel(to) && to != kColorSpaceDisplay)) return nullptr;
  // Per source: the three other models in model order, then the display.
  const int slot = to == kColorSpaceDisplay ? 3 : (to < from ? to : to - 1);
  return transforms[from * 4 + slot];
}

const ColorSpaceSet* GetAppColorSpaceSet() { return gAppColorSpaceSet.load(std::memory_order_acquire); }

void SetAppColorSpaceSet(const ColorSpaceSet* set) { gAppColorSpaceSet.store(set, std::memory_order_release); }

bool GetUseColorSyncGrayToCMYK() { return gUseColorSyncGrayToCMYK.load(std::memory_order_relaxed); }

void SetUseColorSyncGrayToCMYK(bool on) { gUseColorSyncGrayToCMYK.store(on, std::memory_order_relaxed); }

bool ConvertColorWithTransform(const XColorSyncTransform* transform, xColorObj* color) {
  return transform != nullptr && color != nullptr && transform->IsValid() && transform->ConvertColor(color) == 0;
}

bool ConvertColorBetweenSpaces(const XColorSpace* from, const XColorSpace* to, xColorObj* color) {
  return from != nullptr && to != nullptr && from->ConvertColorToSpace(color, to) == 0;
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
