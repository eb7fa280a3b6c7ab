#pragma once
// The panel statistics table in a window: the grid shows the controller's records (the grid
// stores no texts of its own), the buttons run its operations.
#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "PanelStat.h"
#include "StepAsideLoop.h"

class wxGrid;
class wxCheckBox;
class wxTextCtrl;

namespace linewright::checks {

// The label format's own small dialog: OK only for a changed format it accepts.
class CDlg_FormatSetting : public wxDialog {
 public:
  CDlg_FormatSetting(wxWindow* parent, const std::string& format);
  wxTextCtrl* Edit() const { return m_edit; }
  // The edited format (after OK).
  std::string GetFormat() const { return m_c.edit; }

 private:
  FormatSettingController m_c;
  wxTextCtrl* m_edit = nullptr;
};

class CDlg_LBInfoStat : public wxDialog {
 public:
  // Control ids of the table's buttons.
  enum {
    kGrid = 278, kExtract = 279, kSort = 280, kMerge = 281, kFormat = 282, kExportText = 283,
    kPick = 289, kExportWorkbook = 359, kNumber = 360, kLocate = 375, kKeepGrips = 376
  };
  CDlg_LBInfoStat(wxWindow* parent, PanelStatController& c, AcDbDatabase* db);

  wxGrid* Grid() const { return m_grid; }
  PanelStatController& Controller() const { return m_c; }
  // Binds the grid anew after the records changed and sets the buttons' states and captions.
  void Reload();
  void UpdateControls();
  // The grid's selected cells into the controller's selection.
  void TakeSelection();

  // The file an export goes to (empty: cancelled), and how the outcome is told; a file dialog
  // and a message box unless replaced.
  std::function<std::string(bool workbook)> choosePath;
  std::function<void(const std::string& message, bool failed)> notify;
  // The new format asked of the user (empty: cancelled).
  std::function<std::string(const std::string& current)> askFormat;

  void Export(bool workbook);

  // Runs the table until OK or Cancel (wxID_OK, wxID_CANCEL). Modal by hand: the windows
  // behind are locked while the table shows and free while it steps aside, which a wx modal
  // loop would not allow (the pick buttons need the drawing).
  int RunModal();
  // The table makes way for prompts that use the drawing, and comes back after them.
  void StepAside();
  void ComeBack();
  bool SteppedAside() const { return m_modal.SteppedAside(); }

 private:
  // 选择提取: the texts the user picks read as labels; 定位: the row of a label picked in the
  // drawing selected and its label shown.
  void PickAndExtract();
  void LocateLabel();
  void Finish(int result);
  void MakeControls();
  void SetAskers();
  void BindEvents();
  StepAsideLoop m_modal;
  PanelStatController& m_c;
  AcDbDatabase* m_db;
  wxGrid* m_grid = nullptr;
  wxCheckBox* m_keep = nullptr;
};

// STATLBWORD with the host's window as parent; false when there is no window to show it in.
bool showPanelStatDialog();

}  // namespace linewright::checks
