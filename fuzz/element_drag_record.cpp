// What a drag can carry to the layers list and the element cells pane under
// the program's element, layer, cell and paint types, and to the inspector's
// setka list under the setka type, and to the preferences' palette list under
// its row type: payloads of any length and content, read
// by the record readers and by the lists and the pane as drop targets
// (acceptance, entering, moving over rows and cells, the drop). A record names an item only through a token
// this process handed out and still holds, of a document still open that
// still holds the item: any other bytes name nothing, and nothing read from
// a drag is ever followed as an address. Some inputs splice in a genuine
// record (offered for this run) and bend it, so the honoured road runs too.
// The refraction-font window's stripe list takes the stripe-pane type the
// same way: a record names a pane only when this run offered it from that
// list, and a drop only reorders the list's panes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/Paint.h"
#include "docwindow/CellsPane.h"
#include "docwindow/ElementDragRecords.h"
#include "docwindow/LayersList.h"
#include "document/Doc.h"
#include "document/DocWindowSide.h"
#include "document/GodFather.h"
#include "elements/CurveElement.h"
#include "element_kinds/Group.h"
#include "foundation/PtrArray.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/Setka.h"
#include "foundation/StringHandler.h"
#include "framework/Application.h"
#include "framework/DragEntries.h"
#include "fuzz/support/FuzzSupport.h"
#include "host/Bundle.h"
#include "host/headless/HeadlessPlatform.h"
#include "inspector/ElemDialoging.h"
#include "inspector/SetkaList.h"
#include "element_kinds/RefractionFont.h"
#include "framework/Bureaucrat.h"
#include "inspector/ToolWindowLinks.h"
#include "tools/DotTypeRowDrag.h"
#include "tools/RefractionFontCommands.h"
#include "tools/RefractionFontDirector.h"
#include "tools/RefractionFontList.h"
#include "tools/RefractionFontPane.h"
#include "app/FolderLists.h"
#include "framework/FolderInfo.h"

namespace {

using docwindow::ElementDragRecord;
using docwindow::OfferDraggedItem;
using refraction_font::kStripePaneDragType;

const char* const kTypes[] = {kDragTypeElement, kDragTypeLayer, kDragTypeElementCell, kPaintDragType};
const OfferedKind kKinds[] = {OfferedKind::kElement, OfferedKind::kLayer, OfferedKind::kCell, OfferedKind::kPaint};

struct Fixture {
  XDoc doc;
  std::vector<XElement*> items;  // layers and elements
  XLayersList* list = nullptr;
  XSPane* cells = nullptr;

  Fixture() {
    for (int i = 0; i < 2; ++i) {
      auto* layer = new XGodFather();
      layer->SetDocument(&doc);
      layer->SetLayerExpanded(1);
      layer->SetLayerEnabled(1);
      doc.itsLayers->Append(layer);
      items.push_back(layer);
      auto* group = new XGroupObject();
      group->AttachToAncestor(layer, nullptr);
      group->Expanded = 1;
      items.push_back(group);
      for (int j = 0; j < 2; ++j) {
        auto* curve = new XCurve();
        curve->AttachToAncestor(layer, nullptr);
        items.push_back(curve);
      }
    }
    list = new XLayersList(&doc, nullptr, nullptr, 200, 400, 0, 0, 0, 0, 1);
    cells = new XSPane(&doc, nullptr, nullptr, 400, 400, 0, 0, 0, 0, 0);
    doc.itsCurrentLayer = doc.itsLayers->GetItem(1);
    cells->UpdateCellMetrics();
    for (int32_t i = 1; i <= doc.itsLayers->GetCount(); ++i) doc.itsLayers->GetItem(i)->UpdateTreeNumbering(1);
  }
  ~Fixture() {
    delete cells;
    delete list;
  }
  bool Holds(const XElement* e) const {
    for (const XElement* x : items)
      if (x == e) return true;
    return false;
  }
};

// The preferences' palette list with three entries (no files behind them:
// only its own rows' records are read here, no file is ever looked at).
// Each input starts from the same order.
struct FolderListWorld {
  CPtrArray<XFolderInfo> items;
  XFolderInfo* entries[3];
  XSwatchPalettesList* list;
  FolderListWorld() {
    for (XFolderInfo*& e : entries) {
      e = new XFolderInfo();
      items.Append(e);
    }
    list = new XSwatchPalettesList(nullptr, nullptr, 200, 0, 0, 0, 0, 0);
    list->SetItems(&items);
  }
  void Reset() {
    list->SelectIndex(-1, false, false);
    while (items.GetCount() > 0) items.RemoveAt(1);
    for (XFolderInfo* e : entries) items.Append(e);
  }
  bool Holds(const XFolderInfo* e) const { return e == entries[0] || e == entries[1] || e == entries[2]; }
  bool Intact() const {
    if (items.GetCount() != 3) return false;
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = i + 1; j <= 3; ++j)
        if (items.GetItem(i) == items.GetItem(j)) return false;
    for (int32_t i = 1; i <= 3; ++i)
      if (!Holds(items.GetItem(i))) return false;
    return true;
  }
};

