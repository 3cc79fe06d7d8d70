// Artwork taken into a document: imported paths made into groups and
// Base-Paths (compound paths, clip groups, centring), the Illustrator
// clipboard document and the application clipboard, and the round trips of
// our own EPS export and clipboard text back through the reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ExportTestSupport.h"
#include "colour/Paint.h"
#include "document/Clipboard.h"
#include "document/DocColours.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/ElementKinds.h"
#include "elements/ElementServices.h"
#include "foundation/FileSystemObject.h"
#include "geometry/CompoundSpline.h"
#include "geometry/CurveData.h"
#include "host/headless/HeadlessClipboard.h"
#include "output/AIClipboard.h"
#include "output/AIReader.h"
#include "output/ArtworkImport.h"
#include "output/ExportDispatch.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentText.h"
#include "docfile/NativeFile.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempDir.h"

using namespace output_test;

namespace {

// Only the address of this char matters: it is cast to a canvas pointer and compared in the
// document lookup installed by SetUp. Dereferencing kCanvas as an XGPane would read past this
// single byte.
char gCanvasTag;
XGPane* const kCanvas = reinterpret_cast<XGPane*>(&gCanvasTag);
// The lookup lambda in SetUp captures nothing, so it reaches the fixture's document through this
// global. SetUp sets it and TearDown clears it.
CDocument* gDocument = nullptr;

// Segment i runs from angle 2πi/n to 2π(i+1)/n, so each segment starts where the previous one
// ends. With r = 30 and n = 6 around the origin, the first goes from (30, 0) to about (15, 25.98).
// The last one returns to angle 2π, which meets the start only to within rounding.
std::unique_ptr<CurveDataObject> Polygon(double cx, double cy, double r, int n) {
  auto curve = std::make_unique<CurveDataObject>();
  curve->AllocateSegments(n);
  for (int i = 0; i < n; ++i) {
    const double a0 = 2 * M_PI * i / n, a1 = 2 * M_PI * (i + 1) / n;
    curve->GetSegments()[i] = Line({cx + r * std::cos(a0), cy + r * std::sin(a0)},
                                   {cx + r * std::cos(a1), cy + r * std::sin(a1)});
  }
  curve->SetSegmentCount(n);
  curve->SetClosed(1);
  return curve;
}

// The pen goes both into the element's own style and into the path, so the two agree. The caller
// keeps ownership of the curve: the tests hold it in a unique_ptr and still compare against it
// after the import.
void GivePath(XElement* e, const CurveDataObject* c, const xPaintStyleObject& pen) {
  *e->itsPaintStyle = pen;
  auto* path = new SplinePoints(e, 0, 1, &pen);
  path->SetMainCurve(const_cast<CurveDataObject*>(c), true);
  path->UpdateBounds(e, nullptr);
  e->NewSplineFromPoints(path);
}

// The length comes from the block's size, not from a terminator, so zero bytes survive. The block
// is copied and not disposed; that stays with the caller.
std::string Text(SizedBlock block) {
  if (block == nullptr) return {};
  return std::string(static_cast<const char*>(block), static_cast<size_t>(GetBlockSize(block)));
}

void Import(const std::string& text, AIImportResult* result) {
  ImportAIFromBytes(text.data(), static_cast<int64_t>(text.size()), result);
}

// Flattens layers and items into one list in file order. The pointers lead into r's own points, so
// they hold only while r lives and its points are not changed.
std::vector<const AIPathPoint*> Anchors(const AIImportResult& r) {
  std::vector<const AIPathPoint*> out;
  for (const auto& l : r.layers)
    for (const auto& item : l.items)
      for (const auto& p : item.points) out.push_back(&p);
  return out;
}

// Every source vertex has an imported anchor within the tolerance and every
// imported anchor is a source vertex.
void ExpectSameAnchors(const AIImportResult& r, const CurveDataObject& source, double tolerance) {
  const auto anchors = Anchors(r);
  // Without anchors the second loop below would check nothing. The assertion returns from this
  // helper alone; the calling test carries on.
  ASSERT_FALSE(anchors.empty());
  // The tolerance applies to x and y separately, so a match lies in a square around the point
  // rather than a circle.
  auto near = [&](double x, double y, double ax, double ay) {
    return std::fabs(x - ax) <= tolerance && std::fabs(y - ay) <= tolerance;
  };
  // Looking at p0 alone is enough for a closed outline, since the end of each segment is the start
  // of the next. Matching is by position, not by count or order, so an anchor repeated to close
  // the path still passes.
  for (int32_t i = 0; i < source.GetSegmentCount(); ++i) {
    const PathPoint& p = source.GetSegments()[i].p0;
    bool found = false;
    for (const AIPathPoint* a : anchors) found = found || near(p.x, p.y, a->x, a->y);
    EXPECT_TRUE(found) << "vertex " << i << " (" << p.x << ", " << p.y << ")";
  }
  for (const AIPathPoint* a : anchors) {
    bool found = false;
    for (int32_t i = 0; i < source.GetSegmentCount(); ++i)
      found = found || near(source.GetSegments()[i].p0.x, source.GetSegments()[i].p0.y, a->x, a->y);
    EXPECT_TRUE(found) << "anchor (" << a->x << ", " << a->y << ")";
  }
}

// Gives each test a document with one current layer, "Art", and a canvas that resolves to that
// document. The hooks it installs are shared by the whole process, so TearDown has to undo them or
// they would carry over into the next test.
class ArtworkImportTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    gDocument = doc.get();
    // The services are read, altered in one entry and installed again, which leaves the other
    // entries as the base fixture set them.
    ElementDocumentServices documents = GetElementDocumentServices();
    documents.GetCanvasDocument = [](const XGPane* canvas) { return canvas == kCanvas ? gDocument : nullptr; };
    InstallElementDocumentServices(documents);
    InstallNativeDocumentFile();
    InstallArtworkImport();
    layer = AddLayer("Art");
    // InsertImportedPaths needs a current layer; NothingToInsert shows it returning 0 without one.
    doc->itsCurrentLayer = layer;
  }
  void TearDown() override {
    ElementDocumentServices documents = GetElementDocumentServices();
    documents.GetCanvasDocument = nullptr;
    InstallElementDocumentServices(documents);
    // Cleared ahead of the base TearDown, so the lookup no longer hands out the document while the
    // fixture is being taken apart.
    gDocument = nullptr;
    ResetDocumentFileServices();
    ResetDocPanelServices();
    InstallLayerRecordServices(LayerRecordServices{});
    ExportTest::TearDown();
  }

  // A curve of the layer whose path is the polygon, stroked in the colour.
  XCurve* AddPolygonElement(const CurveDataObject* polygon, const xGradient_or_xColor* paint = nullptr) {
    auto* e = new XCurve();
    e->AttachToAncestor(layer, nullptr);
    // Walks to the end of the drawing chain, or stops just before e if attaching has already
    // linked it. Without that stop, last could become e itself and the link below would make e
    // follow itself, leaving Chain() to loop for ever.
    XElement* last = layer;
    bool drawn = false;
    while (last->itsNextDrawn != nullptr && !drawn) {
      drawn = last->itsNextDrawn == e;
      if (!drawn) last = last->itsNextDrawn;
    }
    if (!drawn) last->itsNextDrawn = e;
    e->itsCanvas = kCanvas;
    xPaintStyleObject pen = Pen(1, kPaintStroke, 1, 1);
    // The colour has to be in the pen before GivePath, which copies the pen into the element and
    // builds the path from it.
    if (paint != nullptr) pen.itsStrokePaint->CopyFrom(paint, true);
    GivePath(e, polygon, pen);
    return e;
  }

  // The layer's top-level elements after the import, in drawing order.
  std::vector<XElement*> Chain() const {
    // The layer is the head of the chain and is left out of the result, so an untouched layer
    // gives an empty vector.
    std::vector<XElement*> out;
    for (XElement* e = layer->itsNextDrawn; e != nullptr; e = e->itsNextDrawn) out.push_back(e);
    return out;
  }

  XGodFather* layer = nullptr;
};

