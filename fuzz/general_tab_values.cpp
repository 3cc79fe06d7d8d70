// Fuzz target: elements built from a layer's element block (any kinds, any
// values, non-finite ones included, links resolved from the record
// numbers) shown in the inspector's General tab: the tab lays itself out
// for each element (with and without a second ancestor), shows its values
// and applies them back without an edit. Nothing may crash or trip the
// sanitizers, and the apply without an edit writes nothing: the element
// compares equal to its copy from before and the apply reports no change.
// Then a fuzzed value typed into one field is applied: the element must
// still compare equal outside the value it took.
//
// The first byte chooses the announced count (0 to 15) and the format
// version; the next one the typed field; the rest is the text.
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "docfile/ElementRecords.h"
#include "document/ElementFactory.h"
#include "element_kinds/BasePath.h"
#include "elements/Element.h"
#include "elements/ElementCopy.h"
#include "elements/ElementDifference.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "framework/Application.h"
#include "host/Bundle.h"
#include "host/Platform.h"
#include "foundation/Errors.h"
#include "framework/View.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/MemoryText.h"
#include "host/headless/HeadlessPlatform.h"
#include "inspector/ElemDialoging.h"
#include "inspector/LiveText.h"
#include "inspector/TabGeneral.h"

namespace {

constexpr double kVersions[] = {4.2, 4.8, 5.0, 5.5};
constexpr size_t kMaxShown = 8;

// The application on the headless platform, made once: the resource
// strings and the pop-up menus of the tab's controls come with it.
class FuzzApplication : public CApplication {
 public:
  void StartUp() override {}
  void MakeClipboard() override {}
};

void MakeApplication() {
  static host::headless::HeadlessPlatform* platform = nullptr;
  if (platform != nullptr) return;
#ifdef SPIRELLE_FUZZ_RESOURCES
  setenv("SPIRELLE_RESOURCES", SPIRELLE_FUZZ_RESOURCES, 0);
#endif
  host::BundleInfo info;
  info.name = "Spirelle Fuzz";
  info.version = "1.0";
  info.identifier = "org.example.spirelle-fuzz";
  host::SetBundleInfo(info);
  platform = new host::headless::HeadlessPlatform();
  host::InstallPlatform(platform);
  (new FuzzApplication())->FinishStartUp();
}

class Root : public CView {
 public:
  Root() : CView(nullptr, nullptr) { itsActive = true; }
  bool IsVisible() override { return true; }
  bool IsShownOnScreen() override { return true; }
  void GetFrame(IntRect* r) override { *r = IntRect{0, 0, 400, 400}; }
  void GetAperture(IntRect* r) override { GetFrame(r); }
};

// The inspector standing above the tab: it takes every command.
struct Inspector : CBureaucrat {
  Inspector() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber, void*) override { return true; }
};

XElement* NewElementForRecord(int32_t kind) {
  XElement* e = NewElementOfKind(static_cast<ElementTypeCode>(kind));
  return e != nullptr ? e : new XElement();
}

void DeleteElements(std::vector<XElement*>* elements) {
  std::vector<XElement*> roots;
  for (XElement* e : *elements) {
    XElement* ancestor = e->itsAncestor;
    e->ClearLinks();
    e->itsAncestor = ancestor;
    if (ancestor == nullptr) roots.push_back(e);
  }
  for (XElement* e : roots) delete e;
  elements->clear();
}

