// The thermal commands as the toolkit registers them: each runs its body on a model of its own,
// DTRM and CKTRM only on the template database. Kept apart from the bodies, which the tests
// link without the toolkit's shell.
#include <exception>
#include <string>

#include "Linewright.h"
#include "ToolBoundary.h"
#include "ModelCommands.h"
#include "PlaneFEModel.h"
#include "ThermCommands.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "sketchlib/ADO.h"

namespace linewright {

namespace {

using namespace models;

// The template database the start opened; opened now when it was not (its file came since),
// else the user is told what is missing.
CADOEXDatabase* templateDatabase() {
  CUtilApiTools* a = GetUtilApiTools();
  if (!a) return nullptr;
  if (a->g_dbTemplate->IsOpen()) return a->g_dbTemplate.get();
  const std::string missing = missingTemplateDatabase(*a);
  if (missing.empty() && a->g_dbTemplate->Open(a->templatePath().c_str())) return a->g_dbTemplate.get();
  arxMessageBox("对不起，需要PylexTem.lib库文件才能使用该功能!\n" +
                    (missing.empty() ? a->g_dbTemplate->GetLastErrorString() : missing),
                "", kArxMbOk | kArxMbIconError);
  return nullptr;
}

}  // namespace

void cmdWriteThermInfo() {
  LWRAPI::RunSayingErrors([] {
    CADOEXDatabase* db = templateDatabase();
    if (!db) return;
    CPlaneFEModel m;
    WriteThermInfo(m, db);
  });
}

void cmdCheckThermInfo() {
  LWRAPI::RunSayingErrors([] {
    if (!templateDatabase()) return;
    CPlaneFEModel m;
    CheckThermAreas(m);
  });
}

void cmdBreakTherm() {
  LWRAPI::RunSayingErrors([] {
    CPlaneFEModel m;
    AcDbObjectIdArray made;
    BreakThermLines(m, made);
  });
}

}  // namespace linewright
