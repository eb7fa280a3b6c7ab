#include "uiframe/PropGrid.h"

#include <infobridge/UserAction.h>

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

wxPGChoices Choices(const CQUNPProp& item) {
  wxPGChoices c;
  for (const auto& o : item.GetOptions()) c.Add(W(o));
  return c;
}

// An item chosen in a dialog: its text read-only, the button active.
class ButtonRow : public wxLongStringProperty {
 public:
  ButtonRow(CQUNPPropGrid& grid, const wxString& label, const wxString& key, const wxString& value)
      : wxLongStringProperty(label, key, value), grid_(grid) {
    ChangeFlag(wxPG_PROP_READONLY, true);
    ChangeFlag(wxPG_PROP_ACTIVE_BTN, true);
  }

 protected:
  bool DisplayEditorDialog(wxPropertyGrid*, wxVariant&) override {
    if (auto* item = static_cast<CQUNPProp*>(GetClientData())) grid_.PressButton(*item);
    return false;  // the value comes back through the list
  }

 private:
  CQUNPPropGrid& grid_;
};

// A colour with the kit's two buttons: the automatic entry (its colour fixed by the item) and
// the entry that opens the colour dialog for any other colour.
class ColourRow : public wxSystemColourProperty {
 public:
  ColourRow(const wxString& label, const wxString& key, const CQUNPProp& item)
      : wxSystemColourProperty(label, key, kPlaceholders, kValues, &PlaceholderChoices(), ToWxColour(item.GetColour())),
        automatic_(ToWxColour(item.GetAutomaticColour())) {
    wxPGChoices c;
    c.Add(W(item.GetAutomaticButtonText()), kAutomatic);
    c.Add(W(item.GetOtherButtonText()), wxPG_COLOUR_CUSTOM);
    SetChoices(c);
    SetValue(WXVARIANT(ToWxColour(item.GetColour())));
  }
  wxColour GetColour(int index) const override { return index == kAutomatic ? automatic_ : wxColour(); }

 private:
  static constexpr long kAutomatic = 0;
  // The base is made on placeholders (it takes narrow texts only); the item's texts replace them.
  static inline const char* const kPlaceholders[] = {"auto", "other", nullptr};
  static wxPGChoices& PlaceholderChoices() {
    static wxPGChoices choices;
    return choices;
  }
  static inline const long kValues[] = {kAutomatic, wxPG_COLOUR_CUSTOM};
  wxColour automatic_;
};

// A closed choice shows the item's value and nothing else: a value none of the choices holds is
// offered as one more entry, so that the row never shows a choice that was not calculated.
wxPGChoices ChoicesShowing(const CQUNPProp& item) {
  wxPGChoices c = Choices(item);
  const wxString value = W(item.GetValueText());
  if (c.Index(value) < 0 && (item.IsValueOffList() || !value.empty())) c.Add(value);
  return c;
}

void SelectValue(wxEnumProperty& row, const CQUNPProp& item) {
  const wxPGChoices wanted = ChoicesShowing(item);
  if (!wanted.IsOk() || wanted.GetCount() == 0) return;  // nothing to show, no list to offer
  if (!row.GetChoices().IsOk() || row.GetChoices().GetLabels() != wanted.GetLabels()) row.SetChoices(wanted);
  const int at = row.GetChoices().Index(W(item.GetValueText()));
  if (at >= 0) row.SetChoiceSelection(at);
}

wxString EditEnumText(const wxEditEnumProperty& row, long index) {
  const wxPGChoices& choices = row.GetChoices();
  return index >= 0 && static_cast<std::size_t>(index) < choices.GetCount() ? choices.GetLabel(static_cast<unsigned>(index))
                                                                          : wxString();
}

// Marks a row whose value is in no list (red, and its description says so) and a failed check
// (red, as the book prints it); the mark goes when the value is one of the choices again, or the
// check holds. Only for rows already in the grid.
void MarkOffList(wxPGProperty& row, const CQUNPProp& item) {
  const bool offList = item.IsValueOffList();
  if (offList || item.IsAlert()) row.SetTextColour(*wxRED);
  else row.SetDefaultColours();
  row.SetHelpString(W(item.GetDescription() + (offList ? "（此值不在可选列表中，按原值计算）" : "")));
}

