// The mullion's model editor on its canvas, and the segment input that rebuilds the model.
#include "PoleWindows.h"

#include <calccore/QUNMembers.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pylex::adaptors {

using namespace modelgrid;

// ---- segment input ---------------------------------------------------------------------------

CPoleLengthDialogWx::CPoleLengthDialogWx(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W("杆件信息快捷输入对话框")) {
  confirm = [this](const std::string& text) {
    return wxMessageBox(W(text), GetTitle(), wxOK | wxCANCEL | wxICON_QUESTION, this) == wxOK;
  };
  text_ = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(300, -1));
  status_ = new wxStaticText(this, wxID_ANY, W(SegmentMessages()[10]));
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(text_, 0, wxEXPAND | wxALL, 6);
  all->Add(new wxStaticText(this, wxID_ANY,
                            W("说明：\n    (1).单位为mm;\n    (2).可以使用*来重复前面的数字一定次数;\n"
                              "    (3).如1200*3  或 (1200+1100)*3等等;")),
           0, wxALL, 6);
  all->Add(status_, 0, wxALL, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  text_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Parse(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Parse() != 0) return;
    if (confirm && confirm(SegmentConfirmation(segments_, total_))) EndDialog(wxID_OK);
  }, wxID_OK);
  Parse();
  Centre();
}

int CPoleLengthDialogWx::Parse() {
  const int status = ParseSegments(U(text_->GetValue()), segments_);
  status_->SetLabel(W(SegmentMessages()[static_cast<std::size_t>(status)]));
  FindWindow(wxID_OK)->Enable(status == 0);
  return status;
}

// ---- the model editor ------------------------------------------------------------------------

CPoleModelDialogWx::CPoleModelDialogWx(wxWindow* parent, CPoleModelEditor& model)
    : wxDialog(parent, wxID_ANY, W(CPoleInfoEditDlg::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  CDrawWndBase& canvas = model_.Canvas();
  // The zoom tool bar over the canvas.
  auto* tools = new wxBoxSizer(wxHORIZONTAL);
  const auto tool = [&](const char* label, const char* tip, std::function<void()> run) {
    auto* b = new wxButton(this, wxID_ANY, W(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetToolTip(W(tip));
    b->Bind(wxEVT_BUTTON, [run](wxCommandEvent&) { run(); });
    b->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!model_.Canvas().Objects().empty()); });
    controls_[tip] = b;
    tools->Add(b, 0, wxRIGHT, 2);
  };
  tool("平移", "平移视口图形", [&canvas] { canvas.BeginPan(); });
  tool("窗口", "选择窗口进行缩放操作", [&canvas] { canvas.BeginZoomWindow(); });
  tool("动态", "动态缩放图形", [&canvas] { canvas.BeginDynamicZoom(); });
  tool("全图", "全图缩放操作", [&canvas] { canvas.ZoomAll(); });

  canvas_ = new MemberCanvasWindow(this, wxID_ANY, canvas, FromDIP(wxSize(380, 460)));
  canvas_->showMessage = [this](const std::string& m) { Say(m); };
  canvas.onPick = [this](int id) { ShowProperties(id); };

  // A manager, for the description area under the list.
  auto* manager = new wxPropertyGridManager(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(300, 300)),
                                            wxPG_DEFAULT_STYLE | wxPG_DESCRIPTION);
  manager->AddPage();
  props_ = manager->GetGrid();
  message_ = new wxStaticText(this, wxID_ANY, "");
  message_->SetForegroundColour(*wxRED);

  auto* side = new wxBoxSizer(wxVERTICAL);
  side->Add(new wxStaticText(this, wxID_ANY, W("支座属性编辑")), 0, wxBOTTOM, 4);
  side->Add(manager, 1, wxEXPAND);
  auto* type = new wxStaticBoxSizer(wxHORIZONTAL, this, W("荷载类型"));
  auto* uniform = new wxRadioButton(type->GetStaticBox(), wxID_ANY, W("均布"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  auto* concentrated = new wxRadioButton(type->GetStaticBox(), wxID_ANY, W("集中力"));
  type->Add(uniform, 0, wxALL, 4);
  type->Add(concentrated, 0, wxALL, 4);
  auto* symmetric = new wxCheckBox(type->GetStaticBox(), wxID_ANY, W("左右对称"));
  type->Add(symmetric, 0, wxALL, 4);
  side->Add(type, 0, wxEXPAND | wxTOP, 6);
  controls_["均布"] = uniform;
  controls_["集中力"] = concentrated;
  controls_["左右对称"] = symmetric;
  (canvas.IsConcentrated() ? concentrated : uniform)->SetValue(true);

  auto* grid = new wxGridSizer(2, 4, 4);
  const auto button = [&](const char* label, std::function<void()> run, std::function<bool()> enabled) {
    auto* b = new wxButton(this, wxID_ANY, W(label));
    b->Bind(wxEVT_BUTTON, [this, run](wxCommandEvent&) {
      message_->SetLabel("");
      run();
    });
    b->Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); });
    controls_[label] = b;
    grid->Add(b, 0, wxEXPAND);
    return b;
  };
  const auto inConcentrated = [&canvas] { return canvas.IsConcentrated(); };
  const auto always = [] { return true; };
  button("增加板线", [&canvas] { canvas.BeginAddPanelLine(true); }, inConcentrated);
  button("增加作用点", [&canvas] { canvas.BeginAddApplicationLine(true); }, inConcentrated);
  button("增加节点(&A)", [&canvas] { canvas.BeginAddNode(); }, always);
  button("增加荷载", [&canvas] { canvas.BeginAddLoad(true); }, always);
  button("删除(&D)", [this] { model_.DeletePicked(); }, [this] { return model_.CanDeletePicked(); });
  segmentButton_ = button("杆件数据输入", [this] {
    CPoleLengthDialogWx input(this);
    if (input.ShowModal() != wxID_OK) return;
    model_.SetSegments(input.Segments());
    ShowProperties(0);
    canvas_->Refresh(false);
  }, always);
  side->Add(grid, 0, wxEXPAND | wxTOP, 6);

  uniform->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    model_.SetUniform();
    ShowProperties(0);
    canvas_->Refresh(false);
  });
  concentrated->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    model_.SetConcentrated();
    canvas_->Refresh(false);
  });
  symmetric->Bind(wxEVT_CHECKBOX, [this, symmetric](wxCommandEvent&) { model_.Canvas().SetSymmetric(symmetric->GetValue()); });
  symmetric->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
    e.Enable(model_.Canvas().IsConcentrated());
    e.Check(model_.Canvas().IsSymmetric());
  });

  props_->Bind(wxEVT_PG_CHANGING, [this](wxPropertyGridEvent& e) {
    const auto it = itemIds_.find(e.GetProperty());
    if (it == itemIds_.end()) return;
    wxPGProperty* p = e.GetProperty();
    const wxVariant v = e.GetValue();
    std::string text = U(v.GetString());
    if (auto* choice = dynamic_cast<wxEnumProperty*>(p)) {
      const int index = static_cast<int>(v.GetLong());
      text = index >= 0 && index < static_cast<int>(choice->GetChoices().GetCount()) ? U(choice->GetChoices().GetLabel(index)) : "";
    }
    if (model_.SetProperty(it->second, text)) {
      message_->SetLabel("");
      canvas_->Refresh(false);
    } else {
      e.Veto();
      Say(model_.Message());
    }
  });

  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(tools, 0, wxBOTTOM, 2);
  left->Add(canvas_, 1, wxEXPAND);
  body->Add(left, 1, wxEXPAND | wxALL, 6);
  body->Add(side, 0, wxEXPAND | wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(body, 1, wxEXPAND);
  all->Add(message_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);
  // OK writes only a model the calculation can take; otherwise the dialog stays with the reason.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (model_.Save())
      EndModal(wxID_OK);
    else
      Say(model_.Message());
  }, wxID_OK);
  canvas.ZoomAll();
  Centre();
}

