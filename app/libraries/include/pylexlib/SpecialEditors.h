#pragma once
// The two editors that differ from the plain table pattern: the design codes with their twelve
// facade-kind check boxes, and the thermal materials (categories and the materials of the
// selected category, new categories receiving their ids only when saved).
#include "pylexlib/TableEditor.h"

#include <map>
#include <memory>

namespace pylex::lib {

// ---------------------------------------------------------------------------------------------
// Design codes (标准规范表). Columns 1-3 name, number, year; 4-15 the kinds of OPERWORD bits 0-11.
class CGridkitCodeStandard : public CGridCtrl {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kFirstKind = 4;
  static const char* const kHeaders[kColumns];

  CGridkitCodeStandard();
  void InitGrid();
  void BindRecordset(CADOEXRecordset* rs, bool editable);
  CADOEXRecordset* Recordset() const { return rs_; }
  int RecordCount() const { return rs_ ? static_cast<int>(rs_->GetRecordCount()) : 0; }

  bool OnEditCell(int row, int col) override;
  void OnEndEditCell(int row, int col, const std::string& text) override;
  // A check box was clicked: the new state goes to every selected kind cell (or to the clicked
  // cell alone when it lies outside the selection).
  void OnCheckCell(int row, int col, bool on) override;
  void ApplyCheckToSelection(bool on);
  // Pastes |text| into a cell; it obeys the rules of a typed value.
  void PasteTextToGrid(int row, int col, const std::string& text) { OnEndEditCell(row, col, text); }
  bool DeleteSelectedRows();
  bool IsModified() const { return modified_; }
  const std::string& Refusal() const { return refusal_; }

  // The new record.
  std::string newName, newNumber;
  int newYear = -1;
  unsigned newWord = 0xFFFF;
  void ResetNewRecord();
  std::string NewRecordProblem() const;

 private:
  void FillRows();
  void AppendRow();
  void RefreshRows();
  void SetRowChecks(int row, unsigned word);
  std::string FindConflict(const std::string& text, int column) const;
  CADOEXRecordset* rs_ = nullptr;
  bool modified_ = false;
  std::string refusal_;
};

class CDlg_CodesManage {
 public:
  explicit CDlg_CodesManage(CADOEXDatabase* db = nullptr);
  ~CDlg_CodesManage();
  static constexpr const char* kCaption = "标准及规范管理";
  static constexpr const char* kStatement =
      "Select CODENAME,CODENUMBER,CODEYEAR,OPERWORD,REMARK,IID From 标准规范表 Order by IID";
  CGridkitCodeStandard& Grid() { return grid_; }
  bool OnInitDialog() { return LoadTable(); }
  bool LoadTable();
  bool SaveTable();
  void OnOK() { SaveTable(); }
  void OnDelete() { grid_.DeleteSelectedRows(); }
  bool CanOK() const { return grid_.IsModified(); }
  bool CanDelete() const;

 private:
  CADOEXDatabase* db_;
  std::unique_ptr<CADOEXRecordset> rs_;
  CGridkitCodeStandard grid_;
};

// ---------------------------------------------------------------------------------------------
// Thermal materials: the category grid and the material grid of the selected category.
const TableDesc& ThermalCategoryDesc();
const TableDesc& ThermalMaterialDesc();

class CGridkitTMaterialDir : public CTableGrid {
 public:
  CGridkitTMaterialDir() : CTableGrid(ThermalCategoryDesc()) {}
};

class CGridkitTMaterialName : public CTableGrid {
 public:
  CGridkitTMaterialName() : CTableGrid(ThermalMaterialDesc()) {}
};

class CDlg_ThermMaterialManage {
 public:
  explicit CDlg_ThermMaterialManage(CADOEXDatabase* db = nullptr);
  ~CDlg_ThermMaterialManage();
  static constexpr const char* kCaption = "材料热工特性编辑";

  CGridkitTMaterialDir& Categories() { return categories_; }
  CGridkitTMaterialName& Materials() { return materials_; }
  bool OnInitDialog() { return LoadTables(); }
  bool LoadTables();
  // The material grid shows the category of the category grid's |row|: a stored category, the
  // pending one of the new-entry row, or none (not editable).
  void ShowMaterialsOf(int row);
  int ShownCategory() const { return shown_; }
  // Writes new categories (receiving their ids), then the category and the material changes.
  bool SaveAll();
  void OnOK() { SaveAll(); }
  void OnDeleteCategory();
  void OnDeleteMaterial() { materials_.DeleteSelectedRows(); }
  bool CanDeleteCategory() const;
  bool CanDeleteMaterial() const;
  bool CanOK() const { return categories_.IsModified() || materials_.IsModified(); }

 private:
  void ShowCategory(int id, bool editable);
  CADOEXDatabase* db_;
  std::unique_ptr<CADOEXRecordset> categoryRs_, materialRs_;
  CGridkitTMaterialDir categories_;
  CGridkitTMaterialName materials_;
  int pendingId_ = 0;  // the temporary id of the category grid's new record
  int shown_ = 0;
};

}  // namespace pylex::lib
