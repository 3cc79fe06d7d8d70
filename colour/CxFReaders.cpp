// Readers of the CxF family: CxF ("CxF:" names), CxF3 ("cc:" names) and CXF
// sample sets. Each walks the document tag by tag through the levels of its
// format; tags it does not know are passed over at every level, so unknown
// sections and their children never disturb the walk. A tag named with
// attributes ("CxF:Color ColorName=") is recognised only when it has them.
// Colours are spot colours at tint 1, named after their library entry.
#include <memory>
#include <string>

#include "colour/ColorLibraries.h"
#include "colour/ColorLibraryXml.h"
#include "colour/ColorObj.h"
#include "colour/Colorimetry.h"
#include "colour/Paint.h"
#include "foundation/FileReader.h"
#include "foundation/PtrArray.h"

namespace {

bool HasAttribute(const host::XmlEvent& tag, const char* name) {
  return tag.FindAttribute(name) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// CxF

bool CheckCxF1File(XFileReader* reader) {
  return StartsWithXmlDeclaration(reader) && ReadRootTagName(reader) == "CxF:CxF";
}

bool IsCxF1File(XFileReader* reader, CDataFile* file) {
  return ProbeColorLibraryFile(reader, file, &CheckCxF1File);
}

// Answers 1 when the root tag closes after at least one colour, 0 when it closes without, and -1
// for a null reader, another root tag or data that ends too early; colours appended before such an
// end stay in the list. A null list asks just whether there are colours: the first value tag then
// answers 1 without its number being read.
int32_t ReadCxF1Colors(XFileReader* reader, PaintList* list) {
  if (reader == nullptr) return -1;
  ColorLibraryXml xml(reader);
  host::XmlEvent tag;
  if (!xml.NextTag(&tag) || !tag.IsStart("CxF:CxF") || !HasAttribute(tag, "xmlns:CxF")) return -1;

  enum Level { kFile, kPalette, kColorSet, kColor, kXYZ, kLab, kSpectral };
  Level level = kFile;
  bool any = false;
  xCFStringHandler name;
  double values[3] = {0, 0, 0};
  ReflectanceSamples samples;

  while (xml.NextTag(&tag)) {
    const bool start = tag.kind == host::XmlEvent::Kind::kStartTag;
    switch (level) {
      case kFile:
        if (start && tag.name == "CxF:Palette" && HasAttribute(tag, "PaletteName"))
          level = kPalette;
        else if (tag.IsEnd("CxF:CxF"))
          return any ? 1 : 0;
        break;
      case kPalette:
        if (start && tag.name == "CxF:ColorSet" && HasAttribute(tag, "ColorSetName"))
          level = kColorSet;
        else if (tag.IsEnd("CxF:Palette"))
          level = kFile;
        break;
      case kColorSet:
        // The name read here serves the whole colour. Each XYZ, Lab or spectral section inside it
        // appends a paint of its own, so a colour with both XYZ and Lab gives two paints of the
        // same name.
        if (start && tag.name == "CxF:Color" && GetXMLAttributeValue(tag, "ColorName", &name))
          level = kColor;
        else if (tag.IsEnd("CxF:ColorSet"))
          level = kPalette;
        break;
      case kColor:
        if (tag.IsStart("CxF:ColorSpaceCIEXYZ") || tag.IsStart("CxF:ColorSpaceCIELab")) {
          level = tag.name == "CxF:ColorSpaceCIEXYZ" ? kXYZ : kLab;
          // Cleared because a section may leave out a component: with just CxF:L at 50 the colour
          // becomes Lab 50, 0, 0 instead of taking over numbers from the section before.
          values[0] = values[1] = values[2] = 0;
        } else if (tag.IsStart("CxF:ColorSpaceSpectral")) {
          level = kSpectral;
          samples.Clear();
        } else if (tag.IsEnd("CxF:Color")) {
          level = kColorSet;
        }
        break;
      case kXYZ:
      case kLab: {
        static const char* const kXYZNames[] = {"CxF:X", "CxF:Y", "CxF:Z"};
        static const char* const kLabNames[] = {"CxF:L", "CxF:A", "CxF:B"};
        const char* const* names = level == kXYZ ? kXYZNames : kLabNames;
        bool isValue = false;
        // Testing start here keeps the end tag of a value, which has the same name, from being
        // read as a second value.
        for (int i = 0; i < 3 && start; ++i) {
          if (tag.name == names[i]) {
            if (list == nullptr) return 1;
            values[i] = xml.TakeNumber();
            isValue = true;
          }
        }
        if (isValue) break;
        if (tag.IsEnd(level == kXYZ ? "CxF:ColorSpaceCIEXYZ" : "CxF:ColorSpaceCIELab")) {
          xColorObj color;
          if (level == kXYZ)
            color.SetSpotFromXYZ(nullptr, &name, values[0], values[1], values[2]);
          else
            color.SetLab(1, nullptr, &name, values[0], values[1], values[2]);
          AppendColorPaint(list, &color);
          any = true;
          level = kColor;
        }
        break;
      }
      case kSpectral:
        if (tag.IsStart("CxF:ReflectancePoint")) {
          if (list == nullptr) return 1;
          const double wavelength = XmlNumber(FirstAttributeValue(tag));
          samples.Add(wavelength, xml.TakeNumber());
        } else if (tag.IsEnd("CxF:ColorSpaceSpectral")) {
          // A spectrum without points still makes a paint: X, Y and Z of 0 come out as Lab 0, 0,
          // 0.
          xColorObj color;
          color.SetSpotFromReflectance(samples.Get(), &name);
          AppendColorPaint(list, &color);
          any = true;
          level = kColor;
        }
        break;
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------
// CxF3

bool CheckCxF3File(XFileReader* reader) {
  return StartsWithXmlDeclaration(reader) && ReadRootTagName(reader) == "cc:CxF";
}

bool IsCxF3File(XFileReader* reader, CDataFile* file) {
  return ProbeColorLibraryFile(reader, file, &CheckCxF3File);
}

namespace {

// The one paint of a CxF3 object: made by its first representation, and
// given the colour of a later one by the rules of ApplyRepresentation.
class CxF3Object {
 public:
  enum Kind { kXYZ, kLab, kCMYK, kRGB, kSpectrum };

  void Begin(const host::XmlEvent& tag) {
    itsPaint.reset();
    itsXYZSet = itsLabSet = false;
    GetXMLAttributeValue(tag, "Name", &itsName);
  }
  const xCFStringHandler* Name() const { return &itsName; }

  // Colour data rank by kind, not just by order. Lab after XYZ replaces it, XYZ after Lab does
  // not, and a spectrum counts only while both flags are off. CMYK and RGB replace whatever is
  // there but set no flag, so a spectrum after CMYK still takes over, while one after XYZ and then
  // CMYK does not.
  void ApplyRepresentation(Kind kind, const xColorObj& color) {
    bool set = false;
    switch (kind) {
      case kXYZ:  // unless a Lab representation has set the colour
        set = !itsLabSet;
        itsXYZSet = itsXYZSet || set;
        break;
      case kLab:  // unless an earlier Lab representation did
        set = !itsLabSet;
        itsLabSet = true;
        break;
      case kCMYK:
      case kRGB:
        set = true;
        break;
      case kSpectrum:  // only when neither XYZ nor Lab data has set it
        set = !itsXYZSet && !itsLabSet;
        break;
    }
    if (itsPaint == nullptr) {
      itsPaint = std::make_unique<xGradient_or_xColor>();
      set = true;
    }
    if (set) itsPaint->SetColor(&color);
  }

  // Appends the paint, when the object made one.
  void End(PaintList* list, bool* any) {
    if (itsPaint == nullptr) return;
    // Ownership passes to the list. The pointer is released after Append has returned, so it keeps
    // its owner if Append throws. With a null list the reset below deletes the paint, yet any is
    // still set.
    if (list != nullptr) {
      list->Append(itsPaint.get());
      itsPaint.release();
    }
    itsPaint.reset();
    *any = true;
  }

 private:
  xCFStringHandler itsName;
  std::unique_ptr<xGradient_or_xColor> itsPaint;
  bool itsXYZSet = false;
  bool itsLabSet = false;
};

// The start wavelength of a spectrum tag: its StartWL attribute, 380 nm when
// that gives no text.
double SpectrumStart(const host::XmlEvent& tag) {
  const std::string* value = tag.FindAttribute("StartWL");
  return value == nullptr || value->empty() ? 380.0 : XmlNumber(*value);
}

}  // namespace

// Walks down to the objects and lets CxF3Object gather the representations of one object into one
// paint, which joins the list at the object's end tag. The answers are those of ReadCxF1Colors;
// data that stops inside an object also gives -1, although that object's paint is kept.
int32_t ReadCxF3Colors(XFileReader* reader, PaintList* list) {
  if (reader == nullptr) return -1;
  ColorLibraryXml xml(reader);
  host::XmlEvent tag;
  if (!xml.NextTag(&tag) || !tag.IsStart("cc:CxF") || !HasAttribute(tag, "xmlns:cc")) return -1;

  enum Level { kFile, kResources, kCollection, kObject, kRepresentation };
  Level level = kFile;
  CxF3Object object;
  CxF3Object::Kind kind = CxF3Object::kXYZ;
  // What the open representation expects: its value tags, their number and its end tag. The open
  // lambda fills these, so that one level handles XYZ, Lab, CMYK and RGB alike. The names point to
  // static strings and stay valid between tags.
  const char* valueNames[4] = {};
  int valueCount = 0;
  const char* endTag = "";
  double values[4] = {0, 0, 0, 0};
  bool any = false;

  while (xml.NextTag(&tag)) {
    const bool start = tag.kind == host::XmlEvent::Kind::kStartTag;
    switch (level) {
      case kFile:
        if (tag.IsStart("cc:Resources"))
          level = kResources;
        else if (tag.IsEnd("cc:CxF"))
          return any ? 1 : 0;
        break;
      case kResources:
        if (tag.IsStart("cc:ObjectCollection"))
          level = kCollection;
        else if (tag.IsEnd("cc:Resources"))
          level = kFile;
        break;
      case kCollection:
        if (start && tag.name == "cc:Object" &&
            (HasAttribute(tag, "ObjectType") || HasAttribute(tag, "Name"))) {
          object.Begin(tag);
          level = kObject;
        } else if (tag.IsEnd("cc:ObjectCollection")) {
          level = kResources;
        }
        break;
      case kObject: {
        static const char* const kXYZNames[] = {"cc:X", "cc:Y", "cc:Z"};
        static const char* const kLabNames[] = {"cc:L", "cc:A", "cc:B"};
        static const char* const kCMYKNames[] = {"cc:Cyan", "cc:Magenta", "cc:Yellow", "cc:Black"};
        static const char* const kRGBNames[] = {"cc:R", "cc:G", "cc:B"};
        auto open = [&](CxF3Object::Kind k, const char* const* names, int count, const char* end) {
          kind = k;
          for (int i = 0; i < count; ++i) valueNames[i] = names[i];
          valueCount = count;
          endTag = end;
          // All four are cleared, so a component missing from the data counts as 0.
          values[0] = values[1] = values[2] = values[3] = 0;
          level = kRepresentation;
        };
        if (tag.IsStart("cc:ColorCIEXYZ")) {
          open(CxF3Object::kXYZ, kXYZNames, 3, "cc:ColorCIEXYZ");
        } else if (tag.IsStart("cc:ColorCIELab")) {
          open(CxF3Object::kLab, kLabNames, 3, "cc:ColorCIELab");
        } else if (tag.IsStart("cc:ColorCMYK")) {
          open(CxF3Object::kCMYK, kCMYKNames, 4, "cc:ColorCMYK");
        } else if (tag.IsStart("cc:ColorRGB") || tag.IsStart("cc:ColorSRGB")) {
          // Both RGB tags share value names and scaling. The end tag differs, and it must match
          // the start tag or the level would not be left at the right place.
          open(CxF3Object::kRGB, kRGBNames, 3, tag.name == "cc:ColorRGB" ? "cc:ColorRGB" : "cc:ColorSRGB");
        } else if (tag.IsStart("cc:ReflectanceSpectrum")) {
          // The spectrum is read whole at its start tag, so the level stays kObject and its end
          // tag is passed over like an unknown one.
          if (list == nullptr) return 1;
          const double startWavelength = SpectrumStart(tag);
          ReflectanceSamples samples;
          int i = 0;
          for (double value : XmlNumbers(xml.TakeText())) {
            if (value == -1) break;  // the end mark of the stream's number reading
            // Values lie 10 nm apart: with a start of 380 the third one stands at 400 nm. The
            // index moves on only with an added sample.
            samples.Add(startWavelength + 10.0 * i++, value);
          }
          xColorObj color;
          color.SetSpotFromReflectance(samples.Get(), object.Name());
          object.ApplyRepresentation(CxF3Object::kSpectrum, color);
        } else if (tag.IsEnd("cc:Object")) {
          object.End(list, &any);
          level = kCollection;
        }
        break;
      }
      case kRepresentation: {
        bool isValue = false;
        for (int i = 0; i < valueCount && start; ++i) {
          if (tag.name == valueNames[i]) {
            if (list == nullptr) return 1;
            values[i] = xml.TakeNumber();
            isValue = true;
          }
        }
        if (isValue || !tag.IsEnd(endTag)) break;
        xColorObj color;
        switch (kind) {
          case CxF3Object::kXYZ:
            color.SetSpotFromXYZ(nullptr, object.Name(), values[0], values[1], values[2]);
            break;
          case CxF3Object::kLab:
            color.SetLab(1, nullptr, object.Name(), values[0], values[1], values[2]);
            break;
          case CxF3Object::kCMYK:
            // The file gives CMYK in percent and RGB on a scale of 255, while the colour takes
            // fractions: 50 percent becomes 0.5, and an RGB value of 51 becomes 0.2.
            color.SetCMYK(1, nullptr, object.Name(), values[0] / 100, values[1] / 100, values[2] / 100,
                          values[3] / 100);
            break;
          case CxF3Object::kRGB:
          // A spectrum does not come this way, since open is never called with kSpectrum; the
          // label completes the switch.
          case CxF3Object::kSpectrum:
            color.SetRGB(1, nullptr, object.Name(), values[0] / 255, values[1] / 255, values[2] / 255);
            break;
        }
        object.ApplyRepresentation(kind, color);
        level = kObject;
        break;
      }
    }
  }
  // The data ended inside an object: its paint is kept.
  if (level == kObject || level == kRepresentation) object.End(list, &any);
  return -1;
}

// ---------------------------------------------------------------------------
// CXF sample sets

bool CheckCxFSampleSetFile(XFileReader* reader) {
  if (!StartsWithXmlDeclaration(reader)) return false;
  // CXF, inside it SampleSet, inside that Sample.
  ColorLibraryXml xml(reader);
  host::XmlEvent tag;
  // Depth of the open CXF and SampleSet elements, 0 while none is open. The root has depth 1, so
  // CXF as root sets 1, a SampleSet directly in it 2, and a Sample inside that ends the search.
  // Other elements may lie between these levels.
  int depthCXF = 0, depthSet = 0;
  int depth = 0;
  while (xml.NextTag(&tag)) {
    if (tag.kind == host::XmlEvent::Kind::kStartTag) {
      ++depth;
      if (depthCXF == 0 && tag.name == "CXF") {
        depthCXF = depth;
      } else if (depthCXF != 0 && depthSet == 0 && tag.name == "SampleSet") {
        depthSet = depth;
      } else if (depthSet != 0 && tag.name == "Sample") {
        return true;
      }
    } else {
      // Compared before depth goes down, while it is still the level of the element being closed.
      // A Sample after the end of its SampleSet therefore does not count.
      if (depth == depthSet) depthSet = 0;
      if (depth == depthCXF) depthCXF = 0;
      --depth;
    }
  }
  return false;
}

bool IsCxFSampleSetFile(XFileReader* reader, CDataFile* file) {
  return ProbeColorLibraryFile(reader, file, &CheckCxFSampleSetFile);
}

// Unlike the other two readers this one does not test the first tag: it waits outside until a CXF
// element starts. Data without one runs to the end and answers -1.
int32_t ReadCxFSampleSetColors(XFileReader* reader, PaintList* list) {
  if (reader == nullptr) return -1;
  ColorLibraryXml xml(reader);
  host::XmlEvent tag;
  enum Level { kOutside, kCXF, kSampleSet, kSample, kSpectrum };
  Level level = kOutside;
  bool any = false;
  xCFStringHandler name;
  ReflectanceSamples samples;

  while (xml.NextTag(&tag)) {
    switch (level) {
      case kOutside:
        if (tag.IsStart("CXF")) level = kCXF;
        break;
      case kCXF:
        if (tag.IsStart("SampleSet"))
          level = kSampleSet;
        else if (tag.IsEnd("CXF"))
          return any ? 1 : 0;
        break;
      case kSampleSet:
        if (tag.IsStart("Sample")) {
          // A sample need not have a Name element, and without this it would take the name of the
          // sample before it.
          name.Clear();
          level = kSample;
        } else if (tag.IsEnd("SampleSet")) {
          level = kCXF;
        }
        break;
      case kSample:
        if (tag.IsStart("Name")) {
          SetTextFromUTF8(&name, xml.TakeText());
        } else if (tag.IsStart("Spectrum") && HasAttribute(tag, "Conditions")) {
          // Each Spectrum with Conditions gives its own paint, under the name read so far, so two
          // measurements of a sample become two paints.
          samples.Clear();
          level = kSpectrum;
        } else if (tag.IsEnd("Sample")) {
          level = kSampleSet;
        }
        break;
      case kSpectrum:
        if (tag.IsStart("Value") && HasAttribute(tag, "Name")) {
          if (list == nullptr) return 1;
          // The test above has found Name, so the pointer is not null; its text is the wavelength
          // of the value.
          const double wavelength = XmlNumber(*tag.FindAttribute("Name"));
          samples.Add(wavelength, xml.TakeNumber());
        } else if (tag.IsEnd("Spectrum")) {
          xColorObj color;
          color.SetSpotFromReflectance(samples.Get(), &name);
          AppendColorPaint(list, &color);
          any = true;
          level = kSample;
        }
        break;
    }
  }
  return -1;
}
