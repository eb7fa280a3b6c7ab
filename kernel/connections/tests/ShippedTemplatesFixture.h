#pragma once
// A project with one check point on the shipped main database (its templates and tables), for the
// worked examples of the connection objects; with the helpers their tests share.
#include "KernelTestKit.h"

#include <calccore/FormatVersion.h>
#include <calccore/QUNWallContextObject.h>
#include <sketchlib/XPlot.h>

#include <initializer_list>
#include <string>

class ShippedTemplatesFixture : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseShippedTemplates());
    project = std::make_unique<QUNWallContext>("工程");
    check = new QUNWallCheck(new QUNWallStruct(project.get(), "幕墙"), "点");
  }
  void TearDown() override {
    XPlot::g_bEmfOut = false;
    project.reset();
    KernelFixture::TearDown();
  }
  // The object's result text, one string, after listing its steps.
  static std::string Listing(QUNInfoBase* o) {
    QUNStringArray texts;
    QUNIntArray indices;
    o->GetResultText(texts, indices, 1, 1);
    std::string all;
    for (const std::string& t : Items(texts)) all += t;
    return all;
  }
  static void ExpectLines(const std::string& text, std::initializer_list<const char*> lines) {
    for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // The object written as a stream of object-format |version| and read back into |into|.
  template <class T>
  static void StreamAt(T& from, T& into, int version) {
    QUNMemFile mem;
    {
      calccore::ScopedStoreVersion v(version);
      CbArchive out(mem, true);
      from.Serialize(out);
    }
    mem.Seek(0, 0);
    CbArchive in(mem, false);
    into.Serialize(in);
  }
  // The object, written as the current format, is refused when it is read back, for |why|.
  template <class T>
  static void ExpectStreamRefused(T& from, const std::string& why) {
    T into;
    try {
      StreamAt(from, into, kQUNFormatVersion);
      ADD_FAILURE() << "read: " << why;
    } catch (const CbArchiveException& e) {
      EXPECT_EQ(e.what(), why);
    }
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
};
