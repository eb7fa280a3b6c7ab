// QUNCLAYPLATE: the plate's section, its wind-load curves, hanger slots and holes picked in the
// drawing and written as a clay-plate section model. The drawing is only read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ClayPlate.h"
#include "LineKit.h"
#include "ModelCommands.h"
#include "StructModel.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"
#include "ModelFile.h"

namespace linewright::models {

namespace {

resbuf* linesAndArcs() { return acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "ARC", -4, "or>", 0); }
resbuf* linesArcsCircles() {
  return acutBuildList(-4, "<or", RTDXF0, "LINE", RTDXF0, "ARC", RTDXF0, "CIRCLE", -4, "or>", 0);
}

bool retry(const char* text) { return arxMessageBox(text, "", kArxMbRetryCancel | kArxMbIconError) == kArxIdRetry; }

// Curves of the section picked for one role, as positions among the section's entities; asks
// again while a picked entity lies outside the section and the user retries. False: cancelled.
bool pickRole(const std::string& prompt, resbuf* (*filter)(), const AcDbObjectIdArray& section,
              std::vector<int>& out) {
  for (;;) {
    AcDbObjectIdArray picked;
    if (selectIds(prompt.c_str(), filter(), picked) != RTNORM) return false;
    out.clear();
    bool inside = true;
    for (const AcDbObjectId& id : picked) {
      const auto at = std::find(section.begin(), section.end(), id);
      if (at == section.end()) inside = false;
      else out.push_back(int(at - section.begin()));
    }
    if (inside) return true;
    if (!retry("所选实体应该都在陶板断面上,重新选择?(Retry重试/Cancel取消)")) return false;
  }
}

// An integer with a default for Enter; false when cancelled.
bool askCount(const char* prompt, int byDefault, int& n) {
  const int rc = acedGetInt(prompt, &n);
  if (rc == RTNONE) n = byDefault;
  return rc == RTNORM || rc == RTNONE;
}

}  // namespace

}  // namespace linewright::models

namespace linewright {

void models::CCeramicplate::WriteClayPlateModel() {
  AcDbObjectIdArray section;
  if (selectIds("\n请选择陶板断面: ", linesArcsCircles(), section) != RTNORM || section.empty()) return;
  // The section's entities in selection order, moved so that its lower-left corner is the origin.
  CCeramicplate& m = *this;
  AcDbExtents box;
  AcDbObjectIdArray kept;
  for (const AcDbObjectId& id : section) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk || !e) continue;
    std::vector<ShellSegment> s = segmentsOf(*e, false);
    AcDbExtents x;
    if (!s.empty() && e->getGeomExtents(x) == Acad::eOk) {
      box.addExt(x);
      m.curves.push_back(s.front());
      kept.push_back(id);
    }
    e->close();
  }
  if (m.curves.empty()) return;
  const AcGeVector3d shift(-box.minPoint().x, -box.minPoint().y, 0);
  for (ShellSegment& s : m.curves) {
    s.start += shift;
    s.end += shift;
    s.center += shift;
  }
  AcGeContext::gTol = AcGeTol();
  AcGeContext::gTol.setEqualPoint(kClayTolerance);
  if (const int open = openEnds(m.curves)) {
    acutPrintf("\n当前选择的陶板断面不闭合,有%d个不闭合点,请检查!", open);
    return;
  }
  if (!pickRole("\n请选择风荷载与陶板接触线: ", linesAndArcs, kept, m.wind)) return;
  int slotCount = 3;
  for (;;) {
    if (!askCount("\n请输入挂码槽口数量<3>: ", 3, slotCount)) return;
    if (slotCount >= 1 && slotCount <= 5) break;
    acutPrintf("\n挂码槽口数量太多,检查是否输入有误!");
  }
  m.slots.resize(size_t(slotCount));
  for (int k = 0; k < slotCount; ++k) {
    char prompt[96];
    std::snprintf(prompt, sizeof prompt, "\n请选择第%d个陶板槽口与挂码接触线: ", k + 1);
    if (!pickRole(prompt, linesAndArcs, kept, m.slots[size_t(k)])) return;
  }
  int holeCount = 10;
  for (;;) {
    if (!askCount("\n请输入陶板孔洞数量<10>: ", 10, holeCount)) return;
    if (holeCount >= 0) break;
    if (!retry("孔洞数量输入错误?(Retry重试/Cancel取消)")) return;
  }
  for (int k = 0; k < holeCount; ++k) {
    char prompt[96];
    std::snprintf(prompt, sizeof prompt, "\n请选择第%d个陶板断面孔洞: ", k + 1);
    std::vector<int> hole;
    if (!pickRole(prompt, linesArcsCircles, kept, hole)) return;
    std::sort(hole.begin(), hole.end());
    m.holes.push_back(hole);
  }
  resbuf rb{};
  if (acedGetFileD("保存陶板断面数据文件", "", "txt", 1, &rb) != RTNORM || rb.restype != RTSTR) return;
  const std::string path = rb.resval.rstring ? rb.resval.rstring : "";
  std::free(rb.resval.rstring);
  SaveModelFile(path, formatClayPlate(m));
}

void cmdClayPlate() { models::CCeramicplate().WriteClayPlateModel(); }

}  // namespace linewright
