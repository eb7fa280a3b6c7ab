#pragma once
// What the desktop does at start-up before its main window shows: the toolkit's own texts in
// Chinese, and the splash that gives way to any message.
class wxSplashScreen;

namespace pylex {

// The program speaks Chinese whatever the locale: the toolkit's stock texts (the buttons of the
// save question, the file dialogs) come from its Chinese catalogue, and GTK's from its own
// through gettext's language list, which a plain "C" messages locale would ignore. Call it once
// the toolkit is initialised; false when the toolkit's Chinese catalogue is not installed.
bool UseChineseTexts();

// Takes the splash off the screen at once (a destroyed top-level window lingers until the next
// idle time, and a splash stays on top of everything, so a message box under it could not be
// seen); nothing when there is none.
void HideSplashScreen(wxSplashScreen* splash);

}  // namespace pylex
