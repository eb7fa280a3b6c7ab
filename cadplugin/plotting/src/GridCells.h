#pragma once
// The cell kinds of the toolkit's grids beyond plain text, as columns of the host dialog's grid:
// the host keeps the cells, so a kind is the column it makes and the reading of its value.
#include <string>
#include <vector>

#include "arx/AcEdModule.h"

namespace linewright {

// A check box in every cell of the column.
class CGridCellCheck {
 public:
  // `label` stands beside the box where the host shows one (the script listing does).
  static AcEdModalDialog::GridColumn Column(const std::string& heading, const std::string& label = "") {
    AcEdModalDialog::GridColumn c{AcEdModalDialog::GridColumn::kCheck, heading, {}, true};
    if (!label.empty()) c.entries.push_back(label);
    return c;
  }
  static std::string Text(bool checked) { return checked ? "1" : "0"; }
  static bool IsChecked(const std::string& text) { return text == "1"; }
};

// A drop-down list in every cell of the column; a cell's value is the entry chosen.
class CGridCellCombo {
 public:
  static AcEdModalDialog::GridColumn Column(const std::string& heading, std::vector<std::string> entries) {
    return {AcEdModalDialog::GridColumn::kChoice, heading, std::move(entries), true};
  }
};

}  // namespace linewright
