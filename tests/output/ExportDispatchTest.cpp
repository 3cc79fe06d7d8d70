// The export dispatch: native saves and exports of every type through the
// one road, the old file never touched by a write that fails, a raster page
// carrying its resolution in every format, and the export job saving on its
// worker thread and adopting the file at its end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "ExportTestSupport.h"
#include "RenderTools.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "document/Doc.h"
#include "document/GodFather.h"
#include "elements/Base.h"
#include "elements/CurveElement.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "foundation/FileReader.h"
#include "foundation/FileReplacer.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "foundation/Threads.h"
#include "framework/DocumentBridge.h"
#include "host/App.h"
#include "output/ExportDispatch.h"
#include "platform/OffscreenWorld.h"
#include "tests/docfile/RoundTripLayers.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

using namespace output_test;

namespace {

CFileSystemObject FileAt(const std::filesystem::path& p) {
  CFileSystemObject object;
  object.SetFromPOSIXPath(p.string().c_str());
  return object;
}

int FailRename(const char*, const char*) { return -1; }

u_XGWorld* TestPage(XDoc*, double dpi) {
  // The page at the resolution (a 2 by 1.5 inch stand-in), ink in a corner.
  auto* world = new u_XGWorld(static_cast<int32_t>(2 * dpi), static_cast<int32_t>(1.5 * dpi), kWorldOpaqueRGB, false,
                              1);
  return world;
}
u_XGWorld* NoPage(XDoc*, double) { return nullptr; }
int64_t TinyPDFLimit() { return 16; }

class ExportDispatchTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    InstallDocumentExport();
    XGodFather* layer = AddLayer("Art");
    auto* base = new XBase();
    base->AttachToAncestor(layer, nullptr);
    base->SetType(kKindBaseCircle);
    base->Width = 200;
    base->Height = 200;
    auto* curve = new XCurve();
    curve->AttachToAncestor(base, nullptr);
    curve->SetType(kKindCurveSin);
    curve->Freq = 12;
    curve->RastX = 10;
    curve->RastY = 10;
    curve->MarkForRecalc();
    ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);
  }
  void TearDown() override {
    SetFileReplacerRenameFunction(nullptr);
    SetFileReplacerFaultFunction(nullptr);
    InstallExportDispatchServices(ExportDispatchServices{});
    InstallLayerRecordServices(LayerRecordServices{});
    ResetDocumentFileServices();
    ExportTest::TearDown();
  }
  int32_t Export(const std::filesystem::path& p, int32_t type) {
    CFileSystemObject file = FileAt(p);
    return ExportDocumentToFile(doc.get(), &file, type, 0);
  }
  // Dispatches main-loop events until the export job's end has been handled
  // (20 s at most); whether it was.
  bool ExportHandled() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto handled = [&] { return doc->itsExportRunning.load() == 0 && !doc->IsExportJobBusy(); };
    while (!handled() && std::chrono::steady_clock::now() < deadline) PumpEventsAndYield();
    return handled();
  }
  testsupport::TempDir dir;
};

TEST_F(ExportDispatchTest, ANativeSaveWritesTheDocumentAndAdoptsTheFile) {
  const auto path = dir / "plan.native";
  doc->SetDirty(true, false);
  ASSERT_EQ(Export(path, kExportNativeChosen), kExportWritten);
  ASSERT_NE(doc->GetFile(), nullptr);
  CFileSystemObject expected = FileAt(path);
  EXPECT_FALSE(doc->GetFile()->DiffersFrom(&expected));
  EXPECT_FALSE(doc->IsDirty());
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.rfind("\r%%SpirelleFileFormat: 4.2\r", 0), 0u);
  EXPECT_NE(text.find("%ElementsBegin"), std::string::npos);

  // Saved again to its own file: the same bytes.
  ASSERT_EQ(ExportDocumentToFile(doc.get(), nullptr, kExportNativeOwnFile, 0), kExportWritten);
  EXPECT_EQ(ReadFile(path), text);

  // And read back: one layer of a base and its curve.
  XDoc reopened;
  {
    SizedBlock block = NewBlock(static_cast<int64_t>(text.size()));
    std::memcpy(block, text.data(), text.size());
    XFileReader reader;
    reader.AttachHandle(&block);
    reader.StartRead(0, 0, -1);
    const NativeBodyResult result = ReadDocumentBody(&reopened, &reader);
    reader.AttachHandle(nullptr);
    DisposeBlock(block);
    EXPECT_EQ(result.layersRead, 1);
  }
  ASSERT_EQ(reopened.itsLayers->GetCount(), 1);
  XGodFather* layer = reopened.itsLayers->GetItem(1);
  ASSERT_NE(layer->itsNextDrawn, nullptr);
  EXPECT_EQ(layer->itsNextDrawn->TypeC, kKindBaseCircle);
}