FolderListWorld& Folders() {
  static FolderListWorld* world = new FolderListWorld();  // lives as long as the process
  return *world;
}

// The inspector of a circle with three setkas, made once (an inspector is
// a whole window): its setka list takes the setka entries. Each input starts
// from the same order of the same setkas.
class FuzzApplication : public CApplication {
 public:
  void StartUp() override {}
  void MakeClipboard() override {}
};

struct SetkaWorld {
  host::headless::HeadlessPlatform platform;
  std::unique_ptr<FuzzApplication> app;
  XDoc doc;
  XBase* circle = nullptr;
  std::unique_ptr<XElemDialoging> inspector;
  std::vector<GSetka*> setkas;  // in list order

  SetkaWorld() {
    host::BundleInfo info;
    info.name = "Spirelle Fuzz";
    info.identifier = "org.example.spirelle-fuzz";
    host::SetBundleInfo(info);
    host::InstallPlatform(&platform);
    app = std::make_unique<FuzzApplication>();
    app->FinishStartUp();
    auto* layer = new XGodFather();
    layer->SetDocument(&doc);
    layer->SetLayerExpanded(1);
    layer->SetLayerEnabled(1);
    doc.itsLayers->Append(layer);
    doc.itsCurrentLayer = layer;
    circle = new XBase();
    circle->SetKindCode(kKindBaseCircle);
    circle->Width = circle->Height = 40;
    circle->AttachToAncestor(layer, nullptr);
    circle->RecalcCurveItself(circle, 1, false);
    inspector = std::make_unique<XElemDialoging>(nullptr);
    inspector->SetUndoRecording(0);
    inspector->InspectElement(circle, 0);
    Reset();
  }
  XSeStringTable* List() const { return inspector->itsSetkaList; }
  // The inspector is the program's one inspector, which the layers list's
  // and the cells pane's drops of the same input also reach (they may end
  // or renew the inspection, whose setka copies then go): the circle is
  // inspected again when it is not, and the list holds A, B and C in that
  // order, the copies it holds adopted when they are three, else new ones.
  void Reset() {
    if (inspector->GetInspectedElement() != circle) inspector->InspectElement(circle, 0);
    inspector->SetCurrentSetka(nullptr, false);
    CPtrArray<GSetka>* copies = inspector->GetSetkaCopies();
    const char* const names[] = {"A", "B", "C"};
    std::vector<GSetka*> found(3, nullptr);
    for (int32_t i = 1; i <= copies->GetCount(); ++i) {
      GSetka* s = copies->GetItem(i);
      xCFStringHandler name;
      s->GetName(&name);
      for (size_t k = 0; k < 3; ++k)
        if (found[k] == nullptr && name.GetCFString().ToUTF8() == names[k]) found[k] = s;
    }
    const bool adopt = copies->GetCount() == 3 && found[0] != nullptr && found[1] != nullptr && found[2] != nullptr;
    if (!adopt) {
      while (copies->GetCount() > 0) {
        delete copies->GetItem(1);
        copies->RemoveAt(1);
      }
      for (size_t k = 0; k < 3; ++k) {
        auto* setka = new GSetka(inspector->GetWorkingElement(0));
        xCFStringHandler name;
        name.SetCFString(host::UnicodeString(names[k]));
        setka->SetName(&name);
        found[k] = setka;
      }
    }
    while (copies->GetCount() > 0) copies->RemoveAt(1);
    for (GSetka* setka : found) copies->Append(setka);
    setkas = found;
  }
  bool Holds(const GSetka* s) const {
    for (const GSetka* x : setkas)
      if (x == s) return true;
    return false;
  }
  // The copies are still the same three, each once.
  bool Intact() const {
    CPtrArray<GSetka>* copies = inspector->GetSetkaCopies();
    if (copies->GetCount() != int32_t(setkas.size())) return false;
    for (const GSetka* s : setkas)
      if (copies->GetIndexOf(s) == 0) return false;
    return true;
  }
};

