// The command bodies of the checks: what a tool throws goes to the toolkit's wrapper and the
// host's boundary, which say it (Commands.cpp).
#include "ChecksCommands.h"

#include "CheckUtil.h"
#include "ClearLoop.h"
#include "PanelLabelling.h"
#include "PanelStat.h"
#include "CDlg_LBInfoStat.h"
#include "Statistics.h"
#include "TextOverlap.h"

namespace linewright {

void cmdCheckTextOverlap() { checks::CheckTextOverlap(acdbCurDwg()); }
void cmdDeleteTextOverlapBoxes() { checks::DeleteTextOverlapBoxes(acdbCurDwg()); }
void ProfileDrawingCheck() { checks::CClearLoop::CheckProfile(); }
void StructureDrawingCheck() { checks::CClearLoop::CheckStructure(); }
void DrawingOpenPointCheck() { checks::CClearLoop::CheckDrawing(); }
void cmdZeroZ() { checks::ZeroEntitiesZ(); }
void ClearDuplicateEntities() { checks::CClearLoop::ClearDuplicates(); }
void cmdBlockStat() { checks::blockStatCommand(); }
void cmdStatWord() { checks::statWordCommand(); }
void cmdStatLine() { checks::CStatLinearObjLength::Run(); }
void cmdPanelLabel() { checks::panelLabelCommand(); }
void cmdPanelStat() {
  if (!checks::showPanelStatDialog()) checks::panelStatCommand();  // a script answers on the command line
}

}  // namespace linewright
