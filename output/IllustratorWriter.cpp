/*
 * Writes everything that precedes the layers of an exported Illustrator EPS, as CR-ended lines in
 * the target's stream. WriteIllustratorHeader drives the rest: it emits the comment block, calling
 * WriteCustomColorsComment once per mode, then the prolog, and inside the setup the gradient
 * definitions followed by the swatch palette. Input comes from the document and from the shared
 * export settings and callbacks, which may be missing and then have fallbacks. Stops, swatches and
 * custom colours pass through DeviceCopy before their model is examined, so a Lab colour takes a
 * device branch once converted.
 */
#include "output/IllustratorWriter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "colour/ColorObj.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "output/ExportServices.h"
#include "output/LayerOutput.h"
#include "output/OutputPrimitives.h"
#include "output/PathOutput.h"

namespace {

// Byte limit of the title's literal: a longer file name is written "()".
constexpr int32_t kTitleLimit = 243;

void Literal(const std::string& text, XFileReader* s) {
  PSWriteEscapedText(text.c_str(), true, true, s, kPSStringLimit);
}

// The first argument of 1 asks for a blank after the number. The last value on a line is written
// with 0 instead.
void Spaced(double value, XFileReader* s) {
  PSWriteNumber(1, s, value);
}

// Away from zero to the next whole number.
double Outward(double v) {
  // Examples: 10.2 becomes 11 and -10.2 becomes -11, while whole numbers stay as they are.
  return v < 0 ? std::floor(v) : std::ceil(v);
}

// A copy of the colour with Lab turned into a device colour (RGB).
xColorObj DeviceCopy(const xColorObj* color) {
  // The conversion changes the copy, so the document's own colour keeps its Lab values.
  xColorObj copy(*color);
  if (copy.itsModel == kColorModelLab) copy.ConvertLabToDevice(true);
  return copy;
}

// Writes nothing when no view query is installed or the query fails, so the header then has no
// open-to-view line.
void WriteOpenToView(XDoc* document, XFileReader* s) {
  const ExportDocumentQueries& queries = GetExportDocumentQueries();
  ExportCanvasView v;
  if (queries.GetCanvasView == nullptr || !queries.GetCanvasView(document, &v)) return;
  // A zero or negative zoom counts as 100, which keeps the divisions below defined.
  const double z = v.zoomPercent > 0 ? v.zoomPercent : 100;
  // The scroll position includes the ruler strip, so its size is taken off, but only when rulers
  // are shown and that side has one.
  const double h = v.scrollH - (v.rulersShown && v.leftRuler ? v.rulerWidth : 0);
  const double vv = v.scrollV - (v.rulersShown && v.topRuler ? v.rulerHeight : 0);
  // Scrolled distance is divided by the zoom and then made relative to the origin. With h = 300,
  // zoom 200 and originX = 50, x is 300 * 100 / 200 - 50 = 100.
  const double x = h * 100 / z - v.originX;
  // The vertical value is computed the same way and then negated, origin included: vv = 100 at
  // zoom 100 with originY = 20 gives -80.
  const double y = -(vv * 100 / z - v.originY);
  const double factor = z / 100;
  const DocInfoRecord& info = document->itsDocInfo;
  PSWriteCString("%AI5_OpenToView: ", s);
  Spaced(x, s);
  Spaced(y, s);
  // Reductions are written as a negative reciprocal: zoom 50 gives factor 0.5 and writes -2, while
  // zoom 200 writes 2.
  Spaced(factor < 1 ? -1 / factor : factor, s);
  Spaced(info.CanvasAreaWidth, s);
  Spaced(info.CanvasAreaHeight, s);
  PSWriteCString(v.preview ? "25" : "26", s);
  PSWriteCString(v.rulersShown && v.anyRuler ? " 1" : " 0", s);
  PSWriteCString(" 1 ", s);
  Spaced(info.CanvasAreaLeft, s);
  Spaced(info.CanvasAreaTop, s);
  PSWriteCString(v.gridShown && v.gridSize > 0 ? "1" : "0", s);
  PSWriteCString(v.snapToGrid && v.gridSize > 0 ? " 1" : " 0", s);
  PSWriteCString("\r", s);
}

}  // namespace

