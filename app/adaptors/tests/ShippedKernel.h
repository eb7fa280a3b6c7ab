#pragma once
// The kernel on the shipped template database, strength tables and profile library, as the
// program runs it (the member worked examples need them).
#include "KernelTestKit.h"

#include <calccore/QUNGlass.h>
#include <calccore/QUNSchema.h>
#include <pylexada/Adaptors.h>
#include <sketchlib/MaterialStrength.h>
#include <sketchlib/XPlot.h>

class ShippedKernel : public KernelFixture {
 protected:
  void SetUp() override {
    KernelFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(UseShippedTemplates());
    QUNGlobalInfos::Initialize();
    savedAlumCode_ = XPlot::g_nAlumStrengthCodeID;
    savedGlassCode_ = XPlot::g_nGlassStrengthCodeID;
    MaterialStrength::Initialize();
    ASSERT_TRUE(UseShippedLibrary());
    project = std::make_unique<QUNWallContext>("工程");
    project->SetAlumCodeID(1);  // JGJ 102-2003, for aluminium and glass alike
    project->SetGlassCodeID(1);
    structure = new QUNWallStruct(project.get(), "幕墙");
    check = new QUNWallCheck(structure, "点");
    project->SetModified(false);
    pylex::adaptors::RegisterAdaptors();
  }
  void TearDown() override {
    pylex::adaptors::Hooks() = {};
    project.reset();
    g_pCurrentDwgDatabase = nullptr;
    MaterialStrength::UnInitialize();
    XPlot::g_nAlumStrengthCodeID = savedAlumCode_;
    XPlot::g_nGlassStrengthCodeID = savedGlassCode_;
    KernelFixture::TearDown();
  }
  // A check point of a structure of single calculations (独立计算条目), whose objects take their
  // loads from their own panes.
  QUNWallCheck* StandAloneCheck() {
    auto* own = new QUNWallStruct(project.get(), "杂项");
    own->SetStructType("杂项计算");
    own->SetWallType("独立计算条目");
    return new QUNWallCheck(own, "单项");
  }
  // Makes the glass the check point calculates: an insulating unit of 8 + 8 mm, 1.5 m × 3 m.
  void CalculateGlass(QUNGlass& glass) {
    glass.SetWidth(1.5);
    glass.SetHeight(3);
    glass.SetGlassStructure(1);
    glass.SetThicknessOfOuter(8);
    glass.SetThicknessOfInner(8);
    check->GetQUNSchemaCalcInfo()->SetClassCalcInfo(QUNGlass::Desc(), glass.GetName(), 1);
  }
  std::unique_ptr<QUNWallContext> project;
  QUNWallStruct* structure = nullptr;
  QUNWallCheck* check = nullptr;
  int savedAlumCode_ = 0;
  int savedGlassCode_ = 0;
};
