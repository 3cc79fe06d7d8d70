#include "docfile/DocumentOpen.h"

#include <memory>

#include "colour/Paint.h"
#include "docfile/ColorRecords.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "document/Doc.h"
#include "document/DocInfoRecord.h"
#include "document/DocSetup.h"
#include "document/GodFather.h"
#include "foundation/AppServices.h"
#include "foundation/DataFile.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/PtrArray.h"
#include "foundation/ResStrings.h"
#include "foundation/StringHandler.h"

namespace {

struct NameListDeleter {
  void operator()(CPtrArray<xCFStringHandler>* list) const {
    if (list == nullptr) return;
    list->DeleteAll();
    delete list;
  }
};

// With an error the alert's value is its number; otherwise the file's name,
// when there is a file.
void Alert(int32_t alert, ErrorCode error = 0, const CFileSystemObject* file = nullptr) {
  if (error != 0) {
    xCFStringHandler number;
    number.AppendCString(std::to_string(error).c_str());
    RunApplicationAlert(alert, &number, nullptr, nullptr, false, nullptr);
    return;
  }
  xCFStringHandler name;
  if (file != nullptr) file->GetNameForDisplay(&name);
  RunApplicationAlert(alert, file != nullptr ? &name : nullptr, nullptr, nullptr, false, nullptr);
}

// Mode 1: the view state of a new document, the file's zoom, details,
// side-pane alignment and direction, grid, snap and ruler switches kept.
void ResetViewState(DocInfoRecord* r) {
  DocInfoRecord fresh;
  InitDocInfoRecord(&fresh);
  fresh.PageZoom = r->PageZoom;
  fresh.LocalDetails = r->LocalDetails;
  fresh.GlobalDetails = r->GlobalDetails;
  fresh.SPaneAlignment = r->SPaneAlignment;
  fresh.SPaneDirection = r->SPaneDirection;
  fresh.GridVisible = r->GridVisible;
  fresh.SnapToGrid = r->SnapToGrid;
  fresh.RulersVisible = r->RulersVisible;
  fresh.TopRuler = r->TopRuler;
  fresh.BottomRuler = r->BottomRuler;
  fresh.LeftRuler = r->LeftRuler;
  fresh.RightRuler = r->RightRuler;
  fresh.LayersShown = 1;
  fresh.SwatchListIsCollapsed = 0;
  fresh.SwatchLastListHeight = 0;
  fresh.ThumbnailType = 0;
  fresh.DocIconShown = 0;
  fresh.DocSetupShown = 0;
  fresh.SelectedLayer = 0;
  fresh.ShowPreview = 0;
  fresh.ShowAntialias = 1;
  fresh.ShowOverprint = 0;
  fresh.NodesVisible = 0;
  *r = fresh;
}

void DeleteLayers(XDoc* document) {
  document->itsCurrentLayer = nullptr;
  if (document->itsLayers == nullptr) return;
  while (document->itsLayers->GetCount() > 0) {
    XGodFather* layer = document->itsLayers->GetItem(document->itsLayers->GetCount());
    document->itsLayers->Remove(layer);
    delete layer;
  }
}

void ReplaceColors(XDoc* document, const CPtrArray<xGradient_or_xColor>* colors) {
  if (document->itsSwatches == nullptr) document->itsSwatches = new CPtrArray<xGradient_or_xColor>();
  document->itsSwatches->DeleteAll();
  if (colors != nullptr) CopyPaintList(document->itsSwatches, colors);
}

// The text's colours and layers into the document. Throws for a damaged
// layer, the layers read before it staying in the document.
NativeBodyResult ReadContent(XDoc* document, XFileReader* reader, const CPtrArray<xGradient_or_xColor>* colors) {
  if (colors != nullptr) {
    ReplaceColors(document, colors);
  } else {
    ReplaceColors(document, nullptr);
    reader->StartRead(0, 0, -1);
    ReadColorList(reader, document->itsSwatches, true);
  }
  reader->StartRead(0, 0, -1);
  return ReadDocumentBody(document, reader);
}

// The current layer from the record (the first one when it names none).
void SelectRecordedLayer(XDoc* document) {
  const int32_t count = document->itsLayers->GetCount();
  if (count <= 0) return;
  const int32_t selected = document->itsDocInfo.SelectedLayer;
  document->SetCurrentLayer(document->itsLayers->GetItem(selected >= 1 && selected <= count ? selected : 1));
}

// What reading a text gave.
enum class TextRead { kWhole, kPart, kFailed };

// Reads the text into the document; the alert of a failure. A text whose
// end is missing (no trailer, or fewer layers than its info block
// announced) gives the layers read before the damage as a part, when there
// are any; a text that ends whole but throws is damaged and gives nothing.
TextRead ReadInto(XDoc* document, XFileReader* reader, const CPtrArray<xGradient_or_xColor>* colors,
                  bool alerts, int32_t* failure) {
  *failure = -1;
  NativeBodyResult result;
  bool threw = false;
  try {
    result = ReadContent(document, reader, colors);
  } catch (...) {
    threw = true;
  }
  bool ended = false;
  try {
    ended = EndsWithNativeFileTrailer(reader) &&
            (threw || result.layersRead + result.layersRejected >= result.layersAnnounced);
  } catch (...) {
  }
  if (threw && (ended || document->itsLayers->GetCount() == 0)) {
    DeleteLayers(document);
    if (alerts) Alert(kAlertDocumentDamaged);
    return TextRead::kFailed;
  }
  // A text whose every layer was refused (kinds not made yet) is not
  // opened: saving the empty rest would shrink the file.
  if (result.layersRejected > 0 && document->itsLayers->GetCount() == 0) {
    if (alerts) Alert(kAlertNotNativeDocument);
    return TextRead::kFailed;
  }
  if (!ended && document->itsLayers->GetCount() == 0 && result.layersAnnounced > 0) {
    // Cut before its first layer: nothing of the drawing could be read.
    if (alerts) Alert(kAlertDocumentDamaged);
    return TextRead::kFailed;
  }
  SelectRecordedLayer(document);
  *failure = 0;
  return ended ? TextRead::kWhole : TextRead::kPart;
}

class AttachedReader {
 public:
  AttachedReader() = default;
  ~AttachedReader() {
    itsReader.AttachHandle(nullptr);
    if (itsFile != nullptr) itsFile->Close();
  }
  AttachedReader(const AttachedReader&) = delete;
  AttachedReader& operator=(const AttachedReader&) = delete;
  XFileReader* Reader() { return &itsReader; }
  void ToMemory(SizedBlock* block) {
    itsReader.AttachHandle(block, 4096);
    itsReader.StartRead(0, 0, -1);
  }
  void ToFile(CDataFile* file) {
    itsFile = file;
    itsReader.AttachFile(file);
    itsReader.StartRead(0, 0, -1);
  }

