/*
 * Edits the bolt grid of an anchor plate: the first bolt's position, the spacings, the counts and
 * the arrangement. OnInitDialog copies the layout into grid_, lets the layout work out how many
 * columns and rows fit, and fills the property list from the copy. ValidateItemData tries a new
 * value on a further copy, and OnPropertyChanged takes it into grid_ and asks for a redraw. The
 * layout's setters are called only in OnOK, so a dialog left without it stores no new values.
 */
#include "pylexada/BoltLayoutDialog.h"

#include "pylexada/Adaptors.h"

#include <calccore/QUNAnchorBolt.h>
#include <calccore/QUNBoltLayout.h>
#include <calccore/QUNBoltLink.h>

#include <cmath>

namespace pylex::adaptors {

namespace {

constexpr double kMinSpacing = 40;  // mm between bolt centres
constexpr const char* kNoColumn = "按此位置和列距,底板上放不下一列螺栓,列数不能为0";
constexpr const char* kNoRow = "按此位置和行距,底板上放不下一行螺栓,行数不能为0";

}  // namespace

// Lists the bolt centres row by row, columns along X and rows along Y. From a start of (50, 60)
// with distances 100 and 80, column 2 of row 1 lies at (250, 140).
std::vector<std::pair<double, double>> GridBolts(const XBoltGridData& g) {
  std::vector<std::pair<double, double>> out;
  for (int j = 0; j < g.rows; ++j)
    for (int i = 0; i < g.cols; ++i) {
      // The irregular arrangements take alternate cells like a chessboard. On a 3 by 3 grid,
      // arrangement 1 keeps the 5 even cells with the corners, and arrangement 2 the other 4.
      const bool even = (i + j) % 2 == 0;
      if ((g.arrangement == 1 && !even) || (g.arrangement == 2 && even)) continue;
      out.emplace_back(g.startX + i * g.colDist, g.startY + j * g.rowDist);
    }
  return out;
}

// The position in this list is the arrangement number that GridBolts tests and the layout stores,
// so the order must stay.
const std::vector<std::string>& CBoltLayoutPropList::ArrangementTexts() {
  static const std::vector<std::string> texts{"规则排列", "不规则排列1", "不规则排列2"};
  return texts;
}

void CBoltLayoutPropList::LoadLayout(CDlg_BoltLayoutInfo& dialog) {
  dialog_ = &dialog;
  QUNGridLayout& l = *dialog.layout_;
  XBoltGridData& g = dialog.grid_;
  g.startX = l.GetPositionX();
  g.startY = l.GetPositionY();
  g.colDist = l.GetColDist();
  g.rowDist = l.GetRowDist();
  g.cols = l.GetCols();
  g.rows = l.GetRows();
  g.arrangement = l.GetInterleaving();
  // FillPropList uses this number as an index into ArrangementTexts, so an unknown value falls
  // back to the regular arrangement.
  if (g.arrangement < 0 || g.arrangement > 2) g.arrangement = 0;
  // Sets maxCols and maxRows, the upper limits for the count items, from the values just loaded.
  dialog.Renew();
  if (dialog.onRedraw) dialog.onRedraw();
}

// Lowers counts that no longer fit and never raises them: 6 columns with room for 4 become 4, and
// stay 4 when there is room again. Item and grid_ are both written, because the list shows one and
// OnOK stores the other.
void CBoltLayoutPropList::ClampCounts() {
  XBoltGridData& g = dialog_->grid_;
  if (CQUNPProp* cols = FindItemByData(kCols); cols && cols->GetNumber() > g.maxCols) {
    cols->SetValue(static_cast<double>(g.maxCols));
    g.cols = g.maxCols;
  }
  if (CQUNPProp* rows = FindItemByData(kRows); rows && rows->GetNumber() > g.maxRows) {
    rows->SetValue(static_cast<double>(g.maxRows));
    g.rows = g.maxRows;
  }
}

bool CBoltLayoutPropList::ValidateItemData(CQUNPProp& item) {
  if (!dialog_ || item.GetKind() != CQUNPProp::kNumber) return true;
  const double v = item.GetNumber();
  const double length = dialog_->length_, width = dialog_->width_;
  // A copy, so a refused value leaves the dialog's grid as it was.
  XBoltGridData g = dialog_->grid_;
  // Spacings and the first bolt lie within the plate; counts are whole and fit on it.
  using calccore::Rule;
  switch (item.GetData()) {
    case kColDist:
      if (!ValidateNumber(item, Rule::Between(kMinSpacing, length, false, true), "mm")) return false;
      g.colDist = v;
      break;
    case kRowDist:
      if (!ValidateNumber(item, Rule::Between(kMinSpacing, width, false, true), "mm")) return false;
      g.rowDist = v;
      break;
    case kStartX:
      if (!ValidateNumber(item, Rule::Between(0, length, true, true), "mm")) return false;
      g.startX = v;
      break;
    case kStartY:
      if (!ValidateNumber(item, Rule::Between(0, width, true, true), "mm")) return false;
      g.startY = v;
      break;
    // Counts do not affect how many bolts fit, so they are checked against the limits of the last
    // Renew and need no new calculation.
    case kRows: return ValidateNumber(item, Rule::Between(1, g.maxRows).Whole());
    case kCols: return ValidateNumber(item, Rule::Between(1, g.maxCols).Whole());
    default: return true;
  }
  // A position or spacing that leaves no room for a single column or row would force the count
  // to zero: a layout without bolts. Refuse it and say why.
  dialog_->layout_->CalcColsAndRows(g.startX, g.startY, g.colDist, g.rowDist, g.arrangement, g.maxCols, g.maxRows);
  // The comma shows the message and then returns false. The limits found here stay in the copy;
  // OnPropertyChanged obtains them again through Renew.
  if (g.maxCols < 1) return dialog_->Message(kNoColumn), false;
  if (g.maxRows < 1) return dialog_->Message(kNoRow), false;
  return true;
}

void CBoltLayoutPropList::OnPropertyChanged(CQUNPProp& item) {
  XBoltGridData& g = dialog_->grid_;
  const double v = item.GetNumber();
  switch (item.GetData()) {
    case kColDist: g.colDist = v; break;
    case kRowDist: g.rowDist = v; break;
    case kStartX: g.startX = v; break;
    case kStartY: g.startY = v; break;
    case kRows: g.rows = static_cast<int>(v); break;
    case kCols: g.cols = static_cast<int>(v); break;
    case kArrangement: {
      const auto& texts = ArrangementTexts();
      // Stays 0, the regular arrangement, when the text matches no entry.
      g.arrangement = 0;
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == item.GetValueText()) g.arrangement = static_cast<int>(i);
      break;
    }
    default: break;
  }
  switch (item.GetData()) {
    case kColDist: case kRowDist: case kStartX: case kStartY:
      // Renew must come before ClampCounts, which compares the counts with the new limits.
      dialog_->Renew();
      ClampCounts();
      break;
    default: break;
  }
  // Last, so that the drawing sees the counts after clamping.
  if (dialog_->onRedraw) dialog_->onRedraw();
}

