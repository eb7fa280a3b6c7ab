// DTRM (the thermal model of a node drawing), CKTRM (which region a point would take) and
// BREAKTHERM (the drawing broken at its crossings). The thermal node dialog shows in the window;
// a script answers the same operations on the command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "LineKit.h"
#include "ModelCommands.h"
#include "PlaneFEModel.h"
#include "ThermCommands.h"
#include "ThermNodeInfo.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace linewright::models {

namespace {

// Enter gives true with an empty keyword, a cancel gives false; the caller can tell them apart.
bool ask(const std::string& prompt, const char* keywords, std::string& keyword) {
  acedInitGet(0, keywords);
  char answer[64] = {0};
  const int rc = acedGetKword(prompt.c_str(), answer, sizeof answer);
  if (rc != RTNORM && rc != RTNONE) return false;
  keyword = rc == RTNONE ? "" : answer;
  return true;
}

// The 1 lets the answer contain spaces, so a name of several words can be typed; Enter alone ends
// the input.
bool askText(const char* prompt, std::string& out) {
  char buf[512] = {0};
  const int rc = acedGetString(1, prompt, buf, sizeof buf);
  if (rc != RTNORM && rc != RTNONE) return false;
  out = buf;
  return true;
}

void listAreas(const ThermNodeInfo& info) {
  for (int row = 0; row < info.rowCount(); ++row) {
    std::string line = "\n";
    for (int col = 0; col < ThermNodeInfo::kColumns; ++col) line += (col ? "\t" : "") + info.cellText(row, col);
    acutPrintf("%s", line.c_str());
  }
}

bool askRow(const ThermNodeInfo& info, int& row) {
  std::string s;
  if (!askText("\n行号: ", s)) return false;
  // Text that is no number becomes 0 and fails the range check. rowCount() includes the header, so
  // with 3 areas it is 4 and rows 1 to 3 pass.
  row = std::atoi(s.c_str());
  if (row < 1 || row >= info.rowCount()) {
    acutPrintf("\n没有这一行。");
    return false;
  }
  return true;
}

// One of the listed names, by its number in the list or by the name itself.
bool askChoice(const std::vector<std::string>& names, std::string& chosen) {
  std::string line = "\n可选:";
  for (size_t i = 0; i < names.size(); ++i) line += " " + std::to_string(i + 1) + "." + names[i];
  acutPrintf("%s", line.c_str());
  std::string s;
  if (!askText("\n名称或序号: ", s)) return false;
  const int n = std::atoi(s.c_str());
  // A number counts only when it prints back to the same text: "2" takes the second name, while
  // "02" or "2mm" is looked up as a name. The search below then holds for both ways of answering.
  if (n >= 1 && n <= int(names.size()) && std::to_string(n) == s) s = names[size_t(n - 1)];
  if (std::find(names.begin(), names.end(), s) == names.end()) {
    acutPrintf("\n不在列表中。");
    return false;
  }
  chosen = s;
  return true;
}

}  // namespace

// Edits go straight into the model's areas, so leaving the loop undoes nothing; it only writes no
// file. A refused or cancelled sub-question returns to the menu.
void runThermNodeInfoOnCommandLine(ThermNodeInfo& info) {
  CPlaneFEModel& m = info.model();
  bool cut = false, surface = false, all = false;
  for (;;) {
    const std::string prompt = "\n热工节点信息设定 (" + std::to_string(m.areas.size()) +
                               " 个区域) [列表(T)/材料类别(C)/材料名称(M)/选择行(R)/选材区域(A)/删除区域(D)/"
                               "高显绘图边界(B)/高显节点边界(F)/显示所有区域(V)/保存模型(S)/退出(X)] <退出>: ";
    std::string k;
    // The words after the underscore pair by position with the letters before it, so typing T
    // comes back as "List". A keyword added on one side needs its partner at the same place on the
    // other.
    if (!ask(prompt, "T C M R A D B F V S X _ List Category Material Row Pick Delete Cut Surface All Save Exit", k) ||
        k.empty() || k == "Exit")
      return;
    int row = 0;
    std::string text;
    if (k == "List") {
      listAreas(info);
    } else if (k == "Category" || k == "Material") {
      if (!askRow(info, row)) continue;
      // A reference, not a copy: endEdit changes this area in place, so the line printed
      // afterwards shows the new names, including the material that a new category brings with it.
      const auto& a = m.areas[size_t(row - 1)];
      const auto names = k == "Category" ? info.LoadCategories() : info.LoadMaterials(a.category);
      if (!askChoice(names, text)) continue;
      info.endEdit(row, k == "Category" ? ThermNodeInfo::kCategory : ThermNodeInfo::kMaterial, text);
      acutPrintf("\n%d: %s / %s", row, a.category.c_str(), a.material.c_str());
    } else if (k == "Row") {
      if (askRow(info, row)) info.selectRow(row, true);
    } else if (k == "Pick") {
      if (info.pickArea()) acutPrintf("\n第 %d 个区域。", int(m.areas.size()));
    } else if (k == "Delete") {
      if (!info.canDelete()) {
        acutPrintf("\n请先选择区域。");
        continue;
      }
      // The shown area counts from 0 and grid rows from 1: area 2 is row 3. canDelete() has
      // already ruled out -1, which would otherwise name the header row.
      const int r = m.GetShownArea() + 1;
      info.deleteAreas(r, r);
    } else if (k == "Cut") {
      m.ShowCutLines(cut = !cut);
    } else if (k == "Surface") {
      m.ShowSurfaces(surface = !surface);
    } else if (k == "All") {
      m.ShowAllAreas(all = !all);
    } else if (k == "Save") {
      if (!info.canSave()) {
        acutPrintf("\n没有可保存的区域。");
        continue;
      }
      resbuf rb{};
      std::string path;
      if (acedGetFileD(kSaveTitle, "", "txt", 1, &rb) == RTNORM && rb.restype == RTSTR && rb.resval.rstring)
        path = rb.resval.rstring;
      // The dialog's string is allocated for the caller; path has its own copy by now. After a
      // cancel path stays empty, and save() then writes nothing.
      if (rb.restype == RTSTR) std::free(rb.resval.rstring);
      info.save(path);
    }
  }
}

