#pragma once
// Between a mullion's model text and its canvas: the objects a model text puts on the canvas,
// and the model the canvas's objects make.
#include "pylexedit/MemberCanvas.h"

#include <iobase/PoleDataIOInfo.h>

// Fills the canvas from a model: a node per model node on the axis, an element per model element,
// and, in a concentrated-load model, the outermost, inner and application lines with the panel
// edges and the axis extensions. The member length is the greatest node height. The glass widths
// (metres) place the lines' outer ends, so a changed glass width moves them.
void LoadMullionModel(CDrawWndBase& canvas, const CXPoleDataIOInfo& model, double leftWidth, double rightWidth);

// The model of the canvas's objects, in the canvas's order: nodes, then elements; lines as
// side flag (1 = left panel) and height.
CXPoleDataIOInfo SaveMullionModel(const CDrawWndBase& canvas);
