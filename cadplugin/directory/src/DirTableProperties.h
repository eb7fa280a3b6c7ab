// The directory table's properties in the host's palette, in the category 专业属性: base point
// (typed text is ignored, the button picks a point), cell and text heights, text style, header and
// body colours, rows per block, start row, double column and column gap. Each checks the value it
// is given the way the dialogs do, so that a refused value leaves the table as it was.
#pragma once

class AcRxClass;
class ArxDynamicProperty;

namespace dirtable {
// Hands one property of |cls| to the host's palette (which takes it over).
void AddDynamicPropertyFactory(ArxDynamicProperty* property, const AcRxClass* cls);
// The ten properties of the directory table, in the palette's order.
void AddDirTableProperties();
void AddDynamicProperties();
void RemoveDynamicProperties();
}  // namespace dirtable
