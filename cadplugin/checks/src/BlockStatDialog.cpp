// BLOCKSTAT as the host's module dialog: the name field, the report, 统计 and 选择统计 (which
// steps aside for the selection). A script answers it line by line ("name=C1", "Stat", an empty
// line or 取消 to leave); without a window the report is also printed, since a script has no
// other way to read it.
#include "CheckUtil.h"
#include "Statistics.h"
#include "arx/AcEdModule.h"

namespace linewright::checks {

namespace {

class CDlg_BlockStat : public AcEdModalDialog {
 public:
  CDlg_BlockStat() : AcEdModalDialog("块数量统计") {
    addField("name", "统计块名称:");
    addReadOnlyText("report", "统计结果", m_c.report);
    addButton("Select", "选择统计(&T)", [this] { OnSelectCount(); });
    addButton("Stat", "统计(&S)", [this] { OnCount(); });
  }

 private:
  void OnCount() {
    m_c.name = field("name");
    m_c.countAll();
    show();
  }
  void OnSelectCount() {
    beginEditorCommand();
    m_c.name = field("name");
    m_c.countSelection();
    completeEditorCommand();
    show();
  }
  void show() {
    setField("report", m_c.report);
    if (!adsw_acadMainWnd()) say("\n" + m_c.report);
  }
  BlockStatController m_c;
};

}  // namespace

void blockStatCommand() {
  CDlg_BlockStat d;
  d.doModal();
}

}  // namespace linewright::checks