// Wraps the body as the sole layer of a minimal Illustrator document. Lines end in a carriage
// return, as in the text the program writes itself.
std::string Doc(const std::string& body) {
  return "%!PS-Adobe-3.0\r%%EndSetup\r%AI5_BeginLayer\r" + body + "\rLB\r%%EOF\r";
}

TEST_F(ArtworkImportTest, PathOutsideGroupsBecomesOneGroupPerLayer) {
  AIImportResult r;
  Import("%!PS-Adobe-3.0\r%%EndSetup\r%AI5_BeginLayer\r0 0 m 10 0 l S\rLB\r%AI5_BeginLayer\r0 0 m 0 10 l S\rLB\r%%EOF",
         &r);
  ASSERT_EQ(r.LayerCount(), 2);
  // The result is a success flag, not a count: two layers still give 1.
  EXPECT_EQ(InsertImportedPaths(doc.get(), &r), 1);
  const auto chain = Chain();
  ASSERT_EQ(chain.size(), 4u);  // base, its group, base, its group
  // Members come before their group in the chain, so each base at index i has its parent at i + 1.
  // The group's null parent shows that nothing encloses both layers.
  for (int i : {0, 2}) {
    EXPECT_EQ(chain[i]->TypeC, kKindBasePath);
    EXPECT_EQ(chain[i]->itsGroupParent, chain[i + 1]);
    EXPECT_EQ(chain[i + 1]->TypeC, kKindGroup);
    EXPECT_EQ(chain[i + 1]->itsGroupParent, nullptr);
  }
}

