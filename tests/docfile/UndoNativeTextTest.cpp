// Structural undo seen through the native file: after a run of random
// structural edits, undoing all of them gives back the very text the
// document saved to before, and redoing all of them the text after.
#include <gtest/gtest.h>

#include <string>

#include "DocfileTestSupport.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentText.h"
#include "document/Doc.h"
#include "foundation/PtrArray.h"
#include "tests/document/DocTestKinds.h"
#include "tests/document/RandomStructuralEdits.h"

namespace {

using docfile_test::MemoryText;

class UndoNativeTextTest : public doc_test::LayersDocTest {
 protected:
  void SetUp() override {
    LayersDocTest::SetUp();
    InstallNativeDocumentFile();
    doc->keepUndo = true;
  }
  void TearDown() override {
    InstallLayerRecordServices(LayerRecordServices{});
    ResetDocumentFileServices();
    LayersDocTest::TearDown();
  }
  std::string Text() const {
    MemoryText out;
    WriteDocumentText(&out.stream, doc.get(), nullptr, 0, 0);
    return out.Written();
  }
};

TEST_F(UndoNativeTextTest, ThreeHundredRandomEditsUndoneAndRedoneSaveToTheSameText) {
  XGodFather* first = AddLayer();
  doc_test::AddCurveTo(first, 1);
  doc_test::AddCurveTo(AddLayer(), 2);
  doc->SetCurrentLayer(first);
  const std::string before = Text();
  ASSERT_NE(before.find("%LayerBegin"), std::string::npos);

  for (uint32_t seed : {48u, 7u}) {
    SCOPED_TRACE(seed);
    const std::string start = Text();
    doc_test::RunRandomStructuralEdits(doc.get(), 300, seed);
    const std::string after = Text();
    ASSERT_NE(after, start);
    while (doc->itsUndoStack->GetCount() > 0) doc->Undo();
    EXPECT_EQ(Text(), start);
    while (doc->itsRedoStack->GetCount() > 0) doc->Redo();
    EXPECT_EQ(Text(), after);
    doc->ClearUndoStack();
    doc->ClearRedoStack();
  }
}

}  // namespace
