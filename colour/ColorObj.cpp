/*
 * Holds the state of one colour: four components read according to the model, a spot flag with a
 * tint, and two optional names. Every name change made here goes through SetOwnedName or
 * DisposeName, which keep a name field null, pointing at a string inside the object, or owning a
 * heap string; copying assigns the text and never shares the pointer. The setters by model end in
 * SetValues and SetNames. Descriptions, plate masks and icon ids are worked out from the stored
 * values on each call, so nothing needs refreshing after a change.
 */
#include "colour/ColorObj.h"

#include <cmath>

#include "colour/ColorSpaceSet.h"
#include "foundation/Numbers.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"

namespace {

// Used only by IsUniformInkLevel; IsEqual compares the numbers exactly.
constexpr double kTolerance = kNearlyEqualTolerance;

// Resource strings of the description (string list 3002).
constexpr int32_t kStrings = 3002;
constexpr int32_t kTintSign = 7;
constexpr int32_t kLabelSeparator = 12;
// The labels follow in model order, and GetDescription counts on it: 20 to 23 for CMYK, 24 to 26
// for RGB, 27 for Gray, 28 to 30 for Lab.
constexpr int32_t kLabelCyan = 20;

// Leaves an optional name field null: a string of its own is deleted, the
// colour's room emptied.
void DisposeName(xCFStringHandler*& slot, xCFStringHandler* room) {
  // The room is a member of the colour, so deleting it would be an error; only a string made
  // elsewhere may be deleted.
  if (slot == room)
    room->Clear();
  else
    delete slot;
  slot = nullptr;
}

// Replaces an optional name: null or empty removes it; a new one goes into
// the colour's room.
void SetOwnedName(xCFStringHandler*& slot, xCFStringHandler* room, const xCFStringHandler* name) {
  if (IsNameEmpty(name)) {
    DisposeName(slot, room);
    return;
  }
  // A string already in the field is kept and overwritten, even one from the heap; the room is
  // taken only when the field is null.
  if (slot == nullptr) slot = room;
  slot->Assign(name);
}

// Names match when both are empty (missing or empty) or both equal.
bool NamesMatch(const xCFStringHandler* mine, const xCFStringHandler* other) {
  if (IsNameEmpty(mine)) return IsNameEmpty(other);
  return mine->IsEqualTo(other);
}

void AppendLabel(xCFStringHandler* out, int32_t item, bool compact) {
  if (compact) return;
  out->AppendResString(kStrings, item);
  out->AppendResString(kStrings, kLabelSeparator);
}

// A channel x 255, rounded. A damaged colour's value beyond any integer is
// limited first, so that the rounding stays defined.
double RoundChannel255(double v) {
  const double scaled = v * 255;
  // The negated test also catches NaN, for which every comparison is false: NaN gives 0, while an
  // infinity or a huge value gives 1e9 with its sign.
  if (!(std::fabs(scaled) < 1e9)) return std::isnan(scaled) ? 0 : std::copysign(1e9, scaled);
  return RoundToInt(scaled);
}

}  // namespace

bool IsNameEmpty(const xCFStringHandler* name) { return name == nullptr || name->IsEmpty(); }

xColorObj::xColorObj() = default;

// The name fields start out null, so CopyFrom puts the names into this colour's own rooms. Copying
// the pointers instead would leave them aimed at the other colour's rooms.
xColorObj::xColorObj(const xColorObj& other) : xColorObj() { CopyFrom(&other); }

xColorObj& xColorObj::operator=(const xColorObj& other) {
  CopyFrom(&other);
  return *this;
}

xColorObj::~xColorObj() {
  DisposeName(itsSpotName, &itsSpotNameRoom);
  DisposeName(itsSwatchName, &itsSwatchNameRoom);
}

void xColorObj::SetStandardColor(PresetColor index) {
  struct Preset {
    ColorModelCode model;
    double c[4];
  };
  // The rows stand in the order of the PresetColor constants, which index them directly. Gray
  // keeps its level in the fourth component, 0 for black and 1 for white.
  static constexpr Preset kPresets[] = {
      {kColorModelGray, {0, 0, 0, 0}},       {kColorModelGray, {0, 0, 0, 1}},
      {kColorModelRGB, {0, 0, 0, 0}},        {kColorModelRGB, {1, 1, 1, 1}},
      {kColorModelCMYK, {0, 0, 0, 1}},       {kColorModelCMYK, {0, 0, 0, 0.5}},
      {kColorModelCMYK, {0, 0, 0, 0}},       {kColorModelLab, {0, 0, 0, 0}},
      {kColorModelLab, {100, 0, 0, 0}},      {kColorModelLab, {95, 0, -2, 0}},
      {kColorModelLab, {99, 0, -1, 0}},      {kColorModelRGB, {0.75, 0.75, 0.75, 0.75}},
  };
  // An index outside 0 to 11 keeps the model and components, but the spot flag, tint and names are
  // still reset below.
  if (index >= 0 && index <= kPresetRGBLightGray) {
    const Preset& p = kPresets[index];
    itsModel = p.model;
    for (int i = 0; i < 4; ++i) itsComponents[i] = p.c[i];
  }
  itsIsSpot = 0;
  itsTint = 0;
  SetSpotName(nullptr);
  SetSwatchName(nullptr);
}

