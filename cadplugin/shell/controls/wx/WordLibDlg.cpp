/*
 * Shows a WordLibrary in a tree and a list and turns their events into calls on it. The model
 * decides first and the tree follows: Command() and DoubleClick() change m_model, bring the tree
 * in line, then let StartEdit() open the edit field if the model is editing an item. m_ids runs
 * parallel to the model's items, entry i being the tree item of item i, so both must grow together
 * in the same order.
 */
#include "WordLibDlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace linewright::controls {

namespace {

wxString U(const char* s) { return wxString::FromUTF8(s); }
int menuId(WordLibrary::Command c) { return CWordLibDlg::MenuId(c); }

// The caller owns the new list; AssignImageList() passes it on to the control, which deletes it.
wxImageList* images(std::initializer_list<wxArtID> ids) {
  auto* list = new wxImageList(16, 15, true, 1);
  for (const wxArtID& id : ids) list->Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(16, 15)));
  return list;
}

}  // namespace

CWordLibDlg::CWordLibDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, U("词汇管理"), wxDefaultPosition, wxSize(560, 380)) {
  SetFont(wxFont(wxFontInfo(9).FaceName(U("新宋体"))));
  m_tree = new wxTreeCtrl(this, kTree, wxDefaultPosition, wxSize(220, -1),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_SUNKEN);
  m_list = new wxListCtrl(this, kList, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
  // The order is fixed by the model's image numbers: 0 for the root, 1 and 2 for a category, plain
  // and selected. The word list's images below follow wordImage() in the same way.
  m_tree->AssignImageList(images({wxART_HARDDISK, wxART_FOLDER, wxART_FOLDER_OPEN}));
  m_list->AssignImageList(images({wxART_NORMAL_FILE, wxART_NEW}), wxIMAGE_LIST_SMALL);
  m_list->SetTextColour(*wxBLACK);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(new wxStaticText(this, wxID_ANY, U("词条目录(&D):")), 0, wxBOTTOM, 3);
  left->Add(m_tree, 1, wxEXPAND);
  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->Add(new wxStaticText(this, wxID_ANY, U("词条(&W):")), 0, wxBOTTOM, 3);
  middle->Add(m_list, 1, wxEXPAND);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* ok = new wxButton(this, wxID_OK, U("确定(&O)"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxBOTTOM, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, U("取消(&C)")));
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(left, 0, wxEXPAND | wxALL, 8);
  top->Add(middle, 1, wxEXPAND | wxTOP | wxBOTTOM, 8);
  top->Add(buttons, 0, wxALL, 8);
  SetSizer(top);
  Layout();

  // Layout() has to come first, since the column takes its width from the list's laid-out client
  // area, with 40 pixels as the least.
  m_list->InsertColumn(0, U(WordLibrary::kWordColumn), wxLIST_FORMAT_LEFT, std::max(40, m_list->GetClientSize().x - 20));
  const auto& root = m_model.items().front();
  m_ids.push_back(m_tree->AddRoot(U(root.text.c_str()), root.image, root.selectedImage));

  m_tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &CWordLibDlg::OnTreeRClick, this);
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CWordLibDlg::OnTreeSelChanged, this);
  m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CWordLibDlg::OnTreeDblClk, this);
  m_tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CWordLibDlg::OnTreeBeginLabelEdit, this);
  m_tree->Bind(wxEVT_TREE_END_LABEL_EDIT, &CWordLibDlg::OnTreeEndLabelEdit, this);
  Bind(wxEVT_MENU, &CWordLibDlg::OnAddCategory, this, menuId(WordLibrary::kAddCategory));
  Bind(wxEVT_MENU, &CWordLibDlg::OnEditCategory, this, menuId(WordLibrary::kEditCategory));
  Bind(wxEVT_MENU, [](wxCommandEvent&) {}, menuId(WordLibrary::kDeleteCategory));
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, &CWordLibDlg::OnListItemChanged, this);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, &CWordLibDlg::OnListItemChanged, this);
  CentreOnParent();
}

