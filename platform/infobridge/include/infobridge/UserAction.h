#pragma once
// The one boundary every user action goes through (a command of a menu, a tool bar or a context
// menu, an edit or a button in a property list): an exception the action throws ends the action
// there, the user is told why, and the window goes on with the next action, the project as the
// action left it.
#include <functional>
#include <string>

namespace infobridge {

// How the program tells the user why an action failed (the desktop: a message box). Without one
// the reason goes to the standard error.
void SetActionReporter(std::function<void(const std::string& reason)> report);
// Runs |action|: its answer, or false when it threw (after the report).
bool RunUserAction(const std::function<bool()>& action);
// The same, the reason told by |report| instead of the program's reporter, where an action has
// words of its own for its failure (the CAD host's command line names the command that failed).
bool RunUserAction(const std::function<bool()>& action, const std::function<void(const std::string& reason)>& report);
// Inside a handler of an exception (catch (...), or the window toolkit's last resort): reports it
// as the boundary does.
void ReportCurrentException();

}  // namespace infobridge
