/*
 * Turns a document into a file or into clipboard text. ExportDocumentToFile sends native types to
 * WriteNative and the others to WriteExport, which opens a temporary stream and hands it to the
 * PDF, raster or Illustrator writer. The vector writers collect the document's used colour lists,
 * build the whole text in memory through a PathOutputTarget, and copy it to the stream at the end.
 * Result codes travel back up to ExportDocumentToFile, which acts on them itself in the foreground
 * or passes them to EndExportJob. The writers share the hooks in gServices, each with a fallback
 * when it is null.
 */
#include "output/ExportDispatch.h"

#include <memory>

#include "docfile/DocumentFile.h"
#include "docfile/DocumentOpen.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "document/Doc.h"
#include "document/DocSetup.h"
#include "foundation/AppServices.h"
#include "foundation/Errors.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "output/AIClipboard.h"
#include "output/ArtworkImport.h"
#include "output/ExportServices.h"
#include "output/IllustratorWriter.h"
#include "output/LayerOutput.h"
#include "output/OutputPrimitives.h"
#include "output/PDFWriter.h"
#include "output/PathOutput.h"
#include "elements/Element.h"
#include "platform/ImageFiles.h"
#include "platform/OffscreenWorld.h"
#include "platform/ThumbnailImage.h"

namespace {

ExportDispatchServices gServices;

// The page of a file export: the document's page size; the screen members
// are never asked by the file modes.
class ExportPage : public OutputPane {
 public:
  // The size is copied once, so later changes of the setup do not reach a running export. A null
  // document or setup leaves 0 by 0, which happens for clipboard text of an element without an
  // XDoc.
  explicit ExportPage(const XDoc* document) {
    if (document != nullptr && document->itsDocSetup != nullptr) {
      itsWidth = document->itsDocSetup->itsWidth;
      itsHeight = document->itsDocSetup->itsHeight;
    }
  }
  void GetPageSize(double* width, double* height) const override {
    if (width != nullptr) *width = itsWidth;
    if (height != nullptr) *height = itsHeight;
  }
  void PathMoveTo(const PathPoint&) override {}
  void PathLineTo(const PathPoint&) override {}
  void PathCurveTo(const PathPoint&, const PathPoint&, const PathPoint&) override {}
  void CloseSubpath() override {}
  void ResetPath() override {}
  void SaveState() override {}
  void RestoreState() override {}
  void DrawContextPath(XElement*, int32_t, PathPaintKind, const xPaintStyleObject*) override {}
  int32_t GetDrawMode() const override { return 0; }
  int32_t GetPointMarkFlags() const override { return 0; }
  void GetDocumentArea(xBoundsRect*) const override {}
  double GetZoomPercent() const override { return 100; }
  double GetBackingScale() const override { return 1; }
  void DrawHandleMarker(const PathPoint&, int32_t) override {}

 private:
  double itsWidth = 0;
  double itsHeight = 0;
};

// A memory text of an export, freed with the scope.
class ExportText {
 public:
  // The stream gets the address of itsBlock, not its value: the block starts as null and is put
  // there by the stream as text is written.
  ExportText() { itsStream.AttachHandle(&itsBlock, kExportTextGrowthStep); }
  ~ExportText() {
    // Detached first, because itsStream is destroyed only after this body and must not still hold
    // a block that is already freed.
    itsStream.AttachHandle(nullptr);
    DisposeBlock(itsBlock);
  }
  ExportText(const ExportText&) = delete;
  ExportText& operator=(const ExportText&) = delete;
  XFileReader* Stream() { return &itsStream; }
  // The bytes written (the block cut at the write position).
  SizedBlock Finish() {
    // The block stays owned by this object. Callers must not dispose of it, and must finish
    // reading it before the ExportText leaves its scope.
    itsStream.Truncate();
    return itsBlock;
  }