CDlg_BoltLayoutInfo::CDlg_BoltLayoutInfo(QUNBoltAnchorLayoutNMV* layout) : layout_(layout) {
  // The plate's size bounds the positions and spacings the user may enter. With no layout or no
  // plate, length_ and width_ keep their initial values.
  if (QUNBoltAnchorNMV* plate = layout ? layout->GetBoltAnchorNMV() : nullptr)
    length_ = plate->GetLength(), width_ = plate->GetWidth();
}

CDlg_BoltLayoutInfo::CDlg_BoltLayoutInfo(QUNChemicalBoltLayout* layout) : layout_(layout) {
  if (QUNChemicalBolt* plate = layout ? layout->GetChemicalBolt() : nullptr)
    length_ = plate->GetLength(), width_ = plate->GetWidth();
}

void CDlg_BoltLayoutInfo::OnInitDialog() {
  if (!layout_) return;
  // Clearing first keeps a second call from adding the group twice.
  list_.RemoveAll();
  // Must precede FillPropList, which reads its values from the grid_ filled here.
  list_.LoadLayout(*this);
  FillPropList();
}

// Recomputes only the limits; the chosen counts are left for ClampCounts.
void CDlg_BoltLayoutInfo::Renew() {
  layout_->CalcColsAndRows(grid_.startX, grid_.startY, grid_.colDist, grid_.rowDist, grid_.arrangement,
                           grid_.maxCols, grid_.maxRows);
}

void CDlg_BoltLayoutInfo::FillPropList() {
  auto group = Group("螺栓布置信息");
  using L = CBoltLayoutPropList;
  AddNumber(*group, "位置X(mm)", grid_.startX, "起始螺栓所在的X坐标(mm)", L::kStartX);
  AddNumber(*group, "位置Y(mm)", grid_.startY, "起始螺栓所在的Y坐标(mm)", L::kStartY);
  AddNumber(*group, "列距", grid_.colDist, "螺栓布置列距", L::kColDist)->SetUnit("mm");
  AddNumber(*group, "行距", grid_.rowDist, "螺栓布置行距", L::kRowDist)->SetUnit("mm");
  AddNumber(*group, "列数", grid_.cols, "螺栓布置列数", L::kCols);
  AddNumber(*group, "行数", grid_.rows, "螺栓布置行数", L::kRows);
  AddChoice(*group, "排列方式", L::ArrangementTexts()[static_cast<std::size_t>(grid_.arrangement)],
            L::ArrangementTexts(), "螺栓排列方式", L::kArrangement);
  list_.AddProperty(std::move(group));
}

void CDlg_BoltLayoutInfo::OnOK() {
  if (!layout_) return;
  layout_->SetPositionX(grid_.startX);
  layout_->SetPositionY(grid_.startY);
  layout_->SetColDist(grid_.colDist);
  layout_->SetRowDist(grid_.rowDist);
  layout_->SetCols(grid_.cols);
  layout_->SetRows(grid_.rows);
  layout_->SetInterleaving(grid_.arrangement);
  // Runs after all the setters, so that it works on the complete new grid.
  layout_->Process_All();
}

void CDlg_BoltLayoutInfo::Message(const std::string& text) {
  // Kept even when nothing can show it. The dialog's own showMessage takes precedence over the
  // general error hook.
  lastMessage_ = text;
  if (showMessage) showMessage(text);
  else if (Hooks().showError) Hooks().showError(text);
}

}  // namespace pylex::adaptors