TEST_F(ArtworkImportTest, CompoundAndClipGroups) {
  AIImportResult r;
  // "*u" and "*U" enclose the compound, "q" and "Q" the clip group, and "h W n" closes a path and
  // makes it the clip without painting it.
  Import(Doc("*u 0 0 m 10 0 l 10 10 l f 2 2 m 4 2 l 4 4 l f *U\r"
             "q 0 0 m 20 0 l 20 20 l h W n 1 1 m 5 5 l S Q"),
         &r);
  ASSERT_EQ(InsertImportedPaths(doc.get(), &r), 1);
  const auto chain = Chain();
  // Two bases in the compound, the compound; the clip group's member, its
  // mask moved last, the clip group; the layer's group.
  ASSERT_EQ(chain.size(), 7u);
  XElement* compound = chain[2];
  EXPECT_EQ(compound->TypeC, kKindCompoundPath);
  EXPECT_EQ(chain[0]->itsGroupParent, compound);
  EXPECT_EQ(chain[1]->itsGroupParent, compound);
  XElement* clip = chain[5];
  // The mask comes first in the text but last among the group's members. Its width tells the two
  // apart: the square is 20 wide, the stroked line from (1, 1) to (5, 5) only 4.
  XElement* mask = chain[4];
  EXPECT_EQ(clip->TypeC, kKindGroup);
  EXPECT_EQ(mask->itsGroupParent, clip);
  EXPECT_EQ(chain[3]->itsGroupParent, clip);
  EXPECT_EQ(clip->GetClippingMask(), mask);
  EXPECT_EQ(mask->GetClippingMaskMode(), 1);
  // The mask is the first path of the block: the square closed by "h".
  EXPECT_NEAR(mask->Width, 20, 1e-9);
  EXPECT_EQ(chain[6]->TypeC, kKindGroup);
  EXPECT_EQ(compound->itsGroupParent, chain[6]);
  // A closing group takes its last member's paint type.
  EXPECT_EQ(compound->itsPaintStyle->itsPaintType, kPaintFill);
}

