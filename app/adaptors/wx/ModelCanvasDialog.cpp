/*
 * Builds the shared dialog in two stages: the constructor creates the zoom bar, canvas, property
 * list and message line as child windows, and Finish puts them into sizers and wires OK. A pick on
 * the canvas refills the property list through ShowProperties, and an edit there passes through
 * Apply to the editor's own property list, which may refuse it. itemIds_ ties the editable grid
 * items to model ids and is rebuilt with the grid. refused_ carries the outcome of the grid's
 * changing event over to the OK handler.
 */
#include "ModelCanvasDialog.h"

#include <wx/button.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace pylex::adaptors {

using namespace modeltext;

wxSizer* OkCancelRow(wxWindow* dialog) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(dialog, wxID_OK, W("确定")), 0, wxALL, 6);
  buttons->Add(new wxButton(dialog, wxID_CANCEL, W("取消")), 0, wxALL, 6);
  return buttons;
}

CModelCanvasDialogWx::CModelCanvasDialogWx(wxWindow* parent, const char* caption, CMemberCanvasEditor& editor,
                                           const wxSize& canvasSize)
    : wxDialog(parent, wxID_ANY, W(caption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      editor_(editor) {
  CDrawWndBase& canvas = editor_.Canvas();
  // The zoom tool bar over the canvas.
  tools_ = new wxBoxSizer(wxHORIZONTAL);
  // |run| is copied into the handler, so it outlives this constructor. The [&canvas] captures
  // below refer to the editor's canvas object itself, not to the local name, so they hold as long
  // as the editor does. These buttons are registered in controls_ under their tip, whereas
  // AddButton registers under the label.
  const auto tool = [&](const char* label, const char* tip, std::function<void()> run) {
    auto* b = new wxButton(this, wxID_ANY, W(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->SetToolTip(W(tip));
    b->Bind(wxEVT_BUTTON, [run](wxCommandEvent&) { run(); });
    b->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!editor_.Canvas().Objects().empty()); });
    controls_[tip] = b;
    tools_->Add(b, 0, wxRIGHT, 2);
  };
  tool("平移", "平移视口图形", [&canvas] { canvas.BeginPan(); });
  tool("窗口", "选择窗口进行缩放操作", [&canvas] { canvas.BeginZoomWindow(); });
  tool("动态", "动态缩放图形", [&canvas] { canvas.BeginDynamicZoom(); });
  tool("全图", "全图缩放操作", [&canvas] { canvas.ZoomAll(); });

  canvas_ = new MemberCanvasWindow(this, wxID_ANY, canvas, FromDIP(canvasSize));
  canvas_->showMessage = [this](const std::string& m) { Say(m); };
  canvas.onPick = [this](int id) { ShowProperties(id); };

  CreatePropList();
  message_ = new wxStaticText(this, wxID_ANY, "");
  message_->SetForegroundColour(*wxRED);
}

void CModelCanvasDialogWx::CreatePropList() {
  // A manager, for the description area under the list.
  auto* manager = new wxPropertyGridManager(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(300, 300)),
                                            wxPG_DEFAULT_STYLE | wxPG_DESCRIPTION);
  manager->AddPage();
  props_ = manager->GetGrid();
  list_ = new wxBoxSizer(wxVERTICAL);
  list_->Add(new wxStaticText(this, wxID_ANY, W("支座属性编辑")), 0, wxBOTTOM, 4);
  list_->Add(manager, 1, wxEXPAND);

  // The list's events go to its manager, not to the grid inside it. A refused value is said in the
  // message line, not in the grid's own message box.
  props_->SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
  // Changing comes before the grid stores the value, so the veto keeps the old one; Apply has
  // already put the reason in the message line.
  manager->Bind(wxEVT_PG_CHANGING, [this](wxPropertyGridEvent& e) {
    refused_ = !Apply(e.GetProperty(), e.GetValue());
    if (refused_) e.Veto();
  });
}

// Items absent from itemIds_, such as read-only ones, are accepted without touching the model. For
// the rest the editor's property list decides, and the canvas is redrawn just when it accepts.
bool CModelCanvasDialogWx::Apply(wxPGProperty* p, const wxVariant& v) {
  const auto it = itemIds_.find(p);
  if (it == itemIds_.end()) return true;
  std::string text = U(v.GetString());
  if (auto* choice = dynamic_cast<wxEnumProperty*>(p)) {
    const int index = static_cast<int>(v.GetLong());
    // The model takes the option's text, not its position: with options A, B, C, index 1 passes
    // "B", while -1 or 3 passes an empty text.
    text = index >= 0 && index < static_cast<int>(choice->GetChoices().GetCount()) ? U(choice->GetChoices().GetLabel(index)) : "";
  }
  if (!editor_.PropList().OnPropertyChanged(it->second, text)) {
    Say(editor_.PropList().Message());
    return false;
  }
  message_->SetLabel("");
  canvas_->Refresh(false);
  return true;
}

