#pragma once
// The two dialogs that edit a library item's remark (a profile's, and a thermal-break profile's
// with its calculation length), and the information view's description of the selected item.
// The manager opens a dialog on a double click on a thumbnail; after OK on the thermal-break
// one it recomputes the composite's effective properties with GetLength().
#include <optional>
#include <string>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <profilelib/ProfileRemarks.h>

#include "NewRichEditCtrl.h"

class CADOEXDatabase;

namespace profilelib {

inline constexpr const char* kRemarkDialogTitle = "型材备注输入";

class CDlg_ProfileRemarkEdit : public wxDialog {
 public:
  enum { kRemark = 355 };
  CDlg_ProfileRemarkEdit(CADOEXDatabase& db, int item, wxWindow* parent);
  wxTextCtrl* RemarkField() const { return m_remark; }
  const std::string& StoredRemark() const { return m_stored; }
  // Enables OK while the remark differs from the stored one.
  virtual void RefreshOk();

 protected:
  // Lays out the controls of both dialogs in their dialog units.
  CDlg_ProfileRemarkEdit(CADOEXDatabase& db, int item, wxWindow* parent, bool withLength);
  virtual void Accept();
  CADOEXDatabase& m_db;
  int m_item;
  std::string m_stored;
  wxTextCtrl* m_remark = nullptr;
  wxTextCtrl* m_length = nullptr;
};

class CDlg_ComposedProRemarkInfo : public CDlg_ProfileRemarkEdit {
 public:
  enum { kLength = 305 };
  CDlg_ComposedProRemarkInfo(CADOEXDatabase& db, int item, wxWindow* parent);
  // The calculation length (m): the stored one, or the entered one after OK.
  double GetLength() const { return m_data.length; }
  wxTextCtrl* LengthField() const { return m_length; }
  void RefreshOk() override;

 private:
  void Accept() override;
  ComposedRemark m_data;
};

// Fills the view with the item's description (none: "当前没有选择图形"), the units' exponents
// raised.
void ShowProfileInfo(linewright::richedit::CNewRichEditView& view, CADOEXDatabase& db, std::optional<int> item);

}  // namespace profilelib