 private:
  SizedBlock itsBlock = nullptr;
  XFileReader itsStream;
};

// The used colour lists of one export, deleted with the scope.
class UsedLists {
 public:
  // The document must not be null: the collecting tolerates null, but the destructor dereferences
  // the pointer. Both writers return before this point without a document.
  UsedLists(XDoc* document, bool gradientsAsSpots, bool forPDF) : itsDocument(document) {
    CollectUsedColorLists(document, gradientsAsSpots, forPDF);
  }
  ~UsedLists() { itsDocument->DeleteUsedColorLists(); }
  UsedLists(const UsedLists&) = delete;
  UsedLists& operator=(const UsedLists&) = delete;

 private:
  XDoc* itsDocument;
};

bool GradientsAsSpots() { return gServices.ReplaceGradientsWithSpots != nullptr && gServices.ReplaceGradientsWithSpots(); }

double ExportResolution() {
  // A missing hook counts as 0, so it takes the same fallback as a setting of 0 or -1: each gives
  // 72, while 300 stays 300.
  const double dpi = gServices.GetExportResolution != nullptr ? gServices.GetExportResolution() : 0;
  return dpi > 0 ? dpi : kDefaultExportResolution;
}

// Copies the block without taking it over. A null or empty block writes no bytes, but the stream
// is still cut at its position.
void WriteBlock(XFileReader* out, SizedBlock block) {
  const int64_t length = block != nullptr ? GetBlockSize(block) : 0;
  if (length > 0) out->WriteBytes(block, length);
  out->Truncate();
}

// The target keeps plain pointers to the stream and page, so both must outlive it. The used lists
// must be collected before this call, since the target is given the list pointers the document
// holds now.
std::unique_ptr<PathOutputTarget> MakeTarget(XDoc* document, PathOutputMode mode, XFileReader* stream,
                                             OutputPane* page, bool gradientsAsSpots) {
  auto target = std::make_unique<PathOutputTarget>(mode, stream, page);
  target->Settings().replaceGradientsWithSpots = gradientsAsSpots;
  UseDocumentExportLists(document, target.get());
  return target;
}

bool IsNativeType(int32_t type) { return type == kExportNativeOwnFile || type == kExportNativeChosen || type == kExportNativeInPlace; }

// The page thumbnail of a save: once the preview job has ended, the
// document's thumbnail made afresh (UpdatePreviewWindow, mode 1) and encoded
// as JPEG 2000. False without one (no canvas, nothing rendered).
bool MakeSaveThumbnail(XDoc* document, host::Image* image, SizedBlock* encoded) {
  // The thumbnail is optional: each false answer here lets the save go on without one. *encoded
  // may be set even when the answer is false (a block of size 0), so the caller disposes of it
  // either way.
  const DocumentFileServices& files = GetDocumentFileServices();
  if (files.UpdatePreviewWindow == nullptr) return false;
  while (document->IsPreviewJobBusy()) PumpEventsAndYield();
  files.UpdatePreviewWindow(document, 1);
  if (document->itsPreviewImage == nullptr) return false;
  *image = document->itsPreviewImage->CopyImage(nullptr);
  if (!*image) return false;
  *encoded = EncodeCGImageToData(*image, kImageFileTypeJPEG2000, 72);
  return *encoded != nullptr && GetBlockSize(*encoded) > 0;
}

// A native save: never through a deleted or emptied target.
int32_t WriteNative(XDoc* document, CFileSystemObject* file, int32_t type) {
  // For kExportNativeOwnFile the file argument is ignored and the document's own file is the
  // target.
  const CFileSystemObject* target = type == kExportNativeOwnFile ? document->GetFile() : file;
  if (target == nullptr) return kExportNoTarget;
  host::Image thumbnail;
  SizedBlock encoded = nullptr;
  const bool withThumbnail = MakeSaveThumbnail(document, &thumbnail, &encoded);
  int32_t written;
  try {
    // The thumbnail's block, length, kind and image go together: either all four are given or all
    // are null or 0, so a block of size 0 is never passed on.
    written = WriteDocumentFile(target, document, withThumbnail ? encoded : nullptr,
                                withThumbnail ? GetBlockSize(encoded) : 0, withThumbnail ? kThumbnailJPEG2000 : 0,
                                type != kExportNativeInPlace, withThumbnail ? &thumbnail : nullptr);
  } catch (...) {
    // The encoded block is still owned here after the call, so it is disposed of on the throwing
    // road as well as on the normal one.
    DisposeBlock(encoded);
    throw;
  }
  DisposeBlock(encoded);
  if (written == kDocumentWritten) return kExportWritten;
  return written == kDocumentNotWrittenTargetKept ? kExportTargetKept : kExportNoTarget;
}

// An export into an exclusive temporary beside the target, put in its place
// only when the writer succeeded.
int32_t WriteExport(XDoc* document, CFileSystemObject* file, int32_t type) {
  XFileReplacer replacer;
  replacer.SetTarget(file, nullptr);
  XFileReader out;
  // When no temporary can be opened, the answer depends on the disk: a file still present at the
  // target gives kExportTargetKept, otherwise kExportNoTarget.
  if (!replacer.BeginWrite(&out, true, true)) return file->Exists() ? kExportTargetKept : kExportNoTarget;
  int32_t result = kExportFailed;
  try {
    if (type == kExportPDF)
      result = WritePDFExport(document, &out);
    else if (type >= kExportTIFF && type <= kExportBMP)
      result = WriteImageExport(document, &out, type);
    else
      result = WriteIllustratorExport(document, &out);
  } catch (...) {
    // The exception stops here so that FinishWrite below still runs and is told that the writing
    // failed.
    result = kExportFailed;
  }
  // Only a finished text may replace the target. A failed replacement turns success into
  // kExportCannotReplace, while an earlier failure keeps its own code.
  const bool committed = replacer.FinishWrite(result == kExportWritten, true, nullptr);
  if (result == kExportWritten && !committed) result = kExportCannotReplace;
  return result;
}

int32_t ExportToFileService(XDoc* document, CFileSystemObject* file, int32_t type, int32_t flag) {
  return ExportDocumentToFile(document, file, type, flag);
}

void SaveCopyToService(XDoc* document, CFileSystemObject* file, int32_t) { AdoptSavedFile(document, file, 0); }

void RevertService(XDoc* document) { RevertDocument(document); }

}  // namespace

