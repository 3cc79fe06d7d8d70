#pragma once
// The preset pop-ups whose items are computed from the inspected element at
// every opening: gray-level counts of an image (its own gray steps, its key
// object's levels, even divisors of its steps, fixed counts), resolutions of
// an image (standard values, the original resolution, the lowest and
// highest of a merge's images, the key object's), and the line-width
// frequencies with the multiples of the curve's own frequency. The computed
// items are kept as suggestions (value and label) so that the chosen item is
// found again by its title; they live until the next opening, with the
// values found then, so a choice uses what the user saw.
#include <cstdint>
#include <memory>
#include <vector>

#include "inspector/FrequencyPopups.h"
#include "widgets/ValuePopups.h"

class XElement;
class XImageCommon;

namespace computed_popups {
inline constexpr CommandNumber kLevelsValueCommand = 9320;  // also the divisor items and their heading
inline constexpr CommandNumber kLevelsGrayStepsCommand = 9341;
inline constexpr CommandNumber kLevelsManualCommand = 9342;
inline constexpr CommandNumber kLevelsKeyCommand = 9343;
inline constexpr CommandNumber kResolutionValueCommand = 9301;
inline constexpr CommandNumber kResolutionKeyCommand = 9306;
inline constexpr CommandNumber kResolutionUseKeyCommand = 9307;
}  // namespace computed_popups

class XLevelsPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XLevelsPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XLevelsPopupPane() override;

  // Rebuilds the part of the menu from the item before 9341 on and marks
  // the current count.
  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;

  // Set together by the tab: the document's element and the working copy.
  XElement* itsDocElement = nullptr;
  XImageCommon* itsImage = nullptr;
  int32_t itsChanged = 0;  // the automatic-levels mode was changed; the tab clears it

  const std::vector<std::unique_ptr<XFreq>>& GetSuggestions() const { return itsSuggestions; }

 private:
  void SetAutoLevels(int32_t mode);

  std::vector<std::unique_ptr<XFreq>> itsSuggestions;
  int32_t itsRemovalIndex = -1;
  int32_t itsKeyLevels = 0;
  int32_t itsKeyAvailable = 0;
  std::unique_ptr<xCFStringHandler> itsTemplates[4];  // 9341, 9342, 9320, 9343
};

class XResolutionPopupPane : public XValuePopupPane {
  SPIRELLE_CLASS_INFO
 public:
  XResolutionPopupPane(int16_t menuId, const ArrowPopupArgs& args);
  ~XResolutionPopupPane() override;

  // Rebuilds the menu for a placed image, an image group or an image merge;
  // for any other element (or none) the items of the last opening stay.
  void SyncMenuWithValue() override;
  bool DoCommand(CommandNumber command, void* argument = nullptr) override;
  // The standard resolutions.
  virtual void RebuildForPlacedImage();
  virtual void RebuildForImageGroup();
  virtual void RebuildForImageMerge();
  virtual void AddResolutionItem(bool separatorFirst, CommandNumber command, double value);

  XElement* itsDocElement = nullptr;
  XImageCommon* itsImage = nullptr;

  const std::vector<std::unique_ptr<XFreq>>& GetSuggestions() const { return itsSuggestions; }

 private:
  void RebuildStandard();

  std::vector<std::unique_ptr<XFreq>> itsSuggestions;
  double itsOriginal = -1;
  double itsLowest = 0;
  double itsHighest = 0;
  double itsKeyResolution = 0;
  int32_t itsKeyAvailable = 0;
  std::unique_ptr<xCFStringHandler> itsTemplates[6];  // 9302..9307
};

// The line-width frequencies: the base suggestions, and first the multiples
// of the inspected curve's own frequency when it differs from the field's.
class XLWFreqsPopupPane : public XFreqsPopupPane {
  SPIRELLE_CLASS_INFO
 public:
  using XFreqsPopupPane::XFreqsPopupPane;
  ~XLWFreqsPopupPane() override;

  void AddAncestorFrequencies(double value) override;
};
