#include "NestedDissection.h"

#include <algorithm>
#include <cstddef>

namespace {

// Parts this small are taken as they stand: their fill is small beside the separators'.
constexpr std::size_t kLeaf = 8;

struct Dissection {
  const std::vector<std::array<double, 3>>& points;
  const std::vector<int>& start;
  const std::vector<int>& adjacency;
  std::vector<int> side;  // per node: the part it was last put in (see cut)
  std::vector<int> order;
  int parts = 0;

  // Orders nodes[first, last) and appends them to order.
  void dissect(std::vector<int>& nodes, std::size_t first, std::size_t last) {
    const std::size_t count = last - first;
    if (count <= kLeaf) {
      order.insert(order.end(), nodes.begin() + static_cast<std::ptrdiff_t>(first),
                   nodes.begin() + static_cast<std::ptrdiff_t>(last));
      return;
    }
    std::array<double, 3> low = points[static_cast<std::size_t>(nodes[first])], high = low;
    for (std::size_t k = first; k < last; ++k)
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], points[static_cast<std::size_t>(nodes[k])][c]);
        high[c] = std::max(high[c], points[static_cast<std::size_t>(nodes[k])][c]);
      }
    int axis = 0;
    for (int c = 1; c < 3; ++c)
      if (high[c] - low[c] > high[axis] - low[axis]) axis = c;
    const auto coordinate = [&](int node) { return points[static_cast<std::size_t>(node)][axis]; };
    // The median coordinate; the near side is what lies below it, or at it where nothing lies below.
    const auto begin = nodes.begin() + static_cast<std::ptrdiff_t>(first),
               end = nodes.begin() + static_cast<std::ptrdiff_t>(last);
    const auto middle = begin + static_cast<std::ptrdiff_t>(count / 2);
    std::nth_element(begin, middle, end, [&](int a, int b) { return coordinate(a) < coordinate(b); });
    const double median = coordinate(*middle);
    auto farStart = std::partition(begin, end, [&](int n) { return coordinate(n) < median; });
    if (farStart == begin) farStart = std::partition(begin, end, [&](int n) { return coordinate(n) <= median; });
    if (farStart == begin || farStart == end) {  // every node at one place along the longest extent
      order.insert(order.end(), begin, end);
      return;
    }
    // The near side's nodes that touch the far side, moved behind the rest of the near side.
    const int far = ++parts;
    for (auto it = farStart; it != end; ++it) side[static_cast<std::size_t>(*it)] = far;
    const auto touchesFar = [&](int n) {
      for (int k = start[static_cast<std::size_t>(n)]; k < start[static_cast<std::size_t>(n) + 1]; ++k)
        if (side[static_cast<std::size_t>(adjacency[static_cast<std::size_t>(k)])] == far) return true;
      return false;
    };
    const auto separatorStart = std::stable_partition(begin, farStart, [&](int n) { return !touchesFar(n); });
    const auto at = [&](std::vector<int>::iterator it) { return static_cast<std::size_t>(it - nodes.begin()); };
    const std::size_t nearEnd = at(separatorStart), farBegin = at(farStart);
    if (nearEnd == first) {  // the near side is all separator: no dissection to be had
      order.insert(order.end(), begin, end);
      return;
    }
    dissect(nodes, first, nearEnd);
    dissect(nodes, farBegin, last);
    order.insert(order.end(), nodes.begin() + static_cast<std::ptrdiff_t>(nearEnd),
                 nodes.begin() + static_cast<std::ptrdiff_t>(farBegin));
  }
};

}  // namespace

std::vector<int> NestedDissectionOrder(const std::vector<std::array<double, 3>>& points, const std::vector<int>& start,
                                       const std::vector<int>& adjacency) {
  Dissection d{points, start, adjacency, std::vector<int>(points.size(), 0), {}, 0};
  std::vector<int> nodes(points.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<int>(i);
  d.order.reserve(nodes.size());
  d.dissect(nodes, 0, nodes.size());
  return d.order;
}
