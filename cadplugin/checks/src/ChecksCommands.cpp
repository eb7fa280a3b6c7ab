#include "ChecksCommands.h"

#include <exception>

#include "CheckUtil.h"
#include "ClearLoop.h"
#include "PanelLabelling.h"
#include "PanelStat.h"
#include "CDlg_LBInfoStat.h"
#include "Statistics.h"
#include "TextOverlap.h"

namespace linewright {

namespace {

// A failure inside a tool ends the command with a notice instead of ending the host.
template <class F>
void guarded(F f) {
  try {
    f();
  } catch (const std::exception&) {
    checks::say("\n发生错误!");
  }
}

}  // namespace

void cmdCheckTextOverlap() { guarded([] { checks::checkTextOverlap(acdbCurDwg()); }); }
void cmdDeleteTextOverlapBoxes() { guarded([] { checks::deleteTextOverlapBoxes(acdbCurDwg()); }); }
void cmdCheckProfile() { guarded(checks::CClearLoop::CheckProfile); }
void cmdCheckStructure() { guarded(checks::CClearLoop::CheckStructure); }
void cmdCheckDrawing() { guarded(checks::CClearLoop::CheckDrawing); }
void cmdZeroZ() { guarded(checks::zeroEntitiesZ); }
void cmdClearDuplicates() { guarded(checks::CClearLoop::ClearDuplicates); }
void cmdBlockStat() { guarded(checks::blockStatCommand); }
void cmdStatWord() { guarded(checks::statWordCommand); }
void cmdStatLine() { guarded(checks::CStatLinearObjLength::Run); }
void cmdPanelLabel() { guarded(checks::panelLabelCommand); }
void cmdPanelStat() {
  guarded([] {
    if (!checks::showPanelStatDialog()) checks::panelStatCommand();  // a script answers on the command line
  });
}

}  // namespace linewright
