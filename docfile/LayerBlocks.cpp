// The per-layer wrapper of the native file: "%LayerBegin" / "%LayerEnd" and
// the layer's "%LayerInfoBegin" block (record counts, switches, name and the
// layer's three colours).
#include <cstring>
#include <memory>

#include "colour/ColorKeys.h"
#include "colour/ColorObj.h"
#include "docfile/NativeFile.h"
#include "document/LayerInfo.h"
#include "document/StandardColors.h"
#include "foundation/FileReader.h"
#include "foundation/StringHandler.h"

namespace {

constexpr char kCR = 13;

bool Is(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

void WriteNumberKey(XFileReader* writer, const char* key, double value) {
  writer->WriteText(key, kCR, 0);
  writer->WriteNumber(' ', 0, 10, value);
}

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
  if (elementCount > 0) WriteNumberKey(writer, "%Elements:", elementCount);
  if (setkaCount > 0) WriteNumberKey(writer, "%Setkas:", setkaCount);
  if (imageCount > 0) WriteNumberKey(writer, "%Images:", imageCount);
  if (layerInfo != nullptr) {
    // Only the switches that differ from a new layer's.
    if (layerInfo->IsExpanded() != 0) WriteNumberKey(writer, "%Expanded:", 1);
    if (layerInfo->IsEnabled() == 0) WriteNumberKey(writer, "%Enabled:", 0);
    if (layerInfo->IsVisible() == 0) WriteNumberKey(writer, "%Visible:", 0);
    if (layerInfo->IsPreview() == 0) WriteNumberKey(writer, "%Preview:", 0);
    if (layerInfo->IsPrinting() == 0) WriteNumberKey(writer, "%Printing:", 0);
    if (layerInfo->IsDimmed() != 0) WriteNumberKey(writer, "%Dimmed:", 1);
    if (layerInfo->HasMultiLayerMasks() != 0) WriteNumberKey(writer, "%HasMultiLayerMasks:", 1);
    writer->WriteUnicodeKey("%UnicodeName:", layerInfo->itsName);  // nothing for an empty name
    for (const LayerColourKey& key : kLayerColours) {
      const xColorObj* colour = layerInfo->*key.colour;
      if (colour == nullptr) continue;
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
  info->Reset();
  if (reader == nullptr) return false;
  char token[XFileReader::kTokenLimit + 1];
  for (;;) {
    if (reader->ReadToken(token, 0) != 0) return false;
    if (Is(token, "%LayerInfoBegin")) break;
  }
  auto storeInt = [&](int32_t* out) {
    const int32_t value = reader->ReadInt(0);
    if (out != nullptr) *out = value;
  };
  auto flag = [&]() { return static_cast<uint8_t>(reader->ReadInt(0) & 0xFF); };
  while (reader->ReadToken(token, 0) == 0 && !Is(token, "%LayerInfoEnd")) {
    if (Is(token, "%Elements:")) {
      storeInt(elementCount);
    } else if (Is(token, "%Setkas:")) {
      storeInt(setkaCount);
    } else if (Is(token, "%Images:")) {
      storeInt(imageCount);
    } else if (Is(token, "%Expanded:")) {
      info->SetExpanded(flag());
    } else if (Is(token, "%Enabled:")) {
      info->SetEnabled(flag());
    } else if (Is(token, "%Visible:")) {
      info->SetVisible(flag());
    } else if (Is(token, "%Preview:")) {
      info->SetPreview(flag());
    } else if (Is(token, "%Printing:")) {
      info->SetPrinting(flag());
    } else if (Is(token, "%Dimmed:")) {
      info->SetDimmed(flag());
    } else if (Is(token, "%HasMultiLayerMasks:")) {
      info->SetHasMultiLayerMasks(flag());
    } else if (Is(token, "%UnicodeName:") || Is(token, "%Name:")) {
      if (info->itsName == nullptr) info->itsName = new xCFStringHandler();
      if (Is(token, "%Name:"))
        reader->ReadValueToString(info->itsName);
      else
        reader->ReadUnicodeValue(info->itsName, 0);
    } else {
      for (const LayerColourKey& key : kLayerColours) {
        if (info->*key.colour == nullptr) info->*key.colour = new xColorObj();
        if (ReadColorKey(reader, key.prefix, token, info->*key.colour)) break;
      }
    }
    // Any other token is skipped.
  }
  return true;
}
