// The document's colour operations: the swatch commands, applying a paint to
// an element or the selection, replacing a changed swatch in every element,
// the queries of where paints are used (also read by the exporters), the
// swatch list's contextual menu and the geometry of the swatch area.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "colour/ColorObj.h"
#include "colour/ColorSpaceSet.h"
#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "colour/SwatchWidgets.h"
#include "document/Doc.h"
#include "document/DocColours.h"
#include "document/DocPanels.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "element_kinds/RefractionFont.h"
#include "elements/EffectivePaint.h"
#include "elements/Element.h"
#include "foundation/AppServices.h"
#include "foundation/PtrArray.h"
#include "foundation/StringHandler.h"
#include "foundation/Toolbox.h"

namespace {

// Whether the stripe's side (outer or inner) paints with a colour of its
// own: its override holds the paint (1 or 3) and the colour is there.
bool StripeSideOwnsPaint(const XRefractionFontStripe* stripe, bool inner) {
  const int32_t override_ = inner ? stripe->StrokeOverride_In : stripe->StrokeOverride;
  const xGradient_or_xColor* paint = inner ? stripe->StrokeColor_In : stripe->StrokeColor;
  return (override_ == 1 || override_ == 3) && paint != nullptr;
}

// Names of the swatch steps (list 2412).
constexpr int32_t kStepAddSwatch = 5;
constexpr int32_t kStepDeleteSwatch = 6;
constexpr int32_t kStepCopySwatch = 7;
constexpr int32_t kStepAddAllPaints = 9;
constexpr int32_t kStepAddSpotColors = 10;
constexpr int32_t kStepRemoveUnused = 11;
constexpr int32_t kStepMakeSpot = 12;
constexpr int32_t kStepMakeProcess = 13;
constexpr int32_t kStepStoreMixerPaint = 15;
constexpr int32_t kStepAddGradients = 19;
// The name of an element's paint change (list 2022).
constexpr int32_t kStepChangePaint = 2;

// The alerts of a swatch name in use: a rename refused, a dropped paint
// whose name another swatch has.
constexpr int32_t kAlertNameInUse = 720;
constexpr int32_t kAlertDroppedNameInUse = 721;

// The swatch commands (the action pop-up's and the menu bar's titles).
constexpr int32_t kCommandNewSwatch = 603;
constexpr int32_t kCommandCopySwatch = 604;
constexpr int32_t kCommandDeleteSwatch = 605;
constexpr int32_t kCommandRemoveUnused = 608;
constexpr int32_t kCommandAddAllPaints = 609;
constexpr int32_t kCommandAddSpotColors = 610;
constexpr int32_t kCommandClosestSwatch = 614;
constexpr int32_t kCommandFirstUse = 615;
constexpr int32_t kCommandNextUse = 616;
constexpr int32_t kCommandAddGradients = 618;
constexpr int32_t kCommandShowSwatches = 4203;

std::atomic<DocColourMixers*> gMixers{nullptr};
std::atomic<DocSwatchAreaSide*> gSwatchArea{nullptr};
std::atomic<DocSwatchMenuSide*> gSwatchMenu{nullptr};

using SwatchArray = CPtrArray<xGradient_or_xColor>;

// The layers that an export writes: the visible ones, or all with
// "%IncludeInvisibleLayers:" on (its default without the shell).
bool IsExportedLayer(const XGodFather* layer) {
  if (layer->IsLayerVisible()) return true;
  const DocumentShellServices& shell = GetDocumentShellServices();
  return shell.IncludeInvisibleLayers == nullptr || shell.IncludeInvisibleLayers();
}

// The layer's first element: the element walks start there, so that the
// layer's own pen never answers.
XElement* FirstElementOf(XGodFather* layer) { return layer != nullptr ? layer->itsNextDrawn : nullptr; }

bool IsOptionHeld() { return IsModifierDown(kOptionKeyMask); }

// The paints the elements of every layer draw with, gathered in one walk and
// compared as the elements' own search compares them (IsSwatchUsed over all
// layers with scope 1): the effective stroke when stroked or forced, the
// effective fill when filled or forced, hidden elements included. Asking it
// about many swatches costs one walk instead of one per swatch. Equal paints
// (names compared) have equal names, so the names index them.
class UsedPaints {
 public:
  explicit UsedPaints(const CPtrArray<XGodFather>* layers) {
    if (layers == nullptr) return;
    xPaintStyleObject style;
    for (int32_t i = 1; i <= layers->GetCount(); ++i) {
      for (XElement* e = FirstElementOf(layers->GetItem(i)); e != nullptr; e = e->itsNextDrawn) {
        e->GetEffectivePaintStyle(&style);
        if ((style.PaintsStroke() || IsStrokePaintForced(e)) && style.itsStrokePaint != nullptr)
          Add(style.itsStrokePaint);
        if ((style.PaintsFill() || IsFillPaintForced(e)) && style.itsFillPaint != nullptr) Add(style.itsFillPaint);
      }
    }
  }
  bool Uses(const xGradient_or_xColor* paint) const {
    if (paint == nullptr) return false;
    const auto range = itsByName.equal_range(KeyOf(paint));
    for (auto it = range.first; it != range.second; ++it)
      if (it->second->IsEqual(paint, true)) return true;
    return false;
  }