// Side 612 has half 306 and f = 0, giving 0.5 for a width and -0.5 for a height. Side 595 has half
// 297.5; f = 0.5 is not above one half, so both results are 0. Side 613.5 has half 306.75, f
// becomes -0.25, and the results are 0.75 and -0.75.
double TemplateBoxOffset(double side, bool height) {
  const double half = side / 2;
  double f = half - std::trunc(half);
  if (f > 0.5) f -= 1;
  return height ? f - 0.5 : 0.5 - f;
}

// Combines the plates of the members of visible layers by OR. A missing document or layer list
// gives 0, which the header treats as no process colours.
int32_t VisibleLayersPlateMask(XDoc* document) {
  int32_t mask = 0;
  if (document == nullptr || document->itsLayers == nullptr) return 0;
  for (int32_t i = 1; i <= document->itsLayers->GetCount(); ++i) {
    XGodFather* layer = document->itsLayers->GetItem(i);
    if (layer == nullptr || !layer->IsLayerVisible()) continue;
    layer->ForEachMemberDeep([&](XElement* e) { mask |= e->GetUsedPlates(); }, {}, {}, false);
  }
  // Other plate bits are dropped here, because the header compares the result with kPlateBlack for
  // equality and a stray bit would defeat that test.
  return mask & (kPlateCyan | kPlateMagenta | kPlateYellow | kPlateBlack);
}

