#pragma once
// The text commands of the toolkit that work straight on the drawing.
namespace linewright {
void cmdParallelText();  // PARATEXT
void cmdSameHeight();    // SAMEHEIGHT
}  // namespace linewright

namespace linewright::text {
// The height SAMEHEIGHT proposes next: 0 until the first run takes one; kept between runs.
double& rememberedHeight();
}  // namespace linewright::text
