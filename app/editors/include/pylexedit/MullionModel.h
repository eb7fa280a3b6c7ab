#pragma once
// Between a mullion's or a transom's model text and its canvas: the objects a model text puts on the canvas,
// and the model the canvas's objects make.
#include "pylexedit/MemberCanvas.h"

#include <iobase/PoleDataIOInfo.h>

// Fills the canvas from a model: a node per model node on the axis, an element per model element,
// and, in a concentrated-load model, the outermost, inner and application lines with the panel
// edges and the axis extensions. The member length is the greatest node height. The glass widths
// (metres) place the lines' outer ends, so a changed glass width moves them.
void LoadMullionModel(CDrawWndBase& canvas, const CXPoleDataIOInfo& model, double leftWidth, double rightWidth);

// The model of the canvas's objects, in the canvas's order: nodes, then elements; lines as
// side flag (1 = left panel of a mullion, upper panel of a transom) and place along the member.
CXPoleDataIOInfo SaveMullionModel(const CDrawWndBase& canvas);
inline CXPoleDataIOInfo SaveTransomModel(const CDrawWndBaseH& canvas) { return SaveMullionModel(canvas); }

// The transom's twin: nodes along x, lines from the upper glass edge (+upHeight, side flag 1)
// or the lower one (−downHeight, side flag 0) to the axis, the force list as loads
// (CTransomLoad). A concentrated-load text gives load type 1, any other type 0; types 2 to 4
// have no place in the text.
void LoadTransomModel(CDrawWndBaseH& canvas, const CXPoleDataIOInfo& model, double downHeight, double upHeight);

// The axis continued 10 m beyond both member ends (drawn with the panel figure).
void AddAxisExtensions(CDrawWndBase& canvas, double length);