// The order of the calls is the order of the file. The target must not be null, since its stream
// is fetched before any check; without a document or a stream nothing is written.
void WriteIllustratorHeader(XDoc* document, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  if (document == nullptr || s == nullptr) return;
  const ExportAppInfo& app = GetExportAppInfo();

  PSWriteCString("%!PS-Adobe-3.0\r", s);
  PSWriteCString("%%Creator: ", s);
  PSWriteCString(" Adobe Illustrator(R) 8.0", s);
  PSWriteCString("\r", s);
  PSWriteCString("%%For: ", s);
  if (!app.bundleName.empty()) Literal(app.bundleName, s);
  if (!app.versionText.empty()) {
    PSWriteCString(" ", s);
    Literal(app.versionText, s);
  }
  PSWriteCString("\r", s);

  PSWriteCString("%%Title: ", s);
  xCFStringHandler title;
  document->GetFileName(&title);
  PSWriteStringHandler(&title, s, kTitleLimit);
  PSWriteCString("\r", s);

  xBoundsRect b{};
  document->GetBounds(&b);
  PSWriteCString("%%BoundingBox: ", s);
  // The whole-number box is rounded by Outward, and the HiRes line below repeats the same bounds
  // unrounded.
  Spaced(Outward(b.left), s);
  Spaced(Outward(b.top), s);
  Spaced(Outward(b.right), s);
  PSWriteNumber(0, s, Outward(b.bottom));
  PSWriteCString("\r", s);
  PSWriteCString("%%HiResBoundingBox: ", s);
  Spaced(b.left, s);
  Spaced(b.top, s);
  Spaced(b.right, s);
  PSWriteNumber(0, s, b.bottom);
  PSWriteCString("\r", s);

  // The mask serves twice: it lists the process colours here, and further down it selects
  // Black&White, which needs black as the sole plate. An empty mask omits this comment and still
  // reports Color.
  const int32_t plates = VisibleLayersPlateMask(document);
  if (plates > 0) {
    PSWriteCString("%%DocumentProcessColors:", s);
    if (plates & kPlateCyan) PSWriteCString(" Cyan", s);
    if (plates & kPlateMagenta) PSWriteCString(" Magenta", s);
    if (plates & kPlateYellow) PSWriteCString(" Yellow", s);
    if (plates & kPlateBlack) PSWriteCString(" Black", s);
    PSWriteCString("\r", s);
  }
  // One pass over the used colours per mode, so the names come first, then the CMYK values, then
  // the RGB values.
  for (CustomColorsMode mode : {kCustomColorNames, kCustomColorsCMYK, kCustomColorsRGB})
    WriteCustomColorsComment(document->itsUsedColors, mode, s);

  PSWriteCString("%%DocumentNeededResources: procset Adobe_level2_AI5 1.0 0\r", s);
  PSWriteCString("%%+ procset Adobe_IllustratorA_AI5 1.0 0\r", s);
  PSWriteCString("%AI5_FileFormat 3.0\r", s);
  PSWriteCString(plates == kPlateBlack ? "%AI3_ColorUsage: Black&White\r" : "%AI3_ColorUsage: Color\r", s);
  PSWriteCString("%AI3_IncludePlacedImages\r", s);
  PSWriteCString("%AI7_ImageSettings: 1\r", s);

  // Without a document setup the size stays 0 by 0, and the template box offsets become 0.5 and
  // -0.5.
  double w = 0, h = 0;
  if (document->itsDocSetup != nullptr) document->itsDocSetup->GetOrientedSize(&w, &h);
  const double a = TemplateBoxOffset(w, false), bb = TemplateBoxOffset(h, true);
  PSWriteCString("%AI3_TemplateBox: ", s);
  Spaced(a, s);
  Spaced(bb, s);
  Spaced(a, s);
  PSWriteNumber(0, s, bb);
  PSWriteCString("\r", s);
  PSWriteCString("%AI3_TileBox: -396 -306 396 306\r", s);
  PSWriteCString("%AI3_DocumentPreview: None\r", s);
  PSWriteCString("%AI5_ArtSize: ", s);
  Spaced(w, s);
  PSWriteNumber(0, s, h);
  PSWriteCString("\r", s);
  PSWriteCString("%AI5_RulerUnits: ", s);
  // Translates the application's unit setting into the file's code. Settings other than 2, 3 and 4
  // are written as 2.
  switch (app.unitSetting) {
    case 4: PSWriteCString("4", s); break;
    case 3: PSWriteCString("0", s); break;
    case 2: PSWriteCString("1", s); break;
    default: PSWriteCString("2", s); break;
  }
  PSWriteCString("\r", s);
  PSWriteCString("%AI5_ArtFlags: 0 0 1 1 0 0 0 0 0\r", s);
  PSWriteCString("%AI5_TargetResolution: 800\r", s);
  PSWriteCString("%AI5_NumLayers: ", s);
  PSWriteNumber(0, s, document->CountLayers(false));
  PSWriteCString("\r", s);
  WriteOpenToView(document, s);
  // Zero-filled, so the buffer starts as an empty string before the layer flags are placed in it.
  char flags[kLayerFlagsBufferSize] = {};
  document->GetLayerFlagsString(flags, false);
  PSWriteCString("%AI5_OpenViewLayers: ", s);
  PSWriteCString(flags, s);
  PSWriteCString("\r", s);

  double grid = document->itsDocSetup != nullptr ? document->itsDocSetup->itsGridSize : 0;
  // Written as a negated comparison so that a NaN grid size falls back to 72 too, along with zero
  // and negative sizes.
  if (!(grid > 0)) grid = 72;
  PSWriteCString("%AI7_GridSettings: ", s);
  for (double v : {grid, 1.0, grid, 1.0, 1.0, 0.0}) Spaced(v, s);
  // The three grid components are written twice, i % 3 running 0 1 2 0 1 2, and the sixth number
  // has no blank after it.
  for (int32_t i = 0; i < 6; ++i) PSWriteNumber(i < 5 ? 1 : 0, s, std::fabs(app.gridRGB[i % 3]));
  PSWriteCString("\r", s);

  PSWriteCString("%%EndComments\r", s);
  PSWriteCString("%%BeginProlog\r", s);
  PSWriteCString("%%IncludeResource: procset Adobe_level2_AI5 1.0 0\r", s);
  PSWriteCString("%%IncludeResource: procset Adobe_IllustratorA_AI5 1.0 0\r", s);
  PSWriteCString("%%EndProlog\r", s);
  PSWriteCString("%%BeginSetup\r", s);
  PSWriteCString("Adobe_level2_AI5 /initialize get exec\r", s);
  PSWriteCString("Adobe_IllustratorA_AI5 /initialize get exec\r", s);
  // Gradients are defined before the palette because a gradient swatch refers to its gradient by
  // name.
  WriteIllustratorGradients(document, target);
  WriteIllustratorPalette(document, target);
  PSWriteCString("%%EndSetup\r", s);
}

