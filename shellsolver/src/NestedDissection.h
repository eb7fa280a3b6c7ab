#pragma once
// A fill-reducing order of a mesh's nodes from their places: nested dissection by coordinates.
//
// The part of the mesh at hand is cut across its longest extent at the median coordinate; the
// nodes of the near side that share an element with the far side form the separator, which comes
// after both sides, each ordered the same way. On the grids the panels are meshed as, the
// separators are grid lines, the best there are, and the order costs a few milliseconds where a
// graph partitioner takes a good part of a second.
#include <array>
#include <vector>

// points: the nodes' coordinates; neighbours of node i: adjacency[start[i]] ... adjacency[start[i + 1] - 1].
// Returns every node once, in elimination order.
std::vector<int> NestedDissectionOrder(const std::vector<std::array<double, 3>>& points, const std::vector<int>& start,
                                       const std::vector<int>& adjacency);
