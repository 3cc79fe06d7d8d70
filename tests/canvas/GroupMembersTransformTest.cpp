// A group whose size or centre differs from its members' frame draws its
// members through its transform: on the canvas's page bitmap, in the PDF
// export (rendered by pdftoppm) and after the native file is saved and
// opened again. The members are real circle bases, brought up to date by the
// update pass as the program does; the ink is looked for at points of the
// ellipse computed here from the circle and the group's values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentOpen.h"
#include "element_kinds/Group.h"
#include "elements/Base.h"
#include "elements/ElementAngles.h"
#include "foundation/FileReader.h"
#include "foundation/FileSystemObject.h"
#include "foundation/MemBlock.h"
#include "output/ExportDispatch.h"
#include "tests/support/PdfFixture.h"
#include "tests/support/TempDir.h"

using namespace canvas_test;

namespace {

constexpr int kWidth = 300, kHeight = 200;  // the fixture's page, 72 dpi
constexpr double kDiameter = 40, kCircleX = 40, kCircleY = 20;

// A grey picture of the page: 0 is ink, 255 paper.
struct Picture {
  std::vector<unsigned char> grey;
  // The darkest pixel around the document point (origin at the page's
  // centre, y up), 0 to 255.
  int InkAt(double x, double y) const {
    const int px = static_cast<int>(std::lround(kWidth / 2.0 + x));
    const int py = static_cast<int>(std::lround(kHeight / 2.0 - y));
    int darkest = 0;
    for (int v = py - 1; v <= py + 1; ++v)
      for (int u = px - 1; u <= px + 1; ++u) {
        if (u < 0 || v < 0 || u >= kWidth || v >= kHeight || grey.size() != size_t(kWidth) * kHeight) continue;
        darkest = std::max(darkest, 255 - grey[size_t(v) * kWidth + u]);
      }
    return darkest;
  }
};

// The ellipse the member should be drawn as: centre and semi-axes.
struct Ellipse {
  double cx, cy, a, b;
};

enum class Change { kNone, kWidthDoubled, kWidthDoubledAndTurned, kCompoundWidthDoubled, kInnerMovedOuterWidened };

struct Case {
  const char* name;
  Change change;
  Ellipse expected;
};

class GroupMembersTransformTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    InstallNativeDocumentFile();
    doc->itsDocInfo.PageZoom = 100;
    doc->itsDocInfo.ShowPreview = 0;
  }
  void TearDown() override {
    ResetDocumentFileServices();
    if (opened != nullptr) opened->itsPanes.canvas = nullptr;
    openedPane.reset();
    opened.reset();
    CanvasTest::TearDown();
  }

  // A group kept at its members' frame, as a group is made.
  XGroupObject* AddGroup(XGodFather* layer, XElement* parent) {
    auto* group = Add(layer, new XGroupObject(), parent);
    group->IsOriginalWidth = group->IsOriginalHeight = 1;
    group->IsOriginalCenterX = group->IsOriginalCenterY = 1;
    return group;
  }

  Picture PDFPage(XDoc* document, const std::string& name) {
    SizedBlock block = nullptr;
    XFileReader out;
    out.AttachHandle(&block);
    EXPECT_EQ(WritePDFExport(document, &out), kExportWritten);
    const int64_t n = out.GetMemoryPosition();
    const std::string pdf = (dir / (name + ".pdf")).string();
    {
      std::ofstream f(pdf, std::ios::binary);
      f.write(static_cast<const char*>(block), static_cast<std::streamsize>(n));
    }
    out.AttachHandle(nullptr);
    DisposeBlock(block);
    const std::string command = "pdftoppm -r 72 -gray -singlefile '" + pdf + "' '" + (dir / name).string() + "'";
    EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
    int width = 0, height = 0;
    Picture picture;
    EXPECT_TRUE(testsupport::ReadPGM((dir / (name + ".pgm")).string(), &width, &height, &picture.grey));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    return picture;
  }

  static Picture BitmapPage(XGPane* canvas) {
    std::unique_ptr<u_XGWorld> page(canvas->RenderPageBitmap(72));
    Picture picture;
    if (page == nullptr || page->GetWidth() != kWidth || page->GetRows() != kHeight) return picture;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        picture.grey.push_back(static_cast<unsigned char>(255 - Darkness(page.get(), x, y)));
    return picture;
  }

  // Ink on the ellipse every 30 degrees; none inside it halfway to its
  // sides nor beyond its sides.
  static void ExpectEllipse(const Picture& picture, const Ellipse& e, const std::string& what) {
    for (int degrees = 0; degrees < 360; degrees += 30) {
      const double t = degrees * M_PI / 180;
      EXPECT_GT(picture.InkAt(e.cx + e.a * std::cos(t), e.cy + e.b * std::sin(t)), 100)
          << what << ": on the ellipse at " << degrees << " degrees";
    }
    for (const double k : {-1.0, 1.0}) {
      EXPECT_LT(picture.InkAt(e.cx + k * e.a / 2, e.cy), 30) << what << ": inside, " << k;
      EXPECT_LT(picture.InkAt(e.cx, e.cy + k * e.b / 2), 30) << what << ": inside, " << k;
      EXPECT_LT(picture.InkAt(e.cx + k * (e.a + 10), e.cy), 30) << what << ": beyond, " << k;
    }
  }

  testsupport::TempDir dir;
  std::unique_ptr<XDoc> opened;
  std::unique_ptr<XGPane> openedPane;
};

