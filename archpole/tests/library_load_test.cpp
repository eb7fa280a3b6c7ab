// Bowframe as a caller uses it: nothing links it; opening the library registers its classes, so
// the kernel finds them by name, a check point creates them through their class records, and a
// project holding them goes through a .cwx file and back.
#include "KernelTestKit.h"

#include <calccore/ClassRegistry.h>
#include <calccore/QUNProfileBase.h>
#include <cutplan/OptimDoc.h>
#include <pylex/ProjectDocument.h>

#include <dlfcn.h>

namespace {

const char* const kObjects[] = {"QUNArchInfo", "QUNDualSlopeInfo", "QUNEllipseArchInfo", "QUNParabolaArchInfo",
                                "QUNSingleSlopeInfo"};
const char* const kProfiles[] = {"QUNProfileOfArchPole", "QUNProfileOfDualSlopePole", "QUNProfileOfEllipseArchPole",
                                 "QUNProfileOfParaArchPole", "QUNProfileOfSingleSlopePole"};

class LibraryLoad : public CheckPointFixture {
 protected:
  static void SetUpTestSuite() {
    // Kept open to the end of the process: the kernel holds the library's class records.
    library = dlopen((std::string(LUMORA_BIN_DIR) + "/libbowframe.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
  }
  static void* library;
};
void* LibraryLoad::library = nullptr;

TEST_F(LibraryLoad, OpeningTheLibraryRegistersItsClasses) {
  ASSERT_TRUE(library) << dlerror();
  for (const char* name : kObjects) {
    const CXRuntimeClass* record = calccore::FindRuntimeClass(name);
    ASSERT_TRUE(record) << name;
    EXPECT_EQ(record->GetBaseClass(), QUNInfoBase::Desc());
    EXPECT_TRUE(record->CanCreateOnParent());
    EXPECT_TRUE(calccore::IsRegisteredClass(name));
    EXPECT_EQ(record->CreateObject(project.get()), nullptr);  // only on a check point
  }
  for (const char* name : kProfiles) EXPECT_TRUE(calccore::IsRegisteredClass(name)) << name;
  for (const char* name : {"QUNCalc_ArcArchCalcDesc", "QUNCalc_DualSlopeWorkCond2", "QUNCalc_EllipseWorkCond1",
                           "QUNCalc_ParaCalcDesc", "QUNCalc_SingleSlopeWorkCond3"})
    EXPECT_TRUE(calccore::IsRegisteredClass(name)) << name;
}

TEST_F(LibraryLoad, ObjectsMadeThroughTheirRecordsGoThroughACwxFile) {
  ASSERT_TRUE(library) << dlerror();
  for (const char* name : kObjects) {
    auto* o = dynamic_cast<QUNInfoBase*>(calccore::FindRuntimeClass(name)->CreateObject(check));
    ASSERT_TRUE(o) << name;
    EXPECT_EQ(o->GetQUNWallCheck(), check);
  }
  EXPECT_EQ(Value(check, "ARCHCIRC_RADIUS"), "3");
  const std::string bytes = pylex::StoreProjectFile(*project, nullptr);
  std::unique_ptr<QUNWallContext> loaded;
  std::unique_ptr<CXOptimDoc> optim;
  std::string error;
  ASSERT_TRUE(pylex::LoadProjectFile(bytes, loaded, optim, &error)) << error;
  QUNWallCheck* c = loaded->GetFirstQUNWallStruct()->GetFirstQUNWallCheck();
  ASSERT_TRUE(c);
  for (std::size_t k = 0; k < std::size(kObjects); ++k) {
    QUNInfoBase* o = c->GetTheObject(calccore::FindRuntimeClass(kObjects[k]), "");
    ASSERT_TRUE(o) << kObjects[k];
    EXPECT_STREQ(o->IsA()->GetClassName(), kObjects[k]);
    EXPECT_EQ(o->GetResultGeneratorCount(), std::string(kObjects[k]) == "QUNSingleSlopeInfo" ? 4 : 3);
    ASSERT_TRUE(o->GetProfileBase());
    EXPECT_STREQ(o->GetProfileBase()->GetClassRegistration()->GetClassName(), kProfiles[k]);
    EXPECT_EQ(o->GetProfileBase()->GetInfo(), o);
  }
  EXPECT_EQ(Value(c, "ARCHCIRC_RADIUS"), "3");  // republished in the loaded project
  EXPECT_EQ(Value(c, "SINGLESLOPE_PRODESC"), "未定义型材");
}

}  // namespace