void InstallExportDispatchServices(const ExportDispatchServices& services) {
  // Records are merged member by member, so the canvas can install its renderer and another owner
  // the resolution without erasing each other. A single hook therefore cannot be removed alone:
  // only a record with all four members null clears, and it clears them all.
  if (services.RenderPageBitmap == nullptr && services.GetExportResolution == nullptr &&
      services.ReplaceGradientsWithSpots == nullptr && services.GetPDFContentLimit == nullptr) {
    gServices = ExportDispatchServices{};
    return;
  }
  if (services.RenderPageBitmap != nullptr) gServices.RenderPageBitmap = services.RenderPageBitmap;
  if (services.GetExportResolution != nullptr) gServices.GetExportResolution = services.GetExportResolution;
  if (services.ReplaceGradientsWithSpots != nullptr)
    gServices.ReplaceGradientsWithSpots = services.ReplaceGradientsWithSpots;
  if (services.GetPDFContentLimit != nullptr) gServices.GetPDFContentLimit = services.GetPDFContentLimit;
}

int32_t WriteIllustratorExport(XDoc* document, XFileReader* out) {
  if (document == nullptr || out == nullptr) return kExportFailed;
  const bool spots = GradientsAsSpots();
  // Declared before the target so that it is destroyed after it: the lists the target points to
  // stay alive for the whole writing.
  UsedLists lists(document, spots, false);
  ExportText text;
  ExportPage page(document);
  {
    auto target = MakeTarget(document, PathOutIllustrator, text.Stream(), &page, spots);
    WriteIllustratorHeader(document, target.get());
    WriteLayersIllustrator(document, target.get());
  }
  // The trailer goes straight to the stream, after the target's scope has closed. Nothing reaches
  // the caller's stream until the text is complete.
  AIWriteTrailer(text.Stream());
  WriteBlock(out, text.Finish());
  return kExportWritten;
}

