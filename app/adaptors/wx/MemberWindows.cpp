// The dialogs of the member, glass and project items.
#include "MemberWindows.h"

#include "BeamWindows.h"
#include "DialogWindows.h"
#include "PoleWindows.h"

#include <calccore/QUNMembers.h>
#include <pylexada/Dialogs.h>
#include <pylexada/MemberItems.h>
#include <sketchlib/ADO.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace pylex::adaptors {

namespace {

// Model strings are UTF-8. W and U convert at the border between model and controls, so the
// Chinese captions do not depend on the system's code page.
wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

// The standard ids matter: wxDialog itself closes on wxID_CANCEL, while each dialog here binds its
// own handler to wxID_OK.
wxSizer* OkCancel(wxWindow* parent, const char* ok, const char* cancel) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(parent, wxID_OK, W(ok)), 0, wxALL, 6);
  buttons->Add(new wxButton(parent, wxID_CANCEL, W(cancel)), 0, wxALL, 6);
  return buttons;
}

// Text that is not wholly a number counts as 0: "12.5" gives 12.5, but "12x" and an empty field
// give 0.
double ParseNumber(const wxString& text) {
  double v = 0;
  return text.ToDouble(&v) ? v : 0;
}

}  // namespace

// ---- project description ---------------------------------------------------------------------

CProjectDescDialogWx::CProjectDescDialogWx(wxWindow* parent, CDlg_ProjectDescInfo& model)
    : wxDialog(parent, wxID_ANY, W(CDlg_ProjectDescInfo::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  text_ = new wxTextCtrl(this, wxID_ANY, W(model.m_strText), wxDefaultPosition, wxSize(420, 260),
                         wxTE_MULTILINE);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(text_, 1, wxEXPAND | wxALL, 6);
  all->Add(OkCancel(this, "确定", "取消"), 0, wxEXPAND);
  SetSizerAndFit(all);
  // The text reaches the model only here, before the modal loop ends, because the runner reads it
  // from the model afterwards. Cancel leaves the model's text as it was.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    model_.m_strText = U(text_->GetValue());
    EndDialog(wxID_OK);
  }, wxID_OK);
  Centre();
}

// ---- section-part type ---------------------------------------------------------------------

CSectionPartPicture::CSectionPartPicture(wxWindow* parent, int type, std::function<void(int)> onClick)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(170, 150), wxBORDER_NONE),
      type_(type),
      onClick_(std::move(onClick)) {
  // wxAutoBufferedPaintDC needs this style, which leaves the whole background to OnPaint; that is
  // why OnPaint clears the panel first.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &CSectionPartPicture::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (onClick_) onClick_(type_);
  });
}

// Only stores the state and repaints. It does not call onClick_, so the dialog can set both
// pictures from within a click without starting another one.
void CSectionPartPicture::SetChecked(bool checked) {
  checked_ = checked;
  Refresh();
}

// A transom's hollow section with the checked plate part in red: the lip standing free beyond
// the box (type 0), or the face plate held by a web on each side (type 1).
void CSectionPartPicture::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const wxSize size = GetClientSize();
  // A pressed-in frame shows the chosen picture, as a checked picture button does.
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The frame is inset by one pixel so that the 3-pixel pen is not clipped: centred on pixel 1, it
  // covers pixels 0 to 2.
  dc.SetPen(wxPen(checked_ ? wxColour(0, 0, 255) : wxColour(160, 160, 160), checked_ ? 3 : 1));
  dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);

  const int t = 6;                       // wall thickness on the picture
  const wxRect box(45, 35, 80, 90);      // the hollow part
  const wxColour metal(150, 150, 150), part(220, 0, 0);
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(metal));
  dc.DrawRectangle(box);
  dc.SetBrush(*wxWHITE_BRUSH);
  // The white inside, drawn over the filled box, leaves the walls: 80 by 90 less 6 on each side
  // gives a hollow of 68 by 78.
  dc.DrawRectangle(box.x + t, box.y + t, box.width - 2 * t, box.height - 2 * t);
  dc.SetBrush(wxBrush(part));
  dc.SetTextForeground(part);
  if (type_ == 0) {
    // The lip starts on the first pixel beyond the box, x = 125, and is 35 wide, so it ends at 159
    // within the 170-pixel panel.
    const wxRect lip(box.GetRight() + 1, box.y, 35, t);
    dc.DrawRectangle(lip);
    dc.DrawLine(lip.x, lip.y - 8, lip.GetRight(), lip.y - 8);
    dc.DrawText("b", lip.x + lip.width / 2 - 3, lip.y - 24);
    dc.DrawText("t", lip.GetRight() + 4, lip.y - 5);
  } else {
    // The face plate spans only the clear width between the walls, from x = 51 for 68 pixels, and
    // covers the top wall there.
    const wxRect face(box.x + t, box.y, box.width - 2 * t, t);
    dc.DrawRectangle(face);
    dc.DrawLine(face.x, face.y - 8, face.GetRight(), face.y - 8);
    dc.DrawText("b", face.x + face.width / 2 - 3, face.y - 24);
    dc.DrawText("t", box.GetRight() + 4, face.y - 5);
  }
}

