// The per-layer wrapper of the native file: "%LayerBegin" / "%LayerEnd" and
// the layer's "%LayerInfoBegin" block (record counts, switches, name and the
// layer's three colours).
#include <cstring>
#include <iterator>
#include <memory>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "docfile/NativeFile.h"
#include "docfile/RecordKeys.h"
#include "document/LayerInfo.h"
#include "document/StandardColors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"

namespace {

using namespace recordkeys;

// The record counts of a layer, each written when above 0.
struct LayerCounts {
  int32_t elements = 0;
  int32_t setkas = 0;
  int32_t images = 0;
};
// ReadLayerInfoBlock turns a key's place in this table into an index of its own output array, so
// the two orders must stay the same.
constexpr ValueKey<LayerCounts> kCountKeys[] = {
    IntKey("%Elements:", &LayerCounts::elements, WriteRule::kAboveZero),
    IntKey("%Setkas:", &LayerCounts::setkas, WriteRule::kAboveZero),
    IntKey("%Images:", &LayerCounts::images, WriteRule::kAboveZero),
};

// The layer's switches, as the file holds them: 1 or 0, each written when it
// differs from a new layer's. Each key's setter is at the key's place in
// kSwitchSetters.
struct LayerSwitches {
  // These defaults are the values a missing key stands for. WriteLayerInfoBlock compares with
  // them, so changing one changes how a file without that key is understood.
  uint8_t expanded = 0;
  uint8_t enabled = 1;
  uint8_t visible = 1;
  uint8_t preview = 1;
  uint8_t printing = 1;
  uint8_t dimmed = 0;
  uint8_t multiLayerMasks = 0;
};
constexpr ValueKey<LayerSwitches> kSwitchKeys[] = {
    FlagKey("%Expanded:", &LayerSwitches::expanded),
    FlagKey("%Enabled:", &LayerSwitches::enabled),
    FlagKey("%Visible:", &LayerSwitches::visible),
    FlagKey("%Preview:", &LayerSwitches::preview),
    FlagKey("%Printing:", &LayerSwitches::printing),
    FlagKey("%Dimmed:", &LayerSwitches::dimmed),
    FlagKey("%HasMultiLayerMasks:", &LayerSwitches::multiLayerMasks),
};
constexpr void (XLayerInfoObj::*kSwitchSetters[])(uint8_t) = {
    &XLayerInfoObj::SetExpanded, &XLayerInfoObj::SetEnabled,  &XLayerInfoObj::SetVisible,
    &XLayerInfoObj::SetPreview,  &XLayerInfoObj::SetPrinting, &XLayerInfoObj::SetDimmed,
    &XLayerInfoObj::SetHasMultiLayerMasks,
};
// Only the lengths are compared here. Two setters in swapped places would still compile and send
// one switch's value to the other.
static_assert(std::size(kSwitchSetters) == std::size(kSwitchKeys));

// Brings each flag to 0 or 1 before the comparison with the defaults: a stored 4 becomes 1 and so
// equals a default of 1. The values are listed in the field order of LayerSwitches, which the
// braces rely on.
LayerSwitches SwitchesOf(const XLayerInfoObj& info) {
  auto bit = [](uint8_t flag) { return static_cast<uint8_t>(flag != 0 ? 1 : 0); };
  return {bit(info.IsExpanded()), bit(info.IsEnabled()), bit(info.IsVisible()),        bit(info.IsPreview()),
          bit(info.IsPrinting()), bit(info.IsDimmed()),  bit(info.HasMultiLayerMasks())};
}

// The name, and its 8-bit form of older files (only read).
enum NameAction : int16_t { kNameText = 1, kName8 };
// The Unicode key must stay first, because the writer takes its key text from entry 0.
constexpr ValueKey<XLayerInfoObj> kNameKeys[] = {
    ActionKey<XLayerInfoObj>("%UnicodeName:", kNameText),
    ActionKey<XLayerInfoObj>("%Name:", kName8, WriteRule::kNever),
};

// One row serves both directions: the prefix and the member for reading and writing, the kind for
// the standard colour that the writer compares with.
struct LayerColourKey {
  const char* prefix;
  xColorObj* XLayerInfoObj::*colour;
  StandardColorKind kind;
};
constexpr LayerColourKey kLayerColours[] = {
    {"%LiveColor", &XLayerInfoObj::itsLiveColor, kStandardLayerLiveColor},
    {"%SelectionColor", &XLayerInfoObj::itsSelectionColor, kStandardLayerSelectionColor},
    {"%SecondarySelectionColor", &XLayerInfoObj::itsSecondarySelectionColor, kStandardLayerSecondarySelectionColor},
};

}  // namespace

void WriteLayerBegin(XFileReader* writer) {
  if (writer != nullptr) writer->WriteText("%LayerBegin", kCR, kCR);
}

