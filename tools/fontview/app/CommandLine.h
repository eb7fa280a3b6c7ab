// The headless entries of glyphscope: decode, list, preview and glyph.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace glyphscope {

// Runs one command line (without the program name); returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// True when the environment names a display the viewer can open on.
bool HasDisplay();
// Says that the viewer needs a display, and which commands do not.
void ReportNoDisplay(std::ostream& err);

}  // namespace glyphscope
