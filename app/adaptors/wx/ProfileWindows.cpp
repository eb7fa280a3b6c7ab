// The profile and sketch library browser: folder tree on the left, the folder's thumbnails at
// the top right and the selected profile's section values under them.
#include "MemberWindows.h"

#include "DialogSplitterWindow.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <profilelib/SlideRender.h>
#include <uiframe/ThumbnailCtrl.h>

namespace pylex::adaptors {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

constexpr int kThumbWidth = 100, kThumbHeight = 90;
constexpr int kClearButton = wxID_HIGHEST + 1;

// A folder of the tree: the model's item.
class FolderData : public wxTreeItemData {
 public:
  explicit FolderData(CLibDirTreeCtrl::Item* folder) : item(folder) {}
  CLibDirTreeCtrl::Item* item;
};

}  // namespace

// The library's one thumbnail of a slide (black, framed red, the records in their order).
wxBitmap CProfileSelectDialogWx::Thumbnail(const std::string& sld) {
  std::vector<unsigned char> rgb = profilelib::PaintSlide(sld, kThumbWidth, kThumbHeight);
  wxImage image(kThumbWidth, kThumbHeight, false);
  std::copy(rgb.begin(), rgb.end(), image.GetData());
  return wxBitmap(image, 24);
}

CProfileSelectDialogWx::CProfileSelectDialogWx(wxWindow* parent, CProfileSecectDlg& model)
    : wxDialog(parent, wxID_ANY, W(model.Title()), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(model) {
  auto* outer = new CDialogSplitterWindow(this, model_.Outer());
  outer->SetInitialSize(ConvertDialogToPixels(wxSize(349, 205)));
  auto* inner = new CDialogSplitterWindow(outer, model_.Inner());
  tree_ = new wxTreeCtrl(outer, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_EDIT_LABELS);
  // Thumbnails in rows that wrap to the pane's width (wx's icon list on GTK lays them in columns
  // and scrolls sideways).
  list_ = new uiframe::ThumbnailCtrl(inner);
  info_ = new wxTextCtrl(inner, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                         wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL | wxTE_DONTWRAP);
  // The splitters open where the last confirmed choice left them.
  const int height = ConvertDialogToPixels(wxSize(349, 205)).GetHeight();
  model_.Outer().firstSize = 150;
  model_.Inner().firstSize = height - 150;
  model_.Inner().extent = height;
  model_.OnInitDialog();
  inner->SetSashGravity(1.0);
  outer->SetMinimumPaneSize(40);
  inner->SetMinimumPaneSize(40);
  auto view = [](wxWindow* splitter, wxWindow* control) {
    auto* v = new CDialogSplitterView(splitter);
    v->AttachControl(control, 0);
    return v;
  };
  inner->SplitHorizontally(view(inner, list_), view(inner, info_), model_.Inner().firstSize);
  outer->SplitVertically(view(outer, tree_), inner, model_.Outer().firstSize);
  // A lower pane stored collapsed opens collapsed, once the window has its size.
  CallAfter([inner] { inner->ShowModel(); });
  list_->AssignImageList(new wxImageList(kThumbWidth, kThumbHeight, false), wxIMAGE_LIST_NORMAL);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  if (model_.HasClearButton()) buttons->Add(new wxButton(this, kClearButton, W("清除退出(&L)")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_OK, W("确定(&O)")), 0, wxALL, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, W("取消(&C)")), 0, wxALL, 6);
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(outer, 1, wxEXPAND | wxALL, 6);
  all->Add(buttons, 0, wxEXPAND);
  SetSizerAndFit(all);

  tree_->AddRoot("");
  BindTree();
  BindList();
  Bind(
      wxEVT_BUTTON,
      [this, outer, inner](wxCommandEvent&) {
        outer->TakePosition();
        inner->TakePosition();
        if (model_.OnOK()) EndDialog(wxID_OK);
      },
      wxID_OK);
  // The placement is kept however the dialog closes.
  Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (e.IsShown()) return;
    const wxRect r = GetRect();
    model_.SavePlacement(r.x, r.y, r.width, r.height);
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        model_.OnClear();
        EndDialog(wxID_OK);
      },
      kClearButton);

  AddFolders(tree_->GetRootItem(), model_.Tree().Roots(), 0);
  OpenAtCurrentFolder();
  ShowStates();
  int x = 0, y = 0, w = 0, h = 0;
  if (model_.RestorePlacement(x, y, w, h)) SetSize(x, y, w, h);
  else Centre();
}

