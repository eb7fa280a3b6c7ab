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

// A failure inside a tool ends its command instead of the host: with a notice for the commands
// that give one, silently for the others.
template <class F>
void guarded(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    checks::say(std::string("\n发生错误! ") + e.what());
  }
}

template <class F>
void silent(F f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace

void cmdCheckTextOverlap() { guarded([] { checks::CheckTextOverlap(acdbCurDwg()); }); }
void cmdDeleteTextOverlapBoxes() { guarded([] { checks::DeleteTextOverlapBoxes(acdbCurDwg()); }); }
void ProfileDrawingCheck() { silent(checks::CClearLoop::CheckProfile); }
void StructureDrawingCheck() { silent(checks::CClearLoop::CheckStructure); }
void DrawingOpenPointCheck() { silent(checks::CClearLoop::CheckDrawing); }
void cmdZeroZ() { silent(checks::ZeroEntitiesZ); }
void ClearDuplicateEntities() { silent(checks::CClearLoop::ClearDuplicates); }
void cmdBlockStat() { guarded(checks::blockStatCommand); }
void cmdStatWord() { silent(checks::statWordCommand); }
void cmdStatLine() { guarded(checks::CStatLinearObjLength::Run); }
void cmdPanelLabel() { guarded(checks::panelLabelCommand); }
void cmdPanelStat() {
  guarded([] {
    if (!checks::showPanelStatDialog()) checks::panelStatCommand();  // a script answers on the command line
  });
}

}  // namespace linewright
