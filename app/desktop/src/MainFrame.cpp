#include "pylexui/MainFrame.h"

#include <calccore/QUNInfoBase.h>
#include <calccore/QUNWallCheck.h>
#include <calccore/QUNWallContext.h>
#include <calccore/QUNWallStruct.h>
#include <pylex/ProjectDocument.h>
#include <pylexada/Adaptors.h>
#include <pylexada/PlugIns.h>

namespace pylex {

void CWPropList::FillProjectInfo() {
  QUNWallContext* p = project ? project() : nullptr;
  if (!p || !GetReportView()) return;
  auto g = std::make_unique<CQUNPProp>(kProjectInfoGroup);
  auto* name = g->AddSubItem(
      std::make_unique<CQUNPProp>(CQUNPProp::kText, kProjectNameItem, p->GetName(), "当前工程的标题，作为输出的副标题!"));
  name->Enable(false);
  AddProperty(std::move(g));
  SetComboDescription(p->GetName() + "(工程名称)");
}

void CWPropList::OnPropertyChanged(CQUNPProp& item) {
  if (!GetCurrentInfoAdaptor()) return;
  QUNWPropListEx::OnPropertyChanged(item);
  if (onModified) onModified();
}

CPropertiesViewBar::CPropertiesViewBar() { list_.AddListener(this); }

CPropertiesViewBar::~CPropertiesViewBar() { list_.RemoveListener(this); }

void CPropertiesViewBar::ShowTreeItem(const CXTreeItem* item, int fill) {
  ClearDescription();
  if (item) {
    list_.GetInfoAdaptor(item->data);
    list_.FillCWInfo(fill);
  } else {
    list_.RemoveAll();
    list_.FillProjectInfo();
    list_.NullifyCurrentObjectAdaptor();
  }
  SetDescription(list_.GetComboDescription());
}

void CPropertiesViewBar::SetDescription(const std::string& text) {
  box_.clear();
  if (!text.empty()) box_.push_back(text);
  if (onDescriptionChanged) onDescriptionChanged();
}

bool CPropertiesViewBar::OnCommand(int id) {
  if (id != kCmdCategorized && id != kCmdAlphabetic) return false;
  list_.SetAlphabeticMode(id == kCmdAlphabetic);
  return true;
}

bool CPropertiesViewBar::IsChecked(int id) const {
  return id == kCmdAlphabetic ? list_.IsAlphabeticMode() : id == kCmdCategorized && !list_.IsAlphabeticMode();
}

CMainFrame::CMainFrame(CPylexDoc& document, CReportView::Poster post)
    : doc_(document), workspace_(tree_), view_(std::move(post)) {
  tree_.onSelChanged = [this](CXTreeItem* item) { ShowTreeItemProperties(item); };
  auto modified = [this] { doc_.SetModifiedFlag(true); };
  workspace_.onModified = modified;
  CWPropList& list = properties_.List();
  list.onModified = modified;
  list.reportView = [this]() -> QUNREditViewBase* { return &view_; };
  list.project = [this] { return doc_.GetProject(); };
  BindAdaptors();
}

// The design objects show in the property pane through their adaptors; what the adaptors change
// in the tree goes to the selected node.
void CMainFrame::BindAdaptors() {
  adaptors::RegisterAdaptors();
  plugInReport_ = adaptors::CallAdaptorPlugIns();
  auto& hooks = adaptors::Hooks();
  hooks.renameSelected = [this](const std::string& name) {
    if (CXTreeItem* s = tree_.GetSelectedItem()) {
      s->text = name;
      tree_.Changed();
    }
  };
  hooks.updateCalcItemNode = [this](const CXRuntimeClass* cls, const std::string& name, int on) {
    if (CXTreeItem* s = tree_.GetSelectedItem()) workspace_.UpdateClassItem(s, cls, name, on != 0);
  };
  hooks.rebuildCheckNodes = [this] {
    CXTreeItem* s = tree_.GetSelectedItem();
    if (!s || !QUNWallStruct::Cast(s->data)) return;
    for (const auto& child : s->children)
      if (auto* check = QUNWallCheck::Cast(child->data)) workspace_.UpdateCheckItems(child.get(), check);
  };
}

CMainFrame::~CMainFrame() {
  adaptors::Hooks() = {};
  tree_.onSelChanged = nullptr;
  properties_.List().ClearAdapDataMap();
}

void CMainFrame::OnProjectChanged() { workspace_.LoadProjectTree(doc_.GetProject()); }

void CMainFrame::OnDocumentClosed() {
  tree_.onSelChanged = nullptr;
  workspace_.LoadProjectTree(nullptr);
  tree_.onSelChanged = [this](CXTreeItem* item) { ShowTreeItemProperties(item); };
  properties_.ShowTreeItem(nullptr, 0);
  properties_.ClearDescription();
  view_.SetViewText("");
}

void CMainFrame::ShowTreeItemProperties(const CXTreeItem* item) {
  properties_.ShowTreeItem(item, 1);
  if (!item) {
    view_.SetViewText("");
    return;
  }
  if (!view_.StartRefresh(ResultTexts(item))) return;  // live preview off: the text stays
}

std::vector<std::string> CMainFrame::ResultTexts(const CXTreeItem* item) const {
  std::vector<std::string> out;
  auto add = [&](QUNInfoBase* info) {
    QUNStringArray texts(0, 8);
    QUNIntArray indices(0, 8);
    info->GetResultTextEX(texts, indices, 1, 1);
    // Captions at even and bodies at odd positions: a step's several result lines make one body.
    for (int i = 0; i < texts.length(); ++i) {
      if (indices[i] == -1 || out.size() % 2 == 0) {
        if (out.size() % 2 == 1) out.emplace_back();
        out.push_back(texts[i]);
        out.emplace_back();
      } else {
        out.back() += texts[i];
      }
    }
  };
  if (!item || !item->data) return out;
  if (auto* info = QUNInfoBase::Cast(item->data)) {
    add(info);
  } else if (QUNWallCheck::Cast(item->data)) {
    for (const auto& child : item->children)
      if (auto* i = QUNInfoBase::Cast(child->data)) add(i);
  }
  return out;
}

}  // namespace pylex
