/*
 * Keeps a list of sheet layouts, where one entry stands for m_count identical sheets, and turns
 * that list into reports. Adding an entry raises the running sheet count and price. Sorting merges
 * equal entries by summing their counts, which leaves both totals as they were. The two free
 * functions at the top turn or mirror one piece rectangle in place, keeping (x, y) at its low
 * corner.
 */
#include "cutplan/GlassResult.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

// A piece of 30 x 20 at (0, 0), turned about (0, 0), lands at (-20, 0) as 20 x 30.
void RotateLayoutPiece(LayoutResult& r, double cx, double cy) {
  // The corner (x, y + height) turns about (cx, cy) and becomes the new corner.
  double px = r.x - cx, py = r.y + r.height - cy;
  r.x = cx - py;
  r.y = cy + px;
  std::swap(r.width, r.height);
}

void MirrorLayoutPiece(LayoutResult& r, int axis) {
  // The span y..y+height becomes -y-height..-y, so taking off the height keeps r.y the lower edge:
  // y 10 with height 20 gives -30.
  if (axis == 0) r.y = -r.y - r.height;
  else r.x = -r.x - r.width;
}

void CXSingleGlassOptimResult::Init(const std::vector<LayoutResult>& layouts, double width,
                                    double height, int count, double usedArea, double unitPrice) {
  m_layouts = layouts;
  m_width = width;
  m_height = height;
  m_count = count;
  m_usedArea = usedArea;
  m_unitPrice = unitPrice;
}

void CXGlassOptimResult::Clear() {
  m_result.clear();
  m_totalCount = 0;
  m_fitness = 0;
  m_price = 0;
}

void CXGlassOptimResult::AddGlassLayout(const CXSingleGlassOptimResult& layout) {
  m_result.push_back(layout);
  m_totalCount += layout.m_count;
  m_price += layout.m_unitPrice * layout.m_height * layout.m_count * layout.m_width * 1e-6;
}

void CXGlassOptimResult::SortAndCombineResult() {
  std::stable_sort(m_result.begin(), m_result.end(),
                   [](const auto& a, const auto& b) { return a.m_usedArea < b.m_usedArea; });
  // Only neighbours are compared, which is why the sort by used area comes first. Walking from the
  // back means an erase shifts only entries already visited.
  for (int j = static_cast<int>(m_result.size()) - 1; j >= 1; --j) {
    auto& a = m_result[j];
    auto& b = m_result[j - 1];
    if (std::abs(a.m_usedArea - b.m_usedArea) <= 1e-6 &&
        std::abs(a.m_unitPrice - b.m_unitPrice) <= 1e-6 && a.m_width == b.m_width &&
        a.m_height == b.m_height && a.m_layouts == b.m_layouts) {
      b.m_count += a.m_count;
      m_result.erase(m_result.begin() + j);
    }
  }
}

int CXGlassOptimResult::GetResult(std::vector<CXSingleGlassOptimResult>& out) const {
  out = m_result;
  return static_cast<int>(out.size());
}

// i counts from 1. The reference points into m_result, so adding, sorting or clearing entries can
// invalidate it.
const CXSingleGlassOptimResult& CXGlassOptimResult::Layout(int i) const {
  if (i < 1 || i > static_cast<int>(m_result.size())) throw std::out_of_range("");
  return m_result[i - 1];
}

int CXGlassOptimResult::GetUsedOrigionGlassArray(QUNGlassDataArray& out) const {
  out.setLogicalLength(0);
  for (auto it = m_result.rbegin(); it != m_result.rend(); ++it)
    out.append(GLASSDATA{it->m_width, it->m_height, it->m_count, it->m_unitPrice});
  QUNGlassDataArray::Sort(out);
  // Rows merge only with their neighbour, so the sort above decides which ones can meet.
  for (int i = out.length() - 1; i >= 1; --i) {
    GLASSDATA& prev = out[i - 1];
    const GLASSDATA cur = out[i];
    if (cur.width == prev.width && cur.height == prev.height && cur.price == prev.price) {
      prev.count += cur.count;
      out.removeAt(i);
    }
  }
  return out.length();
}

void CXGlassOptimResult::DumpGlassLayoutResult(std::ostream& out) const {
  int sheets = 0;
  int i = 1;
  for (auto& layout : m_result) {
    out << "当前序号:" << i++ << "\t 数量:" << layout.m_count << "   利用面积:" << layout.m_usedArea
        << std::endl;
    out << "布局如下:" << std::endl;
    for (auto& r : layout.m_layouts)
      out << "坐标 X:" << r.x << "   Y:" << r.y << "     长度:" << r.width << "    宽度:" << r.height
          << std::endl;
    sheets += layout.m_count;
  }
  out << "需要板材:" << sheets << "片    利用率:" << m_fitness << std::endl;
}

void CXGlassOptimResult::DumpGlassLayoutResult() const { DumpGlassLayoutResult(std::cout); }
