// Conversion of colours between models: the set's transform first, then its
// colour spaces, then, for the pairs that have one, a simple formula.
#include <algorithm>
#include <cmath>

#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/PlatformColorBridge.h"
#include "foundation/Numbers.h"
#include "foundation/StringHandler.h"
#include "host/PlatformColor.h"

namespace {

// A range test, so the model codes from CMYK to Lab must stay consecutive. A colour with a code
// outside them is neither colour-managed nor sent through a formula.
bool IsModel(ColorModelCode code) { return code >= kColorModelCMYK && code <= kColorModelLab; }

// The colour-managed steps for a pair: transform, then the two spaces.
bool ConvertManaged(const ColorSpaceSet* set, ColorModelCode from, int to, xColorObj* color) {
  // Without a set the caller falls back to its own formula. The target is a plain int because
  // GetScreenRGB passes the display space here as well as the model codes used elsewhere.
  if (set == nullptr) return false;
  if (ConvertColorWithTransform(set->GetTransform(from, to), color)) return true;
  const XColorSpace* source = set->GetSpace(from);
  const XColorSpace* target = set->GetSpace(to);
  return source != nullptr && target != nullptr && ConvertColorBetweenSpaces(source, target, color);
}

// The formula of a pair; pairs from or to Lab have none and keep the components.
void ConvertByFormula(ColorModelCode from, ColorModelCode to, double* c) {
  // No black is generated: RGB 0, 0, 0 becomes C, M and Y at 1 with K at 0.
  if (from == kColorModelRGB && to == kColorModelCMYK) {
    c[0] = 1 - c[0];
    c[1] = 1 - c[1];
    c[2] = 1 - c[2];
    c[3] = 0;
  } else if (from == kColorModelGray && to == kColorModelCMYK) {
    // Gray sits in the fourth component with 1 as white, while K counts ink, so level 0.25 becomes
    // K 0.75.
    const double level = c[3];
    c[0] = c[1] = c[2] = 0;
    c[3] = 1 - level;
  } else if (from == kColorModelCMYK && to == kColorModelRGB) {
    // Black adds to each ink and the sum is capped at full coverage: C 0.7 with K 0.5 gives 1.2,
    // capped to 1, so red is 0 and not negative.
    const double k = c[3];
    for (int i = 0; i < 3; ++i) c[i] = 1 - std::min(1.0, c[i] + k);
  } else if (from == kColorModelGray && to == kColorModelRGB) {
    c[0] = c[1] = c[2] = c[3];
  } else if (from == kColorModelCMYK && to == kColorModelGray) {
    // The weights add up to 1, so C, M and Y at 0.5 count as 0.5 ink; with K 0.2 that makes 0.7
    // and a level of 0.3.
    c[3] = 1 - std::min(1.0, 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] + c[3]);
  } else if (from == kColorModelRGB && to == kColorModelGray) {
    c[3] = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
  }
}

// x rounded to a multiple of 1/n. Values too large for the integer rounding
// (only a damaged colour has them) are left alone.
double RoundToStep(double x, double n) {
  const double scaled = x * n;
  // Written as a negated test so that a NaN, which fails the comparison, is also returned
  // unchanged.
  if (!(std::fabs(scaled) < 2e9)) return x;
  return RoundToInt(scaled) / n;
}

}  // namespace

void xColorObj::ConvertSpotToProcess() {
  if (itsIsSpot != 0) {
    if (itsModel == kColorModelLab && itsTint != 1) {
      // Scaling Lab values would not give a tint, so the colour goes to CMYK first. Tint and spot
      // flag are neutralised beforehand because ConvertToModel runs this method again on its copy;
      // otherwise the two would call each other without end. The saved tint is then put back for
      // the scaling below.
      const double tint = itsTint;
      itsTint = 1;
      itsIsSpot = 0;
      ConvertToModel(nullptr, kColorModelCMYK, 0, GetAppColorSpaceSet(), false);
      itsTint = tint;
    }
    // RGB is tinted towards white by scaling its distance from 1: 0.2 at tint 0.5 becomes 1 - 0.8
    // x 0.5 = 0.6. CMYK inks are scaled directly, so 0.8 becomes 0.4.
    if (itsModel == kColorModelRGB) {
      for (double& c : itsComponents) c = 1 - (1 - c) * itsTint;
    } else {
      for (double& c : itsComponents) c *= itsTint;
    }
  }
  itsTint = 1;
  itsIsSpot = 0;
  SetSpotName(nullptr);
}

