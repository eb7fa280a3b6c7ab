#include "ArchivistDialog.h"

#include <wx/filedlg.h>

#include <archivist/CopyEngine.h>
#include <archivist/Thumbnail.h>
#include <profilelib/LibraryBrowser.h>
#include <profilelib/LibrarySchema.h>

namespace archivist {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

wxDEFINE_EVENT(EVT_THUMBNAIL, wxThreadEvent);

struct FolderData : wxTreeItemData {
  FolderData(int i, bool l) : id(i), loaded(l) {}
  int id;
  bool loaded;
};

struct ThumbPayload {
  unsigned generation;
  int index;
  std::vector<unsigned char> rgb;
};

wxBitmap ToBitmap(std::vector<unsigned char> rgb) {
  wxImage image(kThumbSize, kThumbSize, false);
  std::copy(rgb.begin(), rgb.end(), image.GetData());
  return wxBitmap(image);
}

}  // namespace

LibraryPanel::LibraryPanel(ArchivistDialog* owner, wxWindow* treeParent, wxWindow* listParent) : owner_(owner) {
  tree_ = new wxTreeCtrl(treeParent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_EDIT_LABELS);
  list_ = new wxListCtrl(listParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_SINGLE_SEL | wxLC_EDIT_LABELS);
  images_ = std::make_unique<wxImageList>(kThumbSize, kThumbSize, false, 1);
  list_->SetImageList(images_.get(), wxIMAGE_LIST_NORMAL);
  tree_->Bind(wxEVT_TREE_ITEM_EXPANDING, &LibraryPanel::OnExpanding, this);
  tree_->Bind(wxEVT_TREE_SEL_CHANGED, &LibraryPanel::OnSelected, this);
  list_->Bind(EVT_THUMBNAIL, &LibraryPanel::OnThumbnail, this);
  tree_->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &LibraryPanel::OnTreeLabelBegin, this);
  tree_->Bind(wxEVT_TREE_END_LABEL_EDIT, &LibraryPanel::OnTreeLabelEnd, this);
  tree_->Bind(wxEVT_TREE_KEY_DOWN, &LibraryPanel::OnTreeKey, this);
  list_->Bind(wxEVT_LIST_END_LABEL_EDIT, &LibraryPanel::OnListLabelEnd, this);
  list_->Bind(wxEVT_LIST_KEY_DOWN, &LibraryPanel::OnListKey, this);
}

// Root folders keep their names.
void LibraryPanel::OnTreeLabelBegin(wxTreeEvent& e) {
  if (tree_->GetItemParent(e.GetItem()) == tree_->GetRootItem()) e.Veto();
}

void LibraryPanel::OnTreeLabelEnd(wxTreeEvent& e) {
  e.Veto();  // the tree shows what was stored, trimmed
  if (e.IsEditCancelled()) return;
  wxString label = e.GetLabel();
  const std::string name = label.Trim(true).Trim(false).utf8_string();
  if (RenameFolder(db_, FolderOf(e.GetItem()), name)) tree_->SetItemText(e.GetItem(), wxString::FromUTF8(name));
}

void LibraryPanel::OnTreeKey(wxTreeEvent& e) {
  const wxTreeItemId item = tree_->GetSelection();
  const int folder = FolderOf(item);
  if (e.GetKeyCode() != WXK_DELETE || folder <= profilelib::kDrawingRoot) {
    e.Skip();
    return;
  }
  if (owner_->confirm && !owner_->confirm("该操作将不可恢复,确认删除吗？")) return;
  if (!DeleteFolderBranch(db_, folder)) return;
  StopLoader();
  list_->DeleteAllItems();
  shownFolder_ = -1;
  tree_->Delete(item);
}

void LibraryPanel::OnListLabelEnd(wxListEvent& e) {
  e.Veto();
  const std::string name = e.GetLabel().utf8_string();
  const long index = e.GetIndex();
  if (e.IsEditCancelled() || name.empty() || name == list_->GetItemText(index).utf8_string()) return;
  std::string why;
  if (RenameDrawing(db_, static_cast<int>(list_->GetItemData(index)), name, &why)) {
    list_->SetItemText(index, wxString::FromUTF8(name));
  } else if (!why.empty() && owner_->message) {
    owner_->message(why);
  }
}