CBeamWTRatioDialogWx::CBeamWTRatioDialogWx(wxWindow* parent, CDlg_BeamWTRatioInfo& model)
    : wxDialog(parent, wxID_ANY, W(CDlg_BeamWTRatioInfo::kCaption)), model_(model) {
  auto* pictures = new wxBoxSizer(wxHORIZONTAL);
  const char* captions[2] = {CDlg_BeamWTRatioInfo::kFreeCaption, CDlg_BeamWTRatioInfo::kStiffenedCaption};
  for (int type = 0; type < 2; ++type) {
    // The picture passes back the type it was built with, so one handler serves both. The model
    // decides what the click means, and ShowChoice then redraws both pictures from its answer.
    pictures_[type] = new CSectionPartPicture(this, type, [this](int chosen) {
      model_.Click(chosen);
      ShowChoice();
    });
    captions_[type] = new wxStaticText(this, wxID_ANY, W(captions[type]));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(pictures_[type], 0, wxALL, 6);
    column->Add(captions_[type], 0, wxALIGN_CENTRE_HORIZONTAL | wxBOTTOM, 6);
    pictures->Add(column, 0);
  }
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(pictures, 0, wxALL, 6);
  all->Add(OkCancel(this, "确定(&O)", "取消(&C)"), 0, wxEXPAND);
  SetSizerAndFit(all);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The model finishes its choice before the dialog closes, since the runner reads m_partType as
    // soon as ShowModal returns.
    model_.OnOK();
    EndDialog(wxID_OK);
  }, wxID_OK);
  ShowChoice();
  Centre();
}

// The checked picture and the highlighted caption are two separate answers of the model, so
// neither is derived from the other here. wxNullColour gives a caption back its default colour.
void CBeamWTRatioDialogWx::ShowChoice() {
  for (int type = 0; type < 2; ++type) {
    const bool checked = model_.Checked() == type;
    pictures_[type]->SetChecked(checked);
    captions_[type]->SetForegroundColour(model_.HighlightedCaption() == type ? wxColour(0, 0, 255) : wxNullColour);
    captions_[type]->Refresh();
  }
}

// ---- glazing layers ----------------------------------------------------------------------------