// The work happens on a copy that is assigned at the end, to the target or, when that is null, to
// this colour. The const getters below depend on this: they cast const away, and this colour stays
// unchanged because they pass a target.
void xColorObj::ConvertToModel(xColorObj* target, ColorModelCode model, int32_t namingMode,
                               const ColorSpaceSet* set, bool round) {
  xColorObj result(*this);
  result.ConvertSpotToProcess();
  const ColorModelCode source = result.itsModel;
  double* c = result.itsComponents;

  if (source != model) {
    if (IsModel(model)) {
      if (IsModel(source)) {
        // Unless the application setting asks for colour management, gray goes to CMYK by the
        // formula, which puts it on the black ink alone.
        const bool managed = !(source == kColorModelGray && model == kColorModelCMYK && !GetUseColorSyncGrayToCMYK());
        if (!(managed && ConvertManaged(set, source, model, &result))) ConvertByFormula(source, model, c);
      }
      // Components the new model does not use are set to 1, since they may still hold source
      // values: the CMYK to RGB formula leaves K in c[3].
      switch (model) {
        case kColorModelRGB:
        case kColorModelLab:
          c[3] = 1;
          break;
        case kColorModelGray:
          c[0] = c[1] = c[2] = 1;
          break;
        default:
          break;
      }
    }
    // The formulas change components only, so the code is set here. For a model outside the known
    // range the components keep their values and just the code changes.
    result.itsModel = model;
  }

  if (round) {
    // The step depends on the model: whole percent for CMYK and gray (0.126 becomes 0.13), 1/255
    // for RGB (0.33 becomes 84/255), whole units for Lab (53.4 becomes 53).
    switch (result.itsModel) {
      case kColorModelCMYK:
      case kColorModelGray:
        for (double& v : result.itsComponents) v = RoundToStep(v, 100);
        break;
      case kColorModelRGB:
        for (double& v : result.itsComponents) v = RoundToStep(v, 255);
        break;
      case kColorModelLab:
        for (int i = 0; i < 3; ++i) c[i] = RoundToStep(c[i], 1);
        break;
      default:
        break;
    }
    result.itsTint = RoundToStep(result.itsTint, 100);
  }

  if (namingMode == 1) {
    // The name comes from this colour, not from the result, so a description refers to the colour
    // before conversion. It must be built before the final copy, which may overwrite this colour.
    xCFStringHandler name;
    if (!IsNameEmpty(itsSwatchName))
      name.Assign(itsSwatchName);
    else
      GetDescription(&name, false, false);
    result.itsIsSpot = 1;
    result.SetSpotName(&name);
    result.SetSwatchName(&name);
  }

  (target != nullptr ? target : this)->CopyFrom(&result);
}

void xColorObj::ConvertLabToDevice(bool toRGB) {
  if (itsModel != kColorModelLab) return;
  const ColorModelCode to = toRGB ? kColorModelRGB : kColorModelCMYK;
  // Only the model and the components may change.
  xColorObj work;
  // Tint, spot flag and names stay out of the working colour, so the conversion cannot disturb
  // them. If it fails, this colour remains Lab, as no formula exists for that pair.
  work.itsModel = itsModel;
  for (int i = 0; i < 4; ++i) work.itsComponents[i] = itsComponents[i];
  if (!ConvertManaged(GetAppColorSpaceSet(), kColorModelLab, to, &work)) return;
  itsModel = work.itsModel;
  for (int i = 0; i < 4; ++i) itsComponents[i] = work.itsComponents[i];
}