 private:
  static std::string KeyOf(const xGradient_or_xColor* paint) {
    xCFStringHandler name;
    paint->GetName(&name);
    return name.GetCFString().ToUTF8();
  }
  void Add(const xGradient_or_xColor* paint) {
    std::string key = KeyOf(paint);
    const auto range = itsByName.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second->IsEqual(paint, true)) return;
    itsPaints.push_back(std::make_unique<xGradient_or_xColor>(paint, true));
    itsByName.emplace(std::move(key), itsPaints.back().get());
  }
  std::vector<std::unique_ptr<xGradient_or_xColor>> itsPaints;
  std::unordered_multimap<std::string, const xGradient_or_xColor*> itsByName;
};

}  // namespace

DocColourMixers::~DocColourMixers() = default;
DocSwatchAreaSide::~DocSwatchAreaSide() = default;
DocSwatchMenuSide::~DocSwatchMenuSide() = default;

void InstallDocColourMixers(DocColourMixers* mixers) { gMixers.store(mixers, std::memory_order_release); }
DocColourMixers* GetDocColourMixers() { return gMixers.load(std::memory_order_acquire); }
void InstallDocSwatchAreaSide(DocSwatchAreaSide* side) { gSwatchArea.store(side, std::memory_order_release); }
DocSwatchAreaSide* GetDocSwatchAreaSide() { return gSwatchArea.load(std::memory_order_acquire); }
void InstallDocSwatchMenuSide(DocSwatchMenuSide* side) { gSwatchMenu.store(side, std::memory_order_release); }
DocSwatchMenuSide* GetDocSwatchMenuSide() { return gSwatchMenu.load(std::memory_order_acquire); }

// ---------------------------------------------------------------------------
// Shared steps.

void XDoc::EndSwatchRename() {
  // A name still being edited is committed before the list changes under it.
  if (itsRenamingSwatch != nullptr) CommitSwatchRename();
}

int32_t XDoc::FullListIndex(const xGradient_or_xColor* swatch) const {
  if (swatch == nullptr || itsSwatches == nullptr) return 0;
  const int32_t index = itsSwatches->GetIndexOf(swatch);
  if (index > 0) return index;
  // Under a filter the visible swatch is a copy of one in the full list.
  for (int32_t i = 1; i <= itsSwatches->GetCount(); ++i) {
    const xGradient_or_xColor* entry = itsSwatches->GetItem(i);
    if (entry != nullptr && entry->IsEqual(swatch, true)) return i;
  }
  return 0;
}

void XDoc::ShowSwatch(xGradient_or_xColor* swatch) {
  // Selected, its old and new cells redrawn, and scrolled to.
  SelectSwatch(swatch);
  ScrollToSelectedSwatch();
}