void WriteCustomColorsComment(const CPtrArray<xColorObj>* colors, CustomColorsMode mode, XFileReader* s) {
  if (colors == nullptr || colors->GetCount() == 0 || s == nullptr) return;
  static const char* const kKeywords[] = {"%%DocumentCustomColors:", "%%CMYKCustomColor:", "%%RGBCustomColor:"};
  // The mode indexes kKeywords inside the lambda, so it has to be in range before the loop starts.
  if (mode < 0 || mode > 2) return;
  bool first = true;
  // Called only for an entry that is going to be written. The keyword therefore lands on the first
  // matching colour even if earlier ones were skipped, later ones continue with "%%+", and a mode
  // without matches leaves no line.
  auto lead = [&]() {
    PSWriteCString(first ? kKeywords[mode] : "%%+", s);
    PSWriteCString(" ", s);
    first = false;
  };
  for (int32_t i = 1; i <= colors->GetCount(); ++i) {
    const xColorObj* entry = colors->GetItem(i);
    if (entry == nullptr) continue;
    const xColorObj c = DeviceCopy(entry);
    const double* v = c.itsComponents;
    if (mode == kCustomColorNames) {
      lead();
    } else if (mode == kCustomColorsCMYK && c.itsModel == kColorModelCMYK) {
      lead();
      for (int32_t k = 0; k < 4; ++k) Spaced(std::fabs(v[k]), s);
    } else if (mode == kCustomColorsCMYK && c.itsModel == kColorModelGray) {
      // Gray goes into the CMYK comment as black alone, with the component inverted: v[3] = 0.25
      // writes "0 0 0 0.75".
      lead();
      PSWriteCString("0 0 0 ", s);
      Spaced(std::fabs(1 - v[3]), s);
    } else if (mode == kCustomColorsRGB && c.itsModel == kColorModelRGB) {
      lead();
      for (int32_t k = 0; k < 3; ++k) Spaced(std::fabs(v[k]), s);
    } else {
      // A colour whose model does not fit the mode is passed over, so its values appear in at most
      // one of the two value comments.
      continue;
    }
    PSWriteStringHandler(c.itsSpotName, s, kPSStringLimit);
    PSWriteCString("\r", s);
  }
}

void WriteIllustratorGradients(XDoc* document, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  const CPtrArray<xGradientObj>* list = document != nullptr ? document->itsUsedGradients : nullptr;
  // When gradients are replaced by spots, the palette writes them as plain colours and no
  // definition is needed.
  if (s == nullptr || target->Settings().replaceGradientsWithSpots || list == nullptr || list->GetCount() == 0)
    return;
  Spaced(list->GetCount(), s);
  PSWriteCString("Bn\r", s);
  for (int32_t i = 1; i <= list->GetCount(); ++i) WriteAIGradientDefinition(list->GetItem(i), s);
}