void xColorObj::GetLab(double* L, double* a, double* b) const {
  xColorObj temp;
  const_cast<xColorObj*>(this)->ConvertToModel(&temp, kColorModelLab, 0, GetAppColorSpaceSet(), false);
  if (L != nullptr) *L = temp.itsComponents[0];
  if (a != nullptr) *a = temp.itsComponents[1];
  if (b != nullptr) *b = temp.itsComponents[2];
}

void xColorObj::GetCMYK(double* c, double* m, double* y, double* k) const {
  xColorObj temp;
  const_cast<xColorObj*>(this)->ConvertToModel(&temp, kColorModelCMYK, 0, GetAppColorSpaceSet(), false);
  double* out[4] = {c, m, y, k};
  for (int i = 0; i < 4; ++i)
    if (out[i] != nullptr) *out[i] = temp.itsComponents[i];
}

void xColorObj::GetGray(double* level) const {
  xColorObj temp;
  const_cast<xColorObj*>(this)->ConvertToModel(&temp, kColorModelGray, 0, GetAppColorSpaceSet(), false);
  if (level != nullptr) *level = temp.itsComponents[3];
}

void xColorObj::GetRGB(double* r, double* g, double* b) const {
  xColorObj temp;
  const_cast<xColorObj*>(this)->ConvertToModel(&temp, kColorModelRGB, 0, GetAppColorSpaceSet(), false);
  if (r != nullptr) *r = temp.itsComponents[0];
  if (g != nullptr) *g = temp.itsComponents[1];
  if (b != nullptr) *b = temp.itsComponents[2];
}

void xColorObj::GetScreenRGB(double* r, double* g, double* b, bool proof) const {
  const ColorSpaceSet* set = GetAppColorSpaceSet();
  xColorObj temp;
  if (proof) {
    // Going through CMYK first limits the proof to what the inks can give; the display conversion
    // below then starts from those CMYK values.
    const_cast<xColorObj*>(this)->ConvertToModel(&temp, kColorModelCMYK, 0, set, false);
  } else {
    temp.CopyFrom(this);
    temp.ConvertSpotToProcess();
  }
  double* c = temp.itsComponents;
  // Read before the conversion, which may change the model of temp, so the switch still works on
  // the starting model.
  const ColorModelCode model = temp.itsModel;
  if (IsModel(model) && !ConvertManaged(set, model, kColorSpaceDisplay, &temp)) {
    switch (model) {
      case kColorModelCMYK: {
        const double k = c[3];
        for (int i = 0; i < 3; ++i) c[i] = 1 - std::min(1.0, c[i] + k);
        break;
      }
      case kColorModelGray:
        c[0] = c[1] = c[2] = c[3];
        break;
      case kColorModelLab: {
        // Without colour management L*a*b* values are no screen colour at
        // all; show them through the CIE formulas (sRGB display).
        const double lab[4] = {c[0], c[1], c[2], 1};
        if (auto color = host::PlatformColor::WithComponents(host::PlatformColorSpace::Lab(), lab, 3))
          if (auto rgb = color->ConvertedTo(host::PlatformColorSpace::CalibratedRGB()))
            for (int i = 0; i < 3; ++i) c[i] = rgb->GetComponent(i);
        break;
      }
      default:
        break;  // RGB stays as it is
    }
  }
  if (r != nullptr) *r = c[0];
  if (g != nullptr) *g = c[1];
  if (b != nullptr) *b = c[2];
}

void xColorObj::GetScreenRGBA(RGBAColor* rgba, bool proof) const {
  if (rgba == nullptr) return;
  GetScreenRGB(&rgba->red, &rgba->green, &rgba->blue, proof);
  rgba->alpha = 1;
}