void XDoc::RedrawSwatchCell(xGradient_or_xColor* swatch) { InvalidateSwatchCell(swatch); }

void XDoc::ReplaceSwatchValue(xGradient_or_xColor* swatch, const xGradient_or_xColor* value, int32_t nameItem,
                              int32_t extra3) {
  const int32_t index = FullListIndex(swatch);
  RecordSwatchUndoAt(swatch, kUndoSwatchValue, index, extra3, kSwatchStepNames, nameItem);
  const auto old = std::make_unique<xGradient_or_xColor>(swatch, false);
  xGradient_or_xColor* full = index > 0 ? itsSwatches->GetItem(index) : nullptr;
  swatch->CopyFrom(value, false);
  if (full != nullptr && full != swatch) full->CopyFrom(value, false);
  RedrawSwatchCell(swatch);
  ApplySwatchToSelection(old.get(), swatch);
}

// ---------------------------------------------------------------------------
// Swatch commands.

void XDoc::NewSwatchFromMixer() {
  if (itsSwatches == nullptr) return;
  EndSwatchRename();
  xGradient_or_xColor paint;
  paint.SetStandardColor(kPresetCMYKBlack);
  if (DocColourMixers* mixers = GetDocColourMixers(); mixers != nullptr && mixers->MixerExists(kColorMixer)) {
    xColorObj colour;
    mixers->GetColor(&colour);
    paint.SetColor(&colour);
  }
  xGradient_or_xColor* swatch = AddSwatchCopy(&paint, itsSelectedSwatch, true);
  RecordSwatchUndoAt(swatch, kUndoSwatchAdded, FullListIndex(swatch), 0, kSwatchStepNames, kStepAddSwatch);
  if (swatch != nullptr) {
    SwatchListChanged();
    ShowSwatch(swatch);
  }
}

void XDoc::CopySelectedSwatch() {
  if (itsSwatches == nullptr || itsSelectedSwatch == nullptr) return;
  EndSwatchRename();
  xGradient_or_xColor* source = itsSelectedSwatch;
  if (source == nullptr) return;
  xGradient_or_xColor* swatch = AddSwatchCopy(source, source, true);
  RecordSwatchUndoAt(swatch, kUndoSwatchAdded, FullListIndex(swatch), 0, kSwatchStepNames, kStepCopySwatch);
  if (swatch != nullptr) {
    SwatchListChanged();
    ShowSwatch(swatch);
  }
}

void XDoc::DeleteSelectedSwatch() {
  if (itsSwatches == nullptr || itsSelectedSwatch == nullptr) return;
  EndSwatchRename();
  xGradient_or_xColor* swatch = itsSelectedSwatch;
  if (swatch == nullptr) return;
  const int32_t index = FullListIndex(swatch);
  RecordSwatchUndoAt(swatch, kUndoSwatchDeleted, index, 0, kSwatchStepNames, kStepDeleteSwatch);
  itsSelectedSwatch = nullptr;
  if (itsRenamingSwatch == swatch) itsRenamingSwatch = nullptr;
  // The visible swatch and, under a filter, the swatch of the full list it
  // stands for.
  xGradient_or_xColor* full = index > 0 ? itsSwatches->GetItem(index) : nullptr;
  if (full != nullptr) {
    itsSwatches->RemoveAt(index);
    if (full != swatch) delete full;
  }
  if (itsFilteredSwatches != nullptr) itsFilteredSwatches->Remove(swatch);
  delete swatch;
  SwatchListChanged();
}

