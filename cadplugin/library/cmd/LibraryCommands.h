#pragma once
// The toolkit's commands on the profile library.

namespace linewright {

// PROEDIT: the library manager. Upgrades the library in use, then shows its folders and items
// (on the command line while the host runs a script).
void cmdProEdit();

}  // namespace linewright