// The state of a row: a disabled row is greyed, unless it shows a failed check, which stays red
// and only takes no edits.
void ShowState(CQUNPPropGrid& grid, wxPGProperty& row, const CQUNPProp& item) {
  const bool greyed = !item.IsEnabled() && !item.IsAlert();
  row.Enable(!greyed);
  grid.SetPropertyReadOnly(&row, !item.IsEnabled() || item.HasButton(), wxPG_DONT_RECURSE);
  row.Hide(!item.IsVisible());
  // The unit beside the value, never in it.
  if (!item.GetUnit().empty()) row.SetAttribute(wxPG_ATTR_UNITS, W(item.GetUnit()));
}

}  // namespace

wxColour ToWxColour(std::uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

std::uint32_t FromWxColour(const wxColour& c) {
  return static_cast<std::uint32_t>(c.Red()) | (static_cast<std::uint32_t>(c.Green()) << 8) |
         (static_cast<std::uint32_t>(c.Blue()) << 16);
}

CQUNPPropGrid::CQUNPPropGrid(wxWindow* parent, CQUNPPropList& list, wxWindowID id)
    : wxPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxPG_SPLITTER_AUTO_CENTER | wxPG_DEFAULT_STYLE),
      list_(list) {
  list_.AddListener(this);
  Bind(wxEVT_PG_CHANGING, &CQUNPPropGrid::OnChanging, this);
  // Tab leaves an item's editor as Return does: with what was typed taken.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_TAB && GetEditorControl() && IsEditorsValueModified()) CommitChangesFromEditor();
    e.Skip();
  });
  Rebuild();
}

CQUNPPropGrid::~CQUNPPropGrid() { list_.RemoveListener(this); }

wxPGProperty* CQUNPPropGrid::MakeRow(const CQUNPProp& item) {
  const wxString name = W(item.GetName());
  const wxString label = name;
  const wxString key = wxString::Format("p%p", static_cast<const void*>(&item));
  if (item.HasButton()) return new ButtonRow(*this, label, key, W(item.GetValueText()));
  switch (item.GetKind()) {
    case CQUNPProp::kChoice:
      if (item.IsAllowEdit()) {
        wxPGChoices c = Choices(item);
        return new wxEditEnumProperty(label, key, c, W(item.GetValueText()));
      }
      {
        wxPGChoices c = ChoicesShowing(item);
        auto* p = new wxEnumProperty(label, key, c);
        SelectValue(*p, item);
        return p;
      }
    case CQUNPProp::kNumber:
      if (!item.GetOptions().empty()) {
        wxPGChoices c = Choices(item);
        return new wxEditEnumProperty(label, key, c, W(item.GetValueText()));
      }
      return new wxStringProperty(label, key, W(item.GetValueText()));
    case CQUNPProp::kColour:
      if (!item.GetAutomaticButtonText().empty() && !item.GetOtherButtonText().empty())
        return new ColourRow(label, key, item);
      return new wxColourProperty(label, key, ToWxColour(item.GetColour()));
    case CQUNPProp::kFile: {
      auto* p = new wxFileProperty(label, key, W(item.GetValueText()));
      // An item names its filter as its one option (the trailing "||" of the old form dropped).
      std::string filter = item.GetOptions().empty() ? "图库文件 (*.lib)|*.lib|所有文件 (*.*)|*.*" : item.GetOptions()[0];
      while (!filter.empty() && filter.back() == '|') filter.pop_back();
      p->SetAttribute(wxPG_FILE_WILDCARD, W(filter));
      return p;
    }
    default: return new wxStringProperty(label, key, W(item.GetValueText()));
  }
}

void CQUNPPropGrid::Rebuild() {
  rebuildPending_ = false;
  Clear();
  auto add = [&](wxPGProperty* parent, const CQUNPProp& item) {
    wxPGProperty* row = MakeRow(item);
    row->SetClientData(const_cast<CQUNPProp*>(&item));
    parent ? AppendIn(parent, row) : Append(row);
    MarkOffList(*row, item);
    ShowState(*this, *row, item);
  };
  if (list_.IsAlphabeticMode()) {
    for (const CQUNPProp* item : list_.GetDisplayItems()) add(nullptr, *item);
  } else {
    for (int g = 0; g < list_.GetPropertyCount(); ++g) {
      const CQUNPProp& group = *list_.GetProperty(g);
      wxPGProperty* cat = Append(new wxPropertyCategory(W(group.GetName()), wxString::Format("g%d", g)));
      for (int i = 0; i < group.GetSubItemsCount(); ++i) add(cat, *group.GetSubItem(i));
    }
  }
}