TEST_F(ArtworkImportTest, ArtworkIsCentredOnTheOrigin) {
  AIImportResult r;
  // Bounds 0..20 by 10..30: centre (10, 20).
  Import(Doc("0 10 m 20 10 l 20 30 l 0 30 l h S"), &r);
  ASSERT_EQ(InsertImportedPaths(doc.get(), &r), 1);
  auto* base = dynamic_cast<XBase*>(Chain()[0]);
  ASSERT_NE(base, nullptr);
  EXPECT_NEAR(base->CenterX, 0, 1e-9);
  EXPECT_NEAR(base->CenterY, 0, 1e-9);
  EXPECT_NEAR(base->Width, 20, 1e-9);
  // The point (0, 10) of the file is drawn at (-10, -10).
  double p[2] = {0, 10};
  // The point is changed in place by taking the centre (10, 20) from it: 0 - 10 and 10 - 20 both
  // give -10.
  base->AddCenterOffset(p);
  EXPECT_NEAR(p[0], -10, 1e-9);
  EXPECT_NEAR(p[1], -10, 1e-9);
}

TEST_F(ArtworkImportTest, NothingToInsert) {
  AIImportResult empty;
  EXPECT_EQ(InsertImportedPaths(doc.get(), &empty), 0);
  AIImportResult markersOnly;
  // An opened and closed group with no path in it: the layer is counted, but there is nothing to
  // draw.
  Import(Doc("u U"), &markersOnly);
  ASSERT_EQ(markersOnly.LayerCount(), 1);
  // Success depends on having a layer to go through, not on elements being made, so this returns 1
  // while the chain stays empty.
  EXPECT_EQ(InsertImportedPaths(doc.get(), &markersOnly), 1);
  EXPECT_TRUE(Chain().empty());
  doc->itsCurrentLayer = nullptr;
  EXPECT_EQ(InsertImportedPaths(doc.get(), &markersOnly), 0);
}

TEST_F(ArtworkImportTest, ClipboardHeaderPaletteAndTrailer) {
  auto polygon = Polygon(0, 0, 30, 6);
  xGradient_or_xColor named;
  xColorObj gold;
  gold.SetCMYK(1, "Gold", nullptr, 0, 0.3, 1, 0.2);
  named.SetColor(&gold);
  xCFStringHandler name = Str("Gold");
  named.SetName(&name);
  XCurve* plain = AddPolygonElement(polygon.get());
  XCurve* goldStroke = AddPolygonElement(polygon.get(), &named);
  auto header = [&](const XElement* e) {
    return Written(PathOutIllustrator, [&](PathOutputTarget* t) { AIWriteClipboardHeader(e, t); });
  };
  // The bounding box does not follow the artwork: the polygon reaches only 30 from the origin, yet
  // the header gives 108.694 each way. The whole-number box is that value rounded outwards to 109.
  const std::string fixed =
      "%!PS-Adobe-3.0\r%%Creator:  Adobe Illustrator(R) 8.0\r%%BoundingBox: -109 -109 109 109\r"
      "%%HiResBoundingBox: -108.694 -108.694 108.694 108.694\r%AI5_FileFormat 3.0\r%AI3_TemplateBox: 0 0 0 0\r"
      "%%EndComments\r%%BeginProlog\r%%EndProlog\r%%BeginSetup\r";
  // No element and an element without a named colour give the same header, with no palette section
  // at all.
  EXPECT_EQ(header(nullptr), fixed + "%%EndSetup\r%AI5_BeginLayer\r");
  EXPECT_EQ(header(plain), fixed + "%%EndSetup\r%AI5_BeginLayer\r");
  // Stroke and fill the same named colour: one swatch.
  goldStroke->itsPaintStyle->itsPaintType = kPaintFillAndStroke;
  goldStroke->itsPaintStyle->SetFillPaint(&named, true);
  const std::string withPalette = header(goldStroke);
  EXPECT_NE(withPalette.find("%AI5_BeginPalette\r0 0 Pb\rPn\rPc\r"), std::string::npos);
  size_t swatches = 0;
  // Counts occurrences by searching again from one character past the last hit. A swatch written
  // once for the stroke and once for the fill would give 2.
  for (size_t at = withPalette.find("(Gold) Pc"); at != std::string::npos; at = withPalette.find("(Gold) Pc", at + 1))
    ++swatches;
  EXPECT_EQ(swatches, 1u);
  EXPECT_NE(withPalette.find("PB\r%AI5_EndPalette\r%%EndSetup\r%AI5_BeginLayer\r"), std::string::npos);
  // The palette reads back as that swatch.
  {
    SizedBlock block = NewBlock(static_cast<int64_t>(withPalette.size()));
    std::memcpy(block, withPalette.data(), withPalette.size());
    XFileReader stream;
    stream.AttachHandle(&block, 4096);
    stream.StartRead(0, 0, -1);
    AIReader reader(&stream);
    CPtrArray<xGradient_or_xColor> list;
    EXPECT_EQ(reader.ReadAIPalette(&list), 1);
    ASSERT_EQ(list.GetCount(), 1);
    // CPtrArray counts from 1, so the first swatch is item 1.
    EXPECT_TRUE(list.GetItem(1)->itsColor->IsEqual(&gold, false));
    // The swatches are deleted through the list, then the stream lets go of the block before it is
    // disposed, so the stream is never attached to freed memory.
    list.DeleteAll();
    stream.AttachHandle(nullptr);
    DisposeBlock(block);
  }
  const std::string trailer =
      Written(PathOutIllustrator, [&](PathOutputTarget* t) { AIWriteClipboardTrailer(t->GetStream()); });
  // The trailer begins with the "LB" that closes the layer opened by the header's last line;
  // artwork is written between the two.
  EXPECT_EQ(trailer, "LB\r%AI5_EndLayer--\r%%Trailer\r%%EOF\r");
}

