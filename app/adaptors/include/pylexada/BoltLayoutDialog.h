#pragma once
// The regular bolt layout dialog, headless: the working grid, its seven-item property list, the
// limits the plate sets, and OK writing the grid into the kernel layout. A window binds a canvas
// to Bolts() and redraws on every accepted edit.
#include <infobridge/PropList.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QUNGridLayout;
class QUNBoltAnchorLayoutNMV;
class QUNChemicalBoltLayout;

namespace pylex::adaptors {

// The working values of a regular grid and the limits of its plate.
struct XBoltGridData {
  double startX = 0, startY = 0, colDist = 0, rowDist = 0;
  int cols = 0, rows = 0, arrangement = 0;
  int maxCols = 0, maxRows = 0;
};

// The bolt positions a grid keeps: every one (0), those with i + j even (1) or odd (2).
std::vector<std::pair<double, double>> GridBolts(const XBoltGridData& grid);

class CDlg_BoltLayoutInfo;

class CBoltLayoutPropList : public CQUNPPropList {
 public:
  enum : std::uintptr_t { kColDist = 102, kRowDist = 103, kRows = 104, kCols = 105, kArrangement = 106,
                          kStartX = 107, kStartY = 108 };
  static const std::vector<std::string>& ArrangementTexts();

  void LoadLayout(CDlg_BoltLayoutInfo& dialog);
  void ClampCounts();

 protected:
  bool ValidateItemData(CQUNPProp& item) override;
  void OnPropertyChanged(CQUNPProp& item) override;

 private:
  CDlg_BoltLayoutInfo* dialog_ = nullptr;
};

class CDlg_BoltLayoutInfo {
 public:
  explicit CDlg_BoltLayoutInfo(QUNBoltAnchorLayoutNMV* layout);
  explicit CDlg_BoltLayoutInfo(QUNChemicalBoltLayout* layout);

  // Loads the grid from the layout and fills the list.
  void OnInitDialog();
  // Writes the seven values into the layout and republishes it.
  void OnOK();

  CBoltLayoutPropList& PropList() { return list_; }
  const XBoltGridData& Grid() const { return grid_; }
  XBoltGridData& Grid() { return grid_; }
  double PlateLength() const { return length_; }
  double PlateWidth() const { return width_; }
  QUNGridLayout* Layout() const { return layout_; }
  // The bolts the canvas draws now.
  std::vector<std::pair<double, double>> Bolts() const { return GridBolts(grid_); }

  // Called after every accepted edit (the canvas redraws); and with the text of a refusal that
  // tells the user why (unset: the error hook of the adaptors).
  std::function<void()> onRedraw;
  std::function<void(const std::string&)> showMessage;
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  friend class CBoltLayoutPropList;
  void FillPropList();
  void Renew();
  void Message(const std::string& text);
  QUNGridLayout* layout_ = nullptr;
  double length_ = 0, width_ = 0;
  XBoltGridData grid_;
  CBoltLayoutPropList list_;
  std::string lastMessage_;
};

}  // namespace pylex::adaptors
