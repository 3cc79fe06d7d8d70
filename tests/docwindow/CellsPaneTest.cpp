// The element cells pane's metrics by the preview size code and the detail
// rows, and the placement of cells with its inverse for hit tests in both
// growth directions.
#include <gtest/gtest.h>

#include <memory>

#include "docwindow/CellsPane.h"
#include "document/Doc.h"
#include "tests/framework/AppFixture.h"
#include "tests/framework/ViewTestSupport.h"

namespace {

class CellsPaneTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = std::make_unique<TestRootView>(600, 600);
    doc = std::make_unique<XDoc>();
    pane = new XSPane(doc.get(), root.get(), nullptr, 500, 500, 0, 0, 0, 0, 0);
  }
  void TearDown() override {
    delete pane;
    doc.reset();
    root.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<TestRootView> root;
  std::unique_ptr<XDoc> doc;
  XSPane* pane = nullptr;
};

TEST_F(CellsPaneTest, MetricsByPreviewSizeAndDetailRows) {
  EXPECT_EQ(pane->GetCellWidth(), 110) << "before the first update";
  EXPECT_EQ(pane->GetCellHeight(), 139);
  const struct {
    int32_t type, width;
  } cases[] = {{0, 103}, {1, 85}, {2, 67}, {3, 33}, {7, 103}};
  for (const auto& c : cases) {
    doc->itsDocInfo.ThumbnailType = c.type;
    doc->itsDocInfo.LocalDetails = 0;
    doc->itsDocInfo.GlobalDetails = 0;
    pane->UpdateCellMetrics();
    EXPECT_EQ(pane->GetCellWidth(), c.width) << c.type;
    EXPECT_EQ(pane->GetCellHeight(), c.width) << c.type;
    doc->itsDocInfo.LocalDetails = 1;
    pane->UpdateCellMetrics();
    EXPECT_EQ(pane->GetCellHeight(), c.width + 12) << c.type;
    doc->itsDocInfo.GlobalDetails = 1;
    pane->UpdateCellMetrics();
    EXPECT_EQ(pane->GetCellHeight(), c.width + 24) << c.type;
  }
  XSPane orphan(nullptr, root.get(), nullptr, 100, 100, 0, 0, 0, 0, 0);
  orphan.UpdateCellMetrics();
  EXPECT_EQ(orphan.GetCellWidth(), 103);
  EXPECT_EQ(orphan.GetCellHeight(), 127);
  int32_t half = -1;
  EXPECT_EQ(orphan.CellAtPoint(IntPoint{50, 50}, &half), 0);
  EXPECT_EQ(half, -1) << "nothing stored without a document";
}

TEST_F(CellsPaneTest, CellOriginAndCellAtPointAgreeInBothDirections) {
  doc->itsDocInfo.ThumbnailType = 0;
  doc->itsDocInfo.LocalDetails = 1;
  doc->itsDocInfo.GlobalDetails = 0;
  pane->UpdateCellMetrics();  // 103 x 115, steps 115 across and 127 along a downward tree
  for (int32_t direction : {0, 1}) {
    doc->itsDocInfo.SPaneDirection = direction;
    for (int32_t depth = 1; depth <= 4; ++depth) {
      for (int32_t column = 0; column <= 6; ++column) {
        const IntPoint corner = pane->CellOrigin(depth, column);
        if (direction == 0) {
          EXPECT_EQ(corner.v, depth * 127);
          EXPECT_EQ(corner.h, 115 + column * 115 / 2);
        } else {
          EXPECT_EQ(corner.h, depth * 115);
          EXPECT_EQ(corner.v, 127 + column * 127 / 2);
        }
        // The cell's centre: its depth, and the half step the cell mostly
        // covers (its left tenth lies over the step before).
        const IntPoint centre{corner.v - pane->GetCellHeight() / 2, corner.h - pane->GetCellWidth() / 2};
        int32_t half = -1;
        EXPECT_EQ(pane->CellAtPoint(centre, &half), depth) << direction << " " << depth << " " << column;
        EXPECT_EQ(half, column + 1) << direction << " " << depth << " " << column;
      }
    }
  }
}

}  // namespace