TEST_F(ArtworkImportTest, ApplicationClipboardHoldsACopyAndTheText) {
  auto polygon = Polygon(5, -3, 40, 12);
  XCurve* first = AddPolygonElement(polygon.get());
  // Freq serves as a marker here: 3 and 7 show which of the two sources the held element was last
  // filled from.
  first->Freq = 3;
  XCurve* second = AddPolygonElement(polygon.get());
  second->Freq = 7;
  // Only the second curve gets a second ancestor, so HeldHadSecondAncestor must turn from false to
  // true when the copy is replaced.
  second->itsAncestor2 = first;
  XClipboard clipboard;
  clipboard.PutScrap(kFlavorCurve, "", nullptr, 0);
  EXPECT_EQ(clipboard.GetHeldElement(), nullptr);
  EXPECT_EQ(clipboard.GetData(kFlavorIllustrator), nullptr);
  clipboard.Clear();
  EXPECT_EQ(clipboard.GetHeldElement(), nullptr);

  clipboard.PutScrap(kFlavorCurve, "", first, 0);
  XElement* held = clipboard.GetHeldElement();
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, first);
  EXPECT_EQ(held->GetClassInfo(), first->GetClassInfo());
  EXPECT_EQ(held->Freq, 3);
  EXPECT_EQ(held->CellColumn, 1);
  EXPECT_FALSE(clipboard.HeldHadSecondAncestor());
  const std::string text = Text(clipboard.GetData(kFlavorIllustrator));
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("%!PS-Adobe-3.0\r", 0), 0u);
  EXPECT_NE(text.find("%%BoundingBox: -109 -109 109 109\r"), std::string::npos);
  // For a shorter text, size() - 6 would wrap to a huge unsigned value and substr would throw.
  ASSERT_GE(text.size(), 6u);
  EXPECT_EQ(text.substr(text.size() - 6), "%%EOF\r");
  // The text pastes as the same outline.
  AIImportResult pasted;
  Import(text, &pasted);
  // Import only parses and does not centre, so the anchors compare directly with the polygon
  // around (5, -3). The tolerance allows for coordinates rounded when written as text.
  ExpectSameAnchors(pasted, *polygon, 5e-5);

  // A second copy without clearing goes into the held element.
  clipboard.PutScrap(kFlavorCurve, "", second, 0);
  EXPECT_EQ(clipboard.GetHeldElement(), held);
  EXPECT_EQ(held->Freq, 7);
  EXPECT_TRUE(clipboard.HeldHadSecondAncestor());
  clipboard.Clear();
  EXPECT_EQ(clipboard.GetHeldElement(), nullptr);
  EXPECT_EQ(clipboard.GetData(kFlavorIllustrator), nullptr);
}