void WriteLayerEnd(XFileReader* writer) {
  if (writer != nullptr) writer->WriteText("%LayerEnd", kCR, kCR);
}

void WriteLayerInfoBlock(XFileReader* writer, int32_t elementCount, int32_t setkaCount, int32_t imageCount,
                         const XLayerInfoObj* layerInfo) {
  if (writer == nullptr) return;
  writer->WriteText("%LayerInfoBegin", kCR, 0);
  // (The counts, and the switches below, are written as numbers with
  // decimals; whole numbers have none.)
  const LayerCounts counts{elementCount, setkaCount, imageCount};
  // The above-zero rule needs no default to compare with, so the counts are passed as their own
  // reference.
  WriteRecordKeys<LayerCounts>(writer, kCountKeys, counts, counts);
  if (layerInfo != nullptr) {
    // A layer that differs from a new one only by being hidden gets the single line "%Visible:"
    // with 0.
    WriteRecordKeys<LayerSwitches>(writer, kSwitchKeys, SwitchesOf(*layerInfo), LayerSwitches{});
    writer->WriteUnicodeKey(kNameKeys[0].key, layerInfo->itsName);  // nothing for an empty name
    for (const LayerColourKey& key : kLayerColours) {
      const xColorObj* colour = layerInfo->*key.colour;
      if (colour == nullptr) continue;
      // The reference is built anew for each row, since each of the three colours has its own
      // standard value.
      xColorObj reference;
      SetStandardColorDefault(&reference, key.kind);
      WriteColorKeys(writer, key.prefix, colour, &reference, kSpotNameBothForms);
    }
  }
  writer->WriteText("%LayerInfoEnd", kCR, kCR);
}

bool ReadLayerInfoBlock(XFileReader* reader, int32_t* elementCount, int32_t* setkaCount, int32_t* imageCount,
                        XLayerInfoObj* layerInfo) {
  // A block read without layer information to keep it goes here.
  std::unique_ptr<XLayerInfoObj> scratch;
  if (layerInfo == nullptr) scratch = std::make_unique<XLayerInfoObj>();
  XLayerInfoObj* info = layerInfo != nullptr ? layerInfo : scratch.get();
  // The reset comes before the reader is tested, so even a call without a reader leaves the
  // information in its reset state.
  info->Reset();
  if (reader == nullptr) return false;
  char token[XFileReader::kTokenLimit + 1];
  // Skips whatever stands before the block. Running out of tokens here answers false before a
  // count output has been touched.
  for (;;) {
    if (reader->ReadToken(token, 0) != 0) return false;
    if (IsToken(token, "%LayerInfoBegin")) break;
  }
  // The indexes are built on the first call and kept, which is possible because the key tables are
  // constants.
  static const KeyIndex<LayerCounts> countIndex(kCountKeys);
  static const KeyIndex<LayerSwitches> switchIndex(kSwitchKeys);
  static const KeyIndex<XLayerInfoObj> nameIndex(kNameKeys);
  LayerCounts counts;
  int32_t* const countsOut[] = {elementCount, setkaCount, imageCount};  // in kCountKeys' order
  LayerSwitches switches;
  // The end of the data closes the block as well as its end key does; what was read up to there is
  // kept and the answer is still true.
  while (reader->ReadToken(token, 0) == 0 && !IsToken(token, "%LayerInfoEnd")) {
    if (const ValueKey<LayerCounts>* k = countIndex.Find(token)) {
      ReadValue(reader, *k, &counts);
      // The key's distance from the table's start picks the output: "%Setkas:" is entry 1 and goes
      // to setkaCount. A null output drops the number, though its value has been consumed from the
      // text.
      if (int32_t* out = countsOut[k - kCountKeys]) *out = counts.*k->i;
    } else if (const ValueKey<LayerSwitches>* k = switchIndex.Find(token)) {
      // The local struct only carries the value to the setter. A switch whose key does not come is
      // never set here and keeps its state from the reset.
      ReadValue(reader, *k, &switches);
      (info->*kSwitchSetters[k - kSwitchKeys])(switches.*k->f);
    } else if (const ValueKey<XLayerInfoObj>* k = nameIndex.Find(token)) {
      if (info->itsName == nullptr) info->itsName = new xCFStringHandler();
      if (k->action == kName8)
        reader->ReadValueToString(info->itsName);
      else
        reader->ReadUnicodeValue(info->itsName, 0);
    } else {
      for (const LayerColourKey& key : kLayerColours) {
        // The colour must exist before the key can be tried on it, so a missing one is created
        // first. A token that no row accepts therefore leaves all three colours allocated.
        if (info->*key.colour == nullptr) info->*key.colour = new xColorObj();
        if (ReadColorKey(reader, key.prefix, token, info->*key.colour)) break;
      }
    }
    // Any other token is skipped.
  }
  return true;
}