// A folder's subfolders read as it opens; a folder chosen shows its pictures; folders renamed in
// place, the roots keeping their names.
void CProfileSelectDialogWx::BindTree() {
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) { LoadChildren(e.GetItem()); });
  model_.Tree().onFolderSelected = [this](int folderId) {
    model_.LoadFolder(folderId);
    ShowFolder();
  };
  // A folder the library cannot read, a rename it refuses: the user is told why.
  model_.Tree().onError = [this](const std::string& why) {
    wxMessageBox(W(why), W("图库目录"), wxOK | wxICON_WARNING, this);
  };
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
    if (showing_ || !e.GetItem().IsOk()) return;
    if (auto* data = dynamic_cast<FolderData*>(tree_->GetItemData(e.GetItem()))) model_.Tree().OnSelChanged(data->item);
  });
  tree_->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
    auto* data = dynamic_cast<FolderData*>(tree_->GetItemData(e.GetItem()));
    if (!data || !model_.Tree().CanEditLabel(*data->item)) e.Veto();
  });
  tree_->Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
    auto* data = dynamic_cast<FolderData*>(tree_->GetItemData(e.GetItem()));
    e.Veto();  // the tree shows what the model keeps
    if (!data || e.IsEditCancelled()) return;
    if (model_.Tree().OnEndLabelEdit(*data->item, std::string(e.GetLabel().utf8_str())))
      tree_->SetItemText(e.GetItem(), W(data->item->text));
  });
}

// A picture chosen shows its profile's values; the library's names are not edited here.
void CProfileSelectDialogWx::BindList() {
  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    if (showing_) return;
    model_.SelectItem(static_cast<int>(e.GetIndex()));
    info_->ChangeValue(W(model_.InfoText()));
    ShowStates();
  });
  list_->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [](wxListEvent& e) { e.Veto(); });
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
    if (showing_) return;
    model_.SelectItem(-1);
    ShowStates();
  });
}

// Opens at the folder of the current entry; without one, shows every root's folders.
void CProfileSelectDialogWx::OpenAtCurrentFolder() {
  const std::vector<int> path = model_.CurrentPath();
  wxTreeItemId at = tree_->GetRootItem(), found;
  for (int id : path) {
    const wxTreeItemId child = FindChild(at, id);
    if (!child.IsOk()) break;
    found = at = child;
    tree_->Expand(at);
  }
  if (found.IsOk()) {
    tree_->SelectItem(found);
  } else {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId root = tree_->GetFirstChild(tree_->GetRootItem(), cookie); root.IsOk();
         root = tree_->GetNextChild(tree_->GetRootItem(), cookie))
      tree_->Expand(root);
  }
}

void CProfileSelectDialogWx::AddFolders(const wxTreeItemId& parent,
                                        const std::vector<std::unique_ptr<CLibDirTreeCtrl::Item>>& folders,
                                        std::size_t from) {
  for (std::size_t i = from; i < folders.size(); ++i) {
    CLibDirTreeCtrl::Item* folder = folders[i].get();
    const wxTreeItemId item = tree_->AppendItem(parent, W(folder->text), -1, -1, new FolderData(folder));
    tree_->SetItemHasChildren(item, folder->HasButton());  // until its subfolders have been read
  }
}

void CProfileSelectDialogWx::LoadChildren(const wxTreeItemId& item) {
  auto* data = dynamic_cast<FolderData*>(tree_->GetItemData(item));
  if (!data || data->item->record.state != 0) return;
  const std::size_t before = data->item->children.size();
  model_.Tree().OnItemExpanding(*data->item);
  AddFolders(item, data->item->children, before);
  if (!data->item->HasButton()) tree_->SetItemHasChildren(item, false);
}

wxTreeItemId CProfileSelectDialogWx::FindChild(const wxTreeItemId& parent, int folderId) const {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree_->GetFirstChild(parent, cookie); child.IsOk();
       child = tree_->GetNextChild(parent, cookie))
    if (auto* data = dynamic_cast<FolderData*>(tree_->GetItemData(child)); data && data->item->record.id == folderId)
      return child;
  return {};
}

void CProfileSelectDialogWx::ShowFolder() {
  showing_ = true;
  ++generation_;  // a folder still being drawn stops drawing
  list_->DeleteAllItems();
  wxImageList* images = list_->GetImageList(wxIMAGE_LIST_NORMAL);
  images->RemoveAll();
  // Every item at once with an empty picture; the pictures follow one by one, in list order, so
  // a large folder does not hold the window.
  const wxBitmap empty = Thumbnail({});
  const auto& items = model_.Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const int image = images->Add(empty);
    list_->InsertItem(static_cast<long>(i), W(items[i].name), image);
  }
  if (model_.SelectedItem() >= 0) {
    list_->SetItemState(model_.SelectedItem(), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                        wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list_->EnsureVisible(model_.SelectedItem());
    info_->ChangeValue(W(model_.InfoText()));
  }
  showing_ = false;
  ShowStates();
  DrawThumbnail(generation_, 0);
}

void CProfileSelectDialogWx::DrawThumbnail(unsigned generation, std::size_t index) {
  CallAfter([this, generation, index] {
    const auto& items = model_.Items();
    if (generation != generation_) return;
    if (index >= items.size()) {
      drawn_ = generation;
      return;
    }
    if (!items[index].sld.empty()) {
      list_->GetImageList(wxIMAGE_LIST_NORMAL)->Replace(static_cast<int>(index), Thumbnail(items[index].sld));
      list_->RefreshItem(static_cast<long>(index));
    }
    DrawThumbnail(generation, index + 1);
  });
}

bool CProfileSelectDialogWx::ThumbnailsDrawn() const {
  return drawn_ == generation_;
}

void CProfileSelectDialogWx::ShowStates() { FindWindow(wxID_OK)->Enable(model_.CanOK()); }

}  // namespace pylex::adaptors
