// TComponent: ownership, child removal, Name and Tag.
#include <twofish/Component.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <twofish/Exception.h>

namespace Twofish::Platform {
namespace {

// Records its own destruction, so a test can see who was freed and when.
class Probe : public TComponent {
 public:
  Probe(TComponent* Owner, std::vector<int>& Log, int Id) : TComponent(Owner), FLog(Log), FId(Id) {}
  ~Probe() override { FLog.push_back(FId); }

 private:
  std::vector<int>& FLog;
  int FId;
};

TEST(Component, StartsWithoutOwnerNameTagOrChildren) {
  TComponent C;
  EXPECT_EQ(C.Owner(), nullptr);
  EXPECT_EQ(C.ComponentCount(), 0);
  EXPECT_EQ(C.Name(), "");
  EXPECT_EQ(C.Tag(), 0);
}

TEST(Component, OwnerListsChildrenInCreationOrder) {
  TComponent Owner;
  auto* A = new TComponent(&Owner);
  auto* B = new TComponent(&Owner);
  ASSERT_EQ(Owner.ComponentCount(), 2);
  EXPECT_EQ(Owner.Components(0), A);
  EXPECT_EQ(Owner.Components(1), B);
  EXPECT_EQ(A->Owner(), &Owner);
  EXPECT_THROW(Owner.Components(2), Exception);
  EXPECT_THROW(Owner.Components(-1), Exception);
}

TEST(Component, OwnerDestroysWholeTreeWithItself) {
  std::vector<int> Log;
  {
    auto Root = std::make_unique<Probe>(nullptr, Log, 0);
    auto* Child = new Probe(Root.get(), Log, 1);
    new Probe(Child, Log, 2);  // a grandchild, owned by the child
    new Probe(Root.get(), Log, 3);
    EXPECT_TRUE(Log.empty());
  }
  // The owner's own destructor body runs first, then its base frees the
  // children, newest first; the child frees the grandchild in turn.
  EXPECT_EQ(Log, (std::vector<int>{0, 3, 1, 2}));
}

TEST(Component, ChildDestroyedFirstLeavesItsOwner) {
  std::vector<int> Log;
  {
    Probe Root(nullptr, Log, 0);
    auto* A = new Probe(&Root, Log, 1);
    auto* B = new Probe(&Root, Log, 2);
    delete A;
    ASSERT_EQ(Root.ComponentCount(), 1);
    EXPECT_EQ(Root.Components(0), B);
  }
  // A was freed once only: the owner no longer knew it.
  EXPECT_EQ(Log, (std::vector<int>{1, 0, 2}));
}

TEST(Component, NameIsAnIdentifierOrEmpty) {
  TComponent C;
  C.SetName("Twofish1");
  EXPECT_EQ(C.Name(), "Twofish1");
  for (const char* Bad : {"1abc", "a b", "a-b", "a=b", "a\nb", " "}) {
    EXPECT_THROW(C.SetName(Bad), Exception) << Bad;
    EXPECT_EQ(C.Name(), "Twofish1");
  }
  C.SetName("");
  EXPECT_EQ(C.Name(), "");
}

TEST(Component, NameIsUniqueAmongSiblings) {
  TComponent Owner;
  auto* A = new TComponent(&Owner);
  auto* B = new TComponent(&Owner);
  A->SetName("Cipher");
  EXPECT_THROW(B->SetName("CIPHER"), Exception);
  EXPECT_EQ(B->Name(), "");
  A->SetName("Cipher");  // renaming to its own name is no clash
  B->SetName("Other");
  EXPECT_EQ(B->Name(), "Other");
  // Unnamed siblings never clash.
  new TComponent(&Owner);
  new TComponent(&Owner);
  EXPECT_EQ(Owner.ComponentCount(), 4);
}

TEST(Component, TagHoldsAny64BitValue) {
  TComponent C;
  for (const std::int64_t V : {std::int64_t{-1}, std::int64_t{1} << 40, INT64_MIN, INT64_MAX}) {
    C.SetTag(V);
    EXPECT_EQ(C.Tag(), V);
  }
}

}  // namespace
}  // namespace Twofish::Platform