void WriteAIGradientDefinition(const xGradientObj* g, XFileReader* s) {
  if (g == nullptr || s == nullptr) return;
  const int32_t count = g->itsStops != nullptr ? g->itsStops->GetCount() : 0;
  const bool radial = g->itsType != kGradientLinear;
  PSWriteCString("%AI5_BeginGradient: ", s);
  PSWriteStringHandler(g->itsName, s, kPSStringLimit);
  PSWriteCString("\r", s);
  // The name is written twice: above as part of the comment line, here as an operand of Bd.
  PSWriteStringHandler(g->itsName, s, kPSStringLimit);
  PSWriteCString(" ", s);
  Spaced(radial ? 1 : 0, s);
  Spaced(count, s);
  PSWriteCString("Bd\r", s);
  PSWriteCString("[\r", s);
  for (int32_t n = 0; n < count; ++n) {
    // Illustrator lists a linear gradient's stops from its end.
    const xGradientColorPoint* stop = g->itsStops->GetItem(radial ? n + 1 : count - n);
    const xColorObj c = DeviceCopy(stop);
    const double* v = c.itsComponents;
    // The number closing each colour tells which values precede it: 0 gray, 1 CMYK, 2 RGB, 3 CMYK
    // spot, 4 RGB spot. It must stay in step with the values written in its branch.
    switch (c.itsModel) {
      case kColorModelCMYK:
        for (int32_t k = 0; k < 4; ++k) Spaced(v[k], s);
        if (c.itsIsSpot) {
          PSWriteStringHandler(c.itsSpotName, s, kPSStringLimit);
          PSWriteCString(" ", s);
          // The tint is stored the other way round from what is written: a stored tint of 1 is
          // written as 0, and 0.25 as 0.75.
          Spaced(std::fabs(1 - c.itsTint), s);
          Spaced(3, s);
        } else {
          Spaced(1, s);
        }
        break;
      case kColorModelRGB:
        if (c.itsIsSpot) {
          // An RGB spot carries its CMYK equivalent ahead of the RGB components, the name and the
          // tint.
          double cmyk[4];
          c.GetCMYK(&cmyk[0], &cmyk[1], &cmyk[2], &cmyk[3]);
          for (double x : cmyk) Spaced(x, s);
          for (int32_t k = 0; k < 3; ++k) Spaced(v[k], s);
          PSWriteStringHandler(c.itsSpotName, s, kPSStringLimit);
          PSWriteCString(" ", s);
          Spaced(std::fabs(1 - c.itsTint), s);
          Spaced(1, s);
          Spaced(4, s);
        } else {
          for (int32_t k = 0; k < 3; ++k) Spaced(v[k], s);
          Spaced(2, s);
        }
        break;
      case kColorModelGray:
        Spaced(v[3], s);
        Spaced(0, s);
        break;
      default:  // still Lab: no colour values
        break;
    }
    // Fractions become percentages: a midpoint of 0.5 writes 50, 0.05 is raised to 13 and 0.95 is
    // lowered to 87. The midpoint comes before the position.
    Spaced(std::clamp(stop->itsMidpoint * 100, kAIMidpointMin, kAIMidpointMax), s);
    Spaced(std::clamp(stop->itsPosition * 100, 0.0, 100.0), s);
    PSWriteCString("%_Bs\r", s);
  }
  PSWriteCString("BD\r", s);
  PSWriteCString("%AI5_EndGradient\r", s);
}

void WriteIllustratorPalette(XDoc* document, PathOutputTarget* target) {
  XFileReader* s = target->GetStream();
  const CPtrArray<xGradient_or_xColor>* swatches = document != nullptr ? document->itsSwatches : nullptr;
  if (s == nullptr || swatches == nullptr || swatches->GetCount() == 0) return;
  const ExportAppInfo& app = GetExportAppInfo();
  const DocumentShellServices& shell = GetDocumentShellServices();
  // With no callback installed, invisible layers count as included, the same default that
  // IsLayerExported uses.
  const bool hidden = shell.IncludeInvisibleLayers == nullptr || shell.IncludeInvisibleLayers();
  PSWriteCString("%AI5_BeginPalette\r", s);
  PSWriteCString("0 0 Pb\r", s);
  PSWriteCString("Pn\rPc\r", s);
  for (int32_t i = 1; i <= swatches->GetCount(); ++i) {
    const xGradient_or_xColor* paint = swatches->GetItem(i);
    if (paint == nullptr) continue;
    // A null result from IsSwatchUsed means unused, and the swatch is left out. Exporting all
    // swatches skips the lookup altogether.
    if (!app.exportAllSwatches && document->IsSwatchUsed(paint, nullptr, hidden ? 1 : 0, app.swatchUseSetting) == nullptr)
      continue;
    WriteAISwatch(paint, target->Settings().replaceGradientsWithSpots, s);
  }
  PSWriteCString("PB\r", s);
  PSWriteCString("%AI5_EndPalette\r", s);
}

