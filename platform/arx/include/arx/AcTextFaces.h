// The outline faces texts are drawn with, on the screen, in plots and as outlines. A text is
// drawn in the host's Latin face where that face has the glyph, in a Chinese face where it
// does not, and otherwise in whatever installed face has it. The choice does not depend on the
// locale the program runs under: Chinese texts look the same under C.UTF-8 and zh_CN.UTF-8.
#pragma once

#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace arxtext {

// A piece of a string drawn with one face.
struct FaceRun {
    std::string text;
    cairo_font_face_t* face = nullptr;  // owned by the host, alive for the whole run of the program
};
// The string cut into runs of one face each; an empty list for an empty string.
std::vector<FaceRun> faceRuns(const std::string& utf8);
// The family names of the faces a string is drawn with, in the order of first use.
std::vector<std::string> faceFamilies(const std::string& utf8);

// The string at cr's current point in the current font size and matrix, run by run; the point
// advances past it. As a path with asPath (to be stroked, filled or flattened by the caller).
// Glyphs larger on the device than FreeType scales are drawn (and measured) as outlines.
void showText(cairo_t* cr, const std::string& utf8, bool asPath = false);
// How far showText advances, in user units of cr.
double textAdvance(cairo_t* cr, const std::string& utf8);

}  // namespace arxtext