// Works in two passes: the page content is written to memory first, because its length must be
// known and checked, and then the document is built around it in a second text. Both texts are in
// memory at once, and the content must live until WritePDFDocument returns.
int32_t WritePDFExport(XDoc* document, XFileReader* out) {
  if (document == nullptr || out == nullptr) return kExportFailed;
  const bool spots = GradientsAsSpots();
  UsedLists lists(document, spots, true);
  ExportText content;
  ExportPage page(document);
  {
    auto target = MakeTarget(document, PathOutPDF, content.Stream(), &page, spots);
    WriteLayersPDF(document, target.get());
  }
  const SizedBlock bytes = content.Finish();
  const int64_t length = bytes != nullptr ? GetBlockSize(bytes) : 0;
  const int64_t limit = gServices.GetPDFContentLimit != nullptr ? gServices.GetPDFContentLimit() : kMaxPDFContentLength;
  // Tested before anything reaches the caller's stream. With the default limit, 9895142398 bytes
  // still pass and one byte more gives kExportPDFTooLarge.
  if (length > limit) return kExportPDFTooLarge;
  ExportText file;
  {
    auto target = MakeTarget(document, PathOutPDF, file.Stream(), &page, spots);
    WritePDFDocument(document, bytes, length, target.get());
  }
  WriteBlock(out, file.Finish());
  return kExportWritten;
}

// The growth step of the clipboard text.
constexpr int64_t kClipboardTextGrowthStep = 65536;

// The returned block belongs to the caller, unlike that of ExportText. A null element gives null.
SizedBlock WriteIllustratorClipboardText(XElement* element) {
  if (element == nullptr) return nullptr;
  XDoc* document = dynamic_cast<XDoc*>(element->GetDocument());
  const bool spots = GradientsAsSpots();
  SizedBlock block = nullptr;
  XFileReader stream;
  // Grows by 65536 bytes at a time, a sixteenth of the step of the file exports.
  stream.AttachHandle(&block, kClipboardTextGrowthStep);
  try {
    ExportPage page(document);
    // An element without an XDoc gets a bare target: no used lists are attached and the gradient
    // setting is not applied.
    auto target = document != nullptr ? MakeTarget(document, PathOutIllustrator, &stream, &page, spots)
                                      : std::make_unique<PathOutputTarget>(PathOutIllustrator, &stream, &page);
    AIWriteClipboardHeader(element, target.get());
    element->WriteSetkaGroupsToAI(target.get());
    AIWriteClipboardTrailer(&stream);
    // Cuts the spare room of the last growth step, so that the block's size is the length of the
    // text.
    stream.Truncate();
  } catch (...) {
    stream.AttachHandle(nullptr);
    DisposeBlock(block);
    throw;
  }
  // The stream holds the address of a local variable and ends with this function, so it must let
  // go of the block before the caller receives it.
  stream.AttachHandle(nullptr);
  return block;
}

const char* RasterExportFileType(int32_t type) {
  switch (type) {
    case kExportTIFF:
      return kImageFileTypeTIFF;
    case kExportJPEG:
      return kImageFileTypeJPEG;
    case kExportJPEG2000:
      return kImageFileTypeJPEG2000;
    case kExportPNG:
      return kImageFileTypePNG;
    case kExportBMP:
      return kImageFileTypeBMP;
    default:
      return nullptr;
  }
}