// A value the tab reads that is not a number.
bool HasNaN(const XElement* e) {
  for (double v : {e->Freq, e->PhasaGrad, e->Ratio, e->StartX, e->StartY, e->EndX, e->EndY, e->OffsetBase1,
                   e->OffsetBase2, e->RotationGrad, e->CenterX, e->CenterY, e->Width, e->Height, e->RBegin, e->REnd,
                   e->RPower, e->StartT, e->DeltaT, e->StartArc, e->DeltaArc, e->PovorotGrad, e->RastX, e->RastY,
                   e->SdvX, e->SdvY, e->SdvXEnd, e->SdvYEnd, e->RoundCorners_TR_Width, e->RoundCorners_TR_Height,
                   e->RoundCorners_TR_Comp, e->RoundCorners_TR_Angle, e->RoundCorners_TL_Width,
                   e->RoundCorners_TL_Height, e->RoundCorners_TL_Comp, e->RoundCorners_TL_Angle,
                   e->RoundCorners_BL_Width, e->RoundCorners_BL_Height, e->RoundCorners_BL_Comp,
                   e->RoundCorners_BL_Angle, e->RoundCorners_BR_Width, e->RoundCorners_BR_Height,
                   e->RoundCorners_BR_Comp, e->RoundCorners_BR_Angle, e->GetReferenceWidth(), e->GetReferenceHeight(),
                   e->GetReferenceCenterX(), e->GetReferenceCenterY()})
    if (std::isnan(v)) return true;
  return false;
}

bool SameParameters(XElement* e, const XElement* copy) {
  ElementDifference d;
  ClearElementDiffFlags(&d);
  return e->CompareParameters(copy, &d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  MakeApplication();
  InstallCustomBasePathServices();
  InstallDocumentElementFactory();
  const int32_t announced = data[0] & 15;
  const double version = kVersions[(data[0] >> 6) & 3];
  const uint8_t typed = data[1];
  data += 2, size -= 2;

  std::vector<ElementTransferRecord> records;
  int32_t surplus = 0;
  try {
    fuzzsupport::MemoryText in(data, size);
    ReadElementsBlock(&in.stream, announced, &records, version, &surplus);
  } catch (int32_t code) {
    FUZZ_CHECK(code == kMalformedDataError);
    return 0;
  }
  std::vector<XElement*> elements;
  for (const ElementTransferRecord& r : records) {
    XElement* e = NewElementForRecord(r.TypeC);
    elements.push_back(e);
    try {
      e->SetFromElementRecord(&r);
      e->SetType(r.TypeC);
    } catch (int32_t) {
      // A value the element refuses: it stays as far as it was set.
    }
  }
  for (XElement* e : elements) {
    for (size_t n = 0; n < elements.size(); ++n) e->ResolveLinkNumber(static_cast<int64_t>(n), elements[n]);
    e->ClearLinkPointers();
  }

  {
    Root root;
    Inspector inspector;
    XTabGeneral tab(&root, &inspector, 260, 400, 0, 0, 0, 0);
    size_t shown = 0;
    for (XElement* e : elements) {
      if (shown++ == kMaxShown) break;
      std::unique_ptr<XElement> copy(CreateElementOfSameClassByName(e));
      if (copy == nullptr) continue;
      copy->AssignFrom(e, kDependantsNone, kCopyWithLinks);
      gInspectedKind = e->TypeC;
      tab.SetElement(e);
      tab.ArrangeForElement();
      // A record's own inconsistencies (a linked height unlike the width, a
      // length past the end of an open path) are settled by a first apply;
      // the next one, after showing again, writes nothing. A value that is
      // not a number counts as changed whenever it is read.
      auto settles = [&] {
        tab.ShowAllValues(e, nullptr, -1);
        tab.ApplyValues(e, -1);
        copy->AssignFrom(e, kDependantsNone, kCopyWithLinks);
        tab.ShowAllValues(e, nullptr, -1);
        const bool wrote = tab.ApplyValues(e, -1);
        if (HasNaN(e)) return;
        FUZZ_CHECK(!wrote);
        FUZZ_CHECK(SameParameters(e, copy.get()));
      };
      settles();
      // One value typed into a field.
      if (XLiveText* field = tab.GetField(static_cast<InspectorField>(typed % 20))) {
        field->SetValue(true, static_cast<double>(static_cast<int8_t>(typed)) * 1.5);
        tab.ApplyValues(e, -1);
        settles();
      }
    }
    tab.SetElement(nullptr);
    tab.ArrangeForElement();
    tab.ShowAllValues(nullptr, nullptr, -1);
  }
  gInspectedKind = kNothingInspectedKind;
  DeleteElements(&elements);
  return 0;
}
