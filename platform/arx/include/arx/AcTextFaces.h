// The outline faces texts are drawn with, on the screen, in plots and as outlines. A text is
// drawn in the host's Latin face where that face has the glyph, in a Chinese face where it
// does not, and otherwise in whatever installed face has it. The choice does not depend on the
// locale the program runs under: Chinese texts look the same under C.UTF-8 and zh_CN.UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace arxtext {

// A piece of a string drawn with one face, and how it is drawn at a text's height: the font
// size that height times `scale`, raised by `rise` times the height. A text's height is the
// height of its capitals, as CAD draws it: narrow characters are drawn with the capitals of
// their face that high, wide (CJK) ones with the full height of their face's ideographs,
// standing on the baseline, as a big font draws them.
struct FaceRun {
    std::string text;
    cairo_font_face_t* face = nullptr;  // owned by the host, alive for the whole run of the program
    double scale = 1, rise = 0;
};
// The string cut into runs of one face and one kind (narrow or wide) each; an empty list for an
// empty string.
std::vector<FaceRun> faceRuns(const std::string& utf8);
// The family names of the faces a string is drawn with, in the order of first use.
std::vector<std::string> faceFamilies(const std::string& utf8);

// The string at cr's current point, the current font size being the text's height (see
// FaceRun), run by run; the point advances past it along the baseline. As a path with asPath
// (to be stroked, filled or flattened by the caller). Glyphs larger on the device than FreeType
// scales are drawn (and measured) as outlines.
void showText(cairo_t* cr, const std::string& utf8, bool asPath = false);
// How far showText advances, in user units of cr.
double textAdvance(cairo_t* cr, const std::string& utf8);

// A context of its own on a 1 x 1 surface, unhinted, at font size |em|: glyphs measured or
// outlined on it are the face's own shapes, whatever the screen's hinting.
struct ContextDeleter {
    void operator()(cairo_t* cr) const;
};
using ScratchContext = std::unique_ptr<cairo_t, ContextDeleter>;
ScratchContext unhintedContext(double em);

}  // namespace arxtext
