#pragma once
// Sketches of member models for calculation books.
#include <string>

namespace calccore {
// A sketch of a mullion's member model (a text "version 16" with a vertical axis) for its book:
// the member, its nodes numbered with their heights, the supports across it (right) and along
// it, hinges and splices, and the uniform load from the left under |loadLabel|. An RTF picture
// group; empty for a text the reader rejects or a model that is not a standing member.
std::string MullionModelSketch(const std::string& modelText, const std::string& loadLabel);
}  // namespace calccore