TEST_F(GroupMembersTransformTest, TheMembersAreDrawnExportedAndReopenedThroughTheGroup) {
  const double r = kDiameter / 2;
  const Case cases[] = {
      {"a group at its members' frame", Change::kNone, {kCircleX, kCircleY, r, r}},
      // Twice as wide about the group's centre, the circle's.
      {"a group's width doubled", Change::kWidthDoubled, {kCircleX, kCircleY, 2 * r, r}},
      // Widened, then turned a quarter about the centre: tall.
      {"a group's width doubled and turned", Change::kWidthDoubledAndTurned, {kCircleX, kCircleY, r, 2 * r}},
      {"a compound path's width doubled", Change::kCompoundWidthDoubled, {kCircleX, kCircleY, 2 * r, r}},
      // The inner group moves the circle 30 to the right; the outer group,
      // fitted to what the inner one gives it, doubles that about its centre.
      {"an inner group moved in an outer one widened", Change::kInnerMovedOuterWidened,
       {kCircleX + 30, kCircleY, 2 * r, r}},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->itsPanes.canvas = nullptr;
    doc = std::make_unique<XDoc>();
    MakeCanvas(kWidth, kHeight, 20, 10);
    doc->itsDocInfo.PageZoom = 100;
    doc->itsDocInfo.ShowPreview = 0;
    XGodFather* layer = AddLayer("Group");
    const bool nested = c.change == Change::kInnerMovedOuterWidened;
    // Members come before their group in the drawing chain: the outer
    // group is made last, so its place is fixed after its members'.
    auto* circle = Add(layer, new XBase());
    circle->SetKindCode(kKindBaseCircle);
    circle->Width = circle->Height = kDiameter;
    circle->CenterX = kCircleX;
    circle->CenterY = kCircleY;
    *circle->itsPaintStyle = Pen(2, kPaintStroke, Grey(1), Grey(0));
    XGroupObject* inner = nested ? AddGroup(layer, nullptr) : nullptr;
    XGroupObject* group = AddGroup(layer, nullptr);
    if (c.change == Change::kCompoundWidthDoubled) {
      // Its members are drawn with its own stroke.
      group->SetKindCode(kKindCompoundPath);
      *group->itsPaintStyle = *circle->itsPaintStyle;
    }
    circle->itsGroupParent = nested ? inner : group;
    if (inner != nullptr) inner->itsGroupParent = group;
    doc->MarkAllLayersForRecalc();
    pane->RecalcAllAndRefresh(0);
    // Fitted to the circle.
    EXPECT_NEAR(group->originalWidth, kDiameter, 1e-6);
    EXPECT_NEAR(group->originalHeight, kDiameter, 1e-6);
    EXPECT_NEAR(group->originalCenterX, kCircleX, 1e-6);
    EXPECT_NEAR(group->originalCenterY, kCircleY, 1e-6);

    // The change, as the inspector commits it: the values, then the group
    // marked changed and the layers brought up to date.
    if (c.change != Change::kNone) {
      group->IsOriginalWidth = 0;
      group->Width = 2 * kDiameter;
      if (c.change == Change::kWidthDoubledAndTurned) SetElementAngle(group, ElementAngle::kRotation, 90);
      if (inner != nullptr) {
        inner->IsOriginalCenterX = 0;
        inner->CenterX = kCircleX + 30;
        inner->MarkChanged(0);
      }
      group->MarkChanged(0);
      pane->RecalcAllAndRefresh(0);
      EXPECT_TRUE(group->ModifiesMembers());
      EXPECT_NEAR(group->originalWidth, kDiameter, 1e-6) << "the reference frame stays the members'";
      EXPECT_NEAR(group->originalCenterX, c.expected.cx, 1e-6);
    }
    const std::string tag = std::to_string(index++);
    ExpectEllipse(BitmapPage(pane.get()), c.expected, "page bitmap");
    ExpectEllipse(PDFPage(doc.get(), "export" + tag), c.expected, "PDF export");

    // Saved and opened again, on a canvas of its own: the group keeps its
    // values and draws its members the same way.
    CFileSystemObject file;
    file.SetFromPOSIXPath((dir / ("group" + tag + ".native")).string().c_str());
    ASSERT_EQ(WriteDocumentFile(&file, doc.get(), nullptr, 0, 0, true, nullptr), kDocumentWritten);
    if (opened != nullptr) opened->itsPanes.canvas = nullptr;
    openedPane.reset();
    opened = std::make_unique<XDoc>();
    ASSERT_EQ(OpenDocumentFromFile(opened.get(), &file, nullptr, kOpenAsItself, nullptr, nullptr, nullptr), 0);
    openedPane = std::make_unique<XGPane>(root.get(), nullptr, 400, 300, 0, 0, 0, 0, kWidth, kHeight, 20, 10,
                                          opened.get(), nullptr);
    opened->itsPanes.canvas = openedPane.get();
    ASSERT_EQ(opened->itsLayers->GetCount(), 1);
    XGodFather* openedLayer = opened->itsLayers->GetItem(1);
    for (XElement* e = openedLayer; e != nullptr; e = e->itsNextDrawn) e->itsCanvas = openedPane.get();
    opened->MarkAllLayersForRecalc();
    openedPane->RecalcAllAndRefresh(0);
    ExpectEllipse(BitmapPage(openedPane.get()), c.expected, "reopened page bitmap");
  }
}

}  // namespace
