// The dialogs of the host's own commands over its window: PLOT's and DDEDIT's edit box. Their
// logic is the commands' (ArxPlotJob, the fields DDEDIT hands over); these only show it.
#pragma once

#include <string>
#include <vector>

#include "arx/AcHost.h"

class CadFrame;
class wxWindow;

// Sets the host's hooks so that PLOT and DDEDIT open their dialogs over the frame; removed
// with it.
void InstallHostDialogs(CadFrame* frame);
void RemoveHostDialogs();

// The dialogs themselves, for the hooks and the tests. PLOT's plots, cancels or steps aside to
// have a window picked; the edit box takes the fields' new values unless cancelled.
ArxPlotDialogAnswer ShowPlotDialog(wxWindow* parent, ArxPlotJob& job);
bool ShowTextEditDialog(wxWindow* parent, const std::string& title, std::vector<ArxTextField>& fields);
