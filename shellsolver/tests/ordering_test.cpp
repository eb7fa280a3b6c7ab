#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "../src/NestedDissection.h"

namespace {
// A grid of nx x ny nodes 10 mm apart, node (i, j) = j * nx + i, each a neighbour of the nodes of
// the four-node elements around it.
struct Grid {
  std::vector<std::array<double, 3>> points;
  std::vector<int> start{0}, adjacency;
  Grid(int nx, int ny, bool onePoint = false) {
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        points.push_back({onePoint ? 0.0 : 10.0 * i, onePoint ? 0.0 : 10.0 * j, 0.0});
        for (int dj = -1; dj <= 1; ++dj)
          for (int di = -1; di <= 1; ++di)
            if ((di || dj) && i + di >= 0 && i + di < nx && j + dj >= 0 && j + dj < ny)
              adjacency.push_back((j + dj) * nx + i + di);
        start.push_back(static_cast<int>(adjacency.size()));
      }
  }
};
}  // namespace

// Every node comes once; on a 7 x 5 grid the first cut runs across the longer side, so the last
// five nodes are one grid line across it (x = 20, the near side's column that touches the far
// side), and nodes all at one place come back as they are.
TEST(NestedDissection, OrdersEveryNodeOnceWithTheSeparatorsLast) {
  const Grid grid(7, 5);
  std::vector<int> order = NestedDissectionOrder(grid.points, grid.start, grid.adjacency);
  ASSERT_EQ(order.size(), 35u);
  for (std::size_t k = order.size() - 5; k < order.size(); ++k)
    EXPECT_EQ(grid.points[static_cast<std::size_t>(order[k])][0], 20.0) << k;
  std::sort(order.begin(), order.end());
  for (int k = 0; k < 35; ++k) ASSERT_EQ(order[static_cast<std::size_t>(k)], k);

  const Grid heap(6, 6, true);
  order = NestedDissectionOrder(heap.points, heap.start, heap.adjacency);
  std::sort(order.begin(), order.end());
  ASSERT_EQ(order.size(), 36u);
  for (int k = 0; k < 36; ++k) ASSERT_EQ(order[static_cast<std::size_t>(k)], k);
}
