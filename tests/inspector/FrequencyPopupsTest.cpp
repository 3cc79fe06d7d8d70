// The frequency pop-ups of the inspector with scripted menu choices: the
// suggestions (divisors, multiples, the inspected element's ancestors, 1 to
// 10) built at every opening, the one within 0.001 of the field marked, and
// a chosen one written with 402.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocPanels.h"
#include "elements/Element.h"
#include "foundation/PtrArray.h"
#include "inspector/FrequencyPopups.h"
#include "tests/widgets/ValuePopupsFixture.h"

namespace {

// An inspector whose working copy is the test's element.
class TestInspector : public DocInspectorSide {
 public:
  XElement* copy = nullptr;
  XElement* GetInspectedElement() override { return copy; }
  XElement* GetWorkingElement(int32_t) override { return copy; }
  int32_t InspectElement(XElement*, int32_t) override { return 1; }
  void EndInspection() override {}
  void RefreshInspector() override {}
  void UpdateTabControls() override {}
  void SelectWindow() override {}
  CBureaucrat* GetSupervisor() override { return nullptr; }
  void SetSupervisor(CBureaucrat*) override {}
};

class FrequencyPopupsTest : public ValuePopupsTest {
 protected:
  void TearDown() override {
    InstallDocInspectorSide(nullptr);
    ValuePopupsTest::TearDown();
  }
};

std::vector<std::string> Labels(const XFreqsPopupPane* pane) {
  std::vector<std::string> out;
  const CPtrArray<XFreq>* list = pane->GetSuggestions();
  for (int32_t i = 1; i <= list->GetCount(); ++i) out.push_back(ValuePopupsTest::U8(list->GetItem(i)->itsLabel));
  return out;
}
std::vector<double> Values(const XFreqsPopupPane* pane) {
  std::vector<double> out;
  const CPtrArray<XFreq>* list = pane->GetSuggestions();
  for (int32_t i = 1; i <= list->GetCount(); ++i) out.push_back(list->GetItem(i)->itsValue);
  return out;
}

TEST_F(FrequencyPopupsTest, FrequencySuggestions) {
  auto* freqs = new XFreqsPopupPane(args);
  EXPECT_EQ(freqs->GetMenu(), nullptr);
  freqs->SetValueField(field);
  const std::vector<double> ones = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto expect = [&](double v, std::vector<double> head) {
    field->SetValue(true, v);
    Open(freqs);
    head.insert(head.end(), ones.begin(), ones.end());
    EXPECT_EQ(Values(freqs), head) << v;
  };
  expect(12, {2, 3, 4, 6, 12, 24, 36, 48, 60});
  EXPECT_EQ(freqs->GetCurrentItem(), 5);  // the first multiple, 12
  // Labels: divisor and multiple with their sums, in the list's words.
  xCFStringHandler divisor = Str("2 ");
  divisor.AppendResString(3002, 3);
  divisor.AppendCString("12");
  divisor.AppendResString(3002, 17);
  divisor.AppendCString("5");
  divisor.AppendResString(3002, 4);
  EXPECT_EQ(Labels(freqs)[0], U8(&divisor));
  EXPECT_EQ(Labels(freqs)[4], "12");
  // The menu: the group, a separator, 1 to 10.
  EXPECT_EQ(freqs->CountMenuItems(), 9 + 1 + 10);
  expect(5, {2, 5, 10, 15, 20, 25});
  expect(1, {});
  EXPECT_EQ(freqs->GetCurrentItem(), 1);  // the whole number 1
  expect(7.5, {2, 4, 7.5, 15, 22.5, 30, 37.5});
  EXPECT_EQ(freqs->GetCurrentItem(), 3);
  // Choosing the second multiple writes 15 and sends 402.
  supervisor.commands.clear();
  Open(freqs, 3);
  EXPECT_DOUBLE_EQ(field->GetStoredValue(), 15);
  EXPECT_EQ(supervisor.commands, (std::vector<CommandNumber>{402}));
  // Without a field: nothing is suggested.
  freqs->SetValueField(nullptr);
  Open(freqs);
  EXPECT_EQ(freqs->GetSuggestions()->GetCount(), 0);
  EXPECT_EQ(freqs->GetCurrentItem(), 0);
}

TEST_F(FrequencyPopupsTest, AncestorFrequencies) {
  TestInspector inspector;
  XElement copy, a1, a2;
  copy.itsAncestor = &a1;
  copy.itsAncestor2 = &a2;
  a1.TypeC = ElementTypeCode(1);
  a1.Freq = 3;
  a2.TypeC = ElementTypeCode(5);
  a2.Freq = 3;
  inspector.copy = &copy;
  InstallDocInspectorSide(&inspector);
  auto* freqs = new XFreqsPopupPane(args);
  freqs->SetValueField(field);
  field->SetValue(true, 1);
  Open(freqs);
  // Equal ancestors: one group of 3 6 9 12 15, then 1 to 10.
  std::vector<double> expected = {3, 6, 9, 12, 15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Values(freqs), expected);
  // Kinds 4 and 9 are never consulted; an ancestor with the field's value
  // adds nothing.
  a1.TypeC = ElementTypeCode(4);
  a2.TypeC = ElementTypeCode(9);
  Open(freqs);
  EXPECT_EQ(freqs->GetSuggestions()->GetCount(), 10);
  a1.TypeC = ElementTypeCode(2);
  a1.Freq = 1;
  Open(freqs);
  EXPECT_EQ(freqs->GetSuggestions()->GetCount(), 10);
  // The frequency-modulation pop-up reads its own parameter.
  a1.FMpF = 4;
  auto* fm = new XFMFreqsPopupPane(args);
  fm->SetValueField(field);
  Open(fm);
  expected = {4, 8, 12, 16, 20, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(Values(fm), expected);
  // The test's elements are not linked the way a document links them.
  copy.itsAncestor = copy.itsAncestor2 = nullptr;
  InstallDocInspectorSide(nullptr);
}

}  // namespace