void XDoc::StoreMixerPaintAsSwatch(int32_t mixer) {
  if (itsSwatches == nullptr) return;
  DocColourMixers* mixers = GetDocColourMixers();
  if (mixers == nullptr || (mixer != kColorMixer && mixer != kGradientMixer) || !mixers->MixerExists(mixer) ||
      !mixers->IsShowingPaint(mixer))
    return;
  EndSwatchRename();
  xGradient_or_xColor paint;
  mixers->GetPaint(mixer, &paint);
  xCFStringHandler name;
  mixers->GetPaintName(mixer, &name);
  if (name.IsEmpty()) paint.GetName(&name);
  if (name.IsEmpty()) return;

  xGradient_or_xColor* swatch = FindSwatchByName(&name);
  if (swatch == nullptr) {
    // A paint of that name in an element becomes the swatch first.
    xGradient_or_xColor used;
    if (FindSwatchUse(&name, &used, nullptr) == nullptr) return;
    swatch = AddSwatchCopy(&used, itsSelectedSwatch, true);
    if (swatch == nullptr) return;
    RecordSwatchUndoAt(swatch, kUndoSwatchAdded, FullListIndex(swatch), 0, kSwatchStepNames, kStepAddSwatch);
    SwatchListChanged();
  }
  // The mixer's paint keeps the swatch's name.
  paint.SetName(&name);
  if (swatch->IsEqual(&paint, true)) return;
  ReplaceSwatchValue(swatch, &paint, kStepStoreMixerPaint, 1);
}

void XDoc::ConvertSwatchToSpot() {
  xGradient_or_xColor* swatch = itsSelectedSwatch;
  if (itsSwatches == nullptr || swatch == nullptr || !swatch->IsColor() || swatch->itsColor == nullptr) return;
  xColorObj* colour = swatch->itsColor;
  if (!swatch->IsProcessColor() && colour->itsTint == 1.0) return;
  // Grey becomes CMYK; the tint is applied and the components rounded as
  // the colour's model shows them.
  const ColorModelCode model = colour->GetModel() == kColorModelGray ? kColorModelCMYK : colour->GetModel();
  xColorObj spot;
  colour->ConvertToModel(&spot, model, 1, GetAppColorSpaceSet(), true);
  xGradient_or_xColor value;
  value.SetColor(&spot);
  ReplaceSwatchValue(swatch, &value, kStepMakeSpot, 0);
}

void XDoc::ConvertSwatchToProcess() {
  xGradient_or_xColor* swatch = itsSelectedSwatch;
  if (itsSwatches == nullptr || swatch == nullptr || !swatch->IsColor() || swatch->itsColor == nullptr ||
      !swatch->IsSpotColor())
    return;
  xColorObj process;
  swatch->itsColor->ConvertToModel(&process, swatch->itsColor->GetModel(), 0, GetAppColorSpaceSet(), false);
  xGradient_or_xColor value;
  value.SetColor(&process);
  ReplaceSwatchValue(swatch, &value, kStepMakeProcess, 0);
}

void XDoc::RemoveUnusedSwatches() {
  if (itsSwatches == nullptr || itsSwatches->GetCount() == 0) return;
  const int32_t formerCount = itsSwatches->GetCount();
  // Removing swatches changes no element: the paints in use are gathered once.
  const UsedPaints used(itsLayers);
  int32_t i = 1;
  while (i <= itsSwatches->GetCount()) {
    xGradient_or_xColor* swatch = itsSwatches->GetItem(i);
    if (swatch == nullptr) break;
    if (used.Uses(swatch)) {
      ++i;
      continue;
    }
    if (itsSelectedSwatch == swatch) itsSelectedSwatch = nullptr;
    if (itsRenamingSwatch == swatch) itsRenamingSwatch = nullptr;
    RecordSwatchUndoAt(swatch, kUndoSwatchMember, i, 0, kSwatchStepNames, kStepDeleteSwatch);
    itsSwatches->RemoveAt(i);
    delete swatch;
    // The next swatch has moved to this place: it is asked next.
  }
  if (itsSwatches->GetCount() != formerCount) {
    RecordSwatchUndoAt(nullptr, kUndoSwatchesRemoved, 0, 0, kSwatchStepNames, kStepRemoveUnused);
    SwatchListChanged();
  }
}

