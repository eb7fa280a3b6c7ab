#pragma once
// The thermal commands' bodies on a model the caller owns, so that tests can look at the model
// after a run; the commands (ModelCommands.h) make the model and bring the template connection.
#include "PlaneFEModel.h"

class CADOEXDatabase;

namespace linewright::models {

class ThermNodeInfo;

// DTRM: node drawing, regions, cut lines, outdoor side, every region an area, the dialog.
// False when it ended before the dialog.
bool WriteThermInfo(CPlaneFEModel& m, CADOEXDatabase* db);
// CKTRM: points until Escape or Enter, each showing the area it finds in red.
void CheckThermAreas(CPlaneFEModel& m);
// BREAKTHERM: the picked curves replaced by their pieces; the new entities' ids.
void BreakThermLines(CPlaneFEModel& m, AcDbObjectIdArray& made);

// The dialog in the host's window; false when there is no window (a script), in which case the
// same operations are asked on the command line.
bool showThermNodeDialog(ThermNodeInfo& info);
void runThermNodeInfoOnCommandLine(ThermNodeInfo& info);

}  // namespace linewright::models
