// Dimension texts and arrowheads as the host makes them for a dimension's block.
#pragma once

#include <string>

#include "arx/AcDbEntities.h"

// A dimension's text twice: as a line of plain text ("3'-2 1/2\"") and as the paragraph text
// its block holds (fractions stacked as DIMFRAC says: "3'-2\S1/2;\"").
struct ArxDimText {
    std::string plain, mtext;
};
// A length in the style's units: scaled by DIMLFAC, rounded to DIMRND, shown in DIMLUNIT's
// units to DIMDEC places (architectural and fractional units in fractions of 2^DIMDEC parts),
// zeros left out as DIMZIN says, with the DIMDSEP decimal separator.
ArxDimText arxDimFormatLength(double value, const ArxDimVars& vars);
// An angle (radians) in DIMAUNIT's units (0 degrees, 1 degrees, minutes and seconds, 2 grads,
// 3 radians) to DIMADEC places, zeros left out as DIMAZIN says; degrees as "%%d".
ArxDimText arxDimFormatAngle(double radians, const ArxDimVars& vars);
// The text shown: the user's text with "<>" standing for the measurement (a single space for
// no text at all), or the measurement, which DIMPOST surrounds ("<>" in it) or follows.
ArxDimText arxDimText(const std::string& userText, const ArxDimText& measured, const std::string& dimpost);
// How wide a dimension text is drawn at the height in the text style.
double arxDimTextWidth(const ArxDimText& text, const AcDbObjectId& textStyle, double height);

// Whether the name is one of the arrowheads CAD programs build in ("" is the closed filled one).
bool arxIsBuiltInArrow(const std::string& name);
// The block an arrowhead is kept as in the drawing: the drawing's block of that name, made from
// the built-in shape when the drawing has none; null for "" and for unknown names.
AcDbObjectId arxArrowBlock(AcDbDatabase* db, const std::string& name);
// The parts of an arrowhead (a built-in one, or a block of the drawing by name) with its tip at
// `tip`, pointing along `pointing`, `size` long: on layer 0 in the colour given.
void arxArrowParts(AcDbDatabase* db, const std::string& name, const AcGePoint3d& tip, const AcGeVector3d& pointing,
                   double size, int color, AcDbVoidPtrArray& out);
// The block parts of a linear dimension measured along `direction` between the extension-line
// origins, its dimension line through `dimLine`.
void arxLinearDimensionParts(const AcDbDimension& dim, const AcGePoint3d& x1, const AcGePoint3d& x2,
                             const AcGePoint3d& dimLine, const AcGeVector3d& direction, AcDbVoidPtrArray& out);
// The block parts of a dimension of any kind made from its definition points and its style:
// linear ones as arxLinearDimensionParts, radius and diameter with their "R" and "%%c", angles
// and arc lengths along their arcs, ordinates with their leaders.
void arxDimensionParts(const AcDbDimension& dim, AcDbVoidPtrArray& out);