SetkaWorld& World() {
  static SetkaWorld* world = new SetkaWorld();  // lives as long as the process
  return *world;
}

// The refraction-font window on a font of three stripes, made once in the
// setka world's application. Its edits go to no inspector, and no
// inspector reaches it (the setka world's inspector is the program's one):
// its panes stay the same three panes, whose order only a drop changes.
class SinkBureaucrat : public CBureaucrat {
 public:
  SinkBureaucrat() : CBureaucrat(nullptr) {}
  bool DoCommand(CommandNumber, void*) override { return true; }
};

class UnlinkedStripeDirector : public XRefractionFontDirector {
 public:
  explicit UnlinkedStripeDirector(CBureaucrat* supervisor) : XRefractionFontDirector(supervisor) {}
  CBureaucrat* GetInspector() override { return &itsSink; }

 private:
  SinkBureaucrat itsSink;
};

struct StripeWorld {
  UnlinkedStripeDirector* director = nullptr;
  XRefractionFontObject font;
  std::vector<XRefractionFontPane*> panes;

  StripeWorld() {
    director = new UnlinkedStripeDirector(World().app.get());
    inspector::SetRefractionFontLink(nullptr);
    font.itsStripes->Append(new XRefractionFontStripe());
    font.itsStripes->Append(new XRefractionFontStripe());
    director->ShowStripes(&font);
    for (int32_t i = 1; i <= director->GetStripePanes()->GetCount(); ++i)
      panes.push_back(director->GetStripePanes()->GetItem(i));
  }
  XRefractionFontListPane* List() const { return director->GetStripeList(); }
  std::vector<XRefractionFontPane*> Order() const {
    std::vector<XRefractionFontPane*> order;
    for (int32_t i = 1; i <= director->GetStripePanes()->GetCount(); ++i)
      order.push_back(director->GetStripePanes()->GetItem(i));
    return order;
  }
  bool Holds(const XRefractionFontPane* pane) const {
    return std::find(panes.begin(), panes.end(), pane) != panes.end();
  }
  // The same three panes, each once.
  bool Intact() const {
    std::vector<XRefractionFontPane*> order = Order(), own = panes;
    std::sort(order.begin(), order.end());
    std::sort(own.begin(), own.end());
    return order == own;
  }
};

