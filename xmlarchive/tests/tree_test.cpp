// The element tree's relations: ownership on destruction, live iterators that survive the
// removal of the element they stand on, and the searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <tagparse/PrsData.h>

namespace {

// A document holding an Object node with three children A, B and C, each with an Id attribute
// equal to its own name. The constructor argument enters a node in the document; the parent link
// is made separately.
struct Tree {
  CPrsData document;
  CPrsNode* root;
  std::vector<CPrsNode*> children;
  Tree() {
    root = new CPrsNode(&document, "Object", nullptr, 1);
    for (const char* name : {"A", "B", "C"}) {
      // Name and value alternate, and a null pointer ends the list, the same form the parser hands
      // to its start handler.
      const char* attributes[] = {"Id", name, nullptr};
      auto* child = new CPrsNode(&document, name, attributes, 1);
      root->AddCPrsElementBaseLast(child);
      children.push_back(child);
    }
  }
};

TEST(TagparseTree, DeletingANodeKeepsItsChildrenInTheDocument) {
  Tree t;
  delete t.root;
  // Four elements were created and only the root is gone; its children stay listed but lose their
  // parent.
  EXPECT_EQ(t.document.GetCPrsElementBaseCount(), 3);
  for (CPrsNode* child : t.children) EXPECT_EQ(child->GetCPrsNode(), nullptr);
  // Deleting an attribute or an element leaves its owner consistent.
  delete t.children[1]->GetFirstCPrsAttribute();
  EXPECT_EQ(t.children[1]->GetCPrsAttributeCount(), 0);
  delete t.children[1];
  EXPECT_EQ(t.document.GetCPrsElementBaseCount(), 2);
  EXPECT_EQ(t.document.GetNextCPrsElementBase(t.children[0]), t.children[2]);
}

TEST(TagparseTree, IteratorSurvivesRemovalOfItsElement) {
  for (bool forward : {true, false}) {
    Tree t;
    // Starts before the first and after the last element at once: two steps forward visit A then
    // B, two steps back visit C then B.
    CPrsNode::CPrsElementBaseIterator it(t.root);
    CPrsData::CPrsElementBaseIterator inDocument(t.document, nullptr, t.children[1]);
    if (forward) {
      ++it;
      ++it;
    } else {
      --it;
      --it;
    }
    ASSERT_EQ(it.Get(), t.children[1]);
    delete t.children[1];
    EXPECT_EQ(it.Get(), nullptr);
    EXPECT_EQ(inDocument.Get(), nullptr);
    // The position outlives the deleted element, so stepping on from B reaches C, and stepping
    // back reaches A.
    EXPECT_EQ(++it, t.children[2]) << forward;
    EXPECT_EQ(--inDocument, t.children[0]) << forward;
  }
}

TEST(TagparseTree, Searches) {
  Tree t;
  const char* member[] = {"Width", "1.5", nullptr};
  auto* deep = new CPrsNode(&t.document, "Member", member, 1);
  t.children[2]->AddCPrsElementBaseLast(deep);
  auto* shallow = new CPrsNode(&t.document, "Member", member, 1);
  t.root->AddCPrsElementBaseLast(shallow);
  // Pre-order: the member under C comes before the root's own later child.
  EXPECT_EQ(t.root->vpFindAttribute2("Member", "Width", 1), deep->GetFirstCPrsAttribute());
  // With a last argument of 0 the search stays on the node itself; not even its direct child
  // Member is examined.
  EXPECT_EQ(t.root->vpFindAttribute2("Member", "Width", 0), nullptr);
  EXPECT_EQ(t.root->vpFindAttribute2("Member", "Height", 1), nullptr);
  EXPECT_EQ(t.root->pFindNode("C"), t.children[2]);
  // A node searches only its direct children, whereas the document searches its whole list in
  // order of insertion, where the deeper member comes first.
  EXPECT_EQ(t.root->pFindNode("Member"), shallow);
  EXPECT_EQ(t.document.pFindNode("Member"), deep);
  EXPECT_EQ(t.children[0]->pFindAttribute1("Id")->GetCsValue(), "A");
}

}  // namespace