void xColorObj::CopyFrom(const xColorObj* other) {
  if (other == this) return;
  // A null source gives gray black without names, so the colour is valid afterwards in either
  // case.
  if (other == nullptr) {
    SetStandardColor(kPresetGrayBlack);
    return;
  }
  itsModel = other->itsModel;
  itsIsSpot = other->itsIsSpot;
  for (int i = 0; i < 4; ++i) itsComponents[i] = other->itsComponents[i];
  itsTint = other->itsTint;
  SetSpotName(other->itsSpotName);
  SetSwatchName(other->itsSwatchName);
}

bool xColorObj::IsEqual(const xColorObj* other, bool compareSwatchNames) const {
  if (other == nullptr) return false;
  if (itsModel != other->itsModel || itsIsSpot != other->itsIsSpot || itsTint != other->itsTint) return false;
  // All four components count, including the fourth, which the descriptions of RGB and Lab leave
  // out.
  for (int i = 0; i < 4; ++i)
    if (itsComponents[i] != other->itsComponents[i]) return false;
  if (itsIsSpot != 0 && !NamesMatch(itsSpotName, other->itsSpotName)) return false;
  if (compareSwatchNames && !NamesMatch(itsSwatchName, other->itsSwatchName)) return false;
  return true;
}

bool xColorObj::IsSameSpot(const xColorObj* other) const {
  // Only the names decide; components and tint may differ. Two spot colours without names count as
  // the same spot, because HasSpotName matches empty with empty.
  return other != nullptr && itsIsSpot != 0 && other->itsIsSpot != 0 && HasSpotName(other->itsSpotName);
}

bool xColorObj::HasSpotName(const xCFStringHandler* text) const {
  if (IsNameEmpty(itsSpotName)) return IsNameEmpty(text);
  return itsSpotName->IsEqualTo(text);
}

// The level is an amount of ink, so RGB and Gray, where 1 is light, are compared with 1 - level.
// Level 1 matches CMYK 1, 1, 1, 1, RGB 0, 0, 0 and a gray level of 0. A spot colour is judged by
// its tint alone.
bool xColorObj::IsUniformInkLevel(double level) const {
  const double* c = itsComponents;
  auto near = [](double a, double b) { return IsWithinTolerance(a, b, kTolerance); };
  if (itsIsSpot != 0) return near(itsTint, level);
  switch (itsModel) {
    case kColorModelCMYK:
      return near(c[0], level) && near(c[1], level) && near(c[2], level) && near(c[3], level);
    case kColorModelRGB:
      return near(c[0], 1 - level) && near(c[1], 1 - level) && near(c[2], 1 - level);
    case kColorModelGray:
      return near(c[3], 1 - level);
    case kColorModelLab:
      return near(c[0], level) && near(c[1], level) && near(c[2], level);
    default:
      return true;
  }
}

// Bits are only added to the mask passed in, so one mask can be carried through many colours. A
// spot colour adds none.
int32_t xColorObj::GetUsedPlates(int32_t mask) const {
  if (itsIsSpot != 0) return mask;
  const double* c = itsComponents;
  switch (itsModel) {
    case kColorModelCMYK:
      if (c[0] != 0) mask |= kPlateCyan;
      if (c[1] != 0) mask |= kPlateMagenta;
      if (c[2] != 0) mask |= kPlateYellow;
      if (c[3] != 0) mask |= kPlateBlack;
      break;
    case kColorModelGray:
      // Gray level 1 is white and needs no ink; a level of 0.5 adds the black plate, 8.
      if (c[3] != 1) mask |= kPlateBlack;
      break;
    case kColorModelRGB:
      if (c[0] != 0) mask |= kPlateCyan;
      if (c[1] != 0) mask |= kPlateMagenta;
      if (c[2] != 0) mask |= kPlateYellow;
      if (c[0] != 0 && c[1] != 0 && c[2] != 0) mask |= kPlateBlack;
      break;
    default:
      break;
  }
  return mask;
}