wxPGProperty* CQUNPPropGrid::RowOf(const CQUNPProp* item) const {
  return GetPropertyByName(wxString::Format("p%p", static_cast<const void*>(item)));
}

void CQUNPPropGrid::OnItemsReset() {
  if (!inEvent_) {
    Rebuild();
    return;
  }
  if (rebuildPending_) return;
  rebuildPending_ = true;
  CallAfter([this] {
    if (rebuildPending_) Rebuild();
  });
}

void CQUNPPropGrid::Show(wxPGProperty* row, const CQUNPProp& item) {
  // An editable list offers what its item offers now (a province's cities once it is picked).
  if (auto* e = dynamic_cast<wxEditEnumProperty*>(row)) {
    const wxPGChoices wanted = Choices(item);
    if (!e->GetChoices().IsOk() || e->GetChoices().GetLabels() != wanted.GetLabels()) e->SetChoices(wanted);
  }
  if (&item != editing_) {
    if (item.GetKind() == CQUNPProp::kColour) row->SetValue(WXVARIANT(ToWxColour(item.GetColour())));
    else if (auto* e = dynamic_cast<wxEnumProperty*>(row); e && !dynamic_cast<wxEditEnumProperty*>(row))
      SelectValue(*e, item);
    else row->SetValueFromString(W(item.GetValueText()));
  }
  MarkOffList(*row, item);
  ShowState(*this, *row, item);
}

void CQUNPPropGrid::OnItemChanged(CQUNPProp& item) {
  if (rebuildPending_) return;
  if (wxPGProperty* row = RowOf(&item)) Show(row, item);
  RefreshGrid();
}

void CQUNPPropGrid::PressButton(CQUNPProp& item) {
  const bool outer = inEvent_;
  inEvent_ = true;
  infobridge::RunUserAction([&] {
    item.OnClickButton();
    return true;
  });
  inEvent_ = outer;
}

void CQUNPPropGrid::OnChanging(wxPropertyGridEvent& event) {
  wxPGProperty* row = event.GetProperty();
  auto* item = row ? static_cast<CQUNPProp*>(row->GetClientData()) : nullptr;
  if (!item) return;
  const wxVariant value = event.GetValue();
  inEvent_ = true;
  editing_ = item;
  bool taken = false;
  // An edit is a user action: one that throws is reported and refused, and the grid goes on.
  const bool ran = infobridge::RunUserAction([&] {
    if (item->GetKind() == CQUNPProp::kColour) {
      wxColourPropertyValue cpv;
      cpv << value;
      taken = list_.EditColour(*item, FromWxColour(cpv.m_colour));
    } else if (auto* e = dynamic_cast<wxEnumProperty*>(row); e && !dynamic_cast<wxEditEnumProperty*>(row)) {
      const long index = value.GetLong();
      taken = index >= 0 && static_cast<std::size_t>(index) < e->GetChoices().GetCount() &&
              list_.EditValue(*item, U(e->GetChoices().GetLabel(static_cast<unsigned>(index))));
    } else if (auto* e = dynamic_cast<wxEditEnumProperty*>(row); e && value.GetType() == wxPG_VARIANT_TYPE_LONG) {
      // An editable list hands over the position of an entry picked, or of an entry typed out in
      // full; the item takes the entry's text, as shown.
      const wxString text = EditEnumText(*e, value.GetLong());
      taken = !text.empty() && list_.EditValue(*item, U(text));
    } else {
      taken = list_.EditValue(*item, U(value.GetString()));
    }
    return true;
  });
  editing_ = nullptr;
  inEvent_ = false;
  if (taken) return;
  event.Veto();
  // An edit that failed was told by the boundary: the grid puts the value back without a word.
  if (!ran) {
    event.SetValidationFailureBehavior(0);
    return;
  }
  // The grid's own message would only say the value is invalid: the list says why.
  if (!list_.GetRefusal().empty())
    event.SetValidationFailureMessage(W(list_.GetRefusal() + "。按 ESC 取消编辑。"));
}