void XDoc::AddUsedPaintsToSwatches(int32_t mode) {
  if (itsSwatches == nullptr || !HasLayerMatching(true)) return;
  const int32_t state = BeginChange();
  const int32_t formerCount = itsSwatches->GetCount();
  bool changed = false;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer != nullptr && layer->AddPaintsToSwatchesFromHere(mode, GetSwatchDocument())) changed = true;
  }
  if (!changed && itsSwatches->GetCount() == formerCount) {
    EndChange(1, state);
    return;
  }
  const int32_t item = mode == 1 ? kStepAddSpotColors : mode == 2 ? kStepAddGradients : kStepAddAllPaints;
  RecordSwatchUndoAt(nullptr, kUndoColorsReplaced, 0, 0, kSwatchStepNames, item);
  SwatchListChanged();
  if (changed) InspectSelection(nullptr);
  EndChange(1, state);
}

// ---------------------------------------------------------------------------
// Paints applied to elements.

void XDoc::ApplySwatchToSelection(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) {
  if (itsSwatches == nullptr || itsSwatches->GetCount() == 0) return;
  const int32_t state = BeginChange();
  bool changed = false;
  if (HasLayerMatching(true)) {
    // Every element that uses the old paint, in the order the search after
    // each one finds them: one walk over the layers, each element asked at
    // its turn (after the elements before it took the new paint).
    for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
      for (XElement* element = FirstElementOf(itsLayers->GetItem(i)); element != nullptr;
           element = element->itsNextDrawn) {
        int32_t found = 1;
        if (element->UsesColor(oldPaint, nullptr, &found, 1) != nullptr &&
            element->ReplacePaintIfEqual(oldPaint, newPaint) != 0)
          changed = true;
      }
    }
  }
  if (changed) {
    InspectSelection(nullptr);
    EndChange(2, state);
  } else {
    EndChange(1, state);
  }
}

void XDoc::UpdateSwatchUses(const xGradient_or_xColor* oldPaint, const xGradient_or_xColor* newPaint) {
  ApplySwatchToSelection(oldPaint, newPaint);
}