CPoleModelDialogWx::~CPoleModelDialogWx() { model_.Canvas().onPick = nullptr; }

wxWindow* CPoleModelDialogWx::Control(const std::string& label) const {
  const auto it = controls_.find(label);
  return it == controls_.end() ? nullptr : it->second;
}

void CPoleModelDialogWx::Say(const std::string& text) { message_->SetLabel(W(text)); }

void CPoleModelDialogWx::ShowProperties(long id) {
  props_->Clear();
  itemIds_.clear();
  std::map<std::string, wxPGProperty*> groups;
  for (const CPoleProperty& item : model_.ShowObjectProperties(id)) {
    wxPGProperty*& group = groups[item.group];
    if (!group) group = props_->Append(new wxPropertyCategory(W(item.group), W(item.group + "#" + std::to_string(groups.size()))));
    const wxString name = W(item.name + "#" + std::to_string(item.id) + "#" + std::to_string(itemIds_.size()));
    wxPGProperty* p = nullptr;
    if (item.kind == CPoleProperty::kChoice) {
      wxArrayString labels;
      int selected = 0;
      for (std::size_t k = 0; k < item.options.size(); ++k) {
        labels.Add(W(item.options[k]));
        if (item.options[k] == item.value) selected = static_cast<int>(k);
      }
      p = new wxEnumProperty(W(item.name), name, labels, wxArrayInt(), selected);
    } else {
      p = new wxStringProperty(W(item.name), name, W(item.value));
    }
    props_->AppendIn(group, p);
    props_->SetPropertyHelpString(p, W(item.description));
    if (item.readOnly || item.id == 0) {
      props_->SetPropertyReadOnly(p);
      if (item.readOnly && item.id != 0) props_->DisableProperty(p);
    } else {
      itemIds_[p] = item.id;
    }
  }
  props_->Refresh();
}

}  // namespace pylex::adaptors
