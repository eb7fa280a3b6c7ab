/*
 * Builds the remark dialogs and moves text between their fields and the database. Each public
 * constructor has the protected one lay out the controls, then loads the stored values and sets
 * the state of OK. Edits and interface updates lead to the virtual RefreshOk, and pressing OK
 * leads to the virtual Accept before the modal loop ends, so the composed dialog changes both
 * steps by overriding them.
 */
#include "RemarkDialogs.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace profilelib {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

}  // namespace

CDlg_ProfileRemarkEdit::CDlg_ProfileRemarkEdit(CADOEXDatabase& db, int item, wxWindow* parent)
    : CDlg_ProfileRemarkEdit(db, item, parent, false) {
  m_stored = ReadItemRemark(m_db, m_item);
  // ChangeValue sends no text event, unlike SetValue, so OK has to be refreshed by hand below.
  m_remark->ChangeValue(W(m_stored));
  RefreshOk();
}

CDlg_ProfileRemarkEdit::CDlg_ProfileRemarkEdit(CADOEXDatabase& db, int item, wxWindow* parent, bool withLength)
    : wxDialog(parent, wxID_ANY, W(kRemarkDialogTitle)), m_db(db), m_item(item) {
  // Dialog units scale with the font, so it is set before the first conversion to pixels.
  SetFont(wxFont(wxFontInfo(9).FaceName(W("宋体"))));
  // Positions and sizes in dialog units, as the dialog was drawn (269 by 135).
  auto px = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto sz = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  SetClientSize(sz(269, 135));
  m_remark = new wxTextCtrl(this, kRemark, "", px(7, 7), sz(255, 103), wxTE_MULTILINE | wxHSCROLL);
  auto* ok = new wxButton(this, wxID_OK, W("确定"), px(139, 114), sz(50, 14));
  ok->SetDefault();
  new wxButton(this, wxID_CANCEL, W("取消"), px(212, 114), sz(50, 14));
  if (withLength) {
    new wxStaticText(this, wxID_ANY, W("计算长度(m):"), px(12, 116), sz(49, 8));
    // Stays null in the plain dialog, which therefore must not touch it.
    m_length = new wxTextCtrl(this, CDlg_ComposedProRemarkInfo::kLength, "", px(62, 113), sz(60, 14));
    m_length->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { RefreshOk(); });
  }
  m_remark->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { RefreshOk(); });
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { RefreshOk(); }, wxID_OK);
  // Accept runs before EndModal so that GetLength() already holds the entered length when the
  // caller resumes.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (!FindWindow(wxID_OK)->IsEnabled()) return;
    Accept();
    EndModal(wxID_OK);
  }, wxID_OK);
  CentreOnParent();
}

void CDlg_ProfileRemarkEdit::RefreshOk() {
  FindWindow(wxID_OK)->Enable(RemarkChanged(m_stored, m_remark->GetValue().utf8_string()));
}

void CDlg_ProfileRemarkEdit::Accept() {
  // Stored as typed; the dialog closes whatever the database answers.
  WriteItemRemark(m_db, m_item, m_remark->GetValue().utf8_string());
}

CDlg_ComposedProRemarkInfo::CDlg_ComposedProRemarkInfo(CADOEXDatabase& db, int item, wxWindow* parent)
    : CDlg_ProfileRemarkEdit(db, item, parent, true), m_data(ReadComposedRemark(db, item)) {
  m_stored = m_data.remark;
  m_remark->ChangeValue(W(m_data.remark));
  m_length->ChangeValue(W(m_data.lengthText));
  RefreshOk();
}

void CDlg_ComposedProRemarkInfo::RefreshOk() {
  FindWindow(wxID_OK)->Enable(
      ComposedRemarkChanged(m_data, m_remark->GetValue().utf8_string(), m_length->GetValue().utf8_string()));
}

void CDlg_ComposedProRemarkInfo::Accept() {
  // The base writes the remark; the length is only kept in m_data for GetLength(), not written
  // here.
  CDlg_ProfileRemarkEdit::Accept();
  m_data.length = LengthOfText(m_length->GetValue().utf8_string());
}

void ShowProfileInfo(linewright::richedit::CNewRichEditView& view, CADOEXDatabase& db, std::optional<int> item) {
  view.ShowText(ProfileInfoText(db, item));
}

}  // namespace profilelib
