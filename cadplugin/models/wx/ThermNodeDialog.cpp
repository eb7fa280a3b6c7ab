#include "ThermCommands.h"

namespace linewright::models {

bool showThermNodeDialog(ThermNodeInfo&) { return false; }

}  // namespace linewright::models