StripeWorld& Stripes() {
  static StripeWorld* world = new StripeWorld();  // lives as long as the process
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzInput input(data, size);
  Fixture f;
  DragEntryList* entries = nullptr;
  while (!input.Empty() && GetDragItemCount(entries) < 8 && (entries == nullptr || entries->GetCount() < 16)) {
    const uint8_t typeByte = input.Byte();
    const bool setkaType = (typeByte & 0xC0) == 0xC0;
    const bool stripeType = (typeByte & 0xE0) == 0xA0;
    const char* type = setkaType ? kSetkaDragType : stripeType ? kStripePaneDragType : kTypes[typeByte % 4];
    std::vector<uint8_t> bytes;
    if (stripeType && (typeByte & 0x10) != 0) {
      // A genuine record of a stripe pane, as its drag provides it, then
      // bent.
      StripeWorld& stripes = Stripes();
      DragSession session;
      InitDragSession(&session);
      XRefractionFontPane* pane = stripes.panes[input.Byte() % stripes.panes.size()];
      if (pane->ProvideDragData(&session, IntPoint{10, 10}, nullptr)) {
        const std::vector<uint8_t>* offered = FindDragItemBytes(session.entries, 1, kStripePaneDragType);
        if (offered != nullptr) bytes = *offered;
      }
      FreeDragSession(&session);
      FUZZ_CHECK(bytes.size() == sizeof(OfferRecord) && stripes.List()->FindDraggedPane(bytes.data(), bytes.size()) == pane);
      const uint8_t bend = input.Byte();
      if ((bend & 1) != 0) bytes[input.Byte() % bytes.size()] ^= input.Byte();
      if ((bend & 2) != 0) bytes.resize(input.Byte() % 40);
    } else if (setkaType && (typeByte & 0x10) != 0) {
      // A genuine record of the setka under a row (made current when none
      // is), then bent.
      OfferRecord record{};
      SetkaWorld& world = World();
      world.Reset();
      world.List()->ProvideDragRecord(int32_t(input.Byte()) - 20, &record);
      bytes.resize(sizeof record);
      std::memcpy(bytes.data(), &record, sizeof record);
      const uint8_t bend = input.Byte();
      if ((bend & 1) != 0) bytes[input.Byte() % bytes.size()] ^= input.Byte();
      if ((bend & 2) != 0) bytes.resize(input.Byte() % 40);
    } else if ((typeByte & 0x10) != 0) {
      // A genuine record of an item, then bent: bytes flipped, cut or
      // lengthened.
      ElementDragRecord record;
      XElement* item = f.items[input.Byte() % f.items.size()];
      const OfferedKind kind = kKinds[(typeByte >> 2) % 3];
      OfferDraggedItem(kind, &f.doc, item, &record);
      bytes.resize(sizeof record);
      std::memcpy(bytes.data(), &record, sizeof record);
      const uint8_t bend = input.Byte();
      if ((bend & 1) != 0 && !bytes.empty()) bytes[input.Byte() % bytes.size()] ^= input.Byte();
      if ((bend & 2) != 0) bytes.resize(input.Byte() % 40);
    } else {
      const std::string_view raw = input.Bytes(input.Byte());
      bytes.assign(raw.begin(), raw.end());
    }
    if (AddDragEntry(&entries, 0, nullptr, type, bytes.data(), bytes.size()) == 1)
      entries->GetItem(entries->GetCount())->SetIndex(1 + (input.Byte() % 3));

    // The readers: an answer is always one of the document's own items.
    for (const OfferedKind kind : kKinds) {
      XDoc* from = nullptr;
      XElement* found = docwindow::ReadDraggedItem(bytes.data(), bytes.size(), kind, &from);
      if (found != nullptr) {
        FUZZ_CHECK(f.Holds(found) && from == &f.doc);
        FUZZ_CHECK(bytes.size() == sizeof(ElementDragRecord));
        FUZZ_CHECK(found->IsLayer() == (kind == OfferedKind::kLayer));
      } else {
        FUZZ_CHECK(from == nullptr);
      }
    }
    // A stripe pane is named only by a whole record of this run from the
    // window's own list.
    {
      const XRefractionFontPane* pane = Stripes().List()->FindDraggedPane(bytes.data(), bytes.size());
      FUZZ_CHECK(pane == nullptr || (bytes.size() == sizeof(OfferRecord) && Stripes().Holds(pane)));
    }
    // The screening expert's dot-type rows: only a record of this run, of
    // the row kind, offered from the same list, names one of its rows; a
    // genuine record bent by the payload's first bytes (and cut to its
    // length when odd) never names another list's row.
    static int rowList = 0;
    static int otherList = 0;
    static int rowItems[3] = {};
    const std::vector<const void*> rows = {&rowItems[0], &rowItems[1], &rowItems[2]};
    const int32_t named = screening::DraggedRowIndex(bytes.data(), bytes.size(), &rowList, rows);
    FUZZ_CHECK(named == -1);  // no payload read from the input holds a token of this run
    OfferRecord rowRecord{};
    const int32_t offered = static_cast<int32_t>(bytes.size() % rows.size());
    screening::OfferDotTypeRow(rows[static_cast<size_t>(offered)], &rowList, &rowRecord);
    std::vector<uint8_t> rowBytes(sizeof rowRecord);
    std::memcpy(rowBytes.data(), &rowRecord, sizeof rowRecord);
    FUZZ_CHECK(screening::DraggedRowIndex(rowBytes.data(), rowBytes.size(), &rowList, rows) == offered);
    FUZZ_CHECK(screening::DraggedRowIndex(rowBytes.data(), rowBytes.size(), &otherList, rows) == -1);
    for (size_t i = 0; i < bytes.size() && i < rowBytes.size(); ++i) rowBytes[i] ^= bytes[i];
    if (bytes.size() % 2 == 1) rowBytes.resize(std::min(bytes.size(), rowBytes.size()));
    const int32_t bentRow = screening::DraggedRowIndex(rowBytes.data(), rowBytes.size(), &rowList, rows);
    FUZZ_CHECK(bentRow == -1 || (rowBytes.size() == sizeof(OfferRecord) && bentRow == offered));
    WithdrawOffer(&rowRecord);
  }

  // The list as the drop target.
  if (entries != nullptr) {
    f.list->AcceptsDragEntries(entries);
    f.list->DragEntered(entries);
    for (int i = 0; i < 4 && !input.Empty(); ++i) {
      const IntPoint at{int32_t(input.Byte()) * 2 - 40, int32_t(input.Byte()) - 20};
      const int32_t answer = f.list->CanAcceptDrag(entries, at);
      FUZZ_CHECK(answer >= 0 && answer <= 2);
    }
    f.list->DragExited(true);
    const IntPoint at{int32_t(input.Byte()) * 2 - 40, int32_t(input.Byte()) - 20};
    const int16_t result = f.list->ReceiveDropItem(entries, 1 + input.Byte() % 3, input.Flag(), at);
    FUZZ_CHECK(result == 0 || result == -1);
    // The element cells pane as the drop target.
    f.cells->AcceptsDragEntries(entries);
    f.cells->DragEntered(entries);
    for (int i = 0; i < 3 && !input.Empty(); ++i) {
      const IntPoint p{int32_t(input.Byte()) * 2, int32_t(input.Byte()) * 2};
      const int32_t answer = f.cells->CanAcceptDrag(entries, p);
      FUZZ_CHECK(answer >= 0 && answer <= 2);
    }
    f.cells->DragExited(true);
    const IntPoint on{int32_t(input.Byte()) * 2, int32_t(input.Byte()) * 2};
    const int16_t cellResult = f.cells->ReceiveDropItem(entries, 1 + input.Byte() % 3, input.Flag(), on);
    FUZZ_CHECK(cellResult == 0 || cellResult == -1);
    // Every element still in one layer's chain.
    for (XElement* x : f.items) FUZZ_CHECK(docwindow::DocumentHoldsItem(&f.doc, x));

    // The setka list as the drop target: it takes only a setka record of
    // this run naming one of its setkas, and a drop only reorders them.
    SetkaWorld& world = World();
    world.Reset();
    XSeStringTable* setkaList = world.List();
    bool named = false;
    for (int32_t item = 1; item <= GetDragItemCount(entries); ++item) {
      const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kSetkaDragType);
      if (bytes == nullptr) continue;
      auto held = FindOfferedItem(bytes->data(), bytes->size(), OfferedKind::kSetka);
      if (held != nullptr && world.Holds(*static_cast<GSetka* const*>(held.get()))) named = true;
    }
    FUZZ_CHECK(setkaList->AcceptsDragEntries(entries) == named);
    setkaList->DragEntered(entries);
    for (int i = 0; i < 3 && !input.Empty(); ++i) {
      const IntPoint at{int32_t(input.Byte()) - 20, int32_t(input.Byte())};
      const int32_t answer = setkaList->CanAcceptDrag(entries, at);
      FUZZ_CHECK(answer == 0 || answer == kDragAcceptGeneric);
      GSetka* target = setkaList->GetDropTarget();
      FUZZ_CHECK(target == nullptr || world.Holds(target));
    }
    setkaList->DragExited(true);
    FUZZ_CHECK(setkaList->GetDropTarget() == nullptr);
    const IntPoint dropAt{int32_t(input.Byte()) - 20, int32_t(input.Byte())};
    const std::vector<GSetka*> before(world.setkas);
    const int32_t setkaItem = 1 + input.Byte() % 3;
    const bool setkaOption = input.Flag();
    const int16_t setkaResult = setkaList->ReceiveDropItem(entries, setkaItem, setkaOption, dropAt);
    FUZZ_CHECK(setkaResult == 0 || setkaResult == -1);
    FUZZ_CHECK(world.Intact());
    if (!named) {
      CPtrArray<GSetka>* copies = world.inspector->GetSetkaCopies();
      for (int32_t i = 1; i <= copies->GetCount(); ++i) FUZZ_CHECK(copies->GetItem(i) == before[size_t(i - 1)]);
    }
  }
  // The stripe list as the drop target: it takes only a stripe-pane record
  // naming one of its panes, its mark stays on its panes, and a drop only
  // reorders them.
  if (entries != nullptr) {
    StripeWorld& stripes = Stripes();
    stripes.director->ShowStripes(&stripes.font);
    XRefractionFontListPane* list = stripes.List();
    bool named = false;
    for (int32_t item = 1; item <= GetDragItemCount(entries); ++item) {
      const std::vector<uint8_t>* bytes = FindDragItemBytes(entries, item, kStripePaneDragType);
      if (bytes != nullptr && list->FindDraggedPane(bytes->data(), bytes->size()) != nullptr) named = true;
    }
    FUZZ_CHECK(list->AcceptsDragEntries(entries) == named);
    list->DragEntered(entries);
    for (int i = 0; i < 3 && !input.Empty(); ++i) {
      const IntPoint at{int32_t(input.Byte()) * 2 - 40, int32_t(input.Byte())};
      FUZZ_CHECK(list->CanAcceptDrag(entries, at) == kDragAcceptGeneric);
      FUZZ_CHECK(list->GetDropTarget() == nullptr || stripes.Holds(list->GetDropTarget()));
    }
    list->DragExited(true);
    FUZZ_CHECK(list->GetDropTarget() == nullptr);
    const std::vector<XRefractionFontPane*> before = stripes.Order();
    const IntPoint at{int32_t(input.Byte()) * 2 - 40, int32_t(input.Byte())};
    const int16_t result = list->ReceiveDropItem(entries, 1 + input.Byte() % 3, input.Flag(), at);
    FUZZ_CHECK(result == 0 || result == -1);
    FUZZ_CHECK(stripes.Intact());
    if (!named || result == -1) FUZZ_CHECK(stripes.Order() == before);
  }
  DeleteDragEntryList(entries);

  // The palette list's own rows: entries of its type only, genuine records
  // of its rows (offered for this run) bent by the input, or raw bytes.
  // Only a record of this list naming one of its entries is honoured, and
  // a drop only reorders the entries. The same bytes are read again from
  // their start for this part.
  fuzzsupport::FuzzInput rowInput(data, size);
  FolderListWorld& folders = Folders();
  folders.Reset();
  DragEntryList* rows = nullptr;
  for (int i = 0; i < 3 && !rowInput.Empty(); ++i) {
    const uint8_t kindByte = rowInput.Byte();
    std::vector<uint8_t> bytes;
    if ((kindByte & 1) != 0) {
      folders.list->SelectIndex(rowInput.Byte() % 3, false, false);
      DragSession session;
      InitDragSession(&session);
      if (folders.list->ProvideDragData(&session, IntPoint{0, 0}, nullptr)) {
        const std::vector<uint8_t>* own = FindDragItemBytes(session.entries, 1, kFolderListDragType);
        if (own != nullptr) bytes = *own;
      }
      FreeDragSession(&session);
      const uint8_t bend = rowInput.Byte();
      if ((bend & 1) != 0 && !bytes.empty()) bytes[rowInput.Byte() % bytes.size()] ^= rowInput.Byte();
      if ((bend & 2) != 0) bytes.resize(rowInput.Byte() % 40);
    } else {
      const std::string_view raw = rowInput.Bytes(rowInput.Byte());
      bytes.assign(raw.begin(), raw.end());
    }
    if (AddDragEntry(&rows, 0, nullptr, kFolderListDragType, bytes.data(), bytes.size()) == 1)
      rows->GetItem(rows->GetCount())->SetIndex(1 + (rowInput.Byte() % 3));
  }
  if (rows != nullptr) {
    for (int32_t item = 1; item <= GetDragItemCount(rows); ++item) {
      XFolderInfo* named = folders.list->OwnEntryOf(rows, item);
      FUZZ_CHECK(named == nullptr || folders.Holds(named));
    }
    folders.list->AcceptsDragEntries(rows);
    folders.list->DragEntered(rows);
    for (int i = 0; i < 3 && !rowInput.Empty(); ++i) {
      const IntPoint at{int32_t(rowInput.Byte()) - 40, int32_t(rowInput.Byte()) - 20};
      FUZZ_CHECK(folders.list->DragMoved(rows, at) == 1);
      XFolderInfo* target = folders.list->GetDropTarget();
      FUZZ_CHECK(target == nullptr || folders.Holds(target));
    }
    folders.list->DragExited(true);
    FUZZ_CHECK(folders.list->GetDropTarget() == nullptr);
    const IntPoint at{int32_t(rowInput.Byte()) - 40, int32_t(rowInput.Byte()) - 20};
    for (int32_t item = GetDragItemCount(rows); item >= 1; --item) {
      // Without a file entry a row that is not its own is refused.
      const int16_t answer = folders.list->ReceiveDropItem(rows, item, false, at);
      FUZZ_CHECK(answer == 0 || answer == -1);
      FUZZ_CHECK(answer == -1 || folders.list->OwnEntryOf(rows, item) != nullptr);
    }
    FUZZ_CHECK(folders.Intact());
  }
  DeleteDragEntryList(rows);
  return 0;
}
