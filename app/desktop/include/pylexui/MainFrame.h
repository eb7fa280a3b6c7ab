#pragma once
// The main window's logic without its windows: the project tree pane, the property pane, the
// project's report view, and what ties them together (a selection fills the property pane and
// renders the selected object's results; edits mark the document modified).
#include <infobridge/InfoAdaptor.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pylexui/ProjectTree.h"
#include "pylexui/ReportView.h"

#include <pylex/Progress.h>

class QUNWallContext;

namespace pylex {

class CPylexDoc;

inline constexpr const char* kProjectInfoGroup = "工程信息";
inline constexpr const char* kProjectNameItem = "工程名称";

enum PaneCommand : int { kCmdCategorized = 32824, kCmdAlphabetic = 32825 };

// The property list of the property pane: the adaptors' report operations reach the project's
// report view, and every applied edit marks the document modified.
class CWPropList : public QUNWPropListEx {
 public:
  QUNREditViewBase* GetReportView() override { return reportView ? reportView() : nullptr; }
  void FillProjectInfo() override;

  std::function<QUNREditViewBase*()> reportView;
  std::function<QUNWallContext*()> project;  // the active document's project; null: none
  std::function<void()> onModified;

 protected:
  void OnPropertyChanged(CQUNPProp& item) override;
};

// The property pane "属性编辑": the description box, the order buttons and the list.
class CPropertiesViewBar : private CQUNPPropListener {
 public:
  CPropertiesViewBar();
  ~CPropertiesViewBar() override;

  // Shows the item's object through its adaptor, or the header items without an item.
  void ShowTreeItem(const CXTreeItem* item, int fill);
  void SetDescription(const std::string& text);
  void ClearDescription() { SetDescription({}); }
  const std::vector<std::string>& DescriptionBox() const { return box_; }

  bool OnCommand(int id);
  bool IsChecked(int id) const;

  CWPropList& List() { return list_; }
  std::function<void()> onDescriptionChanged;

 private:
  void OnItemsReset() override {}
  void OnItemChanged(CQUNPProp&) override {}
  void OnDescriptionChanged(const std::string& text) override { SetDescription(text); }
  CWPropList list_;
  std::vector<std::string> box_;
};

class CMainFrame {
 public:
  CMainFrame(CPylexDoc& document, CReportView::Poster post);
  ~CMainFrame();

  // The document's project became current (opened, new): rebuilds the tree.
  void OnProjectChanged();
  // The document closes: empties the tree, the list, the box and the view.
  void OnDocumentClosed();
  void ShowTreeItemProperties(const CXTreeItem* item);
  // The result texts the view renders for an object: a design-check object's steps, a check
  // point's objects in tree order; nothing for the project and structures.
  std::vector<std::string> ResultTexts(const CXTreeItem* item) const;

  CXTreeModel& Tree() { return tree_; }
  CWorkSpaceBar& Workspace() { return workspace_; }
  CPropertiesViewBar& Properties() { return properties_; }
  CReportView& View() { return view_; }
  CPylexDoc& Document() { return doc_; }
  // What the adaptor plug-ins left to tell at start-up (damaged or missing files).
  const std::vector<std::string>& PlugInReport() const { return plugInReport_; }

 private:
  void BindAdaptors();
  std::vector<std::string> plugInReport_;
  CPylexDoc& doc_;
  CXTreeModel tree_;
  CWorkSpaceBar workspace_;
  CPropertiesViewBar properties_;
  CReportView view_;
};

}  // namespace pylex