TEST_F(ExportDispatchTest, AFailedWriteLeavesThePreviousFileByteForByte) {
  // A replacement that cannot be put in place: the export answers -1, the
  // native save -2; the old file stays as it was and no temporary is left.
  for (int32_t type : {kExportIllustrator, kExportPDF, kExportNativeChosen}) {
    SCOPED_TRACE(type);
    const auto path = dir / ("old" + std::to_string(type + 3));
    WriteFile(path, "the previous file\n");
    SetFileReplacerRenameFunction(FailRename);
    EXPECT_EQ(Export(path, type), type == kExportNativeChosen ? kExportTargetKept : kExportCannotReplace);
    SetFileReplacerRenameFunction(nullptr);
    EXPECT_EQ(ReadFile(path), "the previous file\n");
  }
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 3);

  // A folder that cannot be written: -3, nothing made.
  const auto locked = dir / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(locked.c_str(), W_OK) != 0) {
    EXPECT_EQ(Export(locked / "a.eps", kExportIllustrator), kExportNoTarget);
    EXPECT_EQ(Export(locked / "a.native", kExportNativeChosen), kExportNoTarget);
    EXPECT_FALSE(std::filesystem::exists(locked / "a.eps"));
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

std::atomic<int32_t> gFailingStep{-1};
bool FailAtChosenStep(FileReplacerStep step) { return static_cast<int32_t>(step) == gFailingStep.load(); }

TEST_F(ExportDispatchTest, AFailureAtAnyWriteStepKeepsThePreviousFile) {
  // An export whose file cannot be prepared over an existing one: -2 (alert
  // 704); one that cannot take the old file's place: -1 (724). A native save:
  // -3 (725) when the temporary cannot be prepared, -2 (704) after.
  struct Row {
    FileReplacerStep step;
    int32_t exportResult, nativeResult;
  };
  const Row rows[] = {
      {FileReplacerStep::kCreate, kExportTargetKept, kExportNoTarget},
      {FileReplacerStep::kOpen, kExportTargetKept, kExportNoTarget},
      {FileReplacerStep::kFlush, kExportCannotReplace, kExportTargetKept},
      {FileReplacerStep::kSync, kExportCannotReplace, kExportTargetKept},
      {FileReplacerStep::kRename, kExportCannotReplace, kExportTargetKept},
  };
  SetFileReplacerFaultFunction(FailAtChosenStep);
  for (const Row& row : rows) {
    gFailingStep = static_cast<int32_t>(row.step);
    for (int32_t type : {kExportIllustrator, kExportPDF, kExportNativeChosen}) {
      SCOPED_TRACE(std::to_string(static_cast<int32_t>(row.step)) + " " + std::to_string(type));
      const auto path = dir / ("old" + std::to_string(type + 3));
      WriteFile(path, "the previous file\n");
      EXPECT_EQ(Export(path, type), type == kExportNativeChosen ? row.nativeResult : row.exportResult);
      EXPECT_EQ(ReadFile(path), "the previous file\n");
    }
  }
  gFailingStep = -1;
  SetFileReplacerFaultFunction(nullptr);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 3);  // no temporary left
}