int32_t XDoc::ReplaceSwatchEverywhere(xGradient_or_xColor* paint, XElement* element, int32_t fillFirst) {
  if (paint == nullptr) return 0;
  if (element != nullptr) {
    // A dropped paint with a name becomes a swatch first.
    xCFStringHandler name;
    paint->GetName(&name);
    if (!name.IsEmpty() && itsSwatches != nullptr) {
      const xGradient_or_xColor* same = FindSwatchByName(&name);
      xGradient_or_xColor named(paint, false);
      bool add = same == nullptr;
      if (same != nullptr && !same->IsEqual(paint, true)) {
        xCFStringHandler proposal;
        MakeUniqueSwatchName(&proposal, paint);
        if (RunApplicationAlert(kAlertDroppedNameInUse, &name, &proposal, nullptr, true, nullptr) != 1) return 0;
        named.SetName(&proposal);
        paint->SetName(&proposal);
        add = true;
      }
      if (add) {
        xGradient_or_xColor* swatch = AddSwatchCopy(&named, itsSelectedSwatch, true);
        RecordSwatchUndoAt(swatch, kUndoSwatchAdded, FullListIndex(swatch), 0, kSwatchStepNames, kStepAddSwatch);
        SwatchListChanged();
      }
    }
  } else {
    element = GetFirstSelected();
  }

  // A stripe of a refraction font or a dot type of a screen chosen in its
  // tool window takes the paint in place of the element's pen: a stripe
  // only when one of its sides paints with a colour of its own.
  XRefractionFontStripe* stripe = nullptr;
  int32_t stripeIndex = element != nullptr ? GetSelectedRefractionStripe(&stripe, nullptr) : 0;
  if (stripe == nullptr || (!StripeSideOwnsPaint(stripe, false) && !StripeSideOwnsPaint(stripe, true))) {
    stripe = nullptr;
    stripeIndex = 0;
  }
  const int32_t dotTypeIndex =
      element != nullptr && stripeIndex == 0 ? GetSelectedScreenDotType(nullptr, nullptr) : 0;

  if (element == nullptr || element->IsRasterImage() || element->IsLayer() || element->IsInsideArtwork() ||
      element->IsInsidePathsCollection() || element->IsLayerLocked() || SyncLockState())
    return 0;
  const bool fillAllowed = !element->GetGroupSharingFillColor() && (!element->IsGroup() || element->SharesFillColor());
  const bool strokeAllowed =
      !element->GetGroupSharingStrokeColor() && (!element->IsGroup() || element->SharesStrokeColor());
  if (!fillAllowed && !strokeAllowed) return 0;

  const int32_t state = BeginChange();
  const bool option = IsOptionHeld();
  int32_t result = 0;
  xPaintStyleObject* pen = element->itsPaintStyle;
  if (stripe != nullptr) {
    // The outer side's colour for a stroke drop without Option, else the
    // inner side's when it has one of its own.
    const bool outer = StripeSideOwnsPaint(stripe, false), inner = StripeSideOwnsPaint(stripe, true);
    xGradient_or_xColor* target = outer && fillFirst == 0 && !option ? stripe->StrokeColor
                                  : inner                            ? stripe->StrokeColor_In
                                  : outer                            ? stripe->StrokeColor
                                                                     : nullptr;
    if (target != nullptr && !target->IsEqual(paint, true)) {
      RecordUndoForElement(element, kUndoParameters, kDocStepNames, kStepChangePaint, element, 0, 0, 0, 0);
      target->CopyFrom(paint, false);
      result = 1;
    }
  } else if (pen != nullptr) {
    PenPaintType type = pen->itsPaintType;
    // A group whose members keep their own pens but share a colour takes it
    // as that part of its paint type.
    const bool forcedStroke = IsStrokePaintForced(element);
    const bool forcedFill = IsFillPaintForced(element);
    if (forcedStroke) {
      if (type == kPaintNothing) type = kPaintStroke;
      if (type == kPaintFill) type = kPaintFillAndStroke;
    }
    if (forcedFill) {
      if (type == kPaintNothing) type = kPaintFill;
      if (type == kPaintStroke) type = kPaintFillAndStroke;
    }
    const bool strokeFirst = fillFirst == 0 && !option;
    bool recorded = false;
    auto record = [&] {
      if (recorded) return;
      recorded = true;
      RecordUndoForElement(element, kUndoParameters, kDocStepNames, kStepChangePaint, element, 0, 0, 0, 0);
    };
    if (fillAllowed && (type == kPaintFill || (type == kPaintFillAndStroke && !(strokeFirst && strokeAllowed)))) {
      if (!pen->IsFillEqual(paint, forcedFill)) {
        record();
        result = pen->SetFillPaint(paint, forcedFill);
      }
    }
    if (strokeAllowed && (type == kPaintStroke || (type == kPaintFillAndStroke && strokeFirst))) {
      if (!pen->IsStrokeEqual(paint, forcedStroke)) {
        record();
        result = pen->SetStrokePaint(paint, forcedStroke);
      }
    }
  }

  if (result != 0) {
    MarkChangedWithImages(element, true);
    DocToolWindowsSide* windows = GetDocToolWindowsSide();
    if (windows != nullptr && stripeIndex != 0 && windows->IsRefractionFontWindowOpen())
      windows->ChooseStripe(stripeIndex);
    if (windows != nullptr && dotTypeIndex != 0 && windows->IsScreeningExpertOpen())
      windows->ShowDotTypeEntry(dotTypeIndex);
    EndChange(element->IsLayerVisible() ? 2 : 1, state);
  } else {
    EndChange(1, state);
  }
  return result;
}