void WriteAISwatch(const xGradient_or_xColor* paint, bool gradientsAsSpots, XFileReader* s) {
  if (paint == nullptr || s == nullptr) return;
  xCFStringHandler name;
  paint->GetName(&name);
  // Solid colours and gradients replaced by a spot share this branch; a paint that has a colour
  // uses it, whatever its gradient.
  if (paint->itsColor != nullptr || (paint->itsGradient != nullptr && gradientsAsSpots)) {
    xColorObj c;
    if (paint->itsColor != nullptr)
      c.CopyFrom(paint->itsColor);
    else
      paint->MakeReplacementSpot(&c);
    // Conversion follows the choice of source, so a replacement spot is converted just like a
    // swatch colour.
    c = DeviceCopy(&c);
    const double* v = c.itsComponents;
    switch (c.itsModel) {
      case kColorModelCMYK:
        // Three components are written here because the fourth depends on the kind: a process
        // colour hands it to the k operator, while a spot writes it as a plain operand before its
        // name.
        for (int32_t k = 0; k < 3; ++k) Spaced(std::fabs(v[k]), s);
        if (!c.itsIsSpot) {
          PSWriteNumberOp("k", s, std::fabs(v[3]));
        } else {
          Spaced(std::fabs(v[3]), s);
          PSWriteStringHandler(c.itsSpotName, s, kPSStringLimit);
          PSWriteCString(" ", s);
          PSWriteNumberOp("x", s, std::fabs(1 - c.itsTint));
        }
        break;
      case kColorModelRGB:
        if (!c.itsIsSpot) {
          for (int32_t k = 0; k < 2; ++k) Spaced(std::fabs(v[k]), s);
          PSWriteNumberOp("Xa", s, std::fabs(v[2]));
        } else {
          for (int32_t k = 0; k < 3; ++k) Spaced(std::fabs(v[k]), s);
          PSWriteStringHandler(c.itsSpotName, s, kPSStringLimit);
          PSWriteCString(" ", s);
          Spaced(std::fabs(1 - c.itsTint), s);
          PSWriteNumberOp("Xx", s, 1);
        }
        break;
      case kColorModelGray:
        PSWriteNumberOp("g", s, std::fabs(v[3]));
        break;
      default:
        break;
    }
    // The swatch name follows the colour operator, and Pc closes the entry.
    PSWriteStringHandler(&name, s, kPSStringLimit);
    PSWriteCString(" ", s);
    PSWriteCString("Pc\r", s);
    return;
  }
  // A paint with neither colour nor gradient writes nothing.
  if (paint->itsGradient == nullptr) return;
  const xGradientObj* g = paint->itsGradient;
  PSWriteCString("Bb\r", s);
  // Gradients that are not linear get this extra line of zeros ahead of the gradient operands.
  if (g->itsType != kGradientLinear) PSWriteCString("0 0 0 0 Bh\r", s);
  Spaced(2, s);
  if (g->itsName != nullptr) PSWriteStringHandler(g->itsName, s, kPSStringLimit);
  PSWriteCString(" ", s);
  Spaced(0, s);
  Spaced(0, s);
  Spaced(g->itsAngle, s);
  Spaced(1, s);
  // These six numbers form an identity matrix, so the angle written before them is the only
  // orientation given.
  PSWriteCString("1 0 0 1 0 0 ", s);
  PSWriteCString("Bg\r", s);
  Spaced(0, s);
  PSWriteCString("BB\r", s);
  PSWriteCString("Pc\r", s);
}
