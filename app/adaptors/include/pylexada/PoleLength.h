#pragma once
// The segment-length input of the mullion model editor: a line such as "(1200+1100)*3" read into
// the member's segment lengths, the status line of each fault and the confirmation OK asks.
#include <string>
#include <vector>

namespace pylex::adaptors {

// The segment text's lengths in mm; the status code (0 valid, 1-11 the faults of
// SegmentMessages). The list holds what was read before a fault.
int ParseSegments(const std::string& text, std::vector<double>& segments);
const std::vector<std::string>& SegmentMessages();
// "各分段分别为:\n1200,1200,\n总长为: 2400mm。\n确定吗?" and the total in mm.
std::string SegmentConfirmation(const std::vector<double>& segments, double& total);

}  // namespace pylex::adaptors