CGlassLayerDialogWx::CGlassLayerDialogWx(wxWindow* parent, CDlg_GlassStructLayer& model)
    : wxDialog(parent, wxID_ANY, W(CDlg_GlassStructLayer::kCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  auto* layerBox = new wxStaticBoxSizer(wxVERTICAL, this, W("当前结构层"));
  auto* fields = new wxFlexGridSizer(2, 4, 6);
  // Controls inside a static box are made children of the box itself, not of the dialog, as
  // wxStaticBoxSizer expects.
  type_ = new wxChoice(layerBox->GetStaticBox(), wxID_ANY);
  material_ = new wxChoice(layerBox->GetStaticBox(), wxID_ANY);
  thickness_ = new wxComboBox(layerBox->GetStaticBox(), wxID_ANY);
  // The field labelled 材料 is type_ and the one labelled 类型 is material_; a choice in the first
  // refills the second. The casts give all three pairs one type, which the braced list needs.
  for (const auto& [label, control] : {std::pair{"材料:", static_cast<wxWindow*>(type_)},
                                       std::pair{"类型:", static_cast<wxWindow*>(material_)},
                                       std::pair{"厚度:", static_cast<wxWindow*>(thickness_)}}) {
    fields->Add(new wxStaticText(layerBox->GetStaticBox(), wxID_ANY, W(label)), 0, wxALIGN_CENTRE_VERTICAL);
    fields->Add(control, 1, wxEXPAND);
  }
  fields->AddGrowableCol(1);
  layerBox->Add(fields, 0, wxEXPAND | wxALL, 4);
  auto* gasBox = new wxStaticBoxSizer(wxVERTICAL, this, W("空气层参数"));
  auto* gas = new wxFlexGridSizer(2, 4, 6);
  airTemp_ = new wxTextCtrl(gasBox->GetStaticBox(), wxID_ANY);
  airStep_ = new wxTextCtrl(gasBox->GetStaticBox(), wxID_ANY);
  gas->Add(new wxStaticText(gasBox->GetStaticBox(), wxID_ANY, W("空气平均温度:")), 0, wxALIGN_CENTRE_VERTICAL);
  gas->Add(airTemp_, 1, wxEXPAND);
  gas->Add(new wxStaticText(gasBox->GetStaticBox(), wxID_ANY, W("空气间隙温差:")), 0, wxALIGN_CENTRE_VERTICAL);
  gas->Add(airStep_, 1, wxEXPAND);
  gas->AddGrowableCol(1);
  gasBox->Add(gas, 0, wxEXPAND | wxALL, 4);

  layers_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(460, 180), wxLC_REPORT | wxLC_SINGLE_SEL);
  const auto& headers = CDlg_GlassStructLayer::Headers();
  for (std::size_t c = 0; c < headers.size(); ++c)
    layers_->AppendColumn(W(headers[c]), wxLIST_FORMAT_CENTRE, c == 0 ? 50 : 100);

  // The buttons must exist before the first ShowStates, which enables them through actions_; the
  // same holds for the OK button, which it looks up by id.
  wxSizer* actions = MakeActions();
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(layerBox, 1, wxEXPAND | wxALL, 6);
  top->Add(gasBox, 1, wxEXPAND | wxALL, 6);
  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  middle->Add(layers_, 1, wxEXPAND | wxALL, 6);
  middle->Add(actions, 0, wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(top, 0, wxEXPAND);
  all->Add(middle, 1, wxEXPAND);
  all->Add(new wxStaticText(this, wxID_ANY, W("玻璃结构方向:由外向内")), 0, wxLEFT, 12);
  all->Add(OkCancel(this, "确定", "取消"), 0, wxEXPAND);
  SetSizerAndFit(all);

  BindEvents();
  showing_ = true;
  // The types are filled in once, here. ShowFields only selects among them, so this has to come
  // before it.
  for (const auto& name : model_.Types()) type_->Append(W(name));
  showing_ = false;
  ShowLayers();
  ShowFields();
  Centre();
}

// 增加, 修改, 删除, 上移, 下移: each runs its step of the model on the layers.
wxSizer* CGlassLayerDialogWx::MakeActions() {
  auto* actions = new wxBoxSizer(wxVERTICAL);
  // The order of this table is also the order of actions_, of Action(i) and of the enabled list in
  // ShowStates; a new button has to go into all of them at the same place.
  const std::pair<const char*, void (CDlg_GlassStructLayer::*)()> buttons[] = {
      {"增加(&A)", &CDlg_GlassStructLayer::Add},
      {"修改(&M)", &CDlg_GlassStructLayer::Modify},
      {"删除(&D)", &CDlg_GlassStructLayer::Delete},
      {"上移(&U)", &CDlg_GlassStructLayer::MoveUp},
      {"下移(&N)", &CDlg_GlassStructLayer::MoveDown}};
  for (int i = 0; i < 5; ++i) {
    actions_[i] = new wxButton(this, wxID_ANY, W(buttons[i].first));
    // The member pointer is captured by value because the table is a local that is gone by the
    // time a button is pressed.
    actions_[i]->Bind(wxEVT_BUTTON, [this, action = buttons[i].second](wxCommandEvent&) { Act(action); });
    actions->Add(actions_[i], 0, wxEXPAND | wxBOTTOM, 4);
  }
  return actions;
}

// What an edit of a field or a choice of a layer tells the model; OK only where it takes the layers.
void CGlassLayerDialogWx::BindEvents() {
  type_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (showing_) return;
    model_.SelectType(type_->GetSelection());
    // A new type can change the materials, the thicknesses and the gas values, so all fields are
    // read again from the model.
    ShowFields();
  });
  material_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    if (showing_) return;
    model_.SelectMaterial(material_->GetSelection());
    ShowStates();
  });
  auto thicknessEdited = [this](wxCommandEvent&) {
    if (showing_) return;
    model_.SetThicknessText(U(thickness_->GetValue()));
    // Only the states are refreshed. ShowFields would rewrite the box while the user is typing in
    // it, and could turn a half-typed "6." into "6".
    ShowStates();
  };
  // Typing and picking from the list arrive as different events. If one pick raises both, the same
  // text is simply set twice.
  thickness_->Bind(wxEVT_TEXT, thicknessEdited);
  thickness_->Bind(wxEVT_COMBOBOX, thicknessEdited);
  airTemp_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // This runs at every keystroke, so a field emptied on the way to a new number sets 0 for that
    // moment.
    if (!showing_) model_.SetAirTemp(ParseNumber(airTemp_->GetValue()));
  });
  airStep_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (!showing_) model_.SetAirStep(ParseNumber(airStep_->GetValue()));
  });
  layers_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    if (showing_) return;
    model_.SelectLayer(static_cast<int>(e.GetIndex()));
    ShowFields();
  });
  layers_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
    if (showing_) return;
    // -1 stands for no layer. The fields keep their values, so only the buttons are refreshed;
    // moving to another row can pass through here before the new row is selected.
    model_.SelectLayer(-1);
    ShowStates();
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // The event is not skipped, so when the model refuses, wxDialog's own handler does not
        // close the window either.
        if (model_.CanOK()) EndDialog(wxID_OK);
      },
      wxID_OK);
}

