/*
 * Exercises the intrusive reference count behind CXPointer, the name-based run-time types of
 * CXBase, the MMgt allocator and library loading through OSD_SharedLibrary. Shape counts its live
 * instances in g_alive, so the handle tests see a deletion as a drop in that number and reset it
 * before creating anything. Circle and Line are siblings under Shape, which gives the type tests
 * both casts that succeed and one that must fail.
 */
#include <basekit/CXBase.h>
#include <basekit/CXPointer.h>
#include <basekit/MMgt.h>
#include <basekit/OSD_SharedLibrary.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

int g_alive = 0;

class Shape : public CXBase {
  CX_DECLARE_RTTI(Shape, CXBase)

 public:
  Shape() { ++g_alive; }
  // Copies must be counted too, since the destructor lowers g_alive for them as well. Naming
  // CXBase(other) matters: left out, the base would be default-constructed and its copy
  // constructor never tested.
  Shape(const Shape& other) : CXBase(other) { ++g_alive; }
  ~Shape() override { --g_alive; }
};

class Circle : public Shape {
  CX_DECLARE_RTTI(Circle, Shape)
};

class Line : public Shape {
  CX_DECLARE_RTTI(Line, Shape)
};

TEST(CXPointer, LastOwningHandleDeletesTheObject) {
  g_alive = 0;
  {
    CXPointer<Shape> first = new Circle;
    EXPECT_EQ(first->referenceCount(), 1);
    {
      CXPointer<Shape> second = first;
      CXPointer<CXBase> asBase = first;  // converting copy shares the count
      // first, second and asBase make three; the end of the inner block takes two away.
      EXPECT_EQ(first->referenceCount(), 3);
    }
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(g_alive, 1);
    // A second handle made from the raw pointer shares the intrusive count.
    CXPointer<Shape> fromRaw(first.get());
    first = nullptr;
    EXPECT_EQ(g_alive, 1);
    EXPECT_TRUE(fromRaw->referenced());
  }
  EXPECT_EQ(g_alive, 0);
}

TEST(CXPointer, NonOwningHandleNeverDeletes) {
  g_alive = 0;
  Shape* shape = new Shape;
  {
    // With false the handle takes no reference, and its copy inherits that, so the count stays 0
    // and the Shape outlives both.
    CXPointer<Shape> view(shape, false);
    CXPointer<Shape> copy = view;
    EXPECT_FALSE(copy.isOwner());
    EXPECT_FALSE(shape->referenced());
  }
  EXPECT_EQ(g_alive, 1);
  // The count goes from 0 to 1 here and back to 0 in release(), which deletes the Shape and leaves
  // shape dangling.
  CXPointer<Shape> owner = shape;  // assigning a raw object makes an owning handle
  EXPECT_TRUE(owner.isOwner());
  owner.release();
  EXPECT_EQ(g_alive, 0);
  EXPECT_TRUE(owner.isNull());
}

TEST(CXPointer, SelfAssignmentAndMoveKeepTheObject) {
  g_alive = 0;
  CXPointer<Shape> a = new Shape;
  // The count is 1, so an assignment that dropped the old reference before taking the new one
  // would delete the Shape here.
  a = *&a;
  CXPointer<Shape> b = std::move(a);
  EXPECT_TRUE(a.isNull());
  EXPECT_EQ(b->referenceCount(), 1);
  b = std::move(b);
  EXPECT_EQ(g_alive, 1);
  b = nullptr;
  EXPECT_EQ(g_alive, 0);
}

TEST(CXBase, CopiedObjectStartsUnreferenced) {
  CXPointer<Shape> a = new Shape;
  Shape copy(*a);
  EXPECT_EQ(copy.referenceCount(), 0);
  EXPECT_EQ(copy.deleteReference(), 0);  // never below zero
}

TEST(CXBase, RunTimeTypeByName) {
  CXPointer<Shape> circle = new Circle;
  struct Case {
    const char* name;
    int isKindOf;
    int isA;
  } cases[] = {{"Circle", 1, 1}, {"Shape", 1, 0}, {"CXBase", 1, 0}, {"Line", 0, 0}, {"Circle ", 0, 0}, {nullptr, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(circle->isKindOf(c.name), c.isKindOf) << (c.name ? c.name : "null");
    EXPECT_EQ(circle->isA(c.name), c.isA) << (c.name ? c.name : "null");
  }
  EXPECT_STREQ(circle->desc(), "Circle");
  EXPECT_STREQ(circle->getClassName(), "Circle");
  EXPECT_STREQ(Circle::Desc(), "Circle");
  EXPECT_EQ(Circle::DownCast(circle.get()), circle.get());
  EXPECT_EQ(Shape::DownCast(circle.get()), circle.get());
  EXPECT_EQ(Line::DownCast(circle.get()), nullptr);
  EXPECT_EQ(Line::DownCast(static_cast<CXRTTIBase*>(nullptr)), nullptr);
  // One type record per class name, shared by every object.
  CXPointer<Shape> other = new Circle;
  EXPECT_EQ(circle->DynamicType().get(), other->DynamicType().get());
  EXPECT_STREQ(circle->DynamicType()->Name(), "Circle");
  EXPECT_NE(circle->DynamicType().get(), CXPointer<Shape>(new Line)->DynamicType().get());
}

TEST(MMgt, AllocatesUsableBlocks) {
  void* block = MMgt::Allocate(0);
  ASSERT_NE(block, nullptr);
  // The block may move, so the returned pointer replaces the old one.
  block = MMgt::Reallocate(block, 64);
  std::memset(block, 0xAB, 64);
  MMgt::Free(block);
  MMgt::Free(nullptr);
}

TEST(OSD_SharedLibrary, FindsEntryPointsAndReportsFailures) {
  OSD_SharedLibrary missing("libdoes-not-exist.so");
  EXPECT_FALSE(missing.DlOpen(OSD_RTLD_NOW));
  EXPECT_NE(std::strlen(missing.DlError()), 0u);
  EXPECT_EQ(missing.DlSymFind("cos"), nullptr);

  OSD_SharedLibrary math("libm.so.6");
  ASSERT_TRUE(math.DlOpen(OSD_RTLD_LAZY)) << math.DlError();
  auto cosine = reinterpret_cast<double (*)(double)>(math.DlSymFind("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.DlSymFind("no_such_entry_point"), nullptr);
  EXPECT_NE(std::strlen(math.DlError()), 0u);
  // cosine must not be called after this, as closing may unload its code.
  math.DlClose();
  EXPECT_FALSE(math.IsOpen());
}

}  // namespace