CWordLibDlg::~CWordLibDlg() { delete m_menu; }

void CWordLibDlg::OnTreeRClick(wxTreeEvent& e) {
  m_tree->SelectItem(e.GetItem());
  // The menu's enabled commands depend on the model's selection, so it is set before ContextMenu()
  // runs.
  m_model.select(IndexOf(e.GetItem()));
  m_tree->PopupMenu(ContextMenu());
}

void CWordLibDlg::OnTreeSelChanged(wxTreeEvent& e) { m_model.select(IndexOf(e.GetItem())); }

void CWordLibDlg::OnTreeDblClk(wxTreeEvent& e) { DoubleClick(e.GetItem()); }

void CWordLibDlg::OnTreeBeginLabelEdit(wxTreeEvent& e) {
  if (!m_model.beginEdit(IndexOf(e.GetItem()))) e.Veto();  // the root keeps its name
}

void CWordLibDlg::OnTreeEndLabelEdit(wxTreeEvent& e) {
  // Read first, because endEdit() resets it to -1.
  const int index = m_model.editing();
  m_model.endEdit(e.GetLabel().utf8_string(), e.IsEditCancelled());
  // The model's (trimmed) name is shown, not what was typed.
  e.Veto();
  // The veto keeps the typed label out of the tree, so the model's name is written here: typing "
  // 玻璃幕墙  " leaves "玻璃幕墙", and a cancelled edit leaves the old name.
  if (index > 0) m_tree->SetItemText(m_ids[index], wxString::FromUTF8(m_model.items()[index].text));
}

void CWordLibDlg::OnListItemChanged(wxListEvent& e) {
  const bool selected = e.GetEventType() == wxEVT_LIST_ITEM_SELECTED;
  m_list->SetItemImage(e.GetIndex(), selected ? WordLibrary::wordImage(1, false) : WordLibrary::wordImage(0, true));
}

// An invalid or unknown item gives -1, which select() ignores and beginEdit() refuses.
int CWordLibDlg::IndexOf(const wxTreeItemId& item) const {
  for (size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == item) return int(i);
  return -1;
}

wxMenu* CWordLibDlg::ContextMenu() {
  if (!m_menu) {
    m_menu = new wxMenu;
    m_menu->Append(menuId(WordLibrary::kAddCategory), U("增加词条目录"), U("增加词条目录"));
    m_menu->Append(menuId(WordLibrary::kDeleteCategory), U("删除词条目录"), U("删除当前词条目录"));
    m_menu->Append(menuId(WordLibrary::kEditCategory), U("修改词条目录"), U("修改当前词条目录"));
  }
  // The menu is built once, but its states are set at each call because the selection may have
  // changed.
  for (auto c : {WordLibrary::kAddCategory, WordLibrary::kDeleteCategory, WordLibrary::kEditCategory})
    m_menu->Enable(menuId(c), m_model.menuEnabled(c));
  return m_menu;
}

void CWordLibDlg::Command(WordLibrary::Command c) {
  const size_t before = m_model.items().size();
  m_model.command(c);
  if (m_model.items().size() > before) {
    const auto& item = m_model.items().back();
    // The id is stored before SelectItem(), whose selection event looks it up through IndexOf().
    m_ids.push_back(m_tree->AppendItem(m_ids.front(), U(item.text.c_str()), item.image, item.selectedImage));
    m_tree->Expand(m_ids.front());
    m_tree->SelectItem(m_ids.back());
  }
  StartEdit();
}

void CWordLibDlg::DoubleClick(const wxTreeItemId& item) {
  m_model.doubleClick(IndexOf(item));
  if (item.IsOk()) m_tree->SelectItem(item);
  StartEdit();
}

void CWordLibDlg::StartEdit() {
  // EditLabel() raises the begin-edit event, so beginEdit() runs again for the same item and sets
  // the same index. The condition leaves out -1 and the root.
  if (m_model.editing() > 0) m_tree->EditLabel(m_ids[m_model.editing()]);
}

}  // namespace linewright::controls