TEST_F(ExportDispatchTest, VectorExportsAreWholeFilesAndAnOverlongPDFLeavesNone) {
  // Type 7 is written as Illustrator EPS.
  ASSERT_EQ(Export(dir / "art.eps", 7), kExportWritten);
  const std::string eps = ReadFile(dir / "art.eps");
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_NE(eps.find("%%EOF"), std::string::npos);

  ASSERT_EQ(Export(dir / "art.pdf", kExportPDF), kExportWritten);
  const ToolResult check = RunTool("qpdf --check " + Quoted(dir / "art.pdf"));
  EXPECT_EQ(check.status, 0) << check.output;

  ExportDispatchServices limit;
  limit.GetPDFContentLimit = TinyPDFLimit;
  InstallExportDispatchServices(limit);
  EXPECT_EQ(Export(dir / "big.pdf", kExportPDF), kExportPDFTooLarge);
  EXPECT_FALSE(std::filesystem::exists(dir / "big.pdf"));
  WriteFile(dir / "art.pdf.old", ReadFile(dir / "art.pdf"));
  EXPECT_EQ(Export(dir / "art.pdf", kExportPDF), kExportPDFTooLarge);
  EXPECT_EQ(ReadFile(dir / "art.pdf"), ReadFile(dir / "art.pdf.old"));
}