// The copy reaches the desktop's clipboard as one flavour, the Illustrator
// text; the element copy itself never leaves the program. Clear empties the
// desktop's clipboard too, and text another program copies there is what
// the artwork paste reads.
TEST_F(ArtworkImportTest, CopyOffersOnlyTheIllustratorTextOnTheDesktop) {
  auto polygon = Polygon(0, 0, 30, 6);
  XCurve* source = AddPolygonElement(polygon.get());
  XClipboard clipboard;
  // The clipboard is a local variable, so the application's pointer to it is reset to null before
  // the test ends.
  SetApplicationClipboard(&clipboard);
  doc->itsSelection->Append(source);
  doc->CopyCurveToClipboard();
  auto* desk = static_cast<host::headless::HeadlessClipboard*>(platform.GetClipboard());
  ASSERT_EQ(desk->Contents().size(), 1u);
  // Both names refer into the desktop's contents, so they may be used only up to the Clear below.
  const auto& [target, text] = *desk->Contents().begin();
  EXPECT_EQ(target, "dyn.ostype.AICB");
  EXPECT_NE(text.find("%%BoundingBox: -109 -109 109 109\r"), std::string::npos);
  EXPECT_EQ(Text(clipboard.GetData(kFlavorIllustrator)), text);
  EXPECT_EQ(clipboard.GetData(kFlavorCurve), nullptr);

  clipboard.Clear();
  EXPECT_TRUE(desk->Contents().empty());
  // The desktop clipboard is empty yet still belongs to this program: clearing leaves it owned
  // with no flavour on offer.
  EXPECT_TRUE(desk->IsOwner());
  EXPECT_EQ(clipboard.GetHeldElement(), nullptr);
  EXPECT_EQ(clipboard.GetData(kFlavorIllustrator), nullptr);

  // 'CURV' with a null element puts nothing on the desktop.
  clipboard.PutScrap(kFlavorCurve, "", nullptr, 0);
  EXPECT_TRUE(desk->Contents().empty());

  // Artwork another program copied is what a paste reads.
  desk->OtherProgramCopies({{"dyn.ostype.AICB", "their art"}});
  // Nothing is held by now, so the text can come only from the desktop.
  EXPECT_EQ(Text(clipboard.GetData(kFlavorIllustrator)), "their art");
  SetApplicationClipboard(nullptr);
}

TEST_F(ArtworkImportTest, PasteFromTheClipboardText) {
  auto polygon = Polygon(10, 20, 25, 8);
  XCurve* source = AddPolygonElement(polygon.get());
  XClipboard clipboard;
  SetApplicationClipboard(&clipboard);
  doc->itsSelection->Append(source);
  doc->CopyCurveToClipboard();
  ASSERT_NE(clipboard.GetData(kFlavorIllustrator), nullptr);
  // The source curve is already in the chain, so this is 1 and chain[before] is the first pasted
  // element.
  const size_t before = Chain().size();
  doc->PasteIllustratorClipboard();
  const auto chain = Chain();
  ASSERT_EQ(chain.size(), before + 2);  // a Base-Path in its layer group
  auto* base = dynamic_cast<XBase*>(chain[before]);
  ASSERT_NE(base, nullptr);
  EXPECT_NEAR(base->Width, 50, 1e-3);  // the octagon's extent
  // The source is centred on x = 10; the paste goes through the import, which moves the artwork to
  // the origin.
  EXPECT_NEAR(base->CenterX, 0, 1e-9);
  SetApplicationClipboard(nullptr);
}

