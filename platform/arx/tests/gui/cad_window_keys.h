// What the window tests that type share: lines submitted on the command line from the event
// loop, as a user types them while a command waits, and keys sent through XTest.
#pragma once

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

#include "CadWindow.h"
#include "arx/AcEd.h"

namespace cadkeys {

inline Display* display() { return static_cast<Display*>(wxGetDisplay()); }

inline void Key(KeySym k) {
    const KeyCode code = XKeysymToKeycode(display(), k);
    XTestFakeKeyEvent(display(), code, True, 0);
    XTestFakeKeyEvent(display(), code, False, 0);
    XFlush(display());
}

inline void TypeKeys(const std::string& keys) {
    for (char c : keys) Key(c == '\n' ? XK_Return : c == ' ' ? XK_space : static_cast<KeySym>(c));
}

inline bool& typed() {
    static bool done = false;
    return done;
}

// Each line as if typed and ended with Enter.
inline void Type(CadFrame* f, const std::vector<std::string>& lines) {
    typed() = false;
    for (const auto& l : lines)
        f->CallAfter([f, l] {
            f->Input()->ChangeValue(wxString::FromUTF8(l.c_str()));
            wxCommandEvent e(wxEVT_TEXT_ENTER, f->Input()->GetId());
            e.SetEventObject(f->Input());
            f->Input()->ProcessWindowEvent(e);
        });
    f->CallAfter([] { typed() = true; });
}

// Everything typed is done with.
inline bool Idle() { return typed() && !ArxEditor::instance().busy() && ArxEditor::instance().pendingAnswers() == 0; }

}  // namespace cadkeys