// Runs one step of the model, then rebuilds the list and the fields, since a step may change the
// rows, their order and the selection. ShowFields comes last and ends in ShowStates, so the
// buttons match the new state.
void CGlassLayerDialogWx::Act(void (CDlg_GlassStructLayer::*action)()) {
  (model_.*action)();
  ShowLayers();
  ShowFields();
}

void CGlassLayerDialogWx::ShowFields() {
  // The flag is set and cleared outright, not restored, so ShowFields and ShowLayers may follow
  // each other but must not be nested.
  showing_ = true;
  type_->SetSelection(model_.TypeIndex());
  material_->Clear();
  for (const auto& name : model_.Materials()) material_->Append(W(name));
  material_->SetSelection(model_.MaterialIndex());
  thickness_->Clear();
  for (const auto& t : model_.Thicknesses()) thickness_->Append(W(t));
  // Set after the list is filled, because Clear empties the box's text too. %g shows six
  // significant digits, 12.34567 as 12.3457; the rounded text is not sent back, so the model keeps
  // its full value.
  thickness_->ChangeValue(wxString::Format("%g", model_.Thickness()));
  airTemp_->ChangeValue(wxString::Format("%g", model_.AirTemp()));
  airStep_->ChangeValue(wxString::Format("%g", model_.AirStep()));
  showing_ = false;
  ShowStates();
}

