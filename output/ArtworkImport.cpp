/*
 * Turns Illustrator artwork, native documents and images into elements of the current document,
 * from a file or from the clipboard. PlaceFileInto sorts a file by its content and hands it to one
 * of three placing functions, while the clipboard takes the same route as an artwork file from the
 * import result onward. Artwork passes through AIImportResult into InsertImportedPaths, which
 * builds the groups and paths, centres them and records undo. The callers open the document change
 * before inserting and must end it on success and failure alike. InstallArtworkImport registers
 * the entry points with the document services.
 */
#include "output/ArtworkImport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/Gradient.h"
#include "colour/Paint.h"
#include "colour/PaintStyle.h"
#include "docfile/ColorRecords.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentOpen.h"
#include "document/Clipboard.h"
#include "document/DocColours.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "document/UndoObject.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/ListRowsStamp.h"
#include "foundation/AppServices.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "images/PlacedImage.h"
#include "output/AIClipboard.h"
#include "output/AIReader.h"

namespace {

// An open group of the import with the members put into it so far.
struct OpenGroup {
  // Both member pointers are null while the group is empty and equal while it holds one member;
  // the closing code relies on this to find the clipping mask and the style to copy.
  XElement* group = nullptr;
  XElement* first = nullptr;
  XElement* last = nullptr;
};

void PutIntoGroup(XElement* element, OpenGroup* open) {
  element->MoveInDrawingOrder(open->group, open->group, 0, 0);
  if (open->first == nullptr) open->first = element;
  open->last = element;
}

// A closing group takes the pen and paint of its last member.
void TakeLastMembersStyle(const OpenGroup& open) {
  // An empty group, or a last member without a style, leaves the group's own style as it was.
  if (open.last == nullptr || open.last->itsPaintStyle == nullptr) return;
  if (open.group->itsPaintStyle == nullptr) open.group->itsPaintStyle = new xPaintStyleObject();
  open.group->itsPaintStyle->CopyFrom(open.last->itsPaintStyle);
}

void MoveGradientCentre(xGradient_or_xColor* paint, double dx, double dy) {
  // Only gradients carry a page centre, so a missing paint or a plain colour is left alone.
  if (paint == nullptr || paint->itsGradient == nullptr) return;
  paint->itsGradient->itsPageCenterX += dx;
  paint->itsGradient->itsPageCenterY += dy;
}

XGroupObject* NewGroup(XGodFather* layer, ElementTypeCode kind) {
  auto* group = new XGroupObject();
  group->AttachToAncestor(layer, nullptr);
  if (kind != kKindGroup) group->SetKindCode(kind);
  return group;
}

// Looks only at the first bytes: the DOS EPS signature or "%!PS". This is looser than the reader,
// which wants "%!PS-Adobe", so a file can pass here, yield no layers and end in the alert of
// PlaceArtwork.
bool IsArtworkFile(const CFileSystemObject* file) {
  CDataFile data(file);
  if (data.Open(1) != 0) return false;
  unsigned char head[10] = {};
  int64_t got = 0;
  try {
    got = data.Read(head, sizeof head);
  } catch (...) {
    // A failed read counts as zero bytes, so the file is still closed below and the answer is
    // false.
    got = 0;
  }
  data.Close();
  if (got >= 4 && head[0] == 0xC5 && head[1] == 0xD0 && head[2] == 0xD3 && head[3] == 0xC6) return true;
  return got >= 4 && std::memcmp(head, "%!PS", 4) == 0;
}

// Ends the change whose BeginChange gave the state, so call it once per change and not together
// with another EndChange.
void RefreshAfterImport(XDoc* document, int32_t state) {
  document->MarkAllLayersForRecalc();
  document->RefreshElementLayer(nullptr);
  document->RefreshLayersList(nullptr);
  document->EndChange(2, state);
}

void AlertCannotPlace() { RunApplicationAlert(kAlertCannotPlace, nullptr, nullptr, nullptr, false, nullptr); }

// The alert of a file that cannot be placed, named by the file (the value
// its texts take).
void AlertAboutFile(int32_t alert, const CFileSystemObject* file) {
  xCFStringHandler name;
  if (file != nullptr) file->GetNameForDisplay(&name);
  RunApplicationAlert(alert, file != nullptr ? &name : nullptr, nullptr, nullptr, false, nullptr);
}

int32_t PlaceArtwork(XDoc* document, CFileSystemObject* file) {
  AIImportResult result;
  ImportAIFromFile(file, &result);
  document->SelectNone(nullptr);
  const int32_t state = document->BeginChange();
  // Zero means there was nothing to insert. Layers that hold only group brackets answer 1, so they
  // end without an alert although no element was made.
  if (InsertImportedPaths(document, &result) != 0) {
    RefreshAfterImport(document, state);
    return 0;
  }
  document->EndChange(1, state);
  AlertAboutFile(kAlertCannotPlace, file);
  return -1;
}

// A placed document of one layer: its elements join the layer that was
// current, in their order after its own, and the read layer goes away.
void JoinPlacedLayer(XDoc* document, XGodFather* placed, XGodFather* target) {
  // New indexes continue after the target's own elements: with 3 of its own, the first one moved
  // gets 4 and the next 5. The loop takes item 1 until the list is empty, so it depends on
  // SetAncestor removing the element from the placed layer's list.
  const int32_t own = target->itsDependants != nullptr ? target->itsDependants->GetCount() : 0;
  for (int32_t i = 1; placed->itsDependants != nullptr && placed->itsDependants->GetCount() > 0; ++i) {
    XElement* element = placed->itsDependants->GetItem(1);
    element->SetAncestor(target);
    element->SetIndexInAncestor(own + i);
  }
  // The drawing chain is cut from the read layer before it is handed to the target, so the layer
  // no longer refers to those elements when it is deleted.
  XElement* first = placed->itsNextDrawn;
  placed->itsNextDrawn = nullptr;
  NoteListRowsChanged();
  if (first != nullptr) target->AppendAsLast(first);
  // The layer leaves the document's list and stops being the current one before it is deleted, so
  // neither keeps a dangling pointer.
  document->itsLayers->Remove(placed);
  document->SetCurrentLayer(target);
  delete placed;
}

int32_t PlaceNativeDocument(XDoc* document, CFileSystemObject* file, int32_t placeKind) {
  if (placeKind == kPlaceKindNoDocuments) {
    AlertAboutFile(kAlertCannotPlace, file);
    return -1;
  }
  CDataFile data(file);
  ErrorCode openError = 0;
  const int32_t probe = ProbeNativeDocument(&data, &openError);
  if (probe != 0) {
    // An open error gets a general alert without the file name. Otherwise the probe's answer
    // selects the alert: -2 gives 707, any other failure 706, both with the name.
    if (openError != 0)
      RunApplicationAlert(1001, nullptr, nullptr, nullptr, false, nullptr);
    else
      AlertAboutFile(probe == -2 ? 707 : 706, file);
    return -1;
  }
  document->SelectNone(nullptr);
  const int32_t state = document->BeginChange();
  // Remembered before reading, because reading the body can make another layer current; the join
  // below needs the earlier one.
  XGodFather* target = document->itsCurrentLayer;
  int32_t answer = -1;
  try {
    if (data.Open(1) == 0) {
      XFileReader reader;
      reader.AttachFile(&data);
      reader.StartRead(0, 0, -1);
      if (document->itsSwatches == nullptr) document->itsSwatches = new CPtrArray<xGradient_or_xColor>();
      ReadColorList(&reader, document->itsSwatches, true);
      // The colour list and the body are read in two passes, so reading is restarted with the same
      // arguments instead of going on from where the colours ended.
      reader.StartRead(0, 0, -1);
      const NativeBodyResult body = ReadDocumentBody(document, &reader);
      // Only a document of exactly one layer is merged into the earlier current layer; with two or
      // more, the read layers stay separate.
      if (body.layersRead == 1 && target != nullptr && document->itsCurrentLayer != target)
        JoinPlacedLayer(document, document->itsCurrentLayer, target);
      answer = 0;
    }
  } catch (...) {
    // The exception stops here so that the file is closed and the change ended below; whatever was
    // read before it stays in the document.
    answer = -1;
  }
  data.Close();
  RefreshAfterImport(document, state);
  return answer;
}

int32_t PlaceImage(XDoc* document, CFileSystemObject* file, uint32_t kind, int32_t placeKind) {
  if (placeKind == kPlaceKindReplaceImage) {
    XElement* selected = document->itsSelection != nullptr ? document->itsSelection->GetItem(1) : nullptr;
    auto* image = dynamic_cast<XImage*>(selected);
    // Checked before BeginChange, so a wrong selection returns with no change left open.
    if (image == nullptr || !selected->IsPlacedImage()) return -1;
    const int32_t state = document->BeginChange();
    // Undo is recorded before the new file reference is set, while the image still has its old
    // parameters. A newly placed image is recorded after it has been set up, as a creation.
    document->RecordUndoForElement(nullptr, kUndoParametersWithLinks, kUndoStepNames, kStepReplacedImage, image, 0, 0, 0,
                                   0);
    image->SetFileReference(file, true);
    document->MarkChangedAndInspect(image);
    document->RefreshElementLayer(image);
    document->RefreshLayersList(nullptr);
    document->EndChange(1, state);
    return 0;
  }
  XGodFather* layer = document->itsCurrentLayer;
  if (layer == nullptr) return -1;
  (void)kind;
  const int32_t state = document->BeginChange();
  auto* image = new XImage();
  image->AttachToAncestor(layer, nullptr);
  image->SetFileReference(file, true);
  document->RecordUndoForElement(nullptr, kUndoElementCreated, kUndoStepNames, kStepPlacedImage, image, 0, 0, 0, 0);
  document->MarkChangedAndSelect(image);
  document->RefreshElementLayer(image);
  document->RefreshLayersList(nullptr);
  document->EndChange(1, state);
  return 0;
}

SizedBlock WriteClipboardService(XElement* element) { return WriteIllustratorClipboardText(element); }

}  // namespace