// Setting the value from code raises no changing event, so Apply has to be called here, and before
// the item's shown text is altered.
bool CModelCanvasDialogWx::EditProperty(wxPGProperty* p, const wxString& text) {
  if (!Apply(p, wxVariant(text))) return false;
  p->SetValueFromString(text);
  return true;
}

// The canvas belongs to the editor, which the dialog merely refers to; a callback left behind
// would call into a destroyed dialog on the next pick.
CModelCanvasDialogWx::~CModelCanvasDialogWx() { editor_.Canvas().onPick = nullptr; }

wxButton* CModelCanvasDialogWx::AddButton(wxSizer* sizer, const char* label, std::function<void()> run,
                                          std::function<bool()> enabled) {
  auto* b = new wxButton(this, wxID_ANY, W(label));
  // The old message goes before the command runs, so that a message the command itself sets stays
  // visible.
  b->Bind(wxEVT_BUTTON, [this, run](wxCommandEvent&) {
    message_->SetLabel("");
    run();
  });
  b->Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); });
  controls_[label] = b;
  sizer->Add(b, 0, wxEXPAND);
  return b;
}

// Call this last in a derived constructor, when |side| is filled: the fit takes the window's size
// from what the sizers hold at that moment. Extra width goes to the canvas column (proportion 1),
// while the property column keeps its own.
void CModelCanvasDialogWx::Finish(wxSizer* side) {
  list_->Add(side, 0, wxEXPAND | wxTOP, 6);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(tools_, 0, wxBOTTOM, 2);
  left->Add(canvas_, 1, wxEXPAND);
  body->Add(left, 1, wxEXPAND | wxALL, 6);
  body->Add(list_, 0, wxEXPAND | wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(body, 1, wxEXPAND);
  all->Add(message_, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  all->Add(OkCancelRow(this), 0, wxEXPAND);
  SetSizerAndFit(all);
  // OK writes only a model the calculation can take; otherwise the dialog stays with the reason.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // A value still in its editor is taken first, as Return takes it; a refused one keeps the
    // dialog open with its reason.
    refused_ = false;
    // Committing raises the changing event before it returns, and that handler sets refused_. The
    // reset just above matters because an unchanged editor raises no event, and an earlier refusal
    // would then still block OK.
    if (props_->GetEditorControl()) props_->CommitChangesFromEditor();
    if (refused_) return;
    if (editor_.SaveModel())
      EndModal(wxID_OK);
    else
      Say(editor_.Message());
  }, wxID_OK);
  editor_.Canvas().ZoomAll();
  Centre();
}

wxWindow* CModelCanvasDialogWx::Control(const std::string& label) const {
  const auto it = controls_.find(label);
  return it == controls_.end() ? nullptr : it->second;
}

void CModelCanvasDialogWx::Say(const std::string& text) { message_->SetLabel(W(text)); }

void CModelCanvasDialogWx::ShowProperties(long id) {
  // Clearing the grid deletes its properties, so the pointers used as keys in itemIds_ must go
  // with them.
  props_->Clear();
  itemIds_.clear();
  std::map<std::string, wxPGProperty*> groups;
  for (const CModelProperty& item : editor_.PropList().ShowObjectProperties(id)) {
    // The lookup inserts a null entry for a new group, and the reference lets the next line fill
    // it in. The entry is thus already counted when the category is named: the first group gets
    // "#1", the second "#2". Later items of the same group join its category even if others came
    // between.
    wxPGProperty*& group = groups[item.group];
    if (!group) group = props_->Append(new wxPropertyCategory(W(item.group), W(item.group + "#" + std::to_string(groups.size()))));
    const wxString name = W(item.name + "#" + std::to_string(item.id) + "#" + std::to_string(itemIds_.size()));
    wxPGProperty* p = nullptr;
    if (item.kind == CModelProperty::kChoice) {
      wxArrayString labels;
      int selected = 0;
      for (std::size_t k = 0; k < item.options.size(); ++k) {
        labels.Add(W(item.options[k]));
        if (item.options[k] == item.value) selected = static_cast<int>(k);
      }
      // With no explicit values given, the property's value is the option's index, which Apply
      // relies on. A value matching none of the options shows the first one.
      p = new wxEnumProperty(W(item.name), name, labels, wxArrayInt(), selected);
    } else {
      p = new wxStringProperty(W(item.name), name, W(item.value));
    }
    props_->AppendIn(group, p);
    props_->SetPropertyHelpString(p, W(item.description));
    // Id 0 marks a line with nothing to edit: it is read-only but not greyed, whereas a read-only
    // item with a real id is also disabled. Neither enters itemIds_.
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