void CGlassLayerDialogWx::ShowLayers() {
  // Clearing the rows and selecting one below raise selection events. Unguarded, a deselection
  // would set the model's selection to -1 before it is read for the new rows.
  showing_ = true;
  layers_->DeleteAllItems();
  for (int i = 0; i < model_.LayerCount(); ++i) {
    const auto texts = model_.RowTexts(i);
    // The first text makes the row and the others fill its further columns, so RowTexts must give
    // at least one text per layer.
    const long row = layers_->InsertItem(i, W(texts[0]));
    for (std::size_t c = 1; c < texts.size(); ++c) layers_->SetItem(row, static_cast<int>(c), W(texts[c]));
  }
  if (model_.Selected() >= 0) {
    layers_->SetItemState(model_.Selected(), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    layers_->EnsureVisible(model_.Selected());
  }
  showing_ = false;
}

void CGlassLayerDialogWx::ShowStates() {
  airTemp_->Enable(model_.GasFieldsEnabled());
  airStep_->Enable(model_.GasFieldsEnabled());
  const bool enabled[] = {model_.CanAdd(), model_.CanModify(), model_.CanDelete(), model_.CanMoveUp(),
                          model_.CanMoveDown()};
  for (int i = 0; i < 5; ++i) actions_[i]->Enable(enabled[i]);
  FindWindow(wxID_OK)->Enable(model_.CanOK());
}

// ---- the runners ------------------------------------------------------------------------------

void InstallMemberDialogs(wxWindow* parent) {
  // The runners share one pattern: build a model from the caller's value, show its window modally,
  // and write back after wxID_OK. False tells the caller that nothing was taken. Each keeps the
  // parent pointer, so the parent must outlive the installed runners.
  Dialogs().projectDesc = [parent](std::string& text) {
    CDlg_ProjectDescInfo model(text);
    CProjectDescDialogWx dialog(parent, model);
    if (dialog.ShowModal() != wxID_OK) return false;
    model.OnOK(text);
    return true;
  };
  Dialogs().beamWTRatio = [parent](int& type) {
    CDlg_BeamWTRatioInfo model(type);
    CBeamWTRatioDialogWx dialog(parent, model);
    if (dialog.ShowModal() != wxID_OK) return false;
    type = model.m_partType;
    return true;
  };
  Dialogs().proSld = [parent](ProSldSelection& selection) {
    // The current drawing database goes first and the general one is the fallback. The model
    // borrows a plain pointer, which is null when neither is set.
    CADOEXDatabase* library = g_pCurrentDwgDatabase ? g_pCurrentDwgDatabase.get() : g_pDwgDataBase.get();
    CProfileSecectDlg model(selection.kind, library);
    // The caller's selection goes in before the window opens. On OK the whole selection is copied
    // back, so whatever the user left alone must already be in it.
    model.m_selection = selection;
    CProfileSelectDialogWx dialog(parent, model);
    if (dialog.ShowModal() != wxID_OK) return false;
    selection = model.m_selection;
    return true;
  };
  // True only when the stack changed, so confirming an unchanged stack leaves the glass as it was.
  Dialogs().glassLayers = [parent](QUNGLayerStructs& layers) {
    CDlg_GlassStructLayer model(layers);
    // The layers have to be loaded before the window is built, because its constructor already
    // fills the list and the fields from the model.
    model.OnInitDialog();
    CGlassLayerDialogWx dialog(parent, model);
    return dialog.ShowModal() == wxID_OK && model.ApplyTo(layers);
  };
  // The model is written into the mullion only when its text changed.
  Dialogs().poleModel = [parent](QUNPole& pole) {
    CPoleInfoEditDlg model(pole.GetPoleDivInfo());
    model.SetPanelWidths(pole.GetLeftWidth(), pole.GetRightWidth());
    model.LoadModel();
    CPoleInfoEditDlgWx dialog(parent, model);
    return dialog.ShowModal() == wxID_OK && model.ApplyTo(pole);
  };
  // Likewise the transom's model; Cancel writes nothing.
  Dialogs().beamModel = [parent](const CBeamDivInfo& value) {
    CDlg_BeamInfoEdit model(value.GetDivInfo());
    model.SetPanelHeights(value.GetDownHeight(), value.GetUpHeight());
    model.LoadModel();
    CDlg_BeamInfoEditWx dialog(parent, model);
    // The value is const and only leads to the transom, so the edit is written through GetBeam.
    // Without a transom the result is false even after OK.
    return dialog.ShowModal() == wxID_OK && value.GetBeam() && model.ApplyTo(*value.GetBeam());
  };
}

}  // namespace pylex::adaptors