// Each selection step can end the command early, before any area is made. Once the dialog or the
// command line has run, the result is true whether or not a file was saved.
bool WriteThermInfo(CPlaneFEModel& m, CADOEXDatabase* db) {
  if (!m.SelectNodeDrawing()) return false;
  m.BuildSegments();
  m.BuildModelRegions();
  if (m.regions().empty()) {
    acutPrintf("\n所选的节点图中没有找到闭合的材料区域。");
    return false;
  }
  if (!m.SelectCutLines()) return false;
  m.ClearNodeDrawingIds();
  if (!m.PickOutdoorSide()) return false;
  // Has to be settled before the areas are made from the regions on the next line.
  m.firstRegion = m.IsEnvelopeFirst() ? 1 : 0;
  m.MakeAreasOfAllRegions();
  AcGePoint3d lowerLeft, upperRight;
  LWRAPI::GetCurrentViewPos(lowerLeft, upperRight);
  ThermNodeInfo info(m, db);
  if (!showThermNodeDialog(info)) runThermNodeInfoOnCommandLine(info);
  LWRAPI::Arx_Zoom(lowerLeft, upperRight);
  return true;
}

// Takes the same road to the regions as WriteThermInfo but skips cut lines and outdoor side, and
// makes areas one picked point at a time.
void CheckThermAreas(CPlaneFEModel& m) {
  if (!m.SelectNodeDrawing()) return;
  m.BuildSegments();
  m.BuildModelRegions();
  if (m.regions().empty()) {
    acutPrintf("\n所选的节点图中没有找到闭合的材料区域。");
    return;
  }
  m.ClearNodeDrawingIds();
  m.firstRegion = m.IsEnvelopeFirst() ? 1 : 0;
  AcGePoint3d lowerLeft, upperRight;
  LWRAPI::GetCurrentViewPos(lowerLeft, upperRight);
  for (;;) {
    ads_point p, w;
    if (acedGetPoint(nullptr, "\n选择材料区域内部一点: ", p) != RTNORM) break;
    try {
      // The point is picked in the user coordinate system, but the regions are searched in world
      // coordinates; false marks p as a point, not a displacement.
      acdbUcs2Wcs(p, w, false);
      std::vector<AcDbRegion*> found;
      // A point in no region adds no area and leaves the shown one as it was.
      if (!m.FindRegionsAt({w[0], w[1], w[2]}, found)) continue;
      m.areas.push_back(m.AreaOf(found));
      m.SetShownArea(int(m.areas.size()) - 1);
    } catch (const std::exception& e) {
      // A point the host fails on is left, and said; the next one is asked.
      acutPrintf("\n该点的材料区域无法取得: %s", e.what());
    }
  }
  LWRAPI::Arx_Zoom(lowerLeft, upperRight);
}

// Works on copies in memory: the picked curves are opened for read only and erased once their
// pieces exist, so a failure during the splitting comes before the drawing has changed.
void BreakThermLines(CPlaneFEModel& m, AcDbObjectIdArray& made) {
  made.clear();
  if (!m.SelectNodeDrawing()) return;
  const AcDbObjectIdArray picked = m.nodeDrawingIds();
  std::vector<AcDbCurve*> work;
  for (const AcDbObjectId& id : picked) {
    AcDbEntity* e = nullptr;
    if (acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk || !e) continue;
    // Asked before the general curve test, because a polyline is a curve too and would be cloned
    // whole. Exploding hands over new objects, so parts that are not kept must be deleted here.
    if (AcDbPolyline::cast(e)) {
      AcDbVoidPtrArray parts;
      e->explode(parts);
      for (void* p : parts) {
        auto* part = static_cast<AcDbEntity*>(p);
        if (AcDbLine::cast(part) || AcDbArc::cast(part)) work.push_back(static_cast<AcDbCurve*>(part));
        else delete part;
      }
    } else if (AcDbCurve::cast(e)) {
      // The clone is not in the database, so it outlives the close below and belongs to this
      // function until deleted.
      work.push_back(static_cast<AcDbCurve*>(e->clone()));
    }
    e->close();
  }
  std::vector<AcDbCurve*> pieces = splitAtIntersections(work, false);
  // The pieces are objects of their own, so the copies they were cut from can go.
  for (AcDbCurve* c : work) delete c;
  AcDbObjectIdArray erase = picked;
  LWRAPI::DeleteObjectIdArr(erase);
  // The ends are joined while the pieces are still plain objects in memory, before they enter the
  // drawing.
  weldEnds(pieces);
  for (AcDbCurve* c : pieces) appendToModelSpace(c, made);
  m.ClearNodeDrawingIds();
}

}  // namespace linewright::models
