#pragma once
// Puts the program's windows behind the pane's dialog runners; the parent is the main window.
#include <wx/window.h>

namespace pylex::adaptors {

void InstallDialogRunners(wxWindow* parent);
// Unsets every runner (the main window is going).
void RemoveDialogRunners();

// Each window family installs its own runners.
void InstallAnchorDialogs(wxWindow* parent);
void InstallMemberDialogs(wxWindow* parent);

}  // namespace pylex::adaptors
