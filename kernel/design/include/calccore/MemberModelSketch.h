#pragma once
// Sketches of member models for calculation books.
#include <string>

namespace calccore {
// A sketch of a mullion's member model (a text "version 16" with a vertical axis) for its book:
// the member, its nodes numbered with their heights, the supports across it (right) and along
// it, hinges and splices, the uniform load from the left under |loadLabel|, and the concentrated
// loads of the model editor the calculation takes, with their values, printed |heightMm| high
// (the mullion's 图形绘制尺寸: a complex mullion is drawn taller). An RTF picture group; empty for
// a text the reader rejects or a model that is not a standing member. A height the paper's width
// cannot take is drawn as high as it can: PictureHeightMm says how high.
std::string MullionModelSketch(const std::string& modelText, const std::string& loadLabel, double heightMm = 130);
// The height an RTF picture group is printed at (its \pichgoal), in mm; 0 when it states none.
double PictureHeightMm(const std::string& picture);
// A sketch of a transom's member model (a horizontal axis) for its book: the member, its nodes
// numbered with their positions, the supports across and along it, hinges and splices, the
// horizontal load as the upper panels' trapezoids (panel height |upperHeight| m) under
// |loadLabel|, and the model's point forces. Empty for a text the reader rejects or a model
// that is not a lying member.
std::string TransomModelSketch(const std::string& modelText, double upperHeight, const std::string& loadLabel);
}  // namespace calccore
