/*
 * Gives the toolkit metrics, which change once gSystemVersion is above zero, and keeps one
 * process-wide SwatchMixers pointer that is swapped and read atomically.
 */
#include "colour/SwatchWidgets.h"

#include <atomic>

#include "foundation/AppCore.h"

namespace {

std::atomic<SwatchMixers*> gSwatchMixers{nullptr};

// The application has read the system version at start-up.
bool VersionKnown() {
  return gSystemVersion > 0;
}

}  // namespace

int32_t GetSmallGapH(int32_t) {
  return VersionKnown() ? 4 : 3;
}

int32_t GetEditTextHeight(int32_t controlSize) {
  if (!VersionKnown()) return controlSize == kControlSizeSmall || controlSize == kControlSizeMini ? 18 : 20;
  switch (controlSize) {
    case kControlSizeSmall:
      return 19;
    case kControlSizeMini:
      return 16;
    default:
      return 22;
  }
}

int32_t GetIconButtonOffset(int32_t) {
  return 3;
}

SwatchControl::~SwatchControl() = default;
SwatchCommandMenu::~SwatchCommandMenu() = default;
SwatchNameField::~SwatchNameField() = default;
SwatchListWidget::~SwatchListWidget() = default;
SwatchMixers::~SwatchMixers() = default;

// The pointer is not owned: the previous object is not deleted, so an installer removes itself
// with null before it is destroyed.
void InstallSwatchMixers(SwatchMixers* mixers) {
  gSwatchMixers.store(mixers);
}

SwatchMixers* GetSwatchMixers() {
  return gSwatchMixers.load();
}