void XDoc::AddColorFromPanel(XElement* element, int32_t side) {
  xGradient_or_xColor paint;
  paint.SetStandardColor(kPresetCMYKBlack);
  if (DocColourMixers* mixers = GetDocColourMixers(); mixers != nullptr && mixers->MixerExists(kColorMixer))
    mixers->GetPaint(kColorMixer, &paint);
  if (element == nullptr) return;
  xCFStringHandler name;
  paint.GetName(&name);
  if (!name.IsEmpty() && itsSwatches != nullptr && FindSwatchByName(&name) == nullptr) {
    xGradient_or_xColor* swatch = AddSwatchCopy(&paint, itsSelectedSwatch, true);
    RecordSwatchUndoAt(swatch, kUndoColorAdded, FullListIndex(swatch), 0, kSwatchStepNames, kStepAddSwatch);
    SwatchListChanged();
  }
  xPaintStyleObject* pen = element->itsPaintStyle;
  if (pen == nullptr) return;
  // A new paint copies as CopyFrom into an empty one does.
  pen->EnsurePaint(side == 1 ? &pen->itsFillPaint : &pen->itsStrokePaint)
      ->CopyFrom(&paint, pen->itsUnlockedCopies);
  if (itsDocSetup != nullptr) pen->itsThickness = itsDocSetup->itsDefaultStrokeWeight;
}

// ---------------------------------------------------------------------------
// Where paints are used.

XElement* XDoc::IsSwatchUsed(const xGradient_or_xColor* paint, const XElement* after, int32_t all,
                             int32_t compare) {
  if (itsLayers == nullptr) return nullptr;
  // The search answers only once it has passed `after`, which may lie in an
  // earlier layer.
  int32_t found = after == nullptr ? 1 : 0;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || (all != 1 && !layer->IsLayerVisible())) continue;
    XElement* first = FirstElementOf(layer);
    if (first == nullptr) continue;
    if (XElement* user = first->FindUsingColor(paint, after, &found, compare)) return user;
  }
  return nullptr;
}

XElement* XDoc::FindSwatchUse(const xCFStringHandler* name, xGradient_or_xColor* out, const XElement* after) {
  if (itsLayers == nullptr) return nullptr;
  int32_t found = after == nullptr ? 1 : 0;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XElement* first = FirstElementOf(itsLayers->GetItem(i));
    if (first == nullptr) continue;
    if (XElement* user = first->FindUsingColorName(name, out, after, &found)) return user;
  }
  return nullptr;
}

int32_t XDoc::GetUsedProcessPlates() {
  if (itsLayers == nullptr) return 0;
  int32_t plates = 0;
  // Hidden layers are never printed: their plates never count.
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || !layer->IsLayerVisible()) continue;
    if (XElement* first = FirstElementOf(layer)) plates |= first->GetUsedPlatesFromHere();
  }
  return plates;
}

void XDoc::CollectUsedSpotColors(CPtrArray<xColorObj>* list, int32_t gradients, int32_t convert) {
  if (list == nullptr || itsLayers == nullptr) return;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || !IsExportedLayer(layer)) continue;
    if (XElement* first = FirstElementOf(layer)) first->CollectSpotColorsFromHere(list, gradients, convert != 0);
  }
}

void XDoc::CollectUsedGradients(CPtrArray<xGradientObj>* list) {
  if (list == nullptr || itsLayers == nullptr) return;
  for (int32_t i = 1; i <= itsLayers->GetCount(); ++i) {
    XGodFather* layer = itsLayers->GetItem(i);
    if (layer == nullptr || !IsExportedLayer(layer)) continue;
    if (XElement* first = FirstElementOf(layer)) first->CollectGradientsFromHere(list, false);
  }
}

void XDoc::AddGradientReplacementSpots(const CPtrArray<xGradientObj>* gradients, CPtrArray<xColorObj>* list,
                                       int32_t convert) {
  if (gradients == nullptr || gradients->GetCount() == 0 || list == nullptr) return;
  for (int32_t i = 1; i <= gradients->GetCount(); ++i) {
    const xGradientObj* gradient = gradients->GetItem(i);
    if (gradient == nullptr) continue;
    xColorObj spot;
    gradient->MakeReplacementSpot(&spot);
    spot.AddSpotCopyToList(list, convert != 0);
  }
}

// ---------------------------------------------------------------------------
// The contextual menu, the swatch area and the name alert.

