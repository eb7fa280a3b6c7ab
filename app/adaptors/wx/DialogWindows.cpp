/*
 * Has each window family set its dialog runners, and resets them all together.
 */
#include "DialogWindows.h"

#include <pylexada/Dialogs.h>

namespace pylex::adaptors {

void InstallDialogRunners(wxWindow* parent) {
  InstallAnchorDialogs(parent);
  InstallMemberDialogs(parent);
}

void RemoveDialogRunners() { Dialogs() = {}; }

}  // namespace pylex::adaptors