TEST_F(ArtworkImportTest, OurEPSExportReadsBack) {
  auto polygon = Polygon(-40, 25, 60, 36);
  AddPolygonElement(polygon.get());
  SizedBlock block = nullptr;
  {
    XFileReader out;
    // The stream gets the address of a null block and creates the storage itself. Detaching it
    // leaves the finished block to the test, which copies the text before disposing of it.
    out.AttachHandle(&block, 65536);
    ASSERT_EQ(WriteIllustratorExport(doc.get(), &out), kExportWritten);
    out.AttachHandle(nullptr);
  }
  const std::string text = Text(block);
  DisposeBlock(block);
  AIImportResult r;
  Import(text, &r);
  ASSERT_EQ(r.LayerCount(), 1);
  ExpectSameAnchors(r, *polygon, 5e-5);
  // Runs only when the variable names a folder: the export is then also saved there as a seed
  // file. Binary mode keeps the bytes as they were written.
  if (const char* seeds = std::getenv("SPIRELLE_FUZZ_SEEDS")) {
    std::ofstream(std::filesystem::path(seeds) / "our_export.eps", std::ios::binary) << text;
  }
}

TEST_F(ArtworkImportTest, ForeignEPSImportsNothing) {
  // Written by Ghostscript's eps2write: PostScript that draws, but no
  // Illustrator layer.
  std::ifstream in(testsupport::SourcePath("tests/output/fixtures") + "/eps2write.eps", std::ios::binary);
  // A fixture that failed to open would read as empty text, and the checks for no layers would
  // then pass without testing anything.
  ASSERT_TRUE(in.good());
  std::stringstream bytes;
  bytes << in.rdbuf();
  AIImportResult r;
  Import(bytes.str(), &r);
  EXPECT_EQ(r.LayerCount(), 0);
  EXPECT_EQ(InsertImportedPaths(doc.get(), &r), 0);
  // Placed as a file, it changes nothing.
  CFileSystemObject file;
  ASSERT_EQ(file.SetFromPOSIXPath((testsupport::SourcePath("tests/output/fixtures") + "/eps2write.eps").c_str()), 0);
  EXPECT_EQ(PlaceFileInto(doc.get(), &file, 0), -1);
  EXPECT_TRUE(Chain().empty());
}

// A native document of the given number of layers, each a circle base of
// its own width, with a named spot colour among its swatches, saved to the
// path.
void SaveNativeDocument(const std::filesystem::path& path, int layers) {
  XDoc source;
  for (int i = 0; i < layers; ++i) {
    auto* l = new XGodFather();
    l->SetDocument(&source);
    auto* base = new XBase();
    base->AttachToAncestor(l, nullptr);
    base->SetType(kKindBaseCircle);
    // Widths run 50, 60, 70, so a placed base shows which layer it came from.
    base->Width = 50 + 10 * i;
    source.itsLayers->Append(l);
  }
  auto* swatch = new xGradient_or_xColor();
  xColorObj teal;
  teal.SetCMYK(1, "Teal", nullptr, 1, 0, 0.4, 0.1);
  swatch->SetColor(&teal);
  // A document may have no swatch list yet, so one is made before appending.
  if (source.itsSwatches == nullptr) source.itsSwatches = new CPtrArray<xGradient_or_xColor>();
  source.itsSwatches->Append(swatch);
  CFileSystemObject file;
  ASSERT_EQ(file.SetFromPOSIXPath(path.string().c_str()), 0);
  ASSERT_EQ(WriteDocumentFile(&file, &source, nullptr, 0, 0, true, nullptr), kDocumentWritten);
}