 private:
  XFileReader itsReader;
  CDataFile* itsFile = nullptr;
};

}  // namespace

int32_t ProbeNativeDocument(CDataFile* file, ErrorCode* openError) {
  if (openError != nullptr) *openError = 0;
  if (file == nullptr) return -1;
  std::unique_ptr<CPtrArray<xCFStringHandler>, NameListDeleter> names(
      GetResStringList(kProductNamesList, true, false, 0));
  XFileReader reader;
  if (!CheckNativeFileHeader(&reader, file, openError, names.get())) return -1;
  if (!CheckNativeFileVersion(&reader, file)) return -2;
  return 0;
}

namespace {

// The partly read alert, naming the file when there is one.
void AlertPartlyRead(const CFileSystemObject* file) {
  xCFStringHandler name;
  if (file != nullptr) file->GetNameForDisplay(&name);
  RunApplicationAlert(kAlertDocumentPartlyRead, &name, nullptr, nullptr, false, nullptr);
}

// wholeOnly: a text whose end is missing is refused as damaged (reverting)
// rather than opened as an untitled part.
int32_t OpenDocument(XDoc* document, const CFileSystemObject* file, SizedBlock memory, int32_t mode,
                     const XDocSetup* setup, const CPtrArray<xGradient_or_xColor>* colors,
                     const DocInfoRecord* info, bool wholeOnly) {
  if (file == nullptr && memory == nullptr) {
    Alert(kAlertNotNativeDocument);
    return -1;
  }
  std::unique_ptr<CDataFile> data;
  if (file != nullptr) {
    data = std::make_unique<CDataFile>(file);
    ErrorCode openError = 0;
    const int32_t probe = ProbeNativeDocument(data.get(), &openError);
    if (probe == -1) {
      if (openError != 0)
        Alert(kAlertCannotOpenFile, openError);
      else
        Alert(kAlertNotNativeDocument, 0, file);
      return -1;
    }
    if (probe == -2) {
      Alert(kAlertWrongVersion, 0, file);
      return -2;
    }
    // The set-up and the record of the file, unless both were given.
    if (setup == nullptr || info == nullptr) {
      const ErrorCode error = ReadDocumentHeader(data.get(), document->itsDocSetup, &document->itsDocInfo, nullptr, nullptr);
      if (error != 0) {
        Alert(kAlertCannotOpenFile, error);
        return -1;
      }
    }
  } else if (setup == nullptr || info == nullptr) {
    // A text in memory: its info block gives the set-up and the record.
    XFileReader reader;
    SizedBlock block = memory;
    reader.AttachHandle(&block, 4096);
    reader.StartRead(0, 0, -1);
    InitDocInfoRecord(&document->itsDocInfo);
    ReadInfoBlock(&reader, nullptr, nullptr, nullptr, nullptr, nullptr, document->itsDocSetup, &document->itsDocInfo,
                  nullptr, nullptr);
    reader.AttachHandle(nullptr);
  }
  if (setup != nullptr && document->itsDocSetup != nullptr) document->itsDocSetup->CopyFrom(setup);
  if (info != nullptr) document->itsDocInfo = *info;
  if (mode == kOpenAsUntitled) ResetViewState(&document->itsDocInfo);

  AttachedReader attached;
  SizedBlock block = memory;
  if (data != nullptr) {
    // The file was readable a moment ago; one that cannot be opened now is
    // reported, never read as an empty document that a save would write over
    // the file.
    const ErrorCode error = data->Open(1);
    if (error != 0) {
      Alert(kAlertCannotOpenFile, error);
      return -1;
    }
    attached.ToFile(data.get());
  } else {
    attached.ToMemory(&block);
  }
  int32_t failure = 0;
  const TextRead read = ReadInto(document, attached.Reader(), colors, true, &failure);
  if (read == TextRead::kFailed) return failure;
  if (read == TextRead::kPart) {
    if (wholeOnly) {
      DeleteLayers(document);
      Alert(kAlertDocumentDamaged);
      return -1;
    }
    // Only what came before the damage was read: it opens as a new untitled
    // document, so that no save writes the part over the file.
    AlertPartlyRead(file);
    document->SetDirty(false, false);
    document->MarkAllLayersForRecalc();
    return 0;
  }

  if (mode == kOpenAsItself && file != nullptr) {
    document->AdoptSavedFile(file, 0);
  } else {
    document->SetDirty(false, false);
  }
  document->MarkAllLayersForRecalc();
  return 0;
}

}  // namespace

