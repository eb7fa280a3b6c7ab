#pragma once
// What the desktop does at start-up before its main window shows: the splash that gives way to
// any message (its texts in Chinese: uiframe/ChineseTexts.h).
class wxSplashScreen;

namespace pylex {

// Takes the splash off the screen at once (a destroyed top-level window lingers until the next
// idle time, and a splash stays on top of everything, so a message box under it could not be
// seen); nothing when there is none.
void HideSplashScreen(wxSplashScreen* splash);

}  // namespace pylex
