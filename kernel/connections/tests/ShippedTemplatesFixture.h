#pragma once
// A check point on the shipped main data database (templates, strength tables, code constants),
// for the worked examples of the connection objects.
#include "KernelTestKit.h"

#include <sketchlib/XPlot.h>

class ShippedTemplatesFixture : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    auto* db = new CADOEXDatabase();
    ASSERT_TRUE(db->Open((std::string(LUMORA_BIN_DIR) + "/PylexCommonFiles/PylexTem.lib").c_str()));
    g_pDataBase = db;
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
  std::unique_ptr<QUNWallContext> project;
  QUNWallCheck* check = nullptr;
};
