#pragma once
// Whether a name can serve as a file name on the platforms the project files travel to (the
// strictest rules: no reserved device names, no reserved characters).
#include <string_view>

// 0 when the name is usable; the code of the first invalid character (a positive number); -1 for
// an empty name or one of 256 characters or more; 46 for a name of dots only; -2 to -24 for the
// reserved device names (CLOCK$ -2, AUX -3, CON -4, NUL -5, PRN -6, COM1..9 -7..-15,
// LPT1..9 -16..-24), compared without regard to case on the part before the first dot.
int IsValidFileName(const char* name);
int IsValidFileName(std::string_view name);
int IsValidFileName(std::u16string_view name);