void LibraryPanel::OnListKey(wxListEvent& e) {
  const long index = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (e.GetKeyCode() != WXK_DELETE || index < 0) {
    e.Skip();
    return;
  }
  if (!DeleteDrawing(db_, static_cast<int>(list_->GetItemData(index)))) return;
  LoadFolder(shownFolder_);
  const long count = list_->GetItemCount();
  if (count > 0) list_->SetItemState(index < count ? index : 0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

LibraryPanel::~LibraryPanel() { StopLoader(); }

bool LibraryPanel::Open(const std::string& path, std::string& error) {
  if (!db_.Open(path.c_str())) {
    error = db_.GetLastErrorString();
    return false;
  }
  FillTree();
  return true;
}

void LibraryPanel::AddFolderItem(const wxTreeItemId& parent, int id, const std::string& name) {
  const wxTreeItemId item = tree_->AppendItem(parent, W(name), -1, -1, new FolderData(id, false));
  tree_->SetItemHasChildren(item, true);  // until it is first expanded
}

void LibraryPanel::FillTree() {
  StopLoader();
  tree_->DeleteAllItems();
  const wxTreeItemId root = tree_->AddRoot("");
  for (const auto& f : profilelib::RootFolders(db_)) AddFolderItem(root, f.id, f.name);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree_->GetFirstChild(root, cookie); c.IsOk(); c = tree_->GetNextChild(root, cookie)) tree_->Expand(c);
}

void LibraryPanel::ExpandFolder(const wxTreeItemId& item) {
  auto* data = static_cast<FolderData*>(tree_->GetItemData(item));
  if (!data || data->loaded) return;
  data->loaded = true;
  const auto children = profilelib::ChildFolders(db_, data->id);
  for (const auto& f : children) AddFolderItem(item, f.id, f.name);
  tree_->SetItemHasChildren(item, !children.empty());
}

void LibraryPanel::OnExpanding(wxTreeEvent& e) { ExpandFolder(e.GetItem()); }

void LibraryPanel::OnSelected(wxTreeEvent& e) {
  const int folder = FolderOf(e.GetItem());
  if (folder > 0) LoadFolder(folder);
}

int LibraryPanel::FolderOf(const wxTreeItemId& item) const {
  if (!item.IsOk()) return -1;
  auto* data = static_cast<FolderData*>(tree_->GetItemData(item));
  return data ? data->id : -1;
}

int LibraryPanel::SelectedFolder() const { return FolderOf(tree_->GetSelection()); }

wxTreeItemId LibraryPanel::FindFolder(int folder) const {
  std::vector<wxTreeItemId> todo{tree_->GetRootItem()};
  while (!todo.empty()) {
    const wxTreeItemId item = todo.back();
    todo.pop_back();
    if (FolderOf(item) == folder) return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree_->GetFirstChild(item, cookie); c.IsOk(); c = tree_->GetNextChild(item, cookie)) todo.push_back(c);
  }
  return {};
}

void LibraryPanel::StopLoader() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  running_ = false;
}

void LibraryPanel::LoadFolder(int folder) {
  StopLoader();
  shownFolder_ = folder;
  ++generation_;
  list_->DeleteAllItems();
  images_->RemoveAll();
  const auto items = profilelib::FolderItems(db_, folder);
  const wxBitmap blank = ToBitmap(RenderThumbnail({}));
  list_->Freeze();
  for (std::size_t i = 0; i < items.size(); ++i) {
    images_->Add(blank);
    const long at = list_->InsertItem(static_cast<long>(i), W(items[i].name), static_cast<int>(i));
    list_->SetItemData(at, items[i].id);
  }
  list_->Thaw();
  // The worker renders from its own copy of the slides and never touches the connection; each
  // picture reaches the list as an event, so only this thread changes the widgets.
  std::vector<std::string> slides;
  for (const auto& it : items) slides.push_back(it.slide);
  stop_ = false;
  running_ = true;
  worker_ = std::thread([this, slides = std::move(slides), generation = generation_]() {
    for (std::size_t i = 0; i < slides.size() && !stop_; ++i) {
      if (slides[i].empty()) continue;
      auto* event = new wxThreadEvent(EVT_THUMBNAIL);
      event->SetPayload(std::make_shared<ThumbPayload>(ThumbPayload{generation, static_cast<int>(i), RenderThumbnail(slides[i])}));
      wxQueueEvent(list_, event);
    }
    running_ = false;
  });
}

void LibraryPanel::OnThumbnail(wxThreadEvent& e) {
  const auto payload = e.GetPayload<std::shared_ptr<ThumbPayload>>();
  if (payload->generation != generation_ || payload->index >= images_->GetImageCount()) return;
  images_->Replace(payload->index, ToBitmap(payload->rgb));
  list_->RefreshItem(payload->index);
}