TEST_F(ExportDispatchTest, TheRoundTripDocumentsEPSRunsInGhostscriptAndItsPDFPassesTheCheck) {
  // Three layers of every kind the native file carries without images,
  // saved, opened again and recalculated, then exported.
  for (int n = 0; n < 3; ++n) {
    XGodFather* layer = docfile_test::MakeLayer(n * 7);
    layer->SetDocument(doc.get());
    xCFStringHandler name = Str("Round " + std::to_string(n));
    layer->SetLayerName(&name);
    doc->itsLayers->Append(layer);
    // Stroked in black, as a new element is.
    layer->ForEachDependantThenSelf([&](XElement* x) {
      if (x == layer || x->itsPaintStyle == nullptr) return;
      doc->AddColorFromPanel(x, 0);
      x->itsPaintStyle->itsPaintType = kPaintStroke;
    });
  }
  ASSERT_EQ(Export(dir / "plan.native", kExportNativeChosen), kExportWritten);
  const std::string text = ReadFile(dir / "plan.native");
  XDoc reopened;
  {
    SizedBlock block = NewBlock(static_cast<int64_t>(text.size()));
    std::memcpy(block, text.data(), text.size());
    XFileReader reader;
    reader.AttachHandle(&block);
    reader.StartRead(0, 0, -1);
    EXPECT_EQ(ReadDocumentBody(&reopened, &reader).layersRead, 4);
    reader.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  ASSERT_EQ(reopened.itsLayers->GetCount(), 4);
  // Elements write their paths through their canvas's document: a stand-in
  // canvas that answers the reopened document.
  static char canvasTag;
  static XDoc* canvasDocument;
  XGPane* const canvas = reinterpret_cast<XGPane*>(&canvasTag);
  canvasDocument = &reopened;
  const ElementDocumentServices kept = GetElementDocumentServices();
  ElementDocumentServices documents = kept;
  documents.GetCanvasDocument = [](const XGPane* c) -> CDocument* {
    return c == reinterpret_cast<XGPane*>(&canvasTag) ? canvasDocument : nullptr;
  };
  InstallElementDocumentServices(documents);
  struct Restore {
    const ElementDocumentServices& services;
    ~Restore() { InstallElementDocumentServices(services); }
  } restore{kept};
  for (int32_t l = 1; l <= reopened.itsLayers->GetCount(); ++l) {
    XGodFather* layer = reopened.itsLayers->GetItem(l);
    layer->ForEachDependantThenSelf([&](XElement* x) {
      x->itsCanvas = canvas;
      x->MarkForRecalc();
    });
    ASSERT_EQ(layer->UpdateLayerIfNeeded(false), 0);
  }

  CFileSystemObject epsFile = FileAt(dir / "round.eps");
  ASSERT_EQ(ExportDocumentToFile(&reopened, &epsFile, kExportIllustrator, 0), kExportWritten);
  const std::string eps = ReadFile(dir / "round.eps");
  // Every layer is written, with paths in it.
  for (int n = 0; n < 3; ++n) EXPECT_NE(eps.find("Round " + std::to_string(n)), std::string::npos) << n;
  EXPECT_GT(eps.size(), 20000u);
  const std::string prolog = ReadFile(testsupport::SourcePath("tests/output/fixtures") + "/illustrator-test-prolog.ps");
  ASSERT_FALSE(prolog.empty());
  WriteFile(dir / "round.ps", "/PageWidth 612 def /PageHeight 792 def\n" + prolog + eps);
  const ToolResult gs = RunTool("gs -dSAFER -dBATCH -dNOPAUSE -q -r36 -sDEVICE=pgmraw -sOutputFile=" +
                                Quoted(dir / "round.pgm") + " " + Quoted(dir / "round.ps"));
  EXPECT_EQ(gs.status, 0) << gs.output;
  EXPECT_EQ(gs.output, "");
  const Raster page = ReadPNM(dir / "round.pgm");
  int32_t inked = 0;
  for (uint8_t v : page.pixels) inked += v < 128 ? 1 : 0;
  EXPECT_GT(inked, 100);

  CFileSystemObject pdfFile = FileAt(dir / "round.pdf");
  ASSERT_EQ(ExportDocumentToFile(&reopened, &pdfFile, kExportPDF, 0), kExportWritten);
  const ToolResult check = RunTool("qpdf --check " + Quoted(dir / "round.pdf"));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
}

TEST_F(ExportDispatchTest, RasterExportsCarrySeventyTwoDotsPerInchWhenTheSettingIsZero) {
  // Without a page: -5 and no file.
  EXPECT_EQ(Export(dir / "none.png", kExportPNG), kExportNoPage);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
  ExportDispatchServices services;
  services.RenderPageBitmap = NoPage;
  InstallExportDispatchServices(services);
  EXPECT_EQ(Export(dir / "none.png", kExportPNG), kExportNoPage);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));

  services.RenderPageBitmap = TestPage;
  services.GetExportResolution = [] { return 0.0; };
  InstallExportDispatchServices(services);
  const struct {
    int32_t type;
    const char* name;
  } rows[] = {{kExportTIFF, "page.tif"}, {kExportJPEG, "page.jpg"}, {kExportJPEG2000, "page.jp2"},
              {kExportPNG, "page.png"},  {kExportBMP, "page.bmp"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(Export(dir / row.name, row.type), kExportWritten);
    // 144 by 108 pixels: the page of 2 by 1.5 inches at 72 dpi.
    const ToolResult pil = RunTool("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                                   (dir / row.name).string() + "'); print(im.size, im.info.get('dpi'))\"");
    ASSERT_EQ(pil.status, 0) << pil.output;
    EXPECT_NE(pil.output.find("(144, 108)"), std::string::npos) << pil.output;
    EXPECT_NE(pil.output.find("72"), std::string::npos) << pil.output;
  }
  const ToolResult tiff = RunTool("tiffinfo " + Quoted(dir / "page.tif"));
  EXPECT_NE(tiff.output.find("Resolution: 72, 72"), std::string::npos) << tiff.output;
  const ToolResult jp2 = RunTool("opj_dump -i " + Quoted(dir / "page.jp2"));
  EXPECT_EQ(jp2.status, 0) << jp2.output;
  EXPECT_NE(jp2.output.find("x1=144, y1=108"), std::string::npos) << jp2.output;
}

// The job's end reaches the main thread through the main loop: the worker
// touches no timer (the debug build counts every main-loop call made off the
// main thread) and leaves the file to adopt to the wait sheet's end.
TEST_F(ExportDispatchTest, TheExportJobSavesOnItsWorkerAndAdoptsTheFileAtItsEnd) {
  auto untilHandled = [&] { return ExportHandled(); };
  const int offMainBefore = host::GetOffMainThreadCallCount();
  const auto path = dir / "job.native";
  CFileSystemObject file = FileAt(path);
  doc->SetDirty(true, false);
  doc->StartExportJob(&file, kExportNativeChosen);
  ASSERT_TRUE(untilHandled());
  EXPECT_FALSE(doc->IsExportJobBusy());
  EXPECT_TRUE(std::filesystem::exists(path));
  ASSERT_NE(doc->GetFile(), nullptr);
  EXPECT_FALSE(doc->GetFile()->DiffersFrom(&file));
  EXPECT_FALSE(doc->IsDirty());
  EXPECT_EQ(doc->itsExportedFile, nullptr);

  // Save: the job writes the document's own file (type -1) over the old one.
  const std::string before = ReadFile(path);
  doc->itsDocSetup->itsWidth = 400;
  doc->SetDirty(true, false);
  ASSERT_TRUE(doc->Save());
  ASSERT_TRUE(untilHandled());
  EXPECT_FALSE(doc->IsDirty());
  const std::string after = ReadFile(path);
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("%Width: 400"), std::string::npos);
  EXPECT_EQ(host::GetOffMainThreadCallCount(), offMainBefore);
}