// A pipe named like artwork or a picture, or a folder, is refused with the
// placing alert, whatever the place kind, and nothing joins the layer (the
// pipe, with no process writing to it, would hold any reader for good).
TEST_F(ArtworkImportTest, APipeOrAFolderIsRefusedWithThePlacingAlert) {
  testsupport::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "art.eps").string().c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "picture.png").string().c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder.spf");
  for (const char* name : {"art.eps", "picture.png", "folder.spf"}) {
    for (const int32_t kind : {0, kPlaceKindNoDocuments, kPlaceKindReplaceImage}) {
      SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind));
      CFileSystemObject file;
      ASSERT_EQ(file.SetFromPOSIXPath((dir / name).string().c_str()), 0);
      // Alerts add up over all nine combinations of name and kind, so each pass compares with its
      // own starting count.
      const size_t before = platform.Alerts().size();
      EXPECT_EQ(PlaceFileInto(doc.get(), &file, kind), -1);
      EXPECT_EQ(platform.Alerts().size(), before + 1);
      EXPECT_TRUE(Chain().empty());
    }
  }
}

TEST_F(ArtworkImportTest, PlacingNativeDocuments) {
  testsupport::TempDir dir;
  SaveNativeDocument(dir / "one.spf", 1);
  SaveNativeDocument(dir / "three.spf", 3);
  auto* own = new XBase();
  own->AttachToAncestor(layer, nullptr);
  // Links the existing base into the drawing chain by hand, so the test can check that the placed
  // element is drawn right after it.
  layer->itsNextDrawn = own;
  const int32_t swatchesBefore = doc->itsSwatches != nullptr ? doc->itsSwatches->GetCount() : 0;

  CFileSystemObject one;
  ASSERT_EQ(one.SetFromPOSIXPath((dir / "one.spf").string().c_str()), 0);
  EXPECT_EQ(PlaceFileInto(doc.get(), &one, 0), 0);
  // A document with one layer is merged into the current layer: no layer is added, and its base
  // becomes the second dependant after the existing one.
  EXPECT_EQ(doc->itsLayers->GetCount(), 1);
  EXPECT_EQ(doc->itsCurrentLayer, layer);
  ASSERT_EQ(layer->itsDependants->GetCount(), 2);
  XElement* placed = layer->itsDependants->GetItem(2);
  EXPECT_EQ(placed->Width, 50);
  EXPECT_EQ(own->itsNextDrawn, placed);
  EXPECT_EQ(placed->GetLayer(), layer);
  ASSERT_NE(doc->itsSwatches, nullptr);
  EXPECT_GT(doc->itsSwatches->GetCount(), swatchesBefore);
  bool teal = false;
  for (int32_t i = 1; i <= doc->itsSwatches->GetCount(); ++i) {
    const xGradient_or_xColor* paint = doc->itsSwatches->GetItem(i);
    // Paints without a colour object are passed over. The spot flag is enough to recognise the
    // swatch, so its name is not compared.
    teal = teal || (paint->itsColor != nullptr && paint->itsColor->itsIsSpot == 1);
  }
  EXPECT_TRUE(teal);

  CFileSystemObject three;
  ASSERT_EQ(three.SetFromPOSIXPath((dir / "three.spf").string().c_str()), 0);
  EXPECT_EQ(PlaceFileInto(doc.get(), &three, 0), 0);
  // A document with several layers keeps them: its three join the existing one, making four, and
  // the last becomes current. Its base is 50 + 10 * 2 = 70 wide.
  ASSERT_EQ(doc->itsLayers->GetCount(), 4);
  EXPECT_EQ(doc->itsCurrentLayer, doc->itsLayers->GetItem(4));
  EXPECT_EQ(doc->itsCurrentLayer->itsDependants->GetItem(1)->Width, 70);

  // Place kind 1 refuses native documents.
  EXPECT_EQ(PlaceFileInto(doc.get(), &one, kPlaceKindNoDocuments), -1);
  EXPECT_EQ(doc->itsLayers->GetCount(), 4);
}

}  // namespace