ArchivistDialog::ArchivistDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, W(kTitle), wxDefaultPosition, wxSize(1000, 700),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX) {
  message = [this](const std::string& text) { wxMessageBox(W(text), W(kTitle), wxOK, this); };
  confirm = [this](const std::string& text) { return wxMessageBox(W(text), W(kTitle), wxYES_NO, this) == wxYES; };
  auto* rows = new wxSplitterWindow(this, 1000, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  auto* upper = new wxSplitterWindow(rows, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  auto* lower = new wxSplitterWindow(rows, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_LIVE_UPDATE | wxSP_3D);
  source_ = std::make_unique<LibraryPanel>(this, upper, upper);
  target_ = std::make_unique<LibraryPanel>(this, lower, lower);
  upper->SplitVertically(source_->Tree(), source_->List(), 250);
  lower->SplitVertically(target_->Tree(), target_->List(), 250);
  rows->SplitHorizontally(upper, lower, 320);
  rows->SetSashGravity(0.5);

  openSource_ = new wxButton(this, 1006, W("打开源库"));
  openTarget_ = new wxButton(this, 1007, W("打开目标库"));
  createTarget_ = new wxButton(this, 1008, W("建空目标库"));
  auto* ok = new wxButton(this, wxID_OK, W("确定"));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  for (wxButton* b : {openSource_, openTarget_, createTarget_, ok}) buttons->Add(b, 0, wxLEFT, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(rows, 1, wxEXPAND | wxALL, 7);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
  SetSizer(top);
  ok->SetDefault();

  openSource_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxFileDialog dlg(this, W("请选择原图库文件"), "", "", W("图库文件 (*.lib)|*.lib|图库文件 (*.mdb)|*.mdb"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK) OpenSource(dlg.GetPath().utf8_string());
  });
  openTarget_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxFileDialog dlg(this, W("请选择目标图库文件"), "", "", W("图库文件 (*.lib)|*.lib|图库文件 (*.mdb)|*.mdb"),
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() == wxID_OK) OpenTarget(dlg.GetPath().utf8_string());
  });
  createTarget_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxFileDialog dlg(this, W("请指定空图库文件名称"), "", "", W("图库文件 (*.lib)|*.lib"), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dlg.ShowModal() != wxID_OK) return;
    wxString path = dlg.GetPath();
    if (!path.Lower().EndsWith(".lib")) path += ".lib";
    CreateEmptyTarget(path.utf8_string());
  });

  for (LibraryPanel* p : {source_.get(), target_.get()}) {
    p->Tree()->Bind(wxEVT_TREE_BEGIN_DRAG, [this, p](wxTreeEvent& e) {
      // The built-in roots stay where they are.
      if (p->FolderOf(e.GetItem()) < 3) return;
      p->Tree()->SelectItem(e.GetItem());
      StartDrag(p->Tree());
    });
    p->List()->Bind(wxEVT_LIST_BEGIN_DRAG, [this, p](wxListEvent&) { StartDrag(p->List()); });
  }
}

ArchivistDialog::~ArchivistDialog() {
  source_->StopLoader();
  target_->StopLoader();
}

bool ArchivistDialog::OpenSource(const std::string& path) {
  std::string error;
  if (!source_->Open(path, error)) {
    Tell("打不开源库文件,严重错误: " + error);
    return false;
  }
  openSource_->Disable();
  return true;
}

bool ArchivistDialog::OpenTarget(const std::string& path) {
  std::string error;
  if (!target_->Open(path, error)) {
    Tell("打不开目标库文件,严重错误: " + error);
    return false;
  }
  openTarget_->Disable();
  createTarget_->Disable();
  return true;
}

bool ArchivistDialog::CreateEmptyTarget(const std::string& path) {
  std::string error;
  if (!profilelib::WriteEmptyLibrary(path, &error)) {
    Tell(error);
    return false;
  }
  return OpenTarget(path);
}

void ArchivistDialog::StartDrag(wxWindow* from) {
  if (dragging_) return;
  // The host of the list's items is its main window; the drag ends wherever the button is let go.
  dragging_ = from;
  from->CaptureMouse();
  from->Bind(wxEVT_LEFT_UP, &ArchivistDialog::EndDrag, this);
  from->Bind(wxEVT_MOUSE_CAPTURE_LOST, &ArchivistDialog::OnCaptureLost, this);
  from->SetCursor(wxCursor(wxCURSOR_HAND));
}

