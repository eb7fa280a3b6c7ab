#pragma once
// The programs speak Chinese whatever the locale they are started under.

namespace uiframe {

// The toolkit's stock texts (the buttons of a question, of the file dialogs) come from its
// Chinese catalogue, and GTK's (the file dialogs' buttons, columns and places) from its own
// through gettext's language list, which a plain "C" messages locale would ignore. Call it once
// the toolkit is initialised; false when the toolkit's Chinese catalogue is not installed.
bool UseChineseTexts();

}  // namespace uiframe