void xColorObj::GetSwatchNameOrDescription(xCFStringHandler* out) const {
  if (out == nullptr) return;
  if (!IsNameEmpty(itsSwatchName)) {
    out->Assign(itsSwatchName);
    return;
  }
  GetDescription(out, false, false);
}

void xColorObj::GetDescription(xCFStringHandler* out, bool spotAsProcess, bool compact) const {
  if (out == nullptr) return;
  out->Clear();
  // A spot colour is described by tint and name: tint 0.5 puts 50 and the tint sign before the
  // name, tint 1 gives the name alone. With spotAsProcess, only a spot at full tint goes on to its
  // components; any other tint keeps the spot form.
  if (itsIsSpot != 0 && !(spotAsProcess && itsTint == 1)) {
    if (itsTint != 1) {
      out->AppendNumber(2, false, itsTint * 100);
      out->AppendResString(kStrings, kTintSign);
      out->AppendSpace();
    }
    if (itsSpotName != nullptr) out->Append(itsSpotName);
    return;
  }
  const double* c = itsComponents;
  // In compact form the label and separator drop out, leaving bare numbers parted by spaces.
  auto part = [&](int32_t label, double value, int32_t decimals, bool first) {
    if (!first) out->AppendSpace();
    AppendLabel(out, label, compact);
    out->AppendNumber(decimals, false, value);
  };
  switch (itsModel) {
    case kColorModelCMYK:
      for (int i = 0; i < 4; ++i) part(kLabelCyan + i, c[i] * 100, 2, i == 0);
      break;
    case kColorModelRGB:
      for (int i = 0; i < 3; ++i) part(kLabelCyan + 4 + i, RoundChannel255(c[i]), 0, i == 0);
      break;
    case kColorModelGray:
      // The stored level grows towards white but the text gives ink, so a level of 0.25 reads as
      // 75.
      part(kLabelCyan + 7, (1 - c[3]) * 100, 2, true);
      break;
    case kColorModelLab:
      for (int i = 0; i < 3; ++i) part(kLabelCyan + 8 + i, c[i], 2, i == 0);
      break;
    default:
      break;
  }
}

// With keep, an existing name wins. An empty description, as for an unnamed spot at full tint,
// removes the swatch name.
void xColorObj::SetSwatchNameFromValues(bool keep) {
  if (keep && !IsNameEmpty(itsSwatchName)) return;
  xCFStringHandler text;
  GetDescription(&text, false, false);
  SetSwatchName(&text);
}

void xColorObj::SetSwatchName(const xCFStringHandler* name) {
  SetOwnedName(itsSwatchName, &itsSwatchNameRoom, name);
}

void xColorObj::SetSpotName(const xCFStringHandler* name) {
  SetOwnedName(itsSpotName, &itsSpotNameRoom, name);
}

void xColorObj::SetSwatchNameC(const char* name) {
  xCFStringHandler text;
  // A null name leaves the text empty, which removes the swatch name.
  if (name != nullptr) text.AppendCString(name);
  SetSwatchName(&text);
}

void xColorObj::SetSpotNameC(const char* name) {
  xCFStringHandler text;
  if (name != nullptr) text.AppendCString(name);
  SetSpotName(&text);
}

int32_t xColorObj::GetModelIconID() const {
  const int32_t base = itsIsSpot != 0 ? kIconSpotCMYK : kIconProcessCMYK;
  // A model code outside 0 to 3 gets the process CMYK icon even for a spot colour. Otherwise the
  // code is the offset: a spot Lab colour gives 6109 + 3 = 6112.
  if (itsModel < kColorModelCMYK || itsModel > kColorModelLab) return kIconProcessCMYK;
  return base + itsModel;
}

XCachedCGImage* xColorObj::GetModelIcon() const {
  bool mixerExists = false;
  XCachedCGImage* icon = GetMixerModelIcon(itsModel, itsIsSpot, &mixerExists);
  // Once the flag is set, the mixer's icon is the answer even if it is null; the icon id is used
  // only when the flag stays false.
  if (mixerExists) return icon;
  return GetCachedIconImage(GetModelIconID());
}

// The string name takes precedence over the C string, and the chosen one becomes both spot and
// swatch name. When both are null the present names stay, unlike in SetSpotNameC, where null
// removes the name.
void xColorObj::SetNames(const char* cName, const xCFStringHandler* name) {
  if (name != nullptr) {
    SetSpotName(name);
    SetSwatchName(name);
  } else if (cName != nullptr) {
    xCFStringHandler text;
    text.AppendCString(cName);
    SetSpotName(&text);
    SetSwatchName(&text);
  }
}