void ArchivistDialog::OnCaptureLost(wxMouseCaptureLostEvent&) {
  if (!dragging_) return;
  dragging_->Unbind(wxEVT_LEFT_UP, &ArchivistDialog::EndDrag, this);
  dragging_->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &ArchivistDialog::OnCaptureLost, this);
  dragging_->SetCursor(wxNullCursor);
  dragging_ = nullptr;
}

void ArchivistDialog::EndDrag(wxMouseEvent& e) {
  wxWindow* from = dragging_;
  if (!from) {
    e.Skip();
    return;
  }
  from->Unbind(wxEVT_LEFT_UP, &ArchivistDialog::EndDrag, this);
  from->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &ArchivistDialog::OnCaptureLost, this);
  from->SetCursor(wxNullCursor);
  dragging_ = nullptr;
  if (from->HasCapture()) from->ReleaseMouse();
  Drop(from, wxGetMousePosition());
}

LibraryPanel* ArchivistDialog::PanelOf(wxWindow* w, bool& isTree) {
  for (; w; w = w->GetParent())
    for (LibraryPanel* p : {source_.get(), target_.get()}) {
      if (w == p->Tree()) return isTree = true, p;
      if (w == p->List()) return isTree = false, p;
    }
  return nullptr;
}

void ArchivistDialog::Drop(wxWindow* from, const wxPoint& screen) {
  bool fromTree = false, toTree = false;
  LibraryPanel* src = PanelOf(from, fromTree);
  LibraryPanel* dst = PanelOf(wxFindWindowAtPoint(screen), toTree);
  if (!src || !dst || !src->IsOpen() || !dst->IsOpen()) return;
  const bool sameLibrary = src == dst;

  // The target folder: the folder under the pointer on a tree, the selected folder for a list.
  int targetFolder = -1;
  wxTreeItemId targetItem;
  if (toTree) {
    int flags = 0;
    targetItem = dst->Tree()->HitTest(dst->Tree()->ScreenToClient(screen), flags);
    targetFolder = dst->FolderOf(targetItem);
  } else {
    if (fromTree || dst == src) return;  // a tree is not dropped on a list; nor a list on itself
    targetFolder = dst->SelectedFolder();
    targetItem = dst->Tree()->GetSelection();
  }
  if (targetFolder < 0) return;
  const bool targetProfiles = profilelib::kProfileRoot == RootOf(dst->Db(), targetFolder);

  if (fromTree) {
    const wxTreeItemId item = src->Tree()->GetSelection();
    const int folder = src->FolderOf(item);
    if (folder < 3 || src->Tree()->GetItemParent(item) == src->Tree()->GetRootItem()) return;  // roots stay
    if ((RootOf(src->Db(), folder) == profilelib::kProfileRoot) != targetProfiles) return;
    const std::string name = src->Tree()->GetItemText(item).utf8_string();
    if (sameLibrary) {
      if (RootOf(src->Db(), folder) != RootOf(src->Db(), targetFolder) || !MoveFolder(src->Db(), folder, targetFolder)) return;
      src->Tree()->Delete(item);
    } else {
      const CopyOutcome out = CopyFolderToLibrary(src->Db(), dst->Db(), folder, name, targetFolder);
      if (!out.ok) {
        Tell(out.error);
        return;
      }
    }
    // The new place shows the folder when it is read: reread the target's children.
    auto* data = static_cast<FolderData*>(dst->Tree()->GetItemData(targetItem));
    if (data && data->loaded) {
      dst->Tree()->DeleteChildren(targetItem);
      data->loaded = false;
    }
    dst->Tree()->SetItemHasChildren(targetItem, true);
    dst->ExpandFolder(targetItem);
    dst->Tree()->Expand(targetItem);
    return;
  }

  const long entry = src->List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (entry < 0) return;
  const int drawing = static_cast<int>(src->List()->GetItemData(entry));
  if ((RootOf(src->Db(), src->ShownFolder()) == profilelib::kProfileRoot) != targetProfiles) return;
  if (sameLibrary) {
    if (targetFolder == src->ShownFolder() || RootOf(src->Db(), targetFolder) != RootOf(src->Db(), src->ShownFolder())) return;
    if (MoveDrawingToFolder(src->Db(), drawing, targetFolder)) src->LoadFolder(src->ShownFolder());
    return;
  }
  const CopyOutcome out = CopyDrawing(src->Db(), dst->Db(), drawing, targetFolder);
  if (!out.ok) {
    Tell(out.error);
    return;
  }
  if (dst->ShownFolder() == targetFolder) dst->LoadFolder(targetFolder);
}

}  // namespace archivist