std::vector<SwatchMenuItem> GetSwatchContextMenuItems(XDoc* document) {
  std::vector<SwatchMenuItem> items;
  if (document == nullptr) return items;
  const bool unlocked = !document->SyncLockState();
  const bool hasElements = document->HasLayerMatching(true);
  auto add = [&](int32_t command, bool enabled) { items.push_back({command, enabled}); };
  if (xGradient_or_xColor* swatch = document->itsSelectedSwatch) {
    XElement* first = document->GetFirstSelected();
    XElement* user = hasElements ? document->IsSwatchUsed(swatch, nullptr, 1, 1) : nullptr;
    add(kCommandCopySwatch, unlocked);
    add(kCommandDeleteSwatch, unlocked);
    add(0, false);
    add(kCommandFirstUse, user != nullptr && user != first);
    add(kCommandNextUse, hasElements && first != nullptr && document->IsSwatchUsed(swatch, first, 1, 1) != nullptr);
  } else {
    const bool hasSwatches = document->GetSwatchCount() > 0;
    add(kCommandNewSwatch, true);
    add(0, false);
    add(kCommandClosestSwatch, hasSwatches);
    add(0, false);
    add(kCommandAddAllPaints, hasElements && unlocked);
    add(kCommandAddSpotColors, hasElements && unlocked);
    add(kCommandAddGradients, hasElements && unlocked);
    add(kCommandRemoveUnused, hasSwatches && unlocked);
    add(0, false);
    add(kCommandShowSwatches, true);
  }
  return items;
}

XContextualPopupPane* XDoc::CreateContextualPopup(CPane* pane) {
  DocSwatchMenuSide* menus = GetDocSwatchMenuSide();
  return menus != nullptr ? menus->MakeContextualPopup(pane, kSwatchContextPopupId) : nullptr;
}

void XDoc::BuildSwatchContextMenu(XContextualPopupPane* popup) {
  DocSwatchMenuSide* menus = GetDocSwatchMenuSide();
  if (menus == nullptr || popup == nullptr || itsActionsPopup == nullptr) return;
  menus->FillContextMenu(popup, GetSwatchContextMenuItems(this));
  // The action pop-up's commands of a selected swatch follow too.
  if (itsSelectedSwatch == nullptr) {
    for (int32_t command : {kCommandCopySwatch, kCommandDeleteSwatch, kCommandFirstUse, kCommandNextUse})
      itsActionsPopup->EnableMenuCommand(command, false);
  }
}

void XDoc::OnSwatchPaneExpanded() {
  DocSwatchAreaSide* side = GetDocSwatchAreaSide();
  SwatchAreaMetrics area;
  const int32_t remembered = itsListOptions.LastListHeight;
  if (side == nullptr || !side->GetSwatchArea(this, &area) || remembered <= 0) return;
  const int32_t W = area.contentHeight;
  const int32_t y = area.sizerTop;
  int32_t d = std::min(W - (remembered + y), W - (y + itsMinimumPaneHeight));
  d = std::max(d, area.layersMinimum - area.layersScrollHeight);
  if (d == 0) return;
  side->MoveSwatchArea(this, d);
  RefreshViews();
}

void XDoc::OnSwatchPaneCollapsed() {
  DocSwatchAreaSide* side = GetDocSwatchAreaSide();
  SwatchAreaMetrics area;
  if (side == nullptr || !side->GetSwatchArea(this, &area)) return;
  const int32_t d = area.contentHeight - (itsMinimumPaneHeight + area.sizerTop);
  if (d == 0) return;
  side->MoveSwatchArea(this, d);
  RefreshViews();
}

int32_t XDoc::GetSwatchPaneHeight() {
  DocSwatchAreaSide* side = GetDocSwatchAreaSide();
  SwatchAreaMetrics area;
  if (side == nullptr || !side->GetSwatchArea(this, &area)) return 0;
  return area.contentHeight - area.sizerTop;
}

int32_t XDoc::ReportNameInUse(const xCFStringHandler* name) {
  return RunApplicationAlert(kAlertNameInUse, name, nullptr, nullptr, false, nullptr);
}
