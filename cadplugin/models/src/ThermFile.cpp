// The thermal model file: nodes relative to the lower-left corner of the drawing, the elements,
// the two cut lines (range), the two surfaces (boundary) and the material areas as loops of
// element numbers. An outside thermal analysis program reads it; the format binds.
#include <algorithm>

#include <toolbase/Debug.h>

#include "LineKit.h"
#include "ModelFormat.h"
#include "PlaneFEModel.h"
#include "StructModel.h"
#include "arx/AcEd.h"
#include "toolbase/Encoding.h"
#include "ModelFile.h"

namespace linewright::models {

namespace {

// The thermal program reads reals with twelve decimals.
std::string sci12(double v) { return sci(v, 12); }

// The names go to the file in the ANSI code page; a name GBK cannot hold is written as it is.
std::string ansi(const std::string& utf8) { return toolbase::utf8ToGbk(utf8).value_or(utf8); }

std::string indexList(const std::vector<AcDbCurve*>& list, const std::vector<AcDbCurve*>& elements) {
  std::string s = std::to_string(list.size());
  for (const AcDbCurve* c : list) {
    const auto at = std::find(elements.begin(), elements.end(), c);
    s += " " + std::to_string(at == elements.end() ? -1 : int(at - elements.begin()));
  }
  return s;
}

// The region's boundary as element numbers, head to tail, after the number of its curves.
std::string loopOf(const AcDbRegion* r, const std::vector<ModelSegment>& table) {
  AcDbVoidPtrArray parts;
  if (r) r->explode(parts);
  std::vector<AcDbCurve*> curves;
  for (void* p : parts) {
    auto* e = static_cast<AcDbEntity*>(p);
    if (auto* c = AcDbCurve::cast(e)) curves.push_back(c);
    else delete e;
  }
  std::vector<int> positions;
  MapLoopToSegments(curves, table, positions);
  for (AcDbCurve* c : curves) delete c;
  std::string s = " " + std::to_string(positions.size());
  for (int p : positions) s += " " + std::to_string(p);
  return s;
}

}  // namespace

std::string CPlaneFEModel::FormatThermFile() {
  m_working = m_all;
  std::string out;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  line("#This is a simple Pylex Thermal Finite Element Analysis Model");
  line("#current version");
  line("version 25");
  line("# analysis type");
  line("analysis type: 'therm drawingdata'");
  line("# NodeNb X Y Z");
  line("nodelist");
  std::vector<AcGePoint3d> points;
  std::vector<std::vector<int>> ends;
  AcDbExtents box;
  NumberNodes(points, ends, box);
  const AcGePoint3d lo = box.isValid() ? box.minPoint() : AcGePoint3d::kOrigin;
  auto at = [&](const AcGePoint3d& p) { return sci12(p.x - lo.x) + " " + sci12(p.y - lo.y) + " " + sci12(p.z - lo.z); };
  for (size_t i = 0; i < points.size(); ++i) line(std::to_string(i) + " " + at(points[i]) + " ");
  line("# Segment Type Node1 Node2 ");
  line("elementlist");
  for (size_t i = 0; i < m_working.size(); ++i) {
    const AcDbCurve* s = m_working[i];
    const std::string n = std::to_string(i) + " ";
    const std::string nodes = std::to_string(ends[i][0]) + " " + std::to_string(ends[i][1]);
    if (const auto* a = AcDbArc::cast(s)) {
      line(n + "A " + nodes + " " + sci12(a->startAngle()) + " " + sci12(a->endAngle()) + " " + at(a->center()));
    } else if (const auto* c = AcDbCircle::cast(s)) {
      line(n + "C " + sci12(c->radius()) + " " + at(c->center()));
    } else {
      line(n + "L " + nodes);
    }
  }
  line("#RangeSegmentList Nums segInd1 SegInd2 ... ");
  line("rangelist");
  line(indexList(m_leftCut, m_working));
  line(indexList(m_rightCut, m_working));
  line("#BoundarySegment Nums segInd1 segInd2 ...");
  line("boundarylist");
  line(indexList(m_indoor, m_working));
  line(indexList(m_outdoor, m_working));
  line("#materialinfo ind Nb segind ... Nb segind ... dirname material");
  line("areamaterial");
  const std::vector<ModelSegment> table = describeSegments(m_working);
  for (size_t k = 0; k < areas.size(); ++k) {
    const ThermMaterialArea& a = areas[k];
    std::string s = std::to_string(k) + " " + std::to_string(1 + a.inner.size()) + loopOf(a.region, table);
    for (const AcDbRegion* r : a.inner) s += loopOf(r, table);
    line(s + " '" + ansi(a.category) + "' '" + ansi(a.material) + "'");
  }
  line("#End of file");
  return out;
}

bool CPlaneFEModel::WriteThermFile(const std::string& path) {
  return SaveModelFile(path, FormatThermFile());
}

}  // namespace linewright::models