// Answers 0 when there is no document, result, layer or current layer to work with, else 1. It
// neither begins nor ends the change; the caller does both and shows the alert on 0.
int32_t InsertImportedPaths(XDoc* document, AIImportResult* result) {
  if (document == nullptr || result == nullptr || result->layers.empty()) return 0;
  XGodFather* layer = document->itsCurrentLayer;
  if (layer == nullptr) return 0;

  // Counting pass: paths, and the deepest nesting for the stack of groups.
  int64_t paths = 0;
  // For "u", "q", "Q", "*u" the depth runs 1, 2, 1, 2, so the deepest is 2. An end without a begin
  // stays at 0, matching the building pass, which ignores it.
  int32_t depth = 0, deepest = 0;
  for (const AIImportLayer& l : result->layers) {
    depth = 0;
    for (const AIImportItem& item : l.items) {
      switch (item.kind) {
        case kAIItemGroupBegin:
        case kAIItemCompoundBegin:
        case kAIItemClipBegin: deepest = std::max(deepest, ++depth); break;
        case kAIItemGroupEnd:
        case kAIItemCompoundEnd:
        case kAIItemClipEnd: depth = std::max(0, depth - 1); break;
        case kAIItemPath:
        case kAIItemClosedPath: ++paths; break;
        default: break;
      }
    }
  }
  if (paths == 0) return 1;

  std::vector<XElement*> created;
  std::vector<XBase*> bases;
  std::vector<OpenGroup> open;
  // One more than the deepest nesting, for the group made around each layer. The stack therefore
  // never reallocates while groups are opened.
  open.reserve(static_cast<size_t>(deepest) + 1);
  double left = 0, right = 0, bottom = 0, top = 0;
  bool anyBounds = false;
  std::vector<BaseOutlinePoint> outline;

  for (const AIImportLayer& l : result->layers) {
    open.clear();
    XGroupObject* outer = NewGroup(layer, kKindGroup);
    outer->MoveInDrawingOrder(nullptr, nullptr, 0, 0);
    created.push_back(outer);
    open.push_back(OpenGroup{outer, nullptr, nullptr});
    for (const AIImportItem& item : l.items) {
      switch (item.kind) {
        case kAIItemGroupBegin:
        case kAIItemCompoundBegin:
        case kAIItemClipBegin: {
          XGroupObject* group = NewGroup(layer, item.kind == kAIItemCompoundBegin ? kKindCompoundPath : kKindGroup);
          // The new group joins the enclosing one before it is pushed; afterwards open.back()
          // would be the group itself.
          PutIntoGroup(group, &open.back());
          created.push_back(group);
          open.push_back(OpenGroup{group, nullptr, nullptr});
          break;
        }
        case kAIItemGroupEnd:
        case kAIItemCompoundEnd:
        case kAIItemClipEnd: {
          if (open.size() <= 1) break;  // only the layer's own group is open
          // Copied, because pop_back destroys the entry while its members are still needed.
          const OpenGroup closing = open.back();
          open.pop_back();
          TakeLastMembersStyle(closing);
          // The first member of the group becomes its mask, and a plain group serving as mask is
          // turned into a compound path first. The kind of the end item decides this, not the kind
          // that opened the group.
          if (item.kind == kAIItemClipEnd && closing.first != nullptr) {
            XElement* mask = closing.first;
            if (mask->IsContainer() && mask->TypeC != kKindCompoundPath) mask->SetKindCode(kKindCompoundPath);
            if (mask != closing.last) mask->MoveInDrawingOrder(closing.group, closing.group, 0, 0);
            mask->SetClippingMaskMode(1, closing.group);
          }
          break;
        }
        case kAIItemPath:
        case kAIItemClosedPath: {
          if (item.points.empty()) break;
          // The buffer is reused from path to path and sized exactly, so no points of a longer
          // earlier path remain. The record below only borrows it, along with the item's style.
          outline.resize(item.points.size());
          for (size_t i = 0; i < item.points.size(); ++i) {
            const AIPathPoint& p = item.points[i];
            outline[i] = BaseOutlinePoint{PathPoint{p.x, p.y}, PathPoint{p.inX, p.inY}, PathPoint{p.outX, p.outY},
                                          p.corner};
          }
          auto* base = new XBase();
          base->SetKindCode(kKindBasePath);
          BaseOutlineRecord record;
          record.points = outline.data();
          record.count = static_cast<int32_t>(outline.size());
          record.style = item.style.get();
          // A refused outline is dropped before the path is attached to the layer or listed
          // anywhere, so deleting it is enough.
          if (!base->SetBasePathFromOutline(&record)) {
            delete base;
            break;
          }
          base->AttachToAncestor(layer, nullptr);
          const double l0 = base->CenterX - base->Width / 2, r0 = base->CenterX + base->Width / 2;
          const double b0 = base->CenterY - base->Height / 2, t0 = base->CenterY + base->Height / 2;
          // The first path sets the bounds outright; merging it with the initial zeros would
          // wrongly pull the origin into them.
          if (!anyBounds) {
            left = l0, right = r0, bottom = b0, top = t0;
            anyBounds = true;
          } else {
            left = std::min(left, l0), right = std::max(right, r0);
            bottom = std::min(bottom, b0), top = std::max(top, t0);
          }
          PutIntoGroup(base, &open.back());
          created.push_back(base);
          bases.push_back(base);
          break;
        }
        default:
          break;
      }
    }
    TakeLastMembersStyle(open.back());
  }

  // Centring on the origin, gradients' page centres along.
  const double cx = anyBounds ? (left + right) / 2 : 0;
  const double cy = anyBounds ? (bottom + top) / 2 : 0;
  // With bounds from 100 to 300 the centre is 200, so a path centred at 120 moves to -80. Gradient
  // centres are page coordinates kept apart from the path and must move by the same amount to stay
  // in place on it.
  if (cx != 0 || cy != 0) {
    for (XBase* base : bases) {
      base->CenterX -= cx;
      base->CenterY -= cy;
      if (base->itsPaintStyle != nullptr) {
        MoveGradientCentre(base->itsPaintStyle->itsStrokePaint, -cx, -cy);
        MoveGradientCentre(base->itsPaintStyle->itsFillPaint, -cx, -cy);
      }
    }
  }

  // Recorded only now, when the elements have their final places. A group was listed before its
  // members, so it is also recorded before them.
  for (XElement* element : created)
    document->RecordUndoWithInts(element, kUndoLayerMember, kUndoStepNames, kStepImportedElement, element, 0, 0, 0,
                                 0);
  layer->UpdateTreeNumbering(0);
  document->RecordUndoForElement(nullptr, kUndoImport, kUndoStepNames, kStepImportedPaths, layer, 0, 0, 0, 0);
  return 1;
}

