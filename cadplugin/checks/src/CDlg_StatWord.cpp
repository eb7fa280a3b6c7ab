// STATWORD as the host's module dialog: the pattern with its hint, the report, the two check boxes (包含MTEXT,
// 选中), 统计 and 选择统计 (which steps aside for the selection). A script answers it line by line
// ("pattern=*LB0#*", "mtext=1", "Stat", an empty line or 取消 to leave); without a window the
// report is also printed, since a script has no other way to read it.
#include "CheckUtil.h"
#include "Statistics.h"
#include "arx/AcEdModule.h"

namespace linewright::checks {

namespace {

class CDlg_StatWord : public AcEdModalDialog {
 public:
  explicit CDlg_StatWord(StatWordController& c) : AcEdModalDialog("文字统计"), m_c(c) {
    addField("pattern", "统计文本:", m_c.pattern);
    addLabel("hint", kStatWordHint);
    addReadOnlyText("report", "统计结果", m_c.report);
    addCheck("mtext", "包含MTEXT", m_c.includeMText);
    addCheck("keep", "选中", m_c.selectAfterExit);
    addButton("Select", "选择统计", [this] { OnSelectCount(); });
    addButton("Stat", "统计(&S)", [this] { OnCount(); });
  }

  // What the user left in the boxes, for the controller's exit.
  void pull() {
    m_c.pattern = field("pattern");
    m_c.includeMText = checked("mtext");
    OnSelectAfterExit();
  }

 private:
  void OnCount() {
    pull();
    m_c.countModelSpace();
    show();
  }
  void OnSelectCount() {
    pull();
    beginEditorCommand();
    bool counted = m_c.countSelection();
    completeEditorCommand();
    if (counted) show();
  }
  // Both counts need a pattern: without one their buttons are greyed.
  void OnUpdateCount() {
    m_c.pattern = field("pattern");
    const bool can = m_c.canCount();
    setEnabled("Select", can);
    setEnabled("Stat", can);
  }
  void OnSelectAfterExit() { m_c.selectAfterExit = checked("keep"); }
  void onUpdate() override { OnUpdateCount(); }
  void onChange(const std::string& name) override {
    if (name == "keep") OnSelectAfterExit();
  }
  void show() {
    setField("report", m_c.report);
    if (!adsw_acadMainWnd()) say("\n" + m_c.report);
  }
  StatWordController& m_c;
};

}  // namespace

void statWordCommand() {
  StatWordController c;
  c.init();
  CDlg_StatWord d(c);
  d.doModal();
  d.pull();
  // The matched texts are selected once the dialog has gone, whichever way it was left.
  c.OnExit();
}

}  // namespace linewright::checks
