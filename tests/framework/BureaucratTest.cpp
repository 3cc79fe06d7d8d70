// The chain of command: dispatch up the supervisor chain, target changes and
// their notices, destruction of the target.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/framework/AppFixture.h"

namespace {

struct Notice {
  CBureaucrat* receiver;
  CBureaucrat* sender;
  NoticeCode code;
};

std::vector<Notice>* gNotices = nullptr;

// Records notices and the commands it handles.
class Node : public CBureaucrat {
 public:
  explicit Node(CBureaucrat* supervisor, CommandNumber handles = 0)
      : CBureaucrat(supervisor), handles_(handles) {}
  bool refuseResign = false;
  int updateMenusCalls = 0;

  bool DoCommand(CommandNumber command, void* argument = nullptr) override {
    if (command == handles_ && command != 0) return true;
    return CBureaucrat::DoCommand(command, argument);
  }
  bool ResignTarget() override {
    if (refuseResign) return false;
    return CBureaucrat::ResignTarget();
  }
  void Notify(CBureaucrat* sender, NoticeCode code, intptr_t a = 0, intptr_t b = 0,
              intptr_t c = 0) override {
    if (gNotices) gNotices->push_back({this, sender, code});
    CBureaucrat::Notify(sender, code, a, b, c);
  }
  void UpdateMenus() override {
    ++updateMenusCalls;
    CBureaucrat::UpdateMenus();
  }

 private:
  CommandNumber handles_;
};

class BureaucratTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gNotices = &notices;
  }
  void TearDown() override {
    gNotices = nullptr;
    AppTest::TearDown();
  }
  std::vector<Notice> notices;
};

TEST_F(BureaucratTest, CommandsTravelUpTheChainToTheApplication) {
  Node document(app.get(), 7);
  Node director(&document);
  Node pane(&director);
  ASSERT_TRUE(pane.BecomeTarget());

  // Handled on the way: the application never sees it.
  EXPECT_TRUE(gCommandTarget->DoCommand(7));
  EXPECT_TRUE(app->commands.empty());
  // Not handled below: reaches the application, which drops it.
  EXPECT_FALSE(gCommandTarget->DoCommand(42));
  EXPECT_EQ(app->commands, std::vector<CommandNumber>{42});
  // A bureaucrat without supervisor answers false itself.
  Node orphan(nullptr);
  EXPECT_FALSE(orphan.DoCommand(42));
}

TEST_F(BureaucratTest, BecomeTargetSendsResignationBeforeBecoming) {
  Node parentA(app.get());
  Node a(&parentA);
  Node parentB(app.get());
  Node b(&parentB);
  ASSERT_TRUE(a.BecomeTarget());
  notices.clear();

  ASSERT_TRUE(b.BecomeTarget());
  EXPECT_EQ(gCommandTarget, &b);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].receiver, &parentA);
  EXPECT_EQ(notices[0].sender, &a);
  EXPECT_EQ(notices[0].code, kNoticeResignedTarget);
  EXPECT_EQ(notices[1].receiver, &parentB);
  EXPECT_EQ(notices[1].sender, &b);
  EXPECT_EQ(notices[1].code, kNoticeBecameTarget);
  EXPECT_EQ(kNoticeBecameTarget, 0x42555230);

  // Becoming the target again changes nothing and says nothing.
  notices.clear();
  EXPECT_TRUE(b.BecomeTarget());
  EXPECT_TRUE(notices.empty());
}

TEST_F(BureaucratTest, RefusedResignationKeepsTheTarget) {
  Node a(app.get());
  Node b(app.get());
  ASSERT_TRUE(a.BecomeTarget());
  a.refuseResign = true;
  EXPECT_FALSE(b.BecomeTarget());
  EXPECT_EQ(gCommandTarget, &a);
  a.refuseResign = false;
}

TEST_F(BureaucratTest, DestroyingTheTargetHandsItToTheSupervisor) {
  Node grand(app.get());
  Node parent(&grand);
  {
    Node child(&parent);
    ASSERT_TRUE(child.BecomeTarget());
    app->RememberCommandTarget();
    notices.clear();
  }
  EXPECT_EQ(gCommandTarget, &parent);
  // The child's resignation went up from the parent (notices pass up), then
  // the parent's 'BUR0' reached its own supervisor.
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].code, kNoticeResignedTarget);
  EXPECT_EQ(notices[0].receiver, &parent);
  EXPECT_EQ(notices[1].receiver, &grand);
  EXPECT_EQ(notices[2].code, kNoticeBecameTarget);
  EXPECT_EQ(notices[2].receiver, &grand);
  EXPECT_EQ(notices[2].sender, &parent);
  // The application forgot the destroyed object it remembered.
  EXPECT_EQ(app->GetRememberedCommandTarget(), nullptr);

  auto* lone = new Node(nullptr);
  ASSERT_TRUE(lone->BecomeTarget());
  delete lone;
  EXPECT_EQ(gCommandTarget, nullptr);
  EXPECT_FALSE(app->IsInCommandChain());
}

TEST_F(BureaucratTest, ChainQueries) {
  Node parent(app.get());
  Node child(&parent);
  Node other(app.get());
  EXPECT_FALSE(child.ChainContains(nullptr));
  Node orphan(nullptr);
  EXPECT_TRUE(orphan.ChainContains(&orphan));
  EXPECT_TRUE(child.ChainContains(app.get()));
  EXPECT_FALSE(child.ChainContains(&other));

  ASSERT_TRUE(child.BecomeTarget());
  EXPECT_TRUE(parent.IsInCommandChain());
  EXPECT_TRUE(app->IsInCommandChain());
  EXPECT_FALSE(other.IsInCommandChain());
  EXPECT_TRUE(child.IsBelowCommandTarget());
  EXPECT_FALSE(parent.IsBelowCommandTarget());
  EXPECT_TRUE(app->ValidatesEntries());
  EXPECT_FALSE(child.IsFrontmost());
}

TEST_F(BureaucratTest, PopUpMenuUpdateFallsBackToTheTargetAtTheTop) {
  Node target(nullptr);
  ASSERT_TRUE(target.BecomeTarget());
  Node lone(nullptr);
  lone.UpdateMenu(nullptr, nullptr);
  EXPECT_EQ(target.updateMenusCalls, 1);
}

TEST_F(BureaucratTest, NoticeWithoutDirectorReachesTheApplicationAndStopsAtADirector) {
  Node parent(app.get());
  Node child(&parent);
  child.Notify(&child, MakeFourCharCode("TEST"));
  ASSERT_EQ(notices.size(), 2u);  // child, parent; the application drops it
  notices.clear();

  CDirector director(app.get(), false);
  Node pane(&director);
  Node inner(&pane);
  inner.Notify(&inner, MakeFourCharCode("TEST"));
  ASSERT_EQ(notices.size(), 2u);  // inner, pane; the director stops it
}

}  // namespace
