/*
 * Carries the frame model between the drawing and a file. Writing goes from the selected lines
 * through m_lineIds and CollectModel to the model and its file; reading fills the model first,
 * then adds one line per usable element and lets the user drag them all into place. Both
 * directions share m_lineIds and m_model, and each replaces what the other left there.
 */
#include "XFEDataUtil.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "DragEntity.h"
#include "LineKit.h"
#include "ModelCommands.h"
#include "arx/AcDbEntities.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace linewright::models {

namespace {

// The path chosen in the host's file dialog, empty when cancelled.
std::string chooseFile(const char* title, int flags) {
  resbuf rb{};
  if (acedGetFileD(title, "", "txt", flags, &rb) != RTNORM || rb.restype != RTSTR) return {};
  std::string path = rb.resval.rstring ? rb.resval.rstring : "";
  std::free(rb.resval.rstring);
  return path;
}

}  // namespace

void CXFEDataUtil::CollectModel() {
  m_model.clear();
  // The host's own point tolerance decides which line ends share a node.
  const double tolerance = AcGeContext::gTol.equalPoint();
  for (const AcDbObjectId& id : m_lineIds) {
    AcDbLine* line = nullptr;
    if (acdbOpenObject(line, id, AcDb::kForRead) != Acad::eOk || !line) continue;
    const AcGePoint3d a = line->startPoint(), b = line->endPoint();
    line->close();
    m_model.addLine(a, b, tolerance);
  }
}

bool CXFEDataUtil::WriteStructModel() {
  const ACHAR* prompts[2] = {"\n请选择结构模型: ", "移出"};
  resbuf* filter = acutBuildList(RTDXF0, "LINE", 0);
  ads_name ss{0, 0};
  const int rc = acedSSGet(":$", prompts, nullptr, filter, ss);
  acutRelRb(filter);
  if (rc != RTNORM) return false;
  m_lineIds.clear();
  LWRAPI::GetObjectIdArrFromSSet(ss, m_lineIds);
  acedSSFree(ss);
  if (m_lineIds.empty()) return false;
  CollectModel();
  const std::string path = chooseFile("保存结构分析模型数据文件", 1);
  if (path.empty()) return false;
  std::string why;
  if (writeStructModel(path, m_model, &why)) return true;
  // The file the user chose stays as it was: say so, and why.
  arxMessageBox("结构分析模型数据文件没有写入:\n" + path + "\n" + why, "写结构文件", kArxMbOk | kArxMbIconError);
  return false;
}

bool CXFEDataUtil::ReadStructModel() {
  const std::string path = chooseFile("选择结构分析模型数据文件", 0);
  if (path.empty() || !readStructModel(path, m_model)) return false;
  m_lineIds.clear();
  const auto& nodes = m_model.nodes;
  for (std::size_t i = 0; i < m_model.startNodes.size(); ++i) {
    const std::uint32_t s = m_model.startNodes[i], e = m_model.endNodes[i];
    // The parser keeps elements that name a node the file lacks; with 5 nodes only indexes 0 to 4
    // may be used here.
    if (s >= nodes.size() || e >= nodes.size()) continue;
    AcDbObjectId id;
    auto* line = new AcDbLine(nodes[s], nodes[e]);
    if (!LWRAPI::AddToMSpace(line, id)) {
      // A line that was not added still belongs to this function; an added one belongs to the
      // database and is only closed.
      delete line;
      continue;
    }
    line->close();
    m_lineIds.push_back(id);
  }
  if (nodes.empty() || m_lineIds.empty()) return true;
  // The lowest value on each axis by itself, so the base need not be a node: (0, 5, 0) and (3, 0,
  // 0) give (0, 0, 0).
  AcGePoint3d base = nodes.front();
  for (const auto& p : nodes) {
    base.x = std::min(base.x, p.x);
    base.y = std::min(base.y, p.y);
    base.z = std::min(base.z, p.z);
  }
  CDragEntity drag(0);
  drag.SetBasePoint(base);
  drag.SetEntities(m_lineIds);
  drag.SetKeywords("S", 0);
  drag.SetPrompt("\n插入点 [S设置基点]<退出>: ");
  for (;;) {
    const int r = drag.Drag();
    if (r == RTNORM) return true;
    // A new base point that is not picked has already put the lines back.
    if (r == 1 && drag.PickNewBasePoint("\n新的基点: ", 1) == RTNORM) continue;
    // Leaving without placing takes the added lines out of the drawing again, but the result stays
    // true because the file was read.
    LWRAPI::DeleteObjectIdArr(m_lineIds);
    return true;
  }
}

}  // namespace linewright::models

namespace linewright {

// The object lives for one command, so no lines or model carry over to the next.
void cmdStructModel() {
  models::CXFEDataUtil util;
  util.WriteStructModel();
}

void cmdStructRead() {
  models::CXFEDataUtil util;
  util.ReadStructModel();
}

}  // namespace linewright
