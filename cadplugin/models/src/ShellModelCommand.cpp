// SHELLMODEL: the panel's outline, its supports and seed points picked in the drawing, written
// as a plate-shell model. The picked entities are only read; the drawing stays as it was.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "LineKit.h"
#include "ModelCommands.h"
#include "PlaneFEModel.h"
#include "ShellModel.h"
#include "SysVarGuard.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace linewright::models {

namespace {

int selectCurves(const char* prompt, AcDbObjectIdArray& ids) {
  return selectIds(prompt, curveFilter(), ids);
}

// Points until Enter (true); Escape or anything else is false.
bool pickPoints(const char* first, const char* later, std::vector<AcGePoint3d>& points) {
  for (;;) {
    ads_point p, w;
    const int rc = acedGetPoint(nullptr, points.empty() ? first : later, p);
    if (rc == RTNONE) return true;
    if (rc != RTNORM) return false;
    acdbUcs2Wcs(p, w, false);
    points.push_back({w[0], w[1], w[2]});
  }
}

bool pickShell(AcDbObjectIdArray& outline, AcDbObjectIdArray& supports, ShellModel& m) {
  if (selectCurves("\n请选择板壳: ", outline) != RTNORM) return false;
  if (outline.empty()) {
    acutPrintf("\n没有找到板壳图");
    return false;
  }
  if (selectCurves("\n请选择支撑边界: ", supports) != RTNORM) return false;
  if (supports.empty()) {
    acutPrintf("\n没有找到支撑边界");
    return false;
  }
  m.loadPoints.clear();
  m.holePoints.clear();
  // Snaps would move the seed points onto the outline.
  SysVarGuard osmode("OSMODE");
  osmode.set(0);
  return pickPoints("\n请在面板承受荷载区域选取一点<全部>: ", "\n请在面板承受荷载区域选取一点: ", m.loadPoints) &&
         pickPoints("\n请在面板孔洞中选取一点: ", "\n请在面板孔洞中选取一点: ", m.holePoints);
}

}  // namespace

}  // namespace linewright::models

namespace linewright {

void cmdShellModel() {
  using namespace models;
  AcDbObjectIdArray outline, supports;
  ShellModel m;
  if (!pickShell(outline, supports, m)) return;
  std::vector<std::vector<ShellSegment>> picked;
  for (const AcDbObjectId& id : outline) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk || !e) continue;
    const bool support = std::find(supports.begin(), supports.end(), id) != supports.end();
    picked.push_back(segmentsOf(*e, support));
    e->close();
  }
  m.segments = prepareShellCurves(picked);
  resbuf rb{};
  if (acedGetFileD("保存板壳结构分析模型数据文件", "", "txt", 1, &rb) != RTNORM || rb.restype != RTSTR) {
    acutPrintf("\n取消!");
    return;
  }
  const std::string path = rb.resval.rstring ? rb.resval.rstring : "";
  std::free(rb.resval.rstring);
  WriteShellModel(path, m);
}

}  // namespace linewright