void PasteIllustratorClipboardInto(XDoc* document) {
  XClipboard* clipboard = GetApplicationClipboard();
  SizedBlock data = clipboard != nullptr ? clipboard->GetData(kFlavorIllustrator) : nullptr;
  // Without clipboard data the function returns before the selection is cleared, leaving the
  // document untouched.
  if (document == nullptr || data == nullptr) return;
  AIImportResult result;
  ImportAIFromMemory(data, &result);
  document->SelectNone(nullptr);
  const int32_t state = document->BeginChange();
  if (InsertImportedPaths(document, &result) != 0) {
    RefreshAfterImport(document, state);
    return;
  }
  AlertCannotPlace();
  document->EndChange(1, state);
}

int32_t PlaceFileInto(XDoc* document, CFileSystemObject* file, int32_t placeKind) {
  if (document == nullptr || file == nullptr || !file->Exists()) return -1;
  // A folder, a pipe or a device is never opened (a pipe would hold the
  // reading until another process writes to it): it cannot be placed.
  if (!IsRegularFile(file)) {
    AlertCannotPlace();
    return -1;
  }
  // Tested before the image classification, so a file with a PostScript or DOS EPS head becomes
  // editable paths whatever ClassifyImageFile would say.
  if (IsArtworkFile(file)) return PlaceArtwork(document, file);
  uint32_t kind = ClassifyImageFile(file);
  if (kind != kImageKindNative) {
    // A native document by its header, whatever its name.
    CDataFile data(file);
    ErrorCode openError = 0;
    // A successful probe overrides the classification, even one that named an image kind.
    if (ProbeNativeDocument(&data, &openError) == 0) kind = kImageKindNative;
  }
  switch (kind) {
    case kImageKindNative:
      return PlaceNativeDocument(document, file, placeKind);
    case kImageKindPicture:
    case kImageKindJPEG:
    case kImageKindPDF:
    case kImageKindPNG:
    case kImageKindTIFF:
      return PlaceImage(document, file, kind, placeKind);
    default:
      AlertAboutFile(kAlertCannotPlace, file);
      return -1;
  }
}

void InstallArtworkImport() {
  DocumentFileServices files;
  files.WriteIllustratorClipboard = WriteClipboardService;
  files.PasteIllustratorClipboard = PasteIllustratorClipboardInto;
  InstallDocumentFileServices(files);
  DocPanelServices panels;
  panels.PlaceFile = PlaceFileInto;
  InstallDocPanelServices(panels);
}