int32_t WriteImageExport(XDoc* document, XFileReader* out, int32_t type) {
  const char* fileType = RasterExportFileType(type);
  // A null file type doubles as the check of the type: one that is not raster fails here, before a
  // page is rendered.
  if (document == nullptr || out == nullptr || fileType == nullptr) return kExportFailed;
  if (gServices.RenderPageBitmap == nullptr) return kExportNoPage;
  const double dpi = ExportResolution();
  // Rendering and encoding get the same dpi value, so both must use this one reading of the
  // setting.
  std::unique_ptr<u_XGWorld> world(gServices.RenderPageBitmap(document, dpi));
  if (world == nullptr) return kExportNoPage;
  SizedBlock data = world->EncodeToData(fileType, dpi);
  // The bitmap is released before the writing, as only the encoded bytes are needed from here on.
  world.reset();
  // A page that encodes to nothing is reported, never left as an empty file.
  if (data == nullptr || GetBlockSize(data) <= 0) {
    DisposeBlock(data);
    return kExportNoPage;
  }
  try {
    WriteBlock(out, data);
  } catch (...) {
    DisposeBlock(data);
    throw;
  }
  DisposeBlock(data);
  return kExportWritten;
}

int32_t ExportDocumentToFile(XDoc* document, CFileSystemObject* file, int32_t type, int32_t background) {
  // Having no file to write to counts as success, so the caller gets kExportWritten though nothing
  // was written. Only kExportNativeOwnFile may come without a file, and then the document must
  // have one.
  if (document == nullptr || (file == nullptr && type != kExportNativeOwnFile)) return kExportWritten;
  if (file == nullptr && document->GetFile() == nullptr) return kExportWritten;
  // The layers are computed before anything is written (the export job
  // itself runs only once its start waited in the foreground).
  if (background == 0)
    while (document->IsRecalcJobBusy()) PumpEventsAndYield();
  const DocumentFileServices& services = GetDocumentFileServices();
  if (background == 0 && services.StoreWindowState != nullptr) services.StoreWindowState(document);

  int32_t result = kExportFailed;
  try {
    result = IsNativeType(type) ? WriteNative(document, file, type) : WriteExport(document, file, type);
  } catch (...) {
    // An exception becomes a result code, so a background job still reaches EndExportJob and a
    // foreground call still reaches the alert.
    result = kExportFailed;
  }

  const CFileSystemObject* written = type == kExportNativeOwnFile && file == nullptr ? document->GetFile() : file;
  if (background != 0) {
    // On the export job's worker: what follows belongs to the main thread.
    document->EndExportJob(result, type, written);
    return result;
  }

  if (result == kExportWritten) {
    // kExportNativeInPlace matches neither branch: after such a save the file is neither adopted
    // nor opened.
    if (type == kExportNativeOwnFile || type == kExportNativeChosen) {
      AdoptSavedFile(document, written, 0);
    } else if (!IsNativeType(type)) {
      const DocumentShellServices& shell = GetDocumentShellServices();
      const bool preview = IsRasterExportType(type);
      // OpenAfterExport is asked separately for raster and other types, through the preview flag,
      // and both hooks must be there before the file is opened.
      if (shell.OpenAfterExport != nullptr && shell.OpenAfterExport(preview) && shell.OpenExportedFile != nullptr)
        shell.OpenExportedFile(file, preview);
    }
  } else if (IsExportFailure(result)) {
    // Failure codes are negative and the table is indexed by their positive value: kExportNoPage,
    // -5, reads entry 5. IsExportFailure has to come first, as it decides which codes may index
    // the table.
    RunApplicationAlert(kExportAlertFor[-result], nullptr, nullptr, nullptr, false, nullptr);
  }
  return result;
}

void InstallDocumentExport() {
  InstallNativeDocumentFile();
  InstallArtworkImport();
  // Four members are set here. UpdatePreviewWindow and StoreWindowState, read above from the same
  // kind of record, stay at their defaults in this one, and their readers test them for null.
  DocumentFileServices file;
  file.ExportToFile = ExportToFileService;
  file.SaveCopyTo = SaveCopyToService;
  file.Revert = RevertService;
  file.Duplicate = DuplicateDocument;
  InstallDocumentFileServices(file);
}
