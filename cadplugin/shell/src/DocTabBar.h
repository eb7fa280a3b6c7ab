#pragma once
// The document tab bar: one tab per open drawing along the top or bottom edge of the host's
// window; a click makes its drawing current, and the tabs follow drawings opened, closed,
// activated and saved under a new name. Its two settings live in the host's profile.
#include <memory>
#include <string>

#include "arx/AcAp.h"
#include "arx/AcEd.h"
#include "arx/AcEdModule.h"

namespace linewright {

class CRTabCtrl : public AcEdTabBar {
 public:
  CRTabCtrl();  // reads the settings
  void LoadSettings();
  void SaveSettings() const;
  bool dockTop = true;  // "停靠位置": 1 top, 0 bottom
  bool show = true;     // "自动加载": 0 no bar and the reactors do nothing

  // The window with a tab per open drawing, the current drawing's selected.
  bool Create();
  void addDocument(AcApDocument* doc);
  // A drawing's tab text: its title with anything up to its last '\' taken off when that
  // '\' comes after the second character.
  static std::string tabText(const AcApDocument* doc);

 protected:
  void OnSelChange(int index, void* data) override;
  std::vector<std::string> OnRButtonDown(int index) override;
  void onMenu(int index, int item) override;
};

// The one bar of the module: null before start-up and after the end.
CRTabCtrl* g_pTabCtrl();
// Start-up: the bar (its window when shown) and the reactors that keep it up to date.
void startDocumentTabs();
void stopDocumentTabs();

// CFGTLB's dialog "文档切换配置": shown or hidden, top or bottom. OK only when something changed.
class CDlg_KJConfig : public AcEdModalDialog {
 public:
  explicit CDlg_KJConfig(CRTabCtrl& bar);

 protected:
  void onInitDialog() override;
  void onChange(const std::string&) override { OnUpdateOK(); }
  bool onOk() override;

 private:
  // OK is enabled only when a choice differs from the bar's settings.
  void OnUpdateOK();
  CRTabCtrl& m_bar;
};

void ShowConfigDialog();  // QUNCONFIGTOOLBAR / CFGTLB

}  // namespace linewright
