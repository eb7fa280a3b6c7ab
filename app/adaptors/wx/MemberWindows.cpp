// The dialogs of the member, glass and project items.
#include "DialogWindows.h"

#include <pylexada/Dialogs.h>

namespace pylex::adaptors {

void InstallMemberDialogs(wxWindow* parent) { (void)parent; }

}  // namespace pylex::adaptors
