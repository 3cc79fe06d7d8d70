/*
 * Turns a kind code into a name and into an icon resource id. The two switches are independent, so
 * a new kind needs an entry in both. A code without a name gives null, which the caller must
 * check, while a code without icons of its own falls back to the plain curve pair. The icon lookup
 * first takes the kind's pair of ids and then picks one by whether the curve has a second base.
 */
#include "elements/ElementKinds.h"

const char* GetKindNameText(ElementTypeCode kind) {
  switch (kind) {
    case 1: return "Curve-Sin";
    case 2: return "Curve-Cycl";
    case 3: return "Curve-Vos";
    case 4: return "Curve-Sup";
    case 5: return "Curve-Polygon";
    case 6: return "Curve-Saw";
    case 7: return "Curve-Star";
    case 8: return "Curve-Tooth";
    case 9: return "Curve-Offset";
    case 10: return "Curve-A-C";
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20:
      return "Curve-A-D";
    case 21: return "Curve-Spade";
    case 22: return "Curve-Ztar";
    case 99: return "Curve-Test";
    case 101: return "Base-Line";
    case 102: return "Base-Circle";
    case 103: return "Base-Spiral";
    case 903: return "Base-Square";
    case 904: return "Base-Spline";
    case 950: return "Base-Path";
    case 1000: return "Layer";
    case 1100: return "Group";
    case 1101: return "Compound Path";
    case 1102: return "Artwork";
    case 1103: return "Paths Collection";
    case 2000: return "Image";
    case 2001: return "Group Image";
    case 2002: return "Image Merge";
    case 3001: case 3101: return "XCut-Square";
    case 3002: return "XCut-Line";
    case 3010: return "XCut-Triangle60";
    case 3011: return "XCut-Triangle90";
    case 3020: return "XCut-Hex";
    case 3201: case 3202: case 3203: case 3204: case 3205: case 3206: return "XCut-Frame";
    case 5000: return "Text";
    case 5100: return "Text On Curve";
    case 6000: return "Lines Set";
    case 6100: return "Refraction Font";
    case 6200: return "Screen Object";
    default: return nullptr;
  }
}

namespace {

struct KindIcons {
  int32_t plain;
  int32_t withSecondBase;
};

// Kinds with no second-base icon of their own share 5401, the one of Curve-Sin.
KindIcons IconsOf(ElementTypeCode kind) {
  switch (kind) {
    case 1: return {5201, 5401};
    case 2: return {5211, 5411};
    case 3: return {5221, 5421};
    // Shares the plain icon of Curve-Sin and differs from it in the second-base one alone.
    case 4: return {5201, 5481};
    case 5: return {5291, 5401};
    case 6: return {5231, 5431};
    case 7: return {5261, 5461};
    case 8: return {5271, 5471};
    case 9: return {5281, 5401};
    // The one code from 11 to 20 with its own icons; the rest take the default pair, though all
    // ten share a name.
    case 19: return {5241, 5441};
    case 21: return {5251, 5451};
    case 22: return {5263, 5463};
    case 101: return {5101, 5401};
    case 102: return {5121, 5401};
    case 103: return {5131, 5401};
    case 903: return {5111, 5401};
    case 904: return {1253, 5401};
    case 950: return {5141, 5401};
    case 1100: return {5601, 5401};
    case 1101: return {5611, 5401};
    case 1102: case 1103: return {5621, 5401};
    case 2000: return {5691, 5401};
    case 2001: return {5631, 5401};
    case 2002: return {5641, 5401};
    case 3001: case 3101: return {5711, 5401};
    case 3002: return {5741, 5401};
    case 3010: return {5731, 5401};
    case 3011: return {5721, 5401};
    case 3020: return {5111, 5401};
    case 3201: case 3202: case 3203: case 3204: case 3205: case 3206: return {5701, 5401};
    case 5000: return {5681, 5401};
    // Both ids are equal, so the flag makes no difference here.
    case 5100: return {5671, 5671};
    case 6000: return {5801, 5401};
    case 6100: return {5811, 5401};
    case 6200: return {5821, 5401};
    default: return {5201, 5401};  // Curve-A-C, the other Curve-A-D, Curve-Test, Layer, unknown kinds
  }
}

}  // namespace

// For example, kind 2 gives 5211, or 5411 with a second base; kind 12 reaches the default and
// gives 5201 or 5401.
int32_t GetKindIconIDFor(ElementTypeCode kind, bool withSecondBase) {
  const KindIcons icons = IconsOf(kind);
  return withSecondBase ? icons.withSecondBase : icons.plain;
}
