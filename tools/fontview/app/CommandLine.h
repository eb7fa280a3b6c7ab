// The headless entries of glyphscope: decode, list, preview and glyph.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace glyphscope {

// Runs one command line (without the program name); returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace glyphscope