int32_t OpenDocumentFromFile(XDoc* document, const CFileSystemObject* file, SizedBlock memory, int32_t mode,
                             const XDocSetup* setup, const CPtrArray<xGradient_or_xColor>* colors,
                             const DocInfoRecord* info) {
  return OpenDocumentFromFile(document, file, memory, mode, setup, colors, info, false);
}

int32_t OpenDocumentFromFile(XDoc* document, const CFileSystemObject* file, SizedBlock memory, int32_t mode,
                             const XDocSetup* setup, const CPtrArray<xGradient_or_xColor>* colors,
                             const DocInfoRecord* info, bool wholeOnly) {
  if (document == nullptr) return -1;
  try {
    return OpenDocument(document, file, memory, mode, setup, colors, info, wholeOnly);
  } catch (...) {
    // A damaged header or info block: nothing opened.
    DeleteLayers(document);
    Alert(kAlertDocumentDamaged);
    return -1;
  }
}

int32_t RevertDocument(XDoc* document) {
  if (document == nullptr) return -1;
  const CFileSystemObject* file = document->GetFile();
  if (file == nullptr) return -1;
  // First the whole file into a scratch document: a file that is gone,
  // unreadable or damaged leaves this one as it was.
  {
    XDoc scratch;
    // A file whose end is missing is damaged here: the document stays.
    const int32_t probe =
        OpenDocumentFromFile(&scratch, file, nullptr, kOpenAsItself, nullptr, nullptr, nullptr, true);
    if (probe != 0) return probe;
  }
  document->SelectNone(nullptr);
  const int32_t state = document->BeginChange();
  document->ClearUndoStack();
  document->ClearRedoStack();
  DeleteLayers(document);
  const int32_t twoWindows = document->itsDocInfo.TwoWindowsOn;
  const CFileSystemObject copy(*file);
  const int32_t result =
      OpenDocumentFromFile(document, &copy, nullptr, kOpenAsItself, nullptr, nullptr, nullptr, true);
  document->itsDocInfo.TwoWindowsOn = twoWindows;
  document->RefreshElementLayer(nullptr);
  document->RefreshLayersList(nullptr);
  document->EndChange(4, state);
  document->SetDirty(false, true);
  return result;
}

XDoc* DuplicateDocument(XDoc* document) {
  if (document == nullptr) return nullptr;
  SizedBlock block = nullptr;
  {
    XFileReader writer;
    writer.AttachHandle(&block, kDocumentTextGrowthStep);
    try {
      WriteDocumentText(&writer, document, nullptr, 0, 0);
    } catch (...) {
      writer.AttachHandle(nullptr);
      DisposeBlock(block);
      return nullptr;
    }
    writer.AttachHandle(nullptr);
  }
  auto copy = std::make_unique<XDoc>();
  const int32_t result = OpenDocumentFromFile(copy.get(), nullptr, block, kOpenAsUntitled, document->itsDocSetup,
                                              document->itsSwatches, &document->itsDocInfo);
  DisposeBlock(block);
  if (result != 0) return nullptr;
  return copy.release();
}
