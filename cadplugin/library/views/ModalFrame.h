#pragma once
// A frame window (menu bar, tool bar, status bar, panes) run modally over an owner window, the
// way a modal dialog runs: the owner's top-level window is disabled, the frame runs its own
// event loop (idle time keeps its menu and tool bar enabling current) and the call returns the
// result the loop ended with. A command of the frame that must let the user pick in the drawing
// steps out for a while (the frame hides and the owner is usable again) and steps back in.
#include <functional>

class wxFrame;
class wxWindow;

namespace profilelib {

// Creates the frame as a child of |parent| (the owner's top-level window, may be null); null when
// the frame cannot be made.
using FrameFactory = std::function<wxFrame*(wxWindow* parent)>;

// Runs the frame until EndModalFrame or CloseModalFrame ends it, then hides and destroys it.
// |copyOwnerPlacement| gives the frame the position and size of the owner's top-level window.
// Answers the result given to the end; -1 when the frame's window was destroyed while it ran;
// -2 when it could not be created or an exception ended the run.
int DoModalFrame(const FrameFactory& create, wxWindow* owner, bool copyOwnerPlacement = false);

// Ends the loop of the modal frame |frame| with |result|; nothing when |frame| runs no loop.
void EndModalFrame(wxWindow* frame, int result);
// Hides the frame and gives its owner back; the loop goes on. -1 (also when |frame| runs no
// loop); -2 when the frame's window is gone, which ends the loop.
int SuspendModalFrame(wxWindow* frame);
// Disables the owner again and shows the frame: 0; -1 when |frame| runs no loop.
int ResumeModalFrame(wxWindow* frame);
// Gives the owner back and ends the loop with -1; the frame is hidden and destroyed once the
// calling command has returned, so it may still use its frame. 2; -1 when |frame| runs no loop.
int CloseModalFrame(wxWindow* frame);
// Whether |frame| is a modal frame whose loop runs (nested frames too).
bool IsModalFrameRunning(wxWindow* frame);

}  // namespace profilelib
