// The directory table's properties in the host's palette, in the category 专业属性: base point
// (typed text is ignored, the button picks a point), cell and text heights, text style, header and
// body colours, rows per block, start row, double column and column gap. Each checks the value it
// is given the way the dialogs do, so that a refused value leaves the table as it was.
#pragma once

namespace dirtable {
void AddDynamicProperties();
void RemoveDynamicProperties();
}  // namespace dirtable