// A document closed before the main loop took its export's end: the end and
// its file go with it.
TEST_F(ExportDispatchTest, AnExportsEndNotYetTakenGoesWithItsDocument) {
  const auto path = dir / "gone.native";
  CFileSystemObject file = FileAt(path);
  doc->StartExportJob(&file, kExportNativeChosen);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (doc->IsExportJobBusy() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(doc->IsExportJobBusy());
  EXPECT_EQ(doc->itsExportRunning.load(), 1);  // the end waits in the main loop
  doc.reset();
  // The posted call runs and finds nothing of the document.
  for (int i = 0; i < 5; ++i) PumpEventsAndYield();
  EXPECT_TRUE(std::filesystem::exists(path));
}

// A platform document that names a file of its own choosing.
class NamingBridge : public NativeDocumentBridge {
 public:
  void SetCDocument(CDocument* document) override { itsDocument = document; }
  CDocument* GetCDocument() const override { return itsDocument; }
  void AddWindowController(CWindow*) override {}
  void RemoveWindowControllerForCWindow(CWindow*) override {}
  void SetFileFSObj(CFileSystemObject*) override {}
  void GetFileFSObj(CFileSystemObject* file) override { file->SetFromPOSIXPath(itsPath.c_str()); }
  void SetHasUndoManager(bool) override {}
  void UpdateChangeCount(int) override {}
  bool IsDocLocked() const override { return false; }
  void LockDocument() override {}
  void UnlockDocument() override {}
  void RenameDocument() override {}
  void MoveDocument() override {}
  void Release() override { delete this; }

  CDocument* itsDocument = nullptr;
  std::string itsPath;
};

TEST_F(ExportDispatchTest, SaveWritesTheFileThePlatformDocumentNamesNow) {
  const auto first = dir / "first.native";
  const auto renamed = dir / "renamed.native";
  CFileSystemObject file = FileAt(first);
  ASSERT_EQ(ExportDocumentToFile(doc.get(), &file, kExportNativeChosen, 0), kExportWritten);
  // Renamed through the platform while the document is open.
  std::filesystem::rename(first, renamed);
  auto* bridge = new NamingBridge;  // released by the document
  bridge->itsPath = renamed.string();
  doc->AttachNSDocument(bridge);
  doc->itsDocSetup->itsWidth = 420;
  doc->SetDirty(true, false);
  ASSERT_TRUE(doc->Save());
  // The job's end on the main thread: the main loop runs until it is handled.
  ASSERT_TRUE(ExportHandled());
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_NE(ReadFile(renamed).find("%Width: 420"), std::string::npos);
  CFileSystemObject expected = FileAt(renamed);
  ASSERT_NE(doc->GetFile(), nullptr);
  EXPECT_FALSE(doc->GetFile()->DiffersFrom(&expected));
  EXPECT_FALSE(doc->IsDirty());
}

}  // namespace