void xColorObj::SetValues(ColorModelCode model, int32_t isSpot, const char* cName, const xCFStringHandler* name,
                          double c0, double c1, double c2, double c3) {
  itsModel = model;
  itsComponents[0] = c0;
  itsComponents[1] = c1;
  itsComponents[2] = c2;
  itsComponents[3] = c3;
  itsIsSpot = isSpot;
  itsTint = 1;
  SetNames(cName, name);
}

void xColorObj::SetGray(int32_t isSpot, const char* cName, const xCFStringHandler* name, double level) {
  // The level goes into the fourth component, where the other methods read it for Gray.
  SetValues(kColorModelGray, isSpot, cName, name, 0, 0, 0, level);
}

void xColorObj::SetLab(int32_t isSpot, const char* cName, const xCFStringHandler* name, double L, double a,
                       double b) {
  SetValues(kColorModelLab, isSpot, cName, name, L, a, b, 0);
}

void xColorObj::SetRGB(int32_t isSpot, const char* cName, const xCFStringHandler* name, double r, double g,
                       double b) {
  SetValues(kColorModelRGB, isSpot, cName, name, r, g, b, 0);
}

void xColorObj::SetCMYK(int32_t isSpot, const char* cName, const xCFStringHandler* name, double c, double m,
                        double y, double k) {
  SetValues(kColorModelCMYK, isSpot, cName, name, c, m, y, k);
}

int32_t xColorObj::FindSpotIndexInList(const CPtrArray<xColorObj>* list) const {
  // List positions start at 1, and -1 means not found. Without this test an unnamed colour would
  // match the first unnamed entry, since HasSpotName treats two empty names as equal.
  if (list == nullptr || IsNameEmpty(itsSpotName)) return -1;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    const xColorObj* entry = list->GetItem(i);
    if (entry != nullptr && entry->HasSpotName(itsSpotName)) return i;
  }
  return -1;
}

void xColorObj::AddSpotCopyToList(CPtrArray<xColorObj>* list, bool toCMYK) const {
  // Adds an ink at most once per spot name. The spot flag is not consulted, so a process colour
  // that carries a spot name is added too.
  if (list == nullptr || IsNameEmpty(itsSpotName) || FindSpotIndexInList(list) != -1) return;
  auto* copy = new xColorObj(*this);
  // The entry stands for the ink at full strength, whatever tint this colour was used at.
  copy->itsTint = 1;
  if (toCMYK && copy->itsModel != kColorModelCMYK)
    copy->ConvertToModel(nullptr, kColorModelCMYK, 1, GetAppColorSpaceSet(), false);
  if (IsNameEmpty(copy->itsSwatchName)) copy->SetSwatchName(copy->itsSpotName);
  // The list receives the heap copy itself, and no other pointer to it is kept here.
  list->Append(copy);
}

void xColorObj::SetFromColorRecord(const ColorTransferRecord* record) {
  if (record == nullptr) {
    SetStandardColor(kPresetGrayBlack);
    return;
  }
  itsModel = record->model;
  itsIsSpot = record->isSpot;
  for (int i = 0; i < 4; ++i) itsComponents[i] = record->components[i];
  itsTint = record->tint;
  // Length-prefixed names: the length byte can never reach past the 256 bytes.
  auto readName = [](const unsigned char* pascal, xCFStringHandler* text) {
    // A zero length byte leaves the text empty, so the setters below remove that name instead of
    // keeping the colour's earlier one.
    if (pascal[0] != 0) text->AppendPString(pascal);
  };
  xCFStringHandler spot, swatch;
  readName(record->spotName, &spot);
  readName(record->swatchName, &swatch);
  SetSpotName(&spot);
  SetSwatchName(&swatch);
}

xColorObj* FindColorWithSpotName(const xColorObj* color, const CPtrArray<xColorObj>* list) {
  // A colour without a spot name finds nothing, rather than the first unnamed entry. The result is
  // the list's own entry, not a copy, so changing it changes the list.
  if (color == nullptr || list == nullptr || IsNameEmpty(color->itsSpotName)) return nullptr;
  for (int32_t i = 1; i <= list->GetCount(); ++i) {
    xColorObj* entry = list->GetItem(i);
    if (entry != nullptr && !IsNameEmpty(entry->itsSpotName) && entry->itsSpotName->IsEqualTo(color->itsSpotName))
      return entry;
  }
  return nullptr;
}
