// Colour transfer records as documents and drags carry them (any model code,
// any spot flag, any component and tint bit pattern, names with any length
// byte), taken into a colour and then used the ways the program uses colours:
// conversions to every model, screen colours, descriptions, names, plates,
// platform colours, comparison and copying.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "colour/ColorObj.h"
#include "foundation/StringHandler.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/PlatformColor.h"

namespace {

void Use(xColorObj& colour, uint8_t selector) {
  double v[4];
  colour.GetLab(&v[0], &v[1], &v[2]);
  colour.GetCMYK(&v[0], &v[1], &v[2], &v[3]);
  colour.GetGray(&v[0]);
  colour.GetRGB(&v[0], &v[1], &v[2]);
  colour.GetScreenRGB(&v[0], &v[1], &v[2], (selector & 1) != 0);
  for (bool spotAsProcess : {false, true}) {
    for (bool compact : {false, true}) {
      xCFStringHandler text;
      colour.GetDescription(&text, spotAsProcess, compact);
    }
  }
  xCFStringHandler name;
  colour.GetSwatchNameOrDescription(&name);
  (void)colour.GetUsedPlates(selector);
  (void)colour.IsUniformInkLevel(v[0]);
  (void)colour.GetModelIconID();
  (void)colour.HasSpotName(&name);

  const host::PlatformColor platform = colour.MakeDeviceNSColor();
  xColorObj fromPlatform;
  fromPlatform.SetFromNSColor(&platform);
  fromPlatform.SetFromNSColorComponents(&platform);
  (void)colour.MakeNSColorInSpace(nullptr);

  xColorObj copy(colour);
  FUZZ_CHECK(copy.itsModel == colour.itsModel && copy.itsIsSpot == colour.itsIsSpot);
  (void)copy.IsEqual(&colour, true);
  (void)copy.IsSameSpot(&colour);
  for (ColorModelCode model : {kColorModelCMYK, kColorModelRGB, kColorModelGray, kColorModelLab}) {
    for (int32_t naming : {0, 1}) {
      xColorObj converted;
      colour.ConvertToModel(&converted, model, naming, nullptr, (selector & 2) != 0);
      FUZZ_CHECK(converted.itsModel == model);
      converted.GetScreenRGB(&v[0], &v[1], &v[2], false);
    }
  }
  copy.ConvertLabToDevice((selector & 4) != 0);
  copy.ConvertSpotToProcess();
  copy.SetSwatchNameFromValues((selector & 8) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  const uint8_t selector = input.Byte();
  ColorTransferRecord record;
  std::memset(&record, 0, sizeof record);
  const std::string_view bytes = input.Bytes(sizeof record);
  std::memcpy(&record, bytes.data(), bytes.size());
  xColorObj colour;
  colour.SetFromColorRecord(&record);
  FUZZ_CHECK(colour.itsModel == record.model);
  Use(colour, selector);
  return 0;
}
